#include "FormsFixture.h"

#include "base/Messages.h"
#include "ui/Widgets.h"

#include "ui/PageView.h"
#include <QAction>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>

#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QToolButton>

#include <sys/stat.h>

namespace {

using testutil::cp;
using testutil::q;
using testutil::readBytes;
using testutil::writeBytes;

const QString kEnglishMessage = "message: " + q("Въпросите са Английски");

std::string records(const std::string& prefix, int n) {
    std::string out;
    for (int i = 1; i <= n; ++i)
        out += prefix + std::to_string(i) + "\t" + cp("дума") + "\t" + cp("уърд") + "\t\t\t\r\n";
    return out;
}

class ChoiceTest : public testutil::FormsTest {};

TEST_F(ChoiceTest, StartsWithoutWordsFileOnTheSampleRecord) {
    start();
    EXPECT_EQ(dialogs.take(), QStringList{kEnglishMessage});
    EXPECT_EQ(title(), "FormChoice");
    EXPECT_EQ(FormChoice->Label1->text(), q("Брой въпроси: 1"));
    ASSERT_EQ(FormChoice->QuestionLines.count(), 1u);
    EXPECT_EQ(FormChoice->QuestionLines.at(0),
              cp("Hello how are you?\tЗдрасти как си ти?\tхелло хау аре юу"));
    EXPECT_EQ(FormChoice->questionTable().rowCount(), 5);
    EXPECT_EQ(FormChoice->lookupTable().rowCount(), 5);
    EXPECT_EQ(FormChoice->Label4->text(), q("Без сортиране"));
    EXPECT_EQ(ui::labelColor(FormChoice->Label4), ui::kLime);
    EXPECT_EQ(FormChoice->Label5->text(), q("Въпросите са Английски"));
    EXPECT_EQ(ui::labelColor(FormChoice->Label5), ui::kLime);
    EXPECT_EQ(ui::plainCaption(FormChoice->N3->text()), q("Със сортиране"));
    EXPECT_EQ(FormChoice->MaskEdit1->text(), "1");
    EXPECT_EQ(FormChoice->MaskEdit2->text(), "10");
    EXPECT_FALSE(FormChoice->AddFromInternet->isEnabled());
    EXPECT_FALSE(FormChoice->WithWord->isEnabled());
    EXPECT_FALSE(FormChoice->BreakOfWords->isEnabled());
    EXPECT_EQ(FormChoice->OpenDialog1.FileName, "words.DBT");
    EXPECT_EQ(FormChoice->HomeDir, home.path());
    EXPECT_EQ(FormChoice->WebBrowser1->source().toLocalFile(),
              QCoreApplication::applicationDirPath() + "/readme.htm");
}

// The show handling fills the question table from words.DBT as it is then: a
// file changed since the creation handling read it is read again.
TEST_F(ChoiceTest, TheFirstShowingFillsTheTableFromTheFileAsItIsThen) {
    writeBytes(file("words.DBT"), records("w", 3));
    writeBytes(file("sentences.DBT"), records("s", 3));
    ui::createForms();
    writeBytes(file("words.DBT"), records("changed", 2));
    std::filesystem::last_write_time(file("words.DBT"),
                                     std::filesystem::last_write_time(file("words.DBT")) +
                                         std::chrono::seconds(2));
    FormChoice->show();
    QApplication::processEvents();
    EXPECT_EQ(FormChoice->QuestionLines.count(), 3u) << "the lines read at creation";
    EXPECT_EQ(FormChoice->questionTable().rowCount(), 3);
    EXPECT_EQ(FormChoice->questionTable().cell(1, 2), "changed2");
}

// The program starts reading words.DBT before it connects to the display; the
// main window takes that reading once. A file made after the reading looked
// is still loaded, and windows made later read the file as it is then.
TEST_F(ChoiceTest, TheReadingBegunAsTheProgramStartsIsTakenOnce) {
    ui::startReadingBase();
    writeBytes(file("words.DBT"), records("w", 4));
    writeBytes(file("sentences.DBT"), records("s", 3));
    start();
    EXPECT_EQ(title(), "words.DBT");
    EXPECT_EQ(FormChoice->QuestionLines.count(), 4u);
    EXPECT_EQ(FormChoice->questionTable().rowCount(), 5);
    EXPECT_EQ(FormChoice->questionTable().cell(1, 4), "w4");

    writeBytes(file("words.DBT"), records("x", 6));
    restart();
    EXPECT_EQ(FormChoice->QuestionLines.count(), 6u);
    EXPECT_EQ(FormChoice->questionTable().cell(1, 6), "x6");
}

TEST_F(ChoiceTest, StartsWithWordsFileAndFillsBothTables) {
    writeBytes(file("WORDS.DBT"), records("w", 120));
    writeBytes(file("Sentences.dbt"), records("s", 3));
    start();
    EXPECT_EQ(dialogs.take(), QStringList{kEnglishMessage});
    EXPECT_EQ(title(), "words.DBT");
    EXPECT_EQ(FormChoice->Label1->text(), q("Брой въпроси: 120"));
    EXPECT_EQ(FormChoice->questionTable().rowCount(), 121);
    EXPECT_EQ(FormChoice->questionTable().cell(1, 120), "w120");
    EXPECT_EQ(FormChoice->lookupTable().rowCount(), 4);
    EXPECT_EQ(FormChoice->lookupTable().cell(1, 3), "s3");
}

TEST_F(ChoiceTest, MissingSentencesFileAtStartLeavesBothTablesEmpty) {
    writeBytes(file("words.DBT"), records("w", 2));
    start();
    const QStringList shown = dialogs.take();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], "error: Cannot open file \"" +
                            QString::fromStdString(file("sentences.DBT")) +
                            "\". No such file or directory.");
    EXPECT_EQ(FormChoice->questionTable().rowCount(), 5);
    EXPECT_EQ(FormChoice->lookupTable().rowCount(), 5);
    EXPECT_EQ(FormChoice->Label1->text(), q("Брой въпроси: 2"));
}

class LoadTest : public testutil::FormsTest {
protected:
    testutil::TempDir other;
    void SetUp() override {
        FormsTest::SetUp();
        writeBytes(file("words.DBT"), "WORDS\r\n" + records("w", 2));
        writeBytes(file("sentences.DBT"), records("s", 3));
        start();
        dialogs.take();
    }
    void choose(const std::string& path) {
        dialogs.openAnswers.push_back(QString::fromStdString(path));
    }
};

TEST_F(LoadTest, ConfirmedSentenceListTakesWordsFileAsCompanion) {
    writeBytes(other.file("My lessons.DBT"), records("x", 4));
    choose(other.file("My lessons.DBT"));
    FormChoice->MaskEdit1->setText("7");
    FormChoice->FileLoad->trigger();
    EXPECT_EQ(dialogs.take(), (QStringList{"open: DBT (*.DBT)", kEnglishMessage}));
    EXPECT_EQ(QDir::currentPath().toStdString(), other.path());
    EXPECT_EQ(FormChoice->OpenDialog1.FileName, other.file("My lessons.DBT"));
    EXPECT_EQ(title(), "My lessons.DBT");
    EXPECT_EQ(FormChoice->Label1->text(), q("Брой въпроси: 4"));
    EXPECT_EQ(FormChoice->MaskEdit1->text(), "1");
    EXPECT_EQ(FormChoice->questionTable().rowCount(), 5);
    EXPECT_EQ(FormChoice->questionTable().cell(1, 4), "x4");
    // WORDS.DBT of the start-up folder is words.DBT in another letter case.
    EXPECT_EQ(FormChoice->lookupTable().cell(1, 1), "WORDS");
    EXPECT_TRUE(FormChoice->WithWord->isEnabled());
    EXPECT_TRUE(FormChoice->AddFromInternet->isEnabled());
    EXPECT_TRUE(FormChoice->BreakOfWords->isEnabled());
}

TEST_F(LoadTest, WordListKindsDecideCompanionAndCommands) {
    struct Case {
        std::string firstLine;
        bool exactWords, wordList;
    };
    const Case cases[] = {
        {"WORDS", true, true},
        {"WORDS\t" + cp("думи") + "\t" + cp("уордс") + "\t\t\t", false, true},
        {"words and more", false, true},
        {"Word", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLine);
        writeBytes(other.file("list.DBT"), c.firstLine + "\r\n" + records("x", 1));
        choose(other.file("list.DBT"));
        FormChoice->FileLoad->trigger();
        EXPECT_EQ(FormChoice->lookupTable().cell(1, 1), c.exactWords ? "s1" : "WORDS");
        EXPECT_EQ(FormChoice->WithWord->isEnabled(), !c.exactWords);
        EXPECT_EQ(FormChoice->AddFromInternet->isEnabled(), !c.exactWords);
        EXPECT_EQ(FormChoice->BreakOfWords->isEnabled(), !c.wordList);
    }
}

TEST_F(LoadTest, CancelledLoadEmptiesTheCaptionAndResetsTheModes) {
    FormChoice->N3->trigger();
    ASSERT_EQ(FormChoice->Label4->text(), q("Сортиране по брояч"));
    FormChoice->QuestionChoice->trigger();
    dialogs.take();
    FormChoice->Label4->setText(q("Сортиране по брояч"));
    FormChoice->FileLoad->trigger();
    EXPECT_EQ(dialogs.take(), (QStringList{"open: DBT (*.DBT)", kEnglishMessage}));
    EXPECT_EQ(title(), "");
    EXPECT_EQ(FormChoice->Label4->text(), q("Без сортиране"));
    EXPECT_EQ(FormChoice->Label5->text(), q("Въпросите са Английски"));
    EXPECT_EQ(FormChoice->OpenDialog1.FileName, "words.DBT");
}

TEST_F(LoadTest, MissingCompanionStopsAfterTheQuestionTable) {
    std::filesystem::remove(file("sentences.DBT"));
    writeBytes(other.file("w.DBT"), "WORDS\r\nnew\r\n");
    choose(other.file("w.DBT"));
    FormChoice->FileLoad->trigger();
    const QStringList shown = dialogs.take();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], "error: Cannot open file \"" +
                            QString::fromStdString(file("sentences.DBT")) +
                            "\". No such file or directory.");
    EXPECT_EQ(FormChoice->questionTable().cell(1, 2), "new");
    // The question table holds the chosen file, so that is what a save writes.
    EXPECT_EQ(FormChoice->OpenDialog1.FileName, other.file("w.DBT"));
    EXPECT_EQ(title(), "words.DBT");
    EXPECT_EQ(FormChoice->Label1->text(), q("Брой въпроси: 3"));
}

TEST_F(LoadTest, UnreadableChosenFileKeepsTheLoadedBaseCurrent) {
    writeBytes(other.file("locked.DBT"), "secret\r\n");
    ::chmod(other.file("locked.DBT").c_str(), 0);
    choose(other.file("locked.DBT"));
    {
        testutil::Unprivileged nobody;
        FormChoice->FileLoad->trigger();
    }
    const QStringList shown = dialogs.take();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], "error: Cannot open file \"" +
                            QString::fromStdString(other.file("locked.DBT")) +
                            "\". Permission denied.");
    EXPECT_EQ(FormChoice->QuestionLines.count(), 3u);
    EXPECT_EQ(FormChoice->OpenDialog1.FileName, "words.DBT");

    // A save now writes the loaded base back into its own file, never over the
    // file that failed to load.
    QDir::setCurrent(QString::fromStdString(home.path()));
    FormEditData->ButtonWriteClick();
    EXPECT_EQ(readBytes(file("words.DBT")), "WORDS\t\t\t\t\t\r\n" + records("w", 2));
    ::chmod(other.file("locked.DBT").c_str(), 0644);
    EXPECT_EQ(readBytes(other.file("locked.DBT")), "secret\r\n");
}

TEST_F(LoadTest, EmptyChosenFileLoadsAsAnEmptyBase) {
    writeBytes(other.file("empty.DBT"), "");
    choose(other.file("empty.DBT"));
    FormChoice->FileLoad->trigger();
    EXPECT_EQ(dialogs.take(), (QStringList{"open: DBT (*.DBT)", kEnglishMessage}));
    EXPECT_EQ(FormChoice->Label1->text(), q("Брой въпроси: 0"));
    EXPECT_EQ(FormChoice->questionTable().rowCount(), 1);
    EXPECT_EQ(FormChoice->OpenDialog1.FileName, other.file("empty.DBT"));
    EXPECT_EQ(title(), "empty.DBT");
    // Cancelling now reads the first line of an empty base as empty text.
    FormChoice->FileLoad->trigger();
    EXPECT_EQ(dialogs.take(), (QStringList{"open: DBT (*.DBT)", kEnglishMessage}));
}

TEST_F(LoadTest, LongFileNamesShowThirtyCharactersInTheCaption) {
    const std::string name(36, 'n');
    writeBytes(other.file(name + ".DBT"), records("x", 1));
    choose(other.file(name + ".DBT"));
    FormChoice->FileLoad->trigger();
    EXPECT_EQ(title(), QString::fromStdString(std::string(30, 'n')));
}

TEST_F(LoadTest, BadFilesLoadWithoutLosingAnything) {
    std::string big(4 << 20, 'a');
    big += "\tend\r\n";
    const std::string mixed = std::string("one\rtwo\nthree\r\nfour\n\rfive\0ignored\r\n", 34);
    std::string binary;
    for (int b = 1; b < 256; ++b)
        binary += static_cast<char>(b);
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t lines;
    };
    const Case cases[] = {{"big.DBT", big, 1}, {"mixed.DBT", mixed, 6}, {"binary.DBT", binary, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(other.file(c.name), c.bytes);
        choose(other.file(c.name));
        FormChoice->FileLoad->trigger();
        EXPECT_EQ(FormChoice->QuestionLines.count(), c.lines);
        EXPECT_EQ(FormChoice->questionTable().rowCount(), static_cast<int>(c.lines) + 1);
    }
    EXPECT_EQ(FormChoice->questionTable().cell(1, 1).size(), 8u)
        << "the bytes before the first TAB";
}

TEST_F(ChoiceTest, DirectionToggleTwiceReturnsAndLeavesSortOff) {
    start();
    dialogs.take();
    FormChoice->N3->trigger();
    EXPECT_EQ(FormChoice->Label4->text(), q("Сортиране по брояч"));
    EXPECT_EQ(ui::labelColor(FormChoice->Label4), ui::kYellow);
    EXPECT_EQ(ui::plainCaption(FormChoice->N3->text()), q("Без сортиране"));
    FormChoice->QuestionChoice->trigger();
    EXPECT_EQ(FormChoice->Label5->text(), q("Въпросите са Български"));
    EXPECT_EQ(ui::labelColor(FormChoice->Label5), ui::kYellow);
    EXPECT_EQ(FormChoice->Label4->text(), q("Без сортиране"));
    FormChoice->QuestionChoice->trigger();
    EXPECT_EQ(dialogs.take(),
              (QStringList{"message: " + q("Въпросите са Български"), kEnglishMessage}));
    EXPECT_EQ(FormChoice->Label5->text(), q("Въпросите са Английски"));
    EXPECT_EQ(FormChoice->Label4->text(), q("Без сортиране"));
    EXPECT_EQ(ui::plainCaption(FormChoice->N3->text()), q("Със сортиране"));
}

TEST_F(ChoiceTest, SortToggleSetsTheInputsButNotTheSelection) {
    start();
    FormChoice->FirstQuestion = 5;
    FormChoice->MaskEdit1->setText("5");
    FormChoice->MaskEdit2->setText("3");
    FormChoice->N3->trigger();
    EXPECT_EQ(FormChoice->MaskEdit1->text(), "1");
    EXPECT_EQ(FormChoice->MaskEdit2->text(), "10");
    FormChoice->MaskEdit2->setText("3");
    FormChoice->N3->trigger();
    EXPECT_EQ(FormChoice->MaskEdit2->text(), "3");
    EXPECT_EQ(FormChoice->FirstQuestion, 5);
}

TEST_F(ChoiceTest, JokeBeepsThenSpeaks) {
    start();
    dialogs.take();
    FormChoice->N2->trigger();
    EXPECT_EQ(dialogs.take(), (QStringList{"beep", "message: " + q("Шегичка")}));
}

TEST_F(ChoiceTest, HelpShowsTheHelpPageOfTheProgramFolder) {
    start();
    FormChoice->N1->trigger();
    EXPECT_EQ(FormChoice->WebBrowser1->source().toLocalFile(),
              QCoreApplication::applicationDirPath() + "/help.htm");
    EXPECT_EQ(FormChoice->focusWidget(), FormChoice->WebBrowser1);
}

TEST_F(ChoiceTest, PositionFileRoundTrip) {
    start();
    FormChoice->move(-20, 5);
    FormChoice->close();
    EXPECT_EQ(readBytes(file("POSITION.PO")), "-20\r\n5\r\n");
    restart();
    EXPECT_EQ(FormChoice->pos(), QPoint(-20, 5));
}

TEST_F(ChoiceTest, BrokenPositionFilesAreReportedAndStartUpGoesOn) {
    struct Case {
        std::string bytes;
        QString error;
        QPoint pos;
    };
    const Case cases[] = {
        {"abc\r\n5\r\n", "error: 'abc' is not a valid integer value.", QPoint(194, 123)},
        {"300\r\n", "error: List index out of bounds (1)", QPoint(300, 123)},
        {"", "error: List index out of bounds (0)", QPoint(194, 123)},
        {"40\r\nx\r\n", "error: 'x' is not a valid integer value.", QPoint(40, 123)},
    };
    for (const auto& c : cases) {
        writeBytes(file("position.po"), c.bytes);
        restart();
        const QStringList shown = dialogs.take();
        EXPECT_EQ(shown, (QStringList{c.error, kEnglishMessage})) << c.bytes;
        EXPECT_EQ(FormChoice->pos(), c.pos) << c.bytes;
        EXPECT_EQ(FormChoice->Label1->text(), q("Брой въпроси: 1"));
    }
}

TEST_F(ChoiceTest, CloseInAReadOnlyFolderReportsAndStillEnds) {
    start();
    dialogs.take();
    ::chmod(home.path().c_str(), 0555);
    {
        testutil::Unprivileged nobody;
        FormChoice->close();
    }
    ::chmod(home.path().c_str(), 0777);
    EXPECT_EQ(dialogs.take(),
              QStringList{"error: Cannot create file \"" +
                          QString::fromStdString(file("POSITION.PO")) + "\". Permission denied."});
    EXPECT_FALSE(FormChoice->isVisible());
}

// What must line up is drawn in the installed fixed-pitch family, asked for by
// that family's own name.
TEST_F(ChoiceTest, TheHistoryTheNumberFieldsAndTheLessonButtonAreFixedPitch) {
    start();
    const QWidget* controls[] = {FormChoice->ListBoxHistory, FormChoice->MaskEdit1,
                                 FormChoice->MaskEdit2, FormChoice->Button1};
    for (const QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        const QFontInfo drawn(control->font());
        EXPECT_TRUE(drawn.fixedPitch());
        EXPECT_TRUE(drawn.family().startsWith(control->font().family()));
    }
}

// A menu bar too narrow for its menus shows the overflow button with the arrow
// of the platform's style, which is read only as the button is first drawn.
TEST_F(ChoiceTest, AMenuBarTooNarrowForItsMenusShowsTheOverflowArrow) {
    start();
    QMainWindow window;
    QMenuBar* bar = window.menuBar();
    for (const char* title : {"Файл", "Избор на въпроси", "Сортиране", "Помощ", "Изход"})
        bar->addMenu(q(title));
    window.resize(120, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->isVisible());
    const auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    const QImage arrow = style->baseStyle()
                             ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)
                             .pixmap(16)
                             .toImage();
    ASSERT_FALSE(arrow.isNull());
    EXPECT_EQ(more->icon().pixmap(16).toImage(), arrow);
    // The button as the window draws it shows the arrow: without its icon it
    // draws otherwise.
    const QImage drawn = more->grab().toImage();
    more->setIcon(QIcon());
    EXPECT_NE(more->grab().toImage(), drawn);
}

TEST_F(ChoiceTest, WindowsAreCreatedInOrderWithTheirNames) {
    start();
    EXPECT_EQ(FormChoice->objectName(), "FormChoice");
    EXPECT_EQ(FormQ_A->objectName(), "FormQ_A");
    EXPECT_EQ(FormEditData->objectName(), "FormEditData");
    EXPECT_EQ(FormFindData->objectName(), "FormFindData");
    for (const char* name :
         {"Label1", "Label2", "MaskEdit1", "Label3", "MaskEdit2", "Button1", "Label4", "Label5",
          "ListBoxHistory", "ButtonDeleteHistory", "WebBrowser1"})
        EXPECT_NE(FormChoice->findChild<QWidget*>(name), nullptr) << name;
    for (const char* name : {"FileLoad", "FileEdit", "AddFromInternet", "QuestionChoice", "N3",
                             "N5", "WithWord", "N1", "ExitTorvik", "N2", "N6"})
        EXPECT_NE(FormChoice->findChild<QAction*>(name), nullptr) << name;
    EXPECT_EQ(FormChoice->Label2->buddy(), FormChoice->MaskEdit1);
    EXPECT_EQ(FormChoice->Label3->buddy(), FormChoice->MaskEdit2);
    EXPECT_EQ(FormChoice->Button1->toolTip(), q("Отговаряне на избраните въпроси"));
}

TEST_F(ChoiceTest, EditorSaveRenumbersAndBringsTheMainWindowBack) {
    writeBytes(file("words.DBT"), "a\r\nb\r\nc\r\n");
    writeBytes(file("sentences.DBT"), "s\r\n");
    start();
    FormChoice->FileEdit->trigger();
    EXPECT_FALSE(FormChoice->isVisible());
    EXPECT_TRUE(FormEditData->isVisible());
    FormEditData->StringGrid1.setCell(1, 2, "");
    FormEditData->ButtonWriteClick();
    EXPECT_EQ(readBytes(file("words.DBT")), "a\t\t\t\t\t\r\nc\t\t\t\t\t\r\n");
    EXPECT_EQ(FormEditData->StringGrid1.cell(0, 2), "    2 ");
    EXPECT_EQ(FormEditData->StringGrid1.cell(1, 2), "c");
    EXPECT_EQ(FormChoice->QuestionLines.count(), 2u);
    EXPECT_FALSE(FormEditData->isVisible());
    EXPECT_TRUE(FormChoice->isVisible());
}

} // namespace

namespace {

class SaveFailureTest : public testutil::FormsTest {};

TEST_F(SaveFailureTest, ReadOnlyFolderKeepsTheFileTheTableAndTheEditor) {
    writeBytes(file("words.DBT"), "a\r\nb\r\n");
    writeBytes(file("sentences.DBT"), "s\r\n");
    start();
    FormChoice->FileEdit->trigger();
    FormEditData->StringGrid1.setCell(1, 1, "changed");
    dialogs.take();
    ::chmod(file("words.DBT").c_str(), 0444);
    ::chmod(home.path().c_str(), 0555);
    {
        testutil::Unprivileged nobody;
        QTest::mouseClick(FormEditData->ButtonWrite, Qt::LeftButton);
    }
    ::chmod(home.path().c_str(), 0777);
    EXPECT_EQ(dialogs.take(),
              QStringList{"error: Cannot create file \"" +
                          QString::fromStdString(file("words.DBT")) + "\". Permission denied."});
    EXPECT_EQ(readBytes(file("words.DBT")), "a\r\nb\r\n");
    EXPECT_EQ(FormEditData->StringGrid1.cell(1, 1), "changed");
    EXPECT_TRUE(FormEditData->isVisible());
    EXPECT_FALSE(FormChoice->isVisible());
}

// A real click on the first link whose text is `text`.
void clickLink(ui::PageView* view, const QString& text) {
    const QTextCursor found = view->document()->find(text);
    ASSERT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor inside = found;
    inside.setPosition(found.selectionStart() + 1);
    ASSERT_FALSE(inside.charFormat().anchorHref().isEmpty()) << text.toStdString();
    view->ensureCursorVisible();
    view->setTextCursor(inside);
    view->ensureCursorVisible();
    const QPoint at = view->cursorRect(inside).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

// The pages are our own Windows-1251 files, read through the one decoder and
// shown without the web engine; their links lead from page to page.
TEST_F(ChoiceTest, ThePagesShowTheirTextAndTheirLinksWork) {
    start();
    ui::PageView* view = FormChoice->WebBrowser1;
    const QString folder = QCoreApplication::applicationDirPath();
    EXPECT_TRUE(view->toPlainText().contains(q("Добре дошли в тренажора по английски език!")));
    EXPECT_EQ(view->documentTitle(), q("Добре дошли"));

    clickLink(view, q("подробната помощ"));
    EXPECT_EQ(view->source().toLocalFile(), folder + "/help.htm");
    EXPECT_TRUE(view->toPlainText().contains(q("Тренажор по английски език – помощ")));
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);

    // A link of the contents scrolls to its section.
    clickLink(view, q("Износ в XML"));
    EXPECT_EQ(view->source().fragment(), "xml");
    EXPECT_GT(view->verticalScrollBar()->value(), 0);

    clickLink(view, q("Към началната страница"));
    EXPECT_EQ(view->source().toLocalFile(), folder + "/readme.htm");
}

// Every showing of the main window starts at the top of the readme page, from
// the readme scrolled down as from another page.
TEST_F(ChoiceTest, EachShowingShowsTheReadmeFromItsTop) {
    start();
    ui::PageView* view = FormChoice->WebBrowser1;
    const QString readme = QCoreApplication::applicationDirPath() + "/readme.htm";
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0) << "the page fills more than the view";
    for (const bool help : {false, true}) {
        if (help) FormChoice->N1->trigger();
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        FormChoice->hide();
        FormChoice->show();
        QApplication::processEvents();
        EXPECT_EQ(view->source().toLocalFile(), readme) << help;
        EXPECT_EQ(view->verticalScrollBar()->value(), 0) << help;
        EXPECT_TRUE(view->toPlainText().contains(q("Добре дошли в тренажора по английски език!")));
    }
}

} // namespace

namespace {

// The label shows its whole text inside the window, its right edge in place.
void expectWhole(const QLabel* label, int right, int leftmost) {
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_EQ(label->geometry().right() + 1, right);
    EXPECT_GE(label->x(), leftmost);
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()),
              label->contentsRect().width());
    EXPECT_TRUE(label->isVisible());
}

// Every count shows whole: the record count's box reaches to the left as its
// text grows, up to the window's edge, and its font fits it beyond; the due
// count's box grows the same way up to the direction label.
TEST_F(ChoiceTest, LargeCountsShowWholeWithTheirRightEdgeInPlace) {
    writeBytes(file("sentences.DBT"), "s\r\n");
    writeBytes(file("WORDS.DBT"), "WORDS\r\n");
    testutil::TempDir other;
    std::string million;
    million.reserve(3 * 1000001);
    for (int i = 0; i < 1000001; ++i)
        million += "w\r\n";
    writeBytes(other.file("big.DBT"), million);
    start();
    const int right = FormChoice->Label1->geometry().right() + 1;
    EXPECT_EQ(right, 152);
    expectWhole(FormChoice->Label1, right, 0);
    dialogs.openAnswers.push_back(QString::fromStdString(other.file("big.DBT")));
    FormChoice->FileLoad->trigger();
    ASSERT_EQ(FormChoice->Label1->text(), q("Брой въпроси: 1000001"));
    expectWhole(FormChoice->Label1, right, 0);
    if (const char* dir = std::getenv("TRAINER_SCREENSHOTS"))
        FormChoice->grab().save(QString(dir) + "/main-million.png");
    for (const std::size_t count : {10000000ull, 123456789ull, 18446744073709551615ull}) {
        FormChoice->showRecordCount(count);
        expectWhole(FormChoice->Label1, right, 0);
    }
    FormChoice->showRecordCount(5);
    EXPECT_EQ(FormChoice->Label1->font().pixelSize(), 13) << "a short count in the design font";
    expectWhole(FormChoice->Label1, right, 0);

    const QLabel* due = FormChoice->LabelDue;
    const int dueRight = due->geometry().right() + 1;
    const int dueLeftmost = FormChoice->Label5->geometry().right() + 1;
    for (const std::size_t count :
         {0ull, 99999ull, 12345678ull, 1234567890123ull, 18446744073709551615ull}) {
        FormChoice->showDueCount(count);
        EXPECT_EQ(due->text(), q("За преговор днес: ") + QString::number(count));
        expectWhole(due, dueRight, dueLeftmost);
    }
}

} // namespace
