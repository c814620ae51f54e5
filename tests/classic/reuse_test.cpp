// The reuse test of the classic step solver on a hand-made 5 by 5 LHS whose
// stored pivots come from a real MA48 analysis: an irreducible 3 by 3 block
// on rows and columns 1-3 (a cycle, so it has holes), a full 2 by 2 block on
// rows and columns 4-5 and the coupling entry (1,4). Entry (1,4) forces the
// first block before the second in every block upper triangular form, so
// where a new entry lies is known by hand whatever the order inside the
// blocks: (4,1) is below the diagonal blocks, (2,1) in the first block,
// (2,5) above them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/debug_switches.h"
#include "base/reporters.h"
#include "classic/debug_dumps.h"
#include "classic/kysim3.h"
#include "classic/kysim_state.h"
#include "classic/pivot_records.h"
#include "equations/organise.h"
#include "files/closers.h"
#include "files/program_files.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "lu/step_records.h"
#include "memory/lhs_nonzeros.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "sparse/ma48.h"
#include "startup/command_file_options.h"
#include "tests/lu/lu_file_fixture.h"
#include "tests/support/manual_table.h"

namespace reuse_test {

constexpr int reuse_n = 5;
constexpr int reuse_rec = 8000;

// An entry of the LHS: row, column, value.
struct reuse_entry {
    int row, col;
    float value;
};
using reuse_pattern = std::vector<reuse_entry>;

// The stored pattern, in column order (as the store holds an LHS).
const reuse_pattern reuse_stored = {
    {1, 1, 1.0F}, {3, 1, 2.0F},                // column 1
    {1, 2, 3.0F}, {2, 2, 4.0F},                // column 2
    {2, 3, 5.0F}, {3, 3, 6.0F},                // column 3
    {1, 4, 7.0F}, {4, 4, 8.0F}, {5, 4, 9.0F},  // column 4
    {4, 5, 10.0F}, {5, 5, 11.0F},              // column 5
};

// The entries sorted into column order (rows ascending within a column).
reuse_pattern reuse_by_columns(reuse_pattern p) {
    std::stable_sort(p.begin(), p.end(),
                     [](const reuse_entry& a, const reuse_entry& b) { return std::tie(a.col, a.row) < std::tie(b.col, b.row); });
    return p;
}

std::vector<int> reuse_colptr_of(const reuse_pattern& p) {
    std::vector<int> colptr(reuse_n + 1, 0);
    int k = 1;
    for (int j = 1; j <= reuse_n; ++j) {
        colptr[static_cast<std::size_t>(j - 1)] = k;
        k += static_cast<int>(std::count_if(p.begin(), p.end(), [j](const reuse_entry& e) { return e.col == j; }));
    }
    colptr[reuse_n] = k;
    return colptr;
}

// The step's values at the stored positions: the stored value plus 100 for
// a stored entry the step has, 0 for one it lacks.
class ReuseTest : public lu_file_fixture::InTempDir {
protected:
    ReuseTest() : InTempDir("reuse") {}

    void SetUp() override {
        InTempDir::SetUp();
        fresh();
    }
    void TearDown() override {
        base::set_manual_table_loader({});
        base::kydebg.reset();
        classic::reset_classic_solver();
        memory::reset_lhs_nonzeros();
        memory::reset_jwinc5();
        InTempDir::TearDown();
    }

    // A fresh start for one case: the layers, the store of capacity_, the
    // work arrays and a pivot work file of its own holding the stored pivots.
    void fresh() {
        lu_file_fixture::reset_io();
        classic::reset_classic_solver();
        lu::reset_step_records();
        base::kydebg.reset();
        memory::reset_lhs_nonzeros();
        memory::reset_jwinc5();
        memory::kymemwf.nzshm = false;
        test_support::install_manual_table();
        startup::cmf_options.use48orig = false;
        std::string errmes;
        memory::allmnz2("p", capacity_, capacity_, capacity_, errmes);
        auto& j5 = memory::jwinc5;
        j5.colptr.allocate(reuse_n + 1, 0);
        j5.iww.allocate(9 * reuse_n, 0);
        j5.ikeep1.allocate(10 * reuse_n + 7, 0);
        pwk_name_ = "step" + std::to_string(++cases_) + ".pwk";
        files::kyun1.pwkun = lu_file_fixture::open_unit(pwk_name_, "new", "unformatted");
        store_pivots();
    }

    // The stored pattern analysed by MA48 and written as slot 1: "LH1 ",
    // rows, COLPTR, "PIV1", its pivot information, then the "LH2 " marker.
    void store_pivots() {
        const reuse_pattern& reuse_stored = stored_;
        const int ne = static_cast<int>(reuse_stored.size());
        const int la = 4 * ne;
        std::vector<float> a(la, 0.0F);
        std::vector<int> irn(la, 0), jcn(la, 0);
        std::vector<int> rows;
        for (std::size_t k = 0; k < reuse_stored.size(); ++k) {
            a[k] = reuse_stored[k].value;
            irn[k] = reuse_stored[k].row;
            jcn[k] = reuse_stored[k].col;
            rows.push_back(reuse_stored[k].row);
        }
        keep_.assign(static_cast<std::size_t>(10 * reuse_n + 7), 0);
        sparse::ma48_cntl cntl;
        sparse::ma48_icntl icntl;
        sparse::ma48i(cntl, icntl);
        sparse::ma48_info info;
        float rinfo = 0.0F;
        std::vector<int> iw(9 * reuse_n, 0);
        sparse::ma48a(reuse_n, reuse_n, ne, 1, la, a, irn, jcn, keep_, cntl, icntl, iw, info, rinfo);
        ASSERT_EQ(info(1), 0);
        const int unit = files::kyun1.pwkun;
        std::string errmes;
        const std::vector<int> colptr = reuse_colptr_of(reuse_stored);
        classic::pwk::write_lhs_section("TEST", unit, 1, true, rows, ne, colptr, reuse_n, reuse_rec, errmes);
        classic::pwk::ma48_group_out g;
        g.n = reuse_n;
        g.lhsnz = ne;
        g.eqrow = irn;
        g.eqcol = jcn;
        g.ikeep1 = keep_;
        classic::pwk::write_ma48_group("TEST", unit, "PIV1", g, reuse_rec, reuse_rec, errmes);
        classic::pwk::write_marker("TEST", unit, "LH2 ", errmes);
        ASSERT_FALSE(base::failed(errmes)) << errmes;
        classic::kysim_kept.lhsath = "LH1 ";
        classic::kysim_kept.pivath = "PIV1";
        classic::kysim_kept.lhsnzpivot = ne;
    }

    // This step's LHS into the store, by columns, with its COLPTR.
    void load_step(const reuse_pattern& step) {
        step_ = reuse_by_columns(step);
        auto& store = memory::kymnz;
        for (std::size_t k = 0; k < step_.size(); ++k) {
            store.eqrow()[k] = step_[k].row;
            store.eqcol()[k] = step_[k].col;
            store.eqcoef()[k] = step_[k].value;
        }
        const std::vector<int> colptr = reuse_colptr_of(step_);
        std::copy(colptr.begin(), colptr.end(), memory::jwinc5.colptr.values().begin());
    }

    // One call of kysim3 at step kstepa of the first subinterval, with the
    // two policy answers; returns what it printed.
    lu_file_fixture::Captured run(const std::string& keepadding, const std::string& modify, int kstepa = 2,
                                  bool rupiv = true, int ksint = 1) {
        args_ = equations::kyeqb_arguments{};
        args_.kstepa = kstepa;
        args_.ksinta = ksint;
        args_.keepaddingrupivcmffile = keepadding;
        args_.modifypivotinfocmffile = modify;
        pass_ = equations::kyeqb_pass_state{};
        pass_.rupiv = rupiv;
        pass_.ksint = ksint;
        pass_.mmi = reuse_rec;
        pass_.mmr = reuse_rec;
        call_ = classic::kysim_call{};
        call_.args = &args_;
        call_.pass = &pass_;
        call_.n = reuse_n;
        call_.lhsnz = static_cast<int>(step_.size());
        call_.canupv = true;
        call_.keepaddingtorupivlhsma48 = rupiv && keepadding != "no ";
        return run_capture::capture([&] {
            std::string errmes;
            classic::kysim3(call_, errmes);
        });
    }

    // The store's first count entries as (column, row) -> value.
    static std::map<std::pair<int, int>, float> store_entries(int count) {
        std::map<std::pair<int, int>, float> m;
        auto& store = memory::kymnz;
        for (int k = 0; k < count; ++k) m[{store.eqcol()[k], store.eqrow()[k]}] = store.eqcoef()[k];
        return m;
    }

    // The LHS section of a slot as the file now holds it.
    static std::pair<std::vector<int>, std::vector<int>> read_section(const std::string& lhsath, int ne) {
        std::vector<int> rows(static_cast<std::size_t>(ne), 0), colptr(reuse_n + 1, 0);
        std::string errmes;
        classic::pwk::read_lhs_section("TEST", files::kyun1.pwkun, lhsath, rows, ne, colptr, reuse_n, errmes);
        EXPECT_FALSE(base::failed(errmes)) << errmes;
        return {rows, colptr};
    }

    // Nothing follows the "LH2 " marker: no slot 2 section was written.
    static bool nothing_after_lh2() {
        std::string errmes;
        classic::pwk::position_after("TEST", files::kyun1.pwkun, "LH2 ", errmes);
        std::vector<std::byte> payload;
        return !base::failed(errmes) && headers::get_counted_record(files::kyun1.pwkun, payload) == files::io_end;
    }

    int capacity_ = 200;
    reuse_pattern stored_ = reuse_stored;
    int cases_ = 0;
    std::string pwk_name_;
    std::vector<int> keep_;
    reuse_pattern step_;
    equations::kyeqb_arguments args_;
    equations::kyeqb_pass_state pass_;
    classic::kysim_call call_;
};

using lu_file_fixture::has_line;

// The step with the stored values plus 100, less the stored entries named,
// plus the new entries given.
reuse_pattern reuse_step(const std::set<std::pair<int, int>>& missing, const reuse_pattern& added) {
    reuse_pattern p;
    for (const auto& e : reuse_stored)
        if (!missing.count({e.row, e.col})) p.push_back({e.row, e.col, e.value + 100.0F});
    p.insert(p.end(), added.begin(), added.end());
    return p;
}

// A step that keeps the stored pattern (two stored entries missing) reuses
// the pivots as stored under every policy: the store holds the stored
// pattern in the stored order, this step's values where it has entries and 0
// where it has none, and nothing is written to the pivot work file.
TEST_F(ReuseTest, SamePatternReusesAsStored) {
    for (const auto& [keepadding, modify] : std::vector<std::pair<std::string, std::string>>{
             {"   ", "     "}, {"no ", "no   "}, {"yes", "above"}, {"no ", "yes  "}}) {
        SCOPED_TRACE(keepadding + "/" + modify);
        fresh();
        load_step(reuse_step({{3, 1}, {5, 5}}, {}));
        const auto out = run(keepadding, modify);
        ASSERT_FALSE(out.end) << out.end->message;
        EXPECT_FALSE(call_.nd48a);
        EXPECT_FALSE(call_.modifypivotinfo);
        EXPECT_EQ(call_.lhsnz, 11);
        auto& store = memory::kymnz;
        for (std::size_t k = 0; k < reuse_stored.size(); ++k) {
            const auto& e = reuse_stored[k];
            const bool missing = (e.row == 3 && e.col == 1) || (e.row == 5 && e.col == 5);
            EXPECT_EQ(store.eqrow()[k], e.row) << k;
            EXPECT_EQ(store.eqcoef()[k], missing ? 0.0F : e.value + 100.0F) << k;
        }
        EXPECT_EQ(std::vector<int>(memory::jwinc5.colptr.values().begin(), memory::jwinc5.colptr.values().end()),
                  reuse_colptr_of(reuse_stored));
        EXPECT_FALSE(has_line(out, "Unable to reuse"));
        EXPECT_FALSE(has_line(out, "Increased number of entries"));
        EXPECT_TRUE(nothing_after_lh2());
    }
}

// With "pivots keep adding MA48 = no" and "pivots modify MA48 = no" a step
// with more entries is analysed as it came: the message, nd48a, the store
// untouched, and its own pattern recorded as slot 2.
TEST_F(ReuseTest, MoreEntriesWithoutKeepAddingOrModifyingAnalysesTheStep) {
    load_step(reuse_step({}, {{4, 1, 0.5F}}));
    const reuse_pattern step = step_;
    const auto out = run("no ", "no   ");
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_TRUE(has_line(out, "(Unable to reuse pivots - more LHS entries this time)"));
    EXPECT_TRUE(call_.nd48a);
    EXPECT_EQ(call_.lhsnz, 12);
    EXPECT_EQ(store_entries(12).size(), 12U);
    for (std::size_t k = 0; k < step.size(); ++k) {
        EXPECT_EQ(memory::kymnz.eqrow()[k], step[k].row);
        EXPECT_EQ(memory::kymnz.eqcoef()[k], step[k].value);
    }
    EXPECT_EQ(classic::kysim_kept.lhsath, "LH2 ");
    EXPECT_EQ(classic::kysim_kept.lhsnzpivot, 12);
    const auto [rows, colptr] = read_section("LH2 ", 12);
    std::vector<int> want_rows;
    for (const auto& e : step) want_rows.push_back(e.row);
    EXPECT_EQ(rows, want_rows);
    EXPECT_EQ(colptr, reuse_colptr_of(step));
}

// Where new entries lie decides the way: the table gives the new entries,
// the answer to "pivots modify MA48" and what follows.
TEST_F(ReuseTest, NewEntriesAreClassifiedAndDecidedByPolicy) {
    struct reuse_case {
        std::string name;
        reuse_pattern added;
        std::string modify;
        int above, in, below;
        bool nd48a, modified, allabove;
        bool report;  // every new entry was classified, so the counts are printed
    };
    const std::vector<reuse_case> cases = {
        {"above, in or above", {{2, 5, 0.5F}}, "yes  ", 1, 0, 0, false, true, true, true},
        {"above, above only", {{2, 5, 0.5F}}, "above", 1, 0, 0, false, true, true, true},
        {"in and above, in or above", {{2, 5, 0.5F}, {2, 1, 0.25F}}, "yes  ", 1, 1, 0, false, true, false, true},
        {"in and above, above only", {{2, 5, 0.5F}, {2, 1, 0.25F}}, "above", 1, 1, 0, true, false, false, false},
        {"below", {{4, 1, 0.5F}}, "yes  ", 0, 0, 1, true, false, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        fresh();
        // The step lacks the stored entry (3,3), so a modified pattern has
        // more entries than the step.
        load_step(reuse_step({{3, 3}}, k.added));
        const auto out = run("   ", k.modify);
        ASSERT_FALSE(out.end) << out.end->message;
        EXPECT_EQ(call_.numdiagblocks, 2);
        if (k.report) {
            EXPECT_TRUE(has_line(out, "Are " + std::to_string(k.above) + " \"new\" entries above the diagonal blocks."));
            EXPECT_TRUE(has_line(out, "Are " + std::to_string(k.in) + " \"new\" entries in the diagonal blocks."));
            EXPECT_TRUE(has_line(out, "Are 0 \"new\" entries below the diagonal blocks."));
        }
        EXPECT_EQ(call_.nd48a, k.nd48a);
        EXPECT_EQ(call_.modifypivotinfo, k.modified);
        if (k.modified) {
            EXPECT_EQ(call_.modifypivotinfoallabove, k.allabove);
            EXPECT_EQ(call_.lhsnz, 11 + static_cast<int>(k.added.size()));
            EXPECT_TRUE(has_line(out, "as part of modifying pivots for reuse.)"));
            // The extended pattern in natural order: the stored entries of
            // each column with this step's values (0 for the missing (3,3)),
            // then the column's new entries; slot 2 records its rows.
            reuse_pattern want;
            for (int j = 1; j <= reuse_n; ++j) {
                for (const auto& e : reuse_stored)
                    if (e.col == j) want.push_back({e.row, j, e.row == 3 && j == 3 ? 0.0F : e.value + 100.0F});
                for (const auto& e : k.added)
                    if (e.col == j) want.push_back(e);
            }
            const int ne = static_cast<int>(want.size());
            for (int q = 0; q < ne; ++q)
                EXPECT_EQ(memory::kymnz.eqcoef()[static_cast<std::size_t>(q)], want[static_cast<std::size_t>(q)].value) << q;
            const auto& cp = memory::jwinc5.colptr.values();
            EXPECT_EQ(std::vector<int>(cp.begin(), cp.begin() + reuse_n + 1), reuse_colptr_of(want));
            EXPECT_EQ(classic::kysim_kept.lhsnzpivot, ne);
            const auto [rows, seccolptr] = read_section("LH2 ", ne);
            std::vector<int> want_rows;
            for (const auto& e : want) want_rows.push_back(e.row);
            EXPECT_EQ(rows, want_rows);
            EXPECT_EQ(seccolptr, reuse_colptr_of(want));
        } else {
            // The step has 10 stored entries and the new ones; the stored 11.
            const bool more = 10 + k.added.size() > 11;
            EXPECT_TRUE(has_line(out, more ? "(Unable to reuse pivots - more LHS entries this time)"
                                           : "(Unable to reuse pivots - one entry in new position)"));
        }
        if (k.modify == "above" && k.in > 0) {
            EXPECT_TRUE(has_line(out, "[Not reusing pivots since are \"new\" entries in"));
        }
    }
}

// Growth of the stored pattern (keep adding, no modification): the store
// holds the stored pattern and the new entries sorted into column order,
// this step's values where it has entries and 0 elsewhere, EQCOL agreeing
// with COLPTR; the grown pattern is what slot 2 now records.
TEST_F(ReuseTest, KeepAddingGrowsTheStoredPatternInColumnOrder) {
    load_step(reuse_step({{3, 3}}, {{4, 1, 0.5F}, {2, 5, 0.25F}}));
    const auto out = run("yes", "no   ");
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_TRUE(call_.nd48a);
    EXPECT_EQ(call_.lhsnz, 13);
    EXPECT_TRUE(has_line(out, "(Unable to reuse pivots - more LHS entries this time)"));
    EXPECT_TRUE(has_line(out, "from 12 to 13 to assist in reusing pivots.)"));
    std::map<std::pair<int, int>, float> want;
    for (const auto& e : reuse_stored) want[{e.col, e.row}] = e.value + 100.0F;
    want[{3, 3}] = 0.0F;
    want[{1, 4}] = 0.5F;
    want[{5, 2}] = 0.25F;
    EXPECT_EQ(store_entries(13), want);
    reuse_pattern grown;
    for (const auto& [cr, v] : want) grown.push_back({cr.second, cr.first, v});
    const std::vector<int> colptr = reuse_colptr_of(grown);
    const auto& cp = memory::jwinc5.colptr.values();
    EXPECT_EQ(std::vector<int>(cp.begin(), cp.begin() + reuse_n + 1), colptr);
    for (int j = 1; j <= reuse_n; ++j)
        for (int k = colptr[static_cast<std::size_t>(j - 1)]; k < colptr[static_cast<std::size_t>(j)]; ++k)
            EXPECT_EQ(memory::kymnz.eqcol()[static_cast<std::size_t>(k - 1)], j);
    const auto [rows, seccolptr] = read_section("LH2 ", 13);
    EXPECT_EQ(seccolptr, colptr);
    EXPECT_EQ(rows, std::vector<int>(memory::kymnz.eqrow().begin(), memory::kymnz.eqrow().begin() + 13));
}

// Modification refused for a new entry below the blocks and keep adding off:
// this step's own LHS comes back as it came, with its own column starts.
TEST_F(ReuseTest, BelowWithoutKeepAddingGivesBackTheStepsOwnLhs) {
    load_step(reuse_step({}, {{4, 1, 0.5F}}));
    const reuse_pattern step = step_;
    const auto out = run("no ", "yes  ");
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_TRUE(call_.nd48a);
    EXPECT_EQ(call_.lhsnz, 12);
    for (std::size_t k = 0; k < step.size(); ++k) {
        EXPECT_EQ(memory::kymnz.eqrow()[k], step[k].row) << k;
        EXPECT_EQ(memory::kymnz.eqcol()[k], step[k].col) << k;
        EXPECT_EQ(memory::kymnz.eqcoef()[k], step[k].value) << k;
    }
    const auto& cp = memory::jwinc5.colptr.values();
    EXPECT_EQ(std::vector<int>(cp.begin(), cp.begin() + reuse_n + 1), reuse_colptr_of(step));
    EXPECT_TRUE(has_line(out, "(Unable to reuse pivots - more LHS entries this time)"));
}

// Reuse off ("NRP = yes"): nothing compared, nothing written, a new analysis.
// A store too small for both copies: the message and a new analysis of the
// step as it came.
TEST_F(ReuseTest, NoComparisonWithoutReuseOrRoom) {
    load_step(reuse_step({}, {}));
    auto out = run("   ", "     ", 2, false);
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_TRUE(call_.nd48a);
    EXPECT_TRUE(nothing_after_lh2());

    // Room for the 27 entries asked for after the call, but the two copies
    // (11 + 11) see only 21.
    capacity_ = 27;
    fresh();
    memory::kymnz.mmnz48 = 21;
    load_step(reuse_step({}, {}));
    out = run("   ", "     ");
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_TRUE(has_line(out, "(Unable to reuse pivots - MMNZ too small)"));
    EXPECT_TRUE(call_.nd48a);
    EXPECT_EQ(call_.lhsnz, 11);
    for (std::size_t k = 0; k < step_.size(); ++k) EXPECT_EQ(memory::kymnz.eqcoef()[k], step_[k].value) << k;
}

// Step 1 of the first subinterval starts the file afresh: "LH1 " is its
// first record, followed by the step's pattern and "PIV1".
TEST_F(ReuseTest, FirstStepStartsTheFileWithSlotOne) {
    load_step(reuse_step({{2, 2}}, {}));
    pass_.kmstsl = 1;
    const auto out = run("   ", "     ", 1);
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_TRUE(call_.nd48a);
    EXPECT_EQ(classic::kysim_kept.lhsath, "LH1 ");
    EXPECT_EQ(classic::kysim_kept.lhsnzpivot, 10);
    EXPECT_EQ(args_.lhsnz1, 10);
    std::string errmes;
    files::zvrew(files::kyun1.pwkun, errmes);
    EXPECT_EQ(classic::pwk::read_marker("TEST", files::kyun1.pwkun, errmes), "LH1 ");
    const auto [rows, colptr] = read_section("LH1 ", 10);
    EXPECT_EQ(colptr, reuse_colptr_of(step_));
    EXPECT_EQ(classic::pwk::read_marker("TEST", files::kyun1.pwkun, errmes), "PIV1");
}

// A stored pattern whose first diagonal block is triangular (rows and
// columns 1-2: (1,1), (1,2), (2,2)) beside a 3 by 3 cycle on 3-5. A new
// entry (2,1) lies in the triangular block below its diagonal: modification
// is refused with the message, and the stored pattern grows for a new
// analysis; with DEBG(169) the entry counts as one in a diagonal block and
// the pivot information is modified.
TEST_F(ReuseTest, NewEntryBelowTheDiagonalOfATriangularBlockRefusesModification) {
    const reuse_pattern triangular = {
        {1, 1, 1.0F}, {1, 2, 2.0F}, {2, 2, 3.0F}, {3, 3, 4.0F}, {5, 3, 5.0F},
        {3, 4, 6.0F}, {4, 4, 7.0F}, {4, 5, 8.0F}, {5, 5, 9.0F},
    };
    for (const bool debg169 : {false, true}) {
        SCOPED_TRACE(debg169);
        stored_ = triangular;
        fresh();
        if (debg169) base::kydebg.DEBG[168] = 1;
        reuse_pattern step;
        for (const auto& e : triangular) step.push_back({e.row, e.col, e.value + 100.0F});
        step.push_back({2, 1, 0.5F});
        load_step(step);
        const auto out = run("   ", "yes  ");
        ASSERT_FALSE(out.end) << out.end->message;
        ASSERT_EQ(call_.numdiagblocks, 2);
        const bool refused = has_line(out, "[Not reusing pivots since otherwise triangular diagonal");
        EXPECT_EQ(refused, !debg169);
        EXPECT_EQ(call_.modifypivotinfo, debg169);
        EXPECT_EQ(call_.nd48a, !debg169);
        if (!debg169) {
            EXPECT_EQ(call_.lhsnz, 10);
            EXPECT_TRUE(has_line(out, "(Unable to reuse pivots - more LHS entries this time)"));
        } else {
            EXPECT_TRUE(has_line(out, "Are 1 \"new\" entries in the diagonal blocks."));
        }
    }
}

// Step 1 of a later subinterval: the comparison only carries the stored
// pattern forward. A step inside the pattern leaves the stored pattern with
// its values and column numbers but still asks for a new analysis, printing
// no line about more entries; one with a new entry grows the pattern without
// trying to modify the pivots. Either way slot 1 is rewritten in place.
TEST_F(ReuseTest, FirstStepOfALaterSubintervalCarriesThePatternIntoANewAnalysis) {
    load_step(reuse_step({{1, 4}}, {}));
    auto out = run("   ", "yes  ", 1, true, 2);
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_TRUE(call_.nd48a);
    EXPECT_FALSE(call_.modifypivotinfo);
    EXPECT_EQ(call_.lhsnz, 11);
    EXPECT_FALSE(has_line(out, "Increased number of entries"));
    for (std::size_t k = 0; k < reuse_stored.size(); ++k) {
        EXPECT_EQ(memory::kymnz.eqcol()[k], reuse_stored[k].col) << k;
        EXPECT_EQ(memory::kymnz.eqrow()[k], reuse_stored[k].row) << k;
    }
    EXPECT_EQ(classic::kysim_kept.lhsath, "LH1 ");
    EXPECT_EQ(args_.lhsnz1, 11);
    auto section = read_section("LH1 ", 11);
    EXPECT_EQ(section.second, reuse_colptr_of(reuse_stored));

    fresh();
    load_step(reuse_step({}, {{2, 5, 0.5F}}));
    out = run("   ", "yes  ", 1, true, 2);
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_TRUE(call_.nd48a);
    EXPECT_FALSE(call_.modifypivotinfo);
    EXPECT_EQ(call_.lhsnz, 12);
    EXPECT_FALSE(has_line(out, "\"new\" entries above the diagonal blocks."));
    EXPECT_EQ(args_.lhsnz1, 12);
    section = read_section("LH1 ", 12);
    EXPECT_EQ(section.second, reuse_colptr_of(reuse_by_columns(reuse_step({}, {{2, 5, 0.5F}}))));
}

// DEBG(54): the step's LHS as it came is kept on the run's old-LHS file, a
// file of its own in the run's scratch directory, never "kyxxx.olh" in the
// current directory.
TEST_F(ReuseTest, OldLhsFileGoesToTheScratchDirectory) {
    std::filesystem::create_directory("scratch");
    const std::string scratch = (std::filesystem::current_path() / "scratch").string();
    files::scratch_directory.progscratchdir = scratch;
    base::kydebg.DEBG[53] = 1;
    load_step(reuse_step({{3, 1}}, {}));
    const auto out = run("   ", "     ");
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_FALSE(call_.nd48a);
    EXPECT_FALSE(std::filesystem::exists("kyxxx.olh"));
    const std::string name = classic::old_lhs_file_name();
    EXPECT_EQ(std::filesystem::path(name).parent_path(), std::filesystem::path(scratch));
    ASSERT_TRUE(std::filesystem::exists(name));
    const int unit = lu_file_fixture::open_unit(name, "old", "unformatted");
    std::vector<float> coef(20, 0.0F);
    std::vector<int> rows(20, 0), colptr(20, 0);
    std::string errmes, tfilpb(4, ' ');
    int total = 0;
    headers::r1r1bd(unit, 20, "COEF", coef, 1, total, "    ", tfilpb, errmes);
    EXPECT_EQ(total, 10);
    headers::r1i1bd(unit, 20, "ROW", rows, 1, total, "    ", tfilpb, errmes);
    EXPECT_EQ(total, 10);
    headers::r1i1bd(unit, 20, "COLPTR", colptr, 1, total, "    ", tfilpb, errmes);
    EXPECT_EQ(total, reuse_n);
    ASSERT_FALSE(base::failed(errmes)) << errmes;
    lu_file_fixture::close_unit(unit);
    for (std::size_t k = 0; k < step_.size(); ++k) {
        EXPECT_EQ(coef[k], step_[k].value) << k;
        EXPECT_EQ(rows[k], step_[k].row) << k;
    }
    const std::vector<int> want = reuse_colptr_of(step_);
    EXPECT_EQ(std::vector<int>(colptr.begin(), colptr.begin() + reuse_n), std::vector<int>(want.begin(), want.end() - 1));
}

}  // namespace reuse_test
