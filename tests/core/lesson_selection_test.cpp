#include "TestHelpers.h"

#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/Grid.h"
#include "base/Integer.h"
#include "base/LineList.h"
#include "base/Messages.h"
#include "base/Text.h"
#include "lesson/Selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using lesson::Direction;
using lesson::Focus;
using lesson::LessonSelection;
using lesson::Message;
using testutil::cp;

// A question table of records "wN", "dN", "tN" whose counter column `col`
// holds the given texts, and the other counter column "9".
base::Grid tableWithCounters(const std::vector<std::string>& counters, int col = 4) {
    std::string text;
    for (std::size_t i = 0; i < counters.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        std::string fields[6] = {"w" + n, "d" + n, "t" + n, "9", "9", ""};
        fields[col - 1] = counters[i];
        for (int f = 0; f < 6; ++f)
            text += fields[f] + (f < 5 ? "\t" : "\r\n");
    }
    base::Grid g;
    g.load(text);
    return g;
}

std::vector<int> slots(const LessonSelection& s, int count) {
    std::vector<int> v;
    for (int k = 1; k <= count; ++k)
        v.push_back(s.Selection[k]);
    return v;
}

TEST(LessonLabels, ModesAreReadByComparingOneTextOfEachPair) {
    EXPECT_EQ(lesson::directionFromLabel(cp(msg::kBulgarianQuestions)), Direction::Bulgarian);
    EXPECT_EQ(lesson::directionFromLabel(cp(msg::kEnglishQuestions)), Direction::English);
    EXPECT_EQ(lesson::directionFromLabel(cp(msg::kChosenQuestions)), Direction::English);
    // The UTF-8 text is not the label's CP1251 text.
    EXPECT_EQ(lesson::directionFromLabel(msg::kBulgarianQuestions), Direction::English);
    EXPECT_TRUE(lesson::sortByCounterFromLabel(cp(msg::kSortOn)));
    EXPECT_FALSE(lesson::sortByCounterFromLabel(cp(msg::kSortOff)));
    EXPECT_FALSE(lesson::sortByCounterFromLabel(""));
}

TEST(MaskToInt, KeepsTheDigitsAndTakesOneForNone) {
    const std::pair<std::string, int> cases[] = {
        {"", 1},
        {"     ", 1},
        {"_____", 1},
        {"abc", 1},
        {"0", 0},
        {"00", 0},
        {"00012", 12},
        {"1 2", 12},
        {"  7__", 7},
        {"99999", 99999},
        {"-5", 5},
        {"\xB3"
         "3",
         3},
        {"99", 99},
        {"12345678901", INT_MAX},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(lesson::MaskToInt(text), value);
    }
}

TEST(FirstQuestionDigits, FiveOrAsManyAsTheRecordCountHas) {
    const std::pair<std::size_t, int> cases[] = {
        {0, 5},      {1, 5},       {99999, 5},    {100000, 6},       {123456, 6},
        {999999, 6}, {1000000, 7}, {10000000, 8}, {4294967295u, 10},
    };
    for (const auto& [count, digits] : cases) {
        SCOPED_TRACE(count);
        EXPECT_EQ(lesson::firstQuestionDigits(count), digits);
    }
}

TEST(BeginLine, TakesTheFirstQuestionAndRefusesOneBeyondTheBase) {
    struct Case {
        std::string text;
        std::size_t lines;
        int first;
        Message message;
        Focus focus;
    };
    const Case cases[] = {
        {"5", 20, 5, Message::None, Focus::QuestionCountInput},
        {"20", 20, 20, Message::None, Focus::QuestionCountInput},
        {"", 20, 1, Message::None, Focus::QuestionCountInput},
        {"0", 20, 1, Message::None, Focus::QuestionCountInput},
        {"00012", 20, 12, Message::None, Focus::QuestionCountInput},
        // The number is kept for the lesson command to refuse; the focus stays
        // in the input so that it is corrected there.
        {"21", 20, 21, Message::NotThatMany, Focus::FirstQuestionInput},
        {"1", 0, 1, Message::NotThatMany, Focus::FirstQuestionInput},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " of " + std::to_string(c.lines));
        LessonSelection s;
        for (int run = 0; run < 2; ++run) { // running it again changes nothing
            const auto out = lesson::BeginLine(s, c.text, c.lines);
            EXPECT_EQ(s.FirstQuestion, c.first);
            EXPECT_EQ(out.message, c.message);
            EXPECT_EQ(out.focus, c.focus);
        }
    }
    EXPECT_EQ(lesson::messageText(Message::NotThatMany), msg::kNotThatMany);
}

TEST(LessonCommand, ConsecutiveSelectionAndTheChecksOfTheInputs) {
    struct Case {
        const char* name;
        int first;
        std::string count;
        std::size_t lines;
        Message message;
        bool start;
        int questionCount;
        std::vector<int> slots;
    };
    const Case cases[] = {
        {"blank count is one", 3, "", 20, Message::None, true, 1, {3}},
        {"never taken first is one", 0, "3", 20, Message::None, true, 3, {1, 2, 3}},
        {"last ten of twenty",
         11,
         "10",
         20,
         Message::None,
         true,
         10,
         {11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"one beyond the base", 12, "10", 20, Message::NotThatMany, false, 10, {}},
        {"first kept beyond the base", 21, "1", 20, Message::NotThatMany, false, 1, {}},
        {"zero", 1, "0", 20, Message::EnterAboveZero, false, 0, {}},
        {"double zero", 1, "00", 20, Message::EnterAboveZero, false, 0, {}},
        {"more than a lesson holds", 1, "100", 500, Message::NotThatMany, false, 100, {}},
    };
    const base::Grid table = tableWithCounters(std::vector<std::string>(20, "1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LessonSelection s;
        s.FirstQuestion = c.first;
        s.Selection[11] = 77;
        const auto out =
            lesson::chooseLesson(s, c.count, c.lines, false, table, Direction::English);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.start, c.start);
        EXPECT_EQ(out.focus,
                  c.message == Message::None ? Focus::Unchanged : Focus::QuestionCountInput);
        EXPECT_FALSE(out.firstInputToOne);
        EXPECT_FALSE(out.failure.has_value());
        EXPECT_EQ(s.QuestionCount, c.questionCount) << "stored also when refused";
        if (c.start) {
            EXPECT_EQ(slots(s, s.QuestionCount), c.slots);
        }
        if (c.questionCount < 11 || !c.start) {
            EXPECT_EQ(s.Selection[11], 77) << "other slots kept";
        }
    }
}

// The selection by counter as its rules read, converting every value afresh at
// each comparison: the reference for the faster walk.
std::vector<int> referenceSort(const base::Grid& t, int col, int n) {
    std::vector<int> sel(static_cast<std::size_t>(n) + 1);
    auto value = [&](int row) { return base::strToInt(t.cell(col, row)); };
    for (int r = 1; r <= t.rowCount() - 1; ++r) {
        if (r <= n) {
            sel[static_cast<std::size_t>(r)] = r;
            continue;
        }
        if (t.cell(col, r).empty()) break;
        int cand = r;
        for (int i = 1; i <= n; ++i)
            if (value(cand) > value(sel[static_cast<std::size_t>(i)]))
                std::swap(cand, sel[static_cast<std::size_t>(i)]);
    }
    return {sel.begin() + 1, sel.end()};
}

TEST(SelectionByCounter, KeepsTheHighestCountersAndTheTieRules) {
    struct Case {
        const char* name;
        std::vector<std::string> counters;
        int n;
        std::vector<int> slots;
    };
    const Case cases[] = {
        {"higher rows enter in place of lower ones", {"0", "5", "2", "3"}, 3, {4, 2, 3}},
        {"a tie never enters", {"1", "1", "1", "1"}, 3, {1, 2, 3}},
        {"the first lowest slot leaves", {"2", "1", "1", "5"}, 3, {4, 1, 3}},
        {"all set and the next empty", {"4", "8", "6", ""}, 3, {1, 2, 3}},
        {"rows after the first empty beyond N are ignored", {"1", "1", "", "50", "60"}, 2, {1, 2}},
        {"platform conversion: blanks, signs, hex", {" 3", "-1", "$A", "+2"}, 2, {3, 1}},
        {"negative counters", {"-5", "-1", "-3", "-2"}, 2, {4, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const base::Grid table = tableWithCounters(c.counters);
        LessonSelection s;
        s.QuestionCount = c.n;
        EXPECT_FALSE(lesson::FileToArraySort(s, table, Direction::English));
        EXPECT_EQ(s.QuestionCount, c.n);
        EXPECT_EQ(slots(s, c.n), c.slots);
    }
}

TEST(SelectionByCounter, AgreesWithTheRulesOnLargeTablesWithManyTies) {
    std::mt19937 random(7);
    for (const int n : {1, 5, 98, 99}) {
        for (const int spread : {3, 1000}) {
            SCOPED_TRACE(std::to_string(n) + " slots, values below " + std::to_string(spread));
            std::vector<std::string> counters;
            for (int r = 0; r < 2000; ++r)
                counters.push_back(std::to_string(static_cast<int>(random() % spread) - 1));
            const base::Grid table = tableWithCounters(counters, 5);
            LessonSelection s;
            s.QuestionCount = n;
            lesson::FileToArraySort(s, table, Direction::Bulgarian);
            EXPECT_EQ(slots(s, n), referenceSort(table, 5, n));
        }
    }
}

TEST(SelectionByCounter, EmptyCounterInTheFirstRowsCutsTheLesson) {
    struct Case {
        const char* name;
        std::vector<std::string> counters;
        std::string count;
        int questionCount;
        bool start;
        std::vector<int> slots;
    };
    const Case cases[] = {
        {"empty in row 3 of 5", {"1", "2", "", "4", "5", "6"}, "5", 2, true, {1, 2}},
        // No answered record at all: the message, and no lesson.
        {"empty in row 1", {"", "2", "3"}, "2", 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const base::Grid table = tableWithCounters(c.counters);
        LessonSelection s;
        s.FirstQuestion = 1;
        const auto out =
            lesson::chooseLesson(s, c.count, c.counters.size(), true, table, Direction::English);
        EXPECT_EQ(out.message, Message::NotAnsweredThatMany);
        EXPECT_EQ(lesson::messageText(out.message), msg::kNotAnsweredThatMany);
        EXPECT_TRUE(out.firstInputToOne);
        EXPECT_EQ(out.start, c.start);
        EXPECT_EQ(s.QuestionCount, c.questionCount);
        EXPECT_EQ(slots(s, c.questionCount), c.slots);
    }
}

TEST(SelectionByCounter, ReadsTheCounterOfTheDirection) {
    // Column 4 holds counters, column 5 none: Bulgarian questions were never asked.
    const base::Grid table = tableWithCounters({"1", "2", "3"}, 4);
    base::Grid bulgarian = table;
    for (int r = 1; r <= 3; ++r)
        bulgarian.setCell(5, r, "");
    LessonSelection s;
    s.QuestionCount = 2;
    EXPECT_FALSE(lesson::FileToArraySort(s, bulgarian, Direction::English));
    EXPECT_EQ(slots(s, 2), (std::vector<int>{3, 2}));
    s.QuestionCount = 2;
    EXPECT_TRUE(lesson::FileToArraySort(s, bulgarian, Direction::Bulgarian));
    EXPECT_EQ(s.QuestionCount, 0);
}

TEST(SelectionByCounter, TableShorterThanTheCountIsCutToItsRows) {
    const base::Grid table = tableWithCounters({"1", "2"});
    LessonSelection s;
    s.QuestionCount = 3;
    s.Selection[3] = 500;
    EXPECT_TRUE(lesson::FileToArraySort(s, table, Direction::English));
    EXPECT_EQ(s.QuestionCount, 2);
    EXPECT_EQ(slots(s, 2), (std::vector<int>{1, 2}));
    // A table never loaded has four rows and no counter column 5.
    base::Grid initial;
    s.QuestionCount = 1;
    EXPECT_TRUE(lesson::FileToArraySort(s, initial, Direction::Bulgarian));
    EXPECT_EQ(s.QuestionCount, 0);
}

TEST(SelectionByCounter, NonIntegerCounterStopsTheSelectionWithItsText) {
    struct Case {
        std::vector<std::string> counters;
        int n;
        std::string text;
        std::vector<int> slots; // as the walk left them
    };
    const Case cases[] = {
        // Row 3 enters slot 1; row 1 then walks on to the bad slot 2.
        {{"1", "abc", "3", "4"}, 2, "abc", {3, 2}},
        // The candidate is converted first.
        {{"abc", "2", "1.5"}, 2, "1.5", {1, 2}},
        {{"5", "6", "7", "1-2"}, 3, "1-2", {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const base::Grid table = tableWithCounters(c.counters);
        LessonSelection s;
        s.FirstQuestion = 1;
        const auto out = lesson::chooseLesson(s, std::to_string(c.n), c.counters.size(), true,
                                              table, Direction::English);
        ASSERT_TRUE(out.failure.has_value());
        EXPECT_EQ(std::string(out.failure->what()),
                  "'" + c.text + "' is not a valid integer value");
        EXPECT_FALSE(out.start);
        EXPECT_TRUE(out.firstInputToOne);
        EXPECT_EQ(out.message, Message::None);
        EXPECT_EQ(slots(s, c.n), c.slots);
    }
}

TEST(SelectionByCounter, NinetyNineSlotsHoldTheNinetyNineHighest) {
    std::vector<std::string> counters;
    for (int r = 1; r <= 300; ++r)
        counters.push_back(std::to_string((r * 37) % 300)); // every value 0..299 once
    const base::Grid table = tableWithCounters(counters);
    LessonSelection s;
    s.FirstQuestion = 1;
    const auto out = lesson::chooseLesson(s, "99", 300, true, table, Direction::English);
    EXPECT_TRUE(out.start);
    std::vector<int> values;
    for (int k = 1; k <= 99; ++k)
        values.push_back(std::stoi(table.cell(4, s.Selection[k])));
    std::sort(values.begin(), values.end());
    for (int k = 0; k < 99; ++k)
        EXPECT_EQ(values[static_cast<std::size_t>(k)], 201 + k);
}

TEST(CounterReset, ZeroesTheSetCountersOfTheDirectionOnly) {
    base::Grid table;
    table.load("a\tb\tc\t3\t7\r\nd\te\tf\t\t\r\ng\th\ti\tabc\t-2\r\n\t\t\t-4\t\r\n");
    lesson::resetCounters(table, Direction::English);
    EXPECT_EQ(table.cell(4, 1), "0");
    EXPECT_EQ(table.cell(4, 2), "") << "never asked stays so";
    EXPECT_EQ(table.cell(4, 3), "0");
    EXPECT_EQ(table.cell(4, 4), "0");
    EXPECT_EQ(table.cell(5, 1), "7");
    EXPECT_EQ(table.cell(5, 3), "-2");
    lesson::resetCounters(table, Direction::Bulgarian);
    EXPECT_EQ(table.cell(5, 1), "0");
    EXPECT_EQ(table.cell(5, 2), "");
    EXPECT_EQ(table.cell(5, 3), "0");
    EXPECT_EQ(table.cell(5, 4), "");
}

struct WordSearch {
    base::LineList lines;
    base::Grid table;
    explicit WordSearch(const std::vector<std::string>& ls) : lines(ls) {
        table.load(lines.text());
    }
};

TEST(SentencesWithAWord, FindsTheWholeWordInAnyCaseAndAnyField) {
    const WordSearch base({
        "The cat sat.\t\xCA\xEE\xF2\xEA\xE0\xF2\xE0", // 1: hit
        "Cat's toy\tx",                               // 2: hit, the apostrophe ends it
        "cats sleep\tx",                              // 3
        "concatenate\tx",                             // 4
        "\xEA\xEE\xF2\xEA\xE0\t\t\t0\t0\tCAT!",       // 5: hit, in the sixth field
        "a cat",                                      // 6: the word runs to the end
        "cat",                                        // 7: the same
        "[cat] cat_ cat\tx",                          // 8: hit only at the last
        "cat1",                                       // 9: the digit ends it
    });
    for (const std::string word : {"cat", "CAT", "cAt"}) {
        SCOPED_TRACE(word);
        LessonSelection s;
        s.FirstQuestion = 7;
        const auto out = lesson::selectSentencesWithWord(s, base.lines, base.table, word);
        EXPECT_TRUE(out.start);
        EXPECT_EQ(out.hits, 5);
        EXPECT_EQ(slots(s, 5), (std::vector<int>{1, 2, 5, 8, 9}));
        EXPECT_EQ(s.FirstQuestion, 1);
        EXPECT_EQ(s.QuestionCount, 5);
    }
}

TEST(SentencesWithAWord, InputThatCannotBeAWordFindsNothing) {
    const WordSearch base({"cat's cat cat1 \xEA\xEE\xF2\tx", "ca t\tx"});
    for (const std::string word : {"ca t", "cat's", "cat1", "\xEA\xEE\xF2", "cat "}) {
        SCOPED_TRACE(word);
        LessonSelection s;
        s.FirstQuestion = 4;
        s.QuestionCount = 6;
        const auto out = lesson::selectSentencesWithWord(s, base.lines, base.table, word);
        EXPECT_FALSE(out.start);
        EXPECT_EQ(out.hits, 0);
        EXPECT_EQ(s.FirstQuestion, 4) << "nothing happens";
        EXPECT_EQ(s.QuestionCount, 6);
    }
}

TEST(SentencesWithAWord, EmptyInputMatchesEveryEmptyWord) {
    // An empty word stands before a byte outside 65-122 that begins a line or
    // follows another such byte.
    const WordSearch base({"Hello world", "Hi, you", "\tx", "abc", "a  b"});
    LessonSelection s;
    const auto out = lesson::selectSentencesWithWord(s, base.lines, base.table, "");
    EXPECT_EQ(out.hits, 3);
    EXPECT_EQ(slots(s, 3), (std::vector<int>{2, 3, 5}));
}

// The search as its rules read: a word buffer, compared at every byte outside
// 65-122; the reference for the faster scan.
std::vector<int> referenceWordHits(const std::vector<std::string>& lines, const std::string& word) {
    std::vector<int> hits;
    const std::string key = base::upperAscii(word);
    for (std::size_t i = 0; i < lines.size() && hits.size() < 99; ++i) {
        std::string buffer;
        for (const char ch : lines[i]) {
            const auto b = static_cast<unsigned char>(ch);
            if (b >= 65 && b <= 122) {
                buffer += ch;
                continue;
            }
            if (base::upperAscii(buffer) == key) {
                hits.push_back(static_cast<int>(i) + 1);
                break;
            }
            buffer.clear();
        }
    }
    return hits;
}

TEST(SentencesWithAWord, AgreesWithTheWordBufferOnRandomLines) {
    const std::string alphabet = "cCaAtT[_ '1\xEA\t";
    std::mt19937 random(3);
    std::vector<std::string> ls;
    for (int i = 0; i < 3000; ++i) {
        std::string line(random() % 14, ' ');
        for (char& ch : line)
            ch = alphabet[random() % alphabet.size()];
        ls.push_back(line);
    }
    const WordSearch base(ls);
    for (const std::string word : {"", "c", "cat", "CAT", "ta", "[", "t_", "a[c", "cata"}) {
        SCOPED_TRACE(word);
        LessonSelection s;
        const auto out = lesson::selectSentencesWithWord(s, base.lines, base.table, word);
        const auto expected = referenceWordHits(ls, word);
        EXPECT_EQ(out.hits, static_cast<int>(expected.size()));
        EXPECT_EQ(slots(s, out.hits), expected);
    }
}

TEST(SentencesWithAWord, StopsAtNinetyNineHits) {
    std::vector<std::string> ls(150, "the dog barks\t\xEA\xF3\xF7\xE5");
    const WordSearch base(ls);
    LessonSelection s;
    const auto out = lesson::selectSentencesWithWord(s, base.lines, base.table, "dog");
    EXPECT_EQ(out.hits, 99);
    EXPECT_EQ(s.QuestionCount, 99);
    EXPECT_EQ(s.Selection[99], 99);
}

TEST(SentencesWithAWord, TableLongerThanTheLinesFailsAtTheFirstMissingLine) {
    // The rows the editor emptied are still in the table after a save that
    // could not write the file, while the lines have lost them.
    WordSearch base({"a cat here", "x", "y", "z"});
    base.lines = base::LineList({"a cat here", "z"});
    for (const std::string word : {"cat", "it's"}) {
        SCOPED_TRACE(word);
        LessonSelection s;
        try {
            lesson::selectSentencesWithWord(s, base.lines, base.table, word);
            ADD_FAILURE() << "no error";
        } catch (const base::PlatformError& e) {
            EXPECT_EQ(std::string(e.what()), "List index out of bounds (2)");
        }
        EXPECT_EQ(s.QuestionCount, 0) << "no lesson";
    }
}

} // namespace
