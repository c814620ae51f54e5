// Formula group 7 of the Brantel model: the driver m00007 and the set
// formulas of the region sets CCA to JPK. Each set formula writes one
// membership flag per grid cell (set 6) into the room of its flag subset; the
// SET statement right after it makes the set from them. Before each set
// formula come the SET and SUBSET statements of the one-element subset
// holding the region it compares with. No statement here has the first-pass
// gate.
#include "models/brantel/group07.h"

#include <cstdint>

#include "models/brantel/groups.h"
#include "models/brantel/indexing.h"

namespace model::brantel {

using indexing::region_cells;

void s00119(formulas::formula_state& f) { region_cells(f, 32, 33); }
void s00120(formulas::formula_state& f) { region_cells(f, 34, 35); }
void s00121(formulas::formula_state& f) { region_cells(f, 36, 37); }
void s00122(formulas::formula_state& f) { region_cells(f, 38, 39); }
void s00123(formulas::formula_state& f) { region_cells(f, 40, 41); }
void s00124(formulas::formula_state& f) { region_cells(f, 42, 43); }
void s00125(formulas::formula_state& f) { region_cells(f, 44, 45); }
void s00126(formulas::formula_state& f) { region_cells(f, 46, 47); }

// After each set formula IG: its SET statement IG - 1 and SUBSET statement
// IG + 1, then the pair IG + 2, IG + 3 of the next set formula's region (the
// last pair, 767 and 768, belongs to group 8's set formula).
void m00007(formula_group_context& ctx, std::string& errmes) {
    using formulas::set_formula;
    using formulas::set_statement;
    using formulas::subset_statement;
    set_statement(727, ctx, errmes);
    subset_statement(728, errmes);
    set_formula(kS00119, s00119, ctx, errmes);
    set_statement(729, ctx, errmes);
    subset_statement(731, errmes);
    set_statement(732, ctx, errmes);
    subset_statement(733, errmes);
    set_formula(kS00120, s00120, ctx, errmes);
    set_statement(734, ctx, errmes);
    subset_statement(736, errmes);
    set_statement(737, ctx, errmes);
    subset_statement(738, errmes);
    set_formula(kS00121, s00121, ctx, errmes);
    set_statement(739, ctx, errmes);
    subset_statement(741, errmes);
    set_statement(742, ctx, errmes);
    subset_statement(743, errmes);
    set_formula(kS00122, s00122, ctx, errmes);
    set_statement(744, ctx, errmes);
    subset_statement(746, errmes);
    set_statement(747, ctx, errmes);
    subset_statement(748, errmes);
    set_formula(kS00123, s00123, ctx, errmes);
    set_statement(749, ctx, errmes);
    subset_statement(751, errmes);
    set_statement(752, ctx, errmes);
    subset_statement(753, errmes);
    set_formula(kS00124, s00124, ctx, errmes);
    set_statement(754, ctx, errmes);
    subset_statement(756, errmes);
    set_statement(757, ctx, errmes);
    subset_statement(758, errmes);
    set_formula(kS00125, s00125, ctx, errmes);
    set_statement(759, ctx, errmes);
    subset_statement(761, errmes);
    set_statement(762, ctx, errmes);
    subset_statement(763, errmes);
    set_formula(kS00126, s00126, ctx, errmes);
    set_statement(764, ctx, errmes);
    subset_statement(766, errmes);
    set_statement(767, ctx, errmes);
    subset_statement(768, errmes);
}

}  // namespace model::brantel
