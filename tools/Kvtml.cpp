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

} // namespace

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

KvtmlRule::KvtmlRule(const KvtmlDocument& head)
    : wordList_(base::trim(head.category) == kWordListCategory) {
    const auto& ids = head.identifiers;
    int english = findMarked(ids, "en", {"English", "Английски", "Англ"});
    int bulgarian = findMarked(ids, "bg", {"Bulgarian", "Български", "Бълг"});
    if (english == bulgarian) bulgarian = -1;
    if (english < 0) english = firstOther(ids, bulgarian);
    if (bulgarian < 0) bulgarian = firstOther(ids, english);
    hasEnglish_ = english >= 0;
    hasBulgarian_ = bulgarian >= 0;
    if (hasEnglish_) english_ = ids[static_cast<std::size_t>(english)].id;
    if (hasBulgarian_) bulgarian_ = ids[static_cast<std::size_t>(bulgarian)].id;
}

bool KvtmlRule::takes(std::string_view id) const {
    return (hasEnglish_ && id == english_) || (hasBulgarian_ && id == bulgarian_);
}

SourceRecord KvtmlRule::record(const KvtmlEntry& entry) const {
    SourceRecord record;
    record.line = entry.line;
    if (hasEnglish_)
        if (const auto* t = translationOf(entry, english_)) {
            record.fields[English] = t->text;
            record.fields[Transcription] = t->pronunciation;
        }
    if (hasBulgarian_)
        if (const auto* t = translationOf(entry, bulgarian_)) record.fields[Bulgarian] = t->text;
    return record;
}

// A word list's vocabulary begins with the marker, unless its first entry
// already is one.
bool KvtmlRule::markerFirst(const SourceRecord* first) const {
    return wordList_ && (!first || !base::isWordList(base::utf8ToCp1251(first->fields[English])));
}

std::vector<SourceRecord> kvtmlRecords(const KvtmlDocument& document) {
    const KvtmlRule rule(document);
    std::vector<SourceRecord> records;
    records.reserve(document.entries.size() + 1);
    for (const auto& entry : document.entries)
        records.push_back(rule.record(entry));
    if (rule.markerFirst(records.empty() ? nullptr : &records[0]))
        records.insert(records.begin(), wordListMarker());
    return records;
}

KvtmlBaseBuilder::KvtmlBaseBuilder(const KvtmlDocument& head, std::size_t reserve)
    : rule_(head), base_(reserve) {}

void KvtmlBaseBuilder::add(const SourceRecord& record) {
    std::array<std::string_view, kTargetCount> fields;
    for (std::size_t t = 0; t < fields.size(); ++t)
        fields[t] = record.fields[t];
    base_.add(record.line, fields);
}

void KvtmlBaseBuilder::add(const KvtmlEntry& entry) {
    const SourceRecord record = rule_.record(entry);
    if (first_ && rule_.markerFirst(&record)) add(wordListMarker());
    first_ = false;
    add(record);
}

ImportedBase KvtmlBaseBuilder::finish() {
    if (first_ && rule_.markerFirst(nullptr)) add(wordListMarker());
    return base_.finish();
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
