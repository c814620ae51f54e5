// The right-hand sides of a step (kysim1 through kystrh and wqcirh), the LHS
// matrix of the endogenous columns (wqflhm, wqcolp), its scaling (kysim2) and
// the entries given back their columns after the classic analysis (kyolhs),
// on small stores filled by hand.
//
// The right-hand-side store, by hand. Variables:
//   x (2 components): endogenous;
//   s (3 components): exogenous, components 1 and 3 shocked (list 1, 3);
//   $del_Newton (1 component): exogenous, shocked.
// Columns 1..6 = x1 x2 s1 s2 s3 N; two rows:
//   x1: (r1, 2) (r2, 1)   x2: (r1, 1) (r2, 3)   s1: (r1, -1)
//   s2: (r1, 5) (r2, 7)   s3: (r2, -2)          N:  (r1, 3)
// Totals on the shock work file: s1 1, s3 2, N 0; all variables of type
// "c", so a calculation of n steps in one subinterval takes 1/n of each.
// The right-hand side b = sum of shock x column:
//   2 steps: s1 0.5, s3 1   -> total (-0.5, -2); subtotal {s3} (0, -2),
//                              subtotal {s1} (-0.5, 0);
//   4 steps: s1 0.25, s3 0.5 -> total (-0.25, -1); {s3} (0, -1); {s1} (-0.25, 0);
//   1 step:  s1 1, s3 2     -> total (-1, -4); {s3} (0, -4); {s1} (-1, 0);
//   Newton unit shock alone (N = 1) -> total (3, 0), both subtotals (0, 0);
//   2 steps plus the Newton unit shock -> total (2.5, -2).
// Subtotal 1 = {s3} is the second shocked column: it must take shock(2),
// not shock(1); its status letters also mark s2 (a column with no shock in
// the total), which must never count.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tests/input/input_fixture.h"

#include "base/debug_switches.h"
#include "base/registry.h"
#include "base/str.h"
#include "files/unit_runtime.h"
#include "lu/wqiflg.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/formula_tables.h"
#include "shocks/shock_work_file.h"
#include "solver/lhs_arrays.h"

namespace lhs_arrays_test {

using input_test::Outcome;

constexpr float sentinel = 9.0F;

void set(memory::column<std::int32_t>& c, std::vector<std::int32_t> v) {
    c.allocate(static_cast<int>(v.size()));
    c.values() = std::move(v);
}

// The LHS store holding the entries of the columns in order (row, value).
void fill_store(const std::vector<std::int32_t>& rows, const std::vector<float>& values, int capacity) {
    std::string errmes;
    memory::kymnz.allmnz2("p", capacity, capacity, capacity, errmes);
    for (std::size_t p = 0; p < rows.size(); ++p) {
        memory::kymnz.eqrow()[p] = rows[p];
        memory::kymnz.eqcoef()[p] = values[p];
    }
}

// The first n elements of a span.
template <class T>
std::vector<std::remove_const_t<T>> first_of(std::span<T> s, std::size_t n) {
    return std::vector<std::remove_const_t<T>>(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

class LhsArrays : public input_test::InputTest {
protected:
    void TearDown() override {
        memory::reset_jwinc5();
        memory::jwinc1 = memory::jwinc1_module{};
        memory::kymnz.reset();
        lu::kysin1.reset();
        input_test::InputTest::TearDown();
    }
};

// ---- right-hand sides

class RightHandSides : public LhsArrays {
protected:
    static constexpr int swkun = 41;

    void SetUp() override {
        LhsArrays::SetUp();
        auto& j1 = memory::jwinc1;
        j1.numcvc = 3;
        j1.totrow = 2;
        j1.totcol = 6;
        set(j1.cvcncp, {2, 3, 1});
        set(j1.endcmp, {2, 0, 0});
        set(j1.shcomp, {0, 2, 1});
        j1.cvctp.allocate(3);
        j1.cvctp.values() = {'c', 'c', 'c'};
        j1.cvcnam.allocate(3);
        j1.cvcnam.values() = {"x", "s", "$del_Newton"};

        auto& j5 = memory::jwinc5;
        j5.mmcomp = 3;
        j5.mmncol = 6;
        j5.mmnrow = 3;  // row 3 lies beyond the system and keeps its value
        j5.mmsbt = 2;
        set(j5.colptr, {1, 3, 5, 6, 8, 9, 10});
        j5.shenv.allocate({6, 3}, 'n');
        for (int j : {3, 5, 6}) j5.shenv(j, 1) = 's';
        j5.shenv(5, 2) = 's';
        j5.shenv(4, 2) = 's';  // s2 carries no shock: never looked at
        j5.shenv(3, 3) = 's';
        j5.cumcol.allocate({3, 3}, sentinel);
        j5.mstsol.allocate({3, 3, 3}, sentinel);
        j5.mmlist = 4;
        set(j5.shlst, {1, 3, 0, 0});
        j5.tshlst = 2;
        j5.mmshk = 4;
        j5.shock.allocate(4, 0.0F);
        fill_store({1, 2, 1, 2, 1, 1, 2, 2, 1}, {2, 1, 1, 3, -1, 5, 7, -2, 3}, 12);

        files::open_request r;
        r.name = "run.swk";
        r.status = files::open_status::replace;
        r.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(swkun, r), files::io_ok);
        std::string errmes;
        shocks::write_swk_shock_section(swkun, shocks::swk_shock_section, std::vector<float>{1.0F, 2.0F, 0.0F},
                                        errmes);
        ASSERT_FALSE(!errmes.empty() && errmes[0] == 'E') << errmes;
    }

    // First step of the first calculation: nmstsl calculations of 2, 4 and 1 steps.
    static solver::kysim1_args first_step(int nmstsl, char newtan = 'u') {
        solver::kysim1_args a;
        a.newtan = newtan;
        a.swkun = swkun;
        a.pos.nstep = 2;
        a.pos.nmstsl = nmstsl;
        a.pos.mstsl = {2, 4, 1};
        return a;
    }

    // A call that returns must leave no error behind (a shock work file read
    // that should not happen fails on an unopened unit).
    static Outcome form(const solver::kysim1_args& a) {
        return run([&] {
            std::string errmes;
            solver::kysim1(a, errmes);
            EXPECT_FALSE(!errmes.empty() && errmes[0] == 'E') << errmes;
        });
    }

    // Column k (1 the total) of cumcol (m = 1) or mstsol(., ., m), all three rows.
    static std::vector<float> column(int k, int m = 1) {
        auto& j5 = memory::jwinc5;
        std::vector<float> v;
        for (int r = 1; r <= 3; ++r) v.push_back(m == 1 ? j5.cumcol(r, k) : j5.mstsol(r, k, m));
        return v;
    }
    static std::vector<float> untouched() { return {sentinel, sentinel, sentinel}; }
};

TEST_F(RightHandSides, TotalAndSubtotalsByHand) {
    struct Case {
        const char* what;
        int nsubto;
        std::vector<float> total, sub1, sub2;
    };
    const Case cases[] = {
        {"no subtotals (wqcirh)", 0, {-0.5F, -2.0F, sentinel}, untouched(), untouched()},
        {"two subtotals (kystrh)", 2, {-0.5F, -2.0F, sentinel}, {0.0F, -2.0F, sentinel}, {-0.5F, 0.0F, sentinel}},
    };
    for (const Case& c : cases) {
        memory::jwinc5.nsubto = c.nsubto;
        memory::jwinc5.cumcol.values().assign(9, sentinel);
        const Outcome o = form(first_step(1));
        ASSERT_FALSE(o.stopped()) << c.what << ": " << o.message();
        EXPECT_EQ(column(1), c.total) << c.what;
        EXPECT_EQ(column(2), c.sub1) << c.what;
        EXPECT_EQ(column(3), c.sub2) << c.what;
        for (int m = 2; m <= 3; ++m) EXPECT_EQ(column(1, m), untouched()) << c.what << " calculation " << m;
    }
}

// The first step of calculation 1 also forms the first steps of the others
// (4 steps, then 1), exactly as many as there are calculations.
TEST_F(RightHandSides, OtherCalculationsOnTheFirstStep) {
    memory::jwinc5.nsubto = 2;
    ASSERT_FALSE(form(first_step(3)).stopped());
    EXPECT_EQ(column(1), (std::vector<float>{-0.5F, -2.0F, sentinel}));
    EXPECT_EQ(column(1, 2), (std::vector<float>{-0.25F, -1.0F, sentinel}));
    EXPECT_EQ(column(2, 2), (std::vector<float>{0.0F, -1.0F, sentinel}));
    EXPECT_EQ(column(3, 2), (std::vector<float>{-0.25F, 0.0F, sentinel}));
    EXPECT_EQ(column(1, 3), (std::vector<float>{-1.0F, -4.0F, sentinel}));
    EXPECT_EQ(column(2, 3), (std::vector<float>{0.0F, -4.0F, sentinel}));
    EXPECT_EQ(column(3, 3), (std::vector<float>{-1.0F, 0.0F, sentinel}));
    // the shock array holds the shares of the last calculation formed
    EXPECT_EQ(memory::jwinc5.tshock, 3);
    EXPECT_EQ(memory::jwinc5.shock(1), 1.0F);
    EXPECT_EQ(memory::jwinc5.shock(2), 2.0F);

    // two calculations: the third's columns stay as they were
    memory::jwinc5.mstsol.values().assign(27, sentinel);
    memory::jwinc5.nsubto = 0;
    ASSERT_FALSE(form(first_step(2)).stopped());
    EXPECT_EQ(column(1, 2), (std::vector<float>{-0.25F, -1.0F, sentinel}));
    EXPECT_EQ(column(1, 3), untouched());
}

// Which steps form anything: with the right-hand sides already formed by the
// filer nothing is touched and the shock work file is not even read (an
// unopened unit then passes), unless the simulation is redone from its first
// step; a later step of calculation 1 forms only its own columns.
TEST_F(RightHandSides, WhenTheColumnsAreFormed) {
    struct Case {
        const char* what;
        bool lhrhdn, rustp1;
        int kstepa;
        bool unopened;
        std::vector<float> total, second;
    };
    const Case cases[] = {
        {"formed by the filer", true, false, 1, true, untouched(), untouched()},
        {"formed by the filer, later step", true, true, 2, true, untouched(), untouched()},
        {"redone from the first step", true, true, 1, false, {-0.5F, -2.0F, sentinel},
         {-0.25F, -1.0F, sentinel}},
        {"later step", false, false, 2, false, {-0.5F, -2.0F, sentinel}, untouched()},
    };
    for (const Case& c : cases) {
        memory::jwinc5.cumcol.values().assign(9, sentinel);
        memory::jwinc5.mstsol.values().assign(27, sentinel);
        solver::kysim1_args a = first_step(2);
        a.lhrhdn = c.lhrhdn;
        a.rustp1 = c.rustp1;
        a.pos.kstepa = c.kstepa;
        a.pos.kstep = c.kstepa;
        if (c.unopened) a.swkun = 77;
        const Outcome o = form(a);
        ASSERT_FALSE(o.stopped()) << c.what << ": " << o.message();
        EXPECT_EQ(column(1), c.total) << c.what;
        EXPECT_EQ(column(1, 2), c.second) << c.what;
    }
}

// Newton codes: "n" forms every column from the unit shock alone, the other
// calculations' first steps too (no new partition); "c" adds the unit shock
// to the current step and cannot form the other calculations' first steps.
TEST_F(RightHandSides, NewtonCodes) {
    memory::jwinc5.nsubto = 2;
    ASSERT_FALSE(form(first_step(2, 'n')).stopped());
    EXPECT_EQ(column(1), (std::vector<float>{3.0F, 0.0F, sentinel}));
    EXPECT_EQ(column(2), (std::vector<float>{0.0F, 0.0F, sentinel}));
    EXPECT_EQ(column(1, 2), (std::vector<float>{3.0F, 0.0F, sentinel}));

    const Outcome one = form(first_step(1, 'c'));
    ASSERT_FALSE(one.stopped()) << one.message();
    EXPECT_EQ(column(1), (std::vector<float>{2.5F, -2.0F, sentinel}));

    const Outcome two = form(first_step(2, 'c'));
    ASSERT_TRUE(two.stopped());
    EXPECT_EQ(two.message(), "E-NEWTAN should not be c here");
    EXPECT_EQ(two.exit_code(), 4);
}

// The accurate run of a complementarity simulation takes its totals from the
// copied section: s1 2 and s3 4 there, 2 steps -> s1 1, s3 2 -> total
// (-1, -4), where the usual section would give (-0.5, -2).
TEST_F(RightHandSides, ComplementarityRunReadsTheCopiedShocks) {
    std::string errmes;
    shocks::write_swk_shock_section(swkun, shocks::swk_shock_copy_section, std::vector<float>{2.0F, 4.0F, 0.0F},
                                    errmes);
    ASSERT_FALSE(!errmes.empty() && errmes[0] == 'E') << errmes;
    solver::kysim1_args a = first_step(1);
    a.cp.cpdoac = true;
    const Outcome o = form(a);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(column(1), (std::vector<float>{-1.0F, -4.0F, sentinel}));
}

// Damaged arrays give a program error, never a read or write past an end.
TEST_F(RightHandSides, DamagedArraysStop) {
    struct Case {
        const char* what;
        int nsubto;
        void (*damage)();
        const char* message;
    };
    const Case cases[] = {
        {"row number beyond the rows", 0, [] { memory::kymnz.eqrow()[4] = 3; }, "E-LHS row number out of range"},
        {"row number beyond the rows, subtotals", 2, [] { memory::kymnz.eqrow()[4] = 0; },
         "E-LHS row number out of range"},
        {"column pointer beyond the store", 0, [] { memory::jwinc5.colptr(6) = 40; },
         "E-Column pointers outside the LHS store"},
        {"fewer shocks than shocked columns", 2, [] { memory::jwinc5.shenv(2, 1) = 's'; },
         "E-Shock index beyond TSHOCK"},
        {"shock list beyond its count", 0, [] { memory::jwinc5.tshlst = 1; }, "E-Shock list beyond TSHLST"},
    };
    for (const Case& c : cases) {
        memory::jwinc5.nsubto = c.nsubto;
        c.damage();
        const Outcome o = form(first_step(1));
        ASSERT_TRUE(o.stopped()) << c.what;
        EXPECT_EQ(o.message(), c.message) << c.what;
        EXPECT_EQ(o.exit_code(), 4) << c.what;
        TearDown();
        SetUp();
    }
}

// ---- the LHS matrix of the endogenous columns
//
// Variables: A (3 components, 1 and 3 endogenous, list 1, 3), B (2
// components, exogenous), C (1 component, endogenous); three equations.
// Stored columns A1 A2 A3 B1 B2 C1:
//   A1: (r1, 1) (r2, 2)   A2: (r3, 3)   A3: (r2, 4) (r3, 9)
//   B1: (r1, 5)           B2: (r3, 6) (r1, 7)       C1: (r3, 8)
// Kept: A1, A3, C1 as columns 1, 2, 3:
//   a = 1 2 4 9 8, irn = 1 2 2 3 3, colptr = 1 3 5 6, icn = 1 1 2 2 3.

class KernelArrays : public LhsArrays {
protected:
    void SetUp() override {
        LhsArrays::SetUp();
        auto& j1 = memory::jwinc1;
        j1.numcvc = 3;
        j1.mmncvc = 3;
        j1.totrow = 3;
        j1.totcol = 6;
        set(j1.cvcncp, {3, 2, 1});
        set(j1.endcmp, {2, 0, 1});
        set(j1.cvcnin, {0, 0, 0});
        set(j1.cvcstn, {0});
        j1.dcvcsn = 1;
        j1.cvcnam.allocate(3);
        j1.cvcnam.values() = {"A", "B", "C"};
        auto& j5 = memory::jwinc5;
        j5.mmcomp = 3;
        j5.mmncol = 6;
        j5.mmnrow = 4;
        j5.iww.allocate(36, 0);
        j5.mmlist = 4;
        set(j5.endlst, {1, 3, 0, 0});
        j5.tndlst = 2;
        set(j5.colptr, {1, 3, 4, 6, 7, 9, 10});
        fill_store({1, 2, 3, 2, 3, 1, 3, 1, 3}, {1, 2, 3, 4, 9, 5, 6, 7, 8}, 12);
    }

    struct result {
        Outcome o;
        std::int32_t lhsnz = -1;
        std::string errmes;
    };
    static result keep(std::string_view caller = "ky") {
        result r;
        r.o = run([&] { solver::wqflhm(caller, r.lhsnz, r.errmes); });
        return r;
    }
};

TEST_F(KernelArrays, KeepsTheEndogenousColumns) {
    EXPECT_EQ(solver::lhs_endogenous_count(), 5);
    const result r = keep();
    ASSERT_FALSE(r.o.stopped()) << r.o.message();
    EXPECT_EQ(r.lhsnz, 5);
    EXPECT_EQ(first_of(memory::kymnz.eqcoef(), 5), (std::vector<float>{1, 2, 4, 9, 8}));
    EXPECT_EQ(first_of(memory::kymnz.eqrow(), 5), (std::vector<int>{1, 2, 2, 3, 3}));
    EXPECT_EQ(first_of(memory::kymnz.eqcol(), 5), (std::vector<int>{1, 1, 2, 2, 3}));
    EXPECT_EQ(first_of(std::span<std::int32_t>(memory::jwinc5.colptr.values()), 4),
              (std::vector<std::int32_t>{1, 3, 5, 6}));
    EXPECT_TRUE(r.o.has("  (Total number of endogenous variables is 3.)")) << r.o.out;
    EXPECT_TRUE(r.o.has("   in the left hand side matrix is 5.)")) << r.o.out;
    EXPECT_FALSE(lu::kysin1.lhsing);
}

// C's column without entries keeps its number, is named, and the matrix is
// reported structurally singular: the run ends, or under the singular-LHS
// context the routine returns with lhsing set.
TEST_F(KernelArrays, EmptyColumnStopsOrReturnsUnderTheContext) {
    for (const bool redo : {false, true}) {
        if (redo) {
            TearDown();
            SetUp();
        }
        memory::jwinc5.colptr(7) = 9;  // C1 loses its entry
        std::optional<base::ErrorContext> context;
        if (redo) context.emplace("kyjweqb1_sing");
        const result r = keep();
        EXPECT_EQ(first_of(std::span<std::int32_t>(memory::jwinc5.colptr.values()), 4),
                  (std::vector<std::int32_t>{1, 3, 5, 5}));
        EXPECT_TRUE(r.o.has("  Each of the following columns in the LHS Matrix has no")) << r.o.out;
        EXPECT_TRUE(r.o.has("   C")) << r.o.out;
        EXPECT_TRUE(r.o.has("   in the left hand side matrix is 4.)")) << r.o.out;
        EXPECT_TRUE(r.o.has("  LHS matrix must be structurally singular, because")) << r.o.out;
        EXPECT_TRUE(r.o.has("   at least one row or column contains no entries.")) << r.o.out;
        EXPECT_TRUE(r.o.has("  See above for detailed information about which row(s) and/or column(s).")) << r.o.out;
        EXPECT_TRUE(lu::kysin1.lhsing);
        if (redo) {
            EXPECT_FALSE(r.o.stopped()) << r.o.message();
            EXPECT_EQ(base::trim_right(r.errmes), "E-One row or column of LHS matrix has no entries");
            EXPECT_EQ(r.lhsnz, 4);
        } else {
            ASSERT_TRUE(r.o.stopped());
            EXPECT_EQ(r.o.message(), "E-One row or column of LHS matrix has no entries");
            EXPECT_EQ(r.o.exit_code(), 1);
        }
    }
}

// Only rows or columns with no entries at all make the matrix singular here:
// row 2 emptied (A1's and A3's row-2 entries moved to rows 1 and 3) stops;
// C1's one entry made 0 is reported but lets the matrix through.
TEST_F(KernelArrays, EmptyRowStopsZeroColumnDoesNot) {
    struct Case {
        const char* what;
        void (*change)();
        bool singular;
    };
    const Case cases[] = {
        {"row 2 without entries",
         [] {
             memory::kymnz.eqrow()[1] = 1;
             memory::kymnz.eqrow()[3] = 3;
         },
         true},
        {"column C1 with a zero entry only", [] { memory::kymnz.eqcoef()[8] = 0.0F; }, false},
    };
    // Three scalar equations, so that the empty row can be named.
    const auto name_equations = [] {
        auto& eq = model_tables::eq;
        eq.mmneq = eq.numeq = 3;
        for (auto* c : {&eq.eqnind, &eq.eqstn}) c->allocate(3, 0);
        eq.eqnam.allocate(3);
        eq.eqnam.values() = {"e1", "e2", "e3"};
        eq.eqstat.allocate(3, 'c');
        eq.deqstn = 3;
    };
    for (const Case& c : cases) {
        name_equations();
        c.change();
        const result r = keep();
        model_tables::reset_eq_group();
        EXPECT_EQ(r.o.stopped(), c.singular) << c.what << ": " << r.o.message();
        EXPECT_EQ(lu::kysin1.lhsing, c.singular) << c.what;
        EXPECT_EQ(r.o.has("  LHS matrix must be structurally singular, because"), c.singular) << c.what;
        if (c.singular) {
            EXPECT_EQ(r.o.message(), "E-One row or column of LHS matrix has no entries") << c.what;
            EXPECT_TRUE(r.o.has("e2")) << r.o.out;
        }
        TearDown();
        SetUp();
    }
}

// More endogenous columns than equations: sizes first, then the stop, which
// the singular-LHS context does not pass over.
TEST_F(KernelArrays, EndogenousCountNotEqualToTheEquations) {
    set(memory::jwinc1.endcmp, {2, 1, 1});
    set(memory::jwinc5.endlst, {1, 3, 2, 0});
    memory::jwinc5.tndlst = 3;
    EXPECT_EQ(solver::lhs_endogenous_count(), 7);  // A1 2, A3 2, B2 2, C1 1
    const base::ErrorContext context("kyjweqb1_sing");
    const result r = keep();
    ASSERT_TRUE(r.o.stopped());
    EXPECT_EQ(r.o.message(), "E-NENDOG does not equal NEQUAT");
    EXPECT_EQ(r.o.exit_code(), 1);
    const auto sizes = r.o.out.find("  (Total number of endogenous variables is 4.)");
    const auto stop = r.o.out.find(" **STOP since NENDOG is not equal to the number of equations.");
    ASSERT_NE(sizes, std::string::npos) << r.o.out;
    ASSERT_NE(stop, std::string::npos) << r.o.out;
    EXPECT_LT(sizes, stop);
    EXPECT_TRUE(r.o.has(" DO NOT do LU decomposition.")) << r.o.out;
}

// Under the singular-LHS context an empty column does not hide a wrong
// endogenous count: A1, A3, B2 and C1 endogenous against three equations, C1
// without entries -> the singular report, then the count's stop.
TEST_F(KernelArrays, EmptyColumnUnderTheContextStillChecksTheCount) {
    set(memory::jwinc1.endcmp, {2, 1, 1});
    set(memory::jwinc5.endlst, {1, 3, 2, 0});
    memory::jwinc5.tndlst = 3;
    memory::jwinc5.colptr(7) = 9;
    const base::ErrorContext context("kyjweqb1_sing");
    const result r = keep();
    ASSERT_TRUE(r.o.stopped());
    EXPECT_EQ(r.o.message(), "E-NENDOG does not equal NEQUAT");
    EXPECT_TRUE(lu::kysin1.lhsing);
    const auto singular = r.o.out.find("  LHS matrix must be structurally singular, because");
    const auto stop = r.o.out.find(" **STOP since NENDOG is not equal to the number of equations.");
    ASSERT_NE(singular, std::string::npos) << r.o.out;
    ASSERT_NE(stop, std::string::npos) << r.o.out;
    EXPECT_LT(singular, stop);
}

TEST_F(KernelArrays, CallerAndDamagedPointers) {
    struct Case {
        const char* what;
        void (*damage)();
        const char* caller;
        const char* message;
    };
    const Case cases[] = {
        {"unknown caller", [] {}, "jw", "E-Unexpected CALLER"},
        {"pointers running backwards", [] { memory::jwinc5.colptr(3) = 2; }, "ky", "E-Column pointers out of order"},
        {"pointer beyond the store", [] { memory::jwinc5.colptr(7) = 14; }, "wq",
         "E-Column pointers outside the LHS store"},
        {"endogenous list beyond its count", [] { memory::jwinc5.tndlst = 1; }, "ky",
         "E-Endogenous list beyond TNDLST"},
    };
    for (const Case& c : cases) {
        c.damage();
        const result r = keep(c.caller);
        ASSERT_TRUE(r.o.stopped()) << c.what;
        EXPECT_EQ(r.o.message(), c.message) << c.what;
        EXPECT_EQ(r.o.exit_code(), 4) << c.what;
        TearDown();
        SetUp();
    }
}

// With no endogenous column (and no equation): colptr(1) = 1, no entries.
TEST_F(KernelArrays, NoEndogenousColumn) {
    set(memory::jwinc1.endcmp, {0, 0, 0});
    memory::jwinc1.totrow = 0;
    EXPECT_EQ(solver::lhs_endogenous_count(), 0);
    const result r = keep();
    ASSERT_FALSE(r.o.stopped()) << r.o.message();
    EXPECT_EQ(r.lhsnz, 0);
    EXPECT_EQ(memory::jwinc5.colptr(1), 1);
    EXPECT_TRUE(r.o.has("  (Total number of endogenous variables is 0.)")) << r.o.out;
    EXPECT_TRUE(r.o.has("   in the left hand side matrix is 0.)")) << r.o.out;
}

// ---- scaling

class Scaling : public LhsArrays {
protected:
    // The n x n matrix of the triples (row, column, value) into the store.
    static void matrix(int n, const std::vector<std::array<float, 3>>& triples) {
        std::string errmes;
        memory::kymnz.allmnz2("p", 12, 12, 12, errmes);
        for (std::size_t p = 0; p < triples.size(); ++p) {
            memory::kymnz.eqrow()[p] = static_cast<int>(triples[p][0]);
            memory::kymnz.eqcol()[p] = static_cast<int>(triples[p][1]);
            memory::kymnz.eqcoef()[p] = triples[p][2];
        }
        auto& j5 = memory::jwinc5;
        j5.rscal.allocate(n, 0.0F);
        j5.cscal.allocate(n, 0.0F);
        j5.simrw.allocate(5 * n, 0.0F);
    }
    static Outcome scale(int n, int nz, int kstepa = 1) {
        return run([&] {
            std::string errmes;
            solver::kysim2(n, nz, kstepa, 1, 1, errmes);
        });
    }
};

// Matrices with an exact zero-residual scaling (diagonal, rank one): every
// scaled entry is 1 up to the kernel's iteration; each scaled entry is
// (r * a) * c of its own factors, in that order.
TEST_F(Scaling, ScaledEntriesAreNearOne) {
    using triples = std::vector<std::array<float, 3>>;
    const triples cases[] = {
        {{1, 1, 4.0F}, {2, 2, 0.25F}},
        {{1, 1, 2.0F}, {1, 2, 8.0F}, {2, 1, 1.0F}, {2, 2, 4.0F}},
    };
    for (const triples& t : cases) {
        matrix(2, t);
        ASSERT_FALSE(scale(2, static_cast<int>(t.size())).stopped());
        for (std::size_t p = 0; p < t.size(); ++p) {
            const float r = memory::jwinc5.rscal(static_cast<int>(t[p][0]));
            const float c = memory::jwinc5.cscal(static_cast<int>(t[p][1]));
            const float got = memory::kymnz.eqcoef()[p];
            EXPECT_EQ(got, (r * t[p][2]) * c) << p;
            EXPECT_NEAR(std::fabs(got), 1.0F, 1e-4F) << p;
        }
        memory::kymnz.reset();
        memory::reset_jwinc5();
    }
}

// A full 3 x 3 matrix of primes, whose factors are far from powers of two:
// each entry is (r * a) * c; the other order differs in the last bits for
// some entry.
TEST_F(Scaling, RowFactorFirstThenColumnFactor) {
    const std::vector<std::array<float, 3>> t = {{1, 1, 3.0F},  {1, 2, 7.0F},  {1, 3, 11.0F},
                                                 {2, 1, 13.0F}, {2, 2, 17.0F}, {2, 3, 19.0F},
                                                 {3, 1, 23.0F}, {3, 2, 29.0F}, {3, 3, 31.0F}};
    matrix(3, t);
    ASSERT_FALSE(scale(3, 9).stopped());
    for (std::size_t p = 0; p < t.size(); ++p) {
        const float r = memory::jwinc5.rscal(static_cast<int>(t[p][0]));
        const float c = memory::jwinc5.cscal(static_cast<int>(t[p][1]));
        EXPECT_EQ(memory::kymnz.eqcoef()[p], (r * t[p][2]) * c) << p;
    }
}

// Equal factors everywhere (the identity): the first row and column are named.
TEST_F(Scaling, RangeReportNamesTheFirstOfEqualFactors) {
    matrix(2, {{1, 1, 1.0F}, {2, 2, 1.0F}});
    base::kydebg.DEBG[72] = 1;  // option 73
    const Outcome o = scale(2, 2);
    ASSERT_FALSE(o.stopped()) << o.message();
    const std::string one = base::str_from_re(1.0F).chars();
    EXPECT_TRUE(o.has(" [Equation row scalings vary from " + one + " (row 1) to " + one + " (row 1).]")) << o.out;
    EXPECT_TRUE(o.has(" [Equation column scalings vary from " + one + " (col 1) to " + one + " (col 1).]")) << o.out;
}

// Debug option 72 lists the factors, on the first step only: the identity's
// factors are 1, written 1PG15.8E2 as "  1.0000000    " (F11.7 and four
// blanks), one blank between values, trailing blanks dropped.
TEST_F(Scaling, FactorListingOnTheFirstStepOnly) {
    base::kydebg.DEBG[71] = 1;  // option 72
    const std::string line = "  1.0000000       1.0000000";
    for (const int kstepa : {1, 2}) {
        matrix(2, {{1, 1, 1.0F}, {2, 2, 1.0F}});
        const Outcome o = scale(2, 2, kstepa);
        ASSERT_FALSE(o.stopped()) << o.message();
        const auto rscal = o.out.find("RSCAL values:");
        const auto cscal = o.out.find("CSCAL values:");
        if (kstepa == 1) {
            ASSERT_NE(rscal, std::string::npos) << o.out;
            ASSERT_NE(cscal, std::string::npos) << o.out;
            EXPECT_NE(o.out.find(line, rscal), std::string::npos) << o.out;
            EXPECT_NE(o.out.find(line, cscal), std::string::npos) << o.out;
        } else {
            EXPECT_EQ(rscal, std::string::npos) << o.out;
            EXPECT_EQ(cscal, std::string::npos) << o.out;
        }
        memory::kymnz.reset();
        memory::reset_jwinc5();
    }
}

// A failure of the scaling kernel (order below 1) is a program error; with
// debug option 74 the other kernel reports its own problem and no failure
// test is made.
TEST_F(Scaling, KernelFailure) {
    matrix(1, {{1, 1, 1.0F}});
    const Outcome o = scale(0, 0);
    ASSERT_TRUE(o.stopped());
    EXPECT_TRUE(o.has("Error scaling the LHS.")) << o.out;
    EXPECT_EQ(o.message(), "E-Error scaling LHS");
    EXPECT_EQ(o.exit_code(), 4);

    base::kydebg.DEBG[73] = 1;  // option 74
    const Outcome other = scale(0, 0);
    EXPECT_FALSE(other.stopped()) << other.message();
    EXPECT_FALSE(other.has("Error scaling the LHS.")) << other.out;
}

// ---- entries given back their columns and rows

// m = 2. Rows in pivot order: row 1 at position 2, row 2 at position 1
// (ikeep1 1..2 = 2 1); pivotal position 1 is column 2, position 2 column 1
// (ikeep1 3..4 = 2 1). Pivotal column 1 owns entry 1 inside its block and
// entry 3 outside it, column 2 owns entry 2 (starts ikeep1 9..11 = 1 2 3,
// ikeep1 12..14 = 3 4 4). Stored rows (pivot order) 1 2 2, i.e. original rows
// 2 1 1; columns 2 1 2.
TEST_F(LhsArrays, KyolhsGivesBackColumnsAndRows) {
    std::string errmes;
    memory::kymnz.allmnz2("p", 6, 6, 6, errmes);
    const auto reset_entries = [] {
        const int rows[] = {1, 2, 2};
        for (int p = 0; p < 3; ++p) memory::kymnz.eqrow()[static_cast<std::size_t>(p)] = rows[p];
    };
    reset_entries();
    memory::jwinc5.ikeep1.allocate(27, 0);
    memory::jwinc5.ikeep1.values() = {2, 1, 2, 1, 0, 0, 0, 0, 1, 2, 3, 3, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Outcome o = run([&] { solver::kyolhs(3, 2, errmes); });
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(first_of(memory::kymnz.eqcol(), 3), (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(first_of(memory::kymnz.eqrow(), 6), (std::vector<int>{2, 1, 1, 1, 2, 2}));
    EXPECT_EQ(memory::jwinc5.ikeep1(5), 2);
    EXPECT_EQ(memory::jwinc5.ikeep1(6), 1);

    // no entries (every column start 1): only the inverse row permutation is written
    memory::jwinc5.ikeep1(5) = 0;
    memory::jwinc5.ikeep1(6) = 0;
    for (int i = 9; i <= 14; ++i) memory::jwinc5.ikeep1(i) = 1;
    reset_entries();
    o = run([&] { solver::kyolhs(0, 2, errmes); });
    ASSERT_FALSE(o.stopped());
    EXPECT_EQ(first_of(memory::kymnz.eqrow(), 3), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(memory::jwinc5.ikeep1(5), 2);
    EXPECT_EQ(memory::jwinc5.ikeep1(6), 1);

    // entry 3 in no column list
    memory::jwinc5.ikeep1(10) = 2;
    memory::jwinc5.ikeep1(11) = 3;
    memory::jwinc5.ikeep1(12) = 3;
    memory::jwinc5.ikeep1(13) = 3;
    memory::jwinc5.ikeep1(14) = 3;
    o = run([&] { solver::kyolhs(3, 2, errmes); });
    ASSERT_TRUE(o.stopped());
    EXPECT_TRUE(o.has(" (EQCOL(3) is not positive.)")) << o.out;
    EXPECT_EQ(o.message(), "E-EQCOL problem");
    EXPECT_EQ(o.exit_code(), 4);
}

// m = 3 with the rows in a cycle (row 1 at position 2, row 2 at 3, row 3 at
// 1), so that the inverse permutation differs from the permutation; columns
// in order, one entry each inside the blocks (starts ikeep1 13..16 = 1 2 3 4,
// none outside: ikeep1 17..20 = 4). Stored rows (positions) 1 2 3 are rows
// 3 1 2.
TEST_F(LhsArrays, KyolhsInvertsTheRowPermutation) {
    std::string errmes;
    memory::kymnz.allmnz2("p", 6, 6, 6, errmes);
    for (int p = 0; p < 3; ++p) memory::kymnz.eqrow()[static_cast<std::size_t>(p)] = p + 1;
    memory::jwinc5.ikeep1.allocate(20, 0);
    memory::jwinc5.ikeep1.values() = {2, 3, 1, 1, 2, 3, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4, 4};
    const Outcome o = run([&] { solver::kyolhs(3, 3, errmes); });
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(first_of(memory::kymnz.eqrow(), 3), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(first_of(memory::kymnz.eqcol(), 3), (std::vector<int>{1, 2, 3}));
}

}  // namespace lhs_arrays_test
