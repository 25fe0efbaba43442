#pragma once
// Large blocks that are about to be written for the first time: a base of
// 10^6 records fills tens of megabytes, and each page the process touches
// first costs a fault, thousands of them one after another on the thread that
// writes. Faulted in ahead by several threads at once, the block is written
// without a stop.
#include <cstddef>

namespace base {

// Brings the pages inside the `bytes` at `data` (a block the caller owns) into
// memory ahead of their first write, the work shared by up to usableCores()
// threads, each page written once as the caller would write it. Their content
// stays as it is. Small blocks, and a process with one core, are left as they
// are.
void faultInAhead(void* data, std::size_t bytes);

} // namespace base
