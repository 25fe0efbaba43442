// The import of the shapes of text that cost it most, each a 64 MB file (the
// short lines as many as a base may hold, 19 MB): its
// time, and its peak memory above what the process held before, as a ratio to
// the file's size (the import's bound: 4x the file and 64 MB). Beside them the
// shape check of a vocabulary XML against Qt's reading of the same bytes.
#include "BenchBase.h"

#include "base/Files.h"
#include "exchange/Source.h"
#include "exchange/XmlShape.h"
#include "ui/KvtmlReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>

namespace {

constexpr std::size_t kFileBytes = 64u << 20;

using benchutil::resetPeak;
using benchutil::statusBytes;

// `unit` repeated up to the file's size, between `head` and `tail`.
std::string repeated(const std::string& head, const std::string& unit, const std::string& tail,
                     std::size_t bytes = kFileBytes) {
    std::string text = head;
    text.reserve(bytes + unit.size() + tail.size());
    while (text.size() + unit.size() + tail.size() <= bytes)
        text += unit;
    return text + tail;
}

const std::string kKvtmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<kvtml version=\"2.0\">\n <identifiers>\n"
                               "  <identifier id=\"0\"><locale>en</locale></identifier>\n"
                               "  <identifier id=\"1\"><locale>bg</locale></identifier>\n"
                               " </identifiers>\n <entries>\n";
const std::string kKvtmlTail = " </entries>\n</kvtml>\n";

std::string shapeText(int shape) {
    switch (shape) {
    case 0: // many short lines: as many as a base may have
        return repeated("", "a\n", "", 2u * exchange::kMaxImportRecords);
    case 1: { // lines of as many columns as a record may have
        std::string line = "a";
        for (std::size_t c = 1; c < exchange::kMaxCsvColumns; ++c)
            line += ",a";
        return repeated("", line + "\n", "");
    }
    case 2: { // long quoted fields with doubled quotes
        std::string field = "\"";
        while (field.size() < (4u << 20))
            field += "say \"\"hi\"\" ";
        return repeated("", field + "\"," + field + "\"\n", "");
    }
    case 3: // many tiny entries
        return repeated(kKvtmlHead,
                        "<entry><translation id=\"0\"><text>a</text></translation></entry>\n",
                        kKvtmlTail);
    default: { // long texts
        std::string text;
        while (text.size() < (4u << 20))
            text += "the quick brown fox &amp; \xD0\xBA\xD1\x83\xD1\x87\xD0\xB5 ";
        return repeated(kKvtmlHead,
                        "<entry><translation id=\"0\"><text>" + text +
                            "</text></translation><translation id=\"1\"><text>" + text +
                            "</text></translation></entry>\n",
                        kKvtmlTail);
    }
    }
}

const char* const kShapeNames[] = {"csv_short_lines", "csv_1000_columns", "csv_long_fields",
                                   "kvtml_tiny_entries", "kvtml_long_texts"};

void BM_ImportPeakMemory(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    benchutil::TempFolder folder;
    const std::string path = folder.file(shape >= 3 ? "deck.kvtml" : "deck.csv");
    std::size_t size = 0;
    {
        const std::string text = shapeText(shape);
        size = text.size();
        base::writeWholeFile(path, text);
    }
    double peak = 0;
    int records = 0;
    for (auto _ : state) {
        const double before = statusBytes("VmRSS:");
        resetPeak();
        {
            const exchange::ImportSource source = exchange::readImportSource(path, ui::kvtmlXml());
            const exchange::ImportedBase base =
                exchange::importBase(source, source.csv.choice, ui::kvtmlXml());
            records = base.records;
            benchmark::DoNotOptimize(base.bytes.data());
        }
        peak = std::max(peak, statusBytes("VmHWM:") - before);
    }
    state.SetLabel(kShapeNames[shape]);
    state.counters["file_MB"] = static_cast<double>(size) / (1 << 20);
    state.counters["peak_MB"] = peak / (1 << 20);
    state.counters["peak_per_file_byte"] = peak / static_cast<double>(size);
    state.counters["records"] = records;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ImportPeakMemory)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(2);

// A vocabulary of real shape: the test deck's entries over and over.
const std::string& realDeck() {
    static const std::string deck = [] {
        const std::string fixture = base::readChosenFile(TRAINER_TEST_DATA_DIR "/deck.kvtml");
        const std::size_t from = fixture.find("<entry ");
        const std::size_t to = fixture.rfind("</entry>") + 8;
        return repeated(fixture.substr(0, from), fixture.substr(from, to - from) + "\n",
                        fixture.substr(to));
    }();
    return deck;
}

void BM_XmlShapeCheck(benchmark::State& state) {
    const std::string& deck = realDeck();
    for (auto _ : state)
        exchange::checkXmlShape(deck);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * deck.size()));
}
BENCHMARK(BM_XmlShapeCheck)->Unit(benchmark::kMillisecond);

void BM_KvtmlReadByQt(benchmark::State& state) {
    const std::string& deck = realDeck();
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::readKvtmlHead(deck));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * deck.size()));
}
BENCHMARK(BM_KvtmlReadByQt)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
