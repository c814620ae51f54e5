// Fuzz target: every input is read as a text data file, section by section:
// the how-much-data line, then the values, asking in turn for single reals,
// double reals, integers and strings. A user error (a bad line or value,
// named with its file and line) or a read not done is an ordinary outcome; a
// crash, a hang, a sanitizer report or an internal program error is a
// finding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/text_reader_harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    text_fuzz::prepare(fuzz_support::make_fuzz_directory("text_fuzz"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const text_fuzz::read_outcome out = text_fuzz::read_text_bytes(std::span<const std::uint8_t>(data, size));
    for (const auto& end : out.end) fuzz_support::abort_on_finding(end);
    return 0;
}
