#include "FormsFixture.h"

#include "ui/GridModel.h"
#include "ui/Widgets.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>

namespace {

using testutil::cp;
using testutil::q;
using testutil::readBytes;
using testutil::writeBytes;

class EditDataTest : public testutil::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        writeBytes(file("words.DBT"), "a\t" + cp("а") + "\r\nb\t" + cp("бе") + "\r\nc\r\nd\r\n");
        writeBytes(file("sentences.DBT"), "s\r\n");
        start();
        FormChoice->FileEdit->trigger();
        QApplication::processEvents();
        dialogs.take();
    }
    base::Grid& grid() { return FormEditData->StringGrid1; }
    // Makes a cell current as a click does; a click on the cell that is
    // current already changes nothing, so the test moves away first.
    void selectCell(int col, int row) {
        if (FormEditData->StringGrid1View->currentIndex() ==
            FormEditData->StringGrid1Model->indexOf(col, row))
            FormEditData->StringGrid1View->setCurrentIndex(
                FormEditData->StringGrid1Model->indexOf(col == 1 ? 2 : 1, row));
        FormEditData->StringGrid1View->setCurrentIndex(
            FormEditData->StringGrid1Model->indexOf(col, row));
        QApplication::processEvents();
    }
    ui::KeyLineEdit* cellEditor() {
        return qobject_cast<ui::KeyLineEdit*>(FormEditData->cellEditor());
    }
    // Types text key by key, as a keyboard does (Cyrillic included).
    static void type(QWidget* target, const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &release);
        }
    }
    static void enter(QWidget* target) { QTest::keyClick(target, Qt::Key_Return); }
    // The window on screen, so that clicks and keys come through the window system.
    void exposed() { ASSERT_TRUE(testutil::activate(FormEditData)); }
    void clickCell(int col, int row) {
        QTableView* view = FormEditData->StringGrid1View;
        const QRect cell = view->visualRect(FormEditData->StringGrid1Model->indexOf(col, row));
        testutil::clickAt(view->viewport(), cell.center());
        QApplication::processEvents();
    }
};

TEST_F(EditDataTest, ShowingDisablesDeleteAndHidesWrite) {
    EXPECT_FALSE(FormEditData->ButtonDeleteLine->isEnabled());
    EXPECT_FALSE(FormEditData->ButtonWrite->isVisible());
    EXPECT_EQ(FormEditData->Edit1->text(), "Edit1");
    EXPECT_EQ(FormEditData->EditCol, 0);
    EXPECT_EQ(FormEditData->EditRow, 0);
    EXPECT_EQ(FormEditData->StringGrid1View->verticalHeader()->sectionSize(0), 15);
    EXPECT_EQ(FormEditData->StringGrid1View->verticalHeader()->sectionSize(3), 24);
    EXPECT_EQ(FormEditData->StringGrid1View->horizontalHeader()->sectionSize(0), 240);
    EXPECT_EQ(
        FormEditData->StringGrid1Model->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(),
        "    2 ");
}

// The base was loaded at the start while the editor was hidden; opened
// from the menu, the editor's first cell is current with its editor open and
// holding the keyboard, so typing replaces the cell's text at once.
TEST_F(EditDataTest, TheFirstOpeningGivesTheFirstCellTheKeyboard) {
    ASSERT_NE(cellEditor(), nullptr);
    // The control the window gives the keyboard to as it becomes active.
    EXPECT_EQ(FormEditData->focusWidget(), cellEditor());
    exposed();
    EXPECT_EQ(QApplication::focusWidget(), cellEditor());
    testutil::typeKeys(FormEditData, QStringLiteral("xy"));
    QApplication::processEvents();
    EXPECT_EQ(grid().cell(1, 1), "xy");
    EXPECT_EQ(FormEditData->StringGrid1View->verticalHeader()->sectionSize(0),
              base::Grid::kLoadedRowHeight);
}

TEST_F(EditDataTest, EnterInTheBoxWritesTheRememberedCell) {
    selectCell(2, 2);
    EXPECT_EQ(FormEditData->Edit1->text(), q("бе"));
    EXPECT_TRUE(FormEditData->ButtonDeleteLine->isEnabled());
    EXPECT_FALSE(FormEditData->ButtonWrite->isVisible());
    FormEditData->Edit1->setText(q("бяло €"));
    enter(FormEditData->Edit1);
    EXPECT_EQ(grid().cell(2, 2), cp("бяло €"));
    EXPECT_TRUE(FormEditData->ButtonWrite->isVisible());
    // A character the file's code page cannot hold becomes '?'.
    FormEditData->Edit1->setText(q("日本"));
    enter(FormEditData->Edit1);
    FormEditData->ButtonWriteClick();
    EXPECT_EQ(readBytes(file("words.DBT")),
              "a\t" + cp("а") + "\t\t\t\t\r\nb\t??\t\t\t\t\r\nc\t\t\t\t\t\r\nd\t\t\t\t\t\r\n");
}

TEST_F(EditDataTest, TheBoxKeepsTheKeyboardAfterAClick) {
    exposed();
    clickCell(2, 2);
    ASSERT_EQ(FormEditData->EditCol, 2);
    ASSERT_EQ(FormEditData->EditRow, 2);
    testutil::clickAt(FormEditData->Edit1);
    QTest::qWait(50);
    EXPECT_EQ(FormEditData->focusWidget(), FormEditData->Edit1);
    FormEditData->Edit1->end(false);
    testutil::typeKeys(FormEditData, q(" Zed ж"));
    QTest::qWait(50);
    EXPECT_EQ(FormEditData->Edit1->text(), q("бе Zed ж"));
    EXPECT_EQ(grid().cell(2, 2), cp("бе")) << "the cell changes only on Enter";
    testutil::pressKey(FormEditData, Qt::Key_Return);
    EXPECT_EQ(grid().cell(2, 2), cp("бе Zed ж"));
    EXPECT_EQ(FormEditData->focusWidget(), FormEditData->Edit1);
    ASSERT_NE(cellEditor(), nullptr);
    EXPECT_EQ(cellEditor()->text(), q("бе Zed ж")) << "the open cell editor shows the new text";
    // Typing in the grid still works: after Tab from the last button into the
    // grid, and after a click into a cell.
    for (int k = 0; k < 4; ++k) // over "Запис", "Изтриване" and "Изход"
        testutil::pressKey(FormEditData, Qt::Key_Tab);
    testutil::pressKey(FormEditData, Qt::Key_End);
    testutil::typeKeys(FormEditData, q("ю"));
    EXPECT_EQ(grid().cell(2, 2), cp("бе Zed жю"));
    clickCell(1, 3);
    testutil::pressKey(FormEditData, Qt::Key_End);
    testutil::typeKeys(FormEditData, q("!"));
    EXPECT_EQ(grid().cell(1, 3), cp("c!"));
    testutil::clickAt(FormEditData->ButtonWrite);
    EXPECT_EQ(readBytes(file("words.DBT")), "a\t" + cp("а") + "\t\t\t\t\r\nb\t" + cp("бе Zed жю") +
                                                "\t\t\t\t\r\nc!\t\t\t\t\t\r\nd\t\t\t\t\t\r\n");
}

TEST_F(EditDataTest, TypingInTheCellGoesIntoTheTableAtOnce) {
    selectCell(1, 3);
    ui::KeyLineEdit* editor = cellEditor();
    ASSERT_NE(editor, nullptr);
    editor->setCursorPosition(static_cast<int>(editor->text().size()));
    type(editor, q("ж"));
    // The box shows the cell as it was before the key.
    EXPECT_EQ(FormEditData->Edit1->text(), "c");
    EXPECT_EQ(grid().cell(1, 3), cp("cж"));
    type(editor, q("!"));
    EXPECT_EQ(FormEditData->Edit1->text(), q("cж"));
    EXPECT_EQ(grid().cell(1, 3), cp("cж!"));
    EXPECT_TRUE(FormEditData->ButtonWrite->isVisible());
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(FormEditData->EditCol, 2) << "Tab moves to the next cell";
    EXPECT_EQ(FormEditData->EditRow, 3);
    EXPECT_EQ(grid().cell(1, 3), cp("cж!"));
}

TEST_F(EditDataTest, ACharacterOutsideTheBmpTypedIntoACellBecomesOneQuestionMark) {
    exposed();
    clickCell(3, 2);
    testutil::typeKeys(FormEditData, q("a😀b"));
    EXPECT_EQ(grid().cell(3, 2), "a?b");
    ASSERT_NE(cellEditor(), nullptr);
    EXPECT_EQ(cellEditor()->text(), "a?b") << "the editor shows what the table holds";
    EXPECT_EQ(cellEditor()->cursorPosition(), 3);
    testutil::clickAt(FormEditData->ButtonWrite);
    EXPECT_EQ(readBytes(file("words.DBT")), "a\t" + cp("а") + "\t\t\t\t\r\nb\t" + cp("бе") +
                                                "\ta?b\t\t\t\r\nc\t\t\t\t\t\r\nd\t\t\t\t\t\r\n");
}

TEST_F(EditDataTest, ClearingTwoRowsAndWritingRenumbers) {
    for (int row : {1, 3}) {
        selectCell(1, row);
        dialogs.confirmAnswers.push_back(true);
        QTest::mouseClick(FormEditData->ButtonDeleteLine, Qt::LeftButton);
    }
    EXPECT_EQ(dialogs.take(), (QStringList{"confirm: " + q("Да изтрия ли ред 1 a"),
                                           "confirm: " + q("Да изтрия ли ред 3 c")}));
    EXPECT_EQ(grid().rowCount(), 5) << "cleared rows stay until the write";
    EXPECT_EQ(grid().cell(0, 3), "    3 ");
    QTest::mouseClick(FormEditData->ButtonWrite, Qt::LeftButton);
    EXPECT_EQ(readBytes(file("words.DBT")), "b\t" + cp("бе") + "\t\t\t\t\r\nd\t\t\t\t\t\r\n");
    ASSERT_EQ(grid().rowCount(), 3);
    EXPECT_EQ(grid().cell(0, 2), "    2 ");
    EXPECT_EQ(grid().cell(1, 2), "d");
    EXPECT_FALSE(FormEditData->isVisible());
    EXPECT_TRUE(FormChoice->isVisible());
}

// A write that keeps every row leaves the grid as a fresh load shows it: the
// layout's row and column sizes, the first cell current, the edits shown.
TEST_F(EditDataTest, AfterAWriteTheGridIsLaidOutAsLoaded) {
    exposed();
    QTableView* view = FormEditData->StringGrid1View;
    view->verticalHeader()->resizeSection(1, 40);
    view->horizontalHeader()->resizeSection(1, 90);
    clickCell(2, 3);
    testutil::pressKey(FormEditData, Qt::Key_End);
    testutil::typeKeys(FormEditData, q("ш"));
    ASSERT_EQ(grid().cell(2, 3), cp("ш"));
    testutil::clickAt(FormEditData->ButtonWrite);
    EXPECT_EQ(readBytes(file("words.DBT")), "a\t" + cp("а") + "\t\t\t\t\r\nb\t" + cp("бе") +
                                                "\t\t\t\t\r\nc\t" + cp("ш") +
                                                "\t\t\t\t\r\nd\t\t\t\t\t\r\n");
    EXPECT_FALSE(FormEditData->isVisible());
    EXPECT_TRUE(FormChoice->isVisible());
    EXPECT_TRUE(grid().changedRows().empty());

    FormChoice->FileEdit->trigger();
    QApplication::processEvents();
    EXPECT_EQ(view->verticalHeader()->sectionSize(1), 15);
    EXPECT_EQ(view->verticalHeader()->sectionSize(3), 24);
    EXPECT_EQ(view->horizontalHeader()->sectionSize(1), 240);
    EXPECT_EQ(view->currentIndex(), FormEditData->StringGrid1Model->indexOf(1, 1));
    EXPECT_EQ(view->selectionModel()->selectedIndexes(),
              QModelIndexList{FormEditData->StringGrid1Model->indexOf(1, 1)});
    ASSERT_NE(cellEditor(), nullptr);
    EXPECT_EQ(cellEditor()->text(), "a");
    EXPECT_EQ(FormEditData->StringGrid1Model->index(2, 1).data().toString(), q("ш"));
    EXPECT_FALSE(FormEditData->ButtonWrite->isVisible());
}

TEST_F(EditDataTest, NoToTheQuestionChangesNothingButShowsWrite) {
    selectCell(3, 2);
    dialogs.confirmAnswers.push_back(false);
    QTest::mouseClick(FormEditData->ButtonDeleteLine, Qt::LeftButton);
    EXPECT_EQ(grid().cell(1, 2), "b");
    EXPECT_EQ(grid().cell(2, 2), cp("бе"));
    EXPECT_TRUE(FormEditData->ButtonWrite->isVisible());
}

TEST_F(EditDataTest, CloseWithoutWritingKeepsTheFileAndTheChanges) {
    selectCell(1, 4);
    dialogs.confirmAnswers.push_back(true);
    QTest::mouseClick(FormEditData->ButtonDeleteLine, Qt::LeftButton);
    QTest::mouseClick(FormEditData->ButtonExit, Qt::LeftButton);
    EXPECT_EQ(dialogs.take(), QStringList{"confirm: " + q("Да изтрия ли ред 4 d")});
    EXPECT_FALSE(FormEditData->isVisible());
    EXPECT_TRUE(FormChoice->isVisible());
    EXPECT_EQ(readBytes(file("words.DBT")),
              "a\t" + cp("а") + "\r\nb\t" + cp("бе") + "\r\nc\r\nd\r\n");
    EXPECT_EQ(grid().cell(1, 4), "");

    // Shown again: delete is off until a cell becomes current, but Enter in the
    // box writes into the cell remembered from before.
    FormChoice->FileEdit->trigger();
    EXPECT_FALSE(FormEditData->ButtonDeleteLine->isEnabled());
    EXPECT_FALSE(FormEditData->ButtonWrite->isVisible());
    FormEditData->Edit1->setText("again");
    enter(FormEditData->Edit1);
    EXPECT_EQ(grid().cell(1, 4), "again");
}

TEST_F(EditDataTest, BeforeAnyCellTheCornerCellIsUsed) {
    FormEditData->Edit1->setText("corner");
    enter(FormEditData->Edit1);
    EXPECT_EQ(grid().cell(0, 0), "corner");
    FormEditData->ButtonWriteClick();
    EXPECT_EQ(readBytes(file("words.DBT")), "a\t" + cp("а") + "\t\t\t\t\r\nb\t" + cp("бе") +
                                                "\t\t\t\t\r\nc\t\t\t\t\t\r\nd\t\t\t\t\t\r\n");
}

TEST_F(EditDataTest, AnEmptyEnglishCellEndsTheQuestionAfterTheNumber) {
    selectCell(1, 2);
    FormEditData->Edit1->setText("");
    enter(FormEditData->Edit1);
    QTest::mouseClick(FormEditData->ButtonDeleteLine, Qt::LeftButton);
    EXPECT_EQ(dialogs.take(), QStringList{"confirm: " + q("Да изтрия ли ред 2 ")});
}

// The row-number column keeps the layout's 40 pixels while the numbers fit and
// grows with them, by Qt's own measure of the header's contents (in this
// font five digits and the blank already need more than 40).
TEST_F(EditDataTest, TheRowNumberColumnFitsTheLargestRowNumber) {
    QHeaderView* numbers = FormEditData->StringGrid1View->verticalHeader();
    EXPECT_EQ(numbers->width(), 40) << "four records";
    for (const int records : {4, 99999, 100000, 1000000}) {
        SCOPED_TRACE(records);
        std::string text;
        for (int i = 0; i < records; ++i)
            text += "w\r\n";
        writeBytes(file("big.DBT"), text);
        FormChoice->PutInGrid(file("big.DBT"), grid());
        QApplication::processEvents();
        FormEditData->StringGrid1View->scrollToBottom();
        QApplication::processEvents();
        EXPECT_GE(numbers->width(), numbers->sizeHint().width()) << "the last number fits";
        // The English column begins where the numbers end.
        EXPECT_GE(FormEditData->StringGrid1View->viewport()->x(), numbers->width());
    }
}

TEST_F(EditDataTest, AHugeCellShowsEditsAndSaves) {
    const std::string huge(100000, 'h');
    selectCell(6, 1);
    FormEditData->Edit1->setText(QString::fromStdString(huge));
    enter(FormEditData->Edit1);
    const QModelIndex cell = FormEditData->StringGrid1Model->indexOf(6, 1);
    EXPECT_EQ(FormEditData->StringGrid1Model->data(cell, Qt::EditRole).toString().size(), 100000);
    // The view is given what a cell can show.
    EXPECT_EQ(FormEditData->StringGrid1Model->data(cell, Qt::DisplayRole).toString(),
              QString(static_cast<qsizetype>(ui::GridModel::kDisplayLength), 'h'));
    FormEditData->ButtonWriteClick();
    const std::string saved = readBytes(file("words.DBT"));
    EXPECT_TRUE(saved.rfind("a\t" + cp("а") + "\t\t\t\t" + huge + "\r\nb\t", 0) == 0);
}

// A cell far longer than an edit box shows: both editors keep it whole and
// edit it at either end; the stretch they show follows the cursor.
TEST_F(EditDataTest, AHugeCellIsEditedWholeAtBothEnds) {
    std::string huge;
    for (int i = 0; huge.size() < 300000; ++i)
        huge += "word" + std::to_string(i) + " ";
    grid().setCell(2, 3, huge);
    exposed();
    clickCell(2, 3);
    ASSERT_NE(cellEditor(), nullptr);
    auto* editor = static_cast<ui::LongLineEdit*>(cellEditor());
    EXPECT_LE(editor->text().size(), 2 * ui::LongLineEdit::kShownLength) << "a stretch is shown";
    EXPECT_TRUE(editor->wholeText().toStdString() == huge);
    EXPECT_TRUE(FormEditData->Edit1->wholeText().toStdString() == huge);
    testutil::pressKey(FormEditData, Qt::Key_End);
    testutil::typeKeys(FormEditData, q("край"));
    testutil::pressKey(FormEditData, Qt::Key_Home);
    testutil::typeKeys(FormEditData, "<");
    std::string expected = "<" + huge + cp("край");
    EXPECT_TRUE(grid().cell(2, 3) == expected) << grid().cell(2, 3).substr(0, 20);
    // The shown stretch follows the cursor over its end.
    editor->setCursorPosition(static_cast<int>(editor->text().size()) - 1);
    const qsizetype at = editor->wholeCursorPosition();
    testutil::pressKey(FormEditData, Qt::Key_Right);
    testutil::pressKey(FormEditData, Qt::Key_Right);
    EXPECT_EQ(editor->wholeCursorPosition(), at + 2);
    EXPECT_GT(editor->cursorPosition(), 1000) << "the stretch has moved on";
    testutil::typeKeys(FormEditData, "|");
    expected.insert(static_cast<std::size_t>(at + 2), "|");
    EXPECT_TRUE(grid().cell(2, 3) == expected);
    // The box above holds the whole cell too; Enter puts all of it back.
    clickCell(1, 3);
    clickCell(2, 3);
    EXPECT_TRUE(ui::fromQt(FormEditData->Edit1->wholeText()) == expected);
    testutil::clickAt(FormEditData->Edit1);
    testutil::pressKey(FormEditData, Qt::Key_End);
    testutil::typeKeys(FormEditData, "!");
    testutil::pressKey(FormEditData, Qt::Key_Return);
    EXPECT_TRUE(grid().cell(2, 3) == expected + "!") << grid().cell(2, 3).size();
    testutil::clickAt(FormEditData->ButtonWrite);
    EXPECT_TRUE(readBytes(file("words.DBT")) == "a\t" + cp("а") + "\t\t\t\t\r\nb\t" + cp("бе") +
                                                    "\t\t\t\t\r\nc\t" + expected +
                                                    "!\t\t\t\t\r\nd\t\t\t\t\t\r\n");
}

// A key in a huge cell hands the table only the stretch the editor shows, and
// the cell comes out as if it had been entered whole: a letter the code page
// lacks becomes a "?" that the editor shows too, and once the cell was changed
// elsewhere (an undo, a NUL it was given) the next key starts from it as it is
// now, the NUL made a blank.
TEST_F(EditDataTest, KeysInsideAHugeCellEnterItAsAWholeCellWould) {
    std::string huge;
    for (int i = 0; huge.size() < 200000; ++i)
        huge += "w" + std::to_string(i) + " ";
    grid().setCell(2, 3, huge);
    exposed();
    clickCell(2, 3);
    auto* editor = static_cast<ui::LongLineEdit*>(cellEditor());
    ASSERT_NE(editor, nullptr);
    // Past the end of the first stretch: text is kept before and after it.
    testutil::pressKey(FormEditData, Qt::Key_Home);
    editor->setCursorPosition(static_cast<int>(editor->text().size()) - 1);
    testutil::pressKey(FormEditData, Qt::Key_Right);
    testutil::pressKey(FormEditData, Qt::Key_Right);
    const auto at = static_cast<std::size_t>(editor->wholeCursorPosition());
    ASSERT_GT(editor->headLength(), 10);
    ASSERT_GT(editor->tailLength(), 0);

    testutil::typeKeys(FormEditData, q("é"));
    std::string expected = huge;
    expected.insert(at, "?");
    EXPECT_TRUE(grid().cell(2, 3) == expected) << grid().cell(2, 3).substr(0, 20);
    EXPECT_TRUE(editor->wholeText() == ui::toQt(expected)) << "the editor shows the table's text";
    EXPECT_EQ(editor->wholeCursorPosition(), static_cast<qsizetype>(at + 1));
    testutil::typeKeys(FormEditData, "x");
    expected.insert(at + 1, "x");
    EXPECT_TRUE(grid().cell(2, 3) == expected);

    testutil::pressKey(FormEditData, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(grid().cell(2, 3) == huge) << "the undo takes the typing back";
    std::string held = huge;
    held[10] = '\0';
    grid().setCell(2, 3, held);
    testutil::typeKeys(FormEditData, "z");
    expected = huge;
    expected[10] = ' ';
    expected.insert(at, "z");
    EXPECT_TRUE(grid().cell(2, 3) == expected) << grid().cell(2, 3).substr(0, 20);
    EXPECT_TRUE(editor->wholeText() == ui::toQt(expected));
    // The box above shows the cell as it was before the key, whole, and
    // edits it at its start; Enter puts all of it into the cell.
    EXPECT_TRUE(ui::fromQt(FormEditData->Edit1->wholeText()) == held);
    testutil::clickAt(FormEditData->Edit1);
    QApplication::processEvents();
    EXPECT_GT(FormEditData->Edit1->text().size(), ui::LongLineEdit::kQuickLength)
        << "the box in use shows the usual stretch";
    testutil::pressKey(FormEditData, Qt::Key_Home);
    testutil::typeKeys(FormEditData, "<");
    testutil::pressKey(FormEditData, Qt::Key_Return);
    held[10] = ' ';
    EXPECT_TRUE(grid().cell(2, 3) == "<" + held) << grid().cell(2, 3).substr(0, 20);
}

// Text with the separators a field cannot hold, entered at the end of the
// English cell of a record whose counters a split would move elsewhere.
enum class Way { Typed, Pasted, Dropped, EditBox };

class SeparatorTest : public testutil::FormsTest, public ::testing::WithParamInterface<Way> {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        writeBytes(file("words.DBT"), "cat\tkotka\tkat\t3\t1\t\r\ndog\tkuche\t\t0\t0\t\r\n");
        writeBytes(file("sentences.DBT"), "s\r\n");
        start();
        FormChoice->FileEdit->trigger();
        ASSERT_TRUE(testutil::activate(FormEditData));
        // The first cell is current already; a click on another one first makes
        // it the remembered cell.
        QTableView* view = FormEditData->StringGrid1View;
        for (const int col : {2, 1})
            testutil::clickAt(
                view->viewport(),
                view->visualRect(FormEditData->StringGrid1Model->indexOf(col, 1)).center());
        testutil::pressKey(FormEditData, Qt::Key_End);
    }
    QLineEdit* cellEditor() { return qobject_cast<QLineEdit*>(FormEditData->cellEditor()); }
    base::Grid& grid() { return FormEditData->StringGrid1; }

    void enter(Way way, const QString& text) {
        switch (way) {
        case Way::Typed: { // as an input method commits composed text
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(FormEditData->focusWidget(), &commit);
            break;
        }
        case Way::Pasted:
            QGuiApplication::clipboard()->setText(text);
            testutil::pressKey(FormEditData, Qt::Key_V, Qt::ControlModifier);
            break;
        case Way::Dropped: {
            QLineEdit* editor = cellEditor();
            QMimeData data;
            data.setText(text);
            const QPointF at(editor->width() - 2, editor->height() / 2);
            QDragEnterEvent enterEvent(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(editor, &enterEvent);
            QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(editor, &move);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(editor, &drop);
            break;
        }
        case Way::EditBox:
            testutil::clickAt(FormEditData->Edit1);
            testutil::pressKey(FormEditData, Qt::Key_End);
            QGuiApplication::clipboard()->setText(text);
            testutil::pressKey(FormEditData, Qt::Key_V, Qt::ControlModifier);
            testutil::pressKey(FormEditData, Qt::Key_Return);
            break;
        }
        QApplication::processEvents();
    }
};

TEST_P(SeparatorTest, SeparatorsBecomeBlanksAndTheRecordStaysWhole) {
    ASSERT_NE(cellEditor(), nullptr);
    ASSERT_EQ(FormEditData->focusWidget(), cellEditor());
    enter(GetParam(), q(" pasted\tfield\r\nline") + QChar(0) + "!");
    EXPECT_EQ(grid().cell(1, 1), "cat pasted field  line !");
    if (GetParam() != Way::EditBox) {
        EXPECT_EQ(cellEditor()->text(), "cat pasted field  line !")
            << "the editor shows the blanks";
        EXPECT_EQ(cellEditor()->cursorPosition(), 24);
    }
    // A drop or an input method types no key, so "Запис" may still be hidden:
    // the save operation runs as the lesson's end runs it.
    FormEditData->ButtonWriteClick();
    EXPECT_EQ(readBytes(file("words.DBT")),
              "cat pasted field  line !\tkotka\tkat\t3\t1\t\r\ndog\tkuche\t\t0\t0\t\r\n");
    EXPECT_EQ(FormChoice->QuestionLines.count(), 2u);
}

std::string wayName(const ::testing::TestParamInfo<Way>& way) {
    constexpr const char* names[] = {"Typed", "Pasted", "Dropped", "EditBox"};
    return names[static_cast<int>(way.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryWayIn, SeparatorTest,
                         ::testing::Values(Way::Typed, Way::Pasted, Way::Dropped, Way::EditBox),
                         wayName);

} // namespace
