// The entries of E_zQGRDm (the G branch) and E_zQSRFm (the R branch) over
// either row set: the rows of set 11 taking the cells g with c00041(g) = m,
// or the rows of set 1 taking the cells with c00001(g) = r. The values of a
// cell do not depend on its row, so the equations over set 1 (E_zQSRFr,
// E_zQGRD_VIRr, E_zQSRF_VIRr) repeat those over set 11 bit for bit; each
// equation names the weight it reads (zQGRDg, zQSRFg or their _VIR forms).
#pragma once

#include <cstdint>
#include <vector>

#include "equations/submatrix_runtime.h"
#include "models/brantel/eqgroup5to7_terms.h"
#include "models/brantel/eqgroup5to7_zq_pass.h"

namespace model::brantel::water {

// The partial terms that the routines of E_zQGRD, E_zQSRF and their _VIR
// forms read: they depend on the cell, the land type and the routine's flags
// (water terms, or t104 or t105 at g0), never on the routine, and the
// routines change no coefficient. One table holds them for every cell: per
// cell g the terms at g0 that an entry reads (the crop terms t104 and t105
// among them), per (g, l) the water terms t83 and t88. Each member is the
// value zq_terms_at gives, bit for bit. Size: 152 bytes per cell and 16 per
// cell and land type (184 bytes per cell with two land types).
struct zq_cell_terms {
    double t12, t26, t52, t53, t56, t84, t90, t91, t92, t96, t97, t98, t99, t102, t103;
    float t11, t63, t93, t94, t95, t104, t105;
};
struct zq_land_terms {
    double t83, t88;
};

// Which routine reads the table: the s_QWATGRDgl routines (the water terms at
// every land type) or the p_PCROPm or p_QCROPm ones (the terms at g0 with
// t104 or t105).
enum class zq_reader { water, pcrop, qcrop };

struct zq_table {
    std::int32_t cells = 0, land_types = 0, g0 = 0;
    std::vector<zq_cell_terms> at_g0;  // by g
    std::vector<zq_land_terms> at_l;   // by (g, l), g fastest
    // The reported floating-point exceptions that working out the terms a
    // reader reads raised, as that reader's own evaluation raises them.
    int raised[3] = {0, 0, 0};
    std::uint64_t run = 0;  // the group run it was built in (0: none)

    const zq_cell_terms& g0_terms(std::int32_t g) const { return at_g0[static_cast<std::size_t>(g - 1)]; }
    const zq_land_terms& land(std::int32_t g, std::int32_t l) const {
        return at_l[static_cast<std::size_t>(g - 1) +
                    static_cast<std::size_t>(l - 1) * static_cast<std::size_t>(cells)];
    }
};

// The table for routine state s (the group run's, or `own` outside a run),
// built from the current coefficients when it is not yet; the exceptions
// that the terms `reader` reads raised are raised again.
const zq_table& zq_terms_table(const equations::submatrix_state& s, zq_reader reader, zq_table& own);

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
