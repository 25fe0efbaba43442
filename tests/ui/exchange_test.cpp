// Import and export from the command line (the real program, with no display)
// and the round trips through KDE's vocabulary XML and TSV.
#include "../core/TestHelpers.h"

#include "base/Cp1251.h"
#include "base/Grid.h"
#include "exchange/Kvtml.h"
#include "exchange/KvtmlWriter.h"
#include "exchange/Source.h"
#include "ui/KvtmlReader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <zip.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testutil::cp;
using testutil::readBytes;
using testutil::writeBytes;

const std::string kData = TRAINER_TEST_DATA_DIR;

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

struct Outcome {
    int status;
    std::string err;
};

// The program with no display at all; its standard error.
Outcome torvik(const std::string& args) {
    const auto [status, output] = testutil::runCommand(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " TRAINER_TORVIK " " + args +
        " 2>&1 >/dev/null");
    return {status, output};
}

struct Peak {
    int status; // the exit status, -1 for a signal
    long kilobytes;
};

// `Torvik --import in out` with no display, its output dropped: its exit
// status and its peak resident memory, the kernel's high-water mark that the
// process leaves to its parent.
Peak importPeak(const std::string& in, const std::string& out) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        std::freopen("/dev/null", "w", stderr);
        ::execl(TRAINER_TORVIK, TRAINER_TORVIK, "--import", in.c_str(), out.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

bool validKvtml(const std::string& file) {
    return testutil::runCommand("xmllint --noout --nonet --dtdvalid " +
                                quoted(kData + "/kvtml2.dtd") + " " + quoted(file) + " 2>/dev/null")
               .first == 0;
}

class CommandLine : public ::testing::Test {
protected:
    testutil::TempDir dir;
    std::string file(const std::string& name) { return dir.file(name); }
};

TEST_F(CommandLine, HelpListsImportAndExport) {
    const auto [status, out] = testutil::runCommand("env -u DISPLAY " TRAINER_TORVIK " --help");
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("--import ВХОД ИЗХОД.DBT"), std::string::npos) << out;
    EXPECT_NE(out.find("--export ВХОД.DBT ИЗХОД.kvtml|ИЗХОД.tsv"), std::string::npos);
}

// One usage line, naming the program as the learner called it: the binary by
// its own name, under another name through a link, the installed launcher as
// "torvik".
TEST_F(CommandLine, HelpGivesOneUsageByTheNameTheProgramWasCalledBy) {
    const std::string link = file("trainer");
    std::filesystem::create_symlink(TRAINER_TORVIK, link);
    // The launcher as it is installed: bin/torvik beside lib/torvik/Torvik.
    std::filesystem::create_directories(file("root/bin"));
    std::filesystem::create_directories(file("root/" TRAINER_PROGRAM_DIR));
    std::filesystem::copy_file(TRAINER_LAUNCHER, file("root/bin/torvik"));
    std::filesystem::create_symlink(TRAINER_TORVIK, file("root/" TRAINER_PROGRAM_DIR "/Torvik"));
    const struct {
        std::string command;
        std::string name;
    } cases[] = {
        {TRAINER_TORVIK " --help", "Torvik"},
        {TRAINER_TORVIK " -h", "Torvik"},
        {quoted(link) + " --help", "trainer"},
        {quoted(file("root/bin/torvik")) + " --help", "torvik"},
        {quoted(file("root/bin/torvik")) + " -h", "torvik"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const auto [status, out] = testutil::runCommand("env -u DISPLAY " + c.command + " 2>&1");
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out.rfind("Употреба: " + c.name + " [", 0), 0u) << out;
        std::size_t usages = 0;
        for (std::size_t at = out.find("Употреба"); at != std::string::npos;
             at = out.find("Употреба", at + 1))
            ++usages;
        EXPECT_EQ(usages, 1u) << out;
        EXPECT_NE(out.find("--import ВХОД ИЗХОД.DBT"), std::string::npos) << out;
        if (c.name == "torvik") {
            EXPECT_NE(out.find("ПАПКА"), std::string::npos) << "the launcher's folder" << out;
        }
    }
}

TEST_F(CommandLine, ImportsCsvByItsHeaderIntoANewBase) {
    writeBytes(file("deck.csv"), "Bulgarian;English;Transcription\r\n"
                                 "куче;dog;дог\r\n"
                                 "\"кажи \"\"здрасти\"\"; моля\";\"say\n\"\"hi\"\"\";\r\n"
                                 "улица;Straße;\r\n"
                                 "Япония;日本;\r\n");
    const Outcome run =
        torvik("--import " + quoted(file("deck.csv")) + " " + quoted(file("out.DBT")));
    EXPECT_EQ(run.status, 0) << run.err;
    // Short cards: a word list, said with the option that makes it a sentence list.
    EXPECT_EQ(readBytes(file("out.DBT")),
              cp("WORDS\tдуми\tуордс\t\t\t\r\n"
                 "dog\tкуче\tдог\t\t\t\r\nsay \"hi\"\tкажи \"здрасти\"; моля\t\t\t\t\r\n"
                 "Strasse\tулица\t\t\t\t\r\n??\tЯпония\t\t\t\t\r\n"));
    // ß is written as its letters; only what has none is lost.
    EXPECT_EQ(run.err, "2 знака не се побират в Windows-1251 и ще бъдат записани като „?“ (ред 6)\n"
                       "Базата ще бъде списък с думи (картите са кратки); --sentences я прави "
                       "списък с изречения\n"
                       "Внесени са 5 записа във файла „" +
                           file("out.DBT") + "“\n");
}

TEST_F(CommandLine, ImportOptionsChooseSeparatorHeaderAndColumns) {
    writeBytes(file("deck.txt"), "en,bg\tx\ndog,куче\t3\n");
    // By content the TAB separates; told otherwise, the commas do.
    Outcome run = torvik("--import " + quoted(file("deck.txt")) + " " + quoted(file("a.DBT")) +
                         " --separator=, --no-header --columns=2,1,,0 --sentences");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes(file("a.DBT")), cp("bg x\ten\t\t\t\t\r\nкуче 3\tdog\t\t\t\t\r\n"));
    run = torvik("--import " + quoted(file("deck.txt")) + " " + quoted(file("b.DBT")) +
                 " --header --columns=1,0,0,2 --sentences");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes(file("b.DBT")), cp("dog,куче\t\t\t3\t\t\r\n"));
    // A column of text chosen as a counter is written as it is, and said.
    run = torvik("--import " + quoted(file("deck.txt")) + " " + quoted(file("c.DBT")) +
                 " --no-header --columns=1,0,0,2 --sentences");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes(file("c.DBT")), cp("en,bg\t\t\tx\t\t\r\ndog,куче\t\t\t3\t\t\r\n"));
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "Брояч, който не е цяло число, ще спре урока при този запис (ред 1)");
}

TEST_F(CommandLine, ImportsKvtmlByContentWithTheMarkedLanguages) {
    std::filesystem::copy_file(kData + "/deck.kvtml", file("deck.xml"));
    const Outcome run = torvik("--import " + quoted(file("deck.xml")) + " " +
                               quoted(file("out.DBT")) + " --sentences");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes(file("out.DBT")),
              cp("dog\tкуче\tдог\t\t\t\r\ncat <&> \"kitten\"\tкотка и коте\t\t\t\t\r\n"
                 "Strasse\tулица <в> Германия\t\t\t\t\r\n"));
    // Its pronunciation "ˈʃtraːsə" is IPA, no transcription.
    EXPECT_EQ(run.err, "Произношението в IPA не е транскрипция на кирилица и е оставено празно "
                       "(ред 37)\nВнесени са 3 записа във файла „" +
                           file("out.DBT") + "“\n");
}

TEST_F(CommandLine, FailuresSayWhatFailedAndWriteNothing) {
    writeBytes(file("exists.DBT"), "old\r\n");
    writeBytes(file("ok.csv"), "a,b\n");
    writeBytes(file("bad.csv"), "a,b\n\"open,c\n");
    writeBytes(file("bad.kvtml"), "<kvtml version=\"2.0\"><entries><entry></kvtml>");
    writeBytes(file("v3.kvtml"), "<kvtml version=\"3.0\"><e><o>a</o></e></kvtml>");
    writeBytes(file("binary.csv"), std::string("PK\x03\x04\0\0", 6));
    writeBytes(file("nul.csv"), std::string("PK\0\0", 4));
    writeBytes(file("cp1251.csv"), cp("куче,dog\n"));
    struct Case {
        std::string args;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"--import " + quoted(file("ok.csv")) + " " + quoted(file("exists.DBT")), 1,
         "Внасянето не успя: Файлът „" + file("exists.DBT") +
             "“ вече съществува; изберете друго име\n"},
        {"--import " + quoted(file("bad.csv")) + " " + quoted(file("o.DBT")), 1,
         "Внасянето не успя: Кавичките, отворени на ред 2, не са затворени\n"},
        {"--import " + quoted(file("bad.kvtml")) + " " + quoted(file("o.DBT")), 1,
         "Внасянето не успя: Грешка в XML на ред 1: Отварящият и затварящият елемент не "
         "съвпадат.\n"},
        {"--import " + quoted(file("v3.kvtml")) + " " + quoted(file("o.DBT")), 1,
         "Внасянето не успя: Поддържа се само kvtml версия 1 и 2, а файлът е версия „3.0“\n"},
        {"--import " + quoted(file("binary.csv")) + " " + quoted(file("o.DBT")), 1,
         "Внасянето не успя: Файлът е архив ZIP, а не пакет на Anki: внасят се речници kvtml, "
         "текст CSV или TSV и пакети на Anki (.apkg)\n"},
        {"--import " + quoted(file("nul.csv")) + " " + quoted(file("o.DBT")), 1,
         "Внасянето не успя: Файлът не е текст: нулев байт на ред 1\n"},
        {"--import " + quoted(file("cp1251.csv")) + " " + quoted(file("o.DBT")) +
             " --encoding=utf-8",
         1, "Внасянето не успя: Текстът не е в UTF-8: неправилен байт на ред 1\n"},
        {"--import " + quoted(file("cp1251.csv")) + " " + quoted(file("o.DBT")) +
             " --encoding=koi8",
         2, "Неправилни аргументи за --import; вижте --help\n"},
        {"--import " + quoted(file("missing.csv")) + " " + quoted(file("o.DBT")), 1,
         "Внасянето не успя: Cannot open file \"" + file("missing.csv") +
             "\". No such file or directory.\n"},
        {"--import " + quoted(file("ok.csv")), 2,
         "Неправилни аргументи за --import; вижте --help\n"},
        {"--import " + quoted(file("ok.csv")) + " " + quoted(file("o.DBT")) + " --separator=ab", 2,
         "Неправилни аргументи за --import; вижте --help\n"},
        {"--import " + quoted(file("ok.csv")) + " " + quoted(file("o.DBT")) +
             " --columns=1,2,3,4,5,6",
         2, "Неправилни аргументи за --import; вижте --help\n"},
        {"--export " + quoted(file("exists.DBT")) + " " + quoted(file("o.DBT")), 1,
         "Изнасянето не успя: Непознат вид файл за изнасяне: „" + file("o.DBT") +
             "“ (името трябва да завършва на .kvtml, .tsv или .apkg)\n"},
        {"--export " + quoted(file("exists.DBT")) + " " + quoted(file("exists.DBT")), 1,
         "Изнасянето не успя: Непознат вид файл за изнасяне: „" + file("exists.DBT") +
             "“ (името трябва да завършва на .kvtml, .tsv или .apkg)\n"},
        {"--export " + quoted(file("missing.DBT")) + " " + quoted(file("o.tsv")), 1,
         "Изнасянето не успя: Cannot open file \"" + file("missing.DBT") +
             "\". No such file or directory.\n"},
        {"--export " + quoted(file("exists.DBT")), 2,
         "Неправилни аргументи за --export; вижте --help\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome run = torvik(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(readBytes(file("exists.DBT")), "old\r\n");
    EXPECT_FALSE(std::filesystem::exists(file("o.DBT")));
    EXPECT_FALSE(std::filesystem::exists(file("o.tsv")));
}

TEST_F(CommandLine, ExportsAndImportsBackByteForByte) {
    const std::string base =
        cp("Tom & Jerry\t<b>\"Том\" & Джери</b>\tтом, джери; ]]>\t3\t-1\tsix\r\n"
           "\"quoted\"\t a,b;c \t\x98\t\t0\t\r\n"
           "Ёж\tёж\tЁЖ\t$10\t\t\r\n");
    writeBytes(file("in.DBT"), base);
    // What the import writes: the first five fields; the sixth stays behind.
    const std::string fiveFields =
        cp("Tom & Jerry\t<b>\"Том\" & Джери</b>\tтом, джери; ]]>\t3\t-1\t\r\n"
           "\"quoted\"\t a,b;c \t\x98\t\t0\t\r\n"
           "Ёж\tёж\tЁЖ\t$10\t\t\r\n");
    Outcome run = torvik("--export " + quoted(file("in.DBT")) + " " + quoted(file("out.tsv")));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Изнесени са 3 записа във файла „" + file("out.tsv") + "“\n");
    run = torvik("--import " + quoted(file("out.tsv")) + " " + quoted(file("back.DBT")));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes(file("back.DBT")), fiveFields);

    run = torvik("--export " + quoted(file("in.DBT")) + " " + quoted(file("out.kvtml")));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(validKvtml(file("out.kvtml")));
    run = torvik("--import " + quoted(file("out.kvtml")) + " " + quoted(file("kback.DBT")));
    ASSERT_EQ(run.status, 0) << run.err;
    // KDE's vocabulary XML carries the three texts and the counters, as
    // error counts in plain decimal.
    EXPECT_EQ(readBytes(file("kback.DBT")),
              cp("Tom & Jerry\t<b>\"Том\" & Джери</b>\tтом, джери; ]]>\t3\t-1\t\r\n"
                 "\"quoted\"\t a,b;c \t\x98\t\t0\t\r\n"
                 "Ёж\tёж\tЁЖ\t16\t\t\r\n"));
}

// The marker of a word list is no card for another program; KDE's
// vocabulary XML says the vocabulary is a word list, and its import writes
// the marker again, so the base asks its words as a word list's.
TEST_F(CommandLine, AWordListLeavesItsMarkerOutAndComesBackAWordList) {
    writeBytes(file("Words.DBT"), cp("WORDS\tдуми\tуордс\t\t\t\r\n"
                                     "cat\tкотка\tкет\t1\t\t\r\n"
                                     "big,large\tголям\tбиг,лардж\t\t2\t\r\n"));
    Outcome run = torvik("--export " + quoted(file("Words.DBT")) + " " + quoted(file("w.kvtml")));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Изнесени са 2 записа във файла „" + file("w.kvtml") + "“\n");
    EXPECT_TRUE(validKvtml(file("w.kvtml")));
    EXPECT_EQ(readBytes(file("w.kvtml")).find("WORDS</text>"), std::string::npos);
    run = torvik("--import " + quoted(file("w.kvtml")) + " " + quoted(file("back.DBT")));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes(file("back.DBT")), cp("WORDS\tдуми\tуордс\t\t\t\r\n"
                                              "cat\tкотка\tкет\t1\t\t\r\n"
                                              "big,large\tголям\tбиг,лардж\t\t2\t\r\n"));

    run = torvik("--export " + quoted(file("Words.DBT")) + " " + quoted(file("w.tsv")));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes(file("w.tsv")),
              "#separator:tab\n#html:false\n#columns:English\tBulgarian\tTranscription\t"
              "English counter\tBulgarian counter\n#base:words\n"
              "cat\tкотка\tкет\t1\t\nbig,large\tголям\tбиг,лардж\t\t2\n");
    run = torvik("--import " + quoted(file("w.tsv")) + " " + quoted(file("tback.DBT")));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes(file("tback.DBT")), cp("WORDS\tдуми\tуордс\t\t\t\r\n"
                                               "cat\tкотка\tкет\t1\t\t\r\n"
                                               "big,large\tголям\tбиг,лардж\t\t2\t\r\n"));
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "Базата ще бъде списък с думи, както казва файлът; --sentences я прави списък с "
              "изречения");
}

// A base whose first record reads like a header ("English", "английски")
// and whose counters are roughened: nothing is dropped. An export of an
// earlier version, without header lines, comes back whole too.
TEST_F(CommandLine, NoColumnIsDroppedByAGuess) {
    writeBytes(file("old.tsv"), "English\tанглийски\t\t3\t1\n"
                                "cat\tкотка\tкет\t7 \t\n"
                                "dog\tкуче\t\tmany\t-2\n"
                                "sun\tслънце\t\t2\t1\n");
    Outcome run = torvik("--import " + quoted(file("old.tsv")) + " " + quoted(file("old.DBT")) +
                         " --sentences");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes(file("old.DBT")),
              cp("English\tанглийски\t\t3\t1\t\r\ncat\tкотка\tкет\t7\t\t\r\n"
                 "dog\tкуче\t\tmany\t-2\t\r\nsun\tслънце\t\t2\t1\t\r\n"));
    EXPECT_EQ(run.err, "Брояч, който не е цяло число, ще спре урока при този запис (ред 3)\n"
                       "Внесени са 4 записа във файла „" +
                           file("old.DBT") + "“\n");

    // A real header that names some columns: the others are said.
    writeBytes(file("notes.csv"), "English,Notes,Bulgarian\ncat,a pet,котка\ndog,,куче\n");
    run = torvik("--import " + quoted(file("notes.csv")) + " " + quoted(file("notes.DBT")) +
                 " --sentences");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "Колоните с текст 2 (Notes) не се внасят");
}

// Every field of a base comes back from each export.
TEST_F(CommandLine, RoundTripsGiveBackEveryField) {
    const std::string base = cp("cat\tкотка\tкет\t3\t-1\t\r\n"
                                "The \"big\" dog, you know\tГолямото куче; знаеш\tдог\t\t0\t\r\n"
                                "Ёж & <b>\tёж\t\t-12\t7\t\r\n");
    writeBytes(file("in.DBT"), base);
    for (const char* kind : {".tsv", ".kvtml"}) {
        SCOPED_TRACE(kind);
        const std::string out = file(std::string("out") + kind);
        const std::string back = file(std::string("back") + kind + ".DBT");
        ASSERT_EQ(torvik("--export " + quoted(file("in.DBT")) + " " + quoted(out)).status, 0);
        const Outcome run = torvik("--import " + quoted(out) + " " + quoted(back));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readBytes(back), base);
    }
}

// The collection of a package, taken out of its ZIP by libzip.
std::string collectionOf(const std::string& package) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!zip) return "";
    zip_stat_t st;
    std::string out;
    if (zip_stat(zip, "collection.anki2", 0, &st) == 0) {
        zip_file_t* file = zip_fopen(zip, "collection.anki2", 0);
        out.resize(static_cast<std::size_t>(st.size));
        out.resize(static_cast<std::size_t>(
            std::max<zip_int64_t>(0, zip_fread(file, out.data(), st.size))));
        zip_fclose(file);
    }
    zip_discard(zip);
    return out;
}

// Our Anki package, read by sqlite3: one note a record (English, Bulgarian,
// transcription, the two counters), one card each, in a deck named after the
// base; imported again it gives back its texts and counters.
TEST_F(CommandLine, AnAnkiPackageOfTheBaseIsReadBySqliteAndByTheImport) {
    writeBytes(file("Animals.DBT"), cp("WORDS\tдуми\tуордс\t\t\t\r\ncat\tкотка\tкет\t3\t\t\r\n"
                                       "Tom & <b>\t\"Том\" и Джери\tтом\t\t\t\r\n"));
    Outcome run =
        torvik("--export " + quoted(file("Animals.DBT")) + " " + quoted(file("Animals.apkg")));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Изнесени са 2 записа във файла „" + file("Animals.apkg") + "“\n");
    writeBytes(file("collection.anki2"), collectionOf(readBytes(file("Animals.apkg"))));
    const auto sql = [&](const std::string& query) {
        return testutil::runCommand("sqlite3 " + quoted(file("collection.anki2")) + " " +
                                    quoted(query))
            .second;
    };
    EXPECT_EQ(sql("SELECT replace(flds, char(31), char(124)) FROM notes ORDER BY id"),
              "cat|котка|кет|3|\nTom &amp; &lt;b&gt;|\"Том\" и Джери|том||\n");
    EXPECT_EQ(sql("SELECT count(*) FROM cards JOIN notes ON cards.nid = notes.id"), "2\n");
    EXPECT_EQ(sql("SELECT ver FROM col"), "11\n");
    EXPECT_NE(sql("SELECT decks FROM col").find("\"name\":\"Animals\""), std::string::npos);
    EXPECT_EQ(sql("SELECT count(*) FROM cards WHERE did = (SELECT did FROM cards LIMIT 1) "
                  "AND did <> 1"),
              "2\n");
    EXPECT_NE(sql("SELECT models FROM col").find("\"qfmt\":\"{{English}}\""), std::string::npos);

    run = torvik("--import " + quoted(file("Animals.apkg")) + " " + quoted(file("back.DBT")));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes(file("back.DBT")),
              cp("WORDS\tдуми\tуордс\t\t\t\r\ncat\tкотка\tкет\t3\t\t\r\n"
                 "Tom & <b>\t\"Том\" и Джери\tтом\t\t\t\r\n"));
}

// Packages made by two generators outside the project, installed from the
// npm registry into the test's folder; skipped where node or the registry
// cannot be had.
TEST_F(CommandLine, AnkiPackagesOfNpmGeneratorsAreImported) {
    if (testutil::runCommand("node --version && npm --version").first != 0)
        GTEST_SKIP() << "no node or npm here";
    const std::string install =
        testutil::runCommand("cd " + quoted(dir.path()) +
                             " && timeout 240 npm install --no-audit --no-fund --loglevel=error "
                             "anki-apkg-export@4 genanki-js@2 >npm.log 2>&1 && echo installed")
            .second;
    if (install.find("installed") == std::string::npos)
        GTEST_SKIP() << "the npm registry cannot be had: " << readBytes(file("npm.log"));
    const std::string generators = kData + "/anki-generators/";
    struct Case {
        const char* script;
        std::string base;
    };
    const std::string marker = "WORDS\tдуми\tуордс\t\t\t\r\n";
    const Case cases[] = {
        {"anki-apkg-export.js", marker + "cat\tкотка\t\t\t\t\r\ndog & puppy\tкуче пес\t\t\t\t\r\n"},
        {"genanki-js.mjs",
         marker +
             "red\tчервен\t\t\t\t\r\n\"quoted\" and tabbed\tв кавички и табулация\t\t\t\t\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string package = file(std::string(c.script) + ".apkg");
        testutil::runCommand("cd " + quoted(dir.path()) +
                             " && NODE_PATH=" + quoted(dir.path() + "/node_modules") +
                             " timeout 60 node " + quoted(generators + c.script) + " " +
                             quoted(package) + " >/dev/null 2>&1");
        ASSERT_TRUE(std::filesystem::exists(package));
        const std::string out = file(std::string(c.script) + ".DBT");
        const Outcome run = torvik("--import " + quoted(package) + " " + quoted(out));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readBytes(out), cp(c.base));
    }
}

// A sentence list of short sentences goes out as one and comes back as one,
// through either format, though its cards alone would make a word list.
TEST_F(CommandLine, ASentenceListOfShortCardsComesBackASentenceList) {
    const std::string base = cp("Go!\tТръгвай!\t\t\t\t\r\nSit down.\tСедни.\t\t2\t\t\r\n");
    writeBytes(file("s.DBT"), base);
    for (const char* kind : {".tsv", ".kvtml"}) {
        SCOPED_TRACE(kind);
        const std::string out = file(std::string("s") + kind);
        ASSERT_EQ(torvik("--export " + quoted(file("s.DBT")) + " " + quoted(out)).status, 0);
        const std::string back = file(std::string("back") + kind + ".DBT");
        const Outcome run = torvik("--import " + quoted(out) + " " + quoted(back));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readBytes(back).substr(0, 4), "Go!\t");
        EXPECT_NE(run.err.find("Базата ще бъде списък с изречения, както казва файлът"),
                  std::string::npos)
            << run.err;
    }
    // Without a word of its kind, short cards make a word list; the option says otherwise.
    writeBytes(file("plain.csv"), "Go!,Тръгвай!\nSit down.,Седни.\n");
    Outcome run = torvik("--import " + quoted(file("plain.csv")) + " " + quoted(file("w.DBT")));
    EXPECT_EQ(readBytes(file("w.DBT")).substr(0, 6), "WORDS\t");
    run = torvik("--import " + quoted(file("plain.csv")) + " " + quoted(file("s2.DBT")) +
                 " --sentences");
    EXPECT_EQ(readBytes(file("s2.DBT")),
              cp("Go!\tТръгвай!\t\t\t\t\r\nSit down.\tСедни.\t\t\t\t\r\n"));
    EXPECT_EQ(run.err, "Внесени са 2 записа във файла „" + file("s2.DBT") + "“\n")
        << "a kind chosen is not said";
}

// Decks as other programs write them, each with the base it gives.
TEST_F(CommandLine, DecksOfOtherProgramsGiveTheirRecords) {
    const std::string marker = "WORDS\tдуми\tуордс\t\t\t\r\n";
    struct Case {
        const char* name;
        std::string file; // in the test data, or written from `text`
        std::string text;
        std::string base; // UTF-8
    };
    const Case cases[] = {
        // KWordQuiz gives every column the locale "en": its names tell them apart.
        {"KWordQuiz, Bulgarian first", "kwordquiz-bg-first.kvtml", "",
         marker + "dog\tкуче, пес\t\t\t\t\r\ncat\tкотка\t\t\t\t\r\n"},
        {"KVTML 1", "version1.kvtml", "",
         marker + "red\tчервен\tred\t\t\t\r\nblack & white\tчерно-бял\tблек\t\t\t\r\n"
                  "green\tзелен\t\t\t\t\r\n"},
        // Anki's "Notes in Plain Text": its header lines say the separator, that the
        // fields are HTML, and which columns hold no field.
        {"Anki notes", "anki-notes.txt", "",
         marker + "cat\tкотка (домашна)\t\t\t\t\r\ndog & puppy\tкуче, пес\t\t\t\t\r\n"
                  "red\tчервен алено\t\t\t\t\r\n"},
        {"Mnemosyne's HTML without a header", "mnemosyne.txt", "",
         marker + "cat kitten\tкотка & коте\t\t\t\t\r\nthe <b> tag\tетикет\t\t\t\t\r\n"},
        {"Quizlet, ';' between the cards", "quizlet.txt", "",
         marker + "dog\tкуче\t\t\t\t\r\ncat\tкотка\t\t\t\t\r\nsun\tслънце\t\t\t\t\r\n"},
        {"KWordQuiz's CSV with its title and author", "kwordquiz.csv", "",
         marker + "dog\tкуче\t\t\t\t\r\ncat\tкотка\t\t\t\t\r\n"},
        {"Anki's headers with blanks", "blanks.txt",
         "#separator: Semicolon\n#html: false\ndog;<b>куче</b>\n",
         marker + "dog\t<b>куче</b>\t\t\t\t\r\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = c.text.empty() ? kData + "/" + c.file : file(c.file);
        if (!c.text.empty()) writeBytes(in, c.text);
        const std::string out = file("deck" + std::to_string(n++) + ".DBT");
        const Outcome run = torvik("--import " + quoted(in) + " " + quoted(out));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readBytes(out), cp(c.base)) << run.err;
    }
}

// The encodings spreadsheets write: UTF-16 with its mark, Windows-1251 when
// the bytes are no UTF-8 (said, with the option that reads them otherwise).
TEST_F(CommandLine, SpreadsheetEncodingsAreRead) {
    const std::string utf8 = "English\tBulgarian\r\ndog\tкуче\r\n😀 smile\tусмивка\r\n";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (const char32_t cp :
         std::u32string(U"English\tBulgarian\r\ndog\tкуче\r\n😀 smile\tусмивка\r\n")) {
        const auto unit = [&](char16_t u) {
            le += static_cast<char>(u & 0xFF);
            le += static_cast<char>(u >> 8);
            be += static_cast<char>(u >> 8);
            be += static_cast<char>(u & 0xFF);
        };
        if (cp >= 0x10000) {
            unit(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            unit(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            unit(static_cast<char16_t>(cp));
        }
    }
    writeBytes(file("le.txt"), le);
    writeBytes(file("be.txt"), be);
    writeBytes(file("cp.csv"), cp("English;Bulgarian\r\ndog;куче\r\nё;ъ\r\n"));
    writeBytes(file("cut.txt"), le.substr(0, le.size() - 1));
    const std::string expected =
        cp("WORDS\tдуми\tуордс\t\t\t\r\ndog\tкуче\t\t\t\t\r\n? smile\tусмивка\t\t\t\t\r\n");
    for (const char* name : {"le.txt", "be.txt"}) {
        SCOPED_TRACE(name);
        const std::string out = file(std::string(name) + ".DBT");
        const Outcome run = torvik("--import " + quoted(file(name)) + " " + quoted(out));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readBytes(out), expected);
    }
    Outcome run = torvik("--import " + quoted(file("cp.csv")) + " " + quoted(file("cp.DBT")));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes(file("cp.DBT")),
              cp("WORDS\tдуми\tуордс\t\t\t\r\ndog\tкуче\t\t\t\t\r\nё\tъ\t\t\t\t\r\n"));
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "Текстът не е в UTF-8 и е прочетен като Windows-1251; --encoding=utf-8 го чете като "
              "UTF-8");
    run = torvik("--import " + quoted(file("cut.txt")) + " " + quoted(file("cut.DBT")));
    EXPECT_EQ(run.err, "Внасянето не успя: Текстът не е в UTF-16: непълен знак на ред 1\n");
}

// A separator given on the command line is the one the text is read with:
// the guessed one, which fails on this text, is never tried first.
TEST_F(CommandLine, AGivenSeparatorIsReadWithBeforeTheGuessFails) {
    writeBytes(file("deck.csv"), "Words\ncat\tкотка, \"коте\nbig,\"x\n");
    Outcome run = torvik("--import " + quoted(file("deck.csv")) + " " + quoted(file("a.DBT")));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Внасянето не успя: Кавичките, отворени на ред 3, не са затворени\n");
    run = torvik("--import " + quoted(file("deck.csv")) + " " + quoted(file("a.DBT")) +
                 " --separator=tab --sentences");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes(file("a.DBT")),
              cp("Words\t\t\t\t\t\r\ncat\tкотка, \"коте\t\t\t\t\r\nbig,\"x\t\t\t\t\t\r\n"));
}

// A deck on one line is split at the marks that fit it; one record that
// still holds a whole deck is said, with the way out.
TEST_F(CommandLine, ARecordThatSwallowsTheFileIsSaid) {
    writeBytes(file("deck.txt"), "dog,куче|cat,котка|sun,слънце|one,едно|two,две|six,шест");
    Outcome run = torvik("--import " + quoted(file("deck.txt")) + " " + quoted(file("a.DBT")) +
                         " --sentences");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("Целият файл"), std::string::npos) << run.err;
    EXPECT_EQ(readBytes(file("a.DBT")).substr(0, 24), cp("dog\tкуче\t\t\t\t\r\ncat\tкотка\t"));
    // The third card holds no '|': no pair of marks fits.
    writeBytes(file("broken.txt"), "dog|куче, пес#cafe|кафене#sun#her|и#pear|");
    run = torvik("--import " + quoted(file("broken.txt")) + " " + quoted(file("b.DBT")));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "Целият файл е един запис с 2 полета: може би картите са разделени с друг знак "
              "(--card-separator или „Между картите“)");
    run = torvik("--import " + quoted(file("broken.txt")) + " " + quoted(file("c.DBT")) +
                 " '--separator=|' '--card-separator=#' --sentences");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes(file("c.DBT")),
              cp("dog\tкуче, пес\t\t\t\t\r\ncafe\tкафене\t\t\t\t\r\nsun\t\t\t\t\t\r\n"
                 "her\tи\t\t\t\t\r\npear\t\t\t\t\t\r\n"));
}

// A card separator given reads the text again in the encoding it was read
// in: a Windows-1251 text stays one, guessed or given.
TEST_F(CommandLine, ACardSeparatorKeepsTheEncodingOfTheText) {
    writeBytes(file("deck.txt"), cp("dog\tкуче;cat\tкотка\nsun\tслънце;one\tедно\n"));
    const std::string expected =
        cp("dog\tкуче\t\t\t\t\r\ncat\tкотка\t\t\t\t\r\nsun\tслънце\t\t\t\t\r\n"
           "one\tедно\t\t\t\t\r\n");
    for (const char* given : {"", " --encoding=windows-1251"}) {
        SCOPED_TRACE(given);
        const std::string out = file(std::string("deck") + (*given ? "2" : "1") + ".DBT");
        const Outcome run = torvik("--import " + quoted(file("deck.txt")) + " " + quoted(out) +
                                   " '--card-separator=;' --sentences" + given);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readBytes(out), expected);
    }
}

// The example vocabularies of Debian's package of KDE's flash-card program,
// when they happen to be installed; nothing is installed for this test.
TEST_F(CommandLine, ImportsTheInstalledKdeExamples) {
    const std::filesystem::path examples = "/usr/share/kwordquiz/examples";
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(examples))
        for (const auto& e : std::filesystem::directory_iterator(examples))
            if (e.path().extension() == ".kvtml") files.push_back(e.path());
    if (files.empty()) GTEST_SKIP() << "no " << examples << "/*.kvtml here";
    int n = 0;
    for (const auto& f : files) {
        SCOPED_TRACE(f.string());
        const std::string out = file("example" + std::to_string(n) + ".DBT");
        const std::string back = file("example" + std::to_string(n++) + ".kvtml");
        const Outcome run = torvik("--import " + quoted(f.string()) + " " + quoted(out));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_GT(readBytes(out).size(), 0u);
        EXPECT_EQ(torvik("--export " + quoted(out) + " " + quoted(back)).status, 0);
        EXPECT_TRUE(validKvtml(back));
    }
}

// A deck nested 10^5 deep inside a text ended the program; one of 10^5
// attributes took the reader ten seconds. Both are refused at once by line.
TEST_F(CommandLine, HostileDecksAreRefusedByLine) {
    const int n = 100000;
    std::string deep = "<kvtml version=\"2.0\">\n<entries><entry><translation id=\"0\"><text>";
    for (int i = 0; i < n; ++i)
        deep += "<a>";
    deep += "x";
    for (int i = 0; i < n; ++i)
        deep += "</a>";
    deep += "</text></translation></entry></entries></kvtml>";
    std::string wide = "<kvtml version=\"2.0\">\n<entries>\n<entry";
    for (int i = 0; i < n; ++i)
        wide += " a" + std::to_string(i) + "=\"\"";
    wide += "/></entries></kvtml>";
    writeBytes(file("deep.kvtml"), deep);
    writeBytes(file("wide.kvtml"), wide);
    struct Case {
        const char* file;
        std::string err;
    };
    const Case cases[] = {
        {"deep.kvtml", "Внасянето не успя: Грешка в XML на ред 2: елементите са вложени на "
                       "повече от 64 нива\n"},
        {"wide.kvtml", "Внасянето не успя: Грешка в XML на ред 3: елементът има повече от 32 "
                       "атрибута\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Outcome run =
            torvik("--import " + quoted(file(c.file)) + " " + quoted(file("o.DBT")));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_FALSE(std::filesystem::exists(file("o.DBT")));
}

// A text of one-letter lines took 134 bytes of memory for each of its bytes.
// The import's peak stays under four times the file and 64 MB above the
// peak of a tiny import.
TEST_F(CommandLine, AnImportsPeakMemoryIsBoundedByTheFilesSize) {
    writeBytes(file("tiny.csv"), "a\n");
    const Peak tiny = importPeak(file("tiny.csv"), file("tiny.DBT"));
    ASSERT_EQ(tiny.status, 0);
    const std::size_t size = 4u << 20;
    std::string entries = "<kvtml version=\"2.0\"><identifiers><identifier id=\"0\"><locale>en"
                          "</locale></identifier></identifiers><entries>\n";
    while (entries.size() < size)
        entries += "<entry><translation id=\"0\"><text>a</text></translation></entry>\n";
    struct Case {
        const char* file;
        std::string text;
    };
    const Case cases[] = {
        {"lines.csv",
         [&] {
             std::string lines;
             while (lines.size() < size)
                 lines += "a\n";
             return lines;
         }()},
        {"entries.kvtml", entries + "</entries></kvtml>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeBytes(file(c.file), c.text);
        const std::string out = file(std::string(c.file) + ".DBT");
        const Peak run = importPeak(file(c.file), out);
        EXPECT_EQ(run.status, 0);
        EXPECT_GT(readBytes(out).size(), c.text.size() / 20);
        const long above = run.kilobytes - tiny.kilobytes;
        EXPECT_LE(above, static_cast<long>(4 * c.text.size() / 1024) + 64 * 1024)
            << "peak " << run.kilobytes << " KB, a tiny import's " << tiny.kilobytes << " KB";
    }
}

// Memory the system does not give is told in Bulgarian, like every failure.
TEST_F(CommandLine, RunningOutOfMemoryIsTold) {
    std::string text;
    text.reserve(64u << 20);
    while (text.size() < (64u << 20))
        text += "abcdefgh,ijklmnop\n";
    writeBytes(file("big.csv"), text);
    const auto [status, err] = testutil::runCommand(
        "ulimit -v 120000; env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " TRAINER_TORVIK
        " --import " +
        quoted(file("big.csv")) + " " + quoted(file("o.DBT")) + " 2>&1 >/dev/null");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "Внасянето не успя: Няма достатъчно памет.\n");
    EXPECT_FALSE(std::filesystem::exists(file("o.DBT")));
}

TEST(KvtmlRoundTrip, HostileTextsComeBackByteForByte) {
    // Every byte a field may hold, spread over the three texts, with the
    // characters markup and CSV treat specially.
    std::string all;
    for (int b = 32; b < 256; ++b)
        all += static_cast<char>(b);
    base::Grid table;
    table.load("&amp; <x> \"q\" 'a' ]]> , ;\t" + all + "\t  blanks  \r\n" + all.substr(100) + "\t" +
               all.substr(0, 100) + "\t" + cp("транскрипция") + "\r\n");
    const auto records = exchange::kvtmlRecords(ui::readKvtml(exchange::kvtmlText(table, "t")));
    const exchange::ImportedBase base = exchange::buildBase(records);
    EXPECT_EQ(base.lostChars, 0);
    base::Grid back;
    back.load(base.bytes);
    ASSERT_EQ(back.rowCount(), 3);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c) {
            SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
            EXPECT_EQ(back.cell(c, r), table.cell(c, r));
        }
}

TEST(KvtmlReader, RefusesWhatIsNoVocabularyAndSurvivesEntityBombs) {
    struct Case {
        std::string xml;
        std::string error;
    };
    std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE kvtml [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    for (char c = 'b'; c <= 'k'; ++c)
        bomb += std::string("<!ENTITY ") + c + " \"" + std::string(10, '&') + "\">\n";
    for (char c = 'b'; c <= 'k'; ++c) {
        std::string refs;
        for (int i = 0; i < 10; ++i)
            refs += std::string("&") + static_cast<char>(c - 1) + ";";
        const std::string decl =
            std::string("<!ENTITY ") + c + " \"" + std::string(10, '&') + "\">\n";
        bomb.replace(bomb.find(decl), decl.size(),
                     std::string("<!ENTITY ") + c + " \"" + refs + "\">\n");
    }
    bomb += "]>\n<kvtml version=\"2.0\"><entries><entry><translation id=\"0\"><text>&k;</text>"
            "</translation></entry></entries></kvtml>";
    const Case cases[] = {
        {"", "Грешка в XML на ред 1: Неочакван край на документа."},
        {"<html><body/></html>", "Това не е речник kvtml: основният елемент е <html>"},
        {"<kvtml version=\"3\"><entries/></kvtml>",
         "Поддържа се само kvtml версия 1 и 2, а файлът е версия „3“"},
        {"<kvtml version=\"2.0\">\n<entries>\n<entry>\n</kvtml>",
         "Грешка в XML на ред 4: Отварящият и затварящият елемент не съвпадат."},
        {std::string("\x89PNG\r\n\x1a\n\0\0", 10),
         "Грешка в XML на ред 1: Открито е съдържание с неправилна кодировка."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        try {
            ui::readKvtml(c.xml);
            ADD_FAILURE() << "accepted";
        } catch (const exchange::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    // Ten levels of ten references would be 10^10 bytes: the reader stops it.
    EXPECT_THROW(ui::readKvtml(bomb), exchange::Error);
}

// What the check of the bytes cannot see, the reader bounds itself: nesting
// that entity references build inside a text, and texts that references make
// far longer than the file.
TEST(KvtmlReader, BoundsTheNestingAndTheTextsThatEntitiesBuild) {
    const std::string entry = "<kvtml version=\"2.0\">\n<entries>\n<entry><translation "
                              "id=\"0\">\n<text>";
    const std::string end = "</text></translation></entry></entries></kvtml>";
    // e1 nests ten elements, e2 ten e1s inside ten more, and so on.
    std::string deep = "<!DOCTYPE kvtml [\n<!ENTITY e1 \"<a><a><a><a><a><a><a><a><a><a>x</a></a>"
                       "</a></a></a></a></a></a></a></a>\">\n";
    for (int level = 2; level <= 8; ++level)
        deep += "<!ENTITY e" + std::to_string(level) + " \"<a><a><a><a><a><a><a><a><a><a>&e" +
                std::to_string(level - 1) + ";</a></a></a></a></a></a></a></a></a></a>\">\n";
    deep += "]>\n";
    std::string references;
    for (int i = 0; i < 4200; ++i)
        references += "&t;";
    const std::string long4k =
        "<!DOCTYPE kvtml [\n<!ENTITY t \"" + std::string(4000, 'x') + "\">\n]>\n";
    struct Case {
        const char* name;
        std::string xml;
        std::string error;
    };
    const Case cases[] = {
        {"60 levels", deep + entry + "&e6;" + end, ""},
        {"80 levels", deep + entry + "&e8;" + end,
         "Грешка в XML на ред 14: елементите са вложени на повече от 64 нива"},
        {"16 MB of references", long4k + entry + references + end,
         "Грешка в XML на ред 7: препратките към обекти разгръщат текста далеч над размера на "
         "файла"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ui::readKvtml(c.xml);
            EXPECT_EQ("", c.error);
        } catch (const exchange::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

} // namespace
