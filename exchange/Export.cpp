#include "exchange/Export.h"

#include "base/Cp1251.h"
#include "base/Files.h"
#include "base/Messages.h"
#include "base/QuestionBase.h"
#include "base/Record.h"
#include "base/Text.h"
#include "exchange/Apkg.h"
#include "exchange/Error.h"
#include "exchange/Import.h"
#include "exchange/Kvtml.h"

namespace exchange {

namespace {

// `quote` puts the field in quotes though it holds none.
void appendTsvField(std::string& out, std::string_view field, bool quote = false) {
    const std::string utf8 = base::cp1251ToUtf8(field);
    if (!quote && utf8.find('"') == std::string::npos) {
        out += utf8;
        return;
    }
    out += '"';
    for (const char ch : utf8) {
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
}

} // namespace

bool isExportedRow(const base::Grid& table, int row) {
    return base::isSavedRow(table, row) && !base::isWordListMarker(table, row);
}

std::string tsvText(const base::Grid& table) {
    std::string out = "#separator:tab\n#html:false\n"
                      "#columns:English\tBulgarian\tTranscription\tEnglish counter\tBulgarian "
                      "counter\n#base:";
    out += base::isWordListMarker(table, 1) ? kBaseWords : kBaseSentences;
    out += '\n';
    bool first = true;
    for (int r = 1; r < table.rowCount(); ++r) {
        if (!isExportedRow(table, r)) continue;
        // A first record that reads as one more header line ("#tag:x") is quoted.
        const bool quote =
            first &&
            readTextHeader(base::cp1251ToUtf8(table.field(base::kEnglishCol, r)) + "\n").lineCount >
                0;
        first = false;
        for (int c = base::kEnglishCol; c <= base::kBulgarianCounterCol; ++c) {
            if (c > base::kEnglishCol) out += '\t';
            appendTsvField(out, table.field(c, r), quote && c == base::kEnglishCol);
        }
        out += '\n';
    }
    return out;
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
