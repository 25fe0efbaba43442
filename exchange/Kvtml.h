#pragma once
// KDE's vocabulary XML, version 2: the parts an import reads, the rule that
// makes records of them, and the document an export writes.
#include "base/Grid.h"
#include "exchange/Import.h"

#include <string>
#include <string_view>
#include <vector>

namespace exchange {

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
    // The error count of its first grade: how often this translation was
    // answered wrong when asked for.
    std::string errors;
};
struct KvtmlEntry {
    int line = 0;
    std::vector<KvtmlTranslation> translations;
};
struct KvtmlDocument {
    std::string category; // of the document's information
    std::vector<KvtmlIdentifier> identifiers;
    std::vector<KvtmlEntry> entries;
    // What the guess and the preview need of the entries, by column
    // (kvtmlCells), when they were read without being kept.
    CsvRows rows;
    bool rowsRead = false;
};

// The columns a vocabulary offers the import, as a CSV text's: the parts of
// each identifier's translations in turn.
enum KvtmlPart { KvtmlText, KvtmlPronunciation, KvtmlErrors };
inline constexpr int kKvtmlParts = 3;
inline constexpr int kvtmlColumn(std::size_t identifier, KvtmlPart part) {
    return static_cast<int>(identifier) * kKvtmlParts + part;
}
// The columns' names for the learner (UTF-8): an identifier's name, else its
// locale, else its number; the pronunciation's and the error count's with a
// word added.
std::vector<std::string> kvtmlColumnNames(const std::vector<KvtmlIdentifier>& ids);
// An entry's cells by column, views into the entry: the first translation of
// each identifier.
std::vector<std::string_view> kvtmlCells(const KvtmlEntry& entry,
                                         const std::vector<KvtmlIdentifier>& ids);

// The identifiers the records take: English is the one whose locale is "en"
// (or "en_..", "en-..") or whose name says English, Bulgarian likewise with
// "bg"; a name decides when the locales do not tell the identifiers apart
// (a program that writes one locale for every column). One that is not
// marked is the first identifier not taken by the other; when nothing marks
// either, the one whose texts are written in Cyrillic is Bulgarian. The choice takes
// the texts of the two and, as the transcription, the pronunciation of the
// English one; as the English question's counter the error count of the
// Bulgarian translation (asked for by an English question), as the
// Bulgarian question's that of the English one; the base is a word list when the document's
// category says so.
CsvChoice kvtmlChoice(const KvtmlDocument& head);

// The records of a document's entries under its guessed choice. A word
// list's begin with the marker record, as the base it was exported from did,
// unless its first entry is one.
std::vector<SourceRecord> kvtmlRecords(const KvtmlDocument& document);

// The same records made one entry at a time into a base, under `choice`.
class KvtmlBaseBuilder {
public:
    KvtmlBaseBuilder(const KvtmlDocument& head, const CsvChoice& choice, std::size_t reserve);
    // Whether the records take translations of this identifier.
    bool takes(std::string_view id) const;
    void add(const KvtmlEntry& entry);
    ImportedBase finish();

private:
    const std::vector<KvtmlIdentifier>& ids_;
    CsvChoice choice_;
    BaseBuilder base_;
};

// The category of a document exported from a word list: its marker stays
// out of the entries, and the import puts it back.
inline constexpr std::string_view kWordListCategory = "WORDS";
// The category of a document exported from a sentence list, so that its
// import does not take short sentences for a word list's cards.
inline constexpr std::string_view kSentenceListCategory = "SENTENCES";

} // namespace exchange
