// Fuzz target: every input is the two auxiliary files of the program (the
// statement file after its 4-byte length, then the table file), read as a run
// reads them. A user error is an ordinary outcome; a crash, a sanitizer
// report, an escaping exception or an internal program error is a finding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/aux_reader_harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    aux_fuzz::prepare(fuzz_support::make_fuzz_directory("aux_fuzz"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::abort_on_finding(aux_fuzz::run_case(std::span<const std::uint8_t>(data, size)).end);
    return 0;
}
