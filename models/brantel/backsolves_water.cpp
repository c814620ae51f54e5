// The condensed water variables of set 6, all at the fixed land type l*:
// p_zQSRFg and p_zQSRF_VIRg (one expression, Psrf), p_zQGRDg and p_zQGRD_VIRg
// (one expression, Pgrd), and p_zQSGWg and p_zQSGW_VIRg, which weight Psrf and
// Pgrd. Each loop runs on the threads in blocks of cells, and reads the water
// forms that the crop table keeps for the run of the group.
#include "models/brantel/backsolve_group.h"
#include "models/brantel/backsolve_terms.h"

namespace model::brantel {

using namespace backsolve;

namespace {

// Stores Psrf (surface) or Pgrd into variable vcno for every g.
void store_water(arrays& d, std::int32_t vcno, bool surface) {
    if (d.cells() < 1) return;
    const std::int32_t l = d.fixed_land_type();
    d.ready_water_terms(l);
    for_each_cell(d, [&](std::int32_t g) {
        const water_forms w = water_forms_at(d, g, l);
        d.v(vcno, g) = single(shaped_value(d, g, l, surface ? w.srf : w.grd));
    });
}

// Stores -C*(zs*Psrf + zg*Pgrd) into variable vcno for every g, with the
// weights zs, zg and C of coefficients csrf, cgrd and cc at g.
void store_subsurface(arrays& d, std::int32_t vcno, std::int32_t csrf, std::int32_t cgrd, std::int32_t cc) {
    if (d.cells() < 1) return;
    const std::int32_t l = d.fixed_land_type();
    d.ready_water_terms(l);
    for_each_cell(d, [&](std::int32_t g) {
        const water_forms w = water_forms_at(d, g, l);
        const lin x = -(d.c(cc, g) * (d.c(csrf, g) * w.srf + d.c(cgrd, g) * w.grd));
        d.v(vcno, g) = single(shaped_value(d, g, l, x));
    });
}

}  // namespace

void s00409() {
    arrays d;
    store_subsurface(d, 129, 130, 129, 191);
}
void s00410() {
    arrays d;
    store_water(d, 128, true);
}
void s00411() {
    arrays d;
    store_water(d, 127, false);
}
void s00412() {
    arrays d;
    store_subsurface(d, 126, 127, 126, 190);
}
void s00413() {
    arrays d;
    store_water(d, 125, true);
}
void s00414() {
    arrays d;
    store_water(d, 124, false);
}

}  // namespace model::brantel
