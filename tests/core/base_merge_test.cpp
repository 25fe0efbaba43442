// The lesson end's save on a file that changed on disk since the load: this
// table's changes go into the records as they now are, and every other change
// of the file stays.
#include "TestHelpers.h"

#include "base/Files.h"
#include "base/Grid.h"
#include "base/LineList.h"
#include "base/QuestionBase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace {

using testutil::cp;
using testutil::readBytes;
using testutil::TempDir;
using testutil::writeBytes;

// How the file is changed from outside while it is open here.
enum class Outside {
    Nothing,
    Rewritten, // in place, as a text editor saves
    Renamed,   // replaced by a rename, size and time kept, as a sync program does
    Touched,   // only its time changes
    Removed,   // deleted
};

struct MergeCase {
    const char* name;
    std::string loaded;                      // the file at the load
    std::function<void(base::Grid&)> change; // this copy's changes (a lesson, the editor)
    Outside how;
    std::string outside; // the file as the other side leaves it
    std::string saved;   // the file after the save
    std::vector<std::string> lost;
};

const std::string kBase = "one\t" + cp("едно") + "\t\t1\t\t\r\n" +  //
                          "two\t" + cp("две") + "\t\t2\t\t\r\n" +   //
                          "three\t" + cp("три") + "\t\t3\t\t\r\n" + //
                          "four\t" + cp("четири") + "\t\t\t\t\r\n";

void setCounter(base::Grid& t, int row, const char* value) {
    t.setCell(4, row, value);
}

std::string line(const char* en, const char* bg, const char* counter) {
    return std::string(en) + "\t" + cp(bg) + "\t\t" + counter + "\t\t\r\n";
}

const MergeCase kCases[] = {
    {"AnUnchangedFileIsWrittenAsTheTable",
     kBase,
     [](base::Grid& t) { setCounter(t, 2, "3"); },
     Outside::Nothing,
     "",
     line("one", "едно", "1") + line("two", "две", "3") + line("three", "три", "3") +
         line("four", "четири", ""),
     {}},
    {"EachSideKeepsTheRecordsItChanged",
     kBase,
     [](base::Grid& t) {
         setCounter(t, 3, "4");
         setCounter(t, 4, "0");
     },
     Outside::Rewritten,
     line("one", "едно", "5") + line("two", "две", "6") + line("three", "три", "3") +
         line("four", "четири", ""),
     line("one", "едно", "5") + line("two", "две", "6") + line("three", "три", "4") +
         line("four", "четири", "0"),
     {}},
    {"AnEditedAndAnAddedRecordStay",
     kBase,
     [](base::Grid& t) { setCounter(t, 1, "0"); },
     Outside::Rewritten,
     line("one", "едно", "1") + line("two", "два", "2") + line("three", "три", "3") +
         line("four", "четири", "") + line("five", "пет", ""),
     line("one", "едно", "0") + line("two", "два", "2") + line("three", "три", "3") +
         line("four", "четири", "") + line("five", "пет", ""),
     {}},
    {"ACounterChangedOnBothSidesAddsBothChanges",
     kBase,
     [](base::Grid& t) { setCounter(t, 3, "4"); },
     Outside::Rewritten,
     line("one", "едно", "1") + line("two", "две", "2") + line("three", "три", "1") +
         line("four", "четири", ""),
     line("one", "едно", "1") + line("two", "две", "2") + line("three", "три", "2") +
         line("four", "четири", ""),
     {}},
    {"ARecordDeletedMeanwhileIsNamedAndNotAddedAgain",
     kBase,
     [](base::Grid& t) {
         setCounter(t, 2, "3");
         setCounter(t, 4, "1");
     },
     Outside::Rewritten,
     line("one", "едно", "1") + line("three", "три", "3") + line("four", "четири", ""),
     line("one", "едно", "1") + line("three", "три", "3") + line("four", "четири", "1"),
     {"two"}},
    {"ARepeatedTextIsFoundAsTheSameRepetition",
     line("cat", "котка", "1") + line("dog", "куче", "") + line("cat", "котка", "2"),
     [](base::Grid& t) { setCounter(t, 3, "3"); },
     Outside::Rewritten,
     line("new", "нов", "") + line("cat", "котка", "1") + line("dog", "куче", "") +
         line("cat", "котка", "2"),
     line("new", "нов", "") + line("cat", "котка", "1") + line("dog", "куче", "") +
         line("cat", "котка", "3"),
     {}},
    {"ARepeatedTextAtItsOwnRowStaysThere",
     line("cat", "котка", "1") + line("cat", "котка", "2"),
     [](base::Grid& t) { setCounter(t, 1, "0"); },
     Outside::Rewritten,
     line("cat", "котка", "1") + line("cat", "котка", "7"),
     line("cat", "котка", "0") + line("cat", "котка", "7"),
     {}},
    {"AFileReplacedByARenameWithItsSizeAndTimeIsSeen",
     kBase,
     [](base::Grid& t) { setCounter(t, 1, "2"); },
     Outside::Renamed,
     line("one", "едно", "1") + line("two", "две", "2") + line("three", "три", "9") +
         line("four", "четири", ""),
     line("one", "едно", "2") + line("two", "две", "2") + line("three", "три", "9") +
         line("four", "четири", ""),
     {}},
    {"AFileOnlyTouchedIsWrittenAsTheTable",
     kBase,
     [](base::Grid& t) { t.setCell(1, 4, "FOUR"); },
     Outside::Touched,
     "",
     line("one", "едно", "1") + line("two", "две", "2") + line("three", "три", "3") +
         line("FOUR", "четири", ""),
     {}},
    {"ARecordClearedHereLeavesTheFile",
     kBase,
     [](base::Grid& t) {
         for (int c = 1; c <= 6; ++c)
             t.setCell(c, 2, "");
     },
     Outside::Rewritten,
     line("one", "едно", "8") + line("two", "две", "2") + line("three", "три", "3") +
         line("four", "четири", ""),
     line("one", "едно", "8") + line("three", "три", "3") + line("four", "четири", ""),
     {}},
    {"AFileRemovedMeanwhileIsWrittenAnew",
     kBase,
     [](base::Grid& t) { setCounter(t, 1, "0"); },
     Outside::Removed,
     "",
     line("one", "едно", "0") + line("two", "две", "2") + line("three", "три", "3") +
         line("four", "четири", ""),
     {}},
};

class SaveMerging : public ::testing::TestWithParam<MergeCase> {};

// Writes `bytes` in place, or by a rename of a file with the old file's size
// and times; the time stamps are set back as a sync program sets them.
void changeOutside(const std::string& path, Outside how, const std::string& bytes) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    switch (how) {
    case Outside::Nothing:
        return;
    case Outside::Rewritten:
        writeBytes(path, bytes);
        return;
    case Outside::Removed:
        std::remove(path.c_str());
        return;
    case Outside::Touched: {
        const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        timespec later[2] = {before.st_atim, before.st_mtim};
        later[1].tv_sec += 5;
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
        return;
    }
    case Outside::Renamed: {
        ASSERT_EQ(bytes.size(), static_cast<std::size_t>(before.st_size)) << "a fixture fault";
        const std::string temp = path + ".sync-tmp";
        writeBytes(temp, bytes);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, temp.c_str(), times, 0), 0);
        ASSERT_EQ(std::rename(temp.c_str(), path.c_str()), 0);
        return;
    }
    }
}

TEST_P(SaveMerging, TheChangesOfBothSidesAreKept) {
    const MergeCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("words.DBT");
    writeBytes(path, c.loaded);
    base::Grid table;
    base::putInGrid(path, table);
    ASSERT_TRUE(table.source().has_value());
    c.change(table);
    changeOutside(path, c.how, c.outside);

    const bool changed = c.how == Outside::Rewritten || c.how == Outside::Renamed;
    EXPECT_EQ(base::changedOnDisk(table, path), changed);
    base::LineList lines;
    const base::MergeOutcome outcome = base::saveMerging(table, lines, path);
    EXPECT_EQ(outcome.merged, changed);
    EXPECT_EQ(outcome.lost, c.lost);
    EXPECT_EQ(readBytes(path), c.saved);
    EXPECT_EQ(lines.text(), c.saved);
    std::string shown;
    for (int r = 1; r < table.rowCount(); ++r)
        shown += table.recordLine(r) + "\r\n";
    EXPECT_EQ(shown, c.saved) << "the table holds what was written";
    EXPECT_FALSE(base::changedOnDisk(table, path)) << "and knows the file as written";
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveMerging, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A table that did not come from the current file (another name, or loaded
// from bytes) is written as the save always wrote it.
TEST(SaveMergingOrigin, ATableNotLoadedFromTheCurrentFileIsWrittenWhole) {
    TempDir dir;
    writeBytes(dir.file("a.DBT"), line("one", "едно", "1"));
    writeBytes(dir.file("b.DBT"), line("two", "две", "2"));
    base::Grid table;
    base::putInGrid(dir.file("a.DBT"), table);
    EXPECT_FALSE(base::changedOnDisk(table, dir.file("b.DBT")));
    base::LineList lines;
    EXPECT_FALSE(base::saveMerging(table, lines, dir.file("b.DBT")).merged);
    EXPECT_EQ(readBytes(dir.file("b.DBT")), line("one", "едно", "1"));
}

} // namespace
