#include "exchange/Source.h"

#include "base/Messages.h"
#include "base/Text.h"
#include "exchange/ApkgReader.h"
#include "exchange/Error.h"

namespace exchange {

ImportSource readImportSource(const std::string& path, const KvtmlXmlReader& xml,
                              const ImportProgress* progress, std::optional<char> separator,
                              std::optional<TextEncoding> encoding,
                              std::optional<char> cardSeparator) {
    ImportSource source;
    source.text = readImportFile(path);
    source.kind = importKindOf(path, source.text);
    if (source.kind == ImportKind::Apkg) {
        // The notes become a text of Anki's own kind, read as any other.
        source.text = apkgNotesText(source.text);
        source.csv = readCsvSource("notes.txt", source.text, progress);
        source.columnNames = source.csv.names;
        return source;
    }
    if (source.kind == ImportKind::Csv && looksLikeZip(source.text))
        throw Error(std::string(zipHolds(source.text, "cards.xml") ? msg::kMnemosyneCards
                                                                   : msg::kZipNoPackage));
    if (source.kind == ImportKind::Csv) {
        source.encoding = encoding ? *encoding : guessEncoding(source.text);
        if (source.encoding != TextEncoding::Utf8) {
            // Bytes another encoding might read are kept for the learner's choice.
            std::string bytes = std::move(source.text);
            source.text = textInUtf8(bytes, source.encoding);
            if (source.encoding == TextEncoding::Windows1251) source.raw = std::move(bytes);
        }
    }
    if (source.kind == ImportKind::Kvtml) {
        source.kvtml = xml.head(source.text, progress);
        source.csv.choice = kvtmlChoice(source.kvtml);
        source.csv.rows = source.kvtml.rows;
        source.columnNames = kvtmlColumnNames(source.kvtml.identifiers);
        source.languageGroup = kKvtmlParts;
        source.csv.choice.wordList =
            isWordListHint(suggestedKind(source, source.csv.rows, source.csv.choice));
    } else {
        source.csv = readCsvSource(path, source.text, progress, separator, cardSeparator);
        source.csv.choice.encoding = source.encoding;
        source.columnNames = source.csv.names;
    }
    return source;
}

ImportSource reencoded(const ImportSource& source, TextEncoding encoding) {
    ImportSource out;
    out.kind = source.kind;
    out.encoding = encoding;
    const std::string_view bytes = source.bytes();
    if (encoding == TextEncoding::Windows1251) out.raw = std::string(bytes);
    out.text = textInUtf8(bytes, encoding);
    out.csv = csvSourceWith(out.text, source.csv.choice.separator);
    out.csv.choice.encoding = encoding;
    out.columnNames = out.csv.names;
    return out;
}

CsvSource csvWith(const ImportSource& source, char separator, char cardSeparator) {
    if (separator == source.csv.choice.separator &&
        cardSeparator == source.csv.choice.cardSeparator)
        return source.csv;
    CsvSource csv = csvSourceWith(source.text, separator, nullptr, cardSeparator);
    csv.choice.encoding = source.encoding;
    return csv;
}

KindHint suggestedKind(const ImportSource& source, const CsvRows& rows, const CsvChoice& choice) {
    std::optional<bool> said = saidWordList(source.csv.header);
    if (source.kind == ImportKind::Kvtml) {
        const std::string category = base::trim(source.kvtml.category);
        if (category == kWordListCategory) said = true;
        if (category == kSentenceListCategory) said = false;
    }
    return kindHint(rows, choice, said);
}

ImportedBase importBase(const ImportSource& source, const CsvChoice& choice,
                        const KvtmlXmlReader& xml, const ImportProgress* progress) {
    if (source.kind == ImportKind::Kvtml)
        return xml.base(source.text, source.kvtml, choice, progress);
    if (choice.encoding != source.encoding)
        return buildCsvBase(textInUtf8(source.bytes(), choice.encoding), choice, progress);
    return buildCsvBase(source.text, choice, progress);
}

std::string titleOf(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

} // namespace exchange
