#pragma once
// The import of CSV and TSV text: the separators, the header lines and the
// columns guessed for a text, and the base of its records.
#include "exchange/CsvReader.h"
#include "exchange/Import.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// The separator for a file: TAB for ".tsv" and ".tab", else the detected one.
char separatorFor(const std::string& path, std::string_view text);

// A CSV text read with the separator its file suggests, with the header and
// the columns guessed; the learner may change the choice and read again.
struct CsvSource {
    CsvChoice choice;
    CsvRows rows;
    TextHeader header;
    std::vector<std::string> names; // of the columns, by the header's "#columns:"
    // Why the text is no valid CSV with this separator; then `rows` is empty.
    std::string error;
    // Columns that hold no field of a note (Anki's "#notetype column:",
    // "#deck column:", "#tags column:", "#guid column:"), from 0.
    std::vector<int> otherColumns;
};
// The names "#columns:" gives, split at the separator.
std::vector<std::string> headerColumnNames(const TextHeader& header, char separator);
// The header, columns and kind of base that the header lines and the records
// suggest with the separator already chosen: columns that "#columns:" names
// are taken by their names, and then no record is a header. Without names,
// a first column written in Cyrillic beside a second that is not is Bulgarian.
void guessChoice(CsvSource& source);
// Throws Error for text that is no UTF-8; text that is no valid CSV
// with the separator gives the error in `error`. A separator or a card
// separator the learner gave is taken in place of the guess; a text on one
// line has the other guessed with it.
CsvSource readCsvSource(const std::string& path, std::string_view text,
                        const ImportProgress* progress = nullptr,
                        std::optional<char> separator = std::nullopt,
                        std::optional<char> cardSeparator = std::nullopt);
// The records of a UTF-8 text read with `separator`, and the guess of the rest.
// A card separator given is taken in place of the guess.
CsvSource csvSourceWith(std::string_view text, char separator, ImportSteps* steps = nullptr,
                        std::optional<char> cardSeparator = std::nullopt);
// The base of a CSV text's records with the columns chosen, read one record
// at a time.
ImportedBase buildCsvBase(std::string_view text, const CsvChoice& choice,
                          const ImportProgress* progress = nullptr);

} // namespace exchange
