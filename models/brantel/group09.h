// Formula group 9 of the Brantel model: the first 25 coefficients that the
// condensation of the model introduced, C00156 to C00180, one statement
// routine each (s00150 to s00174), and their driver m00009. The statement
// table and the routines are exposed so that tests can run one routine
// through formulas::run_statement.
#pragma once

#include <array>

#include "formulas/statements.h"

namespace model::brantel {

void s00150(formulas::formula_state& f);
void s00151(formulas::formula_state& f);
void s00152(formulas::formula_state& f);
void s00153(formulas::formula_state& f);
void s00154(formulas::formula_state& f);
void s00155(formulas::formula_state& f);
void s00156(formulas::formula_state& f);
void s00157(formulas::formula_state& f);
void s00158(formulas::formula_state& f);
void s00159(formulas::formula_state& f);
void s00160(formulas::formula_state& f);
void s00161(formulas::formula_state& f);
void s00162(formulas::formula_state& f);
void s00163(formulas::formula_state& f);
void s00164(formulas::formula_state& f);
void s00165(formulas::formula_state& f);
void s00166(formulas::formula_state& f);
void s00167(formulas::formula_state& f);
void s00168(formulas::formula_state& f);
void s00169(formulas::formula_state& f);
void s00170(formulas::formula_state& f);
void s00171(formulas::formula_state& f);
void s00172(formulas::formula_state& f);
void s00173(formulas::formula_state& f);
void s00174(formulas::formula_state& f);

// The statements of group 9: statement number, routine number, the
// coefficient's name; no model-file line (introduced during condensation), no
// division defaults. Statement k (0 to 24) has statement number 900 + 2k,
// routine number 150 + k and writes coefficient 156 + k.
inline constexpr formulas::statement_info kS00150{900, 150, "C00156", 0, false, false};
inline constexpr formulas::statement_info kS00151{902, 151, "C00157", 0, false, false};
inline constexpr formulas::statement_info kS00152{904, 152, "C00158", 0, false, false};
inline constexpr formulas::statement_info kS00153{906, 153, "C00159", 0, false, false};
inline constexpr formulas::statement_info kS00154{908, 154, "C00160", 0, false, false};
inline constexpr formulas::statement_info kS00155{910, 155, "C00161", 0, false, false};
inline constexpr formulas::statement_info kS00156{912, 156, "C00162", 0, false, false};
inline constexpr formulas::statement_info kS00157{914, 157, "C00163", 0, false, false};
inline constexpr formulas::statement_info kS00158{916, 158, "C00164", 0, false, false};
inline constexpr formulas::statement_info kS00159{918, 159, "C00165", 0, false, false};
inline constexpr formulas::statement_info kS00160{920, 160, "C00166", 0, false, false};
inline constexpr formulas::statement_info kS00161{922, 161, "C00167", 0, false, false};
inline constexpr formulas::statement_info kS00162{924, 162, "C00168", 0, false, false};
inline constexpr formulas::statement_info kS00163{926, 163, "C00169", 0, false, false};
inline constexpr formulas::statement_info kS00164{928, 164, "C00170", 0, false, false};
inline constexpr formulas::statement_info kS00165{930, 165, "C00171", 0, false, false};
inline constexpr formulas::statement_info kS00166{932, 166, "C00172", 0, false, false};
inline constexpr formulas::statement_info kS00167{934, 167, "C00173", 0, false, false};
inline constexpr formulas::statement_info kS00168{936, 168, "C00174", 0, false, false};
inline constexpr formulas::statement_info kS00169{938, 169, "C00175", 0, false, false};
inline constexpr formulas::statement_info kS00170{940, 170, "C00176", 0, false, false};
inline constexpr formulas::statement_info kS00171{942, 171, "C00177", 0, false, false};
inline constexpr formulas::statement_info kS00172{944, 172, "C00178", 0, false, false};
inline constexpr formulas::statement_info kS00173{946, 173, "C00179", 0, false, false};
inline constexpr formulas::statement_info kS00174{948, 174, "C00180", 0, false, false};

// One statement of the group: its fixed facts and its routine.
struct group09_statement {
    formulas::statement_info info;
    formulas::statement_routine routine;
};

// The group's statements in driver order.
inline constexpr std::array<group09_statement, 25> group09_statements{{
    {kS00150, s00150},
    {kS00151, s00151},
    {kS00152, s00152},
    {kS00153, s00153},
    {kS00154, s00154},
    {kS00155, s00155},
    {kS00156, s00156},
    {kS00157, s00157},
    {kS00158, s00158},
    {kS00159, s00159},
    {kS00160, s00160},
    {kS00161, s00161},
    {kS00162, s00162},
    {kS00163, s00163},
    {kS00164, s00164},
    {kS00165, s00165},
    {kS00166, s00166},
    {kS00167, s00167},
    {kS00168, s00168},
    {kS00169, s00169},
    {kS00170, s00170},
    {kS00171, s00171},
    {kS00172, s00172},
    {kS00173, s00173},
    {kS00174, s00174},
}};

}  // namespace model::brantel
