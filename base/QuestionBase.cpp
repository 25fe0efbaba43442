#include "base/QuestionBase.h"

#include "base/Files.h"
#include "base/Record.h"
#include "base/Text.h"

namespace base {

void putInGrid(const std::string& path, Grid& table) {
    table.load(readWholeFile(path));
}

std::optional<FileStamp> fileStamp(const std::string& path) {
    std::error_code error;
    FileStamp stamp{std::filesystem::absolute(path, error), 0, {}};
    if (error) return std::nullopt;
    stamp.size = std::filesystem::file_size(stamp.path, error);
    if (error) return std::nullopt;
    stamp.written = std::filesystem::last_write_time(stamp.path, error);
    if (error) return std::nullopt;
    return stamp;
}

bool isUnchangedFile(const FileStamp& stamp, const std::string& path) {
    std::error_code error;
    if (!std::filesystem::equivalent(stamp.path, path, error) || error) return false;
    const auto now = fileStamp(stamp.path.string());
    return now && *now == stamp;
}

ReadBase readBase(const std::string& path) {
    const auto before = fileStamp(path);
    LineList lines;
    lines.loadFromFile(path);
    Grid::Rows rows(lines);
    auto stamp = before && before == fileStamp(path) ? before : std::nullopt;
    return {std::move(lines), std::move(rows), std::move(stamp)};
}

bool isSavedRow(const Grid& table, int row) {
    return row >= 1 && table.rowHasText(row);
}

bool isWordListMarker(const Grid& table, int row) {
    // The rule reads the first five bytes of the first line: the English field
    // holds them whole, or the line has a TAB among them and is no word list.
    return row == 1 && table.rowCount() > 1 && isWordList(table.field(kEnglishCol, 1));
}

LineList linesToSave(const Grid& table) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(table.rowCount()));
    for (int r = 1; r < table.rowCount(); ++r)
        if (isSavedRow(table, r)) lines.push_back(table.recordLine(r));
    return LineList(std::move(lines));
}

void saveQuestionTable(Grid& table, LineList& questionLines, const std::string& currentFile) {
    questionLines = linesToSave(table);
    std::string bytes = questionLines.text();
    writeWholeFile(currentFile, bytes);
    table.load(std::move(bytes));
}

std::string shortFileName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    while (slash != std::string::npos && slash + 1 == path.size())
        slash = slash == 0 ? std::string::npos : path.rfind('/', slash - 1);
    if (slash == std::string::npos) return "";
    std::string out;
    int chars = 0;
    for (std::size_t i = slash + 1; i < path.size(); ++i) {
        const auto b = static_cast<unsigned char>(path[i]);
        if ((b & 0xC0) != 0x80 && ++chars > 30) break;
        out += path[i];
    }
    return out;
}

} // namespace base
