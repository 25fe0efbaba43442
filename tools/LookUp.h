#pragma once
// Look-up from the drill window's search box: the rules behind Enter in
// EditFind. The window shows each returned text in its own message box, in
// order, and then puts the focus into the answer box.
#include "base/Grid.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// Equality of two CP1251 texts without regard to letter case: A-Z pair with
// a-z, А-Я with а-я and Ё with ё; every other byte must be equal. The same
// on every machine, whatever the process locale.
bool sameTextIgnoringCase(std::string_view a, std::string_view b);

// Sentence-list mode. The first cell of the English column, from the header
// row 0 down, that equals `text` without regard to letter case; for a data row
// r the message is r + " " + English + CR + Bulgarian. Nothing when no cell is
// equal or the first equal one is the header's (an empty search text).
std::optional<std::string> findSentence(const base::Grid& table, std::string_view text);

// Word-list mode. A run is a maximal stretch of the bytes 65-122 (A-Z, the
// signs [\]^_` and a-z) in the English column; a run is compared with the
// search text, both with a-z made A-Z and nothing trimmed, when a byte outside
// 65-122 ends it. A word at the very end of the cell counts as well, so "cat"
// finds "A black cat"; an empty remainder at the end of the cell is not
// compared. One message per occurrence, row by row:
// r + " " + English + CR + Bulgarian + CR + transcription.
std::vector<std::string> findWord(const base::Grid& table, std::string_view text);

// Enter in the search box: word-list mode when the first five bytes of the
// first line of the loaded base are "WORDS" exactly as written, else
// sentence-list mode. The messages to show, one box each (possibly none).
std::vector<std::string> lookUpMessages(const base::Grid& lookupTable,
                                        std::string_view firstQuestionLine,
                                        std::string_view searchText);

} // namespace tools
