// Which components of the coefficients that a model statement reads may feed
// one cell of what it computes: a cell of a formula's or an update's
// coefficient, or one entry of a submatrix. The answer comes from the
// statement's token cells in the Auxiliary Table file, the same cells that
// the arithmetic error report shows: an argument written with an index of
// the statement's quantifiers takes the element that the cell gives that
// index; one written with an index that a sum, a product, a maximum or a
// minimum binds ranges over the whole of its set; a named element is that
// element. An argument that goes through a mapping or an offset, or whose
// set is not the set the cell gives its index over, may be any element.
//
// The explanation of a non-finite result names the values read as
// non-finite that may feed it, and no others; where the token cells cannot
// be had the statement's coefficients may feed it at every component.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/non_finite.h"

namespace data {

// One component of a coefficient, variable or equation: the set of each
// argument and the element of it (from 1), the first argument varying
// fastest in the component's number.
using component_elements = std::vector<std::pair<std::int32_t, std::int64_t>>;

// The elements of component `position` (from 1) of coefficient ("cs"),
// variable ("va") or equation ("eq") number `no`; nothing when the tables
// cannot tell them.
std::optional<component_elements> elements_of(std::string_view kind, std::int32_t no, std::int64_t position);

// One argument of a coefficient as the statement writes it.
struct written_argument {
    enum class kind { quantified, bound, element, any };
    kind what = kind::any;
    std::int32_t index = 0;    // the index (quantified, bound)
    std::int32_t set = 0;      // the set of a named element
    std::int64_t element = 0;  // the named element's number in that set
};

// A coefficient as the statement writes it, at one place.
struct coefficient_use {
    std::int32_t csno = 0;
    std::vector<written_argument> arguments;
};

struct statement_inputs {
    std::vector<std::pair<std::int32_t, std::int32_t>> quantifiers;  // (index, set) of each ALL
    std::optional<coefficient_use> result;  // the coefficient a formula or update computes
    std::vector<coefficient_use> uses;      // every coefficient written, the result's own place included
};

// The inputs of the action whose token cells are at the header that the
// arithmetic error report reads for it (kind "fm", "ud" or "sm", with its
// numbers); nothing where the file has no such header or its cells cannot
// be read.
std::optional<statement_inputs> statement_inputs_of(std::string_view kind, int actno1, int actno2, int axtun);

// The same for the action under way (the one the arithmetic problems of the
// moment are reported for), with the run's Auxiliary Table file.
std::optional<statement_inputs> current_statement_inputs();

// The elements the cell gives each quantifier's index: for a formula or an
// update, those of its coefficient's component at the arguments written
// with the index; for a submatrix entry, those of its row (the equation's
// component) and its column (the variable's) over the index's set.
using index_elements = std::map<std::int32_t, component_elements>;
index_elements cell_indices(const statement_inputs& s, const component_elements& cell);

// Whether component `input` of coefficient csno may feed the cell.
bool may_be_input(const statement_inputs& s, std::int32_t csno, const std::optional<component_elements>& input,
                  const index_elements& cell);

// The non-finite reads of the run that may feed the cell: those of the
// statement's coefficients at components that may feed it. Without the
// statement's inputs, every read of the coefficients `involved`.
std::vector<const base::non_finite_read*> reads_behind(const std::optional<statement_inputs>& s,
                                                       const std::optional<component_elements>& cell,
                                                       std::span<const std::int32_t> involved);

}  // namespace data
