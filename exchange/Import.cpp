#include "exchange/Import.h"

#include "base/Cp1251.h"
#include "base/Files.h"
#include "base/Integer.h"
#include "base/Messages.h"
#include "base/Record.h"
#include "base/Search.h"
#include "base/Text.h"
#include "exchange/Error.h"
#include "exchange/Html.h"
#include "tools/WordList.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sys/stat.h>

namespace exchange {

namespace {

// The length of the UTF-8 sequence at text[i], or 0 when it is not valid UTF-8
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) return 1;
    std::size_t len;
    char32_t cp;
    if ((b & 0xE0) == 0xC0) {
        len = 2;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    if (i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Known column names, folded; each with the target it names.
struct HeaderName {
    std::string folded;
    int target;
};

const std::vector<HeaderName>& headerNames() {
    static const std::vector<HeaderName> names = [] {
        const std::pair<const char*, int> utf8[] = {
            {"english", English},
            {"en", English},
            {"eng", English},
            {"английски", English},
            {"англ", English},
            {"front", English},
            {"bulgarian", Bulgarian},
            {"bg", Bulgarian},
            {"bul", Bulgarian},
            {"български", Bulgarian},
            {"бълг", Bulgarian},
            {"back", Bulgarian},
            {"transcription", Transcription},
            {"pronunciation", Transcription},
            {"транскрипция", Transcription},
            {"произношение", Transcription},
            {"брояч 1", EnglishCounter},
            {"брояч 2", BulgarianCounter},
            {"english counter", EnglishCounter},
            {"bulgarian counter", BulgarianCounter},
        };
        std::vector<HeaderName> out;
        for (const auto& [name, target] : utf8)
            out.push_back({base::foldCase(base::utf8ToCp1251(name)), target});
        return out;
    }();
    return names;
}

bool isCounterValue(std::string_view text) {
    return text.empty() || base::tryStrToInt(text).has_value();
}

// Whether the first letter of a text (UTF-8) is a Cyrillic one.
bool beginsInCyrillic(std::string_view text) {
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') return false;
        // Lead bytes of U+0400-U+04FF, and of the Latin letters U+00C0-U+017F.
        if (b >= 0xD0 && b <= 0xD3) return true;
        if (b >= 0xC3 && b <= 0xC5) return false;
    }
    return false;
}

bool isLongCard(std::string_view text) {
    int words = 0;
    bool inWord = false;
    for (const char ch : text) {
        const bool blank = static_cast<unsigned char>(ch) <= ' ';
        if (!blank && !inWord && ++words > kShortCardWords) return true;
        inWord = !blank;
    }
    return false;
}

} // namespace

bool writtenInCyrillic(const CsvRows& rows, std::size_t column) {
    return column < rows.cyrillicCells.size() &&
           rows.cyrillicCells[column] * 2 > rows.filledCells[column];
}

std::string importedCounter(std::string_view cell) {
    std::string trimmed = base::trim(std::string(cell));
    if (!trimmed.empty() && isCounterValue(trimmed)) return trimmed;
    if (trimmed.empty() && cell.find_first_not_of(' ') == std::string_view::npos) return {};
    return std::string(cell);
}

std::string lowerExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return base::lowerAscii(path.substr(dot + 1));
}

std::string readImportFile(const std::string& path) {
    const std::string name = base::resolveName(path);
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) throw Error(base::fillIn(msg::kNotRegularFile, {path}));
        if (st.st_size > kMaxImportBytes)
            throw Error(
                base::fillIn(msg::kTooLarge, {path, std::to_string(kMaxImportBytes >> 20)}));
    }
    return base::readChosenFile(name);
}

ImportKind importKindOf(const std::string& path, std::string_view bytes) {
    const std::string ext = lowerExtension(path);
    if (ext == "kvtml") return ImportKind::Kvtml;
    if (ext == "apkg" || ext == "colpkg") return ImportKind::Apkg;
    if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4) &&
        bytes.substr(0, 1u << 16).find("collection.anki2") != std::string_view::npos)
        return ImportKind::Apkg;
    // XML whose root is <kvtml>: the root's name comes after the prolog.
    const std::string_view head = bytes.substr(0, 4096);
    const std::size_t start = head.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (start != std::string_view::npos && head[start] == '<' && head.find("<kvtml") != head.npos)
        return ImportKind::Kvtml;
    return ImportKind::Csv;
}

ImportSteps::ImportSteps(const ImportProgress* report, std::size_t total, int from, int to)
    : report_(report && *report ? report : nullptr), total_(std::max<std::size_t>(total, 1)),
      from_(from), to_(to) {
    if (!report_) next_ = static_cast<std::size_t>(-1);
}

void ImportSteps::report(std::size_t done) {
    const auto span = static_cast<std::size_t>(to_ - from_);
    const std::size_t part = std::min(std::min(done, total_) * span / total_, span - 1);
    const int step = from_ + static_cast<int>(part);
    if (step != last_) {
        last_ = step;
        if (!(*report_)(step)) throw Cancelled{};
    }
    // The first unit of the next thousandth.
    next_ =
        part + 1 >= span ? static_cast<std::size_t>(-1) : ((part + 1) * total_ + span - 1) / span;
}

void checkUtf8Text(std::string_view bytes, ImportSteps* steps) {
    int line = 1;
    for (std::size_t i = 0; i < bytes.size();) {
        if (steps) steps->at(i);
        const char ch = bytes[i];
        if (ch == '\0') throw Error(base::fillIn(msg::kNulByte, {std::to_string(line)}));
        if (ch == '\n' || (ch == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) ++line;
        const std::size_t len = utf8SequenceLength(bytes, i);
        if (len == 0) throw Error(base::fillIn(msg::kNotUtf8, {std::to_string(line)}));
        i += len;
    }
}

int targetOfHeaderName(std::string_view cell) {
    const std::string folded = base::foldCase(base::trim(base::utf8ToCp1251(cell)));
    for (const auto& name : headerNames())
        if (name.folded == folded) return name.target;
    return -1;
}

bool looksLikeHeader(const CsvRow& first) {
    // Two names of one field ("English", "английски") make no header: a
    // record of a vocabulary can hold them.
    std::array<bool, kTargetCount> named{};
    for (const auto& cell : first.fields)
        if (const int target = targetOfHeaderName(cell); target >= 0)
            named[static_cast<std::size_t>(target)] = true;
    return std::count(named.begin(), named.end(), true) >= 2;
}

std::string columnsLeftOut(const CsvRows& rows, const CsvChoice& choice,
                           const std::vector<std::string>& names, const std::vector<int>& ignored) {
    std::string out;
    for (std::size_t c = 0; c < rows.filledCells.size(); ++c) {
        const int column = static_cast<int>(c);
        // A header's own cell is no text of the column.
        const std::size_t header = choice.header && !rows.first.empty() &&
                                           c < rows.front().fields.size() &&
                                           !rows.front().fields[c].empty()
                                       ? 1
                                       : 0;
        if (rows.filledCells[c] <= header ||
            std::find(choice.columns.begin(), choice.columns.end(), column) !=
                choice.columns.end() ||
            std::find(ignored.begin(), ignored.end(), column) != ignored.end())
            continue;
        if (!out.empty()) out += ", ";
        out += std::to_string(c + 1);
        std::string name = c < names.size() ? names[c] : "";
        if (name.empty() && choice.header && !rows.first.empty() && c < rows.front().fields.size())
            name = base::trim(rows.front().fields[c]);
        if (!name.empty()) out += " (" + name + ")";
    }
    return out;
}

std::string columnsLeftOutReport(const CsvRows& rows, const CsvChoice& choice,
                                 const std::vector<std::string>& names,
                                 const std::vector<int>& ignored) {
    const std::string columns = columnsLeftOut(rows, choice, names, ignored);
    return columns.empty() ? "" : base::fillIn(msg::kColumnsLeftOut, {columns});
}

namespace {

template <typename Fields> void addRecord(CsvRows& rows, int line, const Fields& fields) {
    if (rows.first.size() <= kPreviewRecords)
        rows.first.push_back({line, {fields.begin(), fields.end()}});
    ++rows.count;
    rows.withText +=
        std::any_of(fields.begin(), fields.end(), [](const auto& f) { return !f.empty(); });
    rows.width = std::max(rows.width, static_cast<int>(fields.size()));
    if (rows.longCells.size() < fields.size()) rows.longCells.resize(fields.size());
    for (std::size_t c = 0; c < fields.size(); ++c) {
        rows.longCells[c] += isLongCard(fields[c]);
        rows.htmlCells += looksLikeHtml(fields[c]);
    }
    if (rows.filledCells.size() < fields.size()) rows.filledCells.resize(fields.size());
    if (rows.cyrillicCells.size() < fields.size()) rows.cyrillicCells.resize(fields.size());
    for (std::size_t c = 0; c < fields.size(); ++c) {
        rows.filledCells[c] += !fields[c].empty();
        rows.cyrillicCells[c] += beginsInCyrillic(fields[c]);
    }
    for (std::size_t c = 3; c < 5 && c < fields.size(); ++c) {
        const std::string value = base::trim(fields[c]);
        if (value.empty()) continue;
        ++(base::tryStrToInt(value) ? rows.counterInts : rows.counterOthers)[c - 3];
        rows.counters[c - 3] = rows.counterInts[c - 3] > rows.counterOthers[c - 3];
    }
}

} // namespace

void addCsvRecord(CsvRows& rows, int line, const std::vector<std::string_view>& fields) {
    addRecord(rows, line, fields);
}

ColumnMapping swapLanguages(const ColumnMapping& columns, int group) {
    ColumnMapping out = columns;
    std::swap(out[English], out[Bulgarian]);
    const int english = out[English], bulgarian = out[Bulgarian];
    if (group > 0 && english >= 0 && bulgarian >= 0) {
        // The other parts of each language's group go with the language.
        const int from = bulgarian / group, to = english / group;
        for (const int t : {Transcription, EnglishCounter, BulgarianCounter}) {
            int& c = out[static_cast<std::size_t>(t)];
            if (c < 0) continue;
            if (c / group == from)
                c = to * group + c % group;
            else if (c / group == to)
                c = from * group + c % group;
        }
    }
    return out;
}

bool firstIsWordListMarker(const CsvRows& rows, const CsvChoice& choice) {
    const std::size_t first = choice.header ? 1 : 0;
    const int english = choice.columns[English];
    if (rows.first.size() <= first || english < 0) return false;
    const auto& fields = rows.first[first].fields;
    return static_cast<std::size_t>(english) < fields.size() &&
           base::isWordList(base::utf8ToCp1251(fields[static_cast<std::size_t>(english)]));
}

bool looksLikeWordList(const CsvRows& rows, const CsvChoice& choice) {
    if (firstIsWordListMarker(rows, choice)) return true;
    const std::size_t header = choice.header && rows.withText > 0 ? 1 : 0;
    const std::size_t records = rows.withText - header;
    if (records == 0 || choice.columns[English] < 0) return false;
    for (const int c : {choice.columns[English], choice.columns[Bulgarian]}) {
        if (c < 0 || static_cast<std::size_t>(c) >= rows.longCells.size()) continue;
        if (rows.longCells[static_cast<std::size_t>(c)] * 10 > records) return false;
    }
    return true;
}

CsvRows csvRows(std::string_view text, char separator, ImportSteps* steps, char cardSeparator) {
    CsvRows rows;
    CsvReader reader(text, separator, cardSeparator);
    while (reader.next()) {
        addRecord(rows, reader.line(), reader.fields());
        if (steps) steps->at(reader.offset());
    }
    return rows;
}

CsvRows csvRows(const std::vector<CsvRow>& all) {
    CsvRows rows;
    for (const auto& row : all)
        addRecord(rows, row.line, row.fields);
    return rows;
}

int columnCount(const std::vector<CsvRow>& rows) {
    return csvRows(rows).width;
}

ColumnMapping defaultColumns(const CsvRows& rows, bool header) {
    ColumnMapping columns = kNoColumns;
    if (rows.empty()) return columns;
    if (header) {
        const auto& names = rows.front().fields;
        for (std::size_t c = 0; c < names.size(); ++c) {
            const int target = targetOfHeaderName(names[c]);
            if (target >= 0 && columns[static_cast<std::size_t>(target)] < 0)
                columns[static_cast<std::size_t>(target)] = static_cast<int>(c);
        }
        return columns;
    }
    for (int c = 0; c < std::min(rows.width, 3); ++c)
        columns[static_cast<std::size_t>(c)] = c;
    for (int c = 3; c < std::min(rows.width, 5); ++c)
        if (rows.counters[static_cast<std::size_t>(c - 3)])
            columns[static_cast<std::size_t>(c)] = c;
    return columns;
}

ColumnMapping defaultColumns(const std::vector<CsvRow>& rows, bool header) {
    return defaultColumns(csvRows(rows), header);
}

namespace {

// A record that holds many cards: more fields than a base's line holds, more
// text than a card does, or a mark that could end cards standing often
// between words.
bool holdsManyCards(const CsvRow& record, int width) {
    if (width > kTargetCount + 1) return true;
    std::size_t bytes = 0;
    std::array<std::size_t, 256> marks{};
    for (const std::string& field : record.fields) {
        bytes += field.size();
        for (std::size_t i = 0; i < field.size(); ++i)
            if (isCardMark(field[i]) && (i == 0 || field[i - 1] != ' ') &&
                (i + 1 == field.size() || field[i + 1] != ' '))
                ++marks[static_cast<unsigned char>(field[i])];
    }
    return bytes > kSwallowedBytes ||
           *std::max_element(marks.begin(), marks.end()) >= kSwallowedMarks;
}

} // namespace

std::string swallowedWarning(const CsvRows& rows) {
    if (rows.count != 1 || rows.first.empty() || !holdsManyCards(rows.front(), rows.width))
        return "";
    if (rows.width == 1) return std::string(msg::kOneRecordOneFieldSwallows);
    return base::fillIn(msg::kOneRecordSwallows, {std::to_string(rows.width)});
}

KindHint kindHint(const CsvRows& rows, const CsvChoice& choice, std::optional<bool> said) {
    if (said) return *said ? KindHint::SaidWords : KindHint::SaidSentences;
    if (firstIsWordListMarker(rows, choice)) return KindHint::Marker;
    return looksLikeWordList(rows, choice) ? KindHint::ShortCards : KindHint::Sentences;
}

std::optional<bool> saidWordList(const TextHeader& header) {
    const std::string* kind = header.find("base");
    if (!kind) return std::nullopt;
    const std::string value = base::lowerAscii(base::trim(*kind));
    if (value == kBaseWords) return true;
    if (value == kBaseSentences) return false;
    return std::nullopt;
}

std::vector<SourceRecord> csvRecords(const std::vector<CsvRow>& rows, const CsvChoice& choice) {
    std::vector<SourceRecord> records;
    records.reserve(rows.size());
    for (std::size_t r = choice.header ? 1 : 0; r < rows.size(); ++r) {
        SourceRecord record;
        record.line = rows[r].line;
        const auto fields = mappedFields(rows[r].fields, choice.columns);
        for (std::size_t t = 0; t < fields.size(); ++t)
            record.fields[t] = choice.html ? htmlToText(fields[t]) : std::string(fields[t]);
        records.push_back(std::move(record));
    }
    return records;
}

SourceRecord wordListMarker() {
    const std::string header = base::cp1251ToUtf8(tools::wordListHeader());
    const std::size_t first = header.find('\t');
    const std::size_t second = header.find('\t', first + 1);
    SourceRecord record;
    record.fields[English] = header.substr(0, first);
    record.fields[Bulgarian] = header.substr(first + 1, second - first - 1);
    record.fields[Transcription] = header.substr(second + 1);
    return record;
}

BaseBuilder::BaseBuilder(std::size_t reserve, bool wordList) : wordList_(wordList) {
    base_.bytes.reserve(reserve + (wordList ? 32 : 0));
}

void BaseBuilder::add(int line, const std::array<std::string_view, kTargetCount>& fields) {
    // A record with no text, blank counters aside, is none.
    bool text = false;
    for (int t = 0; t < kTargetCount && !text; ++t) {
        const std::string_view f = fields[static_cast<std::size_t>(t)];
        text =
            t == EnglishCounter || t == BulgarianCounter ? !importedCounter(f).empty() : !f.empty();
    }
    if (!text) return;
    if (first_) {
        first_ = false;
        if (wordList_ && !base::isWordList(base::utf8ToCp1251(fields[English]))) {
            const SourceRecord marker = wordListMarker();
            addLine(0, mappedFields(marker.fields, {English, Bulgarian, Transcription, -1, -1}));
        }
    }
    addLine(line, fields);
}

void BaseBuilder::addLine(int line, const std::array<std::string_view, kTargetCount>& fields) {
    if (base_.records == kMaxImportRecords)
        throw Error(base::fillIn(msg::kTooManyRecords,
                                 {std::to_string(kMaxImportRecords), std::to_string(line)}));
    int lost = 0;
    bool counters = true;
    for (int t = 0; t < kTargetCount; ++t) {
        const std::string_view field = fields[static_cast<std::size_t>(t)];
        if (t == Transcription && isIpa(field)) base_.ipaLines.push_back(line);
        cell_ = importedCell(t, field, &lost);
        if (t == EnglishCounter || t == BulgarianCounter)
            counters = counters && isCounterValue(cell_);
        base_.bytes += cell_;
        base_.bytes += '\t';
    }
    if (!counters) base_.badCounterLines.push_back(line);
    base_.bytes += "\r\n";
    ++base_.records;
    if (lost > 0) {
        base_.lostChars += lost;
        if (base_.lostLines.empty() || base_.lostLines.back() != line)
            base_.lostLines.push_back(line);
    }
}

ImportedBase BaseBuilder::finish() {
    if (base_.records == 0) throw Error(std::string(msg::kNoRecords));
    return std::move(base_);
}

ImportedBase buildBase(const std::vector<SourceRecord>& records, bool wordList) {
    BaseBuilder builder(0, wordList);
    for (const auto& record : records) {
        std::array<std::string_view, kTargetCount> fields;
        for (std::size_t t = 0; t < fields.size(); ++t)
            fields[t] = record.fields[t];
        builder.add(record.line, fields);
    }
    return builder.finish();
}

namespace {

// "3, 8, 12", the first twenty and how many more.
std::string lineNumbers(const std::vector<int>& lines) {
    constexpr std::size_t kShown = 20;
    std::string out;
    for (std::size_t i = 0; i < lines.size() && i < kShown; ++i)
        out += (i ? ", " : "") + std::to_string(lines[i]);
    if (lines.size() > kShown)
        out += base::fillIn(msg::kAndMore, {std::to_string(lines.size() - kShown)});
    return out;
}

} // namespace

std::string lostCharsReport(const ImportedBase& base) {
    if (base.lostChars == 0) return "";
    const std::string lines = lineNumbers(base.lostLines);
    const std::string_view text = base.lostChars == 1          ? msg::kLostOneChar
                                  : base.lostLines.size() == 1 ? msg::kLostCharsOneLine
                                                               : msg::kLostChars;
    return base::fillIn(text, {std::to_string(base.lostChars), lines});
}

std::string importedCell(int target, std::string_view utf8, int* lost) {
    if (target == Transcription && isIpa(utf8)) return "";
    std::string cell = base::fieldText(base::utf8ToCp1251Folded(utf8, lost));
    if (target == EnglishCounter || target == BulgarianCounter) return importedCounter(cell);
    return cell;
}

bool isIpa(std::string_view utf8) {
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        const auto a = static_cast<unsigned char>(utf8[i]);
        const auto b = static_cast<unsigned char>(utf8[i + 1]);
        // U+0250-U+02FF: the IPA letters and the marks of stress and length.
        if ((a == 0xC9 && b >= 0x90) || a == 0xCA || a == 0xCB) return true;
        // æ, ð, θ and ŋ, which no Cyrillic transcription holds.
        if ((a == 0xC3 && (b == 0xA6 || b == 0xB0)) || (a == 0xCE && b == 0xB8) ||
            (a == 0xC5 && b == 0x8B))
            return true;
    }
    return false;
}

std::string importReport(const ImportedBase& base) {
    std::string report = lostCharsReport(base);
    if (!base.ipaLines.empty()) {
        if (!report.empty()) report += '\n';
        report +=
            base::fillIn(base.ipaLines.size() == 1 ? msg::kIpaLeftOutOneLine : msg::kIpaLeftOut,
                         {lineNumbers(base.ipaLines)});
    }
    if (!base.badCounterLines.empty()) {
        if (!report.empty()) report += '\n';
        report += base::fillIn(base.badCounterLines.size() == 1 ? msg::kBadCounterOneLine
                                                                : msg::kBadCounters,
                               {lineNumbers(base.badCounterLines)});
    }
    return report;
}

} // namespace exchange
