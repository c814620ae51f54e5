// Formula group 2 of the Brantel model: the facts of its 21 formulas (MYX
// lines 651 to 1159) and their statement routines s00019 to s00039, which its
// driver m00002 (groups.h) calls. Exposed so that tests can run one routine
// through formulas::run_statement.
#pragma once

#include "formulas/statements.h"

namespace model::brantel {

// Statement number, routine number, coefficient, MYX line, set formula,
// division defaults. The routines whose zero denominators are always errors
// (PCROPm, PCROPr, P, PCROP, QPC, SHRQDCROPr) get no zero-by-zero default:
// with both division counts 0 the note of the two water shares' routines
// has nothing to say for them.
inline constexpr formulas::statement_info kS00019{155, 19, "QWATSRFgl", 651, false, false};
inline constexpr formulas::statement_info kS00020{156, 20, "QWATGRDgl", 652, false, false};
inline constexpr formulas::statement_info kS00021{160, 21, "SHR_SinSGgl", 661, false, true};
inline constexpr formulas::statement_info kS00022{161, 22, "SHR_GinSGgl", 664, false, true};
inline constexpr formulas::statement_info kS00023{219, 23, "VCROPm", 864, false, false};
inline constexpr formulas::statement_info kS00024{220, 24, "QCROPm", 866, false, false};
inline constexpr formulas::statement_info kS00025{221, 25, "PCROPm", 867, false, false};
inline constexpr formulas::statement_info kS00026{222, 26, "VCROPr", 869, false, false};
inline constexpr formulas::statement_info kS00027{223, 27, "QCROPr", 870, false, false};
inline constexpr formulas::statement_info kS00028{224, 28, "PCROPr", 871, false, false};
inline constexpr formulas::statement_info kS00029{225, 29, "PCROPgl", 873, false, false};
inline constexpr formulas::statement_info kS00030{252, 30, "P", 999, false, false};
inline constexpr formulas::statement_info kS00031{255, 31, "PCROP", 1003, false, false};
inline constexpr formulas::statement_info kS00032{264, 32, "QPC", 1023, false, false};
inline constexpr formulas::statement_info kS00033{274, 33, "adhocEINC", 1038, false, false};
inline constexpr formulas::statement_info kS00034{276, 34, "adhocEOP", 1042, false, false};
inline constexpr formulas::statement_info kS00035{278, 35, "EINC", 1048, false, false};
inline constexpr formulas::statement_info kS00036{280, 36, "EOP", 1053, false, false};
inline constexpr formulas::statement_info kS00037{297, 37, "PCROPr_loc", 1148, false, false};
inline constexpr formulas::statement_info kS00038{299, 38, "SHRQDCROPr", 1153, false, false};
inline constexpr formulas::statement_info kS00039{303, 39, "ISLOCAL", 1159, false, false};

void s00019(formulas::formula_state& f);  // QWATSRFgl(g, e[5]) = 0.000001
void s00020(formulas::formula_state& f);  // QWATGRDgl(g, e[5]) = 0.000001
void s00021(formulas::formula_state& f);  // SHR_SinSGgl: surface water's share of the water sum
void s00022(formulas::formula_state& f);  // SHR_GinSGgl: ground water's share of the water sum
void s00023(formulas::formula_state& f);  // VCROPm: c00010 summed over l and the g mapped to m
void s00024(formulas::formula_state& f);  // QCROPm: QCROPgl summed over l and the g mapped to m
void s00025(formulas::formula_state& f);  // PCROPm = VCROPm / QCROPm
void s00026(formulas::formula_state& f);  // VCROPr: VCROPm summed over the m mapped to r
void s00027(formulas::formula_state& f);  // QCROPr: QCROPm summed over the m mapped to r
void s00028(formulas::formula_state& f);  // PCROPr = VCROPr / QCROPr
void s00029(formulas::formula_state& f);  // PCROPgl(g, l) = PCROPr(c00001(g))
void s00030(formulas::formula_state& f);  // P = VCONS / QCONS
void s00031(formulas::formula_state& f);  // PCROP = sum of VCROPr / sum of QCROPr
void s00032(formulas::formula_state& f);  // QPC = QCONS / POP
void s00033(formulas::formula_state& f);  // adhocEINC = c00061(i, e[6]) + c00061(i, e[7]) * LOGE(INC_PC)
void s00034(formulas::formula_state& f);  // adhocEOP = c00062(i, e[6]) + c00062(i, e[7]) * LOGE(INC_PC)
void s00035(formulas::formula_state& f);  // EINC = adhocEINC
void s00036(formulas::formula_state& f);  // EOP = adhocEOP
void s00037(formulas::formula_state& f);  // PCROPr_loc = PCROPr
void s00038(formulas::formula_state& f);  // SHRQDCROPr: share of m in QDCROPr summed over set 3
void s00039(formulas::formula_state& f);  // ISLOCAL(e[8]) = 1

}  // namespace model::brantel
