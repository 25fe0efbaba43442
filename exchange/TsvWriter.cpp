#include "exchange/TsvWriter.h"

#include "base/Cp1251.h"
#include "base/QuestionBase.h"
#include "base/Record.h"
#include "exchange/CsvReader.h"
#include "exchange/Export.h"
#include "exchange/Import.h"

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

} // namespace exchange
