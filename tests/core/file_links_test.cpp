// Every file the program writes replaces the name it writes, never the file a
// symbolic link found there points to, and a save removes what dead saves left.
#include "TestHelpers.h"

#include "base/Errors.h"
#include "base/Files.h"
#include "base/Grid.h"
#include "base/LineList.h"
#include "base/PositionFile.h"
#include "base/QuestionBase.h"
#include "exchange/XmlExport.h"
#include "lesson/History.h"
#include "tools/SubmissionPage.h"
#include "tools/WordList.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testutil::readBytes;
using testutil::TempDir;
using testutil::writeBytes;

struct Writer {
    const char* what;
    const char* name; // the file written, relative to the folder
    std::function<void(const std::string& folder)> write;
    // A writer that reads the file first refuses the link by name instead.
    bool readsFirst = false;
};

const Writer kWriters[] = {
    {"the saved base", "words.DBT",
     [](const std::string& folder) {
         base::Grid table;
         table.load("cat\tkotka\tkat\t3\t1\t\r\n");
         base::LineList lines;
         base::saveQuestionTable(table, lines, folder + "/words.DBT");
     }},
    {"POSITION.PO", "POSITION.PO",
     [](const std::string& folder) { base::writePositionFile(folder + "/POSITION.PO", 10, 20); }},
    {"POSITION2.PO", "POSITION2.PO",
     [](const std::string& folder) { base::writePositionFile(folder + "/POSITION2.PO", 1, 2); }},
    {"W.HTM", "W.HTM",
     [](const std::string& folder) {
         writeBytes(folder + "/AddressSend.TXT", "http://127.0.0.1/post?f=\r\n");
         tools::upLoadPage(folder, "words.DBT", base::LineList({"cat\tkotka"}));
     }},
    {"the XML export", "working/default.xml",
     [](const std::string& folder) {
         writeBytes(folder + "/sentences.DBT", "A cat.\tКотка.\t\r\n");
         exchange::exportSentencesXml(folder);
     }},
    {"HISTORY.log", "HISTORY.log",
     [](const std::string& folder) { lesson::History(folder).addRecord("a lesson"); }},
    {"the word list", "Wordswords.DBT",
     [](const std::string& folder) {
         tools::writeWordList(folder, "words.DBT", base::LineList({"black cat\t\t"}),
                              base::LineList({"black=черен", "cat=котка"}));
     },
     true},
};

enum class Link { ToFile, ClimbingOut, Dangling, ToFolder };

struct LinkCase {
    const char* what;
    Link kind;
};

const LinkCase kLinks[] = {
    {"an absolute link to a file", Link::ToFile},
    {"a relative link climbing out with ../", Link::ClimbingOut},
    {"a dangling link", Link::Dangling},
    {"a link to a folder", Link::ToFolder},
};

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileLinks, EveryWriteReplacesALinkAndLeavesWhatItPointsToAlone) {
    for (const Writer& writer : kWriters) {
        for (const LinkCase& link : kLinks) {
            SCOPED_TRACE(std::string(writer.what) + " over " + link.what);
            TempDir root;
            const std::string folder = root.file("lesson");
            const std::string outside = root.file("outside");
            fs::create_directories(folder + "/working");
            fs::create_directories(outside + "/folder");
            writeBytes(outside + "/victim", "the learner's key\n");
            const std::string linkPath = folder + "/" + writer.name;
            const fs::path linkFolder = fs::path(linkPath).parent_path();

            switch (link.kind) {
            case Link::ToFile:
                fs::create_symlink(outside + "/victim", linkPath);
                break;
            case Link::ClimbingOut:
                fs::create_symlink(fs::relative(outside + "/victim", linkFolder), linkPath);
                break;
            case Link::Dangling:
                fs::create_symlink(outside + "/none", linkPath);
                break;
            case Link::ToFolder:
                fs::create_symlink(outside + "/folder", linkPath);
                break;
            }

            if (writer.readsFirst) {
                EXPECT_THROW(writer.write(folder), base::PlatformError);
                EXPECT_EQ(fs::symlink_status(linkPath).type(), fs::file_type::symlink);
            } else {
                writer.write(folder);
            }

            EXPECT_EQ(readBytes(outside + "/victim"), "the learner's key\n");
            EXPECT_FALSE(fs::exists(outside + "/none"));
            EXPECT_TRUE(fs::is_empty(outside + "/folder"));
            EXPECT_EQ(entriesOf(outside), (std::vector<std::string>{"folder", "victim"}));
            if (writer.readsFirst) continue;
            const auto status = fs::symlink_status(linkPath);
            EXPECT_EQ(status.type(), fs::file_type::regular) << "the link itself is replaced";
            EXPECT_FALSE(readBytes(linkPath).empty());
            for (const auto& name : entriesOf(linkFolder.string()))
                EXPECT_NE(name.rfind("." + fs::path(linkPath).filename().string() + ".", 0), 0u)
                    << "temporary file left: " << name;
        }
    }
}

TEST(FileLinks, ALinkFoundUnderAnotherLetterCaseIsReplacedToo) {
    TempDir root;
    writeBytes(root.file("victim"), "keep");
    fs::create_directory(root.file("lesson"));
    fs::create_symlink(root.file("victim"), root.file("lesson/WORDS.DBT"));
    base::writeWholeFile(root.file("lesson/words.DBT"), "new");
    EXPECT_EQ(readBytes(root.file("victim")), "keep");
    EXPECT_EQ(entriesOf(root.file("lesson")), std::vector<std::string>{"WORDS.DBT"});
    EXPECT_EQ(readBytes(root.file("lesson/WORDS.DBT")), "new");
    EXPECT_FALSE(fs::is_symlink(root.file("lesson/WORDS.DBT")));
}

// A child process that creates a temporary file the way a save does, locks it
// and waits until it is killed.
class SavingChild {
public:
    explicit SavingChild(const std::string& tempPath) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            const bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::write(fd, "half", 4) == 4;
            (void)::write(ready[1], locked ? "1" : "0", 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char answer = '0';
        EXPECT_EQ(::read(ready[0], &answer, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(answer, '1');
    }
    ~SavingChild() { kill(); }
    SavingChild(const SavingChild&) = delete;
    SavingChild& operator=(const SavingChild&) = delete;

    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

TEST(DeadSaves, TheNextSaveRemovesTheirTemporaryFilesButNeverALiveOne) {
    TempDir dir;
    writeBytes(dir.file("words.DBT"), "old\r\n");
    // Left by saves killed before this run: unlocked, with nobody to finish them.
    writeBytes(dir.file(".words.DBT.a1B2c3"), "half of an old save");
    writeBytes(dir.file(".WORDS.dbt.Zz9Yy8"), "another");
    // Not temporary files of this base: kept.
    const std::vector<std::string> others = {".other.DBT.a1B2c3", ".words.DBT.bak",
                                             ".words.DBT.a1B2c", "words.DBT.a1B2c3"};
    for (const auto& name : others)
        writeBytes(dir.file(name), "keep");
    fs::create_symlink(dir.file("victim"), dir.file(".words.DBT.LiNk00"));

    SavingChild live(dir.file(".words.DBT.LiVe00"));
    base::writeWholeFile(dir.file("words.DBT"), "new\r\n");

    EXPECT_EQ(readBytes(dir.file("words.DBT")), "new\r\n");
    auto expected = others;
    expected.insert(expected.end(), {".words.DBT.LiNk00", ".words.DBT.LiVe00", "words.DBT"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entriesOf(dir.path()), expected) << "a live save's file and other files stay";

    live.kill();
    base::writeWholeFile(dir.file("words.DBT"), "newer\r\n");
    std::erase(expected, ".words.DBT.LiVe00");
    EXPECT_EQ(entriesOf(dir.path()), expected) << "once its save is dead, its file goes";
    EXPECT_EQ(readBytes(dir.file("words.DBT")), "newer\r\n");
}

TEST(DeadSaves, ASaveKilledWhileWritingLeavesTheOldOrTheNewFileAndNothingElse) {
    TempDir dir;
    const std::string oldBytes(1 << 20, 'o');
    const std::string newBytes(32 << 20, 'n');
    writeBytes(dir.file("words.DBT"), oldBytes);
    for (int trial = 0; trial < 5; ++trial) {
        const pid_t child = ::fork();
        if (child == 0) {
            for (;;)
                base::writeWholeFile(dir.file("words.DBT"), newBytes);
        }
        ::usleep(static_cast<useconds_t>(2000 + trial * 7000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const std::string now = readBytes(dir.file("words.DBT"));
        EXPECT_TRUE(now == oldBytes || now == newBytes) << "trial " << trial;
        base::writeWholeFile(dir.file("words.DBT"), oldBytes);
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"words.DBT"})
            << "trial " << trial;
    }
}

} // namespace
