#pragma once
// Import and export as whole steps, shared by the windows and the command
// line: a source file read into records, a table written for another program.
#include "exchange/CsvSource.h"
#include "exchange/Import.h"
#include "exchange/Kvtml.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// Reads the XML of KDE's vocabularies into the parts the rules work on. The
// reader is Qt's (ui/KvtmlReader), whose error texts the learner reads; the
// steps here are handed it.
class KvtmlXmlReader {
public:
    virtual ~KvtmlXmlReader() = default;
    // The document's category and identifiers, its entries read into the
    // rows of a preview and not kept.
    virtual KvtmlDocument head(std::string_view bytes, const ImportProgress* progress) const = 0;
    // The base of the document's records, its entries read one at a time.
    virtual ImportedBase base(std::string_view bytes, const KvtmlDocument& head,
                              const CsvChoice& choice, const ImportProgress* progress) const = 0;
};

struct ImportSource {
    ImportKind kind = ImportKind::Csv;
    std::string text; // the file's text, in UTF-8
    // The file's bytes when they were read as Windows-1251, else empty: the
    // text is the bytes.
    std::string raw;
    TextEncoding encoding = TextEncoding::Utf8;
    std::string_view bytes() const { return raw.empty() ? text : raw; }
    CsvSource csv;       // the records by column with the guessed choice
    KvtmlDocument kvtml; // KDE's vocabulary XML: its category and identifiers
    // A vocabulary's columns, named (UTF-8), in groups of `languageGroup` for
    // each language; a CSV text's have no names but its header's.
    std::vector<std::string> columnNames;
    int languageGroup = 0;
};

// Reads and checks the file (by its content and name), a vocabulary's XML
// with `xml`; throws Error for text it cannot take, the open error when
// unreadable, Cancelled when `progress` cancels.
// A CSV text is read with `separator`, `encoding` and `cardSeparator` when
// they are given, else with the guessed ones. A ZIP that is no Anki package
// is refused with what it is.
ImportSource readImportSource(const std::string& path, const KvtmlXmlReader& xml,
                              const ImportProgress* progress = nullptr,
                              std::optional<char> separator = std::nullopt,
                              std::optional<TextEncoding> encoding = std::nullopt,
                              std::optional<char> cardSeparator = std::nullopt);
// The source read again as `encoding`: throws Error when it is no
// such text.
ImportSource reencoded(const ImportSource& source, TextEncoding encoding);

// The source's records read with `separator` and `cardSeparator`: those it
// holds when it was read with them, else its text read again (the header
// and the HTML guessed anew), in the encoding it was read in.
CsvSource csvWith(const ImportSource& source, char separator, char cardSeparator);

// The kind of base suggested for `rows` under `choice`: what the file says
// (a vocabulary's word-list category, our export's header line), else what
// the records look like.
KindHint suggestedKind(const ImportSource& source, const CsvRows& rows, const CsvChoice& choice);

// The base of the source's records, a CSV text's with the columns `choice`
// gives, built one record at a time; a vocabulary's XML is read by `xml`.
ImportedBase importBase(const ImportSource& source, const CsvChoice& choice,
                        const KvtmlXmlReader& xml, const ImportProgress* progress = nullptr);

// The vocabulary's title in an export: the file's name without folder and
// extension (UTF-8).
std::string titleOf(const std::string& path);

} // namespace exchange
