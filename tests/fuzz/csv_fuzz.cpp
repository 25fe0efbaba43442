// The CSV parser and the TSV export: any text either parses or is refused
// with an import error; what parses, written back with every field quoted,
// parses to the same records. The import's reading one record at a time
// agrees with the parse of all records: the same summary for the guess and
// the preview, the same base for any choice of columns (or both refused),
// and it holds at most six times the text on the heap. A one-line deck's
// guessed pair of separators reads cards of two fields. Any question table
// written as TSV reads back as the first five fields of its exported rows,
// byte for byte.
#include "FuzzSupport.h"

#include "base/Grid.h"
#include "base/Integer.h"
#include "base/QuestionBase.h"
#include "base/Text.h"
#include "exchange/CsvReader.h"
#include "exchange/CsvSource.h"
#include "exchange/Export.h"
#include "exchange/Import.h"
#include "exchange/TsvWriter.h"

namespace {

std::string quotedCsv(const std::vector<exchange::CsvRow>& rows, char separator) {
    std::string out;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.fields.size(); ++i) {
            if (i) out += separator;
            out += '"';
            for (const char ch : row.fields[i])
                out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
            out += '"';
        }
        out += "\r\n";
    }
    return out;
}

template <typename F> std::string errorOf(F&& work) {
    try {
        work();
    } catch (const exchange::Error& e) {
        return e.what();
    }
    return "";
}

std::vector<std::vector<std::string>> fieldsOf(const std::vector<exchange::CsvRow>& rows) {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : rows)
        out.push_back(row.fields);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto in = fuzz::parts(data, size, 3);
    const char separators[] = {',', ';', '\t'};
    const char separator = separators[fuzz::byteAt(in[0], 0) % 3];

    try {
        const auto rows = exchange::parseCsv(in[1], separator);
        int line = 0;
        for (const auto& row : rows) {
            FUZZ_CHECK(row.line > line);
            FUZZ_CHECK(!row.fields.empty());
            line = row.line;
        }
        const auto again = exchange::parseCsv(quotedCsv(rows, separator), separator);
        FUZZ_CHECK_EQ(fieldsOf(again), fieldsOf(rows));
    } catch (const exchange::Error&) {
    }

    // One record at a time against all records at once, with a choice of
    // columns from the first part's bytes (-1 to 5; a column may repeat).
    exchange::CsvChoice chosen{separator, fuzz::byteAt(in[0], 1) % 2 == 1, exchange::kNoColumns};
    for (std::size_t t = 0; t < chosen.columns.size(); ++t)
        chosen.columns[t] = static_cast<int>(fuzz::byteAt(in[0], 2 + t) % 7) - 1;
    std::vector<exchange::CsvRow> all;
    exchange::ImportedBase whole;
    const std::string wholeError = errorOf([&] {
        all = exchange::parseCsv(in[1], separator);
        whole = exchange::buildBase(exchange::csvRecords(all, chosen));
    });
    exchange::CsvRows rows;
    exchange::ImportedBase streamed;
    std::string streamedError;
    const std::size_t peak = fuzz::heapPeak([&] {
        streamedError = errorOf([&] {
            rows = exchange::csvRows(in[1], separator);
            streamed = exchange::buildCsvBase(in[1], chosen);
        });
    });
    FUZZ_CHECK_EQ(streamedError, wholeError);
    if (wholeError.empty()) {
        FUZZ_CHECK_EQ(streamed.bytes, whole.bytes);
        FUZZ_CHECK_EQ(streamed.lostLines, whole.lostLines);
        FUZZ_CHECK_EQ(streamed.badCounterLines, whole.badCounterLines);
        FUZZ_CHECK_EQ(rows.count, all.size());
        std::size_t width = 0;
        for (const auto& row : all)
            width = std::max(width, row.fields.size());
        FUZZ_CHECK_EQ(static_cast<std::size_t>(rows.width), width);
        const std::vector<exchange::CsvRow> first(
            all.begin(),
            all.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(all.size()),
                                                   exchange::kPreviewRecords + 1));
        FUZZ_CHECK_EQ(fieldsOf(rows.first), fieldsOf(first));
        // Beyond the text, the reader holds the fields of one record and the
        // first records for the preview: some 50 bytes a field.
        std::size_t fields = width;
        for (const auto& row : first)
            fields += row.fields.size();
        FUZZ_CHECK(peak <= 6 * in[1].size() + 50 * fields + (64u << 10));
        // Columns 4 and 5 hold counters when more of their values (blanks
        // round them aside) are integers than are not; an empty column does.
        for (std::size_t c = 3; c < 5; ++c) {
            std::size_t ints = 0, others = 0;
            for (const auto& row : all) {
                if (c >= row.fields.size()) continue;
                const std::string value = base::trim(row.fields[c]);
                if (value.empty()) continue;
                ++(base::tryStrToInt(value) ? ints : others);
            }
            FUZZ_CHECK_EQ(rows.counters[c - 3], ints + others == 0 || ints > others);
        }
    }

    // A pair of separators guessed for a deck on one line reads two cards at
    // least, each of a term and a definition; the warning of a record that
    // swallows a deck takes any records.
    if (const auto pair = exchange::detectOneLineSeparators(in[1])) {
        FUZZ_CHECK(pair->separator != pair->card);
        const auto cards = exchange::parseCsv(in[1], pair->separator, pair->card);
        FUZZ_CHECK(cards.size() >= 2);
        for (const auto& card : cards)
            FUZZ_CHECK_EQ(card.fields.size(), 2u);
    }
    if (wholeError.empty()) (void)exchange::swallowedWarning(rows);

    // A table of any bytes through TSV and back.
    base::Grid table;
    table.load(in[2]);
    exchange::CsvChoice choice{'\t', false, {0, 1, 2, 3, 4}};
    std::string expected;
    for (int r = 1; r < table.rowCount(); ++r) {
        // A word list's marker stays out of the export.
        if (!exchange::isExportedRow(table, r)) continue;
        std::string line;
        bool text = false;
        for (int c = 1; c <= 5; ++c) {
            // The import's rule for a counter's blanks, tested on its own.
            const std::string field = c >= 4 ? exchange::importedCounter(table.field(c, r))
                                             : std::string(table.field(c, r));
            text = text || !field.empty();
            line += field + "\t";
        }
        if (text) expected += line + "\r\n";
    }
    try {
        const auto base = exchange::buildBase(
            exchange::csvRecords(exchange::parseCsv(exchange::tsvText(table), '\t'), choice));
        FUZZ_CHECK_EQ(base.bytes, expected);
        FUZZ_CHECK_EQ(base.lostChars, 0);
    } catch (const exchange::Error&) {
        FUZZ_CHECK_EQ(expected, std::string());
    }
    return 0;
}
