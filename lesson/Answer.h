#pragma once
// Judging one answer of the drill and keeping the mistake counter of its row.
// Texts are CP1251 bytes.
//
// The comparison ignores letter case (a-z, а-я), blanks, digits and ASCII
// punctuation; every other byte counts, so Ё and ё stay apart from Е and е and
// from each other, and the typographic apostrophe counts where the ASCII one
// does not. In a word list an answer may also give some of the expected
// comma-separated words, in any order; answers of any number of words are
// compared in full.
#include "base/Grid.h"

#include <string>
#include <string_view>
#include <vector>

namespace lesson {

// The answer normalisation: bytes 0-64 are dropped, a-z and а-я become A-Z and
// А-Я, every other byte is kept.
std::string UpperCaseString(std::string_view text);

// The word-set comparison of a word list: both texts are split at commas into
// normalised words (n commas give n + 1 words, empty ones included); true when
// the pairs of equal expected and given words are as many as the given words.
bool VerifyWords(std::string_view expected, std::string_view given);

struct Verdict {
    bool right = false;
    // For a wrong answer: the line for Memo1 (expected answer, three blanks, the
    // counter before this answer) and the two lines for Memo2 (the expected
    // answer trimmed, the answer as typed).
    std::vector<std::string> memo1;
    std::vector<std::string> memo2;
};

// Judges `answer` against cell (answerCol, row); a right answer lowers cell
// (counterCol, row) by one, a wrong one raises it. A counter that is not an
// integer throws notIntegerError before anything changes. A counter at the end
// of the 32-bit range stays there. A row without text in any of its six cells
// (a record cleared in the editor) is judged but keeps its empty counter.
Verdict VerifyAnswer(base::Grid& table, int row, int answerCol, int counterCol,
                     std::string_view answer, bool wordList);

} // namespace lesson
