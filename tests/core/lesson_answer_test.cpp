#include "base/Errors.h"
#include "base/Grid.h"
#include "lesson/Answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AnswerNormalisation, EveryByteByItsRange) {
    enum Rule { Drop, Keep, Fold };
    struct Range {
        int lo, hi;
        Rule rule;
    };
    const Range ranges[] = {
        {0, 64, Drop},    // control bytes, blank, ASCII punctuation, digits
        {65, 90, Keep},   // A-Z
        {91, 96, Keep},   // [ \ ] ^ _ `
        {97, 122, Fold},  // a-z
        {123, 191, Keep}, // { | } ~ 127 and the CP1251 signs, Ё ё among them
        {192, 223, Keep}, // А-Я
        {224, 255, Fold}, // а-я
    };
    for (const auto& r : ranges) {
        for (int b = r.lo; b <= r.hi; ++b) {
            SCOPED_TRACE(b);
            const std::string in(1, static_cast<char>(b));
            const std::string out = lesson::UpperCaseString("<" + in + ">");
            const std::string expected = r.rule == Drop ? ""
                                         : r.rule == Keep
                                             ? in
                                             : std::string(1, static_cast<char>(b - 32));
            EXPECT_EQ(out, expected) << "the angle brackets are dropped";
        }
    }
    EXPECT_EQ(lesson::UpperCaseString("Hello, how are you?"), "HELLOHOWAREYOU");
    EXPECT_EQ(lesson::UpperCaseString(std::string("a\0b", 3)), "AB");
}

TEST(VerifyWords, WordSetsOfAWordList) {
    struct Case {
        const char* expected;
        const char* given;
        bool right;
    };
    // къща, дом, кола in CP1251
    const Case cases[] = {
        {"\xEA\xFA\xF9\xE0, \xE4\xEE\xEC", "\xE4\xEE\xEC", true},
        {"\xEA\xFA\xF9\xE0, \xE4\xEE\xEC", "\xE4\xEE\xEC, \xEA\xFA\xF9\xE0", true},
        {"\xEA\xFA\xF9\xE0, \xE4\xEE\xEC", "\xE4\xEE\xEC, \xE4\xEE\xEC", true},
        {"\xEA\xFA\xF9\xE0, \xE4\xEE\xEC", "\xE4\xEE\xEC, \xEA\xEE\xEB\xE0", false},
        {"\xEA\xFA\xF9\xE0, \xE4\xEE\xEC", "", false},
        {"\xEA\xFA\xF9\xE0, \xE4\xEE\xEC", "\xC4\xCE\xCC!", true}, // folded, punctuation dropped
        // A word expected twice matches twice for each given word equal to it.
        {"\xE4\xEE\xEC, \xE4\xEE\xEC", "\xE4\xEE\xEC", false},
        {"\xE4\xEE\xEC, \xE4\xEE\xEC", "\xE4\xEE\xEC, \xE4\xEE\xEC", false},
        // A trailing comma gives an empty expected word.
        {"\xEA\xFA\xF9\xE0,", "", true},
        {"\xEA\xFA\xF9\xE0,", ",", true}, // each empty given word matches it
        {"\xEA\xFA\xF9\xE0", "", false},
        {"a,,b", "b, ,a", true},
        {"", "", true},
        {"", "x", false},
        // Answers of more than ten words are compared in full.
        {"a,b,c,d,e,f,g,h,i,j,k,l", "l,k,j,i,h,g,f,e,d,c,b,a", true},
        {"a,b,c,d,e,f,g,h,i,j,k,l", "a,b,c,d,e,f,g,h,i,j,k,z", false},
        {"a,b,c", "a,b,c,a,b,c,a,b,c,a,b,c", true},
        {"a,b,c", "a,b,c,a,b,c,a,b,c,a,b,x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.expected) + " | " + c.given);
        EXPECT_EQ(lesson::VerifyWords(c.expected, c.given), c.right);
    }
}

struct JudgeCase {
    const char* name;
    std::string expected;
    std::string typed;
    bool wordList;
    std::string counter;
    bool right;
    std::string counterAfter;
};

TEST(VerifyAnswer, JudgesAndMovesTheCounter) {
    const JudgeCase cases[] = {
        {"case, blanks, punctuation", "Hello, how are you?", "hello how are you", false, "3", true,
         "2"},
        {"digits", "2 apples", "apples", false, "0", true, "-1"},
        {"yo is not ye", "\xB8\xE6", "\xE5\xE6", false, "0", false, "1"},
        {"Yo and yo stay apart", "\xA8", "\xB8", false, "0", false, "1"},
        {"empty against empty", "", "", false, "0", true, "-1"},
        {"empty against punctuation", "", "?! ...", false, "5", true, "4"},
        {"ASCII apostrophe dropped", "don't", "dont", false, "1", true, "0"},
        {"typographic apostrophe kept", "don\x92t", "dont", false, "1", false, "2"},
        {"no-break space kept",
         "a\xA0"
         "b",
         "ab", false, "1", false, "2"},
        {"no word sets in a sentence list", "\xEA\xFA\xF9\xE0, \xE4\xEE\xEC", "\xE4\xEE\xEC", false,
         "0", false, "1"},
        {"word set in a word list", "\xEA\xFA\xF9\xE0, \xE4\xEE\xEC", "\xE4\xEE\xEC", true, "0",
         true, "-1"},
        {"leading zeros go", "x", "x", false, "007", true, "6"},
        {"minus one up to zero", "x", "y", false, "-1", false, "0"},
        {"no lower bound", "x", "x", false, "-2147483647", true, "-2147483648"},
        {"held at the lower end", "x", "x", false, "-2147483648", true, "-2147483648"},
        {"held at the upper end", "x", "y", false, "2147483647", false, "2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        base::Grid table;
        table.load("q\t" + c.expected + "\tt\t" + c.counter + "\t7\r\n");
        const auto v = lesson::VerifyAnswer(table, 1, 2, 4, c.typed, c.wordList);
        EXPECT_EQ(v.right, c.right);
        EXPECT_EQ(table.cell(4, 1), c.counterAfter);
        EXPECT_EQ(table.cell(5, 1), "7") << "the other direction's counter";
        EXPECT_EQ(v.memo1.size(), c.right ? 0u : 1u);
        EXPECT_EQ(v.memo2.size(), c.right ? 0u : 2u);
    }
}

TEST(VerifyAnswer, WrongAnswerGivesTheReviewLines) {
    base::Grid table;
    table.load("q\t  \xEA\xFA\xF9\xE0 \t\t-1\r\n");
    const auto v = lesson::VerifyAnswer(table, 1, 2, 4, " \xE4\xEE\xEC ", false);
    ASSERT_FALSE(v.right);
    // Memo1: the answer as stored, three blanks, the counter before the answer.
    EXPECT_EQ(v.memo1, std::vector<std::string>{"  \xEA\xFA\xF9\xE0    -1"});
    // Memo2: the expected answer trimmed, then the typed one untouched.
    EXPECT_EQ(v.memo2, (std::vector<std::string>{"\xEA\xFA\xF9\xE0", " \xE4\xEE\xEC "}));
    EXPECT_EQ(table.cell(4, 1), "0");
}

TEST(VerifyAnswer, NonIntegerCounterFailsBeforeAnythingChanges) {
    for (const std::string counter : {"1-2", "-", "", "99999999999"}) {
        for (const std::string typed : {"x", "wrong"}) {
            SCOPED_TRACE(counter + " / " + typed);
            base::Grid table;
            table.load("q\tx\tt\t" + counter + "\r\n");
            try {
                lesson::VerifyAnswer(table, 1, 2, 4, typed, false);
                ADD_FAILURE() << "judged";
            } catch (const base::PlatformError& e) {
                EXPECT_EQ(std::string(e.what()), "'" + counter + "' is not a valid integer value");
            }
            EXPECT_EQ(table.cell(4, 1), counter);
        }
    }
}

TEST(VerifyAnswer, ClearedRecordIsJudgedButStaysEmpty) {
    base::Grid table;
    table.load("a\tb\r\n\t\t\t\t\t\r\n");
    EXPECT_TRUE(lesson::VerifyAnswer(table, 2, 2, 4, "", false).right);
    const auto wrong = lesson::VerifyAnswer(table, 2, 2, 4, "x", false);
    EXPECT_FALSE(wrong.right);
    EXPECT_EQ(wrong.memo1, std::vector<std::string>{"   "});
    EXPECT_FALSE(table.rowHasText(2));
}

} // namespace
