#include "ui/Exchange.h"

#include "ui/KvtmlReader.h"

#include "base/Text.h"
#include "tools/Apkg.h"

namespace ui {

ImportSource readImportSource(const std::string& path, const tools::ImportProgress* progress,
                              std::optional<char> separator,
                              std::optional<tools::TextEncoding> encoding) {
    ImportSource source;
    source.text = tools::readImportFile(path);
    source.kind = tools::importKindOf(path, source.text);
    if (source.kind == tools::ImportKind::Apkg) {
        // The notes become a text of Anki's own kind, read as any other.
        source.text = tools::apkgNotesText(source.text);
        source.csv = tools::readCsvSource("notes.txt", source.text, progress);
        source.columnNames = source.csv.names;
        return source;
    }
    if (source.kind == tools::ImportKind::Csv) {
        source.encoding = encoding ? *encoding : tools::guessEncoding(source.text);
        if (source.encoding != tools::TextEncoding::Utf8) {
            // Bytes another encoding might read are kept for the learner's choice.
            std::string bytes = std::move(source.text);
            source.text = tools::textInUtf8(bytes, source.encoding);
            if (source.encoding == tools::TextEncoding::Windows1251) source.raw = std::move(bytes);
        }
    }
    if (source.kind == tools::ImportKind::Kvtml) {
        source.kvtml = readKvtmlHead(source.text, progress);
        source.csv.choice = tools::kvtmlChoice(source.kvtml);
        source.csv.rows = source.kvtml.rows;
        source.columnNames = tools::kvtmlColumnNames(source.kvtml.identifiers);
        source.languageGroup = tools::kKvtmlParts;
        source.csv.choice.wordList =
            tools::isWordListHint(suggestedKind(source, source.csv.rows, source.csv.choice));
    } else {
        source.csv = tools::readCsvSource(path, source.text, progress, separator);
        source.csv.choice.encoding = source.encoding;
        source.columnNames = source.csv.names;
    }
    return source;
}

ImportSource reencoded(const ImportSource& source, tools::TextEncoding encoding) {
    ImportSource out;
    out.kind = source.kind;
    out.encoding = encoding;
    const std::string_view bytes = source.bytes();
    if (encoding == tools::TextEncoding::Windows1251) out.raw = std::string(bytes);
    out.text = tools::textInUtf8(bytes, encoding);
    out.csv = tools::csvSourceWith(out.text, source.csv.choice.separator);
    out.csv.choice.encoding = encoding;
    out.columnNames = out.csv.names;
    return out;
}

tools::KindHint suggestedKind(const ImportSource& source, const tools::CsvRows& rows,
                              const tools::CsvChoice& choice) {
    std::optional<bool> said = tools::saidWordList(source.csv.header);
    if (source.kind == tools::ImportKind::Kvtml) {
        const std::string category = base::trim(source.kvtml.category);
        if (category == tools::kWordListCategory) said = true;
        if (category == tools::kSentenceListCategory) said = false;
    }
    return tools::kindHint(rows, choice, said);
}

tools::ImportedBase importBase(const ImportSource& source, const tools::CsvChoice& choice,
                               const tools::ImportProgress* progress) {
    if (source.kind == tools::ImportKind::Kvtml)
        return readKvtmlBase(source.text, source.kvtml, choice, progress);
    if (choice.encoding != source.encoding)
        return tools::buildCsvBase(tools::textInUtf8(source.bytes(), choice.encoding), choice,
                                   progress);
    return tools::buildCsvBase(source.text, choice, progress);
}

std::string titleOf(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

} // namespace ui
