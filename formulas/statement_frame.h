// The one frame that every model statement runs in -- a formula or set
// formula, an update, a backsolve, a submatrix -- around the statement's own
// body. The kinds differ only in the facts of a statement_frame: texts,
// numbers and a few options, each option an order or a reading that one kind
// has and the others do not.
//
// In order:
//   1. Timing: kyicpu1act(kind) when echo1 and rcpueachact.
//   2. The call stack: the stack text, padded to callinfo_name_length, stays
//      pushed until the frame is left (an exception unwinding pops it too).
//   3. Only with check_before_context: zvaprw(" before calculating " + what,
//      " "), a problem left over from earlier work reported under the context
//      of the action that raised it, before that context changes.
//   4. The arithmetic context: set_action_context(what, where, igno,
//      context_kind, actno1, actno2).
//   5. Problems left over from earlier work: zvaprw(" before calculating " +
//      what, where).
//   6. The body. A body that stops at one of its own gates returns without
//      finishing: the frame ends there, with no timing record and no check
//      after. Otherwise, once its computation is done, the body finishes the
//      frame (frame_run::finish) with its error code, a note and, for an
//      update, the completion step; the rest runs inside that call, while
//      the body's state still lives.
//   7. With the record after the calculation: the timing record, below.
//   8. The first failing element: kyier(error code, axtun) when the code is
//      not 0.
//   9. Problems raised during the computation: zvaprw2(true, axtun, false, 0,
//      " while calculating " + what, where).
//  10. Only when the body hands a completion: the completion; the timing
//      record when it comes after the completion; then zvaprw2(true, axtun,
//      true, completed_csno, " while completing " + what, " ").
//
// The timing record: when echo1 (read again, or as read at the start with
// echo1_read_once), the body's note, then kycpu1act(kind, start, igno,
// actno2) when rcpueachact (read again).
//
// Nothing here names a model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace formulas {

// A callable borrowed for the length of one call: no copy, no allocation.
// An empty one is a step that is not there.
template <class Signature>
class callable_ref;

template <class R, class... Args>
class callable_ref<R(Args...)> {
public:
    callable_ref() = default;
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, callable_ref> && std::is_invocable_r_v<R, F&, Args...>)
    callable_ref(F&& f)  // NOLINT(google-explicit-constructor): stands for the callable itself
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* object, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
          }) {}

    explicit operator bool() const { return call_ != nullptr; }
    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_ = nullptr;
    R (*call_)(void*, Args...) = nullptr;
};

// Where the timing record stands.
enum class timing_record_at {
    calculation_end,  // inside the echo1 block after the body (formulas, backsolves, submatrices)
    completion_end,   // after the completion step (updates)
};

// What one statement's frame needs to know.
struct statement_frame {
    std::string_view kind;    // of kyicpu1act and kycpu1act: "fm", "ud", "bs", "sm"
    std::string stack_text;   // the call-stack name, before padding
    std::string what;         // first text of the arithmetic context and of the checks
    std::string where;        // second text
    // The arithmetic context; igno and actno2 also name the timing record.
    std::int32_t igno = 0;
    std::string_view context_kind;  // "fm", "st", "ud", "bs", "sm"
    std::int32_t actno1 = 0;
    std::int32_t actno2 = 0;
    std::int32_t axtun = 0;   // the auxiliary-table unit of kyier and zvaprw2

    // Updates: a first check before the context is set (item 3 above).
    bool check_before_context = false;
    // Submatrices: echo1 read once, at the start, serves the timing record too
    // (and the body, through frame_run::echo1_at_start); the other kinds read
    // it again at the end.
    bool echo1_read_once = false;
    timing_record_at record_at = timing_record_at::calculation_end;
    // Updates: the coefficient whose completion the last check names.
    std::int32_t completed_csno = 0;
};

// What the body is handed: the frame's reading of echo1 and the rest of the
// frame.
class frame_run {
public:
    frame_run(const frame_run&) = delete;
    frame_run& operator=(const frame_run&) = delete;

    // echo1 as the frame read it at its start.
    bool echo1_at_start() const { return echo1_at_start_; }

    // The frame's end (items 7 to 10 above): called once, by a body that has done its computation.
    // note runs inside the timing record's echo1 block, before kycpu1act;
    // complete is the completion step of an update.
    void finish(std::int32_t error_code, callable_ref<void()> note = {}, callable_ref<void()> complete = {});

private:
    friend void run_in_frame(const statement_frame& frame, std::string& errmes,
                             callable_ref<void(frame_run&)> body);
    frame_run(const statement_frame& frame, std::string& errmes, bool echo1_at_start, double start);
    void timing_record(callable_ref<void()> note);

    const statement_frame& frame_;
    std::string& errmes_;
    const bool echo1_at_start_;
    const double start_;
    bool finished_ = false;
};

// Runs body in the frame of one statement (items 1 to 10 above).
void run_in_frame(const statement_frame& frame, std::string& errmes, callable_ref<void(frame_run&)> body);

}  // namespace formulas
