#include "TestHelpers.h"
#include "TimeZone.h"

#include "base/AppendFile.h"
#include "base/Cp1251.h"
#include "base/Errors.h"
#include "lesson/AnswerLog.h"
#include "lesson/Calendar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testutil::cp;

using lesson::Direction;
using lesson::JudgedAnswer;
using lesson::LoggedAnswer;
using testutil::readBytes;
using testutil::utc;
using testutil::writeBytes;

const std::string kHeader = "time\tfile\tenglish\tbulgarian\tdirection\tresult\tpass\n";

struct Read {
    std::string file, english, bulgarian;
    Direction direction;
    bool right;
    int pass;
    int day;
};

std::pair<std::vector<Read>, lesson::LogCount> readAll(std::string_view bytes) {
    std::vector<Read> out;
    const auto count = lesson::forEachAnswer(bytes, [&](const LoggedAnswer& a) {
        out.push_back({std::string(a.file), std::string(a.english), std::string(a.bulgarian),
                       a.direction, a.right, a.pass, a.day});
    });
    return {out, count};
}

TEST(AnswerLog, TimesAreLocalWithTheirOffsetAcrossDaylightSavingAndTheYearsEnd) {
    const testutil::TimeZone sofia("Europe/Sofia");
    struct Case {
        std::time_t moment;
        const char* text;
    } cases[] = {
        {utc(2026, 3, 29, 0, 30), "2026-03-29T02:30:00+02:00"},  // before the clocks go forward
        {utc(2026, 3, 29, 1, 30), "2026-03-29T04:30:00+03:00"},  // after
        {utc(2026, 10, 25, 0, 30), "2026-10-25T03:30:00+03:00"}, // the hour that comes twice
        {utc(2026, 10, 25, 1, 30), "2026-10-25T03:30:00+02:00"},
        {utc(2026, 12, 31, 22, 30), "2027-01-01T00:30:00+02:00"}, // a new year before UTC's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lesson::isoLocalTime(c.moment), c.text);
        EXPECT_EQ(lesson::dayOfIsoTime(c.text), lesson::localDay(c.moment));
    }
    EXPECT_EQ(lesson::dayOfIsoTime("2027-01-01T00:30:00+02:00"), lesson::dayNumber({2027, 1, 1}));
}

TEST(AnswerLog, ALineHoldsTheAnswerInUtf8WithItsTabsAndBackslashesEscaped) {
    const testutil::TimeZone sofia("Europe/Sofia");
    const std::string english = "a\tb\\c";
    const std::string bulgarian = cp("ёж, котка");
    const std::string line =
        lesson::answerLine(utc(2026, 12, 22, 7, 7, 5), "/home/learner/uroci/words.DBT",
                           {english, bulgarian, Direction::Bulgarian, false, 2});
    EXPECT_EQ(line,
              "2026-12-22T09:07:05+02:00\twords.DBT\ta\\tb\\\\c\tёж, котка\tbg-en\twrong\t2\n");
    EXPECT_EQ(lesson::answerLine(utc(2026, 12, 22, 7, 7, 5), "words.DBT",
                                 {"cat", cp("котка"), Direction::English, true, 1}),
              "2026-12-22T09:07:05+02:00\twords.DBT\tcat\tкотка\ten-bg\tright\t1\n");

    const auto [read, count] = readAll(line);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(count.broken, 0u);
    EXPECT_EQ(read[0].file, "words.DBT");
    EXPECT_EQ(read[0].english, english);
    EXPECT_EQ(read[0].bulgarian, bulgarian);
    EXPECT_EQ(read[0].direction, Direction::Bulgarian);
    EXPECT_FALSE(read[0].right);
    EXPECT_EQ(read[0].pass, 2);
    EXPECT_EQ(read[0].day, lesson::dayNumber({2026, 12, 22}));
}

TEST(AnswerLog, EveryCp1251ByteSurvivesTheLog) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string line =
        lesson::answerLine(0, "x.DBT", {all, all, Direction::English, true, 1});
    const auto [read, count] = readAll(line);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].english, all);
    EXPECT_EQ(read[0].bulgarian, all);
}

TEST(AnswerLog, BrokenLinesAreSkippedAndCounted) {
    const std::string good = "2026-12-22T09:07:05+02:00\tw.DBT\tcat\tкотка\ten-bg\tright\t1";
    const char* broken[] = {
        "",
        "2026-12-22T09:07:05+02:00\tw.DBT\tcat\tкотка\ten-bg\tright",       // six fields
        "2026-12-22T09:07:05+02:00\tw.DBT\tcat\tкотка\ten-bg\tright\t1\tx", // eight
        "2026-02-30T09:07:05+02:00\tw.DBT\tcat\tкотка\ten-bg\tright\t1",    // no such day
        "2026-12-22T24:07:05+02:00\tw.DBT\tcat\tкотка\ten-bg\tright\t1",    // no such hour
        "2026-12-22T09:07:05\tw.DBT\tcat\tкотка\ten-bg\tright\t1",          // no offset
        "2026-12-22 09:07:05+02:00\tw.DBT\tcat\tкотка\ten-bg\tright\t1",
        "2026-12-22T09:07:05+02:00\tw.DBT\tcat\tкотка\ten-en\tright\t1",
        "2026-12-22T09:07:05+02:00\tw.DBT\tcat\tкотка\ten-bg\tRight\t1",
        "2026-12-22T09:07:05+02:00\tw.DBT\tcat\tкотка\ten-bg\tright\t0",
        "2026-12-22T09:07:05+02:00\tw.DBT\tcat\tкотка\ten-bg\tright\t01",
        "2026-12-22T09:07:05+02:00\tw.DBT\tcat\tкотка\ten-bg\tright\t1x",
        "2026-12-22T09:07:05+02:00\tw.DBT\tc\\at\tкотка\ten-bg\tright\t1",  // unknown escape
        "2026-12-22T09:07:05+02:00\tw.DBT\tcat\\\tкотка\ten-bg\tright\t1",  // lone backslash
        "2026-12-22T09:07:05+02:00\tw.DBT\tcat\t\xD0\tbg\ten-bg\tright\t1", // not UTF-8
        "2026-12-22T09:07:05+02:00\tw.DBT\tcat\t猫\ten-bg\tright\t1",       // not in CP1251
        "2026-12-22T09:07:05+02:00\tw.DBT\tc\rat\tкотка\ten-bg\tright\t1",  // a CR of its own
        "time\tfile\tenglish\tbulgarian\tdirection\tresult\tpass",          // a header later on
    };
    std::string log = kHeader + good + "\n";
    for (const char* line : broken)
        log += std::string(line) + "\n";
    log += good + "\r\n"; // a line end of another system is still a line end
    const auto [read, count] = readAll(log);
    EXPECT_EQ(count.answers, 2u);
    EXPECT_EQ(read.size(), 2u);
    EXPECT_EQ(count.broken, std::size(broken));
}

// The log `head` followed by answers of cat, the first of them with an English
// text as long as it takes for the whole to end `offset` bytes past a page
// boundary of the file.
std::string logEndingAt(std::string head, std::size_t offset, std::string_view last) {
    const std::size_t page = base::kTearBoundary;
    const std::size_t bare =
        lesson::answerLine(0, "w.DBT", {"", "", Direction::English, true, 1}).size();
    std::size_t length = (2 * page - (head.size() + bare + last.size()) % page + offset) % page;
    head +=
        lesson::answerLine(0, "w.DBT", {std::string(length, 'c'), "", Direction::English, true, 1});
    head += last;
    return head;
}

// A tear ends where a page of the file ends; a last line that lost only its
// line end (a text editor's save) ends anywhere.
TEST(AnswerLog, AWholeLastLineWithoutItsLineEndCountsUnlessATearMayHaveCutIt) {
    const std::string good = "2026-12-22T09:07:05+02:00\tw.DBT\tcat\tкотка\ten-bg\tright\t1";
    const std::string sixFields = "2026-12-22T09:07:05+02:00\tw.DBT\tcat\tкотка\ten-bg\tright";
    struct Case {
        const char* what;
        std::string log;
        std::size_t answers;
        std::size_t broken;
    };
    const Case cases[] = {
        {"a whole line off a page boundary", logEndingAt(kHeader, 17, good), 2, 0},
        {"with a CR", logEndingAt(kHeader, 18, good + "\r"), 2, 0},
        {"a whole line ending at a page boundary", logEndingAt(kHeader, 0, good), 1, 1},
        {"a cut line off a page boundary", logEndingAt(kHeader, 5, sixFields), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.log.back(), '\n');
        const auto [read, count] = readAll(c.log);
        EXPECT_EQ(count.answers, c.answers);
        EXPECT_EQ(count.broken, c.broken);
    }
}

TEST(AnswerLog, ALogWithoutItsHeaderIsReadAllTheSame) {
    const auto [read, count] =
        readAll("2026-12-22T09:07:05Z\tw.DBT\tcat\tкотка\ten-bg\tright\t1\n");
    EXPECT_EQ(read.size(), 1u);
    EXPECT_EQ(count.broken, 0u);
}

class AppendTest : public ::testing::Test {
protected:
    testutil::TempDir dir;
    std::string log = dir.file("ANSWERS.tsv");
    std::string kotka = cp("котка");
    JudgedAnswer cat{"cat", kotka, Direction::English, true, 1};
};

TEST_F(AppendTest, TheFirstAnswerCreatesTheLogWithItsHeader) {
    lesson::appendAnswer(log, 0, "w.DBT", cat);
    lesson::appendAnswer(log, 0, "w.DBT", cat);
    const std::string line = lesson::answerLine(0, "w.DBT", cat);
    EXPECT_EQ(readBytes(log), kHeader + line + line);
}

TEST_F(AppendTest, TheLogIsFoundInAnyLetterCase) {
    writeBytes(dir.file("answers.TSV"), kHeader);
    lesson::appendAnswer(log, 0, "w.DBT", cat);
    EXPECT_EQ(readBytes(dir.file("answers.TSV")), kHeader + lesson::answerLine(0, "w.DBT", cat));
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST_F(AppendTest, ATornLastLineIsMarkedBrokenAndTheNextAnswerIsWhole) {
    const std::string line = lesson::answerLine(0, "w.DBT", cat);
    JudgedAnswer repeat = cat;
    repeat.pass = 12;
    const std::string twelve = lesson::answerLine(0, "w.DBT", repeat);
    // Cut at a page boundary anywhere in the line, even where the rest would
    // read as a whole line of pass 1.
    for (const std::size_t cut : {std::size_t{20}, twelve.size() - 2, twelve.size() - 3,
                                  twelve.size() - 4, twelve.size() - 8}) {
        SCOPED_TRACE(cut);
        const std::string torn = logEndingAt(kHeader, 0, twelve.substr(0, cut));
        writeBytes(log, torn);
        lesson::appendAnswer(log, 0, "w.DBT", cat);
        EXPECT_EQ(readBytes(log), torn + "\t\n" + line);
        const auto [read, count] = readAll(readBytes(log));
        EXPECT_EQ(count.answers, 2u);
        EXPECT_EQ(count.broken, 1u);
        for (const Read& r : read)
            EXPECT_EQ(r.pass, 1);
    }
}

TEST_F(AppendTest, AWholeLastLineThatLostItsLineEndGetsItBack) {
    const std::string line = lesson::answerLine(0, "w.DBT", cat);
    JudgedAnswer repeat = cat;
    repeat.pass = 2;
    const std::string saved = logEndingAt(
        kHeader, 100, lesson::answerLine(0, "w.DBT", repeat).substr(0, line.size() - 1));
    writeBytes(log, saved);
    lesson::appendAnswer(log, 0, "w.DBT", cat);
    EXPECT_EQ(readBytes(log), saved + "\n" + line);
    const auto [read, count] = readAll(readBytes(log));
    EXPECT_EQ(count.answers, 3u);
    EXPECT_EQ(count.broken, 0u);
    EXPECT_EQ(read[1].pass, 2);
}

TEST_F(AppendTest, ASymbolicLinkAtTheNameIsReplacedNotWrittenThrough) {
    testutil::TempDir elsewhere;
    const std::string target = elsewhere.file("precious");
    writeBytes(target, "keep me\n");
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
        std::filesystem::remove(log);
        std::filesystem::create_symlink(dangling ? elsewhere.file("none") : target, log);
        lesson::appendAnswer(log, 0, "w.DBT", cat);
        EXPECT_FALSE(std::filesystem::is_symlink(log));
        EXPECT_EQ(readBytes(log), kHeader + lesson::answerLine(0, "w.DBT", cat));
        EXPECT_EQ(readBytes(target), "keep me\n");
        EXPECT_FALSE(std::filesystem::exists(elsewhere.file("none")));
    }
}

TEST_F(AppendTest, ALogThatCannotBeWrittenGivesTheCreateError) {
    std::filesystem::create_directory(log);
    try {
        lesson::appendAnswer(log, 0, "w.DBT", cat);
        FAIL() << "no error";
    } catch (const base::PlatformError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + log + "\". Is a directory");
    }
    std::filesystem::remove(log);
    ::mkfifo(log.c_str(), 0600);
    EXPECT_THROW(lesson::appendAnswer(log, 0, "w.DBT", cat), base::PlatformError);
}

// The program killed at any moment of its appends: every line read is one
// that was written whole; what a kill cut short is counted as broken.
TEST_F(AppendTest, AppendsKilledAtRandomMomentsNeverGiveACutAnswer) {
    // Long lines cross page boundaries, where a kill can cut a write short.
    const std::string english(3000, 'e');
    const std::string bulgarian(3000, '\xE1');
    constexpr int kKills = 100;
    for (int round = 0; round < kKills; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                lesson::appendAnswer(log, 0, "w.DBT",
                                     {english, bulgarian, Direction::English, i % 2 == 0, 1});
        }
        ::usleep(static_cast<useconds_t>(500 + (round * 7919) % 3000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    const std::string bytes = readBytes(log);
    const auto lines = std::count(bytes.begin(), bytes.end(), '\n');
    const auto [read, count] = readAll(bytes);
    EXPECT_GT(count.answers, 0u);
    EXPECT_LE(count.broken, static_cast<std::size_t>(kKills)) << "at most one line a kill";
    // A last line that a kill cut short has no line end and is counted as broken.
    const bool torn = bytes.back() != '\n';
    EXPECT_EQ(static_cast<long>(count.answers + count.broken), lines - 1 + (torn ? 1 : 0));
    for (const Read& r : read) {
        ASSERT_EQ(r.english, english);
        ASSERT_EQ(r.bulgarian, bulgarian);
    }
    // The next answer after the last kill is whole.
    lesson::appendAnswer(log, 0, "w.DBT", cat);
    const auto [after, afterCount] = readAll(readBytes(log));
    EXPECT_EQ(after.back().english, "cat");
    EXPECT_EQ(afterCount.broken, count.broken) << "a torn last line stays one broken line";
    EXPECT_EQ(afterCount.answers, count.answers + 1);
}

} // namespace
