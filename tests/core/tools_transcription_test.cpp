#include "CommonWords.h"
#include "SoundFifo.h"
#include "TestHelpers.h"

#include "base/Cp1251.h"
#include "base/Grid.h"
#include "base/Record.h"
#include "tools/Narrator.h"
#include "tools/Playback.h"
#include "tools/SharedLibrary.h"
#include "tools/Speech.h"
#include "tools/Transcription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using base::cp1251ToUtf8;
using base::utf8ToCp1251;
using testutil::commonWords;

std::string transcribed(tools::Transcriber& t, const char* english) {
    return cp1251ToUtf8(t.transcribe(utf8ToCp1251(english)));
}

// Letters (code points) that must change to turn one text into the other.
std::size_t letterDistance(const std::string& a8, const std::string& b8) {
    const std::string a = utf8ToCp1251(a8), b = utf8ToCp1251(b8);
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

class Transcription : public ::testing::Test {
protected:
    tools::Speech speech;
    tools::Transcriber transcriber{speech};
    void SetUp() override { ASSERT_TRUE(transcriber.ready()) << "espeak-ng-data is missing"; }
};

TEST_F(Transcription, WordsComeOutAsLearnerBooksWriteThem) {
    struct Case {
        const char* english;
        const char* cyrillic;
    };
    const Case cases[] = {
        // The examples every rule must keep
        {"cat", "кет"},
        {"dog", "дог"},
        {"house", "хаус"},
        {"water", "уотър"},
        {"book", "бук"},
        {"window", "уиндоу"},
        {"table", "тейбъл"},
        {"tree", "трий"},
        {"street", "стрийт"},
        {"morning", "морнинг"},
        {"large", "лардж"},
        {"chair", "чеър"},
        {"little", "литъл"},
        {"family", "фемили"},
        {"friend", "френд"},
        {"car", "кар"},
        {"city", "сити"},
        {"town", "таун"},
        {"bread", "бред"},
        {"yes", "йес"},
        // [ŋ] before [k] and [g], [j] joined with the vowel after it
        {"think", "тинк"},
        {"English", "инглиш"},
        {"you", "ю"},
        {"new", "ню"},
        {"young", "янг"},
        // British vowels (ask, father, what) with the spelling's r
        {"ask", "аск"},
        {"father", "фадър"},
        {"what", "уот"},
        {"bird", "бърд"},
        {"teacher", "тийчър"},
        {"here", "хиър"},
        {"there", "деър"},
        {"hour", "ауър"},
        {"flower", "флауър"},
        // An r that a vowel follows is there in both accents, and stays single
        {"very", "вери"},
        {"sorry", "сори"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(transcribed(transcriber, c.english), c.cyrillic);
    }
}

TEST_F(Transcription, TheTextAroundTheWordsStaysWhereItStands) {
    struct Case {
        const char* english;
        const char* cyrillic;
    };
    const Case cases[] = {
        {"big,large", "биг,лардж"},
        {"Good morning, my friend!", "гуд морнинг, май френд!"},
        {"  cat  dog ", "  кет  дог "},
        {"2 cats", "2 кетс"},
        {"Monday", "мандей"},
        {"CAR", "кар"},
        {"don't", "доунт"},
        {"don\xE2\x80\x99t", "доунт"}, // the typographic apostrophe
        {"'cat'", "'кет'"},
        {"котка cat", "котка кет"},
        {"", ""},
        {"...", "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(transcribed(transcriber, c.english), c.cyrillic);
    }
}

TEST_F(Transcription, NineInTenCommonWordsAreExactAndNearlyAllTheRestOneLetterOff) {
    const auto words = commonWords();
    ASSERT_GE(words.size(), 250u);
    std::vector<std::string> english;
    for (const auto& w : words)
        english.push_back(utf8ToCp1251(w.first));
    const std::vector<std::string> got = transcriber.transcribeAll(english);
    std::size_t exact = 0, oneOff = 0;
    std::string misses;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string cyrillic = cp1251ToUtf8(got[i]);
        EXPECT_EQ(cyrillic.find('?'), std::string::npos) << words[i].first << " " << cyrillic;
        const std::size_t d = letterDistance(cyrillic, words[i].second);
        exact += d == 0;
        oneOff += d == 1;
        if (d > 0) misses += words[i].first + " " + cyrillic + " (" + words[i].second + ")\n";
    }
    EXPECT_GE(exact * 10, words.size() * 9) << misses;
    EXPECT_GE((exact + oneOff) * 100, words.size() * 98) << misses;
}

TEST_F(Transcription, ABatchGivesWhatSingleTextsGive) {
    const std::vector<std::string> texts = {"cat", "big,large", "", "cat and dog", "car"};
    const auto batch = transcriber.transcribeAll(texts);
    ASSERT_EQ(batch.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(batch[i], transcriber.transcribe(texts[i])) << texts[i];
}

TEST_F(Transcription, AFillWritesBatchByBatchAndStopsWhenTheStepSaysSo) {
    std::string text;
    for (int i = 0; i < 600; ++i)
        text += i % 2 ? "cat\t\t\t\t\t\r\n" : "big,large\t\t\t\t\t\r\n";
    base::Grid table;
    table.load(text);
    const std::vector<int> rows = tools::rowsWithoutTranscription(table);
    ASSERT_EQ(rows.size(), 600u);
    std::vector<int> written, steps;
    auto write = [&](int row, const std::string& cyrillic) {
        written.push_back(row);
        table.setCell(base::kTranscriptionCol, row, cyrillic);
    };
    // Cancelled at the first step: the first batch stays written.
    EXPECT_EQ(tools::fillTranscriptions(table, rows, transcriber, write,
                                        [&](int done) {
                                            steps.push_back(done);
                                            return false;
                                        }),
              250);
    EXPECT_EQ(steps, std::vector<int>{250});
    EXPECT_EQ(written, std::vector<int>(rows.begin(), rows.begin() + 250));
    EXPECT_EQ(table.cell(base::kTranscriptionCol, rows[0]), utf8ToCp1251("биг,лардж"));
    EXPECT_EQ(table.cell(base::kTranscriptionCol, rows[1]), utf8ToCp1251("кет"));
    // The rest, to the end.
    steps.clear();
    const std::vector<int> rest = tools::rowsWithoutTranscription(table);
    EXPECT_EQ(tools::fillTranscriptions(table, rest, transcriber, write,
                                        [&](int done) {
                                            steps.push_back(done);
                                            return true;
                                        }),
              350);
    EXPECT_EQ(steps, (std::vector<int>{250, 350}));
    EXPECT_TRUE(tools::rowsWithoutTranscription(table).empty());
}

// A text as long as a spoken text may be gets its suggestion; one character
// more, and it gets none, alone, in a batch and in a fill, however it ends.
TEST_F(Transcription, ATextLongerThanAnySentenceGetsNoSuggestion) {
    std::string longest;
    while (longest.size() + 4 <= tools::kLongestSpokenText)
        longest += "cat ";
    longest.resize(tools::kLongestSpokenText, 'a');
    const std::string expected = transcriber.transcribe("cat");
    ASSERT_EQ(expected, utf8ToCp1251("кет"));
    const std::string suggestion = transcriber.transcribe(longest);
    EXPECT_EQ(suggestion.substr(0, 8), utf8ToCp1251("кет кет ")) << "the longest is transcribed";
    for (const std::string& tooLong : {longest + "t", longest + " ", std::string(10u << 20, 'a')}) {
        SCOPED_TRACE(tooLong.size());
        EXPECT_EQ(transcriber.transcribe(tooLong), "");
        EXPECT_EQ(transcriber.transcribeAll({"cat", tooLong, "cat"}),
                  (std::vector<std::string>{expected, "", expected}));
    }
    base::Grid table;
    table.load("cat\t\t\t\t\t\r\n" + longest + "a\t\t\t\t\t\r\ncat\t\t\t\t\t\r\n");
    std::vector<int> written;
    EXPECT_EQ(tools::fillTranscriptions(
                  table, tools::rowsWithoutTranscription(table), transcriber,
                  [&](int row, const std::string&) { written.push_back(row); },
                  [](int) { return true; }),
              2);
    EXPECT_EQ(written, (std::vector<int>{1, 3}));
}

TEST(IpaToCyrillic, MapsBySymbolWithoutMarks) {
    struct Case {
        const char* ipa;
        const char* cyrillic;
    };
    const Case cases[] = {
        {"kˈæt", "кет"},
        {"k_ˈæ_t", "кет"},            // separators and stress marks go
        {"hˈaʊs tˈaʊn", "хаус таун"}, // blanks stay
        {"θˈɪŋk", "тинк"},
        {"sˈɪŋ", "синг"},
        {"sˈɪŋ_ɚ", "сингър"}, // [ŋ] before a vowel stays нг
        {"ɪŋɡlɪʃ", "инглиш"},
        {"j_ˈuː", "ю"},
        {"b_ˈɜː_ɹ_d", "бърд"}, // the r of "nurse" is written once
        {"t_ʃ_ˈeə_ɹ", "чеър"},
        {"", ""},
        {"k@t", "к?т"},             // a symbol no rule knows shows as '?'
        {"kˈ\xC3\xA6", "ке"},       // æ as two bytes of UTF-8 (the same as above)
        {"\xE2\x98\x83", "?"},      // one unknown character, one '?'
        {"\xC3", "?"},              // a cut-off UTF-8 sequence
        {"\xE2\x98 kˈæt", "? кет"}, // ... never takes the blank after it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ipa);
        EXPECT_EQ(tools::ipaToCyrillic(c.ipa), utf8ToCp1251(c.cyrillic));
    }
}

TEST(IpaToCyrillic, GivesWindows1251Bytes) {
    EXPECT_EQ(tools::ipaToCyrillic("kˈæt"), "\xEA\xE5\xF2");
}

TEST(WithSpelledR, PutsTheRWhereTheAmericanVowelHasIt) {
    struct Case {
        const char* name;
        const char* british;
        const char* american;
        const char* result;
    };
    const Case cases[] = {
        {"r in the vowel", "k_ˈɑː", "k_ˈɑːɹ", "k_ɑː_ɹ"},
        {"r-coloured neutral vowel", "w_ˈɔː_t_ə", "w_ˈɔː_ɾ_ɚ", "w_ɔː_t_ə_ɹ"},
        {"r before a consonant", "l_ˈɑː_dʒ", "l_ˈɑːɹ_dʒ", "l_ɑː_ɹ_dʒ"},
        {"r of its own at the end", "k_ˈɑː", "k_ˈɑː_ɹ", "k_ɑː_ɹ"},
        {"triphthong against two vowels", "f_ˈaɪə", "f_ˈaɪ_ɚ", "f_aɪə_ɹ"},
        {"r before a vowel is there already", "v_ˈɛ_ɹ_i", "v_ˈɛ_ɹ_i", "v_ɛ_ɹ_i"},
        {"no r", "k_ˈæ_t", "k_ˈæ_t", "k_æ_t"},
        {"vowels that do not pair off", "k_ˈɑː", "k_ˈɑːɹ_t_ə", "k_ɑː"},
        {"empty", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tools::withSpelledR(c.british, c.american), c.result);
    }
}

TEST(Speech, AWordIsSpokenAsAudibleSoundAndALongerTextLastsLonger) {
    tools::Speech speech;
    ASSERT_TRUE(speech.ready());
    EXPECT_GT(speech.sampleRate(), 8000);
    const auto word = speech.synthesize("cat");
    const auto sentence = speech.synthesize("The cat sat on the mat and looked at the dog.");
    ASSERT_FALSE(word.empty());
    auto loudest = [](const std::vector<std::int16_t>& s) {
        int peak = 0;
        for (const std::int16_t v : s)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        return peak;
    };
    // Not silence: the peak is well above the noise of a quiet recording.
    EXPECT_GT(loudest(word), 2000);
    EXPECT_GT(sentence.size(), 3 * word.size());
    // A word takes a fraction of a second, not nothing.
    EXPECT_GT(word.size(), static_cast<std::size_t>(speech.sampleRate() / 10));
    EXPECT_TRUE(speech.synthesize("").empty());
}

TEST(SpokenStart, IsTheWholeTextOrItsStartCutAtABlank) {
    const std::size_t n = tools::kLongestSpokenText;
    const std::string words = [&] {
        std::string w;
        while (w.size() < 3 * n)
            w += "big dog ";
        return w;
    }();
    struct Case {
        const char* name;
        std::string text;
        std::size_t length;
    } cases[] = {
        {"short", "The cat sat on the mat.", 23},
        {"empty", "", 0},
        {"as long as may be", std::string(n, 'a'), n},
        {"cut back to the blank", words, n - n % 8 - 1},
        {"a blank right after the bound", std::string(n, 'a') + " dog", n},
        {"blanks at the cut dropped", std::string(n - 3, 'a') + "  \t dog", n - 3},
        {"no blank at all", std::string(3 * n, 'a'), n},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string_view start = tools::spokenStart(c.text);
        EXPECT_EQ(start.data(), c.text.data());
        EXPECT_EQ(start.size(), c.length);
    }
}

TEST(SpeechPieces, CutALongTextAfterItsLastClauseThatFitsElseAtABlank) {
    const std::size_t n = tools::kSpeechPiece;
    const std::string sentence = "The cat sat on the mat and looked at the dog. "; // 46 bytes
    std::string sentences;
    while (sentences.size() < 2 * n)
        sentences += sentence;
    const std::string words = std::string(n - 5, 'a') + " bb cc dd";
    // Cyrillic in UTF-8 takes two bytes a letter: no piece ends inside one.
    const std::string letters = std::string(1, 'x') + [] {
        std::string s;
        for (int i = 0; i < 200; ++i)
            s += "\xd0\xb0";
        return s;
    }();
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::size_t> lengths;
    } cases[] = {
        {"fits", " Hello, world. ", {13}},
        {"blanks only", "   ", {}},
        {"exactly one piece", std::string(n, 'a'), {n}},
        {"sentences", sentences, {45 + 46 * 4, 45 + 46 * 4, 45}},
        {"clause marks", std::string(100, 'a') + "; " + std::string(200, 'b'), {101, 200}},
        {"a sentence mark inside a word is none",
         std::string(100, 'a') + ".b " + std::string(200, 'c'),
         {102, 200}},
        {"words", words, {n - 2, 5}},
        {"no blank", std::string(n + 10, 'a'), {n, 10}},
        {"no blank, two-byte letters", letters, {n - 1, 401 - n + 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::size_t> lengths;
        std::string rest;
        for (const std::string_view piece : tools::speechPieces(c.text)) {
            lengths.push_back(piece.size());
            EXPECT_LE(piece.size(), n);
            rest += piece;
        }
        EXPECT_EQ(lengths, c.lengths);
        std::string solid = c.text;
        std::erase_if(solid, [](char ch) { return ch == ' '; });
        std::erase_if(rest, [](char ch) { return ch == ' '; });
        EXPECT_EQ(rest, solid) << "every byte but the blanks at the cuts is in a piece";
    }
}

// A synthesis handed out as it is made is as long as one made at once (the
// library varies a sound by a few samples from one time to the next), one
// that is stopped ends there, and the engine speaks as before after it.
TEST(Speech, SamplesComeAsTheyAreMadeAndAStopEndsTheSynthesis) {
    tools::Speech speech;
    ASSERT_TRUE(speech.ready());
    const char* text = "The cat sat on the mat and looked at the dog.";
    const std::size_t whole = speech.synthesize(text).size();
    auto near = [&](std::size_t n) { return n > whole * 98 / 100 && n < whole * 102 / 100; };
    std::size_t streamed = 0;
    int parts = 0;
    EXPECT_TRUE(speech.synthesize(text, [&](const std::int16_t*, std::size_t n) {
        streamed += n;
        return ++parts > 0;
    }));
    EXPECT_TRUE(near(streamed)) << streamed << " against " << whole;
    EXPECT_GT(parts, 5) << "in parts, not at the end";
    parts = 0;
    EXPECT_FALSE(
        speech.synthesize(text, [&](const std::int16_t*, std::size_t) { return ++parts < 2; }));
    EXPECT_EQ(parts, 2) << "nothing after the stop";
    EXPECT_EQ(speech.phonemes("cat", tools::Accent::American), "k_ˈæ_t");
    const std::size_t after = speech.synthesize(text).size();
    EXPECT_TRUE(near(after)) << after << " against " << whole;
}

TEST(Speech, WithoutItsDataNothingStartsAndNothingFails) {
    testutil::TempDir empty;
    tools::Speech speech(empty.path());
    EXPECT_FALSE(speech.ready());
    EXPECT_FALSE(speech.ready()); // the failed start is not tried again
    EXPECT_TRUE(speech.synthesize("cat").empty());
    EXPECT_EQ(speech.phonemes("cat", tools::Accent::British), "");
    tools::Transcriber transcriber(speech);
    EXPECT_FALSE(transcriber.ready());
    EXPECT_EQ(transcriber.transcribe("cat"), "");
    EXPECT_EQ(transcriber.transcribeAll({"cat", "dog"}), (std::vector<std::string>{"", ""}));
    base::Grid table;
    table.load("cat\t\t\t\t\t\r\n");
    int steps = 0;
    EXPECT_EQ(tools::fillTranscriptions(
                  table, {1}, transcriber, [](int, const std::string&) { ADD_FAILURE(); },
                  [&](int) { return ++steps > 0; }),
              0);
    EXPECT_EQ(steps, 1);
}

// The program makes a Speech for each run of its windows; espeak-ng must not
// hang when a later one starts and ends, or when one of another data folder
// comes between. The child that tries it is given ten seconds.
TEST(Speech, OneSpeechAfterAnotherStartsAndEndsInTheSameProcess) {
    testutil::TempDir empty;
    const pid_t child = ::fork();
    if (child == 0) {
        int spoken = 0;
        for (const bool withData : {true, true, false, true}) {
            tools::Speech speech(withData ? std::string() : empty.path());
            if (speech.ready() != withData) ::_exit(2);
            spoken += !speech.synthesize("cat").empty();
        }
        ::_exit(spoken == 3 ? 0 : 3);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 1000 && done == 0; ++i) {
        done = ::waitpid(child, &status, WNOHANG);
        if (done == 0) ::usleep(10000);
    }
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the second Speech hung";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: a start failed or succeeded wrongly, 3: no sound";
}

TEST(Speech, OneEngineAtATime) {
    tools::Speech first;
    EXPECT_THROW(tools::Speech second, std::logic_error);
}

TEST(RowsWithoutTranscription, AreTheRowsWithEnglishAndNoTranscription) {
    base::Grid table;
    table.load(utf8ToCp1251("cat\tкотка\tкет\t0\t0\t\r\n" // 1: has one
                            "dog\tкуче\t\t0\t0\t\r\n"     // 2: empty
                            "house\tкъща\t  \t\t\t\r\n"   // 3: blanks only
                            "\tнищо\t\t\t\t\r\n"          // 4: no English
                            " \t\t\t\t\t\r\n"             // 5: blank English
                            "\t\t\t\t\t\r\n"              // 6: a cleared record
                            "big,large\tголям\t\t\t\t")); // 7: no line end
    EXPECT_EQ(tools::rowsWithoutTranscription(table), (std::vector<int>{2, 3, 7}));
    EXPECT_FALSE(tools::needsTranscription(table, 0));
    EXPECT_FALSE(tools::needsTranscription(table, 99));
}

} // namespace

namespace {

// ALSA's null device takes any sound at once: the playing thread takes new
// sounds and stops, and ends with the player, without a sound card.
TEST(Playback, PlaysAndStopsOnADeviceAndEndsWithoutWaiting) {
    tools::Playback playback;
    ASSERT_TRUE(playback.open(22050, "null"));
    EXPECT_TRUE(playback.isOpen());
    const std::vector<std::int16_t> sound(22050 * 3, 1000);
    playback.play(sound);
    playback.play(sound);
    playback.stop();
    playback.play(sound);
}

// Ten seconds of sound on a device that takes it at a steady pace: nearly all
// of it arrives when nothing interrupts it (the device keeps back less than
// one of its periods), and a stop soon after the start leaves most of it
// unplayed, as does a new sound in its place.
TEST(Playback, AStopOrANewSoundCutsTheSoundThatIsPlaying) {
    constexpr std::size_t kSamples = 22050 * 10;
    constexpr std::size_t kBytes = kSamples * 2;
    const std::vector<std::int16_t> sound(kSamples, 1000);
    testutil::SoundFifo device;
    {
        tools::Playback playback;
        ASSERT_TRUE(playback.open(22050, device.device().c_str()));
        playback.play(sound);
        ASSERT_TRUE(device.waitForBytes(kBytes * 9 / 10)) << device.bytes();
        device.waitForQuiet();
        const std::size_t whole = device.bytes();
        EXPECT_GT(whole, kBytes * 95 / 100);
        EXPECT_LE(whole, kBytes) << "played once";

        playback.play(sound);
        ASSERT_TRUE(device.waitForBytes(whole + 4096));
        playback.stop();
        device.waitForQuiet();
        const std::size_t cut = device.bytes() - whole;
        EXPECT_LT(cut, kBytes / 2) << "the stop cut the sound";

        playback.play(sound);
        ASSERT_TRUE(device.waitForBytes(whole + cut + 4096));
        playback.play({1, 2, 3});
        device.waitForQuiet();
        EXPECT_LT(device.bytes() - whole - cut, kBytes / 2) << "the new sound cut the old one";
    }
}

// A long text through the narrator: every piece is heard, one after another
// as one sound; a stop or a new text soon after the start cuts it; a
// transcription in between takes the engine without changing the voice; and
// the narrator ends at once in the middle of a text.
TEST(Narrator, SaysEveryPieceOfALongTextAndIsCutByAStopOrANewText) {
    tools::Speech speech;
    ASSERT_TRUE(speech.ready());
    std::string text;
    while (text.size() < 3 * tools::kSpeechPiece)
        text += "The cat sat on the mat and looked at the dog. ";
    std::size_t bytes = 0;
    for (const std::string_view piece : tools::speechPieces(text))
        bytes += speech.synthesize(piece).size() * sizeof(std::int16_t);
    ASSERT_EQ(tools::speechPieces(text).size(), 4u);
    tools::Transcriber transcriber(speech);
    testutil::SoundFifo device;
    {
        tools::Playback playback;
        ASSERT_TRUE(playback.open(speech.sampleRate(), device.device().c_str()));
        tools::Narrator narrator(speech, playback);
        narrator.say(text);
        EXPECT_EQ(transcriber.transcribe("water"), utf8ToCp1251("уотър"));
        ASSERT_TRUE(device.waitForBytes(bytes * 9 / 10, 20000))
            << device.bytes() << " of " << bytes;
        device.waitForQuiet();
        const std::size_t whole = device.bytes();
        EXPECT_GT(whole, bytes * 93 / 100);
        EXPECT_LT(whole, bytes * 103 / 100) << "said once";

        narrator.say(text);
        ASSERT_TRUE(device.waitForBytes(whole + 4096));
        narrator.stop();
        device.waitForQuiet();
        const std::size_t cut = device.bytes() - whole;
        EXPECT_LT(cut, bytes / 2) << "the stop cut the text";

        narrator.say(text);
        ASSERT_TRUE(device.waitForBytes(whole + cut + 4096));
        narrator.say("cat");
        device.waitForQuiet();
        EXPECT_LT(device.bytes() - whole - cut, bytes / 2) << "the new text cut the old one";
        narrator.say(text);
    }
}

TEST(Playback, WithoutADeviceNothingPlaysAndNothingFails) {
    tools::Playback playback;
    EXPECT_FALSE(playback.open(22050, "no-such-device"));
    EXPECT_FALSE(playback.isOpen());
    playback.play({1, 2, 3});
    playback.stop();
}

} // namespace

TEST(SharedLibrary, AMissingLibraryOrFunctionIsAnErrorNotACrash) {
    tools::SharedLibrary missing("libnot-a-library-here.so.9");
    EXPECT_FALSE(missing.isOpen());
    EXPECT_NE(missing.error().find("libnot-a-library-here.so.9"), std::string::npos);
    int (*function)() = nullptr;
    EXPECT_FALSE(missing.resolve(function, "anything"));

    tools::SharedLibrary espeak("libespeak-ng.so.1");
    ASSERT_TRUE(espeak.isOpen()) << espeak.error();
    EXPECT_FALSE(espeak.resolve(function, "espeak_no_such_function"));
    EXPECT_EQ(function, nullptr);
    EXPECT_NE(espeak.error().find("espeak_no_such_function"), std::string::npos);
    EXPECT_TRUE(espeak.resolve(function, "espeak_ng_GetSampleRate"));
}
