#include "TestHelpers.h"

#include "base/Cp1251.h"
#include "base/Errors.h"
#include "exchange/CsvSource.h"
#include "exchange/Import.h"
#include "exchange/Kvtml.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using base::utf8ToCp1251;
using exchange::Error;

template <typename F> std::string errorOf(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

exchange::SourceRecord record(int line, std::array<std::string, 5> fields) {
    return {line, std::move(fields)};
}

TEST(ImportBase, WritesSixFieldsARecordInWindows1251) {
    const auto base = exchange::buildBase({
        record(1, {"dog", "куче", "дог", "2", "-1"}),
        record(2, {"", "", "", "", ""}), // no text: no record
        record(3, {"cat", "котка", "", "", ""}),
    });
    EXPECT_EQ(base.bytes, "dog\t" + utf8ToCp1251("куче\tдог") + "\t2\t-1\t\r\ncat\t" +
                              utf8ToCp1251("котка") + "\t\t\t\t\r\n");
    EXPECT_EQ(base.records, 2);
    EXPECT_EQ(base.lostChars, 0);
    EXPECT_EQ(exchange::lostCharsReport(base), "");
}

TEST(ImportBase, LineBreaksAndTabsInFieldsBecomeBlanks) {
    const auto base =
        exchange::buildBase({record(1, {"a\tb", "c\r\nd", "e\nf\rg", "", std::string("h\0i", 3)})});
    EXPECT_EQ(base.bytes, "a b\tc  d\te f g\t\th i\t\r\n");
}

TEST(ImportBase, LettersWindows1251LacksBecomeTheirBaseLetterAndOnlyTheRestIsCounted) {
    const auto base = exchange::buildBase({
        record(4, {"naïve café", "наивно", "", "", ""}), // ï and é become i and e
        record(9, {"ok", "добре?", "", "", ""}),         // a real "?" is no loss
        record(12, {"日本", "Япония", "", "", ""}),
        record(13, {"Straße", "улица, ѝ, до́бре", "", "", ""}), // ß, ѝ, a stress mark
    });
    EXPECT_EQ(base.lostChars, 2);
    EXPECT_EQ(base.lostLines, (std::vector<int>{12}));
    EXPECT_NE(base.bytes.find("naive cafe\t"), std::string::npos);
    EXPECT_NE(base.bytes.find("??\t" + utf8ToCp1251("Япония") + "\t"), std::string::npos);
    EXPECT_NE(base.bytes.find("Strasse\t" + utf8ToCp1251("улица, и, добре") + "\t"),
              std::string::npos);
    EXPECT_EQ(exchange::lostCharsReport(base),
              "2 знака не се побират в Windows-1251 и ще бъдат записани като „?“ (ред 12)");

    EXPECT_EQ(exchange::lostCharsReport(exchange::buildBase({record(3, {"ü€", "", "", "", ""})})),
              "");
    EXPECT_EQ(exchange::lostCharsReport(exchange::buildBase({record(3, {"ǂ", "", "", "", ""})})),
              "1 знак не се побира в Windows-1251 и ще бъде записан като „?“ (ред 3)");
    EXPECT_EQ(exchange::lostCharsReport(exchange::buildBase({record(5, {"中文", "", "", "", ""})})),
              "2 знака не се побират в Windows-1251 и ще бъдат записани като „?“ (ред 5)");

    std::vector<exchange::SourceRecord> many;
    for (int i = 1; i <= 25; ++i)
        many.push_back(record(i, {"日", "", "", "", ""}));
    const std::string report = exchange::lostCharsReport(exchange::buildBase(many));
    EXPECT_NE(report.find("(редове 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, "
                          "19, 20 и още 5)"),
              std::string::npos);
}

// A pronunciation in IPA is no Cyrillic transcription: left out, and said.
TEST(ImportBase, AnIpaPronunciationIsLeftEmptyAndNamed) {
    const auto base = exchange::buildBase({
        record(2, {"Japan", "Япония", "dʒəˈpæn", "", ""}),
        record(3, {"cat", "котка", "кет", "", ""}),
        record(4, {"think", "мисля", "θɪŋk", "", ""}),
    });
    EXPECT_EQ(base.bytes, utf8ToCp1251("Japan\tЯпония\t\t\t\t\r\ncat\tкотка\tкет\t\t\t\r\n"
                                       "think\tмисля\t\t\t\t\r\n"));
    EXPECT_EQ(base.lostChars, 0);
    EXPECT_EQ(exchange::importReport(base),
              "Произношението в IPA не е транскрипция на кирилица и е "
              "оставено празно (редове 2, 4)");
    for (const char* ipa : {"ˈkæt", "ʃip", "ðə", "siː", "θɪn", "sɪŋ"})
        EXPECT_TRUE(exchange::isIpa(ipa)) << ipa;
    for (const char* cyrillic : {"кет", "шип", "си:", "Ёж", "cat", "naïve"})
        EXPECT_FALSE(exchange::isIpa(cyrillic)) << cyrillic;
}

TEST(ImportBase, CountersThatAreNoIntegersAreKeptAndNamedByLine) {
    const auto base = exchange::buildBase({
        record(2, {"a", "", "", "3", "-1"}),
        record(3, {"b", "", "", "", ""}),
        record(5, {"c", "", "", "one", ""}),
        record(8, {"d", "", "", "", "2.5"}),
        record(9, {"e", "", "", "日", ""}),
    });
    EXPECT_EQ(base.badCounterLines, (std::vector<int>{5, 8, 9}));
    EXPECT_NE(base.bytes.find("c\t\t\tone\t\t\r\n"), std::string::npos);
    EXPECT_EQ(exchange::importReport(base),
              "1 знак не се побира в Windows-1251 и ще бъде записан като „?“ (ред 9)\n"
              "Броячи, които не са цели числа, ще спрат урока при тези записи (редове 5, 8, 9)");
    EXPECT_EQ(exchange::importReport(exchange::buildBase({record(4, {"a", "", "", "", "z"})})),
              "Брояч, който не е цяло число, ще спре урока при този запис (ред 4)");
    EXPECT_EQ(exchange::importReport(exchange::buildBase({record(4, {"a", "b", "", "0", "7"})})),
              "");
}

TEST(ImportBase, NoRecordWithTextIsRefused) {
    EXPECT_EQ(errorOf([] { exchange::buildBase({}); }), "Във файла няма записи за внасяне");
    EXPECT_EQ(errorOf([] {
                  exchange::buildBase({record(1, {"", "", "", "", ""})});
              }),
              "Във файла няма записи за внасяне");
}

TEST(ImportText, OnlyUtf8TextIsAccepted) {
    struct Case {
        std::string bytes;
        std::string error;
    };
    const Case cases[] = {
        {"plain, ascii\n", "(no error)"},
        {"куче,dog\r\n€,ß,日本,😀", "(no error)"},
        {"a\nb\r\nc\rd" + std::string("\0", 1), "Файлът не е текст: нулев байт на ред 4"},
        {"ok\n" + utf8ToCp1251("куче"), "Текстът не е в UTF-8: неправилен байт на ред 2"},
        {"\xC0\xAF", "Текстът не е в UTF-8: неправилен байт на ред 1"},     // overlong
        {"\xED\xA0\x80", "Текстът не е в UTF-8: неправилен байт на ред 1"}, // surrogate
        {"\xF4\x90\x80\x80", "Текстът не е в UTF-8: неправилен байт на ред 1"},
        {"a\n\xE2\x82", "Текстът не е в UTF-8: неправилен байт на ред 2"}, // cut short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(errorOf([&] { exchange::checkUtf8Text(c.bytes); }), c.error);
    }
}

TEST(ImportText, KindBySuffixOrRootElement) {
    using exchange::ImportKind;
    EXPECT_EQ(exchange::importKindOf("a/b.KVTML", "x,y"), ImportKind::Kvtml);
    EXPECT_EQ(
        exchange::importKindOf("a/words.xml", "\xEF\xBB\xBF\n <?xml version=\"1.0\"?>\n<kvtml>"),
        ImportKind::Kvtml);
    EXPECT_EQ(exchange::importKindOf("a/words.csv", "<kvtml,tag"), ImportKind::Kvtml);
    EXPECT_EQ(exchange::importKindOf("a/words.csv", "a,<kvtml>"), ImportKind::Csv);
    EXPECT_EQ(exchange::importKindOf("a.kvtml/words", "a\tb"), ImportKind::Csv);
}

TEST(ImportText, RefusesFoldersAndHugeFilesBeforeReading) {
    testutil::TempDir dir;
    EXPECT_EQ(errorOf([&] { exchange::readImportFile(dir.path()); }),
              "„" + dir.path() + "“ не е обикновен файл");
    const std::string huge = dir.file("huge.csv");
    testutil::writeBytes(huge, "");
    std::filesystem::resize_file(huge, exchange::kMaxImportBytes + 1); // sparse: nothing is written
    EXPECT_EQ(errorOf([&] { exchange::readImportFile(huge); }),
              "Файлът „" + huge + "“ е по-голям от 256 MB");
    EXPECT_THROW(exchange::readImportFile(dir.file("missing.csv")), base::PlatformError);
    testutil::writeBytes(dir.file("Words.CSV"), "a,b\n");
    EXPECT_EQ(exchange::readImportFile(dir.file("words.csv")), "a,b\n") << "any letter case";
}

TEST(ImportCsv, HeaderNamesMapColumnsOtherwiseTheirOrderDoes) {
    using exchange::ColumnMapping;
    struct Case {
        const char* name;
        std::string text;
        bool header;
        ColumnMapping columns;
    };
    const Case cases[] = {
        {"header in English", "Bulgarian,English,Notes\nкуче,dog,x", true, {1, 0, -1, -1, -1}},
        {"header in Bulgarian, any case",
         "АНГЛИЙСКИ;Транскрипция;български\na;b;c",
         true,
         {0, 2, 1, -1, -1}},
        {"one name is no header", "english,куче\ndog,куче", false, {0, 1, -1, -1, -1}},
        {"counters by position when they are integers",
         "a\tb\tc\t3\t-1\nd\te\tf\t\t$10",
         false,
         {0, 1, 2, 3, 4}},
        {"a text column is no counter", "a\tb\tc\tnote\t1\nd\te\tf\t2\t2", false, {0, 1, 2, -1, 4}},
        {"two columns", "dog,куче\ncat,котка", false, {0, 1, -1, -1, -1}},
        {"front and back", "Front\tBack\nx\ty", true, {0, 1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = exchange::readCsvSource("in.txt", c.text);
        EXPECT_EQ(source.choice.header, c.header);
        EXPECT_EQ(source.choice.columns, c.columns);
    }
}

TEST(ImportCsv, RecordsTakeTheMappedColumnsAndSkipTheHeader) {
    EXPECT_EQ(exchange::separatorFor("deck.TSV", "a,b;c"), '\t') << ".tsv means TAB";
    EXPECT_EQ(exchange::separatorFor("deck.txt", "a;b;c"), ';');
    const std::string text = "bg,en\n\"куче, голямо\",dog\ncat\n";
    const auto source = exchange::readCsvSource("deck.csv", text);
    ASSERT_EQ(source.choice.separator, ',');
    ASSERT_TRUE(source.choice.header);
    const auto records = exchange::csvRecords(exchange::parseCsv(text, ','), source.choice);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].line, 2);
    EXPECT_EQ(records[0].fields[exchange::English], "dog");
    EXPECT_EQ(records[0].fields[exchange::Bulgarian], "куче, голямо");
    EXPECT_EQ(records[1].fields[exchange::English], "") << "a short record leaves fields empty";
    EXPECT_EQ(records[1].fields[exchange::Bulgarian], "cat");
}

TEST(ImportKvtml, TakesTheEnglishAndBulgarianIdentifiersOrTheFirstTwo) {
    using Ids = std::vector<exchange::KvtmlIdentifier>;
    struct Case {
        const char* name;
        Ids ids;
        const char* english; // the identifier taken for English, "" for none
        const char* bulgarian;
    };
    const Case cases[] = {
        {"by locale", {{"0", "German", "de"}, {"1", "x", "bg_BG"}, {"2", "y", "en-GB"}}, "2", "1"},
        {"by name",
         {{"0", "Deutsch", ""}, {"1", " Български ", ""}, {"2", "ENGLISH", ""}},
         "2",
         "1"},
        {"a locale beats a name",
         {{"0", "English", "de"}, {"1", "x", "en"}, {"2", "y", "bg"}},
         "1",
         "2"},
        {"not marked: the first two",
         {{"5", "A", "fr"}, {"3", "B", "de"}, {"1", "C", "it"}},
         "5",
         "3"},
        {"only Bulgarian marked", {{"0", "A", "bg"}, {"1", "B", "de"}}, "1", "0"},
        {"only English marked", {{"0", "A", "de"}, {"1", "B", "en_US"}}, "1", "0"},
        {"'eng' is no locale of English", {{"0", "A", "eng"}, {"1", "B", "bg"}}, "0", "1"},
        // KWordQuiz writes one locale for every column: the names tell them apart.
        {"one locale for all: the names decide",
         {{"0", "Български", "en"}, {"1", "English", "en"}},
         "1",
         "0"},
        {"one locale for all, no names: the locale and the order",
         {{"0", "A", "en"}, {"1", "B", "en"}},
         "0",
         "1"},
        {"one identifier", {{"0", "A", "fr"}}, "0", ""},
        {"none", {}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exchange::KvtmlDocument doc;
        doc.identifiers = c.ids;
        exchange::KvtmlEntry entry;
        entry.line = 7;
        for (const auto& id : c.ids)
            entry.translations.push_back({id.id, "t" + id.id, "p" + id.id, ""});
        doc.entries.push_back(entry);
        const auto records = exchange::kvtmlRecords(doc);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].line, 7);
        const std::string en = c.english, bg = c.bulgarian;
        EXPECT_EQ(records[0].fields[exchange::English], en.empty() ? "" : "t" + en);
        EXPECT_EQ(records[0].fields[exchange::Transcription], en.empty() ? "" : "p" + en);
        EXPECT_EQ(records[0].fields[exchange::Bulgarian], bg.empty() ? "" : "t" + bg);
    }
}

// The kind of base suggested: what the file says, a marker first, else short
// cards (three words or fewer in nine of ten English and Bulgarian cells)
// make a word list.
TEST(ImportKind, ShortCardsMakeAWordListAndAFileMaySayOtherwise) {
    using exchange::KindHint;
    struct Case {
        const char* name;
        std::string text;
        KindHint hint;
    };
    std::string nineShort = "English,Bulgarian\n";
    for (int i = 0; i < 9; ++i)
        nineShort += "dog,\"куче, пес\"\n";
    const Case cases[] = {
        {"words", "dog,\"куче, пес\"\ncat,котка\n", KindHint::ShortCards},
        {"sentences", "The cat sleeps on the mat.,Котката спи.\n", KindHint::Sentences},
        {"a long Bulgarian side", "cat,котката спи на черги\n", KindHint::Sentences},
        {"nine of ten short", nineShort + "The cat sleeps on the mat.,x\n", KindHint::ShortCards},
        {"eight of ten short",
         nineShort.substr(0, nineShort.rfind("dog")) + "a b c d,x\na b c d,x\n",
         KindHint::Sentences},
        {"the marker first", "Wordsworth is a poet,x\nThe cat sleeps on the mat.,y\n",
         KindHint::Marker},
        {"said by our export", "#base:sentences\ndog\tкуче\n", KindHint::SaidSentences},
        {"said words", "#base:words\nThe cat sleeps on the mat.\tx\n", KindHint::SaidWords},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = exchange::readCsvSource("in.txt", c.text);
        EXPECT_EQ(
            exchange::kindHint(source.rows, source.choice, exchange::saidWordList(source.header)),
            c.hint);
        EXPECT_EQ(source.choice.wordList, exchange::isWordListHint(c.hint));
    }
}

TEST(ImportKind, AWordListBeginsWithTheMarkerUnlessItsFirstRecordIsOne) {
    const std::string marker = utf8ToCp1251("WORDS\tдуми\tуордс\t\t\t\r\n");
    exchange::CsvChoice choice{',', false, {0, 1, -1, -1, -1}, true};
    EXPECT_EQ(exchange::buildCsvBase("dog,\"куче, пес\"\n", choice).bytes,
              marker + utf8ToCp1251("dog\tкуче, пес\t\t\t\t\r\n"));
    EXPECT_EQ(exchange::buildCsvBase("WORDS,думи\ndog,куче\n", choice).bytes,
              utf8ToCp1251("WORDS\tдуми\t\t\t\t\r\ndog\tкуче\t\t\t\t\r\n"));
    choice.wordList = false;
    EXPECT_EQ(exchange::buildCsvBase("dog,куче\n", choice).bytes,
              utf8ToCp1251("dog\tкуче\t\t\t\t\r\n"));
}

TEST(ImportColumns, ASwapTradesTheLanguagesAndTheirParts) {
    using exchange::ColumnMapping;
    EXPECT_EQ(exchange::swapLanguages({0, 1, 2, 3, 4}), (ColumnMapping{1, 0, 2, 3, 4}));
    EXPECT_EQ(exchange::swapLanguages({0, -1, -1, -1, -1}), (ColumnMapping{-1, 0, -1, -1, -1}));
    // A vocabulary's columns come in pairs (text, pronunciation) by language:
    // the transcription follows English to the other language's pronunciation.
    EXPECT_EQ(exchange::swapLanguages({2, 0, 3, -1, -1}, 2), (ColumnMapping{0, 2, 1, -1, -1}));
    EXPECT_EQ(exchange::swapLanguages(exchange::swapLanguages({2, 0, 3, -1, -1}, 2), 2),
              (ColumnMapping{2, 0, 3, -1, -1}));
    // In threes (text, pronunciation, error count), the counters change groups too.
    EXPECT_EQ(exchange::swapLanguages({3, 0, 4, 2, 5}, 3), (ColumnMapping{0, 3, 1, 5, 2}));
}

TEST(ImportKvtml, AnEntryWithoutATranslationLeavesItsFieldEmpty) {
    exchange::KvtmlDocument doc;
    doc.identifiers = {{"0", "", "en"}, {"1", "", "bg"}};
    doc.entries.push_back({3, {{"1", "куче", "kutʃe", "2"}}});
    doc.entries.push_back({9, {{"0", "cat", "", "-1"}, {"7", "Katze", "", ""}}});
    const auto records = exchange::kvtmlRecords(doc);
    ASSERT_EQ(records.size(), 2u);
    // The error count of the Bulgarian translation is the English question's
    // counter, that of the English one the Bulgarian question's.
    EXPECT_EQ(records[0].fields, (std::array<std::string, 5>{"", "куче", "", "2", ""}))
        << "only the English pronunciation is the transcription";
    EXPECT_EQ(records[1].fields, (std::array<std::string, 5>{"cat", "", "", "", "-1"}));
}

} // namespace
