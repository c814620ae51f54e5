// Fuzz target: every input is an old LU file, read as the step solver reads
// it and, when accepted, solved with. A user error is an ordinary outcome; a
// crash, a sanitizer report, an escaping exception or an internal program
// error is a finding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/lu_reader_harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lu_fuzz::prepare(fuzz_support::make_fuzz_directory("lu_fuzz"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::abort_on_finding(lu_fuzz::run_case(std::span<const std::uint8_t>(data, size)).end);
    return 0;
}
