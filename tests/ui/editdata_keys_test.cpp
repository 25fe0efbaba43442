// The editor's keys on the shown window: each navigation key moves the
// current cell as it says, the open cell editor is always the current cell's,
// and the text typed next goes into that cell and nowhere else.
#include "FormsFixture.h"

#include "ui/GridModel.h"
#include "ui/Widgets.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <vector>

namespace {

using testutil::cp;
using testutil::q;
using testutil::readBytes;
using testutil::writeBytes;

struct Cell {
    int col;
    int row;
    bool operator==(const Cell&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Cell& c) {
    return out << "(column " << c.col << ", row " << c.row << ")";
}

// One step of the learner's hands: a key with its modifiers, a click on a
// cell, or a search typed into the search box and left with Esc.
struct Step {
    enum Kind { Key, Click, Search } kind = Key;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = {};
    Cell cell{};
    const char* query = "";
};

Step key(Qt::Key k, Qt::KeyboardModifiers m = {}) {
    return {Step::Key, k, m};
}
Step click(int col, int row) {
    return {Step::Click, Qt::Key_unknown, {}, {col, row}};
}
Step search(const char* query) {
    return {Step::Search, Qt::Key_unknown, {}, {}, query};
}

struct KeyCase {
    const char* name;
    int records; // the base: "WORDS" and then w2 ... wN with their translations
    Cell start;  // clicked first
    std::vector<Step> steps;
    Cell expected;
    // What the cell holds after "Ж" is typed: the cell editor has all of a
    // cell's text marked as it comes to it, so typing replaces it.
    const char* typedCell = "Ж";
};

// The records of the test bases: the word-list header, then words with their
// translations, transcriptions and counters, so that every column has text.
std::vector<std::vector<std::string>> baseRecords(int records) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(static_cast<std::size_t>(records));
    rows.push_back({"WORDS", cp("думи"), "", "", "", ""});
    for (int r = 2; r <= records; ++r) {
        const std::string n = std::to_string(r);
        rows.push_back({"w" + n, cp("д") + n, cp("т") + n, n, "-" + n, "x" + n});
    }
    return rows;
}

std::string baseBytes(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c)
            text += (c ? "\t" : "") + row[c];
        text += "\r\n";
    }
    return text;
}

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class EditorKeys : public testutil::FormsTest, public ::testing::WithParamInterface<KeyCase> {
protected:
    QTableView* view() { return FormEditData->StringGrid1View; }
    ui::GridModel* model() { return FormEditData->StringGrid1Model; }

    Cell current() {
        const QModelIndex at = view()->currentIndex();
        return {ui::GridModel::gridCol(at), ui::GridModel::gridRow(at)};
    }
    void clickCell(Cell c) {
        const QModelIndex at = model()->indexOf(c.col, c.row);
        view()->scrollTo(at);
        QApplication::processEvents();
        testutil::clickAt(view()->viewport(), view()->visualRect(at).center());
        QApplication::processEvents();
    }
    void run(const Step& step) {
        switch (step.kind) {
        case Step::Key:
            testutil::pressKey(FormEditData, step.key, step.modifiers);
            break;
        case Step::Click:
            clickCell(step.cell);
            break;
        case Step::Search:
            testutil::pressKey(FormEditData, Qt::Key_F, Qt::ControlModifier);
            testutil::typeKeys(FormEditData, q(step.query));
            testutil::pressKey(FormEditData, Qt::Key_Escape);
            break;
        }
        // The queued steps of the view (an editor opened again) run too.
        QTest::qWait(20);
    }
};

TEST_P(EditorKeys, EachKeyMovesTheCurrentCellAndTheTypingFollowsIt) {
    const KeyCase& c = GetParam();
    auto rows = baseRecords(c.records);
    writeBytes(file("words.DBT"), baseBytes(rows));
    writeBytes(file("sentences.DBT"), "s\r\n");
    start();
    FormChoice->FileEdit->trigger();
    ASSERT_TRUE(testutil::activate(FormEditData));
    dialogs.take();

    clickCell(c.start);
    ASSERT_EQ(current(), c.start);
    for (const Step& step : c.steps)
        run(step);

    EXPECT_EQ(current(), c.expected);
    EXPECT_EQ((Cell{FormEditData->EditCol, FormEditData->EditRow}), c.expected)
        << "the remembered cell";
    QWidget* editor = FormEditData->cellEditor();
    ASSERT_NE(editor, nullptr) << "an editor is open";
    EXPECT_EQ(editor, view()->indexWidget(model()->indexOf(c.expected.col, c.expected.row)))
        << "the open editor is the current cell's";
    EXPECT_EQ(QApplication::focusWidget(), editor) << "the keyboard is in it";
    EXPECT_TRUE(view()->selectionModel()->isSelected(view()->currentIndex()));
    EXPECT_EQ(view()->selectionModel()->selectedIndexes().size(), 1) << "one cell is selected";

    testutil::typeKeys(FormEditData, q("Ж"));
    QApplication::processEvents();
    rows[static_cast<std::size_t>(c.expected.row - 1)]
        [static_cast<std::size_t>(c.expected.col - 1)] = cp(c.typedCell);
    testutil::clickAt(FormEditData->ButtonWrite);
    EXPECT_TRUE(readBytes(file("words.DBT")) == baseBytes(rows)) << "the saved base";
}

constexpr int kSmall = 7;
constexpr int kLarge = 1000001;
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kShift = Qt::ShiftModifier;

// clang-format off
const KeyCase kCases[] = {
    {"DownFromTheFirstCell", kSmall, {1, 1}, {key(Qt::Key_Down)}, {1, 2}},
    {"DownThreeTimes", kSmall, {1, 1}, {key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Down)}, {1, 4}},
    {"DownInTheLastRowStays", kSmall, {2, 7}, {key(Qt::Key_Down)}, {2, 7}},
    {"Up", kSmall, {3, 4}, {key(Qt::Key_Up)}, {3, 3}},
    {"UpInTheFirstRowStays", kSmall, {2, 1}, {key(Qt::Key_Up)}, {2, 1}},
    {"RightOnAMarkedText", kSmall, {2, 3}, {key(Qt::Key_Right)}, {3, 3}},
    {"LeftOnAMarkedText", kSmall, {2, 3}, {key(Qt::Key_Left)}, {1, 3}},
    {"LeftInTheFirstColumnStays", kSmall, {1, 3}, {key(Qt::Key_Left)}, {1, 3}},
    // The buttons lie over the last columns' first rows: a click starts lower.
    {"RightInTheLastColumnStays", kSmall, {5, 5}, {key(Qt::Key_Right), key(Qt::Key_Right)}, {6, 5}},
    {"EndGoesToTheEndOfTheText", kSmall, {2, 3}, {key(Qt::Key_End)}, {2, 3}, "д3Ж"},
    {"HomeGoesToTheStartOfTheText", kSmall, {2, 3}, {key(Qt::Key_Home)}, {2, 3}, "Жд3"},
    {"LeftInsideTheText", kSmall, {2, 3}, {key(Qt::Key_End), key(Qt::Key_Left)}, {2, 3}, "дЖ3"},
    {"RightAtTheEndOfTheText", kSmall, {2, 3}, {key(Qt::Key_End), key(Qt::Key_Right)}, {3, 3}},
    {"LeftAtTheStartOfTheText", kSmall, {2, 3}, {key(Qt::Key_Home), key(Qt::Key_Left)}, {1, 3}},
    {"CtrlHome", kSmall, {4, 5}, {key(Qt::Key_Home, kCtrl)}, {1, 1}},
    {"CtrlEnd", kSmall, {2, 2}, {key(Qt::Key_End, kCtrl)}, {6, 7}},
    {"PageDownInAShortBase", kSmall, {3, 2}, {key(Qt::Key_PageDown)}, {3, 7}},
    {"PageUpInAShortBase", kSmall, {3, 6}, {key(Qt::Key_PageUp)}, {3, 1}},
    {"Tab", kSmall, {1, 2}, {key(Qt::Key_Tab)}, {2, 2}},
    {"TabInTheLastColumnGoesToTheNextRow", kSmall, {5, 4}, {key(Qt::Key_Tab), key(Qt::Key_Tab)}, {1, 5}},
    {"ShiftTab", kSmall, {3, 2}, {key(Qt::Key_Backtab, kShift)}, {2, 2}},
    {"ShiftTabInTheFirstColumnGoesToThePreviousRow", kSmall, {1, 3}, {key(Qt::Key_Backtab, kShift)}, {6, 2}},
    {"EnterStaysInTheCell", kSmall, {2, 4}, {key(Qt::Key_Return)}, {2, 4}},
    {"EscStaysInTheCell", kSmall, {3, 4}, {key(Qt::Key_Escape)}, {3, 4}},
    {"EnterThenDown", kSmall, {2, 4}, {key(Qt::Key_Return), key(Qt::Key_Down)}, {2, 5}},
    {"AClick", kSmall, {1, 1}, {click(4, 6)}, {4, 6}},
    {"AClickThenDown", kSmall, {1, 1}, {click(3, 2), key(Qt::Key_Down)}, {3, 3}},
    {"ASearchHitMarksTheFoundText", kSmall, {1, 1}, {search("5")}, {1, 5}, "wЖ"},
    {"ASearchHitThenDown", kSmall, {1, 1}, {search("6"), key(Qt::Key_Down)}, {1, 7}},

    {"LargeCtrlEnd", kLarge, {1, 1}, {key(Qt::Key_End, kCtrl)}, {6, kLarge}},
    {"LargeCtrlHome", kLarge, {2, kLarge}, {key(Qt::Key_Home, kCtrl)}, {1, 1}},
    {"LargeDown", kLarge, {1, 1}, {key(Qt::Key_Down)}, {1, 2}},
    {"LargeUpFromTheLastRow", kLarge, {3, kLarge}, {key(Qt::Key_Up)}, {3, kLarge - 1}},
    {"LargeShiftTabAfterCtrlEnd", kLarge, {1, 1}, {key(Qt::Key_End, kCtrl), key(Qt::Key_Backtab, kShift)}, {5, kLarge}},
    {"LargeSearchForTheLastRecord", kLarge, {1, 1}, {search("w1000001")}, {1, kLarge}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, EditorKeys, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeyCase>& c) {
                             return std::string(c.param.name);
                         });

// A page is the rows the grid shows: PgDn and PgUp move by one of them and
// back to the same cell.
TEST_F(EditorKeys, PageDownAndUpMoveByTheRowsShown) {
    writeBytes(file("words.DBT"), baseBytes(baseRecords(500)));
    writeBytes(file("sentences.DBT"), "s\r\n");
    start();
    FormChoice->FileEdit->trigger();
    ASSERT_TRUE(testutil::activate(FormEditData));
    clickCell({2, 10});
    const int shown = view()->viewport()->height() / base::Grid::kLoadedRowHeight;
    run(key(Qt::Key_PageDown));
    const Cell down = current();
    EXPECT_EQ(down.col, 2);
    EXPECT_GE(down.row, 10 + shown - 2);
    EXPECT_LE(down.row, 10 + shown);
    run(key(Qt::Key_PageUp));
    EXPECT_EQ(current().col, 2);
    EXPECT_LE(current().row, 10);
    EXPECT_EQ(FormEditData->cellEditor(), view()->indexWidget(view()->currentIndex()));
    EXPECT_EQ(QApplication::focusWidget(), FormEditData->cellEditor());
}

} // namespace
