// Fuzz target: every input is read as a Header Array file, through the
// opener, the indexer and the data readers. A clean end of the run (a user
// error naming the file, or any stop through the termination routine) is an
// ordinary outcome; a crash, a sanitizer report, an escaping exception or an
// internal program error is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fuzz/har_reader_harness.h"

namespace {

std::filesystem::path work_directory;

void remove_work_directory() {
    std::error_code ec;
    std::filesystem::remove_all(work_directory, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string name = (std::filesystem::temp_directory_path() / "har_fuzz_XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    work_directory = name;
    std::atexit(remove_work_directory);
    har_fuzz::prepare(name);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const har_fuzz::read_outcome out = har_fuzz::read_har_bytes(std::span<const std::uint8_t>(data, size));
    if (out.end && (out.end->exit_code == 4 || out.end->exit_code == 0)) {
        std::fprintf(stderr, "run ended with exit code %d: %s\n", out.end->exit_code, out.end->message.c_str());
        std::abort();
    }
    return 0;
}
