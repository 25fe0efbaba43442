/*
 * Runs the schedule fitting command on a folder with a simulated answers log and checks the
 * printed table, the exit status and the settings file. The log is written with the lesson code's
 * own header and line functions, so the command reads the format the program writes. Enough
 * reviews must lead to saved parameters, too few must leave the settings without them.
 */
#include "SimulatedLearner.h"
#include "TestHelpers.h"

#include "base/Settings.h"
#include "lesson/AnswerLog.h"
#include "tools/ScheduleCommand.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The simulated reviews as the answers log holds them, each at noon UTC of
// its day from 1 March 2026.
std::string logOf(const std::vector<lesson::Review>& reviews) {
    std::string log = std::string(lesson::answersLogHeader()) + "\n";
    const std::time_t start = 1772366400; // 2026-03-01T12:00:00Z
    for (const auto& r : reviews) {
        const std::string english = "w" + std::to_string(r.item / 2);
        // Whole days of 86400 seconds keep each review at noon UTC; day 2 falls on 3 March.
        log += lesson::answerLine(start + std::time_t{r.day} * 86400, "words.DBT",
                                  {english, "b", lesson::Direction::English, r.right, 1});
    }
    return log;
}

struct CommandRun {
    int status;
    std::string out, err;
};

CommandRun run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = tools::fitScheduleCommand(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(FitScheduleCommand, FitsPrintsTheTableAndKeepsBetterParameters) {
    testutil::TempDir dir;
    testutil::writeBytes(dir.file("ANSWERS.tsv"),
                         logOf(testutil::simulateLog(testutil::HalfLifeMemory(), 1500, 200, 8)));
    // A setting that is already there, to show at the end that saving the parameters keeps the
    // other settings.
    testutil::writeBytes(dir.file("TORVIK.INI"), "SpeakQuestions=1\r\n");
    const CommandRun r = run({dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The order of the lines matters here: heading, SM-2, default parameters, fitted parameters,
    // then the closing sentence.
    std::istringstream lines(r.out);
    std::string head, sm2, defaults, fitted, said;
    std::getline(lines, head);
    std::getline(lines, sm2);
    std::getline(lines, defaults);
    std::getline(lines, fitted);
    std::getline(lines, said);
    EXPECT_TRUE(head.starts_with("График")) << head;
    EXPECT_TRUE(sm2.starts_with("SM-2 ")) << sm2;
    EXPECT_TRUE(defaults.starts_with("FSRS-6 по подразбиране ")) << defaults;
    EXPECT_TRUE(fitted.starts_with("FSRS-6 нагласен ")) << fitted;
    EXPECT_EQ(said, "Нагласените параметри са запазени в TORVIK.INI.");
    // Log loss, RMSE(bins), reviews: the fitted loss is the lowest.
    const auto loss = [](const std::string& line, std::string_view name) {
        // Skips the row's label and reads the first number after it, the log loss; stod passes
        // over the blanks before it and stops at its end.
        return std::stod(line.substr(name.size()));
    };
    EXPECT_LT(loss(fitted, "FSRS-6 нагласен"), loss(defaults, "FSRS-6 по подразбиране"));
    EXPECT_LT(loss(fitted, "FSRS-6 нагласен"), loss(sm2, "SM-2"));
    const auto kept = base::readSetting(dir.file("TORVIK.INI"), "FsrsParameters");
    // Stops the test here if nothing was saved, since the next line reads the value.
    ASSERT_TRUE(kept);
    EXPECT_TRUE(lesson::fsrs::parseParameters(*kept));
    EXPECT_EQ(base::readSetting(dir.file("TORVIK.INI"), "SpeakQuestions"), "1");
}

TEST(FitScheduleCommand, TooFewReviewsKeepTheDefaultsAndMisuseIsStatus2) {
    testutil::TempDir dir;
    // The same simulation with far smaller numbers, so that the log is too short for a fit.
    testutil::writeBytes(dir.file("ANSWERS.tsv"),
                         logOf(testutil::simulateLog(testutil::HalfLifeMemory(), 30, 20, 8)));
    const CommandRun r = run({dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("твърде малко"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("нагласен "), std::string::npos);
    EXPECT_FALSE(base::readSetting(dir.file("TORVIK.INI"), "FsrsParameters"));

    // One folder is the accepted form: a second argument is refused, and so is an option in place
    // of the folder.
    EXPECT_EQ(run({dir.path(), "more"}).status, 2);
    const CommandRun bad = run({"--now"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "Неправилни аргументи за --fit-schedule; вижте --help\n");
}

} // namespace
