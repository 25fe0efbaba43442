#pragma once
// How many threads a stretch of work may use: the CPUs this process may run
// on (its affinity, as `taskset` sets it), not all the machine has.

namespace base {

// At least 1.
int usableCores();

} // namespace base
