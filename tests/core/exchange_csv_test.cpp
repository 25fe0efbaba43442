#include "exchange/CsvReader.h"
#include "exchange/CsvSource.h"
#include "exchange/Html.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::vector<std::string>>;

Fields fieldsOf(const std::vector<exchange::CsvRow>& rows) {
    Fields out;
    for (const auto& row : rows)
        out.push_back(row.fields);
    return out;
}

struct QuoteCase {
    const char* name;
    std::string text;
    char separator;
    Fields fields;
};

TEST(CsvParser, FollowsTheQuotingRules) {
    const QuoteCase cases[] = {
        {"plain fields", "a,b,c", ',', {{"a", "b", "c"}}},
        {"empty fields between separators", "a,,c,", ',', {{"a", "", "c", ""}}},
        {"a lone separator gives two empty fields", ",", ',', {{"", ""}}},
        {"quoted field", "\"a b\",c", ',', {{"a b", "c"}}},
        {"doubled quote inside quotes", "\"say \"\"hi\"\"\",x", ',', {{"say \"hi\"", "x"}}},
        {"only a doubled quote", "\"\"\"\"", ',', {{"\""}}},
        {"quoted empty field", "\"\",b", ',', {{"", "b"}}},
        {"separator inside quotes", "\"a,b\";c", ';', {{"a,b", "c"}}},
        {"other separators are plain", "a,b;c", ';', {{"a,b", "c"}}},
        {"line end inside quotes", "\"one\ntwo\",x\ny", ',', {{"one\ntwo", "x"}, {"y"}}},
        {"CR LF inside quotes kept", "\"a\r\nb\"", ',', {{"a\r\nb"}}},
        {"quote inside a plain field is a character", "5\" screen,x", ',', {{"5\" screen", "x"}}},
        {"blank before a quote makes the field plain", " \"a\",b", ',', {{" \"a\"", "b"}}},
        {"blanks after the closing quote", "\"a\"  ,b", ',', {{"a", "b"}}},
        {"TAB separated with quotes", "\"a\tb\"\tc", '\t', {{"a\tb", "c"}}},
        {"CR LF, lone CR and lone LF end records",
         "a\r\nb\rc\nd",
         ',',
         {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"empty lines hold no record", "\n\na\r\n\r\nb\n\n", ',', {{"a"}, {"b"}}},
        {"byte-order mark skipped", "\xEF\xBB\xBF\"x\",y", ',', {{"x", "y"}}},
        {"Cyrillic passes as bytes", "куче,dog", ',', {{"куче", "dog"}}},
        {"nothing", "", ',', {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fieldsOf(exchange::parseCsv(c.text, c.separator)), c.fields);
    }
}

TEST(CsvParser, RecordsKnowTheLineTheyBeginOn) {
    const auto rows = exchange::parseCsv("a\n\n\"b\nc\"\r\nd\re", ',');
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].line, 1);
    EXPECT_EQ(rows[1].line, 3);
    EXPECT_EQ(rows[2].line, 5);
    EXPECT_EQ(rows[3].line, 6);
}

TEST(CsvParser, MalformedQuotingIsRefusedNamingTheLine) {
    struct Bad {
        std::string text;
        std::string message;
    };
    const Bad cases[] = {
        {"a\nb\n\"open,\nstill open", "Кавичките, отворени на ред 3, не са затворени"},
        {"a\n\"x\"y,z", "Неочакван знак след затварящите кавички на ред 2"},
        {"\"x\" \"y\"", "Неочакван знак след затварящите кавички на ред 1"},
        {"\"", "Кавичките, отворени на ред 1, не са затворени"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            exchange::parseCsv(c.text, ',');
            ADD_FAILURE() << "accepted";
        } catch (const exchange::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(CsvParser, DetectsTheSeparatorOfTheFirstRecord) {
    struct Case {
        std::string text;
        char separator;
    };
    const Case cases[] = {
        {"a\tb,c;d", '\t'},   {"a;b;c,d", ';'},
        {"a,b,c;d", ','},     {"a;b,c", ','},
        {"\"x;y;z\",b", ','}, {"\"a\"\"b;c\";d,e,f", ','},
        {"one\nx;y;z", ','},  {"", ','},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(exchange::detectSeparator(c.text), c.separator);
    }
}

} // namespace

namespace {

// Header lines, as Anki writes them and as the peers' CSV begins: no records.
TEST(CsvHeader, KeyValueLinesAtTheStartSayHowToReadTheText) {
    const std::string text = "\xEF\xBB\xBF#separator:Tab\r\n#html: true\n#tags column:3\n"
                             "Title:,Животни\nAuthor:\n#1 is no header line\ncat\tкотка\n";
    const exchange::TextHeader header = exchange::readTextHeader(text);
    ASSERT_EQ(header.lines.size(), 5u);
    EXPECT_EQ(*header.find("separator"), "Tab");
    EXPECT_EQ(*header.find("html"), "true");
    EXPECT_EQ(*header.find("tags column"), "3");
    EXPECT_EQ(*header.find("title"), "Животни");
    EXPECT_EQ(*header.find("author"), "");
    EXPECT_EQ(header.find("deck"), nullptr);
    EXPECT_EQ(header.lineCount, 5);
    const auto rows = exchange::parseCsv(text, '\t');
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].line, 6);
    EXPECT_EQ(rows[0].fields, (std::vector<std::string>{"#1 is no header line"}));
    EXPECT_EQ(exchange::detectSeparator(text), '\t');
    EXPECT_EQ(exchange::detectSeparator("#separator:semicolon\na,b,c;d\n"), ';');
    EXPECT_EQ(exchange::detectSeparator("#separator:|\na,b|c\n"), '|');
    EXPECT_EQ(exchange::detectSeparator("#separator:Pipe\na,b|c\n"), '|');
    // What is no header line: a word with a colon, a hash with no key.
    EXPECT_TRUE(exchange::readTextHeader("note: cats\n").lines.empty());
    EXPECT_TRUE(exchange::readTextHeader("#1: first\n").lines.empty());
    EXPECT_TRUE(exchange::readTextHeader("# :x\n").lines.empty());
}

TEST(CsvHeader, AOneLineDeckWithSemicolonsBetweenItsCardsIsSplitThere) {
    struct Case {
        std::string text;
        char separator;
        char card;
    };
    const Case cases[] = {
        {"dog\tкуче;cat\tкотка;", '\t', ';'},
        {"dog,куче;cat,котка\n", ',', ';'},
        {"dog\tкуче;cat\tкотка\nsun\tслънце\n", '\t', 0}, // more than one line
        {"\"a;b\",c;d\n", ',', 0},                        // a card without the separator
        {"a;b\n", ';', 0},
        {"one\tcard; only\n", '\t', 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(exchange::detectCardSeparator(c.text, c.separator), c.card);
    }
    const auto rows = exchange::parseCsv("dog\tкуче;\"c;t\"\tкотка;", '\t', ';');
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].fields, (std::vector<std::string>{"c;t", "котка"}));
}

// A text on one line has its separator and card separator guessed together;
// a separator that is said or given stays, and every other text keeps the
// guess it had.
TEST(CsvHeader, AOneLineDecksTwoSeparatorsAreGuessedTogether) {
    struct Case {
        const char* name;
        const char* path;
        std::string text;
        std::optional<char> separator, card; // given
        char expectedSeparator, expectedCard;
        std::size_t records;
    };
    const std::string quizlet = "dog|куче, пес#café|кафене#The cat is on the table.|Котката е на "
                                "масата.#her|ѝ#pear|";
    const Case cases[] = {
        {"Quizlet's custom marks", "q.txt", quizlet, {}, {}, '|', '#', 5},
        {"TAB and ';'", "q.txt", "dog\tкуче;cat\tкотка;", {}, {}, '\t', ';', 2},
        {"comma and ';'", "q.txt", "dog,куче;cat,котка;sun,слънце", {}, {}, ',', ';', 3},
        {"TAB and '#'", "q.txt", "dog\tкуче#cat\tкотка\r\n", {}, {}, '\t', '#', 2},
        {"comma and '/'", "q.txt", "dog,куче/cat,котка/sun,слънце", {}, {}, ',', '/', 3},
        {"TAB between the cards", "q.txt", "dog|куче\tcat|котка", {}, {}, '|', '\t', 2},
        {"a quoted card mark is text", "q.txt", "\"a#b\"|x#c|d", {}, {}, '|', '#', 2},
        {"a separator given", "q.txt", quizlet, '|', {}, '|', '#', 5},
        {"a card separator given", "q.txt", quizlet, {}, '#', '|', '#', 5},
        {"a given pair is taken as it is", "q.txt", quizlet, ',', '#', ',', '#', 5},
        // Anki's header says the separator: a record on each line.
        {"the header's separator", "q.txt", "#separator:|\na|b#c|d", {}, {}, '|', 0, 1},
        {"TAB by the file's name", "q.tsv", "dog\tкуче#cat\tкотка", {}, {}, '\t', '#', 2},
        {"TAB by the file's name kept", "q.tsv", "a|b#c|d", {}, {}, '\t', 0, 1},
        // Nothing to guess.
        {"an ordinary CSV", "q.csv", "English,Bulgarian\ndog,куче\ncat,котка\n", {}, {}, ',', 0, 3},
        {"several lines", "q.txt", "dog\tкуче;cat\tкотка\nsun\tслънце\n", {}, {}, '\t', 0, 2},
        {"one record with commas", "q.csv", "dog,куче, пес,дог", {}, {}, ',', 0, 1},
        {"a comma beside a blank ends no card", "q.csv", "dog;куче, пес;дог", {}, {}, ';', 0, 1},
        {"nor between TABs", "q.txt", "dog\tкуче, пес\tдог\n", {}, {}, '\t', 0, 1},
        {"a sentence", "q.txt", "I came, I saw, I conquered.", {}, {}, ',', 0, 1},
        {"one card", "q.txt", "dog|куче", {}, {}, ',', 0, 1},
        {"a card without its separator", "q.txt", "dog|куче#cat#sun|слънце", {}, {}, ',', 0, 1},
        {"a card with two", "q.txt", "dog|куче#cat|котка|коте#sun|слънце", {}, {}, ',', 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const exchange::CsvSource source =
            exchange::readCsvSource(c.path, c.text, nullptr, c.separator, c.card);
        EXPECT_EQ(source.choice.separator, c.expectedSeparator);
        EXPECT_EQ(source.choice.cardSeparator, c.expectedCard);
        EXPECT_EQ(source.rows.count, c.records);
    }
    const auto rows = exchange::parseCsv("\"a#b\"|x#c|d", '|', '#');
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].fields, (std::vector<std::string>{"a#b", "x"}));
}

// One record that looks like many cards is warned of; one card is not.
TEST(CsvHeader, ARecordThatLooksLikeManyCardsIsWarnedOf) {
    struct Case {
        const char* name;
        std::string text;
        std::string warning;
    };
    const std::string swallowed = "Целият файл е един запис с %1: може би картите са разделени "
                                  "с друг знак (--card-separator или „Между картите“)";
    const auto with = [&](const char* fields) {
        return swallowed.substr(0, swallowed.find("%1")) + fields +
               swallowed.substr(swallowed.find("%1") + 2);
    };
    const Case cases[] = {
        {"many fields", "a,b,c,d,e,f,g", with("7 полета")},
        {"a mark between cards", "dog|куче, пес#cafe|кафене#sun#her|и#pear|", with("2 полета")},
        {"one field", "dog|куче#cat#sun|слънце#one|едно#two|две", with("едно поле")},
        {"more text than a card holds", "a," + std::string(1000, 'x'), with("2 полета")},
        {"commas between the words of a card", "dog,куче, пес, псе, кученце, песик", ""},
        {"a short card", "dog|куче#cat", ""},
        {"a card of a thousand bytes", "a," + std::string(998, 'x'), ""},
        {"two records", "a|b|c|d|e\nf|g|h|i|j\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const exchange::CsvSource source = exchange::readCsvSource("deck.txt", c.text);
        EXPECT_EQ(exchange::swallowedWarning(source.rows), c.warning);
    }
}

TEST(HtmlFields, TagsGoEntitiesAreDecodedAndSoundsDropped) {
    struct Case {
        const char* html;
        const char* text;
    };
    const Case cases[] = {
        {"<b>cat</b>", "cat"},
        {"котка<br>(домашна)", "котка (домашна)"},
        {"котка<br/><br />коте", "котка коте"},
        {"<div>червен</div><div>алено</div>", "червен алено"},
        {"Tom &amp; Jerry &lt;3&gt; &quot;x&quot; &#39;y&#x27;", "Tom & Jerry <3> \"x\" 'y'"},
        {"куче,&nbsp;пес", "куче, пес"},
        {"dog[sound:dog.mp3]", "dog"},
        {"[sound:a.mp3] dog [SOUND:b.ogg]", "dog"},
        {"<span style=\"color: red\">red</span>", "red"},
        {"a < b and c > d", "a < b and c > d"},
        {"&unknown; & &#0; &#xD800;", "&unknown; & &#0; &#xD800;"},
        {"<style>.x{}</style>text", "text"},
        {"  many   blanks\t ", "many blanks"},
        {"&#1082;&#1091;&#1095;&#1077;", "куче"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(exchange::htmlToText(c.html), c.text);
        EXPECT_LE(exchange::htmlToText(c.html).size(), std::string_view(c.html).size());
    }
    EXPECT_TRUE(exchange::looksLikeHtml("котка<br>коте"));
    EXPECT_TRUE(exchange::looksLikeHtml("Tom &amp; Jerry"));
    EXPECT_FALSE(exchange::looksLikeHtml("Tom & Jerry"));
    EXPECT_FALSE(exchange::looksLikeHtml("a <tag> of no card program"));
}

} // namespace
