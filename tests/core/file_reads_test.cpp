// Every file the program reads from its working folder is read only when it
// is a regular file there: never through a symbolic link, never a FIFO or a
// device, never more than the read limit; each refusal names the file.
#include "TestHelpers.h"

#include "base/Errors.h"
#include "base/Files.h"
#include "base/Grid.h"
#include "base/LineList.h"
#include "base/PositionFile.h"
#include "base/QuestionBase.h"
#include "base/Settings.h"
#include "exchange/XmlExport.h"
#include "lesson/History.h"
#include "lesson/Progress.h"
#include "tools/SubmissionPage.h"
#include "tools/WordList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testutil::cp;
using testutil::readBytes;
using testutil::TempDir;
using testutil::writeBytes;

const std::string kSecret = "secret-1234\tprivate line\r\n";

struct Reader {
    const char* what;
    const char* name; // the file read, in the working folder
    std::function<void(const std::string& folder)> read;
};

const Reader kReaders[] = {
    {"the base at start-up", "words.DBT",
     [](const std::string& folder) { base::readBase(folder + "/words.DBT"); }},
    {"a table's load", "sentences.DBT",
     [](const std::string& folder) {
         base::Grid table;
         base::putInGrid(folder + "/sentences.DBT", table);
     }},
    {"POSITION.PO", "POSITION.PO",
     [](const std::string& folder) {
         base::readPositionFile(
             folder + "/POSITION.PO", [](int) {}, [](int) {});
     }},
    {"HISTORY.log", "HISTORY.log",
     [](const std::string& folder) { lesson::History(folder).LoadHistory(); }},
    {"ANSWERS.tsv", "ANSWERS.tsv",
     [](const std::string& folder) { lesson::Progress(folder).summary(); }},
    {"TORVIK.INI", "TORVIK.INI",
     [](const std::string& folder) {
         base::readSetting(folder + "/TORVIK.INI", "SpeakQuestions");
     }},
    {"AddressSend.TXT", "AddressSend.TXT",
     [](const std::string& folder) {
         tools::upLoadPage(folder, "words.DBT", base::LineList({"cat\tkotka"}));
     }},
    {"DICT.INI", "DICT.INI",
     [](const std::string& folder) { tools::loadDictionary(folder, folder); }},
    {"the XML export's input", "sentences.DBT",
     [](const std::string& folder) { exchange::exportSentencesXml(folder); }},
    {"the word list made before", "Wordswords.DBT",
     [](const std::string& folder) {
         tools::writeWordList(folder, "words.DBT", base::LineList({"black cat\t\t"}),
                              base::LineList({"BLACK                черен"}));
     }},
};

// What a read gave: the refusal's message, or "read" when it read the file.
std::string outcome(const std::function<void()>& read) {
    try {
        read();
        return "read";
    } catch (const base::PlatformError& e) {
        return e.what();
    }
}

class FileReads : public ::testing::Test {
protected:
    TempDir outside;
    TempDir home;
    std::string folder = home.path();
    std::string secret = outside.file("id_private");

    void SetUp() override { writeBytes(secret, kSecret); }
    // Every file the folder holds, the secret looked for in each.
    void expectNoSecretInside() {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_symlink() || !entry.is_regular_file()) continue;
            EXPECT_EQ(readBytes(entry.path().string()).find("secret-1234"), std::string::npos)
                << entry.path();
        }
    }
};

TEST_F(FileReads, ALinkInTheFolderIsRefusedByNameAndNothingOfItsTargetIsRead) {
    for (const Reader& reader : kReaders) {
        for (const bool relative : {false, true}) {
            SCOPED_TRACE(std::string(reader.what) + (relative ? ", relative link" : ""));
            TempDir dir;
            folder = dir.path();
            fs::create_directory(folder + "/working");
            const std::string target = relative ? fs::relative(secret, folder).string() : secret;
            fs::create_symlink(target, folder + "/" + reader.name);
            const std::string got = outcome([&] { reader.read(folder); });
            EXPECT_EQ(got, cp("„" + folder + "/" + reader.name +
                              "“ е символна връзка и не се чете; файл от друга папка "
                              "отворете със „Зареждане“"));
            expectNoSecretInside();
        }
    }
}

TEST_F(FileReads, ALinkUnderAnotherLetterCaseIsRefusedToo) {
    fs::create_symlink(secret, folder + "/WORDS.dbt");
    const std::string got = outcome([&] { base::readBase(folder + "/words.DBT"); });
    EXPECT_NE(got.find(folder + "/WORDS.dbt"), std::string::npos) << got;
    EXPECT_TRUE(base::fileExists(folder + "/words.DBT")) << "the learner is told, not ignored";
}

// A FIFO would block the open, and then every read, for good; the read is
// given five seconds, after which the test lets it go by opening the other end.
TEST_F(FileReads, AFifoIsNoFileAndNeverBlocks) {
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.what);
        TempDir dir;
        folder = dir.path();
        const std::string fifo = folder + "/" + reader.name;
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        auto read =
            std::async(std::launch::async, [&] { return outcome([&] { reader.read(folder); }); });
        if (read.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            ADD_FAILURE() << "the read blocks";
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            ::close(fd);
        }
        const std::string got = read.get();
        // Where a missing file is no error, a FIFO counts as missing, as before.
        if (got != "read") {
            EXPECT_EQ(got, cp("„" + fifo + "“ не е обикновен файл"));
        }
    }
}

TEST_F(FileReads, AChosenFileIsReadThroughALinkButOnlyWhenItIsARegularFile) {
    fs::create_symlink(secret, folder + "/mine.DBT");
    EXPECT_EQ(base::readChosenFile(folder + "/mine.DBT"), kSecret);
    fs::create_symlink("/dev/zero", folder + "/zero.DBT");
    EXPECT_EQ(outcome([&] { base::readChosenFile(folder + "/zero.DBT"); }),
              cp("„" + folder + "/zero.DBT“ не е обикновен файл"));
    EXPECT_EQ(outcome([&] { base::readWholeFile(folder + "/zero.DBT"); }),
              cp("„" + folder +
                 "/zero.DBT“ е символна връзка и не се чете; файл от друга "
                 "папка отворете със „Зареждане“"));
    EXPECT_EQ(outcome([&] { base::readChosenFile("/dev/zero"); }),
              cp("„/dev/zero“ не е обикновен файл"));
}

// A sparse file one byte over the limit takes no room on the disk.
TEST_F(FileReads, AFileOverTheLimitIsRefusedBeforeItIsRead) {
    const std::string huge = folder + "/huge.DBT";
    writeBytes(huge, "");
    fs::resize_file(huge, static_cast<std::uintmax_t>(base::kMaxReadBytes) + 1);
    EXPECT_EQ(outcome([&] { base::readWholeFile(huge); }),
              cp("Файлът „" + huge + "“ е по-голям от 1024 MB"));
    EXPECT_EQ(outcome([&] { base::readChosenFile(huge); }),
              cp("Файлът „" + huge + "“ е по-голям от 1024 MB"));
}

TEST_F(FileReads, ALinkInPlaceOfTheExportFolderIsRefused) {
    writeBytes(folder + "/sentences.DBT", "A cat.\t" + cp("Котка.") + "\t\r\n");
    fs::create_symlink(outside.path(), folder + "/working");
    EXPECT_EQ(outcome([&] { exchange::exportSentencesXml(folder); }),
              cp("„" + folder +
                 "/working“ е символна връзка, а не папка; програмата не "
                 "записва през връзки"));
    EXPECT_FALSE(fs::exists(outside.file("default.xml")));
}

} // namespace
