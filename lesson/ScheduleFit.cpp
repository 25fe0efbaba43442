#include "lesson/ScheduleFit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <random>
#include <unordered_map>

namespace lesson {

namespace {

using fsrs::Grade;

// p is kept within [kLowestP, 1 - kLowestP] in the log loss, so one certain
// prediction that fails costs much but not infinitely much.
constexpr double kLowestP = 1e-4;
// SM-2's recall on the due day, as the schedulers' benchmark takes it.
constexpr double kSm2RecallOnDueDay = 0.9;

// The fit's settings: those of the reference optimizer (fsrs-rs).
constexpr std::size_t kBatchReviews = 512;
constexpr int kLeastEpochs = 5;
constexpr int kMostEpochs = 200;
constexpr int kLeastSteps = 400; // a small log is gone through more often
constexpr double kLearningRate = 0.04;
constexpr double kAdamBeta1 = 0.9;
constexpr double kAdamBeta2 = 0.999;
constexpr double kAdamEpsilon = 1e-8;
constexpr double kPull = 1.0; // the weight of the pull towards the start
constexpr std::uint32_t kShuffleSeed = 2023;
// How far each parameter lies from the defaults among learners (the reference
// optimizer's PARAMS_STDDEV): the pull weighs a step away by it.
constexpr fsrs::Parameters kParameterSpread{6.43, 9.66, 17.58, 27.85, 0.57, 0.28, 0.6,
                                            0.12, 0.39, 0.18,  0.33,  0.3,  0.09, 0.16,
                                            0.57, 0.25, 1.03,  0.31,  0.32, 0.14, 0.27};

Grade gradeOf(const Review& r) {
    return r.right ? Grade::Good : Grade::Again;
}

// What a predicted review tells beside its outcome: the days since the
// review before, and the item's reviews on earlier days and lapses before it.
struct Predicted {
    const Review* review;
    int days;
    int longTermBefore;
    int lapsesBefore;
};

// Walks an item's reviews before `stopDay` by FSRS-6 with the parameters `w`,
// calling onPredicted(predicted, stability before it) for every predicted one.
template <typename T, typename F>
void walkFsrs(const fsrs::ParametersOf<T>& w, const Review* first, const Review* last, int stopDay,
              F&& onPredicted) {
    fsrs::MemoryStateOf<T> state;
    int lastDay = 0;
    int longTerm = 0, lapses = 0;
    for (const Review* r = first; r != last && r->day < stopDay; ++r) {
        if (r == first) {
            state = fsrs::firstState(w, gradeOf(*r));
            lastDay = r->day;
            continue;
        }
        const int days = std::max(0, r->day - lastDay);
        if (days > 0) {
            onPredicted(Predicted{r, days, longTerm, lapses}, state.stability);
            ++longTerm;
            if (!r->right) ++lapses;
        }
        state = fsrs::nextState(w, state, days, gradeOf(*r));
        lastDay = std::max(lastDay, r->day);
    }
}

// The same predicted reviews by SM-2, with onPredicted(predicted, p).
template <typename F>
void walkSm2(const Review* first, const Review* last, int stopDay, F&& onPredicted) {
    Sm2 item;
    int lastDay = 0;
    int longTerm = 0, lapses = 0;
    for (const Review* r = first; r != last && r->day < stopDay; ++r) {
        if (r != first) {
            const int days = std::max(0, r->day - lastDay);
            if (days > 0) {
                const int sinceRepetition = std::max(0, r->day - (item.due - item.interval));
                const double p = std::pow(kSm2RecallOnDueDay, static_cast<double>(sinceRepetition) /
                                                                  std::max(1, item.interval));
                onPredicted(Predicted{r, days, longTerm, lapses}, p);
                ++longTerm;
                if (!r->right) ++lapses;
            }
        }
        lastDay = std::max(lastDay, r->day);
        if (r->right && item.scheduled && r->day < item.due) continue; // as Schedule::add
        repeat(item, r->right ? kQualityRight : kQualityWrong, r->day);
    }
}

// The bins of RMSE(bins): geometric steps of the days, the item's reviews and
// its lapses (those of the benchmark of schedulers).
std::uint64_t binOf(const Predicted& p) {
    const auto step = [](double x, double scale, double ratio) {
        return std::lround(scale * std::pow(ratio, std::floor(std::log(x) / std::log(ratio))));
    };
    const auto days = static_cast<std::uint64_t>(step(p.days, 248, 3.62)); // in hundredths
    const auto length = static_cast<std::uint64_t>(step(p.longTermBefore + 2, 1.99, 1.89));
    const auto lapses =
        p.lapsesBefore == 0 ? 0 : static_cast<std::uint64_t>(step(p.lapsesBefore, 1.65, 1.73));
    return days << 32 | length << 16 | lapses;
}

class Scorer {
public:
    void add(const Predicted& predicted, double p) {
        const double y = predicted.review->right ? 1 : 0;
        const double q = std::clamp(p, kLowestP, 1 - kLowestP);
        loss_ += -(y * std::log(q) + (1 - y) * std::log(1 - q));
        Bin& bin = bins_[binOf(predicted)];
        bin.p += p;
        bin.y += y;
        ++bin.n;
        ++n_;
    }
    Evaluation result() const {
        Evaluation e;
        e.reviews = n_;
        if (n_ == 0) return e;
        e.logLoss = loss_ / static_cast<double>(n_);
        double squares = 0;
        for (const auto& [key, bin] : bins_) {
            const double d = (bin.p - bin.y) / bin.n;
            squares += d * d * bin.n;
        }
        e.rmseBins = std::sqrt(squares / static_cast<double>(n_));
        return e;
    }

private:
    struct Bin {
        double p = 0, y = 0, n = 0;
    };
    std::unordered_map<std::uint64_t, Bin> bins_;
    double loss_ = 0;
    std::size_t n_ = 0;
};

const Review* firstOf(const ReviewHistories& h, std::size_t item) {
    return h.reviews.data() + h.begin[item];
}
const Review* endOf(const ReviewHistories& h, std::size_t item) {
    return h.reviews.data() + h.begin[item + 1];
}

} // namespace

ReviewHistories groupReviews(const std::vector<Review>& reviews) {
    ReviewHistories h;
    std::uint32_t items = 0;
    for (const Review& r : reviews)
        items = std::max(items, r.item + 1);
    h.begin.assign(items + 1, 0);
    for (const Review& r : reviews)
        ++h.begin[r.item + 1];
    std::partial_sum(h.begin.begin(), h.begin.end(), h.begin.begin());
    std::vector<std::uint32_t> at(h.begin.begin(), h.begin.end() - 1);
    h.reviews.resize(reviews.size());
    for (const Review& r : reviews)
        h.reviews[at[r.item]++] = r;
    return h;
}

int heldOutFrom(const ReviewHistories& h) {
    std::vector<int> days;
    int lastDay = 0;
    for (std::size_t k = 0; k < h.items(); ++k)
        walkSm2(firstOf(h, k), endOf(h, k), INT_MAX,
                [&](const Predicted& p, double) { days.push_back(p.review->day); });
    for (const Review& r : h.reviews)
        lastDay = std::max(lastDay, r.day);
    if (days.empty()) return lastDay + 1;
    const auto held =
        static_cast<std::size_t>(std::ceil(kHeldOutShare * static_cast<double>(days.size())));
    const auto at = days.end() - static_cast<std::ptrdiff_t>(std::max<std::size_t>(held, 1));
    std::nth_element(days.begin(), at, days.end());
    return *at;
}

std::size_t predictedReviewsBefore(const ReviewHistories& h, int day) {
    std::size_t n = 0;
    for (std::size_t k = 0; k < h.items(); ++k)
        walkSm2(firstOf(h, k), endOf(h, k), day, [&](const Predicted&, double) { ++n; });
    return n;
}

Evaluation evaluateFsrs(const ReviewHistories& h, const fsrs::Parameters& w, int fromDay) {
    Scorer scorer;
    for (std::size_t k = 0; k < h.items(); ++k)
        walkFsrs(w, firstOf(h, k), endOf(h, k), INT_MAX, [&](const Predicted& p, double s) {
            if (p.review->day >= fromDay) scorer.add(p, fsrs::retrievability(w, p.days, s));
        });
    return scorer.result();
}

Evaluation evaluateSm2(const ReviewHistories& h, int fromDay) {
    Scorer scorer;
    for (std::size_t k = 0; k < h.items(); ++k)
        walkSm2(firstOf(h, k), endOf(h, k), INT_MAX, [&](const Predicted& p, double recall) {
            if (p.review->day >= fromDay) scorer.add(p, recall);
        });
    return scorer.result();
}

std::optional<fsrs::Parameters> fitParameters(const ReviewHistories& h, int beforeDay,
                                              const fsrs::Parameters& start,
                                              FitProgress* progress) {
    using D = Dual<fsrs::kParameterCount>;
    constexpr std::size_t n = fsrs::kParameterCount;
    // The items that teach something, with their predicted reviews.
    std::vector<std::uint32_t> items;
    std::size_t total = 0;
    for (std::size_t k = 0; k < h.items(); ++k) {
        std::size_t count = 0;
        walkSm2(firstOf(h, k), endOf(h, k), beforeDay, [&](const Predicted&, double) { ++count; });
        if (count == 0) continue;
        items.push_back(static_cast<std::uint32_t>(k));
        total += count;
    }
    fsrs::Parameters w = fsrs::clipped(start);
    if (total == 0) return w;

    const std::size_t batchesPerEpoch = (total + kBatchReviews - 1) / kBatchReviews;
    const int epochs = static_cast<int>(std::clamp<std::size_t>(
        (kLeastSteps + batchesPerEpoch - 1) / batchesPerEpoch, kLeastEpochs, kMostEpochs));
    const double steps = static_cast<double>(epochs) * static_cast<double>(batchesPerEpoch);
    if (progress) {
        progress->total = static_cast<std::size_t>(epochs) * items.size();
        progress->done = 0;
    }
    std::array<double, n> m{}, v{};
    int t = 0;
    std::mt19937 shuffle(kShuffleSeed);

    fsrs::ParametersOf<D> wd;
    std::array<double, n> gradient{};
    double batchCount = 0;
    const auto step = [&] {
        if (batchCount == 0) return;
        ++t;
        const double rate =
            0.5 * kLearningRate * (1 + std::cos(M_PI * std::min(1.0, (t - 1) / steps)));
        // The reference optimizer adds kPull * (batch / total) times the pull to the
        // batch's summed loss; on the batch's mean, as here, that is kPull / total.
        const double pull = kPull / static_cast<double>(total);
        for (std::size_t i = 0; i < n; ++i) {
            const double g =
                gradient[i] / batchCount +
                2 * pull * (w[i] - start[i]) / (kParameterSpread[i] * kParameterSpread[i]);
            m[i] = kAdamBeta1 * m[i] + (1 - kAdamBeta1) * g;
            v[i] = kAdamBeta2 * v[i] + (1 - kAdamBeta2) * g * g;
            const double mHat = m[i] / (1 - std::pow(kAdamBeta1, t));
            const double vHat = v[i] / (1 - std::pow(kAdamBeta2, t));
            w[i] -= rate * mHat / (std::sqrt(vHat) + kAdamEpsilon);
        }
        w = fsrs::clipped(w);
        gradient.fill(0);
        batchCount = 0;
    };
    for (int epoch = 0; epoch < epochs; ++epoch) {
        std::shuffle(items.begin(), items.end(), shuffle);
        for (const std::uint32_t k : items) {
            if (progress && progress->cancel) return std::nullopt;
            for (std::size_t i = 0; i < n; ++i)
                wd[i] = D::input(w[i], i);
            walkFsrs(wd, firstOf(h, k), endOf(h, k), beforeDay,
                     [&](const Predicted& p, const D& s) {
                         const D r = fsrs::retrievability(wd, p.days, s);
                         if (r.v <= kLowestP || r.v >= 1 - kLowestP) {
                             ++batchCount; // clamped: no slope
                             return;
                         }
                         // d/dw of -(y ln r + (1 - y) ln(1 - r)) = -(y / r - (1 - y) / (1 - r))
                         // dr/dw
                         const double slope = p.review->right ? -1 / r.v : 1 / (1 - r.v);
                         for (std::size_t i = 0; i < n; ++i)
                             gradient[i] += slope * r.d[i];
                         ++batchCount;
                     });
            if (progress) ++progress->done;
            if (batchCount >= kBatchReviews) step();
        }
        step();
    }
    return w;
}

ScheduleReport scheduleReport(const ReviewHistories& h,
                              const std::optional<fsrs::Parameters>& fitted) {
    ScheduleReport report;
    report.heldOutFrom = heldOutFrom(h);
    report.trainingReviews = predictedReviewsBefore(h, report.heldOutFrom);
    report.sm2 = evaluateSm2(h, report.heldOutFrom);
    report.fsrsDefault = evaluateFsrs(h, fsrs::kDefaultParameters, report.heldOutFrom);
    if (fitted) {
        report.fsrsFitted = evaluateFsrs(h, *fitted, report.heldOutFrom);
        report.hasFitted = true;
    }
    std::size_t right = 0;
    for (std::size_t k = 0; k < h.items(); ++k)
        walkSm2(firstOf(h, k), endOf(h, k), INT_MAX, [&](const Predicted& p, double) {
            ++report.retentionReviews;
            if (p.review->right) ++right;
        });
    if (report.retentionReviews > 0)
        report.measuredRetention =
            static_cast<double>(right) / static_cast<double>(report.retentionReviews);
    return report;
}

std::optional<FitResult> fitSchedule(const ReviewHistories& h, FitProgress* progress) {
    FitResult result{fsrs::kDefaultParameters, scheduleReport(h, std::nullopt), false};
    if (result.report.trainingReviews < kFitThreshold) return result;
    auto fitted = fitParameters(h, result.report.heldOutFrom, fsrs::kDefaultParameters, progress);
    if (!fitted) return std::nullopt;
    result.parameters = *fitted;
    result.report.fsrsFitted = evaluateFsrs(h, *fitted, result.report.heldOutFrom);
    result.report.hasFitted = true;
    result.better = result.report.fsrsFitted.logLoss < result.report.fsrsDefault.logLoss;
    return result;
}

} // namespace lesson
