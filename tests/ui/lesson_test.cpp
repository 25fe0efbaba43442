#include "FormsFixture.h"

#include "base/Cp1251.h"
#include "ui/Q_A.h"
#include "ui/Widgets.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <clocale>
#include <sys/stat.h>

namespace {

using testutil::cp;
using testutil::q;
using testutil::readBytes;
using testutil::writeBytes;

const std::string kHeader =
    cp("!  Въпроси  ! Начало ! Брой !   Дата   !    Час   ! Тип сортиране ! Име на фйла");

std::tm frozenClock() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 22;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 5;
    return t;
}

class LessonTest : public testutil::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        std::setlocale(LC_TIME, "C");
        writeBytes(file("words.DBT"), cp("WORDS\tдуми\tуордс\t\t\t\r\n"
                                         "cat\tкотка\tкет\t2\t\t\r\n"
                                         "dog,hound\tкуче,пес\tдог\t\t\t\r\n"
                                         "house\tкъща\tхаус\t-1\t\t\r\n"));
        writeBytes(file("sentences.DBT"), "s\r\n");
        start();
        FormChoice->clock = frozenClock;
        dialogs.take();
    }
    static void type(QWidget* target, const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &press);
        }
    }
    static void enter(QWidget* target) { QTest::keyClick(target, Qt::Key_Return); }
    void answer(const char* utf8) {
        type(FormQ_A->Edit1, q(utf8));
        enter(FormQ_A->Edit1);
    }
    void chooseRun(const char* first, const char* count) {
        FormChoice->MaskEdit1->setText(first);
        enter(FormChoice->MaskEdit1);
        FormChoice->MaskEdit2->setText(count);
        enter(FormChoice->MaskEdit2);
    }
};

TEST_F(LessonTest, AWholeLessonSavesTheCountersAndAddsTheHistoryRecord) {
    chooseRun("2", "3");
    ASSERT_TRUE(FormQ_A->isVisible());
    EXPECT_FALSE(FormChoice->isVisible());
    EXPECT_EQ(FormQ_A->windowTitle(), q("Без сортиране - words.DBT"));
    EXPECT_EQ(FormQ_A->Label1->text(), "cat - 2");
    EXPECT_EQ(FormQ_A->Memo3->toPlainText(), q("кет"));
    EXPECT_EQ(FormQ_A->Label3->text(), q("Остават още: 2"));
    EXPECT_EQ(FormQ_A->Label4->text(), q("Брой думи: 1"));

    answer("Котка");
    EXPECT_EQ(FormQ_A->Label1->text(), "dog,hound - 3");
    EXPECT_EQ(FormQ_A->Label4->text(), q("Брой думи: 2"));
    answer("котка");
    answer("къща");
    // The repeat pass asks the missed question again, after an empty line.
    EXPECT_EQ(FormQ_A->Label1->text(), "dog,hound - 3");
    EXPECT_EQ(FormQ_A->Label3->text(), q("Остават още: 0"));
    EXPECT_EQ(FormQ_A->Memo1->toPlainText(), q("куче,пес   0\n"));
    EXPECT_EQ(FormQ_A->Memo2->toPlainText(), q("куче,пес\nкотка"));
    EXPECT_EQ(FormEditData->StringGrid1.cell(4, 2), "1");
    EXPECT_EQ(FormEditData->StringGrid1.cell(4, 3), "1");
    EXPECT_EQ(FormEditData->StringGrid1.cell(4, 4), "-2");

    answer("пес, куче");
    EXPECT_FALSE(FormQ_A->isVisible());
    EXPECT_TRUE(FormChoice->isVisible());
    EXPECT_EQ(readBytes(file("words.DBT")), cp("WORDS\tдуми\tуордс\t\t\t\r\n"
                                               "cat\tкотка\tкет\t1\t\t\r\n"
                                               "dog,hound\tкуче,пес\tдог\t0\t\t\r\n"
                                               "house\tкъща\tхаус\t-2\t\t\r\n"));
    const std::string record =
        cp("! Английски !      2 !    3 ! 12/22/26 ! 09:07:05 ! Без сортиране ! words.DBT");
    EXPECT_EQ(readBytes(file("HISTORY.log")), kHeader + "\r\n" + record + "\r\n");
    ASSERT_EQ(FormChoice->ListBoxHistory->count(), 2);
    EXPECT_EQ(FormChoice->ListBoxHistory->item(1)->text(),
              testutil::q(base::cp1251ToUtf8(record).c_str()));
    EXPECT_EQ(readBytes(file("POSITION2.PO")), "341\r\n199\r\n");
}

TEST_F(LessonTest, LeavingTheLessonSavesNothing) {
    chooseRun("2", "1");
    answer("wrong");
    QTest::mouseClick(FormQ_A->Button1, Qt::LeftButton);
    EXPECT_FALSE(FormQ_A->isVisible());
    EXPECT_TRUE(FormChoice->isVisible());
    EXPECT_EQ(FormEditData->StringGrid1.cell(4, 2), "3") << "the change stays in memory";
    EXPECT_EQ(readBytes(file("words.DBT")).substr(0, 5), "WORDS");
    EXPECT_FALSE(std::filesystem::exists(file("HISTORY.log")));
    EXPECT_TRUE(std::filesystem::exists(file("POSITION2.PO")));
}

// The word count is for word lists: a lesson on a sentence list shows none,
// neither the label's own name nor the count a word-list lesson left.
TEST_F(LessonTest, ASentenceListLessonShowsNoWordCount) {
    testutil::TempDir other;
    writeBytes(other.file("s.DBT"), cp("The cat sleeps.\tКотката спи.\t\t\t\t\r\n"
                                       "A dog, a cat.\tКуче, котка.\t\t\t\t\r\n"));
    writeBytes(file("WORDS.DBT"), "WORDS\r\n");
    for (const bool afterWordList : {false, true}) {
        SCOPED_TRACE(afterWordList);
        QDir::setCurrent(QString::fromStdString(home.path())); // the load went to the other folder
        restart();
        if (afterWordList) {
            chooseRun("2", "1");
            ASSERT_TRUE(FormQ_A->isVisible());
            ASSERT_EQ(FormQ_A->Label4->text(), q("Брой думи: 1"));
            QTest::mouseClick(FormQ_A->Button1, Qt::LeftButton);
        }
        dialogs.openAnswers.push_back(QString::fromStdString(other.file("s.DBT")));
        FormChoice->FileLoad->trigger();
        chooseRun("1", "2");
        ASSERT_TRUE(FormQ_A->isVisible());
        EXPECT_EQ(FormQ_A->Label1->text(), q("The cat sleeps. - 1"));
        EXPECT_EQ(FormQ_A->Label4->text(), "");
        answer("котката спи");
        EXPECT_EQ(FormQ_A->Label4->text(), "");
        QTest::mouseClick(FormQ_A->Button1, Qt::LeftButton);
    }
}

TEST_F(LessonTest, EscClearsTheAnswerWithoutJudging) {
    chooseRun("2", "1");
    type(FormQ_A->Edit1, "xyz");
    QTest::keyClick(FormQ_A->Edit1, Qt::Key_Escape);
    EXPECT_EQ(FormQ_A->Edit1->text(), "");
    EXPECT_EQ(FormQ_A->Memo1->toPlainText(), "");
    EXPECT_EQ(FormEditData->StringGrid1.cell(4, 2), "2");
}

TEST_F(LessonTest, BulgarianQuestionsAskTheTranslation) {
    FormChoice->QuestionChoice->trigger();
    dialogs.take();
    chooseRun("4", "1");
    EXPECT_EQ(FormQ_A->Label1->text(), q("къща - 4"));
    EXPECT_EQ(FormQ_A->Memo3->toPlainText(), q("хаус"));
    answer("House");
    EXPECT_EQ(FormEditData->StringGrid1.cell(5, 4), "-1");
    const std::string log = readBytes(file("HISTORY.log"));
    EXPECT_NE(log.find(cp("! Български !      4 !    1 !")), std::string::npos);
}

TEST_F(LessonTest, MessagesOfTheLessonCommand) {
    chooseRun("4", "2");
    EXPECT_EQ(dialogs.take(), QStringList{"message: " + q("Няма толкова въпроси в базата данни")});
    EXPECT_FALSE(FormQ_A->isVisible());
    FormChoice->MaskEdit2->setText("00");
    enter(FormChoice->MaskEdit2);
    EXPECT_EQ(dialogs.take(), QStringList{"message: " + q("Въведи число по-голямо от 0")});
    FormChoice->MaskEdit1->setText("9");
    enter(FormChoice->MaskEdit1);
    EXPECT_EQ(dialogs.take(), QStringList{"message: " + q("Няма толкова въпроси в базата данни")});
}

TEST_F(LessonTest, SortModeWithoutAnsweredRecordsStartsNoLesson) {
    FormChoice->N3->trigger();
    chooseRun("1", "2");
    EXPECT_EQ(dialogs.take(), QStringList{"message: " + q("Не си отговарял натолкова данни")});
    EXPECT_FALSE(FormQ_A->isVisible());
    EXPECT_EQ(FormChoice->QuestionCount, 0);
}

TEST_F(LessonTest, NonIntegerCounterWhenJudgingKeepsTheQuestion) {
    FormEditData->StringGrid1.setCell(4, 2, "1-2");
    chooseRun("2", "1");
    answer("котка");
    EXPECT_EQ(dialogs.take(), QStringList{"error: '1-2' is not a valid integer value."});
    EXPECT_TRUE(FormQ_A->isVisible());
    EXPECT_EQ(FormQ_A->Edit1->text(), q("котка"));
    enter(FormQ_A->Edit1);
    EXPECT_EQ(dialogs.take(), QStringList{"error: '1-2' is not a valid integer value."});
    FormEditData->StringGrid1.setCell(4, 2, "5");
    enter(FormQ_A->Edit1);
    EXPECT_FALSE(FormQ_A->isVisible());
    EXPECT_EQ(FormEditData->StringGrid1.cell(4, 2), "4");
}

TEST_F(LessonTest, ReadOnlyBaseAtTheEndKeepsTheDrillAndWritesNoRecord) {
    chooseRun("2", "1");
    ::chmod(file("words.DBT").c_str(), 0444);
    ::chmod(home.path().c_str(), 0555);
    {
        testutil::Unprivileged nobody;
        answer("котка");
    }
    ::chmod(home.path().c_str(), 0777);
    const QStringList shown = dialogs.take();
    // The answers log cannot be created either: that is said first, once.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "error: Cannot create file \"" +
                            QString::fromStdString(file("ANSWERS.tsv")) + "\". Permission denied.");
    EXPECT_TRUE(shown[1].startsWith("error: Cannot create file")) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].contains("words.DBT")) << shown[1].toStdString();
    EXPECT_TRUE(FormQ_A->isVisible());
    EXPECT_FALSE(std::filesystem::exists(file("HISTORY.log")));
    EXPECT_EQ(FormEditData->StringGrid1.cell(4, 2), "1");
    // The learner can still leave.
    QTest::mouseClick(FormQ_A->Button1, Qt::LeftButton);
    EXPECT_FALSE(FormQ_A->isVisible());
    EXPECT_TRUE(FormChoice->isVisible());
}

TEST_F(LessonTest, SentencesWithAWordStartTheirLesson) {
    dialogs.inputAnswers.push_back("HOUSE");
    FormChoice->WithWord->setEnabled(true);
    FormChoice->WithWord->trigger();
    EXPECT_EQ(dialogs.take(), QStringList{"input: " + q("Изречения с определена дума") + " / " +
                                          q("Въведи думата на английски")});
    EXPECT_TRUE(FormQ_A->isVisible());
    EXPECT_EQ(FormChoice->MaskEdit2->text(), "1");
    EXPECT_EQ(FormQ_A->Label1->text(), "house - 4");
}

TEST_F(LessonTest, CounterResetOpensTheEditorModally) {
    QTimer::singleShot(0, FormEditData, [] {
        EXPECT_TRUE(FormEditData->isVisible());
        EXPECT_TRUE(FormEditData->isModal());
        FormEditData->close();
    });
    FormChoice->N5->trigger();
    EXPECT_FALSE(FormEditData->isVisible());
    EXPECT_EQ(FormEditData->StringGrid1.cell(4, 2), "0");
    EXPECT_EQ(FormEditData->StringGrid1.cell(4, 3), "");
    EXPECT_EQ(FormEditData->StringGrid1.cell(4, 4), "0");
}

TEST_F(LessonTest, LeavingTheFirstQuestionInputTakesItsNumber) {
    ASSERT_TRUE(testutil::activate(FormChoice));
    // With Tab: the number is taken and the lesson asks from it.
    testutil::clickAt(FormChoice->MaskEdit1);
    testutil::typeKeys(FormChoice, "3");
    testutil::pressKey(FormChoice, Qt::Key_Tab);
    EXPECT_EQ(FormChoice->FirstQuestion, 3);
    EXPECT_EQ(FormChoice->focusWidget(), FormChoice->MaskEdit2);
    EXPECT_EQ(dialogs.take(), QStringList{});
    // With the mouse: a number beyond the base is refused where it was typed.
    testutil::clickAt(FormChoice->MaskEdit1);
    testutil::typeKeys(FormChoice, "9");
    testutil::clickAt(FormChoice->MaskEdit2);
    EXPECT_EQ(FormChoice->FirstQuestion, 9);
    EXPECT_EQ(dialogs.take(), QStringList{"message: " + q("Няма толкова въпроси в базата данни")});
    EXPECT_EQ(FormChoice->focusWidget(), FormChoice->MaskEdit1);
    testutil::pressKey(FormChoice, Qt::Key_Backspace);
    testutil::typeKeys(FormChoice, "2");
    testutil::clickAt(FormChoice->MaskEdit2);
    EXPECT_EQ(FormChoice->FirstQuestion, 2);
    testutil::typeKeys(FormChoice, "1");
    testutil::pressKey(FormChoice, Qt::Key_Return);
    ASSERT_TRUE(FormQ_A->isVisible());
    EXPECT_EQ(FormQ_A->drill.currentRow(), 2);
}

// On a base of more than 99 999 records the first-question input takes as
// many digits as the record count has, and shows them all; on a smaller base
// it keeps its five.
TEST_F(LessonTest, ALargeBaseTakesALessonFromBeyondTheFiveDigitNumbers) {
    EXPECT_EQ(FormChoice->MaskEdit1->maxLength(), 5);
    testutil::TempDir other;
    std::string base;
    for (int i = 1; i <= 123456; ++i)
        base += "w" + std::to_string(i) + "\t" + cp("д") + std::to_string(i) + "\t\t\t\t\r\n";
    writeBytes(other.file("big.DBT"), base);
    writeBytes(file("WORDS.DBT"), "WORDS\r\n");
    dialogs.openAnswers.push_back(QString::fromStdString(other.file("big.DBT")));
    FormChoice->FileLoad->trigger();
    dialogs.take();
    ASSERT_TRUE(testutil::activate(FormChoice));
    testutil::clickAt(FormChoice->MaskEdit1);
    testutil::typeKeys(FormChoice, "1200001");
    EXPECT_EQ(FormChoice->MaskEdit1->text(), "120000") << "six digits, as many as the count's";
    const QLineEdit* box = FormChoice->MaskEdit1;
    EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(box->text()),
              box->width() - 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4)
        << "all digits in sight";
    EXPECT_EQ(box->geometry(), QRect(347, 0, 65, 29));
    if (const char* dir = std::getenv("TRAINER_SCREENSHOTS"))
        FormChoice->grab(QRect(0, 0, 450, 40)).save(QString(dir) + "/first-question.png");
    testutil::pressKey(FormChoice, Qt::Key_Return);
    EXPECT_EQ(FormChoice->FirstQuestion, 120000);
    EXPECT_EQ(dialogs.take(), QStringList{});
    testutil::clickAt(FormChoice->MaskEdit2);
    testutil::typeKeys(FormChoice, "1");
    testutil::pressKey(FormChoice, Qt::Key_Return);
    ASSERT_TRUE(FormQ_A->isVisible());
    EXPECT_EQ(FormQ_A->Label1->text(), "w120000 - 120000");
    answer("д120000");
    EXPECT_FALSE(FormQ_A->isVisible());
    EXPECT_NE(readBytes(file("HISTORY.log")).find(cp("! Английски ! 120000 !    1 !")),
              std::string::npos);

    // A smaller base: five digits again.
    writeBytes(other.file("small.DBT"), "a\tb\t\t\t\t\r\n");
    dialogs.openAnswers.push_back(QString::fromStdString(other.file("small.DBT")));
    FormChoice->FileLoad->trigger();
    EXPECT_EQ(FormChoice->MaskEdit1->maxLength(), 5);
}

class DrillPositionTest : public LessonTest {};

TEST_F(DrillPositionTest, BrokenFileAtStartIsReportedAndTheWindowKeepsItsPlace) {
    struct Case {
        std::string bytes;
        QString error;
        QPoint pos;
    };
    const Case cases[] = {
        {"abc\r\n5\r\n", "error: 'abc' is not a valid integer value.", QPoint(341, 199)},
        {"60\r\n", "error: List index out of bounds (1)", QPoint(60, 199)},
        {"70\r\n$1G\r\n", "error: '$1G' is not a valid integer value.", QPoint(70, 199)},
    };
    for (const auto& c : cases) {
        writeBytes(file("position2.po"), c.bytes);
        restart();
        EXPECT_TRUE(dialogs.take().contains(c.error)) << c.bytes;
        EXPECT_EQ(FormQ_A->pos(), c.pos) << c.bytes;
        // The drill still runs.
        chooseRun("2", "1");
        EXPECT_EQ(FormQ_A->Label1->text(), q("cat - 2")) << c.bytes;
    }
}

TEST_F(DrillPositionTest, UnwritableFileAtCloseIsReportedAndTheLessonLeft) {
    chooseRun("2", "1");
    ASSERT_TRUE(FormQ_A->isVisible());
    dialogs.take();
    ::chmod(home.path().c_str(), 0555);
    {
        testutil::Unprivileged nobody;
        QTest::mouseClick(FormQ_A->Button1, Qt::LeftButton);
    }
    ::chmod(home.path().c_str(), 0777);
    EXPECT_EQ(dialogs.take(),
              QStringList{"error: Cannot create file \"" +
                          QString::fromStdString(file("POSITION2.PO")) + "\". Permission denied."});
    EXPECT_FALSE(FormQ_A->isVisible());
    EXPECT_TRUE(FormChoice->isVisible());
    EXPECT_FALSE(std::filesystem::exists(file("POSITION2.PO")));
}

class HistoryListTest : public testutil::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        writeBytes(file("History.LOG"), kHeader + "\r\nr1\r\nr2\r\nr3\r\nr4\r\n");
        start();
        dialogs.take();
    }
    QListWidget* list() { return FormChoice->ListBoxHistory; }
};

TEST_F(HistoryListTest, HeaderStaysUnselectedAndSelectedRecordsAreDeleted) {
    ASSERT_EQ(list()->count(), 5);
    EXPECT_FALSE(FormChoice->ButtonDeleteHistory->isEnabled());
    list()->setCurrentRow(0);
    EXPECT_FALSE(list()->item(0)->isSelected());
    EXPECT_FALSE(FormChoice->ButtonDeleteHistory->isEnabled());
    list()->setCurrentRow(1);
    list()->item(3)->setSelected(true);
    list()->item(4)->setSelected(true);
    list()->item(0)->setSelected(true);
    EXPECT_FALSE(list()->item(0)->isSelected());
    EXPECT_TRUE(FormChoice->ButtonDeleteHistory->isEnabled());
    QTest::mouseClick(FormChoice->ButtonDeleteHistory, Qt::LeftButton);
    EXPECT_EQ(readBytes(file("History.LOG")), kHeader + "\r\nr2\r\n");
    EXPECT_EQ(list()->count(), 2);
    EXPECT_FALSE(FormChoice->ButtonDeleteHistory->isEnabled());
}

TEST_F(HistoryListTest, UnreadableLogIsReportedAndTheListKept) {
    ::chmod(file("History.LOG").c_str(), 0);
    {
        testutil::Unprivileged nobody;
        FormChoice->hide();
        FormChoice->show();
    }
    const QStringList shown = dialogs.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("error: Cannot open file")) << shown[0].toStdString();
    EXPECT_EQ(list()->count(), 5);
}

} // namespace
