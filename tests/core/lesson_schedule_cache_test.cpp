// The answers log read in pieces and the copy of its schedules kept beside
// it: whatever happened to the log or the copy, a read gives what a read of
// the whole log's bytes gives, and takes the copy only when it is the log's.
#include "TestHelpers.h"
#include "TimeZone.h"

#include "base/AppendFile.h"
#include "base/Files.h"
#include "lesson/AnswerLog.h"
#include "lesson/Progress.h"
#include "lesson/ScheduleCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using lesson::Direction;
using testutil::cp;
using testutil::readBytes;
using testutil::TempDir;
using testutil::writeBytes;

// Everything a summary tells, in one text: two summaries that tell the same
// give the same text.
std::string describe(const lesson::AnswerSummary& s) {
    std::ostringstream out;
    out.precision(17);
    out << "answers " << s.count.answers << " broken " << s.count.broken << "\n";
    for (const auto& [day, c] : s.days)
        out << "day " << day << ": " << c.answers << " " << c.firstAnswers << " " << c.rightFirst
            << "\n";
    std::vector<std::string> records;
    s.schedule.forEachRecord([&](std::string_view key, const lesson::RecordProgress& r) {
        std::ostringstream line;
        line.precision(17);
        line << std::string(key).replace(key.find('\0'), 1, "|") << " #" << r.number << " "
             << r.answers << "/" << r.wrong;
        for (const auto& i : r.item)
            line << " sm2 " << i.repetitions << " " << i.easiness << " " << i.interval << " "
                 << i.due << " " << i.scheduled;
        for (const auto& m : r.memory)
            line << " fsrs " << m.memory.stability << " " << m.memory.difficulty << " " << m.lastDay
                 << " " << m.reviews << " " << m.lapses;
        records.push_back(line.str());
    });
    std::sort(records.begin(), records.end());
    for (const auto& r : records)
        out << r << "\n";
    return out.str();
}

// What the log's bytes tell, read whole.
std::string fresh(const std::string& path,
                  const lesson::fsrs::Parameters& w = lesson::fsrs::kDefaultParameters) {
    return describe(lesson::summarizeAnswers(readBytes(path), w));
}

std::string line(int i, const char* result = "right") {
    const int record = i * 7 % 13;
    return "2026-12-" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1) +
           "T20:00:00+02:00\tw.DBT\tword " + std::to_string(record) + "\tдума " +
           std::to_string(record) + "\t" + (i % 3 ? "en-bg" : "bg-en") + "\t" + result + "\t" +
           (i % 5 ? "1" : "2") + "\n";
}

std::string logOf(int lines) {
    std::string log = std::string(lesson::answersLogHeader()) + "\n";
    for (int i = 0; i < lines; ++i)
        log += line(i, i % 4 ? "right" : "wrong");
    return log;
}

class ScheduleCache : public ::testing::Test {
protected:
    TempDir home;
    std::string log = home.file("ANSWERS.tsv");
    std::string cache = home.file(".ANSWERS.tsv.cache");
    lesson::fsrs::Parameters w = lesson::fsrs::kDefaultParameters;

    // Reads the log with the copy beside it, as a start does.
    lesson::ReadLog read() { return lesson::readAnswersLogOrCache(log, cache, w); }
    // A read from the log that leaves its copy, as the program keeps it.
    void keepCopy() {
        const lesson::ReadLog r = read();
        ASSERT_TRUE(r.stamp);
        writeBytes(cache, lesson::scheduleCacheBytes(r.summary, *r.stamp));
    }
    void expectFromCopy(bool fromCopy) {
        const lesson::ReadLog r = read();
        EXPECT_EQ(r.fromCache, fromCopy);
        EXPECT_EQ(describe(r.summary), fresh(log, w));
    }
};

TEST_F(ScheduleCache, TheCopyOfTheLogAsItIsGivesWhatTheLogGives) {
    writeBytes(log, logOf(300));
    const lesson::ReadLog first = read();
    EXPECT_FALSE(first.fromCache) << "no copy yet";
    EXPECT_EQ(describe(first.summary), fresh(log));
    keepCopy();
    expectFromCopy(true);
    EXPECT_EQ(describe(read().summary), fresh(log)) << "and again";
}

// Each way the log or the copy may change after the copy was made.
struct Change {
    const char* what;
    void (*apply)(const std::string& log, const std::string& cache);
};

void restoreTimes(const std::string& path, const struct stat& was) {
    const struct timespec times[2] = {was.st_atim, was.st_mtim};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

const Change kChanges[] = {
    {"a line appended", [](const std::string& log,
                           const std::string&) { writeBytes(log, readBytes(log) + line(1000)); }},
    {"the last line rewritten, same size and write time",
     [](const std::string& log, const std::string&) {
         struct stat was {};
         ::stat(log.c_str(), &was);
         std::string bytes = readBytes(log);
         const auto at = bytes.rfind("right");
         bytes.replace(at, 5, "wrong");
         std::FILE* f = std::fopen(log.c_str(), "r+b");
         std::fwrite(bytes.data(), 1, bytes.size(), f);
         std::fclose(f);
         restoreTimes(log, was);
     }},
    {"a line at the start rewritten, same size and write time",
     [](const std::string& log, const std::string&) {
         struct stat was {};
         ::stat(log.c_str(), &was);
         std::string bytes = readBytes(log);
         bytes.replace(bytes.find("right"), 5, "wrong");
         std::FILE* f = std::fopen(log.c_str(), "r+b");
         std::fwrite(bytes.data(), 1, bytes.size(), f);
         std::fclose(f);
         restoreTimes(log, was);
     }},
    {"replaced by a rename, same size and write time",
     [](const std::string& log, const std::string&) {
         struct stat was {};
         ::stat(log.c_str(), &was);
         std::string bytes = readBytes(log);
         bytes.replace(bytes.find("right"), 5, "wrong");
         writeBytes(log + ".new", bytes);
         restoreTimes(log + ".new", was);
         fs::rename(log + ".new", log);
     }},
    {"cut short",
     [](const std::string& log, const std::string&) {
         const std::string bytes = readBytes(log);
         writeBytes(log, bytes.substr(0, bytes.size() - 20));
     }},
    {"the copy with one byte changed",
     [](const std::string&, const std::string& cache) {
         std::string bytes = readBytes(cache);
         bytes[bytes.size() / 2] ^= 0x20;
         writeBytes(cache, bytes);
     }},
    {"the copy cut short",
     [](const std::string&, const std::string& cache) {
         const std::string bytes = readBytes(cache);
         writeBytes(cache, bytes.substr(0, bytes.size() - 9));
     }},
    {"the copy cut in half",
     [](const std::string&, const std::string& cache) {
         const std::string bytes = readBytes(cache);
         writeBytes(cache, bytes.substr(0, bytes.size() / 2));
     }},
    {"the copy empty", [](const std::string&, const std::string& cache) { writeBytes(cache, ""); }},
    {"the copy a folder",
     [](const std::string&, const std::string& cache) {
         fs::remove(cache);
         fs::create_directory(cache);
     }},
    {"the copy a link to a copy of the log as it is",
     [](const std::string&, const std::string& cache) {
         fs::rename(cache, cache + ".elsewhere");
         fs::create_symlink(cache + ".elsewhere", cache);
     }},
};

TEST_F(ScheduleCache, AnyChangeOfTheLogOrTheCopyAndTheLogIsReadAgain) {
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.what);
        fs::remove_all(cache);
        fs::remove(cache + ".elsewhere");
        writeBytes(log, logOf(200));
        keepCopy();
        change.apply(log, cache);
        expectFromCopy(false);
    }
}

// The copy of another folder's log, even of the same bytes, is not this log's.
TEST_F(ScheduleCache, TheCopyOfAnotherFoldersLogIsNotTaken) {
    TempDir other;
    writeBytes(other.file("ANSWERS.tsv"), logOf(100));
    const lesson::ReadLog there =
        lesson::readAnswersLogOrCache(other.file("ANSWERS.tsv"), other.file(".c"), w);
    ASSERT_TRUE(there.stamp);
    writeBytes(log, logOf(100));
    writeBytes(cache, lesson::scheduleCacheBytes(there.summary, *there.stamp));
    expectFromCopy(false);
    // Nor that of the same folder's other log of the same size.
    writeBytes(log, logOf(120));
    keepCopy();
    std::string bytes = logOf(120);
    bytes.replace(bytes.rfind("bg-en"), 5, "en-bg");
    writeBytes(log, bytes);
    expectFromCopy(false);
}

// The FSRS-6 states follow the parameters: fitted ones make the copy of the
// default ones useless. The scheduler and the retention only pick the due
// day from the states the copy holds, so the due days follow them either way.
TEST_F(ScheduleCache, ACopyByOtherParametersIsNotTakenAndTheChoiceOnlyPicksTheDay) {
    writeBytes(log, logOf(400));
    keepCopy();
    w[0] = 0.5;
    w[20] = 0.3;
    expectFromCopy(false);
    w = lesson::fsrs::kDefaultParameters;

    const lesson::AnswerSummary all = lesson::summarizeAnswers(readBytes(log));
    for (const lesson::ScheduleChoice choice :
         {lesson::ScheduleChoice{lesson::Scheduler::Sm2, 0.9},
          lesson::ScheduleChoice{lesson::Scheduler::Fsrs, 0.7},
          lesson::ScheduleChoice{lesson::Scheduler::Fsrs, 0.97}}) {
        lesson::ReadLog r = read();
        ASSERT_TRUE(r.fromCache);
        r.summary.schedule.choose(choice);
        lesson::Schedule expected = all.schedule;
        expected.choose(choice);
        for (int k = 0; k < 13; ++k) {
            const std::string english = "word " + std::to_string(k);
            const std::string bulgarian = cp("дума ") + std::to_string(k);
            const auto* got = r.summary.schedule.find(english, bulgarian);
            const auto* want = expected.find(english, bulgarian);
            ASSERT_NE(got, nullptr);
            for (std::size_t side : {0u, 1u})
                EXPECT_EQ(r.summary.schedule.dueDay(*got, side), expected.dueDay(*want, side));
        }
    }
}

// A last line without its line end counts only where no tear can have cut it
// (base::mayEndInATornLine): the copy tells the same, and an answer appended
// after it is counted as a read of the log counts it.
TEST_F(ScheduleCache, ALastLineWithoutItsEndCountsAsTheLogsSizeTells) {
    const testutil::TimeZone sofia("Europe/Sofia");
    for (const bool onABoundary : {false, true}) {
        SCOPED_TRACE(onABoundary ? "ends where a page ends" : "ends inside a page");
        std::string bytes = logOf(40);
        std::string last = line(41);
        last.pop_back();
        // Padded with a longer record text so that the log ends where asked.
        const std::size_t end = (bytes.size() + last.size() + 4095) / 4096 * 4096;
        const std::size_t pad = end - bytes.size() - last.size() + (onABoundary ? 0 : 1);
        last.insert(last.find("\tдума"), std::string(pad, 'x'));
        bytes += last;
        writeBytes(log, bytes);
        ASSERT_EQ(base::mayEndInATornLine(bytes.size()), onABoundary);
        fs::remove(cache);
        keepCopy();
        expectFromCopy(true);
        EXPECT_EQ(read().summary.count.broken, onABoundary ? 1u : 0u);

        lesson::Progress progress(home.path());
        progress.clock = [] { return testutil::utc(2027, 1, 2, 10, 0); };
        progress.summary();
        progress.record("w.DBT", {"word 3", cp("дума 3"), Direction::English, false, 1});
        EXPECT_EQ(describe(progress.summary()), fresh(log));
        progress.keepCache();
    }
}

// The program's own answers keep the copy the log's: the summary saved after
// them is what a read of the log gives; an answer another copy of the program
// appended meanwhile makes the next start read the log.
TEST_F(ScheduleCache, TheProgramsOwnAnswersKeepTheCopyAnotherWritersAnswerDoesNot) {
    const testutil::TimeZone sofia("Europe/Sofia");
    writeBytes(log, logOf(150));
    {
        lesson::Progress progress(home.path());
        progress.clock = [] { return testutil::utc(2027, 1, 2, 10, 0); };
        progress.readAhead();
        progress.summary();
        progress.record("w.DBT", {"word 3", cp("дума 3"), Direction::English, true, 1});
        progress.record("/x/w.DBT", {"new", cp("нова"), Direction::Bulgarian, false, 1});
        progress.record("w.DBT", {"new", cp("нова"), Direction::Bulgarian, true, 2});
        progress.keepCache();
    }
    expectFromCopy(true);

    {
        lesson::Progress progress(home.path());
        progress.clock = [] { return testutil::utc(2027, 1, 3, 10, 0); };
        EXPECT_EQ(describe(progress.summary()), fresh(log));
        lesson::appendAnswer(log, testutil::utc(2027, 1, 3, 9, 0), "w.DBT",
                             {"other", cp("друга"), Direction::English, true, 1});
        progress.record("w.DBT", {"word 4", cp("дума 4"), Direction::English, true, 1});
        progress.keepCache();
    }
    expectFromCopy(false);
}

// A new log, made by the first answer, and its copy.
TEST_F(ScheduleCache, TheFirstAnswerMakesALogWhoseCopyComesAtTheNextRead) {
    const testutil::TimeZone sofia("Europe/Sofia");
    writeBytes(log, "");
    {
        lesson::Progress progress(home.path());
        progress.clock = [] { return testutil::utc(2027, 1, 2, 10, 0); };
        EXPECT_EQ(progress.summary().count.answers, 0u);
        progress.record("w.DBT", {"cat", cp("котка"), Direction::English, true, 1});
        EXPECT_EQ(describe(progress.summary()), fresh(log));
        progress.keepCache();
    }
    expectFromCopy(true);
}

// The reviews, left out for the due count, come with a read for the fit, and
// the answers recorded after it are among them.
TEST_F(ScheduleCache, TheReviewsComeWhenAskedFor) {
    const testutil::TimeZone sofia("Europe/Sofia");
    writeBytes(log, logOf(90));
    const lesson::AnswerSummary all = lesson::summarizeAnswers(readBytes(log));
    lesson::Progress progress(home.path());
    progress.clock = [] { return testutil::utc(2027, 1, 2, 10, 0); };
    EXPECT_TRUE(progress.summary().schedule.reviews().empty());
    ASSERT_EQ(progress.summary(true).schedule.reviews().size(), all.schedule.reviews().size());
    progress.record("w.DBT", {"word 3", cp("дума 3"), Direction::English, true, 1});
    EXPECT_EQ(progress.summary(true).schedule.reviews().size(), all.schedule.reviews().size() + 1);
    EXPECT_EQ(describe(progress.summary()), fresh(log));
}

// The read ahead tells its end only once its result is there: whoever it
// tells finds the summary ready, not still to wait for.
TEST_F(ScheduleCache, TheEndOfAReadAheadComesWhenItsResultIsThere) {
    writeBytes(log, logOf(2000));
    for (const bool withCopy : {false, true}) {
        SCOPED_TRACE(withCopy ? "from the copy" : "from the log");
        if (withCopy) keepCopy();
        lesson::Progress progress(home.path());
        std::promise<bool> readyWhenTold;
        progress.readAhead([&] { readyWhenTold.set_value(progress.ready()); });
        EXPECT_TRUE(readyWhenTold.get_future().get());
        EXPECT_EQ(describe(progress.summary()), fresh(log));
    }
}

// Pieces of the read end anywhere in a line, inside a CR LF, or inside a line
// longer than a piece: the lines are those of the whole bytes.
TEST(LogInPieces, TheLinesAreThoseOfTheWholeBytes) {
    TempDir home;
    const std::string path = home.file("ANSWERS.tsv");
    std::mt19937 random(5);
    std::string bytes = std::string(lesson::answersLogHeader()) + "\r\n";
    while (bytes.size() < 2 * lesson::kLogChunk + 1000) {
        std::string l = line(static_cast<int>(random() % 500));
        if (random() % 3 == 0) l.insert(l.size() - 1, "\r");
        if (random() % 50 == 0) l = "not an answer\n";
        bytes += l;
    }
    // A long record text across a whole piece and a CR LF split by a piece's end.
    std::string longLine = line(3);
    longLine.insert(longLine.find("\tдума"), std::string(lesson::kLogChunk + 10, 'y'));
    bytes += longLine;
    const std::size_t split = 4 * lesson::kLogChunk - 1;
    while (bytes.size() < split - 200)
        bytes += line(7);
    std::string crlf = line(9);
    crlf.insert(crlf.size() - 1, std::string(split - bytes.size() - crlf.size() + 1, 'z'));
    crlf.insert(crlf.size() - 1, "\r");
    bytes += crlf;
    bytes += line(11);
    bytes.pop_back(); // a last line without its end

    for (const std::string& text : {bytes, bytes.substr(0, bytes.size() - 30), std::string()}) {
        writeBytes(path, text);
        std::vector<std::string> whole, pieces;
        auto collect = [](std::vector<std::string>& into) {
            return [&into](const lesson::LoggedAnswer& a) {
                into.push_back(std::string(a.time) + "|" + std::string(a.english) + "|" +
                               std::to_string(a.day) + "|" + std::to_string(a.pass));
            };
        };
        const lesson::LogCount c1 = lesson::forEachAnswer(std::string_view(text), collect(whole));
        base::ReadableFile file(path);
        std::uintmax_t read = 0;
        const lesson::LogCount c2 = lesson::forEachAnswer(file, collect(pieces), &read);
        EXPECT_EQ(read, text.size());
        EXPECT_EQ(c1.answers, c2.answers);
        EXPECT_EQ(c1.broken, c2.broken);
        EXPECT_EQ(whole, pieces);
        EXPECT_GT(text.empty() ? 1u : c1.answers, 0u);
    }
}

} // namespace
