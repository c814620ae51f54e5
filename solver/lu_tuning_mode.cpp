// Tuning mode: the first step's LHS analysed and factorised afresh for each
// search depth and then for each column-filter value, with the times, the
// recommended settings and the start size of the LHS store that the fastest
// trials suggest. The run ends afterwards.
#include "solver/lu_tuning_mode.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "lu/m_ma50flo.h"
#include "lu/ma48a_clean.h"
#include "lu/mem_pool.h"
#include "memory/lhs_nonzeros.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "run_files/run_file_opening.h"
#include "solver/factorize_matrix.h"
#include "sparse/ma48g.h"

namespace solver {

namespace {

constexpr std::string_view routine = "KYSIM_TUNE";

constexpr std::array<std::int32_t, 7> search_depths = {32, 64, 128, 256, 512, 1024, 2048};
constexpr std::array<float, 5> filter_values = {0.005F, 0.01F, 0.02F, 0.05F, 0.1F};
constexpr std::array<std::string_view, 5> filter_texts = {"0.005", "0.01", "0.02", "0.05", "0.1"};

using base::say;

// The saved LHS and what every trial needs.
class trials {
public:
    trials(kysim_state& st, const tuning_clock& clock) : st_(st), clock_(clock) {
        auto& store = memory::kymnz;
        const auto nz = static_cast<std::size_t>(st.lhsnz);
        irn_.assign(store.eqrow().begin(), store.eqrow().begin() + static_cast<std::ptrdiff_t>(nz));
        jcn_.assign(store.eqcol().begin(), store.eqcol().begin() + static_cast<std::ptrdiff_t>(nz));
        a_.assign(store.eqcoef().begin(), store.eqcoef().begin() + static_cast<std::ptrdiff_t>(nz));
    }

    struct outcome {
        std::int64_t total = 0;
        std::int32_t info4 = 0;
    };

    // One trial with the pivot-search settings in force. False when the
    // caller must leave at once (a kernel flag stopped the run and the stop
    // was passed over).
    bool run(outcome& result, std::string& errmes) {
        auto& store = memory::kymnz;
        restore();
        const std::int64_t t0 = clock_.count();
        if (!analyse(errmes)) return false;
        const std::int64_t t1 = clock_.count();
        const std::int64_t ta = t1 - t0;
        say("    Analysis time      =  " + seconds(ta));

        const std::int32_t mmnz0 = store.mmnz, mmnz10 = store.mmnz1;
        std::int64_t t2 = clock_.count();
        if (!factorise(errmes)) return false;
        std::int64_t t3 = clock_.count();
        if (store.mmnz != mmnz0 || store.mmnz1 != mmnz10) {
            // The store is large enough now: the factorisation is timed again
            // so that its growth is not charged to this value.
            say(" Redoing this value with new mmnz as reallocations were performed");
            restore();
            if (!analyse(errmes)) return false;
            t2 = clock_.count();
            if (!factorise(errmes)) return false;
            t3 = clock_.count();
        }
        const std::int64_t tf = t3 - t2;
        say("    Factorisation time =  " + seconds(tf));
        say("    Total Time         =  " + seconds(ta + tf));
        result.total = ta + tf;
        result.info4 = st_.info(4);
        return true;
    }

    // Tries the values of one list in order: set(i) puts value i in force
    // and gives its text. best is the position of the smallest total (the
    // earliest of equal ones) and info4 the INFO(4) of its trial. False when
    // the caller must leave at once.
    bool best_of(std::size_t count, std::string_view setting, const std::function<std::string(std::size_t)>& set,
                 std::size_t& best, std::int32_t& info4, std::string& errmes) {
        std::int64_t smallest = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < count; ++i) {
            const std::string text = set(i);
            say("\\\\n Testing " + std::string(setting) + " value of " + text);
            outcome result;
            if (!run(result, errmes)) return false;
            if (result.total < smallest) {
                smallest = result.total;
                best = i;
                info4 = result.info4;
            }
        }
        return true;
    }

private:
    void restore() {
        auto& store = memory::kymnz;
        std::copy(irn_.begin(), irn_.end(), store.eqrow().begin());
        std::copy(jcn_.begin(), jcn_.end(), store.eqcol().begin());
        std::copy(a_.begin(), a_.end(), store.eqcoef().begin());
        lu::m_ma50flo.attempt_reuse = false;
    }

    std::string seconds(std::int64_t count) const {
        const auto value = static_cast<float>(static_cast<double>(count) / static_cast<double>(clock_.rate));
        return base::str_from_re(value).chars();
    }

    // The store's length for the analysis is taken afresh for every trial,
    // since a factorisation may have grown it.
    bool analyse(std::string& errmes) {
        auto& store = memory::kymnz;
        auto& j5 = memory::jwinc5;
        std::optional<std::vector<int>> lindepj;
        lu::ma48a_clean(st_.n, st_.n, st_.lhsnz, 1, store.mmnz48, store.eqcoef(), store.eqrow(), store.eqcol(),
                        j5.ikeep1.values(), st_.cntl, st_.icntl, st_.info, st_.rinfo, lindepj);
        return !check_analysis_flags(caller(), st_.info, lindepj, transposed(), st_.n, j5.ikeep1.values(), errmes);
    }

    bool factorise(std::string& errmes) {
        auto& store = memory::kymnz;
        auto& j5 = memory::jwinc5;
        int job = 1;
        sparse::ma48bg(st_.n, st_.n, st_.lhsnz, job, store, store.eqcol(), j5.ikeep1.values(), st_.cntl, st_.icntl,
                       j5.simrw.values(), j5.iww.values(), st_.info, st_.rinfo, base::mmdebg, base::kydebg.DEBG,
                       errmes);
        if (!errmes.empty() && errmes.front() == 'E') return false;
        return !check_factor_flags(caller(), st_.info, errmes);
    }

    std::string caller() const { return st_.args != nullptr ? st_.args->caller : std::string("ky"); }
    bool transposed() const { return st_.args != nullptr && st_.args->ludecomposetranspose; }

    kysim_state& st_;
    const tuning_clock& clock_;
    std::vector<int> irn_, jcn_;
    std::vector<float> a_;
};

}  // namespace

tuning_clock system_tuning_clock() {
    using clock = std::chrono::steady_clock;
    return {[] { return static_cast<std::int64_t>(clock::now().time_since_epoch().count()); },
            static_cast<std::int64_t>(clock::period::den / clock::period::num)};
}

void kysim_tune(kysim_state& st, std::string& errmes) { kysim_tune(st, system_tuning_clock(), errmes); }

void kysim_tune(kysim_state& st, const tuning_clock& clock, std::string& errmes) {
    BRANTEL_CALLINFO("KYSIM_TUNE");
    auto& search = lu::m_ma50flo;
    auto& store = memory::kymnz;
    if (st.lhsnz < 0 || static_cast<std::size_t>(st.lhsnz) > std::min({store.eqrow().size(), store.eqcol().size(),
                                                                         store.eqcoef().size()})) {
        base::set_errmes(errmes, "E-LHSNZ beyond the nonzero store");
        base::error_stop(routine, errmes, base::prog_err_id);
        return;
    }

    std::optional<trials> lhs;
    try {
        lhs.emplace(st, clock);
    } catch (const std::bad_alloc&) {
        const std::int64_t nz = st.lhsnz;
        base::memory_ran_out(routine, "the copies of the LHS",
                             base::bytes_sum({2 * base::bytes_of<std::int32_t>(nz), base::bytes_of<float>(nz)}),
                             " Allocation would exceed memory limit");
    }

    say("\\\\n================ Starting ZVLUSearchDepth test ================\\\\n");
    say("    Note it is recommended to run this test with iz1=yes;");
    std::size_t best_depth = 0;
    std::int32_t depth_info4 = 0;  // not recommended: the filter list's best trial gives the size
    const auto depth = [&](std::size_t i) {
        search.lu_max_search = search_depths[i];
        return std::to_string(search_depths[i]);
    };
    if (!lhs->best_of(search_depths.size(), "ZVLUSearchDepth", depth, best_depth, depth_info4, errmes)) return;
    search.lu_max_search = search_depths[best_depth];

    say("\\\\n\\\\n================ Starting ZVLUEpsColFilter test ================\\\\n");
    std::size_t best_filter = 0;
    std::int32_t best_info4 = 0;
    const auto filter = [&](std::size_t i) {
        search.lu_eps_col = filter_values[i];
        return std::string(filter_texts[i]);
    };
    if (!lhs->best_of(filter_values.size(), "ZVLUEpsColFilter", filter, best_filter, best_info4, errmes)) return;

    say("\\\\n Finished all values for testing\\\\n");
    say("\\\\n Recommended input settings are:\\\\n");
    say(" ZVLUSearchDepth  = " + std::to_string(search_depths[best_depth]) + ";");
    say(" ZVLUEpsColFilter = " + std::string(filter_texts[best_filter]) + ";");
    say(" start with mmnz  = " + std::to_string(best_info4) + "; ! or larger");
    lhs.reset();
    // The trials are over: the list storage they kept goes back to the system.
    lu::destroy_pools();
    lu::rdestroy_pools();
    // No simulation has been done: the run leaves neither results nor work
    // files behind, only the report above.
    run_files::discard_run_files_without_simulation(memory::kymemwf.cndwkfil);
    base::zvstop(" ");
}

}  // namespace solver
