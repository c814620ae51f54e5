// The long submatrices of equation group 4 of the Brantel model: the columns
// of s_QWATGRDgl, p_PCROPm and p_QCROPm in E_QCROPrl, E_QLANDrl and
// E_QWATSRFr, whose entries are long expressions in up to 39 coefficients.
// Each routine runs in the submatrix frame (equations::submatrix) with the
// facts below; the driver m00014 calls them at their place in the group.
#pragma once

#include "equations/submatrix_runtime.h"

namespace model::brantel {

// E_QCROPrl (equation 64, condensed 33, statement 518), rows (i, g).
void s00298(equations::submatrix_state& s);  // s_QWATGRDgl
void s00299(equations::submatrix_state& s);  // p_PCROPm
void s00300(equations::submatrix_state& s);  // p_QCROPm
// E_QLANDrl (equation 68, condensed 37, statement 536), rows (i, g).
void s00309(equations::submatrix_state& s);
void s00310(equations::submatrix_state& s);
void s00311(equations::submatrix_state& s);
// E_QWATSRFr (equation 73, condensed 42, statement 550), rows i.
void s00322(equations::submatrix_state& s);
void s00323(equations::submatrix_state& s);
void s00324(equations::submatrix_state& s);

// The fixed facts of these submatrices: every one merges columns.
inline constexpr equations::submatrix_info s00298_info{64, 518, 59, 33, 1, "E_QCROPrl", "s_QWATGRDgl", true};
inline constexpr equations::submatrix_info s00299_info{64, 518, 63, 33, 5, "E_QCROPrl", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00300_info{64, 518, 64, 33, 6, "E_QCROPrl", "p_QCROPm", true};
inline constexpr equations::submatrix_info s00309_info{68, 536, 59, 37, 1, "E_QLANDrl", "s_QWATGRDgl", true};
inline constexpr equations::submatrix_info s00310_info{68, 536, 63, 37, 5, "E_QLANDrl", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00311_info{68, 536, 64, 37, 6, "E_QLANDrl", "p_QCROPm", true};
inline constexpr equations::submatrix_info s00322_info{73, 550, 59, 42, 1, "E_QWATSRFr", "s_QWATGRDgl", true};
inline constexpr equations::submatrix_info s00323_info{73, 550, 63, 42, 5, "E_QWATSRFr", "p_PCROPm", true};
inline constexpr equations::submatrix_info s00324_info{73, 550, 64, 42, 6, "E_QWATSRFr", "p_QCROPm", true};

}  // namespace model::brantel
