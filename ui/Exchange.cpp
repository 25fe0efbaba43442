#include "ui/Exchange.h"

#include "ui/KvtmlReader.h"

namespace ui {

ImportSource readImportSource(const std::string& path, const tools::ImportProgress* progress) {
    ImportSource source;
    source.text = tools::readImportFile(path);
    source.kind = tools::importKindOf(path, source.text);
    if (source.kind == tools::ImportKind::Kvtml)
        source.kvtml = readKvtmlHead(source.text, progress);
    else
        source.csv = tools::readCsvSource(path, source.text, progress);
    return source;
}

tools::ImportedBase importBase(const ImportSource& source, const tools::CsvChoice& choice,
                               const tools::ImportProgress* progress) {
    if (source.kind == tools::ImportKind::Kvtml)
        return readKvtmlBase(source.text, source.kvtml, progress);
    return tools::buildCsvBase(source.text, choice, progress);
}

std::string titleOf(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

} // namespace ui
