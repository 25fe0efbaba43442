#pragma once
// The record layout of a question base: six TAB-separated fields, held in the
// table columns 1-6 (column 0 holds the row number, row 0 is the header).
#include <string>
#include <string_view>

namespace base {

inline constexpr int kFieldCount = 6;

inline constexpr int kEnglishCol = 1;
inline constexpr int kBulgarianCol = 2;
inline constexpr int kTranscriptionCol = 3;
inline constexpr int kEnglishCounterCol = 4;
inline constexpr int kBulgarianCounterCol = 5;
inline constexpr int kSixthCol = 6;

// A field never holds TAB, CR, LF or NUL, which would split its record or end
// the file: each of them in `text` becomes a blank.
std::string fieldText(std::string text);
// True when `text` holds none of them, as fieldText leaves it.
bool isFieldText(std::string_view text);

} // namespace base
