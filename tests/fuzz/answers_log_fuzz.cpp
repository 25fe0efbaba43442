// The answers log: any bytes read as answers and counted broken lines, never
// both and never neither; each line that reads is exactly the line the writer
// makes of what it read; an answer written and appended to any log reads back
// as written, after all that the log read before; and the schedules and
// figures computed from any log keep their bounds.
#include "FuzzSupport.h"

#include "base/AppendFile.h"
#include "base/Cp1251.h"
#include "base/Grid.h"
#include "lesson/AnswerLog.h"
#include "lesson/Calendar.h"
#include "lesson/Progress.h"
#include "lesson/Schedule.h"
#include "lesson/ScheduleCache.h"

#include <cstring>

#include <climits>

using fuzz::Scratch;

namespace {

std::string escaped(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        if (ch == '\\')
            out += "\\\\";
        else if (ch == '\t')
            out += "\\t";
        else if (ch == '\n')
            out += "\\n";
        else if (ch == '\r')
            out += "\\r";
        else
            out += ch;
    }
    return out;
}

// The line of an answer as read: its fields written back as the writer does.
std::string lineOf(const lesson::LoggedAnswer& a) {
    return std::string(a.time) + "\t" + escaped(a.file) + "\t" +
           escaped(base::cp1251ToUtf8(a.english)) + "\t" +
           escaped(base::cp1251ToUtf8(a.bulgarian)) + "\t" +
           (a.direction == lesson::Direction::Bulgarian ? "bg-en" : "en-bg") + "\t" +
           (a.right ? "right" : "wrong") + "\t" + std::to_string(a.pass) + "\n";
}

struct Read {
    std::vector<std::string> lines;
    lesson::LogCount count;
};

Read readLog(std::string_view bytes) {
    Read r;
    r.count = lesson::forEachAnswer(bytes, [&](const lesson::LoggedAnswer& a) {
        r.lines.push_back(lineOf(a));
        FUZZ_CHECK_EQ(lesson::dayOfIsoTime(a.time), std::optional<int>(a.day));
        FUZZ_CHECK(a.pass >= 1);
    });
    return r;
}

bool sameRecord(const lesson::RecordProgress& a, const lesson::RecordProgress& b) {
    if (a.number != b.number || a.answers != b.answers || a.wrong != b.wrong) return false;
    for (std::size_t side = 0; side < 2; ++side) {
        const lesson::Sm2 &x = a.item[side], &y = b.item[side];
        const lesson::FsrsItem &m = a.memory[side], &n = b.memory[side];
        if (x.repetitions != y.repetitions || x.easiness != y.easiness ||
            x.interval != y.interval || x.due != y.due || x.scheduled != y.scheduled ||
            std::memcmp(&m.memory, &n.memory, sizeof m.memory) != 0 || m.lastDay != n.lastDay ||
            m.reviews != n.reviews || m.lapses != n.lapses)
            return false;
    }
    return true;
}

// The two summaries tell the same of every record, day and line.
bool sameSummary(const lesson::AnswerSummary& a, const lesson::AnswerSummary& b) {
    if (a.count.answers != b.count.answers || a.count.broken != b.count.broken ||
        a.days.size() != b.days.size() || a.schedule.size() != b.schedule.size())
        return false;
    for (auto i = a.days.begin(), j = b.days.begin(); i != a.days.end(); ++i, ++j)
        if (i->first != j->first || i->second.answers != j->second.answers ||
            i->second.firstAnswers != j->second.firstAnswers ||
            i->second.rightFirst != j->second.rightFirst)
            return false;
    bool same = true;
    a.schedule.forEachRecord([&](std::string_view key, const lesson::RecordProgress& r) {
        const auto nul = key.find('\0');
        const auto* other = b.schedule.find(key.substr(0, nul), key.substr(nul + 1));
        if (!other || !sameRecord(r, *other)) same = false;
    });
    return same;
}

} // namespace

// Parts: the log, an English and a Bulgarian text and a file name for one more
// answer, a base for the figures, then parameters (the answer's direction,
// result and pass, its moment, and the day the figures are for).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto in = fuzz::parts(data, size, 6);
    const std::string& log = in[0];
    const std::string& params = in[5];

    // Every line is an answer or broken; the first line may be the header.
    const Read before = readLog(log);
    std::size_t lines = 0;
    for (const char ch : log)
        if (ch == '\n') ++lines;
    if (!log.empty() && log.back() != '\n') ++lines;
    const std::string_view first = std::string_view(log).substr(0, log.find('\n'));
    const bool ended = log.find('\n') != std::string::npos;
    const bool header = (ended || !base::mayEndInATornLine(log.size())) &&
                        (first == lesson::answersLogHeader() ||
                         (first.size() == lesson::answersLogHeader().size() + 1 &&
                          first.back() == '\r' && first.starts_with(lesson::answersLogHeader())));
    FUZZ_CHECK_EQ(before.count.answers + before.count.broken + (header ? 1 : 0), lines);
    FUZZ_CHECK_EQ(before.lines.size(), before.count.answers);

    // Each line that reads is the writer's own line of what it read.
    std::size_t at = 0, k = 0;
    bool firstLine = true;
    while (at < log.size()) {
        auto end = log.find('\n', at);
        // A last line without its line end reads as if it had one, where it reads.
        if (end == std::string::npos) {
            if (base::mayEndInATornLine(log.size())) break;
            end = log.size();
        }
        std::string line = log.substr(at, end - at) + "\n";
        at = end + 1;
        if (line.size() >= 2 && line[line.size() - 2] == '\r') line.erase(line.size() - 2, 1);
        const bool isHeader = firstLine && line == std::string(lesson::answersLogHeader()) + "\n";
        firstLine = false;
        if (isHeader) continue;
        if (k < before.lines.size() && before.lines[k] == line) ++k;
    }
    FUZZ_CHECK_EQ(k, before.lines.size());

    // One more answer appended to that log reads back as written, and the log
    // before it reads as it did.
    const lesson::JudgedAnswer answer{
        in[1], in[2],
        fuzz::byteAt(params, 0) & 1 ? lesson::Direction::Bulgarian : lesson::Direction::English,
        (fuzz::byteAt(params, 0) & 2) != 0, 1 + static_cast<int>(fuzz::byteAt(params, 1))};
    const auto when =
        static_cast<std::time_t>(fuzz::byteAt(params, 2) | fuzz::byteAt(params, 3) << 8 |
                                 fuzz::byteAt(params, 4) << 16) *
        977;
    Scratch::clear();
    const std::string path = Scratch::file("ANSWERS.tsv");
    Scratch::put(path, log);
    lesson::appendAnswer(path, when, in[3], answer);
    const Read after = readLog(Scratch::get(path));
    FUZZ_CHECK_EQ(after.count.answers, before.count.answers + 1);
    FUZZ_CHECK_EQ(after.count.broken, before.count.broken);
    std::vector<std::string> expected = before.lines;
    expected.push_back(lesson::answerLine(when, in[3], answer));
    FUZZ_CHECK_EQ(after.lines, expected);

    // Schedules and figures from that log keep their bounds.
    const lesson::AnswerSummary summary = lesson::summarizeAnswers(Scratch::get(path));

    // Read in pieces from the file, the log tells the same; so does the copy
    // of its schedules, and a copy changed anywhere is never taken for it.
    const lesson::ReadLog inPieces =
        lesson::readAnswersLog(path, lesson::fsrs::kDefaultParameters, true);
    FUZZ_CHECK(sameSummary(inPieces.summary, summary));
    FUZZ_CHECK_EQ(inPieces.summary.schedule.reviews().size(), summary.schedule.reviews().size());
    FUZZ_CHECK(inPieces.stamp.has_value());
    std::string copy = lesson::scheduleCacheBytes(summary, *inPieces.stamp);
    const auto fromCopy =
        lesson::readScheduleCache(copy, *inPieces.stamp, lesson::fsrs::kDefaultParameters);
    FUZZ_CHECK(fromCopy.has_value() && sameSummary(*fromCopy, summary));
    lesson::LogStamp otherLog = *inPieces.stamp;
    ++otherLog.tailHash;
    FUZZ_CHECK(!lesson::readScheduleCache(copy, otherLog, lesson::fsrs::kDefaultParameters));
    const std::size_t flip = (fuzz::byteAt(params, 6) | fuzz::byteAt(params, 7) << 8) % copy.size();
    copy[flip] = static_cast<char>(copy[flip] ^ (fuzz::byteAt(params, 8) | 1));
    FUZZ_CHECK(!lesson::readScheduleCache(copy, *inPieces.stamp, lesson::fsrs::kDefaultParameters));
    copy.resize(flip);
    FUZZ_CHECK(!lesson::readScheduleCache(copy, *inPieces.stamp, lesson::fsrs::kDefaultParameters));
    std::size_t perDay = 0;
    for (const auto& [day, c] : summary.days) {
        perDay += static_cast<std::size_t>(c.answers);
        FUZZ_CHECK(c.rightFirst <= c.firstAnswers && c.firstAnswers <= c.answers);
    }
    FUZZ_CHECK_EQ(perDay, summary.count.answers);
    base::Grid table;
    table.load(in[4]);
    const int today = summary.days.empty() ? 0
                                           : summary.days.rbegin()->first +
                                                 static_cast<int>(fuzz::byteAt(params, 5)) - 9;
    for (const auto direction : {lesson::Direction::English, lesson::Direction::Bulgarian}) {
        const auto due = lesson::dueRows(table, summary.schedule, direction, today);
        for (std::size_t i = 0; i < due.size(); ++i) {
            FUZZ_CHECK(due[i].due <= today);
            FUZZ_CHECK(due[i].row >= 1 && due[i].row < table.rowCount());
            if (i > 0) FUZZ_CHECK(due[i - 1].due <= due[i].due);
            const auto* record =
                summary.schedule.find(table.field(lesson::kEnglishCol, due[i].row),
                                      table.field(lesson::kBulgarianCol, due[i].row));
            FUZZ_CHECK(record != nullptr);
            const lesson::Sm2& item =
                record->item[static_cast<std::size_t>(lesson::directionIndex(direction))];
            FUZZ_CHECK(item.scheduled && item.interval >= 1 && item.easiness >= 130);
        }
        lesson::LessonSelection selection;
        const int n =
            lesson::fillReviewSelection(selection, table, summary.schedule, direction, today);
        const std::size_t taken = due.size() < 99 ? due.size() : 99;
        FUZZ_CHECK_EQ(static_cast<std::size_t>(n), taken);
    }
    const auto figures = lesson::progressFigures(summary, {}, table, today);
    FUZZ_CHECK_EQ(figures.lastDays.size(), static_cast<std::size_t>(lesson::kChartDays));
    FUZZ_CHECK(figures.hardest.size() <= static_cast<std::size_t>(lesson::kHardest));
    FUZZ_CHECK(figures.streak <= figures.longestStreak);
    for (std::size_t i = 1; i < figures.hardest.size(); ++i)
        FUZZ_CHECK(figures.hardest[i - 1].wrong >= figures.hardest[i].wrong);
    return 0;
}
