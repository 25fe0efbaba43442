#include "base/Search.h"

#include "base/Cores.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace base {

namespace {

struct FoldTable {
    std::array<unsigned char, 256> small{};
    constexpr FoldTable() {
        for (int b = 0; b < 256; ++b)
            small[b] = static_cast<unsigned char>(b);
        for (int b = 'A'; b <= 'Z'; ++b)
            small[b] = static_cast<unsigned char>(b + 32);
        for (int b = 0xC0; b <= 0xDF; ++b) // А-Я
            small[b] = static_cast<unsigned char>(b + 32);
        // The capitals of the code page's other Cyrillic letters and their small ones.
        constexpr unsigned char pairs[][2] = {
            {0xA8, 0xB8}, // Ё ё
            {0x80, 0x90}, // Ђ ђ
            {0x81, 0x83}, // Ѓ ѓ
            {0x8A, 0x9A}, // Љ љ
            {0x8C, 0x9C}, // Њ њ
            {0x8D, 0x9D}, // Ќ ќ
            {0x8E, 0x9E}, // Ћ ћ
            {0x8F, 0x9F}, // Џ џ
            {0xA1, 0xA2}, // Ў ў
            {0xA3, 0xBC}, // Ј ј
            {0xA5, 0xB4}, // Ґ ґ
            {0xAA, 0xBA}, // Є є
            {0xAF, 0xBF}, // Ї ї
            {0xB2, 0xB3}, // І і
            {0xBD, 0xBE}, // Ѕ ѕ
        };
        for (const auto& p : pairs)
            small[p[0]] = p[1];
    }
};

constexpr FoldTable kFold;

// A folded needle matched against cells without copying them.
class Matcher {
public:
    explicit Matcher(std::string_view text) : needle_(foldCase(text)) {}

    const std::string& needle() const { return needle_; }

    bool matches(std::string_view cell) const {
        const std::size_t m = needle_.size();
        if (cell.size() < m) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(cell.data());
        const auto* last = p + (cell.size() - m);
        const auto* fold = kFold.small.data();
        const auto* n = reinterpret_cast<const unsigned char*>(needle_.data());
        const unsigned char first = n[0];
        for (; p <= last; ++p) {
            if (fold[*p] != first) continue;
            std::size_t k = 1;
            while (k < m && fold[p[k]] == n[k])
                ++k;
            if (k == m) return true;
        }
        return false;
    }

private:
    std::string needle_;
};

} // namespace

unsigned char foldCase(unsigned char byte) {
    return kFold.small[byte];
}

std::string foldCase(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        ch = static_cast<char>(kFold.small[static_cast<unsigned char>(ch)]);
    return out;
}

namespace {

// What some cells hold for the search. Parts are gathered side by side (one
// a stretch of rows, the changed rows apart) and joined in any order.
struct Partial {
    long long firstAny = -1, lastAny = -1, firstAfter = -1, lastBefore = -1;
    int before = 0; // hits before the start cell
    bool startHit = false;
    int count = 0;

    // A hit in the cell numbered `at` (see searchGrid).
    void add(long long at, long long start, SearchMove move) {
        ++count;
        if (firstAny < 0 || at < firstAny) firstAny = at;
        lastAny = std::max(lastAny, at);
        if (at < start) {
            ++before;
            lastBefore = std::max(lastBefore, at);
        } else if (at == start) {
            startHit = true;
        }
        const bool after = move == SearchMove::FromHere ? at >= start : at > start;
        if (after && (firstAfter < 0 || at < firstAfter)) firstAfter = at;
    }
};

long long earliest(long long a, long long b) {
    return a < 0 ? b : b < 0 ? a : std::min(a, b);
}

Partial join(const Partial& a, const Partial& b) {
    Partial p;
    p.firstAny = earliest(a.firstAny, b.firstAny);
    p.lastAny = std::max(a.lastAny, b.lastAny);
    p.firstAfter = earliest(a.firstAfter, b.firstAfter);
    p.lastBefore = std::max(a.lastBefore, b.lastBefore);
    p.before = a.before + b.before;
    p.startHit = a.startHit || b.startHit;
    p.count = a.count + b.count;
    return p;
}

long long cellNumber(int col, int row, int cols) {
    return static_cast<long long>(row - 1) * cols + (col - 1);
}

// Cell by cell, through Grid::field: the changed rows and any table whose
// cells are not all in the loaded text.
Partial searchCells(const Grid& grid, const Matcher& matcher, int cols, int row, long long start,
                    SearchMove move, Partial p = {}) {
    for (int c = 1; c <= cols; ++c)
        if (matcher.matches(grid.field(c, row))) p.add(cellNumber(c, row, cols), start, move);
    return p;
}

// The bytes that fold to a needle's byte: itself and its capital, if any.
struct Variants {
    unsigned char a = 0, b = 0;
    explicit Variants(unsigned char folded) : a(folded), b(folded) {
        for (int x = 0; x < 256; ++x)
            if (x != folded && kFold.small[static_cast<std::size_t>(x)] == folded)
                b = static_cast<unsigned char>(x);
    }
};

// The places of a 64-byte block where the needle may begin: bit i is set
// when byte i is a form of its first byte and byte i + `lastOffset` of its last.
class BlockFilter {
public:
    BlockFilter(Variants first, Variants last, std::size_t lastOffset)
        : lastOffset_(lastOffset), first_(first), last_(last) {
#if defined(__SSE2__)
        f0_ = _mm_set1_epi8(static_cast<char>(first.a));
        f1_ = _mm_set1_epi8(static_cast<char>(first.b));
        l0_ = _mm_set1_epi8(static_cast<char>(last.a));
        l1_ = _mm_set1_epi8(static_cast<char>(last.b));
#endif
    }

    std::uint64_t operator()(const unsigned char* p) const {
        std::uint64_t mask = 0;
#if defined(__SSE2__)
        for (int k = 0; k < 4; ++k) {
            const auto* at = p + 16 * k;
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + lastOffset_));
            const __m128i m =
                _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, f0_), _mm_cmpeq_epi8(a, f1_)),
                              _mm_or_si128(_mm_cmpeq_epi8(b, l0_), _mm_cmpeq_epi8(b, l1_)));
            mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)))
                    << (16 * k);
        }
#else
        for (int i = 0; i < 64; ++i)
            if (at(p + i)) mask |= std::uint64_t{1} << i;
#endif
        return mask;
    }

    // The same test for one place.
    bool at(const unsigned char* p) const {
        const unsigned char x = p[0], y = p[lastOffset_];
        return (x == first_.a || x == first_.b) && (y == last_.a || y == last_.b);
    }

private:
    std::size_t lastOffset_;
    Variants first_, last_;
#if defined(__SSE2__)
    __m128i f0_, f1_, l0_, l1_;
#endif
};

// The rows fromRow..toRow-1 searched in the loaded text itself, as one run of
// bytes: a block filter finds the places where the needle may begin, and each
// is placed in its cell by a cursor that only moves forward. After a hit the
// scan goes on past its cell. The changed rows are skipped: their cells are
// elsewhere.
Partial searchLoadedRows(const Grid& grid, const Matcher& matcher, const std::vector<int>& changed,
                         int fromRow, int toRow, long long start, SearchMove move) {
    Partial p;
    const std::vector<Grid::Row>& rows = grid.loadedRows();
    const std::string& text = grid.loadedText();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::string& needle = matcher.needle();
    const std::size_t m = needle.size();
    const auto& lastRow = rows[static_cast<std::size_t>(toRow - 1)];
    const std::uint64_t from = rows[static_cast<std::size_t>(fromRow)].start;
    const std::uint64_t to =
        std::min<std::uint64_t>(text.size(), lastRow.start + lastRow.end.back());
    if (from >= to || to - from < m) return p;
    const auto* fold = kFold.small.data();
    const auto* n = reinterpret_cast<const unsigned char*>(needle.data());
    const BlockFilter filter{Variants(n[0]), Variants(n[m - 1]), m - 1};

    constexpr std::uint64_t kNone = ~std::uint64_t{0};
    auto nextChanged = std::lower_bound(changed.begin(), changed.end(), fromRow);
    int r = 0;
    std::size_t c = 0; // the field of row r the cursor is in
    std::uint64_t rowStart = 0, nextRowStart = 0;
    bool skipRow = false;
    const Grid::Row* row = nullptr;
    auto enterRowAt = [&](std::uint64_t at) {
        const auto first = rows.begin() + (r == 0 ? fromRow : r + 1);
        const auto last = rows.begin() + toRow;
        // The last row that starts at or before `at`: most often one of the
        // next few, else looked for in steps that double, then by halves.
        auto it = first;
        for (int k = 0; k < 4 && it + 1 != last && (it + 1)->start <= at; ++k)
            ++it;
        if (it + 1 != last && (it + 1)->start <= at) {
            std::ptrdiff_t step = 8;
            auto high = it + 1;
            while (last - high > step && (high + step)->start <= at) {
                high += step;
                step *= 2;
            }
            const auto end = last - high > step ? high + step + 1 : last;
            it = std::upper_bound(high, end, at,
                                  [](std::uint64_t v, const Grid::Row& x) { return v < x.start; }) -
                 1;
        }
        r = static_cast<int>(it - rows.begin());
        row = &*it;
        c = 0;
        rowStart = it->start;
        nextRowStart = it + 1 != last ? (it + 1)->start : kNone;
        while (nextChanged != changed.end() && *nextChanged < r)
            ++nextChanged;
        skipRow = nextChanged != changed.end() && *nextChanged == r;
    };
    // Where the scan goes on after a place the filter found.
    auto place = [&](std::uint64_t at) -> std::uint64_t {
        // The needle's letters first: most places the filter lets through are
        // not hits, and finding their row would cost more.
        for (std::size_t k = 1; k + 1 < m; ++k)
            if (fold[bytes[at + k]] != n[k]) return at + 1;
        if (row == nullptr || at >= nextRowStart) enterRowAt(at);
        if (skipRow) return nextRowStart;
        const std::uint64_t rel = at - rowStart;
        while (c < kFieldCount && rel >= row->end[c])
            ++c;
        if (c == kFieldCount) return nextRowStart; // the line end
        const std::uint64_t begin = c == 0 ? 0 : row->end[c - 1] + 1;
        const std::uint64_t cellEnd = rowStart + row->end[c];
        if (rel < begin) return at + 1; // the TAB before the field
        if (rel + m > row->end[c]) return cellEnd;
        p.add(cellNumber(static_cast<int>(c) + 1, r, kFieldCount), start, move);
        return cellEnd;
    };

    std::uint64_t at = from;
    // Whole blocks while both of the filter's loads stay inside the run.
    while (at + 64 + (m - 1) <= to) {
        std::uint64_t mask = filter(bytes + at);
        std::uint64_t next = at + 64;
        while (mask) {
            const std::uint64_t resume = place(at + static_cast<unsigned>(__builtin_ctzll(mask)));
            if (resume >= at + 64) {
                next = std::min(resume, to);
                break;
            }
            mask &= ~std::uint64_t{0} << (resume - at);
        }
        at = next;
    }
    for (; at + m <= to; ++at)
        if (filter.at(bytes + at)) at = std::min(place(at), to) - 1;
    return p;
}

// Rows per thread below which one thread is quicker than starting more.
constexpr int kRowsPerThread = 50000;

} // namespace

SearchHit searchGrid(const Grid& grid, std::string_view text, int col, int row, SearchMove move) {
    SearchHit result;
    if (text.empty()) return result;
    const Matcher matcher(text);
    const int cols = grid.colCount() - 1;
    const int rows = grid.rowCount();
    if (cols <= 0 || rows <= 1) return result;
    // Cells are numbered in reading order; `start` is the given cell's number
    // (before the first cell when the given cell is a heading).
    const long long start = row < 1 ? -1 : static_cast<long long>(row - 1) * cols + (col - 1);

    // A loaded table is searched in its text, the rows changed since the load
    // cell by cell; any other table (cells only set, never loaded) cell by cell.
    const bool inText = cols == kFieldCount && !grid.loadedText().empty();
    const std::vector<int> changed = inText ? grid.changedRows() : std::vector<int>();
    const auto threads = static_cast<int>(
        threadsFor(static_cast<std::size_t>(std::max(rows - 1, 0)), kRowsPerThread));
    std::vector<Partial> parts(static_cast<std::size_t>(threads));
    auto stretch = [&](int i) {
        const int from = static_cast<int>(1 + static_cast<long long>(rows - 1) * i / threads);
        const int to = static_cast<int>(1 + static_cast<long long>(rows - 1) * (i + 1) / threads);
        Partial& p = parts[static_cast<std::size_t>(i)];
        if (!inText) {
            for (int r = from; r < to; ++r)
                p = searchCells(grid, matcher, cols, r, start, move, p);
            return;
        }
        p = searchLoadedRows(grid, matcher, changed, from, to, start, move);
        for (auto it = std::lower_bound(changed.begin(), changed.end(), from);
             it != changed.end() && *it < to; ++it)
            p = searchCells(grid, matcher, cols, *it, start, move, p);
    };
    onThreads(static_cast<std::size_t>(threads),
              [&](std::size_t i) { stretch(static_cast<int>(i)); });
    Partial all;
    for (const auto& p : parts)
        all = join(all, p);

    if (all.count == 0) return result;
    long long found;
    int ordinal;
    if (move == SearchMove::Previous) {
        found = all.lastBefore >= 0 ? all.lastBefore : all.lastAny;
        ordinal = all.lastBefore >= 0 ? all.before : all.count;
    } else if (all.firstAfter >= 0) {
        found = all.firstAfter;
        ordinal = all.before + 1 + (move == SearchMove::Next && all.startHit ? 1 : 0);
    } else {
        found = all.firstAny;
        ordinal = 1;
    }
    result.col = static_cast<int>(found % cols) + 1;
    result.row = static_cast<int>(found / cols) + 1;
    result.ordinal = ordinal;
    result.count = all.count;
    return result;
}

std::string groupedNumber(int number) {
    const std::string digits =
        std::to_string(number < 0 ? -static_cast<long long>(number) : number);
    std::string out = number < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

} // namespace base
