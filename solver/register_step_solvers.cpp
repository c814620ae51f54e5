/*
 * Hands the equation code the addresses of kysim_opt and kytearcve in one record of procedure
 * pointers.
 */
#include "equations/organise.h"
#include "solver/kysim_zv.h"
#include "solver/kytearcve.h"

namespace solver {

void register_step_solvers() {
    equations::step_solver_procedures procedures;
    procedures.kysim_opt = &kysim_opt;
    procedures.kytearcve = &kytearcve;
    equations::register_step_solvers(procedures);
}

}  // namespace solver
