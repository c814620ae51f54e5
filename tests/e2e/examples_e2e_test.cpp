// The shipped examples. Their closure is the one the model description
// records. They run as a user runs them: the build's examples
// directory (the Command files beside the synthetic data set) copied into a
// directory of the test's own, and the built program run there. Each example
// gets through the auxiliary files, its Command file and its files without
// complaint and stops, with exit status 1, only where the program stops today.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/header_reading.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/model_description.h"

namespace {

namespace fs = std::filesystem;

using e2e::binary_dir;
using e2e::flowed;
using e2e::has;

// The backsolve of the solved step begins.
const std::string backsolve_begins = " " + e2e::first_backsolve;

struct ExampleRun {
    fs::path dir;
    test_support::program_result run;
};

// Copies the build's examples (the Command files and data files, not the
// build system's own files) into `into` and runs the program on `cmf` there.
// With edit, the copied Command file is edited before the run.
ExampleRun run_example(const test_support::temp_dir& into, const std::string& cmf,
                       const std::function<void(std::string&)>& edit = {}) {
    ExampleRun r;
    const fs::path examples = binary_dir() / "examples";
    for (const char* leaf : {"sets.har", "basedata.har", "params.har", cmf.c_str()}) {
        if (!fs::exists(examples / leaf)) {
            r.run.failure = (examples / leaf).string() + " is missing: build the target brantel_examples";
            return r;
        }
    }
    if (const std::string missing = e2e::copy_example_files(into.path(), {".cmf", ".har"}); !missing.empty()) {
        r.run.failure = missing + " is missing: build the target brantel_examples";
        return r;
    }
    r.dir = fs::canonical(into.path());
    if (edit) {
        std::string statements = into.read(cmf);
        edit(statements);
        into.write(cmf, statements);
    }
    // The program finds its auxiliary files beside itself, so it runs where
    // the build put it.
    r.run = test_support::run_program({e2e::built(), "-cmf", cmf}, r.dir.string());
    return r;
}

// The lines of the output that report an error ("(E-...").
std::vector<std::string> error_lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (has(line, "(E-") || has(line, "(E ")) lines.push_back(line);
    }
    return lines;
}

// What a simulated example shows: the auxiliary files read without
// complaint, its statements echoed, no error, exit status 0, the data files
// bound and the updated file written.
void check_common(const ExampleRun& r, const std::string& updated) {
    ASSERT_TRUE(r.run.started) << r.run.failure;
    ASSERT_TRUE(r.run.exited) << "signal " << r.run.signal << "\n" << r.run.out;
    EXPECT_EQ(r.run.exit_status, 0) << r.run.out;
    const std::string& out = r.run.out;
    for (const char* line : {" Auxiliary Table File was created by Myrax at 10:03:43 on 04-NOV-2024",
                             " [Myrax file used here is \"brantel.myx\".]",
                             " [No Myrax STI file used when Myrax was run.]",
                             " [This KY-program was created by Myrax at 10:03:43 on 04-NOV-2024.]",
                             " exogenous s_QWATGRDgl p_QBIOFUEL f_QCRPBIOF p_INC_PC p_POP\n",
                             "           p_PNCRPFEED p_PNCRPFOOD p_P(NFOOD,REG) ;\n",
                             " rest endogenous ;\n",
                             "  (Finished reading the command file.)",
                             "  --->  Beginning the preliminary pass (aimed at sets and subsets).",
                             "  --->  Beginning pass number 1 of ",
                             "  (Checking that values of 'VTOTgl' are in the required range.)",
                             " [CPU for reads, formulas etc is "}) {
        EXPECT_TRUE(has(out, line)) << line << "\n" << out;
    }
    EXPECT_FALSE(has(out, "WARNING")) << out;
    EXPECT_FALSE(has(out, "%% Unable")) << out;

    EXPECT_TRUE(error_lines(out).empty()) << out;
    for (const char* leaf : {"sets.har", "basedata.har", "params.har"}) {
        const std::string opened = " (Opened, as header, existing file '" + (r.dir / leaf).string() + "'.)";
        EXPECT_TRUE(has(flowed(out), opened)) << opened << "\n" << out;
    }
    EXPECT_TRUE(has(out, " UPDATED VERSION OF DATA FILE WITH LOGICAL NAME 'BASEDATA'")) << out;
    EXPECT_TRUE(fs::exists(r.dir / updated)) << updated;
}

// The statements of a Command file: comments ("!" to the end of the line)
// removed, each statement's words up to its ";".
std::vector<std::vector<std::string>> statements(const fs::path& cmf) {
    std::ifstream in(cmf);
    std::string text;
    for (std::string line; std::getline(in, line);) text += line.substr(0, line.find('!')) + "\n";
    std::vector<std::vector<std::string>> out;
    std::istringstream words(text);
    std::vector<std::string> current;
    for (std::string w; words >> w;) {
        if (w == ";") {
            out.push_back(current);
            current.clear();
        } else {
            current.push_back(w);
        }
    }
    return out;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Every example states the closure that the model description records
// (variable numbers, and sets standing for one argument as in 73@4) by
// names and argument lists, makes the rest endogenous, and shocks one of
// the exogenous variables.
TEST(ExamplesE2E, EveryExampleStatesTheClosureOfTheModelDescription) {
    const tools::ModelDescription& d = e2e::brantel_description();
    ASSERT_TRUE(d.has_closure);
    auto var_named = [&](const std::string& name) -> const tools::DescVar* {
        for (const tools::DescVar& v : d.vars) {
            if (upper(v.name) == upper(name)) return &v;
        }
        return nullptr;
    };
    auto set_named = [&](const std::string& name) {
        for (const tools::DescSet& s : d.sets) {
            if (upper(s.name) == upper(name)) return s.number;
        }
        return 0;
    };
    for (const char* example : {"johansen.cmf", "johansen_text.cmf", "gragg.cmf", "every_output.cmf", "extras.cmf"}) {
        SCOPED_TRACE(example);
        const auto all = statements(fs::path(BRANTEL_SOURCE_DIR) / "examples" / example);
        std::vector<int> exogenous;
        std::vector<std::vector<int>> at;
        int rest_endogenous = 0, shocks = 0;
        std::string shocked;
        for (const std::vector<std::string>& st : all) {
            if (st.size() == 2 && st[0] == "rest" && st[1] == "endogenous") ++rest_endogenous;
            if (!st.empty() && st[0] == "shock") {
                ++shocks;
                ASSERT_GE(st.size(), 2u);
                shocked = st[1].substr(0, st[1].find('('));
            }
            if (st.empty() || st[0] != "exogenous") continue;
            for (std::size_t k = 1; k < st.size(); ++k) {
                const std::string& w = st[k];
                const tools::DescVar* v = var_named(w.substr(0, w.find('(')));
                ASSERT_NE(v, nullptr) << w;
                exogenous.push_back(v->number);
                at.emplace_back();
                if (w.find('(') == std::string::npos) continue;
                // The argument list: the variable's own set, or a set standing
                // for one of its arguments.
                ASSERT_EQ(w.back(), ')') << w;
                std::istringstream args(w.substr(w.find('(') + 1, w.size() - w.find('(') - 2));
                std::size_t arg = 0;
                for (std::string a; std::getline(args, a, ','); ++arg) {
                    ASSERT_LT(arg, v->args.size()) << w;
                    const int set = set_named(a);
                    ASSERT_NE(set, 0) << a;
                    if (set == v->args[arg]) continue;
                    EXPECT_EQ(tools::fixed_argument(d, v->number, set), static_cast<int>(arg)) << w;
                    at.back().push_back(set);
                }
                EXPECT_EQ(arg, v->args.size()) << w;
            }
        }
        EXPECT_EQ(exogenous, d.closure_exogenous);
        EXPECT_EQ(at, d.closure_at);
        EXPECT_EQ(rest_endogenous, 1);
        EXPECT_EQ(shocks, 1);
        const tools::DescVar* v = var_named(shocked);
        ASSERT_NE(v, nullptr) << shocked;
        EXPECT_NE(std::find(exogenous.begin(), exogenous.end(), v->number), exogenous.end()) << shocked;
    }
}

// Where each of lines begins in text, in order; npos for a line missing or
// out of order (and every one after it).
std::vector<std::size_t> positions_in_order(const std::string& text, const std::vector<std::string>& lines) {
    std::vector<std::size_t> at;
    std::size_t from = 0;
    for (const std::string& line : lines) {
        const std::size_t found = from == std::string::npos ? from : text.find(line, from);
        at.push_back(found);
        from = found == std::string::npos ? found : found + line.size();
    }
    return at;
}

// The number that follows the first occurrence of lead in text, or -1.
long long number_after(const std::string& text, const std::string& lead) {
    const std::size_t at = text.find(lead);
    if (at == std::string::npos) return -1;
    std::size_t k = at + lead.size();
    while (k < text.size() && text[k] == ' ') ++k;
    long long n = 0;
    bool any = false;
    for (; k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); ++k, any = true) n = n * 10 + (text[k] - '0');
    return any ? n : -1;
}

// The first step of the example is factorised and solved before its
// backsolve begins: the lines of the step solver come in order, and the
// smallest storage the factorisation needed holds at least the LHS's entries.
void check_first_step(const std::string& out, const std::vector<std::string>& obtained) {
    std::vector<std::string> lines = {"in the left hand side matrix is ", e2e::lu_decomposition_line,
                                      e2e::ma48bg_line,
                                      " (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is "};
    lines.insert(lines.end(), obtained.begin(), obtained.end());
    lines.push_back("[CPU for simulation is ");
    lines.push_back(backsolve_begins);
    const std::vector<std::size_t> at = positions_in_order(out, lines);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_NE(at[k], std::string::npos) << "missing or out of order: " << lines[k] << "\n" << out;
    }
    const long long lhsnz = number_after(out, "in the left hand side matrix is ");
    const long long minimum = number_after(out, "to allow LU decomposition by MA48 is ");
    EXPECT_GT(lhsnz, 0) << out;
    EXPECT_GE(minimum, lhsnz) << out;
}

TEST(ExamplesE2E, JohansenExampleSolvesItsStepAndBacksolves) {
    test_support::temp_dir dir("examples-johansen");
    const ExampleRun r = run_example(dir, "johansen.cmf");
    check_common(r, "johansen_basedata.har");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(has(r.run.out, " shock p_POP = uniform 1 ;\n")) << r.run.out;
    EXPECT_TRUE(has(r.run.out, "  (Using Johansen's method.)")) << r.run.out;
    check_first_step(r.run.out, {e2e::cumulative_solution_line});
    // One calculation: no second or third solution.
    EXPECT_FALSE(has(r.run.out, "Second cumulative solution")) << r.run.out;
}

// The results of a Solution file, found as the README's line on the Solution
// file says: the variable by its name at VARS, its number of components at
// VNCP, how many of them CUMS holds at CMND and which at CMNL, its first
// place in CUMS at PCUM.
class ReadmeResults {
public:
    explicit ReadmeResults(const fs::path& sl4) {
        toy_e2e::HarReader r(sl4);
        vars_ = r.strings("VARS");
        vncp_ = r.ints("VNCP");
        cmnd_ = r.ints("CMND");
        cmnl_ = r.ints("CMNL");
        pcum_ = r.ints("PCUM");
        cums_ = r.reals("CUMS");
    }
    // The headers read, as the README names them.
    static std::vector<std::string> headers() { return {"VARS", "VNCP", "CMND", "CMNL", "PCUM", "CUMS"}; }

    // The result of component k (1-based, the first argument fastest) of the
    // variable, or nothing when CUMS does not hold it.
    std::optional<float> at(const std::string& name, std::int32_t k) const {
        const auto v = static_cast<std::size_t>(std::find(vars_.begin(), vars_.end(), name) - vars_.begin());
        if (v >= vars_.size() || v >= vncp_.size() || v >= cmnd_.size() || v >= pcum_.size()) {
            ADD_FAILURE() << name << " is not at VARS, or VNCP, CMND or PCUM has no place for it";
            return std::nullopt;
        }
        const std::int32_t count = cmnd_[v];
        if (count == 0) return std::nullopt;
        std::int32_t offset = k - 1;
        if (count != vncp_[v]) {
            // Only some components: this variable's numbers at CMNL follow
            // those of the variables before it that have some but not all.
            std::size_t first = 0;
            for (std::size_t u = 0; u < v; ++u) {
                if (cmnd_[u] > 0 && cmnd_[u] < vncp_[u]) first += static_cast<std::size_t>(cmnd_[u]);
            }
            if (first + static_cast<std::size_t>(count) > cmnl_.size()) {
                ADD_FAILURE() << "CMNL too short for " << name;
                return std::nullopt;
            }
            const auto begin = cmnl_.begin() + static_cast<std::ptrdiff_t>(first);
            const auto found = std::find(begin, begin + count, k);
            if (found == begin + count) return std::nullopt;
            offset = static_cast<std::int32_t>(found - begin);
        }
        const std::size_t place = static_cast<std::size_t>(pcum_[v]) - 1 + static_cast<std::size_t>(offset);
        if (pcum_[v] < 1 || place >= cums_.size()) {
            ADD_FAILURE() << name << "(" << k << "): PCUM " << pcum_[v] << " leads out of CUMS";
            return std::nullopt;
        }
        return cums_[place];
    }

    // A second reading of each place: PCUM of a variable with results is one
    // past the results of the variables before it, counted at CMND, and CUMS
    // holds them all.
    void check_places() const {
        std::int64_t before = 0;
        for (std::size_t v = 0; v < cmnd_.size() && v < pcum_.size(); ++v) {
            EXPECT_EQ(pcum_[v], cmnd_[v] > 0 ? before + 1 : 0) << vars_.at(v);
            before += cmnd_[v];
        }
        EXPECT_EQ(before, static_cast<std::int64_t>(cums_.size()));
    }

private:
    std::vector<std::string> vars_;
    std::vector<std::int32_t> vncp_, cmnd_, cmnl_, pcum_;
    std::vector<float> cums_;
};

// The README's line on the Solution file leads to the Johansen example's
// results. Two equations of the model tie them, whatever the data: E_QCONS
// makes consumption the consumption per head times the population, so
// p_QCONS - p_QPC is the 1 percent of the example's population shock in
// every commodity and region, and E_VCONS makes its value price times
// quantity, p_VCONS = p_QCONS + p_P, where p_P of NFOOD, exogenous and not
// shocked, is not in CUMS (CMNL lists the other three commodities of each
// region) and does not change.
TEST(ExamplesE2E, JohansenResultsAreFoundByTheHeadersTheReadmeNames) {
    std::ifstream readme_in(fs::path(BRANTEL_SOURCE_DIR) / "README.md");
    std::string readme_line;
    for (std::string line; std::getline(readme_in, line);) {
        if (has(line, "In the Solution file the results are at header CUMS")) readme_line = line;
    }
    ASSERT_FALSE(readme_line.empty()) << "the README's line on the Solution file";
    for (const std::string& h : ReadmeResults::headers()) EXPECT_TRUE(has(readme_line, h)) << h;

    test_support::temp_dir dir("examples-johansen-readme");
    const ExampleRun r = run_example(dir, "johansen.cmf");
    ASSERT_TRUE(r.run.exited) << r.run.failure;
    ASSERT_EQ(r.run.exit_status, 0) << r.run.out;
    const ReadmeResults results(r.dir / "johansen.sl4");
    results.check_places();

    const tools::ModelDescription& d = e2e::brantel_description();
    const auto elements = [&](const std::string& name) {
        for (const tools::DescSet& s : d.sets)
            if (s.name == name) return s.elements;
        ADD_FAILURE() << "set " << name;
        return std::vector<std::string>{};
    };
    const std::vector<std::string> comm = elements("COMM"), reg = elements("REG");
    ASSERT_FALSE(comm.empty());
    ASSERT_FALSE(reg.empty());
    const auto near = [](float got, float want) {
        return std::fabs(got - want) <= 1.0E-4F * std::max(1.0F, std::fabs(want));
    };
    int moved = 0;
    for (std::size_t j = 0; j < reg.size(); ++j) {
        // p_POP is exogenous: not in CUMS.
        EXPECT_FALSE(results.at("p_POP", static_cast<std::int32_t>(j + 1)).has_value()) << reg[j];
        for (std::size_t i = 0; i < comm.size(); ++i) {
            SCOPED_TRACE(comm[i] + "," + reg[j]);
            const auto k = static_cast<std::int32_t>(i + 1 + comm.size() * j);
            const std::optional<float> qcons = results.at("p_QCONS", k), qpc = results.at("p_QPC", k);
            const std::optional<float> vcons = results.at("p_VCONS", k), p = results.at("p_P", k);
            ASSERT_TRUE(qcons && qpc && vcons);
            EXPECT_PRED2(near, *qcons - *qpc, 1.0F) << *qcons << " " << *qpc;
            if (comm[i] == "NFOOD") {
                EXPECT_FALSE(p.has_value());
                EXPECT_PRED2(near, *vcons, *qcons);
            } else {
                ASSERT_TRUE(p.has_value());
                EXPECT_PRED2(near, *vcons, *qcons + *p) << *qcons << " " << *p;
                if (std::fabs(*p) > 1.0E-3F) ++moved;
            }
        }
    }
    // The shock moves prices: the relations hold of results that are not 0.
    EXPECT_GT(moved, 0);
}

// The Gragg example extrapolates from three calculations (2, 4 and 6 steps:
// 3, 5 and 7 passes) and ends without error, keeping its Solution file, its
// SLC file and the updated data.
TEST(ExamplesE2E, GraggExampleExtrapolatesAndKeepsItsResults) {
    test_support::temp_dir dir("examples-gragg");
    const ExampleRun r = run_example(dir, "gragg.cmf");
    check_common(r, "gragg_basedata.har");
    if (HasFatalFailure()) return;
    const std::string& out = r.run.out;
    EXPECT_TRUE(has(out, " steps = 2 4 6 ;\n")) << out;
    EXPECT_TRUE(has(out, "  (Method is gragg.)")) << out;
    EXPECT_TRUE(has(out, "  (Extrapolating from 2, 4 and 6-step solutions.)")) << out;
    for (const char* line : {"  --->  Beginning pass number 3 of 3-pass calculation.",
                             "  --->  Beginning pass number 5 of 5-pass calculation.",
                             "  --->  Beginning pass number 7 of 7-pass calculation.",
                             "  ---> Beginning the extrapolation."}) {
        EXPECT_TRUE(has(out, line)) << line << "\n" << out;
    }
    EXPECT_FALSE(has(out, "  --->  Beginning pass number 8 of ")) << out;
    EXPECT_TRUE(fs::exists(r.dir / "gragg.sl4"));
    EXPECT_TRUE(fs::exists(r.dir / "gragg.slc"));
    // Brantel has no complementarities: none of their runs, reports or
    // presets.
    for (const char* line : {"complementarity run (", "accurate complementarity calculation",
                             "[Processing complementarity", "Summary of state changes",
                             "(All components of complementarity variable", "automatically shocked by 1."}) {
        EXPECT_FALSE(has(out, line)) << line;
    }
}


// The post-simulation statements read the simulation's cumulative result:
// the Gragg example in three subintervals gives the percentage changes of its
// post-simulation results (header C154) that the example in one gives, to
// the accuracy of the extrapolation, not a third of them (the last
// subinterval's own change).
TEST(ExamplesE2E, PostSimulationResultsOfSeveralSubintervalsAreCumulative) {
    test_support::temp_dir one_dir("examples-gragg-one");
    test_support::temp_dir three_dir("examples-gragg-three");
    const ExampleRun one = run_example(one_dir, "gragg.cmf");
    ASSERT_TRUE(one.run.exited) << one.run.failure;
    ASSERT_EQ(one.run.exit_status, 0) << one.run.out;
    const ExampleRun three = run_example(three_dir, "gragg.cmf", [](std::string& statements) {
        const std::string steps = "steps = 2 4 6 ;\n";
        const std::size_t at = statements.find(steps);
        if (at != std::string::npos) statements.insert(at + steps.size(), "subintervals = 3 ;\n");
    });
    ASSERT_TRUE(three.run.exited) << three.run.failure;
    ASSERT_EQ(three.run.exit_status, 0) << three.run.out;
    ASSERT_TRUE(has(three.run.out, "Beginning subinterval number 3.")) << three.run.out;

    const auto c154 = [](const fs::path& file) {
        constexpr int unit = 61;
        std::vector<float> values;
        if (test_support::open_header_file(unit, file)) {
            values = test_support::reals_of(unit, "C154");
            test_support::close_header_file(unit);
        }
        return values;
    };
    const std::vector<float> a = c154(one.dir / "gragg_results.har");
    const std::vector<float> b = c154(three.dir / "gragg_results.har");
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    int nonzero = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const float scale = std::max(std::fabs(a[i]), std::fabs(b[i]));
        EXPECT_LE(std::fabs(a[i] - b[i]), 1.0E-3F * scale + 1.0E-6F) << "value " << i + 1;
        if (a[i] != 0.0F) ++nonzero;
    }
    EXPECT_GT(nonzero, 0);
}

// "SUI = yes ;" saves the updated values of data set by FORMULA(INITIAL)s.
// Brantel has none, so the option is switched off once the data files are
// bound: the Johansen example asks for no file of such data and ends as it
// does without the option, keeping its Solution, SLC, updated and results
// files and leaving no work file behind.
TEST(ExamplesE2E, SuiOnAModelWithoutFormulaInitialDataChangesNothing) {
    test_support::temp_dir dir("examples-johansen-sui");
    const ExampleRun r = run_example(dir, "johansen.cmf", [](std::string& statements) { statements += "sui = yes ;\n"; });
    check_common(r, "johansen_basedata.har");
    if (HasFatalFailure()) return;
    const std::string& out = r.run.out;
    EXPECT_TRUE(has(out, " sui = yes ;\n")) << out;
    EXPECT_TRUE(has(out, "Saving updated formula(initial) data")) << out;
    EXPECT_FALSE(has(out, "SET INITIALLY VIA FORMULA(INITIAL)s")) << out;
    EXPECT_FALSE(has(out, "SUIFIL")) << out;
    EXPECT_TRUE(has(out, "(The program has completed without error.)")) << out;

    // What the run leaves beside the copied Command files and data: the
    // files it was asked for.
    const std::vector<std::string> made = {"johansen.dis",         "johansen.sl4",          "johansen.slc",
                                           "johansen_basedata.har", "johansen_markets.txt",  "johansen_prices.gms",
                                           "johansen_results.har",  "johansen_tables.csv"};
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(r.dir)) {
        const std::string leaf = e.path().filename().string();
        const std::string ext = e.path().extension().string();
        const bool copied = ext == ".cmf" || (ext == ".har" && fs::exists(binary_dir() / "examples" / leaf));
        if (copied && std::find(made.begin(), made.end(), leaf) == made.end()) continue;
        left.push_back(leaf);
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, made);
}

// The example that asks for every output: it runs to its end and leaves each
// file it names, none of them empty; the Display file's first page heading
// is that of its first display at the width asked for, the table file holds
// the table's head, the markets file the set's heading, and the GAMS file
// ends its parameter.
TEST(ExamplesE2E, EveryOutputExampleWritesEachFileItNames) {
    test_support::temp_dir dir("examples-every-output");
    const ExampleRun r = run_example(dir, "every_output.cmf");
    check_common(r, "every_output_basedata.har");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(has(r.run.out, e2e::run_completed)) << r.run.out;
    for (const char* leaf : {"every_output.sl4", "every_output.slc", "every_output.udc", "every_output.avc",
                             "every_output.dis", "every_output_results.har", "every_output_basedata.har",
                             "every_output_tables.csv", "every_output_markets.txt", "every_output_prices.gms",
                             "every_output-DumpCUV.har", "every_output.log"}) {
        SCOPED_TRACE(leaf);
        ASSERT_TRUE(fs::exists(r.dir / leaf));
        EXPECT_GT(fs::file_size(r.dir / leaf), 0u);
    }
    const auto text_of = [&](const char* leaf) {
        std::ifstream in(r.dir / leaf, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The first page opens with the first display's heading, its line of
    // "+" as wide as the page (100 characters, less one) asks; the pages
    // that follow carry the running page heading.
    const std::string display = text_of("every_output.dis");
    const std::string first_heading = "\n" + std::string(99, '+') + "\nDisplay of (all of) 'PCROP'.\n" +
                                      " This coefficient is of size 1. real (single) data.\n";
    EXPECT_TRUE(has(display, first_heading)) << display;
    EXPECT_TRUE(has(display, "\nPage 2 of this Display file\n")) << display;
    EXPECT_TRUE(has(text_of("every_output_tables.csv"), "  ! Table with 4 columns of values"));
    EXPECT_TRUE(has(text_of("every_output_markets.txt"), "! Elements of the set 'MKT"));
    EXPECT_TRUE(has(text_of("every_output_prices.gms"), "/;"));
    // The LOG file holds what the terminal showed, to the run's last line.
    EXPECT_TRUE(has(text_of("every_output.log"), e2e::run_completed));
}

// The example with a statement of every kind that a Command file may add: it
// runs to its end, and the extra files it names hold the headers it writes
// (the values are the extra statements' end-to-end tests').
TEST(ExamplesE2E, ExtrasExampleRunsEveryKindOfAddedStatement) {
    test_support::temp_dir dir("examples-extras");
    const ExampleRun r = run_example(dir, "extras.cmf");
    check_common(r, "extras_basedata.har");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(has(r.run.out, e2e::run_completed)) << r.run.out;
    for (const char* leaf : {"extras.sl4", "extras.dis", "extras_more.har", "extras_more.txt"}) {
        SCOPED_TRACE(leaf);
        ASSERT_TRUE(fs::exists(r.dir / leaf));
        EXPECT_GT(fs::file_size(r.dir / leaf), 0u);
    }
    const toy_e2e::HarReader more(r.dir / "extras_more.har", 951);
    std::vector<std::string> written = more.header_names();
    // The file's creation headers (XX...) aside.
    written.erase(std::remove_if(written.begin(), written.end(), [](const std::string& h) { return h.rfind("XX", 0) == 0; }),
                  written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"XQCR", "C059", "XQCU"}));
}

}  // namespace
