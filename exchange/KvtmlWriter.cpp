#include "exchange/KvtmlWriter.h"

#include "base/Cp1251.h"
#include "base/Integer.h"
#include "base/QuestionBase.h"
#include "base/Record.h"
#include "base/Text.h"
#include "exchange/Export.h"
#include "exchange/Kvtml.h"
#include "tools/Markup.h"

namespace exchange {

namespace {

// A counter as the error count of a translation asked for from the
// identifier `from`, in plain decimal; nothing for one that is no integer.
void appendGrade(std::string& out, std::string_view counter, std::string_view from) {
    const auto value = base::tryStrToInt(base::trim(counter));
    if (!value) return;
    out += "    <grade fromid=\"";
    out += from;
    out += "\"><errorcount>" + std::to_string(*value) + "</errorcount></grade>\n";
}

// A CP1251 field as UTF-8 element text.
void appendText(std::string& out, std::string_view field, int* replaced) {
    std::string clean(field);
    for (char& ch : clean) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 32 && b != '\t' && b != '\n' && b != '\r') {
            ch = '?';
            if (replaced) ++*replaced;
        }
    }
    out += tools::escapeMarkup(base::cp1251ToUtf8(clean), tools::kTextSpecials);
}

} // namespace

std::string kvtmlText(const base::Grid& table, std::string_view titleUtf8, int* replaced) {
    std::string title;
    appendText(title, base::utf8ToCp1251(titleUtf8), nullptr);
    std::string out;
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">\n"
        "<kvtml version=\"2.0\">\n"
        " <information>\n"
        "  <generator>Torvik</generator>\n"
        "  <title>" +
        title + "</title>\n" + "  <category>" +
        std::string(base::isWordListMarker(table, 1) ? kWordListCategory : kSentenceListCategory) +
        "</category>\n" +
        " </information>\n"
        " <identifiers>\n"
        "  <identifier id=\"0\">\n"
        "   <name>English</name>\n"
        "   <locale>en</locale>\n"
        "  </identifier>\n"
        "  <identifier id=\"1\">\n"
        "   <name>Български</name>\n"
        "   <locale>bg</locale>\n"
        "  </identifier>\n"
        " </identifiers>\n"
        " <entries>\n";
    std::string lesson;
    int id = 0;
    for (int r = 1; r < table.rowCount(); ++r) {
        if (!isExportedRow(table, r)) continue;
        const std::string n = std::to_string(id++);
        out += "  <entry id=\"" + n + "\">\n   <translation id=\"0\">\n    <text>";
        appendText(out, table.field(base::kEnglishCol, r), replaced);
        out += "</text>\n";
        if (!table.field(base::kTranscriptionCol, r).empty()) {
            out += "    <pronunciation>";
            appendText(out, table.field(base::kTranscriptionCol, r), replaced);
            out += "</pronunciation>\n";
        }
        // A Bulgarian question asks for the English translation.
        appendGrade(out, table.field(base::kBulgarianCounterCol, r), "1");
        out += "   </translation>\n   <translation id=\"1\">\n    <text>";
        appendText(out, table.field(base::kBulgarianCol, r), replaced);
        out += "</text>\n";
        appendGrade(out, table.field(base::kEnglishCounterCol, r), "0");
        out += "   </translation>\n  </entry>\n";
        lesson += "   <entry id=\"" + n + "\"/>\n";
    }
    out += " </entries>\n"
           " <lessons>\n"
           "  <container>\n"
           "   <name>" +
           title + "</name>\n   <inpractice>true</inpractice>\n" + lesson +
           "  </container>\n"
           " </lessons>\n"
           "</kvtml>\n";
    return out;
}

} // namespace exchange
