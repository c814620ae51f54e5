// The land, price and water backsolves that read the crop backsolves'
// values: p_PLANDgl (s00417, set 6 outer), then p_QLANDgl, p_PNLANDgl,
// p_QWATGRDgl, p_QWATSRFgl, p_QNLANDgl and p_QWEQPTgl (set 7 outer, set 6
// inner), each reading the arrays as the rows before it left them. Each loop
// runs on the threads in blocks of cells.
#include "models/brantel/backsolve_group.h"
#include "models/brantel/backsolve_terms.h"

namespace model::brantel {

using namespace backsolve;

void s00417() {
    arrays d;
    const std::int32_t nl = d.land_types();
    if (nl < 1) return;
    d.ready_land_terms();
    for_each_cell(d, [&](std::int32_t j) {
        double s1 = 0.0, s2 = 0.0, s3 = 0.0;
        for (std::int32_t k = 1; k <= nl; ++k) s1 += W(land_terms_at(d, j, k).e1 * d.s(j, k));
        for (std::int32_t k = 1; k <= nl; ++k) s2 += W(land_terms_at(d, j, k).e2 * d.s(j, k));
        // S3 does not depend on the k being stored: formed once per j.
        const float c29 = d.c(29, j);
        for (std::int32_t k = 1; k <= nl; ++k) s3 += W(land_terms_at(d, j, k).e3 * c29 * d.s(j, k));

        const float pm = d.pm(j), qm = d.qm(j);
        const double u23 = W((d.c(177, j) * d.c(183, j) * d.c(188, j) * c29 + d.c(179, j)) * qm);
        const double u24 = W((d.c(177, j) * d.c(182, j) * d.c(188, j) * c29 + d.c(178, j)) * pm);
        const double common =
            (u23 + u24 + s1) * D(d.c(189, j)) * D(d.c(28, j)) +
            (D(d.c(180, j) * d.c(189, j)) * (s2 + u24 + u23) * D(c29) + s3 + W(d.c(182, j) * c29 * pm) +
             W(d.c(183, j) * c29 * qm)) *
                D(d.c(188, j));
        for (std::int32_t k = 1; k <= nl; ++k) {
            const land_terms& u = land_terms_at(d, j, k);
            d.v(43, j, k) =
                single(pland_formula(u, d.c(165, j, k), d.v(39, j, k), d.v(38, j, k), d.s(j, k), common));
        }
    });
}

void s00418() {
    arrays d;
    for_cells_and_types(d, [&](std::int32_t g, std::int32_t l) {
        d.v(37, g, l) =
            single(qland_formula(qland_terms_at(d, g, l), d.v(39, g, l), d.v(38, g, l), d.v(43, g, l), d.s(g, l)));
    });
}

void s00419() {
    arrays d;
    for_cells_and_types(d, [&](std::int32_t g, std::int32_t l) {
        d.v(46, g, l) = pnland_formula(d.c(164, g, l), d.c(25, g, l), d.v(38, g, l), d.v(39, g, l));
    });
}

void s00420() {
    arrays d;
    for_cells_and_types(d, [&](std::int32_t g, std::int32_t l) {
        d.v(41, g, l) = single(qwatgrd_formula(qwatgrd_terms_at(d, g, l), d.s(g, l), d.v(39, g, l), d.v(38, g, l),
                                               d.v(43, g, l)));
    });
}

void s00421() {
    arrays d;
    for_cells_and_types(d, [&](std::int32_t g, std::int32_t l) {
        d.v(40, g, l) = single(qwatsrf_formula(qwatsrf_terms_at(d, g, l), d.v(41, g, l), d.s(g, l),
                                               d.v(43, g, l), d.v(39, g, l), d.v(38, g, l)));
    });
}

void s00422() {
    arrays d;
    for_cells_and_types(d, [&](std::int32_t g, std::int32_t l) {
        d.v(45, g, l) = qnland_formula(d.c(25, g, l), d.v(46, g, l), d.v(38, g, l), d.v(39, g, l));
    });
}

void s00423() {
    arrays d;
    for_cells_and_types(d, [&](std::int32_t g, std::int32_t l) {
        d.v(47, g, l) = single(qweqpt_formula(qweqpt_terms_at(d, g, l), d.v(43, g, l), d.v(39, g, l),
                                              d.v(38, g, l), d.v(40, g, l), d.v(41, g, l), d.s(g, l)));
    });
}

}  // namespace model::brantel
