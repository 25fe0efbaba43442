// Start-up to the main window on screen (offscreen): the five windows created
// in their order, the main window shown with its tables filled from words.DBT
// and sentences.DBT of the sample bases; and the same in a folder with a
// year of lessons (AnswersLogFixture.h: an answers log of 10^6 lines on a base
// of 5000 records), until the main window is shown and until the due count of
// the base is shown.
#include "AnswersLogFixture.h"
#include "BenchBase.h"
#include "SilentDialogs.h"

#include "base/Files.h"

#include "ui/Choice.h"
#include "ui/Dialogs.h"
#include "ui/Forms.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

struct YearFolder {
    benchutil::TempFolder folder;
    YearFolder() {
        const benchutil::YearOfLessons year;
        base::writeWholeFile(folder.file("words.DBT"), year.baseText);
        base::writeWholeFile(folder.file("sentences.DBT"), "s\r\n");
        base::writeWholeFile(folder.file("ANSWERS.tsv"), year.logText);
    }
};

void BM_StartUpToMainWindow(benchmark::State& state) {
    for (auto _ : state) {
        ui::createForms();
        FormChoice->show();
        QApplication::processEvents();
        state.PauseTiming();
        ui::destroyForms();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_StartUpToMainWindow)->Unit(benchmark::kMillisecond)->MinTime(2);

// The log is read ahead on a thread of its own while the windows are built;
// the main window is shown without waiting for it, and its due count follows
// when the read is over. Timed until the due count is shown: with the copy of
// the log's schedules kept beside it (every start after the first) and, with
// that copy removed before each start, from the whole log.
void startUpToTheDueCount(benchmark::State& state, bool keptCopy) {
    static const YearFolder year;
    const QString samples = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(year.folder.path()));
    const std::string copy = year.folder.file(".ANSWERS.tsv.cache");
    for (auto _ : state) {
        state.PauseTiming();
        if (!keptCopy) std::filesystem::remove(copy);
        state.ResumeTiming();
        ui::createForms();
        FormChoice->show();
        QApplication::processEvents();
        while (FormChoice->LabelDue->text().isEmpty())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.PauseTiming();
        ui::destroyForms();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    QDir::setCurrent(samples);
}

void BM_StartUpWithAMillionAnswersToTheDueCount(benchmark::State& state) {
    startUpToTheDueCount(state, true);
}
void BM_StartUpWithAMillionAnswersToTheDueCountFirstTime(benchmark::State& state) {
    startUpToTheDueCount(state, false);
}

// The same start until the main window is shown, its due count still to come
// when the log is read from the start.
void BM_StartUpWithAMillionAnswersToTheMainWindow(benchmark::State& state) {
    static const YearFolder year;
    const QString samples = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(year.folder.path()));
    const std::string copy = year.folder.file(".ANSWERS.tsv.cache");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(copy);
        state.ResumeTiming();
        ui::createForms();
        FormChoice->show();
        QApplication::processEvents();
        state.PauseTiming();
        ui::destroyForms();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    QDir::setCurrent(samples);
}

BENCHMARK(BM_StartUpWithAMillionAnswersToTheDueCount)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
// Each of these reads the whole log, most of it outside the timed part.
BENCHMARK(BM_StartUpWithAMillionAnswersToTheDueCountFirstTime)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(15);
BENCHMARK(BM_StartUpWithAMillionAnswersToTheMainWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(30);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::prepareWebEngine();
    QApplication app(argc, argv);
    benchutil::SilentDialogs dialogs;
    ui::setDialogs(&dialogs);
    QDir::setCurrent(QStringLiteral(TRAINER_SAMPLES_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
