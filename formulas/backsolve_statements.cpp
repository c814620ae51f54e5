// The frame of a backsolve and the row of a backsolve group.
#include "formulas/backsolve_statements.h"

#include "base/action_times.h"
#include "base/arith.h"
#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "data/low_memory.h"
#include "formulas/action_context.h"
#include "memory/variable_lists.h"
#include "run_files/run_state.h"

namespace formulas {

std::string backsolve_echo_line(const backsolve_info& s) {
    return " Backsolving for variable '" + std::string(s.variable) + " using equation '" + std::string(s.equation) +
           "'";
}

void backsolve(const backsolve_info& s, const backsolve_group_context& ctx, std::string& errmes) {
    const std::string what = "backsolve for variable \"" + std::string(s.variable) + "\"";
    const std::string where = " using equation \"" + std::string(s.equation) + "\"";

    // 1. Timing.
    double start = 0.0;
    if (memory::jwinc1.echo1 && run_files::kyrun1.rcpueachact) base::kyicpu1act("bs", start, errmes);

    // 2. The call stack (popped on leaving).
    const std::string stack_text = base::pad_to("backsolve " + std::string(s.variable), 32);
    const base::CallName stack_name{stack_text};
    base::CallInfoScope scope(stack_name);

    // 3. The arithmetic context.
    set_action_context(what, where, s.statement, "bs", s.equation_number, s.variable_number);

    // 4. Problems left over from earlier work.
    base::zvaprw(" before calculating " + what, where, errmes);

    // 5. Every component. A backsolve holds no guarded operation (division,
    // power, logarithm), so it raises no element error code for kyier.
    s.routine();

    // 6. Timing, the switches read again.
    if (memory::jwinc1.echo1 && run_files::kyrun1.rcpueachact) {
        base::kycpu1act("bs", start, s.statement, s.variable_number, errmes);
    }

    // 7. Problems raised during the computation.
    base::zvaprw2(true, ctx.axtun, false, 0, " while calculating " + what, where, errmes);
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
