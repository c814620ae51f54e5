// Formula group 7 of the Brantel model: eight more region sets of grid
// cells, each the cells that the region mapping (integer coefficient 1)
// sends to one named region.
#pragma once

#include "formulas/statements.h"

namespace model::brantel {

inline constexpr formulas::statement_info kS00119{730, 119, "CCA", 1805, true, false};
inline constexpr formulas::statement_info kS00120{735, 120, "SAF", 1806, true, false};
inline constexpr formulas::statement_info kS00121{740, 121, "SEA", 1807, true, false};
inline constexpr formulas::statement_info kS00122{745, 122, "CAN", 1808, true, false};
inline constexpr formulas::statement_info kS00123{750, 123, "USA", 1809, true, false};
inline constexpr formulas::statement_info kS00124{755, 124, "CHN", 1810, true, false};
inline constexpr formulas::statement_info kS00125{760, 125, "MEA", 1811, true, false};
inline constexpr formulas::statement_info kS00126{765, 126, "JPK", 1812, true, false};

void s00119(formulas::formula_state& f);  // set CCA: flags in subset 32, compared with e[33]
void s00120(formulas::formula_state& f);  // set SAF: subsets 34, 35
void s00121(formulas::formula_state& f);  // set SEA: subsets 36, 37
void s00122(formulas::formula_state& f);  // set CAN: subsets 38, 39
void s00123(formulas::formula_state& f);  // set USA: subsets 40, 41
void s00124(formulas::formula_state& f);  // set CHN: subsets 42, 43
void s00125(formulas::formula_state& f);  // set MEA: subsets 44, 45
void s00126(formulas::formula_state& f);  // set JPK: subsets 46, 47

}  // namespace model::brantel
