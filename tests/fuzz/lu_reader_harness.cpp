// Reading one untrusted byte string as an old LU file.
#include "tests/fuzz/lu_reader_harness.h"

#include <algorithm>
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

// Set once by prepare and then overwritten by each run_case, so prepare must run before the first
// case.
fs::path input_path;

using base::failed;

// The step solver's store, of the model's fixed size: factor entries and
// their row indices, KEEP (room 10*N+7) and the scale factors.
struct store {
    // Sized from the model alone, never from the file, so a count read from the input cannot
    // change how much is allocated here.
    explicit store(const model_size& m)
        : a(static_cast<std::size_t>(m.store_entries), 0.0F),
          irn(static_cast<std::size_t>(m.store_entries), 0),
          icn(static_cast<std::size_t>(m.store_entries), 0),
          keep(static_cast<std::size_t>(10 * m.nendog + 7), 0),
          rscal(static_cast<std::size_t>(m.nendog), 0.0F),
          cscal(static_cast<std::size_t>(m.nendog), 0.0F) {}
    std::vector<float> a;
    std::vector<std::int32_t> irn;
    std::vector<std::int32_t> icn;
    std::vector<std::int32_t> keep;
    std::vector<float> rscal;
    std::vector<float> cscal;
    // The second element is the number of stored factor entries; solve takes its cut lengths for a
    // and irn from it.
    std::array<std::int32_t, 2> idisp{};
};

// Solves with the factors read, each array cut to what the file gave: the
// stored entries, and KEEP's stored part.
std::vector<float> solve(const store& s, int equations) {
    const std::int32_t lunz = s.idisp[1];
    // KEEP holds its block count at zero-based index 6*N+4, and the stored length follows from it.
    // With 4 equations and 2 blocks the count is at index 28 and nk is 24 + 2 + 6 = 32, out of a
    // room of 47.
    const std::size_t nk = static_cast<std::size_t>(6 * equations + 2 + 3 * s.keep[6 * equations + 4]);
    const std::vector<float> a(s.a.begin(), s.a.begin() + lunz);
    const std::vector<std::int32_t> irn(s.irn.begin(), s.irn.begin() + lunz);
    const std::vector<std::int32_t> keep(s.keep.begin(), s.keep.begin() + static_cast<std::ptrdiff_t>(nk));
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    // Fills the control arrays, so it has to come before the solve that reads them.
    sparse::ma48i(cntl, icntl);
    sparse::ma48_info info;
    std::vector<float> b = right_hand_side(equations);
    std::vector<float> x(equations, 0.0F);
    std::array<float, 3> error{};
    std::vector<float> w(4 * equations, 0.0F);
    std::vector<int> iw(equations, 0);
    sparse::ma48c(equations, equations, false, 1, lunz, a, irn, keep, cntl, icntl, b, x, error, w, iw, info);
    return x;
}

}  // namespace

void prepare(const std::string& directory) {
    input_path = fs::path(directory) / "old.lu";
    fuzz_support::use_work_directory(directory);
    reset_state();
}

void reset_state() {
    // The reset comes first; the registration then puts back the services that opening and reading
    // a file rely on.
    fuzz_support::reset_run_state();
    test_support::register_io_layers_in_batch_mode();
}

std::vector<float> right_hand_side(int n) {
    // A negative n gives an empty vector instead of wrapping to a huge size.
    std::vector<float> b(static_cast<std::size_t>(std::max(n, 0)));
    // The values are 1, 2, 3 and so on, so a caller can rebuild the same b to check the solution.
    for (std::size_t k = 0; k < b.size(); ++k) b[k] = static_cast<float>(k + 1);
    return b;
}

read_outcome run_case(std::span<const std::uint8_t> bytes, const model_size& model) {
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
            // Gets the entry count ahead of the factors, so that it can be compared with the store
            // before anything is read into it.
            lu::wqrnlu(unit, out.use48, lunz, errmes);
            out.counted = !failed(errmes);
            // The step solver uses MA48 factors only, and enlarges its store
            // (and redoes the step) before reading more entries than it holds.
            if (out.counted && out.use48 && lunz <= model.store_entries) {
                store s(model);
                lu::wqrlu(unit, "all", model.nendog, s.idisp, model.store_entries, "MMNZ1", s.a, s.icn,
                          static_cast<int>(s.keep.size()), "DKEEP1", s.keep, out.use48, model.store_entries,
                          "MMNZ48", s.irn, out.scaleq, model.nendog, "DSCAL", s.rscal, s.cscal, 1, model.lhsnz,
                          errmes);
                out.read = !failed(errmes);
                // After a failed read x stays empty, so the factors are solved with only when the
                // whole read succeeded.
                if (out.read) out.x = solve(s, model.nendog);
            }
            files::clseq(unit, "keep", errmes);
        }
    } catch (const base::RunEnd& end) {
        // Only the termination routine's exception becomes an outcome; any other type escapes to
        // the caller.
        out.end = end;
    }
    // Reached on both paths. A stopped run jumps past the close above, so this is its only tidy-up
    // before the next case.
    reset_state();
    return out;
}

}  // namespace lu_fuzz
