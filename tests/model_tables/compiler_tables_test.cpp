#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/compiler_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/formula_tables.h"
#include "tests/base/run_capture.h"

namespace {

using namespace model_tables;
using run_capture::capture;

class CompilerTables : public run_capture::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        reset_all();
    }
    void TearDown() override {
        reset_all();
        RunTest::TearDown();
    }
    static void reset_all() {
        reset_table_module();
        reset_cs_lists_standin();
        reset_fhcddec();
        reset_eq_group();
        reset_ig_group();
        reset_coefficient_tables();
        reset_file_tables();
    }
};

TEST_F(CompilerTables, GrowWithDKeepsTheOldEntriesAndWithDncLosesThem) {
    auto out = capture([] { fhaomt("p", 10, 10, "E-omt"); });
    ASSERT_FALSE(out.end);
    std::iota(table.omtvrn.values().begin(), table.omtvrn.values().end(), 1);

    out = capture([] { fhaomt("d", 21, 11, "E-omt"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(table.mmnomt, 21);
    ASSERT_EQ(table.omtvrn.size(), 21);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(table.omtvrn(i), i);

    out = capture([] { fhaomt("dnc", 21, 11, "E-omt"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(table.mmnomt, 21);
    EXPECT_EQ(table.omtvrn(10), 0);
}

// The index table IN: seven columns grown together, fresh texts and letters
// blank, the old entries kept by "d" and lost by "dnc".
TEST_F(CompilerTables, IndexTableGrowsAllItsColumnsTogether) {
    EXPECT_EQ(table.mmnin, 0);
    EXPECT_EQ(table.numin, 0);
    EXPECT_FALSE(table.innam.allocated());
    auto out = capture([] { fhanin("p", 2, 2, "E-in"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(table.mmnin, 2);
    const auto index_sizes = [] {
        return std::vector<int>{table.innam.size(),  table.inmap.size(),       table.inlsbn.size(),
                                table.inblsbn.size(), table.inocsm.size(),     table.indexinloop.size(),
                                table.extin.size()};
    };
    EXPECT_EQ(index_sizes(), std::vector<int>(7, 2));
    EXPECT_EQ(table.innam(2), std::string(12, ' '));
    EXPECT_EQ(table.inocsm(1), ' ');
    EXPECT_EQ(table.indexinloop(2), ' ');
    table.innam(1) = base::pad_to("c", 12);
    table.innam(2) = base::pad_to("r", 12);
    table.inmap(2) = 7;
    table.inlsbn(1) = 3;
    table.inblsbn(2) = 4;
    table.inocsm(1) = 'y';
    table.indexinloop(2) = 'n';
    table.extin(1) = 9;

    out = capture([] { fhanin("d", 5, 3, "E-in"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(table.mmnin, 5);
    EXPECT_EQ(index_sizes(), std::vector<int>(7, 5));
    EXPECT_EQ(table.innam(1), base::pad_to("c", 12));
    EXPECT_EQ(table.innam(2), base::pad_to("r", 12));
    EXPECT_EQ(table.innam(5), std::string(12, ' '));
    EXPECT_EQ(table.inmap(2), 7);
    EXPECT_EQ(table.inlsbn(1), 3);
    EXPECT_EQ(table.inblsbn(2), 4);
    EXPECT_EQ(table.inocsm(1), 'y');
    EXPECT_EQ(table.indexinloop(2), 'n');
    EXPECT_EQ(table.extin(1), 9);
    EXPECT_EQ(table.extin(3), 0);
    EXPECT_EQ(table.numin, 0);

    out = capture([] { fhanin("dnc", 5, 3, "E-in"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(table.innam(1), std::string(12, ' '));
    EXPECT_EQ(table.inmap(2), 0);
    EXPECT_EQ(table.inocsm(1), ' ');

    struct index_refusal {
        std::string action;
        std::string message;
        int exit_code;
    };
    for (const index_refusal& c : std::vector<index_refusal>{{"p", "E-in", 1}, {"x", "E-Unexpected ACTION", 4}}) {
        SCOPED_TRACE(c.action);
        out = capture([&c] { fhanin(c.action, 4, 4, "E-in"); });
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, c.exit_code);
        EXPECT_EQ(out.end->message, c.message);
        run_capture::reset_run();
    }
    // Growing a table that was never allocated: the deallocation report.
    reset_all();
    out = capture([] { fhanin("d", 4, 4, "E-in"); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E-Trying to deallocate something not allocated");
}

TEST_F(CompilerTables, SomeMembersLeaveALargeEnoughListAlone) {
    auto out = capture([] {
        fhalvcoccinfo("p", 3, 3, "E-occ");
        fhavrs("p", 3, 3, "E-vrs");
        fhasmv("p", 3, 3, "E-smv");
    });
    ASSERT_FALSE(out.end);
    eq.vcoccinfo.values() = {1, 2, 3};
    cs_lists.csvrst.values() = {'a', 'b', 'c'};
    cs_lists.csmvc.values() = {4, 5, 6};

    out = capture([] {
        fhalvcoccinfo("d", 3, 3, "E-occ");
        fhavrs("d", 3, 3, "E-vrs");
        fhavrs("dnc", 2, 2, "E-vrs");
        fhasmv("dnc", 3, 3, "E-smv");
    });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(eq.vcoccinfo.values(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(cs_lists.csvrst.values(), (std::vector<char>{'a', 'b', 'c'}));
    EXPECT_EQ(cs_lists.dcsvrs, 3);
    // fhasmv has no such shortcut: "dnc" at the same size loses the list.
    EXPECT_EQ(cs_lists.csmvc.values(), (std::vector<std::int32_t>{0, 0, 0}));

    // Growing keeps both occurrence lists.
    eq.vcoccsinfo.values() = {7, 8, 9};
    out = capture([] { fhalvcoccinfo("d", 5, 4, "E-occ"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(eq.dimvcoccinfo, 5);
    EXPECT_EQ(eq.vcoccsinfo.values(), (std::vector<std::int32_t>{7, 8, 9, 0, 0}));
}

TEST_F(CompilerTables, ActionsAndAllocationsTheMembersRefuse) {
    struct Case {
        const char* what;
        std::function<void()> call;
        int exit_code;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"fhavst p on an allocated list",
         [] {
             fhavst("p", 2, "E-vcstn");
             fhavst("p", 2, "E-vcstn");
         },
         1, "E-vcstn"},
        {"fhaclk has no dnc", [] { fhaclk("dnc", 2, 2, "E-clk"); }, 4, "E-Unexpected ACTION"},
        {"fhaleqoccinfo dnc above the capacity", [] { fhaleqoccinfo("dnc", 2, 2, "E-occ"); }, 4,
         "E-Unexpected ACTION"},
        {"fhabst unknown action", [] { fhabst("x", 2, 2, "E-bst"); }, 4, "E-Unexpected ACTION"},
    };
    for (const Case& c : cases) {
        reset_all();
        run_capture::reset_run();
        const auto out = capture(c.call);
        ASSERT_TRUE(out.end) << c.what;
        EXPECT_EQ(out.end->exit_code, c.exit_code) << c.what;
        EXPECT_EQ(out.end->message, c.message) << c.what;
    }
}

TEST_F(CompilerTables, GeneratedArrayNames) {
    auto out = capture([] {
        allcs(7, "E-cs");
        allvc(40, "E-vc");
    });
    ASSERT_FALSE(out.end);
    cs.numcs = 7;
    vc.numvc = 40;
    cs.cstp(7) = 'r';
    cs.cstp(6) = 'i';

    struct Case {
        const char* csvctp;
        int csvcno;
        bool doubleprec;
        const char* name;
    };
    for (const Case& c : {Case{"cs", 7, false, "C00007"}, Case{"uc", 7, false, "U00007"},
                          Case{"vc", 37, false, "V00037"}, Case{"cs", 7, true, "C00007DBL"},
                          Case{"uc", 7, true, "U00007DBL"}, Case{"vc", 37, true, "V00037DBL"}}) {
        table.doubleprechere = c.doubleprec;
        std::string name(12, '*');
        int len = 0;
        std::string errmes;
        out = capture([&] { fhcdcuvn(c.csvctp, c.csvcno, name, len, errmes); });
        ASSERT_FALSE(out.end) << c.name;
        EXPECT_EQ(name, base::pad_to(c.name, 12));
        EXPECT_EQ(len, c.doubleprec ? 9 : 6);
    }

    struct Bad {
        const char* csvctp;
        int csvcno;
        bool doubleprec;
        const char* message;
    };
    for (const Bad& b : {Bad{"vc", 0, false, "E-Unexpected CSVCNO for coef"},
                         Bad{"cs", 8, false, "E-Unexpected CSVCNO for coef"},
                         Bad{"xx", 1, false, "E-Unexpected CSVCTP: xx"},
                         Bad{"cs", 6, true, "E-Cannot make double precision Coef name for int coeff"}}) {
        run_capture::reset_run();
        table.doubleprechere = b.doubleprec;
        std::string name(12, ' ');
        std::string errmes(60, ' ');
        int len = 0;
        out = capture([&] { fhcdcuvn(b.csvctp, b.csvcno, name, len, errmes); });
        ASSERT_TRUE(out.end) << b.message;
        EXPECT_EQ(out.end->message, b.message);
        EXPECT_EQ(out.end->exit_code, 4);
        EXPECT_EQ(base::trim_right(errmes), b.message);
    }
}

TEST_F(CompilerTables, EntryInitialisersSetTheirColumnsOnly) {
    auto out = capture([] { fhalrd("p", 2, "E-rd"); });
    ASSERT_FALSE(out.end);
    rd.rddrls.allocate(2);
    rd.rdtxor.allocate(2);
    rd.numrd = 2;
    rd.rdarg(2) = per_argument<std::int32_t>{{1, 2, 3, 4, 5, 6, 7}};
    rd.rdcsn(2) = 9;
    rd.rddrls(2) = 33;
    rd.rdtxor(2) = 's';
    out = capture([] { fhnewrd(2); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(rd.rdarg(2), per_argument<std::int32_t>{});
    EXPECT_EQ(rd.rdcsn(2), 0);
    EXPECT_EQ(rd.rdinit(2), 'n');
    EXPECT_EQ(rd.rdhd(2), "    ");
    EXPECT_EQ(rd.rddrls(2), 33);
    EXPECT_EQ(rd.rdtxor(2), 's');
    EXPECT_EQ(rd.numrd, 2);

    out = capture([] { fhalig("p", 3, 3, "E-ig"); });
    ASSERT_FALSE(out.end);
    out = capture([] { fhnewig(3); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(ig.igtp(3), "  ");
    EXPECT_EQ(ig.igpostsim(3), 'n');
    EXPECT_EQ(ig.iglno(3), -1);
    EXPECT_EQ(ig.igelineqn(3), -1);
    EXPECT_EQ(ig.igiskw(3), 'n');
    EXPECT_EQ(ig.numig, 0);

    // An entry outside the table is a program error, not a write past it.
    out = capture([] { fhnewig(4); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    // The solver's own allocation lacks the model compiler's columns.
    reset_ig_group();
    run_capture::reset_run();
    out = capture([] {
        allig(2, "E-ig");
        fhnewig(1);
    });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
}

}  // namespace
