// The Brantel model's first-pass LHS as a plain-mode run (one that saves an
// Equations file) writes it on the synthetic data, checked against the model
// description and its closure:
//   - every entry lies in a block (condensed equation, condensed variable)
//     that the description's occurrence records give, at the elements they
//     fix, and every such block holds entries (the synthetic data are
//     strictly positive, so no block is empty by the data);
//   - the blocks of the stored submatrices hold entries only where their
//     records' loops put them, all of them and exactly the constant where
//     the entries are a constant;
//   - the submatrix nonzeros information file counts, per block, what the
//     Equations file holds;
//   - every entry is finite, no row is empty, and no column endogenous under
//     the description's closure is empty;
//   - the square matrix of the endogenous columns has full structural rank
//     (a maximum matching of its pattern) and, at the default size, is
//     non-singular (dense LU with partial pivoting in double) and far from
//     singular (an estimate of its condition number);
//   - the net-trade rows are homogeneous, as the change of supply less
//     demand is;
//   - the twin equations over markets and over regions (E_zQGRDm and
//     E_zQGRDr, ...) hold, in each column of s_QWATGRDgl, p_PCROPm and
//     p_QCROPm, the same values bit for bit: a region's row is the sum of the
//     rows of its markets, whose columns do not overlap.
// Everything the checks compare with comes from the description and the set
// sizes of the generated data, never from the model's code.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "files/file_hooks.h"
#include "headers/har_hooks.h"
#include "tests/base/run_capture.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/message_text.h"
#include "tests/support/brantel_lhs.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/model_description.h"
#include "models/brantel/synthetic_data.h"

namespace {

namespace fs = std::filesystem;
using e2e::has;

using Lhs = test_support::lhs_matrix;
using DescriptionView = test_support::description_view;

// Per (equation, variable) block of the condensed system, the components of
// the variable that the occurrence records admit: empty when the block has
// no record.
using Admitted = std::map<std::pair<int, int>, std::vector<bool>>;

Admitted admitted_blocks(const DescriptionView& view, const Lhs& lhs) {
    Admitted blocks;
    for (const tools::DescOccurs& occ : view.d().occurs) {
        const tools::DescEquation* e = view.d().equation(occ.equation);
        const auto ei = std::find(lhs.equations.begin(), lhs.equations.end(), e->name);
        EXPECT_NE(ei, lhs.equations.end()) << e->name << " has occurrences but no rows";
        if (ei == lhs.equations.end()) continue;
        for (std::size_t item = 0; item < occ.vars.size(); ++item) {
            const tools::DescVar* v = view.d().var(occ.vars[item]);
            if (v->stat != 'c') continue;
            const auto vi = std::find(lhs.variables.begin(), lhs.variables.end(), v->name);
            EXPECT_NE(vi, lhs.variables.end()) << v->name;
            if (vi == lhs.variables.end()) continue;
            const int col = static_cast<int>(vi - lhs.variables.begin());
            const auto adm = view.admitted(*v, occ.at[item]);
            std::vector<bool>& in = blocks[{static_cast<int>(ei - lhs.equations.begin()), col}];
            in.resize(static_cast<std::size_t>(lhs.vncp[static_cast<std::size_t>(col)]), false);
            for (std::size_t k = 0; k < in.size(); ++k) {
                if (view.admits(*v, adm, static_cast<std::int64_t>(k))) in[k] = true;
            }
        }
    }
    return blocks;
}

using test_support::exogenous_columns;

// Size of a maximum matching between the rows and the given columns of the
// pattern (augmenting paths from each column in turn).
std::int64_t structural_rank(const Lhs& lhs, const std::vector<std::size_t>& cols) {
    std::vector<std::int64_t> row_match(static_cast<std::size_t>(lhs.nrow), -1);
    std::vector<std::int64_t> seen(static_cast<std::size_t>(lhs.nrow), -1);
    std::int64_t matched = 0;
    // Iterative depth-first search for an augmenting path from column c.
    struct Frame {
        std::size_t col, k;
    };
    for (std::size_t c = 0; c < cols.size(); ++c) {
        std::vector<Frame> stack{{c, lhs.first(cols[c])}};
        std::vector<std::size_t> via;  // row taken at each level
        bool found = false;
        while (!stack.empty() && !found) {
            Frame& f = stack.back();
            if (f.k == lhs.end(cols[f.col])) {
                stack.pop_back();
                if (!via.empty()) via.pop_back();
                continue;
            }
            const std::size_t r = static_cast<std::size_t>(lhs.rpos[f.k++]) - 1;
            if (seen[r] == static_cast<std::int64_t>(c)) continue;
            seen[r] = static_cast<std::int64_t>(c);
            via.push_back(r);
            if (row_match[r] < 0) {
                found = true;
            } else {
                const std::size_t next = static_cast<std::size_t>(row_match[r]);
                stack.push_back({next, lhs.first(cols[next])});
            }
        }
        if (!found) continue;
        // Flip the path: level i's column takes the row found at level i.
        for (std::size_t i = 0; i < via.size(); ++i) row_match[via[i]] = static_cast<std::int64_t>(stack[i].col);
        ++matched;
    }
    return matched;
}

// The factors of a dense LU with partial pivoting, P A = L U, row-major in
// one array: U on and above the diagonal, L's multipliers below it (its unit
// diagonal not stored); swap[k] is the row swapped with row k at step k.
// anorm is the 1-norm of A (its largest column sum of magnitudes).
struct dense_lu {
    std::size_t n = 0;
    std::vector<double> a;
    std::vector<std::size_t> swap;
    double anorm = 0.0;
};

// Dense LU with partial pivoting, in double, of the square matrix of the
// given columns, kept in f. Returns the first column whose pivot is
// negligible (at most n * epsilon times the largest magnitude of the
// column), or -1 when none is: then the matrix is non-singular. Rows are
// eliminated only where their multiplier is not zero, and only over the
// pivot row's non-zero columns.
std::int64_t first_negligible_pivot(const Lhs& lhs, const std::vector<std::size_t>& cols, double& worst_ratio,
                                    dense_lu& f) {
    const std::size_t n = cols.size();
    f.n = n;
    f.a.assign(n * n, 0.0);  // row-major
    f.swap.assign(n, 0);
    f.anorm = 0.0;
    std::vector<double>& a = f.a;
    std::vector<double> colmax(n, 0.0);
    for (std::size_t c = 0; c < n; ++c) {
        for (std::size_t k = lhs.first(cols[c]); k < lhs.end(cols[c]); ++k) {
            const std::size_t r = static_cast<std::size_t>(lhs.rpos[k]) - 1;
            a[r * n + c] += static_cast<double>(lhs.nonz[k]);
        }
        double sum = 0.0;
        for (std::size_t r = 0; r < n; ++r) {
            colmax[c] = std::max(colmax[c], std::abs(a[r * n + c]));
            sum += std::abs(a[r * n + c]);
        }
        f.anorm = std::max(f.anorm, sum);
    }
    worst_ratio = std::numeric_limits<double>::infinity();
    const double tol = static_cast<double>(n) * std::numeric_limits<double>::epsilon();
    std::vector<std::size_t> nz;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t p = k;
        for (std::size_t r = k + 1; r < n; ++r) {
            if (std::abs(a[r * n + k]) > std::abs(a[p * n + k])) p = r;
        }
        const double ratio = colmax[k] > 0 ? std::abs(a[p * n + k]) / colmax[k] : 0.0;
        worst_ratio = std::min(worst_ratio, ratio);
        if (!(ratio > tol)) return static_cast<std::int64_t>(k);
        f.swap[k] = p;
        if (p != k) std::swap_ranges(a.begin() + static_cast<std::ptrdiff_t>(p * n),
                                     a.begin() + static_cast<std::ptrdiff_t>((p + 1) * n),
                                     a.begin() + static_cast<std::ptrdiff_t>(k * n));
        const double* pivot_row = &a[k * n];
        nz.clear();
        for (std::size_t j = k + 1; j < n; ++j) {
            if (pivot_row[j] != 0.0) nz.push_back(j);
        }
        for (std::size_t r = k + 1; r < n; ++r) {
            double* row = &a[r * n];
            if (row[k] == 0.0) continue;
            const double l = row[k] / pivot_row[k];
            row[k] = l;
            for (std::size_t j : nz) row[j] -= l * pivot_row[j];
        }
    }
    return -1;
}

// Solves A x = b (transpose false) or A^T x = b (transpose true) in place
// with the factors of first_negligible_pivot.
void dense_lu_solve(const dense_lu& f, bool transpose, std::vector<double>& x) {
    const std::size_t n = f.n;
    const auto at = [&f, n](std::size_t r, std::size_t c) { return f.a[r * n + c]; };
    if (!transpose) {
        for (std::size_t k = 0; k < n; ++k) std::swap(x[k], x[f.swap[k]]);
        for (std::size_t r = 0; r < n; ++r)
            for (std::size_t c = 0; c < r; ++c) x[r] -= at(r, c) * x[c];
        for (std::size_t r = n; r-- > 0;) {
            for (std::size_t c = r + 1; c < n; ++c) x[r] -= at(r, c) * x[c];
            x[r] /= at(r, r);
        }
    } else {
        for (std::size_t c = 0; c < n; ++c) {
            for (std::size_t r = 0; r < c; ++r) x[c] -= at(r, c) * x[r];
            x[c] /= at(c, c);
        }
        for (std::size_t c = n; c-- > 0;)
            for (std::size_t r = c + 1; r < n; ++r) x[c] -= at(r, c) * x[r];
        for (std::size_t k = n; k-- > 0;) std::swap(x[k], x[f.swap[k]]);
    }
}

// An estimate (from below, usually close) of the 1-norm condition number
// ||A||_1 ||A^-1||_1 of the factored matrix: the 1-norm of the inverse by
// Hager's method, a few solves with A and its transpose.
double condition_estimate(const dense_lu& f) {
    const std::size_t n = f.n;
    std::vector<double> x(n, 1.0 / static_cast<double>(n)), y, z;
    double estimate = 0.0;
    for (int iteration = 0; iteration < 5; ++iteration) {
        y = x;
        dense_lu_solve(f, false, y);
        estimate = 0.0;
        for (double v : y) estimate += std::abs(v);
        z.assign(n, 0.0);
        for (std::size_t i = 0; i < n; ++i) z[i] = y[i] < 0.0 ? -1.0 : 1.0;
        dense_lu_solve(f, true, z);
        std::size_t j = 0;
        double ztx = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            ztx += z[i] * x[i];
            if (std::abs(z[i]) > std::abs(z[j])) j = i;
        }
        if (std::abs(z[j]) <= ztx) break;
        x.assign(n, 0.0);
        x[j] = 1.0;
    }
    return f.anorm * estimate;
}

// The end of a long text.
std::string tail(const std::string& text) {
    return text.substr(text.size() - std::min<std::size_t>(text.size(), 1200));
}

class BrantelLhsTest : public toy_e2e::FileLayerTest {
protected:
    // Writes the synthetic data at the given sizes, runs the program in plain
    // mode (an Equations file saved, no simulation) with the further
    // statements `extra`, and reads the Equations file and the submatrix
    // nonzeros information file.
    void run_and_read(const model::brantel::SyntheticOptions& o, const std::string& extra = "") {
        const model::brantel::SyntheticReport data = model::brantel::write_synthetic_data(e2e::brantel_description(), dir.path(), o);
        sizes = data.set_sizes;
        dir.write("lhs.cmf", "auxiliary files = brantel_old ;\n" + e2e::data_files +
                                 "equations file = lhs ;\nsimulation = no ;\n"
                                 "submatrix nonzeros information file = lhs ;\nsave environment file lhs ;\n" + extra);
        const test_support::program_result r = dir.run({"-cmf", "lhs.cmf"});
        ASSERT_TRUE(r.exited) << r.failure << "\n" << r.out;
        const std::string eqfile = (fs::canonical(dir.path()) / "lhs.eq4").string();
        ASSERT_TRUE(test_support::has_message(r.out, " (Equations file is '" + eqfile + "'.)"))
            << "no Equations file; the run ends:\n" << tail(r.out) << "\nstandard error:\n" << tail(r.err);
        ASSERT_NO_FATAL_FAILURE(read(eqfile, dir.path() / "lhs-CEQNZ.har"));
        ASSERT_NO_FATAL_FAILURE(read_closure(dir.path() / "lhs.en4"));
    }

    // The closure the run worked out from the Command file's closure
    // statements, as its Environment file holds it: per column, exogenous or
    // not (a variable's count equal to its size: all its components; else
    // the listed ones).
    void read_closure(const fs::path& envfile) {
        toy_e2e::HarReader env(envfile, 934);
        const std::vector<std::int32_t> orex = env.ints("OREX"), orel = env.ints("OREL");
        ASSERT_EQ(env.strings("VARS"), lhs.variables);
        ASSERT_EQ(orex.size(), lhs.variables.size());
        closure_exogenous.assign(lhs.ncol(), false);
        std::size_t listed = 0, column = 0;
        for (std::size_t v = 0; v < orex.size(); ++v) {
            const std::int64_t ncomp = lhs.vncp[v];
            if (orex[v] == ncomp) {
                for (std::int64_t k = 0; k < ncomp; ++k) closure_exogenous[column + static_cast<std::size_t>(k)] = true;
            } else {
                for (std::int32_t k = 0; k < orex[v]; ++k, ++listed) {
                    ASSERT_LT(listed, orel.size());
                    closure_exogenous[column + static_cast<std::size_t>(orel[listed]) - 1] = true;
                }
            }
            column += static_cast<std::size_t>(ncomp);
        }
        EXPECT_EQ(listed, orel.size());
    }

    // The Equations file and the submatrix nonzeros information file.
    void read(const fs::path& eqfile, const fs::path& nzfile) {
        lhs = test_support::read_equations_file(eqfile, 933);
        toy_e2e::HarReader nz(nzfile, 932);
        cenm = nz.strings("CENM");
        cvnm = nz.strings("CVNM");
        cnz = nz.reals("CNZ ");
    }

    // The rows and columns against the description: the condensed equations
    // and variables in its order, each of the size of its sets.
    void expect_blocks_as_described(const DescriptionView& view) const {
        std::vector<std::string> eqs, vars;
        for (const tools::DescEquation& e : view.d().equations) {
            if (e.stat == 'c') eqs.push_back(e.name);
        }
        for (const tools::DescVar& v : view.d().vars) {
            if (v.stat == 'c') vars.push_back(v.name);
        }
        EXPECT_EQ(lhs.equations, eqs);
        EXPECT_EQ(lhs.variables, vars);
        for (std::size_t e = 0; e < lhs.equations.size() && e < lhs.eqsz.size(); ++e) {
            EXPECT_EQ(lhs.eqsz[e], view.size_of(view.equation(lhs.equations[e])->args)) << lhs.equations[e];
        }
        for (std::size_t v = 0; v < lhs.variables.size() && v < lhs.vncp.size(); ++v) {
            EXPECT_EQ(lhs.vncp[v], view.size_of(view.var(lhs.variables[v])->args)) << lhs.variables[v];
        }
    }

    // (equation, variable) -> entries, counted from the Equations file; each
    // entry checked against the admitted blocks.
    std::map<std::pair<int, int>, std::int64_t> expect_entries_in_admitted_blocks(const Admitted& blocks) const {
        std::map<std::pair<int, int>, std::int64_t> counts;
        std::int64_t outside = 0;
        for (std::size_t j = 0; j < lhs.ncol(); ++j) {
            for (std::size_t k = lhs.first(j); k < lhs.end(j); ++k) {
                const int e = lhs.row_eq[static_cast<std::size_t>(lhs.rpos[k]) - 1];
                const std::pair<int, int> key{e, lhs.col_var[j]};
                ++counts[key];
                const auto b = blocks.find(key);
                if (b == blocks.end() || !b->second[static_cast<std::size_t>(lhs.col_at[j])]) {
                    if (++outside <= 10) {
                        ADD_FAILURE() << "entry outside the occurrences: " << lhs.equations[static_cast<std::size_t>(e)]
                                      << " row " << lhs.row_at[static_cast<std::size_t>(lhs.rpos[k]) - 1] + 1 << ", "
                                      << lhs.variables[static_cast<std::size_t>(lhs.col_var[j])] << " component "
                                      << lhs.col_at[j] + 1;
                    }
                }
            }
        }
        EXPECT_EQ(outside, 0);
        for (const auto& [key, in] : blocks) {
            EXPECT_GT(counts[key], 0) << "empty block " << lhs.equations[static_cast<std::size_t>(key.first)] << ", "
                                      << lhs.variables[static_cast<std::size_t>(key.second)];
        }
        return counts;
    }

    // The blocks of the stored submatrices against their records: each entry
    // at a (row, column) that the record's loops reach; with a constant
    // entry, every such position holds exactly the signed constant (a
    // coefficient's entries drop where its value is zero).
    void expect_stored_as_recorded(const DescriptionView& view) const {
        for (const tools::DescSubmatrix& sm : view.d().submatrices) {
            const tools::DescVar* v = view.d().var(sm.variable);
            const tools::DescEquation* e = view.d().equation(sm.equation);
            ASSERT_TRUE(v != nullptr && e != nullptr && !sm.entry.empty()) << sm.driver << " " << sm.order;
            const auto ei = std::find(lhs.equations.begin(), lhs.equations.end(), e->name);
            const auto vi = std::find(lhs.variables.begin(), lhs.variables.end(), v->name);
            if (ei == lhs.equations.end() || vi == lhs.variables.end()) continue;
            const std::int32_t row0 = static_cast<std::int32_t>(
                std::find(lhs.row_eq.begin(), lhs.row_eq.end(), ei - lhs.equations.begin()) - lhs.row_eq.begin());
            const std::size_t col0 = static_cast<std::size_t>(
                std::find(lhs.col_var.begin(), lhs.col_var.end(), vi - lhs.variables.begin()) - lhs.col_var.begin());
            // The predicted positions: every row, every element of the
            // further loops.
            std::set<std::pair<std::int32_t, std::size_t>> predicted;
            const std::int64_t nrows = view.size_of(e->args), nfurther = view.size_of(sm.further);
            for (std::int64_t r = 0; r < nrows; ++r) {
                std::vector<std::int64_t> loop(8, 0);
                for (std::size_t a = 0, rest = static_cast<std::size_t>(r); a < e->args.size(); ++a) {
                    const auto n = static_cast<std::size_t>(view.set_size(e->args[a]));
                    loop[a] = static_cast<std::int64_t>(rest % n);
                    rest /= n;
                }
                for (std::int64_t f = 0; f < nfurther; ++f) {
                    for (std::size_t a = 0, rest = static_cast<std::size_t>(f); a < sm.further.size(); ++a) {
                        const auto n = static_cast<std::size_t>(view.set_size(sm.further[a]));
                        loop[4 + a] = static_cast<std::int64_t>(rest % n);
                        rest /= n;
                    }
                    std::int64_t k = 0, mult = 1;
                    for (std::size_t a = 0; a < v->args.size(); ++a) {
                        const int pos = sm.vipos[a];
                        k += mult * (pos < 0 ? -pos - 1 : loop[static_cast<std::size_t>(pos) - 1]);
                        mult *= view.set_size(v->args[a]);
                    }
                    predicted.emplace(row0 + static_cast<std::int32_t>(r), col0 + static_cast<std::size_t>(k));
                }
            }
            const float constant = sm.entry == "rc" ? (sm.sign == '-' ? -1.0F : 1.0F) * std::stof(sm.constant) : 0.0F;
            std::set<std::pair<std::int32_t, std::size_t>> held;
            std::int64_t stray = 0, wrong = 0;
            const auto ncols = static_cast<std::size_t>(lhs.vncp[static_cast<std::size_t>(vi - lhs.variables.begin())]);
            for (std::size_t j = col0; j < col0 + ncols; ++j) {
                for (std::size_t k = lhs.first(j); k < lhs.end(j); ++k) {
                    const std::int32_t r = lhs.rpos[k] - 1;
                    if (lhs.row_eq[static_cast<std::size_t>(r)] != ei - lhs.equations.begin()) continue;
                    held.emplace(r, j);
                    if (predicted.count({r, j}) == 0) ++stray;
                    if (sm.entry == "rc" && lhs.nonz[k] != constant) ++wrong;
                }
            }
            const std::string what = e->name + ", " + v->name + " (" + sm.driver + " " + std::to_string(sm.order) + ")";
            EXPECT_EQ(stray, 0) << what << ": entries where the record puts none";
            EXPECT_FALSE(held.empty()) << what;
            if (sm.entry == "rc") {
                EXPECT_EQ(held, predicted) << what;
                EXPECT_EQ(wrong, 0) << what << ": entries other than " << constant;
            }
        }
    }

    // The nonzeros information file: its names, and its count per block
    // equal to the entries the Equations file holds there.
    void expect_counts_filed(const std::map<std::pair<int, int>, std::int64_t>& counts) const {
        EXPECT_EQ(cenm, lhs.equations);
        EXPECT_EQ(cvnm, lhs.variables);
        const std::size_t ne = lhs.equations.size();
        ASSERT_EQ(cnz.size(), ne * lhs.variables.size());
        for (std::size_t v = 0; v < lhs.variables.size(); ++v) {
            for (std::size_t e = 0; e < ne; ++e) {
                const auto it = counts.find({static_cast<int>(e), static_cast<int>(v)});
                const std::int64_t held = it == counts.end() ? 0 : it->second;
                EXPECT_EQ(static_cast<std::int64_t>(cnz[e + ne * v]), held)
                    << lhs.equations[e] << ", " << lhs.variables[v];
            }
        }
    }

    // Finite entries, no empty row, no empty endogenous column; the
    // endogenous columns are as many as the rows.
    std::vector<std::size_t> expect_data_conditions(const std::vector<bool>& exo) const {
        std::int64_t bad = 0;
        for (std::size_t k = 0; k < lhs.nonz.size(); ++k) {
            if (!std::isfinite(lhs.nonz[k]) && ++bad <= 10) ADD_FAILURE() << "entry " << k + 1 << " is " << lhs.nonz[k];
        }
        EXPECT_EQ(bad, 0) << "entries not finite";
        std::vector<std::int64_t> per_row(static_cast<std::size_t>(lhs.nrow), 0);
        for (std::int32_t r : lhs.rpos) ++per_row[static_cast<std::size_t>(r) - 1];
        for (std::size_t r = 0; r < per_row.size(); ++r) {
            EXPECT_GT(per_row[r], 0) << "empty row " << lhs.equations[static_cast<std::size_t>(lhs.row_eq[r])]
                                     << " row " << lhs.row_at[r] + 1;
        }
        std::vector<std::size_t> endo;
        for (std::size_t j = 0; j < lhs.ncol(); ++j) {
            if (exo[j]) continue;
            endo.push_back(j);
            EXPECT_LT(lhs.first(j), lhs.end(j)) << "empty endogenous column "
                                                << lhs.variables[static_cast<std::size_t>(lhs.col_var[j])]
                                                << " component " << lhs.col_at[j] + 1;
        }
        EXPECT_EQ(endo.size(), static_cast<std::size_t>(lhs.nrow)) << "the closure does not leave a square system";
        return endo;
    }

    // The twins over markets and regions: per column of the three shared
    // variables, the values in the rows of one equal those in the other.
    void expect_twins_equal() const {
        const std::pair<const char*, const char*> twins[] = {
            {"E_zQGRDm", "E_zQGRDr"},         {"E_zQSRFm", "E_zQSRFr"},         {"E_zQSGWm", "E_zQSGWr"},
            {"E_zQGRD_VIRm", "E_zQGRD_VIRr"}, {"E_zQSRF_VIRm", "E_zQSRF_VIRr"}, {"E_zQSGW_VIRm", "E_zQSGW_VIRr"},
            {"E_zQLABORml", "E_zQLABORrl"},
        };
        const std::set<std::string> shared = {"s_QWATGRDgl", "p_PCROPm", "p_QCROPm"};
        const auto index_of = [this](const std::string& name) {
            const auto at = std::find(lhs.equations.begin(), lhs.equations.end(), name);
            return static_cast<int>(at - lhs.equations.begin());
        };
        for (const auto& [by_market, by_region] : twins) {
            const int em = index_of(by_market), er = index_of(by_region);
            ASSERT_LT(static_cast<std::size_t>(em), lhs.equations.size()) << by_market;
            ASSERT_LT(static_cast<std::size_t>(er), lhs.equations.size()) << by_region;
            std::int64_t compared = 0, differing = 0;
            for (std::size_t j = 0; j < lhs.ncol(); ++j) {
                if (shared.count(lhs.variables[static_cast<std::size_t>(lhs.col_var[j])]) == 0) continue;
                std::vector<std::uint32_t> in_m, in_r;
                for (std::size_t k = lhs.first(j); k < lhs.end(j); ++k) {
                    const int e = lhs.row_eq[static_cast<std::size_t>(lhs.rpos[k]) - 1];
                    if (e == em) in_m.push_back(std::bit_cast<std::uint32_t>(lhs.nonz[k]));
                    if (e == er) in_r.push_back(std::bit_cast<std::uint32_t>(lhs.nonz[k]));
                }
                std::sort(in_m.begin(), in_m.end());
                std::sort(in_r.begin(), in_r.end());
                compared += static_cast<std::int64_t>(in_m.size());
                if (in_m != in_r && ++differing <= 5) {
                    ADD_FAILURE() << by_market << " and " << by_region << " differ in column of "
                                  << lhs.variables[static_cast<std::size_t>(lhs.col_var[j])] << " component "
                                  << lhs.col_at[j] + 1 << " (" << in_m.size() << " and " << in_r.size() << " entries)";
                }
            }
            EXPECT_EQ(differing, 0) << by_market << " / " << by_region;
            EXPECT_GT(compared, 0) << by_market;
        }
    }

    // Every check but the dense LU; returns the endogenous columns.
    std::vector<std::size_t> check_all_but_lu(const tools::ModelDescription& d = e2e::brantel_description(),
                                              bool twins = true) const {
        const DescriptionView view(d, sizes);
        expect_blocks_as_described(view);
        const Admitted blocks = admitted_blocks(view, lhs);
        const auto counts = expect_entries_in_admitted_blocks(blocks);
        expect_stored_as_recorded(view);
        expect_counts_filed(counts);
        const std::vector<bool> exogenous = exogenous_columns(view, lhs);
        // The examples' closure statements give the closure the description
        // records.
        EXPECT_TRUE(closure_exogenous == exogenous) << "the program's closure differs from the description's";
        const std::vector<std::size_t> endo = expect_data_conditions(exogenous);
        if (endo.size() == static_cast<std::size_t>(lhs.nrow)) {
            EXPECT_EQ(structural_rank(lhs, endo), lhs.nrow) << "structurally singular";
        }
        if (twins) expect_twins_equal();
        return endo;
    }

    e2e::ProgramDir dir{"brantel-lhs"};
    std::map<int, std::int64_t> sizes;
    Lhs lhs;
    std::vector<std::string> cenm, cvnm;
    std::vector<bool> closure_exogenous;
    std::vector<float> cnz;
};

TEST_F(BrantelLhsTest, DefaultSizeIsAsDescribedAndNonSingular) {
    ASSERT_NO_FATAL_FAILURE(run_and_read(model::brantel::SyntheticOptions()));
    const std::vector<std::size_t> endo = check_all_but_lu();
    ASSERT_EQ(endo.size(), static_cast<std::size_t>(lhs.nrow));
    double worst = 0;
    dense_lu factors;
    const std::int64_t at = first_negligible_pivot(lhs, endo, worst, factors);
    const std::string column =
        at < 0 ? "" : lhs.variables[static_cast<std::size_t>(lhs.col_var[endo[static_cast<std::size_t>(at)]])];
    EXPECT_EQ(at, -1) << "negligible pivot at step " << at + 1 << " (column of " << column
                      << "), pivot / column magnitude " << worst;
    if (at >= 0) return;
    // Far from singular, not merely non-singular: a multi-step simulation
    // solves a nearby system at every step, and results that swing with
    // small changes of the data never settle as the steps grow (demand that
    // rose with its own price gave about 2e6 here).
    EXPECT_LT(condition_estimate(factors), 1e5);
}

// Net trade is supply less demand, QCRPTRADEr(r) = QSCROPr(r, GLOBAL) less
// QDCROPr(r, a, GLOBAL) summed over a, so its percentage change row is
// homogeneous: equal percentage changes of supply, demand and net trade
// satisfy it, and each row of E_QCRPTRADEr sums to zero over its entries
// (which hold the levels, with the sign of their term). A wrong sign on net
// trade leaves twice net trade.
TEST_F(BrantelLhsTest, NetTradeRowsAreHomogeneous) {
    ASSERT_NO_FATAL_FAILURE(run_and_read(model::brantel::SyntheticOptions()));
    const auto eq = std::find(lhs.equations.begin(), lhs.equations.end(), "E_QCRPTRADEr");
    ASSERT_NE(eq, lhs.equations.end());
    const int e = static_cast<int>(eq - lhs.equations.begin());
    std::vector<double> sum(static_cast<std::size_t>(lhs.nrow), 0.0), size(sum.size(), 0.0);
    for (std::size_t k = 0; k < lhs.nonz.size(); ++k) {
        const std::size_t r = static_cast<std::size_t>(lhs.rpos[k]) - 1;
        sum[r] += static_cast<double>(lhs.nonz[k]);
        size[r] += std::abs(static_cast<double>(lhs.nonz[k]));
    }
    int rows = 0;
    for (std::size_t r = 0; r < sum.size(); ++r) {
        if (lhs.row_eq[r] != e) continue;
        ++rows;
        EXPECT_LE(std::abs(sum[r]), 1e-5 * size[r]) << "row " << lhs.row_at[r] + 1 << " sums to " << sum[r];
    }
    EXPECT_EQ(rows, lhs.eqsz[static_cast<std::size_t>(e)]);
}

// The scaled data set: the pattern, the counts, the data conditions, the
// structural rank and the twins (the dense LU is left to the default size).
TEST_F(BrantelLhsTest, ScaledSizeIsAsDescribed) {
    model::brantel::SyntheticOptions o;
    o.cells = 1000;
    o.markets = 100;
    ASSERT_NO_FATAL_FAILURE(run_and_read(o));
    check_all_but_lu();
}

// Keeping zeros (the first step's zero coefficients not ignored) makes the
// assembly meet every cell in every row and file a zero entry for each cell
// that a row does not take; otherwise a row meets only its own cells. Apart
// from those zeros the two matrices hold the same entries, bit for bit, in
// the same rows and columns: the rows that skip the other cells compute and
// merge what the full walks do.
TEST_F(BrantelLhsTest, KeptZerosAreAllThatKeepingZerosAdds) {
    model::brantel::SyntheticOptions o;
    o.cells = 1000;
    o.markets = 100;
    ASSERT_NO_FATAL_FAILURE(run_and_read(o, "iz1 = no ;\n"));
    const Lhs kept = lhs;
    ASSERT_NO_FATAL_FAILURE(run_and_read(o));
    ASSERT_EQ(kept.ncol(), lhs.ncol());
    ASSERT_EQ(kept.nrow, lhs.nrow);
    // Per column, its entries other than zero as (row, bits) in increasing
    // row (the file's order within a column follows the store's, which the
    // zeros shift).
    const auto without_zeros = [](const Lhs& m, std::size_t j, std::int64_t& zeros) {
        std::vector<std::pair<std::int32_t, std::uint32_t>> list;
        for (std::size_t k = m.first(j); k < m.end(j); ++k) {
            if (m.nonz[k] == 0.0F) {
                ++zeros;
            } else {
                list.emplace_back(m.rpos[k], std::bit_cast<std::uint32_t>(m.nonz[k]));
            }
        }
        std::sort(list.begin(), list.end());
        return list;
    };
    std::int64_t kept_zeros = 0, zeros = 0, entries = 0, differing = 0;
    for (std::size_t j = 0; j < lhs.ncol(); ++j) {
        const auto a = without_zeros(kept, j, kept_zeros);
        const auto b = without_zeros(lhs, j, zeros);
        entries += static_cast<std::int64_t>(b.size());
        if (a != b && ++differing <= 5) {
            ADD_FAILURE() << "column of " << lhs.variables[static_cast<std::size_t>(lhs.col_var[j])] << " component "
                          << lhs.col_at[j] + 1 << ": " << a.size() << " entries with zeros kept, " << b.size()
                          << " without";
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(zeros, 0) << "zero entries filed with zeros ignored";
    // The cells of the other rows are there as zeros: one per (market row,
    // cell of another market) at least, in the condensed equations over
    // markets alone.
    EXPECT_GT(kept_zeros, o.cells * (o.markets - 1));
    EXPECT_GT(entries, 0);
}

}  // namespace
