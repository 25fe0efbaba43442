// Start-up of a fresh process, as a learner starts the program, against a bare
// Qt Widgets window (bench/startup/BareWindow.cpp: a QWidget of the main
// window's size with a label, built in the same tree with the same compiler
// and flags) started in turns with it, so a change of the machine's load falls
// on both alike. Both run in the same environment (the same display, the same
// runtime folder); the trainer is the program's own start (ui::runWindows)
// with Qt's real dialogs.
//
// Method. Each process reports, with CLOCK_MONOTONIC times (StartupProbe.h),
// when its first window's paint is flushed, when the main window's first paint
// is flushed and when the event loop then first waits with nothing to do; the
// trainer's first window is the direction box, which the probe answers with
// Enter as soon as its paint is on screen. Times count from just before the
// fork; the time the box waited for its key (Enter sent to answered) is taken
// off the trainer's later times. Each figure below is a ratio of this run,
// given for the minimum and for the median of each side:
//   start_ratio   the trainer on a base of 100 records until its main window
//                 is shown, the box answered at once, against the bare window
//                 until it is shown;
//   box_ratio     the trainer until the direction box is shown, against the
//                 bare window until it is shown;
//   open1M_ratio  the trainer on a base of 10^6 records until it is idle,
//                 against the bare window until it is idle plus reading and
//                 splitting the base's bytes into lines, the plain scan
//                 (readAndSplit below), measured in turns with them;
//   memory_ratio  the peak memory of the trainer's process tree (the sum of
//                 each process's peak resident size) on 100 records, against
//                 the bare window's plus the records' heap;
//   box_first_ratio  the bare window made after Qt's information box with the
//                 trainer's start text, answered at once, against the bare
//                 window alone: the least a start that puts up a box before
//                 its window costs, whatever the program (BareWindow.cpp
//                 built with BOX_FIRST);
//   start_vs_box_first_ratio  the trainer's start against that one.
// With STARTUP_TRAINER_BEFORE naming another build of startup_trainer (the
// code before a change), that program starts in the same turns and its
// figures come beside these with the prefix before_.
#include "BenchBase.h"
#include "ProcessTree.h"

#include "base/Files.h"
#include "base/LineList.h"
#include "base/QuestionBase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Heap bytes in use, large blocks (taken from the system one by one) included.
std::size_t heapInUse() {
    const auto info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

constexpr int kSmallBase = 100;
constexpr int kLargeBase = 1000000;
constexpr int kStartRounds = 25;
constexpr int kOpenRounds = 7;

struct Start {
    double firstMs = 0, waitedMs = 0, paintedMs = 0, idleMs = 0, peakMB = 0;
    int processes = 0;
};

using benchutil::peakResidentMB;
using benchutil::processTree;

long long monotonicNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The runtime folder both programs get, so neither starts with a warning the
// other does not print.
const std::string& runtimeFolder() {
    static const benchutil::TempFolder folder;
    static const bool made = [] {
        ::chmod(folder.path().c_str(), 0700);
        return true;
    }();
    (void)made;
    return folder.path();
}

// Starts `program` in `folder` and follows it until it is idle. Each start
// begins on a machine left idle for a moment, as a learner's start does: right
// after a busy spell (a 10^6-record start, the plain reading) the processors
// answer faster, and whichever start came next would gain by it.
Start startProcess(const std::string& program, const std::string& folder) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string& runtime = runtimeFolder();
    const long long t0 = monotonicNs();
    benchutil::ProbedProcess process(program, folder, runtime);
    std::map<std::string, long long> at;
    process.readUntil([&](const std::string& text) {
        std::istringstream line(text);
        std::string what;
        long long when = 0;
        if (line >> what >> when) at[what] = when;
        return what == "idle";
    });
    if (!at.contains("idle") || !at.contains("first") || !at.contains("painted"))
        throw std::runtime_error(program + " did not report its start");
    auto ms = [](long long ns) { return static_cast<double>(ns) / 1e6; };
    const long long waited = at.contains("answered") ? at["answered"] - at["first"] : 0;
    Start start;
    start.firstMs = ms(at["first"] - t0);
    start.waitedMs = ms(waited);
    start.paintedMs = ms(at["painted"] - t0 - waited);
    start.idleMs = ms(at["idle"] - t0 - waited);
    for (const pid_t p : processTree(process.pid())) {
        start.peakMB += peakResidentMB(p);
        ++start.processes;
    }
    return start;
}

struct Folder {
    benchutil::TempFolder folder;
    std::size_t baseBytes = 0;
    explicit Folder(int records) {
        const std::string text = benchutil::baseText(records);
        baseBytes = text.size();
        base::writeWholeFile(folder.file("words.DBT"), text);
        base::writeWholeFile(folder.file("sentences.DBT"), benchutil::baseText(100));
    }
};

const Folder& smallFolder() {
    static Folder f(kSmallBase);
    return f;
}
const Folder& largeFolder() {
    static Folder f(kLargeBase);
    return f;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double minimum(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

struct Samples {
    std::vector<double> first, waited, painted, idle, peak;
    int processes = 0;
    void add(const Start& s) {
        first.push_back(s.firstMs);
        waited.push_back(s.waitedMs);
        painted.push_back(s.paintedMs);
        idle.push_back(s.idleMs);
        peak.push_back(s.peakMB);
        processes = s.processes;
    }
};
std::map<std::string, Samples> samples;
std::vector<double> readAndSplitMs;
double recordsMB = 0;

const char* trainerBefore() {
    const char* path = std::getenv("STARTUP_TRAINER_BEFORE");
    return path && *path ? path : nullptr;
}

// The plain scan: the file read whole into a buffer of its size with read(),
// then split into lines with memchr (base::forEachLine), each line counted.
double readAndSplit(const std::string& path) {
    const auto t0 = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) throw std::runtime_error("cannot read " + path);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    std::size_t lines = 0;
    base::forEachLine(bytes, [&](std::string_view) { ++lines; });
    benchmark::DoNotOptimize(lines);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// All the starts of the run, in turns; the first start of each program (its
// files coming into the page cache) is not counted.
void startInTurns() {
    static const bool done = [] {
        const std::string small = smallFolder().folder.path();
        const std::string large = largeFolder().folder.path();
        const std::string words = largeFolder().folder.file("words.DBT");
        std::vector<std::pair<std::string, std::string>> programs = {
            {"bare", BARE_WINDOW}, {"bare_box", BARE_BOX_FIRST}, {"trainer", TRAINER_START}};
        const auto isBare = [](const std::string& name) { return name.starts_with("bare"); };
        if (const char* before = trainerBefore()) programs.emplace_back("before", before);
        for (const auto& [name, program] : programs) {
            startProcess(program, small);
            if (!isBare(name)) startProcess(program, large);
        }
        (void)readAndSplit(words);
        for (int i = 0; i < kStartRounds; ++i)
            for (const auto& [name, program] : programs)
                samples[name].add(startProcess(program, small));
        for (int i = 0; i < kOpenRounds; ++i) {
            samples["bare1M"].add(startProcess(BARE_WINDOW, large));
            readAndSplitMs.push_back(readAndSplit(words));
            for (const auto& [name, program] : programs)
                if (!isBare(name)) samples[name + "1M"].add(startProcess(program, large));
        }
        return true;
    }();
    (void)done;
}

void report(benchmark::State& state, const Samples& s, bool untilIdle) {
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& times = untilIdle ? s.idle : s.painted;
        state.SetIterationTime(times[i++ % times.size()] / 1000.0);
    }
    state.counters["first_ms"] = median(s.first);
    state.counters["first_min_ms"] = minimum(s.first);
    state.counters["painted_ms"] = median(s.painted);
    state.counters["painted_min_ms"] = minimum(s.painted);
    state.counters["idle_ms"] = median(s.idle);
    state.counters["idle_min_ms"] = minimum(s.idle);
    state.counters["waited_ms"] = median(s.waited);
    state.counters["peak_MB"] = median(s.peak);
    state.counters["processes"] = s.processes;
}

void BM_BareWindowStart(benchmark::State& state) {
    startInTurns();
    report(state, samples["bare"], false);
}

void BM_BareWindowAfterABoxStart(benchmark::State& state) {
    startInTurns();
    report(state, samples["bare_box"], false);
}

void BM_TrainerStart100(benchmark::State& state) {
    startInTurns();
    report(state, samples["trainer"], false);
}

void BM_TrainerBeforeStart100(benchmark::State& state) {
    startInTurns();
    if (!trainerBefore()) {
        state.SkipWithError("STARTUP_TRAINER_BEFORE is not set");
        return;
    }
    report(state, samples["before"], false);
}

// What the trainer keeps for the 100 records: the line list and the question
// table, measured as heap bytes in use.
void BM_RecordsMemory100(benchmark::State& state) {
    const std::string path = smallFolder().folder.file("words.DBT");
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        base::LineList lines;
        lines.loadFromFile(path);
        base::Grid table;
        base::putInGrid(path, table);
        recordsMB = static_cast<double>(heapInUse() - before) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(table.rowCount());
    }
    state.counters["records_MB"] = recordsMB;
    state.counters["file_MB"] = static_cast<double>(smallFolder().baseBytes) / (1024.0 * 1024.0);
}

void BM_BareWindowStartUntilIdle1M(benchmark::State& state) {
    startInTurns();
    report(state, samples["bare1M"], true);
}

void BM_ReadAndSplit1M(benchmark::State& state) {
    startInTurns();
    std::size_t i = 0;
    for (auto _ : state)
        state.SetIterationTime(readAndSplitMs[i++ % readAndSplitMs.size()] / 1000.0);
    state.counters["median_ms"] = median(readAndSplitMs);
}

void BM_TrainerOpen1MUntilIdle(benchmark::State& state) {
    startInTurns();
    report(state, samples["trainer1M"], true);
}

void BM_TrainerBeforeOpen1MUntilIdle(benchmark::State& state) {
    startInTurns();
    if (!trainerBefore()) {
        state.SkipWithError("STARTUP_TRAINER_BEFORE is not set");
        return;
    }
    report(state, samples["before1M"], true);
}

// The figures of one trainer against the baselines of the same run.
void ratios(benchmark::State& state, const std::string& trainer, const std::string& prefix) {
    const Samples& bare = samples["bare"];
    const Samples& small = samples[trainer];
    const Samples& bare1M = samples["bare1M"];
    const Samples& large = samples[trainer + "1M"];
    state.counters[prefix + "start_ratio_min"] = minimum(small.painted) / minimum(bare.painted);
    state.counters[prefix + "start_ratio_median"] = median(small.painted) / median(bare.painted);
    state.counters[prefix + "box_ratio_min"] = minimum(small.first) / minimum(bare.first);
    state.counters[prefix + "box_ratio_median"] = median(small.first) / median(bare.first);
    state.counters[prefix + "open1M_ratio_min"] =
        minimum(large.idle) / (minimum(bare1M.idle) + minimum(readAndSplitMs));
    state.counters[prefix + "open1M_ratio_median"] =
        median(large.idle) / (median(bare1M.idle) + median(readAndSplitMs));
    state.counters[prefix + "memory_ratio"] = median(small.peak) / (median(bare.peak) + recordsMB);
    state.counters[prefix + "helpers"] = small.processes - 1;
    const Samples& boxFirst = samples["bare_box"];
    state.counters[prefix + "start_vs_box_first_ratio_min"] =
        minimum(small.painted) / minimum(boxFirst.painted);
    state.counters[prefix + "start_vs_box_first_ratio_median"] =
        median(small.painted) / median(boxFirst.painted);
}

void BM_Ratios(benchmark::State& state) {
    startInTurns();
    for (auto _ : state) {
    }
    ratios(state, "trainer", "");
    if (trainerBefore()) ratios(state, "before", "before_");
    const Samples& bare = samples["bare"];
    const Samples& boxFirst = samples["bare_box"];
    state.counters["box_first_ratio_min"] = minimum(boxFirst.painted) / minimum(bare.painted);
    state.counters["box_first_ratio_median"] = median(boxFirst.painted) / median(bare.painted);
}

BENCHMARK(BM_BareWindowStart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kStartRounds);
BENCHMARK(BM_BareWindowAfterABoxStart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kStartRounds);
BENCHMARK(BM_TrainerStart100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kStartRounds);
BENCHMARK(BM_TrainerBeforeStart100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kStartRounds);
BENCHMARK(BM_RecordsMemory100)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareWindowStartUntilIdle1M)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kOpenRounds);
BENCHMARK(BM_ReadAndSplit1M)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kOpenRounds);
BENCHMARK(BM_TrainerOpen1MUntilIdle)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kOpenRounds);
BENCHMARK(BM_TrainerBeforeOpen1MUntilIdle)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kOpenRounds);
BENCHMARK(BM_Ratios)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
