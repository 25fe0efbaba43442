#include "exchange/Export.h"

#include "base/Cp1251.h"
#include "base/Files.h"
#include "base/Messages.h"
#include "base/QuestionBase.h"
#include "base/Record.h"
#include "base/Text.h"
#include "exchange/ApkgWriter.h"
#include "exchange/Error.h"
#include "exchange/Import.h"
#include "exchange/KvtmlWriter.h"
#include "exchange/TsvWriter.h"

namespace exchange {

bool isExportedRow(const base::Grid& table, int row) {
    return base::isSavedRow(table, row) && !base::isWordListMarker(table, row);
}

std::optional<ExportKind> exportKindOf(const std::string& path) {
    const std::string ext = lowerExtension(path);
    if (ext == "kvtml") return ExportKind::Kvtml;
    if (ext == "tsv" || ext == "tab" || ext == "txt") return ExportKind::Tsv;
    if (ext == "apkg") return ExportKind::Apkg;
    return std::nullopt;
}

ExportResult exportTable(const base::Grid& table, const std::string& path, std::string_view title) {
    const auto kind = exportKindOf(path);
    if (!kind) throw Error(base::fillIn(msg::kUnknownExportKind, {path}));
    ExportResult result;
    for (int r = 1; r < table.rowCount(); ++r)
        result.records += isExportedRow(table, r);
    const std::string text = *kind == ExportKind::Kvtml  ? kvtmlText(table, title, &result.replaced)
                             : *kind == ExportKind::Apkg ? apkgBytes(table, title)
                                                         : tsvText(table);
    base::writeWholeFile(path, text);
    return result;
}

} // namespace exchange
