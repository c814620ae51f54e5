// Fuzz target: every input is the parameter words, the Command file and the
// Stored-input file of a run (cut at NUL bytes), read as a run reads them. A
// user error is an ordinary outcome; a crash, a sanitizer report, an
// escaping exception or an internal program error is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fuzz/cmf_reader_harness.h"

namespace {

std::filesystem::path work_directory;

void remove_work_directory() {
    std::error_code ec;
    std::filesystem::remove_all(work_directory, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string name = (std::filesystem::temp_directory_path() / "cmf_fuzz_XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    work_directory = name;
    std::atexit(remove_work_directory);
    cmf_fuzz::prepare(name);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const cmf_fuzz::read_outcome out = cmf_fuzz::run_case(std::span<const std::uint8_t>(data, size));
    if (cmf_fuzz::is_finding(out)) {
        std::fprintf(stderr, "run ended with exit code %d: %s\n", out.end->exit_code, out.end->message.c_str());
        std::abort();
    }
    return 0;
}
