// The values and checks of one complementarity that the state routine needs
// for one examining action: its description decoded from the complementarity
// tables, the check that its variables are in the condensed system and that
// its coefficients range over its sets in its own element order, its sizes,
// the pre and post values of its variable, expression and bounds collected
// into one work vector of 8-byte reals, and at the first step of an
// approximate run the check of the closure and shocks against it. Also
// kycplv, which fetches the pre-simulation levels values of the variable
// whose levels a coefficient holds.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/component_syntax.h"

namespace complementarity {

// The five points of a simulation at which the complementarities are examined.
enum class cp_action { acc, end_step, end_subint, end, rep_states };

// The action named by word (trailing blanks do not count); false for any
// other word.
bool cp_action_from(std::string_view word, cp_action& action);

// The eight sections of the work vector, in the order the state routine
// receives them.
enum cp_section : int { sec_var_pre, sec_exp_pre, sec_var_post, sec_exp_post, sec_lb_pre, sec_ub_pre,
                        sec_lb_post, sec_ub_post };

// Everything the preparation of one complementarity works out.
struct prepared_complementarity {
    std::int32_t kcp = 0;
    char cptp = ' ', cplbtp = ' ', cpubtp = ' ';
    std::string cpname = std::string(20, ' ');  // 20 characters, blank-padded
    float cplbr0 = 0.0F, cpubr0 = 0.0F;         // scalar bounds, 0 unless "s"
    std::int32_t lcsn = 0, ucsn = 0;            // array bound coefficients
    bool lblevv = false, ublevv = false;        // the bound coefficient holds a variable's levels
    std::int32_t lbcvn = 0, ubcvn = 0;          // that variable's count of condensed variables
    std::int32_t vcsn = 0, ecsn = 0;            // levels coefficients of the variable and the expression
    std::int32_t acdim = 0;                     // number of arguments
    std::array<std::int32_t, 15> esizes{}, edims{};
    std::int32_t esize = 0, prodedims = 0;
    std::int32_t vsize = 0, lsize = 0, usize = 0;
    std::int32_t cpvcvn = 0, cpecvn = 0, cpdcvn = 0, ldcvn = 0, udcvn = 0;
    // The work vector (8 x prodedims entries), its last position filled, and
    // the 1-based first position of each section (1 for a section the action
    // does not fill).
    std::vector<double> rcmemx;
    std::int32_t tprcmx = 0;
    std::array<std::int32_t, 8> section_start{1, 1, 1, 1, 1, 1, 1, 1};
    // The CPINFO array: 10 or 8 x prodedims entries at "end", else one.
    std::vector<float> starr;

    // Section s as the state routine reads it: esize values from its start.
    std::span<const double> section(cp_section s) const;
};

// What one examining call shares among its complementarities.
struct preparation_context {
    cp_action action = cp_action::acc;
    std::int32_t kstep = 0;
    std::string_view caller = "ky";             // passed to the value copies
    std::span<std::int32_t> cmpwk1;              // component work list, mmcomp entries
    const input::component_tables* sets = nullptr;  // the sets and subset maps, for component matching
    std::span<const char> xnenv, shenv;         // column flags (first-step closure and shock checks)
    // The levels values before what is judged, for the pre values of "acc",
    // "end-subint" and "end" (the layout of kycplv's levar).
    std::span<const float> prelev;
};

// Prepares complementarity kcp for the action. Returns false when a stop
// returned (recovery mode); the failed check has then written nothing.
bool prepare_complementarity(const preparation_context& ctx, std::int32_t kcp, prepared_complementarity& p,
                             std::string& errmes);

// The number of variables with status "c" from the first variable up to and
// including variable vcno (its number among the condensed variables when it
// is one of them). A number outside the variable table stops the run.
std::int32_t condensed_number(std::int32_t vcno, std::string& errmes);

// Writes ncomp pre-simulation levels values of the variable whose levels
// coefficient is csno into rcmemx(rcmxsk + 1 .. rcmxsk + ncomp) (1-based):
// with cmpres the components cmpwk1(1..ncomp) of the variable, else its
// first ncomp components. levar holds, for each variable in variable order
// whose status is "c" or "b" and which has a levels coefficient, its
// components one after another; the variable and coefficient tables are the
// model's (model_tables::vc, model_tables::cs).
void kycplv(std::int32_t csno, bool cmpres, std::int32_t ncomp, std::span<const float> levar,
            std::span<double> rcmemx, std::int32_t rcmxsk, std::span<const std::int32_t> cmpwk1,
            std::string& errmes);

}  // namespace complementarity
