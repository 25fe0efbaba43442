#include "exchange/XmlExport.h"

#include "base/Files.h"
#include "tools/Markup.h"

namespace exchange {

namespace {

void appendEscaped(std::string& out, char ch) {
    if (const std::string_view entity = tools::entityFor(ch, tools::kTextSpecials);
        !entity.empty()) {
        out += entity;
        return;
    }
    const auto b = static_cast<unsigned char>(ch);
    // Not characters of an XML 1.0 text in windows-1251: a parser would reject
    // the whole file.
    if (b < 32 || b == 0x98)
        out += '?';
    else
        out += ch;
}

void appendEntry(std::string& out, std::string_view line) {
    out += "  <ENGLISH>";
    int tabs = 0;
    for (const char ch : line) {
        if (ch != '\t') {
            appendEscaped(out, ch);
            continue;
        }
        ++tabs;
        if (tabs == 1)
            out += "</ENGLISH>\r\n  <BULGARISH>";
        else if (tabs == 2)
            out += "</BULGARISH>\r\n  <TRANSKRIPTION>";
    }
    if (tabs == 0) out += "</ENGLISH>\r\n  <BULGARISH>";
    if (tabs <= 1) out += "</BULGARISH>\r\n  <TRANSKRIPTION>";
    out += "</TRANSKRIPTION>\r\n";
}

} // namespace

std::string sentencesXml(const base::LineList& lines) {
    std::string out = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n<Data>\r\n";
    for (const auto& line : lines.lines())
        appendEntry(out, line);
    out += "</Data>\r\n";
    return out;
}

XmlExportResult exportSentencesXml(const std::string& currentDir) {
    const std::string input = base::joinPath(currentDir, "sentences.DBT");
    if (!base::fileExists(input)) return XmlExportResult::NoInput;
    base::LineList lines;
    lines.loadFromFile(input);
    const std::string folder = base::resolveName(base::joinPath(currentDir, "working"));
    base::refuseFolderLink(folder);
    base::writeWholeFile(base::joinPath(folder, "default.xml"), sentencesXml(lines));
    return XmlExportResult::Saved;
}

} // namespace exchange
