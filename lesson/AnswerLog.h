#pragma once
// The answers log: ANSWERS.tsv in the start-up folder (found in any letter
// case), UTF-8, one TAB-separated line for every judged answer of a lesson,
// after a header line:
//
//   time                       file       english  bulgarian  direction  result  pass
//   2026-12-22T09:07:05+02:00  words.DBT  cat      котка      en-bg      right   1
//
// - time: the local time of the answer with its offset from UTC (ISO 8601); its
//   date is the day the answer counts for;
// - file: the name of the question base file, without its folder;
// - english, bulgarian: the record's first two fields, which name the record
//   however the other rows of the base are moved or edited;
// - direction: "en-bg" for English questions, "bg-en" for Bulgarian ones;
// - result: "right" or "wrong";
// - pass: 1 for the lesson's first pass, 2 for the first repeat pass, ...
//
// A backslash, TAB, CR or LF inside a field is written "\\", "\t", "\r", "\n";
// a line with another escape or a CR of its own does not read (a CR LF line
// end reads as LF).
// Each answer is appended with one write of its whole line (base::appendLine);
// the rest of a line torn by a kill gets a TAB and its line end from the next
// append. A line with another number of fields or with a field that does not
// read as above is skipped and counted, never fatal; so is a last line without
// its line end where a tear may have cut it (it ends at a page boundary of the
// file). Elsewhere a whole last line without its line end counts.
#include "base/AppendFile.h"
#include "base/Files.h"
#include "lesson/Lesson.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

namespace lesson {

inline constexpr const char* kAnswersLogName = "ANSWERS.tsv";

// The header line, without its line end.
std::string_view answersLogHeader();

// One judged answer as the drill gives it; the texts are CP1251.
struct JudgedAnswer {
    std::string_view english;
    std::string_view bulgarian;
    Direction direction = Direction::English;
    bool right = false;
    int pass = 1;
};

// The log line of an answer given at `when`, with its "\n"; `fileName` is the
// base's file name (native, UTF-8) and is cut to the part after its last "/".
std::string answerLine(std::time_t when, std::string_view fileName, const JudgedAnswer& answer);

// Appends the answer's line to the log at `path` (see base::appendLine: one
// write, a symbolic link at the name replaced, a torn last line marked).
// Throws createError.
void appendAnswer(const std::string& path, std::time_t when, std::string_view fileName,
                  const JudgedAnswer& answer);

// One line of the log as read. The views point into the line or into the
// reader's scratch buffers and hold until the next line is read.
struct LoggedAnswer {
    std::string_view time;      // as written
    int day = 0;                // the local date of the answer (Calendar.h)
    std::string_view file;      // UTF-8
    std::string_view english;   // CP1251
    std::string_view bulgarian; // CP1251
    Direction direction = Direction::English;
    bool right = false;
    int pass = 1;
};

// Reads the lines of a log one by one.
class AnswerReader {
public:
    // Reads one line (without its line end) into `out`; false when it is not a
    // line of the log. A record text that CP1251 cannot hold is not one the
    // trainer wrote and makes the line unreadable too.
    bool parse(std::string_view line, LoggedAnswer& out);

private:
    std::string file_, englishEscaped_, english_, bulgarianEscaped_, bulgarian_;
};

struct LogCount {
    std::size_t answers = 0;
    std::size_t broken = 0;
};

namespace detail {

// The lines of a log, one by one, judged by the rules of forEachAnswer.
template <typename F> struct AnswerLines {
    F& onAnswer;
    LogCount count;
    AnswerReader reader;
    LoggedAnswer answer;
    bool first = true;

    // A line ended by its "\n", which is not in it.
    void line(std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first && line == answersLogHeader()) {
            first = false;
            return;
        }
        first = false;
        if (reader.parse(line, answer)) {
            ++count.answers;
            onAnswer(static_cast<const LoggedAnswer&>(answer));
        } else {
            ++count.broken;
        }
    }
    // The last line of a log of `size` bytes, which has no line end.
    void last(std::string_view rest, std::uintmax_t size) {
        if (base::mayEndInATornLine(size))
            ++count.broken;
        else
            line(rest);
    }
};

} // namespace detail

// Calls `onAnswer` for every readable line of the log's bytes, in order, and
// counts the others. The header line (the first line, when it is the header)
// is neither. A last line without its line end counts when it reads and the
// log's size tells that no tear cut it (base::mayEndInATornLine); else it is
// broken.
template <typename F> LogCount forEachAnswer(std::string_view bytes, F&& onAnswer) {
    detail::AnswerLines<F> lines{onAnswer, {}, {}, {}};
    std::size_t at = 0;
    for (std::size_t end; (end = bytes.find('\n', at)) != std::string_view::npos; at = end + 1)
        lines.line(bytes.substr(at, end - at));
    if (at < bytes.size()) lines.last(bytes.substr(at), bytes.size());
    return lines.count;
}

// The same for the log open in `file`, read from its start in pieces of a
// fixed size: a long log never stands whole in memory. `bytesRead` gets the
// bytes the lines came from. Throws what base::ReadableFile::read throws.
inline constexpr std::size_t kLogChunk = 1 << 20;
template <typename F>
LogCount forEachAnswer(base::ReadableFile& file, F&& onAnswer,
                       std::uintmax_t* bytesRead = nullptr) {
    detail::AnswerLines<F> lines{onAnswer, {}, {}, {}};
    const std::unique_ptr<char[]> buffer(new char[kLogChunk]);
    std::string carry; // the start of a line that goes on in the next piece
    std::uintmax_t total = 0;
    while (const std::size_t n = file.read(buffer.get(), kLogChunk)) {
        total += n;
        const std::string_view piece(buffer.get(), n);
        std::size_t at = 0;
        if (!carry.empty()) {
            at = piece.find('\n');
            if (at == std::string_view::npos) {
                carry.append(piece);
                continue;
            }
            carry.append(piece.substr(0, at));
            lines.line(carry);
            carry.clear();
            ++at;
        }
        for (std::size_t end; (end = piece.find('\n', at)) != std::string_view::npos; at = end + 1)
            lines.line(piece.substr(at, end - at));
        carry.assign(piece.substr(at));
    }
    if (!carry.empty()) lines.last(carry, total);
    if (bytesRead) *bytesRead = total;
    return lines.count;
}

} // namespace lesson
