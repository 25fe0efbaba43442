#include "TestHelpers.h"
#include "base/Cores.h"
#include "base/Cp1251.h"
#include "base/QuestionBase.h"
#include "base/Search.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <locale>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using base::SearchMove;
using base::utf8ToCp1251;

// The small letter of a code point by Unicode's rule, for the Latin and
// Cyrillic letters the code page holds.
char32_t unicodeSmall(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    if (cp >= 0x0410 && cp <= 0x042F) return cp + 32;
    if (cp >= 0x0400 && cp <= 0x040F) return cp + 80;
    if (cp == 0x0490) return 0x0491;
    return cp;
}

TEST(SearchFold, MatchesUnicodeSmallLettersForEveryByte) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const char32_t cp = base::cp1251ToUnicode(static_cast<unsigned char>(b));
        EXPECT_EQ(base::foldCase(static_cast<unsigned char>(b)),
                  static_cast<unsigned char>(base::unicodeToCp1251(unicodeSmall(cp))));
    }
    EXPECT_EQ(base::foldCase(utf8ToCp1251("КУЧЕ Ёж ЇЄ Dog")), utf8ToCp1251("куче ёж їє dog"));
}

class GridSearch : public ::testing::Test {
protected:
    base::Grid grid;
    void SetUp() override {
        grid.load(utf8ToCp1251("dog\tкуче\tдог\n"               // row 1
                               "cat\tкотка\tкет\n"              // row 2
                               "hot dog\tхотдог\t\t3\t1\tDOG\n" // row 3
                               "\t\t\t\t\t\n"                   // row 4
                               "Ёлха\tелха\n"));                // row 5
    }
    base::SearchHit find(const char* text, int col, int row, SearchMove move) {
        return base::searchGrid(grid, utf8ToCp1251(text), col, row, move);
    }
};

TEST_F(GridSearch, FindsFromTheCellOnInReadingOrderAndWraps) {
    struct Case {
        const char* text;
        int col, row;
        SearchMove move;
        int foundCol, foundRow, ordinal, count;
    };
    const Case cases[] = {
        {"dog", 1, 1, SearchMove::FromHere, 1, 1, 1, 3},
        {"dog", 2, 1, SearchMove::FromHere, 1, 3, 2, 3},
        {"dog", 1, 1, SearchMove::Next, 1, 3, 2, 3},
        {"dog", 1, 3, SearchMove::Next, 6, 3, 3, 3},
        {"dog", 6, 3, SearchMove::Next, 1, 1, 1, 3}, // wraps to the first
        {"dog", 1, 5, SearchMove::FromHere, 1, 1, 1, 3},
        {"dog", 6, 3, SearchMove::Previous, 1, 3, 2, 3},
        {"dog", 1, 1, SearchMove::Previous, 6, 3, 3, 3}, // wraps to the last
        {"dog", 0, 0, SearchMove::FromHere, 1, 1, 1, 3}, // from the corner cell
        {"КУЧЕ", 1, 1, SearchMove::FromHere, 2, 1, 1, 1},
        {"ЕЛХА", 1, 1, SearchMove::FromHere, 2, 5, 1, 1}, // Ё is a letter of its own
        {"ёлха", 1, 1, SearchMove::FromHere, 1, 5, 1, 1},
        {"ОТ", 1, 1, SearchMove::FromHere, 2, 2, 1, 2},
        {"3", 1, 1, SearchMove::FromHere, 4, 3, 1, 1}, // counters are cells too
        {"t d", 1, 1, SearchMove::FromHere, 1, 3, 1, 1},
        {"dogs", 1, 1, SearchMove::FromHere, 0, 0, 0, 0},
        {"", 1, 1, SearchMove::FromHere, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.col) + "," +
                     std::to_string(c.row));
        const auto hit = find(c.text, c.col, c.row, c.move);
        EXPECT_EQ(hit.col, c.foundCol);
        EXPECT_EQ(hit.row, c.foundRow);
        EXPECT_EQ(hit.ordinal, c.ordinal);
        EXPECT_EQ(hit.count, c.count);
    }
}

TEST_F(GridSearch, SeesChangedCellsAndIgnoresTheNumbersAndRowsPastTheEnd) {
    EXPECT_EQ(find("   1", 1, 1, SearchMove::FromHere).count, 0) << "row numbers are headings";
    grid.setCell(2, 4, "dog");
    EXPECT_EQ(find("dog", 1, 1, SearchMove::FromHere).count, 4);
    grid.load("one\n");
    EXPECT_EQ(find("dog", 1, 1, SearchMove::FromHere).count, 0);
    EXPECT_EQ(find("one", 1, 9, SearchMove::FromHere).row, 1);
}

TEST(SearchText, CountsAreGroupedByThrees) {
    const std::pair<int, const char*> cases[] = {{0, "0"},
                                                 {7, "7"},
                                                 {999, "999"},
                                                 {1000, "1 000"},
                                                 {1204, "1 204"},
                                                 {123456, "123 456"},
                                                 {1000000, "1 000 000"},
                                                 {-4321, "-4 321"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(base::groupedNumber(n), text);
}

TEST(SearchText, AFirstByteThatRepeatsIsRetried) {
    base::Grid grid;
    grid.load("aab\tAAAB\taXab\n");
    EXPECT_EQ(base::searchGrid(grid, "AAB", 1, 1, SearchMove::FromHere).count, 2);
    EXPECT_EQ(base::searchGrid(grid, "ab", 1, 1, SearchMove::FromHere).count, 3);
}

} // namespace

namespace {

// The rule written out plainly: every cell in reading order, (row, col).
std::vector<std::pair<int, int>> referenceHits(const base::Grid& grid, const std::string& text) {
    const std::string needle = base::foldCase(text);
    std::vector<std::pair<int, int>> hits;
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 1; c < grid.colCount(); ++c)
            if (base::foldCase(grid.cell(c, r)).find(needle) != std::string::npos)
                hits.emplace_back(r, c);
    return hits;
}

base::SearchHit referenceChoice(const std::vector<std::pair<int, int>>& hits, int col, int row,
                                SearchMove move) {
    base::SearchHit hit;
    hit.count = static_cast<int>(hits.size());
    if (hits.empty()) return hit;
    const std::pair<int, int> here{row, col};
    std::size_t k = 0;
    if (move == SearchMove::Previous) {
        k = hits.size() - 1;
        for (std::size_t i = hits.size(); i-- > 0;)
            if (hits[i] < here) {
                k = i;
                break;
            }
    } else {
        for (std::size_t i = 0; i < hits.size(); ++i)
            if (move == SearchMove::FromHere ? hits[i] >= here : hits[i] > here) {
                k = i;
                break;
            }
    }
    hit.row = hits[k].first;
    hit.col = hits[k].second;
    hit.ordinal = static_cast<int>(k) + 1;
    return hit;
}

base::SearchHit referenceSearch(const base::Grid& grid, const std::string& text, int col, int row,
                                SearchMove move) {
    return referenceChoice(referenceHits(grid, text), col, row, move);
}

// A table of every shape a base file's lines take: fields missing, more than
// six, empty lines, LF, CR LF and lone CR line ends, no end after the last
// line, long and short cells across the scan's blocks; letters in both cases.
std::string shapedTable(int rows, unsigned seed) {
    const std::string letters[] = {
        "a", "A", "b", utf8ToCp1251("б"), utf8ToCp1251("Б"), utf8ToCp1251("ё"), utf8ToCp1251("Ё"),
        " ", "\t"};
    const char* const ends[] = {"\n", "\r\n", "\r"};
    std::string text;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int r = 0; r < rows; ++r) {
        const unsigned length = next(8) == 0 ? 40 + next(120) : next(24);
        for (unsigned i = 0; i < length; ++i)
            text += letters[next(9)];
        if (r + 1 < rows) text += ends[next(3)];
    }
    return text;
}

TEST(SearchLargeTable, AgreesWithThePlainRuleOnEveryShapeOfLineAndChangedRows) {
    // Over 100 000 rows: two stretches or more where the process may use two cores.
    constexpr int kRows = 110000;
    testutil::TempDir dir;
    const std::string file = dir.file("words.DBT");
    testutil::writeBytes(file, shapedTable(kRows, 7));
    base::ReadBase read = base::readBase(file);
    base::LineList lines = std::move(read.lines);
    base::Grid grid;
    grid.load(std::move(read.rows));
    const std::string needles[] = {"a",    "ab",  utf8ToCp1251("АБ"),       utf8ToCp1251("ёaБ"),
                                   "a\tb", // never inside one cell
                                   "aaaa", "b a", utf8ToCp1251("бббббббб"), "zzz"};
    const std::pair<int, int> starts[] = {{1, 1},     {4, 1},     {0, 0},
                                          {3, 54999}, {6, 55001}, {2, kRows}};
    auto check = [&](const char* when) {
        for (const auto& needle : needles) {
            const auto hits = referenceHits(grid, needle);
            for (const auto& [col, row] : starts)
                for (const auto move :
                     {SearchMove::FromHere, SearchMove::Next, SearchMove::Previous}) {
                    SCOPED_TRACE(std::string(when) + " \"" + needle + "\" from " +
                                 std::to_string(col) + "," + std::to_string(row) + " move " +
                                 std::to_string(static_cast<int>(move)));
                    const auto got = base::searchGrid(grid, needle, col, row, move);
                    const auto want = referenceChoice(hits, col, row, move);
                    EXPECT_EQ(got.col, want.col);
                    EXPECT_EQ(got.row, want.row);
                    EXPECT_EQ(got.ordinal, want.ordinal);
                    EXPECT_EQ(got.count, want.count);
                }
        }
    };
    check("loaded");
    // Changed rows are searched as they are now, not as they were loaded:
    // hits added, hits taken away, a cell emptied, and at both ends.
    const std::pair<int, const char*> edits[] = {
        {1, "xxAbx"}, {2, ""}, {54999, "ab"}, {55000, "q"}, {55001, "AAAA b a"}, {kRows, "ab"}};
    for (const auto& [row, text] : edits)
        for (int c = 1; c <= 6; ++c)
            grid.setCell(c, row, c % 2 ? text : "");
    check("changed");
    // A save rebuilds the loaded text where it lies, with the changed rows in
    // it: the search reads the text as it now stands.
    base::saveQuestionTable(grid, lines, file);
    ASSERT_TRUE(grid.changedRows().empty());
    check("saved");
    grid.setCell(1, 3, "zzz ab");
    check("changed after the save");
}

TEST(SearchLargeTable, AgreesWithThePlainRuleAcrossTheWholeTable) {
    // Enough rows that the search splits them into stretches.
    base::Grid grid;
    std::string text;
    constexpr int kRows = 240000;
    for (int i = 1; i <= kRows; ++i) {
        const bool hit = i == 1 || i == 70001 || i == 119999 || i == 120000 || i == kRows;
        text += (hit && i % 2 ? "xNeedlex" : "hay") + std::string("\tb\t") +
                (hit && i % 2 == 0 ? "NEEDLE" : "c") + "\n";
    }
    grid.load(text);
    const std::pair<int, int> starts[] = {{1, 1},      {2, 1},      {1, 70001}, {3, 119999},
                                          {3, 120000}, {1, 200000}, {1, kRows}, {3, kRows}};
    for (const auto& [col, row] : starts)
        for (const auto move : {SearchMove::FromHere, SearchMove::Next, SearchMove::Previous}) {
            SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row) + " move " +
                         std::to_string(static_cast<int>(move)));
            const auto got = base::searchGrid(grid, "needle", col, row, move);
            const auto want = referenceSearch(grid, "needle", col, row, move);
            EXPECT_EQ(got.col, want.col);
            EXPECT_EQ(got.row, want.row);
            EXPECT_EQ(got.ordinal, want.ordinal);
            EXPECT_EQ(got.count, 5);
        }
}

} // namespace

namespace {

// The threads of a search or a load follow the CPUs the process may use, as
// `taskset` sets them, not the machine's count.
TEST(UsableCores, FollowTheAffinityOfTheProcess) {
    const pid_t child = ::fork();
    if (child == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(0, &one);
        if (::sched_setaffinity(0, sizeof one, &one) != 0) ::_exit(2);
        ::_exit(base::usableCores() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GE(base::usableCores(), 1);
}

} // namespace
