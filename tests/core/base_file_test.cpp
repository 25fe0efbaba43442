#include "TestHelpers.h"

#include "base/Cores.h"
#include "base/Errors.h"
#include "base/Files.h"
#include "base/LineList.h"
#include "base/Pages.h"
#include "base/PositionFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testutil::readBytes;
using testutil::TempDir;
using testutil::writeBytes;

TEST(LineList, SplitsAtEveryLineEndAndStopsAtNul) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {"\n", {""}},
        {"\r", {""}},
        {"a", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {std::string("ab\0cd\r\nef", 9), {"ab"}},
        {std::string("\0x", 2), {}},
        {"x\t\xE0\xE1\r\n", {"x\t\xE0\xE1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The split form answers before the lines are made into strings.
        const base::LineList list = base::LineList::split(c.text);
        ASSERT_EQ(list.count(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(list.at(static_cast<long long>(i)), c.lines[i]);
        EXPECT_EQ(list.firstLine(), c.lines.empty() ? "" : c.lines[0]);
        EXPECT_EQ(list.text(), base::LineList(c.lines).text());
        EXPECT_EQ(list.lines(), c.lines);
    }
}

// A split list keeps working the same once its lines are strings, copied, or added to.
// A text of many megabytes is split by several threads in stretches: the
// lines must be those of one pass over the whole text, whatever line end or
// NUL byte falls near a stretch's edge.
TEST(LineList, ALargeTextSplitsAsOnePassOverItWould) {
    const char* const ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n", "\n\n"};
    std::string pattern;
    for (int i = 0; i < 997; ++i) {
        pattern.append(static_cast<std::size_t>(i * 7 % 61), static_cast<char>('a' + i % 26));
        pattern += ends[i % std::size(ends)];
    }
    struct Case {
        std::size_t bytes;
        std::size_t nulAt; // npos: none
    };
    constexpr auto none = std::string::npos;
    const Case cases[] = {
        {24u << 20, none},       {(24u << 20) + 12345, none},
        {(17u << 20) + 1, none}, {24u << 20, 9u << 20},
        {24u << 20, 100},        {24u << 20, (24u << 20) - 1},
        {(33u << 20) + 7, none},
    };
    for (const Case& c : cases) {
        std::string text;
        text.reserve(c.bytes);
        while (text.size() < c.bytes)
            text.append(pattern, 0, std::min(pattern.size(), c.bytes - text.size()));
        if (c.nulAt != none) text[c.nulAt] = '\0';
        std::vector<std::pair<std::size_t, std::size_t>> expected;
        base::forEachLine(text, [&](std::string_view line) {
            expected.emplace_back(static_cast<std::size_t>(line.data() - text.data()), line.size());
        });
        const base::LineList list = base::LineList::split(std::string_view(text));
        ASSERT_EQ(list.count(), expected.size()) << c.bytes << " " << c.nulAt;
        const char* const data = list.at(0).data() - expected[0].first;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::string_view line = list.at(static_cast<long long>(i));
            ASSERT_EQ(static_cast<std::size_t>(line.data() - data), expected[i].first) << i;
            ASSERT_EQ(line.size(), expected[i].second) << i;
        }
    }
}

// Pages brought in ahead keep what the block holds, up to its first and last
// byte, however the block lies across the pages.
TEST(Pages, FaultingInAheadKeepsTheBlocksBytes) {
    std::vector<char> block((40u << 20) + 3);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 131 % 251);
    const std::vector<char> before = block;
    for (const std::size_t skip : {0, 1, 4095, 4097}) {
        base::faultInAhead(block.data() + skip, block.size() - skip - 1);
        ASSERT_TRUE(block == before) << skip;
    }
}

// The process's resident bytes: a page only read would map the shared zero
// page, which does not count, so only pages written in count here.
std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The pages of a fresh block are in memory, as written pages, before the
// caller writes any.
TEST(Pages, FaultingInAheadMakesAFreshBlocksPagesResident) {
    if (base::usableCores() < 2) GTEST_SKIP() << "one thread writes its pages as it goes";
    constexpr std::size_t kBytes = 32u << 20;
    void* block =
        ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    const std::size_t before = residentBytes();
    base::faultInAhead(block, kBytes);
    const std::size_t after = residentBytes();
    EXPECT_GE(after, before + kBytes - kBytes / 16);
    ::munmap(block, kBytes);
}

TEST(LineList, ASplitListCopiedAndAddedToKeepsItsLines) {
    base::LineList list = base::LineList::split(std::string("a\r\nbb\rccc\n"));
    const base::LineList copy = list;
    list.add("d");
    EXPECT_EQ(list.lines(), (std::vector<std::string>{"a", "bb", "ccc", "d"}));
    EXPECT_EQ(list.at(3), "d");
    EXPECT_EQ(list.text(), "a\r\nbb\r\nccc\r\nd\r\n");
    EXPECT_EQ(copy.count(), 3u);
    EXPECT_EQ(copy.at(2), "ccc");
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.firstLine(), "");
}

TEST(LineList, WritesCrLfAfterEveryLineAndAnEmptyListAsNoBytes) {
    TempDir dir;
    base::LineList({"a", "", "\xE0"}).saveToFile(dir.file("out.txt"));
    EXPECT_EQ(readBytes(dir.file("out.txt")), "a\r\n\r\n\xE0\r\n");
    base::LineList().saveToFile(dir.file("out.txt"));
    EXPECT_EQ(readBytes(dir.file("out.txt")), "");
}

TEST(LineList, FirstLineOfAnEmptyListIsEmptyAndAtReportsTheIndex) {
    base::LineList list;
    EXPECT_EQ(list.firstLine(), "");
    try {
        list.at(0);
        FAIL();
    } catch (const base::PlatformError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (0)");
    }
    EXPECT_THROW(base::LineList({"a"}).at(1), base::PlatformError);
    EXPECT_THROW(base::LineList({"a"}).at(-1), base::PlatformError);
}

TEST(Files, NamesMatchWithoutRegardToLetterCase) {
    TempDir dir;
    writeBytes(dir.file("WORDS.DBT"), "x\r\n");
    EXPECT_TRUE(base::fileExists(dir.file("words.DBT")));
    EXPECT_EQ(base::readWholeFile(dir.file("Words.dbt")), "x\r\n");
    // Writing replaces the match rather than creating a second file.
    base::writeWholeFile(dir.file("words.DBT"), "y");
    EXPECT_EQ(readBytes(dir.file("WORDS.DBT")), "y");
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
    // A new name is created as written.
    base::writeWholeFile(dir.file("New.txt"), "z");
    EXPECT_EQ(readBytes(dir.file("New.txt")), "z");
    EXPECT_FALSE(base::fileExists(dir.file("missing.txt")));
}

TEST(Files, OpenErrorNamesTheFullPathAndTheReason) {
    TempDir dir;
    try {
        base::readWholeFile(dir.file("none.DBT"));
        FAIL();
    } catch (const base::PlatformError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file \"" + dir.file("none.DBT") + "\". No such file or directory");
    }
    std::filesystem::create_directory(dir.file("folder.DBT"));
    EXPECT_THROW(base::readWholeFile(dir.file("folder.DBT")), base::PlatformError);
}

TEST(Files, RelativeNamesAreNamedByTheirFullPath) {
    TempDir dir;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    std::string message;
    try {
        base::readWholeFile("none.DBT");
    } catch (const base::PlatformError& e) {
        message = e.what();
    }
    std::filesystem::current_path(old);
    EXPECT_EQ(message,
              "Cannot open file \"" + dir.file("none.DBT") + "\". No such file or directory");
}

TEST(Files, UnreadableFileGivesTheOpenError) {
    TempDir dir;
    writeBytes(dir.file("locked.DBT"), "a\r\n");
    ::chmod(dir.file("locked.DBT").c_str(), 0);
    testutil::Unprivileged nobody;
    try {
        base::readWholeFile(dir.file("locked.DBT"));
        FAIL();
    } catch (const base::PlatformError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file \"" + dir.file("locked.DBT") + "\". Permission denied");
    }
}

TEST(Files, FailedWriteKeepsTheOldFileWhole) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("ro"));
    const std::string target = dir.file("ro/base.DBT");
    writeBytes(target, "old\r\n");
    ::chmod(dir.file("ro").c_str(), 0555);
    {
        testutil::Unprivileged nobody;
        try {
            base::writeWholeFile(target, "new\r\n");
            FAIL();
        } catch (const base::PlatformError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot create file \"" + target + "\". Permission denied");
        }
    }
    EXPECT_EQ(readBytes(target), "old\r\n");
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.file("ro")))
        ++files;
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

TEST(Files, ReadOnlyFileInAWritableFolderIsNotReplaced) {
    TempDir dir;
    const std::string target = dir.file("base.DBT");
    writeBytes(target, "old\r\n");
    ::chmod(target.c_str(), 0444);
    testutil::Unprivileged nobody;
    EXPECT_THROW(base::writeWholeFile(target, "new"), base::PlatformError);
    EXPECT_EQ(readBytes(target), "old\r\n");
}

TEST(Files, WriteKeepsTheFileMode) {
    TempDir dir;
    const std::string target = dir.file("base.DBT");
    writeBytes(target, "old");
    ::chmod(target.c_str(), 0640);
    base::writeWholeFile(target, "new");
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(readBytes(target), "new");
}

struct PositionCase {
    std::string name;
    std::string bytes;
    int left, top; // -1000 when not applied
    std::string error;
};

TEST(PositionFile, ReadsTwoLinesAndStopsAtTheFirstFailure) {
    const PositionCase cases[] = {
        {"two lines", "-20\r\n5\r\n", -20, 5, ""},
        {"extra lines ignored", "10\r\n20\r\ngarbage\r\n", 10, 20, ""},
        {"empty", "", -1000, -1000, "List index out of bounds (0)"},
        {"one line", "7\r\n", 7, -1000, "List index out of bounds (1)"},
        {"garbage first", "abc\r\n5\r\n", -1000, -1000, "'abc' is not a valid integer value"},
        {"garbage second", "3\r\n 4x\r\n", 3, -1000, "' 4x' is not a valid integer value"},
        {"binary", std::string("\x01\x02\xff\0\r\n", 5), -1000, -1000,
         "'\x01\x02\xff' is not a valid integer value"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir.file("POSITION.PO"), c.bytes);
        int left = -1000, top = -1000;
        std::string error;
        try {
            base::readPositionFile(
                dir.file("position.po"), [&](int v) { left = v; }, [&](int v) { top = v; });
        } catch (const base::PlatformError& e) {
            error = e.what();
        }
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(error, c.error);
    }
}

TEST(PositionFile, WritesTwoDecimalLines) {
    TempDir dir;
    base::writePositionFile(dir.file("POSITION2.PO"), -20, 5);
    EXPECT_EQ(readBytes(dir.file("POSITION2.PO")), "-20\r\n5\r\n");
}

} // namespace
