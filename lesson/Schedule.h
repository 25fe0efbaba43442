#pragma once
// The review schedule of every record and direction, a pure function of the
// answers log, by one of two schedulers the learner chooses between:
//
// FSRS-6 (the default; lesson/Fsrs.h): each review moves the record's memory
// state in that direction, and the record is due on the day its predicted
// recall falls to the desired retention (0.90 unless the learner sets another,
// 0.70 to 0.97): a higher retention asks more reviews for more recall. Every
// answer of a lesson's first pass is a review, right as Good and wrong as
// Again; one on the day of the review before uses the model's same-day
// formula, so a record asked in three lessons of one day is not pushed weeks
// ahead.
//
// SM-2, the algorithm
// of P. A. Wozniak, "Optimization of learning", master's thesis, Poznan
// University of Technology, 1990, published as "Application of a computer to
// improve the results obtained in working with the SuperMemo method",
// https://super-memory.com/english/ol/sm2.htm. For each item:
// - the E-Factor EF starts at 2.5; a repetition of quality q (0 to 5) makes it
//   EF + (0.1 - (5 - q) * (0.08 + (5 - q) * 0.02)), never less than 1.3;
// - the intervals are I(1) = 1 day, I(2) = 6 days and I(n) = I(n-1) * EF for
//   n > 2, a fraction rounded up; I(n) uses the EF the item has when it is
//   repeated, before this repetition changes it;
// - a repetition with q < 3 starts the intervals from I(1) again, as for an
//   item learnt anew; the EF it has reached stays.
//
// How the trainer grades for SM-2: the first answer of a lesson's first pass is the
// repetition. Right is q = 5, wrong is q = 2 (the right answer is then shown
// and the repeat passes ask it until it is typed right, as the algorithm's
// last step asks). A right answer before the record is due (an ordinary lesson
// that meets it early) is no repetition, so a record asked in three lessons of
// one day is not pushed weeks ahead; a wrong one always is.
//
// For both, answers of the
// repeat passes count for the figures only. Records never answered in a
// direction have no schedule there and are never due. Days are the learner's
// local calendar days (Calendar.h).
#include "base/Grid.h"
#include "lesson/Fsrs.h"
#include "lesson/Lesson.h"
#include "lesson/Selection.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lesson {

inline constexpr int kQualityRight = 5;
inline constexpr int kQualityWrong = 2;

struct Sm2 {
    int repetitions = 0;    // n: repetitions of quality 3 or more since the last restart
    int easiness = 250;     // EF in hundredths: every step of the formula is exact there
    int interval = 0;       // days until the next repetition
    int due = 0;            // the day of the next repetition
    bool scheduled = false; // repeated at least once
};

// One repetition of quality q (0 to 5) on `day`.
void repeat(Sm2& item, int quality, int day);

// The FSRS-6 memory of a record in one direction.
struct FsrsItem {
    fsrs::MemoryState memory;
    int lastDay = 0; // the day of the last review
    int reviews = 0; // first-pass answers
    int lapses = 0;  // wrong first-pass answers after the first review
};

enum class Scheduler { Fsrs, Sm2 };

inline constexpr double kDefaultRetention = 0.90;
inline constexpr double kMinRetention = 0.70;
inline constexpr double kMaxRetention = 0.97;

// What the learner chose: the scheduler and, for FSRS-6, the desired retention.
struct ScheduleChoice {
    Scheduler scheduler = Scheduler::Fsrs;
    double desiredRetention = kDefaultRetention;
};

// One review (an answer of a lesson's first pass) as the log gives it, in the
// log's order: `item` is a record's number in the schedule times 2 plus the
// direction's index.
struct Review {
    std::uint32_t item = 0;
    int day = 0;
    bool right = false;
};

// What the log tells of one record: the schedule of each direction (index 0
// English questions, 1 Bulgarian questions) and its answers in all passes.
struct RecordProgress {
    std::array<Sm2, 2> item;
    std::array<FsrsItem, 2> memory;
    std::uint32_t number = 0; // in the order the log first names the records
    int answers = 0;
    int wrong = 0;
};

inline int directionIndex(Direction direction) {
    return direction == Direction::Bulgarian ? 1 : 0;
}

// The schedules of the records, found by their English and Bulgarian texts
// (CP1251). The FSRS-6 states follow the parameters given at the start; the
// choice of scheduler and retention only decides the due days.
class Schedule {
public:
    Schedule() = default;
    // Without `keepReviews` the reviews are not kept: the due days and the
    // figures need only the records' states, the fit and its report the reviews.
    explicit Schedule(const fsrs::Parameters& parameters, bool keepReviews = true)
        : parameters_(parameters), keepReviews_(keepReviews) {}

    // One logged answer, in the order of the log.
    void add(std::string_view english, std::string_view bulgarian, Direction direction, bool right,
             int pass, int day);
    const RecordProgress* find(std::string_view english, std::string_view bulgarian) const;
    std::size_t size() const { return records_.size(); }

    const fsrs::Parameters& parameters() const { return parameters_; }
    const ScheduleChoice& choice() const { return choice_; }
    void choose(const ScheduleChoice& choice) { choice_ = choice; }
    // The day the record is due in the direction (index 0 or 1) by the chosen
    // scheduler; nothing when it was never reviewed there.
    std::optional<int> dueDay(const RecordProgress& record, std::size_t side) const;
    // The first-pass answers of the log, in its order; empty unless kept.
    const std::vector<Review>& reviews() const { return reviews_; }
    bool keepsReviews() const { return keepReviews_; }

    // The records with their keys (the English text, a NUL, the Bulgarian
    // text), in no particular order, and a record put back by its key, as a
    // saved copy of the schedule holds them.
    template <typename F> void forEachRecord(F&& f) const {
        for (const auto& [key, record] : records_)
            f(std::string_view(key), record);
    }
    void restore(std::string key, const RecordProgress& record) {
        records_.insert_or_assign(std::move(key), record);
    }

private:
    const std::string& key(std::string_view english, std::string_view bulgarian) const;

    fsrs::Parameters parameters_ = fsrs::kDefaultParameters;
    bool keepReviews_ = true;
    ScheduleChoice choice_;
    std::unordered_map<std::string, RecordProgress> records_;
    std::vector<Review> reviews_;
    mutable std::string key_;
};

struct DueRow {
    int row = 0;
    int due = 0;
};

// The records of the question table due by `today` in the direction by the
// schedule's chosen scheduler, the most overdue first (then in table order); a record that stands
// in several rows comes once, from its first row. A word list's marker is never due.
std::vector<DueRow> dueRows(const base::Grid& table, const Schedule& schedule, Direction direction,
                            int today);

// "Преговор за днес": slots 1..n := the first n due rows (n at most 99, the
// size of the selection), FirstQuestion := 1, QuestionCount := n. With nothing
// due the selection stays as it was and 0 comes back: no lesson starts.
int fillReviewSelection(LessonSelection& state, const base::Grid& table, const Schedule& schedule,
                        Direction direction, int today);

} // namespace lesson
