#include "lesson/Selection.h"

#include "base/Integer.h"
#include "base/Messages.h"
#include "base/Text.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

namespace lesson {

namespace {

// True when `line` holds the upper-cased `key` as a word that a byte outside
// 65-122 ends: the word buffer of the scan holds the bytes since the last such
// byte, and each such byte compares it. A word at the very end of the line is
// not compared.
bool lineHasWord(std::string_view line, std::string_view key) {
    const std::size_t n = line.size();
    const std::size_t len = key.size();
    if (len == 0) {
        // The empty buffer: a line that begins with such a byte, or two of them in a row.
        for (std::size_t j = 0; j < n; ++j)
            if (!base::isWordByte(line[j]) && (j == 0 || !base::isWordByte(line[j - 1])))
                return true;
        return false;
    }
    // The key is a run of word bytes, so a hit is a place where it starts after
    // a non-word byte (or the line's start) and a non-word byte follows it.
    // Candidates are found by their first byte in either case.
    if (n <= len) return false;
    const char* s = line.data();
    const char first = key[0];
    const char other = base::lowerAsciiByte(first);
    const std::size_t lastStart = n - len; // a byte must follow the word
    std::size_t from = 0;
    while (from < lastStart) {
        const auto* a = static_cast<const char*>(std::memchr(s + from, first, lastStart - from));
        const std::size_t aEnd = a ? static_cast<std::size_t>(a - s) : lastStart;
        const auto* b = other != first && aEnd > from
                            ? static_cast<const char*>(std::memchr(s + from, other, aEnd - from))
                            : nullptr;
        const char* hit = b ? b : a;
        if (!hit) return false;
        const auto p = static_cast<std::size_t>(hit - s);
        if ((p == 0 || !base::isWordByte(s[p - 1])) && !base::isWordByte(s[p + len])) {
            std::size_t k = 1;
            while (k < len && base::upperAsciiByte(s[p + k]) == key[k])
                ++k;
            if (k == len) return true;
        }
        from = p + 1;
    }
    return false;
}

bool canBeWord(std::string_view key) {
    for (const char ch : key)
        if (!base::isWordByte(ch)) return false;
    return true;
}

} // namespace

std::string_view messageText(Message message) {
    switch (message) {
    case Message::NotThatMany:
        return msg::kNotThatMany;
    case Message::EnterAboveZero:
        return msg::kEnterAboveZero;
    case Message::NotAnsweredThatMany:
        return msg::kNotAnsweredThatMany;
    case Message::None:
        break;
    }
    return {};
}

int MaskToInt(std::string_view text) {
    long long value = 0;
    bool anyDigit = false;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') continue;
        anyDigit = true;
        value = value * 10 + (ch - '0');
        if (value > INT_MAX) return INT_MAX;
    }
    return anyDigit ? static_cast<int>(value) : 1;
}

int firstQuestionDigits(std::size_t lineCount) {
    constexpr int kDesignDigits = 5;
    int digits = 1;
    for (std::size_t n = lineCount; n >= 10; n /= 10)
        ++digits;
    return std::max(kDesignDigits, digits);
}

BeginLineOutcome BeginLine(LessonSelection& state, std::string_view firstQuestionText,
                           std::size_t lineCount) {
    BeginLineOutcome out;
    state.FirstQuestion = MaskToInt(firstQuestionText);
    if (static_cast<long long>(state.FirstQuestion) > static_cast<long long>(lineCount)) {
        out.message = Message::NotThatMany;
        out.focus = Focus::FirstQuestionInput;
    }
    if (state.FirstQuestion < 1) state.FirstQuestion = 1;
    return out;
}

LessonCommand chooseLesson(LessonSelection& state, std::string_view questionCountText,
                           std::size_t lineCount, bool sortByCounter, const base::Grid& table,
                           Direction direction) {
    LessonCommand out;
    if (state.FirstQuestion < 1) state.FirstQuestion = 1;
    state.QuestionCount = MaskToInt(questionCountText);
    if (state.QuestionCount == 0) {
        out.message = Message::EnterAboveZero;
        out.focus = Focus::QuestionCountInput;
        return out;
    }
    // The count input holds two digits; a longer text is refused like a lesson
    // beyond the base, since a lesson has 99 slots.
    const long long last = static_cast<long long>(state.FirstQuestion) + state.QuestionCount - 1;
    if (last > static_cast<long long>(lineCount) || state.QuestionCount > kMaxQuestions) {
        out.message = Message::NotThatMany;
        out.focus = Focus::QuestionCountInput;
        return out;
    }
    if (sortByCounter) {
        out.firstInputToOne = true;
        try {
            if (FileToArraySort(state, table, direction))
                out.message = Message::NotAnsweredThatMany;
        } catch (const base::PlatformError& e) {
            out.failure = e;
            return out;
        }
    } else {
        FileToArray(state);
    }
    out.start = state.QuestionCount >= 1;
    return out;
}

void FileToArray(LessonSelection& state) {
    if (state.FirstQuestion < 1) state.FirstQuestion = 1;
    for (int k = 1; k <= state.QuestionCount; ++k)
        state.Selection[k] = state.FirstQuestion + k - 1;
}

bool FileToArraySort(LessonSelection& state, const base::Grid& table, Direction direction) {
    const int col = counterColumn(direction);
    const int n = state.QuestionCount;
    const int lastRow = table.rowCount() - 1;
    auto valueOf = [&](int row) { return base::strToInt(std::string(table.field(col, row))); };

    // Phase one: the first n rows take the slots in order.
    for (int r = 1; r <= n; ++r) {
        if (r > lastRow || table.field(col, r).empty()) {
            state.QuestionCount = r - 1;
            return true;
        }
        state.Selection[r] = r;
    }

    // Phase two: each further row walks the slots as a candidate and takes the
    // place of a row of a strictly lower value; the row put out walks on. The
    // texts do not change during the walk, so each is converted once, in the
    // order the walk first compares it: the candidate, then the slot.
    std::array<int, kMaxQuestions + 1> slotValue{};
    std::array<bool, kMaxQuestions + 1> slotKnown{};
    int knownCount = 0;
    int lowest = INT_MAX; // lowest slot value, once every slot is known
    for (int r = n + 1; r <= lastRow; ++r) {
        if (table.field(col, r).empty()) break;
        int candidate = r;
        int candidateValue = valueOf(r);
        // A candidate no slot holds less than never enters and puts no row out.
        if (knownCount == n && candidateValue <= lowest) continue;
        for (int i = 1; i <= n; ++i) {
            const auto slot = static_cast<std::size_t>(i);
            if (!slotKnown[slot]) {
                slotValue[slot] = valueOf(state.Selection[i]);
                slotKnown[slot] = true;
                ++knownCount;
            }
            if (candidateValue > slotValue[slot]) {
                std::swap(candidate, state.Selection[i]);
                std::swap(candidateValue, slotValue[slot]);
            }
        }
        lowest = INT_MAX;
        for (int i = 1; i <= n; ++i)
            lowest = std::min(lowest, slotValue[static_cast<std::size_t>(i)]);
    }
    return false;
}

void resetCounters(base::Grid& table, Direction direction) {
    const int col = counterColumn(direction);
    for (int r = 1; r < table.rowCount(); ++r)
        if (!table.field(col, r).empty()) table.setCell(col, r, "0");
}

WithWordOutcome selectSentencesWithWord(LessonSelection& state, const base::LineList& questionLines,
                                        const base::Grid& table, std::string_view word) {
    WithWordOutcome out;
    const std::string key = base::upperAscii(word);
    const long long records = table.rowCount() - 1;
    if (!canBeWord(key)) {
        // A byte outside 65-122 never stands in a word: no line can be a hit,
        // but a table longer than the line list still fails as the scan would.
        if (records > static_cast<long long>(questionLines.count()))
            questionLines.at(static_cast<long long>(questionLines.count()));
        return out;
    }
    for (long long i = 0; i < records && out.hits < kMaxQuestions; ++i) {
        if (lineHasWord(questionLines.at(i), key)) {
            ++out.hits;
            state.Selection[out.hits] = static_cast<int>(i + 1);
        }
    }
    if (out.hits == 0) return out;
    state.FirstQuestion = 1;
    state.QuestionCount = out.hits;
    out.start = true;
    return out;
}

} // namespace lesson
