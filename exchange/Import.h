#pragma once
// The rules every import of vocabulary kept elsewhere shares, whatever its
// format: the sources' records, the mapping of their columns to the base's
// fields, the kind of base suggested, and the base's text in Windows-1251.
#include "exchange/CsvReader.h"
#include "exchange/Encoding.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// A counter cell as the import writes it: blanks around an integer ("7 ")
// would stop a lesson and go, as does a cell of blanks alone; any other text
// is kept as it is (and its line named).
std::string importedCounter(std::string_view cell);

// The fields an import fills, in the base's order.
enum Target { English, Bulgarian, Transcription, EnglishCounter, BulgarianCounter };
inline constexpr int kTargetCount = 5;

// One record as the source holds it: UTF-8 texts by target.
struct SourceRecord {
    int line = 0; // where the record begins in the source
    std::array<std::string, kTargetCount> fields;
};

// Input files larger than this are refused before they are read.
inline constexpr long long kMaxImportBytes = 256LL << 20;
// A base of more records than the trainer handles is refused.
inline constexpr int kMaxImportRecords = 10'000'000;

// Long work reports how far it is in thousandths; a report that gives false
// cancels the import, which then throws Cancelled and writes nothing.
inline constexpr int kImportSteps = 1000;
using ImportProgress = std::function<bool(int thousandths)>;
// Files read in well under the time a progress dialog waits before it shows
// need none.
inline constexpr std::size_t kProgressBytes = 1u << 20;

// One part of an import's work, `total` units long, reported as the
// thousandths [from, to): each new thousandth once.
class ImportSteps {
public:
    ImportSteps(const ImportProgress* report, std::size_t total, int from = 0,
                int to = kImportSteps);
    // `done` units of the part are done; throws Cancelled.
    void at(std::size_t done) {
        if (done >= next_) report(done);
    }

private:
    void report(std::size_t done);
    const ImportProgress* report_;
    std::size_t total_;
    int from_, to_;
    int last_ = -1;
    std::size_t next_ = 0;
};

// The file's bytes; throws Error for a file that is not a regular file or
// is too large, the open error when it cannot be read.
std::string readImportFile(const std::string& path);

// The part of the file name after its last dot, a-z in small letters; "" for none.
std::string lowerExtension(const std::string& path);

enum class ImportKind { Kvtml, Csv, Apkg };
// KDE's vocabulary XML by content (its root element) or by the extension
// ".kvtml"; Anki's package by the extension ".apkg" or ".colpkg", or a ZIP
// that names a collection; any other text is CSV.
ImportKind importKindOf(const std::string& path, std::string_view bytes);

// Throws Error naming the line of the first byte that is NUL or not
// part of valid UTF-8.
void checkUtf8Text(std::string_view bytes, ImportSteps* steps = nullptr);

// The source column (counted from 0) of each target; -1 for none.
using ColumnMapping = std::array<int, kTargetCount>;
inline constexpr ColumnMapping kNoColumns = {-1, -1, -1, -1, -1};

struct CsvChoice {
    char separator = ',';
    bool header = false; // the first record names the columns and is no data
    ColumnMapping columns = kNoColumns;
    // The base is a word list: it begins with a word list's marker record.
    bool wordList = false;
    // A character that ends a card as a line end does (CsvReader), or 0.
    char cardSeparator = 0;
    // The fields are HTML: their plain text is taken (htmlToText).
    bool html = false;
    // How the file's bytes are read.
    TextEncoding encoding = TextEncoding::Utf8;
};

// English and Bulgarian swapped; a source whose columns come in groups of
// `group` per language (a vocabulary's text and pronunciation) takes the
// transcription from the new English group's column of the same kind.
ColumnMapping swapLanguages(const ColumnMapping& columns, int group = 0);

// A card of at most this many words is a short one, as a word list's are.
inline constexpr int kShortCardWords = 3;

// The records of a CSV text as far as the guess of its columns and the
// preview need them, read without keeping the records.
inline constexpr std::size_t kPreviewRecords = 8;
struct CsvRows {
    std::vector<CsvRow> first; // the first records: a header and a preview's
    std::size_t count = 0;     // of all records
    // Of the records that hold any text: the empty entries a vocabulary program
    // saves on its own are no cards of the deck.
    std::size_t withText = 0;
    int width = 0; // the widest record's field count
    // Whether the fourth and the fifth column hold counters: more of their
    // values are integers than are other texts (the others are kept, and
    // named when the base is built).
    std::array<bool, 2> counters = {true, true};
    std::array<std::size_t, 2> counterInts = {0, 0}, counterOthers = {0, 0};
    // For each column, the records whose cell there holds text.
    std::vector<std::size_t> filledCells;
    // For each column, the records whose cell there begins in Cyrillic letters.
    std::vector<std::size_t> cyrillicCells;
    // For each column, the records whose cell there holds more than
    // kShortCardWords words.
    std::vector<std::size_t> longCells;
    std::size_t htmlCells = 0; // cells that plainly hold HTML
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    const CsvRow& front() const { return first.front(); }
};
CsvRows csvRows(std::string_view text, char separator, ImportSteps* steps = nullptr,
                char cardSeparator = 0);
CsvRows csvRows(const std::vector<CsvRow>& rows);
// Whether most of a column's texts begin in Cyrillic letters: how a column
// that nothing else names is known to hold Bulgarian.
bool writtenInCyrillic(const CsvRows& rows, std::size_t column);

// A first record whose cells include known column names (English,
// Bulgarian, transcription and such, in either language) of two fields or more.
bool looksLikeHeader(const CsvRow& first);
// The target a header cell names, or -1.
int targetOfHeaderName(std::string_view cell);
// The widest record's field count.
int columnCount(const std::vector<CsvRow>& rows);
inline int columnCount(const CsvRows& rows) {
    return rows.width;
}

// With a header: the columns its names give. Without: English, Bulgarian and
// transcription from the first three columns, the counters from the fourth
// and fifth when every value there is empty or an integer.
ColumnMapping defaultColumns(const CsvRows& rows, bool header);
ColumnMapping defaultColumns(const std::vector<CsvRow>& rows, bool header);
// Whether the records under `choice` make a word list: when the first one
// is a word list's marker, or when nine in ten of their English and of their
// Bulgarian cells are short.
bool looksLikeWordList(const CsvRows& rows, const CsvChoice& choice);
// The kind of base an import suggests, and why: what the file says (`said`:
// our export's header line, a vocabulary's category), else the records.
enum class KindHint { Sentences, ShortCards, Marker, SaidWords, SaidSentences };
KindHint kindHint(const CsvRows& rows, const CsvChoice& choice, std::optional<bool> said);
inline bool isWordListHint(KindHint hint) {
    return hint == KindHint::ShortCards || hint == KindHint::Marker || hint == KindHint::SaidWords;
}
inline constexpr std::string_view kBaseWords = "words";
inline constexpr std::string_view kBaseSentences = "sentences";
// What a header line of our export says of the kind: "#base:words" or
// "#base:sentences".
std::optional<bool> saidWordList(const TextHeader& header);
// The English cell of the first record a choice takes.
bool firstIsWordListMarker(const CsvRows& rows, const CsvChoice& choice);

// Adds one record to what the guess and the preview know of the records.
void addCsvRecord(CsvRows& rows, int line, const std::vector<std::string_view>& fields);

// The columns that hold text and go to no field, `ignored` left out, each
// with its name when the header or "#columns:" gives one: "2 (Notes), 5".
// "" when every column with text is taken.
std::string columnsLeftOut(const CsvRows& rows, const CsvChoice& choice,
                           const std::vector<std::string>& names,
                           const std::vector<int>& ignored = {});
// "Колоните с текст 2 (Notes), 5 не се внасят", or "".
std::string columnsLeftOutReport(const CsvRows& rows, const CsvChoice& choice,
                                 const std::vector<std::string>& names,
                                 const std::vector<int>& ignored = {});

// Warns of a text read as a single record that looks like many cards, as a
// deck whose cards are separated by a character other than a line end
// becomes: more fields than a base's line holds, more than kSwallowedBytes
// of text, or kSwallowedMarks of one mark that may end cards (isCardMark)
// with no blank beside it. "" when there is none.
inline constexpr std::size_t kSwallowedBytes = 1000;
inline constexpr std::size_t kSwallowedMarks = 4;
std::string swallowedWarning(const CsvRows& rows);

std::vector<SourceRecord> csvRecords(const std::vector<CsvRow>& rows, const CsvChoice& choice);

// The fields of one record that the columns give the targets; "" where a
// record is too short.
template <typename Fields>
std::array<std::string_view, kTargetCount> mappedFields(const Fields& fields,
                                                        const ColumnMapping& columns) {
    std::array<std::string_view, kTargetCount> out;
    for (std::size_t t = 0; t < out.size(); ++t) {
        const int c = columns[t];
        if (c >= 0 && static_cast<std::size_t>(c) < fields.size())
            out[t] = fields[static_cast<std::size_t>(c)];
    }
    return out;
}

// The question base built from imported records, before it is written.
struct ImportedBase {
    std::string bytes; // the base file: six fields a line, CR LF after each
    int records = 0;
    // Characters that Windows-1251 cannot hold even as their base letter, now "?".
    int lostChars = 0;
    std::vector<int> lostLines; // the source lines that held them
    // The source lines whose pronunciation was IPA, no Cyrillic transcription:
    // the field is left empty.
    std::vector<int> ipaLines;
    // The source lines whose counter is neither empty nor an integer: kept as
    // they are, as in any base, and reported, since a lesson stops at them.
    std::vector<int> badCounterLines;
};

// Builds a base one record at a time: every record with text becomes one
// line; TAB, CR, LF and NUL in a field become blanks; a letter Windows-1251
// lacks is written as its base letter (base::utf8ToCp1251Folded); a
// transcription in IPA is left out. `reserve` is an upper
// bound of the base's size: memory that is reserved and never written costs
// nothing, and the base is never copied while it grows.
// A word list's base begins with the marker record that the word-list
// extraction writes, unless its first record already is one.
class BaseBuilder {
public:
    explicit BaseBuilder(std::size_t reserve = 0, bool wordList = false);
    // Throws Error for the record after kMaxImportRecords.
    void add(int line, const std::array<std::string_view, kTargetCount>& fields);
    // Throws Error when no record held any text.
    ImportedBase finish();

private:
    void addLine(int line, const std::array<std::string_view, kTargetCount>& fields);
    ImportedBase base_;
    std::string cell_;
    bool wordList_;
    bool first_ = true;
};

// The marker record the word-list extraction writes, in UTF-8.
SourceRecord wordListMarker();

ImportedBase buildBase(const std::vector<SourceRecord>& records, bool wordList = false);
// The cell of a base that a source's field (UTF-8) for `target` becomes, as
// BaseBuilder writes it; `lost` counts what Windows-1251 cannot hold.
std::string importedCell(int target, std::string_view utf8, int* lost = nullptr);

// Whether a pronunciation is written in IPA (its letters and marks, such as
// ə, ʃ, ˈ, ː, æ, θ) rather than in Cyrillic letters.
bool isIpa(std::string_view utf8);

// "N знака ... на редове 3, 8, 12" for the learner, or "" when nothing was lost.
std::string lostCharsReport(const ImportedBase& base);
// What the learner is told before the base is written: the lost characters,
// the pronunciations left out and the counters that are no integers, a line
// each; "" when all is well.
std::string importReport(const ImportedBase& base);

} // namespace exchange
