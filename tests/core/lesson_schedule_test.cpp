#include "TestHelpers.h"
#include "TimeZone.h"

#include "base/Cp1251.h"
#include "base/Grid.h"
#include "lesson/AnswerLog.h"
#include "lesson/Calendar.h"
#include "lesson/Progress.h"
#include "lesson/Schedule.h"
#include "lesson/ScheduleSettings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using lesson::Direction;
using lesson::Schedule;

int day(int y, int m, int d) {
    return lesson::dayNumber({y, m, d});
}

std::string date(int number) {
    const lesson::Date d = lesson::dateOf(number);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

// One first-pass answer of a history and the schedule it leaves.
struct Step {
    const char* on; // the day of the answer
    bool right;
    int pass;
    int interval; // then
    int easiness; // EF in hundredths
    const char* due;
};

struct History {
    const char* name;
    std::vector<Step> steps;
};

int parseDay(const char* text) {
    return *lesson::dayOfIsoTime(std::string(text) + "T12:00:00Z");
}

class Sm2Histories : public ::testing::TestWithParam<History> {};

TEST_P(Sm2Histories, GiveTheirDates) {
    Schedule schedule;
    for (const Step& s : GetParam().steps) {
        SCOPED_TRACE(std::string(s.on) + (s.right ? " right" : " wrong"));
        schedule.add("cat", "kotka", Direction::English, s.right, s.pass, parseDay(s.on));
        const auto* record = schedule.find("cat", "kotka");
        ASSERT_NE(record, nullptr);
        const lesson::Sm2& item = record->item[0];
        EXPECT_EQ(item.interval, s.interval);
        EXPECT_EQ(item.easiness, s.easiness);
        EXPECT_EQ(date(item.due), s.due);
        EXPECT_FALSE(record->item[1].scheduled) << "the other direction has its own schedule";
    }
}

// Worked by hand from the SM-2 rules: I(1) = 1, I(2) = 6, I(n) = I(n-1) * EF
// rounded up with the EF before the repetition; right is q = 5 (EF + 0.10),
// wrong q = 2 (EF - 0.32, intervals from I(1) again), EF never below 1.30.
INSTANTIATE_TEST_SUITE_P(
    Schedule, Sm2Histories,
    ::testing::Values(History{"AlwaysRightAcrossTheYearsEnd",
                              {{"2026-12-20", true, 1, 1, 260, "2026-12-21"},
                               {"2026-12-21", true, 1, 6, 270, "2026-12-27"},
                               {"2026-12-27", true, 1, 17, 280, "2027-01-13"},   // 6 * 2.7 = 16.2
                               {"2027-01-13", true, 1, 48, 290, "2027-03-02"}}}, // 17 * 2.8 = 47.6
                      History{"AMistakeStartsTheIntervalsAgainAndKeepsTheLowerEf",
                              {{"2026-12-30", false, 1, 1, 218, "2026-12-31"},
                               {"2026-12-31", true, 1, 1, 228, "2027-01-01"},
                               {"2027-01-01", true, 1, 6, 238, "2027-01-07"},
                               {"2027-01-07", false, 1, 1, 206, "2027-01-08"},
                               {"2027-01-08", true, 1, 1, 216, "2027-01-09"},
                               {"2027-01-09", true, 1, 6, 226, "2027-01-15"},
                               {"2027-01-15", true, 1, 14, 236, "2027-01-29"}}}, // 6 * 2.26 = 13.56
                      History{"TheEfStopsAt130",
                              {{"2026-06-01", false, 1, 1, 218, "2026-06-02"},
                               {"2026-06-02", false, 1, 1, 186, "2026-06-03"},
                               {"2026-06-03", false, 1, 1, 154, "2026-06-04"},
                               {"2026-06-04", false, 1, 1, 130, "2026-06-05"},
                               {"2026-06-05", false, 1, 1, 130, "2026-06-06"},
                               {"2026-06-06", true, 1, 1, 140, "2026-06-07"},
                               {"2026-06-07", true, 1, 6, 150, "2026-06-13"},
                               {"2026-06-13", true, 1, 9, 160, "2026-06-22"}}}, // 6 * 1.5 = 9
                      History{"ARightAnswerBeforeTheDayIsNoRepetitionAWrongOneIs",
                              {{"2026-12-20", true, 1, 1, 260, "2026-12-21"},
                               {"2026-12-20", true, 1, 1, 260, "2026-12-21"},
                               {"2026-12-21", true, 1, 6, 270, "2026-12-27"},
                               {"2026-12-24", true, 1, 6, 270, "2026-12-27"},
                               {"2026-12-24", false, 1, 1, 238, "2026-12-25"}}},
                      History{"RepeatPassesDoNotCount",
                              {{"2026-02-27", false, 1, 1, 218, "2026-02-28"},
                               {"2026-02-27", true, 2, 1, 218, "2026-02-28"},
                               {"2026-02-28", false, 1, 1, 186, "2026-03-01"},
                               {"2026-02-28", false, 2, 1, 186, "2026-03-01"},
                               {"2026-02-28", true, 3, 1, 186, "2026-03-01"}}},
                      History{"ALateRepetitionCountsFromItsOwnDay",
                              {{"2026-12-01", true, 1, 1, 260, "2026-12-02"},
                               {"2026-12-20", true, 1, 6, 270, "2026-12-26"}}},
                      History{"ALeapDay",
                              {{"2028-02-28", true, 1, 1, 260, "2028-02-29"},
                               {"2028-02-29", true, 1, 6, 270, "2028-03-06"}}}),
    [](const auto& param) { return std::string(param.param.name); });

// One first-pass answer of a history and the FSRS-6 memory it leaves, with
// the default parameters and retention 0.90.
struct FsrsStep {
    int on; // days after the first answer
    bool right;
    double stability, difficulty;
    int due; // days after the first answer
};

struct FsrsHistory {
    const char* name;
    std::vector<FsrsStep> steps;
};

class FsrsHistories : public ::testing::TestWithParam<FsrsHistory> {};

TEST_P(FsrsHistories, GiveTheirMemoryAndDates) {
    Schedule schedule;
    const int start = day(2026, 12, 20);
    for (const FsrsStep& s : GetParam().steps) {
        SCOPED_TRACE(std::to_string(s.on) + (s.right ? " right" : " wrong"));
        schedule.add("cat", "kotka", Direction::Bulgarian, s.right, 1, start + s.on);
        schedule.add("cat", "kotka", Direction::Bulgarian, true, 2, start + s.on); // never a review
        const auto* record = schedule.find("cat", "kotka");
        ASSERT_NE(record, nullptr);
        const lesson::FsrsItem& item = record->memory[1];
        EXPECT_NEAR(item.memory.stability, s.stability, 5e-4);
        EXPECT_NEAR(item.memory.difficulty, s.difficulty, 5e-4);
        EXPECT_EQ(schedule.dueDay(*record, 1), start + s.due);
        EXPECT_EQ(schedule.dueDay(*record, 0), std::nullopt) << "the other direction";
    }
}

// Worked from the FSRS-6 formulas with the default parameters. The second
// step of the first history by hand: factor = 0.9^(-1 / 0.1542) - 1 = 0.98049,
// R = (1 + 0.98049 * 2 / 2.3065)^-0.1542 = 0.90948, S' = 2.3065 * (1 +
// e^1.8722 * (11 - 2.1181) * 2.3065^-0.1666 * (e^(0.796 * 0.09052) - 1)) =
// 2.3065 * 4.7537 = 10.964; at R = 0.9 the interval is S itself, rounded.
INSTANTIATE_TEST_SUITE_P(
    Schedule, FsrsHistories,
    ::testing::Values(FsrsHistory{"AlwaysRightOnTheDueDays",
                                  {{0, true, 2.3065, 2.1181, 2},
                                   {2, true, 10.9643, 2.1112, 13},
                                   {13, true, 46.2802, 2.1043, 59},
                                   {59, true, 162.8622, 2.0975, 222},
                                   {222, true, 497.4472, 2.0906, 719}}},
                      FsrsHistory{"WrongThenRight",
                                  {{0, false, 0.2120, 6.4133, 1},
                                   {1, true, 1.8868, 6.4021, 3},
                                   {3, true, 6.2692, 6.3909, 9}}},
                      FsrsHistory{"ALapseAfterALongInterval",
                                  {{0, true, 2.3065, 2.1181, 2},
                                   {2, true, 10.9643, 2.1112, 13},
                                   {13, true, 46.2802, 2.1043, 59},
                                   {60, false, 2.9397, 7.3900, 63},
                                   {61, true, 4.9669, 7.3778, 66}}},
                      FsrsHistory{"ThreeLessonsOfOneDayPushNothingAhead",
                                  {{0, true, 2.3065, 2.1181, 2},
                                   {0, true, 2.3065, 2.1112, 2},
                                   {0, true, 2.3065, 2.1043, 2}}},
                      FsrsHistory{"AWrongAnswerOnTheSameDay",
                                  {{0, true, 2.3065, 2.1181, 2}, {0, false, 0.7751, 7.3945, 1}}},
                      FsrsHistory{"AnEarlyReviewGrowsLessThanALateOne",
                                  {{0, true, 2.3065, 2.1181, 2}, {1, true, 7.3153, 2.1112, 8}}},
                      FsrsHistory{"ALateReview",
                                  {{0, true, 2.3065, 2.1181, 2}, {20, true, 32.7854, 2.1112, 53}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Schedule, TheDesiredRetentionSetsTheIntervalFsrsTheDefault) {
    Schedule s;
    EXPECT_EQ(s.choice().scheduler, lesson::Scheduler::Fsrs);
    EXPECT_EQ(s.choice().desiredRetention, 0.90);
    s.add("cat", "kotka", Direction::English, true, 1, 100); // S = 2.3065
    const auto* record = s.find("cat", "kotka");
    // I = S / factor * (r^(-1 / 0.1542) - 1): more recall asks sooner reviews.
    struct {
        double retention;
        int due;
    } cases[] = {{0.70, 121}, {0.80, 108}, {0.90, 102}, {0.95, 101}, {0.97, 101}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retention);
        s.choose({lesson::Scheduler::Fsrs, c.retention});
        EXPECT_EQ(s.dueDay(*record, 0), c.due);
    }
    s.choose({lesson::Scheduler::Sm2, 0.70});
    EXPECT_EQ(s.dueDay(*record, 0), 101) << "SM-2 knows no retention";
    // The interval formula at S = 100: 929, 332, 100, 40 and 22 days.
    const auto& w = lesson::fsrs::kDefaultParameters;
    EXPECT_EQ(lesson::fsrs::intervalDays(w, 100, 0.70), 929);
    EXPECT_EQ(lesson::fsrs::intervalDays(w, 100, 0.80), 332);
    EXPECT_EQ(lesson::fsrs::intervalDays(w, 100, 0.90), 100);
    EXPECT_EQ(lesson::fsrs::intervalDays(w, 100, 0.95), 40);
    EXPECT_EQ(lesson::fsrs::intervalDays(w, 100, 0.97), 22);
    EXPECT_EQ(lesson::fsrs::intervalDays(w, 0.001, 0.97), 1);
    EXPECT_EQ(lesson::fsrs::intervalDays(w, 36500, 0.70), lesson::fsrs::kMaxInterval);
}

TEST(Schedule, FsrsStatesFollowTheParametersGiven) {
    auto w = lesson::fsrs::kDefaultParameters;
    w[2] = 10; // the first stability after Good
    Schedule s(w);
    s.add("cat", "kotka", Direction::English, true, 1, 100);
    EXPECT_EQ(s.dueDay(*s.find("cat", "kotka"), 0), 110);
}

TEST(Schedule, ParametersReadBackAsWrittenAndNothingElseReads) {
    const auto& w = lesson::fsrs::kDefaultParameters;
    const std::string text = lesson::fsrs::parametersText(w);
    EXPECT_EQ(text, "0.212,1.2931,2.3065,8.2956,6.4133,0.8334,3.0194,0.001,1.8722,0.1666,0.796,"
                    "1.4835,0.0614,0.2629,1.6483,0.6014,1.8729,0.5425,0.0912,0.0658,0.1542");
    EXPECT_EQ(lesson::fsrs::parseParameters(text), w);
    for (const std::string& bad : {std::string(), text + ",1", text.substr(0, text.rfind(',')),
                                   text + "x", "nan" + text.substr(text.find(',')),
                                   text.substr(0, text.size() - 6) + "1e999", "," + text})
        EXPECT_EQ(lesson::fsrs::parseParameters(bad), std::nullopt) << bad;
}

TEST(Schedule, ReviewsAreTheFirstPassAnswersInTheLogsOrder) {
    Schedule s;
    s.add("a", "b", Direction::English, true, 1, 5);
    s.add("a", "b", Direction::English, false, 2, 5);
    s.add("c", "d", Direction::Bulgarian, false, 1, 6);
    s.add("a", "b", Direction::Bulgarian, true, 1, 7);
    ASSERT_EQ(s.reviews().size(), 3u);
    EXPECT_EQ(s.reviews()[0].item, 0u);
    EXPECT_EQ(s.reviews()[1].item, 3u);
    EXPECT_EQ(s.reviews()[2].item, 1u);
    EXPECT_FALSE(s.reviews()[1].right);
    EXPECT_EQ(s.reviews()[2].day, 7);
}

TEST(Schedule, RecordsAreTheirTwoTexts) {
    Schedule s;
    s.add("cat", "kotka", Direction::Bulgarian, true, 1, 100);
    EXPECT_NE(s.find("cat", "kotka"), nullptr);
    EXPECT_EQ(s.find("cat", "kotk"), nullptr);
    EXPECT_EQ(s.find("catk", "otka"), nullptr);
    EXPECT_EQ(s.find("cat", "kotka")->item[1].due, 101);
    EXPECT_FALSE(s.find("cat", "kotka")->item[0].scheduled);
}

// A base whose records are "eN" / "bN"; the log is given answers by record number.
base::Grid table(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += "e" + std::to_string(i) + "\tb" + std::to_string(i) + "\t\t\t\t\r\n";
    base::Grid g;
    g.load(text);
    return g;
}

void answer(Schedule& s, int record, bool right, int on, Direction direction = Direction::English) {
    const std::string k = std::to_string(record);
    s.add("e" + k, "b" + k, direction, right, 1, on);
}

Schedule sm2() {
    Schedule s;
    s.choose({lesson::Scheduler::Sm2});
    return s;
}

TEST(ReviewToday, TakesTheDueRecordsMostOverdueFirstThenInTableOrder) {
    const base::Grid t = table(8);
    Schedule s = sm2();
    const int today = day(2027, 1, 2);
    answer(s, 5, true, day(2026, 12, 30));                     // due 31 December
    answer(s, 2, false, day(2027, 1, 1));                      // due today
    answer(s, 7, true, day(2026, 12, 29));                     // due 30 December
    answer(s, 3, true, day(2027, 1, 1));                       // due today
    answer(s, 4, true, day(2027, 1, 2));                       // due tomorrow
    answer(s, 6, true, day(2027, 1, 1), Direction::Bulgarian); // the other direction
    lesson::LessonSelection sel;
    EXPECT_EQ(lesson::fillReviewSelection(sel, t, s, Direction::English, today), 4);
    EXPECT_EQ(sel.QuestionCount, 4);
    EXPECT_EQ(sel.FirstQuestion, 1);
    const std::vector<int> rows{sel.Selection[1], sel.Selection[2], sel.Selection[3],
                                sel.Selection[4]};
    EXPECT_EQ(rows, (std::vector<int>{7, 5, 2, 3}));
    EXPECT_EQ(lesson::dueRows(t, s, Direction::Bulgarian, today).size(), 1u);
}

TEST(ReviewToday, FindsRecordsByTheirTextsWhereverTheyStandAndTakesEachOnce) {
    Schedule s = sm2();
    s.add("e2", "b2", Direction::English, true, 1, 10);
    // The record moved to row 1 and stands again in row 3; row 2 has the same
    // English text with another translation.
    base::Grid t;
    t.load("e2\tb2\t\t\t\t\r\ne2\tb9\t\t\t\t\r\ne2\tb2\t\t\t\t\r\n");
    const auto due = lesson::dueRows(t, s, Direction::English, 11);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].row, 1);
}

TEST(ReviewToday, FollowsTheDesiredRetentionByFsrs) {
    const base::Grid t = table(4);
    Schedule s;
    answer(s, 1, true, 100);  // S = 2.31: due 102 at 0.90, 101 at 0.95, 108 at 0.80
    answer(s, 2, false, 101); // S = 0.21: due 102 at every retention
    answer(s, 3, true, 90);
    answer(s, 3, true, 92); // S = 10.96: due 103 at 0.90, 96 at 0.95
    answer(s, 4, true, 101);
    lesson::LessonSelection sel;
    EXPECT_EQ(lesson::fillReviewSelection(sel, t, s, Direction::English, 102), 2);
    EXPECT_EQ(sel.Selection[1], 1);
    EXPECT_EQ(sel.Selection[2], 2);
    s.choose({lesson::Scheduler::Fsrs, 0.95});
    EXPECT_EQ(lesson::fillReviewSelection(sel, t, s, Direction::English, 102), 4);
    const std::vector<int> rows{sel.Selection[1], sel.Selection[2], sel.Selection[3],
                                sel.Selection[4]};
    EXPECT_EQ(rows, (std::vector<int>{3, 1, 2, 4})) << "the most overdue first";
    s.choose({lesson::Scheduler::Fsrs, 0.80});
    EXPECT_EQ(lesson::dueRows(t, s, Direction::English, 102).size(), 1u);
}

TEST(ReviewToday, TakesAtMost99AndNothingWhenNothingIsDue) {
    const base::Grid t = table(120);
    Schedule s;
    for (int r = 1; r <= 120; ++r)
        answer(s, r, true, 1000 + r % 7);
    lesson::LessonSelection sel;
    sel.Selection[1] = 42;
    sel.QuestionCount = 3;
    EXPECT_EQ(lesson::fillReviewSelection(sel, t, s, Direction::English, 1000), 0);
    EXPECT_EQ(sel.Selection[1], 42);
    EXPECT_EQ(sel.QuestionCount, 3);
    EXPECT_EQ(lesson::fillReviewSelection(sel, t, s, Direction::English, 1010), 99);
    EXPECT_EQ(sel.QuestionCount, 99);
    // The seven days' records one after another, the earliest first.
    EXPECT_EQ(sel.Selection[1], 7);
    EXPECT_EQ(sel.Selection[2], 14);
}

// The day of an answer is the learner's date, not UTC's, and a day is a day
// however many hours the clock gives it.
TEST(ReviewToday, DaysFollowTheLocalDateAcrossDaylightSavingChanges) {
    const testutil::TimeZone sofia("Europe/Sofia");
    using testutil::utc;
    std::string log;
    auto add = [&](std::time_t when, const char* english) {
        log += lesson::answerLine(when, "w.DBT", {english, "b", Direction::English, true, 1});
    };
    // 23:30 on 28 March (+02:00); the clocks go forward that night.
    add(utc(2026, 3, 28, 21, 30), "spring");
    // 00:30 on 26 October (+02:00; the clocks went back the night before):
    // UTC still reads the 25th.
    add(utc(2026, 10, 25, 22, 30), "autumn");
    auto summary = lesson::summarizeAnswers(log);
    summary.schedule.choose({lesson::Scheduler::Sm2});
    EXPECT_EQ(summary.schedule.find("spring", "b")->item[0].due, day(2026, 3, 29));
    EXPECT_EQ(summary.schedule.find("autumn", "b")->item[0].due, day(2026, 10, 27));
    EXPECT_EQ(summary.days.begin()->first, day(2026, 3, 28));
    EXPECT_EQ(summary.days.rbegin()->first, day(2026, 10, 26));

    base::Grid t;
    t.load("spring\tb\t\t\t\t\r\nautumn\tb\t\t\t\t\r\n");
    // Just before and just after local midnight of the shorter day.
    EXPECT_TRUE(lesson::dueRows(t, summary.schedule, Direction::English,
                                lesson::localDay(utc(2026, 3, 28, 21, 59)))
                    .empty());
    EXPECT_EQ(lesson::dueRows(t, summary.schedule, Direction::English,
                              lesson::localDay(utc(2026, 3, 28, 22, 0)))
                  .size(),
              1u);
    // 27 October begins at 22:00 UTC on the 26th, after the clocks went back.
    EXPECT_EQ(lesson::dueRows(t, summary.schedule, Direction::English,
                              lesson::localDay(utc(2026, 10, 26, 21, 59)))
                  .size(),
              1u);
    EXPECT_EQ(lesson::dueRows(t, summary.schedule, Direction::English,
                              lesson::localDay(utc(2026, 10, 26, 22, 0)))
                  .size(),
              2u);
}

} // namespace

namespace {

TEST(ScheduleSettings, ReadFromTorvikIniWithTheDefaultsForWhatIsMissingOrWrong) {
    testutil::TempDir dir;
    const std::string path = dir.file("TORVIK.INI");
    struct {
        const char* name;
        const char* file; // nullptr: no file
        lesson::Scheduler scheduler;
        double retention;
        bool fitted;
    } cases[] = {
        {"no file", nullptr, lesson::Scheduler::Fsrs, 0.90, false},
        {"SM-2", "Scheduler=SM-2\r\nDesiredRetention=0.85\r\n", lesson::Scheduler::Sm2, 0.85,
         false},
        {"unknown scheduler", "Scheduler=SM-17\r\n", lesson::Scheduler::Fsrs, 0.90, false},
        {"retention out of range", "DesiredRetention=0.99\r\n", lesson::Scheduler::Fsrs, 0.90,
         false},
        {"retention not a number", "DesiredRetention=0,85\r\n", lesson::Scheduler::Fsrs, 0.90,
         false},
        {"lowest retention", "DesiredRetention=0.70\r\n", lesson::Scheduler::Fsrs, 0.70, false},
        {"parameters",
         "FsrsParameters=0.3,1.2,3,8,6,0.8,3,0.001,1.8,0.16,0.8,1.4,0.06,0.26,1.6,0.6,1.8,0.5,0.09,"
         "0.06,0.2\r\n",
         lesson::Scheduler::Fsrs, 0.90, true},
        {"parameters too few", "FsrsParameters=0.3,1.2\r\n", lesson::Scheduler::Fsrs, 0.90, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        if (c.file) testutil::writeBytes(path, c.file);
        const auto s = lesson::readScheduleSettings(path);
        EXPECT_EQ(s.choice.scheduler, c.scheduler);
        EXPECT_DOUBLE_EQ(s.choice.desiredRetention, c.retention);
        EXPECT_EQ(s.fitted.has_value(), c.fitted);
        if (c.fitted) {
            EXPECT_EQ((*s.fitted)[0], 0.3);
        }
    }
}

TEST(ScheduleSettings, WrittenInThePointedFormWhateverTheLocale) {
    testutil::TempDir dir;
    const std::string path = dir.file("TORVIK.INI");
    testutil::writeBytes(path, "SpeakQuestions=1\r\n");
    const char* old = std::setlocale(LC_NUMERIC, "bg_BG.UTF-8");
    lesson::writeScheduleChoice(path, {lesson::Scheduler::Sm2, 0.999});
    auto w = lesson::fsrs::kDefaultParameters;
    w[0] = 0.5;
    lesson::writeFittedParameters(path, w);
    if (old) std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(testutil::readBytes(path),
              "SpeakQuestions=1\r\nScheduler=SM-2\r\nDesiredRetention=0.97\r\n"
              "FsrsParameters=0.5,1.2931,2.3065,8.2956,6.4133,0.8334,3.0194,0.001,1.8722,0.1666,"
              "0.796,1.4835,0.0614,0.2629,1.6483,0.6014,1.8729,0.5425,0.0912,0.0658,0.1542\r\n");
    const auto s = lesson::readScheduleSettings(path);
    EXPECT_EQ(s.choice.scheduler, lesson::Scheduler::Sm2);
    EXPECT_EQ(s.fitted, w);
}

} // namespace
