#pragma once
// A parser of comma-, semicolon- or TAB-separated text (UTF-8 bytes, read as
// they are): a field that begins with a double quote runs to the next lone
// quote, a doubled quote inside it stands for one quote, and separators and
// line ends inside it belong to the field. A quote elsewhere in a field is an
// ordinary character.
#include "exchange/Error.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

struct CsvRow {
    int line = 0; // the line the record begins on, counted from 1
    std::vector<std::string> fields;
};

// A vocabulary has a few columns; the column boxes of the import offer each.
inline constexpr std::size_t kMaxCsvColumns = 1000;

// Lines of the form "#key:value" at the start of a text are no records: they
// say how to read it, as Anki's plain-text export writes them ("#separator:tab",
// "#html:true", "#columns:...") and as our own export does ("#base:words").
// So are the lines "Title:" and "Author:" (and their Bulgarian words) that
// begin the CSV of KDE's vocabulary programs, followed by a separator and
// the text.
struct TextHeaderLine {
    std::string key; // a-z in small letters
    std::string value;
};
struct TextHeader {
    std::vector<TextHeaderLine> lines;
    std::size_t length = 0; // the bytes they take, line ends included
    int lineCount = 0;
    // The value of `key`, or nullptr.
    const std::string* find(std::string_view key) const;
};
// A text holds no more than this many header lines; a line past them is a record.
inline constexpr std::size_t kMaxHeaderLines = 64;
// The header lines at the start of the text (after a UTF-8 byte-order mark).
TextHeader readTextHeader(std::string_view text);

// Reads the records of a text one at a time, each field a view into the text,
// or into the reader's own buffer where a doubled quote was undone, valid
// until the next record is read.
//
// Records end at CR LF, a lone CR or a lone LF outside quotes; the last one
// needs no line end. Empty lines hold no record. A UTF-8 byte-order mark and
// the header lines at the start are skipped. Throws Error for a quote left open at the end
// of the text, for a character other than a blank, the separator or a line
// end after a closing quote, and for a record of more than kMaxCsvColumns
// fields.
//
// A card separator other than 0 ends a record too, outside quotes, as
// Quizlet's export between cards can ("dog<TAB>куче;cat<TAB>котка").
class CsvReader {
public:
    CsvReader(std::string_view text, char separator, char cardSeparator = 0);
    // The next record; false at the end of the text.
    bool next();
    int line() const { return line_; }
    const std::vector<std::string_view>& fields() const { return fields_; }
    // The bytes read so far, of size().
    std::size_t offset() const { return i_; }
    std::size_t size() const { return text_.size(); }

private:
    struct Span {
        bool own; // in unquoted_, else in the text
        std::size_t start, length;
    };
    void skipLineEnd();
    void skipRecordEnd();
    bool isLineEnd(std::size_t k) const { return text_[k] == '\r' || text_[k] == '\n'; }
    bool isRecordEnd(std::size_t k) const {
        return isLineEnd(k) || (cardSeparator_ != 0 && text_[k] == cardSeparator_);
    }
    Span quotedField();

    std::string_view text_;
    char separator_;
    char cardSeparator_;
    std::size_t i_ = 0;
    int line_ = 0;     // of the record last read
    int nextLine_ = 1; // of the text at i_
    std::vector<Span> spans_;
    std::string unquoted_;
    std::vector<std::string_view> fields_;
};

// Every record of the text, as CsvReader reads them.
std::vector<CsvRow> parseCsv(std::string_view text, char separator, char cardSeparator = 0);

// The card separator of a text written on one line with ';' between its
// cards, each of which holds the separator (another character): ';', else 0.
char detectCardSeparator(std::string_view text, char separator);

// The separators of a text written on one line whose cards end at a mark
// other than a line end, as Quizlet's export with its own separators writes
// it ("dog|куче#cat|котка"): of the pairs of marks (TAB and punctuation that
// ends no sentence), the one that splits the text into the most cards, two
// at least, each holding the term separator exactly once. A card separator
// is never next to a blank: there it is the punctuation of a text. A
// separator or a card separator given is kept; nullopt when no pair fits.
struct CardSeparators {
    char separator;
    char card;
    bool operator==(const CardSeparators&) const = default;
};
std::optional<CardSeparators> detectOneLineSeparators(std::string_view text,
                                                      std::optional<char> separator = std::nullopt,
                                                      std::optional<char> card = std::nullopt);
// Whether `mark` may be a card separator of such a text.
bool isCardMark(char mark);

// The separator the header names ("#separator:" with "tab", "comma",
// "semicolon", "pipe", "space", "colon" or the character itself), else that
// of the first record: TAB when it holds one outside quotes, else whichever
// of ';' and ',' it holds more often, ',' on a tie.
char detectSeparator(std::string_view text);

} // namespace exchange
