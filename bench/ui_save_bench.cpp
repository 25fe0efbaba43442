// The editor's "Запис" on a base of 10^6 records (offscreen), as a learner
// meets it: the program started on words.DBT, the editor shown, one cell
// changed, then the button pressed and the events run until the loop is idle
// (the editor hidden, the main window shown again). Its baseline, in the same
// run: the write of the same bytes through the same writer (a temporary file,
// fsync, rename). The memory of the save is VmHWM, reset before the press,
// against VmRSS just before it ("peak_to_before").
//   ui_save_bench --benchmark_repetitions=9
#include "BenchBase.h"
#include "SilentDialogs.h"

#include "base/Files.h"
#include "base/Record.h"
#include "ui/Choice.h"
#include "ui/Dialogs.h"
#include "ui/EditData.h"
#include "ui/Forms.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

constexpr int kRecords = 1000000;

// Runs the events until none is left: a zero timer fires once the loop has
// nothing else to do.
void untilIdle() {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

void showEditor() {
    if (FormEditData->isVisible()) return;
    FormChoice->FileEditClick();
    untilIdle();
}

void BM_WriteSameBytesBaseline(benchmark::State& state) {
    const std::string bytes = base::readWholeFile("words.DBT");
    for (auto _ : state)
        base::writeWholeFile("raw.DBT", bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}

void BM_EditorWriteKeyToIdle(benchmark::State& state) {
    if (FormEditData->StringGrid1.rowCount() != kRecords + 1) {
        state.SkipWithError("the base was not loaded");
        return;
    }
    int round = 0;
    double before = 0, peak = 0;
    const int row = FormEditData->StringGrid1.rowCount() / 2;
    for (auto _ : state) {
        state.PauseTiming();
        showEditor();
        // A counter that gains or loses a digit: the rows after it move.
        FormEditData->writeCell(base::kEnglishCounterCol, row, ++round % 2 ? "10" : "9");
        untilIdle();
        malloc_trim(0);
        before = benchutil::statusBytes("VmRSS:");
        benchutil::resetPeak();
        state.ResumeTiming();
        FormEditData->ButtonWrite->click();
        untilIdle();
        state.PauseTiming();
        peak = benchutil::statusBytes("VmHWM:");
        if (FormEditData->isVisible() || !FormEditData->StringGrid1.changedRows().empty())
            state.SkipWithError("the editor did not write");
        state.ResumeTiming();
    }
    state.counters["before_MB"] = before / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peak / (1024.0 * 1024.0);
    state.counters["peak_to_before"] = peak / before;
}

BENCHMARK(BM_WriteSameBytesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorWriteKeyToIdle)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::prepareWebEngine();
    QApplication app(argc, argv);
    benchutil::SilentDialogs dialogs;
    ui::setDialogs(&dialogs);
    const benchutil::TempFolder folder;
    QDir::setCurrent(QString::fromStdString(folder.path()));
    base::writeWholeFile(folder.file("words.DBT"), benchutil::baseText(kRecords));
    base::writeWholeFile(folder.file("sentences.DBT"), "s\r\n");
    ui::createForms();
    FormChoice->show();
    untilIdle();
    showEditor();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ui::destroyForms();
    return 0;
}
