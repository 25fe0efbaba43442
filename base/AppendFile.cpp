#include "base/AppendFile.h"

#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/Files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

namespace {

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Read as well, for the last byte; O_NONBLOCK keeps a FIFO planted at the
// name from blocking the program.
constexpr int kAppend = O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// The file's last line, when it has no line end: read back from its end, at
// most kMaxLastLine bytes of it.
constexpr std::size_t kMaxLastLine = 1 << 20;

bool endsInWholeLine(int fd, std::uintmax_t size,
                     const std::function<bool(std::string_view)>& isWhole) {
    if (!isWhole || mayEndInATornLine(size)) return false;
    const std::size_t length =
        static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxLastLine));
    std::string tail(length, '\0');
    if (::pread(fd, tail.data(), length, static_cast<off_t>(size - length)) !=
        static_cast<ssize_t>(length))
        return false;
    const std::size_t newline = tail.rfind('\n');
    if (newline == std::string::npos && length < size) return false; // longer than read
    return isWhole(std::string_view(tail).substr(newline == std::string::npos ? 0 : newline + 1));
}

} // namespace

void appendLine(const std::string& path, std::string_view header, std::string_view tornMark,
                std::string_view line, const std::function<bool(std::string_view)>& isWhole) {
    const std::string target = resolveName(path);
    const std::string shown = utf8ToCp1251(fullPath(target));
    Fd out{::open(target.c_str(), kAppend, 0666)};
    if (out.fd < 0 && errno == ELOOP) {
        struct stat link {};
        if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            if (::unlink(target.c_str()) != 0 && errno != ENOENT)
                throw createError(shown, systemReason(errno));
            out.fd = ::open(target.c_str(), kAppend | O_EXCL, 0666);
        } else {
            errno = ELOOP;
        }
    }
    if (out.fd < 0) throw createError(shown, systemReason(errno));
    struct stat st {};
    if (::fstat(out.fd, &st) != 0) throw createError(shown, systemReason(errno));
    if (!S_ISREG(st.st_mode)) throw createError(shown, systemReason(EINVAL));

    std::string bytes;
    bytes.reserve(header.size() + tornMark.size() + line.size() + 1);
    if (st.st_size == 0) {
        bytes.append(header);
        bytes += '\n';
    } else {
        char last = '\n';
        if (::pread(out.fd, &last, 1, st.st_size - 1) == 1 && last != '\n') {
            if (endsInWholeLine(out.fd, static_cast<std::uintmax_t>(st.st_size), isWhole))
                bytes += '\n';
            else
                bytes.append(tornMark);
        }
    }
    bytes.append(line);

    ssize_t written;
    do
        written = ::write(out.fd, bytes.data(), bytes.size());
    while (written < 0 && errno == EINTR);
    if (written < 0) throw createError(shown, systemReason(errno));
    if (static_cast<std::size_t>(written) != bytes.size())
        throw createError(shown, systemReason(ENOSPC));
}

} // namespace base
