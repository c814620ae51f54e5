// The choice of statements (kyrftd) on the Brantel model as the shipped
// examples set it up: the preliminary pass and the first pass begin as the
// pass loop begins them, and between them they switch on every formula and
// set formula of the pre-simulation part that anything uses. A formula left
// off in both is shown to be used by nothing: no statement names its
// coefficient, no submatrix and no update reads it, and it carries no range.
// The expectations come from the model's tables, never from the letters
// kyrftd gave.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "data/statement_choice.h"
#include "driver/driver.h"
#include "files/program_files.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/statement_table.h"
#include "run_files/pass_state.h"
#include "run_files/solution_method.h"
#include "tests/data/brantel_fixture.h"

namespace data_test {
namespace {

using model_tables::cs;
using model_tables::ig;

// The letters of one pass, by statement and by coefficient (1-based).
struct Letters {
    std::string doig = " ";
    std::string cscalc = " ";
};

class BrantelChoice : public BrantelFixture, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        BrantelFixture::SetUp();
        std::filesystem::copy_file(std::string(BRANTEL_SOURCE_DIR) + "/examples/gragg.cmf", "gragg.cmf");
        start_brantel(GetParam());
    }

    // kyrftd at the start of the preliminary pass, or of the first pass (the
    // first step of the first subinterval of the first multi-step
    // calculation), with the run's switches.
    static Letters choose(bool preliminary) {
        auto& jw = memory::jwinc1;
        if (preliminary) {
            begin_preliminary_pass();
            jw.dopre = true;
        } else {
            jw.prelim = false;
            jw.didpre = true;
            run_files::kyrun1.fstpas = true;
        }
        const auto& does = driver::run_set_up_data.does;
        jw.pgdsim = does.pgdsim;
        const data::kyrftd_switches sw = driver::statement_switches();
        const Outcome o = run([&] {
            std::string errmes;
            data::kyrftd(sw, errmes);
        });
        EXPECT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        Letters l;
        for (int i = 1; i <= ig.numig; ++i) l.doig += ig.doig(i);
        for (int c = 1; c <= cs.numcs; ++c) l.cscalc += cs.cscalc(c);
        return l;
    }

    static std::string_view kind(int i) { return base::trim_right(ig.igtp(i)); }

    // The coefficient entries of statement i.
    static std::vector<std::int32_t> entries(int i) {
        int start = 0;
        for (int k = 1; k < i; ++k) start += ig.ncsrig(k);
        std::vector<std::int32_t> out;
        for (int k = 1; k <= ig.ncsrig(i); ++k) out.push_back(ig.csrig(start + k));
        return out;
    }

    // Every coefficient that the submatrices of some variable read.
    static std::set<std::int32_t> submatrix_coefficients() {
        std::set<std::int32_t> out;
        int start = 0;
        for (int v = 1; v <= model_tables::vc.numvc; ++v) {
            for (int k = 1; k <= model_tables::vc.ncsmvc(v); ++k) out.insert(model_tables::cs_lists.csmvc(start + k));
            start += model_tables::vc.ncsmvc(v);
        }
        return out;
    }
};

TEST_P(BrantelChoice, EveryPreSimulationFormulaThatIsUsedRunsInThePreliminaryOrTheFirstPass) {
    ASSERT_FALSE(HasFatalFailure());
    const Letters pre = choose(true);
    const Letters first = choose(false);
    ASSERT_FALSE(HasFailure());

    // Every coefficient that some statement names as one it uses.
    std::set<std::int32_t> read_by_statements;
    for (int i = 1; i <= ig.numig; ++i) {
        const std::vector<std::int32_t> e = entries(i);
        // A formula's first entry is what it computes; of every other kind
        // each entry is a coefficient it reads, writes or works out.
        for (std::size_t k = kind(i) == "fm" ? 1 : 0; k < e.size(); ++k) read_by_statements.insert(e[k]);
    }
    const std::set<std::int32_t> in_submatrices = submatrix_coefficients();
    ASSERT_FALSE(in_submatrices.empty());

    int formulas = 0, set_formulas = 0;
    std::vector<int> left_off;
    for (int i = 1; i <= ig.numig; ++i) {
        if (kind(i) != "fm" || ig.igpostsim(i) != 'n') continue;
        SCOPED_TRACE("statement " + std::to_string(i));
        const std::vector<std::int32_t> e = entries(i);
        ASSERT_FALSE(e.empty());
        if (e[0] == -1) {
            // A set formula works its set out in the preliminary pass, which
            // needs the mapping it reads; the first pass does not repeat it.
            ++set_formulas;
            EXPECT_EQ(pre.doig[i], 'y');
            EXPECT_EQ(first.doig[i], 'n');
            for (std::size_t k = 1; k < e.size(); ++k) EXPECT_EQ(pre.cscalc[e[k]], 'y') << "coefficient " << e[k];
            continue;
        }
        ++formulas;
        const std::int32_t c = e[0];
        ASSERT_GT(c, 0);
        if (pre.doig[i] == 'y' || first.doig[i] == 'y') continue;
        left_off.push_back(i);
        SCOPED_TRACE(std::string(base::trim_right(cs.csnam(c))));
        EXPECT_EQ(first.cscalc[c], 'n');
        EXPECT_EQ(read_by_statements.count(c), 0u) << "a statement reads it";
        EXPECT_EQ(in_submatrices.count(c), 0u) << "a submatrix reads it";
        EXPECT_NE(cs.csnud(c), 'y') << "an update needs it";
        EXPECT_EQ(cs.csvrp(c), 0) << "it has a required range";
    }
    EXPECT_EQ(set_formulas, 17);
    EXPECT_EQ(formulas, 149);  // 171 less the 22 results of the post-simulation part
    // The one formula left off computes C00192, a coefficient of
    // condensation that no submatrix, formula or update reads.
    EXPECT_EQ(left_off, std::vector<int>{972});
}

TEST_P(BrantelChoice, FirstPassGivesTheEquationsAndTheRangeCheckTheirCoefficients) {
    ASSERT_FALSE(HasFatalFailure());
    choose(true);
    const Letters first = choose(false);
    ASSERT_FALSE(HasFailure());

    // The statement that gives each coefficient its value in the first pass:
    // its formula, else its read.
    std::vector<int> formula_of(static_cast<std::size_t>(cs.numcs) + 1, 0), read_of(formula_of);
    for (int i = 1; i <= ig.numig; ++i) {
        if (ig.igpostsim(i) != 'n') continue;
        const std::vector<std::int32_t> e = entries(i);
        if (e.empty() || e[0] <= 0) continue;
        if (kind(i) == "fm") formula_of[static_cast<std::size_t>(e[0])] = i;
        if (kind(i) == "rd") read_of[static_cast<std::size_t>(e[0])] = i;
    }
    auto given = [&](std::int32_t c) {
        const int f = formula_of[static_cast<std::size_t>(c)], r = read_of[static_cast<std::size_t>(c)];
        return (f > 0 && first.doig[f] == 'y') || (r > 0 && first.doig[r] == 'y');
    };

    // The submatrices' coefficients (C00193, a coefficient of condensation
    // that only E_zQLANDm reads, among them) and every coefficient with a
    // required range (the shares, the values and quantities).
    const std::set<std::int32_t> needed = submatrix_coefficients();
    EXPECT_EQ(needed.count(193), 1u);
    int ranged = 0;
    for (int c = 1; c <= cs.numcs; ++c) {
        if (cs.csvrp(c) == 0) continue;
        ++ranged;
        EXPECT_EQ(first.cscalc[c], 'y') << cs.csnam(c);
        EXPECT_TRUE(given(c)) << cs.csnam(c);
    }
    EXPECT_EQ(ranged, 93);
    for (std::int32_t c : needed) {
        EXPECT_EQ(first.cscalc[c], 'y') << cs.csnam(c);
        EXPECT_TRUE(given(c)) << cs.csnam(c);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedExamples, BrantelChoice, testing::Values("johansen.cmf", "gragg.cmf"));

}  // namespace
}  // namespace data_test
