// The pivot work file write: at the first step of each subinterval attempt
// under automatic accuracy the whole decomposition of the step goes to the
// pivot work file, so that a redo of the subinterval can read it back instead
// of factorising again.
#include <string>

#include "base/debug_switches.h"
#include "files/closers.h"
#include "files/program_files.h"
#include "lu/pivot_work_file.h"
#include "lu/step_records.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "solver/stored_decompositions.h"

namespace solver {

void kysim_write_pwk(kysim_state& s, std::string& errmes) {
    if (!(s.args->autacc && s.veryfirststep && !base::kydebg.on(53))) return;
    constexpr std::string_view routine = "KYSIM_ZV";
    const int unit = files::kyun1.pwkun;
    files::zvrew(unit, errmes);
    if (!errmes.empty() && errmes[0] == 'E') return;
    namespace pwk = lu::pivot_work_file;
    pwk::write_header(routine, unit, "PIV1");
    auto& store = memory::kymnz;
    auto& v = memory::jwinc5;
    const auto mmnz48 = static_cast<std::size_t>(store.mmnz48);
    const pwk::ma48_group_out g{
        .n = s.n,
        .info4 = s.info(4),
        .lhsnz = s.lhsnz,
        .eqrow = std::span<const std::int32_t>(store.eqrow()).first(mmnz48),
        .eqcol = std::span<const std::int32_t>(store.eqcol()).first(static_cast<std::size_t>(store.mmnz2)),
        .ikeep1 = v.ikeep1.values(),
        .whole = true,
        .scaled = s.args->scaleq,
        .eqcoef = std::span<const float>(store.eqcoef()).first(mmnz48),
        .rscal = v.rscal.values(),
        .cscal = v.cscal.values(),
    };
    pwk::write_ma48_group(routine, unit, "IKP1", g, s.pass->mmi, s.pass->mmr);
    pwk::write_header(routine, unit, "LH2 ");
    lu::kypiv2lh2.piv2lh2valid = false;
}

}  // namespace solver
