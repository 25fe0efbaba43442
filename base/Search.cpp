#include "base/Search.h"

#include "base/Cores.h"

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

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

// What one stretch of rows holds for the search; stretches are searched side
// by side and joined in row order.
struct Partial {
    long long firstAny = -1, lastAny = -1, firstAfter = -1, lastBefore = -1;
    int before = 0; // hits before the start cell
    bool startHit = false;
    int count = 0;
};

Partial searchRows(const Grid& grid, const Matcher& matcher, int cols, int fromRow, int toRow,
                   long long start, SearchMove move) {
    Partial p;
    for (int r = fromRow; r < toRow; ++r) {
        for (int c = 1; c <= cols; ++c) {
            if (!matcher.matches(grid.field(c, r))) continue;
            const long long at = static_cast<long long>(r - 1) * cols + (c - 1);
            ++p.count;
            if (p.firstAny < 0) p.firstAny = at;
            p.lastAny = at;
            if (at < start) {
                ++p.before;
                p.lastBefore = at;
            } else if (at == start) {
                p.startHit = true;
            }
            const bool after = move == SearchMove::FromHere ? at >= start : at > start;
            if (after && p.firstAfter < 0) p.firstAfter = at;
        }
    }
    return p;
}

Partial join(const Partial& a, const Partial& b) {
    Partial p;
    p.firstAny = a.firstAny >= 0 ? a.firstAny : b.firstAny;
    p.lastAny = b.lastAny >= 0 ? b.lastAny : a.lastAny;
    p.firstAfter = a.firstAfter >= 0 ? a.firstAfter : b.firstAfter;
    p.lastBefore = b.lastBefore >= 0 ? b.lastBefore : a.lastBefore;
    p.before = a.before + b.before;
    p.startHit = a.startHit || b.startHit;
    p.count = a.count + b.count;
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

    const int threads = std::clamp(std::min(usableCores(), (rows - 1) / kRowsPerThread), 1, 8);
    std::vector<Partial> parts(static_cast<std::size_t>(threads));
    auto stretch = [&](int i) {
        const auto from = 1 + static_cast<long long>(rows - 1) * i / threads;
        const auto to = 1 + static_cast<long long>(rows - 1) * (i + 1) / threads;
        parts[static_cast<std::size_t>(i)] = searchRows(grid, matcher, cols, static_cast<int>(from),
                                                        static_cast<int>(to), start, move);
    };
    std::vector<std::thread> workers;
    for (int i = 1; i < threads; ++i)
        workers.emplace_back(stretch, i);
    stretch(0);
    for (auto& w : workers)
        w.join();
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
