#pragma once
// The learner's progress: the answers log read into schedules and day counts,
// the lessons of the history log, and the figures of the statistics window,
// all for a given day `today` (Calendar.h).
#include "base/Grid.h"
#include "lesson/AnswerLog.h"
#include "lesson/Schedule.h"
#include "lesson/ScheduleSettings.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace lesson {

struct DayCounts {
    int answers = 0;      // in all passes
    int firstAnswers = 0; // of first passes
    int rightFirst = 0;   // right among them
};

// What the answers log tells.
struct AnswerSummary {
    Schedule schedule; // by the parameters it was read with
    std::map<int, DayCounts> days;
    LogCount count;

    void add(const LoggedAnswer& answer);
};

AnswerSummary summarizeAnswers(std::string_view logBytes,
                               const fsrs::Parameters& w = fsrs::kDefaultParameters);

struct HistoryDay {
    int lessons = 0;
    int questions = 0;
};

// The finished lessons of the history log by day: the date of each record
// ("MM/DD/YY" with any separators, at the positions 31 to 38) and its question
// count (23 to 28). Lines that are not such records (the header, lines edited
// by hand) are passed over. A two-digit year is taken in this century unless
// that lies after `today`.
std::map<int, HistoryDay> historyDays(const std::vector<std::string>& historyLines, int today);

inline constexpr int kChartDays = 28;    // the bars of the last four weeks
inline constexpr int kDueDays = 14;      // the records due in the next two weeks
inline constexpr int kForecastDays = 30; // the reviews due in the next 30 days
inline constexpr int kHardest = 20;
// Counters at or below the lowest and at or above the highest are gathered
// into the two end buckets.
inline constexpr int kLowestCounter = -10;
inline constexpr int kHighestCounter = 20;

struct DayFigure {
    int day = 0;
    int answers = 0; // logged answers; before the log's first day, the history's question counts
    bool fromHistory = false; // the answers are the history's question counts
    int lessons = 0;          // finished lessons, from the history
    int firstAnswers = 0;
    int rightFirst = 0;
};

struct CounterBucket {
    enum class Kind { Empty, NotANumber, AtMost, Value, AtLeast };
    Kind kind = Kind::Value;
    int value = 0; // the counter, or the bound of AtMost / AtLeast
    int english = 0;
    int bulgarian = 0;
};

struct HardRecord {
    int row = 0;
    std::string english; // CP1251
    std::string bulgarian;
    int wrong = 0;              // wrong answers in the log, all passes and directions
    int answers = 0;            // answers in the log
    std::string englishCounter; // the counter cells as they stand
    std::string bulgarianCounter;
};

struct Figures {
    int today = 0;
    std::vector<DayFigure> lastDays; // kChartDays days, the last one today
    int streak = 0;                  // days in a row with a lesson, up to today or yesterday
    int longestStreak = 0;
    // Records of the loaded base due on today + i (today: also the overdue
    // ones), [0] English questions, [1] Bulgarian questions.
    std::vector<std::array<int, 2>> dueNext;
    int dueIn30Days = 0; // records and directions of the loaded base due by today + 29
    int leeches = 0;     // records of the loaded base with kLeechLapses lapses in a direction
    std::vector<CounterBucket> counters; // the loaded base, in counter order
    std::vector<HardRecord> hardest;     // at most kHardest, hardest first
    std::size_t loggedAnswers = 0;
    std::size_t brokenLines = 0;
    int historyLessons = 0;
    int historyQuestions = 0;
    int firstDay = -1; // the first day with a lesson or an answer, -1 for none
};

// The hardest records: the most wrong answers in the log first, then the
// highest mistake counter of the directions asked, then table order; records
// with neither a wrong answer nor a counter above 0 are not hard. An empty
// counter (a direction never asked) and one that is no number rank nothing:
// a record without a counter comes after those with one.
Figures progressFigures(const AnswerSummary& answers, const std::map<int, HistoryDay>& history,
                        const base::Grid& table, int today);

// One state of the log file.
struct LogStamp {
    std::uint64_t size = 0;
    std::int64_t written = 0; // the last write, in nanoseconds
    std::int64_t changed = 0; // the last change of the file or its entry, in nanoseconds
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
    std::uint64_t tailHash = 0; // of its last kStampTail bytes
    bool operator==(const LogStamp&) const = default;
};
inline constexpr std::size_t kStampTail = 4096;

// The log read, and its state; nothing for the state when the log changed
// while it was read (a summary that stands for no one state is never saved).
struct ReadLog {
    AnswerSummary summary;
    std::optional<LogStamp> stamp;
    bool fromCache = false;
};

// The answers log of the start-up folder for the program's run: read once
// when first asked for, then kept up to date with every answer recorded. The
// schedules read from it are kept beside it (ScheduleCache.h) for the next
// run.
class Progress {
public:
    using Clock = std::function<std::time_t()>;

    explicit Progress(std::string homeDir);
    ~Progress();

    Clock clock;
    std::string logPath() const;
    std::string cachePath() const;
    int today() const;

    // Starts reading the log on a thread of its own, for the first summary();
    // a long log is then read while the windows are built and shown. `onRead`,
    // when given, is called on that thread once the read is over.
    void readAhead(std::function<void()> onRead = {});
    // True when summary() answers without waiting for a read ahead.
    bool ready() const;
    // The log as read (a missing log is an empty one), scheduled by the
    // settings of TORVIK.INI; with `withReviews` its reviews too (Schedule::
    // reviews(), for the fit and its report), which reads the log again the
    // first time. Throws openError when the file or the settings cannot be
    // read; it is tried again at the next call.
    const AnswerSummary& summary(bool withReviews = false);
    // Reads the log again at the next call of summary().
    void reload();
    // Saves the schedules beside the log when they stand for a state of the
    // log that is not saved yet; on a thread of its own, never failing: the
    // copy is only a cache.
    void keepCache();

    std::string settingsPath() const;
    // The schedule settings, read from TORVIK.INI at the first call. Throws openError.
    const ScheduleSettings& settings();
    // Keeps the learner's choice in TORVIK.INI and schedules by it. Throws createError.
    void choose(const ScheduleChoice& choice);
    // Keeps fitted parameters in TORVIK.INI and reads the log again by them
    // at the next summary(). Throws createError.
    void keepParameters(const fsrs::Parameters& w);

    // Appends the answer to the log, then counts it in the summary when that
    // has been read. Throws createError with the summary unchanged.
    void record(std::string_view fileName, const JudgedAnswer& answer);

private:
    void take(ReadLog read);

    std::string homeDir_;
    std::optional<ScheduleSettings> settings_;
    AnswerSummary summary_;
    bool loaded_ = false;
    // The state of the log that summary_ stands for; nothing when unknown
    // (another program wrote to it meanwhile): then no copy is saved.
    std::optional<LogStamp> stamp_;
    bool cacheSaved_ = false;    // the copy beside the log is summary_'s
    std::future<ReadLog> ahead_; // the log read ahead, until summary() takes it
    std::thread reader_;
    std::future<void> cacheWrite_;
};

} // namespace lesson
