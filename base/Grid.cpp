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
        // In place: a cell typed into keeps its buffer from key to key.
        it->second[static_cast<std::size_t>(col - 1)].assign(text);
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
    // The lines are known, so their rows are found in stretches, one a thread,
    // and whether the text stands as saved with them (on the one thread of a
    // load of a whole text, that check would add about 6% to it).
    const std::size_t n = lines.count();
    rows_.reserve(n + 1);
    faultInAhead(rows_.data(), rows_.capacity() * sizeof(Row));
    rows_.resize(n + 1); // the header row and one a line
    const std::string_view whole(*text_);
    const std::size_t threads = threadsFor(n, kLinesPerThread);
    std::vector<char> saved(threads, 1); // one a thread, not bits: no two threads share a byte
    auto stretch = [&](std::size_t t, std::size_t from, std::size_t to) {
        bool all = true;
        for (std::size_t i = from; i < to; ++i) {
            const std::string_view line = lines.at(static_cast<long long>(i));
            Row& row = rows_[i + 1];
            row = rowOf(static_cast<std::uint64_t>(line.data() - whole.data()), line);
            all = all && standsAsSaved(row, line, whole);
        }
        saved[t] = all;
    };
    onThreads(threads, [&](std::size_t t) { stretch(t, n * t / threads, n * (t + 1) / threads); });
    asSaved_ = std::all_of(saved.begin(), saved.end(), [](char all) { return all != 0; }) &&
               textIsSaved(rows_, whole.size());
}

// A row found in `line` of `text` holds text and stands there as the save
// writes it: exactly five TABs (the sixth field ends at the line's end), then
// CR LF.
bool Grid::standsAsSaved(const Row& row, std::string_view line, std::string_view text) {
    const std::uint64_t lineEnd = row.start + line.size();
    return row.end[kFieldCount - 2] < line.size() && row.end.back() == line.size() &&
           line.size() > kFieldCount - 1 && lineEnd + 2 <= text.size() && text[lineEnd] == '\r' &&
           text[lineEnd + 1] == '\n';
}

// Rows that each stand as saved make up the whole text when the first begins
// it and the last one's CR LF ends it: the lines between follow each other.
bool Grid::textIsSaved(const std::vector<Row>& rows, std::size_t textSize) {
    if (rows.size() < 2) return textSize == 0;
    return rows[1].start == 0 && rows.back().start + rows.back().end.back() + 2 == textSize;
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
    asSaved_ = rows.asSaved_;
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

// The record line's size without its CR LF, for a changed row's fields.
std::uint32_t lineSizeOf(const std::array<std::string, kFieldCount>& fields) {
    std::size_t size = kFieldCount - 1;
    for (const auto& f : fields)
        size += f.size();
    return static_cast<std::uint32_t>(size);
}

bool anyText(const std::array<std::string, kFieldCount>& fields) {
    return std::any_of(fields.begin(), fields.end(), [](const auto& f) { return !f.empty(); });
}

// Bytes a thread below which one thread moves a stretch quicker than more.
constexpr std::size_t kBytesPerThread = 4 << 20;

// A memmove of a long stretch, in parts moved at once on several threads. A
// part's new place covers the first bytes of the next part (a move to the
// right) or the last bytes of the one before (to the left): those bytes are
// kept aside first and written last, so no thread reads what another writes.
void moveStretch(char* data, std::uint64_t to, std::uint64_t from, std::size_t size) {
    const std::size_t shift = to > from ? to - from : from - to;
    const std::size_t threads = threadsFor(size, kBytesPerThread);
    if (threads < 2 || shift == 0 || shift * 4 > size / threads) {
        std::memmove(data + to, data + from, size);
        return;
    }
    const bool right = to > from;
    std::string kept(threads * shift, '\0');
    auto bound = [&](std::size_t t) { return size * t / threads; };
    // Moving right, each part but the first keeps its first bytes; moving
    // left, each part but the last keeps its last ones.
    for (std::size_t t = 0; t < threads; ++t)
        if (right ? t > 0 : t + 1 < threads)
            std::memcpy(kept.data() + t * shift,
                        data + from + (right ? bound(t) : bound(t + 1) - shift), shift);
    auto part = [&](std::size_t t) {
        const std::size_t begin = bound(t), end = bound(t + 1);
        if (right && t > 0) {
            std::memmove(data + to + begin + shift, data + from + begin + shift,
                         end - begin - shift);
            std::memcpy(data + to + begin, kept.data() + t * shift, shift);
        } else if (!right && t + 1 < threads) {
            std::memmove(data + to + begin, data + from + begin, end - begin - shift);
            std::memcpy(data + to + end - shift, kept.data() + t * shift, shift);
        } else {
            std::memmove(data + to + begin, data + from + begin, end - begin);
        }
    };
    onThreads(threads, part);
}

} // namespace

// rowHasText for a row of the grid, without its bounds checks.
bool Grid::hasText(std::size_t row) const {
    return edits_.empty() ? rows_[row].end.back() > kFieldCount - 1
                          : rowHasText(static_cast<int>(row));
}

// True when the row's record line and CR LF stand in the loaded text as the
// save writes them (whatever was changed since). The first field a line lacks
// ends where the line does, at a CR, an LF, a NUL or the text's end, never at
// a TAB.
bool Grid::loadedAsSaved(std::size_t row) const {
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
    if (const Fields* fields = edits_.empty() ? nullptr : edited(static_cast<int>(row)))
        return lineSizeOf(*fields);
    return rows_[row].end.back();
}

// One pass over rows [from, to), the changed ones (from edits[e] on) taken in
// order beside them: the rows fall into stretches of the loaded text the save
// writes as they are and stretches of rows written (and rebuilt) from their
// fields, rows without text among the latter. `part` counts from 0.
void Grid::planRows(SavePlan& part, const std::vector<Edit>& edits, std::size_t from,
                    std::size_t to, std::size_t e) const {
    auto byFields = [&part](std::size_t row) {
        if (part.pieces.empty() || part.pieces.back().run)
            part.pieces.push_back({false, row, row, 0, part.size, 0});
        part.pieces.back().last = row;
    };
    for (std::size_t r = from; r < to; ++r) {
        const Row& at = rows_[r];
        const Fields* fields = nullptr;
        if (e < edits.size() && static_cast<std::size_t>(edits[e].row) == r)
            fields = edits[e++].fields;
        std::uint64_t size = 0;
        if (fields ? !anyText(*fields) : at.end.back() <= kFieldCount - 1) {
            ++part.dropped;
            byFields(r);
            continue;
        }
        if (fields) {
            size = lineSizeOf(*fields) + 2u;
            byFields(r);
        } else if (loadedAsSaved(r)) {
            size = at.end.back() + 2u;
            SavePiece* last = part.pieces.empty() ? nullptr : &part.pieces.back();
            if (last && last->run && last->from + last->size == at.start)
                last->last = r;
            else
                part.pieces.push_back({true, r, r, at.start, part.size, 0});
        } else {
            size = at.end.back() + 2u;
            byFields(r);
        }
        part.pieces.back().size += size;
        part.size += size;
        ++part.saved;
    }
}

// A text as saved is written as it is but for the changed rows: the rows
// between them are stretches of it, found from the rows' starts alone.
void Grid::planAroundEdits(SavePlan& plan) const {
    const std::size_t n = rows_.size() - 1;
    std::size_t next = 1; // the first row not planned yet
    auto asLoadedUpTo = [&](std::size_t end) {
        if (next >= end) return;
        const std::uint64_t from = rows_[next].start;
        const std::uint64_t size = (end <= n ? rows_[end].start : text_->size()) - from;
        plan.pieces.push_back({true, next, end - 1, from, plan.size, size});
        plan.size += size;
        plan.saved += end - next;
    };
    for (const Edit& edit : plan.edits) {
        const auto r = static_cast<std::size_t>(edit.row);
        asLoadedUpTo(r);
        if (plan.pieces.empty() || plan.pieces.back().run)
            plan.pieces.push_back({false, r, r, 0, plan.size, 0});
        SavePiece& piece = plan.pieces.back();
        piece.last = r;
        next = r + 1;
        if (!anyText(*edit.fields)) {
            ++plan.dropped;
            continue;
        }
        const std::uint64_t size = lineSizeOf(*edit.fields) + 2u;
        piece.size += size;
        plan.size += size;
        ++plan.saved;
    }
    asLoadedUpTo(n + 1);
}

// The rows are planned in stretches, one a thread, and the stretches' pieces
// joined where one ends as the next begins.
Grid::SavePlan Grid::planSave() const {
    SavePlan plan;
    for (const auto& [row, fields] : edits_) {
        plan.cellsKeepPlaces =
            plan.cellsKeepPlaces && std::all_of(fields.begin(), fields.end(), keepsItsPlace);
        if (row >= 1) plan.edits.push_back({row, &fields});
    }
    std::sort(plan.edits.begin(), plan.edits.end(),
              [](const Edit& a, const Edit& b) { return a.row < b.row; });
    if (asSaved_) {
        planAroundEdits(plan);
        return plan;
    }
    const std::size_t n = rows_.size() - 1;
    const std::size_t threads = threadsFor(n, kLinesPerThread);
    std::vector<SavePlan> parts(threads);
    auto stretch = [&](std::size_t t) {
        const std::size_t from = 1 + n * t / threads;
        const auto e = std::lower_bound(
            plan.edits.begin(), plan.edits.end(), from,
            [](const Edit& a, std::size_t row) { return static_cast<std::size_t>(a.row) < row; });
        planRows(parts[t], plan.edits, from, 1 + n * (t + 1) / threads,
                 static_cast<std::size_t>(e - plan.edits.begin()));
    };
    onThreads(threads, stretch);
    for (const SavePlan& part : parts) {
        for (SavePiece piece : part.pieces) {
            piece.to += plan.size;
            SavePiece* last = plan.pieces.empty() ? nullptr : &plan.pieces.back();
            if (last && last->run == piece.run &&
                (!piece.run || last->from + last->size == piece.from)) {
                last->last = piece.last;
                last->size += piece.size;
            } else {
                plan.pieces.push_back(piece);
            }
        }
        plan.size += part.size;
        plan.saved += part.saved;
        plan.dropped += part.dropped;
    }
    return plan;
}

void Grid::forEachSavedPiece(const SavePlan& plan,
                             const std::function<void(std::string_view)>& put) const {
    const std::string_view text(*text_);
    std::string line;
    for (const SavePiece& piece : plan.pieces) {
        if (piece.run) {
            put(text.substr(piece.from, piece.size));
            continue;
        }
        for (std::size_t r = piece.first; r <= piece.last; ++r) {
            if (!hasText(r)) continue;
            line.clear();
            for (int c = 1; c <= kFieldCount; ++c) {
                line += field(c, static_cast<int>(r));
                line += c < kFieldCount ? "\t" : "\r\n";
            }
            put(line);
        }
    }
}

bool Grid::canBecomeSaved(const SavePlan& plan, long sharers) const {
    return plan.cellsKeepPlaces && text_.use_count() <= sharers && plan.size <= text_->capacity();
}

// Each saved row moves from its place in the old text (within the stretch up
// to the next row's start) to its place in the new one, which ends where the
// next saved row begins. Rows that move to the right are moved first, last
// row first; then those that move to the left (or stay), first row first.
// That way no row is written over a stretch that another row has still to be
// read from. A stretch of rows as loaded moves with one memmove and stays
// where it stands untouched. Only the rows' field ends are read meanwhile.
LineList Grid::becomeSaved(const SavePlan& plan, std::vector<LineList::Span> room) {
    // Every row and cell stays what it was: the views need no reset.
    const bool sameCells =
        plan.dropped == 0 && colCount() == kMaxCols && !edits_.contains(0) &&
        std::all_of(col0_.begin(), col0_.end(), [](const auto& cell) { return cell.first == 0; });
    if (!sameCells && observer_) observer_->gridAboutToReset();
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
    for (std::size_t p = plan.pieces.size(); p-- > 0;) {
        const SavePiece& piece = plan.pieces[p];
        if (piece.run) {
            if (piece.to > piece.from) moveStretch(data, piece.to, piece.from, piece.size);
            continue;
        }
        std::uint64_t to = piece.to + piece.size;
        for (std::size_t r = piece.last + 1; r-- > piece.first;) {
            if (!hasText(r)) continue;
            to -= savedLineSize(r) + 2u;
            if (to > rows_[r].start) move(r, to);
        }
    }
    for (const SavePiece& piece : plan.pieces) {
        if (piece.run) {
            if (piece.to < piece.from) moveStretch(data, piece.to, piece.from, piece.size);
            continue;
        }
        std::uint64_t to = piece.to;
        for (std::size_t r = piece.first; r <= piece.last; ++r) {
            if (!hasText(r)) continue;
            if (to <= rows_[r].start) move(r, to);
            to += savedLineSize(r) + 2u;
        }
    }
    if (plan.size < oldSize) text.resize(plan.size);

    // The rows of the new text, each written over the old rows' place.
    auto editAt = [&plan](std::size_t r, std::size_t& e) -> const Fields* {
        while (e < plan.edits.size() && static_cast<std::size_t>(plan.edits[e].row) < r)
            ++e;
        return e < plan.edits.size() && static_cast<std::size_t>(plan.edits[e].row) == r
                   ? plan.edits[e].fields
                   : nullptr;
    };
    auto takeEnds = [](Row& row, const Fields& fields) {
        std::uint32_t end = 0;
        for (std::size_t c = 0; c < fields.size(); ++c) {
            end += static_cast<std::uint32_t>(fields[c].size());
            row.end[c] = end++;
        }
    };
    std::vector<LineList::Span> spans = std::move(room);
    if (plan.dropped == 0) {
        // Every row keeps its index: stretches of rows are rebuilt apart, one
        // a thread. A stretch of rows written from their fields belongs whole
        // to the thread its first row falls to.
        spans.resize(plan.saved);
        const auto& pieces = plan.pieces;
        auto stretch = [&](std::size_t lo, std::size_t hi) {
            auto p = std::upper_bound(
                pieces.begin(), pieces.end(), lo,
                [](std::size_t row, const SavePiece& piece) { return row < piece.first; });
            if (p != pieces.begin()) --p;
            for (; p != pieces.end() && p->first < hi; ++p) {
                if (p->run) {
                    const std::uint64_t shift = p->to - p->from; // modulo 2^64
                    const std::size_t last = std::min(hi, p->last + 1);
                    for (std::size_t r = std::max(lo, p->first); r < last; ++r) {
                        Row& row = rows_[r];
                        row.start += shift;
                        spans[r - 1] = {row.start, row.end.back()};
                    }
                } else if (p->first >= lo) {
                    std::size_t e = static_cast<std::size_t>(
                        std::lower_bound(plan.edits.begin(), plan.edits.end(), p->first,
                                         [](const Edit& a, std::size_t row) {
                                             return static_cast<std::size_t>(a.row) < row;
                                         }) -
                        plan.edits.begin());
                    std::uint64_t to = p->to;
                    for (std::size_t r = p->first; r <= p->last; ++r) {
                        Row& row = rows_[r];
                        if (const Fields* fields = editAt(r, e)) takeEnds(row, *fields);
                        row.start = to;
                        spans[r - 1] = {to, row.end.back()};
                        to += row.end.back() + 2u;
                    }
                }
            }
        };
        const std::size_t n = rows_.size() - 1;
        const std::size_t threads = threadsFor(n, kLinesPerThread);
        onThreads(threads,
                  [&](std::size_t t) { stretch(1 + n * t / threads, 1 + n * (t + 1) / threads); });
    } else {
        spans.clear();
        spans.reserve(plan.saved);
        std::size_t i = 1, e = 0;
        for (const SavePiece& piece : plan.pieces) {
            if (piece.run) {
                const std::uint64_t shift = piece.to - piece.from; // modulo 2^64
                for (std::size_t r = piece.first; r <= piece.last; ++r, ++i) {
                    Row& row = rows_[i];
                    row = rows_[r];
                    row.start += shift;
                    spans.push_back({row.start, row.end.back()});
                }
                continue;
            }
            std::uint64_t to = piece.to;
            for (std::size_t r = piece.first; r <= piece.last; ++r) {
                const Fields* fields = editAt(r, e);
                if (fields ? !anyText(*fields) : rows_[r].end.back() <= kFieldCount - 1) continue;
                Row row = rows_[r];
                if (fields) takeEnds(row, *fields);
                row.start = to;
                rows_[i++] = row;
                spans.push_back({to, row.end.back()});
                to += row.end.back() + 2u;
            }
        }
    }
    rows_.resize(plan.saved + 1);
    rows_[0] = Row{};
    asSaved_ = true;
    resetLayout();
    if (observer_) sameCells ? observer_->gridSavedInPlace() : observer_->gridReset();
    return LineList::ofSpans(text_, std::move(spans));
}

// The rows are counted in stretches, one a thread, by their loaded field
// ends; the changed rows then correct the counts at and after them.
std::vector<int> Grid::textRowsUpTo(const std::vector<int>& rows) const {
    std::vector<int> counts(rows.size(), 0);
    const std::size_t n = rows_.size() - 1;
    if (rows.empty() || n == 0) return counts;
    const auto last = [&](std::size_t i) {
        return std::clamp<std::size_t>(static_cast<std::size_t>(std::max(rows[i], 0)), 0, n);
    };
    const std::size_t threads = asSaved_ ? 1 : threadsFor(last(rows.size() - 1), kLinesPerThread);
    // Stretch t covers rows [1 + end * t / threads, 1 + end * (t + 1) / threads).
    const std::size_t end = last(rows.size() - 1);
    std::vector<int> totals(threads, 0);
    auto stretch = [&](std::size_t t) {
        const std::size_t from = 1 + end * t / threads, to = 1 + end * (t + 1) / threads;
        auto i = static_cast<std::size_t>(
            std::lower_bound(rows.begin(), rows.end(), static_cast<int>(from)) - rows.begin());
        int count = 0;
        for (std::size_t r = from; r < to; ++r) {
            count += rows_[r].end.back() > kFieldCount - 1;
            for (; i < rows.size() && last(i) == r; ++i)
                counts[i] = count;
        }
        totals[t] = count;
    };
    if (asSaved_) {
        // Every loaded row holds text.
        for (std::size_t i = 0; i < rows.size(); ++i)
            counts[i] = static_cast<int>(last(i));
    } else {
        onThreads(threads, stretch);
    }
    // Each count so far is within its stretch: the stretches before it are added.
    std::vector<int> before(threads, 0);
    for (std::size_t t = 1; t < threads; ++t)
        before[t] = before[t - 1] + totals[t - 1];
    std::vector<std::pair<std::size_t, int>> changes; // row, text now less text loaded
    for (const auto& [row, fields] : edits_) {
        if (row < 1) continue;
        const auto r = static_cast<std::size_t>(row);
        const int change = static_cast<int>(anyText(fields)) -
                           static_cast<int>(rows_[r].end.back() > kFieldCount - 1);
        if (change != 0) changes.emplace_back(r, change);
    }
    std::sort(changes.begin(), changes.end());
    std::size_t c = 0, t = 0;
    int changed = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t r = last(i);
        if (r == 0) continue;
        while (t + 1 < threads && r >= 1 + end * (t + 1) / threads)
            ++t;
        for (; c < changes.size() && changes[c].first <= r; ++c)
            changed += changes[c].second;
        counts[i] += before[t] + changed;
    }
    return counts;
}

} // namespace base
