#include "TestHelpers.h"

#include "base/Cp1251.h"
#include "base/Errors.h"
#include "exchange/XmlExport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using base::utf8ToCp1251;
using testutil::readBytes;
using testutil::TempDir;
using testutil::writeBytes;

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>";

TEST(XmlExport, WritesTheDeclarationTheDataElementAndThreeLinesPerRecord) {
    EXPECT_EQ(kDeclaration.size(), 46u);
    const base::LineList lines({"Hello how are you?\t" + utf8ToCp1251("Здрасти как си ти?") + "\t" +
                                    utf8ToCp1251("хелло хау аре юу") + "\t3\t0\t",
                                "a\tb\tc"});
    EXPECT_EQ(exchange::sentencesXml(lines), kDeclaration +
                                                 "\r\n<Data>\r\n"
                                                 "  <ENGLISH>Hello how are you?</ENGLISH>\r\n"
                                                 "  <BULGARISH>" +
                                                 utf8ToCp1251("Здрасти как си ти?") +
                                                 "</BULGARISH>\r\n"
                                                 "  <TRANSKRIPTION>" +
                                                 utf8ToCp1251("хелло хау аре юу") +
                                                 "30</TRANSKRIPTION>\r\n"
                                                 "  <ENGLISH>a</ENGLISH>\r\n"
                                                 "  <BULGARISH>b</BULGARISH>\r\n"
                                                 "  <TRANSKRIPTION>c</TRANSKRIPTION>\r\n"
                                                 "</Data>\r\n");
    EXPECT_EQ(exchange::sentencesXml(base::LineList()), kDeclaration + "\r\n<Data>\r\n</Data>\r\n");
}

TEST(XmlExport, FieldsGoIntoTheirElementsEscapedAndUntrimmed) {
    struct Case {
        std::string line;
        std::string english, bulgarian, transcription;
    };
    const Case cases[] = {
        {"a\tb\tc", "a", "b", "c"},
        {"a\tb\tc\t1\t-2\tsix", "a", "b", "c1-2six"},
        {"a\tb\tc\t\t\t", "a", "b", "c"},
        {" a \t b\t", " a ", " b", ""},
        // Fewer than two TABs: the missing fields are empty elements.
        {"only", "only", "", ""},
        {"", "", "", ""},
        {"a\tb", "a", "b", ""},
        {"\t", "", "", ""},
        {"Tom & Jerry\t<b>\ta > b", "Tom &amp; Jerry", "&lt;b&gt;", "a &gt; b"},
        {"]]>\t\"q\" 'a'\t&amp;", "]]&gt;", "\"q\" 'a'", "&amp;amp;"},
        {"x\x01y\x1F\tz\x98\t\x7F", "x?y?", "z?", "\x7F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(exchange::sentencesXml(base::LineList({c.line})),
                  kDeclaration + "\r\n<Data>\r\n  <ENGLISH>" + c.english +
                      "</ENGLISH>\r\n  <BULGARISH>" + c.bulgarian +
                      "</BULGARISH>\r\n  <TRANSKRIPTION>" + c.transcription +
                      "</TRANSKRIPTION>\r\n</Data>\r\n");
    }
}

TEST(XmlExport, AnXmlParserReadsHostileTextsBackInTheDeclaredEncoding) {
    if (testutil::runCommand("command -v xmllint >/dev/null").first != 0)
        GTEST_SKIP() << "no xmllint";
    struct Record {
        std::string line;                              // UTF-8 here, CP1251 in the base
        std::string english, bulgarian, transcription; // UTF-8, as the parser gives them
    };
    const std::vector<Record> records = {
        {"a < b && c > d\tЯбълка \t ёЁ", "a < b && c > d", "Ябълка ", " ёЁ"},
        {"]]> <![CDATA[ x ]]>\t\"кавички\" 'и' «»\t-->&lt;\t\t", "]]> <![CDATA[ x ]]>",
         "\"кавички\" 'и' «»", "-->&lt;"},
        {"</Data>\t<?xml?>\t&#38;", "</Data>", "<?xml?>", "&#38;"},
        {"only", "only", "", ""},
        {"two\tполета", "two", "полета", ""},
        {"", "", "", ""},
        {"x\x01y\t№\tтрите\t3\t0", "x?y", "№", "трите30"},
    };
    std::vector<std::string> lines;
    for (const auto& r : records)
        lines.push_back(utf8ToCp1251(r.line));

    TempDir dir;
    const std::string file = dir.file("default.xml");
    writeBytes(file, exchange::sentencesXml(base::LineList(lines)));
    const auto [status, errors] = testutil::runCommand("xmllint --noout '" + file + "' 2>&1");
    ASSERT_EQ(status, 0) << errors;

    const auto text = [&](const std::string& element, std::size_t index) {
        return testutil::runCommand("xmllint --xpath 'string(/Data/" + element + "[" +
                                    std::to_string(index) + "])' '" + file + "'")
            .second;
    };
    const auto line = [](const std::string& value) { return value + "\n"; };
    EXPECT_EQ(testutil::runCommand("xmllint --xpath 'count(/Data/*)' '" + file + "'").second,
              line(std::to_string(3 * records.size())));
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text("ENGLISH", i + 1), line(records[i].english));
        EXPECT_EQ(text("BULGARISH", i + 1), line(records[i].bulgarian));
        EXPECT_EQ(text("TRANSKRIPTION", i + 1), line(records[i].transcription));
    }
}

class XmlExportFiles : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(dir.file("working")); }

    TempDir dir;
    const std::string output = dir.file("working/default.xml");
};

TEST_F(XmlExportFiles, ReadsSentencesOfTheGivenFolderAndReplacesTheOutput) {
    writeBytes(dir.file("sentences.DBT"), "a\tb\tc\r\n");
    writeBytes(output, "old and much longer content than the new one\r\n");
    EXPECT_EQ(exchange::exportSentencesXml(dir.path()), exchange::XmlExportResult::Saved);
    EXPECT_EQ(readBytes(output), exchange::sentencesXml(base::LineList({"a\tb\tc"})));
}

TEST_F(XmlExportFiles, NamesMatchWithoutRegardToLetterCase) {
    TempDir other;
    writeBytes(other.file("SENTENCES.dbt"), "a\tb\tc\r\n");
    std::filesystem::create_directory(other.file("Working"));
    EXPECT_EQ(exchange::exportSentencesXml(other.path()), exchange::XmlExportResult::Saved);
    EXPECT_EQ(readBytes(other.file("Working/default.xml")),
              exchange::sentencesXml(base::LineList({"a\tb\tc"})));
}

TEST_F(XmlExportFiles, WithoutInputNothingIsWritten) {
    writeBytes(dir.file("words.DBT"), "a\tb\tc\r\n");
    EXPECT_EQ(exchange::exportSentencesXml(dir.path()), exchange::XmlExportResult::NoInput);
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("working")));
}

TEST_F(XmlExportFiles, AMissingFolderIsACreateErrorAndIsNotCreated) {
    TempDir bare;
    writeBytes(bare.file("sentences.DBT"), "a\tb\tc\r\n");
    try {
        exchange::exportSentencesXml(bare.path());
        FAIL() << "no error";
    } catch (const base::PlatformError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + bare.path() +
                                             "/working/default.xml\". No such file or directory");
    }
    EXPECT_FALSE(std::filesystem::exists(bare.file("working")));
}

TEST_F(XmlExportFiles, AFailedWriteKeepsTheFormerOutput) {
    writeBytes(dir.file("sentences.DBT"), "a\tb\tc\r\n");
    writeBytes(output, "former");
    ::chmod(dir.file("working").c_str(), 0555);
    {
        testutil::Unprivileged nobody;
        try {
            exchange::exportSentencesXml(dir.path());
            ADD_FAILURE() << "no error";
        } catch (const base::PlatformError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + output + "\". ", 0), 0u)
                << e.what();
        }
    }
    ::chmod(dir.file("working").c_str(), 0777);
    EXPECT_EQ(readBytes(output), "former");
}

TEST_F(XmlExportFiles, AnUnreadableInputIsAnOpenErrorAndNothingIsWritten) {
    writeBytes(dir.file("sentences.DBT"), "a\tb\tc\r\n");
    ::chmod(dir.file("sentences.DBT").c_str(), 0);
    {
        testutil::Unprivileged nobody;
        try {
            exchange::exportSentencesXml(dir.path());
            ADD_FAILURE() << "no error";
        } catch (const base::PlatformError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(
                          "Cannot open file \"" + dir.file("sentences.DBT") + "\". ", 0),
                      0u)
                << e.what();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(output));
}

} // namespace
