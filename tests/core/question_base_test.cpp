#include "TestHelpers.h"

#include "base/Errors.h"
#include "base/QuestionBase.h"

#include <gtest/gtest.h>

namespace {

using testutil::readBytes;
using testutil::TempDir;
using testutil::writeBytes;

std::vector<std::string> rowCells(const base::Grid& g, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < 7; ++c)
        cells.push_back(g.cell(c, row));
    return cells;
}

TEST(Grid, StartsInTheInitialShapeWithoutText) {
    base::Grid g;
    EXPECT_EQ(g.colCount(), 5);
    EXPECT_EQ(g.rowCount(), 5);
    EXPECT_EQ(g.cell(0, 1), "");
    EXPECT_EQ(g.cell(3, 3), "");
    EXPECT_EQ(g.cell(6, 1), "");
    EXPECT_EQ(g.cell(1, 99), "");
}

TEST(Grid, LoadPlacesFieldsNumbersWidthsAndHeights) {
    struct Case {
        std::string line;
        std::vector<std::string> fields; // columns 1-6
    };
    const Case cases[] = {
        {"only", {"only", "", "", "", "", ""}},
        {"a\tb\tc", {"a", "b", "c", "", "", ""}},
        {"1\t2\t3\t4\t5\t6", {"1", "2", "3", "4", "5", "6"}},
        {"1\t2\t3\t4\t5\t6\t7\t8", {"1", "2", "3", "4", "5", "6"}},
        {"1\t2\t3\t4\t5\t\t7", {"1", "2", "3", "4", "5", ""}},
        {"\t\t\t\t\t", {"", "", "", "", "", ""}},
        {"\tx", {"", "x", "", "", "", ""}},
        {"cat\t\xEA\xEE\xF2\xEA\xE0\t\xEA\xE5\xF2\t-3\t\t",
         {"cat", "\xEA\xEE\xF2\xEA\xE0", "\xEA\xE5\xF2", "-3", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        base::Grid g;
        g.load(c.line + "\r\n");
        ASSERT_EQ(g.rowCount(), 2);
        ASSERT_EQ(g.colCount(), 7);
        std::vector<std::string> expected{"    1 "};
        expected.insert(expected.end(), c.fields.begin(), c.fields.end());
        EXPECT_EQ(rowCells(g, 1), expected);
        EXPECT_EQ(rowCells(g, 0), std::vector<std::string>(7, ""));
    }
}

TEST(Grid, ShapeAfterLoads) {
    base::Grid g;
    g.load("a\r\nb\r\nc\r\n");
    EXPECT_EQ(g.rowCount(), 4);
    const int widths[] = {40, 240, 240, 240, 30, 30, 64};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(g.colWidth(c), widths[c]) << c;
    EXPECT_EQ(g.rowHeight(0), 15);
    EXPECT_EQ(g.rowHeight(2), 15);
    EXPECT_EQ(g.rowHeight(3), 24) << "the last data row keeps the default height";

    // A shorter load after a longer one: the old rows are gone, and the new last
    // row keeps the height the longer load gave it.
    g.load("x\r\n");
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.rowHeight(1), 15);
    EXPECT_EQ(g.cell(1, 2), "");
    EXPECT_EQ(g.cell(0, 2), "");

    g.load("");
    EXPECT_EQ(g.rowCount(), 1);
    EXPECT_EQ(g.cell(0, 1), "");
}

TEST(Grid, RowNumbersAreFiveWideThenABlank) {
    EXPECT_EQ(base::rowNumberText(1), "    1 ");
    EXPECT_EQ(base::rowNumberText(99999), "99999 ");
    EXPECT_EQ(base::rowNumberText(100000), "100000 ");
}

TEST(Grid, SetCellChangesOneFieldOnly) {
    base::Grid g;
    g.load("a\tb\tc\t1\t2\tz\r\n");
    g.setCell(2, 1, "\xE4\xEE\xEB\xE3\xEE");
    g.setCell(4, 1, "");
    g.setCell(6, 1, "sixth");
    g.setCell(1, 1, std::string(100000, 'x'));
    EXPECT_EQ(g.cell(2, 1), "\xE4\xEE\xEB\xE3\xEE");
    EXPECT_EQ(g.cell(3, 1), "c");
    EXPECT_EQ(g.cell(4, 1), "");
    EXPECT_EQ(g.cell(5, 1), "2");
    EXPECT_EQ(g.cell(6, 1), "sixth");
    EXPECT_EQ(g.cell(1, 1).size(), 100000u);
    g.setCell(0, 0, "corner");
    EXPECT_EQ(g.cell(0, 0), "corner");
    g.setCell(3, 9, "outside");
    EXPECT_EQ(g.rowCount(), 2);
}

// The loaded text stays as it was read; changed rows live beside it.
TEST(Grid, ChangedRowsKeepTheirNeighboursAndALoadForgetsThem) {
    base::Grid g;
    g.setCell(2, 3, "before any load");
    EXPECT_EQ(g.cell(2, 3), "before any load");
    EXPECT_TRUE(g.rowHasText(3));

    g.load("a\tb\r\nc\td\te\r\n\t\t\t\t\t\r\nf\r\n");
    EXPECT_EQ(g.cell(2, 3), "") << "a load forgets the changes";
    g.setCell(1, 2, "");
    g.setCell(2, 2, "");
    g.setCell(3, 2, "");
    EXPECT_FALSE(g.rowHasText(2)) << "a row emptied cell by cell";
    g.setCell(6, 3, "x");
    EXPECT_TRUE(g.rowHasText(3)) << "an empty record given text";
    EXPECT_EQ(g.recordLine(3), "\t\t\t\t\tx");
    EXPECT_EQ(g.recordLine(1), "a\tb\t\t\t\t");
    EXPECT_EQ(g.recordLine(4), "f\t\t\t\t\t");
    EXPECT_EQ(g.recordLine(2), "\t\t\t\t\t");
    g.setCell(1, 1, "A");
    EXPECT_EQ(rowCells(g, 1), (std::vector<std::string>{"    1 ", "A", "b", "", "", "", ""}));
    EXPECT_FALSE(g.rowHasText(0));

    // The text after a NUL is no record, and no row reads into it.
    g.load(std::string("g\th\r\ni", 6) + '\0' + "\tj\r\n");
    EXPECT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.recordLine(2), "i\t\t\t\t\t");
}

// A table loaded from a file's lines has the rows of one loaded from its text;
// a split list shares the text, a changed one gives its lines.
TEST(Grid, LoadFromLinesMatchesLoadFromText) {
    const std::string texts[] = {
        "a\tb\r\nc\td\te\r\n\t\t\t\t\t\r\nf\r\n",
        "lone\tcr\rlone\tlf\ncr\tlf\r\nno end",
        "\r\n\r\nx\r",
        std::string("g\th\r\ni", 6) + '\0' + "\tj\r\n",
        "1\t2\t3\t4\t5\t6\t7\t8\r\n\xEA\xEE\xF2\xEA\xE0\t\r\n",
        "",
    };
    auto allRows = [](const base::Grid& g) {
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < g.rowCount(); ++r)
            rows.push_back(rowCells(g, r));
        return rows;
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        base::Grid fromText;
        fromText.load(text);
        base::LineList split = base::LineList::split(std::string(text));
        base::Grid fromSplit;
        fromSplit.setCell(1, 1, "forgotten");
        fromSplit.load(split);
        EXPECT_EQ(allRows(fromSplit), allRows(fromText));
        EXPECT_EQ(fromSplit.recordLine(fromSplit.rowCount() - 1),
                  fromText.recordLine(fromText.rowCount() - 1));

        split.add("added\tline");
        base::Grid fromChanged;
        fromChanged.load(split);
        ASSERT_EQ(fromChanged.rowCount(), fromText.rowCount() + 1);
        EXPECT_EQ(fromChanged.recordLine(fromChanged.rowCount() - 1), "added\tline\t\t\t\t");
    }
}

// A list long enough to be laid out as rows in stretches on several threads
// gives the rows of the text, the rows at the stretches' ends included.
TEST(Grid, ManyLinesLoadAsTheirText) {
    std::string text;
    for (int i = 0; i < 300001; ++i) {
        text += std::to_string(i);
        for (int tab = 0; tab < i % 9; ++tab)
            text += '\t' + std::to_string(tab);
        text += i % 5 == 0 ? "\n" : "\r\n";
    }
    base::Grid fromText, fromLines;
    fromText.load(text);
    fromLines.load(base::LineList::split(std::string(text)));
    ASSERT_EQ(fromLines.rowCount(), fromText.rowCount());
    for (int r = 0; r < fromText.rowCount(); ++r)
        ASSERT_EQ(fromLines.recordLine(r), fromText.recordLine(r)) << r;
}

// A base read whole (as the start-up reads words.DBT, on a thread of its own)
// gives what the table's own load and the line list's own read give.
TEST(ReadBase, GivesTheLinesTheRecordsAndTheStampOfTheFile) {
    TempDir dir;
    const std::string file = dir.file("words.DBT");
    for (const std::string& text :
         {std::string("a\tb\r\nc\td\te\r\n\t\t\t\t\t\r\nf\r\n"),
          std::string("lone\tcr\rlone\tlf\ncr\tlf\r\nno end"), std::string()}) {
        SCOPED_TRACE(text);
        writeBytes(file, text);
        base::ReadBase read = base::readBase(file);
        base::LineList lines;
        lines.loadFromFile(file);
        EXPECT_EQ(read.lines.text(), lines.text());
        EXPECT_EQ(read.stamp, base::fileStamp(file));
        base::Grid fromRows, fromFile;
        fromRows.load(std::move(read.rows));
        base::putInGrid(file, fromFile);
        ASSERT_EQ(fromRows.rowCount(), fromFile.rowCount());
        for (int r = 0; r < fromFile.rowCount(); ++r)
            EXPECT_EQ(rowCells(fromRows, r), rowCells(fromFile, r)) << r;
    }
    EXPECT_THROW(base::readBase(dir.file("missing.DBT")), base::PlatformError);
}

class SaveTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string file = dir.file("base.DBT");
    base::Grid table;
    base::LineList lines;

    void loadBytes(const std::string& bytes) {
        writeBytes(file, bytes);
        lines.loadFromFile(file);
        base::putInGrid(file, table);
    }
};

TEST_F(SaveTest, WritesSixFieldsPerLineWithCrLf) {
    loadBytes("one\n1\t2\t3\r\n1\t2\t3\t4\t5\t6\t7\t8\rlast");
    base::saveQuestionTable(table, lines, file);
    EXPECT_EQ(readBytes(file),
              "one\t\t\t\t\t\r\n1\t2\t3\t\t\t\r\n1\t2\t3\t4\t5\t6\r\nlast\t\t\t\t\t\r\n");
    EXPECT_EQ(lines.text(), readBytes(file));
    EXPECT_EQ(table.rowCount(), 5);
}

TEST_F(SaveTest, DropsOnlyRowsWhoseSixCellsAreEmpty) {
    loadBytes("I\t\xE0\xE7\t\t\t\t\r\na\tb\r\nx\r\n\t\t\t\t\t\r\ny\r\n");
    table.setCell(1, 3, "");
    base::saveQuestionTable(table, lines, file);
    // The three-character record I/аз stays; the cleared and the empty rows go,
    // and the rows are numbered afresh without gaps.
    EXPECT_EQ(readBytes(file), "I\t\xE0\xE7\t\t\t\t\r\na\tb\t\t\t\t\r\ny\t\t\t\t\t\r\n");
    ASSERT_EQ(table.rowCount(), 4);
    EXPECT_EQ(table.cell(0, 3), "    3 ");
    EXPECT_EQ(table.cell(1, 3), "y");
    EXPECT_EQ(lines.count(), 3u);
}

TEST_F(SaveTest, EmptyTableWritesZeroBytes) {
    loadBytes("");
    EXPECT_EQ(table.rowCount(), 1);
    base::saveQuestionTable(table, lines, file);
    EXPECT_EQ(readBytes(file), "");
    EXPECT_TRUE(lines.empty());
}

TEST_F(SaveTest, ShorterLoadOverALongerTableSavesOnlyTheNewRecords) {
    std::string big;
    for (int i = 0; i < 200; ++i)
        big += "w" + std::to_string(i) + "\r\n";
    loadBytes(big);
    loadBytes("a\r\nb\r\n");
    base::saveQuestionTable(table, lines, file);
    EXPECT_EQ(readBytes(file), "a\t\t\t\t\t\r\nb\t\t\t\t\t\r\n");
}

TEST_F(SaveTest, NulEndsTheRecordsAndTheRestIsDroppedBySave) {
    loadBytes(std::string("a\r\nb\0c\r\nd\r\n", 10));
    base::saveQuestionTable(table, lines, file);
    EXPECT_EQ(readBytes(file), "a\t\t\t\t\t\r\nb\t\t\t\t\t\r\n");
}

TEST_F(SaveTest, BinaryBytesAndNonNumericCountersPassThroughUnchanged) {
    std::string line = "\x01\x7f\x80\x98\xff\tb\tc\tabc\t1.5\t";
    loadBytes(line + "\r\n");
    base::saveQuestionTable(table, lines, file);
    EXPECT_EQ(readBytes(file), line + "\r\n");
}

TEST_F(SaveTest, FailedWriteKeepsFileAndTableButRewritesTheLines) {
    loadBytes("a\r\nb\r\n");
    table.setCell(1, 1, "");
    ::chmod(dir.path().c_str(), 0555);
    ::chmod(file.c_str(), 0444);
    {
        testutil::Unprivileged nobody;
        EXPECT_THROW(base::saveQuestionTable(table, lines, file), base::PlatformError);
    }
    EXPECT_EQ(readBytes(file), "a\r\nb\r\n");
    EXPECT_EQ(table.rowCount(), 3) << "the table is not reloaded";
    EXPECT_EQ(lines.lines(), std::vector<std::string>{"b\t\t\t\t\t"});
}

TEST(ShortFileName, TakesTheLastNamedPartCutToThirtyCharacters) {
    struct Case {
        std::string path, name;
    };
    const Case cases[] = {
        {"words.DBT", ""},
        {"/home/u/words.DBT", "words.DBT"},
        {"/home/u/dir/", "dir/"},
        {"/" + std::string(40, 'a'), std::string(30, 'a')},
        // Cyrillic names are cut by characters, not bytes.
        {"/x/" + std::string(20, 'b') +
             "\xD0\xB4\xD1\x83\xD0\xBC\xD0\xB8\xD0\xB4\xD1\x83\xD0\xBC\xD0\xB8\xD0\xB4\xD1\x83\xD0"
             "\xBC\xD0\xB8",
         std::string(20, 'b') +
             "\xD0\xB4\xD1\x83\xD0\xBC\xD0\xB8\xD0\xB4\xD1\x83\xD0\xBC\xD0\xB8\xD0\xB4\xD1\x83"},
        {"/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(base::shortFileName(c.path), c.name);
    }
}

} // namespace
