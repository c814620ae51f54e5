// Fuzz target: every input is a statement's token cells, walked and compiled
// as the arithmetic-problem report recompiles a header of the Auxiliary Table
// file (see token_compiler_harness.h). A compile ended through error_stop is
// an ordinary outcome; a crash, a hang, a sanitizer report, another exception
// or an end reported as success is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/token_compiler_harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::use_work_directory(fuzz_support::make_fuzz_directory("token_compiler_fuzz"));
    token_compiler_fuzz::reset_state();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const token_compiler_fuzz::compile_outcome out =
        token_compiler_fuzz::compile_bytes(std::span<const std::uint8_t>(data, size));
    if (out.end && out.end->exit_code == 0) std::abort();
    return 0;
}
