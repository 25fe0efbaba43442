#include "lesson/Progress.h"

#include "base/Errors.h"
#include "base/Files.h"
#include "base/Integer.h"
#include "base/QuestionBase.h"
#include "base/Settings.h"
#include "lesson/Calendar.h"
#include "lesson/History.h"
#include "lesson/ScheduleCache.h"
#include "lesson/ScheduleFit.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>
#include <set>
#include <unordered_set>
#include <utility>

namespace lesson {

void AnswerSummary::add(const LoggedAnswer& answer) {
    schedule.add(answer.english, answer.bulgarian, answer.direction, answer.right, answer.pass,
                 answer.day);
    DayCounts& day = days[answer.day];
    ++day.answers;
    if (answer.pass == 1) {
        ++day.firstAnswers;
        if (answer.right) ++day.rightFirst;
    }
}

AnswerSummary summarizeAnswers(std::string_view logBytes, const fsrs::Parameters& w) {
    AnswerSummary summary{Schedule(w), {}, {}};
    summary.count =
        forEachAnswer(logBytes, [&](const LoggedAnswer& answer) { summary.add(answer); });
    return summary;
}

namespace {

// A row the figures count: one with text, a word list's marker left out.
bool isCountedRow(const base::Grid& table, int row) {
    return table.rowHasText(row) && !base::isWordListMarker(table, row);
}

// The records of the table, each once (from its first row), with what the log
// tells of it (nullptr: nothing).
template <typename F> void forEachRecord(const base::Grid& table, const Schedule& schedule, F&& f) {
    std::unordered_set<const RecordProgress*> seen;
    for (int row = 1; row < table.rowCount(); ++row) {
        if (!isCountedRow(table, row)) continue;
        const RecordProgress* record =
            schedule.size() == 0
                ? nullptr
                : schedule.find(table.field(kEnglishCol, row), table.field(kBulgarianCol, row));
        if (record && !seen.insert(record).second) continue;
        f(row, record);
    }
}

void countStreaks(const std::set<int>& days, int today, Figures& figures) {
    int run = 0;
    int previous = INT_MIN;
    for (const int day : days) {
        if (day > today) break;
        run = previous != INT_MIN && day == previous + 1 ? run + 1 : 1;
        figures.longestStreak = std::max(figures.longestStreak, run);
        previous = day;
    }
    int day = days.count(today) ? today : today - 1;
    while (days.count(day)) {
        ++figures.streak;
        --day;
    }
}

std::vector<CounterBucket> counterBuckets(const base::Grid& table) {
    struct Counts {
        int english = 0;
        int bulgarian = 0;
    };
    Counts empty, notANumber, atMost, atLeast;
    std::map<int, Counts> values;
    for (int row = 1; row < table.rowCount(); ++row) {
        if (!isCountedRow(table, row)) continue;
        for (const int col : {kEnglishCounterCol, kBulgarianCounterCol}) {
            int Counts::*side = col == kEnglishCounterCol ? &Counts::english : &Counts::bulgarian;
            const std::string_view text = table.field(col, row);
            if (text.empty()) {
                ++(empty.*side);
                continue;
            }
            const auto value = base::tryStrToInt(text);
            if (!value)
                ++(notANumber.*side);
            else if (*value <= kLowestCounter)
                ++(atMost.*side);
            else if (*value >= kHighestCounter)
                ++(atLeast.*side);
            else
                ++(values[*value].*side);
        }
    }
    using Kind = CounterBucket::Kind;
    std::vector<CounterBucket> buckets;
    auto add = [&](Kind kind, int value, const Counts& c) {
        buckets.push_back({kind, value, c.english, c.bulgarian});
    };
    auto any = [](const Counts& c) { return c.english + c.bulgarian > 0; };
    if (any(empty)) add(Kind::Empty, 0, empty);
    if (any(atMost)) add(Kind::AtMost, kLowestCounter, atMost);
    // Every value between the lowest and the highest one found, so the axis runs evenly.
    if (!values.empty()) {
        for (int v = values.begin()->first; v <= values.rbegin()->first; ++v) {
            const auto it = values.find(v);
            add(Kind::Value, v, it == values.end() ? Counts{} : it->second);
        }
    }
    if (any(atLeast)) add(Kind::AtLeast, kHighestCounter, atLeast);
    if (any(notANumber)) add(Kind::NotANumber, 0, notANumber);
    return buckets;
}

// The higher mistake counter of the directions the record was asked in: an
// empty counter (never asked) and one that is no number give nothing.
std::optional<int> highestCounter(const base::Grid& table, int row) {
    std::optional<int> highest;
    for (const int col : {kEnglishCounterCol, kBulgarianCounterCol})
        if (const auto value = base::tryStrToInt(table.field(col, row)))
            highest = std::max(highest.value_or(*value), *value);
    return highest;
}

} // namespace

std::map<int, HistoryDay> historyDays(const std::vector<std::string>& historyLines, int today) {
    std::map<int, HistoryDay> days;
    for (const std::string& line : historyLines) {
        const auto lesson = readHistoryRecord(line);
        if (!lesson) continue;
        int year = 2000 + lesson->year;
        if (!validDate(year, lesson->month, lesson->day)) continue;
        if (dayNumber({year, lesson->month, lesson->day}) > today) year -= 100;
        if (!validDate(year, lesson->month, lesson->day)) continue;
        HistoryDay& d = days[dayNumber({year, lesson->month, lesson->day})];
        ++d.lessons;
        d.questions += lesson->questions;
    }
    return days;
}

Figures progressFigures(const AnswerSummary& answers, const std::map<int, HistoryDay>& history,
                        const base::Grid& table, int today) {
    Figures f;
    f.today = today;
    f.loggedAnswers = answers.count.answers;
    f.brokenLines = answers.count.broken;

    const int firstLogDay = answers.days.empty() ? INT_MAX : answers.days.begin()->first;
    std::set<int> lessonDays;
    for (const auto& [day, counts] : answers.days)
        if (counts.answers > 0) lessonDays.insert(day);
    for (const auto& [day, h] : history) {
        f.historyLessons += h.lessons;
        f.historyQuestions += h.questions;
        if (h.lessons > 0) lessonDays.insert(day);
    }
    if (!lessonDays.empty()) f.firstDay = *lessonDays.begin();
    countStreaks(lessonDays, today, f);

    for (int day = today - kChartDays + 1; day <= today; ++day) {
        DayFigure d;
        d.day = day;
        if (const auto h = history.find(day); h != history.end()) {
            d.lessons = h->second.lessons;
            if (day < firstLogDay) {
                d.answers = h->second.questions;
                d.fromHistory = true;
            }
        }
        if (const auto a = answers.days.find(day); a != answers.days.end()) {
            d.answers = a->second.answers;
            d.firstAnswers = a->second.firstAnswers;
            d.rightFirst = a->second.rightFirst;
        }
        f.lastDays.push_back(d);
    }

    f.dueNext.assign(kDueDays, {0, 0});
    struct Candidate {
        int row, wrong, answers;
        std::optional<int> highest; // nothing ranks below every counter
    };
    std::vector<Candidate> hard;
    forEachRecord(table, answers.schedule, [&](int row, const RecordProgress* record) {
        const std::optional<int> highest = highestCounter(table, row);
        const int wrong = record ? record->wrong : 0;
        if (wrong > 0 || highest.value_or(0) > 0)
            hard.push_back({row, wrong, record ? record->answers : 0, highest});
        if (!record) return;
        if (std::max(record->memory[0].lapses, record->memory[1].lapses) >= kLeechLapses)
            ++f.leeches;
        for (std::size_t side = 0; side < 2; ++side) {
            const auto due = answers.schedule.dueDay(*record, side);
            if (!due) continue;
            if (*due < today + kForecastDays) ++f.dueIn30Days;
            const int offset = std::max(0, *due - today);
            if (offset < kDueDays) ++f.dueNext[static_cast<std::size_t>(offset)][side];
        }
    });
    const auto harder = [](const Candidate& a, const Candidate& b) {
        if (a.wrong != b.wrong) return a.wrong > b.wrong;
        if (a.highest != b.highest) return a.highest > b.highest;
        return a.row < b.row;
    };
    const auto keep = std::min<std::size_t>(hard.size(), kHardest);
    std::partial_sort(hard.begin(), hard.begin() + static_cast<std::ptrdiff_t>(keep), hard.end(),
                      harder);
    for (std::size_t i = 0; i < keep; ++i) {
        const Candidate& c = hard[i];
        f.hardest.push_back({c.row, table.cell(kEnglishCol, c.row),
                             table.cell(kBulgarianCol, c.row), c.wrong, c.answers,
                             table.cell(kEnglishCounterCol, c.row),
                             table.cell(kBulgarianCounterCol, c.row)});
    }
    f.counters = counterBuckets(table);
    return f;
}

Progress::Progress(std::string homeDir)
    : clock([] { return std::time(nullptr); }), homeDir_(std::move(homeDir)) {}

Progress::~Progress() {
    if (reader_.joinable()) reader_.join();
}

std::string Progress::logPath() const {
    return base::joinPath(homeDir_, kAnswersLogName);
}

std::string Progress::cachePath() const {
    return base::joinPath(homeDir_, kScheduleCacheName);
}

int Progress::today() const {
    return localDay(clock());
}

std::string Progress::settingsPath() const {
    return base::joinPath(homeDir_, base::kSettingsFile);
}

const ScheduleSettings& Progress::settings() {
    if (!settings_) settings_ = readScheduleSettings(settingsPath());
    return *settings_;
}

void Progress::choose(const ScheduleChoice& choice) {
    ScheduleSettings next = settings();
    next.choice = {choice.scheduler, clampedRetention(choice.desiredRetention)};
    writeScheduleChoice(settingsPath(), next.choice);
    settings_ = next;
    if (loaded_) summary_.schedule.choose(next.choice);
}

void Progress::keepParameters(const fsrs::Parameters& w) {
    ScheduleSettings next = settings();
    next.fitted = fsrs::clipped(w);
    writeFittedParameters(settingsPath(), *next.fitted);
    settings_ = next;
    reload();
}

void Progress::readAhead(std::function<void()> onRead) {
    if (loaded_ || ahead_.valid() || !base::fileExists(logPath())) return;
    try {
        settings();
    } catch (const base::PlatformError&) {
        return; // summary() reports it
    }
    if (reader_.joinable()) reader_.join();
    std::promise<ReadLog> read;
    ahead_ = read.get_future();
    // `onRead` comes once the read is there to take.
    reader_ = std::thread([path = logPath(), cache = cachePath(), w = settings_->parameters(),
                           onRead = std::move(onRead), read = std::move(read)]() mutable {
        try {
            read.set_value(readAnswersLogOrCache(path, cache, w));
        } catch (...) {
            read.set_exception(std::current_exception());
        }
        if (onRead) onRead();
    });
}

bool Progress::ready() const {
    return loaded_ || !ahead_.valid() ||
           ahead_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void Progress::take(ReadLog read) {
    summary_ = std::move(read.summary);
    summary_.schedule.choose(settings().choice);
    stamp_ = read.stamp;
    cacheSaved_ = read.fromCache;
    loaded_ = true;
    keepCache();
}

const AnswerSummary& Progress::summary(bool withReviews) {
    if (!loaded_ && ahead_.valid()) {
        // Taken once: a read that failed is done again at the next call.
        auto ahead = std::exchange(ahead_, {});
        take(ahead.get());
    }
    // The reviews were left out of a read for the due count.
    if (loaded_ && withReviews && !summary_.schedule.keepsReviews()) loaded_ = false;
    if (!loaded_) {
        const std::string path = logPath();
        const ScheduleSettings& s = settings();
        if (!base::fileExists(path))
            take({AnswerSummary{Schedule(s.parameters(), withReviews), {}, {}}, std::nullopt,
                  false});
        else if (withReviews)
            take(readAnswersLog(path, s.parameters(), true));
        else
            take(readAnswersLogOrCache(path, cachePath(), s.parameters()));
    }
    return summary_;
}

void Progress::reload() {
    if (reader_.joinable()) reader_.join(); // a read still running
    ahead_ = {};
    loaded_ = false;
}

void Progress::keepCache() {
    if (!loaded_ || !stamp_ || cacheSaved_) return;
    cacheSaved_ = true;
    if (cacheWrite_.valid()) cacheWrite_.wait();
    cacheWrite_ = std::async(std::launch::async,
                             [path = cachePath(), bytes = scheduleCacheBytes(summary_, *stamp_)] {
                                 try {
                                     base::writeWholeFile(path, bytes);
                                 } catch (const base::PlatformError&) {
                                     // A folder that cannot take it goes without.
                                 }
                             });
}

namespace {

// The state of the log now, nothing when it cannot be looked at.
std::optional<LogStamp> stampNow(const std::string& path) {
    try {
        base::ReadableFile log(path);
        return logStamp(log);
    } catch (const base::PlatformError&) {
        return std::nullopt;
    }
}

// The state of the log after one line of `lineBytes` was appended to it in
// the state `before`; nothing when more came, or another file stands there.
std::optional<LogStamp> stampAfter(const std::string& path, const LogStamp& before,
                                   std::uint64_t lineBytes) {
    const std::optional<LogStamp> after = stampNow(path);
    if (!after || after->inode != before.inode || after->device != before.device ||
        after->size < before.size)
        return std::nullopt;
    const std::uint64_t added = after->size - before.size;
    const bool onlyThisLine = before.size == 0 ? added == answersLogHeader().size() + 1 + lineBytes
                                               : added >= lineBytes && added <= lineBytes + 2;
    if (!onlyThisLine) return std::nullopt;
    return after;
}

} // namespace

void Progress::record(std::string_view fileName, const JudgedAnswer& answer) {
    if (ahead_.valid()) {
        // The log as it was before this answer, so that the answer is counted
        // once; a read that failed is done at the next summary(), answer and all.
        try {
            summary();
        } catch (const base::PlatformError&) {
        }
    }
    const std::string path = logPath();
    // The log's state before the answer, when it is the one the summary stands for.
    LogStamp before;
    bool known = false;
    if (loaded_ && stamp_) {
        const std::optional<LogStamp> now = stampNow(path);
        known = now && *now == *stamp_;
        if (known) before = *now;
    }
    const std::time_t now = clock();
    appendAnswer(path, now, fileName, answer);
    if (!loaded_) return;
    // The line as a read of the log takes it.
    std::string line = answerLine(now, fileName, answer);
    line.pop_back();
    AnswerReader reader;
    LoggedAnswer logged;
    if (reader.parse(line, logged)) {
        summary_.add(logged);
        ++summary_.count.answers;
    } else {
        ++summary_.count.broken;
    }
    // The summary stands for the log now when nothing but this line (with the
    // header of a new log or the end of a torn line before it) came since.
    if (known)
        stamp_ = stampAfter(path, before, line.size() + 1);
    else
        stamp_.reset();
    cacheSaved_ = false;
}

} // namespace lesson
