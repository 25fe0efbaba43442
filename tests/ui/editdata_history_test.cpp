// Undo and redo, and the search as you type, in the editor window on screen.
#include "FormsFixture.h"

#include "ui/EditHistory.h"
#include "ui/GridModel.h"
#include "ui/SearchPanel.h"
#include "ui/Widgets.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QUndoStack>

namespace {

using testutil::cp;
using testutil::pressKey;
using testutil::q;
using testutil::readBytes;
using testutil::typeKeys;
using testutil::writeBytes;

const std::string kWords = "a\t" + cp("а") + "\t\t3\t-1\tsix\r\nb\t" + cp("бе") + "\r\nc\r\nd\r\n";

class EditorHistory : public testutil::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        writeBytes(file("words.DBT"), kWords);
        writeBytes(file("sentences.DBT"), "s\r\n");
        start();
        openEditor();
    }
    void openEditor() {
        FormChoice->FileEdit->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FormEditData));
        FormEditData->activateWindow();
        QApplication::processEvents();
        dialogs.take();
    }
    base::Grid& grid() { return FormEditData->StringGrid1; }
    void clickCell(int col, int row) {
        QTableView* view = FormEditData->StringGrid1View;
        view->scrollTo(FormEditData->StringGrid1Model->indexOf(col, row));
        const QRect cell = view->visualRect(FormEditData->StringGrid1Model->indexOf(col, row));
        testutil::clickAt(view->viewport(), cell.center());
        QApplication::processEvents();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) {
        pressKey(FormEditData, k, m);
        QApplication::processEvents();
    }
    void undo() { key(Qt::Key_Z, Qt::ControlModifier); }
    void redo() { key(Qt::Key_Y, Qt::ControlModifier); }
    std::string row(int r) { return grid().recordLine(r); }
};

TEST_F(EditorHistory, TypingInOneCellIsOneStep) {
    clickCell(1, 3);
    key(Qt::Key_End);
    typeKeys(FormEditData, q("ат"));
    key(Qt::Key_Backspace);
    typeKeys(FormEditData, q("х!"));
    EXPECT_EQ(grid().cell(1, 3), cp("cах!"));
    clickCell(2, 3);
    typeKeys(FormEditData, "x");
    EXPECT_EQ(grid().cell(2, 3), "x");

    undo();
    EXPECT_EQ(grid().cell(2, 3), "");
    EXPECT_EQ(grid().cell(1, 3), cp("cах!"));
    undo();
    EXPECT_EQ(grid().cell(1, 3), "c") << "the whole typing in the cell is one step";
    EXPECT_EQ(FormEditData->EditCol, 1) << "the undone cell becomes current";
    EXPECT_EQ(FormEditData->EditRow, 3);
    EXPECT_EQ(FormEditData->Edit1->text(), "c");
    undo(); // nothing more to undo
    EXPECT_EQ(grid().cell(1, 3), "c");
    redo();
    EXPECT_EQ(grid().cell(1, 3), cp("cах!"));
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(grid().cell(2, 3), "x") << "Ctrl+Shift+Z redoes too";
    EXPECT_TRUE(FormEditData->ButtonWrite->isVisible());
}

TEST_F(EditorHistory, TheEditBoxAndTextFromElsewhereAreStepsOfTheirOwn) {
    clickCell(2, 2);
    testutil::clickAt(FormEditData->Edit1);
    FormEditData->Edit1->selectAll();
    typeKeys(FormEditData, q("бяло"));
    key(Qt::Key_Return);
    EXPECT_EQ(grid().cell(2, 2), cp("бяло"));
    // The one entry point of text into the table, as a filled-in transcription uses it.
    FormEditData->StringGrid1Model->typeIn(3, 2, q("би\tай"));
    EXPECT_EQ(grid().cell(3, 2), cp("би ай"));
    undo(); // Ctrl+Z in the edit box is the table's
    EXPECT_EQ(grid().cell(3, 2), "");
    EXPECT_EQ(grid().cell(2, 2), cp("бяло"));
    undo();
    EXPECT_EQ(grid().cell(2, 2), cp("бе"));
    EXPECT_EQ(FormEditData->Edit1->text(), q("бе"));
}

TEST_F(EditorHistory, APasteIsAStepOfItsOwn) {
    clickCell(1, 4);
    key(Qt::Key_End);
    typeKeys(FormEditData, "1");
    QApplication::clipboard()->setText(QStringLiteral("PASTE\tD"));
    key(Qt::Key_V, Qt::ControlModifier);
    typeKeys(FormEditData, "2");
    EXPECT_EQ(grid().cell(1, 4), "d1PASTE D2");
    undo();
    EXPECT_EQ(grid().cell(1, 4), "d1PASTE D");
    undo();
    EXPECT_EQ(grid().cell(1, 4), "d1");
    undo();
    EXPECT_EQ(grid().cell(1, 4), "d");
}

TEST_F(EditorHistory, UndoOfAClearedRecordBringsBackItsCellsAndCounters) {
    const std::string before = row(1);
    clickCell(2, 1);
    dialogs.confirmAnswers.push_back(true);
    testutil::clickAt(FormEditData->ButtonDeleteLine);
    EXPECT_EQ(row(1), "\t\t\t\t\t");
    undo();
    EXPECT_EQ(row(1), before);
    EXPECT_EQ(row(1), "a\t" + cp("а") + "\t\t3\t-1\tsix");
    redo();
    EXPECT_EQ(row(1), "\t\t\t\t\t");
}

TEST_F(EditorHistory, TheHistorySurvivesASaveAndTheNextSaveWritesTheUndo) {
    clickCell(1, 2);
    key(Qt::Key_End);
    typeKeys(FormEditData, "ee");
    // Record 1 cleared: the save leaves it out and numbers the rest afresh.
    clickCell(1, 1);
    dialogs.confirmAnswers.push_back(true);
    testutil::clickAt(FormEditData->ButtonDeleteLine);
    testutil::clickAt(FormEditData->ButtonWrite);
    EXPECT_EQ(readBytes(file("words.DBT")),
              "bee\t" + cp("бе") + "\t\t\t\t\r\nc\t\t\t\t\t\r\nd\t\t\t\t\t\r\n");
    EXPECT_FALSE(FormEditData->isVisible());

    openEditor();
    undo(); // the clearing: record 1 comes back in its place
    EXPECT_EQ(grid().rowCount(), 5);
    EXPECT_EQ(row(1), "a\t" + cp("а") + "\t\t3\t-1\tsix");
    EXPECT_EQ(grid().cell(0, 4), "    4 ");
    undo(); // the typing, in the row that moved down again
    EXPECT_EQ(grid().cell(1, 2), "b");
    testutil::clickAt(FormEditData->ButtonWrite);
    EXPECT_EQ(readBytes(file("words.DBT")), "a\t" + cp("а") + "\t\t3\t-1\tsix\r\nb\t" + cp("бе") +
                                                "\t\t\t\t\r\nc\t\t\t\t\t\r\nd\t\t\t\t\t\r\n");
    openEditor();
    redo();
    redo();
    EXPECT_EQ(row(1), "\t\t\t\t\t");
    EXPECT_EQ(grid().cell(1, 2), "bee");
}

TEST_F(EditorHistory, LoadingAnotherBaseForgetsTheSteps) {
    clickCell(1, 1);
    typeKeys(FormEditData, "z");
    ASSERT_TRUE(FormEditData->History->stack()->canUndo());
    writeBytes(file("other.DBT"), "other\r\n");
    dialogs.openAnswers.push_back(q(file("other.DBT").c_str()));
    FormChoice->FileLoadClick();
    EXPECT_FALSE(FormEditData->History->stack()->canUndo());
    openEditor();
    undo();
    EXPECT_EQ(row(1), "other\t\t\t\t\t");
}

class EditorSearch : public EditorHistory {
protected:
    QString count() { return FormEditData->SearchCount->text(); }
    std::pair<int, int> current() { return {FormEditData->EditCol, FormEditData->EditRow}; }
};

TEST_F(EditorSearch, EachKeystrokeFindsTheNextCellIgnoringLetterCase) {
    writeBytes(file("animals.DBT"), cp("dog\tкуче\r\nhot dog\tхотдог\r\nDog\tпес КУЧЕ\r\n"));
    dialogs.openAnswers.push_back(q(file("animals.DBT").c_str()));
    FormChoice->FileLoadClick();
    openEditor();
    clickCell(1, 2);
    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(FormEditData->SearchPanel->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), FormEditData->SearchEdit);
    typeKeys(FormEditData, q("К"));
    EXPECT_EQ(current(), std::make_pair(2, 3)) << "from the current cell on";
    EXPECT_EQ(count(), q("2 от 2"));
    typeKeys(FormEditData, q("УЧ"));
    EXPECT_EQ(current(), std::make_pair(2, 3));
    EXPECT_EQ(count(), q("2 от 2"));
    EXPECT_EQ(QApplication::focusWidget(), FormEditData->SearchEdit) << "the typing goes on";
    key(Qt::Key_F3);
    EXPECT_EQ(current(), std::make_pair(2, 1)) << "F3 wraps round";
    EXPECT_EQ(count(), q("1 от 2"));
    key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(current(), std::make_pair(2, 3));
    EXPECT_EQ(FormEditData->Edit1->text(), q("пес КУЧЕ"));

    FormEditData->SearchEdit->selectAll();
    typeKeys(FormEditData, "DOG");
    EXPECT_EQ(current(), std::make_pair(1, 1));
    EXPECT_EQ(count(), q("1 от 3"));
    key(Qt::Key_Return);
    EXPECT_EQ(current(), std::make_pair(1, 2)) << "Enter is the next hit";
    typeKeys(FormEditData, "Z");
    EXPECT_EQ(count(), q("няма"));
    EXPECT_EQ(current(), std::make_pair(1, 2));
    key(Qt::Key_Escape);
    EXPECT_FALSE(FormEditData->SearchPanel->isVisible());
}

TEST_F(EditorSearch, AHitIsNeverHiddenUnderTheSearchBox) {
    std::string text;
    for (int i = 1; i <= 100; ++i)
        text += "e" + std::to_string(i) + "\t" + cp("дума") + "\t" +
                (i == 32 || i == 100 ? std::string("work") : "w" + std::to_string(i)) + "\r\n";
    writeBytes(file("many.DBT"), text);
    dialogs.openAnswers.push_back(q(file("many.DBT").c_str()));
    FormChoice->FileLoadClick();
    openEditor();
    QTableView* view = FormEditData->StringGrid1View;
    const QRect fullGrid = view->geometry();
    key(Qt::Key_F, Qt::ControlModifier);
    const QRect box = FormEditData->SearchPanel->geometry();
    // Each query from the current cell on, found in the transcriptions, which
    // the box's field lies over: row 32 lies just under the box when the grid
    // takes its whole height, row 100 is the last.
    const std::pair<const char*, int> queries[] = {{"work", 32}, {"w99", 99}, {"work", 100}};
    for (const auto& [query, row] : queries) {
        SCOPED_TRACE(query);
        FormEditData->SearchEdit->selectAll();
        typeKeys(FormEditData, query);
        QApplication::processEvents();
        EXPECT_EQ(current(), std::make_pair(3, row));
        const QRect hit = view->visualRect(view->currentIndex());
        const QRect shown(view->viewport()->mapTo(FormEditData, hit.topLeft()), hit.size());
        EXPECT_TRUE(view->viewport()->rect().contains(hit)) << "the grid scrolled to the hit";
        EXPECT_FALSE(shown.intersects(box)) << "the hit lies under the search box";
    }
    key(Qt::Key_Escape);
    EXPECT_EQ(view->geometry(), fullGrid) << "the grid takes its whole height again";
}

TEST_F(EditorSearch, CountsAreGroupedAndEditsAreFound) {
    std::string text;
    for (int i = 0; i < 1204; ++i)
        text += "word " + std::to_string(i) + "\t" + cp("дума") + "\r\n";
    writeBytes(file("many.DBT"), text);
    dialogs.openAnswers.push_back(q(file("many.DBT").c_str()));
    FormChoice->FileLoadClick();
    openEditor();
    key(Qt::Key_F, Qt::ControlModifier);
    typeKeys(FormEditData, q("ДУМ"));
    EXPECT_EQ(count(), q("1 от 1 204"));
    key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(count(), q("1 204 от 1 204"));
    EXPECT_EQ(current(), std::make_pair(2, 1204));
    grid().setCell(6, 7, cp("дум"));
    key(Qt::Key_F3);
    EXPECT_EQ(count(), q("1 от 1 205"));
}

} // namespace

namespace {

TEST_F(EditorHistory, TextForACellNoLongerInTheTableIsNoStep) {
    clickCell(1, 4);
    dialogs.confirmAnswers.push_back(true);
    testutil::clickAt(FormEditData->ButtonDeleteLine);
    testutil::clickAt(FormEditData->ButtonWrite); // row 4 leaves the table
    openEditor();
    const int steps = FormEditData->History->stack()->count();
    ASSERT_EQ(FormEditData->EditRow, 4);
    testutil::clickAt(FormEditData->Edit1);
    FormEditData->Edit1->setText("x");
    key(Qt::Key_Return); // into the remembered cell (1, 4), which is gone
    EXPECT_EQ(grid().rowCount(), 4);
    EXPECT_EQ(FormEditData->History->stack()->count(), steps);
    undo(); // the clearing of row 4: it comes back
    EXPECT_EQ(row(4), "d\t\t\t\t\t");
}

} // namespace
