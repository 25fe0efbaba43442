#pragma once
// Platform failures: one exception type carrying the message exactly as the
// program words it; every event handler's guard shows it in the error box.
#include <stdexcept>
#include <string>

namespace base {

class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const std::string& message) : std::runtime_error(message) {}
};

// "Cannot open file "<path>". <reason>"
PlatformError openError(const std::string& path, const std::string& reason);
// "Cannot create file "<path>". <reason>"
PlatformError createError(const std::string& path, const std::string& reason);
// "'<text>' is not a valid integer value"
PlatformError notIntegerError(const std::string& text);
// "List index out of bounds (<index>)"
PlatformError indexError(long long index);

// The text of the error box: a full stop is added when the message's last byte
// sorts after '.'.
std::string errorBoxText(const std::string& message);

// The system's reason for an errno value, as the error messages quote it.
std::string systemReason(int errnum);

} // namespace base
