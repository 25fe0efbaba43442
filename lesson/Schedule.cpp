#include "lesson/Schedule.h"

#include "base/QuestionBase.h"

#include <algorithm>
#include <unordered_set>

namespace lesson {

namespace {

// Intervals grow without bound for a record that is always right; a century
// keeps the day numbers far inside an int.
constexpr long long kMaxInterval = 36500;

} // namespace

void repeat(Sm2& item, int quality, int day) {
    if (quality < 3) {
        item.repetitions = 0;
        item.interval = 1;
    } else {
        if (item.repetitions == 0)
            item.interval = 1;
        else if (item.repetitions == 1)
            item.interval = 6;
        else
            item.interval = static_cast<int>(std::min<long long>(
                (static_cast<long long>(item.interval) * item.easiness + 99) / 100, kMaxInterval));
        ++item.repetitions;
    }
    const int d = 5 - quality;
    item.easiness = std::max(130, item.easiness + (10 - d * (8 + d * 2)));
    item.due = day + item.interval;
    item.scheduled = true;
}

const std::string& Schedule::key(std::string_view english, std::string_view bulgarian) const {
    // NUL never stands in a record's text: a question base's text ends at it.
    key_.assign(english);
    key_ += '\0';
    key_.append(bulgarian);
    return key_;
}

namespace {

// One review of the FSRS-6 memory.
void review(FsrsItem& item, const fsrs::Parameters& w, bool right, int day) {
    const fsrs::Grade grade = right ? fsrs::Grade::Good : fsrs::Grade::Again;
    if (item.reviews == 0) {
        item.memory = fsrs::firstState(w, grade);
    } else {
        // A log edited by hand may go back in time: such a review counts as same-day.
        item.memory = fsrs::nextState(w, item.memory, std::max(0, day - item.lastDay), grade);
        if (!right) ++item.lapses;
    }
    item.lastDay = std::max(item.lastDay, day);
    ++item.reviews;
}

} // namespace

void Schedule::add(std::string_view english, std::string_view bulgarian, Direction direction,
                   bool right, int pass, int day) {
    const auto [it, added] = records_.try_emplace(key(english, bulgarian));
    RecordProgress& record = it->second;
    if (added) record.number = static_cast<std::uint32_t>(records_.size() - 1);
    ++record.answers;
    if (!right) ++record.wrong;
    if (pass != 1) return;
    const auto side = static_cast<std::size_t>(directionIndex(direction));
    if (keepReviews_)
        reviews_.push_back({record.number * 2 + static_cast<std::uint32_t>(side), day, right});
    review(record.memory[side], parameters_, right, day);
    Sm2& item = record.item[side];
    if (right && item.scheduled && day < item.due) return;
    repeat(item, right ? kQualityRight : kQualityWrong, day);
}

std::optional<int> Schedule::dueDay(const RecordProgress& record, std::size_t side) const {
    if (choice_.scheduler == Scheduler::Sm2) {
        const Sm2& item = record.item[side];
        if (!item.scheduled) return std::nullopt;
        return item.due;
    }
    const FsrsItem& item = record.memory[side];
    if (item.reviews == 0) return std::nullopt;
    return item.lastDay +
           fsrs::intervalDays(parameters_, item.memory.stability, choice_.desiredRetention);
}

const RecordProgress* Schedule::find(std::string_view english, std::string_view bulgarian) const {
    const auto it = records_.find(key(english, bulgarian));
    return it == records_.end() ? nullptr : &it->second;
}

std::vector<DueRow> dueRows(const base::Grid& table, const Schedule& schedule, Direction direction,
                            int today) {
    std::vector<DueRow> due;
    if (schedule.size() == 0) return due;
    const auto index = static_cast<std::size_t>(directionIndex(direction));
    std::unordered_set<const RecordProgress*> seen;
    for (int row = 1; row < table.rowCount(); ++row) {
        if (!table.rowHasText(row) || base::isWordListMarker(table, row)) continue;
        const RecordProgress* record =
            schedule.find(table.field(kEnglishCol, row), table.field(kBulgarianCol, row));
        if (!record) continue;
        const auto day = schedule.dueDay(*record, index);
        if (!day || *day > today) continue;
        if (!seen.insert(record).second) continue;
        due.push_back({row, *day});
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const DueRow& a, const DueRow& b) { return a.due < b.due; });
    return due;
}

int fillReviewSelection(LessonSelection& state, const base::Grid& table, const Schedule& schedule,
                        Direction direction, int today) {
    const auto due = dueRows(table, schedule, direction, today);
    const int count = static_cast<int>(std::min<std::size_t>(due.size(), kMaxQuestions));
    if (count == 0) return 0;
    for (int k = 1; k <= count; ++k)
        state.Selection[k] = due[static_cast<std::size_t>(k - 1)].row;
    state.FirstQuestion = 1;
    state.QuestionCount = count;
    return count;
}

} // namespace lesson
