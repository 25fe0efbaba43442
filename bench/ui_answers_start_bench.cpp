// Start-up of a fresh process on a year of lessons (AnswersLogFixture.h: a
// base of 5000 records and an answers log of 10^6 lines, 84 MB), beside the
// same start in the same folder without the log. The program started is the
// trainer as its entry starts it (bench/answers/DueCountStart.cpp); each start
// is timed from the fork to "painted" (the main window's first paint flushed
// to the screen) and to "idle" (the event loop first waits with the due count
// shown), and its peak memory (VmHWM, summed over the process tree) is read at
// "idle", so it holds all the log's reading did.
//
// Three folders start in turns, so a change of the machine's load falls on
// all alike:
// - "without": the base alone, no log;
// - "kept": the log with the copy of its schedules beside it, as every start
//   after the first finds it;
// - "first": the log without that copy (removed before each start), as the
//   first start after an update or after another program changed the log.
// With TRAINER_START_OLD naming the start-up program of another build
// (bench/startup/TrainerStart.cpp, which reports "idle" once the loop waits
// after the first paint), that program starts in the same turns in the
// folders "without" and "first", for a comparison in one run.
// The last entry holds the ratios of this run, from the medians.
#include "AnswersLogFixture.h"
#include "BenchBase.h"
#include "ProcessTree.h"

#include "base/Files.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Start {
    double paintedMs = 0, idleMs = 0, peakMB = 0;
};

using benchutil::peakResidentMB;
using benchutil::processTree;

// Starts `program` in `folder` and follows it until it is idle.
Start startProcess(const std::string& program, const std::string& folder) {
    const auto t0 = std::chrono::steady_clock::now();
    benchutil::ProbedProcess process(program, folder);
    auto elapsedMs = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
            .count();
    };
    Start start;
    const bool idle = process.readUntil([&](const std::string& line) {
        if (line == "painted") start.paintedMs = elapsedMs();
        if (line != "idle") return false;
        start.idleMs = elapsedMs();
        return true;
    });
    if (!idle) throw std::runtime_error(program + " did not report idle");
    for (const pid_t p : processTree(process.pid()))
        start.peakMB += peakResidentMB(p);
    return start;
}

struct Folders {
    benchutil::TempFolder without, withLog;
    Folders() {
        const benchutil::YearOfLessons year;
        for (const auto* f : {&without, &withLog}) {
            base::writeWholeFile(f->file("words.DBT"), year.baseText);
            base::writeWholeFile(f->file("sentences.DBT"), "s\r\n");
        }
        base::writeWholeFile(withLog.file("ANSWERS.tsv"), year.logText);
    }
    std::string cache() const { return withLog.file(".ANSWERS.tsv.cache"); }
};

const Folders& folders() {
    static const Folders f;
    return f;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Samples {
    std::vector<double> painted, idle, peak;
    void add(const Start& s) {
        painted.push_back(s.paintedMs);
        idle.push_back(s.idleMs);
        peak.push_back(s.peakMB);
    }
};
std::map<std::string, Samples> samples;

constexpr int kStarts = 15;

void startInTurns() {
    static const bool done = [] {
        const Folders& f = folders();
        const char* old = std::getenv("TRAINER_START_OLD");
        // The first start leaves the copy the "kept" starts find.
        std::filesystem::remove(f.cache());
        startProcess(DUE_COUNT_START, f.withLog.path());
        for (int i = 0; i < kStarts; ++i) {
            samples["without"].add(startProcess(DUE_COUNT_START, f.without.path()));
            if (!std::filesystem::exists(f.cache())) throw std::runtime_error("no copy kept");
            samples["kept"].add(startProcess(DUE_COUNT_START, f.withLog.path()));
            std::filesystem::remove(f.cache());
            samples["first"].add(startProcess(DUE_COUNT_START, f.withLog.path()));
            if (old) {
                samples["old without"].add(startProcess(old, f.without.path()));
                samples["old with log"].add(startProcess(old, f.withLog.path()));
            }
        }
        return true;
    }();
    (void)done;
}

void report(benchmark::State& state, const char* series) {
    startInTurns();
    const Samples& s = samples[series];
    if (s.painted.empty()) {
        state.SkipWithError("not measured (TRAINER_START_OLD unset)");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state)
        state.SetIterationTime(s.painted[i++ % s.painted.size()] / 1000.0);
    state.counters["painted_ms"] = median(s.painted);
    state.counters["painted_min_ms"] = *std::min_element(s.painted.begin(), s.painted.end());
    state.counters["idle_ms"] = median(s.idle);
    state.counters["peak_MB"] = median(s.peak);
}

void BM_StartWithoutLog(benchmark::State& state) {
    report(state, "without");
}
void BM_StartWithLogAndItsCopy(benchmark::State& state) {
    report(state, "kept");
}
void BM_StartWithLogFirstTime(benchmark::State& state) {
    report(state, "first");
}
void BM_OldStartWithoutLog(benchmark::State& state) {
    report(state, "old without");
}
void BM_OldStartWithLog(benchmark::State& state) {
    report(state, "old with log");
}

void BM_Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    auto ratio = [](const char* a, const char* b, std::vector<double> Samples::*field) {
        return median(samples[a].*field) / median(samples[b].*field);
    };
    auto more = [](const char* a, const char* b) {
        return median(samples[a].peak) - median(samples[b].peak);
    };
    state.counters["kept_painted_ratio"] = ratio("kept", "without", &Samples::painted);
    state.counters["kept_idle_ratio"] = ratio("kept", "without", &Samples::idle);
    state.counters["kept_more_MB"] = more("kept", "without");
    state.counters["first_painted_ratio"] = ratio("first", "without", &Samples::painted);
    state.counters["first_idle_ratio"] = ratio("first", "without", &Samples::idle);
    state.counters["first_more_MB"] = more("first", "without");
    if (!samples["old without"].painted.empty()) {
        state.counters["old_painted_ratio"] =
            ratio("old with log", "old without", &Samples::painted);
        state.counters["old_more_MB"] = more("old with log", "old without");
    }
}

BENCHMARK(BM_StartWithoutLog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kStarts);
BENCHMARK(BM_StartWithLogAndItsCopy)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kStarts);
BENCHMARK(BM_StartWithLogFirstTime)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kStarts);
BENCHMARK(BM_OldStartWithoutLog)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kStarts);
BENCHMARK(BM_OldStartWithLog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kStarts);
BENCHMARK(BM_Ratios)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
