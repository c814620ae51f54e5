// Names of the run's output files, from real Command files.
#include <gmock/gmock.h>

#include <functional>
#include <string>

#include "run_files/run_file_names.h"
#include "tests/input/input_fixture.h"

namespace run_file_names_test {
namespace {

using input_test::Outcome;

// Runs kyondf_names on small Command files and checks the file names and flags it fills in, or the
// message and exit code with which it stops. name_files carries one case from start to end: it
// resets the shared state, reads the Command file, registers it as an input and makes the call
// inside run(), whose Outcome tells whether the run stopped. The table tests pair a Command text
// with a function that alters the facts of simulation(), and then inspect the names. Two cases
// make the same calls by hand, because they need a debug switch or a further input file set up
// between the steps.
class RunFileNamesTest : public input_test::InputTest {
protected:
    // Reads the Command file (registered as an input, as at start-up) and
    // names the files.
    Outcome name_files(const std::string& cmf, run_files::run_file_facts facts, run_files::run_file_names& names,
                       const std::string& cmfname = "sim.cmf") {
        // The rows of a table share one fixture object, so SetUp does not run between them; the
        // state of the previous row has to be cleared here, before the next Command file is read.
        fresh();
        run_files::reset_run_outputs();
        const Outcome read = read_command_file(cmf, cmfname);
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot
        // be used in a function that returns an Outcome.
        EXPECT_FALSE(read.stopped()) << read.out;
        base::zvscmf(true);
        // Makes the Command file's own name count as taken: the row "display file = sim.cmf" in
        // FaultsStopTheRun relies on it to get its clash.
        files::register_input_file(cmfname, "the Command file");
        // Replaces whatever the caller put in cmdfil, so the name registered as an input and the
        // name the stems come from are the same.
        facts.cmdfil = cmfname;
        return run([&] {
            std::string errmes(70, ' ');
            run_files::kyondf_names(facts, names, input::zvcm, errmes);
        });
    }
    // The common starting point, with equations and simulation on. Rows that need a run without
    // simulation switch pgdsim off again.
    static run_files::run_file_facts simulation() {
        run_files::run_file_facts f;
        f.pgdoeq = f.pgdsim = true;
        return f;
    }
};

// With an empty Command file everything follows from the name sim.cmf: the solution file becomes
// sim.sl4, and its stem sim gives the other names.
TEST_F(RunFileNamesTest, DefaultsComeFromTheCommandFileAndTheSolutionStem) {
    run_files::run_file_names n;
    const Outcome o = name_files("", simulation(), n);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(n.slnfil, "sim.sl4");
    EXPECT_EQ(n.stem, "sim");
    // The SLC file is made without being asked for, while the UDC, AVC and CVL files below need a
    // statement.
    EXPECT_TRUE(n.doslc);
    EXPECT_FALSE(n.delnewslc);
    EXPECT_EQ(n.slcfil, "sim.slc");
    EXPECT_FALSE(n.wrudc);
    EXPECT_FALSE(n.wravc);
    EXPECT_FALSE(n.wrcvl);
    EXPECT_EQ(n.ewkfil, "sim.ewk");
    EXPECT_EQ(n.uwfil, "sim.uwk");
    EXPECT_EQ(n.swkfil, "sim.swk");
    EXPECT_EQ(n.pwkfil, "sim.pwk");
    EXPECT_EQ(n.rdtfil, "sim.rdt");
    EXPECT_EQ(n.assertfailfilename, "sim-assert-arith-fail.har");
    EXPECT_EQ(n.model, "");
    EXPECT_EQ(n.vers, 1);
}

TEST_F(RunFileNamesTest, NamesFromStatements) {
    struct Case {
        std::string cmf;
        std::string cmfname;
        // Null when the row uses simulation() unchanged; otherwise it edits the row's own copy of
        // the facts.
        std::function<void(run_files::run_file_facts&)> facts;
        std::function<void(const run_files::run_file_names&)> check;
    };
    // A missing suffix is added, and one in capitals is put into small letters: res.SL4 gives
    // res.sl4. The row with "udc file = no" and udcsetcommandline still expects sim.udc, because
    // the command line wins over the statement.
    const Case cases[] = {
        {"solution file = <cmf>-b ;\n", "sim.cmf", nullptr,
         [](auto& n) {
             // <cmf> stands for the Command file's name without its suffix, so <cmf>-b gives
             // sim-b, and the SLC file follows the solution file's stem rather than the Command
             // file's.
             EXPECT_EQ(n.slnfil, "sim-b.sl4");
             EXPECT_EQ(n.slcfil, "sim-b.slc");
         }},
        {"solution file = res.SL4 ;\n", "sim.cmf", nullptr, [](auto& n) { EXPECT_EQ(n.slnfil, "res.sl4"); }},
        {"", "run.CMF", nullptr, [](auto& n) { EXPECT_EQ(n.slnfil, "run.sl4"); }},
        {"udc file = yes ;\navc file = Yep ;\n", "sim.cmf", nullptr,
         [](auto& n) {
             // "Yep" counts as yes for the AVC file, so the name comes from the stem. For the CVL
             // file "yess" is no yes, and is taken as a file name, yess.cvl.
             EXPECT_EQ(n.udcfil, "sim.udc");
             EXPECT_EQ(n.avcfil, "sim.avc");
         }},
        {"slc file = no ;\n", "sim.cmf", nullptr,
         [](auto& n) {
             // Saying no does not leave the name blank: the file is still named, and delnewslc
             // records the answer.
             EXPECT_TRUE(n.delnewslc);
             EXPECT_EQ(n.slcfil, "sim.slc");
         }},
        {"udc file = no ;\n", "sim.cmf", [](auto& f) { f.udcsetcommandline = true; },
         [](auto& n) { EXPECT_EQ(n.udcfil, "sim.udc"); }},
        {"CVL file = YES ;\n", "job.cmf", [](auto& f) { f.pgdsim = false; },
         [](auto& n) {
             // A CVL file is written only when there is no simulation; the same statement in a
             // simulating run leaves wrcvl false, as a later row checks. Having no solution file,
             // this run takes its stem from job.cmf.
             EXPECT_TRUE(n.wrcvl);
             EXPECT_EQ(n.cvlfil, "job.cvl");
             EXPECT_EQ(n.slnfil, "");
         }},
        {"CVL file = yess ;\n", "job.cmf", [](auto& f) { f.pgdsim = false; },
         [](auto& n) { EXPECT_EQ(n.cvlfil, "yess.cvl"); }},
        {"CVL file = yes ;\n", "sim.cmf", nullptr, [](auto& n) { EXPECT_FALSE(n.wrcvl); }},
        {"display file = out.txt ;\n", "run.cmf", [](auto& f) { f.pgdods = true; },
         [](auto& n) { EXPECT_EQ(n.dspfil, "out.txt"); }},
        {"", "run.cmf", [](auto& f) { f.pgdods = true; }, [](auto& n) { EXPECT_EQ(n.dspfil, "run.dis"); }},
        {"", "data.cmf", [](auto& f) { f.pgdsim = false; },
         [](auto& n) {
             // With no solution file to give a stem, data.cmf supplies it.
             EXPECT_EQ(n.rdtfil, "data.rdt");
             EXPECT_EQ(n.assertfailfilename, "data-assert-arith-fail.har");
         }},
        {"steps = 2 4 6 ;\nextrapolation accuracy file = yes ;\n", "sim.cmf", [](auto& f) { f.extrap = true; },
         [](auto& n) { EXPECT_EQ(n.slxfil, "sim.xac"); }},
        {"extrapolation accuracy file = yes ;\n", "sim.cmf", nullptr, [](auto& n) { EXPECT_FALSE(n.wrslx); }},
        {"equations file = <cmf> ;\nmodel = brantel ;\nversion = 3 ;\nidentifier = A small test model ;\n",
         "sim.cmf", [](auto& f) { f.pgdsim = false; },
         [](auto& n) {
             EXPECT_TRUE(n.svef);
             EXPECT_EQ(n.eqsfil, "sim.eq4");
             EXPECT_EQ(n.ewkfil, "sim.ewk");
             EXPECT_EQ(n.model, "brantel");
             EXPECT_EQ(n.vers, 3);
             EXPECT_EQ(n.modid, "A small test model");
         }},
        {"use equations file base.eq4 ;\nsolution file = new ;\n", "sim.cmf", nullptr,
         [](auto& n) {
             // The old SLC file is looked for beside the equations file, base.eq4 giving base.slc,
             // and the new one takes the solution stem. The two must differ; FaultsStopTheRun has
             // the case where both would be sim.slc.
             EXPECT_TRUE(n.usoebc);
             EXPECT_EQ(n.eqsfil, "base.eq4");
             EXPECT_EQ(n.bcvfil, "base.slc");
             EXPECT_EQ(n.slcfil, "new.slc");
         }},
        {"solution file = out ;\n", "sim.cmf",
         [](auto& f) {
             // A slave's solution name comes from these facts and replaces the statement's "out".
             // It names no SLC file, and its assertion file carries ms2 both as stem and as
             // ending.
             f.isslave = true;
             f.thisslavesolutionfile = "ms2.sl4";
             f.thisslavekmstsl = 2;
         },
         [](auto& n) {
             EXPECT_EQ(n.slnfil, "ms2.sl4");
             EXPECT_EQ(n.slcfil, "");
             EXPECT_EQ(n.assertfailfilename, "ms2-assert-arith-fail-ms2.har");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmf);
        run_files::run_file_facts f = simulation();
        // Calling an empty std::function throws, so rows with a null entry must be skipped here.
        if (c.facts) c.facts(f);
        run_files::run_file_names n;
        const Outcome o = name_files(c.cmf, f, n, c.cmfname);
        ASSERT_FALSE(o.stopped()) << o.out;
        c.check(n);
    }
}

// The Command file is empty in all these rows, so the work files depend on the facts alone:
// method, subintervals, subtotals, extrapolation and automatic accuracy.
TEST_F(RunFileNamesTest, WorkFilesUnderTheirConditions) {
    struct Case {
        std::string name;
        std::function<void(run_files::run_file_facts&)> facts;
        std::function<void(const run_files::run_file_names&)> check;
    };
    const Case cases[] = {
        {"euler, one subinterval",
         [](auto& f) { f.method = "euler "; },
         [](auto& n) {
             // An empty name means the file is not needed. The next row leaves the method at its
             // default and does get sim.dwk.
             EXPECT_EQ(n.dwkfil, "");
             EXPECT_EQ(n.iwkfil, "");
             EXPECT_EQ(n.pnsfil, "");
             EXPECT_EQ(n.ensfil, "");
             EXPECT_EQ(n.aalfil, "");
             EXPECT_EQ(n.cndwkfil, "sim.cdk");
         }},
        {"gragg", nullptr, [](auto& n) { EXPECT_EQ(n.dwkfil, "sim.dwk"); }},
        {"gragg with automatic accuracy",
         [](auto& f) {
             f.autacc = true;
             f.extrap = true;
             f.nsint = 2;
         },
         [](auto& n) {
             // The two names have different causes: the subtotals row below also has two
             // subintervals and extrapolation, but only automatic accuracy brings in the .aal
             // file.
             EXPECT_EQ(n.iwkfil, "sim.iwk");
             EXPECT_EQ(n.aalfil, "sim.aal");
         }},
        {"subtotals, two subintervals",
         [](auto& f) {
             f.nsubto = 2;
             f.extrap = true;
             f.nsint = 2;
         },
         [](auto& n) {
             // Two subintervals need both files; with one subinterval, in the next row, only the
             // .en0 file is named.
             EXPECT_EQ(n.pnsfil, "sim.pn0");
             EXPECT_EQ(n.ensfil, "sim.en0");
         }},
        {"subtotals, one subinterval",
         [](auto& f) { f.nsubto = 1; },
         [](auto& n) {
             EXPECT_EQ(n.pnsfil, "");
             EXPECT_EQ(n.ensfil, "sim.en0");
         }},
        {"four subintervals without extrapolation",
         [](auto& f) {
             // Several subintervals count only with extrapolation, so the 4 given here comes back
             // as 1 in n.nsint.
             f.method = "euler ";
             f.nsint = 4;
         },
         [](auto& n) { EXPECT_EQ(n.nsint, 1); }},
        {"complementarities", [](auto& f) { f.pgdocp = true; }, [](auto& n) { EXPECT_EQ(n.cstsfil, "sim.css"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run_files::run_file_facts f = simulation();
        if (c.facts) c.facts(f);
        run_files::run_file_names n;
        const Outcome o = name_files("", f, n);
        ASSERT_FALSE(o.stopped()) << o.out;
        c.check(n);
    }

    // Debug option 248 adds the DumpCUVAllSteps file.
    run_files::run_file_facts f = simulation();
    // Without simulation there is no solution stem, so the dump file's name is built from
    // data.cmf.
    f.pgdsim = false;
    run_files::run_file_names n;
    fresh();
    // DEBG is indexed from zero, so option 248 is element 247. It is set after fresh() and before
    // the Command file is read, a point that name_files gives no access to.
    base::kydebg.DEBG[247] = 1;
    run_files::reset_run_outputs();
    ASSERT_FALSE(read_command_file("", "data.cmf").stopped());
    base::zvscmf(true);
    f.cmdfil = "data.cmf";
    const Outcome o = run([&] {
        std::string errmes;
        run_files::kyondf_names(f, n, input::zvcm, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(n.dumpcuvallstepsfile, "data-DumpCUV.har");
}

TEST_F(RunFileNamesTest, FaultsStopTheRun) {
    struct Case {
        std::string cmf;
        std::string cmfname;
        std::function<void(run_files::run_file_facts&)> facts;
        // Looked for anywhere in the message. An empty text matches every message, so such a row
        // checks only the stop and its exit code.
        std::string stop;
        int exit_code;
    };
    // A Command file not ending in .cmf gives no default stem, hence the rows with run.txt. In the
    // clash row with sim.cmf.sl4, the solution name sim.cmf gets .sl4 added and so lands on the
    // Command file itself.
    const Case cases[] = {
        {"", "run.txt", nullptr, "E-Solution file name not specified", 1},
        {"solution file = <cmf>x ;\n", "run.txt", nullptr, "", 1},
        {"BCV file = old ;\n", "sim.cmf", nullptr, "E-BCV files no longer produced", 1},
        {"avc file = yes ;\nudc file = no ;\n", "sim.cmf", nullptr, "E-AVC/SLC/UDC problem", 1},
        {"udc file = maybe ;\n", "sim.cmf", nullptr, "E-Unexpected option", 1},
        {"use equations file sim ;\n", "sim.cmf", nullptr, "E-Old/new SLC name clash", 1},
        {"use equations file sim ;\nuse bcv file sim ;\n", "sim.cmf", nullptr,
         "E-Use BCV file no longer supported", 1},
        {"use equations file sim ;\n", "sim.cmf", [](auto& f) { f.pgdms = false; },
         "E-Cannot do sim so cannot use Eq file", 1},
        {"", "run.txt", [](auto& f) {
             // Simulation is off so that the missing solution name cannot stop the run first; the
             // display file is then the name that has no default.
             f.pgdsim = false;
             f.pgdods = true;
         },
         "E-Display file name not specified", 1},
        // Outputs that would replace another output or an input of the run.
        {"display file = sim.sl4 ;\n", "sim.cmf", [](auto& f) { f.pgdods = true; }, "E-File name clash: sim.sl4", 1},
        {"display file = sim.cmf ;\n", "sim.cmf", [](auto& f) { f.pgdods = true; }, "E-File name clash: sim.cmf", 1},
        {"solution file = sim.cmf ;\n", "sim.cmf.sl4", nullptr, "E-File name clash", 1},
        {"equations file = <cmf> ;\nsolution file = x ;\ndisplay file = sim.eq4 ;\n", "sim.cmf",
         [](auto& f) { f.pgdods = true; }, "E-File name clash: sim.eq4", 1},
        {"", "sim.cmf", [](auto& f) {
             // A slave's thisslavekmstsl of 1 is refused, while NamesFromStatements accepts 2.
             // This is the one row that ends with exit code 4 rather than 1.
             f.isslave = true;
             f.thisslavesolutionfile = "ms.sl4";
             f.thisslavekmstsl = 1;
         },
         "E-Unexpected ThisSlaveKMSTSL value", 4},
    };
    for (const Case& c : cases) {
        // Several rows share the same Command text, so the expected stop is added to tell them
        // apart in a failure report.
        SCOPED_TRACE(c.cmf + " / " + c.stop);
        run_files::run_file_facts f = simulation();
        if (c.facts) c.facts(f);
        run_files::run_file_names n;
        const Outcome o = name_files(c.cmf, f, n, c.cmfname);
        ASSERT_TRUE(o.stopped()) << o.out;
        EXPECT_EQ(o.exit_code(), c.exit_code);
        EXPECT_THAT(o.message(), testing::HasSubstr(c.stop));
    }
}

TEST_F(RunFileNamesTest, AnInputIsNeverTouchedWhenAnOutputNameClashesWithIt) {
    // The carriage return and the control bytes would show up a rewrite in text mode, which plain
    // words might not. The blank after \x02 also ends the hex escape.
    const std::string data = "data that the run reads\r\n\x01\x02 and must keep";
    fresh();
    run_files::reset_run_outputs();
    write_file("base.har", data);
    const Outcome read = read_command_file("display file = base.har ;\n", "run.cmf");
    ASSERT_FALSE(read.stopped());
    base::zvscmf(true);
    // The description given here is repeated in the clash message, which is how the user learns
    // what the file is; the check on "which is also" depends on this wording.
    files::register_input_file("base.har", "the original data file with logical name 'BASEDATA'");
    run_files::run_file_facts f;
    f.pgdods = true;
    f.cmdfil = "run.cmf";
    run_files::run_file_names n;
    const Outcome o = run([&] {
        std::string errmes(70, ' ');
        run_files::kyondf_names(f, n, input::zvcm, errmes);
    });
    ASSERT_TRUE(o.stopped());
    EXPECT_THAT(o.message(), testing::HasSubstr("E-File name clash: base.har"));
    EXPECT_TRUE(o.has("which is also the original data file with logical name 'BASEDATA' of this run."));
    // The whole content is compared, so the stop must come before the display file is opened for
    // writing.
    EXPECT_EQ(read_file("base.har"), data);
}

}  // namespace
}  // namespace run_file_names_test
