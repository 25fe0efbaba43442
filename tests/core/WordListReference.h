#pragma once
// The word-list extraction as plain linear scans in file order: for every
// completed word the whole output list (building each line's leading letters
// anew), then the whole dictionary. The tests and the benchmark hold the fast
// tools::appendNewWords to it byte for byte.
#include "base/LineList.h"
#include "base/Text.h"

#include <cstddef>
#include <cstdint>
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

// splitmix64: the same numbers on every platform and library, for the
// random inputs of the differential test and the benchmark.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    template <std::size_t N> const char* pick(const char* const (&items)[N]) {
        return items[below(N)];
    }
    std::string text(std::string_view alphabet, std::size_t maxLength) {
        std::string s(below(maxLength + 1), ' ');
        for (char& ch : s)
            ch = alphabet[below(alphabet.size())];
        return s;
    }

private:
    std::uint64_t state_;
};

} // namespace reference
