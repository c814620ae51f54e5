// The first-pass LHS of a model as an Equations file holds it, and the model
// description's view of its rows and columns: which components an occurrence
// or closure record admits, and the columns exogenous under the
// description's closure. Tests and the assembly benchmark read the file a
// run wrote and compare it with the description, apart from the model code.
// Every failure to read or to match throws std::runtime_error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/model_description.h"

namespace test_support {

// The linear system as the Equations file holds it, with the blocks of rows
// and columns that belong to each condensed equation and variable.
struct lhs_matrix {
    std::vector<std::string> equations;  // condensed equations, in row order
    std::vector<std::int32_t> eqsz;      // rows of each
    std::vector<std::string> variables;  // condensed variables, in column order
    std::vector<std::int32_t> vncp;      // columns of each
    std::int32_t nrow = 0;
    std::vector<std::int32_t> cptr;  // 1-based, one per column
    std::vector<std::int32_t> rpos;  // 1-based rows
    std::vector<float> nonz;
    // Per row / column (0-based): the equation / variable it belongs to and
    // its position within that block.
    std::vector<int> row_eq, row_at, col_var, col_at;

    std::size_t ncol() const { return cptr.size(); }
    // Entries k of column j (0-based) lie in [first(j), end(j)).
    std::size_t first(std::size_t j) const { return static_cast<std::size_t>(cptr[j]) - 1; }
    std::size_t end(std::size_t j) const {
        return j + 1 < cptr.size() ? static_cast<std::size_t>(cptr[j + 1]) - 1 : nonz.size();
    }
};

// Reads the matrix and its blocks (EQNM, EQSZ, VARS, VNCP, NROW, CPTR, RPOS,
// NONZ) of the Equations file at path, on `unit`, and checks that they fit
// together: rows and columns laid out by the blocks, column starts in order,
// every row number in range.
lhs_matrix read_equations_file(const std::filesystem::path& path, int unit);

// The description's view: argument sets of each equation and variable, and
// which components of each variable a record admits; set sizes from the
// data (`sizes`, by set number) or, for sets listed in the description, the
// count of their elements.
class description_view {
public:
    description_view(const tools::ModelDescription& d, const std::map<int, std::int64_t>& sizes)
        : d_(d), sizes_(sizes) {}

    const tools::DescVar* var(const std::string& name) const;
    const tools::DescEquation* equation(const std::string& name) const;
    std::int64_t set_size(int s) const;
    std::int64_t size_of(const std::vector<int>& args) const;

    // For variable v fixed at the one-element sets `at` (an occurrence or
    // closure item): per argument of v, the admitted positions (empty: all).
    // A fixed set whose parent is not an argument of v does not match.
    std::vector<std::set<std::int64_t>> admitted(const tools::DescVar& v, const std::vector<int>& at) const;
    // Whether component k (0-based, first argument fastest) of v is admitted.
    bool admits(const tools::DescVar& v, const std::vector<std::set<std::int64_t>>& adm, std::int64_t k) const;

    const tools::ModelDescription& d() const { return d_; }

private:
    const tools::ModelDescription& d_;
    const std::map<int, std::int64_t>& sizes_;
};

// The columns exogenous under the description's closure.
std::vector<bool> exogenous_columns(const description_view& view, const lhs_matrix& lhs);

}  // namespace test_support
