#pragma once
// Plays speech on the sound device through pcaudiolib, espeak-ng's own audio
// output library, on a thread of its own: the caller never waits for the
// sound, and a new sound or stop() cuts the one that is playing.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

struct audio_object;

namespace tools {

class Playback {
public:
    Playback() = default;
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Opens the sound device (the default one, or ALSA's or PulseAudio's
    // `device`) for 16-bit mono at `sampleRate`; false when there is none.
    // Once open, the device stays open until the end.
    bool open(int sampleRate, const char* device = nullptr);
    bool isOpen() const { return device_ != nullptr; }

    // Starts playing the samples instead of whatever is playing.
    void play(std::vector<std::int16_t> samples);
    // Plays the samples after what is playing and waiting, as one sound.
    void append(std::vector<std::int16_t> samples);
    void stop();

private:
    void run();

    audio_object* device_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::int16_t> next_;
    // Counts play and stop requests: the sound being written stops as soon as
    // the count moves on.
    std::uint64_t request_ = 0;
    bool pending_ = false; // next_ waits to be played
    bool cut_ = false;     // the sound before is to be dropped
    bool quit_ = false;
};

} // namespace tools
