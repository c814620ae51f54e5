// Extrapolating the results of a subinterval from two or three multi-step
// calculations and carrying them across subintervals: kyrext on small columns
// (expected values from the error's closed form and the extrapolation
// formula evaluated by hand), kycbs2 by variable type, and kypext over two
// subintervals with subtotals, the end-solution work files ENSUN and PNSUN
// (their round trip, a file left by a killed run, damaged PNSUN pairs).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <fstream>
#include <string>
#include <vector>

#include "base/arith.h"
#include "base/cell_blocks.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/counted_records.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_array.h"
#include "multistep/extrapolate_value.h"
#include "multistep/extrapolate.h"
#include "results/cnd_work_file.h"
#include "results/results_state.h"
#include "tests/data/set_fixture.h"
#include "tests/simulation/multistep_fixture.h"
#include "tests/support/manual_table.h"

namespace extrapolate_results_test {

using data_test::Outcome;

// ---- kyrext --------------------------------------------------------------

struct extrapolation_case {
    std::string method;
    std::vector<std::int32_t> steps;
    std::vector<float> sols;  // one per calculation
    double expected;          // the formula evaluated by hand
    double closed_form;       // the exact answer the errors hide
};

// N = n (Euler) or n squared; the two-point and three-point formulas.
double two_point(double n1, double n2, double s1, double s2) { return n2 / (n2 - n1) * s2 - n1 / (n2 - n1) * s1; }
double three_point(double n1, double n2, double n3, double s1, double s2, double s3) {
    const double d = (n3 - n1) * (n2 - n1) * (n3 - n2);
    return n3 * n3 * (n2 - n1) / d * s3 + n1 * n1 * (n3 - n2) / d * s1 - n2 * n2 * (n3 - n1) / d * s2;
}

// A backsolved list of one variable x of one component and type `type`.
struct one_variable {
    std::vector<std::int32_t> ncp{1}, nind{0}, stn{1};
    std::vector<char> tp;
    std::vector<std::string> nam{"x              "};
    explicit one_variable(char type) : tp{type} {}
    multistep::backsolved_list list() const { return {1, ncp, tp, nam, nind, stn, {}, {}, {}, {}}; }
};

class Kyrext : public data_test::SetFixture {};

TEST_F(Kyrext, RemovesTheLeadingErrorTerms) {
    const float third5 = 5.0F / 3.0F;       // 2 - 2/6 (Euler, 6 steps)
    const float ninth8 = 8.0F / 9.0F;       // 1 - 4/36 (midpoint, 6 steps)
    const std::vector<extrapolation_case> cases{
        // Euler, error 2/n: 2 - 2/2, 2 - 2/4.
        {"euler ", {2, 4}, {1.0F, 1.5F}, two_point(2, 4, 1.0, 1.5), 2.0},
        // Gragg, error 4/n^2: 3 - 4/4, 3 - 4/16.
        {"gragg ", {2, 4}, {2.0F, 2.75F}, two_point(4, 16, 2.0, 2.75), 3.0},
        // Euler 2, 4, 6: confidence in the extrapolation, which stands.
        {"euler ", {2, 4, 6}, {1.0F, 1.5F, third5}, three_point(2, 4, 6, 1.0, 1.5, third5), 2.0},
        // Midpoint 2, 4, 6 (N 4, 16, 36), error 4/N: the extrapolations agree.
        {"midpt ", {2, 4, 6}, {0.0F, 0.75F, ninth8}, three_point(4, 16, 36, 0.0, 0.75, ninth8), 1.0},
        // Monotonic and converging, but not as 1/n predicts: the last
        // solution is taken.
        {"euler ", {2, 4, 6}, {1.0F, 1.5F, 1.55F}, 1.55F, 1.55F},
    };
    for (const extrapolation_case& c : cases) {
        const auto nmstsl = static_cast<std::int32_t>(c.steps.size());
        memory::jwinc1.method = c.method;
        memory::work_array<float, 3> mstsol;
        ASSERT_TRUE(mstsol.allocate({1, 1, 3}, 0.0F));
        for (int m = 1; m <= nmstsl; ++m) mstsol(1, 1, m) = c.sols[static_cast<std::size_t>(m - 1)];
        std::vector<std::int32_t> mstsl(3, 0);
        std::copy(c.steps.begin(), c.steps.end(), mstsl.begin());
        const one_variable x('p');
        const multistep::backsolved_list list = x.list();
        std::vector<float> extsol(2, -7.0F);
        const Outcome o = run([&] {
            std::string errmes;
            multistep::kyrext(nmstsl, mstsl, 1, mstsol, 0, 1, list, extsol, errmes);
        });
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_TRUE(o.has_line(" (Extrapolating.)")) << o.text();
        EXPECT_EQ(extsol[0], static_cast<float>(c.expected)) << c.method << nmstsl;
        EXPECT_NEAR(extsol[0], c.closed_form, 1.0E-6 * std::abs(c.closed_form)) << c.method << nmstsl;
        EXPECT_EQ(extsol[1], -7.0F);
    }
}

// One variable x of 65,536 components over the set CELL (elements c1 ...
// c65536), three Euler calculations of 2, 4 and 6 steps (or the first two):
// every column holds 1, 1.5 and 5/3 but those a case plants. With four
// threads the values are worked ahead in four blocks of 16,384.
struct cell_columns {
    static constexpr int n = 65536;
    std::vector<std::int32_t> ncp{n}, nind{1}, stn{1};
    std::vector<char> tp{'p'};
    std::vector<std::string> nam{"x"};
    std::vector<int> ssz{n}, elad{1};
    std::vector<std::string> stel;
    memory::work_array<float, 3> mstsol;
    cell_columns() {
        stel.reserve(n);
        for (int e = 1; e <= n; ++e) stel.push_back("c" + std::to_string(e));
        mstsol.allocate({n, 1, 3}, 1.0F);
        for (int e = 1; e <= n; ++e) {
            mstsol(e, 1, 2) = 1.5F;
            mstsol(e, 1, 3) = 5.0F / 3.0F;
        }
    }
    multistep::backsolved_list list() const { return {1, ncp, tp, nam, nind, stn, "k", ssz, elad, stel}; }
};

// kyrext's loop written out, each component by kyrex1 and its check.
void extrapolate_one_by_one(std::int32_t nmstsl, std::span<const std::int32_t> mstsl,
                            const memory::work_array<float, 3>& mstsol, const multistep::backsolved_list& list,
                            std::span<float> extsol, std::string& errmes) {
    base::zv_to_out_1("t", 0, base::str("\\\\n (Extrapolating.)"));
    base::zvaprw("before calling subroutine KYREXT", " ", errmes);
    bool anyfatal = false;
    for (int k = 1; k <= cell_columns::n; ++k) {
        double result = 0.0;
        multistep::kyrex1(nmstsl, mstsl, mstsol(k, 1, 1), mstsol(k, 1, 2), nmstsl == 3 ? mstsol(k, 1, 3) : 0.0F,
                          result, errmes);
        extsol[static_cast<std::size_t>(k - 1)] = static_cast<float>(result);
        bool fatal = false;
        base::zvapsc(false, 1, k, "while extrapolating multistep solutions", "  for", list.numbvc, list.bvcnam,
                     list.bvcnin, list.bvcstn, list.stelst, list.ssz, list.elad, list.stel, ",", false, fatal, errmes);
        anyfatal = anyfatal || fatal;
    }
    if (anyfatal) {
        base::error_stop("KYREXT", "E-Arithmetic problem encountered during routine KYREXT", base::user_err_id);
    }
    base::zvaprw("while extrapolating in subroutine KYREXT", " ", errmes);
}

TEST_F(Kyrext, TheValuesWorkedAheadGiveWhatTheLoopOfTheRoutinesGives) {
    test_support::install_manual_table();
    const float inf = std::numeric_limits<float>::infinity();
    struct planted {
        int column;
        float s1, s2, s3;
    };
    struct ahead_case {
        std::string name;
        std::int32_t nmstsl;
        bool fatal;
        std::vector<planted> columns;
        std::vector<std::string> printed;  // in this order in the output
    };
    const ahead_case cases[] = {
        // The test's two-point extrapolations of component 40000 overflow
        // (2 x 3E38 - (-3E38)), and it is reported; the infinite solution of
        // component 50000 raises nothing: both are left to the routines.
        {"three, an overflow and an infinite solution",
         3,
         false,
         {{40000, -3.0E38F, 3.0E38F, 3.0E38F}, {50000, inf, 1.0F, 1.0F}},
         {"arithmetic overflow", "x(\"c40000\")"}},
        // 2 x 3E38 - (-3E38) overflows only when it is stored.
        {"two, an overflow when stored", 2, false, {{40000, -3.0E38F, 3.0E38F, 0.0F}},
         {"arithmetic overflow", "x(\"c40000\")"}},
        {"three, fatal", 3, true, {{40000, -3.0E38F, 3.0E38F, 3.0E38F}}, {"arithmetic overflow", "x(\"c40000\")"}},
    };
    for (const ahead_case& c : cases) {
        SCOPED_TRACE(c.name);
        cell_columns v;
        for (const planted& pl : c.columns) {
            v.mstsol(pl.column, 1, 1) = pl.s1;
            v.mstsol(pl.column, 1, 2) = pl.s2;
            v.mstsol(pl.column, 1, 3) = pl.s3;
        }
        const std::vector<std::int32_t> mstsl{2, 4, 6};
        const multistep::backsolved_list list = v.list();
        struct result {
            Outcome o;
            std::vector<float> extsol = std::vector<float>(cell_columns::n, -7.0F);
            int flags = 0;
        };
        // By the loop written out (threads 0), or by kyrext on that many threads.
        auto extrapolated = [&](int threads) {
            result r;
            const int before = base::cell_block_threads();
            base::set_cell_block_threads(std::max(threads, 1));
            restart();
            std::feclearexcept(FE_ALL_EXCEPT);
            r.o = run([&] {
                base::zvbas1_variables.arithmeticproblemfatal = c.fatal;
                memory::jwinc1.method = "euler ";
                std::string errmes;
                if (threads == 0) {
                    extrapolate_one_by_one(c.nmstsl, mstsl, v.mstsol, list, r.extsol, errmes);
                } else {
                    multistep::kyrext(c.nmstsl, mstsl, cell_columns::n, v.mstsol, 0, 1, list, r.extsol, errmes);
                }
                r.flags = std::fetestexcept(FE_ALL_EXCEPT);
            });
            base::set_cell_block_threads(before);
            base::reset_ieee();
            return r;
        };
        const result one_by_one = extrapolated(0);
        std::size_t from = 0;
        const std::string text = one_by_one.o.text();
        for (const std::string& line : c.printed) {
            const std::size_t at = text.find(line, from);
            ASSERT_NE(at, std::string::npos) << line << " in\n" << text;
            from = at + line.size();
        }
        EXPECT_EQ(one_by_one.o.exit_code(), c.fatal ? 1 : 0);
        for (const int threads : {1, 4}) {
            SCOPED_TRACE(threads);
            const result r = extrapolated(threads);
            EXPECT_EQ(r.o.text(), text);
            EXPECT_EQ(r.o.message(), one_by_one.o.message());
            EXPECT_EQ(r.flags, one_by_one.flags);
            EXPECT_EQ(std::memcmp(r.extsol.data(), one_by_one.extsol.data(), r.extsol.size() * sizeof(float)), 0);
        }
    }
}

// ---- kycbs2 --------------------------------------------------------------

struct combine_case {
    char type;
    std::int32_t ksint;
    float previous, extrapolated, previous_cumulative;
    float expected;
    bool scpvoc;
};

TEST(Kycbs2, CombinesWithThePreviousSubintervalByType) {
    const std::vector<combine_case> cases{
        {'p', 1, 99.0F, 10.0F, 50.0F, 10.0F, false},  // first subinterval: this one's result
        {'c', 1, 99.0F, 10.0F, 50.0F, 10.0F, false},
        {'p', 2, 10.0F, 10.0F, 10.0F, 21.0F, false},  // cumulative: 10 + 10 + 10*10/100
        {'p', 2, 4.0F, 5.0F, 10.0F, 9.5F, false},     // subtotal: 5 + 4 + 10*5/100
        {'p', 2, 1.0F, 1.0F, 2.0F, static_cast<float>(1.0 + 1.0 + 2.0 * 1.0 / 100.0), false},
        // Rounded once from 8-byte arithmetic: 1.10099995 (4-byte steps give 1.10100007).
        {'p', 2, 1.0F, 0.1F, 1.0F, static_cast<float>(double{0.1F} + 1.0 + 1.0 * double{0.1F} / 100.0), false},
        {'p', 2, -50.0F, -50.0F, -50.0F, -75.0F, false},  // -50 + -50 + 25
        {'p', 2, -80.0F, -50.0F, -80.0F, -90.0F, false},  // -50 - 80 + 40
        {'p', 2, -100.0F, 0.0F, -100.0F, -100.0F, true},  // reaches -100
        {'c', 2, 3.0F, 4.0F, 10.0F, 7.0F, false},
        {'c', 2, -100.0F, -100.0F, 0.0F, -200.0F, false},  // a change never sets the flag
        {'n', 2, 3.0F, 4.0F, 10.0F, 4.0F, false},
    };
    for (const combine_case& c : cases) {
        const one_variable x(c.type);
        const multistep::backsolved_list list = x.list();
        std::vector<float> endsol{c.previous};
        const std::vector<float> extsol{c.extrapolated}, pndsol{c.previous_cumulative};
        bool scpvoc = false;
        std::string errmes;
        multistep::kycbs2(1, endsol, extsol, pndsol, c.ksint, list, scpvoc, errmes);
        EXPECT_EQ(endsol[0], c.expected) << c.type << " " << c.previous << " " << c.extrapolated;
        EXPECT_EQ(scpvoc, c.scpvoc) << c.type << " " << c.previous << " " << c.extrapolated;
    }
}

// An overflow while extrapolating (Euler 2 s2 - s1 = 9E38) or while combining
// (3E38 + 3E38 + 3E38 * 3E38 / 100) is reported for the component and, with
// arithmetic problems fatal, stops the run.
TEST_F(Kyrext, AnOverflowIsReportedAndStopsTheRun) {
    base::zvbas1_variables.arithmeticproblemfatal = true;
    memory::jwinc1.method = "euler ";
    const one_variable x('c'), p('p');
    memory::work_array<float, 3> mstsol;
    ASSERT_TRUE(mstsol.allocate({1, 1, 3}, 0.0F));
    mstsol(1, 1, 1) = -3.0E38F;
    mstsol(1, 1, 2) = 3.0E38F;
    const std::vector<std::int32_t> mstsl{2, 4, 0};
    std::vector<float> extsol(1, 0.0F), endsol(1, 3.0E38F);
    const std::vector<float> big(1, 3.0E38F);
    const Outcome extrapolating = run([&] {
        std::string errmes;
        multistep::kyrext(2, mstsl, 1, mstsol, 0, 1, x.list(), extsol, errmes);
    });
    EXPECT_EQ(extrapolating.message(), "E-Arithmetic problem encountered during routine KYREXT");
    EXPECT_EQ(extrapolating.exit_code(), 1);
    EXPECT_NE(extrapolating.text().find("while extrapolating multistep solutions"), std::string::npos);
    EXPECT_TRUE(extrapolating.has_line("   for x.")) << extrapolating.text();
    base::zvbas1_variables.arithmeticproblemfatal = true;  // (the stop ended the run's state)
    const Outcome combining = run([&] {
        std::string errmes;
        bool scpvoc = false;
        multistep::kycbs2(1, endsol, big, big, 2, p.list(), scpvoc, errmes);
    });
    EXPECT_EQ(combining.message(), "E-Arithmetic problem encountered during routine KYCBS2");
    EXPECT_EQ(combining.exit_code(), 1);
    EXPECT_NE(combining.text().find("while combining multistep solutions"), std::string::npos);
    EXPECT_TRUE(combining.has_line("  for x.")) << combining.text();
    base::zvbas1_variables.arithmeticproblemfatal = false;
}

// ---- kypext --------------------------------------------------------------

// Listed variables A ("p", 2 components), B ("c", 1) and C ("n", 1): tbcol
// 4. Two Euler calculations of 2 and 4 steps; one subtotal. The two-point
// extrapolation 2 s2 - s1 of every column is a whole number:
//   cumulative  s1 8 1 2 5,  s2 9 1.5 2.5 6   ->  10 2 3 7
//   subtotal 1  s1 4 .5 1 2, s2 4.5 .75 1 3   ->   5 1 1 4
class Kypext : public data_test::SetFixture {
protected:
    inline static const std::vector<float> cumulative{10, 2, 3, 7};
    inline static const std::vector<float> subtotal{5, 1, 1, 4};

    void SetUp() override {
        SetFixture::SetUp();
        results::results_state.reset();
        ok([] { multistep_fixture::set_backsolved_list({2, 1, 1}, {'p', 'c', 'n'}, {"A", "B", "C"}, 5); });
        memory::jwinc1.method = "euler ";
        auto& j5 = memory::jwinc5;
        j5.tbcol = 4;
        j5.nsubto = 1;
        j5.mmsbt = 1;
        j5.nmstsl = 2;
        j5.mstsl = {2, 4, 0};
        j5.tsxlst = 1;
        j5.mstsol.release();
        ASSERT_TRUE(j5.mstsol.allocate({5, 2, 3}, 0.0F));
        const float s[2][2][4] = {{{8, 1, 2, 5}, {9, 1.5F, 2.5F, 6}}, {{4, 0.5F, 1, 2}, {4.5F, 0.75F, 1, 3}}};
        for (int kind = 1; kind <= 2; ++kind) {
            for (int m = 1; m <= 2; ++m) {
                for (int k = 1; k <= 4; ++k) j5.mstsol(k, kind, m) = s[kind - 1][m - 1][k - 1];
            }
        }
        // The CND work file with an XAC list (A's second component).
        ok([] {
            std::string errmes;
            multistep_fixture::write_cnd_file({2, 1, 1}, {1, 0, 0}, {2}, errmes);
        });
    }
    void TearDown() override {
        multistep::accuracy_records.reset();
        memory::jwinc5.mstsol.release();
        files::kylg1 = files::kylg1_record{};
        results::results_state.reset();
        SetFixture::TearDown();
    }

    // Opens a run's end-solution work file as the file set-up does.
    static void open_work_file(const std::string& name, int& unit, bool& flag) {
        ok([&] {
            std::string errmes;
            files::zvunit("new", unit, errmes);
            files::opflpn(unit, name, "new", "unformatted", flag, errmes);
            ASSERT_TRUE(flag) << errmes;
        });
    }
    static void rewind(int unit) {
        ok([&] {
            std::string errmes;
            files::zvrew(unit, errmes);
        });
    }

    static Outcome call(std::int32_t ksint, std::int32_t ksubto, bool& scpvoc) {
        return run([&] {
            std::string errmes;
            multistep::code_counts vsum{};
            multistep::figure_counts vnpfig{};
            multistep::kypext(true, 2, 3, ksint, 2, ksubto, false, scpvoc, vsum, vnpfig, errmes);
        });
    }
    // The subtotal, then the cumulative result, of subinterval ksint.
    static void both_kinds(std::int32_t ksint, std::vector<float>& subtotal_end, std::vector<float>& cumulative_end) {
        bool scpvoc = false;
        for (const std::int32_t ksubto : {2, 1}) {
            const Outcome o = call(ksint, ksubto, scpvoc);
            ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
            EXPECT_TRUE(o.has_line(ksubto == 1 ? " (Extrapolating - Cumulative results.)"
                                               : " (Extrapolating - Subtotal 1.)"))
                << o.text();
            (ksubto == 1 ? cumulative_end : subtotal_end) = endsol();
        }
        EXPECT_FALSE(scpvoc);
    }
    static std::vector<float> endsol() {
        const auto& v = memory::jwinc5.endsol.values();
        return {v.begin(), v.begin() + 4};
    }
    static std::vector<float> pndsol() {
        const auto& v = memory::jwinc5.pndsol.values();
        return {v.begin(), v.begin() + 4};
    }

    // The next ENSUN pair: subtotal number and values.
    static void read_ensun_pair(int unit, std::int32_t& number, std::vector<float>& values) {
        ok([&] { multistep_fixture::read_end_solution_pair(unit, 5, number, values); });
    }
    // The subtotal's and the cumulative values on ENSUN, from its start,
    // their numbers checked (1, then 0).
    static std::vector<std::vector<float>> ensun_results(int unit) {
        rewind(unit);
        std::vector<std::vector<float>> results;
        for (const std::int32_t expected_number : {1, 0}) {
            std::int32_t number = -1;
            results.emplace_back();
            read_ensun_pair(unit, number, results.back());
            EXPECT_EQ(number, expected_number);
        }
        return results;
    }
    // A PNSUN pair: four blanks, subtotal and subinterval numbers, values.
    static void write_pnsun_pair(int unit, std::int32_t number, std::int32_t subinterval,
                                 const std::vector<float>& values) {
        ok([&] {
            std::vector<std::byte> p(12);
            std::memcpy(p.data(), "    ", 4);
            std::memcpy(p.data() + 4, &number, 4);
            std::memcpy(p.data() + 8, &subinterval, 4);
            ASSERT_EQ(headers::put_counted_record(unit, p), files::io_ok);
            std::string errmes;
            headers::wr1r1b(unit, static_cast<std::int32_t>(values.size()), values, 1,
                            static_cast<std::int32_t>(values.size()), 100, "    ", errmes);
        });
    }
};

// Without subtotals and without PNSUN the previous result is endsol as the
// last call left it, and it is also the previous cumulative result.
TEST_F(Kypext, TwoSubintervalsWithoutSubtotalsCarryEndsol) {
    memory::jwinc5.nsubto = 0;
    bool scpvoc = false;
    files::kylg1.kpslx = true;
    ASSERT_FALSE(call(1, 1, scpvoc).stopped());
    EXPECT_EQ(endsol(), cumulative);
    EXPECT_FALSE(files::kylg1.kpslx);  // keeps the XAC file only when it is open
    const Outcome o = call(2, 1, scpvoc);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_TRUE(o.has_line(" (Extrapolating.)")) << o.text();
    EXPECT_EQ(pndsol(), cumulative);
    // A: 10 + 10 + 10*10/100, 2 + 2 + 2*2/100; B: 3 + 3; C: 7.
    EXPECT_EQ(endsol(), (std::vector<float>{21.0F, static_cast<float>(2.0 + 2.0 + 2.0 * 2.0 / 100.0), 6.0F, 7.0F}));
}

// Subinterval 1 writes both kinds to ENSUN (over a file a killed run left);
// they go to PNSUN as the end of subinterval 1 and come back as the
// previous results of subinterval 2. Each subtotal compounds with the
// previous cumulative result.
TEST_F(Kypext, SubtotalsGoRoundThroughEnsunAndPnsun) {
    for (const char* stale : {"run.en0", "run.pn0"}) {
        std::ofstream(stale, std::ios::binary) << "left by a killed run";
    }
    auto& lg = files::kylg1;
    auto& un = files::kyun1;
    open_work_file("run.en0", un.ensun, lg.ensop);
    std::vector<float> sub_end, cum_end;
    both_kinds(1, sub_end, cum_end);
    EXPECT_EQ(sub_end, subtotal);
    EXPECT_EQ(cum_end, cumulative);

    // End of subinterval 1: ENSUN copied to PNSUN, pndsol the cumulative.
    open_work_file("run.pn0", un.pnsun, lg.pnsop);
    const std::vector<std::vector<float>> first = ensun_results(un.ensun);
    EXPECT_EQ(first, (std::vector<std::vector<float>>{subtotal, cumulative}));
    write_pnsun_pair(un.pnsun, 1, 1, first[0]);
    write_pnsun_pair(un.pnsun, 0, 1, first[1]);
    for (int k = 1; k <= 4; ++k) memory::jwinc5.pndsol(k) = cumulative[static_cast<std::size_t>(k - 1)];
    memory::jwinc5.endsol(1) = -999.0F;  // PNSUN, not endsol, holds the previous results now

    rewind(un.ensun);
    rewind(un.pnsun);
    both_kinds(2, sub_end, cum_end);
    // Subtotal: A 5 + 5 + 10*5/100, 1 + 1 + 2*1/100; B 1 + 1; C 4.
    EXPECT_EQ(sub_end, (std::vector<float>{10.5F, static_cast<float>(1.0 + 1.0 + 2.0 * 1.0 / 100.0), 2.0F, 4.0F}));
    // Cumulative: 10 + 10 + 10*10/100, 2 + 2 + 2*2/100; 3 + 3; 7.
    EXPECT_EQ(cum_end, (std::vector<float>{21.0F, static_cast<float>(2.0 + 2.0 + 2.0 * 2.0 / 100.0), 6.0F, 7.0F}));
    EXPECT_EQ(pndsol(), cumulative);
    EXPECT_EQ(ensun_results(un.ensun), (std::vector<std::vector<float>>{sub_end, cum_end}));
}

struct damaged_case {
    std::int32_t number, subinterval;
    std::size_t count;
    std::string message;
};

// A PNSUN pair that is not the one expected stops the run before anything
// is combined.
TEST_F(Kypext, DamagedPnsunPairsStop) {
    const std::vector<damaged_case> cases{
        {2, 1, 4, "E-Unexepcted SubtNoRead (PNSUN)"},
        {1, 0, 4, "E-Unexpected SubIntRead (PNSUN)"},
        {1, 1, 3, "E-N1/TBCOL problem"},
    };
    int n = 0;
    for (const damaged_case& c : cases) {
        // (A stop closes the run's files: each case has a file of its own.)
        auto& lg = files::kylg1;
        auto& un = files::kyun1;
        open_work_file("run" + std::to_string(++n) + ".pn0", un.pnsun, lg.pnsop);
        write_pnsun_pair(un.pnsun, c.number, c.subinterval, std::vector<float>(c.count, 1.0F));
        rewind(un.pnsun);
        for (int k = 1; k <= 5; ++k) memory::jwinc5.endsol(k) = 42.0F;
        bool scpvoc = false;
        const Outcome o = call(2, 2, scpvoc);
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), 4);
        if (c.count == 4) { EXPECT_EQ(endsol(), std::vector<float>(4, 42.0F)) << c.message; }
    }
}

struct refused_case {
    std::int32_t nmstsl;
    std::int32_t tbcol;
    bool cnd_file;
    std::string message;
    int exit_code;
};

TEST_F(Kypext, RefusedStates) {
    const std::vector<refused_case> cases{
        {1, 4, true, "E-not implemented", 1},
        {2, 3, true, "E-TBCOL,BVCNCP problem", 4},
        {2, 4, false, "E-Expect ISCNDWKFIL to be true", 4},
    };
    for (const refused_case& c : cases) {
        memory::jwinc5.tbcol = c.tbcol;
        results::results_state.iscndwkfil = c.cnd_file;
        const Outcome o = run([&] {
            std::string errmes;
            bool scpvoc = false;
            multistep::code_counts vsum{};
            multistep::figure_counts vnpfig{};
            multistep::kypext(true, c.nmstsl, 3, 1, 1, 1, false, scpvoc, vsum, vnpfig, errmes);
        });
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), c.exit_code) << c.message;
    }
    // A XAC list on the CND file of another length than tsxlst.
    memory::jwinc5.tbcol = 4;
    results::results_state.iscndwkfil = true;
    memory::jwinc5.tsxlst = 2;
    bool scpvoc = false;
    const Outcome o = call(1, 1, scpvoc);
    EXPECT_EQ(o.message(), "E-FoudnTSXLSTValue problem");
    EXPECT_EQ(o.exit_code(), 4);
}

}  // namespace extrapolate_results_test
