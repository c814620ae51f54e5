// Equation group 2 of the Brantel model: the fixed facts and the routines of
// its 24 computed submatrices (s00226 to s00254; s00237, s00239, s00242,
// s00249, s00252 and s00255 come from their statement records). The driver
// m00012 is declared with the other group drivers.
#pragma once

#include "equations/submatrix_runtime.h"

namespace model::brantel::eqgroup12 {

using equations::submatrix_info;
using equations::submatrix_state;

// {e, IG, v, ceq, cvc, equation, variable}; no routine of the group merges
// columns.
inline constexpr submatrix_info kS00226{39, 320, 68, 12, 10, "E_QCRPFOOD_mkt", "p_QCRPFOOD"};
inline constexpr submatrix_info kS00227{39, 320, 73, 12, 15, "E_QCRPFOOD_mkt", "p_P"};
inline constexpr submatrix_info kS00228{39, 320, 74, 12, 16, "E_QCRPFOOD_mkt", "p_PCROP"};
inline constexpr submatrix_info kS00229{39, 320, 78, 12, 20, "E_QCRPFOOD_mkt", "p_QDCROPr"};
inline constexpr submatrix_info kS00230{39, 320, 80, 12, 22, "E_QCRPFOOD_mkt", "p_PCROPr_loc"};
inline constexpr submatrix_info kS00231{40, 322, 73, 13, 15, "E_P", "p_P"};
inline constexpr submatrix_info kS00232{40, 322, 74, 13, 16, "E_P", "p_PCROP"};
inline constexpr submatrix_info kS00233{40, 322, 80, 13, 22, "E_P", "p_PCROPr_loc"};
inline constexpr submatrix_info kS00234{41, 323, 60, 14, 2, "E_QSCROP_mkt", "p_QCROPr"};
inline constexpr submatrix_info kS00235{41, 323, 61, 14, 3, "E_QSCROP_mkt", "p_PCROPr"};
inline constexpr submatrix_info kS00236{41, 323, 74, 14, 16, "E_QSCROP_mkt", "p_PCROP"};
// Number 237 is taken from its record, and m00012 holds its place with a record call between
// s00236 and s00238, which keeps the statement order.
inline constexpr submatrix_info kS00238{41, 323, 80, 14, 22, "E_QSCROP_mkt", "p_PCROPr_loc"};
inline constexpr submatrix_info kS00240{42, 326, 74, 15, 16, "E_PCROPr", "p_PCROP"};
inline constexpr submatrix_info kS00241{42, 326, 80, 15, 22, "E_PCROPr", "p_PCROPr_loc"};
inline constexpr submatrix_info kS00243{43, 327, 78, 16, 20, "E_PCROPr_loc", "p_QDCROPr"};
inline constexpr submatrix_info kS00244{43, 327, 79, 16, 21, "E_PCROPr_loc", "p_QSCROPr"};
inline constexpr submatrix_info kS00245{44, 328, 78, 17, 20, "E_PCROP", "p_QDCROPr"};
inline constexpr submatrix_info kS00246{44, 328, 79, 17, 21, "E_PCROP", "p_QSCROPr"};
inline constexpr submatrix_info kS00247{45, 332, 60, 18, 2, "E_PCROP_QS", "p_QCROPr"};
inline constexpr submatrix_info kS00248{45, 332, 62, 18, 4, "E_PCROP_QS", "p_VCROPr"};
inline constexpr submatrix_info kS00250{46, 336, 71, 19, 13, "E_PCROP_QD", "p_QCONS"};
inline constexpr submatrix_info kS00251{46, 336, 72, 19, 14, "E_PCROP_QD", "p_VCONS"};
inline constexpr submatrix_info kS00253{47, 340, 78, 20, 20, "E_QCRPTRADEr", "p_QDCROPr"};
inline constexpr submatrix_info kS00254{47, 340, 79, 20, 21, "E_QCRPTRADEr", "p_QSCROPr"};

void s00226(submatrix_state& s);
void s00227(submatrix_state& s);
void s00228(submatrix_state& s);
// With 3 elements in set 1, 2 in set 3 and e14 = 2, row (1, 2) has its 1 in column 1 + 3*1 + 6*1 =
// 10. The column check is skipped when set 14 is empty, as no column is then written.
void s00229(submatrix_state& s);
void s00230(submatrix_state& s);
void s00231(submatrix_state& s);
void s00232(submatrix_state& s);
void s00233(submatrix_state& s);
void s00234(submatrix_state& s);
void s00235(submatrix_state& s);
void s00236(submatrix_state& s);
void s00238(submatrix_state& s);
void s00240(submatrix_state& s);
void s00241(submatrix_state& s);
// With 2 elements in set 1, 3 in set 3 and e8 = 2, the block starts after column 6, and row 1 gets
// columns 7, 9 and 11.
void s00243(submatrix_state& s);
void s00244(submatrix_state& s);
// For the same sizes and e9 = 2, the one row gets columns 7 to 12 in ascending order, because j
// runs inside k.
void s00245(submatrix_state& s);
void s00246(submatrix_state& s);
// With VCROPr 10, 20 and QCROPr 2, 3 the quotient is 30/25 = 1.2 and the entries are 2.4 and 3.6.
// The operands do not depend on j; the division is repeated so that each one passes its own j.
void s00247(submatrix_state& s);
// The same numbers give -0.2*10 = -2 and -0.2*20 = -4, whose sum cancels the 6 from s00247.
void s00248(submatrix_state& s);
// Columns step by the size of set 2: with 3 elements there and e11 = 2 they are 2, 5, 8.
void s00250(submatrix_state& s);
void s00251(submatrix_state& s);
void s00253(submatrix_state& s);
void s00254(submatrix_state& s);

}  // namespace model::brantel::eqgroup12
