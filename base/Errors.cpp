#include "base/Errors.h"

#include <cstring>

namespace base {

PlatformError openError(const std::string& path, const std::string& reason) {
    return PlatformError("Cannot open file \"" + path + "\". " + reason);
}

PlatformError createError(const std::string& path, const std::string& reason) {
    return PlatformError("Cannot create file \"" + path + "\". " + reason);
}

PlatformError notIntegerError(const std::string& text) {
    return PlatformError("'" + text + "' is not a valid integer value");
}

PlatformError indexError(long long index) {
    return PlatformError("List index out of bounds (" + std::to_string(index) + ")");
}

std::string errorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

std::string systemReason(int errnum) {
    return std::strerror(errnum);
}

} // namespace base
