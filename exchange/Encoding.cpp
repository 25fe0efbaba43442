#include "exchange/Encoding.h"

#include "base/Cp1251.h"
#include "base/Messages.h"
#include "base/Text.h"
#include "exchange/Error.h"
#include "exchange/Import.h"

namespace exchange {

namespace {

bool isValidUtf8(std::string_view bytes) {
    try {
        checkUtf8Text(bytes);
    } catch (const Error&) {
        return false;
    }
    return true;
}

std::string utf16ToUtf8(std::string_view bytes, bool littleEndian) {
    std::string out;
    // Each UTF-16 unit becomes at most three bytes; a pair four.
    out.reserve(bytes.size() / 2 * 3);
    int line = 1;
    const auto unitAt = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(littleEndian ? a | (b << 8) : (a << 8) | b);
    };
    if (bytes.size() % 2 != 0) throw Error(base::fillIn(msg::kBadUtf16, {std::to_string(line)}));
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        char32_t cp = unitAt(i);
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (cp >= 0xD800 && cp <= 0xDFFF)
            throw Error(base::fillIn(msg::kBadUtf16, {std::to_string(line)}));
        if (cp == '\n') ++line;
        base::appendUtf8(out, cp);
    }
    return out;
}

} // namespace

TextEncoding guessEncoding(std::string_view bytes) {
    if (bytes.substr(0, 2) == "\xFF\xFE") return TextEncoding::Utf16Le;
    if (bytes.substr(0, 2) == "\xFE\xFF") return TextEncoding::Utf16Be;
    if (bytes.find('\0') != std::string_view::npos || isValidUtf8(bytes)) return TextEncoding::Utf8;
    return TextEncoding::Windows1251;
}

std::string_view encodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf16Le:
        return "UTF-16 LE";
    case TextEncoding::Utf16Be:
        return "UTF-16 BE";
    case TextEncoding::Windows1251:
        return "Windows-1251";
    case TextEncoding::Utf8:
        break;
    }
    return "UTF-8";
}

std::string textInUtf8(std::string_view bytes, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
        const bool little = encoding == TextEncoding::Utf16Le;
        // A text without its mark is read as if it had one.
        const bool marked = bytes.substr(0, 2) == (little ? "\xFF\xFE" : "\xFE\xFF");
        return marked
                   ? utf16ToUtf8(bytes, little)
                   : utf16ToUtf8(std::string(little ? "\xFF\xFE" : "\xFE\xFF") + std::string(bytes),
                                 little);
    }
    case TextEncoding::Windows1251:
        return base::cp1251ToUtf8(bytes);
    case TextEncoding::Utf8:
        break;
    }
    checkUtf8Text(bytes);
    return std::string(bytes);
}

} // namespace exchange
