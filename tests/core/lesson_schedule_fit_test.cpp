#include "SimulatedLearner.h"

#include "lesson/Dual.h"
#include "lesson/ScheduleFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <thread>
#include <vector>

namespace {

using lesson::fsrs::kDefaultParameters;
using lesson::fsrs::Parameters;

// The derivatives the fit descends by, against central differences of the
// same loss, for a history with every branch: first answers, a same-day
// review, successes and lapses.
TEST(ScheduleFit, DualNumbersGiveTheLossGradient) {
    using D = lesson::Dual<lesson::fsrs::kParameterCount>;
    const std::vector<lesson::Review> reviews{{0, 0, true},   {0, 0, true},  {0, 3, true},
                                              {0, 12, false}, {0, 13, true}, {0, 20, true},
                                              {2, 1, false},  {2, 2, true},  {2, 9, true}};
    const auto h = lesson::groupReviews(reviews);
    auto w = kDefaultParameters;
    w[17] = 0.9; // the lapse's ceiling out of the way of the differences
    const auto loss = [&](const Parameters& p) {
        return lesson::evaluateFsrs(h, p, INT_MIN).logLoss;
    };
    lesson::fsrs::ParametersOf<D> wd;
    for (std::size_t i = 0; i < wd.size(); ++i)
        wd[i] = D::input(w[i], i);
    // The same loss in dual numbers, review by review.
    D sum(0);
    int n = 0;
    for (std::size_t k = 0; k < h.items(); ++k) {
        lesson::fsrs::MemoryStateOf<D> state;
        int last = 0;
        for (std::uint32_t at = h.begin[k]; at < h.begin[k + 1]; ++at) {
            const auto& r = h.reviews[at];
            const auto g = r.right ? lesson::fsrs::Grade::Good : lesson::fsrs::Grade::Again;
            if (at == h.begin[k]) {
                state = lesson::fsrs::firstState(wd, g);
            } else {
                if (r.day > last) {
                    const D p = lesson::fsrs::retrievability(wd, r.day - last, state.stability);
                    sum -= r.right ? log(p) : log(D(1) - p);
                    ++n;
                }
                state = lesson::fsrs::nextState(wd, state, r.day - last, g);
            }
            last = r.day;
        }
    }
    ASSERT_NEAR(sum.v / n, loss(w), 1e-12);
    for (std::size_t i = 0; i < w.size(); ++i) {
        SCOPED_TRACE(i);
        const double step = 1e-6 * std::max(1.0, w[i]);
        auto up = w, down = w;
        up[i] += step;
        down[i] -= step;
        EXPECT_NEAR(sum.d[i] / n, (loss(up) - loss(down)) / (2 * step), 1e-6);
    }
}

TEST(ScheduleFit, HeldOutAreTheLastFifthOfThePredictedReviews) {
    std::vector<lesson::Review> log;
    for (std::uint32_t k = 0; k < 10; ++k)
        for (int day = 0; day < 11; ++day)
            log.push_back({k * 2, day * 3, day % 4 != 3});
    const auto h = lesson::groupReviews(log);
    // 100 predicted reviews on the days 3 .. 30, ten a day: the last 20 are
    // those of the days 27 and 30.
    EXPECT_EQ(lesson::heldOutFrom(h), 27);
    EXPECT_EQ(lesson::predictedReviewsBefore(h, 27), 80u);
    EXPECT_EQ(lesson::evaluateSm2(h, 27).reviews, 20u);
    EXPECT_EQ(lesson::evaluateFsrs(h, kDefaultParameters, 27).reviews, 20u);
}

TEST(ScheduleFit, BelowTheThresholdNothingIsFitted) {
    const auto log = testutil::simulateLog(testutil::FsrsMemory(kDefaultParameters), 40, 30, 3);
    const auto h = lesson::groupReviews(log);
    const auto r = lesson::fitSchedule(h);
    ASSERT_TRUE(r);
    EXPECT_LT(r->report.trainingReviews, lesson::kFitThreshold);
    EXPECT_FALSE(r->better);
    EXPECT_FALSE(r->report.hasFitted);
    EXPECT_EQ(r->parameters, kDefaultParameters);
}

// A learner whose memory is FSRS-6 with parameters other than the defaults:
// the fit closes most of the way from the defaults' log loss to that of the
// true parameters, on reviews it has not seen.
TEST(ScheduleFit, OnALogOfKnownParametersTheFitComesCloseToThem) {
    auto truth = kDefaultParameters;
    truth[0] = 0.6;
    truth[2] = 6;
    truth[8] = 1.3;
    truth[11] = 2.2;
    truth[20] = 0.4;
    const auto log = testutil::simulateLog(testutil::FsrsMemory(truth), 6000, 300, 7);
    const auto h = lesson::groupReviews(log);
    const auto r = lesson::fitSchedule(h);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->better);
    const double best = lesson::evaluateFsrs(h, truth, r->report.heldOutFrom).logLoss;
    const double fitted = r->report.fsrsFitted.logLoss;
    const double defaults = r->report.fsrsDefault.logLoss;
    EXPECT_LT(fitted - best, 0.6 * (defaults - best));
    EXPECT_LT(r->report.fsrsFitted.rmseBins, r->report.fsrsDefault.rmseBins);
    EXPECT_LT(defaults, r->report.sm2.logLoss);
}

// A learner whose memory is not FSRS at all: the fitted FSRS-6 still predicts
// them better than the defaults and than SM-2.
TEST(ScheduleFit, OnAnotherMemoryModelTheFitBeatsTheDefaultsAndSm2) {
    const auto log = testutil::simulateLog(testutil::HalfLifeMemory(), 1500, 200, 8);
    const auto h = lesson::groupReviews(log);
    const auto r = lesson::fitSchedule(h);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->better);
    EXPECT_LT(r->report.fsrsFitted.logLoss, r->report.fsrsDefault.logLoss - 0.01);
    EXPECT_LT(r->report.fsrsFitted.logLoss, r->report.sm2.logLoss);
    EXPECT_LT(r->report.fsrsFitted.rmseBins, r->report.sm2.rmseBins);
    for (std::size_t i = 0; i < r->parameters.size(); ++i) {
        EXPECT_GE(r->parameters[i], lesson::fsrs::kParameterBounds[i].low);
        EXPECT_LE(r->parameters[i], lesson::fsrs::kParameterBounds[i].high);
    }
}

TEST(ScheduleFit, ACancelledFitGivesNothingAndSaysHowFarItGot) {
    const auto log = testutil::simulateLog(testutil::HalfLifeMemory(), 1500, 200, 8);
    const auto h = lesson::groupReviews(log);
    lesson::FitProgress progress;
    progress.cancel = true;
    EXPECT_FALSE(lesson::fitSchedule(h, &progress));
    lesson::FitProgress whole;
    ASSERT_TRUE(lesson::fitSchedule(h, &whole));
    EXPECT_EQ(whole.done.load(), whole.total.load());
    EXPECT_GT(whole.total.load(), 0u);
}

} // namespace

namespace {

// A fit of 10^6 predicted reviews reports its progress as it goes and stops
// at the learner's cancel long before its end, with nothing to keep.
TEST(ScheduleFit, AFitOfAMillionReviewsShowsProgressAndStopsWhenCancelled) {
    const auto h =
        lesson::groupReviews(testutil::simulateLog(testutil::HalfLifeMemory(), 117000, 400, 9));
    ASSERT_GE(lesson::predictedReviewsBefore(h, lesson::heldOutFrom(h)), 1000000u);
    lesson::FitProgress progress;
    std::vector<std::size_t> seen;
    std::atomic<bool> finished{false};
    std::size_t doneAtCancel = 0;
    // The learner watches the progress and cancels once it has moved a little.
    std::thread learner([&] {
        while (!finished) {
            const std::size_t done = progress.done;
            if (seen.empty() || seen.back() != done) seen.push_back(done);
            if (done * 200 >= progress.total && progress.total > 1 && !progress.cancel) {
                doneAtCancel = done;
                progress.cancel = true;
            }
            std::this_thread::yield();
        }
    });
    const auto result = lesson::fitSchedule(h, &progress);
    finished = true;
    learner.join();
    EXPECT_FALSE(result) << "cancelled: nothing to keep";
    ASSERT_TRUE(progress.cancel);
    EXPECT_GE(seen.size(), 3u) << "the progress moved step by step";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LT(progress.done.load(), doneAtCancel + progress.total / 100)
        << "stopped soon after the cancel, of " << progress.total.load();
}

} // namespace
