#include "FormsFixture.h"

#include "ui/Q_A.h"
#include "ui/Widgets.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <sys/stat.h>

namespace {

using testutil::cp;
using testutil::q;
using testutil::readBytes;
using testutil::writeBytes;

class ToolsTest : public testutil::FormsTest {
protected:
    testutil::TempDir other;
    void startWith(const std::string& words, const std::string& sentences) {
        writeBytes(file("words.DBT"), words);
        writeBytes(file("sentences.DBT"), sentences);
        start();
        dialogs.take();
    }
    void startLesson() {
        FormChoice->MaskEdit2->setText("1");
        QTest::keyClick(FormChoice->MaskEdit2, Qt::Key_Return);
        ASSERT_TRUE(FormQ_A->isVisible());
    }
    void search(const QString& text) {
        FormQ_A->EditFind->setText(text);
        QTest::keyClick(FormQ_A->EditFind, Qt::Key_Return);
    }
};

TEST_F(ToolsTest, LookUpInAWordListShowsEveryOccurrenceAndKeepsTheLesson) {
    startWith(
        cp("WORDS\tдуми\tуордс\t\t\t\r\ncat\tкотка\tкет\t\t\t\r\n"),
        cp("The cat saw a cat.\tКотката видя котка.\tдъ кет\r\nCats sleep.\tКотките спят.\t\r\n"));
    startLesson();
    FormQ_A->Edit1->setText("half typed");
    search("cat");
    EXPECT_EQ(dialogs.take(),
              (QStringList{"message: " + q("1 The cat saw a cat.\nКотката видя котка.\nдъ кет"),
                           "message: " + q("1 The cat saw a cat.\nКотката видя котка.\nдъ кет")}));
    EXPECT_EQ(FormQ_A->Edit1->text(), "half typed");
    EXPECT_EQ(FormQ_A->Label1->text(), "WORDS - 1");
    EXPECT_EQ(FormQ_A->drill.state().AskIndex, 1);
    search(q("Търсене"));
    EXPECT_TRUE(dialogs.take().isEmpty());
}

TEST_F(ToolsTest, LookUpInASentenceListFindsTheWholeEntry) {
    startWith(cp("one\tедно\r\n"), cp("apple\tябълка\r\nApple\tЯбълка\r\n"));
    startLesson();
    search("APPLE");
    EXPECT_EQ(dialogs.take(), QStringList{"message: " + q("1 apple\nябълка")});
    search("apple ");
    EXPECT_TRUE(dialogs.take().isEmpty());
}

TEST_F(ToolsTest, FailedWordListExtractionStillRestoresTheCaption) {
    startWith("x\r\n", "s\r\n");
    writeBytes(other.file("lesson.DBT"), "The cat sat.\r\n");
    dialogs.openAnswers.push_back(QString::fromStdString(other.file("lesson.DBT")));
    FormChoice->FileLoad->trigger();
    dialogs.take();
    writeBytes(file("DICT.INI"), "CAT                  cat\r\n");
    writeBytes(other.file("DICT.ini"), "CAT                  kotka\r\n");
    writeBytes(other.file("Wordslesson.DBT"), "old\r\n");
    ::chmod(other.path().c_str(), 0555);
    ::chmod(other.file("Wordslesson.DBT").c_str(), 0444);
    {
        testutil::Unprivileged nobody;
        FormChoice->N6->trigger();
    }
    ::chmod(other.path().c_str(), 0777);
    const QStringList shown = dialogs.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("error: Cannot create file")) << shown[0].toStdString();
    EXPECT_EQ(title(), "lesson.DBT");
    EXPECT_EQ(readBytes(other.file("Wordslesson.DBT")), "old\r\n");

    ::chmod(other.file("Wordslesson.DBT").c_str(), 0644);
    FormChoice->N6->trigger();
    EXPECT_TRUE(dialogs.take().isEmpty());
    EXPECT_EQ(title(), "lesson.DBT");
    EXPECT_EQ(readBytes(other.file("Wordslesson.DBT")), "old\r\nTHE\r\nCAT\tkotka\r\nSAT\r\n");
}

// The word-list command's picture is read as its menu first opens, and shows.
TEST_F(ToolsTest, TheWordListCommandShowsItsPictureInItsOpenedMenu) {
    startWith("x\r\n", "s\r\n");
    writeBytes(other.file("lesson.DBT"), "The cat sat.\r\n");
    dialogs.openAnswers.push_back(QString::fromStdString(other.file("lesson.DBT")));
    FormChoice->FileLoad->trigger();
    dialogs.take();
    QMenu* menu = FormChoice->BreakOfWords;
    ASSERT_TRUE(menu->isEnabled());
    QMenuBar* bar = FormChoice->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(testutil::waitUntil([menu] { return menu->isVisible(); }));
    const QRect item = menu->actionGeometry(FormChoice->N6);
    const QImage drawn = menu->grab(item).toImage();
    FormChoice->N6->setIcon(QIcon());
    EXPECT_NE(menu->grab(item).toImage(), drawn) << "the item was drawn with its picture";
    QTest::keyClick(menu, Qt::Key_Escape);
}

TEST_F(ToolsTest, MissingDictionaryIsReported) {
    startWith("x\r\n", "s\r\n");
    FormChoice->N6->trigger();
    EXPECT_EQ(dialogs.take(), QStringList{"message: " + q("Липсва файла DICT.INI")});
    EXPECT_EQ(title(), "words.DBT");
}

TEST_F(ToolsTest, XmlExportFromADoubleClickOnTheSortLabel) {
    startWith("x\r\n", cp("a<b\tа&б\tт\r\n"));
    QTest::mouseDClick(FormChoice->Label4, Qt::LeftButton);
    EXPECT_EQ(dialogs.take(), QStringList{"error: Cannot create file \"" +
                                          QString::fromStdString(file("working/default.xml")) +
                                          "\". No such file or directory."});
    std::filesystem::create_directory(file("working"));
    QTest::mouseDClick(FormChoice->Label4, Qt::LeftButton);
    EXPECT_EQ(dialogs.take(), QStringList{"message: " + q("Записано")});
    EXPECT_NE(readBytes(file("working/default.xml")).find("a&lt;b"), std::string::npos);
    std::filesystem::remove(file("sentences.DBT"));
    QTest::mouseDClick(FormChoice->Label4, Qt::LeftButton);
    EXPECT_EQ(dialogs.take(), QStringList{"message: " + q("Липсва файла sentences.DBT")});
}

} // namespace
