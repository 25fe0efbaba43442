#pragma once
// Import and export as whole steps, shared by the windows and the command
// line: a source file read into records, a table written for another program.
#include "exchange/Import.h"
#include "exchange/Kvtml.h"

#include <string>
#include <vector>

namespace ui {

struct ImportSource {
    exchange::ImportKind kind = exchange::ImportKind::Csv;
    std::string text; // the file's text, in UTF-8
    // The file's bytes when they were read as Windows-1251, else empty: the
    // text is the bytes.
    std::string raw;
    exchange::TextEncoding encoding = exchange::TextEncoding::Utf8;
    std::string_view bytes() const { return raw.empty() ? text : raw; }
    exchange::CsvSource csv;       // the records by column with the guessed choice
    exchange::KvtmlDocument kvtml; // KDE's vocabulary XML: its category and identifiers
    // A vocabulary's columns, named (UTF-8), in groups of `languageGroup` for
    // each language; a CSV text's have no names but its header's.
    std::vector<std::string> columnNames;
    int languageGroup = 0;
};

// Reads and checks the file (by its content and name); throws
// exchange::Error for text it cannot take, the open error when unreadable,
// exchange::Cancelled when `progress` cancels.
// A CSV text is read with `separator` and `encoding` when they are given,
// else with the guessed ones.
ImportSource readImportSource(const std::string& path,
                              const exchange::ImportProgress* progress = nullptr,
                              std::optional<char> separator = std::nullopt,
                              std::optional<exchange::TextEncoding> encoding = std::nullopt);
// The source read again as `encoding`: throws exchange::Error when it is no
// such text.
ImportSource reencoded(const ImportSource& source, exchange::TextEncoding encoding);

// The kind of base suggested for `rows` under `choice`: what the file says
// (a vocabulary's word-list category, our export's header line), else what
// the records look like.
exchange::KindHint suggestedKind(const ImportSource& source, const exchange::CsvRows& rows,
                                 const exchange::CsvChoice& choice);

// The base of the source's records, a CSV text's with the columns `choice`
// gives, built one record at a time.
exchange::ImportedBase importBase(const ImportSource& source, const exchange::CsvChoice& choice,
                                  const exchange::ImportProgress* progress = nullptr);

// The vocabulary's title in an export: the file's name without folder and
// extension (UTF-8).
std::string titleOf(const std::string& path);

} // namespace ui
