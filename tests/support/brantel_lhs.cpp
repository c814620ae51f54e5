/*
 * Turns an Equations file into an lhs_matrix and answers questions about its columns from a model
 * description. The reader copies the header arrays, closes the unit, numbers each row and column
 * within its block, and checks every array against the others before it returns. The description
 * view turns fixed sets into admitted positions per argument and tests a component number against
 * them. exogenous_columns joins the two: the matrix supplies the columns and the view says which
 * of them the closure fixes.
 */
#include "tests/support/brantel_lhs.h"

#include <algorithm>
#include <stdexcept>

#include "tests/support/header_reading.h"

namespace test_support {

namespace {

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

// Owner of block positions: numbers 0..sizes[k]-1 into their blocks.
void lay_out(const std::vector<std::int32_t>& sizes, std::vector<int>& owner, std::vector<int>& at) {
    // Sizes {2, 0, 3} append owners 0, 0, 2, 2, 2 and positions 0, 1, 0, 1, 2: an empty block
    // leaves no trace but keeps its number. Both vectors must be empty on entry, as this only
    // appends.
    for (std::size_t b = 0; b < sizes.size(); ++b) {
        for (std::int32_t k = 0; k < sizes[b]; ++k) {
            owner.push_back(static_cast<int>(b));
            at.push_back(k);
        }
    }
}

}  // namespace

lhs_matrix read_equations_file(const std::filesystem::path& path, int unit) {
    if (!open_header_file(unit, path)) fail("cannot open the Equations file " + path.string());
    lhs_matrix lhs;
    try {
        lhs.equations = names_of(unit, "EQNM");
        lhs.eqsz = ints_of(unit, "EQSZ");
        lhs.variables = names_of(unit, "VARS");
        lhs.vncp = ints_of(unit, "VNCP");
        const std::vector<std::int32_t> nrow = ints_of(unit, "NROW");
        // Checked before nrow[0] is read, which an empty header would not allow.
        if (nrow.size() != 1) fail("NROW holds " + std::to_string(nrow.size()) + " values");
        lhs.nrow = nrow[0];
        lhs.cptr = ints_of(unit, "CPTR");
        lhs.rpos = ints_of(unit, "RPOS");
        lhs.nonz = reals_of(unit, "NONZ");
    } catch (...) {
        // The unit must be free again on every way out, or the next open on it would meet this
        // file.
        close_header_file(unit);
        throw;
    }
    close_header_file(unit);
    lay_out(lhs.eqsz, lhs.row_eq, lhs.row_at);
    lay_out(lhs.vncp, lhs.col_var, lhs.col_at);
    if (lhs.row_eq.size() != static_cast<std::size_t>(lhs.nrow)) fail("EQSZ does not add up to NROW");
    if (lhs.col_var.size() != lhs.ncol()) fail("VNCP does not add up to the columns of CPTR");
    if (lhs.rpos.size() != lhs.nonz.size()) fail("RPOS and NONZ differ in length");
    // Equal starts mean an empty column and pass. A start of 0 wraps to the largest size_t in
    // first() and so fails here too.
    for (std::size_t j = 0; j < lhs.ncol(); ++j) {
        if (lhs.first(j) > lhs.end(j) || lhs.end(j) > lhs.nonz.size()) {
            fail("column " + std::to_string(j + 1) + " starts out of order");
        }
    }
    for (const std::int32_t row : lhs.rpos) {
        if (row < 1 || row > lhs.nrow) fail("row " + std::to_string(row) + " outside 1 to NROW");
    }
    return lhs;
}

const tools::DescVar* description_view::var(const std::string& name) const {
    for (const tools::DescVar& v : d_.vars) {
        if (v.name == name) return &v;
    }
    return nullptr;
}

const tools::DescEquation* description_view::equation(const std::string& name) const {
    for (const tools::DescEquation& e : d_.equations) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

// A size from the data wins over the listed elements; a set known to neither has size 0.
std::int64_t description_view::set_size(int s) const {
    const auto it = sizes_.find(s);
    if (it != sizes_.end()) return it->second;
    const tools::DescSet* set = d_.set(s);
    return set == nullptr ? 0 : static_cast<std::int64_t>(set->elements.size());
}

std::int64_t description_view::size_of(const std::vector<int>& args) const {
    std::int64_t n = 1;
    for (const int s : args) n *= set_size(s);
    return n;
}

std::vector<std::set<std::int64_t>> description_view::admitted(const tools::DescVar& v,
                                                               const std::vector<int>& at) const {
    std::vector<std::set<std::int64_t>> adm(v.args.size());
    for (const int s : at) {
        bool placed = false;
        for (const tools::DescSubset& ss : d_.subsets) {
            if (ss.small != s) continue;
            const auto arg = std::find(v.args.begin(), v.args.end(), ss.big);
            if (arg == v.args.end()) continue;
            const tools::DescSet* small = d_.set(s);
            const tools::DescSet* big = d_.set(ss.big);
            for (const std::string& el : small->elements) {
                const auto p = std::find(big->elements.begin(), big->elements.end(), el);
                if (p == big->elements.end()) fail(el + " is not in set " + std::to_string(ss.big));
                adm[static_cast<std::size_t>(arg - v.args.begin())].insert(p - big->elements.begin());
            }
            placed = true;
            // The first subset record whose parent is an argument of v decides, so each fixed set
            // restricts one argument.
            break;
        }
        if (!placed) fail(v.name + "@" + std::to_string(s) + ": no argument over the parent of set " + std::to_string(s));
    }
    return adm;
}

bool description_view::admits(const tools::DescVar& v, const std::vector<std::set<std::int64_t>>& adm,
                              std::int64_t k) const {
    for (std::size_t a = 0; a < v.args.size(); ++a) {
        const std::int64_t n = set_size(v.args[a]);
        // With argument sizes 3 and 4, component 7 gives position 7 % 3 = 1 in the first argument,
        // then 7 / 3 = 2 in the second.
        const std::int64_t i = k % n;
        k /= n;
        if (!adm[a].empty() && adm[a].count(i) == 0) return false;
    }
    return true;
}

std::vector<bool> exogenous_columns(const description_view& view, const lhs_matrix& lhs) {
    if (!view.d().has_closure) fail("the description records no closure");
    std::vector<bool> exo(lhs.ncol(), false);
    for (std::size_t item = 0; item < view.d().closure_exogenous.size(); ++item) {
        const tools::DescVar* v = view.d().var(view.d().closure_exogenous[item]);
        const auto vi = std::find(lhs.variables.begin(), lhs.variables.end(), v->name);
        if (vi == lhs.variables.end()) fail(v->name + " is exogenous but not a condensed variable");
        const auto adm = view.admitted(*v, view.d().closure_at[item]);
        for (std::size_t j = 0; j < lhs.ncol(); ++j) {
            // The variable is compared first, since col_at is a position within that variable's
            // own block. Closure items add up: one that admits the column is enough.
            if (lhs.col_var[j] == vi - lhs.variables.begin() && view.admits(*v, adm, lhs.col_at[j])) exo[j] = true;
        }
    }
    return exo;
}

}  // namespace test_support
