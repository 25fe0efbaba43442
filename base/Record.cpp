#include "base/Record.h"

#include <cstring>

namespace base {

namespace {

constexpr char kSeparators[] = {'\t', '\r', '\n', '\0'};

constexpr bool isSeparator(char ch) {
    return ch == kSeparators[0] || ch == kSeparators[1] || ch == kSeparators[2] ||
           ch == kSeparators[3];
}

} // namespace

std::string fieldText(std::string text) {
    for (char& ch : text)
        if (isSeparator(ch)) ch = ' ';
    return text;
}

// A cell may hold megabytes: memchr looks for each separator far faster
// than a test of every byte against all of them.
bool isFieldText(std::string_view text) {
    if (text.empty()) return true;
    for (const char separator : kSeparators)
        if (std::memchr(text.data(), separator, text.size())) return false;
    return true;
}

} // namespace base
