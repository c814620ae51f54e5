// Formula group 8 of the Brantel model: the last region set of grid cells
// (CAS), and the two post-simulation result tables pctResults and
// postResults, whose eleven columns per grid cell hold the percentage changes
// and the levels of six quantities of the model.
#pragma once

#include "formulas/statements.h"

namespace model::brantel {

inline constexpr formulas::statement_info kS00127{770, 127, "CAS", 1813, true, false};
inline constexpr formulas::statement_info kS00128{779, 128, "pctResults", 1831, false, false};
inline constexpr formulas::statement_info kS00129{780, 129, "pctResults", 1832, false, false};
inline constexpr formulas::statement_info kS00130{781, 130, "pctResults", 1833, false, false};
inline constexpr formulas::statement_info kS00131{782, 131, "pctResults", 1834, false, false};
inline constexpr formulas::statement_info kS00132{783, 132, "pctResults", 1835, false, false};
inline constexpr formulas::statement_info kS00133{784, 133, "pctResults", 1836, false, false};
inline constexpr formulas::statement_info kS00134{785, 134, "pctResults", 1837, false, false};
inline constexpr formulas::statement_info kS00135{786, 135, "pctResults", 1838, false, false};
inline constexpr formulas::statement_info kS00136{787, 136, "pctResults", 1839, false, false};
inline constexpr formulas::statement_info kS00137{788, 137, "pctResults", 1840, false, false};
inline constexpr formulas::statement_info kS00138{789, 138, "pctResults", 1841, false, false};
inline constexpr formulas::statement_info kS00139{791, 139, "postResults", 1844, false, false};
inline constexpr formulas::statement_info kS00140{792, 140, "postResults", 1845, false, false};
inline constexpr formulas::statement_info kS00141{793, 141, "postResults", 1846, false, false};
inline constexpr formulas::statement_info kS00142{794, 142, "postResults", 1847, false, false};
inline constexpr formulas::statement_info kS00143{795, 143, "postResults", 1848, false, false};
inline constexpr formulas::statement_info kS00144{796, 144, "postResults", 1849, false, false};
inline constexpr formulas::statement_info kS00145{797, 145, "postResults", 1850, false, false};
inline constexpr formulas::statement_info kS00146{798, 146, "postResults", 1851, false, false};
inline constexpr formulas::statement_info kS00147{799, 147, "postResults", 1852, false, false};
inline constexpr formulas::statement_info kS00148{800, 148, "postResults", 1853, false, false};
inline constexpr formulas::statement_info kS00149{801, 149, "postResults", 1854, false, false};

void s00127(formulas::formula_state& f);  // set CAS: flags in subset 48, compared with e[49]

// pctResults(g, column) from c00152, c00153 and the percentage-change variables.
void s00128(formulas::formula_state& f);  // column 1 = c00152(g)
void s00129(formulas::formula_state& f);  // column 2 = c00153(g)
void s00130(formulas::formula_state& f);  // column 3 = p_QLANDgl(g, e[4])
void s00131(formulas::formula_state& f);  // column 4 = p_QLANDgl(g, e[5])
void s00132(formulas::formula_state& f);  // column 5 = p_QCROPgl(g, e[4])
void s00133(formulas::formula_state& f);  // column 6 = p_QCROPgl(g, e[5])
void s00134(formulas::formula_state& f);  // column 7 = p_zQLABORgl(g, e[4])
void s00135(formulas::formula_state& f);  // column 8 = p_zQLABORgl(g, e[5])
void s00136(formulas::formula_state& f);  // column 11 = p_zQSGWg(g)
void s00137(formulas::formula_state& f);  // column 9 = p_zQGRDg(g)
void s00138(formulas::formula_state& f);  // column 10 = p_zQSRFg(g)

// postResults(g, column) from c00152, c00153 and the levels coefficients.
void s00139(formulas::formula_state& f);  // column 1 = c00152(g)
void s00140(formulas::formula_state& f);  // column 2 = c00153(g)
void s00141(formulas::formula_state& f);  // column 3 = QLANDgl(g, e[4])
void s00142(formulas::formula_state& f);  // column 4 = QLANDgl(g, e[5])
void s00143(formulas::formula_state& f);  // column 5 = QCROPgl(g, e[4])
void s00144(formulas::formula_state& f);  // column 6 = QCROPgl(g, e[5])
void s00145(formulas::formula_state& f);  // column 7 = zQLABORgl(g, e[4])
void s00146(formulas::formula_state& f);  // column 8 = zQLABORgl(g, e[5])
void s00147(formulas::formula_state& f);  // column 11 = zQSGWg(g)
void s00148(formulas::formula_state& f);  // column 9 = zQGRDg(g)
void s00149(formulas::formula_state& f);  // column 10 = zQSRFg(g)

}  // namespace model::brantel
