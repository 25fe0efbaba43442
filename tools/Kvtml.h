#pragma once
// KDE's vocabulary XML, version 2: the parts an import reads, the rule that
// makes records of them, and the document an export writes.
#include "base/Grid.h"
#include "tools/Import.h"

#include <string>
#include <string_view>
#include <vector>

namespace tools {

// What the XML reader hands over, texts in UTF-8.
struct KvtmlIdentifier {
    std::string id;
    std::string name;
    std::string locale;
};
struct KvtmlTranslation {
    std::string id;
    std::string text;
    std::string pronunciation;
};
struct KvtmlEntry {
    int line = 0;
    std::vector<KvtmlTranslation> translations;
};
struct KvtmlDocument {
    std::string category; // of the document's information
    std::vector<KvtmlIdentifier> identifiers;
    std::vector<KvtmlEntry> entries;
};

// The identifiers the records take: English is the one whose locale is "en"
// (or "en_..", "en-..") or whose name says English, Bulgarian likewise with
// "bg"; one that is not marked is the first identifier not taken by the
// other. Each entry gives the texts of the two translations and, as the
// transcription, the pronunciation of the English one. A document of the
// word-list category begins with a word list's marker record, as the base it
// was exported from did, unless its first entry is one.
std::vector<SourceRecord> kvtmlRecords(const KvtmlDocument& document);

// The rule of those records, for a document's category and identifiers.
class KvtmlRule {
public:
    explicit KvtmlRule(const KvtmlDocument& head);
    // Whether the records take translations of this identifier.
    bool takes(std::string_view id) const;
    SourceRecord record(const KvtmlEntry& entry) const;
    // Whether the marker comes before the record of the first entry (or
    // alone, when there is none).
    bool markerFirst(const SourceRecord* first) const;

private:
    std::string english_, bulgarian_;
    bool hasEnglish_ = false, hasBulgarian_ = false;
    bool wordList_;
};
SourceRecord wordListMarker();

// The same records made one entry at a time into a base.
class KvtmlBaseBuilder {
public:
    KvtmlBaseBuilder(const KvtmlDocument& head, std::size_t reserve);
    const KvtmlRule& rule() const { return rule_; }
    void add(const KvtmlEntry& entry);
    ImportedBase finish();

private:
    void add(const SourceRecord& record);
    KvtmlRule rule_;
    bool first_ = true;
    BaseBuilder base_;
};

// The category of a document exported from a word list: its marker stays
// out of the entries, and the import puts it back.
inline constexpr std::string_view kWordListCategory = "WORDS";

// The document of the table's exported rows (Export.h): two identifiers
// (English "en", Bulgarian "bg"), the word-list category for a word list, one
// entry per row with its English text, pronunciation
// (the transcription) and Bulgarian text, and one lesson named `title` that
// holds every entry. Bytes that no XML text may hold (controls other than
// TAB, CR and LF) become "?" and are counted in `replaced`.
std::string kvtmlText(const base::Grid& table, std::string_view titleUtf8, int* replaced = nullptr);

} // namespace tools
