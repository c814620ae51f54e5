// The Brantel model's synthetic data written for a benchmark, with the
// writer's report of each header kept off the benchmark's output.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "models/brantel/synthetic_data.h"
#include "tests/support/brantel_description.h"

namespace bench {

// The model's description, read once from the source tree.
using test_support::brantel_description;

inline void write_data(const std::filesystem::path& dir, const model::brantel::SyntheticOptions& size) {
    std::fflush(stdout);
    const int kept = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    if (kept >= 0 && null >= 0) ::dup2(null, 1);
    if (null >= 0) ::close(null);
    try {
        model::brantel::write_synthetic_data(brantel_description(), dir, size);
    } catch (...) {
        std::fflush(stdout);
        if (kept >= 0) ::dup2(kept, 1);
        throw;
    }
    std::fflush(stdout);
    if (kept >= 0) {
        ::dup2(kept, 1);
        ::close(kept);
    }
}

}  // namespace bench
