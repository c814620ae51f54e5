// Fuzz target: every input is read as a Header Array file, through the
// opener, the indexer and the data readers. A clean end of the run (a user
// error naming the file, or any stop through the termination routine) is an
// ordinary outcome; a crash, a sanitizer report, an escaping exception or an
// internal program error is a finding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/har_reader_harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    har_fuzz::prepare(fuzz_support::make_fuzz_directory("har_fuzz"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::abort_on_finding(har_fuzz::read_har_bytes(std::span<const std::uint8_t>(data, size)).end);
    return 0;
}
