// Opening the Equations, Solution, SLC, CVL, UDC and AVC files of a run from a
// real Command file and a small Auxiliary Table file, and the headers they
// receive.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/clock.h"
#include "files/program_files.h"
#include "headers/model_identity.h"
#include "headers/xxnb_xxwt.h"
#include "run_files/run_file_opening.h"
#include "tests/run_files/data_files_fixture.h"
#include "tests/run_files/header_readback.h"

namespace {

using data_files_test::Outcome;
using results_test::har_reader;

// Opens the results files of a run and reads their headers back after closing them. Every test
// makes the Auxiliary Table file with open_axt, adjusts args where needed and calls open_files,
// which names the files, takes the units and opens, in that order. The outcome is judged by
// messages and by the flags in kylg1 and opened_run_files. close_all must come before a
// har_reader, since it finishes the new files. This text is how the fixed clock set in SetUp
// appears in the time stamp headers.
constexpr std::string_view stamp_text = "at 03:04:05 on 17-DEC-2026";

// Keeps the arguments of one run in args and puts shared program state into a known condition
// around each test.
class ResultsFilesOpeningTest : public data_files_test::DataFiles {
protected:
    void SetUp() override {
        DataFiles::SetUp();
        // The clock stands still at 3:04:05 on 17 December 2026; with the real time the stamp
        // headers could not be compared with a constant.
        base::set_local_clock([] { return base::local_datetime{2026, 12, 17, 3, 4, 5, 0}; });
        start_run();
    }
    void TearDown() override {
        // The clock and the record of opened files are shared by the whole program, so both are
        // reset here or the next test would inherit them.
        base::set_local_clock({});
        run_files::opened_run_files = {};
        DataFiles::TearDown();
    }

    // What the start-up leaves for the run files: program identity, paths,
    // write types.
    void start_run() {
        // Can be called again inside a test, after fresh, to begin another run with no files
        // recorded as open.
        run_files::opened_run_files = {};
        std::string errmes;
        base::zvsprn("brantel_old", errmes);
        // This number and the release number below come back in this order as the two integers of
        // header XXPR.
        base::zvspvi(41000);
        base::zvruni.zvrcni[13] = 120002;
        auto& v = base::zvbas1_variables;
        // The write types of the Solution and Equations files, found again as ha in header XXWT.
        v.programslfilewritetype = "ha";
        v.programeqfilewritetype = "ha";
        v.currentdirectory = "/work/runs";
        v.currentdirectoryknown = true;
        v.zvcommandline = "brantel_old -cmf sim.cmf";
        args = {};
        // All three parts are on by default; tests for runs without simulation or equations switch
        // them off before open_files.
        args.pgdoeq = args.pgdsim = args.pgdms = true;
        args.prognv = "Brantel 1.0";
        // Gragg's method with the single step count 2 is what the history header reports as a
        // 2-step simulation.
        args.ms.method = "gragg ";
        args.ms.nmstsl = 1;
        args.ms.mstsl = {2, 0, 0};
    }

    // A Header Array stand-in for the Auxiliary Table file, open for reading
    // on its unit as after the auxiliary files were read.
    void open_axt(bool with_stamp = true) {
        int unit = 0;
        std::string errmes;
        files::zvunit("new", unit, errmes);
        bool ok = false;
        files::opflpn(unit, "model.axt", "new", "header", ok, errmes);
        ASSERT_TRUE(ok);
        // Pads each string to len and joins them into one block, as the writer needs. The two TSFN
        // names at length 256 make a block of 512 characters.
        const auto put = [&](const std::string& header, std::vector<std::string> strings, int len,
                             const std::string& lname) {
            std::string chars;
            for (auto& s : strings) chars += base::pad_to(s, static_cast<std::size_t>(len));
            headers::putcv(unit, header, headers::fixed_strings{std::span<char>(chars.data(), chars.size()), len},
                           static_cast<std::int32_t>(strings.size()), 1, static_cast<std::int32_t>(strings.size()),
                           len, lname, errmes);
        };
        put("FHFL", {"brantel.fh", "first file"}, 20, "Files of the model");
        put("STFL", {"brantel.sti"}, 30, "Stored-input file of the model");
        // The stamp is copied to the results files as XXTT; without it the run stops with a
        // program error.
        if (with_stamp) put("DTXT", {"at 01:02:03 on 01-JAN-2026"}, 40, "When the tables were written");
        put("TSFN", {"brantel.myx", "brantel.tab"}, 256, "Model files of the program");
        // The new file has to be closed before it can be opened as an old one; the unit is kept
        // for that second open.
        headers::clnwhf(unit, "keep", errmes);
        files::opflpn(unit, "model.axt", "old", "header", ok, errmes);
        ASSERT_TRUE(ok);
        // The routine finds the open file through this shared unit number, so it must be set
        // before open_files.
        files::kyun1.axtun = unit;
        files::register_input_file("model.axt", "the Auxiliary Table file");
    }

    // Reads the Command file, names the files, takes the units and opens.
    Outcome open_files(const std::string& cmf) {
        command_file(cmf, "sim.cmf");
        // The facts repeat what args holds, so changes to args must be made before this call.
        run_files::run_file_facts facts;
        facts.pgdoeq = args.pgdoeq;
        facts.pgdsim = args.pgdsim;
        facts.pgdms = true;
        facts.isslave = args.isslave;
        facts.thisslavesolutionfile = args.thisslavesolutionfile;
        facts.thisslavekmstsl = 2;
        facts.cmdfil = "sim.cmf";
        facts.method = args.ms.method;
        return run([&] {
            std::string errmes(70, ' ');
            // Fills args.names from the stored Command file. The two values copied next are held
            // in args itself as well and must be there before the files are opened.
            run_files::kyondf_names(facts, args.names, input::zvcm, errmes);
            args.svef = args.names.svef;
            args.usoebc = args.names.usoebc;
            // Units come before opening, since the files are opened on the numbers taken here.
            run_files::kyondf_take_units(errmes);
            run_files::kyondf_open_results(args, input::zvcm, errmes);
        });
    }

    // Closes what was opened, so that the files can be read back.
    void close_all() {
        std::string errmes;
        auto& lg = files::kylg1;
        const auto& un = files::kyun1;
        auto& o = run_files::opened_run_files;
        // When existing equations are used the file was opened to be read; otherwise it is a new
        // one that has to be finished.
        if (lg.eqsop) args.usoebc ? files::clfile(un.eqsun, "keep", errmes) : headers::clnwhf(un.eqsun, "keep", errmes);
        if (lg.bcvop) files::clfile(un.bcvun, "keep", errmes);
        if (lg.slnop) headers::clnwhf(un.slnun, "keep", errmes);
        // The CVL file is written on the SLC unit while slcop stays false, so wrcvl has to be
        // asked too.
        if (o.slcop || args.names.wrcvl) headers::clnwhf(o.slcun, "keep", errmes);
        if (o.udcop) headers::clnwhf(o.udcun, "keep", errmes);
        if (o.avcop) headers::clnwhf(o.avcun, "keep", errmes);
        // Clears the flags so that nothing closed here still counts as open.
        lg = {};
        o.slcop = o.udcop = o.avcop = false;
    }

    // A small existing Equations file with its identity, and an SLC file.
    static void write_equations_and_slc(const std::string& stem) {
        int unit = 0;
        std::string errmes;
        files::zvunit("new", unit, errmes);
        bool ok = false;
        files::opflpn(unit, stem + ".eq4", "new", "header", ok, errmes);
        ASSERT_TRUE(ok);
        std::string wt = "ha";
        headers::zvflwt("wr", unit, wt, errmes);
        // The model name, version 7 and identifier are what a run that uses this file must find in
        // args.names.
        headers::wmodel(unit, "ha", "brantel", 7, "The Brantel model, test edition", errmes);
        headers::clnwhf(unit, "keep", errmes);
        // The SLC file carries its write type, as the program writes it.
        files::opflpn(unit, stem + ".slc", "new", "header", ok, errmes);
        ASSERT_TRUE(ok);
        headers::zvflwt("wr", unit, wt, errmes);
        const std::vector<std::int32_t> values{1, 2, 3};
        headers::putiv(unit, "AAAA", values, 3, 1, 3, 1, "Three numbers", errmes);
        headers::clnwhf(unit, "keep", errmes);
        files::zvunit("end", unit, errmes);
    }

    // Both input and result: start_run sets it, tests adjust it, and open_files stores the names
    // and flags of the run in it.
    run_files::kyondf_arguments args;
};

// Asks for the UDC and AVC files too, so that all four results files of a simulation are made in
// one run and their headers can be compared.
TEST_F(ResultsFilesOpeningTest, SimulationWritesTheSolutionFileAndItsCompanions) {
    open_axt();
    const Outcome o = open_files("udc file = yes ;\navc file = yes ;\n");
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    EXPECT_TRUE(o.has_message("(Solution file is '"));
    EXPECT_TRUE(files::kylg1.slnop);
    const auto& r = run_files::opened_run_files;
    EXPECT_TRUE(r.slcop && r.udcop && r.avcop);
    EXPECT_FALSE(r.delnewslc);
    // The stem of sim.sl4 is sim, three characters.
    EXPECT_EQ(r.solution_stem_length, 3);
    close_all();

    {
        // The inner block ends the reader, and so closes the Solution file, before the companions
        // are opened.
        har_reader sl4("sim.sl4");
        const auto hist = sl4.strings("XXHS");
        ASSERT_EQ(hist.size(), 5U);
        // strings keeps the length on file, so the expected lines are padded to 60 characters;
        // text would drop the blanks.
        EXPECT_EQ(hist[0], base::pad_to("This Solution file was created ", 60));
        EXPECT_EQ(hist[3], base::pad_to("A 2-step simulation using Gragg's method.", 60));
        EXPECT_EQ(hist[4], base::pad_to("Command file was \"sim.cmf\"", 60));
        EXPECT_TRUE(sl4.has("XXCR"));
        EXPECT_EQ(sl4.text("XXTD"), stamp_text);
        EXPECT_EQ(sl4.lname("XXTD"), "when SL4 and SLC files created");
        EXPECT_EQ(sl4.text("XXWT"), "ha");
        EXPECT_EQ(sl4.ints("XXNB"), std::vector<std::int32_t>{4});
        // The header holds six characters in capitals, so the longer program name is cut to
        // BRANTE.
        EXPECT_EQ(sl4.strings("XXPG"), std::vector<std::string>{"BRANTE"});
        EXPECT_EQ(sl4.lname("XXPG"), "Program which created this Solution file");
        EXPECT_EQ(sl4.ints("XXPR"), (std::vector<std::int32_t>{41000, 120002}));
        EXPECT_EQ(sl4.lname("XXPR"), "Program and Zelvaro Release version integers");
        EXPECT_EQ(sl4.ints("XXVN"), std::vector<std::int32_t>{1});
        EXPECT_EQ(sl4.lname("XXVN"), "Solution file Version number");
        EXPECT_EQ(sl4.text("PGNM"), "<not known>");
        EXPECT_EQ(sl4.text("WDIR"), "/work/runs");
        EXPECT_EQ(sl4.text("CMDL"), "brantel_old -cmf sim.cmf");
        EXPECT_EQ(sl4.lname("CMDL"), "Command line when this file was written");
        // From here the headers come from the Auxiliary Table file. The values are those that
        // open_axt put there, such as brantel.fh from a string of length 20.
        EXPECT_EQ(sl4.text("FHFL"), "brantel.fh");
        EXPECT_EQ(sl4.text("STFL"), "brantel.sti");
        // The stamp read as DTXT is stored under another header name and with a new long name,
        // while TSFN below keeps both.
        EXPECT_EQ(sl4.text("XXTT"), "at 01:02:03 on 01-JAN-2026");
        EXPECT_EQ(sl4.lname("XXTT"), "when Myrax created MIN,AXT/JWT files");
        EXPECT_EQ(sl4.strings("TSFN").size(), 2U);
        EXPECT_EQ(sl4.lname("TSFN"), "Model files of the program");
        EXPECT_TRUE(sl4.has("CMDF"));
        EXPECT_EQ(sl4.text("CMFN"), "sim.cmf");
    }
    // The companions: creation information, time stamps and the copies, but
    // neither the Command file's text nor the model's file list.
    struct Companion {
        std::string file;
        std::string xxtd_name;
        bool history;
    };
    const Companion companions[] = {
        {"sim.slc", "when SL4 and SLC files created", true},
        {"sim.udc", "when SL4 and UDC files created", false},
        {"sim.avc", "when SL4 and AVC files created", false},
    };
    // Each companion repeats the stamp and the copied headers, but the long name of XXTD tells
    // which file was made along with the Solution file. Only the SLC file has a history.
    for (const Companion& c : companions) {
        SCOPED_TRACE(c.file);
        har_reader f(c.file);
        EXPECT_TRUE(f.has("XXCR"));
        EXPECT_EQ(f.has("XXHS"), c.history);
        if (c.history) {
            EXPECT_EQ(f.strings("XXHS")[0], base::pad_to("This SLC file was created ", 60));
        }
        EXPECT_EQ(f.text("XXTD"), stamp_text);
        EXPECT_EQ(f.lname("XXTD"), c.xxtd_name);
        EXPECT_EQ(f.text("XXWT"), "ha");
        EXPECT_EQ(f.ints("XXNB"), std::vector<std::int32_t>{4});
        EXPECT_EQ(f.text("XXTT"), "at 01:02:03 on 01-JAN-2026");
        EXPECT_EQ(f.strings("TSFN").size(), 2U);
        EXPECT_EQ(f.text("CMFN"), "sim.cmf");
        // These two headers are on the Solution file, so their absence shows that the companions
        // get a smaller set and not a full copy.
        EXPECT_FALSE(f.has("CMDF"));
        EXPECT_FALSE(f.has("FHFL"));
    }
}

// The answer no is recorded in delnewslc and does not keep the file from being made: sim.slc still
// exists after closing and has its history. The UDC file, not asked for here, is not made.
TEST_F(ResultsFilesOpeningTest, AnSlcFileAnsweredNoIsStillCreated) {
    open_axt();
    const Outcome o = open_files("slc file = no ;\n");
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    EXPECT_TRUE(run_files::opened_run_files.slcop);
    EXPECT_TRUE(run_files::opened_run_files.delnewslc);
    EXPECT_FALSE(run_files::opened_run_files.udcop);
    close_all();
    EXPECT_TRUE(exists("sim.slc"));
    EXPECT_FALSE(exists("sim.udc"));
    har_reader slc("sim.slc");
    EXPECT_TRUE(slc.has("XXHS"));
}

// Both parts are switched off, so no Solution file is opened and the CVL file is the one result.
TEST_F(ResultsFilesOpeningTest, ARunWithoutSimulationWritesTheCvlFile) {
    open_axt();
    args.pgdoeq = false;
    args.pgdsim = false;
    const Outcome o = open_files("CVL file = yes ;\n");
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    EXPECT_TRUE(o.has("(Will write CVL file)"));
    EXPECT_FALSE(files::kylg1.slnop);
    // The results output recognises the CVL file by the clear SLC flag.
    EXPECT_FALSE(run_files::opened_run_files.slcop);
    // The unit is in use although slcop is false; code that looks only at the flag would take the
    // file as not open.
    EXPECT_GT(run_files::opened_run_files.slcun, 0);
    close_all();
    EXPECT_FALSE(exists("sim.sl4"));
    har_reader cvl("sim.cvl");
    // The history names it an SLC file; the long name of XXTD is what says CVL.
    EXPECT_EQ(cvl.strings("XXHS")[0], base::pad_to("This SLC file was created ", 60));
    EXPECT_EQ(cvl.text("XXTD"), stamp_text);
    EXPECT_EQ(cvl.lname("XXTD"), "when CVL file created");
    EXPECT_EQ(cvl.text("XXWT"), "ha");
    EXPECT_EQ(cvl.text("FHFL"), "brantel.fh");
    // The Auxiliary Table file does hold STFL, so this shows that it is left out on purpose of the
    // CVL file, which does get FHFL.
    EXPECT_FALSE(cvl.has("STFL"));
    EXPECT_EQ(cvl.text("XXTT"), "at 01:02:03 on 01-JAN-2026");
    EXPECT_TRUE(cvl.has("TSFN"));
    // Unlike the companions of a Solution file, the CVL file carries the text of the Command file.
    EXPECT_TRUE(cvl.has("CMDF"));
    EXPECT_EQ(cvl.text("CMFN"), "sim.cmf");
}

// The <cmf> in the name stands for the Command file's stem, so <cmf>-eq becomes sim-eq.eq4. The
// model, version and identifier given in the statements are shown in the output.
TEST_F(ResultsFilesOpeningTest, ANewEquationsFileGetsItsIdentity) {
    open_axt();
    args.pgdsim = false;
    const Outcome o = open_files(
        "equations file = <cmf>-eq ;\nmodel = brantel ;\nversion = 3 ;\nidentifier = A small test model ;\n");
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    EXPECT_TRUE(o.has_message("(New Equations file is '"));
    EXPECT_TRUE(o.has(" (Model is 'brantel'.   Version number is 3.)"));
    EXPECT_TRUE(o.has("(Model identifier is"));
    EXPECT_TRUE(o.has("'A small test model'.)"));
    // Without a simulation it is the request for an Equations file that keeps this flag set; the
    // next test shows it cleared when there is no request.
    EXPECT_TRUE(args.pgdoeq);
    EXPECT_TRUE(files::kylg1.eqsop);
    close_all();
    har_reader eq("sim-eq.eq4");
    EXPECT_EQ(eq.strings("XXHS")[0], base::pad_to("This Equations file was created ", 60));
    // One line fewer than the five of the Solution file, whose history also describes the
    // simulation.
    EXPECT_EQ(eq.strings("XXHS").size(), 4U);
    EXPECT_FALSE(eq.has("XXTD"));
    EXPECT_EQ(eq.text("XXWT"), "ha");
    EXPECT_EQ(eq.ints("XXNB"), std::vector<std::int32_t>{4});
    EXPECT_EQ(eq.lname("XXPG"), "Program which created this Equations file");
    EXPECT_EQ(eq.ints("XXPR"), (std::vector<std::int32_t>{41000, 120002}));
    EXPECT_EQ(eq.lname("XXVN"), "Equations file Version number");
    EXPECT_FALSE(eq.has("PGNM"));
}

// pgdoeq starts as true, but with no simulation and no Equations file to save it is cleared during
// the run. With no statements the model name is empty and the version is 1.
TEST_F(ResultsFilesOpeningTest, ARunThatNeedsNoEquationsClearsTheFlag) {
    open_axt();
    args.pgdsim = false;
    const Outcome o = open_files("");
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    EXPECT_FALSE(args.pgdoeq);
    EXPECT_TRUE(o.has(" (Model is ''.   Version number is 1.)"));
    EXPECT_FALSE(o.has("Model identifier"));
    EXPECT_FALSE(files::kylg1.eqsop);
}

// The one statement leads to two files, base.eq4 and base.slc, which must both exist before the
// run.
TEST_F(ResultsFilesOpeningTest, ExistingEquationsAndSlcFilesAreUsed) {
    open_axt();
    write_equations_and_slc("base");
    const Outcome o = open_files("use equations file base ;\n");
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    EXPECT_TRUE(o.has_message("(Using existing Equations file '"));
    EXPECT_TRUE(o.has_message("(Using existing SLC file '"));
    EXPECT_FALSE(o.has("(Model is"));
    EXPECT_TRUE(files::kylg1.eqsop);
    EXPECT_TRUE(files::kylg1.bcvop);
    EXPECT_TRUE(args.usoebc);
    // Nothing in the Command file gives these values, so they can only have come from the
    // Equations file.
    EXPECT_EQ(args.names.model, "brantel");
    EXPECT_EQ(args.names.vers, 7);
    EXPECT_EQ(args.names.modid, "The Brantel model, test edition");
    EXPECT_TRUE(files::kylg1.slnop);
    close_all();
}

// Each case puts one obstacle in the way and expects the message of that file. The files before it
// must open for the run to get that far.
TEST_F(ResultsFilesOpeningTest, FilesThatDoNotOpenStopTheRun) {
    struct Case {
        std::string cmf;
        std::function<void()> prepare;
        std::string message;
    };
    const Case cases[] = {
        {"use equations file gone ;\n", [] {}, "E-Could not open Equations file"},
        {"use equations file base ;\n", [] {
             write_equations_and_slc("base");
             // Leaves an Equations file that opens, so that the run fails at the SLC file and not
             // earlier.
             std::filesystem::remove("base.slc");
         },
         "E-Could not open existing SLC file"},
        {"solution file = nodir/res ;\n", [] {}, "E-Unable to open Solution file"},
        {"", [] { std::filesystem::create_directory("sim.slc"); }, "E-Unable to open new SLC file"},
        {"udc file = yes ;\n", [] { std::filesystem::create_directory("sim.udc"); }, "E-Unable to open UDC file"},
        {"udc file = yes ;\navc file = yes ;\n", [] { std::filesystem::create_directory("sim.avc"); },
         "E-Unable to open AVC file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case is a run of its own: the state is renewed, args set again and the Auxiliary
        // Table file made anew before the obstacle is put in place.
        fresh();
        start_run();
        open_axt();
        // In recovery mode the openers hand a failure back to the caller.
        base::zvsrec(true);
        // A folder with the name of a results file is enough to make the open fail. It is made
        // after fresh and before the run.
        c.prepare();
        const Outcome o = open_files(c.cmf);
        ASSERT_TRUE(o.stopped()) << o.out;
        EXPECT_EQ(o.end->exit_code, 1);
        // The message buffer has a fixed width, so its trailing blanks are cut before comparing.
        EXPECT_EQ(std::string(base::trim_right(o.message())), c.message);
        std::error_code ec;
        // Removes a folder left by this case, which could otherwise block a later one. With the
        // error code, remove does not throw when there is nothing there or it cannot be removed.
        for (const char* d : {"sim.slc", "sim.udc", "sim.avc"}) std::filesystem::remove(d, ec);
    }
}

TEST_F(ResultsFilesOpeningTest, AnAuxiliaryTableFileWithoutItsStampIsAProgramError) {
    open_axt(false);
    const Outcome o = open_files("");
    ASSERT_TRUE(o.stopped());
    // Exit code 4 marks a program error; the failed opens in the test before end with 1.
    EXPECT_EQ(o.end->exit_code, 4);
    EXPECT_EQ(std::string(base::trim_right(o.message())), "E-Time/date stamp not found on AXT/JWT file");
}

// The servant writes its own Solution file but reads the SLC information its master left, so that
// file is made first. Its request for a UDC file has no effect.
TEST_F(ResultsFilesOpeningTest, AServantOpensOnlyItsMastersSlcInformation) {
    open_axt();
    write_har("servant-1.slcinfo");
    args.isslave = true;
    args.thisslavesolutionfile = "servant-1.sl4";
    args.thisslaveslcinfofile = "servant-1.slcinfo";
    const Outcome o = open_files("udc file = yes ;\n");
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    EXPECT_TRUE(files::kylg1.slnop);
    EXPECT_EQ(args.names.slcfil, "servant-1.slcinfo");
    EXPECT_GT(run_files::opened_run_files.slcun, 0);
    // The file is only read, so the flag for a new SLC file stays clear even though the unit is in
    // use.
    EXPECT_FALSE(run_files::opened_run_files.slcop);
    EXPECT_FALSE(run_files::opened_run_files.udcop);
    std::string errmes;
    // close_all goes by slcop and would pass over this unit, so it is closed here by hand.
    files::clfile(run_files::opened_run_files.slcun, "keep", errmes);
    close_all();
    har_reader sl4("servant-1.sl4");
    EXPECT_TRUE(sl4.has("XXHS"));
    // A servant's Solution file has its history but not the copied stamp or the Command file's
    // name.
    EXPECT_FALSE(sl4.has("XXTT"));
    EXPECT_FALSE(sl4.has("CMFN"));

    // The second run differs in that no slcinfo file is written for it, so the name in args leads
    // to nothing.
    fresh();
    start_run();
    open_axt();
    args.isslave = true;
    args.thisslavesolutionfile = "servant-2.sl4";
    args.thisslaveslcinfofile = "servant-2.slcinfo";
    const Outcome missing = open_files("");
    ASSERT_TRUE(missing.stopped());
    // The master's file missing from the folder: a user error.
    EXPECT_EQ(missing.end->exit_code, 1);
    EXPECT_EQ(std::string(base::trim_right(missing.message())), "E-Could not open existing SlaveSLCFile");
}

}  // namespace
