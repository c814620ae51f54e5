// The Solution file's start and results: the naming rules of the grouped
// solutions, start positions, the closure comparison table, the CND work
// file, the top of the file, and the cumulative and subtotal solutions
// written on a scratch Solution file and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "base/run_state.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/units.h"
#include "files/unit_runtime.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "headers/har_files.h"
#include "input/verbal_description.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "results/base_closure.h"
#include "results/cnd_work_file.h"
#include "results/cumulative_solutions.h"
#include "results/results_state.h"
#include "results/simulation_start.h"
#include "results/solution_top.h"
#include "shocks/subtotals.h"
#include "tests/data/set_fixture.h"
#include "tests/run_files/header_readback.h"

namespace solution_file_test {

// ---- pure rules ----------------------------------------------------------------

struct grouping_case {
    // Number of solutions besides the cumulative one; 0 is allowed and means no groups.
    int n;
    bool debug172;
    // Expected number of solutions put in one group.
    int p;
    int groups;
    std::string last_part;  // part name of the last group, trailing blanks cut
};

// The cases keep one solution per group up to 999 and go to two at 1000, so the group number still
// fits in three digits: 1000 solutions make 500 groups. With debug172 on, the pairing applies even
// to small counts, so 5 solutions make 3 groups.
TEST(SolutionFileRules, GroupsOfSolutions) {
    const std::vector<grouping_case> cases{
        {0, false, 1, 0, ""},
        {1, false, 1, 1, "for subtotal number 1"},
        {5, false, 1, 5, "for subtotal number 5"},
        {999, false, 1, 999, "for subtotal number 999"},
        {1000, false, 2, 500, "for subtotal numbers 999 to 1000"},
        {1001, false, 2, 501, "for subtotal number 1001"},
        {5, true, 2, 3, "for subtotal number 5"},
        {1, true, 2, 1, "for subtotal number 1"},
    };
    for (const auto& c : cases) {
        const int p = results::solutions_per_group(c.n, c.debug172);
        EXPECT_EQ(p, c.p) << c.n;
        // Division rounded up, so a partly filled last group counts: 1001 solutions at 2 per group
        // give 1002 / 2 = 501. With n = 0 and p = 1 it gives 0.
        const int groups = (c.n + p - 1) / p;
        EXPECT_EQ(groups, c.groups) << c.n;
        // Without a group there is no last part to name, and the formula below would give solution
        // number 0.
        if (groups == 0) continue;
        // Solutions are numbered from 1. For n = 1000, p = 2 the last group starts at 499 * 2 + 1
        // = 999. For n = 1001 it starts at 1001, and the min below cuts the end from 1002 to 1001,
        // which gives the singular wording.
        const int first = (groups - 1) * p + 1;
        const std::string part = results::group_part_name(first, std::min(c.n, first + p - 1));
        // The part name has a fixed width of 70, so it is measured before the padding is trimmed
        // for the comparison.
        EXPECT_EQ(part.size(), 70U);
        EXPECT_EQ(base::trim_right(part), c.last_part) << c.n;
        std::string errmes;
        // The expected text is the number filled with zeros on the left to three characters: 5
        // becomes 005, and 501 gets none.
        EXPECT_EQ(results::group_digits(groups, errmes), std::string(3 - std::to_string(groups).size(), '0') +
                                                             std::to_string(groups));
    }
    std::string errmes;
    EXPECT_EQ(results::group_digits(7, errmes), "007");
    // 27 is the exact length of the expected text, so the blank padding after it stays out of the
    // comparison.
    EXPECT_EQ(results::group_part_name(3, 4).substr(0, 27), "for subtotal numbers 3 to 4");
}

TEST(SolutionFileRules, SolutionsBesidesTheCumulativeOne) {
    // nsubto 2, three calculations.
    std::string errmes;
    // 'n' counts just the 2 subtotals, 'l' adds one for the last calculation (3), and 'a' adds all
    // 3 calculations (5).
    EXPECT_EQ(results::solutions_besides_cumulative('n', 2, 3, errmes), 2);
    EXPECT_EQ(results::solutions_besides_cumulative('l', 2, 3, errmes), 3);
    EXPECT_EQ(results::solutions_besides_cumulative('a', 2, 3, errmes), 5);
    data_test::Outcome o;
    // An unknown letter stops the program, so the call goes through run_into, which keeps the
    // message and exit code for the checks below.
    data_test::run_into(o, [] {
        std::string e;
        results::solutions_besides_cumulative('x', 0, 1, e);
    });
    EXPECT_EQ(o.message(), "E-Unexpected SSL: x");
    EXPECT_EQ(o.exit_code(), 4);
    // This is a plain TEST with no fixture to tidy up, so the global run state is put back by hand
    // after the stop; otherwise it could carry over into later tests in the same process.
    base::zvbas1_variables.reset();
    base::reset_run_switches();
}

TEST(SolutionFileRules, StartPositionsAndCumulativeAnswer) {
    // Each pair holds component counts and the expected 1-based start positions. A variable with
    // no components gets 0 and takes up no room: in {3, 0, 1} the last one starts at 4, just after
    // the first one's three.
    const std::vector<std::pair<std::vector<int>, std::vector<int>>> cases{
        {{0, 1, 2, 2, 1}, {0, 1, 2, 4, 6}},
        {{2, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{3, 0, 1}, {1, 0, 4}},
    };
    for (const auto& [counts, starts] : cases) EXPECT_EQ(results::start_positions(counts), starts);
    // Of these four calls, just 'n' without subtotals gives 'y', the cumulative solution alone. A
    // subtotal, or the letters 'a' and 'l', bring further solutions and give 'b'.
    EXPECT_EQ(results::cumulative_answer('n', 0), 'y');
    EXPECT_EQ(results::cumulative_answer('n', 1), 'b');
    EXPECT_EQ(results::cumulative_answer('a', 0), 'b');
    EXPECT_EQ(results::cumulative_answer('l', 0), 'b');
}

// When one side is 's' and the other 'y', the value is the shock of the 's' side: s/y gives the
// base 5, y/s gives this run's 7. The pairs s/s, n/s and n/y give the fixed values 333, 222 and
// 111, and the other four pairs are not listed.
TEST(SolutionFileRules, ClosureComparisonTable) {
    struct row {
        char base, current;
        bool listed;
        float value;
    };
    // Base shock 5, this run's shock 7.
    const std::vector<row> rows{
        {'s', 's', true, 333.0F}, {'s', 'y', true, 5.0F}, {'s', 'n', false, 0.0F},
        {'n', 's', true, 222.0F}, {'y', 's', true, 7.0F}, {'n', 'y', true, 111.0F},
        {'y', 'y', false, 0.0F},  {'y', 'n', false, 0.0F}, {'n', 'n', false, 0.0F},
    };
    for (const auto& r : rows) {
        float v = 0.0F;
        EXPECT_EQ(results::closure_comparison_value(r.base, r.current, 5.0F, 7.0F, v), r.listed)
            << r.base << r.current;
        // The value is compared for listed pairs alone; for the others the false result is the
        // whole expectation.
        if (r.listed) { EXPECT_EQ(v, r.value) << r.base << r.current; }
    }
}

// ---- files ---------------------------------------------------------------------

// Three bvc variables (all condensed): A with 2 components, B with 2, C with
// 1 (tbcol 5). A is exogenous and shocked; B and C are endogenous and
// cumulatively retained (R = 3, positions 3, 4, 5).
class SolutionFile : public data_test::SetFixture {
protected:
    void SetUp() override {
        SetFixture::SetUp();
        // results_state and simulation_inputs are globals that outlive a test, so they start from
        // their defaults here before the arrays are allocated and filled.
        results::results_state.reset();
        results::simulation_inputs = results::simulation_start_inputs{};
        // Selects the header form of the Solution file. The test of the record form overrides this
        // with "4b" before it calls kycmst.
        base::zvbas1_variables.programslfilewritetype = "ha";
        ok([] {
            memory::allbvc(3, "E-bvc");
            memory::allcvc(3, "E-cvc");
            memory::allmli(10, "E-mli");
            memory::allsh(10, "E-sh");
            memory::allbnc(5, "E-bnc");
        });
        auto& j1 = memory::jwinc1;
        auto& j5 = memory::jwinc5;
        j1.numbvc = 3;
        j1.numcvc = 3;
        for (int i = 1; i <= 3; ++i) {
            j1.bvcncp(i) = bvcncp[static_cast<std::size_t>(i - 1)];
            // Both lists get the same counts because each variable in this fixture is condensed.
            j1.cvcncp(i) = bvcncp[static_cast<std::size_t>(i - 1)];
        }
        // The total of the component counts, 2 + 2 + 1. It is also the length of each solution
        // column in these tests.
        j5.tbcol = 5;
        j5.nmstsl = 1;
        // The step count of the single calculation. Tests that set 4 here get the description
        // "Results from the 4-step solution".
        j5.mstsl = {1, 0, 0};
        j5.tcnlst = 0;
        // Must match the name the tests pass to write_cnd_work_file, since kycmst is not given the
        // file name as an argument.
        memory::kymemwf.cndwkfil = "sim.cdk";
    }
    void TearDown() override {
        results::results_state.reset();
        SetFixture::TearDown();
    }

    static results::component_list retained() {
        results::component_list l;
        // None of A's components are retained, and all of B's and C's are. A variable kept whole
        // or left out entirely is described by its count alone, so the list stays empty and total,
        // the list's length, is 0.
        l.counts = {0, 2, 1};
        l.total = 0;
        return l;
    }

    // A new unformatted sequential file on a new unit.
    static int new_work_file(const std::string& name) {
        int unit = 0;
        std::string errmes;
        // Picks a free unit for the new file. The unit is returned still open, and a failed open
        // is reported but does not end the test here.
        files::zvunit("new", unit, errmes);
        bool ok = false;
        files::opflpn(unit, name, "new", "unformatted", ok, errmes);
        EXPECT_TRUE(ok) << name;
        return unit;
    }

    // The ENS work file: subtotal numbers as given, each with its result.
    static int ens_file(const std::vector<int>& numbers) {
        const int unit = new_work_file("sim.en0");
        std::string errmes;
        for (int m : numbers) {
            // Each subtotal begins with an 8-byte record: four blanks, then the subtotal number as
            // a 4-byte integer. Its five solution values follow through wr1r1b.
            std::vector<std::byte> rec(8);
            std::memcpy(rec.data(), "    ", 4);
            // The copy into a 32-bit integer fixes the width at the four bytes the record has room
            // for.
            const std::int32_t k = m;
            std::memcpy(rec.data() + 4, &k, 4);
            headers::put_counted_record(unit, rec);
            // Subtotal numbers start at 1 and the vector at 0, so the numbers passed in must be 1
            // or 2.
            const std::vector<float>& v = subtotal[static_cast<std::size_t>(m - 1)];
            headers::wr1r1b(unit, 5, v, 1, 5, 8000, "    ", errmes);
        }
        return unit;
    }

    static int sbt_file() {
        const int unit = new_work_file("sim.sbt");
        std::string errmes;
        // Each subtotal shocks one of A's two components. One of two is a partial choice, so the
        // count {1, 0, 0} needs a list naming the component: 1 here, 2 in the next call. Both
        // reappear in the C and L headers of the groups.
        shocks::write_subtotal(unit, 1, "First component of A", std::vector<int>{1, 0, 0}, std::vector<int>{1},
                               errmes);
        shocks::write_subtotal(unit, 2, "Second component of A", std::vector<int>{1, 0, 0}, std::vector<int>{2},
                               errmes);
        return unit;
    }

    // kycmst with SSL "none" over the two subtotals, the ENS file holding
    // them in the order given, on the new Solution file sim.sl4.
    static data_test::Outcome two_subtotals(const std::vector<int>& ens_order, int& tcndr) {
        ok([] {
            std::string errmes;
            // Has to come before kycmst, whose arguments do not include the list of retained
            // components.
            results::write_cnd_work_file("sim.cdk", retained(), nullptr, errmes);
        });
        const int ensun = ens_file(ens_order);
        const int sbtun = sbt_file();
        int slnun = 0;
        open_new_header_file("sim.sl4", slnun);
        // Both of A's components are shocked in the full simulation, while each subtotal covers
        // just one of them.
        const std::vector<int> shcomp{2, 0, 0};
        return run([&] {
            std::string errmes;
            results::kycmst(slnun, 'n', 3, bvcncp, 1, 3, tcndr, true, sbtun, true, ensun, shcomp, errmes);
            headers::clnwhf(slnun, "keep", errmes);
        });
    }

    // Component counts of A, B and C. They put A at positions 1 and 2, B at 3 and 4, and C at 5 in
    // a solution column.
    inline static const std::vector<int> bvcncp{2, 2, 1};
    // Two subtotals and their sum, the cumulative solution.
    inline static const std::vector<std::vector<float>> subtotal{{1.0F, 2.0F, 10.0F, 20.0F, 30.0F},
                                                                 {3.0F, 4.0F, 0.5F, 0.25F, 0.125F}};
};

TEST_F(SolutionFile, CndWorkFileReplacesAStaleFileAndReadsBack) {
    {
        // The stream sits in its own block so that the leftover file is flushed and closed before
        // the work file is written over it.
        std::ofstream stale("sim.cdk", std::ios::binary);
        stale << "left by a killed run";
    }
    // A has one of its two components here, so the list must say which one: component 2. B and C
    // are complete and add nothing to the list, hence total = 1.
    results::component_list xac;
    xac.counts = {1, 2, 1};
    xac.list = {2};
    xac.total = 1;
    ok([&] {
        std::string errmes;
        const results::component_list cmnd = retained();
        results::write_cnd_work_file("sim.cdk", cmnd, &xac, errmes);
    });
    results::component_list back, back_xac;
    ok([&] {
        std::string errmes;
        // The two lists share one file and are found by name, so reading both back also shows that
        // neither is mistaken for the other.
        back = results::read_cnd_list("sim.cdk", "CMND", bvcncp, 10, errmes);
        back_xac = results::read_cnd_list("sim.cdk", "SLXR", bvcncp, 10, errmes);
    });
    EXPECT_EQ(back.counts, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(back.total, 0);
    EXPECT_EQ(back_xac.counts, xac.counts);
    EXPECT_EQ(back_xac.list, xac.list);
}

TEST_F(SolutionFile, SubtotalsAddUpToTheCumulativeSolution) {
    auto& j5 = memory::jwinc5;
    j5.nsubto = 2;
    for (int k = 1; k <= 5; ++k) {
        // The cumulative solution is set to the sum of the two subtotals, which makes the check at
        // the end meaningful. Positions 3 to 5 become 10.5, 20.25 and 30.125.
        j5.endsol(k) = subtotal[0][static_cast<std::size_t>(k - 1)] + subtotal[1][static_cast<std::size_t>(k - 1)];
    }
    int tcndr = 3;
    const auto o = two_subtotals({1, 2}, tcndr);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(tcndr, 3);
    EXPECT_TRUE(o.has_line(" Subtotal 2 written to Solution file.")) << o.text();
    EXPECT_TRUE(o.has_line(" (Final cumulative solution written to Solution file.)"));

    const results_test::har_reader r("sim.sl4");
    std::vector<base::str> names;
    headers::get_headers_on_file(r.unit(), names);
    std::vector<std::string> order;
    for (const auto& n : names) order.push_back(n.chars());
    // The order matters as well as the presence: each group writes its C, L and S headers
    // together, and CUMS follows the last group.
    EXPECT_EQ(order, (std::vector<std::string>{"NS1A", "STLS", "001C", "001L", "001S", "002C", "002L", "002S", "CUMS",
                                               "STDS", "STNL"}));
    EXPECT_EQ(r.ints("NS1A"), (std::vector<std::int32_t>{1}));
    // Two solutions besides the cumulative one, each with three retained components.
    EXPECT_EQ(r.ints("STLS"), (std::vector<std::int32_t>{2, 3}));
    // One solution per group (P = 1): subtotal 1 in group 001, 2 in 002.
    EXPECT_EQ(r.ints("001C"), (std::vector<std::int32_t>{1, 0, 0}));
    EXPECT_EQ(r.ints("002C"), (std::vector<std::int32_t>{1, 0, 0}));
    EXPECT_EQ(r.ints("001L"), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(r.ints("002L"), (std::vector<std::int32_t>{2}));
    // One list entry for each of the two subtotals, matching the lengths of 001L and 002L.
    EXPECT_EQ(r.ints("STNL"), (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(base::trim_right(r.lname("002S")), "Results for subtotal number 2 (cum-retained endog comps only)");
    EXPECT_EQ(base::trim_right(r.strings("STDS")[1]), "Second component of A");

    // Room for two columns of three. Each group is read as a 3 by 1 matrix and the second is
    // copied in behind the first, so sols[i] and sols[i + 3] are the same component under
    // subtotals 1 and 2.
    std::vector<float> sols(6, 0.0F), cums(3, 0.0F);
    std::vector<float> second(3, 0.0F);
    std::int32_t nr = 0, nc = 0;
    std::string lname, errmes;
    headers::getrmc(r.unit(), "001S", sols, 3, 1, 3, 1, lname, errmes);
    headers::getrmc(r.unit(), "002S", second, 3, 1, 3, 1, lname, errmes);
    std::copy(second.begin(), second.end(), sols.begin() + 3);
    // Just a message starting with 'E' counts as a failure, so another kind of message would pass.
    EXPECT_TRUE(errmes.empty() || errmes[0] != 'E') << errmes;
    headers::getrvn(r.unit(), "CUMS", cums, 3, 1, nr, nc, lname, errmes);
    // The retained components are B's two and C's one: positions 3 to 5.
    EXPECT_EQ(sols, (std::vector<float>{10.0F, 20.0F, 30.0F, 0.5F, 0.25F, 0.125F}));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(cums[i], sols[i] + sols[i + 3]);
}

TEST_F(SolutionFile, TheLastCalculationAsAnIndividualSolution) {
    // SSL "last", no subtotals, one 4-step calculation: N = 1, one group.
    auto& j5 = memory::jwinc5;
    j5.mstsl = {4, 0, 0};
    // The array of calculation results must be allocated before the loop below stores into it.
    ok([] { memory::all_mstsol(5, "E-mstsol"); });
    const std::vector<float> calc{7.0F, 8.0F, 1.0F, 2.0F, 3.0F};
    for (int k = 1; k <= 5; ++k) {
        j5.mstsol(k, 1, 1) = calc[static_cast<std::size_t>(k - 1)];
        // Twice the calculation's value, so that a mix-up of the individual and the cumulative
        // solution would show: 001S must hold 1, 2, 3 and CUMS 2, 4, 6. The 7 and 8 belong to A,
        // which is not retained, and must not appear.
        j5.endsol(k) = 2.0F * calc[static_cast<std::size_t>(k - 1)];
    }
    ok([] {
        std::string errmes;
        results::write_cnd_work_file("sim.cdk", retained(), nullptr, errmes);
    });
    int slnun = 0;
    open_new_header_file("sim.sl4", slnun);
    int tcndr = 3;
    const std::vector<int> shcomp{2, 0, 0};
    ok([&] {
        std::string errmes;
        // Both file flags are false because there are no subtotals, so the units beside them are
        // just 0.
        results::kycmst(slnun, 'l', 3, bvcncp, 1, 3, tcndr, false, 0, false, 0, shcomp, errmes);
        headers::clnwhf(slnun, "keep", errmes);
    });
    const results_test::har_reader r("sim.sl4");
    std::vector<base::str> names;
    headers::get_headers_on_file(r.unit(), names);
    std::vector<std::string> order;
    for (const auto& n : names) order.push_back(n.chars());
    // Without subtotals there is no STNL, but STDS is still written to describe the one solution.
    EXPECT_EQ(order, (std::vector<std::string>{"NS1A", "STLS", "001C", "001L", "001S", "CUMS", "STDS"}));
    EXPECT_EQ(r.ints("STLS"), (std::vector<std::int32_t>{1, 3}));
    // The individual solution answers to all shocks, so its counts are those of shcomp and not a
    // single component as for a subtotal.
    EXPECT_EQ(r.ints("001C"), (std::vector<std::int32_t>{2, 0, 0}));
    EXPECT_EQ(base::trim_right(r.strings("STDS")[0]), "Results from the 4-step solution");
    // The group's long name numbers the solution as a subtotal even though it is the last
    // calculation.
    EXPECT_EQ(base::trim_right(r.lname("001C")), "COMP arrays for subtotal number 1");
    std::vector<float> one(3, 0.0F), cums(3, 0.0F);
    std::string lname, errmes;
    headers::getrmc(r.unit(), "001S", one, 3, 1, 3, 1, lname, errmes);
    headers::getrmc(r.unit(), "CUMS", cums, 3, 1, 3, 1, lname, errmes);
    EXPECT_EQ(one, (std::vector<float>{1.0F, 2.0F, 3.0F}));
    EXPECT_EQ(cums, (std::vector<float>{2.0F, 4.0F, 6.0F}));
}

// The older record form (debug option 184): the same content as counted
// records, every group one solution, no STDS or STNL.
TEST_F(SolutionFile, TheRecordFormOfTheSolutions) {
    auto& j5 = memory::jwinc5;
    j5.mstsl = {4, 0, 0};
    ok([] { memory::all_mstsol(5, "E-mstsol"); });
    for (int k = 1; k <= 5; ++k) {
        // The value is the position itself, and ten times that in the cumulative solution, so the
        // retained positions 3 to 5 can be read straight off the results: 3, 4, 5 and 30, 40, 50.
        j5.mstsol(k, 1, 1) = static_cast<float>(k);
        j5.endsol(k) = static_cast<float>(10 * k);
    }
    base::zvbas1_variables.programslfilewritetype = "4b";
    ok([] {
        std::string errmes;
        results::write_cnd_work_file("sim.cdk", retained(), nullptr, errmes);
    });
    // The record form goes to a plain unformatted unit, not to a file opened for headers.
    const int slnun = new_work_file("sim.sl4");
    int tcndr = 3;
    const std::vector<int> shcomp{2, 0, 0};
    ok([&] {
        std::string errmes;
        results::kycmst(slnun, 'l', 3, bvcncp, 1, 3, tcndr, false, 0, false, 0, shcomp, errmes);
        // The same unit is read back below, so it must return to its first record.
        files::zvrew(slnun, errmes);
    });
    std::vector<std::byte> p;
    // Returns the whole record, including any four leading blanks, which is why the description
    // below is expected with them.
    const auto text = [&] {
        EXPECT_EQ(headers::get_counted_record(slnun, p), 0);
        return std::string(reinterpret_cast<const char*>(p.data()), p.size());
    };
    const auto ints = [&] {
        EXPECT_EQ(headers::get_counted_record(slnun, p), 0);
        // Skips the first four bytes and takes the rest as 4-byte integers, so a 12-byte record
        // gives two. The record must hold at least four bytes.
        std::vector<std::int32_t> v((p.size() - 4) / 4);
        std::memcpy(v.data(), p.data() + 4, v.size() * 4);
        return v;
    };
    std::string tfilpb(4, ' '), errmes;
    const auto counted_ints = [&] {
        // The array has room for 10 values and is then cut to the count the reader returns. The -1
        // filling would expose values that were counted but not read.
        std::vector<std::int32_t> v(10, -1);
        std::int32_t n = 0;
        headers::r1i1bd(slnun, 10, "TEST", v, 1, n, "    ", tfilpb, errmes);
        v.resize(static_cast<std::size_t>(n));
        return v;
    };
    const auto counted_reals = [&] {
        std::vector<float> v(10, -1.0F);
        std::int32_t n = 0;
        headers::r1r1bd(slnun, 10, "TEST", v, 1, n, "    ", tfilpb, errmes);
        v.resize(static_cast<std::size_t>(n));
        return v;
    };
    // The helpers read one after another from a single unit, so these checks must stay in file
    // order; leaving one out would shift what the later ones read.
    EXPECT_EQ(text(), "STLS");
    EXPECT_EQ(ints(), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(ints(), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(ints(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(base::trim_right(text()), "    Results from the 4-step solution");
    EXPECT_EQ(counted_ints(), (std::vector<std::int32_t>{2, 0, 0}));
    // An empty list: both of A's components are shocked, so its count of 2 says enough.
    EXPECT_EQ(counted_ints(), std::vector<std::int32_t>{});
    EXPECT_EQ(counted_reals(), (std::vector<float>{3.0F, 4.0F, 5.0F}));
    EXPECT_EQ(text(), "CUMS");
    EXPECT_EQ(ints(), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(ints(), (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(counted_reals(), (std::vector<float>{30.0F, 40.0F, 50.0F}));
    // The end status shows that nothing follows the cumulative values.
    EXPECT_EQ(headers::get_counted_record(slnun, p), files::io_end);
}

TEST_F(SolutionFile, EndSolutionOutOfOrderIsRefused) {
    memory::jwinc5.nsubto = 2;
    int tcndr = 3;
    // The ENS file holds subtotal 2 before subtotal 1. The results must come in number order, so
    // kycmst stops instead of storing them under the wrong number.
    const auto o = two_subtotals({2, 1}, tcndr);
    EXPECT_EQ(o.message(), "E-Unexepcted SubtNoRead (ENSUN)");
    EXPECT_EQ(o.exit_code(), 4);
}

}  // namespace solution_file_test

namespace solution_file_test {

// Four model variables: A condensed (2 components, both exogenous and
// shocked), B backsolved (2), C substituted out ("B", 1), D condensed (1,
// endogenous). The bvc variables are A, B and D.
TEST_F(SolutionFile, TopOfTheFile) {
    ok([] { model_tables::allvc(4, "E-vc"); });
    auto& vc = model_tables::vc;
    vc.numvc = 4;
    const std::vector<std::string> names{"A", "B", "C", "D"};
    // One status letter per variable, in the order of names. The file does not keep them all as
    // they are: C's 'B' comes back as "s" in VCS0.
    const std::string status = "cbBc";
    for (int i = 1; i <= 4; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        vc.vcnam(i) = base::pad_to(names[k], 15);
        // Names are blank-padded to 15 characters and labels to 80.
        vc.vcstat(i) = status[k];
        vc.vcnind(i) = 0;
        vc.vcstnp(i) = 1;
        vc.vctp(i) = 'p';
        vc.vclb(i) = base::pad_to("label " + names[k], 80);
        vc.vcvpqtype(i) = 'u';
    }
    auto& j1 = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    const std::vector<std::string> bvc{"A", "B", "D"};
    const std::vector<int> ncp{2, 2, 1};
    for (int i = 1; i <= 3; ++i) {
        j1.bvcnam(i) = base::pad_to(bvc[static_cast<std::size_t>(i - 1)], 15);
        j1.bvcncp(i) = ncp[static_cast<std::size_t>(i - 1)];
    }
    j5.tshock = 2;
    j5.shock(1) = 1.5F;
    j5.shock(2) = 2.5F;
    results::solution_top_lists lists;
    // One count per bvc variable A, B, D. C is substituted out and has no place here. The start
    // positions checked below come from these counts: shcount {2, 0, 0} gives PSHK {1, 0, 0}, and
    // cncount {0, 2, 1} gives PCUM {0, 1, 3}.
    lists.excount = {2, 0, 0};
    lists.endcount = {0, 2, 1};
    lists.shcount = {2, 0, 0};
    lists.cncount = {0, 2, 1};
    int slnun = 0;
    open_new_header_file("top.sl4", slnun);
    ok([&] {
        std::string errmes;
        results::write_solution_top(slnun, "ha", lists, results::cumulative_answer('n', 0), false, errmes);
    });
    ok([&] {
        std::string errmes;
        headers::clnwhf(slnun, "keep", errmes);
    });

    {
    // The reader lives just in this block, so it is gone before the second write is tried.
    const results_test::har_reader r("top.sl4");
    std::vector<base::str> on_file;
    headers::get_headers_on_file(r.unit(), on_file);
    const std::vector<std::string> top{"VCNM", "VCNI", "VCSP", "VCSN", "VCS0", "VCT0", "VCL0", "VPQ0", "MODL",
                                       "VDSC", "VARS", "VNCP", "OREX", "ORND", "UVAL", "SHCK", "PSHK", "SHOC",
                                       "CINA", "CMND", "PCUM"};
    std::vector<std::string> seen;
    for (const auto& h : on_file) {
        // Headers outside the list are passed over, so an extra one does not fail the test, while
        // a missing, repeated or misplaced one does.
        if (std::find(top.begin(), top.end(), h.chars()) != top.end()) seen.push_back(h.chars());
    }
    EXPECT_EQ(seen, top);
    // The top holds no results; the cumulative solution is written separately by kycmst.
    EXPECT_FALSE(r.has("CUMS"));
    EXPECT_EQ(r.strings("VCS0"), (std::vector<std::string>{"c", "b", "s", "c"}));
    EXPECT_EQ(r.ints("PSHK"), (std::vector<std::int32_t>{1, 0, 0}));
    EXPECT_EQ(r.ints("PCUM"), (std::vector<std::int32_t>{0, 1, 3}));
    EXPECT_EQ(r.ints("ORND"), (std::vector<std::int32_t>{0, 2, 1}));
    EXPECT_EQ(r.strings("CINA"), (std::vector<std::string>{"y", "n"}));
    EXPECT_EQ(base::trim_right(r.lname("PCUM")), "Start pos of results for vars [header VARS] in cum've or subtot sols");
    std::vector<float> shoc(2, 0.0F);
    std::string lname, errmes;
    headers::getrmc(r.unit(), "SHOC", shoc, 2, 1, 2, 1, lname, errmes);
    EXPECT_EQ(shoc, (std::vector<float>{1.5F, 2.5F}));
    }

    // A second top in the run is refused before anything is written.
    const auto twice = run([&] {
        std::string errmes;
        // The unit was already closed by clnwhf, so the refusal has to come before anything is
        // sent to it.
        results::write_solution_top(slnun, "ha", lists, 'y', false, errmes);
    });
    EXPECT_EQ(twice.message(), "E-Top of Solution file written twice");
    EXPECT_EQ(twice.exit_code(), 4);
}

}  // namespace solution_file_test

namespace solution_file_test {

// kybvc1 over three variables: condensed with arguments (5, 6), omitted with
// (7), backsolved with (8): the bvc variables' argument sets are 5, 6 | 8.
TEST_F(SolutionFile, ArgumentSetsOfTheBvcVariables) {
    ok([] {
        model_tables::allvc(3, "E-vc");
        // The room matches the data: 2 + 1 + 1 = 4 arguments for the model variables, and 2 + 1 =
        // 3 once the omitted variable is left out.
        memory::allvcs(4, "E-vcs");
        memory::allbvs(3, "E-bvs");
    });
    auto& vc = model_tables::vc;
    vc.numvc = 3;
    const std::string status = "cob";
    const std::vector<int> nind{2, 1, 1};
    for (int i = 1; i <= 3; ++i) {
        vc.vcstat(i) = status[static_cast<std::size_t>(i - 1)];
        vc.vcnind(i) = nind[static_cast<std::size_t>(i - 1)];
    }
    // Gives the sets 5, 6, 7, 8 in one run. The variables' arguments lie end to end, so the
    // omitted variable's 7 must be stepped over for the third variable to find its 8.
    for (int k = 1; k <= 4; ++k) vc.vcstn(k) = 4 + k;
    auto& j1 = memory::jwinc1;
    ok([] {
        std::string errmes;
        results::kybvc1(errmes);
    });
    EXPECT_EQ(j1.bvcnin(1), 2);
    EXPECT_EQ(j1.bvcnin(2), 1);
    EXPECT_EQ(j1.nbvcsn, 3);
    EXPECT_EQ((std::vector<int>{j1.bvcstn(1), j1.bvcstn(2), j1.bvcstn(3)}), (std::vector<int>{5, 6, 8}));

    // Two places for the three arguments needed, so the second call must stop instead of writing
    // past the limit.
    j1.dbvcsn = 2;
    const auto o = run([] {
        std::string errmes;
        results::kybvc1(errmes);
    });
    EXPECT_EQ(o.message(), "E-DBVCSN error");
    EXPECT_EQ(o.exit_code(), 4);
}

}  // namespace solution_file_test

namespace solution_file_test {

// The accurate run of a subinterval keeps the Solution-file top and CND work
// file of its approximate run; a redone step of the approximate run must never
// reach the start of the simulation.
TEST_F(SolutionFile, ComplementarityRunsAtTheStartOfTheSimulation) {
    struct start_case {
        results::simulation_start_complementarity cp;
        // Expected stop message; empty means the call must return normally.
        std::string message;
    };
    const start_case cases[] = {
        {{true, false, false}, ""},
        {{false, true, true}, "E-Expect CPRDOS false here"},
    };
    for (const start_case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto o = run([&] {
            std::string errmes;
            results::kyssim("all", false, 'n', 1, false, errmes, c.cp);
        });
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), c.message.empty() ? 0 : 4);
        if (c.message.empty()) { EXPECT_TRUE(o.lines.empty()) << o.text(); }
        // These checks hold for both cases: neither marks the top or the CND work file as written,
        // and no work file appears on disk. They also show that the first case leaves nothing
        // behind for the second.
        EXPECT_FALSE(results::results_state.wrtpsl);
        EXPECT_FALSE(results::results_state.iscndwkfil);
        EXPECT_FALSE(std::filesystem::exists("sim.cdk"));
    }
}

}  // namespace solution_file_test
