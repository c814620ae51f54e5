// kycps1: the state logic of one complementarity. For every component it
// works out the state before and after (1 at the lower bound, 2 inside the
// bounds, 3 at the upper bound) from the variable minus the expression, and
// acts on them for the caller's action:
//   "end-step"   reports state changes, finds the earliest crossing of a
//                bound within the step and decides whether the step is redone;
//   "acc"        records the approximate run's states in cpcst and rewrites
//                the closure and shocks so that the accurate run holds each
//                component in its state;
//   "end-subint" compares the accurate run's states with the approximate
//                run's and checks the variable against its bounds;
//   "end"        compares the post-simulation states with the pre-simulation
//                ones, checks the bounds and fills the CPINFO state array;
//   "rep-states" lists the pre-step states (singular LHS).
// Values and bounds are 4-byte reals; test values and bounds are compared in
// 8 bytes, tolerance tests are made in 4 bytes, as the results depend on it.
#include "complementarity/kycps1.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "complementarity/run_pair_state.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/set_tables.h"
#include "startup/command_file_options.h"

namespace complementarity {
namespace {

// Runs one action for one complementarity through a state_call object made for that call. start
// checks the arguments and sizes, run then visits the components in storage order, and
// visit_component derives both states and branches to the work of the action; summaries follow the
// loop. What must outlast a call lives in the shared record cp (change count, step fraction, redo
// flags) and in the caller's arrays. Calls of one action must go from cpno 1, which resets the
// shared values, to cpno numcp, after which the redo decision is taken.
constexpr std::string_view state_routine = "KYCPS1";

// The routine's 4-byte constants, widened where they meet 8-byte values.
constexpr float state_past_crossing = 1.00001F;  // a fraction just past a crossing into state 2
constexpr float state_redo_below = 0.999F;        // a step is redone when its fraction is below this
constexpr float state_min_length = 1.0E-5F;       // shorter steps are never redone
constexpr float state_min_length_189 = 1.0E-4F;   // the same with debug option 189
constexpr float state_redo_margin = 1.0E-4F;      // added to the fraction of a redone step
constexpr float state_redo_margin_192 = 2.0E-4F;  // added on top with debug option 192

// The new-line escape of the stored message texts.
constexpr std::string_view state_nl = "\\\\n";

std::string state_int(std::int32_t v) { return base::str_from_int(v).chars(); }
std::string state_real(float v) { return base::str_from_re(v).chars(); }
// The text is cut to the length the converter reports; the clamp keeps a wrong length inside the
// 12-character buffer. Twelve places hold the longest 4-byte integer, "-2147483648", which needs
// 11.
std::string state_digits(std::int32_t v) {
    std::string text(12, ' ');
    int count = 0;
    std::string ignored;
    base::zvpitc(v, text, count, ignored);
    return text.substr(0, static_cast<std::size_t>(std::clamp(count, 0, 12)));
}

template <class... Texts>
void state_say(const Texts&... texts) {
    base::zv_to_out_n("t", 0, texts...);
}

// One call of the routine: the arguments, the action flags, the working
// values of the component being visited, and the counts of the call.
class state_call {
public:
    // Both arguments are held by reference, so they must outlive the object; kycps1 uses it up
    // within one call.
    state_call(const kycps1_args& a, std::string& errmes) : a_(a), errmes_(errmes) {}

    void run();

private:
    // Stops the run; false so that the caller can return at once, since a
    // stop may be passed over and return.
    bool stop(std::string_view text, int kind) {
        base::set_errmes(errmes_, text);
        base::error_stop(state_routine, text, kind);
        return false;
    }
    bool program_fault(std::string_view text) { return stop(text, base::prog_err_id); }

    // A false result from any of these steps means that a stop was raised, not that a check of the
    // model came out badly: end_checks reports a failed simulation and still returns true, so the
    // remaining components are visited.
    bool start();
    bool visit_component(std::int64_t value_index);
    bool step_fraction(double& stfrac);
    bool accurate_run_closure();
    bool end_checks();
    bool fill_state_array();
    void summary() const;
    void initial_states() const;
    void redo_decision() const;

    // Checked access to the per-variable and per-column tables.
    bool variable_ok(std::int32_t v) const {
        // Variable numbers are 1-based. Testing v >= 1 first matters, since a negative number cast
        // to size_t would become huge.
        return v >= 1 && static_cast<std::size_t>(v) <= a_.cvcncp.size() &&
               static_cast<std::size_t>(v) <= a_.colbfc.size();
    }
    bool counts_ok(std::int32_t v) const {
        // The closure counts sit in three further tables, which may have other lengths, so this
        // test has to pass before a count is changed.
        return variable_ok(v) && static_cast<std::size_t>(v) <= a_.excmp.size() &&
               static_cast<std::size_t>(v) <= a_.endcmp.size() && static_cast<std::size_t>(v) <= a_.shcomp.size();
    }
    // The LHS column of component j of condensed variable v, 0 when it is
    // outside the variable or the column flags.
    std::int64_t column(std::int32_t v, std::int64_t j) const {
        // Columns are 1-based, which leaves 0 free to mean failure. With colbfc 10 for the
        // variable, component 3 is column 13.
        if (!variable_ok(v) || j < 1 || j > a_.cvcncp[static_cast<std::size_t>(v - 1)]) return 0;
        const std::int64_t col = static_cast<std::int64_t>(a_.colbfc[static_cast<std::size_t>(v - 1)]) + j;
        if (col < 1 || col > static_cast<std::int64_t>(a_.xnenv.size()) ||
            col > static_cast<std::int64_t>(a_.shenv.size())) {
            return 0;
        }
        return col;
    }
    // No range test is made here or in sh: col must be a nonzero result of column(), as 0 would
    // index before the start of the flags.
    char& xn(std::int64_t col) const { return a_.xnenv[static_cast<std::size_t>(col - 1)]; }
    char& sh(std::int64_t col) const { return a_.shenv[static_cast<std::size_t>(col - 1)]; }
    bool value_at(std::span<const double> values, std::int64_t index, float& out) {
        // Unlike columns, the index is 0-based.
        if (index < 0 || index >= static_cast<std::int64_t>(values.size())) {
            return program_fault("E-Complementarity value array too small");
        }
        // The narrowing to 4 bytes happens here, once, so all later comparisons see the same
        // rounded value.
        out = static_cast<float>(values[static_cast<std::size_t>(index)]);
        return true;
    }

    // The state of a test value against the bounds of the type.
    std::int32_t state_of(double cv, float lower, float upper) const {
        // A test value exactly on a bound belongs to state 2. For type B with bounds 0 and 5, -0.5
        // gives 1, both 0 and 5 give 2, and 6 gives 3.
        switch (a_.cptp) {
            case 'L': return cv < static_cast<double>(lower) ? 1 : 2;
            case 'U': return cv <= static_cast<double>(upper) ? 2 : 3;
            case 'B':
                if (cv < static_cast<double>(lower)) return 1;
                return cv <= static_cast<double>(upper) ? 2 : 3;
            default: return 2;  // no bound of a known type applies
        }
    }
    // Whether the condition of the state holds within the tolerances, and
    // the absolute difference tested.
    bool accurate(std::int32_t state, float rc, float re, float lower, float upper, float& diff) const {
        // In states 1 and 3 the variable should sit on its bound, in state 2 the expression should
        // be zero. The comparison includes equality, so an exact match still passes when debug
        // option 186 sets the tolerances to 0.
        switch (state) {
            case 1: diff = std::fabs(rc - lower); return diff <= bactol_;
            case 2: diff = std::fabs(re); return diff <= eactol_;
            default: diff = std::fabs(rc - upper); return diff <= bactol_;
        }
    }
    // The bracketed element list of the component (empty for a scalar).
    const std::string& component_text();
    // Shock list insertion at position p (1-based).
    bool insert_shock(std::int32_t p, float value);

    const kycps1_args& a_;
    std::string& errmes_;

    // start sets exactly one of these five flags from the action text, or stops the run.
    bool doclsh_ = false, endstp_ = false, endint_ = false, pstsim_ = false, repast_ = false;
    // Whether pre and post values are read; "rep-states" reads no post values, so stpst_ stays 0
    // there and must not be used as an index.
    bool cstpre_ = true, cstpst_ = true;
    bool islb_ = false, isub_ = false;
    // The first pair holds the caller's tolerances unchanged; the second is used for the accuracy
    // warnings and becomes 0 under debug option 186.
    float bvctol_ = 0.0F, evctol_ = 0.0F, bactol_ = 0.0F, eactol_ = 0.0F;
    // Component counts by pre state (row) and post state (column), both less 1: a component going
    // from state 1 to 3 is counted in states_[0][2].
    std::array<std::array<std::int32_t, 3>, 3> states_{};
    std::int32_t ncomp_ = 0;

    // "acc": the insertion positions of the four variables in the shock list,
    // and, per component of the complementarity variable, the shocked columns
    // of that variable before it when the call began (other complementarities
    // or other components of the same variable may be shocked already).
    std::int32_t shvpos_ = 0, shepos_ = 0, shldps_ = 0, shudps_ = 0;
    std::vector<std::int32_t> shocked_before_;

    // The component being visited.
    std::int32_t cmpno_ = 0;
    std::int32_t stpre_ = 0, stpst_ = 0;
    float rc1pre_ = 0.0F, re1pre_ = 0.0F, rc1pst_ = 0.0F, re1pst_ = 0.0F;
    // The test values, variable minus expression, whose place against the bounds decides the
    // state.
    double cvpre_ = 0.0, cvpst_ = 0.0;
    // Lower and upper bounds before and after. A bound of type 's' is set once in start and kept
    // for all components; one of type 'a' is read again for each component. A bound the type lacks
    // stays 0 and is not consulted.
    float cprel0_ = 0.0F, cpreu0_ = 0.0F, cpstl0_ = 0.0F, cpstu0_ = 0.0F;
    // For each state, whether its condition holds after the accurate run: 'a' for the state the
    // component is in, 'c' for another state whose condition also holds within tolerance, 'n'
    // otherwise.
    std::array<char, 3> pstvc_{'n', 'n', 'n'};
    std::string comp_text_;
    bool comp_text_made_ = false;
    std::string name_;  // the complementarity's name without trailing blanks
};

// The label is built on first request and kept until visit_component clears the flag for the next
// component, so components that need no message cost nothing here.
const std::string& state_call::component_text() {
    if (comp_text_made_) return comp_text_;
    // Set before the early return below, so a variable number out of range is not tried again for
    // the same component.
    comp_text_made_ = true;
    comp_text_.clear();
    const auto& j1 = memory::jwinc1;
    // cmpwk1 maps the component's number within the complementarity to its number within the
    // variable, which may have more components than the complementarity covers.
    const std::int32_t cmp = a_.cmpwk1[static_cast<std::size_t>(cmpno_ - 1)];
    std::string label(128, ' ');
    int lchar = 0;
    const auto& stelst = model_tables::st.stelst.values();
    base::zvcta2(a_.cpvcvn, cmp, j1.numcvc, j1.cvcnam.values(), j1.cvcnin.values(), j1.cvcstn.values(),
                 std::string_view(stelst.data(), stelst.size()), model_tables::st.ssz.values(),
                 model_tables::st.stadd.values(), memory::jwinc3.stel.values(), ",", true, label, lchar, errmes_);
    label.resize(static_cast<std::size_t>(std::clamp(lchar, 0, 128)));
    if (a_.cpvcvn < 1 || a_.cpvcvn > j1.cvcnam.size()) return comp_text_;
    // The length of the variable's name, at least 1, is cut from the front of the label:
    // "XQ(food)" with the name "XQ" leaves "(food)".
    const std::size_t h = std::max<std::size_t>(base::len_trim(base::pad_to(j1.cvcnam(a_.cpvcvn), 20)), 1);
    if (label.size() > h) comp_text_ = label.substr(h);
    return comp_text_;
}

bool state_call::insert_shock(std::int32_t p, float value) {
    std::int32_t& tshock = *a_.tshock;
    // p may be one past the last shock, which appends. The array needs a spare place beyond the
    // current shocks.
    if (tshock < 0 || p < 1 || p > tshock + 1 || static_cast<std::size_t>(tshock) + 1 > a_.shock.size()) {
        return program_fault("E-Shock array too small for the accurate run");
    }
    const auto begin = a_.shock.begin();
    // The tail is moved from its end backwards because the ranges overlap. With shocks 5, 7, 9 and
    // p = 2, inserting 1 gives 5, 1, 7, 9, and tshock goes from 3 to 4.
    std::copy_backward(begin + (p - 1), begin + tshock, begin + tshock + 1);
    a_.shock[static_cast<std::size_t>(p - 1)] = value;
    ++tshock;
    return true;
}

bool state_call::start() {
    // Trailing blanks are removed so that an action from a blank-padded field still matches.
    const std::string_view action = base::trim_right(a_.action);
    doclsh_ = action == "acc";
    endstp_ = action == "end-step";
    endint_ = action == "end-subint";
    pstsim_ = action == "end";
    repast_ = action == "rep-states";
    if (!(doclsh_ || endstp_ || endint_ || pstsim_ || repast_)) return program_fault("E-Unexpected ACTION");
    cstpre_ = true;
    cstpst_ = !repast_;
    name_ = std::string(base::trim_right(a_.cpname));

    // The count of state changes runs over all complementarities, so only the first one resets it;
    // redo_decision reads the total after the last.
    if (a_.cpno == 1) cp.nstch = 0;
    bvctol_ = a_.cpbactol;
    evctol_ = a_.cpeactol;
    const bool exact = base::kydebg.on(186);
    bactol_ = exact ? 0.0F : a_.cpbactol;
    eactol_ = exact ? 0.0F : a_.cpeactol;
    // These two tests must come before the result flag is cleared below and before a shock is
    // inserted, as both go through the pointer.
    if ((endint_ || pstsim_) && a_.cpacpr == nullptr) return program_fault("E-CPACPR not given");
    if (doclsh_ && a_.tshock == nullptr) return program_fault("E-TSHOCK not given");
    // Cleared for the first complementarity alone, so a problem found in one is still flagged
    // after the others have been checked.
    if (a_.cpno == 1 && (endint_ || pstsim_)) *a_.cpacpr = false;
    if (a_.cpno == 1 && endstp_) {
        // In an ordinary step the fraction starts at 1.0, meaning no crossing, and step_fraction
        // lowers it. In a redone step the fraction chosen earlier is kept, and just the request
        // for a further redo is withdrawn.
        if (cp.cprdos) {
            cp.cprds2 = false;
        } else {
            cp.cpslfr = 1.0;
        }
    }

    // The sizes of the complementarity's variables.
    std::int64_t n = 1;
    // A negative size counts as 0, so an empty complementarity has no components and the loops in
    // run do nothing.
    for (std::int32_t e : a_.n) n *= std::max<std::int32_t>(e, 0);
    const auto ncp = [&](std::int32_t v) -> std::int64_t {
        return variable_ok(v) ? a_.cvcncp[static_cast<std::size_t>(v - 1)] : -1;
    };
    // Expression, dummy and bound difference variables need exactly one component for each
    // component of the complementarity, because they are addressed by cmpno_. The variable itself
    // may have more, being addressed through cmpwk1. An unusable variable number yields -1 and so
    // fails the test, except for the difference variables, which are optional.
    if (n != ncp(a_.cpecvn) || n != ncp(a_.cpdcvn) || (a_.ldcvn >= 1 && n != ncp(a_.ldcvn)) ||
        (a_.udcvn >= 1 && n != ncp(a_.udcvn)) || n > ncp(a_.cpvcvn)) {
        return program_fault("E-CVCNCP problem");
    }
    ncomp_ = static_cast<std::int32_t>(n);
    if (a_.cmpwk1.size() < static_cast<std::size_t>(n)) return program_fault("E-CMPWK1 too small");
    for (std::int64_t k = 0; k < n; ++k) {
        // Checking the whole map once lets the later lookups through cmpwk1 go without a test of
        // their own.
        const std::int32_t m = a_.cmpwk1[static_cast<std::size_t>(k)];
        if (m < 1 || m > ncp(a_.cpvcvn)) return program_fault("E-CMPWK1 out of range");
    }
    for (std::size_t i = 0; i < 7; ++i) {
        // d gives the spacing of the stored values and n the part in use; a larger n would make
        // neighbouring rows share places.
        if (a_.n[i] > a_.d[i]) return program_fault("E-Complementarity dimensions exceed the value arrays");
    }

    if (doclsh_) {
        // The dummy variable is never shocked in the approximate run.
        for (std::int64_t k = 1; k <= ncp(a_.cpdcvn); ++k) {
            const std::int64_t col = column(a_.cpdcvn, k);
            if (col == 0) return program_fault("E-Complementarity column out of range");
            if (sh(col) == 'y') return program_fault("E-Dummy variable was shocked in approx sim");
        }
        // Each variable's shocks go after those of the columns before it.
        const auto position = [&](std::int32_t v, std::int32_t& pos) {
            // Position 0 marks a variable that is absent. The later shifting of positions skips
            // it.
            pos = 0;
            if (v < 1) return true;
            if (!variable_ok(v)) return false;
            const std::int64_t before = a_.colbfc[static_cast<std::size_t>(v - 1)];
            if (before < 0 || before > static_cast<std::int64_t>(a_.shenv.size())) return false;
            // With 10 columns before the variable, 4 of them shocked, its first shock belongs at
            // position 5 of the list.
            pos = 1 + static_cast<std::int32_t>(std::count(a_.shenv.begin(), a_.shenv.begin() + before, 'y'));
            return true;
        };
        if (!position(a_.cpvcvn, shvpos_) || !position(a_.cpecvn, shepos_) || !position(a_.ldcvn, shldps_) ||
            !position(a_.udcvn, shudps_)) {
            return program_fault("E-Complementarity column out of range");
        }
        const std::int32_t nv = a_.cvcncp[static_cast<std::size_t>(a_.cpvcvn - 1)];
        // Running counts taken before this call sets any flag: shock flags n, y, n, y give 0, 0,
        // 1, 1, 2, so entry vcmp - 1 is the number of shocks ahead of component vcmp.
        shocked_before_.assign(static_cast<std::size_t>(nv) + 1, 0);
        for (std::int32_t m = 1; m <= nv; ++m) {
            const std::int64_t col = column(a_.cpvcvn, m);
            if (col == 0) return program_fault("E-Complementarity column out of range");
            shocked_before_[static_cast<std::size_t>(m)] =
                shocked_before_[static_cast<std::size_t>(m - 1)] + (sh(col) == 'y' ? 1 : 0);
        }
    }

    islb_ = a_.cptp == 'L' || a_.cptp == 'B';
    isub_ = a_.cptp == 'U' || a_.cptp == 'B';
    states_ = {};
    // One value serves before and after the simulation, so this kind of bound does not move during
    // a step.
    if (islb_ && a_.cplbtp == 's') cprel0_ = cpstl0_ = a_.cpstlv;
    if (isub_ && a_.cpubtp == 's') cpreu0_ = cpstu0_ = a_.cpstuv;
    return true;
}

// Finds the part of the step at which the test value meets the bound, taking both as moving in a
// straight line from pre to post. It is called for a component whose state has changed, and the
// bound is chosen by the state reached or, on entering state 2, by the state left.
bool state_call::step_fraction(double& stfrac) {
    const double l0 = cprel0_;
    const double u0 = cpreu0_;
    const double l1 = cpstl0_;
    const double u1 = cpstu0_;
    double num = 0.0;
    double den = 0.0;
    if (stpst_ == 1) {
        // Gap above the lower bound before the step, divided by the fall of that gap: with the
        // bound at 0, a value going from 2 to -6 crosses after 2 / 8 = 0.25 of the step.
        num = cvpre_ - l0;
        den = (cvpre_ - l0) - (cvpst_ - l1);
        if (den == 0.0) return program_fault("E-Division by zero 1");
        stfrac = num / den;
    } else if (stpst_ == 3) {
        // The same against the upper bound, also for a jump from state 1 to 3. With the bound at
        // 10, a value going from 8 to 14 crosses after 2 / 6, about 0.333.
        num = u0 - cvpre_;
        den = (cvpst_ - u1) - (cvpre_ - u0);
        if (den == 0.0) return program_fault("E-Division by zero 3");
        stfrac = num / den;
    } else {
        // From state 1 the lower bound is crossed upwards, from state 3 the upper bound downwards.
        // With a lower bound of 0, going from -1 to 3 gives 1 / 4 = 0.25.
        if (stpre_ == 1) {
            num = l0 - cvpre_;
            den = (cvpst_ - l1) - (cvpre_ - l0);
        } else {
            num = cvpre_ - u0;
            den = (cvpre_ - u0) - (cvpst_ - u1);
        }
        if (den == 0.0) return program_fault("E-Division by zero 2");
        const double stfra0 = num / den;
        // Entering state 2, the fraction is moved just beyond the crossing: 0.25 becomes about
        // 0.2500025.
        stfrac = stfra0 * static_cast<double>(state_past_crossing);
        // The move must survive rounding to 4 bytes. A fraction of zero or below fails here, since
        // multiplying does not make it larger.
        if (!(static_cast<float>(stfra0) < static_cast<float>(stfrac))) return program_fault("E-STFRA0 problem");
    }
    // The smallest fraction over all components and complementarities is kept, as the first
    // crossing in the step decides its length. A redone step leaves the value alone.
    if (!cp.cprdos) cp.cpslfr = std::min(cp.cpslfr, stfrac);
    return true;
}

// Frees the dummy variable and fixes one other column in its place, so the number of endogenous
// columns stays the same. The column fixed depends on the state after the approximate run, and its
// shock is put into the list at the place its column order requires.
bool state_call::accurate_run_closure() {
    // cstsk is the number of entries of cpcst that precede this complementarity's own, so the
    // position is 1-based: cstsk 6 and component 2 give entry 8.
    const std::size_t at = static_cast<std::size_t>(a_.cstsk) + static_cast<std::size_t>(cmpno_);
    if (a_.cstsk < 0 || at > a_.cpcst.size()) return program_fault("E-CPCST too small");
    // Stored as the character '1', '2' or '3'; end_checks reads it back at "end-subint" to compare
    // it with the accurate run.
    a_.cpcst[at - 1] = static_cast<char>('0' + stpst_);

    const std::int32_t vcmp = a_.cmpwk1[static_cast<std::size_t>(cmpno_ - 1)];
    const std::int64_t dpos = column(a_.cpdcvn, cmpno_);
    const std::int64_t vpos = column(a_.cpvcvn, vcmp);
    const std::int64_t epos = column(a_.cpecvn, cmpno_);
    // -1 stands for no such variable and 0 for a column out of range, so a missing difference
    // variable passes the test below while a bad one stops.
    const std::int64_t ldpos = a_.ldcvn >= 1 ? column(a_.ldcvn, cmpno_) : -1;
    const std::int64_t udpos = a_.udcvn >= 1 ? column(a_.udcvn, cmpno_) : -1;
    if (dpos == 0 || vpos == 0 || epos == 0 || ldpos == 0 || udpos == 0) {
        return program_fault("E-Complementarity column out of range");
    }

    // The column held fixed: the expression inside the bounds; at a bound the
    // bound's difference variable when the bound is an endogenous variable in
    // this component, else the variable itself.
    const auto bound_endogenous = [&](bool levv, std::int32_t cvn, bool& ok) {
        // A plain false means the bound is not an endogenous variable here; ok tells that apart
        // from a column that could not be found.
        ok = true;
        if (!levv || cvn < 1) return false;
        const std::int64_t col = column(cvn, cmpno_);
        if (col == 0) {
            ok = false;
            return false;
        }
        return xn(col) == 'n';
    };
    // For a known type, exactly one of shockv, shld, shud and shocke ends up true. vshlow just
    // tells the shock of the variable which bound to aim at.
    bool shockv = false, vshlow = false, shld = false, shud = false, shocke = false;
    bool ok = true;
    switch (a_.cptp) {
        case 'L':
        case 'U':
        case 'B':
            if (stpst_ == 2) {
                shocke = true;
            } else if (stpst_ == 1) {
                shld = bound_endogenous(a_.lblevv, a_.lbcvn, ok);
                shockv = !shld;
                vshlow = true;
            } else {
                shud = bound_endogenous(a_.ublevv, a_.ubcvn, ok);
                shockv = !shud;
            }
            break;
        default: return true;  // no column of an unknown type is fixed
    }
    if (!ok) return program_fault("E-Complementarity column out of range");
    // The difference variable is optional as an argument but needed once it is the column to be
    // fixed.
    if ((shld && ldpos < 0) || (shud && udpos < 0)) {
        return program_fault("E-Complementarity bound difference variable missing");
    }

    // The closure must still be the approximate run's: dummy exogenous, variable and expression
    // endogenous. A component handled twice would be caught here, before its counts are moved
    // again.
    if (xn(dpos) != 'x') return program_fault(std::string("E-Unexpected DPOS value ") + xn(dpos));
    if (xn(vpos) != 'n' || xn(epos) != 'n') {
        return program_fault(std::string("E-Unexpected VPOS/EPOS value ") + xn(vpos) + " " + xn(epos));
    }
    if (!counts_ok(a_.cpdcvn)) return program_fault("E-Complementarity column out of range");
    const auto d = static_cast<std::size_t>(a_.cpdcvn - 1);
    xn(dpos) = 'n';
    a_.excmp[d] -= 1;
    a_.endcmp[d] += 1;
    if (sh(dpos) == 'y') return stop("E-Expect no shock in approx run to dummy variable", base::user_err_id);
    if (ldpos > 0 && sh(ldpos) == 'y') {
        return stop("E-Expect no shock in approx run to lower-bound-diff", base::user_err_id);
    }
    if (udpos > 0 && sh(udpos) == 'y') {
        return stop("E-Expect no shock in approx run to upper-bound-diff", base::user_err_id);
    }

    std::int32_t v = 0;
    std::int64_t j = 0;
    std::int32_t* pos = nullptr;
    std::int32_t p = 0;
    // One column, its variable and the matching insertion position are picked together, so the
    // steps below are the same for all four cases.
    if (shocke) {
        v = a_.cpecvn, j = epos, pos = &shepos_;
    } else if (shld) {
        v = a_.ldcvn, j = ldpos, pos = &shldps_;
    } else if (shud) {
        v = a_.udcvn, j = udpos, pos = &shudps_;
    } else {
        v = a_.cpvcvn, j = vpos, pos = &shvpos_;
    }
    p = *pos;
    // shvpos_ already allows for shocks this call has added, so only those present at the start
    // are added here. Counting the current flags instead would count the new ones twice.
    if (shockv) p += shocked_before_[static_cast<std::size_t>(vcmp - 1)];
    if (!counts_ok(v)) return program_fault("E-Complementarity column out of range");
    const auto vi = static_cast<std::size_t>(v - 1);
    // Flags and counts change together: the column leaves the endogenous count, joins the
    // exogenous one, and is counted as shocked.
    xn(j) = 'x';
    sh(j) = 'y';
    a_.excmp[vi] += 1;
    a_.endcmp[vi] -= 1;
    a_.shcomp[vi] += 1;

    float value = 0.0F;
    if (shockv) {
        // The target is the bound as the approximate run left it, while the starting point is the
        // variable's value before the simulation.
        const double target = vshlow ? cpstl0_ : cpstu0_;
        const double pre = rc1pre_;
        if (a_.cpvltp == 'p') {
            // Equality is tested first, so 0 to 0 gives no shock instead of a division by zero.
            // Otherwise a target of 0 is -100 percent, and 4 to 5 is 25 percent.
            if (target == pre) {
                value = 0.0F;
            } else if (target == 0.0) {
                value = -100.0F;
            } else {
                if (pre == 0.0) return stop("E-Division by zero getting Comp Var shock", base::user_err_id);
                value = static_cast<float>(100.0 * (target - pre) / pre);
            }
        } else {
            value = static_cast<float>(target - pre);
        }
    } else if (shocke) {
        if (a_.cpeltp == 'p') {
            // The same order of cases for the expression, whose target is cpepst: equal values
            // first, then a zero target, then a zero start, which has no percentage change.
            if (re1pre_ == a_.cpepst) {
                value = 0.0F;
            } else if (a_.cpepst == 0.0F) {
                value = -100.0F;
            } else {
                if (re1pre_ == 0.0F) return stop("E-Division by zero getting Comp Exp shock", base::user_err_id);
                // The difference is taken in 4 bytes and only then scaled in 8; joining the two
                // lines could change the last digits of the shock.
                const float change = a_.cpepst - re1pre_;
                value = static_cast<float>(static_cast<double>(change) * 100.0 / static_cast<double>(re1pre_));
            }
        } else {
            value = a_.cpepst - re1pre_;
        }
    } else if (shld) {
        // The shock is the gap between bound and variable, both from before the simulation: bound
        // 2 and variable 3 give -1. The post values used for the variable's own shock play no part
        // here.
        value = cprel0_ - rc1pre_;
    } else {
        value = cpreu0_ - rc1pre_;
    }

    if (!insert_shock(p, value)) return false;
    // The list stays in column order: the shocks of variables after v move on.
    *pos += 1;
    for (std::int32_t* other : {&shvpos_, &shepos_, &shldps_, &shudps_}) {
        if (other == pos) continue;
        const std::int32_t w = other == &shvpos_   ? a_.cpvcvn
                               : other == &shepos_ ? a_.cpecvn
                               : other == &shldps_ ? a_.ldcvn
                                                   : a_.udcvn;
        // Variables numbered above v have their columns later, so the new shock pushes their next
        // position up by one. If variable 12 is shocked, the position of variable 5 stays and that
        // of variable 20 moves.
        if (*other != 0 && v < w) *other += 1;
    }
    return true;
}

// Sorts a state difference into harmless or failed, then tests the variable against its bounds. A
// failure is reported and recorded through cpacpr, and the caller decides what follows.
bool state_call::end_checks() {
    std::int32_t aprpst = 0;
    if (endint_) {
        const std::size_t at = static_cast<std::size_t>(a_.cstsk) + static_cast<std::size_t>(cmpno_);
        if (a_.cstsk < 0 || at > a_.cpcst.size()) return program_fault("E-CPCST too small");
        const char c = a_.cpcst[at - 1];
        // The entry must have been written by an "acc" call; anything but '1' to '3' stops before
        // it is used as an index.
        if (c < '1' || c > '3') return program_fault("E-Unexpected APRPST value");
        aprpst = c - '0';
    }
    bool repvc = false;
    bool repst = false;
    if (endint_ && stpst_ != aprpst) {
        // The difference is harmless when the conditions of both states hold. If the approximate
        // run gave 1 and the accurate run 2, with the variable within tolerance of its lower bound
        // and the expression within tolerance of 0, only an information message results.
        if (pstvc_[static_cast<std::size_t>(stpst_ - 1)] == 'a' && pstvc_[static_cast<std::size_t>(aprpst - 1)] == 'c') {
            repvc = true;
        } else {
            repst = true;
        }
    }
    // After the whole simulation any change of state counts as a failure, unless pgdocpsim is set.
    if (pstsim_ && stpst_ != stpre_ && !a_.pgdocpsim) repst = true;

    // The variable against its bounds, with the variable tolerance relative
    // to the bound (absolute at a bound of 0).
    bool lbprob = false;
    bool ubprob = false;
    if (islb_) {
        const float l = cpstl0_;
        // The tolerance widens the allowed range on either side of zero. With tolerance 0.01, a
        // lower bound of 10 gives 9.9, -10 gives -10.1, and 0 gives -0.01.
        const float threshold = l > 0.0F ? l * (1.0F - bvctol_) : l < 0.0F ? l * (1.0F + bvctol_) : -bvctol_;
        lbprob = rc1pst_ < threshold;
    }
    if (isub_) {
        const float u = cpstu0_;
        // The mirror image for the upper bound: 10 gives 10.1, -10 gives -9.9, and 0 gives 0.01.
        const float threshold = u > 0.0F ? u * (1.0F + bvctol_) : u < 0.0F ? u * (1.0F - bvctol_) : bvctol_;
        ubprob = rc1pst_ > threshold;
    }
    if (!(repvc || repst || lbprob || ubprob)) return true;

    const std::string& name = name_;
    const std::string& comp = component_text();
    if (repvc) {
        if (!endint_) return program_fault("E-REPVC/ENDINT problem");
        state_say(" %\\INFORMATION. Complementarity " + name + comp + ": State ", state_int(stpst_),
                  std::string(" after") + std::string(state_nl) + "   accurate simulation is different from state ",
                  state_int(aprpst),
                  std::string(" after") + std::string(state_nl) +
                      "    approx run, but states are sufficiently close to be ok.");
        // Leaves without setting cpacpr, so this case does not count as a problem.
        return true;
    }
    const std::string nl(state_nl);
    if (repst && endint_) {
        state_say(" %% Complementarity " + name + comp + ": State ", state_int(stpst_),
                  " after accurate" + nl + "   simulation is different from state ", state_int(aprpst),
                  " after approx" + nl + "    run (so complementarity simulation has not worked)." + nl + " ");
    }
    if (repst && pstsim_) {
        state_say(" %% Complementarity " + name + comp + ": Post-sim state ", state_int(stpst_),
                  nl + "   is different from pre-sim state ", state_int(stpre_),
                  nl + "    so complementarity simulation has not worked." + nl + " ");
    }
    const std::string vtext = (std::string(base::trim_right(a_.cpvcnm)) + comp).substr(0, 128);
    const std::string after = endint_ ? " after accurate simulation is " : " after simulation is ";
    const std::string tail = endint_ ? nl + "    (so complementarity simulation has not worked)." + nl + " "
                                     : nl + "    so complementarity simulation has not worked." + nl + " ";
    if (lbprob) {
        state_say(" %% Complementarity " + name + ": Value of complementarity variable" + nl + "   " + vtext + after,
                  state_real(rc1pst_), "." + nl + "  This is lower than specified lower bound of ", state_real(cpstl0_),
                  tail);
    }
    if (ubprob) {
        state_say(" %% Complementarity " + name + ": Value of complementarity variable" + nl + "   " + vtext + after,
                  state_real(rc1pst_), "." + nl + "  This is larger than specified upper bound of ",
                  state_real(cpstu0_), tail);
    }
    *a_.cpacpr = true;
    return true;
}

// Stores the component's values under the entries named by cpinfo_entry_names in cpinfo.cpp. A
// change of order or number in either place needs the same change in the other.
bool state_call::fill_state_array() {
    std::vector<float> blocks;
    if (base::kydebg.on(181)) {
        // With option 181 all pre values come first and each state follows its values; otherwise
        // the states lead and pre and post values alternate.
        blocks = {rc1pre_, re1pre_};
        if (islb_) blocks.push_back(cprel0_);
        if (isub_) blocks.push_back(cpreu0_);
        blocks.push_back(static_cast<float>(stpre_));
        blocks.push_back(rc1pst_);
        blocks.push_back(re1pst_);
        if (islb_) blocks.push_back(cpstl0_);
        if (isub_) blocks.push_back(cpstu0_);
        blocks.push_back(static_cast<float>(stpst_));
    } else {
        blocks = {static_cast<float>(stpre_), static_cast<float>(stpst_), rc1pre_, rc1pst_, re1pre_, re1pst_};
        if (islb_) {
            blocks.push_back(cprel0_);
            blocks.push_back(cpstl0_);
        }
        if (isub_) {
            blocks.push_back(cpreu0_);
            blocks.push_back(cpstu0_);
        }
    }
    const auto n = static_cast<std::size_t>(ncomp_);
    if (blocks.size() * n > a_.starr.size()) return program_fault("E-STARR too small");
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        // Entries vary slowest and components fastest. With 4 components, the second entry of
        // component 2 goes to index 1 * 4 + 1 = 5.
        a_.starr[b * n + static_cast<std::size_t>(cmpno_ - 1)] = blocks[b];
    }
    return true;
}

// k is the 0-based place in the stored value arrays, while cmpno_ numbers the components without
// gaps; the two differ when the arrays are larger than the part in use.
bool state_call::visit_component(std::int64_t k) {
    comp_text_made_ = false;
    // Values.
    if (cstpre_) {
        if (!value_at(a_.c1pre, k, rc1pre_) || !value_at(a_.e1pre, k, re1pre_)) return false;
        // The subtraction is done in 4 bytes and the result then widened, so the states follow the
        // rounded difference.
        cvpre_ = static_cast<double>(rc1pre_ - re1pre_);
    }
    if (cstpst_) {
        if (!value_at(a_.c1pst, k, rc1pst_) || !value_at(a_.e1pst, k, re1pst_)) return false;
        cvpst_ = static_cast<double>(rc1pst_ - re1pst_);
        if (islb_ && a_.cplbtp == 'a' && !value_at(a_.lbpst, k, cpstl0_)) return false;
        if (isub_ && a_.cpubtp == 'a' && !value_at(a_.ubpst, k, cpstu0_)) return false;
    }
    if (cstpre_) {
        if (islb_ && a_.cplbtp == 'a' && !value_at(a_.lbpre, k, cprel0_)) return false;
        if (isub_ && a_.cpubtp == 'a' && !value_at(a_.ubpre, k, cpreu0_)) return false;
    }
    // Post state, and at end-subint which state conditions hold.
    if (endint_) pstvc_ = {'n', 'n', 'n'};
    if (cstpst_) {
        stpst_ = state_of(cvpst_, cpstl0_, cpstu0_);
        if (endint_) {
            // The caller's tolerances are used here, not the pair that debug option 186 sets to 0,
            // so that option does not turn a harmless difference into a failure. A bound the type
            // lacks cannot hold.
            const std::array<bool, 3> holds{islb_ && std::fabs(rc1pst_ - cpstl0_) <= bvctol_,
                                            std::fabs(re1pst_) <= evctol_,
                                            isub_ && std::fabs(rc1pst_ - cpstu0_) <= bvctol_};
            for (std::int32_t s = 1; s <= 3; ++s) {
                if (holds[static_cast<std::size_t>(s - 1)]) pstvc_[static_cast<std::size_t>(s - 1)] = s == stpst_ ? 'a' : 'c';
            }
        }
    }
    // Pre state.
    stpre_ = state_of(cvpre_, cprel0_, cpreu0_);
    const std::string& name = name_;
    // The singular-LHS listing.
    if (repast_) {
        // Must return before the counting below: no post state exists for this action, and stpst_
        // - 1 would index outside the table.
        state_say(" Complementarity " + name + component_text() + ": Pre-step state is ", state_int(stpre_), ".");
        return true;
    }
    // Accuracy of the states, and the warnings.
    float prediff = 0.0F;
    float pstdiff = 0.0F;
    const bool sacpre = accurate(stpre_, rc1pre_, re1pre_, cprel0_, cpreu0_, prediff);
    const bool sacpst = accurate(stpst_, rc1pst_, re1pst_, cpstl0_, cpstu0_, pstdiff);
    const std::string nl(state_nl);
    // Reported in the first step alone, where the pre values are those from before the simulation.
    // The W- text left in errmes is a warning, and the visit goes on.
    if (endstp_ && a_.kstep == 1 && !sacpre) {
        state_say(" %%WARNING for Complementarity " + name + component_text() + ":" + nl + "   Pre-sim state ",
                  state_int(stpre_), " is not very accurate." + nl + "   [Difference from expected value is ",
                  state_real(prediff), ".]");
        base::zvwrn("in", 1, "accuracy");
        base::set_errmes(errmes_, "W-At least one pre-sim state not very accurate");
    }
    if (endint_ && !sacpst) {
        state_say(" %%WARNING for Complementarity " + name + component_text() + ":" + nl + "   Post-sim state ",
                  state_int(stpst_), " is not very accurate." + nl + "   [Difference from expected value is ",
                  state_real(pstdiff), ".]");
        base::zvwrn("in", 1, "accuracy");
        base::set_errmes(errmes_, "W-At least one post-sim state not very accurate");
    }
    // Where in the step the state changed.
    double stfrac = 1.0;
    // Runs before the report below, which prints the fraction, and it updates the shared smallest
    // fraction as well.
    if (endstp_ && stpst_ != stpre_ && !step_fraction(stfrac)) return false;
    // Counts, and the accurate run's closure.
    states_[static_cast<std::size_t>(stpre_ - 1)][static_cast<std::size_t>(stpst_ - 1)] += 1;
    if (doclsh_ && !accurate_run_closure()) return false;
    // Counted for the other actions too, but redo_decision is what uses the total, after
    // "end-step".
    if (stpst_ != stpre_) cp.nstch += 1;
    // The state-change report.
    if (endstp_ && stpst_ != stpre_) {
        state_say(" [Complementarity " + name + component_text() + ":" + nl + "   State change from ",
                  state_int(stpre_), " to ", state_int(stpst_),
                  " during this step." + nl + "    Occurs after ", state_real(static_cast<float>(stfrac)),
                  " part of the step.]");
        if (cp.cpdoap) cp.cpstatechthisstep = true;
    }
    // The checks after an accurate run or the simulation.
    if ((endint_ || pstsim_) && !end_checks()) return false;
    // Comes after the checks, which leave the values untouched, so the array is filled even for a
    // component that failed them.
    if (pstsim_ && !fill_state_array()) return false;
    return true;
}

void state_call::summary() const {
    const auto& s = states_;
    const auto at = [&](int i, int j) { return s[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]; };
    // Column sums of the table, so these are totals by post state.
    const std::array<std::int32_t, 3> tot{at(1, 1) + at(2, 1) + at(3, 1), at(1, 2) + at(2, 2) + at(3, 2),
                                          at(1, 3) + at(2, 3) + at(3, 3)};
    const std::string nl(state_nl);
    const auto num = [](std::int32_t v) { return state_int(v); };
    // Types L and U have two states each, a and b: 1 and 2, or 2 and 3.
    int sa = 0;
    int sb = 0;
    std::int32_t changes = 0;
    switch (a_.cptp) {
        case 'L': sa = 1, sb = 2; break;
        case 'U': sa = 2, sb = 3; break;
        case 'B': changes = at(1, 2) + at(1, 3) + at(2, 1) + at(2, 3) + at(3, 1) + at(3, 2); break;
        // A type without known bounds has no pair of states to report, so nothing is printed.
        default: return;
    }
    const std::string a = std::to_string(sa);
    const std::string b = std::to_string(sb);
    // For L and U just two cells can hold changes. With type L, 3 components going from 1 to 2 and
    // 2 going back give 5 changes.
    if (sa != 0) changes = at(sa, sb) + at(sb, sa);
    if (changes > 0 && sa != 0) {
        state_say("  [Are ", num(at(sa, sb)), " changing from state " + a + " to state " + b + ", and" + nl + "       ",
                  num(at(sb, sa)), " changing from state " + b + " to state " + a + ".]");
        state_say("  [Are ", num(at(sa, sa)), " remaining unchanged in state " + a + ", and" + nl + "       ",
                  num(at(sb, sb)), " remaining unchanged in state " + b + ".]");
        state_say("  [Total numbers in post-sim states " + a + " and " + b + " are" + nl + "    ",
                  num(tot[static_cast<std::size_t>(sa - 1)]), " and ", num(tot[static_cast<std::size_t>(sb - 1)]),
                  " respectively.]");
        return;
    }
    // Only type B gets here with changes, since the two-state types have returned above.
    if (changes > 0) {
        state_say("  [Are ", num(at(1, 2)), " changing from state 1 to state 2, and" + nl + "       ", num(at(1, 3)),
                  " changing from state 1 to state 3.]");
        state_say("  [Are ", num(at(2, 1)), " changing from state 2 to state 1, and" + nl + "       ", num(at(2, 3)),
                  " changing from state 2 to state 3.]");
        state_say("  [Are ", num(at(3, 1)), " changing from state 3 to state 1, and" + nl + "       ", num(at(3, 2)),
                  " changing from state 3 to state 2.]");
        state_say("  [Numbers remaining unchanged in states 1,2 and 3 are" + nl + "    ", num(at(1, 1)), ", ",
                  num(at(2, 2)), " and " + state_digits(at(3, 3)) + " respectively.]");
        state_say("  [Total numbers in post-sim states 1,2 and 3 are" + nl + "    ", num(tot[0]), ", ", num(tot[1]),
                  " and " + state_digits(tot[2]) + " respectively.]");
        return;
    }
    base::zv_to_out_1("t", 0, "  [Are no state changes.]");
    // Without changes the table has entries on its diagonal alone, so the post totals are also the
    // pre totals and serve for both.
    if (sa != 0) {
        state_say("  [Total numbers in pre- and post-sim states " + a + " and " + b + " are" + nl + "    ",
                  num(tot[static_cast<std::size_t>(sa - 1)]), " and ", num(tot[static_cast<std::size_t>(sb - 1)]),
                  " respectively.]");
    } else {
        state_say("  [Total numbers in pre- and post-sim states 1,2 and 3 are" + nl + "    ", num(tot[0]), ", ",
                  num(tot[1]), " and " + state_digits(tot[2]) + " respectively.]");
    }
}

void state_call::initial_states() const {
    // Row sums, in contrast to summary: these count components by the state they started in.
    const auto row = [&](std::size_t i) { return states_[i][0] + states_[i][1] + states_[i][2]; };
    const std::string nl(state_nl);
    const std::string head = " [Complementarity " + name_ +
                             ". Numbers initially in states" + nl + "  ";
    switch (a_.cptp) {
        case 'L':
            state_say(head + "1 and 2 are ", state_int(row(0)), " and ", state_int(row(1)), " respectively.]");
            break;
        case 'U':
            state_say(head + "2 and 3 are ", state_int(row(1)), " and ", state_int(row(2)), " respectively.]");
            break;
        case 'B':
            state_say(head + "1, 2 and 3 are " + state_digits(row(0)) + ", ", state_int(row(1)), " and ",
                      state_int(row(2)), " respectively.]");
            break;
        default: break;
    }
}

// Taken once per step, after the last complementarity, when cp holds the smallest fraction and the
// number of changes over all of them.
void state_call::redo_decision() const {
    if (cp.cprdos) {
        // A redone step is accepted once some state changes in it; until then
        // it is lengthened a little and redone again.
        if (cp.nstch >= 1 || base::kydebg.on(187)) {
            cp.cprdos = false;
            cp.cprds2 = false;
        } else {
            // cprdos stays set along with this flag, so the next pass is again treated as a redone
            // step.
            cp.cprds2 = true;
            base::zv_to_out_1("t", 0,
                              std::string(state_nl) + " No state change when redoing this step." +
                                  std::string(state_nl) +
                                  " Will increase step length slightly and redo the step again.");
        }
        return;
    }
    // A redo needs a crossing clearly before the end of the step (0.4 qualifies, 0.9995 does not),
    // a step still long enough to divide, and the cprsar option. Debug option 189 raises the
    // shortest length tenfold, from 1.0E-5 to 1.0E-4.
    const bool redo = cp.cpslfr < static_cast<double>(state_redo_below) &&
                      cp.cpslen > static_cast<double>(state_min_length) &&
                      (!base::kydebg.on(189) || cp.cpslen > static_cast<double>(state_min_length_189)) &&
                      startup::cmf_options.cprsar;
    if (!redo) return;
    cp.cprdos = true;
    cp.cprds2 = false;
    // The margin carries the shortened step slightly beyond the crossing, so that the change of
    // state can appear in it: 0.4 becomes 0.4001, and 0.4003 with option 192 as well. Option 183
    // leaves out the first margin.
    if (!base::kydebg.on(183)) cp.cpslfr = cp.cpslfr + static_cast<double>(state_redo_margin);
    if (base::kydebg.on(192)) cp.cpslfr = cp.cpslfr + static_cast<double>(state_redo_margin_192);
}

void state_call::run() {
    if (!start()) return;
    // Components with the first argument varying fastest.
    const auto& n = a_.n;
    const auto& d = a_.d;
    std::array<std::int32_t, 7> k{};
    cmpno_ = 0;
    for (k[6] = 1; k[6] <= n[6]; ++k[6]) {
        for (k[5] = 1; k[5] <= n[5]; ++k[5]) {
            for (k[4] = 1; k[4] <= n[4]; ++k[4]) {
                for (k[3] = 1; k[3] <= n[3]; ++k[3]) {
                    for (k[2] = 1; k[2] <= n[2]; ++k[2]) {
                        for (k[1] = 1; k[1] <= n[1]; ++k[1]) {
                            for (k[0] = 1; k[0] <= n[0]; ++k[0]) {
                                std::int64_t index = 0;
                                for (int i = 6; i >= 0; --i) {
                                    // Builds the 0-based place from the last argument down to the
                                    // first, using the declared sizes d. With d = 5, 3 and n = 4,
                                    // 3, component (2, 3) is at 2 * 5 + 1 = 11, while its cmpno_
                                    // is 2 * 4 + 2 = 10.
                                    index = index * d[static_cast<std::size_t>(i)] + (k[static_cast<std::size_t>(i)] - 1);
                                }
                                ++cmpno_;
                                if (!visit_component(index)) return;
                            }
                        }
                    }
                }
            }
        }
    }
    // cpacpr is read only under endint_, for which start has checked the pointer. After an
    // accurate run the summary appears on request or when some problem has been flagged.
    if (doclsh_ || pstsim_ || (endint_ && (a_.wrsmei || *a_.cpacpr))) summary();
    // Must precede redo_decision, which changes cprdos: the flag still tells whether this pass was
    // itself a redo, so the first step's listing is not printed again when it is redone.
    if (endstp_ && a_.kstep == 1 && !cp.cprdos) initial_states();
    if (endstp_ && a_.cpno == a_.numcp) redo_decision();
}

}  // namespace

void kycps1(const kycps1_args& a, std::string& errmes) {
    BRANTEL_CALLINFO("KYCPS1");
    state_call call(a, errmes);
    call.run();
}

}  // namespace complementarity
