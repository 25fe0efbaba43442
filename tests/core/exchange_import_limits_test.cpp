// The limits of the import against hostile files: the shape of a vocabulary
// XML checked before Qt's reader sees it, the columns of a CSV record, the
// records of a base, and the progress and cancelling of long work.
#include "TestHelpers.h"

#include "exchange/CsvReader.h"
#include "exchange/CsvSource.h"
#include "exchange/Import.h"
#include "exchange/XmlShape.h"

#include <gtest/gtest.h>

namespace {

template <typename F> std::string errorOf(F&& f) {
    try {
        f();
    } catch (const exchange::Error& e) {
        return e.what();
    }
    return "";
}

std::string nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

std::string tagWith(int attributes) {
    std::string text = "<e";
    for (int i = 0; i < attributes; ++i)
        text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return text + "/>";
}

TEST(XmlShape, RefusesDeepNestingAndManyAttributesNamingTheLine) {
    const std::string deep = "Грешка в XML на ред %1: елементите са вложени на повече от 64 нива";
    const std::string wide = "Грешка в XML на ред %1: елементът има повече от 32 атрибута";
    auto at = [](const std::string& text, int line) {
        return text.substr(0, text.find("%1")) + std::to_string(line) +
               text.substr(text.find("%1") + 2);
    };
    // Quoted values, comments, CDATA, processing instructions and the
    // DOCTYPE's subset hold markup-like text that is no tag.
    const std::string hidden = "<!-- <a><a><a> x=1 y=2 -->"
                               "<![CDATA[<a><a b=1 c=2>]]>"
                               "<?pi <a> x=\"1\" y=2 ?>";
    std::string manyEquals;
    for (int i = 0; i < 40; ++i)
        manyEquals += "=";
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"64 levels", nested(64), ""},
        {"65 levels", nested(65), at(deep, 1)},
        {"65 levels named by the line of the tag",
         "<r>\n\n" + nested(62).substr(0, 3 * 62) + "<b/>\n<c>x</c>\n<d><e>", at(deep, 5)},
        {"empty elements do not nest",
         "<r>" + std::string(200, ' ') +
             [] {
                 std::string s;
                 for (int i = 0; i < 200; ++i)
                     s += "<a/><b x='1'/>";
                 return s;
             }() +
             "</r>",
         ""},
        {"closed elements do not nest",
         [] {
             std::string s = "<r>";
             for (int i = 0; i < 200; ++i)
                 s += "<a>x</a>";
             return s + "</r>";
         }(),
         ""},
        {"32 attributes", tagWith(32), ""},
        {"33 attributes", "<r>\n\n" + tagWith(33) + "</r>", at(wide, 3)},
        {"namespace declarations count",
         [] {
             std::string s = "<e";
             for (int i = 0; i < 33; ++i)
                 s += " xmlns:n" + std::to_string(i) + "=\"u" + std::to_string(i) + "\"";
             return s + "/>";
         }(),
         at(wide, 1)},
        {"'=' and '>' inside quoted values",
         "<e a=\"" + manyEquals + ">\" b='" + manyEquals + "'/>", ""},
        {"markup inside comments, CDATA and instructions", "<r>" + hidden + nested(63) + "</r>",
         ""},
        {"the DOCTYPE's subset",
         "<!DOCTYPE r [\n<!ENTITY e \"<a " + manyEquals +
             ">\">\n<!-- ] > <a> -->\n"
             "<!ATTLIST r x CDATA '>]'>\n]>\n" +
             nested(64),
         ""},
        {"lines end at CR LF, CR and LF", "<r>\r\n\r\n\n" + tagWith(33), at(wide, 4)},
        {"a quote left open ends the check", "<e a=\"" + tagWith(40), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { exchange::checkXmlShape(c.text); }), c.error);
    }
}

TEST(CsvLimits, ARecordOfMoreThanAThousandColumnsIsRefused) {
    std::string thousand = "a";
    for (int i = 1; i < 1000; ++i)
        thousand += ",a";
    EXPECT_EQ(exchange::parseCsv("x\n" + thousand + "\n", ',').at(1).fields.size(), 1000u);
    EXPECT_EQ(errorOf([&] { exchange::parseCsv("x\n\"y\nz\"\n" + thousand + ",a\n", ','); }),
              "Записът на ред 4 има повече от 1000 колони");
}

TEST(ImportLimits, ABaseOfMoreThanTenMillionRecordsIsRefused) {
    std::string text;
    text.reserve(20'000'004);
    for (int i = 0; i < 10'000'000; ++i)
        text += "a\n";
    exchange::CsvChoice choice{',', false, {0, -1, -1, -1, -1}};
    EXPECT_EQ(exchange::buildCsvBase(text, choice).records, 10'000'000);
    text += "\n\nb\n";
    EXPECT_EQ(errorOf([&] { exchange::buildCsvBase(text, choice); }),
              "Записите във файла са повече от 10000000, най-многото за една база (ред 10000003)");
}

// Each thousandth of the work is reported once, in order; a report that gives
// false ends the work there.
TEST(ImportProgress, ReportsEachThousandthAndCancels) {
    std::string text;
    for (int i = 0; i < 50000; ++i)
        text += "word " + std::to_string(i) + ",дума\n";
    const exchange::CsvChoice choice{',', false, {0, 1, -1, -1, -1}};
    std::vector<int> steps;
    const exchange::ImportProgress record = [&](int done) {
        steps.push_back(done);
        return true;
    };
    const auto base = exchange::buildCsvBase(text, choice, &record);
    EXPECT_EQ(base.records, 50000);
    ASSERT_EQ(steps.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(steps[static_cast<std::size_t>(i)], i);

    steps.clear();
    exchange::readCsvSource("deck.csv", text, &record);
    EXPECT_EQ(steps.size(), 1000u) << "the check of the text and its reading";
    EXPECT_EQ(steps.back(), 999);

    int calls = 0;
    const exchange::ImportProgress cancel = [&](int) { return ++calls < 10; };
    EXPECT_THROW(exchange::buildCsvBase(text, choice, &cancel), exchange::Cancelled);
    EXPECT_EQ(calls, 10);
}

} // namespace
