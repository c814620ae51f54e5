// Fuzz target: every input is the two auxiliary files of the program (the
// statement file after its 4-byte length, then the table file), read as a run
// reads them. A user error is an ordinary outcome; a crash, a sanitizer
// report, an escaping exception or an internal program error is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fuzz/aux_reader_harness.h"

namespace {

std::filesystem::path work_directory;

void remove_work_directory() {
    std::error_code ec;
    std::filesystem::remove_all(work_directory, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string name = (std::filesystem::temp_directory_path() / "aux_fuzz_XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    work_directory = name;
    std::atexit(remove_work_directory);
    aux_fuzz::prepare(name);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const aux_fuzz::read_outcome out = aux_fuzz::run_case(std::span<const std::uint8_t>(data, size));
    if (aux_fuzz::is_finding(out)) {
        std::fprintf(stderr, "run ended with exit code %d: %s\n", out.end->exit_code, out.end->message.c_str());
        std::abort();
    }
    return 0;
}
