// Formula group 8 of the Brantel model: the driver m00008, the set formula of
// the region set CAS and the 22 formulas that fill the post-simulation result
// tables pctResults (c00154) and postResults (c00155). The tables are
// allocated here in post-simulation pass 2, before their formulas; the
// driver ends with the range check of the initial values, made at most once
// in a pass.
//
// The result formulas copy one value per grid cell (set 6) into a fixed
// column; a value of a two-argument quantity is taken at the land type
// (set 7) that subset 4 (irrigated) or 5 (rainfed) names, read once before
// the loop.
#include "models/brantel/group08.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "base/termination.h"
#include "models/brantel/groups.h"
#include "models/brantel/indexing.h"

namespace model::brantel {

namespace {

using formulas::formula_state;

using namespace indexing;
constexpr std::int32_t kPctResults = 154;
constexpr std::int32_t kPostResults = 155;
constexpr std::int32_t kIrrigated = 4;  // one-element subsets of set 7
constexpr std::int32_t kRainfed = 5;

// The values at the cells of column `column` of an array over set 6 and a
// second set (column 1 for an array over set 6 alone). A result table whose
// second set is too short for the column stops as a program error rather
// than be written beyond its end.
template <typename T>
std::span<T> cells_column(formula_state& f, std::span<T> array, std::int64_t column) {
    const std::int64_t ng = f.size(kCells);
    if (static_cast<std::int64_t>(array.size()) < column * ng) {
        char caller[16];
        std::snprintf(caller, sizeof caller, "S%05d", static_cast<int>(f.info().routine));
        std::string message = "E-Coefficient ";
        message.append(f.info().name).append(" has no column ").append(std::to_string(column));
        base::error_stop(caller, message, base::prog_err_id);
        return {};
    }
    return array.subspan(static_cast<std::size_t>((column - 1) * ng), static_cast<std::size_t>(ng));
}

// table(g, column) = source(g) for every cell g.
void copy_to_column(formula_state& f, std::int32_t table, std::int64_t column, std::span<const float> source) {
    const auto out = cells_column(f, f.real(table), column);
    for (std::size_t g = 0; g < out.size(); ++g) out[g] = formula_state::stored(source[g]);
}

std::span<const float> coefficient(formula_state& f, std::int32_t csno) { return f.real(csno); }

// The values of a two-argument coefficient or variable over (set 6, set 7)
// at the land type named by one-element subset `land_type`.
std::span<const float> at_land_type(formula_state& f, std::span<const float> array, std::int32_t land_type) {
    return cells_column(f, array, f.element(land_type));
}

}  // namespace

void s00127(formula_state& f) { region_cells(f, 48, 49); }

// ---- pctResults: percentage changes ------------------------------------------

void s00128(formula_state& f) { copy_to_column(f, kPctResults, 1, coefficient(f, 152)); }
void s00129(formula_state& f) { copy_to_column(f, kPctResults, 2, coefficient(f, 153)); }
void s00130(formula_state& f) { copy_to_column(f, kPctResults, 3, at_land_type(f, f.variable(37), kIrrigated)); }
void s00131(formula_state& f) { copy_to_column(f, kPctResults, 4, at_land_type(f, f.variable(37), kRainfed)); }
void s00132(formula_state& f) { copy_to_column(f, kPctResults, 5, at_land_type(f, f.variable(39), kIrrigated)); }
void s00133(formula_state& f) { copy_to_column(f, kPctResults, 6, at_land_type(f, f.variable(39), kRainfed)); }
void s00134(formula_state& f) { copy_to_column(f, kPctResults, 7, at_land_type(f, f.variable(143), kIrrigated)); }
void s00135(formula_state& f) { copy_to_column(f, kPctResults, 8, at_land_type(f, f.variable(143), kRainfed)); }
void s00136(formula_state& f) { copy_to_column(f, kPctResults, 11, f.variable(126)); }
void s00137(formula_state& f) { copy_to_column(f, kPctResults, 9, f.variable(124)); }
void s00138(formula_state& f) { copy_to_column(f, kPctResults, 10, f.variable(125)); }

// ---- postResults: levels -------------------------------------------------------

void s00139(formula_state& f) { copy_to_column(f, kPostResults, 1, coefficient(f, 152)); }
void s00140(formula_state& f) { copy_to_column(f, kPostResults, 2, coefficient(f, 153)); }
void s00141(formula_state& f) { copy_to_column(f, kPostResults, 3, at_land_type(f, coefficient(f, 3), kIrrigated)); }
void s00142(formula_state& f) { copy_to_column(f, kPostResults, 4, at_land_type(f, coefficient(f, 3), kRainfed)); }
void s00143(formula_state& f) { copy_to_column(f, kPostResults, 5, at_land_type(f, coefficient(f, 33), kIrrigated)); }
void s00144(formula_state& f) { copy_to_column(f, kPostResults, 6, at_land_type(f, coefficient(f, 33), kRainfed)); }
void s00145(formula_state& f) { copy_to_column(f, kPostResults, 7, at_land_type(f, coefficient(f, 146), kIrrigated)); }
void s00146(formula_state& f) { copy_to_column(f, kPostResults, 8, at_land_type(f, coefficient(f, 146), kRainfed)); }
void s00147(formula_state& f) { copy_to_column(f, kPostResults, 11, coefficient(f, 128)); }
void s00148(formula_state& f) { copy_to_column(f, kPostResults, 9, coefficient(f, 126)); }
void s00149(formula_state& f) { copy_to_column(f, kPostResults, 10, coefficient(f, 127)); }

// ---- the driver ------------------------------------------------------------------

void m00008(formula_group_context& ctx, std::string& errmes) {
    using formulas::data_statement;
    using formulas::formula;
    constexpr bool gated = false;
    formulas::set_formula(kS00127, s00127, ctx, errmes);
    formulas::set_statement(769, ctx, errmes);
    formulas::subset_statement(771, errmes);
    data_statement(774, errmes);
    data_statement(775, errmes);
    formulas::set_statement(777, ctx, errmes);
    formulas::allocate_in_post_simulation_pass2(kPctResults, errmes);
    formulas::allocate_in_post_simulation_pass2(kPostResults, errmes);
    formula(kS00128, gated, s00128, ctx, errmes);
    formula(kS00129, gated, s00129, ctx, errmes);
    formula(kS00130, gated, s00130, ctx, errmes);
    formula(kS00131, gated, s00131, ctx, errmes);
    formula(kS00132, gated, s00132, ctx, errmes);
    formula(kS00133, gated, s00133, ctx, errmes);
    formula(kS00134, gated, s00134, ctx, errmes);
    formula(kS00135, gated, s00135, ctx, errmes);
    formula(kS00136, gated, s00136, ctx, errmes);
    formula(kS00137, gated, s00137, ctx, errmes);
    formula(kS00138, gated, s00138, ctx, errmes);
    formula(kS00139, gated, s00139, ctx, errmes);
    formula(kS00140, gated, s00140, ctx, errmes);
    formula(kS00141, gated, s00141, ctx, errmes);
    formula(kS00142, gated, s00142, ctx, errmes);
    formula(kS00143, gated, s00143, ctx, errmes);
    formula(kS00144, gated, s00144, ctx, errmes);
    formula(kS00145, gated, s00145, ctx, errmes);
    formula(kS00146, gated, s00146, ctx, errmes);
    formula(kS00147, gated, s00147, ctx, errmes);
    formula(kS00148, gated, s00148, ctx, errmes);
    formula(kS00149, gated, s00149, ctx, errmes);
    data_statement(804, errmes);
    data_statement(805, errmes);
    formulas::range_check(ctx, errmes);
}

}  // namespace model::brantel
