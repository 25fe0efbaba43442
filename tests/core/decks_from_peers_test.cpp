// Decks that other vocabulary programs saved themselves, or that follow their
// documented export formats (tests/data/peers/), imported as a learner
// imports them: through the program's command line, which runs the same
// import as the dialog. Each file gives the records expected; a base sent
// out through each export and imported back gives back every field.
#include "TestHelpers.h"

#include "exchange/CsvSource.h"
#include "exchange/Html.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testutil::cp;

const std::string kPeers = std::string(TRAINER_TEST_DATA_DIR) + "/peers/";

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (const char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Outcome {
    int status = -1;
    std::string messages; // standard error, UTF-8
};

#ifdef TRAINER_TORVIK
#define SKIP_WITHOUT_PROGRAM()
Outcome torvik(const std::vector<std::string>& args) {
    std::string command = quoted(TRAINER_TORVIK);
    for (const auto& arg : args)
        command += " " + quoted(arg);
    const auto [status, output] = testutil::runCommand(command + " 2>&1 >/dev/null");
    return {status, output};
}
#else
// The core alone has no reader of KDE's XML (it is Qt's).
#define SKIP_WITHOUT_PROGRAM() GTEST_SKIP() << "built without the program (TRAINER_CORE_ONLY)"
Outcome torvik(const std::vector<std::string>&) {
    return {};
}
#endif

// A base's bytes from its records: five fields (UTF-8) each, the sixth empty.
std::string base(const std::vector<std::string>& records) {
    std::string out;
    for (const auto& record : records)
        out += record + "\t\r\n";
    return cp(out);
}

const std::string kMarker = "WORDS\tдуми\tуордс\t\t";

struct Deck {
    const char* file;
    std::vector<std::string> options;
    std::vector<std::string> records; // none: no base is written
    std::vector<std::string> said;    // lines the import writes on standard error
    int status = 0;
};

const Deck kDecks[] = {
    // KWordQuiz writes the locale "en" for every column: the titles decide.
    // Its empty entries are no records, and no short cards: one sentence in
    // five cards makes a sentence list.
    {"kwordquiz-en-first.kvtml",
     {},
     {"dog\tкуче, пес\t\t\t", "cafe\tкафене\t\t\t",
      "The cat is on the table.\tКотката е на масата.\t\t\t", "her\tи\t\t\t", "pear\t\t\t\t"},
     {"Внесени са 5 записа във файла", "Базата ще бъде списък с изречения"}},
    {"kwordquiz-bg-first.kvtml",
     {},
     {kMarker, "cat\tкотка\t\t\t", "I love you.\tОбичам те.\t\t\t", "she told her\tтя и каза\t\t\t",
      "naive\t\t\t\t", "dog\tкуче, пес\t\t\t"},
     {}},
    // KWordQuiz's own titles, "Column 1" and "Column 2", say nothing: the
    // letters tell Bulgarian first.
    {"kwordquiz-bg-untitled.kvtml",
     {},
     {"dog\tкуче, пес\t\t\t", "apple\tябълка\t\t\t", "Where is the station?\tКъде е гарата?\t\t\t",
      "her\tи\t\t\t"},
     {"Базата ще бъде списък с изречения"}},
    // Its CSV: TAB between the columns, "Title:" and "Author:" first, no titles.
    {"kwordquiz-en-first.csv",
     {},
     {"dog\tкуче, пес\t\t\t", "cafe\tкафене\t\t\t",
      "The cat is on the table.\tКотката е на масата.\t\t\t", "her\tи\t\t\t", "pear\t\t\t\t"},
     {}},
    {"kwordquiz-bg-first.csv",
     {},
     {kMarker, "cat\tкотка\t\t\t", "I love you.\tОбичам те.\t\t\t", "she told her\tтя и каза\t\t\t",
      "naive\t\t\t\t", "dog\tкуче, пес\t\t\t"},
     {}},
    // Parley: the English pronunciation as the transcription (IPA left out),
    // each translation's error count as the counter of the question that asks
    // for it; both languages under the locale "af_NA", told apart by name.
    {"parley.kvtml",
     {},
     {"dog\tкуче, пес\tдог\t\t", "cafe\tкафене\tкафей\t\t",
      "The dog is in the garden.\tКучето е в градината.\tдъ дог из ин дъ гардън\t\t",
      "her\tи\tхър\t\t", "cat\t\t\t\t"},
     {"Произношението в IPA не е транскрипция на кирилица и е оставено празно (ред 58)"}},
    {"parley-grades.kvtml",
     {},
     {"dog\tкуче, пес\tдог\t2\t0", "cafe\tкафене\tкафей\t\t",
      "The dog is in the garden.\tКучето е в градината.\tдъ дог из ин дъ гардън\t\t",
      "her\tи\tхър\t\t", "cat\t\t\t\t"},
     {}},
    // Mnemosyne writes a line break in a card as "<br>".
    {"mnemosyne.txt",
     {},
     {"dog\tкуче, пес\t\t\t", "cafe\tкафене\t\t\t",
      "The weather is nice today.\tВремето е хубаво днес.\t\t\t", "her\tи\t\t\t",
      "tree\tдърво дървета\t\t\t"},
     {"Базата ще бъде списък с изречения"}},
    // Anki's notes: the guid, note type, deck and tags columns are no fields;
    // the fields are HTML, with HTML's names of letters.
    {"anki-notes.txt",
     {},
     {"dog\tкуче, пес\tдог\t\t", "cafe\tкафене\tкафей\t\t",
      "The cat is on the table.\tКотката е на масата.\tдъ кет из он дъ тейбъл\t\t",
      "her\tи\tхър\t\t", "pear\t\t\t\t"},
     {}},
    {"anki-named-columns.txt",
     {},
     {"dog\tкуче, пес\tдог\t\t", "naive\tнаивен\tнаив\t\t",
      "say \"hi\"\tкажи „здрасти“\tсей хай\t\t", "her\tи\tхър\t\t",
      "x < y & z\tикс, по-малко от игрек\t\t\t"},
     {}},
    {"quizlet-tab.txt",
     {},
     {"dog\tкуче, пес\t\t\t", "cafe\tкафене\t\t\t",
      "The cat is on the table.\tКотката е на масата.\t\t\t", "her\tи\t\t\t", "pear\t\t\t\t"},
     {}},
    // Quizlet's custom separators on one line are guessed together, and
    // the learner may give them.
    {"quizlet-custom.txt",
     {},
     {"dog\tкуче, пес\t\t\t", "cafe\tкафене\t\t\t",
      "The cat is on the table.\tКотката е на масата.\t\t\t", "her\tи\t\t\t", "pear\t\t\t\t"},
     {"Внесени са 5 записа във файла"}},
    {"quizlet-custom.txt",
     {"--separator=|", "--card-separator=#"},
     {"dog\tкуче, пес\t\t\t", "cafe\tкафене\t\t\t",
      "The cat is on the table.\tКотката е на масата.\t\t\t", "her\tи\t\t\t", "pear\t\t\t\t"},
     {}},
    // Mnemosyne's own package is a ZIP of XML: what to export from
    // Mnemosyne is said, nothing written.
    {"mnemosyne.cards",
     {},
     {},
     {"Внасянето не успя: Файлът е пакет „.cards“ на Mnemosyne: картите му се внасят като текст, "
      "изнесен от Mnemosyne с File > Export, „Tab-separated text files“\n"},
     1},
};

TEST(DecksFromPeers, EachFileGivesItsRecords) {
    SKIP_WITHOUT_PROGRAM();
    for (const Deck& deck : kDecks) {
        SCOPED_TRACE(deck.file);
        testutil::TempDir dir;
        const std::string out = dir.file("new.DBT");
        std::vector<std::string> args = {"--import", kPeers + deck.file, out};
        args.insert(args.end(), deck.options.begin(), deck.options.end());
        const Outcome run = torvik(args);
        EXPECT_EQ(run.status, deck.status) << run.messages;
        if (deck.records.empty()) {
            EXPECT_FALSE(std::filesystem::exists(out));
            EXPECT_EQ(run.messages, deck.said.front());
        } else {
            EXPECT_EQ(testutil::readBytes(out), base(deck.records)) << run.messages;
        }
        for (const auto& line : deck.said)
            EXPECT_NE(run.messages.find(line), std::string::npos) << run.messages;
        // Nothing swallowed the file.
        EXPECT_EQ(run.messages.find("Целият файл"), std::string::npos) << run.messages;
    }
}

// The guess of the kind, in the core: KWordQuiz's fifteen empty entries
// after five cards, one of them a sentence, make no word list.
TEST(DecksFromPeers, EmptyEntriesCountAsNoCards) {
    const std::string path = kPeers + "kwordquiz-en-first.csv";
    const exchange::CsvSource source = exchange::readCsvSource(path, testutil::readBytes(path));
    EXPECT_EQ(source.rows.count, 20u);
    EXPECT_FALSE(source.choice.wordList);
}

// KWordQuiz's CSV names no columns: Bulgarian first is told by its letters.
TEST(DecksFromPeers, ACyrillicFirstColumnIsBulgarian) {
    const std::pair<const char*, exchange::ColumnMapping> cases[] = {
        {"kwordquiz-bg-first.csv", {1, 0, -1, -1, -1}},
        {"kwordquiz-en-first.csv", {0, 1, -1, -1, -1}},
    };
    for (const auto& [file, columns] : cases) {
        SCOPED_TRACE(file);
        const std::string path = kPeers + file;
        EXPECT_EQ(exchange::readCsvSource(path, testutil::readBytes(path)).choice.columns, columns);
    }
}

// Anki keeps a field as HTML, where a letter may be written by its name.
TEST(DecksFromPeers, HtmlNamesOfLatinLettersAreTheLetters) {
    EXPECT_EQ(exchange::htmlToText("caf&eacute; &Agrave; &yuml; &times; &Eacute"),
              "café À ÿ × &Eacute");
}

// Bases that go out through an export and come back through the import: every
// field, the counters (negative, zero and never asked) included, texts with
// the characters each format escapes, and the kind of base.
struct RoundTrip {
    const char* name;
    std::vector<std::string> records;
};

const RoundTrip kBases[] = {
    {"a word list",
     {kMarker, "dog\tкуче, пес\tдог\t3\t-2", "cafe\tкафене\tкафе\t\t0",
      "say \"hi\" & <go>\tкажи „здрасти“\tсей хай\t-7\t12", "\tсамо български\t\t1\t",
      "a;b,c\t'единично'\t\t\t"}},
    // Short sentences would look like a word list's cards to a guess.
    {"a sentence list", {"Hi.\tЗдрасти.\tхай\t1\t", "Go!\tТръгвай!\t\t\t-1"}},
};

TEST(DecksFromPeers, EveryExportImportsBackWhole) {
    SKIP_WITHOUT_PROGRAM();
    for (const std::string kind : {"kvtml", "tsv", "apkg"})
        for (const RoundTrip& trip : kBases) {
            SCOPED_TRACE(kind + ", " + trip.name);
            testutil::TempDir dir;
            testutil::writeBytes(dir.file("words.DBT"), base(trip.records));
            const std::string exported = dir.file("words." + kind);
            const Outcome out = torvik({"--export", dir.file("words.DBT"), exported});
            ASSERT_EQ(out.status, 0) << out.messages;
            const Outcome in = torvik({"--import", exported, dir.file("back.DBT")});
            ASSERT_EQ(in.status, 0) << in.messages;
            EXPECT_EQ(testutil::readBytes(dir.file("back.DBT")), base(trip.records)) << in.messages;
        }
}

} // namespace
