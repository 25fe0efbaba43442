#include "../core/TimeZone.h"
#include "FormsFixture.h"

#include "base/Grid.h"
#include "lesson/AnswerLog.h"
#include "lesson/Calendar.h"
#include "lesson/History.h"
#include "lesson/Progress.h"
#include "lesson/Schedule.h"
#include "ui/Widgets.h"
#include "ui/statistics/Statistics.h"

#include <QAccessible>
#include <QAction>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedBarSeries>
#include <QTableWidget>

#include <clocale>
#include <filesystem>
#include <random>

namespace {

using lesson::Direction;
using testutil::cp;
using testutil::q;
using testutil::readBytes;
using testutil::utc;
using testutil::writeBytes;

// Today is 2 January 2027, 10:00 in Sofia.
std::tm historyClock() {
    std::tm t{};
    t.tm_year = 127;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 10;
    return t;
}

std::string historyRecord(const char* date, int count) {
    lesson::LessonDescription d{cp("Въпросите са Английски"), "1", count, cp("Без сортиране"),
                                "words.DBT"};
    std::string line = lesson::makeHistoryRecord(d, historyClock, {});
    return line.replace(30, 8, date);
}

class ProgressTest : public testutil::FormsTest {
protected:
    testutil::TimeZone sofia{"Europe/Sofia"};
    std::string kotka = cp("котка"), kuche = cp("куче"), luna = cp("луна"), kashta = cp("къща"),
                slance = cp("слънце");

    void SetUp() override {
        FormsTest::SetUp();
        std::setlocale(LC_TIME, "C");
        writeBytes(file("words.DBT"), cp("WORDS\tдуми\tуордс\t\t\t\r\n"
                                         "cat\tкотка\tкет\t2\t\t\r\n"
                                         "dog\tкуче\tдог\t0\t1\t\r\n"
                                         "house\tкъща\tхаус\t-1\t\t\r\n"
                                         "sun\tслънце\tсан\t\t\t\r\n"
                                         "moon\tлуна\tмуун\t3\t-2\t\r\n"));
        writeBytes(file("sentences.DBT"), "s\r\n");
        // Due today with English questions: cat (since 30 December), dog (since
        // 1 January), moon (today); with Bulgarian questions: house; sun tomorrow.
        std::string log;
        auto add = [&](std::time_t when, std::string_view english, std::string_view bulgarian,
                       Direction direction, bool right, int pass) {
            log +=
                lesson::answerLine(when, "words.DBT", {english, bulgarian, direction, right, pass});
        };
        add(utc(2026, 12, 29, 18, 0), "cat", kotka, Direction::English, true, 1);
        add(utc(2026, 12, 31, 18, 0), "dog", kuche, Direction::English, false, 1);
        add(utc(2026, 12, 31, 18, 1), "dog", kuche, Direction::English, true, 2);
        add(utc(2027, 1, 1, 7, 0), "moon", luna, Direction::English, true, 1);
        add(utc(2027, 1, 1, 7, 5), "house", kashta, Direction::Bulgarian, true, 1);
        add(utc(2027, 1, 2, 6, 0), "sun", slance, Direction::English, true, 1);
        writeBytes(file("ANSWERS.tsv"),
                   std::string(lesson::answersLogHeader()) + "\n" + log + "a broken line\n");
        // Lessons before the log began, and those since.
        std::string history = lesson::historyHeader() + "\r\n";
        for (const auto& [date, count] : std::vector<std::pair<const char*, int>>{{"12/20/26", 10},
                                                                                  {"12/21/26", 6},
                                                                                  {"12/29/26", 1},
                                                                                  {"12/31/26", 1},
                                                                                  {"01/01/27", 2},
                                                                                  {"01/02/27", 1}})
            history += historyRecord(date, count) + "\r\n";
        writeBytes(file("HISTORY.log"), history);
        writeBytes(file("TORVIK.INI"), settings());

        ui::createForms();
        FormChoice->progress().clock = [] { return utc(2027, 1, 2, 8, 0); };
        FormChoice->clock = historyClock;
        FormChoice->show();
        QApplication::processEvents();
        // The due count follows the first showing once the log is read.
        ASSERT_TRUE(testutil::waitUntil([] { return !FormChoice->LabelDue->text().isEmpty(); }));
        dialogs.take();
    }
    // The figures below are SM-2's, the scheduler these tests choose; FsrsTest
    // has FSRS-6's.
    virtual std::string settings() const { return "Scheduler=SM-2\r\n"; }
    static void type(QWidget* target, const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &press);
        }
    }
    void answer(const char* utf8) {
        type(FormQ_A->Edit1, q(utf8));
        QTest::keyClick(FormQ_A->Edit1, Qt::Key_Return);
    }
    // Opens "Напредък" on the menu bar and clicks `item`, as the learner does.
    void clickProgressItem(QAction* item) {
        QMenuBar* bar = FormChoice->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(FormChoice->MenuProgress->menuAction()).center());
        ASSERT_TRUE(testutil::waitUntil([] { return FormChoice->MenuProgress->isVisible(); }));
        QTest::mouseClick(FormChoice->MenuProgress, Qt::LeftButton, {},
                          FormChoice->MenuProgress->actionGeometry(item).center());
        QApplication::processEvents();
    }
    std::string logAfterFixture() const {
        const std::string all = readBytes(file("ANSWERS.tsv"));
        const std::string mark = "a broken line\n";
        return all.substr(all.find(mark) + mark.size());
    }
};

TEST_F(ProgressTest, TheProgressMenuComesAfterTheOtherItems) {
    QStringList bar;
    for (QAction* a : FormChoice->menuBar()->actions())
        bar << ui::plainCaption(a->text());
    // The program's own items keep their places; other menus may follow them.
    const QStringList own{
        q("Файл"), q("Избор на въпроси"),       q("Сортиране"), q("С дума"), q("Помощ"), q("Изход"),
        "!",       q("Разбиване файла на думи")};
    EXPECT_EQ(bar.mid(0, own.size()), own);
    EXPECT_GE(bar.indexOf(q("Напредък")), own.size());
    EXPECT_EQ(FormChoice->QuestionChoice->menu(), nullptr) << "still a command of its own";
    QStringList items;
    for (QAction* a : FormChoice->MenuProgress->actions())
        items << ui::plainCaption(a->text());
    EXPECT_EQ(items, (QStringList{q("Преговор за днес"), q("Статистика")}));
}

TEST_F(ProgressTest, TheMainWindowShowsHowManyAreDueInTheDirection) {
    EXPECT_EQ(FormChoice->LabelDue->text(), q("За преговор днес: 3"));
    if (const char* dir = std::getenv("TRAINER_SCREENSHOTS"))
        FormChoice->grab().save(QString(dir) + "/main.png");
    FormChoice->QuestionChoice->trigger();
    EXPECT_EQ(FormChoice->LabelDue->text(), q("За преговор днес: 1"));
    FormChoice->QuestionChoice->trigger();
    EXPECT_EQ(FormChoice->LabelDue->text(), q("За преговор днес: 3"));
}

// The fixture's log by FSRS-6 with its default parameters: cat (right on 29
// December, S = 2.31) is due since 31 December, dog (wrong on 31 December,
// S = 0.21) since 1 January; moon and house, right on 1 January, come on the
// 3rd at 0.90 and today at 0.97.
class FsrsTest : public ProgressTest {
protected:
    std::string settings() const override { return "SpeakQuestions=0\r\n"; }
};

TEST_F(FsrsTest, TheDueCountAndTheReviewFollowFsrsByDefault) {
    EXPECT_EQ(FormChoice->LabelDue->text(), q("За преговор днес: 2"));
    FormChoice->QuestionChoice->trigger();
    EXPECT_EQ(FormChoice->LabelDue->text(), q("За преговор днес: 0"));
    FormChoice->QuestionChoice->trigger();
    clickProgressItem(FormChoice->ReviewToday);
    ASSERT_TRUE(FormQ_A->isVisible());
    EXPECT_EQ(FormChoice->MaskEdit2->text(), "2");
    EXPECT_EQ(FormQ_A->Label1->text(), "cat - 2");
    answer("котка");
    EXPECT_EQ(FormQ_A->Label1->text(), "dog - 3");
}

// A whole review through the real windows: the menu by mouse, the answers by keys.
TEST_F(ProgressTest, AReviewLessonAsksTheDueRecordsMostOverdueFirst) {
    clickProgressItem(FormChoice->ReviewToday);
    ASSERT_TRUE(FormQ_A->isVisible());
    EXPECT_FALSE(FormChoice->isVisible());
    EXPECT_EQ(FormQ_A->windowTitle(), q("Преговор за днес - words.DBT"));
    EXPECT_EQ(FormChoice->MaskEdit1->text(), "1");
    EXPECT_EQ(FormChoice->MaskEdit2->text(), "3");
    EXPECT_EQ(FormQ_A->Label1->text(), "cat - 2");
    answer("котка");
    EXPECT_EQ(FormQ_A->Label1->text(), "dog - 3");
    answer("котка");
    EXPECT_EQ(FormQ_A->Label1->text(), "moon - 6");
    answer("луна");
    EXPECT_EQ(FormQ_A->Label1->text(), "dog - 3") << "the repeat pass";
    answer("куче");
    EXPECT_FALSE(FormQ_A->isVisible());
    ASSERT_TRUE(FormChoice->isVisible());

    EXPECT_EQ(logAfterFixture(),
              "2027-01-02T10:00:00+02:00\twords.DBT\tcat\tкотка\ten-bg\tright\t1\n"
              "2027-01-02T10:00:00+02:00\twords.DBT\tdog\tкуче\ten-bg\twrong\t1\n"
              "2027-01-02T10:00:00+02:00\twords.DBT\tmoon\tлуна\ten-bg\tright\t1\n"
              "2027-01-02T10:00:00+02:00\twords.DBT\tdog\tкуче\ten-bg\tright\t2\n");
    EXPECT_EQ(readBytes(file("words.DBT")), cp("WORDS\tдуми\tуордс\t\t\t\r\n"
                                               "cat\tкотка\tкет\t1\t\t\r\n"
                                               "dog\tкуче\tдог\t0\t1\t\r\n"
                                               "house\tкъща\tхаус\t-1\t\t\r\n"
                                               "sun\tслънце\tсан\t\t\t\r\n"
                                               "moon\tлуна\tмуун\t2\t-2\t\r\n"));
    const std::string history = readBytes(file("HISTORY.log"));
    EXPECT_NE(history.find(cp("! Английски !      1 !    3 ! 01/02/27 ! 10:00:00 ! Без "
                              "сортиране ! words.DBT\r\n")),
              std::string::npos);
    // All reviewed: dog comes back tomorrow, cat and moon in six days.
    EXPECT_EQ(FormChoice->LabelDue->text(), q("За преговор днес: 0"));
    dialogs.take();
    clickProgressItem(FormChoice->ReviewToday);
    EXPECT_EQ(dialogs.take(), QStringList{"message: " + q("Днес няма въпроси за преговор")});
    EXPECT_FALSE(FormQ_A->isVisible());
    EXPECT_TRUE(FormChoice->isVisible());
    // An ordinary lesson after it names the sort mode again.
    FormChoice->MaskEdit2->setText("1");
    QTest::keyClick(FormChoice->MaskEdit2, Qt::Key_Return);
    ASSERT_TRUE(FormQ_A->isVisible());
    EXPECT_EQ(FormQ_A->windowTitle(), q("Без сортиране - words.DBT"));
}

TEST_F(ProgressTest, ALogThatCannotBeWrittenIsReportedOnceAndTheLessonGoesOn) {
    std::filesystem::remove(file("ANSWERS.tsv"));
    std::filesystem::create_directory(file("ANSWERS.tsv"));
    FormChoice->QuestionChoice->trigger(); // Bulgarian questions
    FormChoice->MaskEdit1->setText("2");
    QTest::keyClick(FormChoice->MaskEdit1, Qt::Key_Return);
    FormChoice->MaskEdit2->setText("2");
    QTest::keyClick(FormChoice->MaskEdit2, Qt::Key_Return);
    dialogs.take();
    answer("cat");
    answer("wrong");
    answer("dog");
    EXPECT_EQ(dialogs.take(),
              QStringList{"error: Cannot create file \"" +
                          QString::fromStdString(file("ANSWERS.tsv")) + "\". Is a directory."});
    EXPECT_FALSE(FormQ_A->isVisible()) << "the lesson ended as always";
    EXPECT_NE(readBytes(file("HISTORY.log")).find(cp("! Български !      2 !    2 !")),
              std::string::npos);
}

TEST_F(ProgressTest, AnOrdinaryLessonLogsItsAnswersWithTheirDirectionAndPass) {
    FormChoice->QuestionChoice->trigger(); // Bulgarian questions
    FormChoice->MaskEdit1->setText("5");
    QTest::keyClick(FormChoice->MaskEdit1, Qt::Key_Return);
    FormChoice->MaskEdit2->setText("2");
    QTest::keyClick(FormChoice->MaskEdit2, Qt::Key_Return);
    answer("no");
    answer("moon");
    answer("sun");
    EXPECT_FALSE(FormQ_A->isVisible());
    EXPECT_EQ(logAfterFixture(),
              "2027-01-02T10:00:00+02:00\twords.DBT\tsun\tслънце\tbg-en\twrong\t1\n"
              "2027-01-02T10:00:00+02:00\twords.DBT\tmoon\tлуна\tbg-en\tright\t1\n"
              "2027-01-02T10:00:00+02:00\twords.DBT\tsun\tслънце\tbg-en\tright\t2\n");
}

// The bars of `color` in a chart as the learner sees it: the height of every
// run of plot-area columns that hold the colour, left to right.
std::vector<int> barHeights(QChartView* view, const QColor& color) {
    const QImage shot = view->grab().toImage();
    const QRect plot = view->chart()->plotArea().toAlignedRect().intersected(shot.rect());
    std::vector<int> heights;
    int current = 0;
    for (int x = plot.left(); x <= plot.right(); ++x) {
        int column = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            if (shot.pixelColor(x, y).rgb() == color.rgb()) ++column;
        if (column > 0) {
            current = std::max(current, column);
        } else if (current > 0) {
            heights.push_back(current);
            current = 0;
        }
    }
    if (current > 0) heights.push_back(current);
    return heights;
}

QList<qreal> values(QChartView* view, int series, int set) {
    auto* bars = qobject_cast<QAbstractBarSeries*>(view->chart()->series().at(series));
    QList<qreal> out;
    const QBarSet* s = bars->barSets().at(set);
    for (int i = 0; i < s->count(); ++i)
        out << s->at(i);
    return out;
}

TEST_F(ProgressTest, TheStatisticsWindowShowsTheFiguresAsCharts) {
    clickProgressItem(FormChoice->Statistics);
    auto* w = static_cast<TFormStatistics*>(FormChoice->FormStatistics);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->windowTitle(), q("Статистика"));
    EXPECT_TRUE(FormChoice->isVisible()) << "the main window stays";

    EXPECT_EQ(w->LabelSummary->text(),
              q("Дни подред с урок: 3 (най-много: 3)    Отговори в дневника: 6, повредени "
                "редове: 1    Уроци в историята: 6 (въпроси: 21), от 20.12.2026"));
    // The last 28 days end today; 20 and 21 December come from the history.
    QList<qreal> logged(28, 0), fromHistory(28, 0), lessons(28, 0);
    const int dec20 = 14, dec21 = 15, dec29 = 23, dec31 = 25, jan1 = 26, jan2 = 27;
    fromHistory[dec20] = 10;
    fromHistory[dec21] = 6;
    logged[dec29] = 1;
    logged[dec31] = 2;
    logged[jan1] = 2;
    logged[jan2] = 1;
    for (const int d : {dec20, dec21, dec29, dec31, jan1, jan2})
        lessons[d] = 1;
    lessons[jan1] = 1;
    EXPECT_EQ(values(w->ChartAnswers, 0, 0), logged);
    EXPECT_EQ(values(w->ChartAnswers, 0, 1), fromHistory);
    EXPECT_EQ(values(w->ChartLessons, 0, 0), lessons);
    auto* share = qobject_cast<QLineSeries*>(w->ChartRightFirst->chart()->series().at(0));
    EXPECT_EQ(share->points(),
              (QList<QPointF>{{dec29, 100}, {dec31, 0}, {jan1, 100}, {jan2, 100}}));
    QList<qreal> dueEnglish(14, 0), dueBulgarian(14, 0);
    dueEnglish[0] = 3;
    dueEnglish[1] = 1;
    dueBulgarian[0] = 1;
    EXPECT_EQ(values(w->ChartDue, 0, 0), dueEnglish);
    EXPECT_EQ(values(w->ChartDue, 0, 1), dueBulgarian);
    // The word list's marker is no record to count.
    EXPECT_EQ(values(w->ChartCounters, 0, 0), (QList<qreal>{1, 0, 1, 1, 0, 1, 1}));
    EXPECT_EQ(values(w->ChartCounters, 0, 1), (QList<qreal>{3, 1, 0, 0, 1, 0, 0}));
    ASSERT_EQ(w->GridHardest->rowCount(), 3);
    EXPECT_EQ(w->GridHardest->item(0, 0)->text(), "dog");
    EXPECT_EQ(w->GridHardest->item(0, 2)->text(), "1");
    EXPECT_EQ(w->GridHardest->item(0, 3)->text(), "2");
    EXPECT_EQ(w->GridHardest->item(1, 0)->text(), "moon");
    EXPECT_EQ(w->GridHardest->item(2, 1)->text(), q("котка"));

    // What the learner sees: the bars stand as high as their figures.
    if (const char* dir = std::getenv("TRAINER_SCREENSHOTS"))
        w->grab().save(QString(dir) + "/statistics.png");
    const auto history = barHeights(w->ChartAnswers, QColor(150, 150, 150));
    ASSERT_EQ(history.size(), 2u);
    EXPECT_NEAR(double(history[0]) / history[1], 10.0 / 6.0, 0.1);
    const auto logBars = barHeights(w->ChartAnswers, QColor(52, 101, 164));
    ASSERT_EQ(logBars.size(), 4u) << "29 and 31 December, 1 and 2 January";
    EXPECT_NEAR(double(logBars[1]) / logBars[0], 2.0, 0.15);
    EXPECT_EQ(logBars[1], logBars[2]);
    EXPECT_EQ(logBars[3], logBars[0]);
    const auto lessonBars = barHeights(w->ChartLessons, QColor(78, 154, 6));
    EXPECT_EQ(lessonBars.size(), 6u) << "one lesson on each of six days";
    EXPECT_NEAR(double(history[0]) / logBars[0], 10.0, 1.0);
    const auto dueEnglishBars = barHeights(w->ChartDue, QColor(52, 101, 164));
    ASSERT_EQ(dueEnglishBars.size(), 2u);
    EXPECT_NEAR(double(dueEnglishBars[0]) / dueEnglishBars[1], 3.0, 0.15);
    EXPECT_EQ(barHeights(w->ChartDue, QColor(245, 121, 0)).size(), 1u);
    EXPECT_FALSE(barHeights(w->ChartRightFirst, QColor(204, 0, 0)).empty()) << "the line is drawn";
}

// The count of logged answers that the window's summary line gives.
int loggedAnswers(TFormStatistics* w) {
    const QRegularExpressionMatch m =
        QRegularExpression(q("Отговори в дневника: (\\d+)")).match(w->LabelSummary->text());
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The window shows the figures of the moment it is opened.
TEST_F(ProgressTest, TheStatisticsWindowShowsALessonJustEnded) {
    FormChoice->Statistics->trigger();
    auto* w = static_cast<TFormStatistics*>(FormChoice->FormStatistics);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(values(w->ChartAnswers, 0, 0).back(), 1);
    EXPECT_EQ(values(w->ChartDue, 0, 0).front(), 3);
    const int logged = loggedAnswers(w);
    w->close();
    FormChoice->ReviewToday->trigger();
    answer("котка");
    answer("куче");
    answer("луна");
    ASSERT_FALSE(FormQ_A->isVisible());
    FormChoice->Statistics->trigger();
    EXPECT_EQ(FormChoice->FormStatistics, w) << "the same window";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(values(w->ChartAnswers, 0, 0).back(), 4);
    EXPECT_EQ(values(w->ChartLessons, 0, 0).back(), 2);
    EXPECT_EQ(values(w->ChartDue, 0, 0).front(), 0);
    EXPECT_EQ(loggedAnswers(w), logged + 3) << "the summary counts the answers just logged";
}

// What a screen reader reads of a control.
QString accessible(QWidget* w, QAccessible::Text text) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(text) : QString();
}

TEST_F(ProgressTest, TheStatisticsWindowClosesByEscAndCtrlW) {
    clickProgressItem(FormChoice->Statistics);
    auto* w = static_cast<TFormStatistics*>(FormChoice->FormStatistics);
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* name;
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"Esc in the table", w->GridHardest, Qt::Key_Escape, Qt::NoModifier},
        {"Ctrl+W on a chart", w->ChartDue, Qt::Key_W, Qt::ControlModifier},
        {"Esc on a chart", w->ChartAnswers, Qt::Key_Escape, Qt::NoModifier},
        {"Ctrl+W in the table", w->GridHardest, Qt::Key_W, Qt::ControlModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!w->isVisible()) clickProgressItem(FormChoice->Statistics);
        ASSERT_TRUE(testutil::activate(w));
        c.focus->setFocus(Qt::TabFocusReason);
        testutil::pressKey(w, c.key, c.modifiers);
        QApplication::processEvents();
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(FormChoice->isVisible()) << "the main window stays";
    }
    testutil::pressKey(FormChoice, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(FormChoice->isVisible()) << "the keys are the statistics window's own";
}

TEST_F(ProgressTest, TheChartsTellTheirFiguresToAScreenReader) {
    clickProgressItem(FormChoice->Statistics);
    auto* w = static_cast<TFormStatistics*>(FormChoice->FormStatistics);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    struct Case {
        QChartView* chart;
        const char* name;
        const char* description;
    } cases[] = {
        {w->ChartAnswers, "Отговори по дни",
         "Отговори по дни: 20.12.2026 — 10 от историята; 21.12.2026 — 6 от историята; "
         "29.12.2026 — 1; 31.12.2026 — 2; 01.01.2027 — 2; 02.01.2027 — 1"},
        {w->ChartLessons, "Уроци по дни",
         "Уроци по дни: 20.12.2026 — 1; 21.12.2026 — 1; 29.12.2026 — 1; 31.12.2026 — 1; "
         "01.01.2027 — 1; 02.01.2027 — 1"},
        {w->ChartRightFirst, "Верни първи отговори по дни, %",
         "Верни първи отговори по дни, %: 29.12.2026 — 100%; 31.12.2026 — 0%; 01.01.2027 — "
         "100%; 02.01.2027 — 100%"},
        {w->ChartDue, "За преговор в следващите дни",
         "За преговор в следващите дни: днес — английски: 3, български: 1; 03.01.2027 — "
         "английски: 1, български: 0"},
        {w->ChartCounters, "Записи по стойност на брояча",
         "Записи по стойност на брояча: няма — английски: 1, български: 3; -2 — английски: 0, "
         "български: 1; -1 — английски: 1, български: 0; 0 — английски: 1, български: 0; 1 — "
         "английски: 0, български: 1; 2 — английски: 1, български: 0; 3 — английски: 1, "
         "български: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(accessible(c.chart, QAccessible::Name), q(c.name));
        EXPECT_EQ(accessible(c.chart, QAccessible::Description), q(c.description));
    }
    EXPECT_EQ(accessible(w->GridHardest, QAccessible::Name), q("Най-трудните записи"));
    EXPECT_EQ(accessible(w->GridHardest, QAccessible::Description), w->LabelHardestOrder->text());
    EXPECT_TRUE(w->LabelHardestOrder->isVisible());
    EXPECT_EQ(w->LabelHardestOrder->text(),
              q("Най-много грешни отговори в дневника отгоре, при равен брой — по-големият брояч "
                "на грешки от посоките, в които записът е питан. Празен брояч (непитана посока) и "
                "брояч, който не е число, не се броят."));

    // Four full weeks of answers, and counters of every value: a summary.
    lesson::Figures many;
    many.today = lesson::dayNumber({2027, 1, 2});
    for (int i = 0; i < lesson::kChartDays; ++i)
        many.lastDays.push_back({many.today - lesson::kChartDays + 1 + i, 10 + i, false, 1, 4, 2});
    many.dueNext.assign(lesson::kDueDays, {2, 1});
    for (int v = -10; v <= 20; ++v)
        many.counters.push_back({lesson::CounterBucket::Kind::Value, v, 1, v == 5 ? 9 : 0});
    w->showFigures(many);
    const struct {
        QChartView* chart;
        const char* description;
    } summaries[] = {
        {w->ChartAnswers, "Отговори по дни: 28 дни, общо 658, най-много 37 на 02.01.2027"},
        {w->ChartLessons, "Уроци по дни: 28 дни, общо 28, най-много 1 на 06.12.2026"},
        {w->ChartRightFirst, "Верни първи отговори по дни, %: 28 дни, от 50% до 50%"},
        {w->ChartDue,
         "За преговор в следващите дни: общо — английски: 28, български: 14; най-много "
         "при днес"},
        {w->ChartCounters, "Записи по стойност на брояча: общо — английски: 31, български: 9; "
                           "най-много при 5"},
    };
    for (const auto& s : summaries)
        EXPECT_EQ(accessible(s.chart, QAccessible::Description), q(s.description));
}

} // namespace

namespace {

// The columns of a button's caption drawn on it: the first and the last with
// a pixel darker than the button's face, inside its frame.
std::pair<int, int> captionInk(QPushButton* button) {
    const QImage image = button->grab().toImage();
    const int face = qGray(image.pixel(image.width() / 2, 3));
    int first = image.width(), last = -1;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x)
            if (qGray(image.pixel(x, y)) < face - 40) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// The schedule's buttons as the learner sees them: the caption whole, with
// room between it and the frame on both sides.
TEST_F(FsrsTest, TheScheduleButtonsHaveRoomForTheirCaptions) {
    clickProgressItem(FormChoice->Statistics);
    auto* w = static_cast<TFormStatistics*>(FormChoice->FormStatistics);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(testutil::activate(w));
    for (QPushButton* button : {w->ButtonFit, w->ButtonCancelFit}) {
        SCOPED_TRACE(button->text().toStdString());
        const auto [first, last] = captionInk(button);
        ASSERT_LE(first, last) << "the caption is drawn";
        const int room = button->fontMetrics().averageCharWidth() + 2;
        EXPECT_GE(first, room) << "room on the left";
        EXPECT_GE(button->width() - 1 - last, room) << "room on the right";
    }
}

// With no review yet measured the figures say so, and a review lesson's
// answers are measured the moment it ends.
TEST_F(FsrsTest, TheMeasuredRetentionIsADashUntilThereAreReviews) {
    clickProgressItem(FormChoice->Statistics);
    auto* w = static_cast<TFormStatistics*>(FormChoice->FormStatistics);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->LabelSchedule->text().startsWith(q("Измерено задържане: — (от 0 преговора)")))
        << w->LabelSchedule->text().toStdString();
    for (int row : {0, 1})
        for (int col : {1, 2})
            EXPECT_EQ(w->GridSchedulers->item(row, col)->text(), q("—"));
    EXPECT_EQ(w->GridSchedulers->item(1, 3)->text(), "0");
    w->close();

    clickProgressItem(FormChoice->ReviewToday);
    answer("котка");
    answer("куче");
    ASSERT_FALSE(FormQ_A->isVisible());
    clickProgressItem(FormChoice->Statistics);
    EXPECT_TRUE(w->LabelSchedule->text().startsWith(q("Измерено задържане: 1.00 (от 2 преговора)")))
        << w->LabelSchedule->text().toStdString();
    EXPECT_EQ(w->GridSchedulers->item(1, 3)->text(), "2");
    EXPECT_NE(w->GridSchedulers->item(1, 1)->text(), q("—"));
}

// A year and more of lessons: 10^6 first-pass answers on 20000 records, each
// record asked every few days, four in five answers right.
std::string millionAnswersLog() {
    std::string log = std::string(lesson::answersLogHeader()) + "\n";
    log.reserve(120'000'000);
    std::mt19937 random(3);
    const std::time_t start = utc(2025, 6, 1, 9, 0);
    const std::string bulgarian = cp("дума ");
    constexpr int kAnswers = 1000000, kRecords = 20000;
    for (int i = 0; i < kAnswers; ++i) {
        const int record = static_cast<int>(random() % kRecords);
        const std::string n = std::to_string(record);
        log += lesson::answerLine(
            start + static_cast<std::time_t>(i) * 48, "words.DBT",
            {"word " + n, bulgarian + n, Direction::English, random() % 5 != 0, 1});
    }
    return log;
}

// The fit of a long log by mouse: its progress bar moves while it runs and
// "Откажи" stops it, keeping nothing; the fit can then be started again.
TEST_F(FsrsTest, AFitOfAMillionAnswersShowsProgressAndIsCancelled) {
    writeBytes(file("ANSWERS.tsv"), millionAnswersLog());
    FormChoice->progress().reload();
    clickProgressItem(FormChoice->Statistics);
    auto* w = static_cast<TFormStatistics*>(FormChoice->FormStatistics);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(testutil::activate(w));
    ASSERT_TRUE(w->ButtonFit->isEnabled()) << w->LabelFit->text().toStdString();
    EXPECT_FALSE(w->ButtonCancelFit->isEnabled());

    testutil::clickAt(w->ButtonFit);
    EXPECT_EQ(w->LabelFit->text(), q("Нагласяване..."));
    EXPECT_FALSE(w->ButtonFit->isEnabled()) << "one fit at a time";
    ASSERT_TRUE(testutil::waitUntil([&] { return w->ProgressFit->value() > 0; }))
        << "the progress bar moves";
    const int shown = w->ProgressFit->value();
    testutil::clickAt(w->ButtonCancelFit);
    ASSERT_TRUE(testutil::waitUntil([&] { return w->ButtonFit->isEnabled(); }));
    EXPECT_EQ(w->LabelFit->text(), q("Нагласяването е отказано."));
    EXPECT_LT(shown, 1000) << "cancelled before its end";
    EXPECT_EQ(w->ProgressFit->value(), 0);
    EXPECT_FALSE(w->ButtonCancelFit->isEnabled());
    EXPECT_EQ(w->GridSchedulers->item(2, 1)->text(), "") << "nothing fitted";
    EXPECT_EQ(readBytes(file("TORVIK.INI")).find("FsrsParameters"), std::string::npos);
}

// A start in a folder with a long log: the main window is on screen and takes
// keys while the log is still being read; the due count follows, the one the
// whole log gives, and the next start takes it from the copy kept beside the log.
TEST(LongLog, TheMainWindowAnswersBeforeTheDueCountArrives) {
    testutil::TempDir home;
    testutil::ScriptedDialogs dialogs;
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(home.path()));
    ui::setDialogs(&dialogs);
    const testutil::TimeZone sofia{"Europe/Sofia"};
    std::string words;
    for (int r = 0; r < 300; ++r)
        words +=
            "word " + std::to_string(r) + "\t" + cp("дума ") + std::to_string(r) + "\t\t0\t0\t\r\n";
    writeBytes(home.file("words.DBT"), words);
    writeBytes(home.file("sentences.DBT"), "s\r\n");
    const std::string log = millionAnswersLog();
    writeBytes(home.file("ANSWERS.tsv"), log);
    const auto now = [] { return utc(2026, 12, 10, 8, 0); };
    const std::size_t expected = [&] {
        base::Grid table;
        table.load(words);
        return lesson::dueRows(table, lesson::summarizeAnswers(log).schedule, Direction::English,
                               lesson::localDay(now()))
            .size();
    }();
    ASSERT_GT(expected, 0u);
    const QString dueText = q("За преговор днес: ") + QString::number(expected);

    for (const char* start : {"the log read", "the copy beside it read"}) {
        SCOPED_TRACE(start);
        ui::createForms();
        FormChoice->progress().clock = now;
        FormChoice->show();
        ASSERT_TRUE(testutil::activate(FormChoice));
        dialogs.take();
        if (start == std::string("the log read")) {
            EXPECT_EQ(FormChoice->LabelDue->text(), "") << "shown before the log is read";
            testutil::clickAt(FormChoice->MaskEdit2);
            testutil::typeKeys(FormChoice, "7");
            EXPECT_EQ(FormChoice->MaskEdit2->text(), "7");
            EXPECT_EQ(FormChoice->LabelDue->text(), "") << "the keys came first";
        }
        ASSERT_TRUE(
            testutil::waitUntil([] { return !FormChoice->LabelDue->text().isEmpty(); }, 120000));
        EXPECT_EQ(FormChoice->LabelDue->text(), dueText);
        ui::destroyForms();
        EXPECT_TRUE(std::filesystem::exists(home.file(".ANSWERS.tsv.cache")));
    }
    ui::setDialogs(nullptr);
    QDir::setCurrent(oldDir);
}

// A log that cannot be read is reported once, whether its read ends before
// the first showing or after it.
class RefusedLogTest : public testutil::FormsTest {};

TEST_F(RefusedLogTest, ALogThatIsALinkIsReportedOnceAtStart) {
    testutil::TempDir elsewhere;
    writeBytes(elsewhere.file("log"), std::string(lesson::answersLogHeader()) + "\n");
    std::filesystem::create_symlink(elsewhere.file("log"), file("ANSWERS.tsv"));
    writeBytes(file("words.DBT"), "cat\tkotka\t\t0\t0\t\r\n");
    writeBytes(file("sentences.DBT"), "s\r\n");
    start();
    ASSERT_TRUE(testutil::waitUntil([&] { return dialogs.messages.size() >= 2; }, 3000));
    QTest::qWait(200); // any second report would have come by now
    const QStringList shown = dialogs.take();
    ASSERT_EQ(shown.size(), 2) << shown.join("\n").toStdString();
    EXPECT_EQ(shown[0], "message: " + q("Въпросите са Английски"));
    EXPECT_TRUE(shown[1].startsWith("error: ")) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].contains(QString::fromStdString(file("ANSWERS.tsv"))));
    EXPECT_TRUE(FormChoice->isVisible());
}

// The learner sets the retention and the scheduler in the statistics window
// by mouse and keys; the due count follows and TORVIK.INI keeps them.
TEST_F(FsrsTest, TheStatisticsWindowSetsTheRetentionAndTheScheduler) {
    clickProgressItem(FormChoice->Statistics);
    auto* w = static_cast<TFormStatistics*>(FormChoice->FormStatistics);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(testutil::activate(w));
    EXPECT_EQ(w->ComboScheduler->currentText(), "FSRS-6");
    EXPECT_EQ(w->SpinRetention->value(), 0.90);
    EXPECT_EQ(w->GridSchedulers->item(0, 0)->text(), "SM-2");
    EXPECT_EQ(w->GridSchedulers->item(2, 1)->text(), "") << "nothing fitted";
    EXPECT_FALSE(w->ButtonFit->isEnabled()) << "too few reviews";
    EXPECT_TRUE(w->LabelFit->text().contains("400"));
    if (const char* dir = std::getenv("TRAINER_SCREENSHOTS"))
        w->grab().save(QString(dir) + "/statistics.png");

    testutil::clickAt(w->SpinRetention);
    ASSERT_TRUE(testutil::waitUntil([&] { return w->SpinRetention->hasFocus(); }));
    for (int i = 0; i < 7; ++i)
        testutil::pressKey(w, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(w->SpinRetention->value(), 0.97);
    EXPECT_EQ(FormChoice->LabelDue->text(), q("За преговор днес: 3")) << "moon too";
    EXPECT_NE(readBytes(file("TORVIK.INI")).find("DesiredRetention=0.97\r\n"), std::string::npos);
    EXPECT_TRUE(w->LabelSchedule->text().contains(q("желано: 0.97")));

    testutil::clickAt(w->ComboScheduler);
    ASSERT_TRUE(testutil::waitUntil([&] { return QApplication::activePopupWidget() != nullptr; }));
    testutil::pressKey(QApplication::activePopupWidget(), Qt::Key_Down);
    testutil::pressKey(QApplication::activePopupWidget(), Qt::Key_Return);
    ASSERT_TRUE(testutil::waitUntil([&] { return w->ComboScheduler->currentIndex() == 1; }));
    EXPECT_FALSE(w->SpinRetention->isEnabled());
    EXPECT_NE(readBytes(file("TORVIK.INI")).find("Scheduler=SM-2\r\n"), std::string::npos);
    EXPECT_EQ(FormChoice->LabelDue->text(), q("За преговор днес: 3")) << "cat, dog, moon by SM-2";
}

} // namespace
