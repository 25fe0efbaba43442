#pragma once
// Starting the program as a learner does, for the start-up benchmarks, and
// the memory of that process and of the processes it started in turn.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace benchutil {

// The processes below `root`, found through their parents.
inline std::vector<pid_t> processTree(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        char state;
        pid_t parent;
        rest >> state >> parent;
        children.emplace(parent, static_cast<pid_t>(std::atoi(entry.path().filename().c_str())));
    }
    std::vector<pid_t> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const auto [first, last] = children.equal_range(tree[i]);
        for (auto it = first; it != last; ++it)
            tree.push_back(it->second);
    }
    return tree;
}

// The peak resident memory of one process (VmHWM), in MB.
inline double peakResidentMB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("VmHWM:")) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// A program started in `folder` (with XDG_RUNTIME_DIR set to `runtime` when
// one is given) that reports its progress a line at a time on its standard
// output and ends on a line on its standard input, as the start-up probes do.
// Ending the object sends that line and waits for the process.
class ProbedProcess {
public:
    ProbedProcess(const std::string& program, const std::string& folder,
                  const std::string& runtime = {}) {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0) throw std::runtime_error("pipe");
        if (::pipe(fromChild) != 0) {
            ::close(toChild[0]);
            ::close(toChild[1]);
            throw std::runtime_error("pipe");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
                ::close(fd);
            if (::chdir(folder.c_str()) != 0) ::_exit(126);
            if (!runtime.empty()) ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            ::execl(program.c_str(), program.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        toChild_ = toChild[1];
        fromChild_ = fromChild[0];
    }
    ProbedProcess(const ProbedProcess&) = delete;
    ProbedProcess& operator=(const ProbedProcess&) = delete;
    ~ProbedProcess() {
        (void)::write(toChild_, "\n", 1);
        ::close(toChild_);
        ::close(fromChild_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }

    pid_t pid() const { return pid_; }

    // Hands each line to `each` until it returns true; false when the
    // process ends first or says nothing for two minutes.
    bool readUntil(const std::function<bool(const std::string&)>& each) {
        for (;;) {
            for (std::size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
                const std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                if (each(line)) return true;
            }
            pollfd p{fromChild_, POLLIN, 0};
            if (::poll(&p, 1, 120000) <= 0) return false;
            char chunk[128];
            const ssize_t n = ::read(fromChild_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    std::string buffer_;
};

} // namespace benchutil
