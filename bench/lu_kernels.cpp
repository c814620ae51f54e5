// The default step solver's LU kernels as the benchmarks call them.
#include "bench/lu_kernels.h"

#include <algorithm>
#include <optional>
#include <span>
#include <stdexcept>

#include "base/debug_switches.h"
#include "base/run_state.h"
#include "lu/m_ma50flo.h"
#include "lu/ma48a_clean.h"
#include "lu/ma48mod.h"
#include "memory/lhs_nonzeros.h"
#include "sparse/ma48g.h"

namespace bench {

double seconds_since(clock_type::time_point t0) {
    return std::chrono::duration<double>(clock_type::now() - t0).count();
}

// Shifting the word, instead of reading its bytes from memory, gives the same digest on machines
// of either byte order. The product wraps modulo 2^64, which is well defined for unsigned
// integers.
void fnv_fold(std::uint64_t& h, std::uint32_t w) {
    for (int b = 0; b < 4; ++b) {
        h ^= (w >> (8 * b)) & 0xFFU;
        h *= 1099511628211ULL;
    }
}

// The factors run 1.00, 1.01, 1.02, 1.03, 1.04 and repeat, so entry 7 is multiplied by 1.02.
// Neighbouring entries change by different ratios, so the step is not a mere scaling of the
// matrix, and zeros stay zero.
std::vector<float> later_step_values(const Matrix& mat) {
    std::vector<float> values = mat.a;
    for (std::size_t k = 0; k < values.size(); ++k) values[k] *= 1.0F + 0.01F * static_cast<float>(k % 5);
    return values;
}

void fresh_lhs_store(const Matrix& mat) {
    const int n = mat.n, ne = mat.ne();
    memory::reset_lhs_nonzeros();
    // A growth of the store during an analysis may switch the run to
    // compressing inside the analysis and slow its growth rate, for the rest
    // of the run; a later analysis of the same matrix then compresses where
    // the first grew and may pick other pivots. Each source and each repeat
    // starts from the settings a run starts with.
    const base::zvbas1_variables_module start{};
    base::zvbas1_variables.compressma48a = start.compressma48a;
    base::zvbas1_variables.increasemmnzratema48 = start.increasemmnzratema48;
    lu::m_ma50flo.reset();
    lu::ma48mod.reset();
    std::string errmes;
    // The sum is formed in 64 bits so that the check below sees its true value: n = 1,000 and ne =
    // 10,000 give 34,000 entries. The limit lies below the largest int, so the casts after it lose
    // nothing.
    const long long la = 3LL * ne + 4LL * n;
    if (la > 2'000'000'000LL) throw std::runtime_error("the matrix needs more than a 4-byte store");
    memory::kymnz.allmnz2("p", static_cast<int>(la), static_cast<int>(la), static_cast<int>(la), errmes);
}

// The sizes are widened before multiplying. For n = 1,000 keep has 10,007 elements, iww 9,000 and
// simrw 5,000.
lu_step::lu_step(const Matrix& mat)
    : n(mat.n), ne(mat.ne()), keep(10 * static_cast<std::size_t>(mat.n) + 7, 0),
      iww(9 * static_cast<std::size_t>(mat.n), 0), simrw(5 * static_cast<std::size_t>(mat.n), 0.0F) {
    sparse::ma48i(cntl, icntl);
    // This must follow ma48i, which fills cntl with its defaults and would overwrite the value.
    cntl(2) = 0.1F;  // the Harwell parameter's standard value
}

// Row and column indices are written again along with the values, because the factors end up in
// the same store that solve reads. The store must already have room for ne entries, as
// fresh_lhs_store provides.
void lu_step::file(const Matrix& mat, const std::vector<float>& values) {
    auto& store = memory::kymnz;
    std::copy(values.begin(), values.end(), store.eqcoef().begin());
    std::copy(mat.irn.begin(), mat.irn.end(), store.eqrow().begin());
    std::copy(mat.jcn.begin(), mat.jcn.end(), store.eqcol().begin());
    store.eqnz = ne;
}

// Only the coefficients are replaced, so the values must come in the entry order used when the
// matrix was filed.
void lu_step::refile_values(const std::vector<float>& values) {
    std::copy(values.begin(), values.end(), memory::kymnz.eqcoef().begin());
}

double lu_step::analyse() {
    auto& store = memory::kymnz;
    std::optional<std::vector<int>> lindepj;
    const auto t0 = clock_type::now();
    lu::ma48a_clean(n, n, ne, 1, store.mmnz48, store.eqcoef(), store.eqrow(), store.eqcol(), keep, cntl, icntl,
                    info, rinfo, lindepj);
    const double t = seconds_since(t0);
    // Positive codes other than 2 and 3 are let through here, whereas factorise_with rejects any
    // non-zero code.
    if (info(1) < 0 || info(1) == 2 || info(1) == 3) {
        throw std::runtime_error("analysis failed with INFO(1) = " + std::to_string(info(1)));
    }
    return t;
}

namespace {

// Needs the keep array of a preceding analyse. The store is passed whole, not just its arrays, so
// that ma48bg can enlarge it.
double factorise_with(lu_step& s, int job) {
    auto& store = memory::kymnz;
    std::string errmes;
    const auto t0 = clock_type::now();
    sparse::ma48bg(s.n, s.n, s.ne, job, store, store.eqcol(), s.keep, s.cntl, s.icntl, s.simrw, s.iww, s.info,
                   s.rinfo, base::mmdebg, base::kydebg.DEBG, errmes);
    const double t = seconds_since(t0);
    if (s.info(1) != 0) {
        throw std::runtime_error("factorisation (JOB " + std::to_string(job) + ") failed with INFO(1) = " +
                                 std::to_string(s.info(1)));
    }
    return t;
}

}  // namespace

double lu_step::factorise() { return factorise_with(*this, 1); }

// Comes after a factorise, whose pivots it repeats, and a refile_values with the new numbers.
double lu_step::refactorise() { return factorise_with(*this, 2); }

double lu_step::solve(std::vector<float>& b, std::vector<float>& x) {
    // The work arrays are allocated before the clock starts, so their cost is not in the solve
    // time.
    std::vector<float> ws(5 * static_cast<std::size_t>(n));
    std::vector<int> iws(static_cast<std::size_t>(n));
    float err[3] = {0, 0, 0};
    // A separate info record leaves the member info as the last analysis or factorisation set it.
    sparse::ma48_info sinfo;
    auto& store = memory::kymnz;
    const auto t0 = clock_type::now();
    // The smaller of the two store lengths is passed, so the bound holds for both.
    sparse::ma48c(n, n, false, 1, std::min(store.mmnz, store.mmnz1), store.eqcoef(), store.eqrow(), keep, cntl, icntl,
                  b, x, std::span<float, 3>(err), ws, iws, sinfo);
    const double t = seconds_since(t0);
    if (sinfo(1) < 0) throw std::runtime_error("solve failed with INFO(1) = " + std::to_string(sinfo(1)));
    return t;
}

}  // namespace bench
