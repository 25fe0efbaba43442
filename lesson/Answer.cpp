#include "lesson/Answer.h"

#include "base/Integer.h"
#include "base/Text.h"

#include <array>
#include <climits>

namespace lesson {

namespace {

// -1 drops the byte; any other entry is the byte it becomes.
constexpr std::array<int, 256> kFold = [] {
    std::array<int, 256> t{};
    for (int b = 0; b < 256; ++b) {
        if (b <= 64)
            t[static_cast<std::size_t>(b)] = -1;
        else if ((b >= 97 && b <= 122) || b >= 224)
            t[static_cast<std::size_t>(b)] = b - 32;
        else
            t[static_cast<std::size_t>(b)] = b;
    }
    return t;
}();

int fold(char ch) {
    return kFold[static_cast<unsigned char>(ch)];
}

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words(1);
    for (const char ch : text) {
        if (ch == ',') {
            words.emplace_back();
            continue;
        }
        if (const int f = fold(ch); f >= 0) words.back() += static_cast<char>(f);
    }
    return words;
}

} // namespace

std::string UpperCaseString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text)
        if (const int f = fold(ch); f >= 0) out += static_cast<char>(f);
    return out;
}

bool VerifyWords(std::string_view expected, std::string_view given) {
    const auto expectedWords = splitWords(expected);
    const auto givenWords = splitWords(given);
    std::size_t matches = 0;
    for (const auto& e : expectedWords)
        for (const auto& g : givenWords)
            if (e == g) ++matches;
    return matches == givenWords.size();
}

Verdict VerifyAnswer(base::Grid& table, int row, int answerCol, int counterCol,
                     std::string_view answer, bool wordList) {
    const std::string expected = table.cell(answerCol, row);
    const std::string counterText = table.cell(counterCol, row);
    // A cleared record keeps its empty cells, so the next save still drops it.
    const bool cleared = !table.rowHasText(row);
    // Converted before anything is recorded, so a failure leaves all as it was.
    const int counter = cleared ? 0 : base::strToInt(counterText);

    Verdict v;
    v.right = UpperCaseString(expected) == UpperCaseString(answer);
    if (!v.right && wordList) v.right = VerifyWords(expected, answer);
    if (v.right) {
        if (!cleared)
            table.setCell(counterCol, row,
                          base::intToStr(counter == INT_MIN ? counter : counter - 1));
        return v;
    }
    v.memo1.push_back(expected + "   " + counterText);
    v.memo2.push_back(base::trim(expected));
    v.memo2.emplace_back(answer);
    if (!cleared)
        table.setCell(counterCol, row, base::intToStr(counter == INT_MAX ? counter : counter + 1));
    return v;
}

} // namespace lesson
