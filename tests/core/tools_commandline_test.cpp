#include "TestHelpers.h"

#include "tools/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct Outcome {
    int status = -1;
    std::string out, err;
};

Outcome run(const std::vector<std::string>& args, const std::string& input,
            const std::string& speechData = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    Outcome r;
    r.status = tools::transcribeCommand(args, in, out, err, speechData);
    r.out = out.str();
    r.err = err.str();
    return r;
}

TEST(TranscribeCommand, AnswersEachLineWithItsTranscription) {
    const Outcome r = run({}, "cat\n"
                              "dog\r\n"
                              "big,large\n"
                              "\n"
                              "Good morning, my friend!\n"
                              "котка\n"
                              "tree");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "cat\tкет\n"
                     "dog\tдог\n"
                     "big,large\tбиг,лардж\n"
                     "\t\n"
                     "Good morning, my friend!\tгуд морнинг, май френд!\n"
                     "котка\tкотка\n"
                     "tree\tтрий\n");
    EXPECT_EQ(r.err, "");
}

TEST(TranscribeCommand, ALongListKeepsItsOrderAcrossBatches) {
    std::string input, expected;
    const char* words[][2] = {{"cat", "кет"}, {"car", "кар"}, {"yes", "йес"}};
    for (int i = 0; i < 700; ++i) {
        input += std::string(words[i % 3][0]) + "\n";
        expected += std::string(words[i % 3][0]) + "\t" + words[i % 3][1] + "\n";
    }
    EXPECT_EQ(run({}, input).out, expected);
}

// A line far longer than any sentence is answered at once, with no
// transcription, and the lines after it as ever.
TEST(TranscribeCommand, AHugeLineGetsNoTranscription) {
    const std::string huge(10u << 20, 'a');
    const Outcome r = run({}, "cat\n" + huge + "\ndog\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "cat\tкет\n" + huge + "\t\ndog\tдог\n");
}

TEST(TranscribeCommand, WithoutSpeechDataTheTranscriptionSaysSoAndFails) {
    testutil::TempDir empty;
    const Outcome r = run({}, "cat\n", empty.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Транскрипцията не е достъпна: липсват данните на espeak-ng (пакетът "
                     "espeak-ng-data).\n");
}

TEST(TranscribeCommand, TakesNoArguments) {
    const Outcome r = run({"words.txt"}, "cat\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Неправилни аргументи за --transcribe; вижте --help\n");
}

} // namespace
