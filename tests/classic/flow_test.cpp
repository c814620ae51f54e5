// The decisions the classic step solver takes in the flow of a step, as a
// user or a later step sees them: whether new LHS entries keep being added to
// the pattern sent to the analysis, which stored pivots a step reuses, the
// MA48 controls the Command file sets, the agreement of an old LU file with
// the chosen kernel, and the checks between passes (their 8-byte sums and the
// boundaries of the variation warning).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "classic/factorisation.h"
#include "classic/kysim.h"
#include "classic/kysim_state.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/units.h"
#include "lu/step_records.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "startup/command_file_options.h"
#include "tests/base/stop_capture.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/layer_reset.h"
#include "tests/support/manual_table.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace flow_test {

namespace fs = std::filesystem;

// ---- keep-adding policy

TEST(FlowPolicy, KeepAddingFollowsTheAnswerThenMemorySharing) {
    // The first three fields are the arguments of keep_adding_policy in call order. The answer is
    // three characters wide, padded with blanks, so a blank answer stands for a missing statement
    // and "no " must be recognised with its padding.
    struct flow_policy_case {
        bool rupiv;
        std::string answer;
        bool nzshm;
        bool expected;
    };
    const std::vector<flow_policy_case> cases = {
        // Without reuse of pivots ("NRP = YES ;") never, whatever the answer.
        {false, "yes", false, false},
        {false, "   ", false, false},
        // A whole answer decides, trailing blanks ignored.
        {true, "no ", false, false},
        {true, "no ", true, false},
        {true, "yes", true, true},
        {true, "yes", false, true},
        // No statement: on unless memory sharing is on.
        {true, "   ", false, true},
        {true, "   ", true, false},
        // Only whole answers count: anything else is no statement.
        {true, "n  ", false, true},
        {true, "ye ", true, false},
    };
    for (const flow_policy_case& c : cases) {
        // Puts the inputs into the failure text, with the answer in quotes so that its trailing
        // blanks can be seen.
        SCOPED_TRACE(std::to_string(c.rupiv) + " '" + c.answer + "' " + std::to_string(c.nzshm));
        EXPECT_EQ(classic::keep_adding_policy(c.rupiv, c.answer, c.nzshm), c.expected);
    }
}

// ---- which stored pivots a step reuses

class FlowPivots : public ::testing::Test {
protected:
    // The pivot choice is written to classic::kysim_kept, which outlives a single test, so the
    // solver is reset on both sides of each one. TearDown also resets the step records because the
    // test writes piv2lh2valid there.
    void SetUp() override { classic::reset_classic_solver(); }
    void TearDown() override {
        classic::reset_classic_solver();
        lu::reset_step_records();
    }
};

TEST_F(FlowPivots, RedirectionAtTheFirstStepAndAtStepTwoOfALaterCalculation) {
    // A row holds the step handed in, the validity flag before the call, and the state expected
    // after it. The labels are four characters wide, so "LH1 " and "LH2 " carry a trailing blank
    // that the comparison needs.
    struct flow_pivot_case {
        const char* what;
        classic::pivot_source_step step;
        bool valid_before;
        std::string pivath, lhsath;
        std::int32_t lhsnzpivot;
        bool valid_after;
    };
    // What the previous step left: its own pivots.
    const auto step = [](auto change) {
        // The base is step 2 of calculation 2 out of 3, with reuse of pivots on and MA48 as the
        // kernel. A row's lambda changes just the fields its description is about, so an empty
        // lambda gives the plain case of a later calculation.
        classic::pivot_source_step p;
        p.rupiv = true;
        p.use48 = true;
        p.kstepa = 2;
        p.kmstsl = 2;
        p.nmstsl = 3;
        p.ksinta = 1;
        // Differs from the 40 seeded before each call, so the count tells where it came from: 11
        // means it was taken from the first step, 40 that the call left it alone.
        p.lhsnz1 = 11;
        change(p);
        return p;
    };
    const std::vector<flow_pivot_case> cases = {
        {"first step of the simulation: nothing stored yet",
         step([](auto& p) { p.kstepa = 1; p.kmstsl = 1; }), true, "????", "????", 40, false},
        {"first step under automatic accuracy alone", step([](auto& p) { p.rupiv = false; p.autacc = true; p.kstepa = 1; p.kmstsl = 1; }),
         true, "????", "????", 40, false},
        {"neither reuse nor automatic accuracy: untouched",
         step([](auto& p) { p.rupiv = false; p.kstepa = 1; p.kmstsl = 1; }), true, "PIV2", "LH2 ", 40, true},
        {"step 2 of a later calculation without keep-adding: the first step's",
         step([](auto&) {}), true, "PIV1", "LH1 ", 11, true},
        {"the same with DEBG(160) and keep-adding", step([](auto& p) { p.keepadding = true; p.debg160 = 1; }),
         true, "PIV1", "LH1 ", 11, true},
        {"MA28: the first step's, its count untouched", step([](auto& p) { p.use48 = false; p.keepadding = true; }),
         true, "PIV1", "LH1 ", 40, true},
        {"keep-adding: the first step's, as a servant takes them", step([](auto& p) { p.keepadding = true; }),
         true, "PIV1", "LH1 ", 11, true},
        {"keep-adding, first step of a later subinterval: the first step's pattern",
         step([](auto& p) { p.keepadding = true; p.kstepa = 1; p.kmstsl = 1; p.ksinta = 2; }), true, "PIV1",
         "LH1 ", 11, true},
        {"first step of a redone subinterval, its LU from the pivot work file: untouched",
         step([](auto& p) { p.keepadding = true; p.kstepa = 1; p.kmstsl = 1; p.ksinta = 2; p.rustp1 = true; }),
         true, "PIV2", "LH2 ", 40, true},
        {"MA28, first step of a later subinterval: untouched",
         step([](auto& p) { p.use48 = false; p.kstepa = 1; p.kmstsl = 1; p.ksinta = 2; }), true, "PIV2", "LH2 ",
         40, true},
        {"keep-adding, redone subinterval, PIV2 not valid: the first step's",
         step([](auto& p) { p.keepadding = true; p.rustp1 = true; p.kmstsl = 1; }), false, "PIV1", "LH1 ", 11,
         false},
        {"keep-adding, redone subinterval, PIV2 valid: the previous step's",
         step([](auto& p) { p.keepadding = true; p.rustp1 = true; p.kmstsl = 1; }), true, "PIV2", "LH2 ", 40,
         true},
        {"keep-adding, likeserv1 in the last calculation",
         step([](auto& p) { p.keepadding = true; p.likeserv1 = true; p.kmstsl = 3; }), true, "PIV1", "LH1 ", 11,
         true},
        {"keep-adding, likeserv1 before the last calculation: the first step's, without a word",
         step([](auto& p) { p.keepadding = true; p.likeserv1 = true; }), true, "PIV1", "LH1 ", 11, true},
        {"keep-adding, likeserv2", step([](auto& p) { p.keepadding = true; p.likeserv2 = true; }), true, "PIV1",
         "LH1 ", 11, true},
        {"step 3 of a later calculation: the previous step's", step([](auto& p) { p.kstepa = 3; }), true, "PIV2",
         "LH2 ", 40, true},
        {"step 2 of the first calculation: the previous step's", step([](auto& p) { p.kmstsl = 1; }), true,
         "PIV2", "LH2 ", 40, true},
    };
    for (const flow_pivot_case& c : cases) {
        SCOPED_TRACE(c.what);
        // choose_pivots_to_reuse changes these kept values in place, so they are seeded again for
        // each row; otherwise a row would start from the answer of the row before. The seed
        // describes the previous step's pivots, so "PIV2" afterwards means no redirection took
        // place.
        classic::kysim_kept.pivath = "PIV2";
        classic::kysim_kept.lhsath = "LH2 ";
        classic::kysim_kept.lhsnzpivot = 40;
        lu::kypiv2lh2.piv2lh2valid = c.valid_before;
        const stop_capture::Stop s = stop_capture::stop_of([&] { classic::choose_pivots_to_reuse(c.step); });
        // An exit code of -1 means that the captured call returned without stopping the program.
        // None of these choices may stop the run, not even the row that starts with PIV2 marked as
        // not valid.
        EXPECT_EQ(s.exit_code, -1);
        EXPECT_EQ(classic::kysim_kept.pivath, c.pivath);
        EXPECT_EQ(classic::kysim_kept.lhsath, c.lhsath);
        EXPECT_EQ(classic::kysim_kept.lhsnzpivot, c.lhsnzpivot);
        EXPECT_EQ(lu::kypiv2lh2.piv2lh2valid, c.valid_after);
        // The message belongs to likeserv1 in the last calculation, or to likeserv2 in any. With
        // nmstsl = 3, likeserv1 at kmstsl = 3 prints it, while at kmstsl = 2 the same redirection
        // to PIV1 is silent.
        const bool says = (c.step.likeserv1 && c.step.kmstsl == c.step.nmstsl) || c.step.likeserv2;
        // Compares two truth values, so the row fails both when an expected message is missing and
        // when one appears without cause.
        EXPECT_EQ(s.out.find("set so starting this KMSTSL at PIV1, LH1") != std::string::npos,
                  says && c.pivath == "PIV1")
            << s.out;
    }
}

// ---- MA48 controls

TEST(FlowControls, MarkowitzPivotsAndDebugOption140) {
    // All four combinations are run, which shows that each setting moves its own control and
    // leaves the other's alone: Markowitz pivots change icntl(4), the debug option changes
    // cntl(1).
    for (const bool markowitz : {false, true}) {
        for (const bool debg140 : {false, true}) {
            SCOPED_TRACE(std::to_string(markowitz) + std::to_string(debg140));
            startup::cmf_options.markowitzpivots = markowitz;
            // DEBG is indexed from 0 while the options are numbered from 1, so option 140 is
            // element 139.
            base::kydebg.DEBG[139] = debg140 ? 1 : 0;
            // A new call object for each combination, so that no control set in the previous round
            // can satisfy the checks of this one.
            classic::kysim_call c;
            classic::kysim_ma48_controls(c);
            // The defaults but for the two settings: 3 the restricted search.
            EXPECT_EQ(c.icntl(4), markowitz ? 0 : 3);
            // icntl(5) and cntl(2) are expected to be the same in all four rounds.
            EXPECT_EQ(c.icntl(5), 128);
            EXPECT_FLOAT_EQ(c.cntl(1), debg140 ? 1.0F : 0.4F);
            EXPECT_FLOAT_EQ(c.cntl(2), 0.1F);
        }
    }
    // Both settings are globals that later tests in the same process would see. The checks above
    // are EXPECT and not ASSERT, so a failed one still lets control reach these two lines.
    startup::cmf_options.markowitzpivots = false;
    base::kydebg.DEBG[139] = 0;
}

// ---- checks between passes

class FlowPassChecks : public ::testing::Test {
protected:
    // Builds the least state that kysim_pass_checks is given here: one column of three zero
    // solution values, the arguments and the pass state. The call object holds pointers to args_
    // and pass_, which belong to the fixture and so last as long as c_ does.
    void SetUp() override {
        test_support::install_manual_table();
        // Clears whatever arrays an earlier test left before cumcol is allocated with this
        // fixture's own shape, three rows by one column.
        memory::reset_jwinc5();
        ASSERT_TRUE(memory::jwinc5.cumcol.allocate({3, 1}, 0.0F));
        args_.kstepa = 2;
        args_.newtan = 'u';
        c_.args = &args_;
        c_.pass = &pass_;
    }
    void TearDown() override { memory::reset_jwinc5(); }
    equations::kyeqb_arguments args_;
    equations::kyeqb_pass_state pass_;
    classic::kysim_call c_;
};

// The new sum is compared with the previous one, 10. Half and double are the limits and both still
// pass: 5.0 and 20.0 are quiet, 4.9 and 20.1 warn.
TEST_F(FlowPassChecks, VariationWarningBoundaries) {
    struct flow_variation_case {
        float curas;
        bool warns;
    };
    for (const flow_variation_case v : {flow_variation_case{4.9F, true}, {5.0F, false}, {20.0F, false},
                                        {20.1F, true}}) {
        SCOPED_TRACE(v.curas);
        c_.n = 1;
        // The value is stored with a minus sign, so the expected sum comes out positive just when
        // absolute values are taken.
        memory::jwinc5.cumcol(1, 1) = -v.curas;
        // Set inside the loop because the call replaces it with the new sum, which the last check
        // of the loop confirms. Left outside, the second case would be measured against 4.9
        // instead of 10.
        float prevas = 10.0F;
        std::string errmes;
        const stop_capture::Stop s = stop_capture::stop_of([&] { classic::kysim_pass_checks(c_, prevas, errmes); });
        EXPECT_EQ(s.exit_code, -1) << s.message << s.out;
        // The warning comes back in errmes with the prefix "W-" and is also printed, but the run
        // goes on: the exit code stays -1 whether or not it warns.
        EXPECT_EQ(errmes == "W-Variation in solutions between passes", v.warns) << errmes;
        EXPECT_EQ(s.out.find("%WARNING. Variation in endogenous values") != std::string::npos, v.warns);
        EXPECT_EQ(prevas, v.curas);
    }
}

// The sum of absolute values is formed in 8-byte reals: 2^24 + 1 + 1 keeps
// both ones (a 4-byte sum would lose each of them).
TEST_F(FlowPassChecks, SumOfAbsoluteValuesInEightBytes) {
    c_.n = 3;
    memory::jwinc5.cumcol(1, 1) = 16777216.0F;
    // The negative one tests the absolute value as well. A signed sum would give 2^24 - 1 + 1 =
    // 16777216, not the expected 16777218.
    memory::jwinc5.cumcol(2, 1) = -1.0F;
    memory::jwinc5.cumcol(3, 1) = 1.0F;
    // Equal to the largest term, so the new sum is almost the same as the previous one and stays
    // far from the limits of the variation warning.
    float prevas = 16777216.0F;
    std::string errmes;
    const stop_capture::Stop s = stop_capture::stop_of([&] { classic::kysim_pass_checks(c_, prevas, errmes); });
    EXPECT_EQ(s.exit_code, -1);
    // 16777218 is even and so still exact in a 4-byte real above 2^24. Storing the 8-byte sum back
    // into prevas therefore loses nothing, and an exact comparison is right.
    EXPECT_EQ(prevas, 16777218.0F);
}

// ---- the old LU file and the chosen kernel

// LU files written by the toy's classic runs, with MA48 and with MA28.
class FlowOldLuFile : public ::testing::Test {
protected:
    // Runs once for the whole suite, since it starts the toy program twice. The tests share the
    // two LU files through dir_ and open them as "old"; TearDownTestSuite deletes the object that
    // holds the directory.
    static void SetUpTestSuite() {
        dir_ = new test_support::temp_dir("flow-lu");
        ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
        fs::copy_file(toy_e2e::example("toydata.har"), dir_->path() / "toydata.har");
        // The two runs differ in their file names and in the statement "M28 = yes ;". Without it
        // the run uses MA48, so the first pair leaves the extra text empty.
        for (const auto& [name, extra] : {std::pair<std::string, std::string>{"ma48", ""}, {"ma28", "M28 = yes ;\n"}}) {
            // The name after "save LU file" decides where the result goes: the tests later open it
            // in the same directory as the name followed by ".lu4".
            dir_->write(name + ".cmf",
                        "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = " + name +
                            ".har ;\nverbal description = lu file ;\nmethod = johansen ;\nZelvaroLU = no ;\n" +
                            extra + "exogenous p_X ;\nrest endogenous ;\nshock p_X = 3 4 ;\nsave LU file " + name +
                            " ;\n");
            // The program is run with the temporary directory as its working directory, so the
            // plain file names in the Command file resolve there and its output stays out of the
            // source tree.
            const test_support::program_result r = test_support::run_program(
                {toy_e2e::toy_built(), "-cmf", name + ".cmf"}, dir_->path().string());
            ASSERT_TRUE(r.started) << r.failure;
            ASSERT_EQ(r.exit_status, 0) << r.out;
            // A normal exit alone does not show that an LU file was saved, so the line that
            // announces it is required too.
            ASSERT_TRUE(e2e::has(r.out, " New LU file is")) << r.out;
        }
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        test_support::reset_layers_below_the_tables();
        test_support::register_io_layers_in_batch_mode();
    }
    // The tests raise luop by hand when they open an LU file, and agree leaves it raised, so it is
    // lowered here before the layers are reset.
    void TearDown() override {
        files::kylg1.luop = false;
        test_support::reset_layers_below_the_tables();
    }
    // Checks the agreement of the named LU file with a run of the chosen kernel.
    stop_capture::Stop agree(const std::string& name, bool use28, bool& scaleq) {
        int unit = 0;
        std::string errmes;
        files::zvunit("new", unit, errmes);
        bool ok = false;
        files::opflpn(unit, (dir_->path() / (name + ".lu4")).string(), "old", "unformatted", ok, errmes);
        EXPECT_TRUE(ok) << errmes;
        files::kyun1.envun = unit;
        files::kylg1.luop = true;
        equations::kyeqb_arguments a;
        a.scaleq = scaleq;
        // The kernel is held in two places, use48 in the arguments and use28 in the call. They
        // have to be opposites, or the step would contradict itself.
        a.use48 = !use28;
        classic::kysim_call c;
        c.args = &a;
        c.use28 = use28;
        const stop_capture::Stop s = stop_capture::stop_of([&] { classic::kysim_old_lu_agreement(c, errmes); });
        // Copied back even after a stop, when it holds whatever the check had set by then.
        scaleq = a.scaleq;
        // A stop has closed the run's files already.
        if (s.exit_code == -1) {
            // The file is closed before its unit number is given back, so the number cannot be
            // handed out again while the file is still open on it.
            files::clseq(unit, "keep", errmes);
            files::zvunit("end", unit, errmes);
        }
        return s;
    }
    static test_support::temp_dir* dir_;
};
test_support::temp_dir* FlowOldLuFile::dir_ = nullptr;

// Each file is offered to the other kernel. The stop has exit code 1, and the advice must fit the
// direction: remove "M28 = yes ;" for a file from MA48, add it for one from MA28.
TEST_F(FlowOldLuFile, AKernelOtherThanTheFilesStopsWithAdvice) {
    struct flow_lu_case {
        std::string file;
        bool use28;
        std::vector<std::string> lines;
        std::string stop;
    };
    const std::vector<flow_lu_case> cases = {
        {"ma48",
         true,
         {" %% Old LU file comes from MA48. So please remove", " \"M28 = yes ;\" from your Command file and rerun this."},
         "E-LU from MA48 but asked to use MA28"},
        {"ma28",
         false,
         {" %% Old LU file comes from MA28. So please add", " \"M28 = yes ;\" to your Command file and rerun this."},
         "E-LU from MA28 but asked to use MA48"},
    };
    for (const flow_lu_case& c : cases) {
        SCOPED_TRACE(c.file);
        // No scaling is asked for, so the kernel is the disagreement these cases are about.
        bool scaleq = false;
        const stop_capture::Stop s = agree(c.file, c.use28, scaleq);
        EXPECT_EQ(s.exit_code, 1) << s.out;
        EXPECT_EQ(s.message, c.stop);
        for (const std::string& line : c.lines) EXPECT_NE(s.out.find(line), std::string::npos) << line << "\n" << s.out;
    }
}

// The file's own kernel goes on; the unscaled file makes a run that asked
// for scaling go without it, with the line that says so.
TEST_F(FlowOldLuFile, TheFilesKernelGoesOnAndTakesItsScaling) {
    for (const auto& [file, use28] : {std::pair<std::string, bool>{"ma48", false}, {"ma28", true}}) {
        for (const bool asked : {false, true}) {
            SCOPED_TRACE(file + std::to_string(asked));
            bool scaleq = asked;
            const stop_capture::Stop s = agree(file, use28, scaleq);
            EXPECT_EQ(s.exit_code, -1) << s.message << s.out;
            // Holds in both rounds: a run that asked for scaling has it switched off, and a run
            // that did not stays without it. The printed line is expected just in the first
            // situation, where something changed.
            EXPECT_FALSE(scaleq);
            EXPECT_EQ(s.out.find("(Will not scale the equations since this happened when producing the LU file.)") !=
                          std::string::npos,
                      asked)
                << s.out;
        }
    }
}

}  // namespace flow_test

namespace flow_test {

// ---- the MA28 copy of the LHS at the top of the store

class FlowMa28Copy : public ::testing::Test {
protected:
    // The store of LHS nonzeros is shared by the whole process, so it is emptied before and after
    // each test. Tests then call store() to give it the capacities they need.
    void SetUp() override {
        test_support::install_manual_table();
        memory::reset_lhs_nonzeros();
        c_.args = &args_;
        c_.pass = &pass_;
    }
    void TearDown() override { memory::reset_lhs_nonzeros(); }
    // The store with capacities mmnz (eqrow), mmnz1 (eqcoef), mmnz2 (eqcol)
    // holding lhnzor entries k = 1.. of value 10k, row 100 + k, column 200 + k.
    void store(std::int32_t mmnz, std::int32_t mmnz1, std::int32_t mmnz2, std::int32_t lhnzor) {
        std::string errmes;
        // The request depends on whether the store already has a coefficient array: "p" when it is
        // empty, "d" when arrays from an earlier call are there.
        memory::kymnz.allmnz2(memory::kymnz.eqcoef().empty() ? "p" : "d", mmnz, mmnz1, mmnz2, errmes);
        // errmes may hold a message that is no error, so just a text beginning with "E" counts as
        // failure. The ASSERT leaves this helper alone; the calling test carries on after it.
        ASSERT_TRUE(errmes.empty() || errmes[0] != 'E') << errmes;
        for (std::int32_t k = 1; k <= lhnzor; ++k) {
            // Entries are numbered from 1 and the arrays from 0, hence k - 1. Values, rows and
            // columns lie in separate ranges (10, 101, 201 for k = 1), so an entry copied into the
            // wrong array or position shows up.
            memory::kymnz.eqcoef()[static_cast<std::size_t>(k - 1)] = 10.0F * static_cast<float>(k);
            memory::kymnz.eqrow()[static_cast<std::size_t>(k - 1)] = 100 + k;
            memory::kymnz.eqcol()[static_cast<std::size_t>(k - 1)] = 200 + k;
        }
        c_.lhnzor = c_.lhsnz = lhnzor;
    }
    equations::kyeqb_arguments args_;
    equations::kyeqb_pass_state pass_;
    classic::kysim_call c_;
};

TEST_F(FlowMa28Copy, TheStoresSizesMustHoldTheCopyBelowMa28sRoom) {
    // Each row breaks one rule and keeps the other. With 11 entries, 2 * 11 = 22 exceeds MMNZ = 20
    // while MMNZ1 = 20 is below MMNZ2 = 40; with 5 entries, 10 fits into 20 but MMNZ1 = 30 exceeds
    // MMNZ2 = 25.
    struct flow_copy_case {
        const char* what;
        std::int32_t mmnz, mmnz1, mmnz2, lhnzor;
        std::string stop;
        std::string line;
    };
    const std::vector<flow_copy_case> cases = {
        {"MMNZ below twice the entries", 20, 20, 40, 11, "E-Parameter value problem",
         "(Current value is 20 but should be at least 22.)"},
        {"MMNZ1 above MMNZ2", 20, 30, 25, 5, "E-MMNZ1,MMNZ2 problem (MA28) case",
         "MMNZ1=30, MMNZ2=25. Expect MMNZ2 >= MMNZ1."},
    };
    for (const flow_copy_case& k : cases) {
        SCOPED_TRACE(k.what);
        memory::reset_lhs_nonzeros();
        store(k.mmnz, k.mmnz1, k.mmnz2, k.lhnzor);
        std::string errmes;
        const stop_capture::Stop s = stop_capture::stop_of([&] { classic::kysim_ma28_lhs_copy(c_, errmes); });
        // These stops carry exit code 4, unlike the code 1 of a disagreement with an LU file.
        EXPECT_EQ(s.exit_code, 4) << s.out;
        EXPECT_EQ(s.message, k.stop);
        if (!k.line.empty()) { EXPECT_NE(s.out.find(k.line), std::string::npos) << s.out; }
    }
}

// The copy ends at the top of each array; without refinement and the
// accuracy check there is none and its starts lie past the store.
TEST_F(FlowMa28Copy, TheCopySitsAtTheTopOfEachArray) {
    store(20, 24, 30, 6);
    std::string errmes;
    ASSERT_TRUE(classic::kysim_ma28_lhs_copy(c_, errmes)) << errmes;
    // The start is counted from 1: capacity less entries plus one. The coefficients give 24 - 6 +
    // 1 = 19, and the rows, whose array is smaller, give 20 - 6 + 1 = 15.
    EXPECT_EQ(c_.lhscst, 19);
    EXPECT_EQ(c_.lhsrst, 15);
    for (std::int32_t k = 1; k <= 6; ++k) {
        EXPECT_EQ(memory::kymnz.eqcoef()[static_cast<std::size_t>(18 + k - 1)], 10.0F * static_cast<float>(k));
        // The columns start at the same index as the coefficients, 18 from zero, although their
        // array has room for 30. They share lhscst, which is why MMNZ2 must not be smaller than
        // MMNZ1; the rows go by lhsrst.
        EXPECT_EQ(memory::kymnz.eqcol()[static_cast<std::size_t>(18 + k - 1)], 200 + k);
        EXPECT_EQ(memory::kymnz.eqrow()[static_cast<std::size_t>(14 + k - 1)], 100 + k);
        // The entries themselves stay where MA28 takes them from.
        EXPECT_EQ(memory::kymnz.eqrow()[static_cast<std::size_t>(k - 1)], 100 + k);
    }
    // With both uses of the copy switched off, the starts become capacity plus one, 24 + 1 = 25
    // and 20 + 1 = 21, so no room at the top is taken.
    pass_.itref = false;
    pass_.wrnens = false;
    ASSERT_TRUE(classic::kysim_ma28_lhs_copy(c_, errmes)) << errmes;
    EXPECT_EQ(c_.lhscst, 25);
    EXPECT_EQ(c_.lhsrst, 21);
}

}  // namespace flow_test

namespace flow_test {

// The old LU file's decomposition is read only for the LHS it was made from:
// the count of LHS entries the step hands it (9 on the toy's closure) is
// checked against the file's.
TEST_F(FlowOldLuFile, TheDecompositionIsReadForTheLhsCountItWasMadeFrom) {
    // The first case hands in the file's own count of 9 and goes on; the second hands in 8 and
    // must stop with exit code 1.
    struct flow_read_case {
        std::int32_t lhsnz;
        int exit_code;
        std::string stop;
    };
    for (const flow_read_case& k : {flow_read_case{9, -1, ""}, {8, 1, "E-LHSNZ mismatch on LU file"}}) {
        SCOPED_TRACE(k.lhsnz);
        memory::reset_lhs_nonzeros();
        memory::reset_jwinc5();
        std::string errmes;
        memory::kymnz.allmnz2("p", 100, 100, 100, errmes);
        auto& v = memory::jwinc5;
        // Comes to 47 for the toy's order of 5. It has to be set before the next line, which takes
        // it as the length of ikeep1, and the 5 must agree with c.n below.
        v.dkeep1 = 6 * 5 + 2 + 3 * 5;
        v.ikeep1.allocate(v.dkeep1, 0);
        v.rscal.allocate(5, 0.0F);
        v.cscal.allocate(5, 0.0F);
        int unit = 0;
        files::zvunit("new", unit, errmes);
        bool ok = false;
        files::opflpn(unit, (dir_->path() / "ma48.lu4").string(), "old", "unformatted", ok, errmes);
        ASSERT_TRUE(ok) << errmes;
        files::kyun1.envun = unit;
        files::kylg1.luop = true;
        equations::kyeqb_arguments a;
        equations::kyeqb_pass_state pass;
        pass.usoebc = true;
        pass.rupiv = false;
        classic::kysim_call c;
        c.args = &a;
        c.pass = &pass;
        c.n = 5;
        c.lhsnz = c.lhnzor = k.lhsnz;
        c.lhscst = c.lhsrst = 1;
        // Starts as error, so that the later check for done can pass just when the call really
        // returned that outcome.
        classic::lu_outcome r = classic::lu_outcome::error;
        const stop_capture::Stop s =
            stop_capture::stop_of([&] { r = classic::kysim_lu_from_old_file(c, errmes); });
        EXPECT_EQ(s.exit_code, k.exit_code) << s.message << s.out;
        if (k.exit_code == -1) {
            EXPECT_EQ(r, classic::lu_outcome::done);
            EXPECT_TRUE(c.uselu);
            // Without automatic accuracy the file is closed once read.
            EXPECT_FALSE(files::kylg1.luop);
            // The reader has already closed the file, so the unit number is given back without a
            // call to clseq.
            files::zvunit("end", unit, errmes);
        } else {
            EXPECT_EQ(s.message, k.stop);
            EXPECT_NE(s.out.find("Cannot use this LU file since the number of LHS nonzeros"), std::string::npos)
                << s.out;
        }
    }
    memory::reset_lhs_nonzeros();
}

}  // namespace flow_test

namespace flow_test {

// Under automatic accuracy the first step's whole MA28 decomposition goes to
// the pivot work file with the LHS copy that refinement needs; a redone
// subinterval reads both back: the factors where MA28 left them, the copy at
// the top of the store.
TEST_F(FlowMa28Copy, TheWholeFirstStepKeepsTheLhsCopyForARedo) {
    test_support::temp_dir dir("flow-pwk");
    // This fixture prepares the LHS store but not the file layers, so the test that writes a work
    // file resets and registers them itself.
    test_support::reset_layers_below_the_tables();
    test_support::register_io_layers_in_batch_mode();
    // A 3 x 3 LHS: 2 1 0 / 0 3 1 / 1 0 4, by columns.
    const std::vector<float> value{2.0F, 1.0F, 1.0F, 3.0F, 1.0F, 4.0F};
    // Entry k lies at (row[k], col[k]): the second value, 1, is at row 3, column 1. Indices count
    // from 1, as MA28 expects them.
    const std::vector<int> row{1, 3, 1, 2, 2, 3};
    const std::vector<int> col{1, 1, 2, 2, 3, 3};
    // Called for its capacities of 60 and its count of 6. The placeholder entries it writes are
    // replaced by the real matrix in the loop below.
    store(60, 60, 60, 6);
    for (std::size_t k = 0; k < value.size(); ++k) {
        memory::kymnz.eqcoef()[k] = value[k];
        memory::kymnz.eqrow()[k] = row[k];
        memory::kymnz.eqcol()[k] = col[k];
    }
    auto& v = memory::jwinc5;
    memory::reset_jwinc5();
    // The work arrays are sized as multiples of the order 3, so they must grow with c_.n if the
    // matrix is ever enlarged.
    v.ikeep1.allocate(5 * 3, 0);
    v.iww.allocate(9 * 3, 0);
    v.simrw.allocate(5 * 3, 0.0F);
    v.rscal.allocate(3, 0.0F);
    v.cscal.allocate(3, 0.0F);
    args_.use48 = false;
    args_.autacc = true;
    pass_.rupiv = false;
    c_.n = 3;
    c_.use28 = true;
    c_.nd28a = true;
    c_.veryfirststep = true;
    std::string errmes;
    // Must come before the factorisation, which leaves its factors at the front of the same store
    // where the entries were. The copy at the top is what survives of the original LHS.
    ASSERT_TRUE(classic::kysim_ma28_lhs_copy(c_, errmes)) << errmes;
    const stop_capture::Stop f = stop_capture::stop_of([&] {
        EXPECT_EQ(classic::kysim_ma28_factorise(c_, errmes), classic::lu_outcome::done);
    });
    ASSERT_EQ(f.exit_code, -1) << f.message << f.out;
    ASSERT_TRUE(c_.us28a);
    // Taken as the number of leading elements of eqcoef that hold the factors. It is saved with
    // them and with ikeep1, as the reference for what the redo reads back.
    const std::int32_t nfact = c_.idisp[1];
    ASSERT_GT(nfact, 0);
    const std::vector<float> factors(memory::kymnz.eqcoef().begin(), memory::kymnz.eqcoef().begin() + nfact);
    const std::vector<int> keep(v.ikeep1.values().begin(), v.ikeep1.values().end());

    int unit = 0;
    files::zvunit("new", unit, errmes);
    bool ok = false;
    files::opflpn(unit, (dir.path() / "flow.pwk").string(), "new", "unformatted", ok, errmes);
    ASSERT_TRUE(ok) << errmes;
    // The writer and the reader find the work file through this global unit number, so it is set
    // before the first of them runs.
    files::kyun1.pwkun = unit;
    const stop_capture::Stop w = stop_capture::stop_of([&] { classic::kysim_write_ma28_pivots(c_, errmes); });
    ASSERT_EQ(w.exit_code, -1) << w.message << w.out;
    // Writing the first step's decomposition also makes it the current source of pivots.
    EXPECT_EQ(classic::kysim_kept.pivath, "PIV1");

    // Everything the decomposition and the copy are held in overwritten.
    std::fill(memory::kymnz.eqcoef().begin(), memory::kymnz.eqcoef().end(), -7.0F);
    // No value, row or column of the matrix is -7, so the comparisons of the copy below can
    // succeed just if the data was read back from the file.
    std::fill(memory::kymnz.eqrow().begin(), memory::kymnz.eqrow().end(), -7);
    std::fill(memory::kymnz.eqcol().begin(), memory::kymnz.eqcol().end(), -7);
    std::fill(v.ikeep1.values().begin(), v.ikeep1.values().end(), -7);
    // A new call object that is given nothing but the arguments, the pass state, the order and the
    // kernel. The positions in idisp, the count of entries and the starts of the copy must all be
    // supplied by the read.
    classic::kysim_call redo;
    redo.args = &args_;
    redo.pass = &pass_;
    redo.n = 3;
    redo.use28 = true;
    const stop_capture::Stop r = stop_capture::stop_of([&] { classic::kysim_lu_from_pwk(redo, errmes); });
    ASSERT_EQ(r.exit_code, -1) << r.message << r.out;
    EXPECT_NE(r.out.find(" (Read LU decomposition from PWK file.)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" (Read LHS from PWK file.)"), std::string::npos) << r.out;
    EXPECT_EQ(redo.idisp[1], nfact);
    for (std::int32_t k = 0; k < nfact; ++k) EXPECT_EQ(memory::kymnz.eqcoef()[static_cast<std::size_t>(k)], factors[k]) << k;
    EXPECT_EQ(std::vector<int>(v.ikeep1.values().begin(), v.ikeep1.values().end()), keep);
    ASSERT_EQ(redo.lhsnz, 6);
    // 60 - 6 + 1 = 55. Both starts agree here because the capacities are equal, and the loop below
    // uses 54 as the same place counted from 0.
    EXPECT_EQ(redo.lhscst, 55);
    EXPECT_EQ(redo.lhsrst, 55);
    for (std::size_t k = 0; k < value.size(); ++k) {
        EXPECT_EQ(memory::kymnz.eqcoef()[54 + k], value[k]) << k;
        EXPECT_EQ(memory::kymnz.eqcol()[54 + k], col[k]) << k;
        EXPECT_EQ(memory::kymnz.eqrow()[54 + k], row[k]) << k;
    }
    // The file is closed before its unit is released, and the solver is reset because the write
    // changed its kept pivot labels, which a later test would otherwise inherit.
    files::clseq(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);
    memory::reset_jwinc5();
    classic::reset_classic_solver();
    test_support::reset_layers_below_the_tables();
}

}  // namespace flow_test
