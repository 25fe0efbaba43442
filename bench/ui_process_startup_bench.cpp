// Start-up of a fresh process, as a learner starts the program: the trainer on
// a base of 10^4 records until its main window is shown and painted, and until
// it is idle, beside a bare Qt Widgets window built in the same tree; the peak
// memory of each whole process tree (the sum of each process's peak resident
// size) and its number of processes. Then a base of 10^6 records opened until
// idle, beside the bare window's start plus reading and splitting the file's
// bytes. The last entry holds the ratios of this run, from the medians.
#include "BenchBase.h"

#include "base/Files.h"
#include "base/LineList.h"
#include "base/QuestionBase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Heap bytes in use, large blocks (taken from the system one by one) included.
std::size_t heapInUse() {
    const auto info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

constexpr int kSmallBase = 10000;
constexpr int kLargeBase = 1000000;

struct Start {
    double paintedMs = 0, idleMs = 0, peakMB = 0;
    int processes = 0;
};

// The processes below `root`, found through their parents.
std::vector<pid_t> processTree(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        char state;
        pid_t parent;
        rest >> state >> parent;
        children.emplace(parent, static_cast<pid_t>(std::atoi(entry.path().filename().c_str())));
    }
    std::vector<pid_t> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const auto [first, last] = children.equal_range(tree[i]);
        for (auto it = first; it != last; ++it)
            tree.push_back(it->second);
    }
    return tree;
}

double peakResidentMB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("VmHWM:")) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// Starts `program` in `folder` and follows it until it is idle.
Start startProcess(const std::string& program, const std::string& folder) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) throw std::runtime_error("pipe");
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
            ::close(fd);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::execl(program.c_str(), program.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    auto elapsedMs = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
            .count();
    };
    Start start;
    std::string buffer;
    bool idle = false;
    while (!idle) {
        pollfd p{fromChild[0], POLLIN, 0};
        if (::poll(&p, 1, 120000) <= 0) break;
        char chunk[64];
        const ssize_t n = ::read(fromChild[0], chunk, sizeof chunk);
        if (n <= 0) break;
        buffer.append(chunk, static_cast<std::size_t>(n));
        for (std::size_t end; (end = buffer.find('\n')) != std::string::npos;) {
            const std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            if (line == "painted") start.paintedMs = elapsedMs();
            if (line == "idle") {
                start.idleMs = elapsedMs();
                idle = true;
            }
        }
    }
    if (idle) {
        for (const pid_t p : processTree(pid)) {
            start.peakMB += peakResidentMB(p);
            ++start.processes;
        }
    }
    (void)::write(toChild[1], "\n", 1);
    ::close(toChild[1]);
    ::close(fromChild[0]);
    ::waitpid(pid, nullptr, 0);
    if (!idle) throw std::runtime_error(program + " did not report idle");
    return start;
}

struct Folder {
    benchutil::TempFolder folder;
    std::size_t baseBytes = 0;
    explicit Folder(int records) {
        const std::string text = benchutil::baseText(records);
        baseBytes = text.size();
        base::writeWholeFile(folder.file("words.DBT"), text);
        base::writeWholeFile(folder.file("sentences.DBT"), benchutil::baseText(1000));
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

struct Samples {
    std::vector<double> painted, idle, peak;
    int processes = 0;
};
std::map<std::string, Samples> samples;
double readAndSplitMs = 0;
double recordsMB = 0;

void addStart(Samples& s, const Start& start) {
    s.painted.push_back(start.paintedMs);
    s.idle.push_back(start.idleMs);
    s.peak.push_back(start.peakMB);
    s.processes = start.processes;
}

void reportStarts(benchmark::State& state, const Samples& s, bool untilIdle) {
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& times = untilIdle ? s.idle : s.painted;
        state.SetIterationTime(times[i++ % times.size()] / 1000.0);
    }
    state.counters["painted_ms"] = median(s.painted);
    state.counters["idle_ms"] = median(s.idle);
    state.counters["peak_MB"] = median(s.peak);
    state.counters["processes"] = s.processes;
}

// The bare window and the trainer start in turns, so a change of the
// machine's load falls on both alike.
constexpr int kStartPairs = 25;
void startPairs() {
    static const bool done = [] {
        for (int i = 0; i < kStartPairs; ++i) {
            addStart(samples["bare"], startProcess(BARE_WINDOW, smallFolder().folder.path()));
            addStart(samples["trainer10k"],
                     startProcess(TRAINER_START, smallFolder().folder.path()));
        }
        return true;
    }();
    (void)done;
}

void BM_BareWindowStart(benchmark::State& state) {
    startPairs();
    reportStarts(state, samples["bare"], false);
}

void BM_TrainerStart10k(benchmark::State& state) {
    startPairs();
    reportStarts(state, samples["trainer10k"], false);
}

// What the trainer keeps for the 10^4 records: the line list and the question
// table, measured as heap bytes in use.
void BM_RecordsMemory10k(benchmark::State& state) {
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

void BM_ReadAndSplit1M(benchmark::State& state) {
    const std::string path = largeFolder().folder.file("words.DBT");
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::size_t lines = 0;
        base::forEachLine(base::readWholeFile(path), [&](std::string_view) { ++lines; });
        benchmark::DoNotOptimize(lines);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
        state.SetIterationTime(ms.back() / 1000.0);
    }
    readAndSplitMs = median(ms);
}

void BM_TrainerOpen1MUntilIdle(benchmark::State& state) {
    Samples& s = samples["trainer1M"];
    for (int i = 0; i < 5; ++i)
        addStart(s, startProcess(TRAINER_START, largeFolder().folder.path()));
    reportStarts(state, s, true);
}

void BM_Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    const Samples& bare = samples["bare"];
    const Samples& small = samples["trainer10k"];
    const Samples& large = samples["trainer1M"];
    state.counters["start_ratio"] = median(small.painted) / median(bare.painted);
    state.counters["idle_ratio"] = median(small.idle) / median(bare.idle);
    state.counters["memory_ratio"] = median(small.peak) / (median(bare.peak) + recordsMB);
    state.counters["helpers"] = small.processes - 1;
    state.counters["open1M_ratio"] = median(large.idle) / (median(bare.idle) + readAndSplitMs);
}

BENCHMARK(BM_BareWindowStart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kStartPairs);
BENCHMARK(BM_TrainerStart10k)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kStartPairs);
BENCHMARK(BM_RecordsMemory10k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadAndSplit1M)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TrainerOpen1MUntilIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Ratios)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
