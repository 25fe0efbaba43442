#pragma once
// How many threads a stretch of work may use: the CPUs this process may run
// on (its affinity, as `taskset` sets it), not all the machine has.

#include <cstddef>
#include <thread>
#include <vector>

namespace base {

// At least 1.
int usableCores();

// Runs part(0) to part(threads - 1) at once, part(0) on the calling thread,
// and returns when every part is done.
template <typename Part> void onThreads(std::size_t threads, const Part& part) {
    std::vector<std::thread> workers;
    for (std::size_t t = 1; t < threads; ++t)
        workers.emplace_back([&part, t] { part(t); });
    part(0);
    for (auto& w : workers)
        w.join();
}

} // namespace base
