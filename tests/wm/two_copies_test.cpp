// Two real copies of the program on one folder, and a sync program replacing
// the base by a rename, driven through their windows as a learner drives them
// (xdotool's keys and clicks under the window manager): no lesson and no edit
// of one side is lost to the other.
#include "../core/TestHelpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testutil::readBytes;
using testutil::writeBytes;
using namespace std::chrono_literals;

std::string line(const char* en, const char* bg, const char* counter) {
    return std::string(en) + "\t" + bg + "\t\t" + counter + "\t\t\r\n";
}

// The base's records with their English counters.
std::string base(const std::vector<const char*>& counters) {
    static const char* const words[][2] = {
        {"one", "edno"}, {"two", "dve"}, {"three", "tri"}, {"four", "chetiri"}, {"five", "pet"}};
    std::string text;
    for (std::size_t i = 0; i < counters.size(); ++i)
        text += line(words[i][0], words[i][1], counters[i]);
    return text;
}

std::string xdotool(const std::string& args) {
    // Bounded: an activation the window manager never grants must not hang the test.
    return testutil::runCommand("timeout 5 xdotool " + args + " 2>/dev/null").second;
}

// One running copy of the program in a folder.
class Copy {
public:
    explicit Copy(const std::string& folder) {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(folder.c_str()) != 0) ::_exit(127);
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            std::freopen("/dev/null", "w", stdout);
            ::execl(TRAINER_TORVIK, TRAINER_TORVIK, static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~Copy() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    // The shown window of this copy whose title matches, waited for.
    std::string window(const std::string& title) {
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < until) {
            std::string ids = xdotool("search --all --onlyvisible --pid " + std::to_string(pid_) +
                                      " --name '" + title + "'");
            if (const auto end = ids.find('\n'); end != std::string::npos && end > 0)
                return ids.substr(0, end);
            std::this_thread::sleep_for(50ms);
        }
        ADD_FAILURE() << "no window " << title;
        return "0";
    }
    // Activates the window, then keys and text go to its focused control.
    void keys(const std::string& title, const std::string& keys) {
        xdotool("windowactivate --sync " + window(title) + " key --clearmodifiers " + keys);
        std::this_thread::sleep_for(150ms);
    }
    void type(const std::string& title, const std::string& text) {
        xdotool("windowactivate --sync " + window(title) + " type --delay 20 " + text);
        std::this_thread::sleep_for(100ms);
    }
    void click(const std::string& title, int x, int y) {
        xdotool("mousemove --sync --window " + window(title) + " " + std::to_string(x) + " " +
                std::to_string(y) + " click 1");
        std::this_thread::sleep_for(200ms);
    }
    // Past the start-up's messages (the direction, a base open elsewhere).
    void started(int messages) {
        for (int i = 0; i < messages; ++i)
            keys("^Torvik$", "Return");
        window("^words.DBT$");
    }
    // A lesson of `count` records from `first`, every answer right.
    void lesson(const char* first, const char* count, const std::vector<const char*>& answers) {
        keys("^words.DBT$", "ctrl+a");
        type("^words.DBT$", first);
        keys("^words.DBT$", "Tab ctrl+a");
        type("^words.DBT$", count);
        keys("^words.DBT$", "Return");
        for (const char* answer : answers) {
            type(" - words.DBT$", answer);
            keys(" - words.DBT$", "Return");
        }
    }

private:
    pid_t pid_ = -1;
};

class TwoCopies : public ::testing::Test {
protected:
    testutil::TempDir home;
    std::string words = home.file("words.DBT");
    void SetUp() override {
        writeBytes(words, base({"", "", "", "", ""}));
        writeBytes(home.file("sentences.DBT"), "s\r\n");
    }
    // The file as it is once the copies have written it.
    bool fileBecomes(const std::string& expected) {
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (readBytes(words) != expected && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(50ms);
        return readBytes(words) == expected;
    }
};

TEST_F(TwoCopies, EachCopysLessonKeepsTheOthersAndTheEditorAsksBeforeWritingOver) {
    Copy b(home.path());
    b.started(1);
    Copy a(home.path());
    a.started(2); // A is told that B has the base open
    a.lesson("1", "3", {"edno", "dve", "tri"});
    ASSERT_TRUE(fileBecomes(base({"-1", "-1", "-1", "", ""})));
    b.lesson("4", "2", {"chetiri", "pet"});
    EXPECT_TRUE(fileBecomes(base({"-1", "-1", "-1", "-1", "-1"})))
        << "B's lesson kept A's counters";

    // A's table is older than the file now: "Запис" asks, and Enter takes the
    // safe answer, which writes nothing.
    const std::string both = readBytes(words);
    a.keys("^words.DBT$", "F10 Down Down Return");
    a.keys("^FormEditData$", "End");
    a.type("^FormEditData$", "X");
    a.click("^FormEditData$", 750, 300); // "Запис"
    a.keys("^Torvik$", "Return");
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(readBytes(words), both);
    a.window("^FormEditData$"); // the editor is still open
}

TEST_F(TwoCopies, ABaseReplacedByARenameDuringALessonKeepsBothChanges) {
    Copy a(home.path());
    a.started(1);
    a.lesson("1", "2", {"edno"});
    // A sync program brings another machine's lesson on record 5.
    writeBytes(home.file(".words.DBT.sync"), base({"", "", "", "", "2"}));
    ASSERT_EQ(std::rename(home.file(".words.DBT.sync").c_str(), words.c_str()), 0);
    a.type(" - words.DBT$", "dve");
    a.keys(" - words.DBT$", "Return");
    EXPECT_TRUE(fileBecomes(base({"-1", "-1", "", "", "2"})));
}

} // namespace
