#include "exchange/CsvReader.h"

#include "base/Messages.h"
#include "base/Text.h"

#include <array>

namespace exchange {

namespace {

std::string_view withoutBom(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

Error lineError(std::string_view text, int line) {
    return Error(base::fillIn(text, {std::to_string(line)}));
}

std::string_view withoutSeparator(std::string_view value) {
    if (!value.empty() && (value[0] == ',' || value[0] == ';' || value[0] == '\t'))
        value.remove_prefix(1);
    return value;
}

// "#key:" with a key of letters and blanks, or a peer's "Title:" or "Author:".
std::size_t headerKeyLength(std::string_view line) {
    for (const std::string_view peer : {"Title:", "Author:", "Заглавие:", "Автор:"})
        if (line.substr(0, peer.size()) == peer) return peer.size() - 1;
    if (line.size() < 3 || line[0] != '#') return 0;
    std::size_t k = 1;
    while (k < line.size() && k < 40 &&
           ((line[k] >= 'a' && line[k] <= 'z') || (line[k] >= 'A' && line[k] <= 'Z') ||
            (line[k] == ' ' && k > 1)))
        ++k;
    return k > 1 && k < line.size() && line[k] == ':' ? k : 0;
}

} // namespace

const std::string* TextHeader::find(std::string_view key) const {
    for (const auto& line : lines)
        if (line.key == key) return &line.value;
    return nullptr;
}

TextHeader readTextHeader(std::string_view text) {
    const std::size_t bom = text.size() - withoutBom(text).size();
    TextHeader header;
    std::size_t i = bom;
    while (header.lines.size() < kMaxHeaderLines && i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        const std::string_view line = text.substr(i, end - i);
        const std::size_t key = headerKeyLength(line);
        if (key == 0) break;
        if (line[0] == '#')
            header.lines.push_back(
                {base::lowerAscii(line.substr(1, key - 1)), base::trim(line.substr(key + 1))});
        else // "Title:<separator>text"
            header.lines.push_back(
                {line.rfind("Title", 0) == 0 || line.rfind("Заглавие", 0) == 0 ? "title" : "author",
                 base::trim(withoutSeparator(line.substr(key + 1)))});
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        i = end < text.size() ? end + 1 : end;
        ++header.lineCount;
        // Our own export's last header line: what follows are records.
        if (header.lines.back().key == "base") break;
    }
    header.length = i - bom;
    return header;
}

CsvReader::CsvReader(std::string_view text, char separator, char cardSeparator)
    : text_(withoutBom(text)), separator_(separator),
      cardSeparator_(cardSeparator == separator || cardSeparator == '"' ? 0 : cardSeparator) {
    const TextHeader header = readTextHeader(text_);
    i_ = header.length;
    nextLine_ += header.lineCount;
}

// Steps over one line end at i_ (CR LF counts as one) and counts it.
void CsvReader::skipLineEnd() {
    if (text_[i_] == '\r' && i_ + 1 < text_.size() && text_[i_ + 1] == '\n') ++i_;
    ++i_;
    ++nextLine_;
}

// A field that begins with a quote at i_: a view between the quotes unless a
// doubled quote inside has to be undone.
CsvReader::Span CsvReader::quotedField() {
    const std::size_t n = text_.size();
    const int opened = nextLine_;
    ++i_;
    const std::size_t begin = i_;
    bool own = false;
    std::size_t ownStart = 0;
    for (;;) {
        if (i_ >= n) throw lineError(msg::kQuoteNotClosed, opened);
        const char ch = text_[i_];
        if (ch == '"') {
            if (i_ + 1 < n && text_[i_ + 1] == '"') {
                if (!own) {
                    own = true;
                    ownStart = unquoted_.size();
                    unquoted_.append(text_.substr(begin, i_ - begin));
                }
                unquoted_ += '"';
                i_ += 2;
                continue;
            }
            const std::size_t length = own ? unquoted_.size() - ownStart : i_ - begin;
            ++i_;
            return {own, own ? ownStart : begin, length};
        }
        if (isLineEnd(i_)) {
            const std::size_t start = i_;
            skipLineEnd();
            if (own) unquoted_.append(text_.substr(start, i_ - start));
            continue;
        }
        if (own) unquoted_ += ch;
        ++i_;
    }
}

void CsvReader::skipRecordEnd() {
    if (isLineEnd(i_))
        skipLineEnd();
    else
        ++i_;
}

bool CsvReader::next() {
    const std::size_t n = text_.size();
    while (i_ < n && isRecordEnd(i_)) // empty lines
        skipRecordEnd();
    if (i_ >= n) return false;
    line_ = nextLine_;
    spans_.clear();
    unquoted_.clear();
    for (;;) {
        if (spans_.size() == kMaxCsvColumns)
            throw Error(base::fillIn(msg::kTooManyColumns,
                                     {std::to_string(line_), std::to_string(kMaxCsvColumns)}));
        if (i_ < n && text_[i_] == '"') {
            spans_.push_back(quotedField());
            while (i_ < n && text_[i_] == ' ' && separator_ != ' ')
                ++i_;
            if (i_ < n && text_[i_] != separator_ && !isRecordEnd(i_))
                throw lineError(msg::kAfterClosingQuote, nextLine_);
        } else {
            const std::size_t start = i_;
            while (i_ < n && text_[i_] != separator_ && !isRecordEnd(i_))
                ++i_;
            spans_.push_back({false, start, i_ - start});
        }
        if (i_ < n && text_[i_] == separator_) {
            ++i_;
            continue;
        }
        break;
    }
    if (i_ < n) skipRecordEnd();
    fields_.clear();
    const std::string_view own = unquoted_;
    for (const Span& s : spans_)
        fields_.push_back((s.own ? own : text_).substr(s.start, s.length));
    return true;
}

std::vector<CsvRow> parseCsv(std::string_view text, char separator, char cardSeparator) {
    std::vector<CsvRow> rows;
    CsvReader reader(text, separator, cardSeparator);
    while (reader.next()) {
        CsvRow row;
        row.line = reader.line();
        row.fields.assign(reader.fields().begin(), reader.fields().end());
        rows.push_back(std::move(row));
    }
    return rows;
}

char detectSeparator(std::string_view text) {
    text = withoutBom(text);
    const TextHeader header = readTextHeader(text);
    if (const std::string* named = header.find("separator")) {
        const std::string value = base::lowerAscii(*named);
        if (value == "tab" || value == "\t") return '\t';
        if (value == "comma") return ',';
        if (value == "semicolon") return ';';
        if (value == "pipe") return '|';
        if (value == "space") return ' ';
        if (value == "colon") return ':';
        if (value.size() == 1) return value[0];
    }
    text.remove_prefix(header.length);
    int tabs = 0, semicolons = 0, commas = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '"') quoted = !quoted; // a doubled quote toggles twice
        if (quoted) continue;
        if (ch == '\r' || ch == '\n') break;
        tabs += ch == '\t';
        semicolons += ch == ';';
        commas += ch == ',';
    }
    if (tabs > 0) return '\t';
    return semicolons > commas ? ';' : ',';
}

} // namespace exchange

namespace exchange {

char detectCardSeparator(std::string_view text, char separator) {
    text = withoutBom(text);
    text.remove_prefix(readTextHeader(text).length);
    if (separator == ';') return 0;
    const std::size_t end = text.find_first_of("\r\n");
    // One line of text, or one followed only by line ends.
    if (end != std::string_view::npos && text.find_first_not_of("\r\n", end) != text.npos) return 0;
    // Two cards or more, each holding the separator between its term and its definition.
    bool quoted = false, hasSeparator = false;
    int cards = 0;
    for (const char ch : text.substr(0, end)) {
        if (ch == '"') quoted = !quoted;
        if (quoted) continue;
        if (ch == ';') {
            if (!hasSeparator) return 0;
            ++cards;
            hasSeparator = false;
        }
        hasSeparator = hasSeparator || ch == separator;
    }
    cards += hasSeparator;
    return cards >= 2 ? ';' : 0;
}

} // namespace exchange

namespace exchange {

namespace {

// The marks that may stand between a card's term and its definition or between
// cards: no letter, digit, blank or quote, and none that ends a sentence or
// joins the words of one.
constexpr std::string_view kCardMarks = "\t,;|#~^*+=/\\:@$%&_<>[]{}`";

// The records of `text` read with the pair, when each holds two fields: their
// count, else 0.
std::size_t cardsOfTwoFields(std::string_view text, char separator, char card) {
    std::size_t cards = 0;
    try {
        CsvReader reader(text, separator, card);
        while (reader.next()) {
            if (reader.fields().size() != 2) return 0;
            ++cards;
        }
    } catch (const Error&) {
        return 0;
    }
    return cards;
}

} // namespace

bool isCardMark(char mark) {
    return mark != 0 && kCardMarks.find(mark) != std::string_view::npos;
}

std::optional<CardSeparators> detectOneLineSeparators(std::string_view text,
                                                      std::optional<char> separator,
                                                      std::optional<char> card) {
    const std::string_view whole = withoutBom(text);
    std::string_view body = whole.substr(readTextHeader(whole).length);
    const std::size_t end = body.find_first_of("\r\n");
    if (end != std::string_view::npos && body.find_first_not_of("\r\n", end) != body.npos)
        return std::nullopt;
    body = body.substr(0, end);
    // How often each mark occurs, and whether it ever stands next to a blank.
    std::array<std::size_t, 256> count{};
    std::array<bool, 256> byBlank{};
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto ch = static_cast<unsigned char>(body[i]);
        ++count[ch];
        if ((i > 0 && body[i - 1] == ' ') || (i + 1 < body.size() && body[i + 1] == ' '))
            byBlank[ch] = true;
    }
    const auto at = [&](char ch) { return static_cast<unsigned char>(ch); };
    const std::string_view terms = separator ? std::string_view(&*separator, 1) : kCardMarks;
    const std::string_view cards = card ? std::string_view(&*card, 1) : kCardMarks;
    std::optional<CardSeparators> best;
    std::size_t most = 1;
    for (const char t : terms) {
        if (count[at(t)] < 2) continue;
        for (const char c : cards) {
            if (c == t || c == '"' || c == '\r' || c == '\n' || count[at(c)] == 0 || byBlank[at(c)])
                continue;
            // Each card holds one term separator: there are no more cards than those.
            if (count[at(t)] <= most) continue;
            if (const std::size_t n = cardsOfTwoFields(whole, t, c); n > most) {
                most = n;
                best = CardSeparators{t, c};
            }
        }
    }
    return best;
}

} // namespace exchange
