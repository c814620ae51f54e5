// The tear-case export: the LHS of a small model with a two-element "period"
// set reordered to bordered block form, its report, its two files, and the
// stops. Every expected permutation below is worked out by hand from the
// model in the fixture's comment.
#include "solver/kytearcve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/run_switches.h"
#include "closure/component_list_files.h"
#include "files/file_hooks.h"
#include "files/units.h"
#include "headers/har_hooks.h"
#include "input/input.h"
#include "memory/lhs_nonzeros.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "platform/platform.h"
#include "run_files/run_file_names.h"
#include "tests/input/input_fixture.h"
#include "tests/support/header_reading.h"
#include "tests/support/layer_reset.h"
#include "tests/support/manual_table.h"
#include "tests/support/temp_dir.h"

namespace kytearcve_test {

namespace fs = std::filesystem;

// Releasing first lets a column be filled again: CaseRulesFlagBorderVariables refills vcstn after
// fresh() has already given it three values.
template <class T>
void fill_column(model_tables::column<T>& c, const std::vector<T>& values) {
    c.release();
    c.allocate(static_cast<int>(values.size()));
    std::copy(values.begin(), values.end(), c.values().begin());
}

// The newline is dropped and a final newline adds no extra element, so the size is the number of
// records. A record of one blank stays " ", which the SBBD checks rely on.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The whole line must match, leading blank included. Neither position nor order is checked; where
// order matters the test uses std::search instead.
bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The numbers of a free-format record.
template <class T>
std::vector<T> numbers(const std::string& record) {
    std::istringstream in(record);
    std::vector<T> values;
    // Reading stops at the first token that is not a T, so a blank record gives an empty vector
    // and stray text shows up as a vector that is too short.
    for (T v; in >> v;) values.push_back(v);
    return values;
}

using ints = std::vector<std::int32_t>;
using reals = std::vector<float>;

// The model. Sets: 1 period (p1, p2), 2 sector (a, b), 3 early (p1), early a
// subset of period. Variables in model order: z (no arguments), bv
// (backsolved), x(period), y(sector), w(early); the condensed ones z, x, y, w
// give the LHS columns z=1, x=2,3, y=4,5, w=6 (all endogenous). Equations:
// E_z (no arguments, row 1), E_b (backsolved, no rows), E_x(period) rows 2,3,
// E_y(sector) rows 4,5, E_w(early) row 6.
//
// Under the tear set "period": block 1 (p1) takes column x(p1)=2 and w=6,
// block 2 (p2) column x(p2)=3; z, y form the border (columns 1, 4, 5):
//   cvcperm = 4 1 3 5 6 2, cvcinverseperm = 2 6 3 1 4 5.
// Rows: block 1 rows 2 (E_x p1) and 6 (E_w); block 2 row 1 (E_z, no
// arguments), 3 (E_x p2), 4, 5 (E_y, sector not within period):
//   ceqperm = 3 1 4 5 6 2; blocks 2 by 2 and 4 by 1.
struct entry {
    // Row and column count from 1 and are in the numbering of the model, before any reordering.
    std::int32_t row, col;
    float value;
};
// The values 1 to 9 follow the store order, so each one identifies its entry after a permutation.
// Entries of one row are deliberately not adjacent (row 2 has values 1 and 2, row 6 has 3 and 9),
// so store order and row order differ. Columns 1, 4 and 5 are border columns; the remaining
// entries lie inside the diagonal block of their row.
const std::vector<entry> lhs_entries = {{2, 2, 1.0F}, {2, 1, 2.0F}, {6, 6, 3.0F}, {3, 3, 4.0F}, {1, 1, 5.0F},
                                        {4, 4, 6.0F}, {5, 5, 7.0F}, {4, 3, 8.0F}, {6, 2, 9.0F}};

// The export works on process-wide tables and on files with bare names, so the fixture resets the
// first and moves into a temporary directory for the second. Tests that run the export on several
// variants of the model call fresh() for each, since a variant changes those same tables.
class TearCase : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = fs::current_path();
        fs::current_path(dir_.path());
        platform::set_sleeper([](std::int32_t) {});  // a missing file is not waited for
        fresh();
    }
    // The model, its LHS, the CND work file and the statement, anew.
    void fresh() {
        // This has to come first: it clears the tables, the LHS store and the CND file name that
        // the steps below set. The fill functions assign only the fields this model needs and
        // leave the others as the reset left them.
        reset_all();
        test_support::install_manual_table();
        headers::register_header_array_layer();
        files::register_file_layer_with_base();
        base::zvscmf(true);
        fill_model();
        fill_lhs(lhs_entries);
        write_cnd_file();
        // The name in the statement must equal the name given in period_case(); another one ends
        // in "E-Unexpected Tear-Case", as the stops test shows.
        input::zvcm = input_test::statements_store({"tear-case = sbbd1 ;"});
        base::kybas1.slnfil = "run.sl4";
    }
    // The table loader and the sleeper are process-wide, so empty ones replace them here. The old
    // working directory is restored while dir_ still exists, since members are destroyed only
    // after TearDown.
    void TearDown() override {
        reset_all();
        base::set_manual_table_loader({});
        platform::set_sleeper({});
        fs::current_path(old_dir_);
    }

    // Runs before each model is built as well as after each test, so a test that fails halfway
    // leaves no tables for the next one.
    static void reset_all() {
        files::reset_units();
        test_support::reset_layers_below_the_tables();
        base::reset_termination();
        input::reset_input();
        memory::reset_lhs_nonzeros();
        memory::reset_jwinc1();
        memory::reset_jwinc5();
        memory::jwinc3 = memory::jwinc3_module{};
        memory::kymemwf.reset();
        model_tables::reset_coefficient_tables();
        model_tables::reset_set_tables();
        model_tables::reset_eq_group();
        run_files::reset_run_outputs();
    }

    // The tables are parallel columns indexed from 1, tied together by set, variable and equation
    // numbers. The counts must agree with each other: the condensed variables have 1+2+2+1 = 6
    // components and the condensed equations 1+2+2+1 = 6 rows, which are totcol and totrow.
    // Several rows of the stops test break just one of these agreements.
    static void fill_model() {
        auto& st = model_tables::st;
        st.mmnst = st.numst = 3;
        fill_column(st.stnam, {base::pad_to("period", 12), base::pad_to("sector", 12), base::pad_to("early", 12)});
        fill_column(st.ssz, ints{2, 2, 1});
        // Start of each set's elements in stel, used with the size in ssz: sector starts at 3 and
        // has 2 elements, so it owns stel(3) and stel(4), a and b. Early has its own copy of p1 at
        // 5, so a match between early and period goes by element name and not by position.
        fill_column(st.stadd, ints{1, 3, 5});
        fill_column(st.stelst, std::vector<char>{'k', 'k', 'k'});
        auto& j3 = memory::jwinc3;
        j3.mmel = 5;
        fill_column(j3.stel, {base::pad_to("p1", 12), base::pad_to("p2", 12), base::pad_to("a", 12),
                              base::pad_to("b", 12), base::pad_to("p1", 12)});
        auto& ss = model_tables::ss;
        ss.mmnss = ss.numss = 1;
        // One subset pair: set 3 (early) within set 1 (period). This pair is what lets w(early)
        // and E_w(early) go into a block of period.
        fill_column(ss.ssltsn, ints{3});
        fill_column(ss.ssbgsn, ints{1});
        fill_column(ss.sspostsim, std::vector<char>{'n'});

        auto& vc = model_tables::vc;
        vc.mmnvc = vc.numvc = 5;
        fill_column(vc.vcnam, {base::pad_to("z", 15), base::pad_to("bv", 15), base::pad_to("x", 15),
                               base::pad_to("y", 15), base::pad_to("w", 15)});
        // 'c' marks a condensed variable and 'b' a backsolved one. Only bv is backsolved, so it
        // has no LHS column but can still serve as the condition of a case rule.
        fill_column(vc.vcstat, std::vector<char>{'c', 'b', 'c', 'c', 'c'});
        fill_column(vc.vchasios, std::vector<char>{'n', 'n', 'n', 'n', 'n'});
        fill_column(vc.vcnind, ints{0, 0, 1, 1, 1, 0});
        // Position in vcstn of a variable's first argument set: y has 2, and vcstn(2) is set 2,
        // sector. The 1 held for z and bv selects nothing, because their argument count in vcnind
        // is 0.
        fill_column(vc.vcstnp, ints{1, 1, 1, 2, 3});
        fill_column(vc.vcstn, ints{1, 2, 3});
        vc.nvcstn = 3;

        auto& eq = model_tables::eq;
        eq.mmneq = eq.numeq = 5;
        eq.numceq = 4;
        fill_column(eq.eqnam, {base::pad_to("E_z", 20), base::pad_to("E_b", 20), base::pad_to("E_x", 20),
                               base::pad_to("E_y", 20), base::pad_to("E_w", 20)});
        fill_column(eq.eqstat, std::vector<char>{'c', 'b', 'c', 'c', 'c'});
        fill_column(eq.eqnind, ints{0, 0, 1, 1, 1});
        fill_column(eq.eqstnp, ints{1, 1, 1, 2, 3});
        fill_column(eq.eqstn, ints{1, 2, 3});
        // Rows of each equation, in model order. The 1 of the backsolved E_b takes no LHS row, so
        // E_x starts at row 2 and not at row 3.
        fill_column(eq.neq, ints{1, 1, 2, 2, 1});
        eq.neqstn = eq.deqstn = 3;

        auto& j1 = memory::jwinc1;
        j1.mmncvc = j1.numcvc = 4;
        fill_column(j1.cvcnam, {base::pad_to("z", 15), base::pad_to("x", 15), base::pad_to("y", 15),
                                base::pad_to("w", 15)});
        fill_column(j1.cvcncp, ints{1, 2, 2, 1});
        // Equal to cvcncp, which makes every component endogenous and gives each one an LHS
        // column.
        fill_column(j1.endcmp, ints{1, 2, 2, 1});
        j1.mmnbvc = j1.numbvc = 5;
        // Component counts over all five variables, bv included, unlike cvcncp above, which covers
        // just the four condensed ones.
        fill_column(j1.bvcncp, ints{1, 1, 2, 2, 1});
        j1.totrow = j1.totcol = 6;

        auto& j5 = memory::jwinc5;
        j5.mmncol = 6;
        // The identity, since no component is exogenous: component c is LHS column c.
        fill_column(j5.lhsmap, ints{1, 2, 3, 4, 5, 6});
        j5.mmnrow = 6;
        j5.mmsbt = 0;
        j5.cumcol.allocate({6, 1});
        // A different value for each row, so the right-hand side shows the row order: after the
        // permutation the first value comes from row 2 and is -20.
        for (int i = 1; i <= 6; ++i) j5.cumcol(i, 1) = 10.0F * static_cast<float>(i);
        j5.mmlist = 10;
    }

    // Replaces the whole content of the store, so a test can call it again after SetUp. The store
    // is allocated with room for 20, which bounds the entries a test may pass. Its arrays are
    // indexed from 0, while the row and column numbers held in them count from 1.
    static void fill_lhs(const std::vector<entry>& entries) {
        auto& store = memory::kymnz;
        std::string errmes;
        store.reset();
        store.allmnz2("p", 20, 20, 20, errmes);
        store.eqnz = static_cast<std::int32_t>(entries.size());
        for (std::size_t k = 0; k < entries.size(); ++k) {
            store.eqrow()[k] = entries[k].row;
            store.eqcol()[k] = entries[k].col;
            store.eqcoef()[k] = entries[k].value;
        }
    }

    // Retained components: z, bv and w whole, x none, y its second only (a
    // list names the components of a variable kept in part).
    static void write_cnd_file() {
        memory::kymemwf.cndwkfil = "run.cdk";
        const int unit = input_test::open_unit("run.cdk", "new", "unformatted");
        std::string errmes;
        // One count per model variable, in the order z, bv, x, y, w. Only y is kept in part (1 of
        // its 2 components), so list has a single element.
        const ints numcom{1, 1, 0, 1, 1};
        const ints list{2};
        closure::wrptr(unit, "CMND", "ha", "Retained components", 5, numcom, 1, list, errmes);
        // ASSERT_TRUE returns from the enclosing function, which therefore has to be void.
        ASSERT_TRUE(errmes.empty()) << errmes;
        input_test::close_unit(unit);
    }

    // A stop inside the export is caught and returned in the outcome's end, which stays empty when
    // the export runs through; out holds the printed text. A warning comes back through errmes
    // without a stop.
    static input_test::Outcome run_export(const std::vector<solver::tear_case>& table, std::string& errmes) {
        return input_test::run_captured([&] { solver::kytearcve_with(table, errmes); });
    }

    // Returns a new table on each call, so a test can change the rules of its case without
    // touching another test's.
    static std::vector<solver::tear_case> period_case() {
        solver::tear_case tc;
        tc.name = "sbbd1";
        tc.tear_set = "PERIOD";  // found whatever the case
        return {tc};
    }

    std::string file(const std::string& name) const { return dir_.read(name); }

    test_support::temp_dir dir_{"kytearcve"};
    fs::path old_dir_;
};

// Header contents by header name, integers and reals apart. The tests read them with at(), which
// throws on a name that was not read instead of inserting an empty vector.
struct lhs_headers {
    std::map<std::string, ints> i;
    std::map<std::string, reals> r;
};

// Takes a unit number with "new" and gives it back with "end" once the file is closed. The open is
// checked with EXPECT_TRUE because the ASSERT macros cannot be used in a function that returns a
// value.
lhs_headers read_lhs_file(const std::string& path) {
    lhs_headers h;
    int unit = 0;
    std::string errmes;
    files::zvunit("new", unit, errmes);
    EXPECT_TRUE(test_support::open_header_file(unit, path));
    for (const char* name : {"RWCO", "CLCO", "CVCP", "CVIP", "EQRW", "EQCL", "RWPT", "CLCP"}) {
        h.i[name] = test_support::ints_of(unit, name);
    }
    for (const char* name : {"CFCO", "RHSO", "RHSP", "EQCF", "CFCP"}) h.r[name] = test_support::reals_of(unit, name);
    test_support::close_header_file(unit);
    files::zvunit("end", unit, errmes);
    return h;
}

TEST_F(TearCase, ExportsTheBorderedBlockFormAndGoesOn) {
    std::string errmes;
    const auto o = run_export(period_case(), errmes);
    ASSERT_FALSE(o.end.has_value()) << o.out;
    // A warning only. E_y runs over sector, so the tear set cannot place its rows; they go to the
    // last block and the export continues.
    EXPECT_EQ(errmes, "W-Last set argument not subset of TearSet [ceq]");

    const auto lines = split_lines(o.out);
    EXPECT_TRUE(has_line(lines, " Prob finding tear set for eq block \"E_z\"")) << o.out;
    EXPECT_TRUE(has_line(lines, " LastSetNo=2 \"sector\", TearSetNo=1 \"period\""));
    EXPECT_TRUE(has_line(lines, " Tear set not last in Eq block is \"E_y\""));
    EXPECT_TRUE(has_line(lines, " Number of cols in RH border is 3"));
    const std::vector<std::string> report = {" ",
                                             "  Sizes of 2 diagonal blocks are as follows: ===========",
                                             "   2 by 2",
                                             "   4 by 1",
                                             "  End of diagonal block sizes ==============",
                                             " LHS Matrix is of size 6 by 6.",
                                             " Last column number in diag blocks is 3.",
                                             " NETCUT (number of cols in RH border) is 3"};
    // The report has to appear as one unbroken run of lines in this order, which separate has_line
    // checks would not show.
    const auto at = std::search(lines.begin(), lines.end(), report.begin(), report.end());
    EXPECT_NE(at, lines.end()) << o.out;

    const lhs_headers h = read_lhs_file("run.LHS");
    // store order, new numbering
    EXPECT_EQ(h.i.at("RWCO"), (ints{1, 1, 2, 4, 3, 5, 6, 5, 2}));
    // The last entry, at row 6 and column 2, becomes row 2 and column 1: ceqperm sends row 6 to 2
    // and cvcperm sends column 2 to 1.
    EXPECT_EQ(h.i.at("CLCO"), (ints{1, 4, 2, 3, 4, 5, 6, 3, 1}));
    EXPECT_EQ(h.r.at("CFCO"), (reals{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(h.r.at("RHSO"), (reals{10, 20, 30, 40, 50, 60}));
    // The right-hand side in the new row order with its sign changed. New rows 1 and 2 are the old
    // rows 2 and 6, hence -20 and -60 at the front.
    EXPECT_EQ(h.r.at("RHSP"), (reals{-20, -60, -10, -30, -40, -50}));
    // CVCP maps an old column to its new position and CVIP a new position to its old column.
    // Column 1 (z) goes to 4, and position 4 of CVIP is 1 again.
    EXPECT_EQ(h.i.at("CVCP"), (ints{4, 1, 3, 5, 6, 2}));
    EXPECT_EQ(h.i.at("CVIP"), (ints{2, 6, 3, 1, 4, 5}));
    EXPECT_EQ(h.i.at("EQRW"), (ints{2, 2, 6, 3, 1, 4, 5, 4, 6}));
    EXPECT_EQ(h.i.at("EQCL"), (ints{2, 1, 6, 3, 1, 4, 5, 3, 2}));
    EXPECT_EQ(h.r.at("EQCF"), (reals{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Row r has the entries from RWPT(r) up to, but not including, RWPT(r+1), counted from 1. Six
    // rows therefore need seven pointers, and the last is the number of entries plus one, 10.
    EXPECT_EQ(h.i.at("RWPT"), (ints{1, 3, 5, 6, 7, 9, 10}));
    // row order; within a row the order is the sort's, so compare as sets
    const std::vector<std::multimap<std::int32_t, float>> rows = {
        {{1, 1.0F}, {4, 2.0F}}, {{2, 3.0F}, {1, 9.0F}}, {{4, 5.0F}}, {{3, 4.0F}}, {{5, 6.0F}, {3, 8.0F}},
        {{6, 7.0F}}};
    // Stops the test here if the sizes are wrong, since the loop below indexes both arrays through
    // the row pointers.
    ASSERT_EQ(h.i.at("CLCP").size(), 9U);
    ASSERT_EQ(h.r.at("CFCP").size(), 9U);
    const ints& rowptr = h.i.at("RWPT");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::multimap<std::int32_t, float> got;
        // The pointers count from 1 and the vectors from 0, hence k - 1. For the second row k runs
        // over 3 and 4, which must give columns 2 and 1 with values 3 and 9 in either order.
        for (auto k = rowptr[r]; k < rowptr[r + 1]; ++k) {
            got.emplace(h.i.at("CLCP")[static_cast<std::size_t>(k - 1)], h.r.at("CFCP")[static_cast<std::size_t>(k - 1)]);
        }
        EXPECT_EQ(got, rows[r]) << "row " << r + 1;
    }

    // The SBBD file, record by record.
    const auto sbbd = split_lines(file("run.SBBD"));
    // The records below are read by fixed position, so a different count must end the test first.
    ASSERT_EQ(sbbd.size(), 21U) << file("run.SBBD");
    // Matrix size, number of diagonal blocks and number of entries; the next record has the row
    // counts of the blocks, 2 and 4.
    EXPECT_EQ(numbers<int>(sbbd[0]), (ints{6, 2, 9}));
    EXPECT_EQ(numbers<int>(sbbd[1]), (ints{2, 4}));
    for (std::size_t blank : {2U, 4U, 6U, 8U, 10U, 12U, 19U}) EXPECT_EQ(sbbd[blank], " ") << blank;
    EXPECT_EQ(numbers<int>(sbbd[3]), (ints{1, 3, 5, 6, 7, 9, 10}));
    // Compared with the header file and not with fixed numbers, because the order within a row is
    // left to the sort; both files must carry the same one.
    EXPECT_EQ(numbers<int>(sbbd[5]), h.i.at("CLCP"));
    EXPECT_EQ(numbers<float>(sbbd[7]), h.r.at("CFCP"));
    EXPECT_EQ(numbers<float>(sbbd[9]), (reals{-20, -60, -10, -30, -40, -50}));
    EXPECT_EQ(numbers<int>(sbbd[11]), (ints{4, 1, 3, 5, 6, 2}));
    EXPECT_EQ(numbers<int>(sbbd[13]), (ints{2, 6, 3, 1, 4, 5}));
    // Cuts the record at its label so that just the count is parsed. Without the label, find gives
    // npos, the whole record is parsed, and the next check fails.
    EXPECT_EQ(numbers<int>(sbbd[14].substr(0, sbbd[14].find("NUMCVC"))), (ints{4}));
    EXPECT_NE(sbbd[14].find("      NUMCVC"), std::string::npos);
    EXPECT_EQ(sbbd[15], "z              ");
    EXPECT_EQ(sbbd[16], "x              ");
    EXPECT_EQ(sbbd[17], "y              ");
    EXPECT_EQ(sbbd[18], "w              ");
    // retained components of the condensed variables only (bv's dropped)
    EXPECT_EQ(numbers<int>(sbbd[20]), (ints{1, 0, 1, 1}));
}

TEST_F(TearCase, FileNamesFollowTheSolutionFile) {
    // With or without the suffix the stem is the same, and its case is kept: RUN.SL4 gives
    // RUN.LHS.
    for (const std::string slnfil : {"run.sl4", "run", "RUN.SL4"}) {
        SCOPED_TRACE(slnfil);
        // fresh() is not called between the rounds, so names claimed in the round before are
        // dropped here, and the statement is stored again below.
        run_files::reset_run_outputs();
        // "run.sl4" and "run" share a stem, so files left from one round would satisfy the
        // existence checks of the next.
        fs::remove("run.LHS");
        fs::remove("run.SBBD");
        fs::remove("RUN.LHS");
        fs::remove("RUN.SBBD");
        base::kybas1.slnfil = slnfil;
        input::zvcm = input_test::statements_store({"tear-case = sbbd1 ;"});
        std::string errmes;
        const auto o = run_export(period_case(), errmes);
        ASSERT_FALSE(o.end.has_value()) << o.out;
        const std::string stem = slnfil.substr(0, 3);
        EXPECT_TRUE(fs::exists(stem + ".LHS"));
        EXPECT_TRUE(fs::exists(stem + ".SBBD"));
    }
}

// Which variables go to the border: the case's seed and rules decide. The
// border holds z, y (3 columns) and, when x is flagged, x's two columns too.
// For the rule on the last two arguments x is given the argument sets
// x_sets (its columns stay two): only two arguments both over the tear set
// itself flag it.
TEST_F(TearCase, CaseRulesFlagBorderVariables) {
    struct row {
        std::string what;
        // Whether the model's own flags in vchasios count. With false, a 'y' on x is ignored and
        // the border stays at 3.
        bool seed_from_model;
        char x_in_model;
        std::vector<std::string> names;
        std::string condition;
        int netcut;
        bool last_two_over_tear_set = false;
        // Empty leaves x with its single argument, period. Otherwise these are the set numbers of
        // x's arguments in order: {2, 1} is sector, then period.
        ints x_sets = {};
    };
    // A netcut of 3 is z's column and y's two; 5 adds the two of x. The condition rule flags x
    // only when the named variable is backsolved, so "BV" (matched whatever the case) does it,
    // while the condensed z and an unknown name do not.
    const std::vector<row> rows = {
        {"plain", true, 'n', {}, "", 3},
        {"model flag kept", true, 'y', {}, "", 5},
        {"model flag dropped", false, 'y', {}, "", 3},
        {"by name", false, 'n', {"x"}, "", 5},
        {"condition on a backsolved variable", true, 'n', {}, "BV", 5},
        {"condition on a condensed variable", true, 'n', {}, "z", 3},
        {"condition on no variable", true, 'n', {}, "nosuch", 3},
        {"last two arguments over the tear set", true, 'n', {}, "", 5, true, {1, 1}},
        {"last two arguments over the tear set, rule off", true, 'n', {}, "", 3, false, {1, 1}},
        {"only the last argument over the tear set", true, 'n', {}, "", 3, true, {2, 1}},
        {"one argument over the tear set", true, 'n', {}, "", 3, true, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        fresh();
        auto& vc = model_tables::vc;
        vc.vchasios(3) = r.x_in_model;
        if (!r.x_sets.empty()) {
            // The new argument sets are appended, not inserted, so that the positions of y (2) and
            // w (3) stay valid. For {1, 1} the column becomes 1 2 3 1 1, and x is pointed at
            // position 4 with a count of 2.
            ints stn = {1, 2, 3};
            stn.insert(stn.end(), r.x_sets.begin(), r.x_sets.end());
            fill_column(vc.vcstn, stn);
            vc.nvcstn = static_cast<std::int32_t>(stn.size());
            vc.vcstnp(3) = 4;
            vc.vcnind(3) = static_cast<std::int32_t>(r.x_sets.size());
        }
        auto table = period_case();
        table[0].seed_from_model = r.seed_from_model;
        table[0].last_two_over_tear_set = r.last_two_over_tear_set;
        table[0].border_variables = r.names;
        // The condition rule names x as the variable it may flag; rows without a condition leave
        // both fields as period_case() returned them.
        if (!r.condition.empty()) {
            table[0].condition_variable = r.condition;
            table[0].conditional_variables = {"x"};
        }
        std::string errmes;
        const auto o = run_export(table, errmes);
        ASSERT_FALSE(o.end.has_value()) << o.out;
        EXPECT_TRUE(has_line(split_lines(o.out), " NETCUT (number of cols in RH border) is " + std::to_string(r.netcut)))
            << o.out;
    }
}

TEST_F(TearCase, StopsWithTheirMessages) {
    struct row {
        std::string what;
        // Applied after fresh() and before the export. It may change the case table it is given
        // or, leaving that alone, the global tables, the statement or the files.
        std::function<void(std::vector<solver::tear_case>&)> change;
        int exit_code;
        std::string message;
        std::vector<std::string> lines;  // printed before the stop
    };
    // Exit code 1 goes with a bad statement, an unknown case or a file that cannot be opened, and
    // 4 with a tear set or model whose parts do not fit together. In "element named twice", P1
    // matches p1 whatever the case, so column 2, already at position 1, is met again when position
    // 3 is to be filled. With an empty tear set no block takes a column, and only the 3 border
    // columns of 6 are placed.
    const std::vector<row> rows = {
        {"no statement",
         [](auto&) { input::zvcm = input_test::statements_store({"method = euler ;"}); },
         1,
         "E-Expect \"tear-case = <TearCase> ;\" in Command file",
         {}},
        {"unknown case",
         [](auto&) { input::zvcm = input_test::statements_store({"tear-case = foo ;"}); },
         1,
         "E-Unexpected Tear-Case: foo",
         {}},
        {"tear set not a set", [](auto& t) { t[0].tear_set = "nosuch"; }, 4, "E-TearSetNo not found", {}},
        {"flagged variable outside the tear set",
         [](auto& t) { t[0].border_variables = {"y"}; },
         4,
         "E-Last set argument not subset of TearSet [cvc]",
         {" LastSetNo=2 \"sector\", TearSetNo=1 \"period\"", " Variable is \"y\""}},
        {"element named twice",
         [](auto&) { memory::jwinc3.stel(2) = base::pad_to("P1", 12); },
         4,
         "E-CVCPerm is not a permutation",
         {" lhsmap(ThisColNo)=2, NewColPos=3", " CVCPerm(lhsmap(ThisColNo))=1"}},
        {"empty tear set",
         [](auto&) { model_tables::st.ssz(1) = 0; },
         4,
         "E-NumColSkip/newColPos problem [2]",
         {" NumColSkip=6, NewColPos=3", " TOTCOL=6, TOTROW=6"}},
        // components beyond the columns: stopped before any column is read
        {"fewer columns than components",
         [](auto&) { memory::jwinc1.totcol = 5; },
         4,
         "E-NumColSkip/newColPos problem [2]",
         {" NumColSkip=5, NewColPos=1", " TOTCOL=5, TOTROW=6"}},
        {"rows beyond the equations",
         [](auto&) { model_tables::eq.neq(5) = 2; },
         4,
         "E-NumRowSkip/NewRowPos problem",
         {" NumRowSkip=5, NewRowPos=2", " TOTROW=6"}},
        {"stored row out of range", [](auto&) { memory::kymnz.eqrow()[0] = 7; }, 4, "E-EQRow out of range", {}},
        {"no CND work file", [](auto&) { fs::remove("run.cdk"); }, 1, "E-Unable to open CND Work file", {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        fresh();
        auto table = period_case();
        r.change(table);
        std::string errmes;
        const auto o = run_export(table, errmes);
        // Must end the round when there was no stop, because end is dereferenced just below.
        ASSERT_TRUE(o.end.has_value()) << o.out;
        EXPECT_EQ(o.end->exit_code, r.exit_code);
        EXPECT_EQ(o.end->message, r.message);
        const auto lines = split_lines(o.out);
        for (const auto& line : r.lines) EXPECT_TRUE(has_line(lines, line)) << line << "\n" << o.out;
    }
}

// An entry outside its row's block and the border: every such entry is
// named, and no file is written.
TEST_F(TearCase, EntryOffItsBlockStopsBeforeAnyFile) {
    auto entries = lhs_entries;
    entries.push_back({3, 2, 10.0F});  // E_x(p2) (block 2) in x(p1)'s column (block 1)
    entries.push_back({2, 3, 11.0F});  // E_x(p1) (block 1) in x(p2)'s column (block 2)
    // Replaces the LHS that SetUp stored with the nine good entries plus the two bad ones.
    fill_lhs(entries);
    std::string errmes;
    const auto o = run_export(period_case(), errmes);
    ASSERT_TRUE(o.end.has_value());
    EXPECT_EQ(o.end->exit_code, 4);
    EXPECT_EQ(o.end->message, "E-Not SBBD form");
    const auto lines = split_lines(o.out);
    // The positions are in the new numbering: row 3, column 2 becomes row 4, column 1, and row 2,
    // column 3 becomes row 1, column 3.
    EXPECT_TRUE(has_line(lines, " EqRowCopy=4, EqColCopy=1")) << o.out;
    EXPECT_TRUE(has_line(lines, " EqRowCopy=1, EqColCopy=3")) << o.out;
    // Counts the lines that begin with " Entry ". Exactly two means that both bad entries are
    // reported, not just the first, and that entries in border columns are accepted for either
    // block.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind(" Entry ", 0) == 0; }),
              2);
    EXPECT_NE(o.out.find("has EqBlock 2, ColBlock 1"), std::string::npos);
    EXPECT_NE(o.out.find("has EqBlock 1, ColBlock 2"), std::string::npos);
    EXPECT_FALSE(fs::exists("run.LHS"));
    EXPECT_FALSE(fs::exists("run.SBBD"));
}

// A name another file of the run has is refused before either file is
// created: the other file stays as it was.
TEST_F(TearCase, OutputNameOfAnotherFileIsRefused) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the export runs.
    std::ofstream("run.SBBD") << "kept";
    std::string errmes;
    run_files::claim_output_name("run.SBBD", "Display file", errmes);
    const auto o = run_export(period_case(), errmes);
    ASSERT_TRUE(o.end.has_value());
    EXPECT_EQ(o.end->exit_code, 1);
    EXPECT_EQ(o.end->message, "E-File name clash: run.SBBD");
    // The clash is on the SBBD name alone, yet the LHS file must not appear either: both names are
    // checked before the first file is made.
    EXPECT_FALSE(fs::exists("run.LHS"));
    EXPECT_EQ(file("run.SBBD"), "kept");
}

}  // namespace kytearcve_test

namespace kytearcve_test {

// An LHS without entries: every row starts at 1.
TEST_F(TearCase, EmptyLhsHasEmptyRows) {
    fill_lhs({});
    std::string errmes;
    const auto o = run_export(period_case(), errmes);
    ASSERT_FALSE(o.end.has_value()) << o.out;
    const auto sbbd = split_lines(file("run.SBBD"));
    ASSERT_EQ(sbbd.size(), 21U);
    EXPECT_EQ(numbers<int>(sbbd[0]), (ints{6, 2, 0}));
    // Still seven pointers for six rows. Start and end are equal for each row, so a loop over the
    // entries of a row runs zero times.
    EXPECT_EQ(numbers<int>(sbbd[3]), (ints{1, 1, 1, 1, 1, 1, 1}));
    // The column record is written as a single blank even without entries, which keeps the count
    // at 21 and the later records in their places.
    EXPECT_EQ(sbbd[5], " ");
    int unit = 0;
    files::zvunit("new", unit, errmes);
    ASSERT_TRUE(test_support::open_header_file(unit, "run.LHS"));
    EXPECT_EQ(test_support::ints_of(unit, "RWPT"), (ints{1, 1, 1, 1, 1, 1, 1}));
    test_support::close_header_file(unit);
}

}  // namespace kytearcve_test
