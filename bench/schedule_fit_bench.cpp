// FSRS-6 fitted to a simulated learner's answers log (tests/core/SimulatedLearner.h):
// the fit alone on 10^5 predicted reviews, and the whole of what the fit
// button does (the figures of the three schedulers, the fit, the fitted
// figures). The fit runs on the calling thread and starts none of its own,
// so one core is what it uses; run it as `taskset -c 0 build/schedule_fit_bench`
// to keep the process itself on one.
#include "lesson/ScheduleFit.h"
#include "tests/core/SimulatedLearner.h"

#include <benchmark/benchmark.h>

namespace {

// Records and days that give a log of 1.37 * 10^5 first-pass answers with
// 10^5 predicted reviews before the held-out later fifth.
constexpr int kItems = 11700;
constexpr int kDays = 400;

struct SimulatedLog {
    lesson::ReviewHistories histories;
    int heldOutFrom = 0;
    std::size_t trainingReviews = 0;

    SimulatedLog() {
        histories = lesson::groupReviews(
            testutil::simulateLog(testutil::HalfLifeMemory(), kItems, kDays, 5));
        heldOutFrom = lesson::heldOutFrom(histories);
        trainingReviews = lesson::predictedReviewsBefore(histories, heldOutFrom);
    }
};

const SimulatedLog& simulated() {
    static const SimulatedLog log;
    return log;
}

void BM_FitParameters(benchmark::State& state) {
    const SimulatedLog& log = simulated();
    for (auto _ : state)
        benchmark::DoNotOptimize(lesson::fitParameters(log.histories, log.heldOutFrom,
                                                       lesson::fsrs::kDefaultParameters));
    state.counters["training_reviews"] = static_cast<double>(log.trainingReviews);
    state.counters["log_reviews"] = static_cast<double>(log.histories.reviews.size());
}
BENCHMARK(BM_FitParameters)->Unit(benchmark::kSecond)->Iterations(3);

void BM_FitSchedule(benchmark::State& state) {
    const SimulatedLog& log = simulated();
    double better = 0;
    for (auto _ : state) {
        const auto result = lesson::fitSchedule(log.histories);
        better = result && result->better ? 1 : 0;
        benchmark::DoNotOptimize(result);
    }
    state.counters["training_reviews"] = static_cast<double>(log.trainingReviews);
    state.counters["fit_kept"] = better;
}
BENCHMARK(BM_FitSchedule)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
