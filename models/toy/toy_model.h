// The toy model: a second, small model linked to the same libraries as
// Brantel, whose linear system can be worked out by hand (models/toy/toy.desc
// gives its equations, levels and linearised forms). Its program `toy`
// registers it; tests register it to run the library on it.
//
// Formula group 1 (m00001) carries out the set, the read of X and the four
// formulas; equation group 1 (m00002) builds the submatrices of the three
// condensed equations: the p_X submatrix of E_Y in the routine s00005, the
// other six from the statement records after BEQS.
#pragma once

#include <memory>
#include <string>

#include "equations/submatrix_runtime.h"
#include "formulas/statements.h"
#include "model/model_procedures.h"
#include "model/one_group_model.h"

namespace model::toy {

// Numbers of the toy's tables, as toy.desc gives them.
inline constexpr std::int32_t kCom = 1;  // set COM
inline constexpr std::int32_t kX = 1;    // coefficients X, Y, Z, T, S
inline constexpr std::int32_t kY = 2;
inline constexpr std::int32_t kZ = 3;
inline constexpr std::int32_t kT = 4;
inline constexpr std::int32_t kS = 5;

// The formulas: statement number, routine number, coefficient, line.
inline constexpr formulas::statement_info kS00001{6, 1, "Y", 6, false, false};
inline constexpr formulas::statement_info kS00002{8, 2, "Z", 8, false, false};
inline constexpr formulas::statement_info kS00003{10, 3, "T", 10, false, false};
inline constexpr formulas::statement_info kS00004{12, 4, "S", 12, false, false};

void s00001(formulas::formula_state& f);  // Y(c) = X(c) * X(c)
void s00002(formulas::formula_state& f);  // Z(c) = X(c) + Y(c)
void s00003(formulas::formula_state& f);  // T = sum(c, Z(c))
void s00004(formulas::formula_state& f);  // S(c) = X(c) / Z(c)

// The computed submatrix: equation E_Y (1, statement 19, condensed 1),
// variable p_X (1, condensed 1); entry -2 X(c)^2 in row c, column c.
inline constexpr equations::submatrix_info kS00005{1, 19, 1, 1, 1, "E_Y", "p_X", false};
void s00005(equations::submatrix_state& s);

// The group drivers.
void m00001(formula_group_context& ctx, std::string& errmes);
void m00002(equation_group_context& ctx, std::string& errmes);

// The toy model: its identity, its storage (worked out from its tables), its
// formula group and its equation group.
std::unique_ptr<model_procedures> make_toy_model();

// The group drivers of a model of the toy's shape: one formula group, one
// equation group, the backsolve group and one update group.
using toy_groups = one_group_drivers;
// A model of the toy's identity and storage with these group drivers (the
// toy itself and its variants).
std::unique_ptr<model_procedures> make_toy_shaped_model(const toy_groups& groups);

// The backsolve group (m00003): p_S from E_S (toy_backsolve.cpp), through
// its one routine s00006, p_S(c) = p_X(c) - p_Z(c) over COM.
void m00003(backsolve_group_context& ctx, std::string& errmes);
void s00006();
// The update group (m00004): the updated values of X (toy_update.cpp).
void m00004(update_group_context& ctx, std::string& errmes);

}  // namespace model::toy
