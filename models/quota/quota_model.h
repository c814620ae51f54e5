// The complementarity model "quota": a small model with one lower-bounded and
// one upper-bounded complementarity over the set COM of two goods, whose
// answer is known in closed form (models/quota/quota.desc gives its tables).
//
//   QUOTA (lower bound 1 on TQ): Q = AQ PW / TQ, EQ = QMAX - Q;
//     TQ > 1 => EQ = 0, TQ = 1 => EQ >= 0. After PW rises to PW1:
//     Q1 = min(AQ PW1, QMAX), TQ1 = max(1, AQ PW1 / QMAX).
//   CEIL (upper bound 1.1 on P): S = AS P, D = B / P, EC = S - D;
//     P < 1.1 => EC = 0, P = 1.1 => EC <= 0. After B rises to B1:
//     P1 = min(sqrt(B1 / AS), 1.1).
//
// Formula group 1 (m00001) carries out the set, the reads and the seven
// formulas, two of which (SQ, SC) give each component's state as the
// state-tracking routine tests it, and two of which (EQ, EC, the levels of
// the complementarity expressions) are initial formulas, run in the first
// pass and then carried by their updates; equation group 1 (m00002) builds the
// seven condensed equations, computing the six submatrices of E_QUOTA and
// E_CEIL that depend on the states by reading SQ and SC row by row, and
// taking the others from the statement records; update group 1
// (m00003) moves PW, TQ, B and P by their percentage changes and the
// complementarity expressions EQ and EC by their changes. There are no
// backsolves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "equations/submatrix_runtime.h"
#include "formulas/statements.h"
#include "formulas/update_statements.h"
#include "model/model_procedures.h"

namespace model::quota {

// Numbers of the model's tables, as quota.desc gives them.
inline constexpr std::int32_t kCom = 1;  // set COM = {G1, G2}

// Coefficients.
inline constexpr std::int32_t kPW = 1;    // world price (read, updated)
inline constexpr std::int32_t kTQ = 2;    // power of the quota rent (read, updated)
inline constexpr std::int32_t kAQ = 3;    // supply slope (read)
inline constexpr std::int32_t kQMAX = 4;  // quota (read)
inline constexpr std::int32_t kQ = 5;     // quantity supplied
inline constexpr std::int32_t kEQ = 6;    // slack of the quota
inline constexpr std::int32_t kSQ = 7;    // state of QUOTA: 1 or 2
inline constexpr std::int32_t kB = 8;     // demand shifter (read "BD", updated)
inline constexpr std::int32_t kP = 9;     // price (read "PP", updated)
inline constexpr std::int32_t kAS = 10;   // supply slope (read)
inline constexpr std::int32_t kS = 11;    // supply
inline constexpr std::int32_t kD = 12;    // demand
inline constexpr std::int32_t kEC = 13;   // excess supply
inline constexpr std::int32_t kSC = 14;   // state of CEIL: 2 or 3

// Variables (all condensed; 12 is scalar, the others over COM).
inline constexpr std::int32_t kpPW = 1;
inline constexpr std::int32_t kpTQ = 2;
inline constexpr std::int32_t kpQ = 3;
inline constexpr std::int32_t kcEQ = 4;
inline constexpr std::int32_t kdQUOTA = 5;
inline constexpr std::int32_t kpB = 6;
inline constexpr std::int32_t kpP = 7;
inline constexpr std::int32_t kpS = 8;
inline constexpr std::int32_t kpD = 9;
inline constexpr std::int32_t kcEC = 10;
inline constexpr std::int32_t kdCEIL = 11;
inline constexpr std::int32_t kDelComp = 12;  // "$del_Comp"

// Equations (all condensed, all over COM).
inline constexpr std::int32_t kE_Q = 1;
inline constexpr std::int32_t kE_QUOTA_E = 2;  // "E_QUOTA@E"
inline constexpr std::int32_t kE_QUOTA = 3;
inline constexpr std::int32_t kE_S = 4;
inline constexpr std::int32_t kE_D = 5;
inline constexpr std::int32_t kE_CEIL_E = 6;   // "E_CEIL@E"
inline constexpr std::int32_t kE_CEIL = 7;

// The bounds of the two complementarities, as their texts "1" and "1.1"
// convert to 4-byte reals.
inline constexpr float kQuotaLower = 1.0F;
inline constexpr float kCeilUpper = 1.1F;

// The formulas, s00001 to s00007, in model order.
void s00001(formulas::formula_state& f);  // Q(c)  = AQ(c) * PW(c) / TQ(c)
void s00002(formulas::formula_state& f);  // EQ(c) = QMAX(c) - Q(c)
void s00003(formulas::formula_state& f);  // SQ(c) = the state of QUOTA
void s00004(formulas::formula_state& f);  // S(c)  = AS(c) * P(c)
void s00005(formulas::formula_state& f);  // D(c)  = B(c) / P(c)
void s00006(formulas::formula_state& f);  // EC(c) = S(c) - D(c)
void s00007(formulas::formula_state& f);  // SC(c) = the state of CEIL

// The states as the formulas SQ and SC compute them, in 4-byte arithmetic:
// the difference of the variable and the expression formed as a float and
// compared in double with the bound.
float quota_state(float tq, float eq);  // 1 (TQ at its bound) or 2
float ceil_state(float p, float ec);    // 2 (EC zero) or 3 (P at its bound)

// The submatrix routines of equation group 1 that depend on the states, read
// row by row from SQ and SC (row c of each equation over COM; an entry that
// the row's state leaves out is 0, kept only when zeros are kept):
void s00008(equations::submatrix_state& s);  // E_QUOTA p_TQ: TQ (state 1)
void s00009(equations::submatrix_state& s);  // E_QUOTA c_EQ: 100 (state 2)
void s00010(equations::submatrix_state& s);  // E_QUOTA $del_Comp: -100 (1 - TQ) (state 1), 100 EQ (state 2)
void s00011(equations::submatrix_state& s);  // E_CEIL p_P: P (state 3)
void s00012(equations::submatrix_state& s);  // E_CEIL c_EC: 100 (state 2)
void s00013(equations::submatrix_state& s);  // E_CEIL $del_Comp: 100 EC (state 2), -100 (1.1 - P) (state 3)
// Every other submatrix comes from the stored records:
//   E_Q:       p_Q Q, p_PW -Q, p_TQ Q
//   E_QUOTA@E: c_EQ 100, p_Q Q
//   E_QUOTA:   d_QUOTA 100 (after the three above)
//   E_S:       p_S 1, p_P -1
//   E_D:       p_D 1, p_B -1, p_P 1
//   E_CEIL@E:  c_EC 100, p_S -S, p_D D
//   E_CEIL:    d_CEIL 100 (after the three above)

// The change updates of the complementarity expressions (the others follow
// the levels rule): EQ by c_EQ, EC by c_EC.
void s00014(formulas::update_state& u);
void s00015(formulas::update_state& u);

// The group drivers.
void m00001(formula_group_context& ctx, std::string& errmes);
void m00002(equation_group_context& ctx, std::string& errmes);
void m00003(update_group_context& ctx, std::string& errmes);

// The number of the statement of kind `kind` ("fm", "eq", "ud", ...) whose
// entry in the table of its kind is tbn; a statement the table lacks is a
// program error naming it.
std::int32_t statement_of(std::string_view kind, std::int32_t tbn);

// The quota model: its identity, its storage (worked out from its tables),
// its formula, equation and update groups.
std::unique_ptr<model_procedures> make_quota_model();

}  // namespace model::quota
