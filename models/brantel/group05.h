// Formula group 5 of the Brantel model: the water and yield ratios by
// region, the groundwater and surface-water quantities and their virtual
// (export-share) parts summed to markets and regions, and the labour
// quantities derived from the job rate of each market. Every formula runs
// under the first-pass gate.
#pragma once

#include "formulas/statements.h"

namespace model::brantel {

// No division default is in force for any formula of this group: every zero
// divisor is an error (code 2), so none of them takes the zero-by-zero
// default, and the division-count note (both counts 0) would write nothing.
inline constexpr formulas::statement_info kS00085{569, 85, "QWAT2CROPr", 1626, false, false};
inline constexpr formulas::statement_info kS00086{571, 86, "QYIELDrl", 1629, false, false};
inline constexpr formulas::statement_info kS00087{575, 87, "SHR_EXPORTSr", 1641, false, false};
inline constexpr formulas::statement_info kS00088{616, 88, "zQSGWg", 1686, false, false};
inline constexpr formulas::statement_info kS00089{618, 89, "zQGRDm", 1689, false, false};
inline constexpr formulas::statement_info kS00090{620, 90, "zQSRFm", 1691, false, false};
inline constexpr formulas::statement_info kS00091{622, 91, "zQSGWm", 1693, false, false};
inline constexpr formulas::statement_info kS00092{624, 92, "zQGRDr", 1695, false, false};
inline constexpr formulas::statement_info kS00093{626, 93, "zQSRFr", 1697, false, false};
inline constexpr formulas::statement_info kS00094{628, 94, "zQSGWr", 1699, false, false};
inline constexpr formulas::statement_info kS00095{630, 95, "zQGRD_VIRg", 1702, false, false};
inline constexpr formulas::statement_info kS00096{631, 96, "zQSRF_VIRg", 1704, false, false};
inline constexpr formulas::statement_info kS00097{634, 97, "zQSGW_VIRg", 1711, false, false};
inline constexpr formulas::statement_info kS00098{636, 98, "zQGRD_VIRm", 1714, false, false};
inline constexpr formulas::statement_info kS00099{638, 99, "zQSRF_VIRm", 1716, false, false};
inline constexpr formulas::statement_info kS00100{640, 100, "zQSGW_VIRm", 1718, false, false};
inline constexpr formulas::statement_info kS00101{642, 101, "zQGRD_VIRr", 1720, false, false};
inline constexpr formulas::statement_info kS00102{644, 102, "zQSRF_VIRr", 1722, false, false};
inline constexpr formulas::statement_info kS00103{646, 103, "zQSGW_VIRr", 1724, false, false};
inline constexpr formulas::statement_info kS00104{672, 104, "zQLANDm", 1760, false, false};
inline constexpr formulas::statement_info kS00105{674, 105, "zQJOB_RATEm", 1763, false, false};
inline constexpr formulas::statement_info kS00106{675, 106, "zQLABORgl", 1766, false, false};
inline constexpr formulas::statement_info kS00107{677, 107, "zQLABORml", 1774, false, false};
inline constexpr formulas::statement_info kS00108{679, 108, "zQLABORrl", 1778, false, false};
inline constexpr formulas::statement_info kS00109{681, 109, "zQLABORm", 1782, false, false};

void s00085(formulas::formula_state& f);  // QWAT2CROPr(r) = QWATSGr(r) / QCROPrl(r, e[4])
void s00086(formulas::formula_state& f);  // QYIELDrl(r, l) = QCROPrl(r, l) / QLANDrl(r, l)
void s00087(formulas::formula_state& f);  // SHR_EXPORTSr(r) = QSCROPr(r, e[9]) / sum(k: QSCROPr(r, k))
void s00088(formulas::formula_state& f);  // zQSGWg(g) = zQSRFg(g) + zQGRDg(g)
void s00089(formulas::formula_state& f);  // zQGRDm(m) = sum(g mapped to m: zQGRDg(g))
void s00090(formulas::formula_state& f);  // zQSRFm(m)
void s00091(formulas::formula_state& f);  // zQSGWm(m)
void s00092(formulas::formula_state& f);  // zQGRDr(r) = sum(g mapped to r: zQGRDg(g))
void s00093(formulas::formula_state& f);  // zQSRFr(r)
void s00094(formulas::formula_state& f);  // zQSGWr(r)
void s00095(formulas::formula_state& f);  // zQGRD_VIRg(g) = SHR_EXPORTSr(region of g) * zQGRDg(g)
void s00096(formulas::formula_state& f);  // zQSRF_VIRg(g) = SHR_EXPORTSr(region of g) * zQSRFg(g)
void s00097(formulas::formula_state& f);  // zQSGW_VIRg(g) = zQGRD_VIRg(g) + zQSRF_VIRg(g)
void s00098(formulas::formula_state& f);  // zQGRD_VIRm(m)
void s00099(formulas::formula_state& f);  // zQSRF_VIRm(m)
void s00100(formulas::formula_state& f);  // zQSGW_VIRm(m)
void s00101(formulas::formula_state& f);  // zQGRD_VIRr(r)
void s00102(formulas::formula_state& f);  // zQSRF_VIRr(r)
void s00103(formulas::formula_state& f);  // zQSGW_VIRr(r)
void s00104(formulas::formula_state& f);  // zQLANDm(m) = sum(l: sum(g mapped to m: zQLANDgl(g, l)))
void s00105(formulas::formula_state& f);  // zQJOB_RATEm(m) = zQLABORm(m) / zQLANDm(m)
void s00106(formulas::formula_state& f);  // zQLABORgl(g, l) = zQJOB_RATEm(market of g) * zQLANDgl(g, l)
void s00107(formulas::formula_state& f);  // zQLABORml(m, l) = sum(g mapped to m: zQLABORgl(g, l))
void s00108(formulas::formula_state& f);  // zQLABORrl(r, l) = sum(g mapped to r: zQLABORgl(g, l))
void s00109(formulas::formula_state& f);  // zQLABORm(m) = sum(l: zQLABORml(m, l))

}  // namespace model::brantel
