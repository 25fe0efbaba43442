#pragma once
// File access of the program: names matched without regard to ASCII letter
// case, whole-file reads, and whole-file writes that never leave a half-written
// file behind. Paths are native (UTF-8); error messages are CP1251 texts.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace base {

// The existing file whose name matches `path`'s last component case-insensitively
// in its folder (the exact name first), or `path` unchanged when none matches.
std::string resolveName(const std::string& path);

// True when a regular file matching `path` (any letter case) exists, or a
// symbolic link in its place, which a read then refuses by name.
bool fileExists(const std::string& path);

// The absolute form of `path`, as error messages name it.
std::string fullPath(const std::string& path);

// The most bytes one read takes: far more than the largest base the program
// is made for (10^7 records are about 500 MB), yet no file takes all memory.
inline constexpr long long kMaxReadBytes = 1LL << 30;

// The room a text read whole is given beyond its size, so that a save which
// makes it a little longer (a counter that gains a digit) rebuilds it where it
// lies. Room never written to costs no memory in a large buffer.
inline std::size_t withSaveRoom(std::size_t size) {
    return size + size / 256 + 4096;
}

// Reads the whole file of the working folder that matches `path`; only a
// regular file is read, never through a symbolic link, and at most
// kMaxReadBytes. Throws openError when it cannot be read, and a PlatformError
// that names the file when it is a link, no regular file or too large.
std::string readWholeFile(const std::string& path);
// The same for a file the learner chose where it lies: a link is followed.
std::string readChosenFile(const std::string& path);

// A file of the working folder open for reading piece by piece, so a long file
// never stands whole in memory: opened and refused as readWholeFile refuses
// (a link unless `followLinks`, no regular file, more than kMaxReadBytes).
class ReadableFile {
public:
    explicit ReadableFile(const std::string& path, bool followLinks = false);
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    const std::string& path() const { return path_; }     // the name found
    const struct stat& status() const { return status_; } // as opened
    // The file's status now; false when it cannot be taken.
    bool restat(struct stat& now) const;
    // Up to `size` bytes from where the last read ended; 0 at the end. Throws
    // openError, and the refusal of a file too large once more than
    // kMaxReadBytes were read (a file that grows while it is read).
    std::size_t read(char* into, std::size_t size);
    // Up to `size` bytes from `offset`, fewer only at the end. Throws openError.
    std::size_t readAt(char* into, std::size_t size, std::uintmax_t offset);

private:
    std::string path_;
    int fd_ = -1;
    struct stat status_ {};
    std::uintmax_t read_ = 0;
};

// Throws a PlatformError naming `path` when it is a symbolic link: a folder of
// the working folder that the program writes into is never reached through one.
void refuseFolderLink(const std::string& path);

// Replaces the file (the case-insensitive match, else the name as written) by
// `bytes`: a temporary file in the same folder is written, flushed and renamed
// over the target. A symbolic link there is itself replaced, never written
// through. Temporary files that killed saves of the same name left behind are
// removed first; those of saves still running elsewhere are kept. On failure
// the old file stays whole and createError is thrown.
void writeWholeFile(const std::string& path, std::string_view bytes);

// The same for bytes made while they are written: `produce(put)` gives them to
// `put` piece by piece, in order. Small pieces are gathered into chunks of
// kWriteChunk bytes, longer ones are written as they are, so the whole text is
// never held in one more buffer. A failed write stops taking pieces; the old
// file stays whole and createError is thrown once `produce` returns.
using PutBytes = std::function<void(std::string_view)>;
inline constexpr std::size_t kWriteChunk = 1 << 20;
void writeWholeFile(const std::string& path, const std::function<void(const PutBytes&)>& produce);

// The current directory, without a trailing slash except for the root.
std::string currentDirectory();

// The folder part of a path ("" for a bare name) and a path joined from parts.
std::string folderOf(const std::string& path);
std::string joinPath(const std::string& folder, const std::string& name);

} // namespace base
