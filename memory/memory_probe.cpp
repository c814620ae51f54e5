// The allocatable-memory probe: finds, by doubling and then bisecting, how much
// memory the process can still obtain, and reports it in megabytes. Trial
// blocks are never written to, so the probe costs address space, not memory,
// and every block is released before the next trial.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "memory/lhs_nonzeros.h"
#include "memory/work_array.h"

namespace memory {

namespace {

constexpr std::int64_t real_bytes = 4;  // "chprl"
constexpr std::int64_t int4_max = 2147483647;
constexpr std::int64_t gap = 10 * (std::int64_t{1} << 20) / real_bytes;  // 10 MB of reals

// Four blocks of `block` reals each (1 byte when block is 0), held together
// and released; whether all four could be had.
bool trial(std::int64_t block) {
    const std::int64_t bytes = block > 0 ? block * real_bytes : 1;
    std::array<std::unique_ptr<std::byte[]>, 4> held;
    try {
        for (auto& b : held) {
            if (!may_allocate(bytes, 1)) return false;
            b = std::make_unique_for_overwrite<std::byte[]>(static_cast<std::size_t>(bytes));
        }
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

}  // namespace

void zvhmem(std::string_view text, float& rmbyte, std::string& errmes) {
    BRANTEL_CALLINFO("ZVHMEM");
    // Sizes are counted in reals; sums of two sizes need 8 bytes.
    std::int64_t t = (std::int64_t{1} << 20) / real_bytes;
    std::int64_t success = 0, failure = 0;
    bool have_success = false, have_failure = false;

    // Doubling until a trial fails.
    while (!have_failure) {
        if (trial(t / 4)) {
            success = t;
            have_success = true;
            if (t == int4_max) {
                failure = int4_max;
                have_failure = true;
            } else {
                t = t >= (std::int64_t{1} << 30) ? int4_max : 2 * t;
            }
        } else {
            failure = t;
            have_failure = true;
        }
    }
    // Halving until a trial succeeds.
    while (!have_success) {
        t /= 2;
        if (trial(t / 4)) {
            success = t;
            have_success = true;
        } else {
            failure = t;
            if (t == 0) have_success = true;  // not even single bytes: nothing is available
        }
    }
    if (success > failure) {
        base::set_errmes(errmes, "E-MAXSUCC,MINFAIL problem");
        base::error_stop("ZVHMEM", errmes, base::prog_err_id);
        return;
    }
    // Bisection, at least one trial, until the gap is small enough.
    if (success != failure) {
        do {
            t = (success + failure) / 2;
            if (trial((success + failure) / 8))
                success = t;
            else
                failure = t;
        } while (failure - success > gap);
    }

    rmbyte = static_cast<float>(static_cast<double>(success) * real_bytes / static_cast<double>(1 << 20));
    std::array<char, 32> field{};
    std::snprintf(field.data(), field.size(), "%9.1f", static_cast<double>(rmbyte));
    std::string value(field.data());
    value.erase(0, value.find_first_not_of(' '));
    base::zv_to_out_n("t", 0, "\\\\n (Are approx ", value, " Mb of allocatable memory available\\\\n ",
                      std::string(base::trim_right(text)), ".)");
}

}  // namespace memory
