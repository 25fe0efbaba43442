// The transcription suggestion: its share of exact matches on a list of common
// words, the rate of filling 10^4 empty transcriptions of different words into
// a question table, the time to synthesize a word and a sentence, and what a
// cell of 10 MB costs: its suggestion (none) and its speech until the first
// piece can be heard and to its spoken start's end.
#include "BenchBase.h"

#include "base/Cp1251.h"
#include "base/Grid.h"
#include "tests/core/CommonWords.h"
#include "tools/Speech.h"
#include "tools/Transcription.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double exactShare = 0;
std::size_t listSize = 0;

tools::Speech& speech() {
    static tools::Speech s;
    return s;
}

// The common words and their book transcriptions in Windows-1251.
std::vector<std::pair<std::string, std::string>> commonWords() {
    std::vector<std::pair<std::string, std::string>> words;
    for (const auto& [english, cyrillic] : testutil::commonWords())
        words.emplace_back(base::utf8ToCp1251(english), base::utf8ToCp1251(cyrillic));
    return words;
}

void BM_CommonWordsExactShare(benchmark::State& state) {
    tools::Transcriber transcriber(speech());
    const auto words = commonWords();
    std::vector<std::string> english;
    for (const auto& w : words)
        english.push_back(w.first);
    std::size_t exact = 0;
    for (auto _ : state) {
        const auto got = transcriber.transcribeAll(english);
        exact = 0;
        for (std::size_t i = 0; i < words.size(); ++i)
            exact += got[i] == words[i].second;
    }
    listSize = words.size();
    exactShare = static_cast<double>(exact) / static_cast<double>(words.size());
    state.counters["exact_share"] = exactShare;
}

// 10^4 records without a transcription: the rows found and filled in batches,
// as the editor's fill does, the results written into the cells.
void BM_FillTenThousandTranscriptions(benchmark::State& state) {
    constexpr std::size_t kRows = 10000;
    tools::Transcriber transcriber(speech());
    const std::string text = benchutil::untranscribedBaseText(kRows);
    base::Grid table;
    for (auto _ : state) {
        state.PauseTiming();
        table.load(text);
        state.ResumeTiming();
        const std::vector<int> rows = tools::rowsWithoutTranscription(table);
        tools::fillTranscriptions(
            table, rows, transcriber,
            [&](int row, const std::string& cyrillic) {
                table.setCell(base::kTranscriptionCol, row, cyrillic);
            },
            [](int) { return true; });
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}

void BM_SynthesizeWord(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(speech().synthesize("morning"));
}

void BM_SynthesizeSentence(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            speech().synthesize("The little cat sat on the warm window in the morning sun."));
}

std::string hugeCell() {
    std::string text;
    while (text.size() < (10u << 20))
        text += "The cat sat on the mat and looked at the dog. ";
    return text;
}

void BM_TranscribeHugeCell(benchmark::State& state) {
    tools::Transcriber transcriber(speech());
    const std::string text = hugeCell();
    for (auto _ : state)
        benchmark::DoNotOptimize(transcriber.transcribe(text));
}

void BM_SpeakHugeCellFirstPiece(benchmark::State& state) {
    const std::string text = hugeCell();
    for (auto _ : state) {
        const auto pieces = tools::speechPieces(tools::spokenStart(text));
        benchmark::DoNotOptimize(speech().synthesize(pieces.front()));
    }
}

void BM_SpeakHugeCellSpokenStart(benchmark::State& state) {
    const std::string text = hugeCell();
    for (auto _ : state)
        for (const std::string_view piece : tools::speechPieces(tools::spokenStart(text)))
            benchmark::DoNotOptimize(speech().synthesize(piece));
}

BENCHMARK(BM_CommonWordsExactShare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillTenThousandTranscriptions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynthesizeWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynthesizeSentence)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranscribeHugeCell)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpeakHugeCellFirstPiece)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpeakHugeCellSpokenStart)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (listSize > 0)
        std::printf("Exact matches on %zu common words: %.1f%%\n", listSize, 100.0 * exactShare);
    return 0;
}
