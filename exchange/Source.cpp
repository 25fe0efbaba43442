#include "exchange/Source.h"

#include "ui/KvtmlReader.h"

#include "base/Text.h"
#include "exchange/Apkg.h"

namespace ui {

ImportSource readImportSource(const std::string& path, const exchange::ImportProgress* progress,
                              std::optional<char> separator,
                              std::optional<exchange::TextEncoding> encoding) {
    ImportSource source;
    source.text = exchange::readImportFile(path);
    source.kind = exchange::importKindOf(path, source.text);
    if (source.kind == exchange::ImportKind::Apkg) {
        // The notes become a text of Anki's own kind, read as any other.
        source.text = exchange::apkgNotesText(source.text);
        source.csv = exchange::readCsvSource("notes.txt", source.text, progress);
        source.columnNames = source.csv.names;
        return source;
    }
    if (source.kind == exchange::ImportKind::Csv) {
        source.encoding = encoding ? *encoding : exchange::guessEncoding(source.text);
        if (source.encoding != exchange::TextEncoding::Utf8) {
            // Bytes another encoding might read are kept for the learner's choice.
            std::string bytes = std::move(source.text);
            source.text = exchange::textInUtf8(bytes, source.encoding);
            if (source.encoding == exchange::TextEncoding::Windows1251)
                source.raw = std::move(bytes);
        }
    }
    if (source.kind == exchange::ImportKind::Kvtml) {
        source.kvtml = readKvtmlHead(source.text, progress);
        source.csv.choice = exchange::kvtmlChoice(source.kvtml);
        source.csv.rows = source.kvtml.rows;
        source.columnNames = exchange::kvtmlColumnNames(source.kvtml.identifiers);
        source.languageGroup = exchange::kKvtmlParts;
        source.csv.choice.wordList =
            exchange::isWordListHint(suggestedKind(source, source.csv.rows, source.csv.choice));
    } else {
        source.csv = exchange::readCsvSource(path, source.text, progress, separator);
        source.csv.choice.encoding = source.encoding;
        source.columnNames = source.csv.names;
    }
    return source;
}

ImportSource reencoded(const ImportSource& source, exchange::TextEncoding encoding) {
    ImportSource out;
    out.kind = source.kind;
    out.encoding = encoding;
    const std::string_view bytes = source.bytes();
    if (encoding == exchange::TextEncoding::Windows1251) out.raw = std::string(bytes);
    out.text = exchange::textInUtf8(bytes, encoding);
    out.csv = exchange::csvSourceWith(out.text, source.csv.choice.separator);
    out.csv.choice.encoding = encoding;
    out.columnNames = out.csv.names;
    return out;
}

exchange::KindHint suggestedKind(const ImportSource& source, const exchange::CsvRows& rows,
                                 const exchange::CsvChoice& choice) {
    std::optional<bool> said = exchange::saidWordList(source.csv.header);
    if (source.kind == exchange::ImportKind::Kvtml) {
        const std::string category = base::trim(source.kvtml.category);
        if (category == exchange::kWordListCategory) said = true;
        if (category == exchange::kSentenceListCategory) said = false;
    }
    return exchange::kindHint(rows, choice, said);
}

exchange::ImportedBase importBase(const ImportSource& source, const exchange::CsvChoice& choice,
                                  const exchange::ImportProgress* progress) {
    if (source.kind == exchange::ImportKind::Kvtml)
        return readKvtmlBase(source.text, source.kvtml, choice, progress);
    if (choice.encoding != source.encoding)
        return exchange::buildCsvBase(exchange::textInUtf8(source.bytes(), choice.encoding), choice,
                                      progress);
    return exchange::buildCsvBase(source.text, choice, progress);
}

std::string titleOf(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

} // namespace ui
