// Digests of a program's output files, for comparing them with digests
// recorded from an earlier build: 64-bit FNV-1a over the file's bytes after
// the parts that change from one run to the next are made constant. Those
// are the time stamps the files carry ("at 12:34:56 on 05-MAR-2026", in
// their history and creation texts) and the paths they record (the
// program's own path and its working directory, each in a blank-padded
// field of fixed length), which are blanked out, so that a path of any
// length gives the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

inline std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Every time stamp "at hh:mm:ss on dd-MON-yyyy" becomes
// "at 00:00:00 on 01-JAN-2000".
inline void fix_time_stamps(std::string& bytes) {
    static constexpr std::string_view shape = "at 99:99:99 on 99-AAA-9999";
    static constexpr std::string_view fixed = "at 00:00:00 on 01-JAN-2000";
    const auto fits = [&](std::size_t at) {
        for (std::size_t k = 0; k < shape.size(); ++k) {
            const char c = bytes[at + k];
            const char s = shape[k];
            const bool ok = s == '9' ? (c >= '0' && c <= '9') : s == 'A' ? (c >= 'A' && c <= 'Z') : c == s;
            if (!ok) return false;
        }
        return true;
    };
    for (std::size_t at = bytes.find("at "); at != std::string::npos && at + shape.size() <= bytes.size();
         at = bytes.find("at ", at + 1)) {
        if (fits(at)) bytes.replace(at, fixed.size(), fixed);
    }
}

// Every occurrence of `text` (not empty) becomes as many blanks.
inline void blank_out(std::string& bytes, std::string_view text) {
    if (text.empty()) return;
    for (std::size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + text.size())) {
        bytes.replace(at, text.size(), std::string(text.size(), ' '));
    }
}

// The digest of the file at `file` with its time stamps fixed and every one
// of `paths` blanked out, in the order given (a path that holds another
// goes first). Throws std::runtime_error when the file cannot be read.
inline std::uint64_t output_digest(const std::filesystem::path& file, const std::vector<std::string>& paths) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream all;
    all << in.rdbuf();
    std::string bytes = std::move(all).str();
    fix_time_stamps(bytes);
    for (const std::string& p : paths) blank_out(bytes, p);
    return fnv1a64(bytes);
}

}  // namespace test_support
