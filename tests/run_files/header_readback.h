// Reads back the headers of a Header Array file that a test made, through the
// program's own openers and classic readers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/str.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/har_files.h"
#include "headers/header_interface.h"

namespace results_test {

// Holds one file unit for its lifetime with the named file open on it, and hands headers back as
// plain C++ values that tests can compare. Construction takes a unit and then opens the file;
// destruction closes the file, keeping it, and then gives the unit back. The array readers ask for
// the header's dimensions first, size a buffer from their product and pass that to the classic
// reader. Copying is deleted because two owners would close the same unit.
class har_reader {
public:
    explicit har_reader(const std::string& name) {
        std::string errmes;
        files::zvunit("new", unit_, errmes);
        bool ok = false;
        files::opflpn(unit_, name, "old", "header", ok, errmes);
        // A failed open marks the test as failed but does not end it, and the destructor still
        // runs.
        EXPECT_TRUE(ok) << name;
    }
    ~har_reader() {
        std::string errmes;
        files::clfile(unit_, "keep", errmes);
        files::zvunit("end", unit_, errmes);
    }
    har_reader(const har_reader&) = delete;
    har_reader& operator=(const har_reader&) = delete;

    bool has(const std::string& header) const { return headers::file_has_header(unit_, header); }

    std::string lname(const std::string& header) const {
        return headers::get_header_info(unit_, base::str(header)).lname;
    }

    // The strings of a character header, each at its length on file.
    std::vector<std::string> strings(const std::string& header) const {
        const headers::header_info_values info = headers::get_header_info(unit_, base::str(header));
        std::int32_t n = 1;
        for (std::int32_t d : info.dims) n *= d;
        // One block holds the strings end to end: two strings of length 256 need 512 characters.
        std::string chars(static_cast<std::size_t>(n) * static_cast<std::size_t>(info.c_len), ' ');
        std::int32_t nsread = 0;
        std::int32_t chl = 0;
        std::string lname;
        std::string errmes;
        headers::getcvn(unit_, header, headers::fixed_strings{std::span<char>(chars.data(), chars.size()), info.c_len},
                        n, 1, nsread, chl, lname, errmes);
        std::vector<std::string> out;
        for (std::int32_t k = 0; k < nsread; ++k) {
            // String k starts at k times the length on file, so with length 256 the second starts
            // at 256. Trailing blanks stay, and callers compare with padded text.
            out.push_back(chars.substr(static_cast<std::size_t>(k * info.c_len), static_cast<std::size_t>(info.c_len)));
        }
        return out;
    }

    // The first string of a character header without its trailing blanks.
    std::string text(const std::string& header) const {
        const auto s = strings(header);
        return s.empty() ? std::string() : std::string(base::trim_right(s[0]));
    }

    std::vector<std::int32_t> ints(const std::string& header) const {
        const headers::header_info_values info = headers::get_header_info(unit_, base::str(header));
        std::int32_t n = 1;
        for (std::int32_t d : info.dims) n *= d;
        // Sized from the dimensions and filled with zeros before the read; the count in nr does
        // not shorten the result.
        std::vector<std::int32_t> values(static_cast<std::size_t>(n));
        std::int32_t nr = 0;
        std::int32_t nc = 0;
        std::string lname;
        std::string errmes;
        headers::getivn(unit_, header, values, n, 1, nr, nc, lname, errmes);
        return values;
    }

    int unit() const { return unit_; }

private:
    int unit_ = 0;
};

}  // namespace results_test
