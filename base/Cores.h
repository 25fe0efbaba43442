#pragma once
// How many threads a stretch of work may use: the CPUs this process may run
// on (its affinity, as `taskset` sets it), not all the machine has.

#include <cstddef>

namespace base {

// At least 1.
int usableCores();

// The threads for `work` units of which a thread should have at least
// `perThread` (below that, starting one costs more than it gains): 1 to 8,
// and no more than usableCores().
std::size_t threadsFor(std::size_t work, std::size_t perThread);

// onThreads without its template: call(part, t) for each part t.
void runParts(std::size_t threads, void (*call)(const void*, std::size_t), const void* part);

// Runs part(0) to part(threads - 1) at once, part(0) on the calling thread,
// and returns when every part is done; the first exception a part throws is
// rethrown then. The other parts run on threads kept waiting from one call to
// the next (starting threads costs more than a short stretch of work); a call
// made while another uses them, or from a part, starts threads of its own.
template <typename Part> void onThreads(std::size_t threads, const Part& part) {
    if (threads < 2) {
        part(0);
        return;
    }
    runParts(
        threads, [](const void* p, std::size_t t) { (*static_cast<const Part*>(p))(t); }, &part);
}

} // namespace base
