// A save rebuilds the table's text where it lies and writes the file from the
// table's cells in pieces: whatever the file's line ends, missing or extra
// fields, NULs, cleared rows and changed cells, the file, the table and the
// line list must come out as a fresh load of what the save writes.
#include "TestHelpers.h"
#include "base/Errors.h"
#include "base/Files.h"
#include "base/QuestionBase.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <sys/resource.h>

namespace {

using testutil::readBytes;
using testutil::TempDir;
using testutil::writeBytes;

struct Random {
    std::uint64_t seed;
    std::size_t below(std::size_t n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::size_t>((seed >> 33) % n);
    }
};

// A field of 0-12 bytes: letters, Cyrillic, digits; now and then a long one.
std::string randomField(Random& rnd) {
    static const std::string letters = "ab z9\xE0\xE1\xFF-";
    std::string f;
    const std::size_t n = rnd.below(10) == 0 ? 40 + rnd.below(200) : rnd.below(13);
    for (std::size_t i = 0; i < n; ++i)
        f += letters[rnd.below(letters.size())];
    return f;
}

// A base file as learners' files and other programs leave them, or (asSaved)
// as a save writes one: six fields and CR LF on every line, none empty.
std::string randomFile(Random& rnd, std::size_t lines, bool asSaved = false) {
    static const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        const std::size_t fields = asSaved || rnd.below(8) != 0 ? 6 : rnd.below(9);
        for (std::size_t f = 0; f < fields; ++f) {
            std::string field = rnd.below(6) == 0 ? std::string() : randomField(rnd);
            if (asSaved && f == 0) field.insert(0, "w"); // the line holds text
            text += (f ? "\t" : "") + field;
        }
        if (asSaved || i + 1 < lines || rnd.below(2))
            text += ends[asSaved ? 0 : rnd.below(std::size(ends))];
    }
    if (!asSaved && rnd.below(6) == 0) text.insert(rnd.below(text.size() + 1), 1, '\0');
    return text;
}

// The text the save must write, made from the table's cells alone.
std::string expectedSave(const base::Grid& table) {
    std::string text;
    const base::LineList saved = base::linesToSave(table);
    for (const std::string& line : saved.lines())
        text += line + "\r\n";
    return text;
}

void expectLoadOf(const base::Grid& table, const base::LineList& lines, const std::string& bytes) {
    base::Grid fresh;
    fresh.load(bytes);
    ASSERT_EQ(table.rowCount(), fresh.rowCount());
    for (int r = 0; r < fresh.rowCount(); ++r)
        for (int c = 0; c < fresh.colCount(); ++c)
            ASSERT_EQ(table.cell(c, r), fresh.cell(c, r)) << "cell " << c << "," << r;
    for (int r = 1; r < fresh.rowCount(); ++r)
        ASSERT_EQ(table.loadedField(base::kEnglishCol, r), table.field(base::kEnglishCol, r));
    EXPECT_EQ(table.loadedText(), bytes);
    EXPECT_TRUE(table.changedRows().empty());
    EXPECT_EQ(lines.text(), bytes);
    EXPECT_EQ(lines.count(), static_cast<std::size_t>(fresh.rowCount() - 1));
}

// Saves the table and checks that the file, the table and the line list
// come out as a fresh load of what the cells alone say the save writes.
void saveAndExpectALoadOfIt(base::Grid& table, base::LineList& lines, const std::string& file) {
    const std::string expected = expectedSave(table);
    base::saveQuestionTable(table, lines, file);
    ASSERT_EQ(readBytes(file), expected);
    expectLoadOf(table, lines, expected);
}

// How the table's text came to be: read from its file (with room to grow),
// or made from a text of exactly its size, which a longer save cannot reuse.
enum class Loaded { FromFile, ExactText };

TEST(SaveInPlace, ComesOutAsAFreshLoadOfWhatItWrites) {
    TempDir dir;
    const std::string file = dir.file("base.DBT");
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        for (const Loaded loaded : {Loaded::FromFile, Loaded::ExactText}) {
            SCOPED_TRACE("seed " + std::to_string(seed) +
                         (loaded == Loaded::FromFile ? " from a file" : " exact text"));
            Random rnd{seed};
            const std::string bytes = randomFile(rnd, 1 + rnd.below(30), seed % 3 == 0);
            writeBytes(file, bytes);
            base::Grid table;
            base::LineList lines;
            if (loaded == Loaded::FromFile) {
                base::ReadBase read = base::readBase(file);
                lines = std::move(read.lines);
                table.load(std::move(read.rows));
            } else {
                lines = base::LineList::split(std::string_view(bytes));
                table.load(lines);
            }
            // Two saves in a row: the second starts from the text the first rebuilt.
            for (int save = 0; save < 2; ++save) {
                for (std::size_t edits = rnd.below(6); edits > 0 && table.rowCount() > 1; --edits) {
                    const int row =
                        1 +
                        static_cast<int>(rnd.below(static_cast<std::size_t>(table.rowCount() - 1)));
                    if (rnd.below(4) == 0) {
                        for (int c = 1; c <= base::kFieldCount; ++c)
                            table.setCell(c, row, ""); // the row is cleared
                    } else {
                        table.setCell(1 + static_cast<int>(rnd.below(6)), row, randomField(rnd));
                    }
                }
                ASSERT_NO_FATAL_FAILURE(saveAndExpectALoadOfIt(table, lines, file));
            }
        }
    }
}

TEST(SaveInPlace, ACellWithATabOrLineEndIsReloadedAsTheFileNowReads) {
    TempDir dir;
    const std::string file = dir.file("base.DBT");
    for (const std::string& cell : {std::string("a\tb"), std::string("a\r\nb"), std::string("a\nb"),
                                    std::string("a\0b", 3)}) {
        writeBytes(file, "one\t\xE5\xE4\xED\xEE\t\t1\t2\t\r\ntwo\r\n");
        base::Grid table;
        base::LineList lines;
        lines.loadFromFile(file);
        base::putInGrid(file, table);
        table.setCell(base::kBulgarianCol, 1, cell);
        const std::string expected = expectedSave(table);
        base::saveQuestionTable(table, lines, file);
        EXPECT_EQ(readBytes(file), expected);
        base::Grid fresh;
        fresh.load(expected);
        ASSERT_EQ(table.rowCount(), fresh.rowCount());
        EXPECT_EQ(table.cell(2, 1), fresh.cell(2, 1));
        EXPECT_EQ(lines.text(), base::LineList::split(std::string_view(expected)).text());
    }
}

// A write that fails after the first chunks (the file size limit stands in
// for a full disk) leaves the old file whole and the table as it was, and
// says which file it could not write.
TEST(SaveInPlace, AWriteFailingMidwayKeepsTheOldFileAndTheTable) {
    TempDir dir;
    const std::string file = dir.file("big.DBT");
    std::string bytes;
    for (int i = 0; bytes.size() < 3 * base::kWriteChunk; ++i)
        bytes += "word " + std::to_string(i) + "	\xE4\xF3\xEC\xE0\t\t" +
                 std::to_string(i % 9) + "\t0\t\r\n";
    writeBytes(file, bytes);
    base::ReadBase read = base::readBase(file);
    base::LineList lines = std::move(read.lines);
    base::Grid table;
    table.load(std::move(read.rows));
    const int rows = table.rowCount();
    // Changed rows near the start, in the middle and at the end: the text is
    // written in several pieces, some of them gathered into chunks.
    for (const int row : {2, rows / 2, rows - 1})
        table.setCell(base::kEnglishCounterCol, row, "123");

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = static_cast<rlim_t>(bytes.size() / 2);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        base::saveQuestionTable(table, lines, file);
    } catch (const base::PlatformError& e) {
        message = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_NE(message.find("big.DBT"), std::string::npos) << message;
    EXPECT_EQ(readBytes(file), bytes);
    ASSERT_EQ(table.rowCount(), rows);
    EXPECT_EQ(table.field(base::kEnglishCounterCol, rows / 2), "123");
    EXPECT_EQ(table.loadedText(), bytes);
    EXPECT_EQ(table.changedRows().size(), 3u);
    EXPECT_EQ(lines.count(), static_cast<std::size_t>(rows - 1));
    EXPECT_EQ(std::filesystem::directory_iterator(dir.path())->path().filename(), "big.DBT")
        << "no temporary file is left";
    // Once there is room again the same table is saved.
    saveAndExpectALoadOfIt(table, lines, file);
}

// A base large enough to be planned in stretches, one a thread: lines as
// the save writes them, lines with LF ends and missing fields, cleared rows
// and changed cells fall on both sides of where one stretch ends and the next
// begins, and the file and the table come out as a load of what was saved.
TEST(SaveInPlace, ALargeBaseSavesAsASmallOneDoes) {
    TempDir dir;
    const std::string file = dir.file("large.DBT");
    constexpr int kLines = 400000;
    std::string bytes;
    for (int i = 0; i < kLines; ++i) {
        const int band = (i / 997) % 4; // stretches of each kind of line
        if (band == 1)
            bytes += "w" + std::to_string(i) + "\tx\n";
        else if (band == 3 && i % 5 == 0)
            bytes += "\t\t\t\t\t\r\n"; // no text: dropped
        else
            bytes += "w" + std::to_string(i) + "\t\xE4\t[kwik braun foks]\t1\t0\t\r\n";
    }
    writeBytes(file, bytes);
    base::ReadBase read = base::readBase(file);
    base::LineList lines = std::move(read.lines);
    base::Grid table;
    table.load(std::move(read.rows));
    // Changes spread over the base, then at its ends only: the long stretch
    // between them moves to the right, then to the left, in parts.
    for (int round = 0; round < 4; ++round) {
        if (round < 2)
            for (int k = 1; k < 8; ++k) {
                const int row = kLines * k / 8;
                for (const int r : {row - 1, row, row + 1})
                    table.setCell(base::kEnglishCounterCol, r, round ? "7" : "12345");
            }
        table.setCell(base::kEnglishCol, 2, round % 2 ? "" : "first of all");
        table.setCell(base::kBulgarianCol, table.rowCount() - 1, round % 2 ? "" : "last");
        ASSERT_NO_FATAL_FAILURE(saveAndExpectALoadOfIt(table, lines, file));
    }
}

// What the views hear of a save: a save that keeps every row and cell is no
// reset; one that drops a row, or reloads a cell a load splits, is one reset.
struct Heard : base::GridObserver {
    std::string events;
    void gridAboutToReset() override { events += "about "; }
    void gridReset() override { events += "reset "; }
    void cellChanged(int, int) override {}
    void gridSavedInPlace() override { events += "in place "; }
};

TEST(SaveInPlace, TheViewsHearOfAResetOnlyWhenRowsOrCellsChange) {
    struct Case {
        const char* name;
        int col, row;
        std::string text;
        const char* heard;
    };
    const Case cases[] = {
        {"a counter gains a digit", base::kEnglishCounterCol, 2, "10", "in place "},
        {"a text grows in the last row", base::kBulgarianCol, 3, "\xE4\xE2\xE0 \xE4\xF3\xEC\xE8",
         "in place "},
        {"a row is cleared", 0, 2, "", "about reset "},
        {"a cell gets a TAB", base::kEnglishCol, 1, "a\tb", "about reset "},
    };
    TempDir dir;
    const std::string file = dir.file("base.DBT");
    const std::string bytes = "one\t\xE5\xE4\xED\xEE\t\t1\t2\t\r\ntwo\t\t\t9\t0\t\r\nthree\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file, bytes);
        base::ReadBase read = base::readBase(file);
        base::LineList lines = std::move(read.lines);
        base::Grid table;
        table.load(std::move(read.rows));
        if (c.col == 0)
            for (int col = 1; col <= base::kFieldCount; ++col)
                table.setCell(col, c.row, "");
        else
            table.setCell(c.col, c.row, c.text);
        Heard heard;
        table.setObserver(&heard);
        const std::string expected = expectedSave(table);
        base::saveQuestionTable(table, lines, file);
        table.setObserver(nullptr);
        EXPECT_EQ(heard.events, c.heard);
        EXPECT_EQ(readBytes(file), expected);
        if (std::string(c.heard) == "in place ") expectLoadOf(table, lines, expected);
    }
}

} // namespace
