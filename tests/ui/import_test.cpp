// Import and export from the main window's file menu, and the dialog that maps
// the columns of a CSV text.
#include "FormsFixture.h"

#include "exchange/ApkgWriter.h"
#include "ui/ImportDialog.h"
#include "ui/KvtmlReader.h"
#include "ui/Widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>

namespace {

using testutil::cp;
using testutil::q;
using testutil::readBytes;
using testutil::writeBytes;

QString qpath(const std::string& path) {
    return QString::fromStdString(path);
}

const QString kImportFilter = q("Речници, текст и пакети на Anki (*.kvtml *.csv *.tsv *.tab "
                                "*.txt *.apkg);;Всички файлове (*)");

class ImportDialogTest : public ::testing::Test {
protected:
    testutil::TempDir dir;
    exchange::ImportSource source;
    void load(const std::string& name, const std::string& text) {
        writeBytes(dir.file(name), text);
        source = exchange::readImportSource(dir.file(name), ui::kvtmlXml());
    }
    static QString cell(const ui::ImportDialog& d, int row, int col) {
        return d.Preview->model()->index(row, col).data().toString();
    }
    static void choose(QComboBox* box, int steps) {
        box->setFocus();
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::keyClick(box, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    }
};

TEST_F(ImportDialogTest, StartsWithTheGuessAndPreviewsEveryChange) {
    load("deck.csv",
         "Bulgarian;English;Note\r\nкуче;dog;x\r\n\"котка; коте\";cat;日\r\nулица;street;\r\n");
    ui::ImportDialog dialog(source);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.SeparatorBox->currentText(), q("точка и запетая ;"));
    EXPECT_TRUE(dialog.HeaderBox->isChecked());
    EXPECT_EQ(dialog.ColumnBoxes[exchange::English]->currentText(), q("Колона 2 (English)"));
    EXPECT_EQ(dialog.ColumnBoxes[exchange::Bulgarian]->currentText(), q("Колона 1 (Bulgarian)"));
    EXPECT_EQ(dialog.ColumnBoxes[exchange::Transcription]->currentText(), q("(няма)"));
    // Short cards make a word list: the marker comes first.
    EXPECT_EQ(dialog.KindBox->currentText(), q("списък с думи"));
    EXPECT_EQ(dialog.KindHint->text(), q("предложено: картите са кратки"));
    EXPECT_EQ(dialog.Preview->model()->rowCount(), 4);
    EXPECT_EQ(cell(dialog, 0, 0), "WORDS");
    EXPECT_EQ(cell(dialog, 2, 0), "cat");
    EXPECT_EQ(cell(dialog, 2, 1), q("котка; коте"));
    // A column that goes nowhere is said.
    EXPECT_EQ(dialog.Status->text(), q("Записи: 3\nКолоните с текст 3 (Note) не се внасят"));

    // The third column as the transcription: its "日" shows as the base will hold it.
    choose(dialog.ColumnBoxes[exchange::Transcription], 3);
    EXPECT_EQ(dialog.ColumnBoxes[exchange::Transcription]->currentText(), q("Колона 3 (Note)"));
    EXPECT_EQ(cell(dialog, 2, 2), "?");
    // No header: the first line is a record, the columns go by their order.
    QTest::mouseClick(dialog.HeaderBox, Qt::LeftButton, {},
                      QPoint(8, dialog.HeaderBox->height() / 2));
    EXPECT_FALSE(dialog.HeaderBox->isChecked());
    EXPECT_EQ(dialog.Preview->model()->rowCount(), 5);
    EXPECT_EQ(cell(dialog, 1, 0), "Bulgarian");
    EXPECT_EQ(dialog.Status->text(), q("Записи: 4"));
    const exchange::CsvChoice choice = dialog.choice();
    EXPECT_EQ(choice.separator, ';');
    EXPECT_FALSE(choice.header);
    EXPECT_EQ(choice.columns, (exchange::ColumnMapping{0, 1, 2, -1, -1}));
    EXPECT_TRUE(dialog.OkButton->isEnabled());
}

// Tab goes through the dialog's controls and leaves the preview for the
// buttons; a screen reader names each column box by its label.
TEST_F(ImportDialogTest, TabLeavesThePreviewAndTheBoxesAreNamedByTheirLabels) {
    load("deck.csv", "English;Bulgarian\r\ndog;куче\r\ncat;котка\r\nsun;слънце\r\n");
    ui::ImportDialog dialog(source);
    dialog.show();
    ASSERT_TRUE(testutil::activate(&dialog));
    dialog.Preview->setFocus();
    dialog.Preview->setCurrentIndex(dialog.Preview->model()->index(0, 0));
    ASSERT_EQ(QApplication::focusWidget(), dialog.Preview);
    testutil::pressKey(&dialog, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.OkButton) << "Tab leaves the table";
    testutil::pressKey(&dialog, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Preview);
    testutil::pressKey(&dialog, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.KindBox);
    testutil::pressKey(&dialog, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.SwapButton);
    testutil::pressKey(&dialog, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.ColumnBoxes[exchange::BulgarianCounter]);

    const char* labels[] = {"Английски", "Български", "Транскрипция", "Брояч англ.", "Брояч бълг."};
    for (int t = 0; t < exchange::kTargetCount; ++t) {
        QComboBox* box = dialog.ColumnBoxes[static_cast<std::size_t>(t)];
        EXPECT_EQ(box->accessibleName(), q(labels[t]));
        int buddies = 0;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            buddies += label->buddy() == box;
        EXPECT_EQ(buddies, 1) << labels[t];
    }
    EXPECT_EQ(dialog.SeparatorBox->accessibleName(), q("Разделител"));
    EXPECT_EQ(dialog.KindBox->accessibleName(), q("Вид на базата"));
}

TEST_F(ImportDialogTest, ASeparatorThatBreaksTheQuotingIsShownAndCannotBeTaken) {
    // Read with commas the text is sound; with semicolons a quote closes
    // before a comma.
    load("deck.csv", "\"a;b\",c;d\n");
    ui::ImportDialog dialog(source);
    ASSERT_EQ(dialog.SeparatorBox->currentText(), q("запетая ,"));
    EXPECT_TRUE(dialog.OkButton->isEnabled());
    choose(dialog.SeparatorBox, 1);
    EXPECT_FALSE(dialog.OkButton->isEnabled());
    EXPECT_EQ(dialog.Status->text(), q("Неочакван знак след затварящите кавички на ред 1"));
    EXPECT_EQ(dialog.Preview->model()->rowCount(), 0);
    choose(dialog.SeparatorBox, -1); // commas again
    EXPECT_TRUE(dialog.OkButton->isEnabled());
    EXPECT_EQ(dialog.Preview->model()->index(1, 0).data().toString(), "a;b");
    EXPECT_EQ(dialog.Status->text(), q("Записи: 1"));
}

// A text the guessed separator cannot read still opens the dialog, with the
// error where the preview would be, so the learner can choose another.
TEST_F(ImportDialogTest, ATextTheGuessCannotReadCanBeReadWithAnotherSeparator) {
    load("deck.csv", "Words\ncat\tкотка, \"коте\nbig,\"x\n");
    ui::ImportDialog dialog(source);
    dialog.show();
    ASSERT_TRUE(testutil::activate(&dialog));
    EXPECT_EQ(dialog.Status->text(), q("Кавичките, отворени на ред 3, не са затворени"));
    EXPECT_FALSE(dialog.OkButton->isEnabled());
    choose(dialog.SeparatorBox, 2); // TAB
    EXPECT_EQ(dialog.SeparatorBox->currentText(), q("табулация"));
    EXPECT_TRUE(dialog.OkButton->isEnabled());
    EXPECT_EQ(dialog.Status->text(), q("Записи: 3"));
    EXPECT_EQ(cell(dialog, 1, 1), q("котка, \"коте"));
}

// A text that is no UTF-8 is read as Windows-1251, shown so and changeable.
TEST_F(ImportDialogTest, TheGuessedEncodingIsShownAndCanBeChanged) {
    load("old.csv", cp("English;Bulgarian\r\ndog;куче\r\n"));
    ui::ImportDialog dialog(source);
    dialog.show();
    ASSERT_TRUE(testutil::activate(&dialog));
    EXPECT_EQ(dialog.EncodingBox->currentText(), "Windows-1251");
    EXPECT_EQ(cell(dialog, 1, 1), q("куче"));
    choose(dialog.EncodingBox, -1);
    EXPECT_EQ(dialog.EncodingBox->currentText(), "UTF-8");
    EXPECT_EQ(dialog.Status->text(), q("Текстът не е в UTF-8: неправилен байт на ред 2"));
    EXPECT_FALSE(dialog.OkButton->isEnabled());
    choose(dialog.EncodingBox, 1);
    EXPECT_TRUE(dialog.OkButton->isEnabled());
    EXPECT_EQ(cell(dialog, 1, 1), q("куче"));
    EXPECT_EQ(exchange::importBase(source, dialog.choice(), ui::kvtmlXml()).bytes,
              cp("WORDS\tдуми\tуордс\t\t\t\r\ndog\tкуче\t\t\t\t\r\n"));

    // A UTF-8 text the learner reads as Windows-1251 is built so.
    load("new.csv", "English;Bulgarian\r\ndog;куче\r\n");
    ui::ImportDialog other(source);
    EXPECT_EQ(other.EncodingBox->currentText(), "UTF-8");
    other.show();
    ASSERT_TRUE(testutil::activate(&other));
    choose(other.EncodingBox, 1);
    EXPECT_EQ(other.choice().encoding, exchange::TextEncoding::Windows1251);
    EXPECT_EQ(exchange::importBase(source, other.choice(), ui::kvtmlXml()).bytes.find(cp("куче")),
              std::string::npos);
}

// Anki's header lines set the separator and the HTML box; the box, clicked,
// shows the fields as they are.
TEST_F(ImportDialogTest, AnAnkiFilesHtmlIsCleanedUnlessTheLearnerSaysNot) {
    writeBytes(dir.file("notes.txt"), readBytes(TRAINER_TEST_DATA_DIR "/anki-notes.txt"));
    source = exchange::readImportSource(dir.file("notes.txt"), ui::kvtmlXml());
    ui::ImportDialog dialog(source);
    dialog.show();
    ASSERT_TRUE(testutil::activate(&dialog));
    EXPECT_EQ(dialog.SeparatorBox->currentText(), q("табулация"));
    EXPECT_TRUE(dialog.HtmlBox->isChecked());
    EXPECT_EQ(dialog.ColumnBoxes[exchange::English]->currentText(), q("Колона 4"));
    EXPECT_EQ(dialog.ColumnBoxes[exchange::Bulgarian]->currentText(), q("Колона 5"));
    EXPECT_EQ(cell(dialog, 1, 0), "cat");
    EXPECT_EQ(cell(dialog, 2, 1), q("куче, пес"));
    QTest::mouseClick(dialog.HtmlBox, Qt::LeftButton, {}, QPoint(8, dialog.HtmlBox->height() / 2));
    EXPECT_FALSE(dialog.HtmlBox->isChecked());
    EXPECT_EQ(cell(dialog, 1, 0), "<b>cat</b>");
    EXPECT_FALSE(dialog.choice().html);
}

// KWordQuiz saves a row of empty entries after the cards: the preview shows
// and counts the cards the import writes, and says how many empty ones it leaves.
TEST_F(ImportDialogTest, EmptyEntriesAreNeitherShownNorCountedAsRecords) {
    writeBytes(dir.file("deck.kvtml"),
               readBytes(TRAINER_TEST_DATA_DIR "/peers/kwordquiz-bg-first.kvtml"));
    source = exchange::readImportSource(dir.file("deck.kvtml"), ui::kvtmlXml());
    ui::ImportDialog dialog(source);
    dialog.show();
    ASSERT_TRUE(testutil::activate(&dialog));
    EXPECT_EQ(dialog.Status->text(), q("Записи: 5 (и 15 празни, които не се внасят)"));
    ASSERT_EQ(dialog.Preview->model()->rowCount(), 6); // the WORDS record and the five cards
    EXPECT_EQ(cell(dialog, 1, 0), "cat");
    EXPECT_EQ(cell(dialog, 5, 1), q("куче, пес"));
    const std::string bytes = exchange::importBase(source, dialog.choice(), ui::kvtmlXml()).bytes;
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 6);
}

// Quizlet's ';' between the cards: guessed, shown, and changeable.
TEST_F(ImportDialogTest, TheCardSeparatorSplitsAOneLineDeck) {
    load("quizlet.txt", "dog\tкуче;cat\tкотка;sun\tслънце");
    ui::ImportDialog dialog(source);
    dialog.show();
    ASSERT_TRUE(testutil::activate(&dialog));
    EXPECT_EQ(dialog.CardBox->currentText(), q("точка и запетая ;"));
    EXPECT_EQ(dialog.Status->text(), q("Записи: 3"));
    choose(dialog.CardBox, -1); // line ends only
    EXPECT_EQ(dialog.CardBox->currentText(), q("нов ред"));
    EXPECT_EQ(dialog.Status->text(), q("Записи: 1\nКолоните с текст 4 не се внасят"));
    EXPECT_EQ(cell(dialog, 1, 1), q("куче;cat"));
    choose(dialog.CardBox, 1);
    EXPECT_EQ(dialog.choice().cardSeparator, ';');
}

// Quizlet's export with marks of the learner's own between term and
// definition and between the cards: both guessed, shown, and the learner's
// own choice taken; a record that swallows the deck is warned of.
TEST_F(ImportDialogTest, AOneLineDecksOwnMarksAreGuessedAndTheLearnersChoiceWins) {
    load("quizlet.txt", readBytes(TRAINER_TEST_DATA_DIR "/peers/quizlet-custom.txt"));
    ui::ImportDialog dialog(source);
    dialog.show();
    ASSERT_TRUE(testutil::activate(&dialog));
    EXPECT_EQ(dialog.SeparatorBox->currentText(), q("черта |"));
    EXPECT_EQ(dialog.CardBox->currentText(), "#");
    EXPECT_EQ(dialog.Status->text(), q("Записи: 5"));
    // One sentence in five cards: no word list, no marker first.
    EXPECT_EQ(cell(dialog, 0, 0), "dog");
    EXPECT_EQ(cell(dialog, 0, 1), q("куче, пес"));
    EXPECT_EQ(cell(dialog, 2, 1), q("Котката е на масата."));
    EXPECT_EQ(cell(dialog, 4, 0), "pear");

    const QString swallowed = q("Целият файл е един запис с 6 полета: може би картите са "
                                "разделени с друг знак (--card-separator или „Между картите“)");
    choose(dialog.CardBox, -3); // line ends only
    EXPECT_EQ(dialog.CardBox->currentText(), q("нов ред"));
    EXPECT_TRUE(dialog.Status->text().startsWith(q("Записи: 1\n") + swallowed))
        << dialog.Status->text().toStdString();
    EXPECT_EQ(cell(dialog, 1, 1), q("куче, пес#cafe")); // after the word list's marker
    choose(dialog.CardBox, 3);
    EXPECT_EQ(dialog.Status->text(), q("Записи: 5"));
    EXPECT_EQ(dialog.choice().separator, '|');
    EXPECT_EQ(dialog.choice().cardSeparator, '#');
}

TEST_F(ImportDialogTest, ARecordThatSwallowsTheDeckIsWarnedOfInThePreview) {
    // The third card holds no '|': no pair of marks fits.
    load("quizlet.txt", "dog|куче, пес#cafe|кафене#sun#her|и#pear|");
    ui::ImportDialog dialog(source);
    dialog.show();
    ASSERT_TRUE(testutil::activate(&dialog));
    EXPECT_EQ(dialog.CardBox->currentText(), q("нов ред"));
    EXPECT_EQ(dialog.Status->text(),
              q("Записи: 1\nЦелият файл е един запис с 2 полета: може би картите са разделени "
                "с друг знак (--card-separator или „Между картите“)"));
}

// An Anki package shows its notes' fields as columns, their HTML made plain.
TEST_F(ImportDialogTest, AnAnkiPackagesNotesArePreviewedAsColumns) {
    base::Grid table;
    table.load(cp("The cat sleeps on the mat.\tКотката спи на черга.\t\t\t\t\r\nTom & Jerry\tТом и "
                  "Джери\tтом\t\t\t\r\n"));
    writeBytes(dir.file("deck.apkg"), exchange::apkgBytes(table, "deck"));
    source = exchange::readImportSource(dir.file("deck.apkg"), ui::kvtmlXml());
    ASSERT_EQ(source.kind, exchange::ImportKind::Apkg);
    ui::ImportDialog dialog(source);
    dialog.show();
    ASSERT_TRUE(testutil::activate(&dialog));
    EXPECT_FALSE(dialog.SeparatorBox->isVisible());
    EXPECT_TRUE(dialog.HtmlBox->isVisible());
    EXPECT_TRUE(dialog.HtmlBox->isChecked());
    EXPECT_EQ(dialog.KindBox->currentText(), q("списък с изречения"));
    EXPECT_EQ(cell(dialog, 1, 0), "Tom & Jerry");
    EXPECT_EQ(cell(dialog, 1, 2), q("том"));
    EXPECT_EQ(dialog.Status->text(), q("Записи: 2"));
}

// A vocabulary gets the same preview and choice: its languages are the
// columns, named; the swap trades English and Bulgarian with their
// pronunciations; the kind of base is the learner's to change.
TEST_F(ImportDialogTest, AVocabularysLanguagesAreColumnsThatASwapTrades) {
    std::string xml = readBytes(TRAINER_TEST_DATA_DIR "/deck.kvtml");
    // Both languages "en", as KWordQuiz writes them: the names decide.
    xml.replace(xml.find("<locale>bg</locale>"), 19, "<locale>en</locale>");
    load("deck.kvtml", xml);
    ui::ImportDialog dialog(source);
    dialog.show();
    ASSERT_TRUE(testutil::activate(&dialog));
    EXPECT_FALSE(dialog.SeparatorBox->isVisible());
    EXPECT_FALSE(dialog.HeaderBox->isVisible());
    EXPECT_EQ(dialog.ColumnBoxes[exchange::English]->currentText(), q("Колона 4 (English)"));
    EXPECT_EQ(dialog.ColumnBoxes[exchange::Bulgarian]->currentText(), q("Колона 1 (Български)"));
    EXPECT_EQ(dialog.ColumnBoxes[exchange::Transcription]->currentText(),
              q("Колона 5 (English, произношение)"));
    EXPECT_EQ(dialog.ColumnBoxes[exchange::EnglishCounter]->currentText(),
              q("Колона 3 (Български, грешки)"));
    EXPECT_EQ(cell(dialog, 1, 0), "dog");
    EXPECT_EQ(cell(dialog, 1, 2), q("дог"));
    // As the base will hold them: ß as its letters, the IPA left out.
    EXPECT_EQ(cell(dialog, 3, 0), "Strasse");
    EXPECT_EQ(cell(dialog, 3, 2), "");

    QTest::mouseClick(dialog.SwapButton, Qt::LeftButton);
    EXPECT_EQ(dialog.ColumnBoxes[exchange::English]->currentText(), q("Колона 1 (Български)"));
    EXPECT_EQ(dialog.ColumnBoxes[exchange::Transcription]->currentText(),
              q("Колона 2 (Български, произношение)"));
    EXPECT_EQ(cell(dialog, 1, 0), q("куче"));
    EXPECT_EQ(cell(dialog, 1, 1), "dog");
    EXPECT_EQ(cell(dialog, 1, 2), "");
    QTest::mouseClick(dialog.SwapButton, Qt::LeftButton);
    EXPECT_EQ(cell(dialog, 1, 0), "dog");

    // Short cards: a word list, said so; the learner makes it a sentence list.
    EXPECT_EQ(dialog.KindBox->currentText(), q("списък с думи"));
    EXPECT_EQ(cell(dialog, 0, 0), "WORDS");
    choose(dialog.KindBox, 1);
    EXPECT_EQ(dialog.KindBox->currentText(), q("списък с изречения"));
    EXPECT_EQ(cell(dialog, 0, 0), "dog");
    EXPECT_EQ(dialog.Preview->model()->rowCount(), 3);
    const exchange::CsvChoice choice = dialog.choice();
    EXPECT_FALSE(choice.wordList);
    EXPECT_EQ(choice.columns, (exchange::ColumnMapping{3, 0, 4, 2, 5}));
    // The base is what the preview showed.
    const exchange::ImportedBase base = exchange::importBase(source, choice, ui::kvtmlXml());
    EXPECT_EQ(base.bytes.substr(0, base.bytes.find('\n') + 1), cp("dog\tкуче\tдог\t\t\t\r\n"));
}

class MenuImport : public testutil::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        writeBytes(file("words.DBT"), "dog\t" + cp("куче") + "\t\t2\t1\r\n");
        writeBytes(file("sentences.DBT"), "s\r\n");
        start();
        dialogs.take();
    }
};

TEST_F(MenuImport, ACsvTextBecomesANewBaseAfterTheReport) {
    writeBytes(file("deck.csv"), "English,Bulgarian\nЖ東,улица\ncat,котка\n");
    dialogs.openAnswers.push_back(qpath(file("deck.csv")));
    dialogs.confirmAnswers.push_back(true);
    dialogs.saveAnswers.push_back(qpath(file("new")));
    FormChoice->FileImport->trigger();
    // Short cards: a word list, its marker first.
    EXPECT_EQ(readBytes(file("new.DBT")),
              cp("WORDS\tдуми\tуордс\t\t\t\r\nЖ?\tулица\t\t\t\t\r\ncat\tкотка\t\t\t\t\r\n"));
    EXPECT_EQ(dialogs.take(),
              (QStringList{"open: " + kImportFilter, "columns",
                           "confirm: " + q("1 знак не се побира в Windows-1251 и ще бъде записан "
                                           "като „?“ (ред 2)\n\nДа продължа ли?"),
                           "save: " + q("Име на новата база / DBT (*.DBT)"),
                           "confirm: " + q("Внесени са 3 записа във файла „") +
                               qpath(file("new.DBT")) + q("“\n\nДа заредя ли „new.DBT“?")}));
    EXPECT_EQ(readBytes(file("words.DBT")), "dog\t" + cp("куче") + "\t\t2\t1\r\n");
    EXPECT_EQ(title(), "words.DBT") << "No keeps the base that is loaded";
    EXPECT_EQ(FormChoice->questionTable().cell(1, 1), "dog");
}

// Yes to the question after an import loads the new base, as the load
// command does with that file chosen.
TEST_F(MenuImport, YesLoadsTheNewBaseAsTheLoadCommandWould) {
    testutil::TempDir other;
    writeBytes(other.file("deck.tsv"), "cat\tкотка\nsun\tслънце\n");
    writeBytes(file("WORDS.DBT"), "WORDS\r\n");
    FormChoice->MaskEdit1->setText("2");
    FormChoice->N3->trigger(); // sort on, turned off by the load
    dialogs.openAnswers.push_back(qpath(other.file("deck.tsv")));
    // Imported as a sentence list.
    dialogs.columnAnswers.push_back(exchange::CsvChoice{'\t', false, {0, 1, -1, -1, -1}, false});
    dialogs.saveAnswers.push_back(qpath(other.file("deck.DBT")));
    dialogs.confirmAnswers.push_back(true);
    FormChoice->FileImport->trigger();
    EXPECT_EQ(dialogs.take(),
              (QStringList{"open: " + kImportFilter, "columns",
                           "save: " + q("Име на новата база / DBT (*.DBT)"),
                           "confirm: " + q("Внесени са 2 записа във файла „") +
                               qpath(other.file("deck.DBT")) + q("“\n\nДа заредя ли „deck.DBT“?"),
                           "message: " + q("Въпросите са Английски")}));
    EXPECT_EQ(title(), "deck.DBT");
    EXPECT_EQ(FormChoice->OpenDialog1.FileName, other.file("deck.DBT"));
    EXPECT_EQ(QDir::currentPath(), qpath(other.path()));
    EXPECT_EQ(FormChoice->Label1->text(), q("Брой въпроси: 2"));
    EXPECT_EQ(FormChoice->questionTable().cell(1, 2), "sun");
    EXPECT_EQ(FormChoice->lookupTable().cell(1, 1), "WORDS");
    EXPECT_EQ(FormChoice->MaskEdit1->text(), "1");
    EXPECT_EQ(FormChoice->Label4->text(), q("Без сортиране"));
    EXPECT_TRUE(FormChoice->WithWord->isEnabled());
    EXPECT_TRUE(FormChoice->BreakOfWords->isEnabled());
}

// The save dialog asks about the name as typed; the suffix added to it may
// name a base of the learner's, which is replaced only when they say so.
TEST_F(MenuImport, ANameWhoseAddedSuffixNamesAFileAsksBeforeReplacingIt) {
    writeBytes(file("deck.tsv"), "cat\tкотка\n");
    const std::string mine = "dog\t" + cp("куче") + "\t\t2\t1\r\n";
    writeBytes(file("mine.DBT"), mine);
    dialogs.openAnswers.push_back(qpath(file("deck.tsv")));
    dialogs.saveAnswers.push_back(qpath(file("mine")));
    dialogs.confirmAnswers.push_back(false);
    FormChoice->FileImport->trigger();
    EXPECT_EQ(readBytes(file("mine.DBT")), mine);
    EXPECT_EQ(dialogs.take().last(), "confirm: " + q("Файлът „") + qpath(file("mine.DBT")) +
                                         q("“ вече съществува. Да бъде ли заменен?"));

    dialogs.openAnswers.push_back(qpath(file("deck.tsv")));
    dialogs.saveAnswers.push_back(qpath(file("mine")));
    dialogs.confirmAnswers.push_back(true);
    FormChoice->FileImport->trigger();
    EXPECT_EQ(readBytes(file("mine.DBT")),
              cp("WORDS\tдуми\tуордс\t\t\t\r\ncat\tкотка\t\t\t\t\r\n"));

    writeBytes(file("out.kvtml"), "mine");
    dialogs.saveAnswers.push_back(qpath(file("out")));
    dialogs.confirmAnswers.push_back(false);
    FormChoice->FileExport->trigger();
    EXPECT_EQ(readBytes(file("out.kvtml")), "mine");
}

TEST_F(MenuImport, NoToTheReportOrACancelWritesNothing) {
    writeBytes(file("deck.tsv"), "東京\tТокио\n");
    dialogs.openAnswers.push_back(qpath(file("deck.tsv")));
    dialogs.confirmAnswers.push_back(false);
    dialogs.saveAnswers.push_back(qpath(file("new.DBT")));
    FormChoice->FileImport->trigger();
    dialogs.openAnswers.push_back(qpath(file("deck.tsv")));
    dialogs.columnAnswers.push_back(std::nullopt);
    FormChoice->FileImport->trigger();
    EXPECT_FALSE(std::filesystem::exists(file("new.DBT")));
    EXPECT_EQ(dialogs.saveAnswers.size(), 1u) << "the name is not asked";
}

TEST_F(MenuImport, KvtmlHasItsColumnsChosenTooAndRefusedTextIsTold) {
    std::filesystem::copy_file(TRAINER_TEST_DATA_DIR "/deck.kvtml", file("deck.kvtml"));
    dialogs.openAnswers.push_back(qpath(file("deck.kvtml")));
    dialogs.confirmAnswers.push_back(true);
    dialogs.saveAnswers.push_back(qpath(file("animals.DBT")));
    FormChoice->FileImport->trigger();
    EXPECT_EQ(
        readBytes(file("animals.DBT")).rfind(cp("WORDS\tдуми\tуордс\t\t\t\r\ndog\tкуче\tдог\t"), 0),
        0u);
    EXPECT_TRUE(dialogs.take().contains("columns"));

    writeBytes(file("bad.csv"), "a\n\"b\n");
    dialogs.openAnswers.push_back(qpath(file("bad.csv")));
    FormChoice->FileImport->trigger();
    EXPECT_EQ(dialogs.take(), (QStringList{"open: " + kImportFilter, "columns",
                                           "message: " + q("Кавичките, отворени на ред 2, не са "
                                                           "затворени")}));
    // Mnemosyne's own package: how its cards come in is said before any column is mapped.
    std::filesystem::copy_file(TRAINER_TEST_DATA_DIR "/peers/mnemosyne.cards",
                               file("mnemosyne.cards"));
    dialogs.openAnswers.push_back(qpath(file("mnemosyne.cards")));
    FormChoice->FileImport->trigger();
    EXPECT_EQ(dialogs.take(),
              (QStringList{"open: " + kImportFilter,
                           "message: " + q("Файлът е пакет „.cards“ на Mnemosyne: картите му се "
                                           "внасят като текст, изнесен от Mnemosyne с File > "
                                           "Export, „Tab-separated text files“")}));
    dialogs.openAnswers.push_back(qpath(file("missing.csv")));
    FormChoice->FileImport->trigger();
    EXPECT_EQ(dialogs.take().last(), "error: Cannot open file \"" + qpath(file("missing.csv")) +
                                         "\". No such file or directory.");
}

// A large file shows how far the reading and the building of the base are,
// a thousandth of the work at a time, so the window is never left for long;
// a cancel in either writes nothing and asks nothing more.
TEST_F(MenuImport, ALargeImportShowsItsProgressAndACancelWritesNothing) {
    std::string csv, kvtml = "<kvtml version=\"2.0\"><identifiers><identifier id=\"0\"><locale>"
                             "en</locale></identifier></identifiers><entries>\n";
    for (int i = 0; csv.size() < (3u << 20); ++i)
        csv += "word" + std::to_string(i) + ",дума\n";
    for (int i = 0; kvtml.size() < (3u << 20); ++i)
        kvtml += "<entry><translation id=\"0\"><text>word" + std::to_string(i) +
                 "</text></translation></entry>\n";
    kvtml += "</entries></kvtml>";
    struct Case {
        const char* name;
        std::string text;
        QStringList dialogs; // each progress dialog followed by its steps
    };
    const QString open = "open: " + kImportFilter;
    const QString reading = "progress: " + q("Четене на „%1“... / 1000");
    const QString building = "progress: " + q("Създаване на базата... / 1000");
    const QString save = "save: " + q("Име на новата база / DBT (*.DBT)");
    const Case cases[] = {
        {"big.csv", csv, {open, reading.arg("big.csv"), "columns", building, save}},
        {"big.kvtml", kvtml, {open, reading.arg("big.kvtml"), "columns", building, save}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file(c.name), c.text);
        const std::string out = file(std::string(c.name) + ".DBT");
        dialogs.openAnswers.push_back(qpath(file(c.name)));
        dialogs.saveAnswers.push_back(qpath(out));
        FormChoice->FileImport->trigger();
        // The steps of each progress dialog run from 0 to 999 in order, none
        // more than a hundredth of the work after the one before (a 256 MB
        // file is read and built at 30 MB/s or faster: 0.1 s a hundredth).
        QStringList shown;
        QList<int> steps;
        for (const QString& m : dialogs.take()) {
            if (m.startsWith("step: ")) {
                const int step = m.mid(6).toInt();
                ASSERT_LE(step - (steps.isEmpty() ? 0 : steps.last()), 10) << step;
                ASSERT_TRUE(steps.isEmpty() || step > steps.last()) << step;
                steps << step;
                continue;
            }
            if (!steps.isEmpty()) {
                EXPECT_EQ(steps.first(), 0);
                EXPECT_EQ(steps.last(), 999);
                steps.clear();
            }
            // The report and the offer to load the new base are tested on their own.
            if (!m.startsWith("message: ") && !m.startsWith("confirm: ")) shown << m;
        }
        EXPECT_EQ(shown, c.dialogs);
        // One-word cards: a word list.
        EXPECT_EQ(readBytes(out).rfind(cp("WORDS\tдуми\tуордс\t\t\t\r\nword0\t"), 0), 0u);

        // A cancel while the file is read, then while the base is built.
        std::filesystem::remove(out);
        for (const int dialog : {1, 2}) {
            SCOPED_TRACE(dialog);
            dialogs.cancelAtStep = 300;
            dialogs.cancelInProgress = dialog;
            dialogs.progressDialogs = 0;
            dialogs.openAnswers.push_back(qpath(file(c.name)));
            dialogs.saveAnswers.push_back(qpath(out));
            FormChoice->FileImport->trigger();
            QStringList asked = dialogs.take().filter(QRegularExpression("^(?!step: )"));
            EXPECT_EQ(asked,
                      c.dialogs.mid(
                          0, c.dialogs.indexOf(dialog == 1 ? reading.arg(c.name) : building) + 1));
            EXPECT_FALSE(std::filesystem::exists(out));
            EXPECT_EQ(dialogs.saveAnswers.size(), 1u) << "no name is asked";
            dialogs.saveAnswers.clear();
        }
        dialogs.cancelAtStep = 0;
        dialogs.cancelInProgress = 0;
    }
}

TEST_F(MenuImport, TheQuestionTableGoesOutWithItsUnsavedChanges) {
    FormChoice->questionTable().setCell(2, 1, cp("пес & куче"));
    dialogs.saveAnswers.push_back(qpath(file("out.tsv")));
    FormChoice->FileExport->trigger();
    EXPECT_EQ(readBytes(file("out.tsv")),
              "#separator:tab\n#html:false\n#columns:English\tBulgarian\tTranscription\tEnglish "
              "counter\tBulgarian counter\n#base:sentences\ndog\tпес & куче\t\t2\t1\n");
    dialogs.saveAnswers.push_back(qpath(file("out")));
    FormChoice->FileExport->trigger();
    EXPECT_NE(readBytes(file("out.kvtml")).find("<title>words</title>"), std::string::npos);
    EXPECT_NE(readBytes(file("out.kvtml")).find("<text>пес &amp; куче</text>"), std::string::npos);
    dialogs.saveAnswers.push_back(qpath(file("out.DBT")));
    FormChoice->FileExport->trigger();
    EXPECT_EQ(dialogs.take().last(),
              "message: " + q("Непознат вид файл за изнасяне: „") + qpath(file("out.DBT")) +
                  q("“ (името трябва да завършва на .kvtml, .tsv или .apkg)"));
    EXPECT_FALSE(std::filesystem::exists(file("out.DBT")));
}

} // namespace
