#include "base/Files.h"

#include "base/Cp1251.h"
#include "base/Errors.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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
    return isRegularFile(resolveName(path));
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

std::string readWholeFile(const std::string& path) {
    const std::string actual = resolveName(path);
    Fd in{::open(actual.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) throw openError(messagePath(actual), systemReason(errno));
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) throw openError(messagePath(actual), systemReason(errno));
    if (S_ISDIR(st.st_mode)) throw openError(messagePath(actual), systemReason(EISDIR));
    std::string bytes;
    if (S_ISREG(st.st_mode)) bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in.fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw openError(messagePath(actual), systemReason(errno));
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
}

void writeWholeFile(const std::string& path, std::string_view bytes) {
    std::string target = resolveName(path);
    // Write through a symbolic link to the file it names.
    if (char real[PATH_MAX]; entryExists(target) && ::realpath(target.c_str(), real)) target = real;
    const std::string shown = messagePath(target);

    mode_t mode = 0666;
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) throw createError(shown, systemReason(EISDIR));
        // A file that may not be written is not replaced by the rename either.
        Fd probe{::open(target.c_str(), O_WRONLY | O_CLOEXEC)};
        if (probe.fd < 0) throw createError(shown, systemReason(errno));
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }

    std::string temp = joinPath(folderOf(target), "." + nameOf(target) + ".XXXXXX");
    Fd out{::mkstemp(temp.data())};
    if (out.fd < 0) throw createError(shown, systemReason(errno));
    bool ok = ::fchmod(out.fd, mode) == 0 && writeAll(out.fd, bytes) && ::fsync(out.fd) == 0;
    int err = errno;
    if (ok && ::close(out.fd) != 0) {
        ok = false;
        err = errno;
    }
    out.fd = -1;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        throw createError(shown, systemReason(err));
    }
    const std::string folder = folderOf(target);
    Fd dir{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd);
}

} // namespace base
