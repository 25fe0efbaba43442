// The editor on a base of 10^6 records (offscreen): showing it after a load,
// jumping to the last row and editing a cell, beside loading the file itself;
// and the editor on a base whose one line is 5 MB, shown and edited.
#include "BenchBase.h"

#include "base/Files.h"
#include "base/QuestionBase.h"
#include "ui/EditData.h"
#include "ui/GridModel.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

namespace {

struct BigBase {
    benchutil::TempFolder folder;
    std::string path = folder.file("big.DBT");
    BigBase() { base::writeWholeFile(path, benchutil::baseText(1000000)); }
};

const BigBase& bigBase() {
    static BigBase b;
    return b;
}

// The resident memory of this process.
double residentMB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

// One record whose English cell holds 5 MB of words: the cell the editor opens in.
struct HugeCellBase {
    benchutil::TempFolder folder;
    std::string path = folder.file("huge.DBT");
    HugeCellBase() {
        std::string text;
        while (text.size() < 5000000)
            text += "the quick brown fox jumps over the lazy dog ";
        text += "\t\xEA\xEE\xF2\xEA\xE0\t\xEA\xE5\xF2\t3\t1\t\r\n";
        base::writeWholeFile(path, text);
    }
};

const HugeCellBase& hugeCellBase() {
    static HugeCellBase b;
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

// The same on the base of one 5 MB line: the cell editor opens in the huge cell.
// The memory the shown editor holds beyond the table is reported as
// "shown_MB" (resident memory with the editor shown, less before the load).
void BM_LoadAndShowEditorOnHugeCell(benchmark::State& state) {
    TFormEditData& form = editor();
    double shownMB = 0;
    for (auto _ : state) {
        const double before = residentMB();
        base::putInGrid(hugeCellBase().path, form.StringGrid1);
        form.show();
        QApplication::processEvents();
        state.PauseTiming();
        shownMB = residentMB() - before;
        form.hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["shown_MB"] = shownMB;
}

// Until the event loop has nothing left to do: a marker event posted at the
// lowest priority comes after every event the key caused (the repaints, the
// editor following its cursor), and whatever those post comes before it.
void untilIdle() {
    struct Marker : QObject {
        bool seen = false;
        bool event(QEvent* e) override {
            if (e->type() != QEvent::User) return QObject::event(e);
            seen = true;
            return true;
        }
    } marker;
    QCoreApplication::postEvent(&marker, new QEvent(QEvent::User), Qt::LowEventPriority);
    while (!marker.seen)
        QApplication::processEvents();
}

// One key as the keyboard gives it: pressed and released.
void typeX(QWidget* widget) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(widget, &release);
}

// A character typed at the end of the open 5 MB cell goes into the table: from
// the key to the event loop idle again, the cell and the edit box above the
// grid repainted. The cell is made current as a click does, so that the box
// above the grid shows it before each key, as it does for the learner. Its
// baseline is BM_TypeIntoBareLineEdit.
void BM_TypeIntoHugeCell(benchmark::State& state) {
    TFormEditData& form = editor();
    base::putInGrid(hugeCellBase().path, form.StringGrid1);
    form.show();
    untilIdle();
    for (const int col : {2, 1})
        form.StringGrid1View->setCurrentIndex(form.StringGrid1Model->indexOf(col, 1));
    untilIdle();
    if (form.EditCol != 1 || form.EditRow != 1) {
        state.SkipWithError("the huge cell is not the remembered one");
        return;
    }
    auto* cell = qobject_cast<QLineEdit*>(form.cellEditor());
    if (!cell) {
        state.SkipWithError("no cell editor");
        return;
    }
    cell->end(false);
    untilIdle();
    for (auto _ : state) {
        typeX(cell);
        untilIdle();
    }
    if (form.StringGrid1.field(1, 1).back() != 'x') state.SkipWithError("key not in the table");
    form.hide();
}

// The same key, measured the same way, in a bare edit box as wide as the cell
// holding what the cell editor shows of the 5 MB (its stretch of
// LongLineEdit::kShownLength characters): the box's own layout and paint of
// that text, which no cell editor can go below.
void BM_TypeIntoBareLineEdit(benchmark::State& state) {
    QLineEdit bare;
    const std::string text = base::readWholeFile(hugeCellBase().path);
    bare.setMaxLength(1 << 24);
    bare.setText(QString::fromLatin1(
        text.substr(text.find('\t') - static_cast<std::size_t>(ui::LongLineEdit::kShownLength),
                    static_cast<std::size_t>(ui::LongLineEdit::kShownLength))));
    bare.resize(240, 24);
    bare.show();
    bare.setFocus();
    bare.end(false);
    untilIdle();
    for (auto _ : state) {
        typeX(&bare);
        untilIdle();
    }
    if (!bare.text().endsWith(QLatin1Char('x'))) state.SkipWithError("key not in the box");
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
BENCHMARK(BM_LoadAndShowEditorOnHugeCell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeIntoHugeCell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeIntoBareLineEdit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bigBase();
    hugeCellBase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
