#include "ui/Exchange.h"

#include "ui/KvtmlReader.h"

#include "base/Text.h"

namespace ui {

ImportSource readImportSource(const std::string& path, const tools::ImportProgress* progress,
                              std::optional<char> separator) {
    ImportSource source;
    source.text = tools::readImportFile(path);
    source.kind = tools::importKindOf(path, source.text);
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
        source.columnNames = source.csv.names;
    }
    return source;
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
    return tools::buildCsvBase(source.text, choice, progress);
}

std::string titleOf(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

} // namespace ui
