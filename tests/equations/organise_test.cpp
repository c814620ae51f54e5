// Organising a pass's equations on a tiny store: the sort by column with its
// pointers, the VCLE header of the Solution file, the stops of the pass (a
// routine of a higher library that is not registered is a program error),
// and the singular-LHS context, which is back after the pass.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/debug_switches.h"
#include "base/registry.h"
#include "equations/equations_file.h"
#include "equations/organise.h"
#include "equations/submatrix_filing.h"
#include "files/program_files.h"
#include "headers/classic_access.h"
#include "memory/lhs_nonzeros.h"
#include "run_files/pass_state.h"
#include "run_files/run_file_opening.h"
#include "tests/base/stop_capture.h"
#include "tests/equations/condensed_model.h"
#include "tests/headers/har_test_support.h"

namespace organise_test {

// Five nonzeros (row, column, value) of the condensed model's 8 rows and 11
// columns (p_X 1-2, x 3-8, q 9-11), in filing order.
struct entry {
    int row, col;
    float value;
};
const std::vector<entry> filed{{1, 3, 1.5F}, {2, 1, 2.5F}, {8, 11, 3.5F}, {4, 3, 4.5F}, {5, 2, 5.5F}};

class Organise : public har_test::HarTest {
protected:
    condensed_model::model m;
    std::string errmes = std::string(70, ' ');
    equations::kyeqb_arguments a;
    equations::kyeqb_pass_state pass;

    void SetUp() override {
        har_test::HarTest::SetUp();
        reset();
    }
    void TearDown() override {
        reset();
        har_test::HarTest::TearDown();
    }
    static void reset() {
        // No step solver and no Newton error report: a run set up earlier in
        // this process registered the program's own.
        equations::register_step_solvers(equations::step_solver_procedures{});
        equations::register_newton_report(nullptr);
        condensed_model::reset_tables();
        memory::reset_lhs_nonzeros();
        equations::reset_e2wk();
        // The Equations file's written-flag: a pass that saves the file sets
        // it, and a later run in this process would take its own first write
        // for a second one.
        equations::reset_kyoreq();
        run_files::kyrun1.reset();
        run_files::opened_run_files = {};
        files::kyun1 = {};
        base::kydebg.reset();
        base::reset_error_contexts();
        base::callinfo_reset();
    }

    // The model, its layout and the store with the five nonzeros; a pass of
    // a run without simulation in its second subinterval (no VCLE header).
    void tiny_store() {
        m.install();
        auto& j1 = memory::jwinc1;
        j1.totcol = 11;
        j1.totrow = 8;
        j1.method = "euler ";
        j1.pgdsim = false;
        auto& j5 = memory::jwinc5;
        j5.mmncol = 11;
        j5.mmnrow = 8;
        j5.colptr.allocate(12, -1);
        memory::kymnz.allmnz2("p", 20, 20, 20, errmes);
        auto row = memory::kymnz.eqrow();
        auto col = memory::kymnz.eqcol();
        auto val = memory::kymnz.eqcoef();
        for (std::size_t k = 0; k < filed.size(); ++k) {
            row[k] = filed[k].row;
            col[k] = filed[k].col;
            val[k] = filed[k].value;
        }
        memory::kymnz.eqnz = static_cast<std::int32_t>(filed.size());
        a.ksinta = 2;
    }

    // The entries of column j, as (row, value) pairs.
    std::set<std::pair<int, float>> column_entries(int j) {
        std::set<std::pair<int, float>> out;
        const auto& colptr = memory::jwinc5.colptr;
        for (int k = colptr(j); k < colptr(j + 1); ++k) {
            out.insert({memory::kymnz.eqrow()[static_cast<std::size_t>(k - 1)],
                        memory::kymnz.eqcoef()[static_cast<std::size_t>(k - 1)]});
        }
        return out;
    }
};

TEST_F(Organise, SortsByColumnAndReturnsWithoutSimulation) {
    tiny_store();
    base::activate_error_handling("kyjweqb1_sing");
    equations::kyeqb(a, pass, errmes);
    EXPECT_EQ(memory::jwinc5.colptr.values(), (std::vector<std::int32_t>{1, 2, 3, 5, 5, 5, 5, 5, 5, 5, 5, 6}));
    using col = std::set<std::pair<int, float>>;
    EXPECT_EQ(column_entries(1), (col{{2, 2.5F}}));
    EXPECT_EQ(column_entries(2), (col{{5, 5.5F}}));
    EXPECT_EQ(column_entries(3), (col{{1, 1.5F}, {4, 4.5F}}));
    EXPECT_EQ(column_entries(11), (col{{8, 3.5F}}));
    // The singular-LHS context is back for the run driver.
    EXPECT_EQ(base::active_error_contexts(), (std::vector<std::string>{"kyjweqb1_sing"}));
    EXPECT_EQ(base::callinfo_depth(), 0);
}

TEST_F(Organise, VcleHeaderOfTheSolutionFile) {
    tiny_store();
    memory::jwinc1.pgdsim = true;
    a.ksinta = 1;
    files::kyun1.slnun = 20;
    open_new(20, "sl.har");
    const stop_capture::Stop s = stop_capture::stop_of([&] { equations::kyeqb(a, pass, errmes); });
    EXPECT_EQ(s.message, "E-The step solver (kysim_opt) is not registered");
    EXPECT_EQ(s.exit_code, 4);
    close(20);

    open_old(21, "sl.har");
    std::string chars(6 * 80, ' ');
    std::int32_t nread = 0, chl = 0;
    std::string lname(70, ' ');
    headers::getcvn(21, "VCLE", headers::fixed_strings{chars, 80}, 6, 1, nread, chl, lname, errmes);
    ASSERT_EQ(nread, 6);
    // The longest line, " olxPX0" and " lvp_XX", has 7 characters.
    EXPECT_EQ(chl, 7);
    std::vector<std::string> lines;
    for (int k = 0; k < nread; ++k) lines.emplace_back(base::trim_right(chars.substr(static_cast<std::size_t>(k * 80), 80)));
    EXPECT_EQ(lines, (std::vector<std::string>{" lvp_XX", " olxPX0", " lny", " lnz", " olqQ0", " lnw"}));
    EXPECT_EQ(base::trim_right(lname), "Info about levels value of variables lv=levels var, ol=ORIG_LEV");
}

TEST_F(Organise, StopsOfThePass) {
    struct stop_case {
        const char* what;
        std::function<void(equations::kyeqb_arguments&, equations::kyeqb_pass_state&)> change;
        std::string message;
        std::string printed;
    };
    const std::vector<stop_case> cases{
        {"list length", [](equations::kyeqb_arguments&, equations::kyeqb_pass_state&) { memory::jwinc1.numcvc = 2; }, "E-NUMCVC/NUMBVC problem", ""},
        {"MMNZ1 below MMNZ", [](equations::kyeqb_arguments&, equations::kyeqb_pass_state&) { memory::kymnz.mmnz1 = 10; }, "E-MMNZ1 less than MMNZ", ""},
        {"levels partner",
         [](equations::kyeqb_arguments& a, equations::kyeqb_pass_state&) {
             model_tables::vc.vclev(3) = -2;
             a.ksinta = 1;
         },
         "E-Unexpected VCLEV value", ""},
        {"memory sharing with an Equations file",
         [](equations::kyeqb_arguments& a, equations::kyeqb_pass_state&) {
             run_files::opened_run_files.nzshm = true;
             memory::jwinc1.pgdsim = true;
             a.svef = true;
         },
         "E-NZSHM,SVEF,PGDSIM problem", ""},
        {"no E2K work file", [](equations::kyeqb_arguments&, equations::kyeqb_pass_state&) { equations::e2wk.use2un = false; }, "E-The E2K work file is not in use",
         ""},
        {"Newton terms", [](equations::kyeqb_arguments&, equations::kyeqb_pass_state& pass) { pass.calcnewterr = true; }, "E-The Newton error report (kyrele) is not registered", ""},
        {"default solver", [](equations::kyeqb_arguments&, equations::kyeqb_pass_state&) { memory::jwinc1.pgdsim = true; }, "E-The step solver (kysim_opt) is not registered", ""},
        {"classic solver",
         [](equations::kyeqb_arguments&, equations::kyeqb_pass_state& pass) {
             memory::jwinc1.pgdsim = true;
             pass.usezvlu = false;
         },
         "E-The step solver (kysim) is not registered", ""},
        {"tear case with a column 0",
         [](equations::kyeqb_arguments&, equations::kyeqb_pass_state& pass) {
             memory::jwinc1.method = "path  ";
             run_files::kyrun1.fstpas = true;
             pass.fmrhsc = true;
             base::kydebg.DEBG[258] = 1;
             memory::kymnz.eqcol()[2] = 0;
         },
         "EQCol out of range", "EQCol(3)=0"},
        {"tear case export",
         [](equations::kyeqb_arguments&, equations::kyeqb_pass_state& pass) {
             memory::jwinc1.method = "path  ";
             run_files::kyrun1.fstpas = true;
             pass.fmrhsc = true;
             base::kydebg.DEBG[258] = 1;
         },
         "E-The tear-case export (kytearcve) is not registered", ""},
    };
    for (const stop_case& sc : cases) {
        reset();
        a = {};
        pass = {};
        tiny_store();
        sc.change(a, pass);
        const stop_capture::Stop s = stop_capture::stop_of([&] { equations::kyeqb(a, pass, errmes); });
        EXPECT_EQ(s.message, sc.message) << sc.what;
        // Each is a fault of the program.
        EXPECT_EQ(s.exit_code, 4) << sc.what;
        if (!sc.printed.empty()) { EXPECT_NE(s.out.find(sc.printed), std::string::npos) << sc.what << "\n" << s.out; }
    }
}

TEST_F(Organise, PathMethodSolvesWithoutOrganising) {
    tiny_store();
    memory::jwinc1.method = "path  ";
    const stop_capture::Stop s = stop_capture::stop_of([&] { equations::kyeqb(a, pass, errmes); });
    EXPECT_EQ(s.message, "E-The step solver (kysim_opt) is not registered");
    // Nothing was sorted.
    for (std::size_t k = 0; k < filed.size(); ++k) {
        EXPECT_EQ(memory::kymnz.eqcol()[k], filed[k].col) << k;
        EXPECT_EQ(memory::kymnz.eqrow()[k], filed[k].row) << k;
    }
}

}  // namespace organise_test

namespace organise_test {

// The first step of a run that saves an Equations file: the description
// headers, the matrix and the VCLE header of the condensed variables alone.
TEST_F(Organise, EquationsFileKeepsTheCondensedVariablesVcleLines) {
    tiny_store();
    a.ksinta = 1;
    a.svef = true;
    // Every row and column of the system has one entry at least.
    const std::vector<entry> all{{1, 1, 1.0F}, {2, 2, 2.0F}, {3, 3, 3.0F},  {4, 4, 4.0F},
                                 {5, 5, 5.0F}, {6, 6, 6.0F}, {7, 7, 7.0F},  {8, 8, 8.0F},
                                 {1, 9, 9.0F}, {2, 10, 10.0F}, {3, 11, 11.0F}};
    for (std::size_t k = 0; k < all.size(); ++k) {
        memory::kymnz.eqrow()[k] = all[k].row;
        memory::kymnz.eqcol()[k] = all[k].col;
        memory::kymnz.eqcoef()[k] = all[k].value;
    }
    memory::kymnz.eqnz = static_cast<std::int32_t>(all.size());

    // Sets with their elements, no subsets; the condensed variable list.
    auto& st = model_tables::st;
    condensed_model::fill(st.stnam, condensed_model::padded({"COM", "REG"}, 12));
    condensed_model::fill(st.stlb, condensed_model::padded({"commodities", "regions"}, 80));
    condensed_model::fill(st.stelst, std::vector<char>{'k', 'k'});
    condensed_model::fill(st.stadd, std::vector<std::int32_t>{1, 3});
    condensed_model::fill(st.stszub, std::vector<std::int32_t>{2, 3});
    condensed_model::fill(st.stpostsim, std::vector<char>{'n', 'n'});
    condensed_model::fill(st.sttp, std::vector<char>{'n', 'n'});
    memory::jwinc3.mmel = 5;
    condensed_model::fill(memory::jwinc3.stel, condensed_model::padded({"c1", "c2", "r1", "r2", "r3"}, 12));
    auto& ss = model_tables::ss;
    ss.mmnss = 1;
    condensed_model::fill(ss.ssltsn, std::vector<std::int32_t>{0});
    condensed_model::fill(ss.ssbgsn, std::vector<std::int32_t>{0});
    condensed_model::fill(ss.ssios, std::vector<std::int64_t>{0});
    condensed_model::fill(ss.ssmpst, std::vector<std::int64_t>{1, 1});
    condensed_model::fill(ss.sspostsim, std::vector<char>{'n'});
    auto& j1 = memory::jwinc1;
    condensed_model::fill(j1.cvcnam, condensed_model::padded({"p_X", "x", "q"}, 15));
    condensed_model::fill(j1.cvcncp, std::vector<std::int32_t>{2, 6, 3});
    condensed_model::fill(j1.cvctp, std::vector<char>{'p', 'c', 'p'});
    base::zvbas1_variables.programeqfilewritetype = "ha";
    model_tables::eq.neq(4) = 0;  // the eliminated equation has no rows in this run
    pass.model = "TINY";
    pass.modid = "tiny condensed model";

    files::kyun1.eqsun = 20;
    open_new(20, "eq.har");
    equations::kyeqb(a, pass, errmes);
    close(20);

    open_old(21, "eq.har");
    std::string chars(3 * 80, ' ');
    std::int32_t nread = 0, chl = 0;
    std::string lname(70, ' ');
    headers::getcvn(21, "VCLE", headers::fixed_strings{chars, 80}, 3, 1, nread, chl, lname, errmes);
    ASSERT_EQ(nread, 3);
    EXPECT_EQ(chl, 7);
    std::vector<std::string> lines;
    for (int k = 0; k < nread; ++k) lines.emplace_back(base::trim_right(chars.substr(static_cast<std::size_t>(k * 80), 80)));
    EXPECT_EQ(lines, (std::vector<std::string>{" lvp_XX", " olxPX0", " olqQ0"}));
    // The matrix follows in column order.
    EXPECT_EQ(memory::jwinc5.colptr.values(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

}  // namespace organise_test
