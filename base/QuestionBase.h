#pragma once
// The question base file and its two tables: load into a table, save the
// question table back into the current file.
#include "base/Grid.h"
#include "base/LineList.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace base {

// Replaces the whole content of `table` by the records of the file; a file that
// cannot be read throws openError and leaves the table as it was.
void putInGrid(const std::string& path, Grid& table);

// What tells a file's content as it was read: a later load of the same file,
// unchanged since, may take the bytes read then instead of reading again.
struct FileStamp {
    std::filesystem::path path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written{};
    bool operator==(const FileStamp&) const = default;
};
// Nothing when the file's size or time cannot be read.
std::optional<FileStamp> fileStamp(const std::string& path);
// Whether `path` names the stamped file and it is unchanged.
bool isUnchangedFile(const FileStamp& stamp, const std::string& path);

// A base file read whole: its lines, the records found in them, ready for a
// table's load, and its stamp when the file stayed the same while it was read.
// Touches no table, so it may be read on any thread. A file that cannot be read
// throws openError.
struct ReadBase {
    LineList lines;
    Grid::Rows rows;
    std::optional<FileStamp> stamp;
};
ReadBase readBase(const std::string& path);

// True for a data row that the save writes: one that holds any text.
bool isSavedRow(const Grid& table, int row);

// True for the row of a word list's marker: row 1 of a table whose first
// record makes it a word list by the word-list rule ("WORDS" and what follows).
// The lessons ask that record like any other; the tools that count, rank,
// schedule, fill or export records as words leave it out.
bool isWordListMarker(const Grid& table, int row);

// The lines the save writes: every data row that holds any text, in order.
// A row whose six cells are all empty (a cleared record) is left out.
LineList linesToSave(const Grid& table);

// The save operation's file part: `questionLines` := the lines to save, the
// current file is replaced by them, and the table is reloaded from it. A failed
// write throws createError after `questionLines` was rewritten; the table and
// the file then stay as they were.
void saveQuestionTable(Grid& table, LineList& questionLines, const std::string& currentFile);

// The part of a path after its last "/" that has a character after it, cut to
// 30 characters (UTF-8 characters, not bytes); "" when there is no such "/".
std::string shortFileName(const std::string& path);

} // namespace base
