#include "tools/Playback.h"

#include <pcaudiolib/audio.h>

#include "tools/SharedLibrary.h"

#include <algorithm>

namespace tools {

namespace {

// About 46 ms at 22050 Hz: a stop takes effect within one piece.
constexpr std::size_t kPieceSamples = 1024;

// The functions of pcaudiolib, loaded when a device is first opened, as
// espeak-ng is.
struct Pcaudio {
    decltype(&create_audio_device_object) create = nullptr;
    decltype(&audio_object_open) open = nullptr;
    decltype(&audio_object_write) write = nullptr;
    decltype(&audio_object_flush) flush = nullptr;
    decltype(&audio_object_close) close = nullptr;
    decltype(&audio_object_destroy) destroy = nullptr;
    bool loaded = false;
};

// ALSA's error handler, as its header declares it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes its errors (no sound card, no default device) in English on the
// terminal; the learner is told in a message box instead. The library is the
// one pcaudiolib then uses: a library is loaded once, whoever asks.
void silenceAlsa() {
    SharedLibrary alsa("libasound.so.2");
    int (*setHandler)(AlsaErrorHandler) = nullptr;
    if (alsa.resolve(setHandler, "snd_lib_error_set_handler")) setHandler(quietAlsa);
}

const Pcaudio& pcaudio() {
    static const Pcaudio functions = [] {
        Pcaudio f;
        silenceAlsa();
        SharedLibrary library("libpcaudio.so.0");
        f.loaded = library.resolve(f.create, "create_audio_device_object") &&
                   library.resolve(f.open, "audio_object_open") &&
                   library.resolve(f.write, "audio_object_write") &&
                   library.resolve(f.flush, "audio_object_flush") &&
                   library.resolve(f.close, "audio_object_close") &&
                   library.resolve(f.destroy, "audio_object_destroy");
        return f;
    }();
    return functions;
}

} // namespace

Playback::~Playback() {
    if (!device_) return;
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
        ++request_;
    }
    wake_.notify_one();
    thread_.join();
    pcaudio().close(device_);
    pcaudio().destroy(device_);
}

bool Playback::open(int sampleRate, const char* name) {
    if (device_) return true;
    const Pcaudio& lib = pcaudio();
    if (!lib.loaded) return false;
    audio_object* device = lib.create(name, "Torvik", "Speech");
    if (!device) return false;
    if (lib.open(device, AUDIO_OBJECT_FORMAT_S16LE, static_cast<std::uint32_t>(sampleRate), 1) !=
        0) {
        lib.destroy(device);
        return false;
    }
    device_ = device;
    thread_ = std::thread([this] { run(); });
    return true;
}

void Playback::play(std::vector<std::int16_t> samples) {
    if (!device_) return;
    {
        const std::lock_guard lock(mutex_);
        next_ = std::move(samples);
        pending_ = true;
        cut_ = true;
        ++request_;
    }
    wake_.notify_one();
}

void Playback::append(std::vector<std::int16_t> samples) {
    if (!device_ || samples.empty()) return;
    {
        const std::lock_guard lock(mutex_);
        next_.insert(next_.end(), samples.begin(), samples.end());
        pending_ = true;
    }
    wake_.notify_one();
}

void Playback::stop() {
    if (!device_) return;
    {
        const std::lock_guard lock(mutex_);
        next_.clear();
        pending_ = false;
        cut_ = true;
        ++request_;
    }
    wake_.notify_one();
}

void Playback::run() {
    for (;;) {
        std::vector<std::int16_t> sound;
        std::uint64_t request = 0;
        bool cut = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return pending_ || cut_ || quit_; });
            if (quit_) return;
            sound = std::move(next_);
            next_.clear();
            pending_ = false;
            cut = cut_;
            cut_ = false;
            request = request_;
        }
        // What the device still holds of the sound before is dropped.
        if (cut) pcaudio().flush(device_);
        for (std::size_t at = 0; at < sound.size(); at += kPieceSamples) {
            const std::size_t n = std::min(kPieceSamples, sound.size() - at);
            pcaudio().write(device_, sound.data() + at, n * sizeof(std::int16_t));
            const std::lock_guard lock(mutex_);
            if (request_ != request) break;
        }
    }
}

} // namespace tools
