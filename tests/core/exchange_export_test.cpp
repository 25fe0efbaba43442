#include "TestHelpers.h"

#include "base/Cp1251.h"
#include "base/Errors.h"
#include "exchange/CsvSource.h"
#include "exchange/Export.h"
#include "exchange/Import.h"
#include "exchange/Kvtml.h"
#include "exchange/KvtmlWriter.h"
#include "exchange/TsvWriter.h"

#include <gtest/gtest.h>

namespace {

using base::utf8ToCp1251;
using testutil::readBytes;

base::Grid tableOf(const std::string& utf8Lines) {
    base::Grid grid;
    grid.load(utf8ToCp1251(utf8Lines));
    return grid;
}

// The header lines our TSV begins with: the separator, the columns' names and
// the kind of base.
std::string tsvHead(const char* kind) {
    return std::string("#separator:tab\n#html:false\n#columns:English\tBulgarian\tTranscription\t"
                       "English counter\tBulgarian counter\n#base:") +
           kind + "\n";
}

TEST(ExportTsv, FiveFieldsInUtf8QuotesDoubledInQuotedFields) {
    const auto table = tableOf("dog\tкуче\tдог\t3\t-1\tsixth\r\n"
                               "\t\t\t\t\t\r\n" // a cleared record is not exported
                               "say \"hi\"\tкажи \"здрасти\"\t\t\t\t\r\n"
                               "a,b;c\t&<>\n");
    EXPECT_EQ(exchange::tsvText(table), tsvHead("sentences") +
                                            "dog\tкуче\tдог\t3\t-1\n"
                                            "\"say \"\"hi\"\"\"\t\"кажи \"\"здрасти\"\"\"\t\t\t\n"
                                            "a,b;c\t&<>\t\t\t\n");
}

TEST(ExportTsv, ReadsBackAsTheSameRecordsCountersIncluded) {
    const std::string lines = "\"quoted\"\t\"\t\"\"\t1\t2\t\r\n"
                              "5\" screen\tекран; 5\"\t, ; \t-7\t$1F\t\r\n"
                              " blanks \t Ёж ѓ \x98 \t\x01\t\t0\t\r\n";
    base::Grid table;
    table.load(lines);
    const std::string tsv = exchange::tsvText(table);
    const auto source = exchange::readCsvSource("out.tsv", tsv);
    EXPECT_FALSE(source.choice.header);
    const auto base = exchange::buildCsvBase(tsv, source.choice);
    EXPECT_EQ(base.bytes, lines);
    EXPECT_EQ(base.lostChars, 0);
}

// The counters are the error counts of the translation each question asks
// for; a counter that is no integer has none.
// A first record that reads like a header line is quoted, so it stays a record.
TEST(ExportTsv, AFirstRecordLikeAHeaderLineStaysARecord) {
    for (const char* first : {"#tag:cat\tкотка", "Title:\tзаглавие", "#note"}) {
        SCOPED_TRACE(first);
        base::Grid table;
        table.load(std::string(first) + "\r\ndog\tкуче\r\n");
        const std::string tsv = exchange::tsvText(table);
        const auto source = exchange::readCsvSource("out.tsv", tsv);
        ASSERT_EQ(source.rows.size(), 2u) << tsv;
        EXPECT_EQ(source.rows.front().fields[0],
                  std::string(first).substr(0, std::string(first).find('\t')));
    }
}

TEST(ExportKvtml, CountersAreTheErrorCountsOfTheTranslationsAskedFor) {
    const auto table =
        tableOf("cat\tкотка\t\t3\t-1\r\ndog\tкуче\t\t$10\tx\r\nsun\tслънце\t\t\t\t\r\n");
    const std::string xml = exchange::kvtmlText(table, "t");
    EXPECT_NE(xml.find("<text>cat</text>\n    <grade fromid=\"1\"><errorcount>-1</errorcount>"
                       "</grade>\n   </translation>\n   <translation id=\"1\">\n    "
                       "<text>котка</text>\n    <grade fromid=\"0\"><errorcount>3</errorcount>"
                       "</grade>\n"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<text>куче</text>\n    <grade fromid=\"0\"><errorcount>16</errorcount>"),
              std::string::npos);
    EXPECT_EQ(xml.find("<errorcount>x"), std::string::npos);
    EXPECT_EQ(xml.find("<text>слънце</text>\n    <grade"), std::string::npos);
}

TEST(ExportKvtml, EscapesTextsAndKeepsEveryRowInOneLesson) {
    const auto table = tableOf("Tom & Jerry\t<b>\tтом\r\n\t\t\t\t\t\r\ncat\tкотка\t\t\t\t\r\n");
    const std::string xml = exchange::kvtmlText(table, "A & B");
    EXPECT_NE(xml.find("<title>A &amp; B</title>"), std::string::npos);
    EXPECT_NE(xml.find("  <entry id=\"0\">\n   <translation id=\"0\">\n    <text>Tom &amp; "
                       "Jerry</text>\n    <pronunciation>том</pronunciation>\n   </translation>\n"
                       "   <translation id=\"1\">\n    <text>&lt;b&gt;</text>\n"),
              std::string::npos);
    EXPECT_NE(xml.find("  <entry id=\"1\">\n   <translation id=\"0\">\n    <text>cat</text>\n"
                       "   </translation>\n"),
              std::string::npos)
        << "the cleared row takes no number; no transcription, no pronunciation";
    // In practice, so that a trainer of lessons asks its entries.
    EXPECT_NE(xml.find("<container>\n   <name>A &amp; B</name>\n   <inpractice>true</inpractice>\n"
                       "   <entry id=\"0\"/>\n"
                       "   <entry id=\"1\"/>\n  </container>"),
              std::string::npos);
}

TEST(ExportKvtml, ControlBytesBecomeQuestionMarksAndAreCounted) {
    base::Grid table;
    table.load("a\x01"
               "b\tc\x1F\td\x7F\r\n");
    int replaced = 0;
    const std::string xml = exchange::kvtmlText(table, "t", &replaced);
    EXPECT_EQ(replaced, 2);
    EXPECT_NE(xml.find("<text>a?b</text>"), std::string::npos);
    EXPECT_NE(xml.find("<text>c?</text>"), std::string::npos);
    EXPECT_NE(xml.find("<pronunciation>d\x7F</pronunciation>"), std::string::npos);
}

TEST(ExportKvtml, IsValidAgainstTheVocabularyStructure) {
    testutil::TempDir dir;
    const auto table = tableOf("Tom & Jerry\t<b> \"q\" 'a'\t]]>\r\nÀ\t\r\n\t\t\t5\t\t\r\n"
                               "x\x01y\tz\x98\t\r\n");
    const std::string file = dir.file("deck.kvtml");
    const auto result = exchange::exportTable(table, file, "Заглавие <1>");
    EXPECT_EQ(result.records, 4);
    EXPECT_EQ(result.replaced, 1);
    const auto [status, output] = testutil::runCommand(
        "xmllint --noout --nonet --dtdvalid '" TRAINER_TEST_DATA_DIR "/kvtml2.dtd' '" + file +
        "' 2>&1");
    EXPECT_EQ(status, 0) << output;
    // An empty table is a valid document too.
    exchange::exportTable(base::Grid(), file, "");
    EXPECT_EQ(testutil::runCommand("xmllint --noout --nonet --dtdvalid '" TRAINER_TEST_DATA_DIR
                                   "/kvtml2.dtd' '" +
                                   file + "'")
                  .first,
              0);
}

TEST(ExportFile, KindByExtensionThroughTheAtomicWriter) {
    testutil::TempDir dir;
    const auto table = tableOf("dog\tкуче\r\n");
    EXPECT_EQ(exchange::exportTable(table, dir.file("Out.TSV"), "t").records, 1);
    EXPECT_EQ(readBytes(dir.file("Out.TSV")), tsvHead("sentences") + "dog\tкуче\t\t\t\n");
    try {
        exchange::exportTable(table, dir.file("out.DBT"), "t");
        ADD_FAILURE();
    } catch (const exchange::Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Непознат вид файл за изнасяне: „" + dir.file("out.DBT") +
                      "“ (името трябва да завършва на .kvtml, .tsv или .apkg)");
    }
    EXPECT_THROW(exchange::exportTable(table, dir.file("no/such/folder.tsv"), "t"),
                 base::PlatformError);
}

} // namespace
