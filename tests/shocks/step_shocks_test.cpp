// The shares of each step: the partition formulas with their closed forms,
// the first-step refusals, the Newton unit shock, and the preparation of a
// calculation's right-hand sides from the shock and subtotal work files.
#include <cmath>
#include <numeric>

#include "tests/input/input_fixture.h"

#include "base/debug_switches.h"
#include "base/registry.h"
#include "equations/entry_filing.h"
#include "files/unit_runtime.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "shocks/shock_work_file.h"
#include "shocks/step_shocks.h"
#include "shocks/subtotals.h"

namespace step_shocks_test {

using input_test::Outcome;

// One shocked component of one variable of the given type.
struct one_shock {
    std::vector<int> shcmp{1};
    std::vector<char> cvctp;
    std::vector<std::string> cvcnam{"x"};
    explicit one_shock(char type) : cvctp{type} {}
    shocks::shocked_variables vars() const { return {1, shcmp, cvctp, cvcnam}; }
};

shocks::step_position steps(int nstep, int nsint, int ksint = 1, int kstep = 1) {
    shocks::step_position p;
    p.nstep = nstep;
    p.nsint = nsint;
    p.ksint = ksint;
    p.kstep = kstep;
    p.kstepa = (ksint - 1) * nstep + kstep;
    p.mstsl = {nstep, 0, 0};
    return p;
}

class StepShocks : public input_test::InputTest {
protected:
    void TearDown() override {
        memory::reset_jwinc5();
        memory::jwinc1 = memory::jwinc1_module{};
        input_test::InputTest::TearDown();
    }

    // The share of value v formed for the given step (errmes kept in last_errmes).
    float share(float v, char type, const shocks::step_position& pos, const shocks::complementarity_step& cp = {},
                const base::kydebg_module& debg = {}) {
        const one_shock s(type);
        std::vector<float> shock{v};
        last_errmes.clear();
        shocks::kypshk(pos, cp, s.vars(), 1, shock, debg, last_errmes);
        return shock[0];
    }
    Outcome share_run(float v, char type, const shocks::step_position& pos, const shocks::complementarity_step& cp,
                      const base::kydebg_module& debg = {}) {
        return run([&] { share(v, type, pos, cp, debg); });
    }
    std::string last_errmes;
};

TEST_F(StepShocks, PercentageSharesCompoundToTheTotal) {
    // 10 per cent over 2 subintervals of 2 Euler steps each
    const float want[] = {2.5F, 1000.0F / 410.0F, 1000.0F / 420.0F, 1000.0F / 430.0F};
    double level = 1.0;
    int n = 0;
    for (int s = 1; s <= 2; ++s) {
        for (int k = 1; k <= 2; ++k, ++n) {
            const float got = share(10.0F, 'p', steps(2, 2, s, k));
            EXPECT_FLOAT_EQ(got, want[n]) << s << " " << k;
            level *= 1.0 + got / 100.0;
        }
    }
    EXPECT_NEAR(level, 1.1, 1e-6);

    // debug option 43: the same percentage on every step
    base::kydebg_module d43;
    d43.DEBG[42] = 1;
    for (int s = 1; s <= 2; ++s) {
        for (int k = 1; k <= 2; ++k) {
            EXPECT_NEAR(share(10.0F, 'p', steps(2, 2, s, k), {}, d43), (std::pow(1.1, 0.25) - 1.0) * 100.0, 1e-5);
        }
    }
}

TEST_F(StepShocks, SharesByTypeAndScheme) {
    shocks::step_position autacc = steps(4, 1);
    autacc.autacc = true;
    autacc.silen = 0.25;
    // automatic accuracy: 10 per cent over two subintervals of half the shock
    // (L = 0.5), 2 steps each: the levels value rises by the same amount,
    // 2.5 per cent of the start, on every step
    const auto halves = [](int ksint, int kstep) {
        shocks::step_position p = steps(2, 2, ksint, kstep);
        p.autacc = true;
        p.silen = 0.5;
        p.sidone = ksint == 1 ? 0.0 : 0.5;
        return p;
    };
    shocks::complementarity_step accurate;
    accurate.cpdoac = true;
    shocks::complementarity_step substep;  // CL = 0.2, CD = 0.5
    substep.cpvrsl = true;
    substep.cpslen = 0.2;
    substep.cpsdon = 0.5;
    shocks::step_position half = steps(2, 1, 1, 2);
    half.silen = 0.5;
    half.sidone = 0.5;
    struct share_case {
        const char* what;
        float v;
        char type;
        shocks::step_position pos;
        shocks::complementarity_step cp;
        double want;
    } cases[] = {
        {"change, 4 steps", 10.0F, 'c', steps(4, 1), {}, 2.5},
        {"change, 4 steps, third", 10.0F, 'c', steps(4, 1, 1, 3), {}, 2.5},
        {"change, automatic accuracy", 10.0F, 'c', autacc, {}, 0.625},
        {"unchanged type n", 7.0F, 'n', steps(4, 3, 2, 2), {}, 7.0},
        {"-100 per cent, Euler, first step", -100.0F, 'p', steps(2, 1), {}, -50.0},
        {"-100 per cent, Euler, second step", -100.0F, 'p', steps(2, 1, 1, 2), {}, -100.0},
        {"automatic accuracy, 1st step", 10.0F, 'p', halves(1, 1), {}, 2.5 * 100.0 / 100.0},
        {"automatic accuracy, 2nd step", 10.0F, 'p', halves(1, 2), {}, 2.5 * 100.0 / 102.5},
        {"automatic accuracy, 3rd step", 10.0F, 'p', halves(2, 1), {}, 2.5 * 100.0 / 105.0},
        {"automatic accuracy, 4th step", 10.0F, 'p', halves(2, 2), {}, 2.5 * 100.0 / 107.5},
        {"automatic accuracy, accurate run", 10.0F, 'p', halves(2, 2), accurate, 5.0 * 100.0 / 105.0},
        {"accurate run, 2nd step", 10.0F, 'p', steps(2, 2, 2, 2), accurate, 1000.0 / 210.0},
        // d = 100 + 0.5 * 10 + 0.5 * (0.5 * 10) = 107.5
        {"sub-steps", 10.0F, 'p', half, substep, 5.0 * 0.2 * 100.0 / 107.5},
        {"change, 2 subintervals", 10.0F, 'c', steps(2, 2, 2, 1), {}, 2.5},
        {"change, accurate run", 10.0F, 'c', steps(2, 2, 2, 1), accurate, 5.0},
        {"change, sub-steps", 10.0F, 'c', half, substep, 1.0},
        {"change, automatic accuracy, accurate run", 10.0F, 'c', halves(2, 2), accurate, 5.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(share(c.v, c.type, c.pos, c.cp), c.want, 1e-5) << c.what;
        EXPECT_TRUE(last_errmes.empty() || last_errmes[0] != 'E') << c.what;
    }
    // the four automatic-accuracy steps compound to the whole shock
    double level = 1.0;
    for (int s = 1; s <= 2; ++s) {
        for (int k = 1; k <= 2; ++k) level *= 1.0 + share(10.0F, 'p', halves(s, k)) / 100.0;
    }
    EXPECT_NEAR(level, 1.1, 1e-6);
}

TEST_F(StepShocks, FirstStepRefusesShocksGraggCannotApply) {
    shocks::complementarity_step gragg;
    gragg.meth0 = "gragg";

    // the levels value reaches zero after 2 of the 3 passes
    Outcome o = share_run(-100.0F, 'p', steps(2, 1), gragg);
    EXPECT_EQ(o.message(), "E-Will not be able to partition shock");
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_TRUE(o.has("exactly zero (in")) << o.out;
    EXPECT_TRUE(o.has("levels) after 2 passes of the 3-pass simulation.")) << o.out;
    EXPECT_TRUE(o.has("percentage-change variable on pass number 3.")) << o.out;
    EXPECT_TRUE(o.has("midpoint method rather than Gragg's method.")) << o.out;

    // x = 10000 / (2 * 0.05) = 100000: no report
    o = share_run(-99.95F, 'p', steps(2, 1), gragg);
    EXPECT_FALSE(o.stopped()) << o.out;
    EXPECT_FALSE(o.has("very close to zero"));

    // about 500000: refused, or one warning with debug option 223
    o = share_run(-99.99F, 'p', steps(2, 1), gragg);
    EXPECT_EQ(o.message(), "E-Gragg not suitable this shock");
    EXPECT_TRUE(o.has("prior to the last Gragg step in subinterval number 1.")) << o.out;
    base::kydebg_module d223;
    d223.DEBG[222] = 1;
    o = share_run(-99.99F, 'p', steps(2, 1), gragg, d223);
    EXPECT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(last_errmes.substr(0, 31), "W-Gragg not suitable this shock");
}

TEST_F(StepShocks, StopsOfThePartition) {
    shocks::complementarity_step cp;
    cp.cpvrsl = true;
    cp.cpdoac = true;
    EXPECT_EQ(share_run(5.0F, 'p', steps(2, 1), cp).message(), "E-CPVRSL and CPCASE not consistent");
    EXPECT_EQ(share_run(5.0F, 'q', steps(2, 1), {}).message(), "E-Cannot shock this type of variable");
    // the sub-step formula with a zero levels value before the sub-step
    shocks::complementarity_step sub;
    sub.cpvrsl = true;
    sub.cpsdon = 1.0;
    shocks::step_position pos = steps(2, 1);
    pos.kstepa = 2;  // past the first-step checks
    const Outcome o = share_run(-100.0F, 'p', pos, sub);
    EXPECT_EQ(o.message(), "E-Partition shock error");
    EXPECT_TRUE(o.has("Levels value is zero before this substep.")) << o.out;
}

TEST_F(StepShocks, NewtonUnitShock) {
    const std::vector<int> shcmp{2, 1, 1};
    const std::vector<char> cvctp{'p', 'c', 'p'};
    const std::vector<std::string> names{"a", "$del_newton", "b"};
    const shocks::shocked_variables vars{3, shcmp, cvctp, names};
    std::vector<float> shock{3.0F, 4.0F, 0.0F, 5.0F};
    std::string errmes;
    shocks::kynwsh("add", vars, 4, shock, errmes);
    EXPECT_EQ(shock, (std::vector<float>{3.0F, 4.0F, 1.0F, 5.0F}));
    shocks::kynwsh("only", vars, 4, shock, errmes);
    EXPECT_EQ(shock, (std::vector<float>{0.0F, 0.0F, 1.0F, 0.0F}));

    const std::vector<std::string> other{"a", "c", "b"};
    const Outcome o = run([&] { shocks::kynwsh("add", {3, shcmp, cvctp, other}, 4, shock, errmes); });
    EXPECT_EQ(o.message(), "E-Newton variable not found");
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(run([&] { shocks::kynwsh("both", vars, 4, shock, errmes); }).message(), "E-Unexpected ACTION");
}

// A condensed system of three variables and six columns:
//   a (3 components, "p"): 1 and 3 exogenous, 1 shocked by 10
//   b (2 components, "c"): both exogenous and shocked by 4 and 6
//   c (1 component):       endogenous
// so columns 1..6 are s n x s s n, and two rows.
class StepShockPreparation : public StepShocks {
protected:
    static constexpr int swkun = 41;
    static constexpr int sbtun = 42;

    void SetUp() override {
        StepShocks::SetUp();
        auto& j1 = memory::jwinc1;
        j1.numcvc = 3;
        set(j1.cvcncp, {3, 2, 1});
        set(j1.excmp, {2, 2, 0});
        set(j1.endcmp, {1, 0, 1});
        set(j1.shcomp, {1, 2, 0});
        j1.cvctp.allocate(3);
        j1.cvctp.values() = {'p', 'c', 'p'};
        j1.cvcnam.allocate(3);
        j1.cvcnam.values() = {"a", "b", "c"};

        auto& j5 = memory::jwinc5;
        j5.mmncol = 6;
        j5.mmnrow = 2;
        j5.mmsbt = 1;
        j5.nsubto = 0;
        j5.shenv.allocate({6, 2}, '?');
        for (auto* c : {&j5.xshock, &j5.xshoc2, &j5.xshoc3}) c->allocate(6, 9.0F);
        j5.lhsmap.allocate(6, -1);
        j5.cumcol.allocate({2, 2}, 9.0F);
        j5.mstsol.allocate({2, 2, 3}, 9.0F);
        j5.mmlist = 7;
        set(j5.exlst, {1, 3, 0, 0, 0, 0, 0});
        // a's third component shocked, its first exogenous and unshocked
        set(j5.shlst, {3, 0, 0, 0, 0, 0, 0});
        set(j5.sblist, {0, 0, 0, 0, 0, 0, 0});
        j5.texlst = 2;
        j5.tshlst = 1;
        j5.mmshk = 5;
        j5.shock.allocate(5, 0.0F);
        j5.tshock = 3;
        j5.nmstsl = 2;
        j5.mstsl = {2, 4, 0};

        open(swkun, "run.swk");
        std::string errmes;
        const std::vector<float> totals{10.0F, 4.0F, 6.0F};
        shocks::write_swk_shock_section(swkun, shocks::swk_shock_section, totals, errmes);
        ASSERT_TRUE(errmes.empty() || errmes[0] != 'E') << errmes;
    }

    static void set(memory::column<std::int32_t>& c, std::vector<std::int32_t> v) {
        c.allocate(static_cast<int>(v.size()));
        c.values() = std::move(v);
    }
    static void open(int unit, const std::string& name) {
        files::open_request r;
        r.name = name;
        r.status = files::open_status::replace;
        r.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(unit, r), files::io_ok);
    }

    shocks::kyprs_request request(bool fill) const {
        shocks::kyprs_request r;
        r.totrow = 2;
        r.totcol = 6;
        r.swkun = swkun;
        r.sbtun = sbtun;
        r.pos = steps(2, 1);
        r.fmrhsc = fill;
        return r;
    }

    Outcome prepare(const shocks::kyprs_request& r) {
        return run([&] {
            std::string errmes;
            shocks::kyprs(r, {}, memory::jwinc1, memory::jwinc5, {4, vcstat, smnd}, {}, errmes);
        });
    }

    std::string codes(int k) const {
        std::string s;
        for (int c = 1; c <= 6; ++c) s += memory::jwinc5.shenv(c, k);
        return s;
    }

    std::vector<char> vcstat{'c', 'b', 'c', 'c'};
    std::vector<char> smnd = std::vector<char>(4, '?');
};

TEST_F(StepShockPreparation, RightHandSidesOfTheFirstStep) {
    const Outcome o = prepare(request(true));
    ASSERT_FALSE(o.stopped()) << o.out;
    const auto& j5 = memory::jwinc5;
    EXPECT_EQ(codes(1), "xnsssn");
    // 10 per cent over 2 steps: 100*10/200; changes: 4/2, 6/2
    EXPECT_EQ(j5.xshock.values(), (std::vector<float>{0.0F, 0.0F, 5.0F, 2.0F, 3.0F, 0.0F}));
    // the second calculation's first step, over 4 steps
    EXPECT_EQ(j5.xshoc2.values(), (std::vector<float>{0.0F, 0.0F, 2.5F, 1.0F, 1.5F, 0.0F}));
    EXPECT_EQ(j5.xshoc3.values(), std::vector<float>(6, 0.0F));
    EXPECT_EQ(j5.lhsmap.values(), (std::vector<std::int32_t>{0, 1, 0, 0, 0, 2}));
    // the total's column is cleared; the subtotal column (none in use) is not
    EXPECT_EQ(j5.cumcol.values(), (std::vector<float>{0.0F, 0.0F, 9.0F, 9.0F}));
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(j5.mstsol(r, 1, 2), 0.0F);
        EXPECT_EQ(j5.mstsol(r, 1, 1), 9.0F);  // the first calculation's part is not touched
        EXPECT_EQ(j5.mstsol(r, 1, 3), 9.0F);  // nor a third calculation's
    }
    EXPECT_EQ(std::string(smnd.begin(), smnd.end()), "ynyy");
}

TEST_F(StepShockPreparation, EquationEntriesFindTheirColumnsAndShares) {
    ASSERT_FALSE(prepare(request(true)).stopped());
    // one row of entries as the right-hand-side mode of the equations files it
    std::vector<float> eqcoef(3, 0.0F);
    std::vector<std::int32_t> eqrow(3, 0), eqcol(3, 0);
    std::int32_t totnz = 0;
    std::int32_t strhnz = 0;
    std::string errmes;
    const Outcome o = run([&] {
        equations::detail::entry_filer f("KYANZ2", 3, eqcoef, eqrow, eqcol, totnz, true, 1, 0, false, strhnz, errmes);
        f.check_row(1);
        f.rhs(2.0F, 1, 6, false);  // endogenous: the second LHS column
        f.rhs(3.0F, 1, 3, false);  // shocked: 3 times its share 5
        f.rhs(4.0F, 1, 1, false);  // exogenous, not shocked: nowhere
        f.finish();
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(totnz, 1);
    EXPECT_EQ(eqcol[0], 2);
    EXPECT_EQ(eqcoef[0], 2.0F);
    EXPECT_EQ(memory::jwinc5.cumcol(1, 1), 15.0F);
    EXPECT_EQ(memory::jwinc5.cumcol(2, 1), 0.0F);
    // the second calculation's first step: 3 times 2.5
    EXPECT_EQ(memory::jwinc5.mstsol(1, 1, 2), 7.5F);
}

TEST_F(StepShockPreparation, FirstCallSetsOnlyTheCodes) {
    const Outcome o = prepare(request(false));
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(codes(1), "xnsssn");
    EXPECT_EQ(memory::jwinc5.xshock.values(), std::vector<float>(6, 9.0F));
    EXPECT_EQ(memory::jwinc5.lhsmap.values(), std::vector<std::int32_t>(6, -1));
    EXPECT_EQ(std::string(smnd.begin(), smnd.end()), "????");
}

TEST_F(StepShockPreparation, NewtonStepAloneAndSubtotalColumns) {
    // a subtotal over b's second component, written as the subtotal file holds it
    open(sbtun, "run.sbt");
    std::string errmes;
    const std::vector<int> sbcomp{0, 1, 0};
    const std::vector<int> sblist{2};
    shocks::write_subtotal(sbtun, 1, "b only", sbcomp, sblist, errmes);
    memory::jwinc5.nsubto = 1;
    // "$del_Newton" shocked at its one component
    memory::jwinc1.cvcnam.values()[0] = "$del_Newton";
    memory::jwinc1.shcomp.values()[0] = 1;

    shocks::kyprs_request r = request(true);
    r.newtan = 'n';
    const Outcome o = prepare(r);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(codes(1), "xnsssn");
    EXPECT_EQ(codes(2), "xnxxsn");
    EXPECT_EQ(memory::jwinc5.xshock.values(), (std::vector<float>{0.0F, 0.0F, 1.0F, 0.0F, 0.0F, 0.0F}));
    EXPECT_EQ(memory::jwinc5.cumcol.values(), std::vector<float>(4, 0.0F));
    EXPECT_EQ(memory::jwinc5.tsubli, 1);
}

TEST_F(StepShockPreparation, RefusesArraysSmallerThanTheSystem) {
    memory::jwinc5.mmncol = 5;
    EXPECT_EQ(prepare(request(true)).message(), "E-mmncol < totcol");
    memory::jwinc5.mmncol = 6;
    memory::jwinc5.mmnrow = 1;
    EXPECT_EQ(prepare(request(true)).message(), "E-mmnrow < totrow");
    memory::jwinc5.mmnrow = 2;
    // a shocked component number beyond its variable
    memory::jwinc5.shlst.values()[0] = 4;
    EXPECT_EQ(prepare(request(false)).exit_code(), 4);

    // where stops are passed over, nothing is written after one
    memory::jwinc5.mmncol = 5;
    std::fill_n(&memory::jwinc5.shenv(1, 1), 6, '?');
    std::string errmes;
    {
        const base::ErrorContext passed_over("kyjwen1clos");
        shocks::kyprs(request(true), {}, memory::jwinc1, memory::jwinc5, {4, vcstat, smnd}, {}, errmes);
    }
    EXPECT_EQ(errmes.substr(0, 17), "E-mmncol < totcol");
    EXPECT_EQ(codes(1), "??????");
}

}  // namespace step_shocks_test
