#include "tools/Narrator.h"

namespace tools {

Narrator::~Narrator() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
        ++request_;
    }
    wake_.notify_one();
    thread_.join();
}

void Narrator::say(std::string utf8) {
    {
        const std::lock_guard lock(mutex_);
        ++request_;
        next_ = std::move(utf8);
        pending_ = true;
        playback_.stop();
        // The thread starts with the first text: a run that never speaks has none.
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void Narrator::stop() {
    const std::lock_guard lock(mutex_);
    ++request_;
    next_.clear();
    pending_ = false;
    playback_.stop();
}

void Narrator::handOver(std::vector<std::int16_t>& samples, std::uint64_t request) {
    // Under the lock, so that a stop() never comes between the check and the sound.
    const std::lock_guard lock(mutex_);
    if (request_ == request) playback_.append(std::move(samples));
    samples.clear();
}

void Narrator::run() {
    for (;;) {
        std::string text;
        std::uint64_t request = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return pending_ || quit_; });
            if (quit_) return;
            text = std::move(next_);
            next_.clear();
            pending_ = false;
            request = request_;
        }
        std::vector<std::int16_t> samples;
        for (const std::string_view piece : speechPieces(text)) {
            const bool whole =
                speech_.synthesize(piece, [&](const std::int16_t* part, std::size_t count) {
                    if (request_ != request) return false;
                    samples.insert(samples.end(), part, part + count);
                    return true;
                });
            if (!whole || request_ != request) break;
            handOver(samples, request);
        }
    }
}

} // namespace tools
