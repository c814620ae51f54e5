// What a model's backsolve group is made of. After the solve of
// each step the group recovers, one variable at a time and in a fixed order,
// every variable that condensation eliminated, from the equation that
// eliminated it. A row of the group is the echo line, the backsolve in its
// frame (timing, call stack, arithmetic context, the checks before and
// after) and the low-memory hook kychmemaftig; every row runs whenever the
// group runs.
//
// Nothing here names a model.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/backsolve_groups.h"

namespace formulas {

using model::backsolve_group_context;

// The computation of one backsolve: stores every component of its variable.
using backsolve_routine = void (*)();

// The fixed facts of one backsolve.
struct backsolve_info {
    backsolve_routine routine = nullptr;
    std::string_view variable;         // p_...
    std::string_view equation;         // E_...
    std::int32_t statement = 0;        // the equation's statement number
    std::int32_t equation_number = 0;
    std::int32_t variable_number = 0;  // also the number of its array
};

// The echo line of a row (with echo1): " Backsolving for variable '<p_X>
// using equation '<E_Y>'" -- no quote closes the variable's name.
std::string backsolve_echo_line(const backsolve_info& s);

// One backsolve in its frame.
void backsolve(const backsolve_info& s, const backsolve_group_context& ctx, std::string& errmes);

// One row of a backsolve group: the echo line when echo1, the backsolve,
// then kychmemaftig(statement).
void backsolve_row(const backsolve_info& s, const backsolve_group_context& ctx, std::string& errmes);

}  // namespace formulas
