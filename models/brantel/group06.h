// Formula group 6 of the Brantel model: the labour total by region and the
// first eight region sets of grid cells, each the cells that the region
// mapping (integer coefficient 1) sends to one named region.
#pragma once

#include "formulas/statements.h"

namespace model::brantel {

inline constexpr formulas::statement_info kS00110{683, 110, "zQLABORr", 1786, false, false};
inline constexpr formulas::statement_info kS00111{690, 111, "EEU", 1797, true, false};
inline constexpr formulas::statement_info kS00112{695, 112, "NAF", 1798, true, false};
inline constexpr formulas::statement_info kS00113{700, 113, "SSA", 1799, true, false};
inline constexpr formulas::statement_info kS00114{705, 114, "SAM", 1800, true, false};
inline constexpr formulas::statement_info kS00115{710, 115, "BRA", 1801, true, false};
inline constexpr formulas::statement_info kS00116{715, 116, "AUS", 1802, true, false};
inline constexpr formulas::statement_info kS00117{720, 117, "EUR", 1803, true, false};
inline constexpr formulas::statement_info kS00118{725, 118, "SAS", 1804, true, false};

void s00110(formulas::formula_state& f);  // zQLABORr(r) = sum(l: zQLABORrl(r, l))
void s00111(formulas::formula_state& f);  // set EEU: flags in subset 16, compared with e[17]
void s00112(formulas::formula_state& f);  // set NAF: subsets 18, 19
void s00113(formulas::formula_state& f);  // set SSA: subsets 20, 21
void s00114(formulas::formula_state& f);  // set SAM: subsets 22, 23
void s00115(formulas::formula_state& f);  // set BRA: subsets 24, 25
void s00116(formulas::formula_state& f);  // set AUS: subsets 26, 27
void s00117(formulas::formula_state& f);  // set EUR: subsets 28, 29
void s00118(formulas::formula_state& f);  // set SAS: subsets 30, 31

}  // namespace model::brantel
