#pragma once
// The word-list extraction as plain linear scans in file order: for every
// completed word the whole output list (building each line's leading letters
// anew), then the whole dictionary. The tests and the benchmark hold the fast
// tools::appendNewWords to it byte for byte.
#include "base/LineList.h"
#include "base/Text.h"

#include <string>
#include <string_view>

namespace reference {

inline bool isLetter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// The leading letters of `line`, lower-cased, equal `lower` (a word in lower case).
inline bool leadingLettersEqual(const std::string& line, const std::string& lower) {
    std::size_t n = 0;
    while (n < line.size() && isLetter(line[n]))
        ++n;
    if (n != lower.size()) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char ch = line[i];
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (ch != lower[i]) return false;
    }
    return true;
}

inline void processWord(std::string word, base::LineList& output,
                        const base::LineList& dictionary) {
    const std::string lower = base::lowerAscii(word);
    for (const auto& line : output.lines())
        if (leadingLettersEqual(line, lower)) return;
    word = base::upperAscii(word);
    for (const auto& line : dictionary.lines()) {
        if (line.compare(0, word.size(), word) == 0) {
            word += '\t';
            if (line.size() > 21) word.append(line, 21, 100);
        }
    }
    output.add(word);
}

inline void appendNewWords(base::LineList& output, const base::LineList& questionLines,
                           const base::LineList& dictionary) {
    for (const auto& line : questionLines.lines()) {
        std::string word;
        for (const char ch : line) {
            if (isLetter(ch)) {
                word += ch;
            } else if (!word.empty()) {
                processWord(word, output, dictionary);
                word.clear();
            }
        }
    }
}

} // namespace reference
