#pragma once
// How import and export fail: a file or text they cannot take, or a long
// import cancelled by the learner.
#include <stdexcept>
#include <string>

namespace exchange {

// A file that is no vocabulary the reader takes, a text that is no valid
// CSV or XML, a name no writer knows: the message is a Bulgarian text
// (UTF-8), naming the line where there is one.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// Thrown when a progress report gives false: the import writes nothing.
struct Cancelled {};

} // namespace exchange
