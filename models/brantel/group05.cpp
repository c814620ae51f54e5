// Formula group 5 of the Brantel model: the driver m00005 and its 25 formula
// routines. The driver runs after group 4 has computed the crop, land and
// water quantities by region; it leaves the ratios, the water quantities by
// cell, market and region and the labour quantities in their coefficients.
//
// Arithmetic: sums start from 0 in double, add their terms in ascending order
// and are rounded to single once, when stored; sums and products of two
// values are single; quotients are taken in double. Set 1 is the regions
// (index r), 6 the grid cells (g), 7 the land types (l), 11 the markets (m),
// 14 the crop uses (k); integer coefficient 1 maps a cell to its region and
// 41 a cell to its market.
#include "models/brantel/group05.h"

#include <cstdint>

#include "models/brantel/cells_by_row.h"
#include "models/brantel/groups.h"
#include "models/brantel/indexing.h"

namespace model::brantel {

namespace {

using formulas::formula_state;

using namespace indexing;

// out(p) = sum(g in set 6 with mapping(g) = p: in(g)) for every p of set
// target, p outer. The mapping only takes part in the condition, so its value
// never indexes an array.
void sum_over_mapped_cells(formula_state& f, std::int32_t out_csno, std::int32_t mapping, std::int32_t target,
                           std::int32_t in_csno) {
    const auto map = f.integer(mapping);
    const auto in = f.real(in_csno);
    auto out = f.real(out_csno);
    const std::int64_t np = f.size(target);
    const std::int64_t ng = f.size(kCells);
    const cells_by_row cells(map, ng, static_cast<std::int32_t>(np));
    for (std::int64_t p = 1; p <= np; ++p) {
        double sum = 0.0;
        for (const std::int32_t g : cells(p)) sum += in[at(g)];
        out[at(p)] = formula_state::stored(sum);
    }
}

// out(p, l) = sum(g in set 6 with mapping(g) = p: in(g, l)), l outer, p inner.
void sum_over_mapped_cells_by_land_type(formula_state& f, std::int32_t out_csno, std::int32_t mapping,
                                        std::int32_t target, std::int32_t in_csno) {
    const auto map = f.integer(mapping);
    const auto in = f.real(in_csno);
    auto out = f.real(out_csno);
    const std::int64_t np = f.size(target);
    const std::int64_t ng = f.size(kCells);
    const std::int64_t nl = f.size(kLandTypes);
    const cells_by_row cells(map, ng, static_cast<std::int32_t>(np));
    for (std::int64_t l = 1; l <= nl; ++l) {
        for (std::int64_t p = 1; p <= np; ++p) {
            double sum = 0.0;
            for (const std::int32_t g : cells(p)) sum += in[at(g, l, ng)];
            out[at(p, l, np)] = formula_state::stored(sum);
        }
    }
}

// out(g) = SHR_EXPORTSr(region of g) * in(g), in single precision.
void export_share_of_cells(formula_state& f, std::int32_t out_csno, std::int32_t in_csno) {
    const auto share = f.real(125);
    const auto in = f.real(in_csno);
    auto out = f.real(out_csno);
    const std::int64_t ng = f.size(kCells);
    for (std::int64_t g = 1; g <= ng; ++g) {
        const std::int64_t r = f.mapped(kRegionOfCell, g, kRegions);
        const float product = share[at(r)] * in[at(g)];
        out[at(g)] = formula_state::stored(product);
    }
}

}  // namespace

// ---- ratios by region ------------------------------------------------------

void s00085(formula_state& f) {
    const auto qcroprl = f.real(109);
    const auto qwatsgr = f.real(123);
    auto qwat2cropr = f.real(124);
    const std::int64_t nr = f.size(kRegions);
    const std::int64_t e4 = f.element(4);
    for (std::int64_t r = 1; r <= nr; ++r) {
        const double q = f.divide(qwatsgr[at(r)], qcroprl[at(r, e4, nr)], 1, {{"r", kRegions, r}});
        qwat2cropr[at(r)] = formula_state::stored(q);
    }
}

void s00086(formula_state& f) {
    const auto qcroprl = f.real(109);
    const auto qlandrl = f.real(113);
    auto qyieldrl = f.real(122);
    const std::int64_t nr = f.size(kRegions);
    const std::int64_t nl = f.size(kLandTypes);
    for (std::int64_t l = 1; l <= nl; ++l) {
        for (std::int64_t r = 1; r <= nr; ++r) {
            const double q = f.divide(qcroprl[at(r, l, nr)], qlandrl[at(r, l, nr)], 1,
                                      {{"r", kRegions, r}, {"l", kLandTypes, l}});
            qyieldrl[at(r, l, nr)] = formula_state::stored(q);
        }
    }
}

void s00087(formula_state& f) {
    const auto qscropr = f.real(70);
    auto shr_exportsr = f.real(125);
    const std::int64_t nr = f.size(kRegions);
    const std::int64_t nk = f.size(kCropUses);
    const std::int64_t e9 = f.element(9);
    for (std::int64_t r = 1; r <= nr; ++r) {
        // The divisor is tested and used in double; the report shows it rounded.
        double total = 0.0;
        for (std::int64_t k = 1; k <= nk; ++k) total += qscropr[at(r, k, nr)];
        const double q = f.divide(qscropr[at(r, e9, nr)], total, 1, {{"r", kRegions, r}});
        shr_exportsr[at(r)] = formula_state::stored(q);
    }
}

// ---- water quantities by cell, market and region ---------------------------

void s00088(formula_state& f) {
    const auto zqgrdg = f.real(126);
    const auto zqsrfg = f.real(127);
    auto zqsgwg = f.real(128);
    const std::int64_t ng = f.size(kCells);
    for (std::int64_t g = 1; g <= ng; ++g) {
        const float sum = zqsrfg[at(g)] + zqgrdg[at(g)];
        zqsgwg[at(g)] = formula_state::stored(sum);
    }
}

void s00089(formula_state& f) { sum_over_mapped_cells(f, 138, kMarketOfCell, kMarkets, 126); }
void s00090(formula_state& f) { sum_over_mapped_cells(f, 139, kMarketOfCell, kMarkets, 127); }
void s00091(formula_state& f) { sum_over_mapped_cells(f, 140, kMarketOfCell, kMarkets, 128); }
void s00092(formula_state& f) { sum_over_mapped_cells(f, 132, kRegionOfCell, kRegions, 126); }
void s00093(formula_state& f) { sum_over_mapped_cells(f, 133, kRegionOfCell, kRegions, 127); }
void s00094(formula_state& f) { sum_over_mapped_cells(f, 134, kRegionOfCell, kRegions, 128); }

// ---- virtual (export-share) water ------------------------------------------

void s00095(formula_state& f) { export_share_of_cells(f, 129, 126); }
void s00096(formula_state& f) { export_share_of_cells(f, 130, 127); }

void s00097(formula_state& f) {
    const auto zqgrd_virg = f.real(129);
    const auto zqsrf_virg = f.real(130);
    auto zqsgw_virg = f.real(131);
    const std::int64_t ng = f.size(kCells);
    for (std::int64_t g = 1; g <= ng; ++g) {
        const float sum = zqgrd_virg[at(g)] + zqsrf_virg[at(g)];
        zqsgw_virg[at(g)] = formula_state::stored(sum);
    }
}

void s00098(formula_state& f) { sum_over_mapped_cells(f, 141, kMarketOfCell, kMarkets, 129); }
void s00099(formula_state& f) { sum_over_mapped_cells(f, 142, kMarketOfCell, kMarkets, 130); }
void s00100(formula_state& f) { sum_over_mapped_cells(f, 143, kMarketOfCell, kMarkets, 131); }
void s00101(formula_state& f) { sum_over_mapped_cells(f, 135, kRegionOfCell, kRegions, 129); }
void s00102(formula_state& f) { sum_over_mapped_cells(f, 136, kRegionOfCell, kRegions, 130); }
void s00103(formula_state& f) { sum_over_mapped_cells(f, 137, kRegionOfCell, kRegions, 131); }

// ---- land and labour by market ---------------------------------------------

void s00104(formula_state& f) {
    const auto map = f.integer(kMarketOfCell);
    const auto zqlandgl = f.real(145);
    auto zqlandm = f.real(151);
    const std::int64_t nm = f.size(kMarkets);
    const std::int64_t ng = f.size(kCells);
    const std::int64_t nl = f.size(kLandTypes);
    const cells_by_row cells(map, ng, static_cast<std::int32_t>(nm));
    for (std::int64_t m = 1; m <= nm; ++m) {
        // Each land type's sum over the market's cells is added, unrounded,
        // to the total.
        double total = 0.0;
        for (std::int64_t l = 1; l <= nl; ++l) {
            double inner = 0.0;
            for (const std::int32_t g : cells(m)) inner += zqlandgl[at(g, l, ng)];
            total += inner;
        }
        zqlandm[at(m)] = formula_state::stored(total);
    }
}

void s00105(formula_state& f) {
    auto zqjob_ratem = f.real(144);
    const auto zqlaborm = f.real(150);
    const auto zqlandm = f.real(151);
    const std::int64_t nm = f.size(kMarkets);
    for (std::int64_t m = 1; m <= nm; ++m) {
        const double q = f.divide(zqlaborm[at(m)], zqlandm[at(m)], 1, {{"m", kMarkets, m}});
        zqjob_ratem[at(m)] = formula_state::stored(q);
    }
}

void s00106(formula_state& f) {
    const auto zqjob_ratem = f.real(144);
    const auto zqlandgl = f.real(145);
    auto zqlaborgl = f.real(146);
    const std::int64_t ng = f.size(kCells);
    const std::int64_t nl = f.size(kLandTypes);
    for (std::int64_t l = 1; l <= nl; ++l) {
        for (std::int64_t g = 1; g <= ng; ++g) {
            const std::int64_t m = f.mapped(kMarketOfCell, g, kMarkets);
            const float product = zqjob_ratem[at(m)] * zqlandgl[at(g, l, ng)];
            zqlaborgl[at(g, l, ng)] = formula_state::stored(product);
        }
    }
}

void s00107(formula_state& f) { sum_over_mapped_cells_by_land_type(f, 149, kMarketOfCell, kMarkets, 146); }
void s00108(formula_state& f) { sum_over_mapped_cells_by_land_type(f, 147, kRegionOfCell, kRegions, 146); }

void s00109(formula_state& f) {
    const auto zqlaborml = f.real(149);
    auto zqlaborm = f.real(150);
    const std::int64_t nm = f.size(kMarkets);
    const std::int64_t nl = f.size(kLandTypes);
    for (std::int64_t m = 1; m <= nm; ++m) {
        double sum = 0.0;
        for (std::int64_t l = 1; l <= nl; ++l) sum += zqlaborml[at(m, l, nm)];
        zqlaborm[at(m)] = formula_state::stored(sum);
    }
}

// ---- the driver --------------------------------------------------------------

// Every formula of the group runs only in the preliminary pass and in the
// first pass; the data actions run in every pass. The order is binding:
// zQJOB_RATEm reads zQLABORm as it stands before zQLABORm's own formula.
void m00005(formula_group_context& ctx, std::string& errmes) {
    using formulas::data_statement;
    using formulas::formula;
    constexpr bool gated = true;
    formula(kS00085, gated, s00085, ctx, errmes);
    formula(kS00086, gated, s00086, ctx, errmes);
    formula(kS00087, gated, s00087, ctx, errmes);
    data_statement(612, errmes);
    data_statement(613, errmes);
    formula(kS00088, gated, s00088, ctx, errmes);
    formula(kS00089, gated, s00089, ctx, errmes);
    formula(kS00090, gated, s00090, ctx, errmes);
    formula(kS00091, gated, s00091, ctx, errmes);
    formula(kS00092, gated, s00092, ctx, errmes);
    formula(kS00093, gated, s00093, ctx, errmes);
    formula(kS00094, gated, s00094, ctx, errmes);
    formula(kS00095, gated, s00095, ctx, errmes);
    formula(kS00096, gated, s00096, ctx, errmes);
    formula(kS00097, gated, s00097, ctx, errmes);
    formula(kS00098, gated, s00098, ctx, errmes);
    formula(kS00099, gated, s00099, ctx, errmes);
    formula(kS00100, gated, s00100, ctx, errmes);
    formula(kS00101, gated, s00101, ctx, errmes);
    formula(kS00102, gated, s00102, ctx, errmes);
    formula(kS00103, gated, s00103, ctx, errmes);
    data_statement(669, errmes);
    data_statement(670, errmes);
    formula(kS00104, gated, s00104, ctx, errmes);
    formula(kS00105, gated, s00105, ctx, errmes);
    formula(kS00106, gated, s00106, ctx, errmes);
    formula(kS00107, gated, s00107, ctx, errmes);
    formula(kS00108, gated, s00108, ctx, errmes);
    formula(kS00109, gated, s00109, ctx, errmes);
}

}  // namespace model::brantel
