#include "base/Cp1251.h"
#include "base/Grid.h"
#include "tools/LookUp.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using base::utf8ToCp1251;

base::Grid tableOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    base::Grid table;
    table.load(text);
    return table;
}

TEST(LookUp, CaseFoldingPairsOnlyTheLettersOfEachAlphabet) {
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {"Apple", "apple", true},
        {"APPLE", "apple", true},
        {"apple", "apple ", false},
        {"apple", "apples", false},
        {"", "", true},
        {utf8ToCp1251("КОТКА"), utf8ToCp1251("котка"), true},
        {utf8ToCp1251("АЯ"), utf8ToCp1251("ая"), true},
        {utf8ToCp1251("Ёж"), utf8ToCp1251("ёЖ"), true},
        // Е and Ё are different letters; Latin A and Cyrillic А too.
        {utf8ToCp1251("е"), utf8ToCp1251("ё"), false},
        {"A", utf8ToCp1251("а"), false},
        // The signs between the two Latin alphabets pair with nothing.
        {"[", "{", false},
        {"@", "`", false},
        // Letters outside А-Я and Ё (here Ў/ў, 0xA1/0xA2) keep their case.
        {"\xA1", "\xA2", false},
        {"\xDF", "\xFF", true},
        {"\xC0", "\xE0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(base::cp1251ToUtf8(c.a) + " / " + base::cp1251ToUtf8(c.b));
        EXPECT_EQ(tools::sameTextIgnoringCase(c.a, c.b), c.same);
        EXPECT_EQ(tools::sameTextIgnoringCase(c.b, c.a), c.same);
    }
}

TEST(LookUp, CaseFoldingDoesNotDependOnTheProcessLocale) {
    const std::string old = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "C.UTF-8", "POSIX"}) {
        if (!std::setlocale(LC_ALL, locale)) continue;
        SCOPED_TRACE(locale);
        EXPECT_TRUE(tools::sameTextIgnoringCase(utf8ToCp1251("Ябълка"), utf8ToCp1251("яБЪЛКА")));
    }
    std::setlocale(LC_ALL, old.c_str());
}

TEST(LookUp, SentenceModeShowsTheFirstWholeEntryEqualWithoutRegardToCase) {
    const base::Grid table = tableOf({
        "apple\t" + utf8ToCp1251("ябълка") + "\t" + utf8ToCp1251("епъл"),
        "an apple a day\tx",
        "pear\ty1",
        utf8ToCp1251("Котка") + "\tcat",
        "pear\ty2",
    });
    struct Case {
        std::string text;
        std::optional<std::string> message;
    };
    const Case cases[] = {
        {"Apple", "1 apple\r" + utf8ToCp1251("ябълка")},
        {"apple ", std::nullopt},
        {"apples", std::nullopt},
        {"apple a day", std::nullopt},
        {"PEAR", "3 pear\ry1"},
        {utf8ToCp1251("КОТКА"), "4 " + utf8ToCp1251("Котка") + "\rcat"},
        // The empty header cell of row 0 is the first equal cell.
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tools::findSentence(table, c.text), c.message);
    }
}

TEST(LookUp, SentenceModeFindsAnEmptyEntryOnlyWhenTheHeaderIsNotEmpty) {
    base::Grid table = tableOf({"a\tb", "\tempty English"});
    EXPECT_EQ(tools::findSentence(table, ""), std::nullopt);
    table.setCell(1, 0, "header");
    EXPECT_EQ(tools::findSentence(table, ""), "2 \rempty English");
}

TEST(LookUp, WordModeGivesOneMessagePerOccurrence) {
    const base::Grid table = tableOf({
        "The cat sat.\t" + utf8ToCp1251("Котката седеше.") + "\t" + utf8ToCp1251("дъ кет"),
        "The cat saw a cat.\tB2\tT2",
        "Cats sleep.\tB3\tT3",
        "A black cat\tB4\tT4",
        "don't stop\tB5\tT5",
        "a_b, [x]\tB6\tT6",
        utf8ToCp1251("Търсене и dog2") + "\tB7\tT7",
    });
    const std::string first =
        "1 The cat sat.\r" + utf8ToCp1251("Котката седеше.") + "\r" + utf8ToCp1251("дъ кет");
    const std::string second = "2 The cat saw a cat.\rB2\rT2";
    const std::string fourth = "4 A black cat\rB4\rT4";
    struct Case {
        std::string text;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"cat", {first, second, second, fourth}},
        {"CAT", {first, second, second, fourth}},
        {"cats", {"3 Cats sleep.\rB3\rT3"}},
        {"cat ", {}},
        {"don't", {}},
        {"t", {"5 don't stop\rB5\rT5"}},
        // The signs 91-96 belong to a run.
        {"A_B", {"6 a_b, [x]\rB6\rT6"}},
        {"[X]", {"6 a_b, [x]\rB6\rT6"}},
        // Digits and Cyrillic letters end a run: no typed text holding one matches.
        {"dog2", {}},
        {"dog", {"7 " + utf8ToCp1251("Търсене и dog2") + "\rB7\rT7"}},
        {utf8ToCp1251("Търсене"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tools::findWord(table, c.text), c.messages);
    }
}

TEST(LookUp, WordModeEmptyTextMatchesEveryEmptyRunButNotTheEndOfACell) {
    struct Case {
        std::string english;
        std::size_t matches;
    };
    const Case cases[] = {
        {"a, b", 1}, // the blank after the comma
        {" a", 1},   // a cell that begins outside 65-122
        {"a.", 0},   // the full stop ends "a"; nothing is left to compare
        {"a.. ", 2}, // the second full stop and the blank
        {"", 0},     // an empty cell has no run
        {"abc", 0},  // the word at the end is not empty
        {"1 2", 3},  // "1" begins the cell, the blank and "2" follow such bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        const base::Grid table = tableOf({c.english + "\tb\tt"});
        EXPECT_EQ(tools::findWord(table, "").size(), c.matches);
    }
}

TEST(LookUp, ModeFollowsTheFirstFiveBytesOfTheBaseAsWritten) {
    const base::Grid table = tableOf({"cat\tkotka\tket", "The cat.\tB\tT"});
    struct Case {
        std::string firstLine;
        std::vector<std::string> messages;
    };
    const std::vector<std::string> sentence = {"1 cat\rkotka"};
    const std::vector<std::string> word = {"1 cat\rkotka\rket", "2 The cat.\rB\rT"};
    const Case cases[] = {
        {"WORDS\t" + utf8ToCp1251("думи\tуордс"), word},
        {"WORDS", word},
        {"WORDSMITH", word},
        {"Words\tx", sentence},
        {"words", sentence},
        {"WORD", sentence},
        {"", sentence},
        {"Hello how are you?", sentence},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLine);
        EXPECT_EQ(tools::lookUpMessages(table, c.firstLine, "cat"), c.messages);
    }
}

TEST(LookUp, WorksOnATableThatWasNeverLoaded) {
    const base::Grid table;
    EXPECT_TRUE(tools::lookUpMessages(table, "x", "cat").empty());
    EXPECT_TRUE(tools::lookUpMessages(table, "WORDS", "").empty());
}

} // namespace
