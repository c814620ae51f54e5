// Formula group 6 of the Brantel model: the driver m00006, the formula for
// zQLABORr and the set formulas of the region sets EEU to SAS. Each set
// formula writes one membership flag per grid cell (set 6) into the room of
// its flag subset; the SET statement right after it makes the set from them.
// Before each set formula come the SET and SUBSET statements of the
// one-element subset holding the region it compares with.
#include "models/brantel/group06.h"

#include <cstdint>

#include "models/brantel/groups.h"
#include "models/brantel/indexing.h"

namespace model::brantel {

namespace {

using formulas::formula_state;

using namespace indexing;

}  // namespace

void s00110(formula_state& f) {
    const auto zqlaborrl = f.real(147);
    auto zqlaborr = f.real(148);
    const std::int64_t nr = f.size(kRegions);
    const std::int64_t nl = f.size(kLandTypes);
    for (std::int64_t r = 1; r <= nr; ++r) {
        double sum = 0.0;
        for (std::int64_t l = 1; l <= nl; ++l) sum += zqlaborrl[at(r, l, nr)];
        zqlaborr[at(r)] = formula_state::stored(sum);
    }
}

void s00111(formula_state& f) { region_cells(f, 16, 17); }
void s00112(formula_state& f) { region_cells(f, 18, 19); }
void s00113(formula_state& f) { region_cells(f, 20, 21); }
void s00114(formula_state& f) { region_cells(f, 22, 23); }
void s00115(formula_state& f) { region_cells(f, 24, 25); }
void s00116(formula_state& f) { region_cells(f, 26, 27); }
void s00117(formula_state& f) { region_cells(f, 28, 29); }
void s00118(formula_state& f) { region_cells(f, 30, 31); }

// After each set formula IG: its SET statement IG - 1 and SUBSET statement
// IG + 1, then the pair IG + 2, IG + 3 of the next set formula's region.
void m00006(formula_group_context& ctx, std::string& errmes) {
    using formulas::set_formula;
    using formulas::set_statement;
    using formulas::subset_statement;
    formulas::formula(kS00110, /*gated=*/true, s00110, ctx, errmes);
    set_statement(687, ctx, errmes);
    subset_statement(688, errmes);
    set_formula(kS00111, s00111, ctx, errmes);
    set_statement(689, ctx, errmes);
    subset_statement(691, errmes);
    set_statement(692, ctx, errmes);
    subset_statement(693, errmes);
    set_formula(kS00112, s00112, ctx, errmes);
    set_statement(694, ctx, errmes);
    subset_statement(696, errmes);
    set_statement(697, ctx, errmes);
    subset_statement(698, errmes);
    set_formula(kS00113, s00113, ctx, errmes);
    set_statement(699, ctx, errmes);
    subset_statement(701, errmes);
    set_statement(702, ctx, errmes);
    subset_statement(703, errmes);
    set_formula(kS00114, s00114, ctx, errmes);
    set_statement(704, ctx, errmes);
    subset_statement(706, errmes);
    set_statement(707, ctx, errmes);
    subset_statement(708, errmes);
    set_formula(kS00115, s00115, ctx, errmes);
    set_statement(709, ctx, errmes);
    subset_statement(711, errmes);
    set_statement(712, ctx, errmes);
    subset_statement(713, errmes);
    set_formula(kS00116, s00116, ctx, errmes);
    set_statement(714, ctx, errmes);
    subset_statement(716, errmes);
    set_statement(717, ctx, errmes);
    subset_statement(718, errmes);
    set_formula(kS00117, s00117, ctx, errmes);
    set_statement(719, ctx, errmes);
    subset_statement(721, errmes);
    set_statement(722, ctx, errmes);
    subset_statement(723, errmes);
    set_formula(kS00118, s00118, ctx, errmes);
    set_statement(724, ctx, errmes);
    subset_statement(726, errmes);
}

}  // namespace model::brantel
