#include "tools/Kvtml.h"

#include "base/Cp1251.h"
#include "base/QuestionBase.h"
#include "base/Record.h"
#include "base/Search.h"
#include "base/Text.h"
#include "tools/Export.h"
#include "tools/Markup.h"
#include "tools/WordList.h"

namespace tools {

namespace {

bool localeIs(std::string_view locale, std::string_view language) {
    const std::string lower = base::lowerAscii(base::trim(locale));
    return lower == language || (lower.size() > 2 && lower.substr(0, 2) == language &&
                                 (lower[2] == '_' || lower[2] == '-'));
}

bool nameIs(std::string_view nameUtf8, std::initializer_list<const char*> names) {
    const std::string folded = base::foldCase(base::trim(base::utf8ToCp1251(nameUtf8)));
    for (const char* name : names)
        if (folded == base::foldCase(base::utf8ToCp1251(name))) return true;
    return false;
}

int findMarked(const std::vector<KvtmlIdentifier>& ids, std::string_view language,
               std::initializer_list<const char*> names) {
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (localeIs(ids[i].locale, language)) return static_cast<int>(i);
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (nameIs(ids[i].name, names)) return static_cast<int>(i);
    return -1;
}

int firstOther(const std::vector<KvtmlIdentifier>& ids, int taken) {
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (static_cast<int>(i) != taken) return static_cast<int>(i);
    return -1;
}

const KvtmlTranslation* translationOf(const KvtmlEntry& entry, const std::string& id) {
    for (const auto& t : entry.translations)
        if (t.id == id) return &t;
    return nullptr;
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
    out += escapeMarkup(base::cp1251ToUtf8(clean), kTextSpecials);
}

// The marker record the word-list extraction writes, in UTF-8.
SourceRecord wordListMarker() {
    const std::string header = base::cp1251ToUtf8(wordListHeader());
    const std::size_t first = header.find('\t');
    const std::size_t second = header.find('\t', first + 1);
    SourceRecord record;
    record.fields[English] = header.substr(0, first);
    record.fields[Bulgarian] = header.substr(first + 1, second - first - 1);
    record.fields[Transcription] = header.substr(second + 1);
    return record;
}

} // namespace

std::vector<SourceRecord> kvtmlRecords(const KvtmlDocument& document) {
    const auto& ids = document.identifiers;
    int english = findMarked(ids, "en", {"English", "Английски", "Англ"});
    int bulgarian = findMarked(ids, "bg", {"Bulgarian", "Български", "Бълг"});
    if (english == bulgarian) bulgarian = -1;
    if (english < 0) english = firstOther(ids, bulgarian);
    if (bulgarian < 0) bulgarian = firstOther(ids, english);

    std::vector<SourceRecord> records;
    records.reserve(document.entries.size() + 1);
    for (const auto& entry : document.entries) {
        SourceRecord record;
        record.line = entry.line;
        if (english >= 0)
            if (const auto* t = translationOf(entry, ids[static_cast<std::size_t>(english)].id)) {
                record.fields[English] = t->text;
                record.fields[Transcription] = t->pronunciation;
            }
        if (bulgarian >= 0)
            if (const auto* t = translationOf(entry, ids[static_cast<std::size_t>(bulgarian)].id))
                record.fields[Bulgarian] = t->text;
        records.push_back(std::move(record));
    }
    // A word list's vocabulary begins with the marker, unless its first entry
    // already is one.
    if (base::trim(document.category) == kWordListCategory &&
        (records.empty() || !base::isWordList(base::utf8ToCp1251(records[0].fields[English]))))
        records.insert(records.begin(), wordListMarker());
    return records;
}

std::string kvtmlText(const base::Grid& table, std::string_view titleUtf8, int* replaced) {
    std::string title;
    appendText(title, base::utf8ToCp1251(titleUtf8), nullptr);
    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">\n"
           "<kvtml version=\"2.0\">\n"
           " <information>\n"
           "  <generator>Torvik</generator>\n"
           "  <title>" +
           title + "</title>\n" +
           (base::isWordListMarker(table, 1)
                ? "  <category>" + std::string(kWordListCategory) + "</category>\n"
                : std::string()) +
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
        out += "   </translation>\n   <translation id=\"1\">\n    <text>";
        appendText(out, table.field(base::kBulgarianCol, r), replaced);
        out += "</text>\n   </translation>\n  </entry>\n";
        lesson += "   <entry id=\"" + n + "\"/>\n";
    }
    out += " </entries>\n"
           " <lessons>\n"
           "  <container>\n"
           "   <name>" +
           title + "</name>\n" + lesson +
           "  </container>\n"
           " </lessons>\n"
           "</kvtml>\n";
    return out;
}

} // namespace tools
