// Fuzz target: every input is the parameter words, the Command file and the
// Stored-input file of a run (cut at NUL bytes), read as a run reads them. A
// user error is an ordinary outcome; a crash, a sanitizer report, an
// escaping exception or an internal program error is a finding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/cmf_reader_harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cmf_fuzz::prepare(fuzz_support::make_fuzz_directory("cmf_fuzz"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::abort_on_finding(cmf_fuzz::run_case(std::span<const std::uint8_t>(data, size)).end);
    return 0;
}
