#pragma once
// The question base file and its two tables: load into a table, save the
// question table back into the current file.
#include "base/FileStamp.h"
#include "base/Grid.h"
#include "base/LineList.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace base {

// Replaces the whole content of `table` by the records of the file; a file that
// cannot be read throws openError and leaves the table as it was.
void putInGrid(const std::string& path, Grid& table);

// Whether `path` names the stamped file and it is unchanged: a later load of
// the same file may take the bytes read then instead of reading again.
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

// A base the learner chose, read where it lies (a symbolic link followed), with
// its stamp when the file stayed the same while it was read.
struct ChosenBase {
    std::string bytes;
    std::optional<FileStamp> stamp;
};
ChosenBase readChosenBase(const std::string& path);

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

// True when the current file is no longer what the table was loaded from:
// another program or another copy of this one changed or replaced it since.
// A table whose file is not known (not loaded from the current file) never is.
bool changedOnDisk(const Grid& table, const std::string& currentFile);

// What a save that merges did.
struct MergeOutcome {
    bool merged = false; // the file had changed: the changes went into it as it now is
    // The English texts (CP1251) of records changed here that the file no
    // longer holds: their changes were not written.
    std::vector<std::string> lost;
};

// The lesson end's save. While the current file is what the table was loaded
// from, it is saveQuestionTable. Otherwise the file is read again and the
// changes made to the table since its load go into the records as they now are,
// every other change of the file kept: a record is found by its English and
// Bulgarian texts as loaded, at its own row where those texts repeat, else as
// the same repetition of them; only the cells changed here are set, and a
// counter changed on both sides gets this table's change added to the file's
// value. A record the file no longer holds is named in `lost`, never added.
// The table and `questionLines` then hold what was written.
MergeOutcome saveMerging(Grid& table, LineList& questionLines, const std::string& currentFile);

// The part of a path after its last "/" that has a character after it, cut to
// 30 characters (UTF-8 characters, not bytes); "" when there is no such "/".
std::string shortFileName(const std::string& path);

} // namespace base
