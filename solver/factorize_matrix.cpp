// factorize_matrix: the analysis and factorisation of a step's LHS in the LHS
// store, with the flag handling that the tuning mode shares.
#include "solver/factorize_matrix.h"
#include "solver/step_stages.h"

#include <algorithm>
#include <string>

#include "base/arith.h"
#include "base/clock.h"
#include "base/cpu_elapsed_mark.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/tlog.h"
#include "closure/closure.h"
#include "lu/empty_rows.h"
#include "lu/ma48a_clean.h"
#include "lu/step_records.h"
#include "lu/wqiflg.h"
#include "memory/lhs_nonzeros.h"
#include "memory/sizing_reports.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "lu/row_labels.h"
#include "sparse/ma48g.h"

namespace solver {
namespace {

using base::say;

using base::failed;

std::string seconds_f12(float seconds) { return base::str_from_re(seconds, "F12.2").chars(); }

}  // namespace

// CPU time is the difference between two clock readings, while elapsed time is worked out from the
// year, day and seconds stored in the mark. Messages from the clock routines go to a local string,
// so they cannot disturb the errmes of the calculation being timed.
void step_time_lines(bool rcpu, const step_time_mark& from, const std::string& cpu_text,
                     std::string_view elapsed_text) {
    if (!rcpu) return;
    float now = 0.0F;
    std::string ignored;
    base::zvcpu(now, ignored);
    say(cpu_text + seconds_f12(now - from.cpu) + " seconds.]");
    base::zvrelaps(elapsed_text, "", "", "", from.year, from.day, from.seconds, ignored);
}


lu::lhs_names step_lhs_names() {
    // A naming service writes the name over a text of 128 characters and
    // gives its length.
    using namer = void (*)(std::int64_t, std::string&, int&, std::string&);
    const auto named = [](namer service) {
        // The service pointer is captured by value, so the returned functions stay usable after
        // step_lhs_names has ended. Names are looked up when asked for, not gathered in advance.
        return [service](std::int64_t number) {
            std::string text(128, ' ');
            int len = 0;
            std::string errmes;
            service(number, text, len, errmes);
            // The clamp keeps the cut inside the text whatever length comes back: -1 gives an
            // empty name, and 200 on a text of 128 characters gives all 128. A failure of the
            // service stays in the local errmes and affects just the name.
            return text.substr(0, static_cast<std::size_t>(std::clamp(len, 0, static_cast<int>(text.size()))));
        };
    };
    return lu::lhs_names{named(&lu::kylhscoldesc), named(&lu::zveqn1)};
}

bool check_analysis_flags(std::string_view caller, const sparse::ma48_info& info,
                          const std::optional<std::vector<int>>& lindepj, bool decomposetr, int n,
                          std::span<const std::int32_t> keep, std::string& errmes) {
    const int info1 = info(1);
    if (info1 == 0) return false;
    const lu::lhs_names names = step_lhs_names();
    // The dependent set is listed before wqiflg is called, since the stop raised there may end the
    // run and the list would then never appear.
    if (lindepj.has_value()) print_identified_lindep(*lindepj, decomposetr, names);
    lu::wqiflg(caller, "ma48a", 0, info, "m", memory::kymnz.mmnz1, "MMNZ1 declared in the main program",
               memory::kymnz.mmnz, "MMNZ", 0, 0, errmes);
    // This is reached only if wqiflg came back. The matrix is structurally singular, so the answer
    // is true whatever errmes holds.
    if (info1 == -4) {
        lu::print_singularity_report(info(10), decomposetr, n, keep, names);
        return true;
    }
    // A rank-deficient analysis (bit 2 of the flag) is a numerically
    // singular LHS: wqiflg has set lhsing and the stop text.
    if (info1 > 0 && (info1 & 2) != 0) return true;
    // For the remaining flags errmes decides. A flag of 1 has bit 2 clear, so the factorisation
    // goes ahead unless wqiflg left an error; flags 2 and 3 have already returned above.
    return failed(errmes);
}

// Unlike the analysis check, this one has no separate singular case: the text left in errmes alone
// decides, so a nonzero flag that leaves no error lets the step continue.
bool check_factor_flags(std::string_view caller, const sparse::ma48_info& info, std::string& errmes) {
    if (info(1) == 0) return false;
    lu::wqiflg(caller, "ma48b", 0, info, "m", memory::kymnz.mmnz1, "MMNZ1 declared in the main program",
               memory::kymnz.mmnz, "MMNZ", 0, 0, errmes);
    return failed(errmes);
}

// The order is fixed: the analysis leaves its pivot information in ikeep1, and ma48bg reads it
// together with the entries in the store, so neither may be altered in between. The factorisation
// overwrites the store, so a caller that still needs the LHS must copy it first, as keep_lhs_copy
// does.
bool factorize_matrix(kysim_state& s, std::string& errmes) {
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    const bool rcpu = s.pass->rcpu;
    const std::string caller = s.args->caller;

    // Settings and the start of the clocks.
    int job = 1;
    // kysim_opt calls ma48i at the start of an attempt, which puts the defaults back into cntl, so
    // the run's own value has to be set again here.
    s.cntl(2) = closure::kypf1.uma28;
    step_time_mark start;
    // This mark spans analysis and factorisation together and is used twice below; the
    // factorisation also has a mark of its own.
    start.take();

    // Analysis.
    say("\\\\n (Calculating the LU decomposition.)");
    base::zvaprw("before call to ZVLU analysis", "", errmes);
    std::optional<std::vector<int>> lindepj;
    lu::ma48a_clean(s.n, s.n, s.lhsnz, job, store.mmnz48, store.eqcoef(), store.eqrow(), store.eqcol(),
                    j5.ikeep1.values(), s.cntl, s.icntl, s.info, s.rinfo, lindepj);
    base::zvaprw("during call to ZVLU analysis", "", errmes);

    // Its times.
    step_time_lines(rcpu, start, "  [CPU time for ZVLU analysis is ", "  Elapsed time for  ZVLU analysis is:");

    // Its flags.
    if (check_analysis_flags(caller, s.info, lindepj, s.args->ludecomposetranspose, s.n, j5.ikeep1.values(),
                             errmes))
        return true;
    // The set has been reported, so its memory is given back before the factorisation possibly
    // enlarges the store.
    lindepj.reset();

    // Factorisation, growing the store as needed.
    step_time_mark factor;
    factor.take();
    // ma48bg can change the capacities through the store reference, so the old values must be
    // copied now to make the growth test below possible.
    const std::int32_t mmnz0 = store.mmnz, mmnz10 = store.mmnz1;
    memory::kynzbg.lhsnzbig = std::max(memory::kynzbg.lhsnzbig, s.lhsnz);
    base::zvaprw("before call to MA48B", "", errmes);
    say(" [Calling MA48BG.]");
    sparse::ma48bg(s.n, s.n, s.lhsnz, job, store, store.eqcol(), j5.ikeep1.values(), s.cntl, s.icntl,
                   j5.simrw.values(), j5.iww.values(), s.info, s.rinfo, base::mmdebg, base::kydebg.DEBG, errmes);
    base::zvaprw("during call to MA48B", "", errmes);

    // Storage records and the memory report after a growth.
    auto& nz = lu::wqnz2;
    // These records keep the largest need met so far: 900 after a step needing 900 and one needing
    // 850. They are updated before the flags are checked, so a factorisation that fails still
    // leaves its figure.
    nz.minnz = std::max(nz.minnz, s.info(4));
    nz.minnz1 = std::max(nz.minnz1, s.info(4));
    nz.minnz2 = nz.minnz1;
    if (store.mmnz != mmnz0 || store.mmnz1 != mmnz10) {
        auto& big = memory::kynzbg;
        // The peaks are raised first because kytmem reports them beside the present sizes.
        big.mmnzbig = std::max(big.mmnzbig, store.mmnz);
        big.mmnz1big = std::max(big.mmnz1big, store.mmnz1);
        big.mmnz2big = std::max(big.mmnz2big, store.mmnz2);
        memory::kytmem(s.args->autacc, s.pass->nsint, memory::jwinc1.pgdsim, s.args->svef, store.mmnz, store.mmnz1,
                       store.mmnz2, big.mmnzbig, big.mmnz1big, big.mmnz2big, true, big.lhsnzbig, errmes);
    }

    // Its flags.
    if (check_factor_flags(caller, s.info, errmes)) return true;

    // 8-10. Times and the storage the factors need.
    step_time_lines(rcpu, factor, "  [CPU time for MA48B is ", "  Elapsed time for MA48B is:");
    say(" (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is " +
        base::str_from_int(s.info(4)).chars() + ".)");
    // Measured from the first mark, so it includes the analysis and the handling of its flags.
    step_time_lines(rcpu, start, " [CPU time for LU decomposition is ", " Elapsed time for LU decomposition is:");
    // False tells the caller to go on: the store now holds factors ready for the solve.
    return false;
}

}  // namespace solver
