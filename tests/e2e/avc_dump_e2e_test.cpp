// The AVC file and the dump of all values at each step, end to end.
//
// The AVC file: the Brantel example's Johansen run with SLC, UDC and AVC
// files asked for. Every coefficient that the model declares outside its
// post-simulation part stands on the AVC file with the average of its value
// before the simulation (SLC file) and after it (UDC file), worked out here
// from the two files; integer coefficients keep their values before; the
// post-simulation coefficients keep the values of the UDC file.
//
// The dump (debug option 248): the toy model's two Euler steps of the shock
// (10, 20) to p_X, each array checked against the toy worked out by hand
// (tests/e2e/toy_hand_model.h): pass k starts from levels X_k, Y = X^2,
// Z = X + Y, T = sum Z, S = X / Z; its solution is the linear step at X_k of
// the share d_k of the shock; its update takes X to X_k + X_k d_k / 100.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/e2e/toy_hand_model.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/temp_dir.h"
#include "tools/aux_writer.h"
#include "models/brantel/identity.h"

namespace avc_dump_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

using read_header = toy_e2e::HarReader::Whole;
using har_file = toy_e2e::HarReader;

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A four-digit header name: the coefficient's number, else 0.
int coefficient_of(const std::string& header) {
    if (header.size() != 4 || !std::all_of(header.begin(), header.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoi(header);
}

// ---- the AVC file of the Brantel example --------------------------------------

class BrantelAvc : public toy_e2e::FileLayerTest {
protected:
    void SetUp() override {
        toy_e2e::FileLayerTest::SetUp();
        const fs::path examples = e2e::binary_dir() / "examples";
        for (const char* leaf : {"sets.har", "basedata.har", "params.har", "johansen.cmf"}) {
            ASSERT_TRUE(fs::exists(examples / leaf)) << leaf << ": build the target brantel_examples";
            fs::copy_file(examples / leaf, dir.path() / leaf);
        }
    }
    // A copy of the program beside auxiliary files that count the
    // coefficients the model declares itself (1 to 155; 156 to 194 come from
    // the condensation), as the values of the UDC and AVC files need.
    void use_program_with_numucs() {
        tools::ModelDescription d = e2e::brantel_description();
        d.facts["numucs"] = {std::to_string(numucs)};
        const tools::AuxIdentity id(model::brantel::brantel_identity);
        tools::write_axs(d, (dir.path() / "brantel_old.axs").string(), id);
        tools::write_axt(d, (dir.path() / "brantel_old.axt").string(), id, nullptr, model::brantel::brantel_identity);
        files::reset_file_layer();
        program = dir.path() / "brantel_old";
        fs::copy_file(e2e::built(), program);
    }
    void run_with(const std::string& statements) {
        dir.write("johansen.cmf", dir.read("johansen.cmf") + statements);
        run = test_support::run_program({program.empty() ? e2e::built() : program.string(), "-cmf", "johansen.cmf"},
                                        dir.path().string());
        ASSERT_TRUE(run.started) << run.failure;
        ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.out;
    }

    static constexpr int numucs = 155;
    test_support::temp_dir dir{"brantelavc"};
    fs::path program;
    test_support::program_result run;
};

TEST_F(BrantelAvc, EveryValueIsTheAverageOfTheSlcAndUdcValues) {
    if (test_support::sanitizer_build) GTEST_SKIP() << "a whole Brantel simulation";
    ASSERT_NO_FATAL_FAILURE(use_program_with_numucs());
    ASSERT_NO_FATAL_FAILURE(run_with("udc file = yes ;\navc file = yes ;\n"));
    ASSERT_EQ(run.exit_status, 0) << run.out;
    const std::string progress = " (Writing Average values of all Coefficients to AVC file.)\n";
    EXPECT_TRUE(has(run.out, progress)) << run.out;
    EXPECT_EQ(run.out.find(progress), run.out.rfind(progress)) << "written once";

    std::map<int, const tools::DescCoef*> coefs;
    for (const tools::DescCoef& c : e2e::brantel_description().coefs) coefs[c.number] = &c;

    const har_file slc(dir.path() / "johansen.slc", 941);
    const har_file udc(dir.path() / "johansen.udc", 942);
    const har_file avc(dir.path() / "johansen.avc", 943);
    std::set<int> on_avc;
    int averaged = 0, moved = 0, integers = 0, postsim = 0;
    for (const std::string& h : avc.header_names()) {
        const int n = coefficient_of(h);
        if (n == 0) continue;
        SCOPED_TRACE("header " + h);
        ASSERT_LE(n, numucs) << "a coefficient the model does not declare";
        on_avc.insert(n);
        const tools::DescCoef& c = *coefs[n];
        const read_header got = avc.whole(h);
        const read_header pre = slc.whole(h);
        const read_header post = udc.whole(h);
        EXPECT_EQ(got.dims, pre.dims);
        if (c.postsim == 'y') {
            // Written by the post-simulation pass, as on the UDC file.
            ++postsim;
            ASSERT_EQ(got.reals.size(), post.reals.size());
            for (std::size_t k = 0; k < got.reals.size(); ++k) EXPECT_TRUE(same_bits(got.reals[k], post.reals[k])) << k;
            EXPECT_FALSE(has(got.lname, "(Average values)")) << got.lname;
            continue;
        }
        EXPECT_EQ(got.lname, base::pad_to(c.name, 12) + "  (Average values)");
        if (c.type == 'i') {
            ++integers;
            EXPECT_EQ(got.type, 'i');
            EXPECT_EQ(got.ints, pre.ints);
            continue;
        }
        ++averaged;
        EXPECT_EQ(got.type, 'r');
        ASSERT_EQ(got.reals.size(), pre.reals.size());
        ASSERT_EQ(got.reals.size(), post.reals.size());
        bool differs = false;
        for (std::size_t k = 0; k < got.reals.size(); ++k) {
            const auto want = static_cast<float>((static_cast<double>(pre.reals[k]) + post.reals[k]) * 0.5);
            EXPECT_TRUE(same_bits(got.reals[k], want)) << k << ": " << got.reals[k] << " want " << want;
            differs = differs || !same_bits(pre.reals[k], post.reals[k]);
        }
        if (differs) ++moved;
    }
    // Every coefficient of the UDC file is on the AVC file too, and so is
    // every coefficient that the model declares outside its post-simulation
    // part.
    for (const std::string& h : udc.header_names()) {
        if (const int n = coefficient_of(h); n != 0) {
            EXPECT_TRUE(on_avc.count(n)) << h;
        }
    }
    for (int n = 1; n <= numucs; ++n) {
        if (coefs.count(n) && coefs[n]->postsim != 'y') {
            EXPECT_TRUE(on_avc.count(n)) << n;
        }
    }
    EXPECT_GT(averaged, 50);
    EXPECT_GT(moved, 10) << "the simulation moves the updated coefficients";
    EXPECT_EQ(integers, 3);
    EXPECT_EQ(postsim, 4) << "RESBASE1, RESBASE2, pctResults and postResults";
}

// The headers of the dump in a run of the Brantel example with a
// post-simulation part: "I1M1S1" for the simulation's one pass, "PSJS" and
// the pass for the post-simulation job; the post-simulation coefficients only
// in its pass 3, which dumps the variables too.
TEST_F(BrantelAvc, TheDumpNamesThePassesOfThePostSimulationJob) {
    if (test_support::sanitizer_build) GTEST_SKIP() << "a whole Brantel simulation";
    ASSERT_NO_FATAL_FAILURE(run_with("debug options = 248 ;\n"));
    ASSERT_EQ(run.exit_status, 0) << run.out;
    std::map<int, const tools::DescCoef*> coefs;
    for (const tools::DescCoef& c : e2e::brantel_description().coefs) coefs[c.number] = &c;
    const har_file dump(dir.path() / "johansen-DumpCUV.har", 944);
    std::map<std::string, std::set<int>> by_prefix;
    for (const std::string& h : dump.header_names()) {
        if (h.rfind("XX", 0) == 0) continue;  // creation information
        const std::size_t at = h.find_last_not_of("0123456789");
        ASSERT_NE(at, std::string::npos) << h;
        by_prefix[h.substr(0, at + 1)].insert(std::stoi(h.substr(at + 1)));
    }
    std::set<std::string> prefixes;
    for (const auto& [prefix, numbers] : by_prefix) prefixes.insert(prefix);
    // Pass 0 is the preliminary pass of the sets and subsets.
    EXPECT_EQ(prefixes, (std::set<std::string>{"I1M1S0C", "I1M1S1C", "I1M1S1V", "I1M1S1U", "PSJS1C", "PSJS2C",
                                               "PSJS3C", "PSJS3V"}));
    std::set<int> postsim;
    for (const auto& [n, c] : coefs) {
        if (c->postsim == 'y') postsim.insert(n);
    }
    for (const char* pass : {"I1M1S0C", "I1M1S1C", "PSJS1C", "PSJS2C"}) {
        for (int n : by_prefix[pass]) EXPECT_FALSE(postsim.count(n)) << pass << n;
        for (int n : by_prefix[pass]) EXPECT_TRUE(coefs.count(n)) << pass << n;
    }
    EXPECT_EQ(by_prefix["PSJS3C"], postsim);
    // The updated coefficients, in the update after the one step.
    std::set<int> updated;
    for (const auto& [n, c] : coefs) {
        if (c->updated == 'y') updated.insert(n);
    }
    EXPECT_EQ(by_prefix["I1M1S1U"], updated);
    // The variables of the condensed and backsolved system, the same in both.
    std::set<int> kept;
    for (const tools::DescVar& v : e2e::brantel_description().vars) {
        if (v.stat == 'c' || v.stat == 'b') kept.insert(v.number);
    }
    EXPECT_EQ(by_prefix["I1M1S1V"], kept);
    EXPECT_EQ(by_prefix["PSJS3V"], kept);
}

// An AVC file whose name is that of a file the run reads is refused while
// the run names its files: nothing is written, and the input is unchanged.
TEST_F(BrantelAvc, AnAvcFileNamedLikeAnInputIsRefusedBeforeAnythingIsWritten) {
    // The parameters read from the file that the AVC file would replace.
    fs::rename(dir.path() / "params.har", dir.path() / "johansen.avc");
    const std::string params = dir.read("johansen.avc");
    std::string cmf = dir.read("johansen.cmf");
    const std::string statement = "file PARAMS = params.har ;";
    const std::size_t at = cmf.find(statement);
    ASSERT_NE(at, std::string::npos);
    dir.write("johansen.cmf", cmf.replace(at, statement.size(), "file PARAMS = johansen.avc ;"));
    ASSERT_NO_FATAL_FAILURE(run_with("udc file = yes ;\navc file = yes ;\n"));
    EXPECT_EQ(run.exit_status, 1) << run.out;
    EXPECT_TRUE(has(run.out, "(E-File name clash: ")) << run.out;
    EXPECT_EQ(dir.read("johansen.avc"), params);
    for (const char* leaf : {"johansen.sl4", "johansen.slc", "johansen.udc"}) {
        EXPECT_FALSE(fs::exists(dir.path() / leaf)) << leaf;
    }
}

// "slc file = no" gives the new SLC file up after the first pass, so the
// averages would have no values before the simulation to read: the
// combination is refused while the run names its files, before anything is
// simulated or written.
TEST_F(BrantelAvc, AnAvcFileWithoutItsSlcFileIsRefusedBeforeAnythingIsWritten) {
    ASSERT_NO_FATAL_FAILURE(use_program_with_numucs());
    ASSERT_NO_FATAL_FAILURE(run_with("udc file = yes ;\navc file = yes ;\nslc file = no ;\n"));
    EXPECT_EQ(run.exit_status, 1) << run.out;
    EXPECT_TRUE(has(run.out, " %% \"AVC file = yes ;\" needs the SLC file that \"slc file = no ;\" gives up.\n"))
        << run.out;
    EXPECT_TRUE(has(run.out, " %% Can only write AVC file if producing both SLC and UDC files.\n")) << run.out;
    EXPECT_TRUE(has(run.out, "(E-AVC/SLC/UDC problem)")) << run.out;
    EXPECT_FALSE(has(run.out, "Writing Average values")) << run.out;
    for (const char* leaf : {"johansen.sl4", "johansen.slc", "johansen.udc", "johansen.avc", "johansen_basedata.har"}) {
        EXPECT_FALSE(fs::exists(dir.path() / leaf)) << leaf;
    }
}

// ---- the dump of the toy's two Euler steps -----------------------------------

class ToyDump : public toy_e2e::FileLayerTest {
protected:
    void SetUp() override {
        toy_e2e::FileLayerTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(toy_e2e::run_toy_simulation(
            dir.path(),
            "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
            "verbal description = toy dump ;\nmethod = euler ;\nsteps = 2 ;\nexogenous p_X ;\n"
            "rest endogenous ;\nshock p_X = 10 20 ;\ndebug options = 248 ;\n",
            run));
    }

    test_support::temp_dir dir{"toydump"};
    test_support::program_result run;
};

void expect_values(const read_header& got, const std::vector<double>& want, const std::string& what) {
    ASSERT_EQ(got.reals.size(), want.size()) << what;
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_NEAR(got.reals[k], want[k], 2e-6 * std::max(1.0, std::fabs(want[k]))) << what << " " << k + 1;
    }
}

TEST_F(ToyDump, EachPassDumpsItsCoefficientsVariablesAndUpdatedValues) {
    const har_file dump(dir.path() / "sim-DumpCUV.har", 945);
    std::vector<std::string> values;
    for (const std::string& h : dump.header_names()) {
        if (h.rfind("XX", 0) != 0) values.push_back(h);
    }
    // Per pass: the coefficients after the formulas, the variables after the
    // backsolve, the updated coefficient X after the update. Variable 6 (f_Y,
    // omitted) is left out.
    const std::vector<std::string> order = {"C1", "C2", "C3", "C4", "C5", "V1", "V2", "V3", "V4", "V5", "U1"};
    std::vector<std::string> want_names;
    for (const char* pass : {"I1M1S1", "I1M1S2"}) {
        for (const std::string& o : order) want_names.push_back(pass + o);
    }
    EXPECT_EQ(values, want_names);

    const std::array<float, 2> shock = {10.0F, 20.0F};
    std::array<float, 2> x = toy_hand::x_start;
    for (int k = 1; k <= 2; ++k) {
        const std::string pass = "I1M1S" + std::to_string(k);
        SCOPED_TRACE(pass);
        std::vector<double> y, z, s;
        double t = 0.0;
        for (std::size_t c = 0; c < 2; ++c) {
            const double X = x[c];
            y.push_back(X * X);
            z.push_back(X + X * X);
            t += X + X * X;
            // No equation or update reads S: its formula runs in the first
            // pass only, at the starting levels.
            const double X0 = toy_hand::x_start[c];
            s.push_back(X0 / (X0 + X0 * X0));
        }
        expect_values(dump.whole(pass + "C1"), {x[0], x[1]}, "X");
        expect_values(dump.whole(pass + "C2"), y, "Y");
        expect_values(dump.whole(pass + "C3"), z, "Z");
        expect_values(dump.whole(pass + "C4"), {t}, "T");
        expect_values(dump.whole(pass + "C5"), s, "S");
        EXPECT_EQ(dump.whole(pass + "C2").lname, "Y");

        const std::array<float, 2> d = {toy_hand::share(shock[0], k, 2), toy_hand::share(shock[1], k, 2)};
        const toy_hand::results r = toy_hand::linear_step(x, {d[0], d[1]});
        expect_values(dump.whole(pass + "V1"), {d[0], d[1]}, "p_X");
        expect_values(dump.whole(pass + "V2"), {r[0], r[1]}, "p_Y");
        expect_values(dump.whole(pass + "V3"), {r[2], r[3]}, "p_Z");
        expect_values(dump.whole(pass + "V4"), {r[4]}, "c_T");
        expect_values(dump.whole(pass + "V5"), {r[5], r[6]}, "p_S");
        EXPECT_EQ(dump.whole(pass + "V2").lname, "p_Y");

        for (std::size_t c = 0; c < 2; ++c) x[c] = x[c] + (x[c] * d[c]) / 100.0F;
        expect_values(dump.whole(pass + "U1"), {x[0], x[1]}, "updated X");
    }
}

}  // namespace avc_dump_e2e_test
