// Loading and saving a question base of 10^6 records (about 60 MB), each
// beside a baseline that only moves and splits the raw bytes.
#include "BenchBase.h"

#include "base/Files.h"
#include "base/LineList.h"
#include "base/QuestionBase.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>
#include <string>

namespace {

// Heap bytes in use, large blocks (taken from the system one by one) included.
std::size_t heapInUse() {
    const auto info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

constexpr int kRecords = 1000000;

struct BaseFile {
    benchutil::TempFolder folder;
    std::string path = folder.file("big.DBT");
    std::size_t bytes = 0;
    BaseFile() {
        const std::string text = benchutil::baseText(kRecords);
        bytes = text.size();
        base::writeWholeFile(path, text);
    }
};

const BaseFile& baseFile() {
    static BaseFile file;
    return file;
}

void BM_ReadAndSplitBaseline(benchmark::State& state) {
    const auto& f = baseFile();
    for (auto _ : state) {
        std::size_t lines = 0;
        base::forEachLine(base::readWholeFile(f.path), [&](std::string_view) { ++lines; });
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void BM_ReadIntoLineList(benchmark::State& state) {
    const auto& f = baseFile();
    for (auto _ : state) {
        base::LineList lines;
        lines.loadFromFile(f.path);
        benchmark::DoNotOptimize(lines.count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

// The read of the start-up and of a chosen base: the line list split on
// several threads and the question table's rows found from its lines.
void BM_ReadBase(benchmark::State& state) {
    const auto& f = baseFile();
    for (auto _ : state) {
        base::ReadBase read = base::readBase(f.path);
        base::Grid table;
        table.load(std::move(read.rows));
        benchmark::DoNotOptimize(table.rowCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void BM_PutInGrid(benchmark::State& state) {
    const auto& f = baseFile();
    base::Grid table;
    for (auto _ : state) {
        base::putInGrid(f.path, table);
        benchmark::DoNotOptimize(table.rowCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

// The memory the question table holds for the records, against the file's
// size: heap bytes in use after the load, less before it.
void BM_TableMemory(benchmark::State& state) {
    const auto& f = baseFile();
    double held = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        {
            base::Grid table;
            base::putInGrid(f.path, table);
            held = static_cast<double>(heapInUse() - before);
            benchmark::DoNotOptimize(table.rowCount());
        }
    }
    state.counters["table_MB"] = held / (1024.0 * 1024.0);
    state.counters["file_MB"] = static_cast<double>(f.bytes) / (1024.0 * 1024.0);
    state.counters["table_to_file"] = held / static_cast<double>(f.bytes);
    state.counters["bytes_per_record"] = held / kRecords;
}

void BM_WriteRawBaseline(benchmark::State& state) {
    const auto& f = baseFile();
    const std::string bytes = base::readWholeFile(f.path);
    const std::string out = f.folder.file("raw.DBT");
    for (auto _ : state)
        base::writeWholeFile(out, bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

// What a save must at least do: write the bytes and read them back as lines.
void BM_WriteAndReadBackBaseline(benchmark::State& state) {
    const auto& f = baseFile();
    const std::string bytes = base::readWholeFile(f.path);
    const std::string out = f.folder.file("raw.DBT");
    for (auto _ : state) {
        base::writeWholeFile(out, bytes);
        std::size_t lines = 0;
        base::forEachLine(base::readWholeFile(out), [&](std::string_view) { ++lines; });
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void BM_SaveQuestionTable(benchmark::State& state) {
    const auto& f = baseFile();
    base::Grid table;
    base::putInGrid(f.path, table);
    base::LineList lines;
    const std::string out = f.folder.file("saved.DBT");
    for (auto _ : state)
        base::saveQuestionTable(table, lines, out);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

// The save at a lesson's end, its memory peak (VmHWM, reset before it) against
// the process's memory before it: the table and the line list as a start-up
// leaves them (one text they share), ten counters changed.
void BM_SaveMemoryPeak(benchmark::State& state) {
    const auto& f = baseFile();
    const std::string out = f.folder.file("saved.DBT");
    double ratio = 0, before = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            base::ReadBase read = base::readBase(f.path);
            base::LineList lines = std::move(read.lines);
            base::Grid table;
            table.load(std::move(read.rows));
            for (int r = 2; r < 12; ++r)
                table.setCell(4, r, "1");
            malloc_trim(0);
            before = benchutil::statusBytes("VmRSS:");
            benchutil::resetPeak();
            state.ResumeTiming();
            base::saveQuestionTable(table, lines, out);
            state.PauseTiming();
            peak = benchutil::statusBytes("VmHWM:");
            ratio = peak / before;
        }
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["before_MB"] = before / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peak / (1024.0 * 1024.0);
    state.counters["peak_to_before"] = ratio;
}

// A lesson's end: ten counters change, some gaining a digit, some losing it,
// and the lesson-end save runs. Its baseline is BM_WriteRawBaseline: the
// write and fsync of the same bytes through the same writer.
void lessonEdits(base::Grid& table, int round) {
    for (int r = 2; r < table.rowCount(); r += table.rowCount() / 10)
        table.setCell(base::kEnglishCounterCol, r, round % 2 ? "10" : "9");
}

void BM_LessonEndSave(benchmark::State& state) {
    const auto& f = baseFile();
    const std::string out = f.folder.file("lesson.DBT");
    base::writeWholeFile(out, base::readWholeFile(f.path));
    base::ReadBase read = base::readBase(out);
    base::LineList lines = std::move(read.lines);
    base::Grid table;
    table.load(std::move(read.rows));
    table.setSource(read.stamp);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lessonEdits(table, ++round);
        state.ResumeTiming();
        base::saveMerging(table, lines, out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

// The same for a base of 10^7 records (about 500 MB), built in a temporary
// folder: the lesson-end save's time and its memory peak (VmHWM reset before
// it). It is large, so it runs only when TRAINER_BENCH_HUGE is set:
//   TRAINER_BENCH_HUGE=1 base_bench --benchmark_filter=Huge
void BM_HugeLessonEndSave(benchmark::State& state) {
    if (!std::getenv("TRAINER_BENCH_HUGE")) {
        state.SkipWithError("set TRAINER_BENCH_HUGE=1 to run it");
        return;
    }
    benchutil::TempFolder folder;
    const std::string path = folder.file("huge.DBT");
    base::writeWholeFile(path, benchutil::baseText(10 * kRecords));
    base::ReadBase read = base::readBase(path);
    base::LineList lines = std::move(read.lines);
    base::Grid table;
    table.load(std::move(read.rows));
    table.setSource(read.stamp);
    malloc_trim(0);
    double before = 0, peak = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lessonEdits(table, ++round);
        before = benchutil::statusBytes("VmRSS:");
        benchutil::resetPeak();
        state.ResumeTiming();
        base::saveMerging(table, lines, path);
        state.PauseTiming();
        peak = benchutil::statusBytes("VmHWM:");
        state.ResumeTiming();
    }
    state.counters["file_MB"] = static_cast<double>(table.loadedText().size()) / (1024.0 * 1024.0);
    state.counters["before_MB"] = before / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peak / (1024.0 * 1024.0);
}

BENCHMARK(BM_ReadAndSplitBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIntoLineList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PutInGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteRawBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAndReadBackBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveQuestionTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveMemoryPeak)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LessonEndSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeLessonEndSave)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
