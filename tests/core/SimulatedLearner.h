#pragma once
// Answers logs of simulated learners, for the tests and benchmarks of the
// schedule's fit: each record is learnt on a day of its own, then reviewed
// when the learner's schedule (FSRS-6 with the defaults at 0.90) says, a day
// or two late now and then; whether the learner recalls it follows a memory
// model of the test's choosing.
#include "lesson/Fsrs.h"
#include "lesson/Schedule.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace testutil {

// The learner's true memory of one item.
class MemoryModel {
public:
    virtual ~MemoryModel() = default;
    virtual void learn(std::mt19937& random) = 0;
    // The probability of recall `days` after the last review.
    virtual double recall(int days) const = 0;
    virtual void review(int days, bool right) = 0;
};

// Memory by FSRS-6 with the given parameters.
class FsrsMemory : public MemoryModel {
public:
    explicit FsrsMemory(const lesson::fsrs::Parameters& w) : w_(w) {}
    void learn(std::mt19937&) override { state_ = lesson::fsrs::firstState(w_, Grade::Good); }
    double recall(int days) const override {
        return lesson::fsrs::retrievability(w_, days, state_.stability);
    }
    void review(int days, bool right) override {
        state_ = lesson::fsrs::nextState(w_, state_, days, right ? Grade::Good : Grade::Again);
    }

private:
    using Grade = lesson::fsrs::Grade;
    lesson::fsrs::Parameters w_;
    lesson::fsrs::MemoryState state_;
};

// Another model: exponential forgetting with a half-life that grows by a
// factor of the item's own on each success and is cut on each failure.
class HalfLifeMemory : public MemoryModel {
public:
    void learn(std::mt19937& random) override {
        std::uniform_real_distribution<double> ease(2.0, 4.0);
        growth_ = ease(random);
        halfLife_ = std::uniform_real_distribution<double>(2, 8)(random);
    }
    double recall(int days) const override { return std::exp2(-days / halfLife_); }
    void review(int days, bool right) override {
        if (days == 0) return;
        halfLife_ = right ? halfLife_ * growth_ : std::max(1.0, halfLife_ * 0.5);
    }

private:
    double halfLife_ = 1, growth_ = 2;
};

// `items` records, the first-pass reviews of `days` days in the log's order.
template <typename Memory>
std::vector<lesson::Review> simulateLog(const Memory& prototype, int items, int days,
                                        std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(0, 1);
    struct Item {
        Memory memory;
        lesson::FsrsItem schedule;
        int due = 0;
    };
    std::vector<Item> state(static_cast<std::size_t>(items), Item{prototype, {}, 0});
    std::vector<lesson::Review> log;
    const auto w = lesson::fsrs::kDefaultParameters;
    const auto schedule = [&](Item& item, int day, bool right) {
        const auto grade = right ? lesson::fsrs::Grade::Good : lesson::fsrs::Grade::Again;
        item.schedule.memory = item.schedule.reviews == 0
                                   ? lesson::fsrs::firstState(w, grade)
                                   : lesson::fsrs::nextState(w, item.schedule.memory,
                                                             day - item.schedule.lastDay, grade);
        item.schedule.lastDay = day;
        ++item.schedule.reviews;
        int late = uniform(random) < 0.2 ? static_cast<int>(uniform(random) * 4) : 0;
        item.due = day + lesson::fsrs::intervalDays(w, item.schedule.memory.stability, 0.9) + late;
    };
    const int learnt = std::max(1, items / std::max(1, days / 2)); // new records a day
    for (int day = 0; day < days; ++day) {
        for (std::size_t k = 0; k < state.size(); ++k) {
            Item& item = state[k];
            const bool isNew = item.schedule.reviews == 0;
            if (isNew && static_cast<int>(k) / learnt != day) continue;
            if (!isNew && item.due > day) continue;
            bool right;
            if (isNew) {
                item.memory.learn(random);
                right = uniform(random) < 0.75;
                item.memory.review(0, right);
            } else {
                const int since = day - item.schedule.lastDay;
                right = uniform(random) < item.memory.recall(since);
                item.memory.review(since, right);
            }
            log.push_back({static_cast<std::uint32_t>(k * 2), day, right});
            schedule(item, day, right);
        }
    }
    return log;
}

} // namespace testutil
