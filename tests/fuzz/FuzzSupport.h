#pragma once
// What the fuzz targets share: a failed property aborts with both sides shown
// (libFuzzer then saves the input as a crash), inputs split into parts, the
// plain models of the line and field rules, and a scratch folder for the
// targets that go through the real files.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sanitizer/allocator_interface.h>
#include <unistd.h>

namespace fuzz {

// A text with every byte outside printable ASCII written as \xHH.
inline std::string show(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 32 && b < 127 && b != '\\' && b != '"') {
            out += ch;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
        }
    }
    return out + "\"";
}
inline std::string show(const std::string& text) {
    return show(std::string_view(text));
}
inline std::string show(const char* text) {
    return show(std::string_view(text));
}
template <typename T>
requires std::is_arithmetic_v<T> std::string show(T value) {
    if constexpr (std::is_same_v<T, bool>)
        return value ? "true" : "false";
    else if constexpr (std::is_same_v<T, char>)
        return show(std::string_view(&value, 1));
    else
        return std::to_string(value);
}
template <typename T> std::string show(const std::optional<T>& value) {
    return value ? show(*value) : "nothing";
}
template <typename T> std::string show(const std::vector<T>& items) {
    std::string out = "{";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? ", " : "") + show(items[i]);
    return out + "}";
}

[[noreturn]] inline void fail(const char* file, int line, const char* what,
                              const std::string& detail) {
    std::fprintf(stderr, "\n%s:%d: property does not hold: %s\n%s\n", file, line, what,
                 detail.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzz

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) ::fuzz::fail(__FILE__, __LINE__, #cond, "");                                  \
    } while (0)

#define FUZZ_CHECK_EQ(actual, expected)                                                            \
    do {                                                                                           \
        const auto& fuzzActual_ = (actual);                                                        \
        const auto& fuzzExpected_ = (expected);                                                    \
        if (!(fuzzActual_ == fuzzExpected_))                                                       \
            ::fuzz::fail(__FILE__, __LINE__, #actual " == " #expected,                             \
                         "  actual:   " + ::fuzz::show(fuzzActual_) +                              \
                             "\n  expected: " + ::fuzz::show(fuzzExpected_));                      \
    } while (0)

namespace fuzz {

// The most heap memory that `work` holds at once, above what was held when it
// began: the allocator's hooks count every allocation and release while it
// runs (memory reserved and never written counts in full).
namespace heap {
inline long long live = 0, peak = 0;
inline bool counting = false;
inline void onMalloc(const volatile void*, std::size_t size) {
    if (!counting) return;
    live += static_cast<long long>(size);
    peak = std::max(peak, live);
}
inline void onFree(const volatile void* p) {
    if (counting && p) live -= static_cast<long long>(__sanitizer_get_allocated_size(p));
}
} // namespace heap
template <typename F> std::size_t heapPeak(F&& work) {
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(heap::onMalloc, heap::onFree) != 0;
    (void)installed;
    struct Counting {
        Counting() {
            heap::live = heap::peak = 0;
            heap::counting = true;
        }
        ~Counting() { heap::counting = false; }
    };
    {
        const Counting counting;
        work();
    }
    return static_cast<std::size_t>(heap::peak);
}

// The input cut at NUL bytes into `count` parts; the last part takes the rest
// (NULs included), missing parts are empty. Seeds stay plain files this way.
inline std::vector<std::string> parts(const std::uint8_t* data, std::size_t size,
                                      std::size_t count) {
    std::vector<std::string> out;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (out.size() + 1 < count) {
        const auto nul = rest.find('\0');
        if (nul == std::string_view::npos) break;
        out.emplace_back(rest.substr(0, nul));
        rest.remove_prefix(nul + 1);
    }
    out.emplace_back(rest);
    out.resize(count);
    return out;
}

// The byte at `index` of a parameter part, 0 past its end.
inline unsigned byteAt(std::string_view part, std::size_t index) {
    return index < part.size() ? static_cast<unsigned char>(part[index]) : 0u;
}

// One well-formed UTF-8 character at the start of `text` (RFC 3629: shortest
// form, no surrogates, at most U+10FFFF): its code point and length.
inline std::optional<std::pair<char32_t, std::size_t>> utf8Char(std::string_view text) {
    const auto b0 = byteAt(text, 0);
    if (text.empty()) return std::nullopt;
    if (b0 < 0x80) return std::pair{static_cast<char32_t>(b0), std::size_t{1}};
    std::size_t length;
    char32_t cp, lowest;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, cp = b0 & 0x1F, lowest = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, cp = b0 & 0x0F, lowest = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, cp = b0 & 0x07, lowest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() < length) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = byteAt(text, k);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        cp = cp << 6 | (b & 0x3F);
    }
    if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return std::pair{cp, length};
}

// True when all of `text` is well-formed UTF-8.
inline bool isUtf8(std::string_view text) {
    while (!text.empty()) {
        const auto one = utf8Char(text);
        if (!one) return false;
        text.remove_prefix(one->second);
    }
    return true;
}

// The line-list rule written plainly: the text ends at its first NUL; CR LF, a
// lone CR and a lone LF each end a line; the last line needs no line end.
inline std::vector<std::string> modelLines(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch != '\r' && ch != '\n') {
            line += ch;
            open = true;
            continue;
        }
        lines.push_back(line);
        line.clear();
        open = false;
        if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    if (open) lines.push_back(line);
    return lines;
}

// A line's fields: split at every TAB.
inline std::vector<std::string> modelFields(std::string_view line) {
    std::vector<std::string> fields(1);
    for (const char ch : line) {
        if (ch == '\t')
            fields.emplace_back();
        else
            fields.back() += ch;
    }
    return fields;
}

// The six cells a record line gives in columns 1-6: its first six fields, the
// missing ones empty.
inline std::vector<std::string> modelCells(std::string_view line) {
    auto fields = modelFields(line);
    fields.resize(6);
    return fields;
}

// Lines written back with CR LF after each.
inline std::string modelText(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines)
        out += line + "\r\n";
    return out;
}

// The integer rule as written: blanks, a sign, then decimal digits or
// hexadecimal ones after "$", "x", "X", "0x" or "0X", nothing after them, in
// the signed 32-bit range.
inline std::optional<int> modelInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    text.remove_prefix(i);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    std::string_view digits = "0123456789";
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        digits = "0123456789abcdefABCDEF";
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        digits = "0123456789abcdefABCDEF";
        text.remove_prefix(2);
    }
    if (text.empty() || text.find_first_not_of(digits) != std::string_view::npos)
        return std::nullopt;
    while (text.size() > 1 && text[0] == '0')
        text.remove_prefix(1);
    if (text.size() > 10) return std::nullopt; // beyond 2^32 in either radix
    const unsigned radix = digits.size() == 10 ? 10 : 16;
    unsigned long long magnitude = 0;
    for (const char ch : text)
        magnitude = magnitude * radix +
                    (ch <= '9' ? ch - '0' : (static_cast<unsigned>(ch) | 0x20u) - 'a' + 10);
    if (negative ? magnitude > 2147483648ull : magnitude > 2147483647ull) return std::nullopt;
    const long long value =
        negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return static_cast<int>(value);
}

// A folder of its own for the process, removed at its normal end; in memory
// (/dev/shm) where the machine has it, so the file targets stay fast.
class Scratch {
public:
    static const std::string& dir() {
        static Scratch scratch;
        return scratch.path_;
    }
    static std::string file(const std::string& name) { return dir() + "/" + name; }

    // Writes `bytes` with plain system calls, not through the program's writer.
    static void put(const std::string& path, std::string_view bytes) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) fail(__FILE__, __LINE__, "scratch file opens", path);
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n <= 0) fail(__FILE__, __LINE__, "scratch file is written", path);
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        ::close(fd);
    }
    static std::string get(const std::string& path) {
        std::string bytes;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return bytes;
        char buf[65536];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            bytes.append(buf, static_cast<std::size_t>(n));
        ::close(fd);
        return bytes;
    }
    // The names in a folder, sorted.
    static std::vector<std::string> names(const std::string& folder) {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Empties the folder (a target starts each input on a clean one).
    static void clear() {
        for (const auto& e : std::filesystem::directory_iterator(dir()))
            std::filesystem::remove_all(e.path());
    }

private:
    Scratch() {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : nullptr;
        std::string pattern =
            (base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
            "trainer-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) fail(__FILE__, __LINE__, "scratch folder", pattern);
        path_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string path_;
};

} // namespace fuzz
