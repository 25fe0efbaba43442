#pragma once
// The encodings of the texts learners bring: UTF-8, the UTF-16 of a
// spreadsheet's "Unicode text" (with its byte-order mark) and the
// Windows-1251 of an old Bulgarian spreadsheet. The import reads them all
// as UTF-8.
#include <string>
#include <string_view>

namespace exchange {

enum class TextEncoding { Utf8, Utf16Le, Utf16Be, Windows1251 };

// By the byte-order mark; else UTF-8 when the bytes are valid UTF-8 or hold
// a NUL byte (no text, refused as UTF-8 is), else Windows-1251.
TextEncoding guessEncoding(std::string_view bytes);

// The name the learner reads: "UTF-8", "UTF-16 LE", "UTF-16 BE", "Windows-1251".
std::string_view encodingName(TextEncoding encoding);

// The bytes as UTF-8 (a UTF-16 byte-order mark left out, UTF-8's kept for the
// CSV reader to skip): throws Error naming the line of UTF-8 that is
// ill-formed, of UTF-16 that is cut short or holds a lone surrogate.
std::string textInUtf8(std::string_view bytes, TextEncoding encoding);

} // namespace exchange
