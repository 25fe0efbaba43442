#pragma once
// Export of the question table for other vocabulary programs: KDE's
// vocabulary XML or UTF-8 text with TABs.
#include "base/Grid.h"

#include <optional>
#include <string>
#include <string_view>

namespace exchange {

// The rows an export writes: the saved rows, a word list's marker left out,
// for it is no word to learn elsewhere.
bool isExportedRow(const base::Grid& table, int row);

// Header lines that say the separator, the columns' names and the kind of base
// ("#separator:tab", "#html:false", "#columns:English<TAB>...", "#base:words"
// or "#base:sentences"), as Anki's plain text writes its own,
// then one line per exported row, ended by LF: English, Bulgarian,
// transcription and the two counters, separated by TABs, in UTF-8. A field that holds a double
// quote is put in quotes with its quotes doubled, so the import reads it back
// as it was.
std::string tsvText(const base::Grid& table);

enum class ExportKind { Kvtml, Tsv, Apkg };
// By the name's extension: ".kvtml", ".tsv", ".tab" and ".txt", or ".apkg"; none else.
std::optional<ExportKind> exportKindOf(const std::string& path);

struct ExportResult {
    int records = 0;
    int replaced = 0; // bytes no XML text may hold, written as "?"
};

// Writes the table's exported rows to `path` (through the one atomic writer) in
// the form its extension names; `title` (UTF-8) names the vocabulary. Throws
// Error for an unknown extension, the create error when it cannot write.
ExportResult exportTable(const base::Grid& table, const std::string& path, std::string_view title);

} // namespace exchange
