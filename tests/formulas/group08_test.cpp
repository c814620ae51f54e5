// Formula group 8 of the Brantel model: the result formulas that fill the
// eleven columns of pctResults and postResults, each from its own source at
// the land type its subset names, and the set formula of CAS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "models/brantel/group08.h"
#include "models/brantel/groups.h"
#include "tests/formulas/group5678_fixture.h"

namespace group5678_test {
namespace {

using namespace model::brantel;

class Group08Test : public Group5678Fixture {
protected:
    void SetUp() override {
        Group5678Fixture::SetUp();
        sizes({{54, 11}});
    }

    // The preliminary pass of the model's own sets up to group 5, then
    // groups 6, 7 and 8 with the cells spread over the 17 regions; the
    // reads, writes and result formulas of group 8 are passed over.
    void preliminary_pass() {
        using model_tables::st;
        for (int set = 1; set <= st.numst; ++set) st.ssz(set) = -1;
        begin_preliminary_pass();
        const Outcome sets = run_statements(1, 682, set_statement_without_formula);
        ASSERT_FALSE(sets.stopped()) << sets.message() << "\n" << sets.text();
        const int ncells = st.ssz(6);
        ASSERT_GT(ncells, 17);
        ASSERT_EQ(st.ssz(1), 17);
        region_of_cell.resize(static_cast<std::size_t>(ncells));
        for (int g = 1; g <= ncells; ++g) region_of_cell[static_cast<std::size_t>(g - 1)] = (g * 7) % 17 + 1;
        give_integers(1, region_of_cell);
        give(147, std::vector<float>(static_cast<std::size_t>(17 * st.ssz(7)), 1.0F));
        flags('y');
        for (int ig : {774, 775, 804, 805}) model_tables::ig.doig(ig) = 'n';
        for (int ig = 779; ig <= 801; ++ig) model_tables::ig.doig(ig) = 'n';
        ctx.range_checked = false;
        memory::jwinc1.echo1 = true;
        for (auto driver : {m00006, m00007, m00008}) {
            const Outcome o = run_driver(driver);
            ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
            const std::vector<std::string> lines = formula_group_test::formula_echoes(o);
            echoed.insert(echoed.end(), lines.begin(), lines.end());
        }
        memory::jwinc1.echo1 = false;
        // The run driver records that the preliminary pass was made.
        memory::jwinc1.prelim = false;
        memory::jwinc1.didpre = true;
    }

    // Every real coefficient before the post-simulation part holds a value
    // within any required range (a share, a quantity not negative).
    static void values_in_range() {
        ok([] {
            std::string errmes;
            for (int csno = 1; csno <= model_tables::cs.numcs; ++csno) {
                if (model_tables::cs.cstp(csno) != 'r' || model_tables::cs.cspostsim(csno) == 'y') continue;
                model::kyal1c(csno, errmes);
                const auto r = data::coefficient_storage(csno, errmes).r;
                for (std::int64_t k = 1; k <= r.size(); ++k) r(k) = 0.5F;
            }
        });
    }

    std::vector<std::int32_t> region_of_cell;
    std::vector<std::string> echoed;  // the echo lines of formulas and set formulas
};

constexpr int kCells = 6;
constexpr int kColumns = 11;

// A value of source `id` that tells cell g and land type l (0 for a source
// over cells alone) apart.
float source_value(int id, int g, int l) { return static_cast<float>(1000 * id + 10 * l + g); }

std::vector<float> source_values(int id, bool by_land_type) {
    std::vector<float> v;
    for (int l = by_land_type ? 1 : 0; l <= (by_land_type ? 2 : 0); ++l) {
        for (int g = 1; g <= kCells; ++g) v.push_back(source_value(id, g, l));
    }
    return v;
}

struct result_case {
    const formulas::statement_info* info;
    formulas::statement_routine routine;
    int table;      // 154 pctResults, 155 postResults
    int column;
    bool variable;  // the source is a variable (else a coefficient)
    int source;     // its number
    int land_type;  // the position of the land type read: e[4] = 2, e[5] = 1; 0 for a source over cells alone
};

// Every routine writes only its own column, from its own source, at the
// land type of its subset (irrigated e[4] is the second here, rainfed e[5]
// the first); columns 9, 10 and 11 hold zQGRDg, zQSRFg and zQSGWg although
// the statements come as zQSGWg, zQGRDg, zQSRFg.
TEST_F(Group08Test, EachResultFormulaFillsItsOwnColumn) {
    const std::vector<result_case> cases{
        {&kS00128, s00128, 154, 1, false, 152, 0},  {&kS00129, s00129, 154, 2, false, 153, 0},
        {&kS00130, s00130, 154, 3, true, 37, 2},    {&kS00131, s00131, 154, 4, true, 37, 1},
        {&kS00132, s00132, 154, 5, true, 39, 2},    {&kS00133, s00133, 154, 6, true, 39, 1},
        {&kS00134, s00134, 154, 7, true, 143, 2},   {&kS00135, s00135, 154, 8, true, 143, 1},
        {&kS00136, s00136, 154, 11, true, 126, 0},  {&kS00137, s00137, 154, 9, true, 124, 0},
        {&kS00138, s00138, 154, 10, true, 125, 0},  {&kS00139, s00139, 155, 1, false, 152, 0},
        {&kS00140, s00140, 155, 2, false, 153, 0},  {&kS00141, s00141, 155, 3, false, 3, 2},
        {&kS00142, s00142, 155, 4, false, 3, 1},    {&kS00143, s00143, 155, 5, false, 33, 2},
        {&kS00144, s00144, 155, 6, false, 33, 1},   {&kS00145, s00145, 155, 7, false, 146, 2},
        {&kS00146, s00146, 155, 8, false, 146, 1},  {&kS00147, s00147, 155, 11, false, 128, 0},
        {&kS00148, s00148, 155, 9, false, 126, 0},  {&kS00149, s00149, 155, 10, false, 127, 0},
    };
    for (int csno : {152, 153, 126, 127, 128}) give(csno, source_values(csno, false));
    for (int csno : {3, 33, 146}) give(csno, source_values(csno, true));
    for (int vcno : {124, 125, 126}) give_variable(vcno, source_values(1000 + vcno, false));
    for (int vcno : {37, 39, 143}) give_variable(vcno, source_values(1000 + vcno, true));
    for (const result_case& c : cases) {
        const std::string what = std::string(c.info->name) + " column " + std::to_string(c.column);
        give(c.table, std::vector<float>(kCells * kColumns, -7.0F));
        const Outcome o = run_routine(*c.info, c.routine);
        ASSERT_FALSE(o.stopped()) << what << ": " << o.message() << "\n" << o.text();
        std::vector<float> want(kCells * kColumns, -7.0F);
        const int id = c.variable ? 1000 + c.source : c.source;
        for (int g = 1; g <= kCells; ++g) want[(c.column - 1) * kCells + g - 1] = source_value(id, g, c.land_type);
        expect_values(values_of(c.table), want, what);
    }
}

// A table whose second set is shorter than the column a formula writes is
// never written beyond its end.
TEST_F(Group08Test, AColumnBeyondTheTableIsAProgramError) {
    sizes({{54, 10}});
    give_variable(126, source_values(1126, false));
    give(154, std::vector<float>(kCells * 10, -7.0F));
    const Outcome o = run_routine(kS00136, s00136);
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-Coefficient pctResults has no column 11");
    expect_values(values_of(154), std::vector<float>(kCells * 10, -7.0F), "pctResults");
}

TEST_F(Group08Test, TheRegionSetCasFlagsTheCellsOfItsRegion) { expect_region_set({&kS00127, s00127, 48, 49}); }

// Groups 6, 7 and 8 in the preliminary pass of the model's own sets: each
// of the seventeen region sets is made, by the SET statement after its set
// formula, of the cells that the region mapping sends to its region, which
// the SET and SUBSET statements before the set formula placed; each
// formula and set formula is echoed by its name, in model order. Then, in
// post-simulation pass 2, the result tables are allocated and filled. No
// range check is made outside the first pass and post-simulation pass 3.
TEST_F(Group08Test, RegionSetsInThePreliminaryPassResultTablesInPostSimulationPass2) {
    using model_tables::ss;
    using model_tables::st;
    ASSERT_NO_FATAL_FAILURE(preliminary_pass());
    const int ncells = st.ssz(6);
    std::vector<std::int64_t> regions_seen;
    for (int room = 16; room <= 48; room += 2) {
        const int set = ss.ssltsn(room);
        SCOPED_TRACE(std::string(st.stnam(set)));
        ASSERT_GT(ss.ssmpst(room + 1), 0);
        const std::int64_t r = memory::jwinc6.ssmp(ss.ssmpst(room + 1));
        regions_seen.push_back(r);
        std::vector<std::int64_t> cells;
        for (int g = 1; g <= ncells; ++g) {
            if (region_of_cell[static_cast<std::size_t>(g - 1)] == r) cells.push_back(g);
        }
        EXPECT_EQ(st.ssz(set), static_cast<std::int32_t>(cells.size()));
        EXPECT_EQ(map_of(room), cells);
    }
    EXPECT_EQ(echoed, (std::vector<std::string>{
                          " Formula for 'zQLABORr'",  " Formula for set 'EEU'", " Formula for set 'NAF'",
                          " Formula for set 'SSA'",   " Formula for set 'SAM'", " Formula for set 'BRA'",
                          " Formula for set 'AUS'",   " Formula for set 'EUR'", " Formula for set 'SAS'",
                          " Formula for set 'CCA'",   " Formula for set 'SAF'", " Formula for set 'SEA'",
                          " Formula for set 'CAN'",   " Formula for set 'USA'", " Formula for set 'CHN'",
                          " Formula for set 'MEA'",   " Formula for set 'JPK'", " Formula for set 'CAS'"}));
    std::sort(regions_seen.begin(), regions_seen.end());
    EXPECT_EQ(std::unique(regions_seen.begin(), regions_seen.end()), regions_seen.end());
    expect_values(values_of(148), std::vector<float>(17, static_cast<float>(st.ssz(7))), "zQLABORr");
    EXPECT_FALSE(ctx.range_checked);

    // Post-simulation pass 2: the result set is made, then the two tables
    // are allocated at its size before their formulas fill them.
    run_files::psimmod1.postsimpass2 = true;
    for (int ig = 779; ig <= 801; ++ig) model_tables::ig.doig(ig) = 'y';
    for (int csno : {154, 155}) ASSERT_FALSE(model_tables::cs.csisallocated(csno));
    const std::vector<float> inputs(static_cast<std::size_t>(ncells) * 2, 3.0F);
    for (int csno : {152, 153, 126, 127, 128}) give(csno, std::vector<float>(static_cast<std::size_t>(ncells), 2.0F));
    for (int csno : {3, 33, 146}) give(csno, inputs);
    for (int vcno : {124, 125, 126}) give_variable(vcno, std::vector<float>(static_cast<std::size_t>(ncells), 5.0F));
    for (int vcno : {37, 39, 143}) give_variable(vcno, std::vector<float>(static_cast<std::size_t>(ncells) * 2, 7.0F));
    ctx.range_checked = false;
    const Outcome pass2 = run_driver(m00008);
    run_files::psimmod1.postsimpass2 = false;
    ASSERT_FALSE(pass2.stopped()) << pass2.message() << "\n" << pass2.text();
    ASSERT_EQ(st.ssz(54), kColumns);
    std::vector<float> pct, post;
    for (int column = 1; column <= kColumns; ++column) {
        const bool input = column <= 2 || column >= 9;
        pct.insert(pct.end(), static_cast<std::size_t>(ncells), input && column <= 2 ? 2.0F : input ? 5.0F : 7.0F);
        post.insert(post.end(), static_cast<std::size_t>(ncells), input ? 2.0F : 3.0F);
    }
    expect_values(values_of(154), pct, "pctResults");
    expect_values(values_of(155), post, "postResults");
    EXPECT_FALSE(ctx.range_checked);
}

// The range check runs in the first pass and in post-simulation pass 3, at
// most once in a pass.
TEST_F(Group08Test, TheRangeCheckRunsAtMostOncePerPass) {
    struct Case {
        bool fstpas, postsimpass3, checked_before, checks;
    };
    ASSERT_NO_FATAL_FAILURE(preliminary_pass());
    values_in_range();
    flags('n');
    // An irrigated area below zero: a check that runs reports it.
    ok([] {
        std::string errmes;
        data::coefficient_storage(3, errmes).r(1) = -1.0F;
    });
    for (const Case& c : {Case{false, false, false, false}, Case{true, false, false, true},
                          Case{false, true, false, true}, Case{true, true, true, false}}) {
        const std::string what = std::to_string(c.fstpas) + std::to_string(c.postsimpass3) +
                                 std::to_string(c.checked_before);
        run_files::kyrun1.fstpas = c.fstpas;
        run_files::psimmod1.postsimpass3 = c.postsimpass3;
        // What the run driver clears before the groups of a pass.
        for (int csno = 1; csno <= model_tables::cs.numcs; ++csno) model_tables::cs.csrangecheckedthisstep(csno) = 'n';
        ctx.range_checked = c.checked_before;
        const Outcome o = run_driver(m00008);
        run_files::psimmod1.postsimpass3 = false;
        ASSERT_FALSE(o.stopped()) << what << ": " << o.message() << "\n" << o.text();
        const bool reported = o.text().find("Test that initial values of QLANDgl GE 0 fails") != std::string::npos;
        EXPECT_EQ(reported, c.checks) << what << "\n" << o.text();
        EXPECT_EQ(ctx.range_checked, c.checked_before || c.checks) << what;
    }
}

}  // namespace
}  // namespace group5678_test
