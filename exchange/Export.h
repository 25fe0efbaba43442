#pragma once
// Export of the question table for other vocabulary programs: the rows it
// writes, and the writer the file's name chooses (KDE's vocabulary XML, UTF-8
// text with TABs or Anki's package).
#include "base/Grid.h"

#include <optional>
#include <string>
#include <string_view>

namespace exchange {

// The rows an export writes: the saved rows, a word list's marker left out,
// for it is no word to learn elsewhere.
bool isExportedRow(const base::Grid& table, int row);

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
