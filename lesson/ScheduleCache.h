#pragma once
// The answers log read into its summary, and a saved copy of that summary
// beside the log (.ANSWERS.tsv.cache, hidden in the start-up folder like the
// base's lock) so that a start reads a few hundred kilobytes instead of a log
// of a year. The copy is only ever taken for the log it was made from: it
// names the log's state (size, times of its last change and of its last
// write, inode and device, and a hash of its last bytes), the format, the
// FSRS-6 parameters its states follow and how this build's schedulers move
// them (a fingerprint), and a checksum of all of it; any difference, a torn
// or damaged copy included, and the log is read again.
// The learner's choice of scheduler and retention is not in it: it holds the
// states of both schedulers, and the choice only picks the due day from them.
#include "base/Files.h"
#include "lesson/Progress.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lesson {

inline constexpr const char* kScheduleCacheName = ".ANSWERS.tsv.cache";

// The state of the open log as it is now. Throws what reading its end throws.
LogStamp logStamp(base::ReadableFile& log);

// Reads the log at `path` in pieces into schedules by `w`, keeping the
// reviews or not. Throws openError or a refusal as base::readWholeFile does.
ReadLog readAnswersLog(const std::string& path, const fsrs::Parameters& w, bool keepReviews);

// The same without the reviews, taken from the copy at `cachePath` when that
// is the copy of the log as it is now and by `w`.
ReadLog readAnswersLogOrCache(const std::string& path, const std::string& cachePath,
                              const fsrs::Parameters& w);

// The copy of a summary read from the log in the state `stamp`.
std::string scheduleCacheBytes(const AnswerSummary& summary, const LogStamp& stamp);

// The summary the copy holds (without the reviews) when it is whole, of this
// format, of the log in the state `log` and by the parameters `w`; else nothing.
std::optional<AnswerSummary> readScheduleCache(std::string_view bytes, const LogStamp& log,
                                               const fsrs::Parameters& w);

} // namespace lesson
