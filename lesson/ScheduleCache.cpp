#include "lesson/ScheduleCache.h"

#include "base/Errors.h"

#include <bit>
#include <cstring>
#include <type_traits>
#include <unordered_set>

namespace lesson {

namespace {

// The first bytes of a copy; the version changes with the format.
constexpr std::string_view kMagic = "TorvikSchedule\n";
constexpr std::uint32_t kVersion = 1;

std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull) {
    for (const char ch : bytes) {
        hash ^= static_cast<unsigned char>(ch);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::int64_t nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Fixed-size little-endian fields.
class Writer {
public:
    template <typename T> void put(T value) {
        static_assert(std::is_integral_v<T>);
        using U = std::make_unsigned_t<T>;
        auto u = static_cast<std::uint64_t>(static_cast<U>(value));
        for (std::size_t i = 0; i < sizeof(T); ++i, u >>= 8)
            out += static_cast<char>(u & 0xFF);
    }
    void putDouble(double value) { put(std::bit_cast<std::uint64_t>(value)); }
    void putText(std::string_view text) {
        put(static_cast<std::uint32_t>(text.size()));
        out += text;
    }
    std::string out;
};

class Reader {
public:
    explicit Reader(std::string_view bytes) : in_(bytes) {}
    template <typename T> bool get(T& value) {
        static_assert(std::is_integral_v<T>);
        if (in_.size() - at_ < sizeof(T)) return false;
        std::uint64_t u = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            u |= static_cast<std::uint64_t>(static_cast<unsigned char>(in_[at_ + i])) << (8 * i);
        at_ += sizeof(T);
        value = static_cast<T>(static_cast<std::make_unsigned_t<T>>(u));
        return true;
    }
    bool getDouble(double& value) {
        std::uint64_t u = 0;
        if (!get(u)) return false;
        value = std::bit_cast<double>(u);
        return true;
    }
    bool getText(std::string& text) {
        std::uint32_t size = 0;
        if (!get(size) || in_.size() - at_ < size) return false;
        text.assign(in_.substr(at_, size));
        at_ += size;
        return true;
    }
    bool atEnd() const { return at_ == in_.size(); }
    // At most this many items of `bytes` bytes each can still follow.
    std::uint64_t room(std::size_t bytes) const { return (in_.size() - at_) / bytes; }

private:
    std::string_view in_;
    std::size_t at_ = 0;
};

void putStamp(Writer& w, const LogStamp& s) {
    w.put(s.size);
    w.put(s.written);
    w.put(s.changed);
    w.put(s.inode);
    w.put(s.device);
    w.put(s.tailHash);
}

bool getStamp(Reader& r, LogStamp& s) {
    return r.get(s.size) && r.get(s.written) && r.get(s.changed) && r.get(s.inode) &&
           r.get(s.device) && r.get(s.tailHash);
}

void putRecord(Writer& w, std::string_view key, const RecordProgress& p) {
    w.putText(key);
    w.put(p.number);
    w.put(p.answers);
    w.put(p.wrong);
    for (const Sm2& item : p.item) {
        w.put(item.repetitions);
        w.put(item.easiness);
        w.put(item.interval);
        w.put(item.due);
        w.put(static_cast<std::uint8_t>(item.scheduled));
    }
    for (const FsrsItem& item : p.memory) {
        w.putDouble(item.memory.stability);
        w.putDouble(item.memory.difficulty);
        w.put(item.lastDay);
        w.put(item.reviews);
        w.put(item.lapses);
    }
}

bool getRecord(Reader& r, std::string& key, RecordProgress& p) {
    if (!r.getText(key) || !r.get(p.number) || !r.get(p.answers) || !r.get(p.wrong)) return false;
    for (Sm2& item : p.item) {
        std::uint8_t scheduled = 0;
        if (!r.get(item.repetitions) || !r.get(item.easiness) || !r.get(item.interval) ||
            !r.get(item.due) || !r.get(scheduled) || scheduled > 1)
            return false;
        item.scheduled = scheduled == 1;
    }
    for (FsrsItem& item : p.memory)
        if (!r.getDouble(item.memory.stability) || !r.getDouble(item.memory.difficulty) ||
            !r.get(item.lastDay) || !r.get(item.reviews) || !r.get(item.lapses))
            return false;
    return true;
}

// The smallest record and day in the copy, to bound their counts by its size.
constexpr std::size_t kRecordBytes = 4 + 4 + 4 + 4 + 2 * 17 + 2 * 28;
constexpr std::size_t kDayBytes = 16;

// How the schedulers of this build move a record's states by `w`: the states
// of a fixed run of answers (both directions, right and wrong, repeat passes,
// same-day and late reviews), hashed. A build whose schedulers move them
// otherwise has another fingerprint, and the copies of older builds are not
// taken.
std::uint64_t schedulerFingerprint(const fsrs::Parameters& w) {
    Schedule schedule(w, false);
    int day = 20000;
    for (int i = 0; i < 24; ++i) {
        const bool right = i % 5 != 2;
        const Direction direction = i % 3 ? Direction::English : Direction::Bulgarian;
        schedule.add("a", "b", direction, right, i % 7 == 6 ? 2 : 1, day);
        day += i % 4 == 0 ? 0 : i;
    }
    Writer out;
    schedule.forEachRecord(
        [&](std::string_view key, const RecordProgress& record) { putRecord(out, key, record); });
    return fnv1a(out.out);
}

} // namespace

LogStamp logStamp(base::ReadableFile& log) {
    struct stat st {};
    if (!log.restat(st)) st = log.status();
    LogStamp s;
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.written = nanoseconds(st.st_mtim);
    s.changed = nanoseconds(st.st_ctim);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.device = static_cast<std::uint64_t>(st.st_dev);
    const std::uint64_t from = s.size > kStampTail ? s.size - kStampTail : 0;
    char tail[kStampTail];
    const std::size_t n = log.readAt(tail, static_cast<std::size_t>(s.size - from), from);
    s.tailHash = fnv1a(std::string_view(tail, n));
    return s;
}

ReadLog readAnswersLog(const std::string& path, const fsrs::Parameters& w, bool keepReviews) {
    base::ReadableFile log(path);
    ReadLog read;
    read.summary = AnswerSummary{Schedule(w, keepReviews), {}, {}};
    std::uintmax_t bytes = 0;
    read.summary.count = forEachAnswer(
        log, [&](const LoggedAnswer& answer) { read.summary.add(answer); }, &bytes);
    const LogStamp before = [&] {
        LogStamp s;
        const struct stat& st = log.status();
        s.size = static_cast<std::uint64_t>(st.st_size);
        s.written = nanoseconds(st.st_mtim);
        s.changed = nanoseconds(st.st_ctim);
        return s;
    }();
    // Taken after the read: a log that changed meanwhile stands for no state.
    const LogStamp after = logStamp(log);
    if (after.size == bytes && after.size == before.size && after.written == before.written &&
        after.changed == before.changed)
        read.stamp = after;
    return read;
}

ReadLog readAnswersLogOrCache(const std::string& path, const std::string& cachePath,
                              const fsrs::Parameters& w) {
    {
        base::ReadableFile log(path);
        const LogStamp now = logStamp(log);
        try {
            if (base::fileExists(cachePath)) {
                if (auto summary = readScheduleCache(base::readWholeFile(cachePath), now, w))
                    return {std::move(*summary), now, true};
            }
        } catch (const base::PlatformError&) {
            // A copy that cannot be read is made again.
        }
    }
    return readAnswersLog(path, w, false);
}

std::string scheduleCacheBytes(const AnswerSummary& summary, const LogStamp& stamp) {
    Writer w;
    w.out += kMagic;
    w.put(kVersion);
    w.put(schedulerFingerprint(summary.schedule.parameters()));
    putStamp(w, stamp);
    for (const double p : summary.schedule.parameters())
        w.putDouble(p);
    w.put(static_cast<std::uint64_t>(summary.count.answers));
    w.put(static_cast<std::uint64_t>(summary.count.broken));
    w.put(static_cast<std::uint64_t>(summary.days.size()));
    for (const auto& [day, counts] : summary.days) {
        w.put(day);
        w.put(counts.answers);
        w.put(counts.firstAnswers);
        w.put(counts.rightFirst);
    }
    w.put(static_cast<std::uint64_t>(summary.schedule.size()));
    summary.schedule.forEachRecord(
        [&](std::string_view key, const RecordProgress& record) { putRecord(w, key, record); });
    w.put(fnv1a(w.out));
    return std::move(w.out);
}

std::optional<AnswerSummary> readScheduleCache(std::string_view bytes, const LogStamp& log,
                                               const fsrs::Parameters& w) {
    if (bytes.size() < kMagic.size() + 8 || !bytes.starts_with(kMagic)) return std::nullopt;
    const std::string_view body = bytes.substr(0, bytes.size() - 8);
    Reader sum(bytes.substr(body.size()));
    std::uint64_t checksum = 0;
    if (!sum.get(checksum) || checksum != fnv1a(body)) return std::nullopt;

    Reader r(body.substr(kMagic.size()));
    std::uint32_t version = 0;
    std::uint64_t fingerprint = 0;
    LogStamp stamp;
    if (!r.get(version) || version != kVersion || !r.get(fingerprint) ||
        fingerprint != schedulerFingerprint(w) || !getStamp(r, stamp) || stamp != log)
        return std::nullopt;
    for (const double p : w) {
        double saved = 0;
        if (!r.getDouble(saved) ||
            std::bit_cast<std::uint64_t>(saved) != std::bit_cast<std::uint64_t>(p))
            return std::nullopt;
    }
    AnswerSummary summary{Schedule(w, false), {}, {}};
    std::uint64_t answers = 0, broken = 0, days = 0;
    if (!r.get(answers) || !r.get(broken) || !r.get(days) || days > r.room(kDayBytes))
        return std::nullopt;
    summary.count = {static_cast<std::size_t>(answers), static_cast<std::size_t>(broken)};
    for (std::uint64_t i = 0; i < days; ++i) {
        int day = 0;
        DayCounts counts;
        if (!r.get(day) || !r.get(counts.answers) || !r.get(counts.firstAnswers) ||
            !r.get(counts.rightFirst))
            return std::nullopt;
        summary.days.emplace_hint(summary.days.end(), day, counts);
    }
    std::uint64_t records = 0;
    if (!r.get(records) || records > r.room(kRecordBytes)) return std::nullopt;
    // Every number from 0 to records - 1 once: the next record the log names
    // gets the next one.
    std::vector<bool> numbered(static_cast<std::size_t>(records));
    std::string key;
    RecordProgress record;
    for (std::uint64_t i = 0; i < records; ++i) {
        if (!getRecord(r, key, record) || record.number >= records || numbered[record.number])
            return std::nullopt;
        numbered[record.number] = true;
        summary.schedule.restore(key, record);
    }
    if (!r.atEnd() || summary.schedule.size() != records) return std::nullopt;
    return summary;
}

} // namespace lesson
