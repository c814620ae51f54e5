// The XAC, Display and work files of a run, opened from real Command files.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "base/kybas1.h"
#include "files/file_names.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "tests/run_files/run_file_opening_fixture.h"

namespace {

using run_file_opening_test::Outcome;
using ::testing::HasSubstr;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class WorkFilesOpening : public run_file_opening_test::RunFileOpening {};

// ---- Which work files a simulation opens -------------------------------------------

TEST_F(WorkFilesOpening, SimulationWorkFilesFollowTheMethodAndSettings) {
    // One run with its expected files. adjust changes the arguments or the global switches before
    // the names are prepared, and nullptr means no change. present and absent come on top of the
    // files in always, which every case must have.
    struct Case {
        std::string name;
        std::string cmf;
        std::function<void(run_files::kyondf_arguments&)> adjust;
        std::vector<std::string> present;
        std::vector<std::string> absent;
        int nsint;  // after the routine
    };
    const std::vector<std::string> always{"sim.swk", "sim.pwk", "sim.rdt", "sim-assert-arith-fail.har"};
    // Debug options count from 1 and DEBG from 0, so option 74 is DEBG[73]. Automatic accuracy
    // ends with two subintervals although no statement asks for them. Subtotals alone bring the
    // ENS file; the PNS file also needs more than one subinterval, which is why sim.pn0 is present
    // with "subintervals = 2" and absent with a single euler calculation.
    const Case cases[] = {
        {"euler, one subinterval", "method = euler ;\nsteps = 3 ;\n", nullptr, always,
         {"sim.dwk", "sim.iwk", "sim.aal", "sim.ewk", "sim.uwk", "sim.pn0", "sim.en0", "sim.xac", "sim.css"}, 1},
        {"gragg adds the DWK file", "method = gragg ;\nsteps = 4 ;\n", nullptr, {"sim.dwk"}, {"sim.iwk", "sim.aal"}, 1},
        {"automatic accuracy adds IWK, EWK and an empty AAL", "automatic accuracy = yes ;\n", nullptr,
         {"sim.dwk", "sim.iwk", "sim.ewk", "sim.aal"}, {}, 2},
        {"debug option 74 keeps the EWK file closed under automatic accuracy", "automatic accuracy = yes ;\n",
         [](auto&) { base::kydebg.DEBG[73] = 1; }, {"sim.iwk"}, {"sim.ewk"}, 2},
        {"the EWK file when needed", "method = euler ;\nsteps = 3 ;\n", [](auto& a) { a.ndewk = true; },
         {"sim.ewk"}, {}, 1},
        {"subtotals and two subintervals: PNS and ENS", "steps = 2 4 ;\nsubintervals = 2 ;\n",
         [](auto& a) { a.nsubto = 1; }, {"sim.pn0", "sim.en0", "sim.iwk"}, {}, 2},
        {"subtotals and one subinterval: only ENS", "method = euler ;\nsteps = 3 ;\n",
         [](auto& a) { a.nsubto = 1; }, {"sim.en0"}, {"sim.pn0"}, 1},
        {"the E2K file takes the Command file's root", "method = euler ;\nsteps = 3 ;\n",
         [](auto&) { run_files::opened_run_files.use2un = true; }, {"sim.e2k"}, {}, 1},
        {"complementarities add the Current Step Subtotals file", "method = euler ;\nsteps = 3 ;\n",
         [](auto& a) { a.pgdocp = true; }, {"sim.css"}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before adjust, because some of the lambdas write to shared globals, a debug switch
        // or use2un, and not to the arguments. Those values have to be in place when
        // prepare_and_open runs.
        start_case();
        run_files::kyondf_arguments a = simulation();
        if (c.adjust) c.adjust(a);
        const Outcome o = prepare_and_open(c.cmf, a);
        ASSERT_FALSE(o.stopped()) << o.out;
        for (const std::string& f : always) EXPECT_TRUE(exists(f)) << f;
        for (const std::string& f : c.present) EXPECT_TRUE(exists(f)) << f;
        for (const std::string& f : c.absent) EXPECT_FALSE(exists(f)) << f;
        // The count is handed back through the arguments, so the same object that went in is
        // checked here.
        EXPECT_EQ(a.ms.nsint, c.nsint);
        EXPECT_TRUE(files::kylg1.swkop && files::kylg1.pwkop);
        EXPECT_TRUE(run_files::opened_run_files.rdtop);
        EXPECT_TRUE(base::kybas1.assertfailopen);
        EXPECT_EQ(base::kybas1.assertfailfilename, "sim-assert-arith-fail.har");
        // These names are set in every case, also where the file itself is not opened. A name
        // therefore does not show that a file is in use; the flags checked next do.
        EXPECT_EQ(base::kybas1.ewkfil, "sim.ewk");
        EXPECT_EQ(base::kybas1.uwfil, "sim.uwk");
        // Comparing each flag with the disk tests both directions: an open flag without a file
        // fails, and so does a file without its flag. The cases thus need no expected value for
        // each flag.
        EXPECT_EQ(files::kylg1.dwkop, exists("sim.dwk"));
        EXPECT_EQ(files::kylg1.iwkop, exists("sim.iwk"));
        EXPECT_EQ(files::kylg1.ewkop, exists("sim.ewk"));
        EXPECT_EQ(run_files::opened_run_files.doaal, exists("sim.aal"));
        if (exists("sim.aal")) {
            EXPECT_EQ(read_file("sim.aal"), "");
        }
        EXPECT_EQ(run_files::opened_run_files.cstsop, exists("sim.css"));
        EXPECT_EQ(run_files::opened_run_files.e2kop, exists("sim.e2k"));
        // All cases use the same sim names, so the units have to be let go before the next case
        // opens its own files.
        files::reset_units();
    }
}

// Several subintervals stay only when extrapolating or with the path method;
// the IWK file is decided before that rule.
TEST_F(WorkFilesOpening, SubintervalRule) {
    struct Case {
        std::string cmf;
        bool path_debug;
        int nsint;
    };
    // In the first case one calculation of 3 steps cannot extrapolate, so a forced count of 4
    // falls back to 1. In the second, 2 and 4 steps make two calculations and the 4 subintervals
    // stay. In the third the path method keeps all 4 without extrapolation.
    const Case cases[] = {
        {"method = euler ;\nsteps = 3 ;\n", false, 1},
        {"method = euler ;\nsteps = 2 4 ;\nsubintervals = 4 ;\n", false, 4},
        {"method = path ;\nsubintervals = 4 ;\n", true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmf);
        start_case();
        // Switched on before prepare, so that it already holds while the statement "method = path"
        // is read.
        if (c.path_debug) base::kydebg.DEBG[129] = 1;
        run_files::kyondf_arguments a = simulation();
        ASSERT_FALSE(prepare(c.cmf, a).stopped());
        if (a.ms.nsint == 1) {
            // Not reachable from the statements, which refuse several
            // subintervals for one calculation: the routine's own rule.
            a.ms.nsint = 4;
            a.names.iwkfil = "sim.iwk";
        }
        const Outcome o = open_work_files(a);
        ASSERT_FALSE(o.stopped()) << o.out;
        EXPECT_EQ(a.ms.nsint, c.nsint);
        // Holds in the first case too, although its count ends as 1: the IWK decision still saw
        // the 4 set above. If the rule ran first, this check would fail there.
        EXPECT_TRUE(files::kylg1.iwkop);
    }
}

TEST_F(WorkFilesOpening, DwkRecordsHoldMmrdrRealsOrDoubles) {
    for (const bool doubles : {false, true}) {
        SCOPED_TRACE(doubles);
        start_case();
        run_files::kyondf_arguments a = simulation();
        a.usedoublec = doubles;
        // No method is named here, and the default one opens the DWK file, which a single euler
        // calculation would leave out.
        const Outcome o = prepare_and_open("steps = 2 ;\n", a);
        ASSERT_FALSE(o.stopped()) << o.out;
        files::unit_inquiry info;
        ASSERT_EQ(files::inquire_unit(files::kyun1.dwkun, info), files::io_ok);
        // Both lengths come to 200 values in a record: 1600 / 8 for doubles and 800 / 4 for reals.
        // Changing the type without the length would break this ratio.
        EXPECT_EQ(info.recl, doubles ? 1600 : 800);
        files::reset_units();
    }
}

TEST_F(WorkFilesOpening, RunWithoutSimulationNamesItsFilesFromTheCommandFile) {
    // Default arguments, not those of simulation(): with no solution file to supply a root, the
    // names come from data.cmf, which gives data.rdt. No SWK file is opened.
    run_files::kyondf_arguments a;
    Outcome o = prepare_and_open("", a, "data.cmf");
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(exists("data.rdt"));
    EXPECT_TRUE(exists("data-assert-arith-fail.har"));
    EXPECT_FALSE(files::kylg1.swkop);
    EXPECT_EQ(a.ms.nsint, 1);
    files::reset_units();

    // A Command file without the ".cmf" suffix: a temporary RDT name.
    start_case();
    // The first half has filled these arguments with names and counts, so the second half starts
    // from new ones.
    a = run_files::kyondf_arguments{};
    o = prepare_and_open("", a, "data.txt");
    ASSERT_FALSE(o.stopped()) << o.out;
    const std::string rdt = run_files::opened_run_files.rdtfil;
    // Guards the substr calls below. size() is unsigned, so for a name of fewer than four
    // characters size() - 4 would wrap round and substr would throw. A longer name also leaves a
    // root in front of the suffix.
    ASSERT_GT(rdt.size(), 4U);
    EXPECT_EQ(rdt.substr(rdt.size() - 4), ".rdt");
    EXPECT_TRUE(exists(rdt));
    // The Assert Fail name is the RDT name without its last four characters plus a fixed ending,
    // so the two files of one run share a root even when that root is temporary.
    EXPECT_EQ(base::kybas1.assertfailfilename, rdt.substr(0, rdt.size() - 4) + "-assert-arith-fail.har");
    EXPECT_TRUE(exists(base::kybas1.assertfailfilename));
}

TEST_F(WorkFilesOpening, ServantOpensTheFilesItsMasterPrepared) {
    // The files are put in place first because a servant opens what is already there. Empty ones
    // are enough, since only the opening is tested.
    write_file("sim-ms2.swk", "");
    write_file("master.pwk", "");
    write_file("master.iwk", "");
    run_files::kyondf_arguments a = simulation();
    a.isslave = true;
    a.thisslavekmstsl = 2;
    a.thisslavesolutionfile = "sim-ms2.sl4";
    a.thisslaveswkfile = "sim-ms2.swk";
    a.thisslavepwkfile = "master.pwk";
    a.thisslaveiwkfile = "master.iwk";
    a.rnwterrend = true;  // the IWK file is used
    // One euler calculation would by itself leave the IWK file closed, as the first simulation
    // case shows, so iwkop below is the effect of rnwterrend.
    const Outcome o = prepare_and_open("method = euler ;\nsteps = 3 ;\n", a);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(files::kylg1.swkop);
    EXPECT_TRUE(files::kylg1.pwkop);
    EXPECT_TRUE(files::kylg1.iwkop);
    // The PWK name is the one handed over by the master, not sim.pwk built from a root.
    EXPECT_EQ(base::kybas1.pwkfil, "master.pwk");
    // The name is the root of sim-ms2.sl4, then "-assert-arith-fail", then "-ms2" from
    // thisslavekmstsl = 2. That is why "ms2" appears twice.
    EXPECT_TRUE(exists("sim-ms2-assert-arith-fail-ms2.har"));
}

// ---- The extrapolation accuracy file --------------------------------------------

TEST_F(WorkFilesOpening, XacHeadingLines) {
    struct Case {
        std::string name;
        std::string cmf;
        bool debug1;
        std::vector<std::string> heading;  // the first lines of the file; empty: no file
    };
    // The file needs both the statement and something to show: several calculations, or the
    // results of each step under debug option 1. With one calculation of 9 steps the statement
    // alone gives no file. When both apply, as with steps 2 and 8, the heading has both parts, the
    // extrapolation part first.
    const Case cases[] = {
        {"three calculations", "steps = 4 6 8 ;\nextrapolation accuracy file = yes ;\n", false,
         {"", "  Results shown in the extrapolation part of this file are",
          "   4-step,  6-step,  8-step  and extrapolated results."}},
        {"two calculations with debug option 1", "steps = 2 8 ;\nextrapolation accuracy file = yes ;\n", true,
         {"", "  Results shown in the extrapolation part of this file are", "   2-step,  8-step  and extrapolated results.",
          "", "  (Partial results from each step are also shown here.)"}},
        {"debug option 1, one calculation of 9 steps", "method = euler ;\nsteps = 9 ;\nextrapolation accuracy file = yes ;\n",
         true, {"", "  (Partial results from each of the 9 steps are shown here.)"}},
        {"one calculation, no debug option: never asked", "method = euler ;\nsteps = 9 ;\nextrapolation accuracy file = yes ;\n",
         false, {}},
        {"statement absent", "steps = 4 6 8 ;\n", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_case();
        if (c.debug1) base::kydebg.DEBG[0] = 1;
        run_files::kyondf_arguments a = simulation();
        const Outcome o = prepare_and_open(c.cmf, a);
        ASSERT_FALSE(o.stopped()) << o.out;
        // An empty heading stands for "no file", so this one comparison covers the cases with a
        // file and those without.
        EXPECT_EQ(files::kylg1.slxop, !c.heading.empty());
        if (c.heading.empty()) {
            EXPECT_FALSE(exists("sim.xac"));
            continue;
        }
        EXPECT_THAT(o.out, HasSubstr("Extrapolation Accuracy file is"));
        const std::vector<std::string> lines = lines_of("sim.xac");
        // There must be more lines than the heading has, both so that the iterator range below
        // stays inside the vector and because further text has to follow the heading.
        ASSERT_GT(lines.size(), c.heading.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(c.heading.size())),
                  c.heading);
        std::string rest;
        // Joins only the lines after the heading. The checks on rest therefore also prove the
        // order: the lines that identify the file and the program come below the heading.
        for (std::size_t k = c.heading.size(); k < lines.size(); ++k) rest += lines[k] + "\n";
        EXPECT_THAT(rest, HasSubstr("This Extrapolation Accuracy file is"));
        EXPECT_THAT(rest, HasSubstr("test program"));
    }
}

// ---- The Display file ------------------------------------------------------------

TEST_F(WorkFilesOpening, DisplayFileNamesAndRecordLength) {
    struct Case {
        std::string cmf;
        std::string cmfname;
        std::string expected;  // blank: no Display file
        std::function<void(run_files::kyondf_arguments&)> adjust;
    };
    // An explicit name is taken as written. Without a statement the name is the Command file's
    // root plus ".dis", so run.cmf gives run.dis, and <cmf>-d.lst gives run-d.lst. The servant
    // gets no Display file although pgdods is set for it as well.
    const Case cases[] = {
        {"display file = out.txt ;\n", "sim.cmf", "out.txt", nullptr},
        {"", "run.cmf", "run.dis", nullptr},
        {"display file = <cmf>-d.lst ;\n", "run.cmf", "run-d.lst", nullptr},
        {"", "sim.cmf", "", [](auto& a) { a.isslave = true; a.thisslavekmstsl = 2; a.thisslavesolutionfile = "s2"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmf + c.cmfname);
        start_case();
        run_files::kyondf_arguments a;
        a.pgdods = true;
        a.dsppw = 97;
        a.prognv = "test program";
        if (c.adjust) c.adjust(a);
        const Outcome o = prepare_and_open(c.cmf, a, c.cmfname);
        ASSERT_FALSE(o.stopped()) << o.out;
        EXPECT_EQ(files::kylg1.dspop, !c.expected.empty());
        if (c.expected.empty()) continue;
        EXPECT_TRUE(files::kylg1.kpdsp);
        EXPECT_EQ(base::kybas1.dspfil, c.expected);
        EXPECT_EQ(run_files::opened_run_files.nioufl, 1);
        files::unit_inquiry info;
        ASSERT_EQ(files::inquire_unit(run_files::opened_run_files.dspun, info), files::io_ok);
        // Its lines are as wide as the page; its record also takes a line
        // that names a file by the longest full name.
        EXPECT_EQ(info.recl, files::name_line_length);
        // zvunit uses one variable for input and output: it goes in holding the unit number and
        // comes back holding the page width of that unit. The 97 expected next is the dsppw set
        // above.
        int width = run_files::opened_run_files.dspun;
        std::string width_errmes;
        files::zvunit("width", width, width_errmes);
        EXPECT_EQ(width, 97);
        EXPECT_THAT(o.out, HasSubstr("Display file is"));
        const std::vector<std::string> lines = lines_of(c.expected);
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        EXPECT_THAT(all, HasSubstr("This Display file is"));
        EXPECT_THAT(all, HasSubstr("test program"));
    }
}

TEST_F(WorkFilesOpening, DisplayFileOfAnExistingEquationsFileRunIsNotOpened) {
    run_files::kyondf_arguments a;
    a.pgdods = true;
    ASSERT_FALSE(prepare("", a).stopped());
    // Set between the two stages, so that only the opening sees an existing Equations file. pgdods
    // still asks for a Display file, and usoebc overrides it.
    a.usoebc = true;
    const Outcome o = open_work_files(a);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_FALSE(files::kylg1.dspop);
    EXPECT_TRUE(files::kylg1.kpeqs);
}

TEST_F(WorkFilesOpening, WithoutCommandFileTheDisplayFileNameIsAskedFor) {
    run_files::kyondf_arguments a;
    a.pgdods = true;
    a.dsppw = 90;
    // The last argument, false, means a run without a Command file. No statement and no root can
    // then supply the Display file's name, which leaves asking for it.
    ASSERT_FALSE(prepare("", a, "", false).stopped());
    // The reply has to be waiting before open_work_files runs, because the question is asked from
    // inside it.
    type("shown.txt\n");
    const Outcome o = open_work_files(a);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_THAT(o.out, HasSubstr("Name of the Display file"));
    EXPECT_TRUE(files::kylg1.dspop);
    EXPECT_EQ(base::kybas1.dspfil, "shown.txt");
    EXPECT_TRUE(exists("shown.txt"));
    // The RDT file has a temporary name, the Assert Fail file one built from it.
    const std::string rdt = run_files::opened_run_files.rdtfil;
    ASSERT_GT(rdt.size(), 4U);
    EXPECT_TRUE(exists(rdt));
    EXPECT_TRUE(exists(rdt.substr(0, rdt.size() - 4) + "-assert-arith-fail.har"));
}

TEST_F(WorkFilesOpening, DisplayFileNeverReplacesTheCommandFile) {
    run_files::kyondf_arguments a;
    a.pgdods = true;
    ASSERT_FALSE(prepare("", a, "", false).stopped());
    write_file("keep.cmf", "x ;\n");
    // This run has no Command file of its own, so the name is registered by hand. Registering is
    // what marks keep.cmf as an input that an output may not replace.
    files::register_input_file("keep.cmf", "the Command file");
    type("keep.cmf\n");
    const Outcome o = open_work_files(a);
    ASSERT_TRUE(o.stopped());
    // The stop alone would not show this: opening the file for output first and stopping
    // afterwards would already have emptied it.
    EXPECT_EQ(read_file("keep.cmf"), "x ;\n");
}

// ---- Consistency stops -----------------------------------------------------------

TEST_F(WorkFilesOpening, ConsistencyStops) {
    struct Case {
        std::string name;
        std::string cmf;
        std::function<void(run_files::kyondf_arguments&)> adjust;  // after the names
        std::string printed;
        std::string stop;
    };
    // The statements of each case are accepted by themselves; the stop comes from the flags that
    // adjust sets. For cpskac the refused settings are a method other than euler, shown with
    // gragg, and automatic accuracy, even when euler is named.
    const Case cases[] = {
        {"SVI file with existing Equations file", "method = euler ;\nsteps = 1 ;\n",
         [](auto& a) { a.usoebc = true; a.wrsvi = true; },
         "Writing SVI file is not allowed when using existing Equations/BCV files.", "E-WRSVI,USOEBC incompatible"},
        {"no accurate complementarity run with gragg", "method = gragg ;\nsteps = 2 ;\n",
         [](auto& a) { a.cpskac = true; },
         "\"complementarity do_acc_run = no ;\" is only allowed", "E-Problem setting up not to do accurate run"},
        {"no accurate complementarity run with automatic accuracy", "automatic accuracy = yes ;\nmethod = euler ;\n",
         [](auto& a) { a.cpskac = true; }, "subinterval without automatic accuracy.",
         "E-Problem setting up not to do accurate run"},
        {"sharing nonzeros while simulating and saving equations", "method = euler ;\nsteps = 1 ;\n",
         [](auto& a) { a.nzshm = true; a.svef = true; }, "When sharing memory, cannot save an Equations file",
         "E-Sharing memory. Do sim or save Eq file (not both)"},
        {"sharing memory with existing Equations file", "method = euler ;\nsteps = 1 ;\n",
         [](auto& a) { a.csshm = true; a.usoebc = true; }, "Cannot share memory when use existing Eq and BCV files.",
         "E-Sharing memory not compatible with old EQ,BCV files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_case();
        run_files::kyondf_arguments a = simulation();
        // Preparing has to succeed before adjust sets the conflicting flags. The stop then surely
        // comes from the opening stage, after the names are known.
        ASSERT_FALSE(prepare(c.cmf, a).stopped());
        c.adjust(a);
        const Outcome o = open_work_files(a);
        ASSERT_TRUE(o.stopped()) << o.out;
        EXPECT_EQ(o.message(), c.stop);
        // end is read only after ASSERT_TRUE has shown that the run stopped; for a run that goes
        // on there is no exit code to look at.
        EXPECT_EQ(o.end->exit_code, 1);
        EXPECT_THAT(o.out, HasSubstr(c.printed));
        // The work files opened before the check are not left behind.
        for (const char* f : {"sim.swk", "sim.pwk", "sim.rdt", "sim-assert-arith-fail.har"}) {
            EXPECT_FALSE(exists(f)) << f;
        }
        files::reset_units();
    }
}

TEST_F(WorkFilesOpening, SingleEulerComplementarityRunIsAccepted) {
    // The counterpart of the two cpskac stops above: the same flag with euler, one calculation and
    // no automatic accuracy goes through. The 5 steps do not matter, since they belong to a single
    // calculation.
    run_files::kyondf_arguments a = simulation();
    a.cpskac = true;
    const Outcome o = prepare_and_open("method = euler ;\nsteps = 5 ;\n", a);
    EXPECT_FALSE(o.stopped()) << o.out;
}

TEST_F(WorkFilesOpening, MemorySharingWorkFiles) {
    struct Case {
        std::string name;
        std::string cmf;
        bool pgdsim;
        std::vector<std::string> present, absent;
    };
    // Asking for shared memory is the same in each case; what differs is the run. The FAK and MVK
    // files appear with automatic accuracy, which ends with two subintervals, and not with one
    // subinterval. The other three appear in both simulations.
    const Case cases[] = {
        {"automatic accuracy: all five", "automatic accuracy = yes ;\n", true,
         {"sim.fak", "sim.mvk", "sim.s1k", "sim.msk", "sim.smk"}, {}},
        {"one subinterval: SOL1, MSTSOL and Simulation", "method = euler ;\nsteps = 2 ;\n", true,
         {"sim.s1k", "sim.msk", "sim.smk"}, {"sim.fak", "sim.mvk"}},
        {"no simulation and no Equations file: not relevant", "", false, {},
         {"sim.fak", "sim.mvk", "sim.s1k", "sim.msk", "sim.smk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_case();
        run_files::kyondf_arguments a = simulation();
        // Sets both flags from one value, so the last case neither simulates nor saves an
        // Equations file. Leaving pgdoeq on would make sharing relevant again.
        a.pgdsim = a.pgdoeq = c.pgdsim;
        a.nzshm = true;
        const Outcome o = prepare_and_open(c.cmf, a);
        ASSERT_FALSE(o.stopped()) << o.out;
        for (const auto& f : c.present) EXPECT_TRUE(exists(f)) << f;
        for (const auto& f : c.absent) EXPECT_FALSE(exists(f)) << f;
        const auto& r = run_files::opened_run_files;
        // The request in the arguments is true in every case, while the state after opening
        // follows pgdsim. A request that is not relevant is thus dropped with a message, and does
        // not stop the run.
        EXPECT_EQ(r.nzshm, c.pgdsim);
        EXPECT_EQ(r.udcshm, c.pgdsim);
        EXPECT_EQ(r.sol1wk.open, c.pgdsim);
        EXPECT_EQ(r.fgawk.open, exists("sim.fak"));
        if (!c.pgdsim) {
            EXPECT_THAT(o.out, HasSubstr("[Memory sharing not relevant since not doing simulation or saving "
                                         "Equations file.]"));
        }
        files::reset_units();
    }
}

TEST_F(WorkFilesOpening, DumpCuvAllStepsFileUnderDebugOption248) {
    // Option 248 is DEBG[247]. It is set before the opening, which looks at it to decide on the
    // extra file.
    base::kydebg.DEBG[247] = 1;
    run_files::kyondf_arguments a = simulation();
    const Outcome o = prepare_and_open("method = euler ;\nsteps = 1 ;\n", a);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(run_files::opened_run_files.dumpcuvallsteps);
    EXPECT_TRUE(exists("sim-DumpCUV.har"));
}

TEST_F(WorkFilesOpening, AnOutputThatWouldReplaceAnInputStopsTheRun) {
    // The E2K file takes the Command file's root; here that name is an input.
    write_file("sim.e2k", "precious");
    // The file is written and registered before the run, so the opening meets a known input under
    // the very name that the root sim gives to the E2K file.
    files::register_input_file("sim.e2k", "a data file");
    run_files::kyondf_arguments a = simulation();
    run_files::opened_run_files.use2un = true;
    const Outcome o = prepare_and_open("method = euler ;\nsteps = 1 ;\n", a);
    ASSERT_TRUE(o.stopped()) << o.out;
    EXPECT_EQ(o.message(), "E-File name clash: sim.e2k");
    // The contents must survive, so the clash has to be found before the file is opened for
    // writing.
    EXPECT_EQ(read_file("sim.e2k"), "precious");
}

}  // namespace
