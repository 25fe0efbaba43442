#include "exchange/CsvReader.h"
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
