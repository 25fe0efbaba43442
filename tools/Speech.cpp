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

// Collects the samples of a synchronous synthesis; one without a collector
// (user data null) only runs the library's queue.
int collectSamples(short* samples, int count, espeak_EVENT* events) {
    auto* out = static_cast<std::vector<std::int16_t>*>(events->user_data);
    if (out && samples && count > 0) out->insert(out->end(), samples, samples + count);
    return 0;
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

Speech::Speech(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {
    if (libraryInUse.exchange(true)) throw std::logic_error("espeak-ng is already in use");
}

Speech::~Speech() {
    libraryInUse = false;
}

bool Speech::ready() {
    if (state_ != State::NotStarted) return state_ == State::Ready;
    state_ = State::Failed;
    if ((!engine.running || engine.dataFolder != dataFolder_) && !startEngine(dataFolder_))
        return false;
    sampleRate_ = engine.sampleRate;
    state_ = State::Ready;
    return true;
}

std::string Speech::phonemes(std::string_view utf8, Accent accent) {
    if (!ready() || !selectVoice(accent)) return {};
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
    if (!ready() || !selectVoice(Accent::British) || utf8.empty()) return samples;
    const std::string text(utf8); // the library reads up to the terminating NUL
    espeak().synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                        nullptr, &samples);
    return samples;
}

} // namespace tools
