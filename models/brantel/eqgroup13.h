// Equation group 3 of the Brantel model: the fixed facts of its twenty
// computed submatrices (s00262 to s00289) and the routines themselves, so
// that one routine can be run on its own through equations::submatrix. The
// driver m00013 is declared with the other group drivers.
#pragma once

#include "equations/submatrix_runtime.h"

namespace model::brantel {

// E_TFP_LVSTOCK, over set 1.
void s00262(equations::submatrix_state& s);  // p_QCRPFEED
void s00263(equations::submatrix_state& s);  // p_VCONS
void s00264(equations::submatrix_state& s);  // p_P
void s00265(equations::submatrix_state& s);  // p_QNCRPFEED
void s00266(equations::submatrix_state& s);  // p_PNCRPFEED
// E_TFP_LVSTOCKW, one row.
void s00268(equations::submatrix_state& s);  // p_VCONS
void s00269(equations::submatrix_state& s);  // p_TFP_LVSTOCK
// E_TFP_PROC_FD, over set 1.
void s00271(equations::submatrix_state& s);  // p_QCRPFOOD
void s00272(equations::submatrix_state& s);  // p_VCONS
void s00273(equations::submatrix_state& s);  // p_P
void s00274(equations::submatrix_state& s);  // p_QNCRPFOOD
void s00275(equations::submatrix_state& s);  // p_PNCRPFOOD
// E_TFP_PROC_FDW, one row.
void s00277(equations::submatrix_state& s);  // p_VCONS
void s00278(equations::submatrix_state& s);  // p_TFP_PROC_FD
// E_QCRPFEED, E_QNCRPFEED and E_QCRPFOOD, over set 1.
void s00281(equations::submatrix_state& s);  // p_QCONS, constant -1
void s00282(equations::submatrix_state& s);  // p_P, merged columns
void s00283(equations::submatrix_state& s);  // p_QCONS, constant -1
void s00284(equations::submatrix_state& s);  // p_P
void s00288(equations::submatrix_state& s);  // p_QCONS, constant -1
void s00289(equations::submatrix_state& s);  // p_P, merged columns

// Equation number, statement number, variable number, condensed equation
// and variable numbers, the names, and whether columns merge.
inline constexpr equations::submatrix_info kS00262{54, 422, 67, 23, 9, "E_TFP_LVSTOCK", "p_QCRPFEED", false};
inline constexpr equations::submatrix_info kS00263{54, 422, 72, 23, 14, "E_TFP_LVSTOCK", "p_VCONS", false};
inline constexpr equations::submatrix_info kS00264{54, 422, 73, 23, 15, "E_TFP_LVSTOCK", "p_P", false};
inline constexpr equations::submatrix_info kS00265{54, 422, 84, 23, 26, "E_TFP_LVSTOCK", "p_QNCRPFEED", false};
inline constexpr equations::submatrix_info kS00266{54, 422, 88, 23, 30, "E_TFP_LVSTOCK", "p_PNCRPFEED", false};
inline constexpr equations::submatrix_info kS00268{55, 426, 72, 24, 14, "E_TFP_LVSTOCKW", "p_VCONS", false};
inline constexpr equations::submatrix_info kS00269{55, 426, 104, 24, 32, "E_TFP_LVSTOCKW", "p_TFP_LVSTOCK", false};
inline constexpr equations::submatrix_info kS00271{56, 430, 68, 25, 10, "E_TFP_PROC_FD", "p_QCRPFOOD", false};
inline constexpr equations::submatrix_info kS00272{56, 430, 72, 25, 14, "E_TFP_PROC_FD", "p_VCONS", false};
inline constexpr equations::submatrix_info kS00273{56, 430, 73, 25, 15, "E_TFP_PROC_FD", "p_P", false};
inline constexpr equations::submatrix_info kS00274{56, 430, 85, 25, 27, "E_TFP_PROC_FD", "p_QNCRPFOOD", false};
inline constexpr equations::submatrix_info kS00275{56, 430, 89, 25, 31, "E_TFP_PROC_FD", "p_PNCRPFOOD", false};
inline constexpr equations::submatrix_info kS00277{57, 434, 72, 26, 14, "E_TFP_PROC_FDW", "p_VCONS", false};
inline constexpr equations::submatrix_info kS00278{57, 434, 106, 26, 34, "E_TFP_PROC_FDW", "p_TFP_PROC_FD", false};
inline constexpr equations::submatrix_info kS00281{58, 435, 71, 27, 13, "E_QCRPFEED", "p_QCONS", false};
inline constexpr equations::submatrix_info kS00282{58, 435, 73, 27, 15, "E_QCRPFEED", "p_P", true};
inline constexpr equations::submatrix_info kS00283{59, 436, 71, 28, 13, "E_QNCRPFEED", "p_QCONS", false};
inline constexpr equations::submatrix_info kS00284{59, 436, 73, 28, 15, "E_QNCRPFEED", "p_P", false};
inline constexpr equations::submatrix_info kS00288{60, 437, 71, 29, 13, "E_QCRPFOOD", "p_QCONS", false};
inline constexpr equations::submatrix_info kS00289{60, 437, 73, 29, 15, "E_QCRPFOOD", "p_P", true};

}  // namespace model::brantel
