// The main window's menus by keyboard, on the shown window: Alt and a
// caption's underlined letter opens its menu or runs the command of the menu
// bar, F10 opens the first menu, and a letter in an open menu runs its item or
// opens its submenu.
#include "FormsFixture.h"

#include "ui/PageView.h"
#include "ui/Widgets.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>

#include <cstdlib>

namespace {

using testutil::cp;
using testutil::q;
using testutil::writeBytes;

class MenuKeysTest : public testutil::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        start();
        dialogs.take();
        ASSERT_TRUE(testutil::activate(FormChoice));
    }
    void TearDown() override {
        closeMenus();
        FormsTest::TearDown();
    }
    // The menu that is open, the innermost one.
    static QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    static void closeMenus() {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QApplication::processEvents();
    }
    // Alt and a letter, as the keyboard's Bulgarian layout gives it.
    static void altAnd(QChar letter) {
        QTest::sendKeyEvent(QTest::Click, FormChoice->windowHandle(),
                            Qt::Key(letter.toUpper().unicode()), QString(letter), Qt::AltModifier);
        QApplication::processEvents();
    }
    // A letter typed into the open menu.
    static void typeInMenu(const char* letter) {
        QMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        testutil::typeKeys(menu, q(letter));
        QApplication::processEvents();
    }
};

TEST_F(MenuKeysTest, AltAndTheUnderlinedLetterOpensEachMenu) {
    const struct {
        const char16_t letter;
        QMenu* TFormChoice::*menu;
    } cases[] = {
        {u'ф', &TFormChoice::FileOperations},
        {u'с', &TFormChoice::SortByCount},
        {u'н', &TFormChoice::MenuProgress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(QChar(c.letter)).toStdString());
        altAnd(QChar(c.letter));
        QMenu* expected = FormChoice->*c.menu;
        EXPECT_EQ(openMenu(), expected);
        EXPECT_TRUE(expected->isVisible());
        closeMenus();
    }
}

TEST_F(MenuKeysTest, F10OpensTheFileMenuAndItsLetterRunsTheLoadCommand) {
    testutil::pressKey(FormChoice, Qt::Key_F10);
    QApplication::processEvents();
    ASSERT_EQ(openMenu(), FormChoice->FileOperations);
    if (const char* dir = std::getenv("TRAINER_SCREENSHOTS"))
        FormChoice->FileOperations->grab().save(QString(dir) + "/file-menu.png");
    typeInMenu("з");
    EXPECT_EQ(openMenu(), nullptr) << "the menu closes as its item runs";
    const QStringList shown = dialogs.take();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.front(), "open: DBT (*.DBT)");
}

TEST_F(MenuKeysTest, TheMenuBarsCommandsRunByAltAndTheirLetter) {
    altAnd(u'и');
    EXPECT_EQ(dialogs.take(), QStringList{"message: " + q("Въпросите са Български")});
    altAnd(u'п');
    EXPECT_EQ(FormChoice->WebBrowser1->source().toLocalFile(),
              QCoreApplication::applicationDirPath() + "/help.htm");
    testutil::pressKey(FormChoice, Qt::Key_Exclam, Qt::AltModifier);
    EXPECT_EQ(dialogs.take(), (QStringList{"beep", "message: " + q("Шегичка")}));
    EXPECT_EQ(openMenu(), nullptr);
}

TEST_F(MenuKeysTest, LettersOpenTheSubmenusAndRunTheirItems) {
    // The sort command's letter follows its caption.
    altAnd(u'с');
    typeInMenu("с");
    EXPECT_EQ(FormChoice->Label4->text(), q("Сортиране по брояч"));
    EXPECT_EQ(ui::plainCaption(FormChoice->N3->text()), q("Без сортиране"));
    altAnd(u'с');
    typeInMenu("б");
    EXPECT_EQ(FormChoice->Label4->text(), q("Без сортиране"));
    altAnd(u'с');
    typeInMenu("з");
    EXPECT_EQ(openMenu(), FormChoice->N4);
    EXPECT_TRUE(FormChoice->N4->activeAction() == nullptr ||
                FormChoice->N4->activeAction() == FormChoice->N5);
    closeMenus();

    altAnd(u'ф');
    typeInMenu("г");
    EXPECT_EQ(openMenu(), FormChoice->Speech);
    typeInMenu("и");
    EXPECT_TRUE(FormChoice->SpeakQuestions->isChecked());
    EXPECT_EQ(openMenu(), nullptr);

    altAnd(u'н');
    typeInMenu("п");
    EXPECT_EQ(dialogs.take(), QStringList{"message: " + q("Днес няма въпроси за преговор")});

    // The word-list command is there for a sentence list.
    testutil::TempDir other;
    writeBytes(other.file("s.DBT"), cp("a cat\tкотка\t\t\t\t\r\n"));
    writeBytes(file("WORDS.DBT"), "WORDS\r\n");
    dialogs.openAnswers.push_back(QString::fromStdString(other.file("s.DBT")));
    FormChoice->FileLoad->trigger();
    ASSERT_TRUE(FormChoice->BreakOfWords->isEnabled());
    dialogs.take();
    ASSERT_TRUE(testutil::activate(FormChoice));
    altAnd(u'р');
    EXPECT_EQ(openMenu(), FormChoice->BreakOfWords);
    typeInMenu("п");
    EXPECT_EQ(dialogs.take(), QStringList{"message: " + q("Липсва файла DICT.INI")});
}

// Every caption has a letter of its own within its menu, drawn underlined,
// and reads as it did with the mark taken out.
TEST_F(MenuKeysTest, EveryCaptionHasAnUnderlinedLetterOfItsOwn) {
    std::vector<const QWidget*> menus{FormChoice->menuBar()};
    for (std::size_t i = 0; i < menus.size(); ++i) {
        QSet<int> letters;
        for (QAction* action : menus[i]->actions()) {
            if (action->isSeparator()) continue;
            const std::string caption = action->text().toStdString();
            SCOPED_TRACE(caption);
            const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
            ASSERT_FALSE(mnemonic.isEmpty());
            const int key = mnemonic[0].key();
            EXPECT_FALSE(letters.contains(key)) << "the letter is taken within the menu";
            letters.insert(key);
            EXPECT_EQ(action->text().count(u'&'), 1);
            if (action->menu()) menus.push_back(action->menu());
        }
    }
    EXPECT_EQ(menus.size(), 7u) << "the menu bar, File, Speech, Sort, Wipe, Break, Progress";
    EXPECT_EQ(ui::plainCaption(FormChoice->FileImport->text()), q("Внасяне..."));
    EXPECT_EQ(ui::plainCaption(FormChoice->FileExport->text()), q("Изнасяне..."));
    EXPECT_TRUE(QApplication::style()->styleHint(QStyle::SH_UnderlineShortcut));
}

} // namespace
