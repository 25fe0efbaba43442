#include "base/Grid.h"

#include "base/Cores.h"
#include "base/LineList.h"
#include "base/Pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <thread>

namespace base {

std::string rowNumberText(int number) {
    char buf[24];
    const int n = std::snprintf(buf, sizeof buf, "%5d ", number);
    return std::string(buf, static_cast<std::size_t>(n));
}

Grid::Grid() : rows_(5), rowHeights_(5, kDefaultRowHeight), colWidths_(5, kDefaultColWidth) {}

std::string Grid::cell(int col, int row) const {
    if (row < 0 || row >= rowCount() || col < 0 || col >= colCount()) return {};
    if (col > 0) return std::string(field(col, row));
    if (const auto it = col0_.find(row); it != col0_.end()) return it->second;
    return row >= 1 && row <= numbered_ ? rowNumberText(row) : std::string();
}

const Grid::Fields* Grid::edited(int row) const {
    if (edits_.empty()) return nullptr;
    const auto it = edits_.find(row);
    return it == edits_.end() ? nullptr : &it->second;
}

std::string_view Grid::textField(int col, int row) const {
    const auto c = static_cast<std::size_t>(col - 1);
    const Row& r = rows_[static_cast<std::size_t>(row)];
    const std::uint32_t begin = c == 0 ? 0 : r.end[c - 1] + 1;
    if (r.end[c] <= begin) return {};
    return std::string_view(text_->data() + r.start + begin, r.end[c] - begin);
}

std::string_view Grid::field(int col, int row) const {
    if (row < 0 || row >= rowCount() || col < 1 || col >= colCount()) return {};
    if (const Fields* fields = edited(row)) return (*fields)[static_cast<std::size_t>(col - 1)];
    return textField(col, row);
}

std::string_view Grid::loadedField(int col, int row) const {
    if (row < 0 || row >= rowCount() || col < 1 || col >= colCount()) return {};
    return textField(col, row);
}

std::vector<int> Grid::changedRows() const {
    std::vector<int> rows;
    rows.reserve(edits_.size());
    for (const auto& [row, fields] : edits_)
        if (row >= 1) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    return rows;
}

void Grid::setCell(int col, int row, std::string_view text) {
    if (row < 0 || row >= rowCount() || col < 0 || col >= colCount()) return;
    if (col == 0) {
        col0_[row] = std::string(text);
    } else {
        auto [it, added] = edits_.try_emplace(row);
        if (added) {
            const Row& r = rows_[static_cast<std::size_t>(row)];
            for (std::size_t c = 0; c < it->second.size(); ++c) {
                const std::uint32_t begin = c == 0 ? 0 : r.end[c - 1] + 1;
                if (r.end[c] > begin)
                    it->second[c].assign(*text_, r.start + begin, r.end[c] - begin);
            }
        }
        it->second[static_cast<std::size_t>(col - 1)] = std::string(text);
    }
    if (observer_) observer_->cellChanged(col, row);
}

int Grid::colWidth(int col) const {
    return col >= 0 && col < colCount() ? colWidths_[static_cast<std::size_t>(col)] : 0;
}

int Grid::rowHeight(int row) const {
    return row >= 0 && row < rowCount() ? rowHeights_[static_cast<std::size_t>(row)] : 0;
}

void Grid::setColCount(int count) {
    colWidths_.resize(static_cast<std::size_t>(count), kDefaultColWidth);
}

Grid::Row Grid::rowOf(std::uint64_t start, std::string_view line) {
    Row row;
    row.start = start;
    std::size_t counter = 0; // field index 0-5; 6 once the sixth TAB is passed
    std::size_t from = 0;
    while (counter < row.end.size()) {
        const void* tab = from < line.size()
                              ? std::memchr(line.data() + from, '\t', line.size() - from)
                              : nullptr;
        const std::size_t end =
            tab ? static_cast<std::size_t>(static_cast<const char*>(tab) - line.data())
                : line.size();
        row.end[counter++] = static_cast<std::uint32_t>(end);
        if (!tab) break;
        from = end + 1;
    }
    for (; counter < row.end.size(); ++counter)
        row.end[counter] = row.end[counter - 1] + 1;
    return row;
}

namespace {

// Lines a thread below which one thread is quicker than starting more.
constexpr std::size_t kLinesPerThread = 100000;

} // namespace

template <typename F>
Grid::Rows::Rows(std::shared_ptr<const std::string> text, std::size_t lines, F&& eachLine)
    : text_(std::move(text)) {
    const std::string& whole = *text_;
    rows_.reserve(lines + 1);
    rows_.emplace_back(); // the header row
    eachLine(std::string_view(whole), [&](std::string_view line) {
        rows_.push_back(rowOf(static_cast<std::uint64_t>(line.data() - whole.data()), line));
    });
}

// One row a line end, as a rule; lines ended by a lone CR make it grow.
Grid::Rows::Rows(std::shared_ptr<const std::string> fileText)
    : Rows(fileText, countLineFeeds(*fileText) + 1,
           [](std::string_view text, auto&& add) { forEachLine(text, add); }) {}

Grid::Rows::Rows(const LineList& lines) : text_(lines.splitText()) {
    if (!text_) {
        *this = Rows(std::make_shared<std::string>(lines.text()));
        return;
    }
    // The lines are known, so their rows are found in stretches, one a thread.
    const std::size_t n = lines.count();
    rows_.reserve(n + 1);
    faultInAhead(rows_.data(), rows_.capacity() * sizeof(Row));
    rows_.resize(n + 1); // the header row and one a line
    const char* const data = text_->data();
    auto stretch = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const std::string_view line = lines.at(static_cast<long long>(i));
            rows_[i + 1] = rowOf(static_cast<std::uint64_t>(line.data() - data), line);
        }
    };
    const std::size_t threads = std::clamp<std::size_t>(
        std::min<std::size_t>(static_cast<std::size_t>(usableCores()), n / kLinesPerThread), 1, 8);
    std::vector<std::thread> workers;
    for (std::size_t t = 1; t < threads; ++t)
        workers.emplace_back(stretch, n * t / threads, n * (t + 1) / threads);
    stretch(0, n / threads);
    for (auto& w : workers)
        w.join();
}

void Grid::load(std::string fileText) {
    load(Rows(std::make_shared<std::string>(std::move(fileText))));
}

void Grid::load(std::shared_ptr<const std::string> fileText) {
    load(Rows(std::move(fileText)));
}

void Grid::load(const LineList& lines) {
    load(Rows(lines));
}

void Grid::load(Rows rows) {
    if (observer_) observer_->gridAboutToReset();
    text_ = std::move(rows.text_);
    rows_ = std::move(rows.rows_);
    resetLayout();
    if (observer_) observer_->gridReset();
}

void Grid::resetLayout() {
    edits_.clear();
    source_.reset();
    const int n = static_cast<int>(rows_.size()) - 1;
    setColCount(kFieldCount + 1);
    rowHeights_.resize(rows_.size(), kDefaultRowHeight);
    // The row numbers, the three texts and the two counters; the free field
    // keeps its width.
    constexpr int widths[] = {40, 240, 240, 240, 30, 30};
    for (std::size_t c = 0; c < std::size(widths); ++c)
        colWidths_[c] = widths[c];
    for (auto it = col0_.begin(); it != col0_.end();)
        it = it->first == 0 ? std::next(it) : col0_.erase(it);
    numbered_ = n;
    std::fill_n(rowHeights_.begin(), n, kLoadedRowHeight);
}

std::string Grid::recordLine(int row) const {
    std::string line;
    if (row < 0 || row >= rowCount()) return "\t\t\t\t\t";
    line.reserve(rows_[static_cast<std::size_t>(row)].end.back() + 1);
    for (int c = 1; c <= kFieldCount; ++c) {
        line += field(c, row);
        if (c < kFieldCount) line += '\t';
    }
    return line;
}

bool Grid::rowHasText(int row) const {
    if (row < 0 || row >= rowCount()) return false;
    if (const Fields* fields = edited(row)) {
        for (const auto& f : *fields)
            if (!f.empty()) return true;
        return false;
    }
    // The six fields and the five TABs between them (or the places of missing
    // fields) span the last field's end.
    return rows_[static_cast<std::size_t>(row)].end.back() > kFieldCount - 1;
}

} // namespace base

namespace base {

namespace {

// A changed cell a load of the saved text gives back as it is.
bool keepsItsPlace(std::string_view cell) {
    return cell.find_first_of(std::string_view("\t\r\n\0", 4)) == std::string_view::npos;
}

} // namespace

// rowHasText for a row of the grid, without its bounds checks.
bool Grid::hasText(std::size_t row) const {
    return edits_.empty() ? rows_[row].end.back() > kFieldCount - 1
                          : rowHasText(static_cast<int>(row));
}

// True when the row is unchanged and its record line and CR LF stand in the
// loaded text as the save writes them. The first field a line lacks ends where
// the line does, at a CR, an LF, a NUL or the text's end, never at a TAB.
bool Grid::savedAsLoaded(std::size_t row) const {
    if (!edits_.empty() && edited(static_cast<int>(row))) return false;
    const Row& r = rows_[row];
    const std::string& text = *text_;
    const std::uint64_t lineEnd = r.start + r.end.back();
    if (lineEnd + 2 > text.size()) return false;
    for (std::size_t c = 0; c + 1 < r.end.size(); ++c)
        if (text[r.start + r.end[c]] != '\t') return false;
    return text[lineEnd] == '\r' && text[lineEnd + 1] == '\n';
}

// The record line's size without its CR LF: a row's field ends already count
// a TAB after every field, whether the line had it or not.
std::uint32_t Grid::savedLineSize(std::size_t row) const {
    if (const Fields* fields = edits_.empty() ? nullptr : edited(static_cast<int>(row))) {
        std::size_t size = kFieldCount - 1;
        for (const auto& f : *fields)
            size += f.size();
        return static_cast<std::uint32_t>(size);
    }
    return rows_[row].end.back();
}

void Grid::forEachSavedPiece(const std::function<void(std::string_view)>& put) const {
    const std::string& text = *text_;
    std::uint64_t runFrom = 0, runTo = 0; // a stretch of the loaded text to write as it is
    auto flushRun = [&] {
        if (runTo > runFrom) put(std::string_view(text).substr(runFrom, runTo - runFrom));
        runFrom = runTo = 0;
    };
    std::string line;
    for (int r = 1; r < rowCount(); ++r) {
        const auto row = static_cast<std::size_t>(r);
        if (!hasText(row)) continue;
        if (savedAsLoaded(row)) {
            const Row& at = rows_[row];
            if (runTo != at.start) {
                flushRun();
                runFrom = at.start;
            }
            runTo = at.start + at.end.back() + 2;
            continue;
        }
        flushRun();
        line.clear();
        for (int c = 1; c <= kFieldCount; ++c) {
            line += field(c, r);
            line += c < kFieldCount ? "\t" : "\r\n";
        }
        put(line);
    }
    flushRun();
}

Grid::SavePlan Grid::planSave(long sharers) const {
    SavePlan plan;
    bool cellsKeepPlaces = true;
    for (std::size_t r = 1; r < rows_.size(); ++r)
        if (hasText(r)) plan.size += savedLineSize(r) + 2u;
    for (const auto& [row, fields] : edits_)
        for (const auto& f : fields)
            cellsKeepPlaces = cellsKeepPlaces && keepsItsPlace(f);
    plan.inPlace =
        cellsKeepPlaces && text_.use_count() <= sharers && plan.size <= text_->capacity();
    return plan;
}

// Each saved row moves from its place in the old text (within the stretch up
// to the next row's start) to its place in the new one, which ends where the
// next saved row begins. Rows that move to the right are moved first, last
// row first; then those that move to the left (or stay), first row first.
// That way no row is written over a stretch that another row has still to be
// read from. Only the rows' field ends are read meanwhile, never the text.
LineList Grid::becomeSaved(const SavePlan& plan) {
    if (observer_) observer_->gridAboutToReset();
    auto& text = const_cast<std::string&>(*text_);
    const std::size_t oldSize = text.size();
    if (plan.size > oldSize) text.resize(plan.size);
    char* const data = text.data();
    auto move = [&](std::size_t r, std::uint64_t to) {
        char* out = data + to;
        if (const Fields* fields = edited(static_cast<int>(r))) {
            for (std::size_t c = 0; c < fields->size(); ++c) {
                std::memcpy(out, (*fields)[c].data(), (*fields)[c].size());
                out += (*fields)[c].size();
                *out++ = c + 1 < fields->size() ? '\t' : '\r';
            }
            *out = '\n';
            return;
        }
        // The fields keep their offsets in the line; the bytes between them
        // become the TABs and the line end the save writes. A line moved to
        // the right is moved last field first, so no field covers the next.
        const Row& at = rows_[r];
        const std::size_t n = at.end.size();
        auto moveField = [&](std::size_t c) {
            const std::uint32_t begin = c == 0 ? 0 : at.end[c - 1] + 1;
            if (at.end[c] > begin)
                std::memmove(out + begin, data + at.start + begin, at.end[c] - begin);
            out[at.end[c]] = c + 1 < n ? '\t' : '\r';
        };
        if (to > at.start)
            for (std::size_t c = n; c-- > 0;)
                moveField(c);
        else
            for (std::size_t c = 0; c < n; ++c)
                moveField(c);
        out[at.end.back() + 1] = '\n';
    };
    // A stretch of rows that stand in the old text as the save writes them
    // and move together: one memmove.
    struct Run {
        std::uint64_t from = 0, to = 0, size = 0;
    } run;
    auto flush = [&] {
        if (run.size > 0 && run.from != run.to)
            std::memmove(data + run.to, data + run.from, run.size);
        run = {};
    };
    std::size_t saved = 0;
    std::uint64_t to = plan.size;
    for (std::size_t r = rows_.size(); r-- > 1;) {
        if (!hasText(r)) continue;
        ++saved;
        const std::uint64_t size = savedLineSize(r) + 2u;
        to -= size;
        const std::uint64_t start = rows_[r].start;
        if (to <= start) {
            flush();
        } else if (savedAsLoaded(r)) {
            if (run.size > 0 && start + size == run.from && to + size == run.to) {
                run = {start, to, run.size + size};
            } else {
                flush();
                run = {start, to, size};
            }
        } else {
            flush();
            move(r, to);
        }
    }
    flush();
    to = 0;
    for (std::size_t r = 1; r < rows_.size(); ++r) {
        if (!hasText(r)) continue;
        const std::uint64_t size = savedLineSize(r) + 2u;
        const std::uint64_t start = rows_[r].start;
        if (to > start) {
            flush();
        } else if (savedAsLoaded(r)) {
            if (run.size > 0 && run.from + run.size == start && run.to + run.size == to) {
                run.size += size;
            } else {
                flush();
                run = {start, to, size};
            }
        } else {
            flush();
            move(r, to);
        }
        to += size;
    }
    flush();
    if (plan.size < oldSize) text.resize(plan.size);

    // The rows of the new text, each written over the old rows' place.
    std::vector<LineList::Span> spans;
    spans.reserve(saved);
    to = 0;
    for (std::size_t r = 1, i = 1; r < rows_.size(); ++r) {
        if (!hasText(r)) continue;
        Row row = rows_[r];
        if (const Fields* fields = edited(static_cast<int>(r))) {
            std::uint32_t end = 0;
            for (std::size_t c = 0; c < fields->size(); ++c) {
                end += static_cast<std::uint32_t>((*fields)[c].size());
                row.end[c] = end++;
            }
        }
        row.start = to;
        rows_[i++] = row;
        spans.push_back({to, row.end.back()});
        to += row.end.back() + 2u;
    }
    rows_.resize(saved + 1);
    rows_[0] = Row{};
    resetLayout();
    if (observer_) observer_->gridReset();
    return LineList::ofSpans(text_, std::move(spans));
}

} // namespace base
