// Reading one untrusted byte string as an old LU file.
#include "tests/fuzz/lu_reader_harness.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "base/reporters.h"
#include "base/run_switches.h"
#include "files/closers.h"
#include "files/file_hooks.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/har_hooks.h"
#include "lu/lu_file.h"
#include "sparse/ma48.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/layer_reset.h"

namespace lu_fuzz {

namespace {

namespace fs = std::filesystem;

fs::path input_path;

using base::failed;

// The step solver's store, of fixed size: factor entries and their row
// indices, KEEP (room 10*N+7) and the scale factors.
struct store {
    std::vector<float> a = std::vector<float>(store_entries, 0.0F);
    std::vector<std::int32_t> irn = std::vector<std::int32_t>(store_entries, 0);
    std::vector<std::int32_t> icn = std::vector<std::int32_t>(store_entries, 0);
    std::vector<std::int32_t> keep = std::vector<std::int32_t>(10 * nendog + 7, 0);
    std::vector<float> rscal = std::vector<float>(nendog, 0.0F);
    std::vector<float> cscal = std::vector<float>(nendog, 0.0F);
    std::array<std::int32_t, 2> idisp{};
};

// Solves with the factors read, each array cut to what the file gave: the
// stored entries, and KEEP's stored part.
std::vector<float> solve(const store& s) {
    const std::int32_t lunz = s.idisp[1];
    const std::size_t nk = static_cast<std::size_t>(6 * nendog + 2 + 3 * s.keep[6 * nendog + 4]);
    const std::vector<float> a(s.a.begin(), s.a.begin() + lunz);
    const std::vector<std::int32_t> irn(s.irn.begin(), s.irn.begin() + lunz);
    const std::vector<std::int32_t> keep(s.keep.begin(), s.keep.begin() + static_cast<std::ptrdiff_t>(nk));
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48i(cntl, icntl);
    sparse::ma48_info info;
    std::vector<float> b = right_hand_side();
    std::vector<float> x(nendog, 0.0F);
    std::array<float, 3> error{};
    std::vector<float> w(4 * nendog, 0.0F);
    std::vector<int> iw(nendog, 0);
    sparse::ma48c(nendog, nendog, false, 1, lunz, a, irn, keep, cntl, icntl, b, x, error, w, iw, info);
    return x;
}

}  // namespace

void prepare(const std::string& directory) {
    input_path = fs::path(directory) / "old.lu";
    fuzz_support::use_work_directory(directory);
    reset_state();
}

void reset_state() {
    fuzz_support::reset_run_state();
    test_support::register_io_layers_in_batch_mode();
}

std::vector<float> right_hand_side() { return {1.0F, 2.0F, 3.0F, 4.0F}; }

read_outcome run_case(std::span<const std::uint8_t> bytes) {
    fuzz_support::write_bytes(input_path, bytes);
    read_outcome out;
    try {
        std::string errmes;
        int unit = 0;
        files::zvunit("new", unit, errmes);
        bool ok = false;
        files::opflpn(unit, input_path.string(), "old", "unformatted", ok, errmes);
        if (ok) {
            int lunz = 0;
            lu::wqrnlu(unit, out.use48, lunz, errmes);
            out.counted = !failed(errmes);
            // The step solver uses MA48 factors only, and enlarges its store
            // (and redoes the step) before reading more entries than it holds.
            if (out.counted && out.use48 && lunz <= store_entries) {
                store s;
                lu::wqrlu(unit, "all", nendog, s.idisp, store_entries, "MMNZ1", s.a, s.icn,
                          static_cast<int>(s.keep.size()), "DKEEP1", s.keep, out.use48, store_entries, "MMNZ48",
                          s.irn, out.scaleq, nendog, "DSCAL", s.rscal, s.cscal, 1, lhsnz, errmes);
                out.read = !failed(errmes);
                if (out.read) out.x = solve(s);
            }
            files::clseq(unit, "keep", errmes);
        }
    } catch (const base::RunEnd& end) {
        out.end = end;
    }
    reset_state();
    return out;
}

}  // namespace lu_fuzz
