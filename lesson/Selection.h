#pragma once
// Choosing the questions of a lesson in the main window: the first-question
// number, the lesson command (a run of consecutive records or the records with
// the highest counters), the counter reset and the sentences-with-a-word
// search. The window owns a LessonSelection, reads its inputs, calls these and
// applies the outcome: the message to show, where the focus goes, and whether
// the lesson starts. Texts are CP1251 bytes; messages come back as a Message,
// whose UTF-8 text messageText() gives.
//
// Choices made for the learner:
// - After "Няма толкова въпроси в базата данни" from the first-question input
//   the focus stays in that input, so the number is corrected where it was typed.
// - When the selection by counter finds no answered record at all (row 1 has an
//   empty counter), it shows "Не си отговарял натолкова данни" and no lesson
//   starts: the drill is never shown without a question.
// - A question table that ends before the selection by counter has filled its
//   slots is cut to the rows it has, with the same message, so the lesson never
//   asks a slot that no row filled.
// - The sentences-with-a-word search stops at 99 hits, the most a lesson asks.
// - A question count above 99 (more than the two-digit input holds) is refused
//   like a lesson beyond the base.
#include "base/Errors.h"
#include "base/Grid.h"
#include "base/LineList.h"
#include "lesson/Lesson.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace lesson {

// The lesson state of the main window, zero-filled at start-up.
struct LessonSelection {
    Slots Selection; // question table rows, slots 1..QuestionCount in asking order
    int FirstQuestion = 0;
    int QuestionCount = 0;
};

enum class Message { None, NotThatMany, EnterAboveZero, NotAnsweredThatMany };

// The UTF-8 text of a message ("" for None).
std::string_view messageText(Message message);

enum class Focus { Unchanged, FirstQuestionInput, QuestionCountInput };

// The number an input's text stands for: its digits in order, "1" when it has
// none. More digits than an int holds give the largest int.
int MaskToInt(std::string_view text);

// The digits the first-question input takes: five, or as many as the base's
// record count has, so that every record can begin a lesson.
int firstQuestionDigits(std::size_t lineCount);

struct BeginLineOutcome {
    Message message = Message::None;
    Focus focus = Focus::QuestionCountInput;
};

// Takes FirstQuestion from the first-question input (Enter in it, or leaving it).
// A number beyond the base's lines is kept, and refused by the lesson command.
BeginLineOutcome BeginLine(LessonSelection& state, std::string_view firstQuestionText,
                           std::size_t lineCount);

struct LessonCommand {
    Message message = Message::None;
    Focus focus = Focus::Unchanged;
    // The selection by counter puts "1" into the first-question input.
    bool firstInputToOne = false;
    bool start = false;
    // A counter cell that is not an integer stopped the selection by counter;
    // the window applies the rest of the outcome, then raises this for its
    // error box. No lesson starts.
    std::optional<base::PlatformError> failure;
};

// The lesson command ("Урок", or Enter in the question-count input): checks the
// inputs and fills the selection consecutively or by counter.
LessonCommand chooseLesson(LessonSelection& state, std::string_view questionCountText,
                           std::size_t lineCount, bool sortByCounter, const base::Grid& table,
                           Direction direction);

// Slots 1..QuestionCount := FirstQuestion, FirstQuestion + 1, ... QuestionCount
// is 0..99, as the lesson command leaves it.
void FileToArray(LessonSelection& state);

// The QuestionCount rows with the highest counters of the direction, among the
// rows before the first empty counter cell beyond the first QuestionCount rows
// (QuestionCount 1..99, as the lesson command leaves it).
// A row that only ties the lowest value held does not enter. An empty counter
// within the first QuestionCount rows (or the table's end) cuts QuestionCount
// to the rows before it and returns true: the window shows
// "Не си отговарял натолкова данни". Throws notIntegerError for a counter cell
// that is not an integer, with the slots possibly rearranged.
bool FileToArraySort(LessonSelection& state, const base::Grid& table, Direction direction);

// The counter reset in the table: every non-empty counter cell of the
// direction becomes "0"; empty cells stay empty. The window then shows the editor.
void resetCounters(base::Grid& table, Direction direction);

struct WithWordOutcome {
    bool start = false;
    int hits = 0;
};

// The records whose line holds `word` (CP1251, compared with a-z folded to A-Z)
// as a whole word: a run of the bytes 65-122 that some other byte ends. A line
// counts once; the search stops at 99 hits. With hits the selection becomes
// 1..hits of them, FirstQuestion 1, and the window puts "1" and the number of
// hits into the two inputs and starts the lesson; without hits nothing happens.
// Throws indexError when the table holds more records than `questionLines`.
WithWordOutcome selectSentencesWithWord(LessonSelection& state, const base::LineList& questionLines,
                                        const base::Grid& table, std::string_view word);

} // namespace lesson
