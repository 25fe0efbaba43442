#include "base/Pages.h"

#include "base/Cores.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace base {

namespace {

// Bytes a thread below which one thread is quicker than starting more.
constexpr std::size_t kBytesPerThread = 4u << 20;

} // namespace

void faultInAhead(void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    const std::size_t threads = std::clamp<std::size_t>(
        std::min(static_cast<std::size_t>(usableCores()), bytes / kBytesPerThread), 1, 8);
    if (threads < 2) return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t last = (begin + bytes) & ~(page - 1);
    if (last <= first) return;
    const std::uintptr_t pages = (last - first) / page;
    auto stretch = [&](std::size_t t) {
        const std::uintptr_t from = first + pages * t / threads * page;
        const std::uintptr_t to = first + pages * (t + 1) / threads * page;
        // Only fresh or present pages of the caller's own block: their bytes
        // do not change, the ones not yet there read as zero either way.
        if (to > from)
            (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    };
    std::vector<std::thread> workers;
    for (std::size_t t = 1; t < threads; ++t)
        workers.emplace_back(stretch, t);
    stretch(0);
    for (auto& w : workers)
        w.join();
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace base
