#pragma once
// The offline speech synthesizer espeak-ng: the English phonemes of a text and
// its audio. The library keeps one engine per process, so at most one Speech
// object exists at a time; it starts the engine on first use, which then runs
// until the process ends. Calls from several threads take the engine in turn.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The two English voices: the British one gives the vowels learner books
// write, the American one tells where the spelling's r is heard.
enum class Accent { British, American };

class Speech {
public:
    // `dataFolder` empty: the library's own search (ESPEAK_DATA_PATH, then the
    // installed espeak-ng-data).
    explicit Speech(std::string dataFolder = {});
    ~Speech();
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;

    // True when the library and both voices are there; false for good after a
    // failed start (no espeak-ng-data).
    bool ready();

    // The IPA phonemes of UTF-8 text, its words separated by blanks and the
    // phonemes of a word by '_', stress marks included. Empty when not ready.
    std::string phonemes(std::string_view utf8, Accent accent);

    // 16-bit mono samples of the text spoken in the British voice, at
    // sampleRate(). Empty when not ready.
    std::vector<std::int16_t> synthesize(std::string_view utf8);
    // The same handed to `take` as they are made, some 60 ms at a time; a
    // `take` that gives false stops the synthesis there. False when the text
    // was not spoken to its end (stopped, or not ready).
    using SampleSink = std::function<bool(const std::int16_t* samples, std::size_t count)>;
    bool synthesize(std::string_view utf8, const SampleSink& take);
    int sampleRate() const { return sampleRate_; }

private:
    enum class State { NotStarted, Ready, Failed };
    bool readyLocked();

    std::mutex mutex_;
    State state_ = State::NotStarted;
    std::string dataFolder_;
    int sampleRate_ = 0;
};

// The phoneme separator of Speech::phonemes.
inline constexpr char kPhonemeSeparator = '_';

// The most characters of a text that are spoken or transcribed: some 170
// words, a minute of speech, several times the longest sentence of ordinary
// prose, made in about 30 ms. A cell holding more is no sentence to learn.
inline constexpr std::size_t kLongestSpokenText = 1000;

// What is said of a CP1251 text: all of it when it has at most
// kLongestSpokenText characters, else its first kLongestSpokenText cut back to
// the last blank among them (all of them when there is none), without the
// blanks at the cut.
std::string_view spokenStart(std::string_view cp1251);

// The most bytes of UTF-8 text synthesized at once: some 15 seconds of speech,
// made in a few milliseconds, so that speaking holds the engine only briefly.
inline constexpr std::size_t kSpeechPiece = 250;

// A text cut into the pieces it is synthesized in, each at most kSpeechPiece
// bytes: a text that fits is one piece; a longer one is cut after the last
// sentence or clause end (. ! ? ; : followed by a blank) that fits, else at
// the last blank, else before the last character that fits. The blanks at a
// cut belong to no piece.
std::vector<std::string_view> speechPieces(std::string_view utf8);

} // namespace tools
