// The frame of every model statement. See statement_frame.h.
#include "formulas/statement_frame.h"

#include "base/action_times.h"
#include "base/arith.h"
#include "base/arith_report.h"
#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "formulas/action_context.h"
#include "memory/variable_lists.h"
#include "run_files/pass_state.h"

namespace formulas {

frame_run::frame_run(const statement_frame& frame, std::string& errmes, bool echo1_at_start, double start)
    : frame_(frame), errmes_(errmes), echo1_at_start_(echo1_at_start), start_(start) {}

void frame_run::timing_record(callable_ref<void()> note) {
    const bool echo1 = frame_.echo1_read_once ? echo1_at_start_ : memory::jwinc1.echo1;
    if (echo1) {
        if (note) note();
        if (run_files::kyrun1.rcpueachact) base::kycpu1act(frame_.kind, start_, frame_.igno, frame_.actno2, errmes_);
    }
}

void frame_run::finish(std::int32_t error_code, callable_ref<void()> note, callable_ref<void()> complete) {
    if (finished_) {
        base::set_errmes(errmes_, "E-The frame of a statement was finished twice");
        base::error_stop("RUNINFRAME", errmes_, base::prog_err_id);
        return;
    }
    finished_ = true;
    const statement_frame& f = frame_;

    // 7. Timing at the calculation's end.
    if (f.record_at == timing_record_at::calculation_end) timing_record(note);

    // 8. The first failing element.
    if (error_code != 0) base::kyier(error_code, f.axtun, errmes_);

    // 9. Problems raised during the computation.
    base::zvaprw2(true, f.axtun, false, 0, " while calculating " + f.what, f.where, errmes_);

    // 10. The completion, timing after it, and problems raised while completing.
    if (complete) {
        complete();
        if (f.record_at == timing_record_at::completion_end) timing_record(note);
        base::zvaprw2(true, f.axtun, true, f.completed_csno, " while completing " + f.what, " ", errmes_);
    } else if (f.record_at == timing_record_at::completion_end) {
        timing_record(note);
    }
}

void run_in_frame(const statement_frame& frame, std::string& errmes, callable_ref<void(frame_run&)> body) {
    // 1. Timing.
    const bool echo1 = memory::jwinc1.echo1;
    const bool timed = echo1 && run_files::kyrun1.rcpueachact;
    double start = 0.0;
    if (timed) base::kyicpu1act(frame.kind, start, errmes);

    // 2. The call stack.
    const std::string stack_text = base::pad_to(frame.stack_text, base::callinfo_name_length);
    const base::CallName stack_name{stack_text};
    base::CallInfoScope scope(stack_name);

    // 3. A problem left over from earlier work, under the context of the
    // action that raised it: checked before the context changes.
    if (frame.check_before_context) base::zvaprw(" before calculating " + frame.what, " ", errmes);

    // 4. The arithmetic context.
    set_action_context(frame.what, frame.where, frame.igno, frame.context_kind, frame.actno1, frame.actno2);

    // 5. Problems left over from earlier work.
    base::zvaprw(" before calculating " + frame.what, frame.where, errmes);

    // 6. The body; it finishes the frame unless it stops at a gate.
    frame_run run(frame, errmes, echo1, start);
    body(run);
}

}  // namespace formulas
