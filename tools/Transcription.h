#pragma once
// The Cyrillic transcription of English text as Bulgarian learner books write
// it (cat кет, water уотър, tree трий): espeak-ng's IPA phonemes of each word,
// mapped to Cyrillic letters by one table of rules. The results are CP1251,
// lower case, without stress marks.
#include "base/Grid.h"
#include "base/Record.h"
#include "tools/Speech.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The Cyrillic letters of IPA text (UTF-8, as espeak-ng writes it); stress
// marks and phoneme separators are dropped, blanks kept, and a symbol that no
// rule knows becomes '?'.
std::string ipaToCyrillic(std::string_view ipa);

// The British phonemes of one word with an r put after each vowel whose
// American counterpart is r-coloured (car, water, chair): learner books write
// the r of the spelling that a British speaker does not say. Both in the form
// of Speech::phonemes; the British phonemes come back unchanged when the
// vowels of the two do not pair off.
std::string withSpelledR(std::string_view british, std::string_view american);

// True when the row's transcription cell is empty or blank while its English
// cell holds text: the rows the suggestion fills. A word list's marker is no
// word to say and is never filled.
bool needsTranscription(const base::Grid& table, int row);
// Those rows of the table, in order, the header row left out.
std::vector<int> rowsWithoutTranscription(const base::Grid& table);

class Transcriber {
public:
    explicit Transcriber(Speech& speech) : speech_(speech) {}

    // False when espeak-ng cannot start (no espeak-ng-data).
    bool ready() { return speech_.ready(); }

    // The transcription of a CP1251 English text. Words (runs of Latin letters
    // with apostrophes inside) are transcribed; every other byte (blanks,
    // commas, digits, Cyrillic) is kept where it stands, so "big,large" gives
    // "биг,лардж". Empty when not ready, and for a text of more than
    // kLongestSpokenText characters: a cell that long is no word or sentence,
    // and the transcription of a part of it would pass for the whole.
    std::string transcribe(std::string_view english);
    // The same for many texts at once, each word looked up once: the voice is
    // switched twice for the whole batch instead of twice for each text.
    std::vector<std::string> transcribeAll(const std::vector<std::string>& english);

private:
    Speech& speech_;
};

// Fills the transcription cells of `rows` (rows that need one) with their
// suggestions, a batch of rows at a time: `write(row, text)` for each
// suggestion that is not empty, `step(rows done)` after each batch; a step
// that gives false ends the fill there. The number of cells written.
inline constexpr std::size_t kFillBatch = 250;
int fillTranscriptions(const base::Grid& table, const std::vector<int>& rows,
                       Transcriber& transcriber,
                       const std::function<void(int row, const std::string& text)>& write,
                       const std::function<bool(int done)>& step);

} // namespace tools
