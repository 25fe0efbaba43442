#pragma once
// What tells one state of a file: its place (folder entry, device and inode),
// size and time of its last change. A file replaced by a rename (as sync
// programs do) has another inode even when its size and time are the same.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace base {

struct FileStamp {
    std::filesystem::path path; // absolute
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written{};
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// Nothing when the file cannot be looked at (a symbolic link is followed).
std::optional<FileStamp> fileStamp(const std::string& path);

} // namespace base
