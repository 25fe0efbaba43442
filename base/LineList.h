#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace base {

// An ordered list of text lines. Split at CR LF, a lone CR or a lone LF; the
// last line needs no line end; a NUL byte ends the text. Written with CR LF
// after every line, the last one included.
class LineList {
public:
    LineList() = default;
    explicit LineList(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    static LineList split(std::string_view text);
    // Replaces the content by the file's lines; on a failed read nothing changes.
    void loadFromFile(const std::string& path);
    void saveToFile(const std::string& path) const;
    std::string text() const;

    std::size_t count() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    // Throws indexError for an index outside the list.
    const std::string& at(long long index) const;
    // The first line, or the empty text for an empty list.
    std::string_view firstLine() const;

    void clear() { lines_.clear(); }
    void add(std::string line) { lines_.push_back(std::move(line)); }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// Calls `each(line)` for every line of `text` by the rules above, without copying.
template <typename F> void forEachLine(std::string_view text, F&& each) {
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    std::size_t start = 0;
    const std::size_t n = text.size();
    while (start < n) {
        std::size_t end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n')
            ++end;
        each(text.substr(start, end - start));
        if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n')
            end += 2;
        else if (end < n)
            end += 1;
        start = end;
    }
}

} // namespace base
