#include "base/QuestionBase.h"

#include "base/Errors.h"
#include "base/Files.h"
#include "base/Integer.h"
#include "base/Record.h"

#include "base/Record.h"
#include "base/Text.h"
#include <algorithm>
#include <unordered_map>

namespace base {

namespace {

// The stamp of a file read between two looks that agree: the file did not
// change while it was read.
std::optional<FileStamp> steadyStamp(const std::optional<FileStamp>& before,
                                     const std::string& path) {
    return before && before == fileStamp(path) ? before : std::nullopt;
}

} // namespace

void putInGrid(const std::string& path, Grid& table) {
    const std::string actual = resolveName(path);
    const auto before = fileStamp(actual);
    table.load(readWholeFile(actual));
    table.setSource(steadyStamp(before, actual));
}

bool isUnchangedFile(const FileStamp& stamp, const std::string& path) {
    std::error_code error;
    if (!std::filesystem::equivalent(stamp.path, path, error) || error) return false;
    const auto now = fileStamp(stamp.path.string());
    return now && *now == stamp;
}

ReadBase readBase(const std::string& path) {
    const std::string actual = resolveName(path);
    const auto before = fileStamp(actual);
    LineList lines;
    lines.loadFromFile(actual);
    Grid::Rows rows(lines);
    auto stamp = steadyStamp(before, actual);
    return {std::move(lines), std::move(rows), std::move(stamp)};
}

ChosenBase readChosenBase(const std::string& path) {
    const std::string actual = resolveName(path);
    const auto before = fileStamp(actual);
    std::string bytes = readChosenFile(actual);
    return {std::move(bytes), steadyStamp(before, actual)};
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

namespace {

// The text the save writes: every saved row's record line and CR LF, made in
// one buffer of its exact size.
std::string saveText(const Grid& table) {
    std::size_t size = 0;
    for (int r = 1; r < table.rowCount(); ++r)
        if (isSavedRow(table, r)) {
            for (int c = 1; c <= kFieldCount; ++c)
                size += table.field(c, r).size();
            size += kFieldCount - 1 + 2;
        }
    std::string text;
    text.reserve(withSaveRoom(size));
    for (int r = 1; r < table.rowCount(); ++r) {
        if (!isSavedRow(table, r)) continue;
        for (int c = 1; c <= kFieldCount; ++c) {
            text += table.field(c, r);
            text += c < kFieldCount ? "\t" : "\r\n";
        }
    }
    return text;
}

// Writes the saved rows of `from` into the current file and loads them into
// `into`, which then knows the file as written. The line list and the table
// share the one text written, as after a load. Where `from`'s own text can
// hold the new one, the file is written from the table's cells as they are
// and the text is rebuilt in place: no second copy of the base is made.
void writeAndLoad(Grid& from, Grid& into, LineList& questionLines, const std::string& currentFile) {
    const long sharers = questionLines.splitText() == from.sharedText() ? 2 : 1;
    const Grid::SavePlan plan = from.planSave();
    if (from.canBecomeSaved(plan, sharers)) {
        try {
            writeWholeFile(currentFile,
                           [&](const PutBytes& put) { from.forEachSavedPiece(plan, put); });
        } catch (const PlatformError&) {
            questionLines = LineList::split(saveText(from));
            throw;
        }
        // The list's line places are rebuilt in their own storage.
        LineList lines = from.becomeSaved(plan, questionLines.takeSpans());
        if (&into != &from) into.load(lines);
        questionLines = std::move(lines);
        into.setSource(fileStamp(resolveName(currentFile)));
        return;
    }
    questionLines = LineList::split(saveText(from));
    const std::shared_ptr<const std::string> bytes = questionLines.splitText();
    writeWholeFile(currentFile, *bytes);
    into.load(questionLines);
    into.setSource(fileStamp(resolveName(currentFile)));
}

// The current file's bytes when it is no longer what the table was loaded from.
std::optional<std::string> changedBytes(const Grid& table, const std::string& currentFile) {
    const auto& source = table.source();
    if (!source) return std::nullopt;
    const std::string actual = resolveName(currentFile);
    const auto now = fileStamp(actual);
    if (now && now->path != source->path) return std::nullopt; // another file
    if (now && *now == *source) return std::nullopt;
    if (!now && !fileExists(actual)) return std::nullopt; // removed: written anew
    std::string bytes = readChosenFile(actual);
    if (bytes == table.loadedText()) return std::nullopt; // touched, not changed
    return bytes;
}

bool isCounterCol(int col) {
    return col == kEnglishCounterCol || col == kBulgarianCounterCol;
}

// A cell changed here (from `loaded` to `mine`) that the file now holds as
// `theirs`: a counter changed on both sides adds this side's change.
std::string mergedCell(int col, std::string_view loaded, std::string_view mine,
                       std::string_view theirs) {
    if (theirs == loaded || !isCounterCol(col)) return std::string(mine);
    const auto was = loaded.empty() ? std::optional<int>(0) : tryStrToInt(loaded);
    const auto now = tryStrToInt(mine);
    const auto other = tryStrToInt(theirs);
    if (!was || !now || !other) return std::string(mine);
    return intToStr(static_cast<long long>(*other) + *now - *was);
}

std::string recordKey(const Grid& table, int row, bool loaded) {
    const auto field = [&](int col) {
        return loaded ? table.loadedField(col, row) : table.field(col, row);
    };
    std::string key(field(kEnglishCol));
    key += '\t';
    key += field(kBulgarianCol);
    return key;
}

} // namespace

void saveQuestionTable(Grid& table, LineList& questionLines, const std::string& currentFile) {
    writeAndLoad(table, table, questionLines, currentFile);
}

bool changedOnDisk(const Grid& table, const std::string& currentFile) {
    return changedBytes(table, currentFile).has_value();
}

MergeOutcome saveMerging(Grid& table, LineList& questionLines, const std::string& currentFile) {
    std::optional<std::string> bytes = changedBytes(table, currentFile);
    if (!bytes) {
        saveQuestionTable(table, questionLines, currentFile);
        return {};
    }
    Grid file;
    file.load(std::move(*bytes));
    std::vector<int> changed;
    for (const int row : table.changedRows())
        for (int col = 1; col <= kFieldCount; ++col)
            if (table.field(col, row) != table.loadedField(col, row)) {
                changed.push_back(row);
                break;
            }

    // The rows of each changed record's texts, as loaded and in the file now,
    // found in one pass over each.
    struct Places {
        std::vector<int> loaded, now;
    };
    std::unordered_map<std::string, Places> places;
    for (const int row : changed)
        places.try_emplace(recordKey(table, row, true));
    for (int row = 1; row < table.rowCount(); ++row)
        if (auto it = places.find(recordKey(table, row, true)); it != places.end())
            it->second.loaded.push_back(row);
    for (int row = 1; row < file.rowCount(); ++row)
        if (auto it = places.find(recordKey(file, row, false)); it != places.end())
            it->second.now.push_back(row);

    MergeOutcome outcome{true, {}};
    std::vector<bool> taken(static_cast<std::size_t>(file.rowCount()), false);
    for (const int row : changed) {
        const Places& at = places[recordKey(table, row, true)];
        // Its own row where the texts repeat, else the same repetition of them.
        int match = 0;
        for (const int candidate : at.now)
            if (candidate == row && !taken[static_cast<std::size_t>(candidate)]) match = candidate;
        if (match == 0) {
            const auto nth = static_cast<std::size_t>(
                std::find(at.loaded.begin(), at.loaded.end(), row) - at.loaded.begin());
            for (std::size_t i = nth; i < at.now.size() && match == 0; ++i)
                if (!taken[static_cast<std::size_t>(at.now[i])]) match = at.now[i];
        }
        if (match == 0) {
            outcome.lost.emplace_back(table.loadedField(kEnglishCol, row));
            continue;
        }
        taken[static_cast<std::size_t>(match)] = true;
        for (int col = 1; col <= kFieldCount; ++col) {
            const std::string_view loaded = table.loadedField(col, row);
            const std::string_view mine = table.field(col, row);
            if (mine != loaded)
                file.setCell(col, match, mergedCell(col, loaded, mine, file.field(col, match)));
        }
    }
    writeAndLoad(file, table, questionLines, currentFile);
    return outcome;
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
