// output_sim_info: the lines that open the solve of a pass.
#include <string>

#include "base/output.h"
#include "base/str.h"
#include "memory/lhs_nonzeros.h"
#include "solver/kysim_zv.h"

namespace solver {

// Prints the nonzero count first, from step 2 on, then one opening line chosen by nsint and the
// step numbers. With nsint 1, step 1 of 1 gets the plain text, while step 2 of 4 gives the count
// and then "pass number 2 of a 4-pass simulation". With any other nsint the subinterval is named
// too, and the pass numbers appear even for 1 of 1.
void output_sim_info(const kysim_state& s) {
    const auto num = [](std::int32_t v) { return base::str_from_int(v).chars(); };
    const auto& a = *s.args;
    const auto& pass = *s.pass;
    if (a.kstepa >= 2) {
        base::zv_to_out_1("t", 0, base::str(" (There are now " + num(memory::kymnz.eqnz) + " nonzeros in those parts of"));
        base::zv_to_out_1("t", 0, base::str("     the equations calculated for this step.)\\\\n"));
    }
    if (pass.nsint == 1) {
        if (a.kstepa == 1 && a.npassa == 1) {
            base::zv_to_out_1("t", 0, base::str("\\\\n (Beginning a simulation.)"));
        } else {
            base::zv_to_out_1("t", 0, base::str("\\\\n (Beginning simulation for pass number " + num(a.kstepa) +
                                                " of a " + num(a.npassa) + "-pass simulation.)"));
        }
    } else {
        base::zv_to_out_3("t", 0, "\\\\n (Beginning simulation for pass number " + num(a.kstepa) + " of a ",
                          num(a.npassa) + "-pass simulation,\\\\n   subinterval ", num(pass.ksint) + ".)");
    }
}

}  // namespace solver
