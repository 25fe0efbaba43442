#include "base/Pages.h"

#include "base/Cores.h"

#include <algorithm>
#include <cstdint>
#include <thread>
#include <unistd.h>
#include <vector>

namespace base {

namespace {

// Bytes a thread below which one thread is quicker than starting more.
constexpr std::size_t kBytesPerThread = 4u << 20;

} // namespace

void faultInAhead(void* data, std::size_t bytes) {
    const std::size_t threads = threadsFor(bytes, kBytesPerThread);
    if (threads < 2) return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t last = (begin + bytes) & ~(page - 1);
    if (last <= first) return;
    const std::uintptr_t pages = (last - first) / page;
    // Each page is written once, so it faults in as for the caller's own
    // write. A fault holds only the lock of the one mapping it falls in, while
    // madvise(MADV_POPULATE_WRITE) holds the process's whole memory map for
    // its range: the main thread's own maps (Qt loading its libraries as the
    // program starts) would wait behind it.
    auto stretch = [&](std::size_t t) {
        const std::uintptr_t from = first + pages * t / threads * page;
        const std::uintptr_t to = first + pages * (t + 1) / threads * page;
        // A compare-exchange of zero for zero, whose locked write leaves the
        // byte as it is, on pages of the caller's own block only. Volatile,
        // as compilers may turn a write that changes nothing (an OR with zero)
        // into a read, which would fault in a shared page of zeros instead.
        for (std::uintptr_t at = from; at < to; at += page) {
            unsigned char zero = 0;
            (void)__atomic_compare_exchange_n(reinterpret_cast<volatile unsigned char*>(at), &zero,
                                              0, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
        }
    };
    onThreads(threads, stretch);
}

} // namespace base
