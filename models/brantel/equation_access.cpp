// Read-only views of the Brantel model's coefficient arrays, through the
// pointer records of the model's storage procedures.
#include "models/brantel/equation_access.h"

#include <stdexcept>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "data/components.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"

namespace model::brantel {

namespace {

// Makes no range check of its own, so csno must already be known to lie in the table.
std::string coefficient_name(std::int32_t csno) {
    return std::string(base::trim_right(model_tables::cs.csnam(csno)));
}

// The error kind is a parameter because mapping lets its caller choose how a bad value is classed;
// the other checks here use program_error.
[[noreturn]] void stop(const std::string& text, int error_kind) {
    base::error_stop("COEFFICIENT", text, error_kind);
    throw std::logic_error(text);
}

[[noreturn]] void program_error(const std::string& text) { stop(text, base::prog_err_id); }

// The rank and the set sizes of coefficient csno's arguments (a negative size
// counting as 0), and the number of values they make.
std::int64_t shape(std::int32_t csno, int& rank, std::array<std::int64_t, 7>& extents) {
    // With sets of 3 and 4 elements the result is 12, and with one of size 0 or less it is 0. A
    // coefficient without arguments keeps the starting 1, its single value.
    const auto& cs = model_tables::cs;
    rank = cs.csnind(csno);
    extents.fill(1);
    // Must come before the loop, which writes one extent per argument into an array of seven.
    if (rank < 0 || rank > 7) program_error("E-Coefficient " + coefficient_name(csno) + " has " + std::to_string(rank) + " arguments");
    std::int64_t n = 1;
    for (int j = 0; j < rank; ++j) {
        // csstnp gives where the coefficient's run of set numbers starts in csstn, and j steps
        // through its arguments.
        const std::int32_t size = model_tables::st.ssz(cs.csstn(cs.csstnp(csno) + j));
        extents[static_cast<std::size_t>(j)] = size < 0 ? 0 : size;
        n *= extents[static_cast<std::size_t>(j)];
    }
    return n;
}

// A coefficient number the model's tables do not hold: the model's code and
// its tables are out of step.
void check_known(std::int32_t csno) {
    // Runs before any other table lookup on csno. The message gives the number, as there is no
    // name to look up for it.
    if (csno < 1 || csno > model_tables::cs.numcs) {
        program_error("E-Coefficient number " + std::to_string(csno) + " is not in the coefficient table");
    }
}

template <class T, class View>
coefficient_view<T> make_view(std::int32_t csno, const View& view) {
    int rank = 0;
    std::array<std::int64_t, 7> extents{};
    const std::int64_t expected = shape(csno, rank, extents);
    // Index checks compare with the set sizes, not with the length of the storage, so the two must
    // agree before a view is handed out.
    if (view.size() != expected) {
        program_error("E-Coefficient " + coefficient_name(csno) + " holds " + std::to_string(view.size()) +
                      " values, not " + std::to_string(expected));
    }
    // The span refers to the model's own storage, so the view sees later changes to the values and
    // owns nothing.
    return {csno, std::span<const T>(view.first, static_cast<std::size_t>(view.size())), rank, extents};
}

}  // namespace

namespace detail {

void index_out_of_range(std::int32_t csno, int k, std::int64_t index, std::int64_t extent) {
    program_error("E-Index " + std::to_string(index) + " of argument " + std::to_string(k) + " of coefficient " +
                  coefficient_name(csno) + " is outside 1 to " + std::to_string(extent));
}

void wrong_index_count(std::int32_t csno, int given, int rank) {
    program_error("E-Coefficient " + coefficient_name(csno) + " read with " + std::to_string(given) +
                  " indices, not " + std::to_string(rank));
}

}  // namespace detail

// The number is checked first, because both the storage lookup and the shape depend on it.
coefficient_view<float> coef(std::int32_t csno) {
    check_known(csno);
    std::string errmes;
    return make_view<float>(csno, data::coefficient_storage(csno, errmes).r);
}

coefficient_view<std::int32_t> coef_int(std::int32_t csno) {
    check_known(csno);
    std::string errmes;
    return make_view<std::int32_t>(csno, data::coefficient_storage(csno, errmes).i);
}

// Unlike checked_mapping, this tests every stored value, whatever the number of arguments. An
// empty mapping passes; with an empty codomain any value fails.
coefficient_view<std::int32_t> mapping(std::int32_t csno, std::int32_t codomain, int error_kind) {
    const coefficient_view<std::int32_t> view = coef_int(csno);
    const std::int32_t size = model_tables::st.ssz(codomain);
    const std::span<const std::int32_t> values = view.values();
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (values[k] < 1 || values[k] > size) {
            // The position counts from 1 in storage order, so for a mapping of several arguments
            // it is not an index of one of them.
            stop("E-Mapping " + coefficient_name(csno) + " sends position " + std::to_string(k + 1) + " to " +
                     std::to_string(values[k]) + ", not a position of set '" +
                     std::string(base::trim_right(model_tables::st.stnam(codomain))) + "'",
                 error_kind);
        }
    }
    return view;
}

}  // namespace model::brantel
