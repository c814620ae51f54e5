// Equation group 4 of the Brantel model: the submatrix routines with short
// entries and their fixed facts (the long ones are in eqgroup14_long.h). The
// driver m00014 is declared with the other group drivers.
#pragma once

#include "equations/submatrix_runtime.h"

namespace model::brantel {

// E_QNCRPFOOD (equation 61, condensed 30, statement 438), rows i.
void s00290(equations::submatrix_state& s);  // p_QCONS: −1 at (e15, i)
void s00291(equations::submatrix_state& s);  // p_P: −c00086 at (e15, i)
// E_QCONS_LIVESTOCK (62, 31, 439) and E_QCONS_PRCFOOD (63, 32, 440), rows i.
void s00294(equations::submatrix_state& s);  // p_P: 1 at (e13, i), −c00087(i) at (e11, i)
void s00296(equations::submatrix_state& s);  // p_P: 1 at (e15, i), −c00089(i) at (e11, i)
// The scalar equations E_QCROPwi (65, 34, 520), E_QCROPwr (66, 35, 522),
// E_QLANDwi (70, 39, 540) and E_QLANDwr (71, 40, 542): one row.
void s00302(equations::submatrix_state& s);  // p_QCROPrl: −c00109(j, e4) at (j, e4)
void s00304(equations::submatrix_state& s);  // p_QCROPrl: −c00109(j, e5) at (j, e5)
void s00315(equations::submatrix_state& s);  // p_QLANDrl: −c00113(j, e4) at (j, e4)
void s00317(equations::submatrix_state& s);  // p_QLANDrl: −c00113(j, e5) at (j, e5)

inline constexpr equations::submatrix_info s00290_info{61, 438, 71, 30, 13, "E_QNCRPFOOD", "p_QCONS", false};
inline constexpr equations::submatrix_info s00291_info{61, 438, 73, 30, 15, "E_QNCRPFOOD", "p_P", false};
inline constexpr equations::submatrix_info s00294_info{62, 439, 73, 31, 15, "E_QCONS_LIVESTOCK", "p_P", true};
inline constexpr equations::submatrix_info s00296_info{63, 440, 73, 32, 15, "E_QCONS_PRCFOOD", "p_P", true};
inline constexpr equations::submatrix_info s00302_info{65, 520, 108, 34, 36, "E_QCROPwi", "p_QCROPrl", false};
inline constexpr equations::submatrix_info s00304_info{66, 522, 108, 35, 36, "E_QCROPwr", "p_QCROPrl", false};
inline constexpr equations::submatrix_info s00315_info{70, 540, 112, 39, 40, "E_QLANDwi", "p_QLANDrl", false};
inline constexpr equations::submatrix_info s00317_info{71, 542, 112, 40, 40, "E_QLANDwr", "p_QLANDrl", false};

}  // namespace model::brantel
