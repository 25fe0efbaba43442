// The answers log of 10^6 lines (AnswersLogFixture.h): reading it into
// schedules and day counts beside reading its bytes, in pieces from its file,
// and through the copy of its schedules kept beside it; the figures of the
// statistics window for the base of its records, and the review's due records.
#include "AnswersLogFixture.h"
#include "BenchBase.h"

#include "base/Files.h"
#include "base/Grid.h"
#include "lesson/Progress.h"
#include "lesson/ScheduleCache.h"

#include <benchmark/benchmark.h>

namespace {

struct BigLog {
    benchutil::YearOfLessons year;
    benchutil::TempFolder folder;
    std::string path = folder.file("ANSWERS.tsv");
    base::Grid table;
    int today = 0;

    BigLog() {
        base::writeWholeFile(path, year.logText);
        table.load(year.baseText);
        today = lesson::localDay(year.end);
    }
};

const BigLog& bigLog() {
    static BigLog b;
    return b;
}

void BM_ReadLogBytes(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(base::readWholeFile(bigLog().path));
}

void BM_ReadAnswersLog(benchmark::State& state) {
    for (auto _ : state) {
        const auto summary = lesson::summarizeAnswers(base::readWholeFile(bigLog().path));
        if (summary.count.answers != benchutil::kLogLines) state.SkipWithError("lines lost");
        benchmark::DoNotOptimize(summary.schedule.size());
    }
}

// The same log read from its file in pieces of a fixed size, as a start reads
// it when no copy of its schedules is kept (the reviews left out), and the
// copy of those schedules read instead, as every later start does.
void BM_ReadAnswersLogInPieces(benchmark::State& state) {
    for (auto _ : state) {
        const auto read =
            lesson::readAnswersLog(bigLog().path, lesson::fsrs::kDefaultParameters, false);
        if (read.summary.count.answers != benchutil::kLogLines) state.SkipWithError("lines lost");
        benchmark::DoNotOptimize(read.summary.schedule.size());
    }
}

void BM_ReadTheCopyOfTheSchedules(benchmark::State& state) {
    const BigLog& b = bigLog();
    const std::string copy = b.folder.file(".ANSWERS.tsv.cache");
    {
        const auto read = lesson::readAnswersLog(b.path, lesson::fsrs::kDefaultParameters, false);
        base::writeWholeFile(copy, lesson::scheduleCacheBytes(read.summary, *read.stamp));
    }
    for (auto _ : state) {
        const auto read =
            lesson::readAnswersLogOrCache(b.path, copy, lesson::fsrs::kDefaultParameters);
        if (!read.fromCache) state.SkipWithError("the copy was not taken");
        benchmark::DoNotOptimize(read.summary.schedule.size());
    }
    state.counters["copy_KB"] = static_cast<double>(base::readWholeFile(copy).size()) / 1024.0;
}

// What opening the statistics window computes on a fresh start: the log read,
// the history's lessons and the figures for the loaded base.
void BM_StatisticsFigures(benchmark::State& state) {
    const BigLog& b = bigLog();
    for (auto _ : state) {
        const auto summary = lesson::summarizeAnswers(base::readWholeFile(b.path));
        const auto figures = lesson::progressFigures(
            summary, lesson::historyDays(b.year.history, b.today), b.table, b.today);
        benchmark::DoNotOptimize(figures.hardest.size());
    }
}

void BM_DueRowsOfTheBase(benchmark::State& state) {
    const BigLog& b = bigLog();
    const auto summary = lesson::summarizeAnswers(base::readWholeFile(b.path));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            lesson::dueRows(b.table, summary.schedule, lesson::Direction::English, b.today + 3));
}

// The due count of the main window on a base of 10^6 records, 5000 of them in
// the log: one look-up for every record.
void BM_DueRowsOfAMillionRecords(benchmark::State& state) {
    const BigLog& b = bigLog();
    static const base::Grid big = [&] {
        std::string text = b.year.baseText;
        for (int r = benchutil::kBaseRecords; r < 1000000; ++r)
            text += "another word " + std::to_string(r) + "\t\xE4\xF3\xEC\xE0\t\t1\t0\t\r\n";
        base::Grid g;
        g.load(text);
        return g;
    }();
    const auto summary = lesson::summarizeAnswers(base::readWholeFile(b.path));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            lesson::dueRows(big, summary.schedule, lesson::Direction::English, b.today + 3));
}

BENCHMARK(BM_ReadLogBytes)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadAnswersLog)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadAnswersLogInPieces)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadTheCopyOfTheSchedules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsFigures)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DueRowsOfTheBase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueRowsOfAMillionRecords)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bigLog();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
