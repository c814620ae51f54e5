// A fresh, uniquely named directory for one test, removed again with its
// contents when the object goes. Tests run in parallel, so no two of them may
// share a directory name. It is made in the temporary directory that the
// environment names (TMPDIR), or in a folder the test chooses: one that every
// user can enter, or whose name is short, whatever TMPDIR is.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test_support {

class temp_dir {
public:
    explicit temp_dir(const std::string& prefix = "brantel-test")
        : temp_dir(prefix, std::filesystem::temp_directory_path()) {}
    temp_dir(const std::string& prefix, const std::filesystem::path& under) {
        std::string pattern = (under / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a directory like " + pattern);
        path_ = pattern;
    }
    ~temp_dir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& leaf) const { return (path_ / leaf).string(); }
    // Writes a file of the directory, byte for byte.
    void write(const std::string& leaf, const std::string& contents) const {
        std::ofstream(path_ / leaf, std::ios::binary) << contents;
    }
    // The whole of a file of the directory; empty when there is none.
    std::string read(const std::string& leaf) const {
        std::ifstream in(path_ / leaf, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
