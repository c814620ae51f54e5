// The frame of a backsolve and the row of a backsolve group.
#include "formulas/backsolve_statements.h"

#include "base/output.h"
#include "data/low_memory.h"
#include "formulas/statement_frame.h"
#include "memory/variable_lists.h"

namespace formulas {

std::string backsolve_echo_line(const backsolve_info& s) {
    return " Backsolving for variable '" + std::string(s.variable) + "' using equation '" + std::string(s.equation) +
           "'";
}

void backsolve(const backsolve_info& s, const backsolve_group_context& ctx, std::string& errmes) {
    const statement_frame frame{
        .kind = "bs",
        .stack_text = "backsolve " + std::string(s.variable),
        .what = "backsolve for variable \"" + std::string(s.variable) + "\"",
        .where = " using equation \"" + std::string(s.equation) + "\"",
        .igno = s.statement,
        .context_kind = "bs",
        .actno1 = s.equation_number,
        .actno2 = s.variable_number,
        .axtun = ctx.axtun,
    };

    run_in_frame(frame, errmes, [&](frame_run& run) {
        // Every component. A backsolve holds no guarded operation (division,
        // power, logarithm), so it raises no element error code for kyier.
        s.routine();
        run.finish(0);
    });
}

void backsolve_row(const backsolve_info& s, const backsolve_group_context& ctx, std::string& errmes) {
    if (memory::jwinc1.echo1) {
        const base::str line = backsolve_echo_line(s);
        base::zv_to_out_1("t", 0, line);
    }
    backsolve(s, ctx, errmes);
    data::kychmemaftig(s.statement, errmes);
}

}  // namespace formulas
