// Fuzz target: every input is an old LU file, read as the step solver of a
// small model and of a real-sized one reads it and, when accepted, solved
// with. A user error is an ordinary outcome; a crash, a sanitizer report, an
// escaping exception or an internal program error is a finding.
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
    const std::span<const std::uint8_t> bytes(data, size);
    for (const lu_fuzz::model_size& model : {lu_fuzz::small_model, lu_fuzz::real_sized_model}) {
        fuzz_support::abort_on_finding(lu_fuzz::run_case(bytes, model).end);
    }
    return 0;
}
