#include "exchange/CsvSource.h"

#include "base/Integer.h"
#include "base/Text.h"
#include "exchange/Error.h"
#include "exchange/Html.h"

#include <algorithm>

namespace exchange {

char separatorFor(const std::string& path, std::string_view text) {
    const std::string ext = lowerExtension(path);
    if ((ext == "tsv" || ext == "tab") && !readTextHeader(text).find("separator")) return '\t';
    return detectSeparator(text);
}

CsvSource readCsvSource(const std::string& path, std::string_view text,
                        const ImportProgress* progress, std::optional<char> separator,
                        std::optional<char> cardSeparator) {
    ImportSteps checked(progress, text.size(), 0, kImportSteps / 4);
    checkUtf8Text(text, &checked);
    ImportSteps read(progress, text.size(), kImportSteps / 4, kImportSteps);
    char chosen = separator ? *separator : separatorFor(path, text);
    std::optional<char> card = cardSeparator;
    // A text whose header names its separator, as Anki's, has a record on each line.
    if (!separator && readTextHeader(text).find("separator"))
        return csvSourceWith(text, chosen, &read, card);
    // A separator the learner gave or the file's name says is kept.
    const std::string ext = lowerExtension(path);
    const bool fixed = separator || ext == "tsv" || ext == "tab";
    if (!card && detectCardSeparator(text, chosen) == 0) {
        // A text on one line may end its cards at any mark: both separators are guessed.
        if (const auto pair =
                detectOneLineSeparators(text, fixed ? std::optional(chosen) : std::nullopt)) {
            chosen = pair->separator;
            card = pair->card;
        }
    } else if (card && !fixed) {
        if (const auto pair = detectOneLineSeparators(text, std::nullopt, *card))
            chosen = pair->separator;
    }
    return csvSourceWith(text, chosen, &read, card);
}

CsvSource csvSourceWith(std::string_view text, char separator, ImportSteps* steps,
                        std::optional<char> cardSeparator) {
    CsvSource source;
    source.header = readTextHeader(text);
    source.choice.separator = separator;
    source.choice.cardSeparator =
        cardSeparator ? *cardSeparator : detectCardSeparator(text, separator);
    try {
        source.rows = csvRows(text, separator, steps, source.choice.cardSeparator);
    } catch (const Error& e) {
        source.error = e.what();
        source.rows = {};
    }
    guessChoice(source);
    return source;
}

std::vector<std::string> headerColumnNames(const TextHeader& header, char separator) {
    std::vector<std::string> names;
    const std::string* columns = header.find("columns");
    if (!columns) return names;
    for (std::size_t at = 0; names.size() < kMaxCsvColumns;) {
        const std::size_t end = columns->find(separator, at);
        names.push_back(base::trim(columns->substr(at, end - at)));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return names;
}

namespace {

// A note's first three fields, the columns that hold no field left out.
ColumnMapping noteColumns(const CsvRows& rows, const std::vector<int>& other) {
    ColumnMapping columns = kNoColumns;
    std::size_t t = 0;
    for (int c = 0; c < rows.width && t < 3; ++c)
        if (std::find(other.begin(), other.end(), c) == other.end()) columns[t++] = c;
    return columns;
}

} // namespace

void guessChoice(CsvSource& source) {
    source.names = headerColumnNames(source.header, source.choice.separator);
    ColumnMapping named = kNoColumns;
    for (std::size_t c = 0; c < source.names.size(); ++c) {
        const int target = targetOfHeaderName(source.names[c]);
        if (target >= 0 && named[static_cast<std::size_t>(target)] < 0)
            named[static_cast<std::size_t>(target)] = static_cast<int>(c);
    }
    // Columns named by a header line: the records are all data.
    const bool byNames = named != kNoColumns;
    source.choice.header = !byNames && !source.rows.empty() && looksLikeHeader(source.rows.front());
    source.otherColumns.clear();
    for (const char* key : {"notetype column", "deck column", "tags column", "guid column"})
        if (const std::string* value = source.header.find(key))
            if (const auto column = base::tryStrToInt(base::trim(*value)); column && *column > 0)
                source.otherColumns.push_back(*column - 1);
    source.choice.columns = byNames ? named
                            : source.otherColumns.empty()
                                ? defaultColumns(source.rows, source.choice.header)
                                : noteColumns(source.rows, source.otherColumns);
    // A text that names no columns, as KWordQuiz's CSV, with Cyrillic in the
    // first column and not in the second has Bulgarian first.
    const CsvRows& rows = source.rows;
    if (!byNames && !source.choice.header && source.otherColumns.empty() && rows.width >= 2 &&
        writtenInCyrillic(rows, 0) && !writtenInCyrillic(rows, 1))
        std::swap(source.choice.columns[English], source.choice.columns[Bulgarian]);
    const std::string* html = source.header.find("html");
    source.choice.html =
        html ? base::lowerAscii(base::trim(*html)) == "true" : source.rows.htmlCells > 0;
    source.choice.wordList =
        isWordListHint(kindHint(source.rows, source.choice, saidWordList(source.header)));
}

ImportedBase buildCsvBase(std::string_view text, const CsvChoice& choice,
                          const ImportProgress* progress) {
    // A line of the base holds the record's mapped fields (no longer in
    // Windows-1251 than in UTF-8) and seven bytes more; a record takes two
    // bytes of the text at least.
    std::size_t repeats = 1;
    for (const int c : choice.columns)
        if (c >= 0)
            repeats = std::max<std::size_t>(
                repeats, static_cast<std::size_t>(
                             std::count(choice.columns.begin(), choice.columns.end(), c)));
    const std::size_t records =
        std::min<std::size_t>(text.size() / 2 + 1, static_cast<std::size_t>(kMaxImportRecords));
    BaseBuilder builder(repeats * text.size() + 7 * records, choice.wordList);
    ImportSteps steps(progress, text.size());
    CsvReader reader(text, choice.separator, choice.cardSeparator);
    std::array<std::string, kTargetCount> plain;
    for (bool first = true; reader.next(); first = false) {
        if (!(first && choice.header)) {
            auto fields = mappedFields(reader.fields(), choice.columns);
            if (choice.html)
                for (std::size_t t = 0; t < fields.size(); ++t)
                    fields[t] = plain[t] = htmlToText(fields[t]);
            builder.add(reader.line(), fields);
        }
        steps.at(reader.offset());
    }
    return builder.finish();
}

} // namespace exchange
