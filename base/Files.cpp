#include "base/Files.h"

#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/FileStamp.h"
#include "base/Messages.h"
#include "base/Pages.h"
#include "base/Text.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace base {

namespace {

bool isFileOrLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode));
}

bool entryExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Messages are CP1251 texts; the path in them is converted from UTF-8.
std::string messagePath(const std::string& path) {
    return utf8ToCp1251(fullPath(path));
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The pieces of one write, gathered into chunks; the first failure's errno is
// kept and every later piece ignored.
class ChunkedWrite {
public:
    explicit ChunkedWrite(int fd) : fd_(fd) { buffer_.reserve(kWriteChunk); }

    void put(std::string_view piece) {
        if (error_ != 0) return;
        if (buffer_.size() + piece.size() > kWriteChunk) flush();
        if (piece.size() >= kWriteChunk) {
            if (!writeAll(fd_, piece)) error_ = errno;
        } else {
            buffer_.append(piece);
        }
    }

    // 0 when every piece was written, else the errno of the failure.
    int finish() {
        flush();
        return error_;
    }

private:
    void flush() {
        if (error_ == 0 && !buffer_.empty() && !writeAll(fd_, buffer_)) error_ = errno;
        buffer_.clear();
    }

    int fd_;
    int error_ = 0;
    std::string buffer_;
};

// The temporary files of a save of NAME are ".NAME.XXXXXX" beside it, with six
// letters or digits; names are compared without regard to ASCII letter case.
constexpr std::size_t kTempTail = 6;

bool isTempNameOf(const char* entry, const std::string& name) {
    const std::size_t length = std::strlen(entry);
    if (length != name.size() + kTempTail + 2 || entry[0] != '.' || entry[name.size() + 1] != '.')
        return false;
    if (::strncasecmp(entry + 1, name.c_str(), name.size()) != 0) return false;
    for (std::size_t i = length - kTempTail; i < length; ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return true;
}

std::string tempName(const std::string& name) {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[kTempTail] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        // Without the kernel's generator the clock and the process still vary.
        auto seed = static_cast<unsigned long long>(::getpid()) * 1000003u ^
                    static_cast<unsigned long long>(
                        std::chrono::steady_clock::now().time_since_epoch().count());
        for (auto& r : random) {
            r = static_cast<unsigned char>(seed);
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            r ^= static_cast<unsigned char>(seed >> 33);
        }
    }
    std::string result = "." + name + ".";
    for (const unsigned char r : random)
        result += letters[r % (sizeof letters - 1)];
    return result;
}

// Removes the temporary files that saves of NAME killed midway left in FOLDER.
// A save holds an exclusive lock on its temporary file for as long as it runs,
// taken before the file has its name, so a live save's file is never touched.
void removeDeadTemps(const std::string& folder, const std::string& name) {
    std::vector<std::string> found;
    if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (isTempNameOf(entry->d_name, name)) found.push_back(joinPath(folder, entry->d_name));
        ::closedir(dir);
    }
    for (const std::string& path : found) {
        Fd f{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
        struct stat opened {
        }, named{};
        if (f.fd < 0 || ::fstat(f.fd, &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
        if (::flock(f.fd, LOCK_EX | LOCK_NB) != 0) continue;
        if (::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino)
            ::unlink(path.c_str());
    }
}

// The temporary file of one save, locked while it lives. Where the file system
// allows it the file has no name until it is complete, so a save killed while
// writing leaves nothing behind.
struct TempFile {
    int fd = -1;
    bool unnamed = false;
    std::string path; // its name once it has one; removed unless cleared

    TempFile() = default;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (!path.empty()) ::unlink(path.c_str());
        if (fd >= 0) ::close(fd);
    }

    bool create(const std::string& folder, const std::string& name) {
        fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            unnamed = true;
            return ::flock(fd, LOCK_EX) == 0;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
        // A named file from the start: it is locked at once, and made anew when
        // another save's clean-up removed it before the lock was taken.
        for (;;) {
            std::string candidate = joinPath(folder, "." + name + ".XXXXXX");
            fd = ::mkstemp(candidate.data());
            if (fd < 0) return false;
            path = candidate;
            if (::flock(fd, LOCK_EX) != 0) return false;
            struct stat opened {
            }, named{};
            if (::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
                return true;
            ::close(fd);
            fd = -1;
            path.clear();
        }
    }

    // Links the complete unnamed file under a temporary name beside the target.
    bool giveName(const std::string& folder, const std::string& name) {
        if (!unnamed) return true;
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string candidate = joinPath(folder, tempName(name));
            if (::linkat(fd, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH) == 0 ||
                ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
                    0) {
                path = candidate;
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }
};

} // namespace

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string resolveName(const std::string& path) {
    if (entryExists(path)) return path;
    const std::string folder = folderOf(path);
    const std::string name = nameOf(path);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return path;
    std::string match;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            match = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return match.empty() ? path : joinPath(folder, match);
}

bool fileExists(const std::string& path) {
    return isFileOrLink(resolveName(path));
}

std::string fullPath(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    return joinPath(currentDirectory(), path);
}

std::string currentDirectory() {
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return ".";
    return buf;
}

namespace {

enum class Links { Refuse, Follow };

PlatformError refusal(std::string_view message, const std::string& path,
                      std::string_view detail = {}) {
    return PlatformError(utf8ToCp1251(fillIn(message, {fullPath(path), detail})));
}

// A file is opened without waiting (a FIFO would block the open) and read only
// when the open descriptor is a regular file.
std::string readRegularFile(const std::string& path, Links links) {
    ReadableFile in(path, links == Links::Follow);
    std::string bytes;
    bytes.reserve(withSaveRoom(static_cast<std::size_t>(in.status().st_size)));
    // The file's size, not the room kept for a save: no page is touched that
    // a read would not touch.
    faultInAhead(bytes.data(), static_cast<std::size_t>(in.status().st_size));
    char chunk[1 << 16];
    while (const std::size_t n = in.read(chunk, sizeof chunk))
        bytes.append(chunk, n);
    return bytes;
}

} // namespace

ReadableFile::ReadableFile(const std::string& path, bool followLinks) : path_(resolveName(path)) {
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
    fd_ = ::open(path_.c_str(), flags);
    if (fd_ < 0) {
        const int err = errno;
        struct stat st {};
        if (err == ELOOP && !followLinks && ::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            throw refusal(msg::kLinkRefused, path_);
        throw openError(messagePath(path_), systemReason(err));
    }
    Fd owner{fd_};
    if (::fstat(fd_, &status_) != 0) throw openError(messagePath(path_), systemReason(errno));
    if (S_ISDIR(status_.st_mode)) throw openError(messagePath(path_), systemReason(EISDIR));
    if (!S_ISREG(status_.st_mode)) throw refusal(msg::kNotRegularFile, path_);
    if (status_.st_size > kMaxReadBytes)
        throw refusal(msg::kTooLarge, path_, std::to_string(kMaxReadBytes >> 20));
    owner.fd = -1;
}

ReadableFile::~ReadableFile() {
    ::close(fd_);
}

std::size_t ReadableFile::read(char* into, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd_, into, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw openError(messagePath(path_), systemReason(errno));
        }
        // A file that grows while it is read is held to the same limit.
        read_ += static_cast<std::uintmax_t>(n);
        if (read_ > static_cast<std::uintmax_t>(kMaxReadBytes))
            throw refusal(msg::kTooLarge, path_, std::to_string(kMaxReadBytes >> 20));
        return static_cast<std::size_t>(n);
    }
}

std::size_t ReadableFile::readAt(char* into, std::size_t size, std::uintmax_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd_, into + done, size - done, static_cast<off_t>(offset + done));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw openError(messagePath(path_), systemReason(errno));
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool ReadableFile::restat(struct stat& now) const {
    return ::fstat(fd_, &now) == 0;
}

std::string readWholeFile(const std::string& path) {
    return readRegularFile(path, Links::Refuse);
}

std::string readChosenFile(const std::string& path) {
    return readRegularFile(path, Links::Follow);
}

void refuseFolderLink(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        throw refusal(msg::kFolderLinkRefused, path);
}

void writeWholeFile(const std::string& path, std::string_view bytes) {
    writeWholeFile(path, [bytes](const PutBytes& put) { put(bytes); });
}

void writeWholeFile(const std::string& path, const std::function<void(const PutBytes&)>& produce) {
    // The name itself is replaced: a symbolic link found there is never written
    // through, so a link planted in a folder cannot carry a write outside it.
    const std::string target = resolveName(path);
    const std::string shown = messagePath(target);
    const std::string folder = folderOf(target);
    const std::string name = nameOf(target);

    mode_t mode = 0666;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw createError(shown, systemReason(EISDIR));
    if (S_ISREG(st.st_mode)) {
        // A file that may not be written is not replaced by the rename either.
        Fd probe{::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
        if (probe.fd < 0) throw createError(shown, systemReason(errno));
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }

    removeDeadTemps(folder, name);

    TempFile temp;
    if (!temp.create(folder, name)) throw createError(shown, systemReason(errno));
    int err = 0;
    if (::fchmod(temp.fd, mode) != 0) {
        err = errno;
    } else {
        ChunkedWrite out(temp.fd);
        produce([&out](std::string_view piece) { out.put(piece); });
        err = out.finish();
    }
    if (err == 0 && (::fsync(temp.fd) != 0 || !temp.giveName(folder, name) ||
                     ::rename(temp.path.c_str(), target.c_str()) != 0))
        err = errno;
    if (err != 0) throw createError(shown, systemReason(err));
    temp.path.clear(); // renamed: nothing to remove
    Fd dir{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd);
}

std::optional<FileStamp> fileStamp(const std::string& path) {
    std::error_code error;
    FileStamp stamp;
    stamp.path = std::filesystem::absolute(path, error);
    if (error) return std::nullopt;
    struct stat st {};
    if (::stat(stamp.path.c_str(), &st) != 0) return std::nullopt;
    stamp.written = std::filesystem::last_write_time(stamp.path, error);
    if (error) return std::nullopt;
    stamp.size = static_cast<std::uintmax_t>(st.st_size);
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    return stamp;
}

} // namespace base
