// Word-list extraction of 10^5 sentences against a dictionary of 3*10^4 lines:
// the indexed tools::appendNewWords against the plain scans in file order.
// Both must give the same lines before anything is timed.
#include "tests/core/WordListReference.h"

#include "base/Cp1251.h"
#include "base/LineList.h"
#include "base/Text.h"
#include "tools/WordList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSentences = 100000;
constexpr std::size_t kDictionaryLines = 30000;

using reference::Random;

// English-like words: stems of one to three syllables and their inflected
// forms, so that words begin with one another as CAT, CATS and CATALOGUE do.
std::vector<std::string> vocabulary(Random& random, std::size_t count) {
    static const char* const onsets[] = {"b",  "c",  "d",  "f",  "g",  "h",  "j",  "k",  "l",
                                         "m",  "n",  "p",  "r",  "s",  "t",  "v",  "w",  "y",
                                         "st", "tr", "ch", "sh", "th", "br", "pl", "gr", ""};
    static const char* const vowels[] = {"a", "e", "i", "o", "u", "ea", "ou", "ai", "ee", "oo"};
    static const char* const codas[] = {"", "", "n", "r", "s", "t", "l", "m", "nd", "st", "ck"};
    static const char* const suffixes[] = {"s", "ed", "ing", "er", "ly"};
    std::set<std::string> seen;
    std::vector<std::string> words;
    while (words.size() < count) {
        std::string stem;
        for (std::size_t n = 1 + random.below(3); n > 0; --n)
            stem = stem + random.pick(onsets) + random.pick(vowels) + random.pick(codas);
        if (!seen.insert(stem).second) continue;
        words.push_back(stem);
        for (std::size_t n = random.below(3); n > 0; --n)
            if (std::string form = stem + random.pick(suffixes); seen.insert(form).second)
                words.push_back(form);
    }
    // A random order of frequency ranks.
    for (std::size_t i = words.size() - 1; i > 0; --i)
        std::swap(words[i], words[random.below(i + 1)]);
    return words;
}

std::string cyrillicWord(Random& random) {
    std::string word;
    for (std::size_t n = 2 + random.below(8); n > 0; --n)
        word += static_cast<char>(0xE0 + random.below(32)); // а-я
    return word;
}

std::string cyrillicText(Random& random, std::size_t words) {
    std::string text;
    for (std::size_t i = 0; i < words; ++i) {
        if (i > 0) text += random.below(6) == 0 ? ", " : " ";
        text += cyrillicWord(random);
    }
    return text;
}

struct Data {
    base::LineList sentences;
    base::LineList dictionary;
    base::LineList output; // a new word list: the header alone
};

Data makeData() {
    Random random(1251);
    const std::vector<std::string> words = vocabulary(random, 40000);

    // Word frequencies by Zipf's law over the ranks.
    std::vector<double> cumulative(words.size());
    double sum = 0;
    for (std::size_t r = 0; r < words.size(); ++r)
        cumulative[r] = sum += 1.0 / std::pow(static_cast<double>(r + 1), 1.05);
    const auto zipfWord = [&]() -> const std::string& {
        const double u = random.unit() * sum;
        const auto it = std::lower_bound(cumulative.begin(), cumulative.end(), u);
        return words[std::min<std::size_t>(it - cumulative.begin(), words.size() - 1)];
    };

    Data data;
    // The dictionary: the more frequent words, in alphabetical order, the head
    // word in upper case padded to column 21, the translation from column 22;
    // some head words have a second line, some translations run past column 121.
    std::vector<std::string> heads;
    for (std::size_t r = 0; heads.size() < kDictionaryLines && r < words.size(); ++r) {
        if (random.below(10) == 0) continue; // not every word is in the dictionary
        heads.push_back(base::upperAscii(words[r]));
    }
    std::sort(heads.begin(), heads.end());
    std::vector<std::string> dictionary;
    for (const auto& head : heads) {
        if (dictionary.size() == kDictionaryLines) break;
        for (std::size_t meanings = random.below(12) == 0 ? 2 : 1; meanings > 0; --meanings) {
            std::string line = head;
            line.resize(std::max<std::size_t>(line.size() + 1, 21), ' ');
            line += cyrillicText(random, random.below(10) == 0 ? 20 : 1 + random.below(4));
            dictionary.push_back(line);
        }
    }
    dictionary.resize(std::min(dictionary.size(), kDictionaryLines));
    data.dictionary = base::LineList(dictionary);

    // Sentence records: English, Bulgarian, transcription, two counters and an
    // empty sixth field.
    std::vector<std::string> sentences;
    sentences.reserve(kSentences);
    for (std::size_t i = 0; i < kSentences; ++i) {
        std::string english;
        for (std::size_t n = 3 + random.below(10), k = 0; k < n; ++k) {
            if (k > 0) english += random.below(8) == 0 ? ", " : " ";
            std::string word = zipfWord();
            if (k == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
            if (random.below(40) == 0) word += "n't";
            if (random.below(60) == 0) word = std::to_string(random.below(100));
            english += word;
        }
        static const char* const ends[] = {".", ".", ".", "?", "!", ""};
        english += random.pick(ends);
        sentences.push_back(english + "\t" + cyrillicText(random, 3 + random.below(8)) + "\t" +
                            cyrillicText(random, 3 + random.below(8)) + "\t" +
                            std::to_string(random.below(5)) + "\t" +
                            std::to_string(random.below(5)) + "\t");
    }
    data.sentences = base::LineList(sentences);
    data.output = base::LineList({tools::wordListHeader()});
    return data;
}

const Data& data() {
    static const Data d = makeData();
    return d;
}

void BM_PlainScans(benchmark::State& state) {
    for (auto _ : state) {
        base::LineList output = data().output;
        reference::appendNewWords(output, data().sentences, data().dictionary);
        benchmark::DoNotOptimize(output);
    }
}
BENCHMARK(BM_PlainScans)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Indexed(benchmark::State& state) {
    for (auto _ : state) {
        base::LineList output = data().output;
        tools::appendNewWords(output, data().sentences, data().dictionary);
        benchmark::DoNotOptimize(output);
    }
}
BENCHMARK(BM_Indexed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    const Data& d = data();
    base::LineList fast = d.output, plain = d.output;
    tools::appendNewWords(fast, d.sentences, d.dictionary);
    reference::appendNewWords(plain, d.sentences, d.dictionary);
    if (fast.text() != plain.text()) {
        std::fprintf(stderr, "the indexed extraction differs from the plain scans\n");
        std::abort();
    }
    std::size_t translated = 0;
    for (const auto& line : fast.lines())
        translated += line.find('\t') != std::string::npos;
    std::fprintf(stderr,
                 "%zu sentences, %zu dictionary lines: %zu words, %zu with a translation; "
                 "both give the same %zu bytes\n",
                 d.sentences.count(), d.dictionary.count(), fast.count() - 1, translated - 1,
                 fast.text().size());

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
