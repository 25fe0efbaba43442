#include "base/LineList.h"

#include "base/Errors.h"
#include "base/Files.h"

namespace base {

LineList LineList::split(std::string_view text) {
    return split(std::string(text));
}

LineList LineList::split(std::string&& text) {
    LineList list;
    list.split_ = true;
    list.listed_ = false;
    // Made as a text that may change: a save rebuilds it in place.
    list.text_ = std::make_shared<std::string>(std::move(text));
    const std::string& whole = *list.text_;
    // One line a line feed, as a rule; lines ended by a lone CR make it grow.
    list.spans_.reserve(countLineFeeds(whole) + 1);
    const char* const data = whole.data();
    forEachLine(whole, [&](std::string_view line) {
        list.spans_.push_back({static_cast<std::size_t>(line.data() - data), line.size()});
    });
    return list;
}

LineList LineList::ofSpans(std::shared_ptr<const std::string> text, std::vector<Span> spans) {
    LineList list;
    list.split_ = true;
    list.listed_ = false;
    list.text_ = std::move(text);
    list.spans_ = std::move(spans);
    return list;
}

std::vector<LineList::Span> LineList::takeSpans() {
    std::vector<Span> spans = std::move(spans_);
    *this = LineList();
    return spans;
}

void LineList::loadFromFile(const std::string& path) {
    *this = split(readWholeFile(path));
}

const std::vector<std::string>& LineList::lines() const {
    if (!listed_) {
        lines_.clear();
        lines_.reserve(spans_.size());
        for (std::size_t i = 0; i < spans_.size(); ++i)
            lines_.emplace_back(line(i));
        listed_ = true;
    }
    return lines_;
}

void LineList::add(std::string line) {
    lines();
    split_ = false;
    text_.reset();
    std::vector<Span>().swap(spans_);
    lines_.push_back(std::move(line));
}

void LineList::clear() {
    *this = LineList();
}

std::string LineList::text() const {
    std::size_t size = 0;
    for (std::size_t i = 0; i < count(); ++i)
        size += at(static_cast<long long>(i)).size() + 2;
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < count(); ++i) {
        out += at(static_cast<long long>(i));
        out += "\r\n";
    }
    return out;
}

void LineList::saveToFile(const std::string& path) const {
    writeWholeFile(path, text());
}

std::string_view LineList::at(long long index) const {
    if (index < 0 || index >= static_cast<long long>(count())) throw indexError(index);
    const auto i = static_cast<std::size_t>(index);
    return split_ ? line(i) : std::string_view(lines_[i]);
}

std::string_view LineList::firstLine() const {
    return empty() ? std::string_view() : at(0);
}

} // namespace base
