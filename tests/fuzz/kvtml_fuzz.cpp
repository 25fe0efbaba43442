// KDE's vocabulary XML: any bytes either read as a document or are refused
// with an import error, and the records built from what reads never hold a
// separator; the base built one entry at a time is the base of the whole
// document's records (or both are refused), and without a DOCTYPE (whose entities can make texts
// longer) it holds at most six times the bytes on the heap. The check of the
// shape agrees with Qt's reader: it never refuses what Qt reads within the
// limits, and it refuses what Qt reads with a tag over the attribute limit or,
// with no entities, elements nested over the depth limit. Any question table
// exported and read again gives back its English, Bulgarian and transcription
// texts (control bytes as "?").
#include "FuzzSupport.h"

#include "base/Cp1251.h"
#include "base/Grid.h"
#include "base/QuestionBase.h"
#include "exchange/Import.h"
#include "exchange/Kvtml.h"
#include "exchange/KvtmlWriter.h"
#include "exchange/XmlShape.h"
#include "ui/KvtmlReader.h"

#include <QXmlStreamReader>

namespace {

// What Qt's reader alone makes of the bytes.
struct QtShape {
    bool read = false; // to the end without an error
    bool doctype = false;
    int depth = 0;
    long long attributes = 0; // of the tag with most, namespace declarations included
};

QtShape qtShape(std::string_view bytes) {
    QXmlStreamReader xml(
        QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    QtShape shape;
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            shape.depth = std::max(shape.depth, ++depth);
            shape.attributes = std::max<long long>(
                shape.attributes, xml.attributes().size() + xml.namespaceDeclarations().size());
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::DTD:
            shape.doctype = true;
            break;
        default:
            break;
        }
    }
    shape.read = !xml.hasError();
    return shape;
}

// A base, or the error that refused it. Two refusals are alike: the two
// readers may meet a document's failures in another order.
struct Outcome {
    std::string error;
    exchange::ImportedBase base;
    bool operator==(const Outcome& o) const {
        if (!error.empty() || !o.error.empty()) return !error.empty() && !o.error.empty();
        return base.bytes == o.base.bytes && base.records == o.base.records &&
               base.lostChars == o.base.lostChars && base.lostLines == o.base.lostLines &&
               base.badCounterLines == o.base.badCounterLines;
    }
};

template <typename F> Outcome outcomeOf(F&& build) {
    Outcome out;
    try {
        out.base = build();
    } catch (const exchange::Error& e) {
        out.error = e.what();
    }
    return out;
}

} // namespace

namespace fuzz {
inline std::string show(const Outcome& o) {
    return o.error.empty() ? show(o.base.bytes) : "error " + show(o.error);
}
} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto in = fuzz::parts(data, size, 2);

    try {
        const auto base = exchange::buildBase(exchange::kvtmlRecords(ui::readKvtml(in[0])));
        for (const auto& line : fuzz::modelLines(base.bytes))
            FUZZ_CHECK_EQ(fuzz::modelFields(line).size(), std::size_t{6});
        FUZZ_CHECK_EQ(static_cast<int>(fuzz::modelLines(base.bytes).size()), base.records);
    } catch (const exchange::Error&) {
    }

    const QtShape qt = qtShape(in[0]);
    bool refused = false;
    try {
        exchange::checkXmlShape(in[0]);
    } catch (const exchange::Error&) {
        refused = true;
    }
    if (qt.read && qt.depth <= exchange::kMaxXmlDepth &&
        qt.attributes <= exchange::kMaxXmlAttributes)
        FUZZ_CHECK(!refused);
    if (qt.read && !qt.doctype &&
        (qt.depth > exchange::kMaxXmlDepth || qt.attributes > exchange::kMaxXmlAttributes))
        FUZZ_CHECK(refused);

    const Outcome whole = outcomeOf(
        [&] { return exchange::buildBase(exchange::kvtmlRecords(ui::readKvtml(in[0]))); });
    Outcome streamed;
    const std::size_t peak = fuzz::heapPeak([&] {
        streamed = outcomeOf([&] {
            const auto head = ui::readKvtmlHead(in[0]);
            return ui::readKvtmlBase(in[0], head, exchange::kvtmlChoice(head));
        });
    });
    FUZZ_CHECK_EQ(streamed, whole);
    if (!qt.doctype) FUZZ_CHECK(peak <= 6 * in[0].size() + (256u << 10));

    base::Grid table;
    table.load(in[1]);
    std::vector<std::vector<std::string>> expected;
    for (int r = 1; r < table.rowCount(); ++r) {
        if (!base::isSavedRow(table, r)) continue;
        // A word list's marker is no card: the export names the word list, and
        // the import writes the marker anew.
        if (base::isWordListMarker(table, r)) {
            const exchange::SourceRecord marker = exchange::wordListMarker();
            expected.push_back({base::utf8ToCp1251(marker.fields[0]),
                                base::utf8ToCp1251(marker.fields[1]),
                                base::utf8ToCp1251(marker.fields[2])});
            continue;
        }
        std::vector<std::string> texts;
        for (int c = 1; c <= 3; ++c) {
            std::string text(table.field(c, r));
            for (char& ch : text)
                if (static_cast<unsigned char>(ch) < 32) ch = '?';
            texts.push_back(text);
        }
        expected.push_back(texts);
    }
    const auto records = exchange::kvtmlRecords(ui::readKvtml(exchange::kvtmlText(table, in[0])));
    std::vector<std::vector<std::string>> got;
    for (const auto& record : records) {
        std::vector<std::string> texts;
        for (int t = 0; t < 3; ++t) {
            int lost = 0;
            texts.push_back(base::utf8ToCp1251(record.fields[static_cast<std::size_t>(t)], &lost));
            FUZZ_CHECK_EQ(lost, 0);
        }
        got.push_back(texts);
    }
    FUZZ_CHECK_EQ(got, expected);
    return 0;
}
