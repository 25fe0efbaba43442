#include "FormsFixture.h"

#include "ui/GridModel.h"
#include "ui/Widgets.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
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

TEST_F(EditDataTest, AHugeCellShowsEditsAndSaves) {
    const std::string huge(100000, 'h');
    selectCell(6, 1);
    FormEditData->Edit1->setText(QString::fromStdString(huge));
    enter(FormEditData->Edit1);
    EXPECT_EQ(FormEditData->StringGrid1Model
                  ->data(FormEditData->StringGrid1Model->indexOf(6, 1), Qt::DisplayRole)
                  .toString()
                  .size(),
              100000);
    FormEditData->ButtonWriteClick();
    const std::string saved = readBytes(file("words.DBT"));
    EXPECT_TRUE(saved.rfind("a\t" + cp("а") + "\t\t\t\t" + huge + "\r\nb\t", 0) == 0);
}

} // namespace
