#pragma once
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// An ordered list of text lines. Split at CR LF, a lone CR or a lone LF; the
// last line needs no line end; a NUL byte ends the text. Written with CR LF
// after every line, the last one included.
//
// A list split from a text keeps the text and the places of its lines in it;
// the lines become strings of their own only when lines() or add() needs them,
// so a base of 10^6 records costs one buffer where most commands only count
// its lines or read the first.
class LineList {
public:
    LineList() = default;
    explicit LineList(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    static LineList split(std::string_view text);
    static LineList split(std::string&& text);
    // A line's place in a text.
    struct Span {
        std::size_t begin, size;
    };
    // The lines at `spans` of `text`, which the list shares: a text whose lines
    // are known already is not split again.
    static LineList ofSpans(std::shared_ptr<const std::string> text, std::vector<Span> spans);
    // Empties the list; its line places are given back, their storage to be
    // filled anew for another list of about as many lines.
    std::vector<Span> takeSpans();
    // Replaces the content by the file's lines; on a failed read nothing changes.
    void loadFromFile(const std::string& path);
    void saveToFile(const std::string& path) const;
    std::string text() const;

    std::size_t count() const { return split_ ? spans_.size() : lines_.size(); }
    bool empty() const { return count() == 0; }
    // Throws indexError for an index outside the list.
    std::string_view at(long long index) const;
    // The first line, or the empty text for an empty list.
    std::string_view firstLine() const;

    void clear();
    void add(std::string line);
    // The lines as strings, made on the first call.
    const std::vector<std::string>& lines() const;
    // The text a split list was made from, for a table to share; null once the
    // list was changed.
    std::shared_ptr<const std::string> splitText() const { return split_ ? text_ : nullptr; }

private:
    std::string_view line(std::size_t i) const {
        return std::string_view(*text_).substr(spans_[i].begin, spans_[i].size);
    }

    // The split form: the text and the lines' places in it.
    bool split_ = false;
    std::shared_ptr<const std::string> text_;
    std::vector<Span> spans_;
    // The lines as strings: the only form after add(), made from the split
    // form when asked for.
    mutable bool listed_ = true;
    mutable std::vector<std::string> lines_;
};

// The number of LF bytes in `text`: one a line, as a rule, to reserve room.
inline std::size_t countLineFeeds(std::string_view text) {
    std::size_t count = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (
        (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
        ++count;
        ++p;
    }
    return count;
}

// Calls `each(line)` for every line of `text` by the rules above, without copying.
// The line ends are found with memchr, each byte looked at once.
template <typename F> void forEachLine(std::string_view text, F&& each) {
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    const char* const data = text.data();
    const std::size_t n = text.size();
    auto find = [&](char ch, std::size_t from, std::size_t to) {
        const void* hit = std::memchr(data + from, ch, to - from);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : to;
    };
    std::size_t start = 0;
    std::size_t lf = 0; // the next LF at or after `start`, or n
    bool lfKnown = false;
    while (start < n) {
        if (!lfKnown || lf < start) {
            lf = find('\n', start, n);
            lfKnown = true;
        }
        const std::size_t end = find('\r', start, lf);
        each(text.substr(start, end - start));
        if (end < n && data[end] == '\r' && end + 1 < n && data[end + 1] == '\n')
            start = end + 2;
        else
            start = end + 1;
    }
}

} // namespace base
