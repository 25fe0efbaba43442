#include "tools/Speech.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include "tools/SharedLibrary.h"

#include <atomic>
#include <stdexcept>

namespace tools {

namespace {

std::atomic<bool> libraryInUse{false};

// The functions of espeak-ng, loaded on the first start: the library and the
// sound libraries it pulls in cost a start-up that never speaks.
struct Espeak {
    decltype(&espeak_ng_InitializePath) initializePath = nullptr;
    decltype(&espeak_ng_Initialize) initialize = nullptr;
    decltype(&espeak_ng_ClearErrorContext) clearErrorContext = nullptr;
    decltype(&espeak_ng_InitializeOutput) initializeOutput = nullptr;
    decltype(&espeak_SetSynthCallback) setSynthCallback = nullptr;
    decltype(&espeak_ng_GetSampleRate) getSampleRate = nullptr;
    decltype(&espeak_ng_SetVoiceByName) setVoiceByName = nullptr;
    decltype(&espeak_TextToPhonemes) textToPhonemes = nullptr;
    decltype(&espeak_ng_Synthesize) synthesize = nullptr;
    bool loaded = false;
};

const Espeak& espeak() {
    static const Espeak functions = [] {
        Espeak f;
        SharedLibrary library("libespeak-ng.so.1");
        f.loaded = library.resolve(f.initializePath, "espeak_ng_InitializePath") &&
                   library.resolve(f.initialize, "espeak_ng_Initialize") &&
                   library.resolve(f.clearErrorContext, "espeak_ng_ClearErrorContext") &&
                   library.resolve(f.initializeOutput, "espeak_ng_InitializeOutput") &&
                   library.resolve(f.setSynthCallback, "espeak_SetSynthCallback") &&
                   library.resolve(f.getSampleRate, "espeak_ng_GetSampleRate") &&
                   library.resolve(f.setVoiceByName, "espeak_ng_SetVoiceByName") &&
                   library.resolve(f.textToPhonemes, "espeak_TextToPhonemes") &&
                   library.resolve(f.synthesize, "espeak_ng_Synthesize");
        return f;
    }();
    return functions;
}

const char* voiceName(Accent accent) {
    return accent == Accent::British ? "en-GB-x-rp" : "en-us";
}

// Hands the samples of a synchronous synthesis to its sink; one without a
// sink (user data null) only runs the library's queue. Returning 1 stops it.
int collectSamples(short* samples, int count, espeak_EVENT* events) {
    const auto* take = static_cast<const Speech::SampleSink*>(events->user_data);
    if (!take || !samples || count <= 0) return 0;
    return (*take)(samples, static_cast<std::size_t>(count)) ? 0 : 1;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool endsClause(char c) {
    return c == '.' || c == '!' || c == '?' || c == ';' || c == ':';
}

std::string_view withoutBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The length of the first piece of a text longer than kSpeechPiece.
std::size_t firstPiece(std::string_view text) {
    for (std::size_t end = kSpeechPiece; end > 0; --end)
        if (endsClause(text[end - 1]) && isBlank(text[end])) return end;
    for (std::size_t at = kSpeechPiece; at > 0; --at)
        if (isBlank(text[at])) return at;
    std::size_t end = kSpeechPiece;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end > 0 ? end : kSpeechPiece;
}

// The library's one engine. Once started it runs until the process ends:
// espeak-ng 1.51 hangs in the second espeak_ng_Terminate of a process, so a
// later Speech of the same data folder takes the running engine, and one of
// another folder starts it again over the old one.
struct Engine {
    bool running = false;
    std::string dataFolder;
    int sampleRate = 0;
    bool voiceChosen = false;
    Accent voice = Accent::British;
};

Engine engine;

bool selectVoice(Accent accent) {
    if (engine.voiceChosen && engine.voice == accent) return true;
    if (espeak().setVoiceByName(voiceName(accent)) != ENS_OK) return false;
    // A change of voice queues a copy of the voice (1.3 KB) for the sound
    // generator, which frees it only when a synthesis runs the queue. Phonemes
    // alone never run it, so the copies were lost when the queue's ring wrapped
    // over them; synthesizing nothing runs the queue at once.
    espeak().synthesize("", 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    engine.voiceChosen = true;
    engine.voice = accent;
    return true;
}

bool startEngine(const std::string& dataFolder) {
    engine = Engine{};
    const Espeak& lib = espeak();
    if (!lib.loaded) return false;
    lib.initializePath(dataFolder.empty() ? nullptr : dataFolder.c_str());
    espeak_ng_ERROR_CONTEXT context = nullptr;
    const espeak_ng_STATUS status = lib.initialize(&context);
    lib.clearErrorContext(&context);
    // Synchronous output: the samples come back to the caller, never to a device.
    if (status != ENS_OK || lib.initializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK)
        return false;
    lib.setSynthCallback(collectSamples);
    if (!selectVoice(Accent::American) || !selectVoice(Accent::British)) return false;
    engine.running = true;
    engine.dataFolder = dataFolder;
    engine.sampleRate = lib.getSampleRate();
    return true;
}

} // namespace

std::string_view spokenStart(std::string_view text) {
    if (text.size() <= kLongestSpokenText) return text;
    std::size_t end = kLongestSpokenText;
    while (end > 0 && !isBlank(text[end]))
        --end;
    if (end == 0) end = kLongestSpokenText;
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    return text.substr(0, end);
}

std::vector<std::string_view> speechPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    for (text = withoutBlanks(text); !text.empty();) {
        const std::size_t end = text.size() <= kSpeechPiece ? text.size() : firstPiece(text);
        pieces.push_back(withoutBlanks(text.substr(0, end)));
        text = withoutBlanks(text.substr(end));
    }
    return pieces;
}

Speech::Speech(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {
    if (libraryInUse.exchange(true)) throw std::logic_error("espeak-ng is already in use");
}

Speech::~Speech() {
    libraryInUse = false;
}

bool Speech::ready() {
    const std::lock_guard lock(mutex_);
    return readyLocked();
}

bool Speech::readyLocked() {
    if (state_ != State::NotStarted) return state_ == State::Ready;
    state_ = State::Failed;
    if ((!engine.running || engine.dataFolder != dataFolder_) && !startEngine(dataFolder_))
        return false;
    sampleRate_ = engine.sampleRate;
    state_ = State::Ready;
    return true;
}

std::string Speech::phonemes(std::string_view utf8, Accent accent) {
    const std::lock_guard lock(mutex_);
    if (!readyLocked() || !selectVoice(accent)) return {};
    const std::string text(utf8);
    const void* rest = text.c_str();
    const int mode = 0x02 /* IPA */ | (kPhonemeSeparator << 8);
    std::string out;
    // Each call gives the phonemes up to the end of a clause.
    while (rest) {
        const char* clause = espeak().textToPhonemes(&rest, espeakCHARS_UTF8, mode);
        if (!clause || !*clause) continue;
        if (!out.empty()) out += ' ';
        out += clause;
    }
    return out;
}

std::vector<std::int16_t> Speech::synthesize(std::string_view utf8) {
    std::vector<std::int16_t> samples;
    synthesize(utf8, [&](const std::int16_t* part, std::size_t count) {
        samples.insert(samples.end(), part, part + count);
        return true;
    });
    return samples;
}

bool Speech::synthesize(std::string_view utf8, const SampleSink& take) {
    const std::lock_guard lock(mutex_);
    if (!readyLocked() || !selectVoice(Accent::British)) return false;
    if (utf8.empty()) return true;
    const std::string text(utf8); // the library reads up to the terminating NUL
    return espeak().synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                               nullptr, const_cast<SampleSink*>(&take)) == ENS_OK;
}

} // namespace tools
