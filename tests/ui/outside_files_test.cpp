// A folder handed over by someone else: planted links and special files in
// place of the program's files are refused by name, and the windows come up.
#include "FormsFixture.h"

#include <QPushButton>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using testutil::cp;
using testutil::q;
using testutil::writeBytes;

class OutsideFiles : public testutil::FormsTest {
protected:
    testutil::TempDir outside;
    QString linkRefused(const std::string& name) {
        return "error: " + q(("„" + file(name) +
                              "“ е символна връзка и не се чете; файл от друга папка отворете "
                              "със „Зареждане“.")
                                 .c_str());
    }
};

// What the submission page would send at the close is the base's lines.
TEST_F(OutsideFiles, APlantedStartUpBaseIsRefusedAndNoneOfItsLinesIsLoaded) {
    writeBytes(outside.file("id_private"), "secret-1234\tprivate line\r\n");
    fs::create_symlink(outside.file("id_private"), file("words.DBT"));
    writeBytes(file("sentences.DBT"), "s\r\n");
    start();
    const QStringList seen = dialogs.take();
    EXPECT_TRUE(seen.contains(linkRefused("words.DBT"))) << seen.join('\n').toStdString();
    EXPECT_TRUE(FormChoice->isVisible());
    EXPECT_EQ(FormChoice->QuestionLines.count(), 0u);
    EXPECT_EQ(FormChoice->questionTable().rowCount(), 5) << "the table keeps its first shape";
}

TEST_F(OutsideFiles, AFifoInPlaceOfTheCompanionFileIsReportedAndTheWindowComesUp) {
    writeBytes(file("words.DBT"), "cat\t" + cp("котка") + "\r\n");
    ASSERT_EQ(::mkfifo(file("sentences.DBT").c_str(), 0600), 0);
    start();
    EXPECT_TRUE(dialogs.take().contains(
        "error: " + q(("„" + file("sentences.DBT") + "“ не е обикновен файл.").c_str())));
    EXPECT_TRUE(FormChoice->isVisible());
}

// The command line reads the files it is given where they lie, but only
// regular ones: a FIFO or a device ends in a message, never in a hang.
TEST_F(OutsideFiles, TheCommandLineRefusesSpecialFilesAtOnce) {
    ASSERT_EQ(::mkfifo(file("fifo.DBT").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", file("zero.DBT"));
    fs::create_symlink("/dev/zero", file("zero.csv"));
    struct Case {
        std::string args;
        std::string err;
    };
    const Case cases[] = {
        {"--export '" + file("fifo.DBT") + "' '" + file("o.tsv") + "'",
         "Изнасянето не успя: „" + file("fifo.DBT") + "“ не е обикновен файл.\n"},
        {"--export '" + file("zero.DBT") + "' '" + file("o.tsv") + "'",
         "Изнасянето не успя: „" + file("zero.DBT") + "“ не е обикновен файл.\n"},
        {"--import '" + file("zero.csv") + "' '" + file("o.DBT") + "'",
         "Внасянето не успя: „" + file("zero.csv") + "“ не е обикновен файл\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto [status, err] = testutil::runCommand(
            "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 " TRAINER_TORVIK " " +
            c.args + " 2>&1 >/dev/null");
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err, c.err);
    }
    EXPECT_FALSE(fs::exists(file("o.tsv")));
    EXPECT_FALSE(fs::exists(file("o.DBT")));
}

// The launcher as it is installed, before a program that tells what it got:
// only the program's own options are passed on; any other argument is the
// folder, however it begins, and never reaches the toolkit.
TEST_F(OutsideFiles, TheLauncherTakesOnlyTheProgramsOptionsAsOptions) {
    fs::create_directories(file("root/bin"));
    fs::create_directories(file("root/" TRAINER_PROGRAM_DIR));
    fs::copy_file(TRAINER_LAUNCHER, file("root/bin/torvik"));
    writeBytes(file("root/" TRAINER_PROGRAM_DIR "/Torvik"),
               "#!/bin/sh\necho \"in $(pwd) with [$*]\"\n");
    fs::permissions(file("root/" TRAINER_PROGRAM_DIR "/Torvik"), fs::perms::owner_all);
    struct Case {
        std::string args;
        int status;
        std::string out;
    };
    const std::string folder = file("work");
    const Case cases[] = {
        {"-lessons", 0, "in " + folder + "/-lessons with []\n"},
        {"-platformpluginpath /tmp", 2, ""},
        {"-style x", 2, ""},
        {"'" + folder + "/mine'", 0, "in " + folder + "/mine with []\n"},
        {"--import a.csv b.DBT", 0, "in " + folder + " with [--import a.csv b.DBT]\n"},
        {"--transcribe", 0, "in " + folder + " with [--transcribe]\n"},
        {"-h more", 2, ""},
    };
    fs::create_directories(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto [status, out] =
            testutil::runCommand("cd '" + folder + "' && HOME='" + folder + "' '" +
                                 file("root/bin/torvik") + "' " + c.args + " 2>/dev/null");
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(out, c.out);
    }
}

// The program itself passes nothing of its arguments to the toolkit either.
TEST_F(OutsideFiles, TheProgramRefusesAnArgumentThatIsNoOptionOfItsOwn) {
    const auto [status, err] = testutil::runCommand(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 " TRAINER_TORVIK
        " -platformpluginpath /tmp 2>&1 >/dev/null");
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "Непознат аргумент „-platformpluginpath“; вижте --help\n");
}

} // namespace
