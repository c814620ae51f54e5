// The crop backsolves: p_PCROPgl (s00415) and p_QCROPgl (s00416), g outer
// and l inner, and the two-argument condensed variables that repeat the land
// and labour quantities, p_zQLANDgl (s00407) and p_zQLABORgl (s00408), l
// outer and g inner. Each loop runs on the threads in blocks of cells.
#include "models/brantel/backsolve_group.h"
#include "models/brantel/backsolve_terms.h"

namespace model::brantel {

using namespace backsolve;

void s00415() {
    arrays d;
    d.ready_crop_terms();
    for_each_cell(d, [&](std::int32_t g) {
        for (std::int32_t l = 1; l <= d.land_types(); ++l) {
            const crop_price_coefficients k = crop_price_coefficients_at(d, g, l);
            d.v(38, g, l) = single(shaped_value(d, g, l, D(k.a), D(k.b), D(k.c), D(k.f)));
        }
    });
}

void s00416() {
    arrays d;
    d.ready_land_terms();
    for_each_cell(d, [&](std::int32_t g) {
        for (std::int32_t l = 1; l <= d.land_types(); ++l) {
            const crop_quantity_coefficients k = crop_quantity_coefficients_at(d, g, l);
            d.v(39, g, l) = single(shaped_value(d, g, l, k.a, k.b, k.c, k.f, D(k.e), d.v(38, g, l)));
        }
    });
}

void s00407() {
    arrays d;
    d.ready_crop_terms();
    for_cells_and_types(d, [&](std::int32_t g, std::int32_t l) {
        const crop_forms x = crop_forms_at(d, g, l);
        const lin s{0.0, 0.0, 1.0, 0.0};
        d.v(142, g, l) = single(shaped_value(d, g, l, qland_formula(qland_terms_at(d, g, l), x.q, x.p, x.pland, s)));
    });
}

void s00408() {
    arrays d;
    d.ready_crop_terms();
    for_cells_and_types(d, [&](std::int32_t g, std::int32_t l) {
        const crop_forms x = crop_forms_at(d, g, l);
        const float c25 = d.c(25, g, l);
        const lin pn = pnland_formula(d.c(164, g, l), c25, x.p, x.q);
        d.v(143, g, l) = single(shaped_value(d, g, l, qnland_formula(c25, pn, x.p, x.q)));
    });
}

}  // namespace model::brantel
