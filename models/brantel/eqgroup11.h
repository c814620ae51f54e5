// Equation group 1 of the Brantel model: the fixed facts and the routines of
// its 17 computed submatrices (s00190 to s00196, s00216 to s00225). The
// driver m00011 is declared with the other group drivers.
#pragma once

#include "equations/submatrix_runtime.h"

namespace model::brantel::eqgroup11 {

using equations::submatrix_info;
using equations::submatrix_state;

// {e, IG, v, ceq, cvc, equation, variable, merged columns}.
inline constexpr submatrix_info kS00190{27, 226, 63, 1, 5, "E_QCROPr", "p_PCROPm"};
// e, IG and ceq belong to the equation and repeat in each of its entries: 28, 227 and 2 from here
// to kS00193. A renumbered equation has to be changed in all of them.
inline constexpr submatrix_info kS00191{28, 227, 59, 2, 1, "E_QCROPm", "s_QWATGRDgl"};
// The merge flag goes with the pair of equation and variable, not with the variable alone:
// p_PCROPm is 63 and 5 in kS00190 and kS00196 too, but carries the flag only here.
inline constexpr submatrix_info kS00192{28, 227, 63, 2, 5, "E_QCROPm", "p_PCROPm", true};
inline constexpr submatrix_info kS00193{28, 227, 64, 2, 6, "E_QCROPm", "p_QCROPm", true};
// e goes from 28 to 30 while ceq goes from 2 to 3, so their difference rises from 26 to 27 and one
// fixed offset cannot derive one from the other.
inline constexpr submatrix_info kS00194{30, 229, 60, 3, 2, "E_PCROPm_r", "p_QCROPr", true};
inline constexpr submatrix_info kS00195{30, 229, 61, 3, 3, "E_PCROPm_r", "p_PCROPr", true};
inline constexpr submatrix_info kS00196{30, 229, 63, 3, 5, "E_PCROPm_r", "p_PCROPm"};
inline constexpr submatrix_info kS00216{37, 312, 71, 10, 13, "E_QCONS_mkt", "p_QCONS"};
inline constexpr submatrix_info kS00217{37, 312, 73, 10, 15, "E_QCONS_mkt", "p_P"};
inline constexpr submatrix_info kS00218{37, 312, 74, 10, 16, "E_QCONS_mkt", "p_PCROP"};
inline constexpr submatrix_info kS00219{37, 312, 78, 10, 20, "E_QCONS_mkt", "p_QDCROPr"};
inline constexpr submatrix_info kS00220{37, 312, 80, 10, 22, "E_QCONS_mkt", "p_PCROPr_loc"};
inline constexpr submatrix_info kS00221{38, 316, 67, 11, 9, "E_QCRPFEED_mkt", "p_QCRPFEED"};
inline constexpr submatrix_info kS00222{38, 316, 73, 11, 15, "E_QCRPFEED_mkt", "p_P"};
inline constexpr submatrix_info kS00223{38, 316, 74, 11, 16, "E_QCRPFEED_mkt", "p_PCROP"};
inline constexpr submatrix_info kS00224{38, 316, 78, 11, 20, "E_QCRPFEED_mkt", "p_QDCROPr"};
inline constexpr submatrix_info kS00225{38, 316, 80, 11, 22, "E_QCRPFEED_mkt", "p_PCROPr_loc"};

// The routines share one signature, so the compiler accepts a routine paired with another's
// constant; the matching number is what ties s00190 to kS00190.
void s00190(submatrix_state& s);
void s00191(submatrix_state& s);
void s00192(submatrix_state& s);
void s00193(submatrix_state& s);
void s00194(submatrix_state& s);
void s00195(submatrix_state& s);
void s00196(submatrix_state& s);
void s00216(submatrix_state& s);
void s00217(submatrix_state& s);
void s00218(submatrix_state& s);
void s00219(submatrix_state& s);
void s00220(submatrix_state& s);
void s00221(submatrix_state& s);
void s00222(submatrix_state& s);
void s00223(submatrix_state& s);
void s00224(submatrix_state& s);
void s00225(submatrix_state& s);

}  // namespace model::brantel::eqgroup11
