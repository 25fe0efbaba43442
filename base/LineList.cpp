#include "base/LineList.h"

#include "base/Cores.h"
#include "base/Errors.h"
#include "base/Files.h"
#include "base/Pages.h"

#include <algorithm>
#include <thread>

namespace base {

LineList LineList::split(std::string_view text) {
    return split(std::string(text));
}

namespace {

// Bytes a thread below which one thread is quicker than starting more.
constexpr std::size_t kBytesPerThread = 4u << 20;

// The stretches of `text` that threads split apart: each but the last ends
// just after a line feed, so a line never spans two and each is split as the
// whole text would be.
std::vector<std::string_view> stretches(std::string_view text) {
    const std::size_t threads = threadsFor(text.size(), kBytesPerThread);
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (std::size_t t = 1; t <= threads && from < text.size(); ++t) {
        std::size_t to = text.size();
        if (t < threads) {
            const std::size_t lf = text.find('\n', std::max(from, text.size() * t / threads));
            if (lf == std::string_view::npos)
                to = text.size();
            else
                to = lf + 1;
        }
        parts.push_back(text.substr(from, to - from));
        from = to;
    }
    return parts;
}

} // namespace

LineList LineList::split(std::string&& text) {
    LineList list;
    list.split_ = true;
    list.listed_ = false;
    // Made as a text that may change: a save rebuilds it in place.
    list.text_ = std::make_shared<std::string>(std::move(text));
    const std::string& whole = *list.text_;
    const char* const data = whole.data();
    const std::vector<std::string_view> parts = stretches(whole);
    if (parts.size() <= 1) {
        // One line a line feed, as a rule; lines ended by a lone CR make it grow.
        list.spans_.reserve(countLineFeeds(whole) + 1);
        forEachLine(whole, [&](std::string_view line) {
            list.spans_.push_back({static_cast<std::size_t>(line.data() - data), line.size()});
        });
        return list;
    }
    // In parallel: each stretch counts its lines, then writes their places
    // where the lines before it end. A NUL byte ends the text, so the stretches
    // after the first that holds one have no lines.
    const std::size_t n = parts.size();
    std::vector<std::size_t> counts(n, 0);
    std::vector<char> ended(n, 0);
    auto inParallel = [n](const auto& each) { onThreads(n, each); };
    inParallel([&](std::size_t t) {
        ended[t] = parts[t].find('\0') != std::string_view::npos;
        forEachLine(parts[t], [&](std::string_view) { ++counts[t]; });
    });
    std::vector<std::size_t> firsts(n, 0);
    std::size_t total = 0;
    bool nul = false;
    for (std::size_t t = 0; t < n; ++t) {
        if (nul) counts[t] = 0;
        firsts[t] = total;
        total += counts[t];
        nul = nul || ended[t];
    }
    list.spans_.reserve(total);
    faultInAhead(list.spans_.data(), total * sizeof(Span));
    list.spans_.resize(total);
    inParallel([&](std::size_t t) {
        if (counts[t] == 0) return;
        Span* out = list.spans_.data() + firsts[t];
        forEachLine(parts[t], [&](std::string_view line) {
            *out++ = {static_cast<std::size_t>(line.data() - data), line.size()};
        });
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
