// The editor on a base of 10^6 records (offscreen): showing it after a load,
// jumping to the last row and editing a cell, beside loading the file itself.
#include "base/Files.h"
#include "base/QuestionBase.h"
#include "ui/EditData.h"
#include "ui/GridModel.h"

#include <QApplication>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

struct BigBase {
    std::string folder, path;
    BigBase() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "trainer-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        path = folder + "/big.DBT";
        std::string text;
        for (int i = 0; i < 1000000; ++i)
            text += "The quick brown fox number " + std::to_string(i) +
                    "\t\xE1\xFA\xF0\xE7\xE0 \xEB\xE8\xF1\xE8\xF6\xE0\t\xF4\xEE\xEA\xF1\t" +
                    std::to_string(i % 7) + "\t-1\t\r\n";
        base::writeWholeFile(path, text);
    }
    ~BigBase() { std::filesystem::remove_all(folder); }
};

const BigBase& bigBase() {
    static BigBase b;
    return b;
}

TFormEditData& editor() {
    static TFormEditData* form = new TFormEditData;
    return *form;
}

void BM_LoadFileIntoTable(benchmark::State& state) {
    base::Grid table;
    for (auto _ : state)
        base::putInGrid(bigBase().path, table);
}

// A load into the editor's own table announces one reset; then the window shows.
void BM_LoadAndShowEditor(benchmark::State& state) {
    TFormEditData& form = editor();
    for (auto _ : state) {
        base::putInGrid(bigBase().path, form.StringGrid1);
        form.show();
        QApplication::processEvents();
        state.PauseTiming();
        form.hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_JumpToLastRowAndEdit(benchmark::State& state) {
    TFormEditData& form = editor();
    base::putInGrid(bigBase().path, form.StringGrid1);
    form.show();
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        const QModelIndex last = form.StringGrid1Model->indexOf(1, form.StringGrid1.rowCount() - 1);
        form.StringGrid1View->setCurrentIndex(last);
        form.StringGrid1View->scrollTo(last);
        form.StringGrid1Model->setData(last, QStringLiteral("edited %1").arg(++n), Qt::EditRole);
        QApplication::processEvents();
        const QModelIndex first = form.StringGrid1Model->indexOf(1, 1);
        form.StringGrid1View->setCurrentIndex(first);
        form.StringGrid1View->scrollTo(first);
        QApplication::processEvents();
    }
    form.hide();
}

BENCHMARK(BM_LoadFileIntoTable)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LoadAndShowEditor)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_JumpToLastRowAndEdit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bigBase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
