#include "TestHelpers.h"
#include "TimeZone.h"

#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/Grid.h"
#include "lesson/Calendar.h"
#include "lesson/History.h"
#include "lesson/Progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testutil::cp;

using Kind = lesson::CounterBucket::Kind;

int day(int y, int m, int d) {
    return lesson::dayNumber({y, m, d});
}

// A history record with its date and question count in their columns.
std::string record(const char* date, int count) {
    lesson::LessonDescription d;
    d.directionLabel = cp("Въпросите са Английски");
    d.firstQuestionText = "1";
    d.questionCount = count;
    d.sortLabel = cp("Без сортиране");
    d.caption = "words.DBT";
    std::string line = lesson::makeHistoryRecord(d, [] { return std::tm{}; }, {});
    line.replace(30, 8, date);
    return line;
}

// The answers of four days, the last one today (2 January 2027), with two
// broken lines among them.
const char* const kLog = "time\tfile\tenglish\tbulgarian\tdirection\tresult\tpass\n"
                         "2026-12-31T20:00:00+02:00\tw.DBT\tcat\tкотка\ten-bg\twrong\t1\n"
                         "2026-12-31T20:00:10+02:00\tw.DBT\tdog\tкуче\ten-bg\tright\t1\n"
                         "2026-12-31T20:00:20+02:00\tw.DBT\tcat\tкотка\ten-bg\tright\t2\n"
                         "2027-01-01T10:00:00+02:00\tw.DBT\thouse\tкъща\tbg-en\tright\t1\n"
                         "this line is not an answer\n"
                         "2027-01-01T10:00:10+02:00\tw.DBT\tcat\tкотка\ten-bg\tright\t1\n"
                         "2027-01-02T08:00:00+02:00\tw.DBT\tdog\tкуче\ten-bg\tright\t1\n"
                         "2027-01-02T08:00:10+02:00\tw.DBT\tcat\tкотка\ten-bg\tmaybe\t1\n"
                         "2027-01-02T08:00:20+02:00\tother.DBT\tmoon\tлуна\ten-bg\twrong\t1\n";

base::Grid base() {
    base::Grid g;
    g.load(cp("cat\tкотка\tкет\t3\t-1\t\r\n"
              "dog\tкуче\tдог\t0\t\t\r\n"
              "house\tкъща\tхаус\t-12\t25\t\r\n"
              "sun\tслънце\tсан\tabc\t2\t\r\n"
              "cat\tкотка\tкет\t1\t1\t\r\n"));
    return g;
}

TEST(ProgressFigures, FromAFixtureLogAndHistory) {
    const int today = day(2027, 1, 2);
    const std::vector<std::string> history{
        cp("!  Въпроси  ! Начало ! Брой !   Дата   !    Час   ! Тип сортиране ! Име на фйла"),
        record("12/20/26", 10),
        record("12/30/26", 5),
        record("12/31/26", 3),
        record("01/01/27", 2),
        record("01/01/27", 4),
        "a line edited by hand"};
    const auto summary = lesson::summarizeAnswers(kLog);
    const auto f =
        lesson::progressFigures(summary, lesson::historyDays(history, today), base(), today);

    EXPECT_EQ(f.loggedAnswers, 7u);
    EXPECT_EQ(f.brokenLines, 2u);
    EXPECT_EQ(f.historyLessons, 5);
    EXPECT_EQ(f.historyQuestions, 24);
    EXPECT_EQ(f.firstDay, day(2026, 12, 20));
    EXPECT_EQ(f.streak, 4) << "30 December to 2 January";
    EXPECT_EQ(f.longestStreak, 4);

    ASSERT_EQ(f.lastDays.size(), 28u);
    EXPECT_EQ(f.lastDays.front().day, day(2026, 12, 6));
    EXPECT_EQ(f.lastDays.back().day, today);
    struct Expected {
        int day, answers, lessons, first, rightFirst;
    } expected[] = {
        // Before the log began the history's question counts stand for the answers.
        {day(2026, 12, 20), 10, 1, 0, 0}, {day(2026, 12, 30), 5, 1, 0, 0},
        {day(2026, 12, 31), 3, 1, 2, 1},  {day(2027, 1, 1), 2, 2, 2, 2},
        {day(2027, 1, 2), 2, 0, 2, 1},
    };
    int shown = 0;
    for (const auto& d : f.lastDays) {
        SCOPED_TRACE(lesson::dayLabel(d.day));
        const auto* e = std::find_if(std::begin(expected), std::end(expected),
                                     [&](const Expected& x) { return x.day == d.day; });
        if (e == std::end(expected)) {
            EXPECT_EQ(d.answers + d.lessons + d.firstAnswers, 0);
            continue;
        }
        ++shown;
        EXPECT_EQ(d.answers, e->answers);
        EXPECT_EQ(d.lessons, e->lessons);
        EXPECT_EQ(d.firstAnswers, e->first);
        EXPECT_EQ(d.rightFirst, e->rightFirst);
        EXPECT_EQ(d.fromHistory, d.day < day(2026, 12, 31));
    }
    EXPECT_EQ(shown, 5);

    // By FSRS-6 at 0.90: cat (English questions, wrong then right the next
    // day: S = 1.89) and house (Bulgarian questions, right: S = 2.31) tomorrow,
    // dog (right, right two days later: S = 10.96) in eleven days; moon is not
    // in the base.
    ASSERT_EQ(f.dueNext.size(), 14u);
    for (std::size_t i = 0; i < f.dueNext.size(); ++i) {
        SCOPED_TRACE(i);
        const std::array<int, 2> want = i == 1    ? std::array{1, 1}
                                        : i == 11 ? std::array{1, 0}
                                                  : std::array{0, 0};
        EXPECT_EQ(f.dueNext[i], want);
    }
    // By SM-2: cat is due today after its mistake; house today; dog in six days.
    auto sm2 = lesson::summarizeAnswers(kLog);
    sm2.schedule.choose({lesson::Scheduler::Sm2});
    const auto bySm2 =
        lesson::progressFigures(sm2, lesson::historyDays(history, today), base(), today);
    for (std::size_t i = 0; i < bySm2.dueNext.size(); ++i) {
        SCOPED_TRACE(i);
        const std::array<int, 2> want = i == 0   ? std::array{1, 1}
                                        : i == 6 ? std::array{1, 0}
                                                 : std::array{0, 0};
        EXPECT_EQ(bySm2.dueNext[i], want);
    }

    struct Bucket {
        Kind kind;
        int value, english, bulgarian;
    };
    const std::vector<Bucket> buckets{
        {Kind::Empty, 0, 0, 1}, {Kind::AtMost, -10, 1, 0}, {Kind::Value, -1, 0, 1},
        {Kind::Value, 0, 1, 0}, {Kind::Value, 1, 1, 1},    {Kind::Value, 2, 0, 1},
        {Kind::Value, 3, 1, 0}, {Kind::AtLeast, 20, 0, 1}, {Kind::NotANumber, 0, 1, 0}};
    ASSERT_EQ(f.counters.size(), buckets.size());
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.counters[i].kind, buckets[i].kind);
        EXPECT_EQ(f.counters[i].value, buckets[i].value);
        EXPECT_EQ(f.counters[i].english, buckets[i].english);
        EXPECT_EQ(f.counters[i].bulgarian, buckets[i].bulgarian);
    }

    // cat has a wrong answer; house and sun only high counters; dog is easy;
    // the second cat row is the same record.
    ASSERT_EQ(f.hardest.size(), 3u);
    EXPECT_EQ(f.hardest[0].english, "cat");
    EXPECT_EQ(f.hardest[0].row, 1);
    EXPECT_EQ(f.hardest[0].wrong, 1);
    EXPECT_EQ(f.hardest[0].answers, 3);
    EXPECT_EQ(f.hardest[0].englishCounter, "3");
    EXPECT_EQ(f.hardest[1].english, "house");
    EXPECT_EQ(f.hardest[1].bulgarianCounter, "25");
    EXPECT_EQ(f.hardest[2].english, "sun");
    EXPECT_EQ(f.hardest[2].bulgarian, cp("слънце"));
}

TEST(ProgressFigures, TheTwentyHardestInOrder) {
    std::string text;
    for (int i = 1; i <= 30; ++i)
        text += "e" + std::to_string(i) + "\tb\t\t" + std::to_string(i % 10) + "\t\t\r\n";
    base::Grid t;
    t.load(text);
    lesson::AnswerSummary summary;
    for (int wrong = 0; wrong < 3; ++wrong)
        summary.schedule.add("e7", "b", lesson::Direction::Bulgarian, false, 1, 10);
    summary.schedule.add("e30", "b", lesson::Direction::English, false, 2, 10);
    const auto f = lesson::progressFigures(summary, {}, t, 10);
    ASSERT_EQ(f.hardest.size(), 20u);
    std::vector<std::string> order;
    for (const auto& h : f.hardest)
        order.push_back(h.english);
    const std::vector<std::string> want{"e7",  "e30", "e9",  "e19", "e29", "e8",  "e18",
                                        "e28", "e17", "e27", "e6",  "e16", "e26", "e5",
                                        "e15", "e25", "e4",  "e14", "e24", "e3"};
    EXPECT_EQ(order, want);
}

// An empty counter is a direction never asked and no 0: it ranks nothing. A
// counter that is no number ranks nothing either; the table shows it as it is.
TEST(ProgressFigures, OnlyTheCountersOfAskedDirectionsRankTheHardest) {
    struct Row {
        const char* english;
        const char* counters; // English TAB Bulgarian
        int wrong;            // wrong answers in the log
    };
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::vector<std::string> order;
    };
    std::vector<Row> manyNeverAsked;
    for (int i = 0; i < 20; ++i)
        manyNeverAsked.push_back({"" /* named below */, "\t", 1});
    manyNeverAsked.push_back({"asked", "-1\t", 1});
    const Case cases[] = {
        {"the asked direction ranks, the empty one does not",
         {{"a", "\t-3", 1}, {"b", "-1\t-2", 1}, {"c", "abc\t-2", 1}, {"d", "\t", 1}},
         {"b", "c", "a", "d"}},
        {"no mistakes and no counters is not hard",
         {{"never", "\t", 0}, {"text", "abc\t", 0}, {"below", "-4\t", 0}, {"high", "\t2", 0}},
         {"high"}},
        {"a counter that is no number is no 0",
         {{"x", "abc\t-3", 1}, {"y", "-2\t", 1}, {"z", " 7\t", 0}, {"t", "one\t2", 0}},
         {"y", "x", "z", "t"}},
        {"a record answered wrongly stays among twenty never asked", manyNeverAsked, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        lesson::AnswerSummary summary;
        int n = 0;
        for (const Row& r : c.rows) {
            const std::string english = *r.english ? r.english : "w" + std::to_string(++n);
            text += english + "\tb\t\t" + r.counters + "\t\r\n";
            for (int k = 0; k < r.wrong; ++k)
                summary.schedule.add(english, "b", lesson::Direction::English, false, 1, 10);
        }
        base::Grid t;
        t.load(text);
        const auto f = lesson::progressFigures(summary, {}, t, 10);
        std::vector<std::string> order;
        for (const auto& h : f.hardest)
            order.push_back(h.english);
        if (c.order.empty()) {
            ASSERT_EQ(order.size(), 20u);
            EXPECT_EQ(order.front(), "asked");
        } else {
            EXPECT_EQ(order, c.order);
        }
    }
}

TEST(ProgressFigures, DaysInARowAcrossTheYearsEnd) {
    const int today = day(2027, 1, 1);
    struct Case {
        const char* name;
        std::vector<const char*> dates;
        int streak, longest;
    } cases[] = {
        {"none", {}, 0, 0},
        {"today", {"01/01/27"}, 1, 1},
        {"yesterday still counts", {"12/31/26"}, 1, 1},
        {"two days ago is over", {"12/30/26"}, 0, 1},
        {"over the new year", {"12/29/26", "12/30/26", "12/31/26", "01/01/27"}, 4, 4},
        {"a gap", {"12/01/26", "12/02/26", "12/03/26", "12/31/26"}, 1, 3},
        {"the 29th of February", {"02/28/24", "02/29/24", "03/01/24"}, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> history;
        for (const char* date : c.dates)
            history.push_back(record(date, 1));
        const auto f =
            lesson::progressFigures({}, lesson::historyDays(history, today), base::Grid{}, today);
        EXPECT_EQ(f.streak, c.streak);
        EXPECT_EQ(f.longestStreak, c.longest);
    }
}

TEST(HistoryDays, ReadTheDateAndCountOfEachRecord) {
    const int today = day(2027, 1, 2);
    std::string dotted = record("12.31.26", 7);
    std::string future = record("12/31/99", 3); // 2099 lies ahead: 1999
    std::string noDate = record("02/30/26", 1);
    std::string moved = " " + record("12/31/26", 1);
    std::string noCount = record("12/31/26", 1);
    noCount.replace(22, 6, "  ab  ");
    const auto days = lesson::historyDays(
        {dotted, future, noDate, moved, noCount, record("01/02/27", 12)}, today);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days.at(day(2026, 12, 31)).lessons, 1);
    EXPECT_EQ(days.at(day(2026, 12, 31)).questions, 7);
    EXPECT_EQ(days.at(day(1999, 12, 31)).questions, 3);
    EXPECT_EQ(days.at(today).questions, 12);
}

TEST(Progress, ReadsTheLogOnceAndCountsEachAnswerItRecords) {
    testutil::TempDir home;
    testutil::writeBytes(home.file("answers.tsv"), kLog);
    const testutil::TimeZone sofia("Europe/Sofia");
    lesson::Progress progress(home.path());
    progress.clock = [] { return testutil::utc(2027, 1, 2, 10, 0); };
    EXPECT_EQ(progress.summary().count.answers, 7u);
    progress.record("/x/w.DBT", {"cat", cp("котка"), lesson::Direction::English, true, 1});
    EXPECT_EQ(progress.summary().count.answers, 8u) << "the answer is in the log's count";
    EXPECT_EQ(progress.summary().schedule.find("cat", cp("котка"))->answers, 4);
    EXPECT_EQ(progress.summary().days.rbegin()->second.answers, 3);
    progress.reload();
    EXPECT_EQ(progress.summary().count.answers, 8u);
    EXPECT_EQ(progress.summary().schedule.find("cat", cp("котка"))->answers, 4);
    EXPECT_FALSE(std::filesystem::exists(home.file("ANSWERS.tsv")));
}

TEST(Progress, AMissingLogIsEmptyAndAFailedAppendChangesNothing) {
    testutil::TempDir home;
    lesson::Progress progress(home.path());
    EXPECT_EQ(progress.summary().count.answers, 0u);
    std::filesystem::create_directory(home.file("ANSWERS.tsv"));
    EXPECT_THROW(progress.record("w.DBT", {"a", "b", lesson::Direction::English, true, 1}),
                 base::PlatformError);
    EXPECT_EQ(progress.summary().schedule.size(), 0u);
}

TEST(Progress, AnUnreadableLogGivesTheOpenErrorAndIsTriedAgain) {
    testutil::TempDir home;
    testutil::writeBytes(home.file("ANSWERS.tsv"), kLog);
    ::chmod(home.file("ANSWERS.tsv").c_str(), 0);
    lesson::Progress progress(home.path());
    {
        testutil::Unprivileged nobody;
        try {
            progress.summary();
            FAIL() << "no error";
        } catch (const base::PlatformError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot open file \"" + home.file("ANSWERS.tsv") + "\". Permission denied");
        }
    }
    ::chmod(home.file("ANSWERS.tsv").c_str(), 0644);
    EXPECT_EQ(progress.summary().count.answers, 7u);
}

// A log read ahead gives the summary a read when asked gives, and an answer
// recorded meanwhile is counted once; a read ahead that fails is the open
// error of summary(), and the next call reads again.
TEST(Progress, ALogReadAheadIsTheLogAsRead) {
    testutil::TempDir home;
    testutil::writeBytes(home.file("ANSWERS.tsv"), kLog);
    lesson::Progress asked(home.path());
    lesson::Progress ahead(home.path());
    ahead.readAhead();
    EXPECT_EQ(ahead.summary().count.answers, asked.summary().count.answers);
    EXPECT_EQ(ahead.summary().schedule.size(), asked.summary().schedule.size());

    lesson::Progress recording(home.path());
    recording.readAhead();
    recording.record("w.DBT", {"sun", "слънце", lesson::Direction::English, true, 1});
    EXPECT_EQ(recording.summary().count.answers, asked.summary().count.answers + 1);
    lesson::Progress again(home.path());
    EXPECT_EQ(again.summary().count.answers, recording.summary().count.answers);

    ::chmod(home.file("ANSWERS.tsv").c_str(), 0);
    lesson::Progress unreadable(home.path());
    {
        testutil::Unprivileged nobody;
        unreadable.readAhead();
        EXPECT_THROW(unreadable.summary(), base::PlatformError);
    }
    ::chmod(home.file("ANSWERS.tsv").c_str(), 0644);
    EXPECT_EQ(unreadable.summary().count.answers, again.summary().count.answers);
}

} // namespace
