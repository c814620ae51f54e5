// kysim1: the right-hand sides of a step, for the current step and, on the
// first step of the first calculation, for the first steps of the second and
// third calculations (one LU decomposition then serves them all).
#include <algorithm>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/output.h"
#include "base/reporters.h"
#include "files/closers.h"
#include "input/terminal_lines.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "shocks/shock_work_file.h"
#include "solver/lhs_access.h"
#include "solver/lhs_arrays.h"

namespace solver {

namespace kysim1_detail {

// Column 1 of cumcol (m = 1) or of mstsol(., ., m): empty when the array
// does not hold it (wqcirh then reports the short column).
std::span<float> total_column(std::int32_t m) {
    auto& j5 = memory::jwinc5;
    if (m == 1) {
        auto& c = j5.cumcol;
        if (!c.allocated() || c.extent(2) < 1 || c.extent(1) < 1) return {};
        return std::span<float>(&c(1, 1), static_cast<std::size_t>(c.extent(1)));
    }
    auto& s = j5.mstsol;
    if (!s.allocated() || s.extent(1) < 1 || s.extent(2) < 1 || s.extent(3) < m) return {};
    return std::span<float>(&s(1, 1, m), static_cast<std::size_t>(s.extent(1)));
}

}  // namespace kysim1_detail

void kysim1(const kysim1_args& args, std::string& errmes) {
    BRANTEL_CALLINFO("KYSIM1");
    using lhs_access::failed;
    if (base::kydebg.on(135)) {
        base::zv_to_out_1("t", 0, base::str("Calling KYSIM1. C/R to continue"));
        std::string line(8, ' ');
        input::zvincs(line, errmes);
    }
    auto& j5 = memory::jwinc5;

    // The component-position work arrays of wqcirh.
    std::vector<std::int32_t> nshcol, nindiv;
    try {
        const auto n = static_cast<std::size_t>(std::max(j5.mmcomp, 1));
        nshcol.assign(n, 0);
        nindiv.assign(n, 0);
    } catch (const std::bad_alloc&) {
        base::memory_ran_out("KYSIM1", "the component positions",
                             2 * base::bytes_of<std::int32_t>(std::max(j5.mmcomp, 1)));
    }

    const std::string_view section = args.cp.cpdoac ? shocks::swk_shock_copy_section : shocks::swk_shock_section;
    const shocks::shocked_variables vars = shocks::shocked_of(memory::jwinc1);
    const std::span<float> shock(j5.shock.values());
    const shocks::step_position& pos = args.pos;

    // The columns of calculation m from the shock values now in `shock`.
    const auto form = [&](std::int32_t m) {
        if (j5.nsubto >= 1) {
            for (std::int32_t ksubto = 1; ksubto <= j5.nsubto + 1; ++ksubto) {
                kystrh(ksubto, m, errmes);
                if (failed(errmes)) return false;
            }
        } else {
            std::int32_t nshuse = 0, numrhs = 0;
            wqcirh(nshcol, kysim1_detail::total_column(m), nshuse, numrhs, errmes);
        }
        return !failed(errmes);
    };

    // The current step.
    const bool first_step = pos.kstepa == 1 && pos.kmstsl == 1;
    if (!args.lhrhdn || (args.rustp1 && first_step)) {
        if (!shocks::read_step_shares(args.swkun, section, args.newtan, true, pos, args.cp, vars, shock, j5.tshock,
                                      base::kydebg, errmes) ||
            !form(1)) {
            return;
        }
    }

    // The first steps of the other calculations.
    if (first_step && pos.nmstsl >= 2 && (!args.lhrhdn || args.rustp1)) {
        for (std::int32_t m = 2; m <= std::min(pos.nmstsl, memory::mmdmstsl); ++m) {
            files::zvrew(args.swkun, errmes);
            if (failed(errmes)) return;
            if (args.newtan == 'u' || args.newtan == 'c') {
                shocks::step_position other = pos;
                other.nstep = pos.mstsl[static_cast<std::size_t>(m - 1)];
                other.kmstsl = m;
                if (!shocks::read_step_shares(args.swkun, section, args.newtan, false, other, args.cp, vars, shock,
                                              j5.tshock, base::kydebg, errmes)) {
                    return;
                }
                if (args.newtan == 'c') {
                    lhs_access::stop("KYSIM1", "E-NEWTAN should not be c here", base::prog_err_id, errmes);
                    return;
                }
            }
            if (!form(m)) return;
        }
    }
}

}  // namespace solver
