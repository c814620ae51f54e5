// The accuracy of the toy model's multi-step simulations end to end: with
// steps 2, 4 and 6 each method's solutions approach the exact (closed-form)
// answer of the levels model at the order the method promises, and the
// extrapolation, its codes and figures and its lines in the extrapolation
// accuracy (XAC) file follow the rules worked out here, apart from the
// program, in single precision; the same over two subintervals and with
// subtotals; automatic accuracy redoes a subinterval that fails its test.
//
// The hand model (one step, the combination of steps, the exact answer) is in
// tests/e2e/toy_hand_model.h. The rules used here:
//   extrapolation variable N = n (Euler) or n^2 (midpoint, Gragg);
//   three-point extrapolation to 1/N = 0 (Lagrange), replaced by the average
//   of the three solutions for codes 9, 10, 14, 15 and by the last solution
//   for codes 11 to 13 and 16 to 18;
//   the code and figures from the three two-point extrapolations and the
//   differences of the solutions, all in single precision.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/e2e/toy_hand_model.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace toy_accuracy_e2e_test {

namespace fs = std::filesystem;
using e2e::has;
using toy_hand::method;

constexpr int machf = 6;

// ---- the accuracy rules worked out by hand ---------------------------------------

// Figures on which a and b (the reference) agree, in single precision.
int figures_agree(float a, float b) {
    if (a == b) return machf;
    float v = std::fabs(b);
    if (b == 0.0F) v = std::fabs(a);
    float e = std::fabs(b - a);
    if (e > v) return 0;
    if (e <= 0.5F * v * std::pow(10.0F, -machf)) return machf;
    int k = 0;
    while (v >= 10.0F && k < 1000) {
        v /= 10.0F;
        ++k;
    }
    if (k > 0) e *= std::pow(10.0F, static_cast<float>(-k));
    k = 0;
    while (v < 1.0F && k < 1000) {
        v *= 10.0F;
        ++k;
    }
    if (k > 0) e *= std::pow(10.0F, static_cast<float>(k));
    if (e < 5.0F * std::pow(10.0F, static_cast<float>(-machf))) return machf;
    for (int p = machf - 1; p >= 0; --p) {
        if (e < 5.0F * std::pow(10.0F, static_cast<float>(-p))) return p;
    }
    return 0;
}

double steps_variable(method m, int n) { return m == method::euler ? n : static_cast<double>(n) * n; }

struct judgement {
    int code = 0;   // 3 to 18
    int nfig = 0;   // figures of the result (-1: judged zero)
    int lnfig = 0;  // figures of the levels value
};

// The accuracy test of three solutions s (steps n) of a value of type vtp.
judgement judge(method m, const std::array<int, 3>& n, const std::array<float, 3>& s, char vtp) {
    const double N1 = steps_variable(m, n[0]), N2 = steps_variable(m, n[1]), N3 = steps_variable(m, n[2]);
    const double d1 = s[0], d2 = s[1], d3 = s[2];
    std::array<float, 3> ex = {static_cast<float>(N2 / (N2 - N1) * d2 - N1 / (N2 - N1) * d1),
                               static_cast<float>(N3 / (N3 - N2) * d3 - N2 / (N3 - N2) * d2),
                               static_cast<float>(N3 / (N3 - N1) * d3 - N1 / (N3 - N1) * d1)};
    const auto agreement = [](const std::array<float, 3>& e) {
        return std::min({figures_agree(e[0], e[1]), figures_agree(e[1], e[2]), figures_agree(e[2], e[0])});
    };
    judgement j;
    j.nfig = agreement(ex);
    j.lnfig = j.nfig;
    if (vtp == 'p') {
        for (float& x : ex) x = 0.5F * x + 50.0F;
        j.lnfig = agreement(ex);
    }
    if (j.nfig >= machf) {
        j.code = 3;
        return j;
    }
    const float tiny = std::pow(10.0F, static_cast<float>(-machf - 2)), small = std::pow(10.0F, 1.0F - machf);
    const auto all_within = [&s](float bound) {
        return std::fabs(s[0]) <= bound && std::fabs(s[1]) <= bound && std::fabs(s[2]) <= bound;
    };
    if (all_within(tiny) || all_within(small)) {
        j.code = all_within(tiny) ? 5 : 6;
        j.nfig = -1;
        j.lnfig = machf;
        return j;
    }
    const float D1 = s[1] - s[0], D2 = s[2] - s[1];
    const float r = static_cast<float>((N3 - N2) * N1 / (N3 * (N2 - N1)));
    const float m1 = (r + r) / 3.0F, m2 = (4.0F * r) / 3.0F, m3 = (r + r) / 5.0F, m4 = (8.0F * r) / 5.0F;
    const auto between = [&](float lo, float hi) {
        const float a = lo * D1, b = hi * D1;
        return D2 >= std::min(a, b) && D2 <= std::max(a, b);
    };
    if (D1 != 0.0F && (between(m1, m2) || between(m3, m4))) {
        j.code = j.nfig == 0 ? 11 : (between(m1, m2) ? 7 : 8);
        return j;
    }
    const bool monotonic = (D1 >= 0.0F && D2 >= 0.0F) || (D1 <= 0.0F && D2 <= 0.0F);
    j.nfig = figures_agree(s[1], s[2]);
    if (j.nfig >= machf - 1 && figures_agree(s[0], s[1]) >= machf - 1) {
        j.code = 9;
    } else if (all_within(1.0E-4F)) {
        j.code = 10;
        j.lnfig = std::max(j.lnfig, 5);
    } else if (std::fabs(D1) > std::fabs(D2)) {
        j.code = 11;
    } else if (std::fabs(D2) <= 2.0F * std::fabs(D1)) {
        j.code = 12;
    } else {
        j.code = 13;
    }
    if (!monotonic) j.code += 5;
    return j;
}

// The extrapolated value of three solutions as the code directs.
double extrapolate(method m, const std::array<int, 3>& n, const std::array<float, 3>& s, int code) {
    const double N1 = steps_variable(m, n[0]), N2 = steps_variable(m, n[1]), N3 = steps_variable(m, n[2]);
    const double D = (N3 - N1) * (N2 - N1) * (N3 - N2);
    const double three_point =
        N3 * N3 * (N2 - N1) / D * s[2] + N1 * N1 * (N3 - N2) / D * s[0] - N2 * N2 * (N3 - N1) / D * s[1];
    if (code == 9 || code == 10 || code == 14 || code == 15) {
        return (static_cast<double>(s[0]) + static_cast<double>(s[1]) + static_cast<double>(s[2])) / 3.0;
    }
    if (code >= 11 && code != 14 && code != 15) return s[2];
    return three_point;
}

constexpr std::array<const char*, 19> abbreviations = {"",    "EMA", "ERA", "XMA", "XRA", "C0 ", "FC0",
                                                       "CX ", "FCX", "MVC", "MN0", "MC?", "MD?", "MD!",
                                                       "OVC", "ON0", "OC?", "OD?", "OD!"};

// A judgement that does not move when the solutions move by up to 8 units
// in their last place, in any combination: only such are compared with the
// program's, whose last bits the hand model need not match (a value that the
// method reproduces to rounding is judged on its rounding alone).
std::optional<judgement> settled_judgement(method m, const std::array<int, 3>& n, const std::array<float, 3>& s,
                                           char vtp) {
    const judgement j = judge(m, n, s, vtp);
    const auto moved = [](float v, int ulps) {
        for (int u = 0; u < std::abs(ulps); ++u) v = std::nextafter(v, ulps > 0 ? 1e30F : -1e30F);
        return v;
    };
    for (const int a : {-8, 0, 8}) {
        for (const int b : {-8, 0, 8}) {
            for (const int c : {-8, 0, 8}) {
                const judgement k = judge(m, n, {moved(s[0], a), moved(s[1], b), moved(s[2], c)}, vtp);
                if (k.code != j.code || k.nfig != j.nfig || k.lnfig != j.lnfig) return std::nullopt;
            }
        }
    }
    return j;
}

// The three solutions of every result of a method with steps 2, 4, 6.
struct three_calculations {
    method m;
    std::array<int, 3> steps{2, 4, 6};
    std::array<toy_hand::results, 3> solutions{};
    std::array<float, 3> of(std::size_t i) const {
        return {static_cast<float>(solutions[0][i]), static_cast<float>(solutions[1][i]),
                static_cast<float>(solutions[2][i])};
    }
};

three_calculations calculate(method m, const std::array<float, 2>& shock) {
    three_calculations t{m};
    for (std::size_t c = 0; c < 3; ++c) t.solutions[c] = toy_hand::simulate(m, t.steps[c], shock).cumulative;
    return t;
}

// The errors of the three solutions against the exact answer fall as 1/N:
// the ratios e(2)/e(4) and e(4)/e(6) are N(4)/N(2) and N(6)/N(4) to within
// the terms of higher order. Checked where the error stands well above the
// rounding of single precision.
TEST(ToyAccuracyModel, EachMethodsErrorFallsAtItsOrder) {
    const std::array<float, 2> shock = {20.0F, -10.0F};
    const toy_hand::results exact = toy_hand::exact({20.0, -10.0});
    // The exact answer itself: X to (2.4, 2.7), so p_Y = 44 and -19.
    EXPECT_NEAR(exact[0], 44.0, 1e-12);
    EXPECT_NEAR(exact[1], -19.0, 1e-12);
    EXPECT_NEAR(exact[4], 0.15, 1e-12);
    for (const method m : {method::euler, method::midpoint, method::gragg}) {
        const three_calculations t = calculate(m, shock);
        int checked = 0;
        for (std::size_t i = 0; i < 7; ++i) {
            SCOPED_TRACE(std::to_string(static_cast<int>(m)) + " " + toy_hand::result_names[i]);
            const std::array<float, 3> s = t.of(i);
            const double e2 = s[0] - exact[i], e4 = s[1] - exact[i], e6 = s[2] - exact[i];
            if (std::fabs(e6) < 1e-3) continue;
            ++checked;
            const double want24 = steps_variable(m, 4) / steps_variable(m, 2);
            const double want46 = steps_variable(m, 6) / steps_variable(m, 4);
            EXPECT_NEAR(e2 / e4, want24, 0.15 * want24);
            EXPECT_NEAR(e4 / e6, want46, 0.15 * want46);
            // Extrapolation removes the leading term: the three-point value is
            // far closer than the last solution.
            const double x = extrapolate(m, t.steps, s, 7);
            EXPECT_LT(std::fabs(x - exact[i]), 0.1 * std::fabs(e6));
        }
        EXPECT_GE(checked, 4);
    }
}

// The rules' own examples: figures of agreement and one code.
TEST(ToyAccuracyModel, TheRulesGiveTheirWorkedExamples) {
    EXPECT_EQ(figures_agree(1.0F, 1.0000001F), 6);
    EXPECT_EQ(figures_agree(1.0F, 1.1F), 1);
    EXPECT_EQ(figures_agree(0.001F, 0.0F), 0);
    const judgement j = judge(method::euler, {2, 4, 6}, {1.0F, 1.5F, 1.6667F}, ' ');
    EXPECT_EQ(j.code, 7);
    EXPECT_EQ(j.nfig, 4);
    const judgement z = judge(method::euler, {2, 4, 6}, {1.0E-6F, 2.0E-6F, 3.0E-6F}, ' ');
    EXPECT_EQ(z.code, 6);
    EXPECT_EQ(z.nfig, -1);
    EXPECT_EQ(judge(method::gragg, {2, 4, 6}, {0.0F, 0.0F, 0.0F}, 'p').code, 3);
}

// ---- the program's files -----------------------------------------------------------

// One component line of the XAC file: name, three solutions, extrapolated
// value, code, figures and levels figures (-1 where the line has none).
struct xac_line {
    std::string name;
    std::array<double, 4> values{};
    std::string code;
    int nfig = -1;
    int lnfig = -1;
};

std::string without_quotes(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    return text;
}

std::string trimmed(const std::string& text) {
    const std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

// The component lines of the file's sections, section after section: a
// section starts at each " ---> EXTRAPOLATION RESULTS" line.
std::vector<std::vector<xac_line>> read_xac(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::vector<xac_line>> sections;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (has(line, " ---> EXTRAPOLATION RESULTS")) {
            sections.emplace_back();
            continue;
        }
        if (sections.empty() || line.size() < 96 || line[0] != ' ') continue;
        xac_line x;
        x.name = without_quotes(trimmed(line.substr(1, 25)));
        bool numbers = true;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::string field = line.substr(27 + 16 * k, 15);
            char* end = nullptr;
            x.values[k] = std::strtod(field.c_str(), &end);
            numbers = numbers && end != field.c_str();
        }
        if (!numbers || x.name.empty()) continue;
        x.code = line.substr(91, 3);
        const std::string nfig = trimmed(line.substr(94, 2));
        if (!nfig.empty()) x.nfig = std::stoi(nfig);
        if (line.size() >= 99 && line.substr(96, 2) == " L") x.lnfig = std::stoi(line.substr(98));
        sections.back().push_back(x);
    }
    return sections;
}

const xac_line* find_line(const std::vector<xac_line>& section, const std::string& name) {
    for (const xac_line& x : section) {
        if (x.name == name) return &x;
    }
    return nullptr;
}

const char* method_word(method m) {
    return m == method::euler ? "euler" : m == method::midpoint ? "midpoint" : "gragg";
}

class ToyAccuracy : public toy_e2e::FileLayerTest {
protected:
    // Runs `program` (a program of the toy) on a copy of the example data
    // `data` with the Command file `cmf`.
    void run_toy_program(const std::string& program, const std::string& data, const std::string& cmf) {
        ASSERT_TRUE(fs::exists(toy_e2e::example(data))) << "build the target toy_examples";
        fs::copy_file(toy_e2e::example(data), dir.path() / data, fs::copy_options::overwrite_existing);
        dir.write("sim.cmf", cmf);
        run = test_support::run_program({program, "-cmf", "sim.cmf"}, dir.path().string());
        ASSERT_TRUE(run.started) << run.failure;
        ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.out;
    }

    // Runs `toy` (or `program`) with p_X exogenous and shocked by (20, -10),
    // the method and steps 2 4 6, an XAC file, and the statements given.
    void run_toy(method m, const std::string& statements, const std::string& program = toy_e2e::toy_built()) {
        run_toy_program(program, "toydata.har",
                        std::string("auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\n"
                                    "updated file TOYDATA = toyupd.har ;\nverbal description = toy accuracy ;\n"
                                    "method = ") +
                            method_word(m) +
                            " ;\nsteps = 2 4 6 ;\nextrapolation accuracy file = yes ;\n"
                            "exogenous p_X ;\nrest endogenous ;\nshock p_X = 20 -10 ;\n" +
                            statements);
    }

    fs::path xac_file() const {
        for (const auto& e : fs::directory_iterator(dir.path())) {
            if (e.path().extension() == ".xac") return e.path();
        }
        return {};
    }

    std::vector<float> solution(const std::string& header) const {
        toy_e2e::HarReader sl4(dir.path() / "sim.sl4");
        return sl4.reals(header);
    }

    std::vector<float> updated_x() const {
        toy_e2e::HarReader upd(dir.path() / "toyupd.har");
        return upd.reals("XLEV");
    }

    // X after the whole shock (20, -10): 2.4 and 2.7.
    void expect_x_exact(double relative) const {
        const std::vector<float> x = updated_x();
        ASSERT_EQ(x.size(), 2U);
        EXPECT_NEAR(x[0], 2.4, relative * 2.4);
        EXPECT_NEAR(x[1], 2.7, relative * 2.7);
    }

    test_support::temp_dir dir{"toyacc"};
    test_support::program_result run;
};

class ToyAccuracyMethod : public ToyAccuracy, public testing::WithParamInterface<method> {};

// One subinterval: each component's XAC line holds the three solutions of the
// hand model, the extrapolated value, code and figures its rules give; the
// Solution file's results are the extrapolated values, closer to the exact
// answer than the last calculation.
TEST_P(ToyAccuracyMethod, ExtrapolatesTheThreeCalculationsByTheRules) {
    const method m = GetParam();
    ASSERT_NO_FATAL_FAILURE(run_toy(m, ""));
    ASSERT_EQ(run.exit_status, 0) << run.out;
    const three_calculations t = calculate(m, {20.0F, -10.0F});
    const toy_hand::results exact = toy_hand::exact({20.0, -10.0});

    const fs::path xac = xac_file();
    ASSERT_FALSE(xac.empty()) << run.out;
    const std::vector<std::vector<xac_line>> sections = read_xac(xac);
    ASSERT_EQ(sections.size(), 1U);
    const std::vector<float> cums = solution("CUMS");
    ASSERT_EQ(cums.size(), 7U);

    int compared = 0;
    for (std::size_t i = 0; i < 7; ++i) {
        const std::string name = toy_hand::result_names[i];
        SCOPED_TRACE(name);
        const std::array<float, 3> s = t.of(i);
        const judgement j = judge(m, t.steps, s, toy_hand::result_types[i]);
        const double want = extrapolate(m, t.steps, s, j.code);
        const double tolerance = 2e-5 * std::max(1.0, std::fabs(want));
        EXPECT_NEAR(cums[i], want, tolerance);
        // Never further from the exact answer than the last calculation
        // (beyond rounding).
        EXPECT_LE(std::fabs(cums[i] - exact[i]), std::fabs(s[2] - exact[i]) + tolerance);

        const xac_line* x = find_line(sections[0], name);
        ASSERT_NE(x, nullptr) << name << " not in " << xac;
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(x->values[c], s[c], tolerance) << "solution " << c + 1;
        EXPECT_NEAR(x->values[3], want, tolerance);
        const std::optional<judgement> settled = settled_judgement(m, t.steps, s, toy_hand::result_types[i]);
        if (!settled) continue;
        ++compared;
        EXPECT_EQ(x->code, abbreviations[static_cast<std::size_t>(settled->code)]);
        EXPECT_EQ(x->nfig, settled->code == 5 || settled->code == 6 ? -1 : settled->nfig);
        EXPECT_EQ(x->lnfig, toy_hand::result_types[i] == 'p' ? settled->lnfig : -1);
    }
    // Every method leaves at least three components whose judgement is clear
    // of rounding.
    EXPECT_GE(compared, 3);
    expect_x_exact(1e-5);
}

INSTANTIATE_TEST_SUITE_P(Methods, ToyAccuracyMethod, testing::Values(method::euler, method::midpoint, method::gragg),
                         [](const testing::TestParamInfo<method>& i) { return std::string(method_word(i.param)); });

// Two subintervals of Gragg's method: one section of the XAC file each, the
// results of the two combined into the whole simulation's, as close to the
// exact answer as one extrapolated subinterval gets.
TEST_F(ToyAccuracy, TwoSubintervalsCombineToTheExactAnswer) {
    ASSERT_NO_FATAL_FAILURE(run_toy(method::gragg, "subintervals = 2 ;\n"));
    ASSERT_EQ(run.exit_status, 0) << run.out;
    const fs::path xac = xac_file();
    ASSERT_FALSE(xac.empty()) << run.out;
    std::ifstream in(xac);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(has(text, " ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 1.")) << text;
    EXPECT_TRUE(has(text, " ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 2.")) << text;
    EXPECT_EQ(read_xac(xac).size(), 2U);

    const toy_hand::results exact = toy_hand::exact({20.0, -10.0});
    const std::vector<float> cums = solution("CUMS");
    ASSERT_EQ(cums.size(), 7U);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_NEAR(cums[i], exact[i], 1e-4 * std::max(1.0, std::fabs(exact[i]))) << toy_hand::result_names[i];
    }
    expect_x_exact(1e-5);
}

// Subtotals of the two shocks, extrapolated like the cumulative result and
// carried over two subintervals: the Solution file holds both, each near the
// exact answer to its own shock (p_X(MAN) alone moves only MAN's results).
TEST_F(ToyAccuracy, SubtotalsAreExtrapolatedAndCarriedAcrossSubintervals) {
    ASSERT_NO_FATAL_FAILURE(run_toy(method::gragg, "subintervals = 2 ;\nsubtotal p_X(\"AGR\") = agr ;\n"
                                                   "subtotal p_X(\"MAN\") = man ;\n"));
    ASSERT_EQ(run.exit_status, 0) << run.out;
    const std::vector<float> cums = solution("CUMS"), agr = solution("001S"), man = solution("002S");
    ASSERT_EQ(cums.size(), 7U);
    ASSERT_EQ(agr.size(), 7U);
    ASSERT_EQ(man.size(), 7U);
    // The goods do not interact but through T: each subtotal carries its own
    // good's results, the other good's are zero.
    const toy_hand::results exact = toy_hand::exact({20.0, -10.0});
    for (const std::size_t i : {std::size_t{0}, std::size_t{2}, std::size_t{5}}) {
        EXPECT_NEAR(agr[i], exact[i], 1e-4 * std::fabs(exact[i])) << toy_hand::result_names[i];
        EXPECT_NEAR(agr[i + 1], 0.0, 1e-5) << toy_hand::result_names[i + 1];
        EXPECT_NEAR(man[i + 1], exact[i + 1], 1e-4 * std::fabs(exact[i + 1])) << toy_hand::result_names[i + 1];
        EXPECT_NEAR(man[i], 0.0, 1e-5) << toy_hand::result_names[i];
    }
    // The change c_T is shared out exactly: the subtotals add up to it.
    EXPECT_NEAR(agr[4] + man[4], cums[4], 1e-5);
    EXPECT_NEAR(cums[4], exact[4], 1e-5);
}

// Automatic accuracy with a demand Euler's method cannot meet in one
// subinterval: the subinterval is redone shorter (its XAC section replaced),
// every accepted subinterval gets one AAL line, and at the minimum length
// "continue" accepts while "stop" ends the run.
TEST_F(ToyAccuracy, AutomaticAccuracyRedoesASubintervalShorter) {
    const std::string demand =
        "automatic accuracy = yes ;\naccuracy criterion = solution ;\naccuracy figures = 6 ;\n"
        "accuracy percent = 100 ;\nminimum subinterval length = 0.3 ;\n";
    ASSERT_NO_FATAL_FAILURE(run_toy(method::euler, demand + "minimum subinterval fails = continue ;\n"));
    ASSERT_EQ(run.exit_status, 0) << run.out;
    EXPECT_TRUE(has(run.out, "Accuracy for subinterval 1 not sufficient - accuracy was")) << run.out;
    EXPECT_TRUE(has(run.out, "Reducing subinterval length from ")) << run.out;
    EXPECT_TRUE(has(run.out, "+++>  Redoing subinterval number 1")) << run.out;
    EXPECT_TRUE(has(run.out, "(Now have completed the whole simulation.)")) << run.out;
    // Each step under automatic accuracy says where the simulation stands.
    EXPECT_TRUE(has(run.out, "  [Completed 0.000000 percent of the whole sim. Subint 1 will do ")) << run.out;

    // The XAC file: the failed first attempt replaced, a note of the redo.
    const fs::path xac = xac_file();
    ASSERT_FALSE(xac.empty());
    std::ifstream in(xac);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(has(text, " [Next subinterval was redone. Subinterval length reduced to")) << text;
    const std::vector<std::vector<xac_line>> sections = read_xac(xac);
    // One AAL line per accepted subinterval, as many as XAC sections.
    std::ifstream aal(dir.path() / "sim.aal");
    ASSERT_TRUE(aal.good()) << run.out;
    int lines = 0;
    for (std::string line; std::getline(aal, line);) lines += line.empty() ? 0 : 1;
    EXPECT_GE(lines, 2);
    EXPECT_EQ(static_cast<std::size_t>(lines), sections.size());
    expect_x_exact(1e-5);

    // With "stop" at the minimum length the run ends with a user error.
    ASSERT_NO_FATAL_FAILURE(run_toy(method::euler, demand + "minimum subinterval fails = stop ;\n"));
    EXPECT_EQ(run.exit_status, 1) << run.out;
    EXPECT_TRUE(has(run.out, "Stopping since this subinterval not ok yet it has")) << run.out;
    EXPECT_TRUE(has(run.out, "(E-Insufficient accuracy)")) << run.out;
    // The stop leaves none of the run's work files behind.
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string ext = e.path().extension().string();
        EXPECT_TRUE(ext != ".cdk" && ext != ".iwk" && ext != ".uc5" && ext != ".uc6" && ext != ".uc7")
            << e.path().filename() << " is left";
    }
}

// Automatic accuracy on the toy's seven results, two of which reach 5
// figures in the first subinterval: the share, 28.5714286 percent, is
// judged from the counts, while the figure shown is the 4-byte quotient,
// which reads as 28.57143. Asked for exactly that, the subinterval is not
// accurate enough, and since the figure reads as enough, the counts that
// decided follow it; where figure and verdict agree nothing follows.
TEST_F(ToyAccuracy, TheCountsFollowAFigureThatReadsOtherwiseThanTheVerdict) {
    struct percent_case {
        const char* percent;
        const char* line;    // the first subinterval's accuracy line
        const char* counts;  // the lines after it ("": no counts)
    };
    const std::vector<percent_case> cases = {
        {"28.57143", " Accuracy for subinterval 1 not sufficient - accuracy was 28.57143 percent.\n",
         "  (Judged from the counts: 2 of 7 results are accurate to 5 figures,\n   less than 28.57143 percent.)\n"},
        {"28.57142", " Accuracy for subinterval 1 is sufficient - accuracy was 28.57143 percent.\n", ""},
        {"30", " Accuracy for subinterval 1 not sufficient - accuracy was 28.57143 percent.\n", ""},
    };
    for (const percent_case& c : cases) {
        SCOPED_TRACE(c.percent);
        ASSERT_NO_FATAL_FAILURE(run_toy(method::euler,
                                        std::string("automatic accuracy = yes ;\naccuracy criterion = solution ;\n"
                                                    "accuracy figures = 5 ;\naccuracy percent = ") +
                                            c.percent +
                                            " ;\nminimum subinterval length = 0.3 ;\n"
                                            "minimum subinterval fails = continue ;\n"));
        ASSERT_EQ(run.exit_status, 0) << run.out;
        const std::size_t at = run.out.find(c.line);
        ASSERT_NE(at, std::string::npos) << run.out;
        if (*c.counts != '\0') {
            EXPECT_EQ(run.out.compare(at + std::strlen(c.line), std::strlen(c.counts), c.counts), 0) << run.out;
        } else {
            EXPECT_FALSE(has(run.out, "Judged from the counts")) << run.out;
        }
    }
}

// X given the required range X <= 2.3 under automatic accuracy: the shock
// takes X(AGR) from 2 to 2.4, so the first attempt's updated values leave the
// range; the subinterval is redone at 0.6 of its length (the 4-byte 0.6),
// without the accuracy line of a failed accuracy test, and the run is not
// stopped there.
TEST_F(ToyAccuracy, AnUpdatedValueOutOfRangeRedoesTheSubintervalAtSixTenths) {
    const fs::path program = toy_e2e::toy_with_range(dir.path(), "X", "LE2.3");
    ASSERT_FALSE(program.empty());
    ASSERT_NO_FATAL_FAILURE(run_toy(method::euler,
                                    "automatic accuracy = yes ;\nrange test updated values = both ;\n"
                                    "minimum subinterval length = 0.1 ;\nminimum subinterval fails = continue ;\n",
                                    program.string()));
    const std::string reducing = "Reducing subinterval length from ";
    const std::size_t redo = run.out.find(reducing);
    ASSERT_NE(redo, std::string::npos) << run.out;
    char* end = nullptr;
    const float from = std::strtof(run.out.c_str() + redo + reducing.size(), &end);
    ASSERT_EQ(std::string(end, 4), " to ") << run.out.substr(redo, 80);
    const float to = std::strtof(end + 4, nullptr);
    EXPECT_GT(from, 0.0F);
    EXPECT_FLOAT_EQ(to, static_cast<float>(static_cast<double>(0.6F) * from));
    EXPECT_TRUE(has(run.out.substr(redo), "+++>  Redoing subinterval number 1")) << run.out;
    const std::string before = run.out.substr(0, redo);
    EXPECT_FALSE(has(before, "Accuracy for subinterval 1 not sufficient")) << run.out;
    EXPECT_FALSE(has(before, "(E-Updated value out of range)")) << run.out;
}

// ---- Newton corrections on the toy's Newton variant ---------------------------------

// The variant (models/toy/toy_newton.desc) holds Y in the data, updated by
// p_Y, and E_Y carries $del_Newton with E_Y's error term 100 (Y - X^2).
// Euler's n steps of the shock v move X by h = X0 v / (100 n) each and Y by
// 2 X h (Y p_Y = 2 X^2 p_X), so that Y ends at
//   Y0 + 2 h (n X0 + h n (n - 1) / 2) = (X0 + n h)^2 - n h^2,
// short of the exact X1^2 by n h^2. A Newton correction, $del_Newton shocked
// by 1 and p_X not, brings Y to X^2 exactly.
class ToyNewton : public ToyAccuracy {
protected:
    void run_newton(const std::string& statements) {
        run_toy_program(toy_e2e::toy_built("toy_newton"), "toynewtondata.har",
                        "auxiliary files = toy_newton ;\nfile TOYDATA = toynewtondata.har ;\n"
                        "updated file TOYDATA = toyupd.har ;\nverbal description = toy Newton ;\n" +
                            statements + "exogenous p_X $del_Newton ;\nrest endogenous ;\nshock p_X = 20 -10 ;\n");
    }
    std::vector<float> updated_y() const {
        toy_e2e::HarReader upd(dir.path() / "toyupd.har");
        return upd.reals("YLEV");
    }
};

TEST_F(ToyNewton, EulerWithCorrectionsComesCloserToTheExactAnswer) {
    // X1 = (2.4, 2.7): Y exact (5.76, 7.29), p_Y exact (44, -19); with n = 4,
    // h = (0.1, -0.075) and Euler's Y = (5.72, 7.2675).
    const std::array<double, 2> y_exact = {5.76, 7.29}, y_euler = {5.72, 7.2675}, p_y_exact = {44.0, -19.0};

    ASSERT_NO_FATAL_FAILURE(run_newton("method = euler ;\nsteps = 4 ;\n"));
    ASSERT_EQ(run.exit_status, 0) << run.out;
    const std::vector<float> y_plain = updated_y(), cums_plain = solution("CUMS");
    ASSERT_EQ(y_plain.size(), 2U);
    ASSERT_GE(cums_plain.size(), 2U);
    for (std::size_t c = 0; c < 2; ++c) EXPECT_NEAR(y_plain[c], y_euler[c], 1e-5 * y_euler[c]) << "Y " << c + 1;
    EXPECT_FALSE(has(run.out, "Beginning Newton correction step")) << run.out;

    // Newton's method with the Command-file defaults: the correction added to
    // each Euler step, 2 corrections after each and 4 more after the last:
    // 4 * 2 + 4 = 12 correction passes.
    ASSERT_NO_FATAL_FAILURE(run_newton("method = newton ;\nsteps = 4 ;\n"));
    ASSERT_EQ(run.exit_status, 0) << run.out;
    int corrections = 0;
    for (std::size_t at = run.out.find("Beginning Newton correction step number"); at != std::string::npos;
         at = run.out.find("Beginning Newton correction step number", at + 1)) {
        ++corrections;
    }
    EXPECT_EQ(corrections, 12) << run.out;
    EXPECT_TRUE(has(run.out, " after 4 Euler steps.")) << run.out;

    const std::vector<float> y_newton = updated_y(), cums_newton = solution("CUMS");
    ASSERT_EQ(y_newton.size(), 2U);
    ASSERT_GE(cums_newton.size(), 2U);
    for (std::size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE("Y " + std::to_string(c + 1));
        // The corrections put E_Y back in balance: Y is X1^2 to rounding.
        EXPECT_NEAR(y_newton[c], y_exact[c], 1e-5 * y_exact[c]);
        EXPECT_LT(std::fabs(y_newton[c] - y_exact[c]), 0.01 * std::fabs(y_plain[c] - y_exact[c]));
        // So is the result p_Y, the first results of the Solution file.
        EXPECT_LT(std::fabs(cums_newton[c] - p_y_exact[c]), 0.1 * std::fabs(cums_plain[c] - p_y_exact[c]));
    }
}

// One Euler step with its Newton corrections makes passes beyond the step:
// the classic step solver sharing memory keeps the updated data of each for
// the next, and ends with the default solver's results within 1e-5.
TEST_F(ToyNewton, OneStepWithCorrectionsRunsWithTheClassicSolverSharingMemory) {
    ASSERT_NO_FATAL_FAILURE(run_newton("method = newton ;\nsteps = 1 ;\n"));
    ASSERT_EQ(run.exit_status, 0) << run.out;
    EXPECT_TRUE(has(run.out, "Beginning Newton correction step number")) << run.out;
    const std::vector<float> y_default = updated_y(), cums_default = solution("CUMS");

    ASSERT_NO_FATAL_FAILURE(run_newton("method = newton ;\nsteps = 1 ;\nZelvaroLU = no ;\nshare_memory yes ;\n"));
    ASSERT_EQ(run.exit_status, 0) << run.out;
    EXPECT_TRUE(has(run.out, " [Sharing memory.]")) << run.out;
    const std::vector<float> y_shared = updated_y(), cums_shared = solution("CUMS");
    ASSERT_EQ(y_shared.size(), y_default.size());
    ASSERT_EQ(cums_shared.size(), cums_default.size());
    for (std::size_t c = 0; c < y_default.size(); ++c) {
        EXPECT_NEAR(y_shared[c], y_default[c], 1e-5 * std::fabs(y_default[c])) << "Y " << c + 1;
    }
    for (std::size_t c = 0; c < cums_default.size(); ++c) {
        EXPECT_NEAR(cums_shared[c], cums_default[c], 1e-5 * std::max(1.0F, std::fabs(cums_default[c]))) << c;
    }
}

// Newton corrections asked for with a method other than Euler's stop the run.
TEST_F(ToyNewton, AMethodOtherThanEulerStops) {
    ASSERT_NO_FATAL_FAILURE(run_newton("nwt = yes ;\nmethod = gragg ;\nsteps = 2 ;\n"));
    EXPECT_EQ(run.exit_status, 1) << run.out;
    EXPECT_TRUE(has(run.out, "For Newton solution, you must select Newton's  method or Euler's method.")) << run.out;
    EXPECT_TRUE(has(run.out, "(E - Newton solution needs Euler method)")) << run.out;
}

}  // namespace toy_accuracy_e2e_test
