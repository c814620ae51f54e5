// The real program started in a temporary directory: its command line, its
// identity echo and options menu, the Command file, the terminal dialogue with
// stored and replayed answers, the LOG file and the exit statuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/scoped_env.h"

namespace fs = std::filesystem;
using e2e::data_files_with_update;
using e2e::first_backsolve;
using e2e::has;
using test_support::program_result;

namespace {

// A working directory for one run of the program.
struct ProgramDir : e2e::ProgramDir {
    ProgramDir() : e2e::ProgramDir("startup-e2e") {}
};

// Lines that differ from machine to machine, masked.
std::string masked(const std::string& out) {
    std::istringstream in(out);
    std::string line;
    std::string result;
    for (bool next_is_directory = false; std::getline(in, line);) {
        if (next_is_directory) {
            line = " <directory>";
            next_is_directory = false;
        } else if (has(line, "Current directory is:")) {
            next_is_directory = line.find_first_not_of(' ', line.find(':') + 1) == std::string::npos;
            if (!next_is_directory) line = "  Current directory is: <directory>";
        } else if (has(line, "Full path name of running EXE is:")) {
            line = "  Full path name of running EXE is: <path>";
        } else if (has(line, "Operating System is")) {
            line = "  Operating System is <caption>";
        } else if (has(line, "OPENMP number of threads:")) {
            line = "  OPENMP number of threads: <n>";
        }
        result += line + "\n";
    }
    return result;
}

const std::string valid_cmf = "! A Command file\nmethod = johansen ;\nsteps = 2 4 6 ;\n";
// The same with the data files named.
const std::string complete_cmf = valid_cmf + data_files_with_update;

TEST(StartupE2E, CommandLineErrorsEndWithTheirMessageAndStatusOne) {
    ProgramDir dir;
    dir.write("a.cmf", valid_cmf);
    const std::string long_word(600, 'x');
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"-cmf", "a.cmf", "foo"}, "E-Found unknown options on command line"},
        {{"-cmf", "a.cmf", "-foo"}, "E-Unexpected option on command line: foo"},
        {{"-cmf", "a.cmf", "-NOSIM"}, "E-Unexpected option on command line: NOSIM"},
        {{"-cmf", "a.cmf", "-p1"}, "E-Expecting \"=\" when using command-line parameters"},
        {{"-cmf", "a.cmf", "-p1="}, "E-Expecting \"=\" when using command-line parameters"},
        {{"-cmf", "a.cmf", "-deb=0"}, "E-\"-deb=\" value out of range"},
        {{"-cmf", "a.cmf", "-deb=401"}, "E-\"-deb=\" value out of range"},
        {{"-cmf", "a.cmf", "-deb=x"}, "E-deb string not a positive integer"},
        {{"-cmf", "a.cmf", "-aaflsix=5"}, "E-Unexpected AAFLSI word:aaflsix"},
        {{"-cmf", "a.cmf", "-servant4=dir"}, "E-Unexpected -servantx on command line"},
        {{"-cmf", "a.cmf", "-ap=2.5"}, "E-ap string not a positive integer"},
        {{"-cmf", "a.cmf", "-ap=-3"}, "E-ap string not a positive integer"},
        {{"-cmf", "a.cmf", "-minvf=x"}, "E-minvf string not an integer of at least 0"},
        {{"-cmf", "a.cmf", "-minoalldf=-1"}, "E-minoalldf string not an integer of at least 0"},
        {{"-cmf", "a.cmf", "-csiflud=1"}, "E-Expect two integers after \"-csiflud=\""},
        {{"-deb=5"}, "E-Options on command line allowed only if also have \"-cmf\""},
        {{"-cmf"}, "E-File name missing on command line"},
        {{"-cmf", "a.cmf", "-cmf", "a.cmf"}, "E-Repeated key on command line"},
        {{"-sti", "x.sti", "-cmf", "a.cmf"}, "E-sti and cmf both on command line"},
        {{"-log", "a.log", "-lon", "b.log"}, "E-log and lon both on command line"},
        {{"-log", "%sti"}, "E-Need \"-sti\" first"},
        {{"-cmf", "a.cmf", "-in=x.har"}, "E-No -in=<filename> allowed on the Command line here"},
        {{"-cmf", "a.cmf", "-p1=\"a", "b"}, "E-Did not find matching \" after -p1=\"a"},
        {{"-cmf", "a.cmf", long_word}, "E-Word on command line too long"},
        {{"-cmf", "missing.cmf"}, "E-Unable to open Command file"},
    };
    for (const Case& c : cases) {
        const program_result r = dir.run(c.args);
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 1) << c.message;
        EXPECT_TRUE(has(r.out, "(" + c.message + ")")) << c.message << "\n" << r.out;
        EXPECT_TRUE(has(r.out, "(The program terminated with an error.)")) << c.message;
    }
}

// The thread count echoed at the start is the OpenMP runtime's, which
// OMP_NUM_THREADS sets: not the processor count.
TEST(StartupE2E, ThreadCountEchoFollowsOmpNumThreads) {
    ProgramDir dir;
    for (const char* threads : {"1", "2", "3"}) {
        const test_support::scoped_env omp("OMP_NUM_THREADS", threads);
        const program_result r = dir.run({"-cmf", "missing.cmf"});
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_TRUE(has(r.out, "  OPENMP number of threads: " + std::string(threads) + "\n")) << r.out;
    }
}

TEST(StartupE2E, CommandFileRunEchoesIdentityMenuAndStatementsThenStopsClearly) {
    ProgramDir dir;
    dir.write("a.cmf",
              "! A Command file\r\nmethod = johansen ;\r\nsteps = 2 4 6 ;\r\nfile SETS = sets.har ;\r\n"
              "file BASEDATA = basedata.har ;\r\nfile PARAMS = params.har ;\r\nfile RESULTS = results.har ;\r\n"
              "file TABLES = tables.csv ;\r\nfile SETLIST = markets.txt ;\r\nfile GAMSDATA = prices.gms ;\r\n"
              "updated file BASEDATA = basedata_upd.har ;\r\n" +
                  e2e::closure_and_shock);
    dir.write_data();
    const program_result r = dir.run({"-cmf", "a.cmf", "-log", "run.log", "-minvf=3", "-p1=2"});
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 0);
    const std::string out = masked(r.out);
    const std::string identity =
        " \n <brantel_old 04-NOV-2024 (a Myrax-generated program)>\n"
        "   This program accesses some of the routines in the Zelvaro software release\n"
        " <Zelvaro Release 12.0.002   December 2018>\n";
    const std::string menu_head =
        "                    MYRAX-GENERATED PROGRAM OPTIONS\n"
        "               ( --> indicates those in effect )\n \n"
        "       BAT Run in batch              STI Take inputs from a Stored-input file\n"
        "       BPR Brief prompts             SIF Store inputs on a file\n"
        "   --> LOG Output to log file        ASI Add to incomplete Stored-input file\n"
        "                                     CMF Take inputs from a Command file\n"
        "       EAA Echo all activity           SVX Select variables on XAC file (later)\n"
        "   --> CPU Report CPU times            RQF Required figures agreement (extrap)\n"
        "       NRP Don't reuse pivots        NIR Don't do solution iterative refinement\n"
        "                                 --> IZ1 Ignore zero coefficients in step 1\n";
    for (const std::string& line : {
             identity,
             std::string("  Full path name of running EXE is: <path>\n"
                         "  C++ compiler = GFUnix version "),
             std::string("  BLAS library: OpenBlas\n  OPENMP number of threads: <n>\n"
                         "  Zelvaro source corresponds to revision 869.\n  Operating System is <caption>\n"),
             menu_head,
             std::string("       NWT Use Newton's method      DTO Display, Terminal/Text write Options\n"
                         "       CR  Check-on-read options\n"),
             std::string(" [Set MinVFaceInt=3 on command line]"),
             std::string("  (Taking inputs from a command file.)"),
             std::string(" method = johansen ;\n steps = 2 4 6 ;\n"),
             // The run goes through its step and its backsolve.
             first_backsolve,
         }) {
        EXPECT_TRUE(has(out, line)) << line << "\n" << out;
    }
    EXPECT_FALSE(has(out, "Your selection >"));

    // The LOG file holds the run's lines, from its header to the completion lines.
    const std::string log = dir.read("run.log");
    for (const char* line : {" This Zelvaro log file was created at ",
                             "<brantel_old 04-NOV-2024 (a Myrax-generated program)>", "MYRAX-GENERATED PROGRAM OPTIONS",
                             " method = johansen ;", "(The program has completed without error.)"}) {
        EXPECT_TRUE(has(log, line)) << line << "\n" << log;
    }
}

// One run of the program: the files it finds, its command line and its
// answers at the terminal in; its exit status, the lines its output must and
// must not hold, and the Stored-input file it writes, out.
struct RunCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // (name, text)
    std::vector<std::string> args;
    std::string answers;  // the terminal's answers, one a line (empty: none)
    int exit_status;      // any_failure: any status but 0
    std::vector<std::string> present;
    std::vector<std::string> absent;
    bool data = false;  // the model's data files are there too
    std::string stored_name{}, stored_text{};
};
constexpr int any_failure = -1;

void expect_run(const ProgramDir& dir, const RunCase& c) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, text] : c.files) dir.write(name, text);
    if (c.data) dir.write_data();
    if (!c.answers.empty()) dir.write("answers.txt", c.answers);
    const program_result r = dir.run(c.args, c.answers.empty() ? "" : "answers.txt");
    ASSERT_TRUE(r.exited) << r.failure;
    if (c.exit_status == any_failure) {
        EXPECT_NE(r.exit_status, 0);
    } else {
        EXPECT_EQ(r.exit_status, c.exit_status);
    }
    for (const std::string& line : c.present) EXPECT_TRUE(has(r.out, line)) << line << "\n" << r.out;
    for (const std::string& line : c.absent) EXPECT_FALSE(has(r.out, line)) << line << "\n" << r.out;
    if (!c.stored_name.empty()) {
        EXPECT_EQ(dir.read(c.stored_name), c.stored_text);
    }
}

std::vector<std::string> with_sixteen_other_words() {
    std::vector<std::string> args = {"-cmf", "a.cmf"};
    for (int i = 0; i < 16; ++i) args.push_back("-nps");
    return args;
}

// A dialogue at the terminal stored on a Stored-input file, and replayed
// from it, in one directory.
TEST(StartupE2E, DialogueAnsweredAtTerminalIsStoredAndReplayed) {
    const ProgramDir dir;
    const std::string batch = "bat  !  This runs the program in \"batch\" mode\n";
    const std::vector<RunCase> runs = {
        // Interactive: eaa is confirmed, sif stores the inputs and turns batch
        // on, so that the invalid code then ends the run.
        {"the invalid code ends the run in batch",
         {{"a.cmf", valid_cmf}},
         {},
         "eaa\nsif\nrec.sti\nzzz\n",
         1,
         {" Echoing all activity\n", " Storing inputs on a file\n", "\n  Invalid option code\n"},
         {},
         false,
         "rec.sti",
         batch + "zzz\n"},
        // A complete dialogue recorded, then replayed from the Stored-input file.
        {"a complete dialogue is recorded",
         {{"a.cmf", complete_cmf}},
         {},
         "sif\nrun.sti\ncpu\ncmf\na.cmf\n",
         0,
         {first_backsolve},
         {},
         true,
         "run.sti",
         batch + "cpu\ncmf\na.cmf\n"},
        {"the recorded dialogue is replayed",
         {},
         {"-sti", "run.sti"},
         "",
         0,
         {" Taking inputs from a Stored-input file\n", " Running in batch\n", " Reporting CPU times\n",
          "  (Taking inputs from a command file.)", " method = johansen ;", first_backsolve},
         {}},
    };
    for (const RunCase& c : runs) expect_run(dir, c);
}

TEST(StartupE2E, RunsThatEndOnTheirOwnLinesAndStatus) {
    const std::vector<RunCase> cases = {
        {"too many other words",
         {{"a.cmf", valid_cmf}},
         with_sixteen_other_words(),
         "",
         1,
         {"(E-Too many extra words on the Command line)"},
         {}},
        {"a Command file error stops at its line",
         {{"bad.cmf", "method = johansen ;\nno such statement here ;\n"}},
         {"-cmf", "bad.cmf"},
         "",
         1,
         {"no such statement here", "(The program terminated with an error.)"},
         {"not built yet"}},
        // The run goes on to its files, where a model with equations needs a
        // Command file.
        {"an empty answer ends the screen and the run goes on without a Command file",
         {},
         {},
         "rqf\n-3\n\n",
         1,
         {" Default figures of accuracy changed\n", " %% You must use a Command file when there",
          "(E-Must use Command file)"},
         {"Reading the Command file"}},
        {"the end of terminal input is an error, never a success",
         {},
         {},
         "",
         any_failure,
         {"Your selection >", "(The program terminated with an error.)"},
         {}},
        {"the transpose cannot be factorised with MA28",
         {{"a.cmf", valid_cmf}},
         {"-cmf", "a.cmf", "-tr", "-m28"},
         "",
         1,
         {"[Will LU decompose transpose (command line)]", "[Will use MA28 (command line)]",
          "(E-Cannot LU decomp tranpose if using MA28)"},
         {}},
        // "??" starts with EAA; any answer at the paging prompt stops the help.
        {"help pages at the selection prompt",
         {},
         {},
         "?bat\n?XYZ\n?kz2\n??\nstop\n?nsc\n",
         1,
         {"  ============== BAT  Run in batch ======", "If you select option STI, SIF or ASI then BAT is selected",
          "  End of help - Returned to main menu", "  Either 'xyz' is not an option or help is not available yet.",
          "  ============== IZ1 and KZ2  Zero coefficients options ====",
          "  ============== EAA  Echo all activity ====", "(E-Options NSC/NSE no longer available)"},
         {"============== CPU  Report CPU times"}},
        // The redisplay marks the chosen length and decimals, not the width.
        {"the display options screen",
         {},
         {},
         "dto\ndpw\n69\n150\n-dpw\nddc\n3\ndpl\n60\n?dpn\nxyz\n/\n\n\n",
         1,
         {"               DISPLAY/TERMINAL/TEXT FILE OPTIONS",
          "     --> DPN New page in display files only if needed", "  Your input 69 is lower than expected.",
          " Display page width changed to 150", " Resetting display page width to its default value of 132",
          " Resetting number of figures after decimal point indisplays to 3", " Display page length changed to 60",
          "  ============== DPN  New page in display files only if needed ===", "\n  Invalid option code\n",
          "         DPW Change page width of display file\n"
          "     --> DPL Change page length of display file\n"
          "     --> DDC Change number of figures after decimal point in displays\n",
          "(E-Must use Command file)"},
         {}},
    };
    for (const RunCase& c : cases) expect_run(ProgramDir(), c);
}

}  // namespace

namespace {

// A run of a Command file with option statements and the data files: it
// succeeds, and its LOG file (or its terminal output) echoes each option.
struct EchoCase {
    const char* what;
    std::string cmf;         // the Command file's name
    std::string statements;  // its option statements, before the data files
    std::string log;         // the LOG file to read (empty: the terminal output)
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

TEST(StartupE2E, OptionStatementsAreEchoed) {
    const std::vector<EchoCase> cases = {
        {"the LOG file is named after the Command file",
         "sim.cmf",
         "method = johansen ;\nlog file = yes ;\nCPU = each ;\nNIR = yes ;\nthreads = 4 ;\n"
         "ZVLUSearchDepth = 0 ;\nZVLUEpsColFilter = 2.5 ;\nRQF = -2 ;\ndisplay width = 70 ;\n",
         "sim.log",
         {
             "  (Writing output to log file, and also to the terminal.)",
             "  (Not doing iterative refinement of solutions.)",
             "  [Reporting CPU times]\n  [Reporting CPU times for each action]",
             "  (Requiring 0 figures accuracy.)",
             "  (Display file width set to 70.)",
             "  Using Zelvaro optimized version of LU decompositions\n",
             // The pivot-search settings are kept as given.
             "  Search depth for LU is set to 0\n  Column Filter threshold is set to 2.500000\n"
             "  Harwell paramter for reuse is set to -1.000000\n",
             // The temporary LOG's lines (identity, menu) were copied into the LOG file.
             "MYRAX-GENERATED PROGRAM OPTIONS",
             first_backsolve,
         },
         {}},
        {"further options and the classic solver path",
         "e.cmf",
         "method = johansen ;\nduplicate headers = warn ;\ncomplementarity redo_step_min_fraction = 0.9 ;\n"
         "initialise coefficients = 2.5 ;\narithmetic problems = warn ;\nservants = 2 ;\n"
         "WriteHAV3 = IfNeeded ;\nZelvaroLU = no ;\nshare_memory yes ;\nthreads = 10 ;\n",
         "",
         {
             " (Duplicate headers on any file are not a fatal error.\n  A warning only will be issued.)",
             " (Complmentarities: redo_step_min_fraction set at 0.9000000.)",
             "  (Will initialise all coefficients to 2.5.)",
             "  (Using Pre Release 12 version (HSL LU + reuse of pivots).)\n  [Sharing memory.]\n"
             " (Will do compressions in MA48A since are sharing memory.)\n"
             " (Will increase MMNZ at a medium rate in MA48 since are sharing memory.)",
             "  (Arithmetic problems will not be fatal.)",
             "  (Will be a master program with 2 servants.)",
             "  (Will write version 3 header arrays only if needed.)",
             // A single multi-step calculation needs no servants.
             " %% INFORMATION. Ignoring servants statement in Command file since only doing 1 "
             "multi-step calculation.\n    [Will not be a master.]",
             // The simulation shares the coefficients' memory: their values
             // wait on the Update Work file while the step is solved.
             "(Writing the Update Work file.)",
             "(Reading the Update Work file.)",
             "(The program has completed without error.)",
         },
         // The own pivot search is not in use, so its information block is absent.
         {"Search depth for LU"}},
    };
    for (const EchoCase& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramDir dir;
        dir.write(c.cmf, c.statements + data_files_with_update);
        dir.write_data();
        const program_result r = dir.run({"-cmf", c.cmf});
        EXPECT_EQ(r.exit_status, 0) << r.out;
        const std::string text = c.log.empty() ? r.out : dir.read(c.log);
        for (const std::string& line : c.present) EXPECT_TRUE(has(text, line)) << line << "\n" << text;
        for (const std::string& line : c.absent) EXPECT_FALSE(has(text, line)) << line << "\n" << text;
    }
}

TEST(StartupE2E, OptionStatementRefusals) {
    ProgramDir dir;
    struct Case {
        std::string statement;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"threads = 0 ;", "(E-Number of threads out of range)"},
        {"threads = 11 ;", "(E-Number of threads out of range)"},
        {"display width = 69 ;", "Display width must be between 70 and 200."},
        {"display width = 201 ;", "Display width must be between 70 and 200."},
        {"check-on-read exact = warn ;", "(E-Unexpected check-on-read statement)"},
        {"check-on-read all = yes ;\ncheck-on-read sets = warn ;", "(E-Check-on-read problem)"},
        {"ZelvaroLU = no ;\nshare_memory yes ;\nshare_memory no ;", "(E-Problem with share_memory statements)"},
    };
    for (const Case& c : cases) {
        dir.write("opt.txt", "method = johansen ;\n" + c.statement + "\n");
        const program_result r = dir.run({"-cmf", "opt.txt"});
        EXPECT_EQ(r.exit_status, 1) << c.statement;
        EXPECT_TRUE(has(r.out, c.message)) << c.statement << "\n" << r.out;
        EXPECT_FALSE(has(r.out, "not built yet")) << c.statement;
    }
    // "log file = yes" needs a Command file whose name ends in ".cmf".
    dir.write("opt.txt", "log file = yes ;\n");
    const program_result r = dir.run({"-cmf", "opt.txt"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(has(r.out, "(E-\"Log=yes\" problem)"));
}

}  // namespace



