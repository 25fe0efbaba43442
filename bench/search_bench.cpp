// One keystroke of the editor's search on a question table of 10^6 records:
// the count of all hits and the next one from the current cell, the whole
// query searched afresh as each key does. Beside it the plain scan it
// replaces: every cell copied, its letters made small, searched with
// std::string::find; both give the same hit and count (checked before the
// timing). The figure that counts is on one core:
//   taskset -c 0 build-rel/search_bench --benchmark_repetitions=5
#include "base/Cp1251.h"
#include "base/Grid.h"
#include "base/Search.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kRecords = 1000000;

const base::Grid& bigTable() {
    static const base::Grid grid = [] {
        const std::string words[] = {"dog", "house", "river", "Tree", "apple", "window", "KEY"};
        const std::string bg[] = {"куче", "къща", "река", "Дърво", "ябълка", "прозорец", "ключ"};
        std::string text;
        text.reserve(70u * kRecords);
        for (int i = 0; i < kRecords; ++i) {
            text += words[i % 7] + " number " + std::to_string(i);
            text += '\t' + base::utf8ToCp1251(bg[i % 7] + " номер ") + std::to_string(i);
            text += '\t' + base::utf8ToCp1251("транскрипция") + '\t';
            text += std::to_string(i % 5) + "\t-1\t\r\n";
        }
        base::Grid g;
        g.load(text);
        return g;
    }();
    return grid;
}

// The plain scan: the first hit from the given cell on, and the count.
base::SearchHit plainScan(const base::Grid& grid, const std::string& text, int col, int row) {
    const std::string needle = base::foldCase(text);
    base::SearchHit hit;
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 1; c < grid.colCount(); ++c) {
            std::string cell = grid.cell(c, r);
            for (char& ch : cell)
                ch = static_cast<char>(base::foldCase(static_cast<unsigned char>(ch)));
            if (cell.find(needle) == std::string::npos) continue;
            ++hit.count;
            if (hit.row == 0 && (r > row || (r == row && c >= col))) {
                hit.col = c;
                hit.row = r;
                hit.ordinal = hit.count;
            }
        }
    return hit;
}

const std::string kQueries[] = {base::utf8ToCp1251("к"), base::utf8ToCp1251("КЪЩА НОМЕР 5"),
                                "tree number 99999", "zzz"};

void BM_SearchKeystroke(benchmark::State& state) {
    const auto& grid = bigTable();
    const std::string& query = kQueries[state.range(0)];
    const auto want = plainScan(grid, query, 1, 500000);
    const auto got = base::searchGrid(grid, query, 1, 500000, base::SearchMove::FromHere);
    // The plain scan does not wrap round to the first hit.
    if (got.count != want.count || (want.row != 0 && (got.col != want.col || got.row != want.row ||
                                                      got.ordinal != want.ordinal))) {
        state.SkipWithError("not the plain scan's hit");
        return;
    }
    for (auto _ : state) {
        const auto hit = base::searchGrid(grid, query, 1, 500000, base::SearchMove::FromHere);
        benchmark::DoNotOptimize(hit);
    }
    state.SetLabel(
        std::to_string(base::searchGrid(grid, query, 1, 1, base::SearchMove::FromHere).count) +
        " hits");
}

void BM_PlainScanKeystroke(benchmark::State& state) {
    const auto& grid = bigTable();
    const std::string& query = kQueries[state.range(0)];
    for (auto _ : state) {
        const auto hit = plainScan(grid, query, 1, 500000);
        benchmark::DoNotOptimize(hit);
    }
}

BENCHMARK(BM_SearchKeystroke)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainScanKeystroke)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
