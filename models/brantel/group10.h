// Formula group 10 of the Brantel model: the last fourteen coefficients that
// condensing the model introduced, C00181 to C00194. Each statement routine
// computes one of them from model coefficients, the condensation
// coefficients of group 9 and, from C00188 on, earlier ones of this group;
// m00010 (groups.h) calls them in this order. Exposed for tests, which run one
// routine at a time through formulas::run_statement.
#pragma once

#include "formulas/statements.h"

namespace model::brantel {

// The statements of group 10: statement number, routine number, the
// coefficient's name; no model-file line (introduced during condensation), no
// division defaults.
inline constexpr formulas::statement_info kS00175{950, 175, "C00181", 0, false, false};
inline constexpr formulas::statement_info kS00176{952, 176, "C00182", 0, false, false};
inline constexpr formulas::statement_info kS00177{954, 177, "C00183", 0, false, false};
inline constexpr formulas::statement_info kS00178{956, 178, "C00184", 0, false, false};
inline constexpr formulas::statement_info kS00179{958, 179, "C00185", 0, false, false};
inline constexpr formulas::statement_info kS00180{960, 180, "C00186", 0, false, false};
inline constexpr formulas::statement_info kS00181{962, 181, "C00187", 0, false, false};
inline constexpr formulas::statement_info kS00182{964, 182, "C00188", 0, false, false};
inline constexpr formulas::statement_info kS00183{966, 183, "C00189", 0, false, false};
inline constexpr formulas::statement_info kS00184{968, 184, "C00190", 0, false, false};
inline constexpr formulas::statement_info kS00185{970, 185, "C00191", 0, false, false};
inline constexpr formulas::statement_info kS00186{972, 186, "C00192", 0, false, false};
inline constexpr formulas::statement_info kS00187{974, 187, "C00193", 0, false, false};
inline constexpr formulas::statement_info kS00188{976, 188, "C00194", 0, false, false};

void s00175(formulas::formula_state& f);  // C00181(g)
void s00176(formulas::formula_state& f);  // C00182(g)
void s00177(formulas::formula_state& f);  // C00183(g)
void s00178(formulas::formula_state& f);  // C00184(g,n)
void s00179(formulas::formula_state& f);  // C00185(g,n)
void s00180(formulas::formula_state& f);  // C00186(g,n)
void s00181(formulas::formula_state& f);  // C00187(g,n)
void s00182(formulas::formula_state& f);  // C00188(g)
void s00183(formulas::formula_state& f);  // C00189(g)
void s00184(formulas::formula_state& f);  // C00190(g)
void s00185(formulas::formula_state& f);  // C00191(g)
void s00186(formulas::formula_state& f);  // C00192(g,n,m)
void s00187(formulas::formula_state& f);  // C00193(g,n)
void s00188(formulas::formula_state& f);  // C00194(g,n)

}  // namespace model::brantel
