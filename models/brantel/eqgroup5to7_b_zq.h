// The entries of E_zQGRDm (the G branch) and E_zQSRFm (the R branch) over
// either row set: the rows of set 11 taking the cells g with c00041(g) = m,
// or the rows of set 1 taking the cells with c00001(g) = r. The values of a
// cell do not depend on its row, so the equations over set 1 (E_zQSRFr,
// E_zQGRD_VIRr, E_zQSRF_VIRr) repeat those over set 11 bit for bit; each
// equation names the weight it reads (zQGRDg, zQSRFg or their _VIR forms).
#pragma once

#include <cstdint>

#include "equations/submatrix_runtime.h"
#include "models/brantel/eqgroup5to7_terms.h"

namespace model::brantel::water {

// Which branch an equation computes: G (subtracts the C term) or R (adds it
// and negates the entry).
enum class zq_branch { grd, srf };

// The rows of an equation: the row set and the mapping that admits cell g
// to row i when its value at g is i.
struct zq_rows {
    std::int32_t map_csno;
    std::int32_t row_set;
};

inline constexpr zq_rows by_market{41, kMarkets};
inline constexpr zq_rows by_region{1, kRegions};

// s_QWATGRDgl: per row, term 1 over (g, l) with l outer, then term 2 adding
// into column (g, g0); every value weighted by coefficient `weight`(g).
void zq_water_rows(equations::submatrix_state& s, zq_branch branch, std::int32_t weight, zq_rows rows);
// p_PCROPm (pcrop) or p_QCROPm: per row, each linked cell's value into
// column c00041(g), merged in ascending g; c00050 read at that column.
void zq_crop_rows(equations::submatrix_state& s, zq_branch branch, std::int32_t weight, zq_rows rows, bool pcrop);

}  // namespace model::brantel::water
