// Fixture for the text data tests: the input tests' fixture (a fresh
// temporary directory, every module at its start, batch mode, the manual
// table) with helpers that write a small text file and open it on a unit as
// the callers of the text routines do, and read back what a writer left.
#pragma once

#include <string>

#include "files/openers.h"
#include "tests/input/input_fixture.h"
#include "text_data/text_data.h"

namespace text_data_test {

using input_test::Outcome;

// Fifteen sizes: the given ones, then 1.
inline text_data::ints15 sizes(std::initializer_list<std::int32_t> v) {
    text_data::ints15 s;
    s.fill(1);
    std::copy(v.begin(), v.end(), s.begin());
    return s;
}

class TextDataTest : public input_test::InputTest {
protected:
    // Writes the contents to the file and opens it "old", formatted.
    static int open_text(const std::string& contents, const std::string& name = "data.txt") {
        write_file(name, contents);
        return input_test::open_unit(name, "old", "formatted");
    }
    // A new formatted file for a writer.
    static int create_text(const std::string& name = "out.txt") {
        return input_test::open_unit(name, "new", "formatted");
    }
    static void close(int unit) { input_test::close_unit(unit); }

    // The next line the unit gives, or "<end>".
    static std::string next_line(int unit) {
        std::string line;
        return files::read_line(unit, line) == files::io_ok ? line : std::string("<end>");
    }
};

}  // namespace text_data_test
