#pragma once
// Says texts on a thread of its own: each text is synthesized piece by piece
// (speechPieces) and every piece is played as soon as it is made, so the
// caller never waits for the synthesis, and a new text or stop() cuts both
// the synthesis and the sound at once.
#include "tools/Playback.h"
#include "tools/Speech.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace tools {

class Narrator {
public:
    // Both outlive the narrator; `playback` is open before the first say().
    Narrator(Speech& speech, Playback& playback) : speech_(speech), playback_(playback) {}
    ~Narrator();
    Narrator(const Narrator&) = delete;
    Narrator& operator=(const Narrator&) = delete;

    // Says the UTF-8 text in place of whatever is being said.
    void say(std::string utf8);
    void stop();

private:
    void run();
    // Plays the samples after the ones before, unless `request` is over.
    void handOver(std::vector<std::int16_t>& samples, std::uint64_t request);

    Speech& speech_;
    Playback& playback_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string next_;
    bool pending_ = false; // next_ waits to be said
    bool quit_ = false;
    // Counts say and stop requests: the text being said is dropped as soon as
    // the count moves on. Read without the lock inside the synthesis.
    std::atomic<std::uint64_t> request_{0};
};

} // namespace tools
