#pragma once
// Appending to a log file of the program: each call adds one whole line with a
// single write to a file opened for appending, so two writers never interleave
// within a line. A program killed during the write may still leave the start
// of its line behind: Linux checks for a fatal signal between the pages it
// copies, so a line that crosses a page boundary can end short (measured: 13 of
// 2042 lines of 9 KB under repeated kill -9). The next append then marks that
// rest as broken (see below), so the reader skips it instead of taking a cut
// line for a whole one.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace base {

// A kill or a full disk cuts a write only where a page of the file ends, so a
// file whose last line has no line end and whose size is no multiple of this
// was not torn: its last line was saved so (as some text editors save a file).
inline constexpr std::uintmax_t kTearBoundary = 4096;
inline bool mayEndInATornLine(std::uintmax_t fileSize) {
    return fileSize % kTearBoundary == 0;
}

// Appends `line` (which ends in its line end, "\n") to the file at `path`
// (found in any letter case, created when missing). A new or empty file gets
// `header` and "\n" before the line, in the same write. When the file does not
// end in "\n", its last line either lost its line end only (it ends off a page
// boundary and `isWhole` accepts it: it then gets its "\n") or may be torn by
// a kill, a full disk or a crash of the machine: then `tornMark` goes first,
// ending the torn rest so that it no longer reads as a line of the log, and the
// new line stands whole after it.
// A symbolic link at the name is replaced by a new file, never written
// through, so a link planted in the folder cannot carry the write elsewhere.
// Throws createError when the file cannot be opened or written, or is not a
// regular file.
void appendLine(const std::string& path, std::string_view header, std::string_view tornMark,
                std::string_view line,
                const std::function<bool(std::string_view lastLine)>& isWhole = {});

} // namespace base
