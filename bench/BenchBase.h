#pragma once
// A question base of n records written into a fresh temporary folder for the
// benchmarks, removed afterwards. Each record is about 60 bytes with Cyrillic
// fields and counters, as learners' bases are.
#include "base/Files.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>

namespace benchutil {

inline std::string baseText(int records) {
    std::string text;
    text.reserve(62u * static_cast<std::size_t>(records));
    for (int i = 0; i < records; ++i) {
        text += "The quick brown fox number ";
        text += std::to_string(i);
        text += "\t\xE1\xFA\xF0\xE7\xE0 \xEB\xE8\xF1\xE8\xF6\xE0\t\xF4\xEE\xEA\xF1\t";
        text += std::to_string(i % 7);
        text += "\t-1\t\r\n";
    }
    return text;
}

// A base of `records` English-like words that differ from one another, with
// no transcription: every row needs phonemes of its own, as in a real list.
inline std::string untranscribedBaseText(std::size_t records) {
    static const char* const onsets[] = {"b",  "c",  "d",  "f",  "g",  "h",  "j",  "k",  "l",
                                         "m",  "n",  "p",  "r",  "s",  "t",  "v",  "w",  "y",
                                         "st", "tr", "ch", "sh", "th", "br", "pl", "gr", ""};
    static const char* const vowels[] = {"a", "e", "i", "o", "u", "ea", "ou", "ai", "ee", "oo"};
    static const char* const codas[] = {"", "", "n", "r", "s", "t", "l", "m", "nd", "st", "ck"};
    std::uint64_t seed = 1251;
    auto below = [&](std::size_t n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::size_t>((seed >> 33) % n);
    };
    std::set<std::string> seen;
    std::string text;
    while (seen.size() < records) {
        std::string word;
        for (std::size_t n = 1 + below(3); n > 0; --n)
            word = word + onsets[below(std::size(onsets))] + vowels[below(std::size(vowels))] +
                   codas[below(std::size(codas))];
        if (seen.insert(word).second) text += word + "\t\t\t0\t0\t\r\n";
    }
    return text;
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "trainer-bench-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A field of this process's status file (VmRSS:, VmHWM:), in bytes.
inline double statusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::string(field).size())) * 1024;
    return 0;
}

// The peak resident memory starts again from what is resident now.
inline void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace benchutil
