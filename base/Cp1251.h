#pragma once
// The one Windows-1251 table of the program. Texts are CP1251 bytes everywhere
// below the windows; native paths and Qt strings are UTF-8 or UTF-16.
#include <string>
#include <string_view>

namespace base {

// Every byte has a code point (0x98, unassigned, maps to U+0098 so that any
// byte string survives a round trip).
char32_t cp1251ToUnicode(unsigned char byte);
// A code point that CP1251 cannot hold becomes '?'.
char unicodeToCp1251(char32_t cp);

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t cp);

std::string cp1251ToUtf8(std::string_view text);
// Invalid UTF-8 and characters outside CP1251 become '?'; `lost`, when given,
// is raised by the number of them.
std::string utf8ToCp1251(std::string_view text, int* lost = nullptr);
// The same, but a letter CP1251 lacks is written as its base letter (é as e,
// ѝ as и, ß as ss) and a combining mark is dropped: only what is still
// left becomes '?' and counts in `lost`. The import of outside text writes so.
std::string utf8ToCp1251Folded(std::string_view text, int* lost = nullptr);
// The CP1251 bytes that `text` (UTF-8) was made from, into `out`; false, with
// `out` undefined, for invalid or overlong UTF-8 and for characters outside
// CP1251: a reader of outside text refuses what the program never wrote.
bool utf8ToCp1251Exact(std::string_view text, std::string& out);

} // namespace base
