#include "TestHelpers.h"

#include "base/Grid.h"
#include "base/QuestionBase.h"
#include "base/Record.h"
#include "exchange/Export.h"
#include "exchange/Kvtml.h"
#include "exchange/KvtmlWriter.h"
#include "exchange/TsvWriter.h"
#include "lesson/Progress.h"
#include "lesson/Schedule.h"
#include "tools/Transcription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

using lesson::Direction;
using testutil::cp;

constexpr int kToday = 20000;

// Four records without transcriptions or counters; the log holds a wrong
// first answer to each in both directions, so every record is hard and due.
struct Case {
    const char* name;
    const char* firstEnglish;
    std::vector<int> words; // the rows the tools take as records to learn
};

const Case kCases[] = {
    {"a word list's marker", "WORDS", {2, 3, 4}},
    {"the rule takes any letter case and what follows", "Words of the day", {2, 3, 4}},
    {"a sentence list begins with a sentence", "The cat sleeps.", {1, 2, 3, 4}},
    {"four letters are no marker", "WORD", {1, 2, 3, 4}},
};

base::Grid tableOf(const char* firstEnglish) {
    base::Grid table;
    table.load(cp(std::string(firstEnglish) + "\tдуми\t\t\t\t\r\n"
                                              "cat\tкотка\t\t\t\t\r\n"
                                              "WORDS\tслова\t\t\t\t\r\n"
                                              "dog\tкуче\t\t\t\t\r\n"));
    return table;
}

lesson::AnswerSummary wrongAnswersToAll(const base::Grid& table) {
    lesson::AnswerSummary summary;
    for (int row = 1; row < table.rowCount(); ++row)
        for (const Direction d : {Direction::English, Direction::Bulgarian})
            summary.schedule.add(table.field(base::kEnglishCol, row),
                                 table.field(base::kBulgarianCol, row), d, false, 1, kToday - 1);
    return summary;
}

std::vector<std::string> englishOf(const base::Grid& table, const std::vector<int>& rows) {
    std::vector<std::string> out;
    for (const int row : rows)
        out.push_back(table.cell(base::kEnglishCol, row));
    return out;
}

// The first field of every line of TSV text but its header lines.
std::vector<std::string> firstFields(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1)
        if (text[at] != '#') out.push_back(cp(text.substr(at, text.find('\t', at) - at)));
    return out;
}

// The texts between `open` and `close`: the English texts of every entry of
// an exported vocabulary.
std::vector<std::string> between(const std::string& text, const std::string& open,
                                 const std::string& close) {
    std::vector<std::string> out;
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        at += open.size();
        out.push_back(cp(text.substr(at, text.find(close, at) - at)));
    }
    return out;
}

TEST(WordListMarker, TheToolsLeaveItOutAndTakeEveryOtherRecord) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const base::Grid table = tableOf(c.firstEnglish);
        const std::vector<std::string> words = englishOf(table, c.words);
        const std::size_t n = c.words.size();

        // Exports.
        EXPECT_EQ(firstFields(exchange::tsvText(table)), words) << "TSV";
        const std::string xml = exchange::kvtmlText(table, "t");
        EXPECT_EQ(between(xml, "<translation id=\"0\">\n    <text>", "</text>"), words) << "KVTML";
        testutil::TempDir dir;
        EXPECT_EQ(exchange::exportTable(table, dir.file("out.tsv"), "t").records,
                  static_cast<int>(n));

        // The transcription fill and F6.
        EXPECT_EQ(tools::rowsWithoutTranscription(table), c.words);
        EXPECT_EQ(tools::needsTranscription(table, 1), c.words.front() == 1);

        // Statistics.
        const auto summary = wrongAnswersToAll(table);
        const auto f = lesson::progressFigures(summary, {}, table, kToday);
        int english = 0, bulgarian = 0;
        for (const auto& b : f.counters) {
            english += b.english;
            bulgarian += b.bulgarian;
        }
        EXPECT_EQ(english, static_cast<int>(n)) << "records by counter";
        EXPECT_EQ(bulgarian, static_cast<int>(n));
        std::vector<int> hardest;
        for (const auto& h : f.hardest)
            hardest.push_back(h.row);
        std::sort(hardest.begin(), hardest.end());
        EXPECT_EQ(hardest, c.words) << "the hardest records";
        EXPECT_EQ(f.dueNext[0], (std::array<int, 2>{static_cast<int>(n), static_cast<int>(n)}))
            << "due today";

        // Review.
        for (const Direction d : {Direction::English, Direction::Bulgarian}) {
            std::vector<int> due;
            for (const auto& r : lesson::dueRows(table, summary.schedule, d, kToday))
                due.push_back(r.row);
            EXPECT_EQ(due, c.words) << "due rows";
            lesson::LessonSelection state;
            const int count =
                lesson::fillReviewSelection(state, table, summary.schedule, d, kToday);
            std::vector<int> chosen;
            for (int k = 1; k <= count; ++k)
                chosen.push_back(state.Selection[k]);
            EXPECT_EQ(chosen, c.words) << "Преговор за днес";
        }

        // The save keeps every record, the marker among them.
        EXPECT_EQ(base::linesToSave(table).count(), 4u);
    }
}

TEST(WordListMarker, OnlyTheFirstRowOfAWordListIsIt) {
    const base::Grid words = tableOf("WORDS");
    const base::Grid sentences = tableOf("The cat sleeps.");
    EXPECT_TRUE(base::isWordListMarker(words, 1));
    EXPECT_FALSE(base::isWordListMarker(words, 3)) << "\"WORDS\" further down is a record";
    EXPECT_FALSE(base::isWordListMarker(words, 0));
    EXPECT_FALSE(base::isWordListMarker(sentences, 1));
    EXPECT_FALSE(base::isWordListMarker(base::Grid{}, 1));
    base::Grid tabbed;
    tabbed.load("WORD\tS\r\n");
    EXPECT_FALSE(base::isWordListMarker(tabbed, 1)) << "the first line reads \"WORD\\tS\"";
}

// KDE's vocabulary XML carries the kind of the base, so that the import makes
// a word list of a word list again.
TEST(WordListMarker, AVocabularyOfAWordListImportsWithItsMarker) {
    const base::Grid table = tableOf("WORDS");
    EXPECT_NE(exchange::kvtmlText(table, "t").find("  <category>WORDS</category>\n"),
              std::string::npos);
    EXPECT_NE(exchange::kvtmlText(tableOf("The cat sleeps."), "t")
                  .find("  <category>SENTENCES</category>\n"),
              std::string::npos);

    auto entry = [](const char* english, const char* bulgarian) {
        return exchange::KvtmlEntry{7, {{"0", english, "", ""}, {"1", bulgarian, "", ""}}};
    };
    exchange::KvtmlDocument doc;
    doc.category = "WORDS";
    doc.identifiers = {{"0", "English", "en"}, {"1", "Bulgarian", "bg"}};
    doc.entries = {entry("cat", "котка"), entry("dog", "куче")};
    const std::string marker = cp("WORDS\tдуми\tуордс\t\t\t\r\n");
    EXPECT_EQ(exchange::buildBase(exchange::kvtmlRecords(doc)).bytes,
              marker + cp("cat\tкотка\t\t\t\t\r\ndog\tкуче\t\t\t\t\r\n"));
    // One exported with its marker as an entry (as earlier exports were) keeps that one.
    doc.entries.insert(doc.entries.begin(), entry("WORDS", "думи"));
    EXPECT_EQ(exchange::buildBase(exchange::kvtmlRecords(doc)).bytes,
              cp("WORDS\tдуми\t\t\t\t\r\ncat\tкотка\t\t\t\t\r\ndog\tкуче\t\t\t\t\r\n"));
    // Another category is no word list.
    doc.category = "Words of the week";
    doc.entries.erase(doc.entries.begin());
    EXPECT_EQ(exchange::buildBase(exchange::kvtmlRecords(doc)).bytes,
              cp("cat\tкотка\t\t\t\t\r\ndog\tкуче\t\t\t\t\r\n"));
}

} // namespace
