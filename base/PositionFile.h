#pragma once
// Window position files: line 1 the left edge, line 2 the top edge.
#include <functional>
#include <string>

namespace base {

// Applies line 1 through `setLeft`, then line 2 through `setTop`, each converted
// as it is reached; a failure throws and leaves the values applied so far.
void readPositionFile(const std::string& path, const std::function<void(int)>& setLeft,
                      const std::function<void(int)>& setTop);

void writePositionFile(const std::string& path, int left, int top);

} // namespace base
