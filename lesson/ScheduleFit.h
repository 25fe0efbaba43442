#pragma once
// How well a scheduler predicts the learner, and FSRS-6 fitted to the learner:
// both from the reviews of the answers log (Schedule::reviews()).
//
// A predicted review is one of an item already reviewed on an earlier day:
// the scheduler's recall probability p for it, t days after the review before,
// is set against what the learner did (y = 1 right, 0 wrong). FSRS-6 predicts
// its retrievability R(t, S); SM-2, which has no forgetting curve, predicts
// 0.9^(t / I) for its interval I (recall 90% on the due day, as the public
// benchmark of schedulers takes it). The figures, as that benchmark gives them:
// - log loss: the mean of -(y ln p + (1 - y) ln(1 - p));
// - RMSE(bins): the reviews binned by the days since the review before, the
//   item's count of reviews and of lapses (bins growing geometrically), then
//   the root of the mean, weighted by the bins' sizes, of the squared
//   difference between the bin's mean p and its share of right answers.
// The later reviews (the last fifth of the predicted ones, by day) are held
// out: the fit learns from the reviews before them and all three schedulers
// are measured on them.
#include "lesson/Fsrs.h"
#include "lesson/Schedule.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace lesson {

// The reviews by item, each item's in the log's order.
struct ReviewHistories {
    std::vector<std::uint32_t> begin; // item k's reviews are reviews[begin[k]..begin[k+1])
    std::vector<Review> reviews;
    std::size_t items() const { return begin.empty() ? 0 : begin.size() - 1; }
};
ReviewHistories groupReviews(const std::vector<Review>& reviews);

// The fit is offered from this many predicted reviews before the held-out
// ones: fewer tell the 21 parameters too little (a few hundred, as Anki
// advises).
inline constexpr std::size_t kFitThreshold = 400;
inline constexpr double kHeldOutShare = 0.2;
// A record with this many lapses in a direction is a leech (Anki's default).
inline constexpr int kLeechLapses = 8;

// The first held-out day: the predicted reviews on it and after it are at
// least kHeldOutShare of all (and on it or after the last day when there are none).
int heldOutFrom(const ReviewHistories& histories);

struct Evaluation {
    double logLoss = 0;
    double rmseBins = 0;
    std::size_t reviews = 0; // predicted reviews measured
};

// The figures of the predicted reviews on `fromDay` and after.
Evaluation evaluateFsrs(const ReviewHistories& histories, const fsrs::Parameters& w, int fromDay);
Evaluation evaluateSm2(const ReviewHistories& histories, int fromDay);
// The predicted reviews before `day`.
std::size_t predictedReviewsBefore(const ReviewHistories& histories, int day);

// Shared with the thread that fits: how far it is, and the wish to stop.
struct FitProgress {
    std::atomic<std::size_t> done{0};
    std::atomic<std::size_t> total{1};
    std::atomic<bool> cancel{false};
};

// FSRS-6 fitted to the predicted reviews before `beforeDay`: mini-batch
// gradient descent (Adam, a cosine-annealed step, the parameters kept within
// the bounds of lesson/Fsrs.h after each step) on their log loss plus a pull
// towards the start by each parameter's spread among learners; the gradients
// by forward-mode automatic differentiation (lesson/Dual.h). Nothing when
// cancelled.
std::optional<fsrs::Parameters> fitParameters(const ReviewHistories& histories, int beforeDay,
                                              const fsrs::Parameters& start,
                                              FitProgress* progress = nullptr);

// The figures of the three schedulers on the held-out reviews.
struct ScheduleReport {
    int heldOutFrom = 0;
    std::size_t trainingReviews = 0; // predicted reviews before the held-out ones
    Evaluation sm2, fsrsDefault, fsrsFitted;
    bool hasFitted = false;       // fsrsFitted measures parameters the learner keeps
    double measuredRetention = 0; // the share of right answers among all predicted reviews
    std::size_t retentionReviews = 0;
};
ScheduleReport scheduleReport(const ReviewHistories& histories,
                              const std::optional<fsrs::Parameters>& fitted);

// What a fit on the log gives: the parameters and whether they beat the
// defaults on the held-out reviews (else they are not to be kept).
struct FitResult {
    fsrs::Parameters parameters;
    ScheduleReport report; // fsrsFitted: these parameters
    bool better = false;
};
// Nothing when cancelled; the defaults, not better, below kFitThreshold.
std::optional<FitResult> fitSchedule(const ReviewHistories& histories,
                                     FitProgress* progress = nullptr);

} // namespace lesson
