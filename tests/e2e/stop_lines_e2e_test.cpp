// The lines a stop prints about the run's files: one line for each output
// the stop removes or leaves, true, and naming the file by its full name.
// Each case stops a run in its own way: a disk that fills while the Brantel
// model's Gragg run writes its outputs (a filesystem of its own, mounted in a
// mount namespace of the run's own), and a singular LHS met in the first pass
// of the toy model. In every case the stop's report names each output that it
// deletes as deleted and each one it leaves by a line that is not a
// deletion, and names none twice. A SIGTERM that meets the toy's Gragg run
// at one of its last lines stops it, naming each complete output as kept, up
// to the closing lines, and once they have begun leaves the run complete;
// one that meets a run while its stop prints its lines adds nothing to them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/message_text.h"
#include "tests/support/stopped_runs.h"
#include "tests/support/temp_dir.h"

namespace stop_lines_e2e_test {

namespace fs = std::filesystem;

// What a run left: its exit, its output, and the names of the files in its
// folder when it had ended.
struct run_outcome {
    bool exited = false;
    int exit_status = -1;
    int signal = 0;
    std::string out;
    std::set<std::string> files;
    std::string failure;  // why the run could not be made as the case asks
};

std::set<std::string> files_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        if (e.is_regular_file()) names.insert(e.path().filename().string());
    }
    return names;
}

std::string text_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using test_support::exec_in_folder;
using test_support::wait_for_child;

void take_status(int status, run_outcome& r) {
    const test_support::child_end end = test_support::end_of(status);
    r.exited = end.exited;
    r.exit_status = end.exit_status;
    r.signal = end.signal;
}

// The run on a filesystem of `disk_kb` kilobytes of its own, mounted on
// `folder` in a mount namespace of its own and holding the inputs of
// `inputs`. The filesystem goes with the namespace, so the child that holds
// it lists what the run left before it ends. Needs the right to mount.
run_outcome run_on_small_disk(const std::vector<std::string>& args, const fs::path& inputs, const fs::path& folder,
                              std::size_t disk_kb, const fs::path& out) {
    run_outcome r;
    const fs::path listing = out.string() + ".left";
    const int status = test_support::in_own_filesystem(folder, disk_kb, [&] {
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(inputs, ec)) {
            fs::copy_file(e.path(), folder / e.path().filename(), ec);
        }
        if (ec) return 125;
        const int run = test_support::run_and_wait_in(args, folder, out.string());
        std::ofstream left(listing);
        for (const std::string& name : files_in(folder)) left << name << '\n';
        return run;
    });
    take_status(status, r);
    if (r.exited && r.exit_status == test_support::no_own_filesystem) {
        r.failure = "no filesystem of its own can be mounted here";
    }
    r.out = text_of(out);
    std::ifstream left(listing);
    for (std::string name; std::getline(left, name);) r.files.insert(name);
    return r;
}

run_outcome run_plain(const std::vector<std::string>& args, const fs::path& folder, const fs::path& out) {
    run_outcome r;
    const pid_t pid = ::fork();
    if (pid == 0) {
        exec_in_folder(args, folder.string(), out.string());
        ::_exit(127);
    }
    take_status(wait_for_child(pid), r);
    r.files = files_in(folder);
    r.out = text_of(out);
    return r;
}

// The Brantel model's Johansen example made a Gragg run of 2, 4 and 6 steps
// whose outputs are named after sim.cmf.
std::string gragg_on_johansen_data() {
    std::string text = text_of(toy_e2e::example("johansen.cmf"));
    const std::string method = "method = johansen ;";
    const std::size_t at = text.find(method);
    if (at == std::string::npos) return {};
    text.replace(at, method.size(), "method = gragg ;\nsteps = 2 4 6 ;");
    for (std::size_t p = 0; (p = text.find("johansen_", p)) != std::string::npos;) text.replace(p, 9, "sim_");
    return text;
}

std::string toy_run(const std::string& closure_and_shock) {
    return "auxiliary files = toy ;\nverbal description = toy run ;\nfile TOYDATA = toydata.har ;\n"
           "updated file TOYDATA = upd.har ;\nmethod = euler ;\nsteps = 2 ;\n" + closure_and_shock;
}

struct stop_case {
    const char* name;
    const char* program;               // of the build: "toy" or "brantel_old"
    std::vector<std::string> inputs;   // from the build's examples
    std::function<std::string()> cmf;  // the text of sim.cmf
    std::size_t disk_kb;               // the run's folder on a filesystem this large; 0: not
    std::string stop_begins;           // the first line of the stop's report
    // Lines of the stop's report (line breaks aside), "{dir}" for the run's
    // folder; lines that it must not hold.
    std::vector<std::string> lines;
    std::vector<std::string> never;
    std::vector<std::string> gone;     // outputs the stop removes
    std::vector<std::string> left;     // outputs the stop leaves
};

void PrintTo(const stop_case& c, std::ostream* os) { *os << c.name; }

const std::vector<std::string> brantel_inputs = {"sets.har", "basedata.har", "params.har"};
const std::string display_kept = "[Kept '{dir}/sim.dis': it was complete before the run stopped.]";
const std::string display_deleted = "[Deleted '{dir}/sim.dis'";
const std::string display_retained = "Retained (possibly incomplete) file '{dir}/sim.dis'";

const std::vector<stop_case> cases = {
    // A full disk after the first pass: the Display file, whose last page
    // reached the disk then, is kept whole and said to be, never said to be
    // deleted or retained.
    {"AFullDiskOf960KB", "brantel_old", brantel_inputs, gragg_on_johansen_data, 960, std::strerror(ENOSPC),
     {display_kept, "(E-Error writing the Data Work file)"},
     {display_deleted, display_retained},
     {"sim.sl4"},
     {"sim.dis"}},
    {"AFullDiskOf1350KB", "brantel_old", brantel_inputs, gragg_on_johansen_data, 1350, std::strerror(ENOSPC),
     {display_kept, "(E-Error in write)"},
     {display_deleted, display_retained},
     {"sim.sl4"},
     {"sim.dis"}},
    // A stop in the first pass: the Solution file and the updated data file,
    // made at the start, go, each with its line.
    {"ASingularLHSInTheFirstPass", "toy", {"toydata.har"},
     [] { return toy_run("exogenous p_X(\"AGR\") p_Y(\"AGR\") ;\nrest endogenous ;\nshock p_X(\"AGR\") = 10 ;\n"); },
     0, "(ERROR RETURN FROM ROUTINE:KYSIM)",
     {"(E-One row or column of LHS Matrix has no entries)",
      "[Deleted '{dir}/sim.sl4': the run stopped before it was complete.]",
      "[Deleted '{dir}/upd.har': the run stopped before it was complete.]"},
     {},
     {"sim.sl4", "upd.har"},
     {"sim.slc"}},
};

std::string with_folder(std::string text, const std::string& folder) {
    for (std::size_t p = 0; (p = text.find("{dir}", p)) != std::string::npos; p += folder.size()) {
        text.replace(p, 5, folder);
    }
    return text;
}

using e2e::count_of;

class StopLines : public testing::TestWithParam<stop_case> {};

TEST_P(StopLines, EachOutputGetsOneTrueLineWithItsFullName) {
    const stop_case& c = GetParam();
    test_support::temp_dir dir("stop-lines");
    const fs::path inputs = dir.path() / "inputs";
    const fs::path folder = fs::canonical(dir.path()) / "run";
    fs::create_directory(inputs);
    fs::create_directory(folder);
    for (const std::string& leaf : c.inputs) {
        ASSERT_TRUE(fs::exists(toy_e2e::example(leaf))) << "build the examples of " << c.program;
        fs::copy_file(toy_e2e::example(leaf), inputs / leaf);
    }
    const std::string cmf = c.cmf();
    ASSERT_FALSE(cmf.empty());
    std::ofstream(inputs / "sim.cmf") << cmf;
    const std::string program = std::string(c.program) == "toy" ? toy_e2e::toy_built() : e2e::built();
    const std::vector<std::string> args = {fs::absolute(program).string(), "-cmf", "sim.cmf"};
    const fs::path out = dir.path() / "out.txt";

    run_outcome r;
    if (c.disk_kb > 0) {
        r = run_on_small_disk(args, inputs, folder, c.disk_kb, out);
    } else {
        for (const fs::directory_entry& e : fs::directory_iterator(inputs)) {
            fs::copy_file(e.path(), folder / e.path().filename());
        }
        r = run_plain(args, folder, out);
    }
    if (!r.failure.empty()) GTEST_SKIP() << r.failure;
    ASSERT_TRUE(r.exited) << "ended by signal " << r.signal << "\n" << r.out;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_FALSE(e2e::has(r.out, "Please notify")) << r.out;

    // The stop's report, from its first line to the run's last verdict.
    const std::size_t begins = r.out.find(c.stop_begins);
    const std::size_t ends = r.out.find("(The program terminated with an error.)");
    ASSERT_NE(begins, std::string::npos) << r.out;
    ASSERT_NE(ends, std::string::npos) << r.out;
    ASSERT_LT(begins, ends) << r.out;
    const std::string report = test_support::as_one_line(r.out.substr(begins, ends - begins));
    const std::string at = folder.string();
    for (const std::string& line : c.lines) {
        EXPECT_NE(test_support::find_message(report, with_folder(line, at)), std::string::npos)
            << with_folder(line, at) << "\n" << r.out;
    }
    for (const std::string& line : c.never) {
        EXPECT_EQ(test_support::find_message(report, with_folder(line, at)), std::string::npos)
            << with_folder(line, at) << "\n" << r.out;
    }

    // One line for each output, by its full name: a deletion for each output
    // gone, a line that is not a deletion for each one left.
    for (const std::string& leaf : c.gone) EXPECT_FALSE(r.files.contains(leaf)) << leaf << " is left";
    for (const std::string& leaf : c.left) EXPECT_TRUE(r.files.contains(leaf)) << leaf << " is gone";
    std::set<std::string> named = r.files;
    named.insert(c.gone.begin(), c.gone.end());
    for (const std::string& leaf : named) {
        if (leaf == "sim.cmf" || std::find(c.inputs.begin(), c.inputs.end(), leaf) != c.inputs.end() ||
            leaf.starts_with("zvxx") || leaf.starts_with(".")) {
            continue;
        }
        const std::string quoted = "'" + at + "/" + leaf + "'";
        EXPECT_EQ(count_of(report, quoted), 1U) << leaf << " is not named once\n" << r.out;
        const bool deleted = test_support::find_message(report, "[Deleted " + quoted) != std::string::npos;
        EXPECT_EQ(deleted, !r.files.contains(leaf)) << leaf << "\n" << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StopLines, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<stop_case>& i) { return std::string(i.param.name); });

// The toy's Gragg run of 2, 4 and 6 steps whose outputs are the Solution
// file, the SLC file and the updated data file.
std::string toy_gragg_run() {
    std::string text = toy_run("exogenous p_X ;\nrest endogenous ;\nshock p_X = uniform 10 ;\n");
    const std::string euler = "method = euler ;\nsteps = 2 ;";
    text.replace(text.find(euler), euler.size(), "method = gragg ;\nsteps = 2 4 6 ;");
    return text;
}
const std::vector<std::string> toy_outputs = {"sim.sl4", "sim.slc", "upd.har"};

// The toy run in `folder`, SIGTERM sent as test_support::run_signalled_at_line
// says once the line that holds `marker` is read; `next_line` is the line
// written before the held one; standard error goes to `err`.
run_outcome run_stopped_at_line(const std::vector<std::string>& args, const fs::path& folder, const fs::path& err,
                                const std::string& marker, std::string& next_line) {
    run_outcome r;
    const int to = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (to < 0) {
        r.failure = "cannot make " + err.string();
        return r;
    }
    const test_support::signalled_run s = test_support::run_signalled_at_line(args, folder, marker, to);
    ::close(to);
    r.exited = s.end.exited;
    r.exit_status = s.end.exit_status;
    r.signal = s.end.signal;
    r.out = s.out + text_of(err);
    r.failure = s.failure;
    next_line = s.next_line;
    r.files = files_in(folder);
    return r;
}

// The line that ends the toy's last calculation.
const std::string last_calculation_line = "(Final cumulative solution written to Solution file.)";

// A SIGTERM that meets the toy's Gragg run at one of its last lines.
struct end_signal_case {
    const char* name;
    std::string marker;     // the signal comes once the line holding it is read
    std::string next_line;  // how the line written then, unread, before the held one begins
    bool complete;          // the closing lines had begun: the run ends 0
};

void PrintTo(const end_signal_case& c, std::ostream* os) { *os << c.name; }

class StopAtTheEnd : public testing::TestWithParam<end_signal_case> {};

// Before every output is closed, the signal stops the run, which names each
// complete output once as kept or by its "file is" line, and each other one
// as deleted; once every output is closed and the closing lines have begun,
// the run is complete and ends 0 as its lines say: no run says it completed
// without error and then that it was interrupted. The outputs are whole.
TEST_P(StopAtTheEnd, ASigtermBeforeTheClosingLinesStopsTheRunAndOneAfterLeavesItComplete) {
    const end_signal_case& c = GetParam();
    // Under /tmp, whatever TMPDIR is: the lines that name the outputs stay
    // one line each, as the markers need.
    test_support::temp_dir dir("stop-at-end", "/tmp");
    ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the examples of toy";
    const fs::path base = fs::canonical(dir.path());
    const std::vector<std::string> args = {fs::absolute(toy_e2e::toy_built()).string(), "-cmf", "sim.cmf"};
    for (const char* leaf : {"ref", "run"}) {
        fs::create_directory(base / leaf);
        fs::copy_file(toy_e2e::example("toydata.har"), base / leaf / "toydata.har");
        std::ofstream(base / leaf / "sim.cmf") << toy_gragg_run();
    }
    // The same run without a signal, for the outputs it writes.
    const run_outcome ref = run_plain(args, base / "ref", base / "ref.txt");
    ASSERT_TRUE(ref.exited && ref.exit_status == 0) << ref.out;

    const fs::path folder = base / "run";
    std::string next_line;
    const run_outcome r = run_stopped_at_line(args, folder, base / "err.txt", c.marker, next_line);
    ASSERT_TRUE(r.failure.empty()) << r.failure << "\n" << r.out;
    EXPECT_EQ(next_line.substr(0, c.next_line.size()), c.next_line) << r.out;
    ASSERT_TRUE(r.exited) << "ended by signal " << r.signal << "\n" << r.out;
    const std::string all = test_support::as_one_line(r.out);
    const bool says_complete = test_support::find_message(all, "(The program has completed without error.)") !=
                               std::string::npos;
    const bool says_interrupted = e2e::has(r.out, "interrupted");
    EXPECT_FALSE(says_complete && says_interrupted) << r.out;
    EXPECT_FALSE(e2e::has(r.out, "Please notify")) << r.out;
    if (c.complete) {
        EXPECT_EQ(r.exit_status, 0) << r.out;
        EXPECT_TRUE(says_complete) << r.out;
        EXPECT_FALSE(says_interrupted) << r.out;
        EXPECT_TRUE(e2e::has(r.out, "Total elapsed time is:")) << r.out;
        EXPECT_FALSE(e2e::has(r.out, "[Kept")) << r.out;
        EXPECT_FALSE(e2e::has(r.out, "[Deleted")) << r.out;
    } else {
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_NE(test_support::find_message(all, "(E-Run interrupted by signal SIGTERM)"), std::string::npos)
            << r.out;
        EXPECT_NE(test_support::find_message(all, "(The program terminated with an error.)"), std::string::npos)
            << r.out;
    }
    // The lines from the end of the last calculation on (the Solution file
    // is named once before, when it is made).
    const std::size_t last_calculation = r.out.find(last_calculation_line);
    ASSERT_NE(last_calculation, std::string::npos) << r.out;
    const std::string end = test_support::as_one_line(r.out.substr(last_calculation));
    for (const std::string& leaf : toy_outputs) {
        const std::string path = (folder / leaf).string();
        const std::size_t kept =
            count_of(end, test_support::as_one_line("[Kept '" + path + "': it was complete before the run stopped.]"));
        const std::size_t named = count_of(end, test_support::as_one_line(" file is '" + path + "'.)"));
        const std::size_t deleted = count_of(end, "[Deleted '" + path + "'");
        if (!r.files.contains(leaf)) {
            EXPECT_FALSE(c.complete) << leaf << " is gone\n" << r.out;
            EXPECT_EQ(deleted, 1U) << leaf << "\n" << r.out;
            continue;
        }
        EXPECT_EQ(deleted, 0U) << leaf << "\n" << r.out;
        // Named once: by its "file is" line (the Solution and SLC files of a
        // run that ends well) or, at the stop, as kept.
        const std::size_t by_line = leaf == "upd.har" ? 0U : 1U;
        EXPECT_EQ(kept + named, c.complete ? by_line : 1U) << leaf << "\n" << r.out;
        // Whole: as long as the same file of the run without the signal
        // (which differs from it only in its time stamps).
        EXPECT_GT(fs::file_size(folder / leaf), 0U) << leaf;
        EXPECT_EQ(fs::file_size(folder / leaf), fs::file_size(base / "ref" / leaf)) << leaf;
    }
}

// The toy's last lines: "(Final cumulative solution written to Solution
// file.)", "[CPU for extrapolation is ...]", ..., "Maximum residual ratio
// across whole simulation is ...", "  ", the Solution file's line, the SLC
// file's line (the last output closed), " ", "(Inputs have been taken from
// the Command file ...)", " ", "(The program has completed without error.)",
// "(The program has completed without warnings.)", "  ", "Total elapsed time
// is: ...".
const std::vector<end_signal_case> end_signal_cases = {
    {"while_the_last_step_ends", last_calculation_line, " [CPU for extrapolation is", false},
    {"while_the_outputs_are_closed", "Maximum residual ratio across whole simulation is", "  \n", false},
    {"after_the_last_output_is_closed", "(SLC file is '", " \n", true},
    {"after_the_command_file_line", "(Inputs have been taken from the Command file", " \n", true},
    {"after_completed_without_error", "(The program has completed without error.)",
     "  (The program has completed without warnings.)\n", true},
    {"after_completed_without_warnings", "(The program has completed without warnings.)", "  \n", true},
};

INSTANTIATE_TEST_SUITE_P(Points, StopAtTheEnd, testing::ValuesIn(end_signal_cases),
                         [](const testing::TestParamInfo<end_signal_case>& i) { return std::string(i.param.name); });

// A SIGTERM that meets a run while its stop prints its own lines (the toy
// with a shock on a component its closure makes endogenous, a user error)
// adds nothing: the stop's message and exit status stand, and nothing comes
// after "Total elapsed time is:", on standard output or error.
struct stop_signal_case {
    const char* name;
    std::string marker;  // the signal comes once the line holding it is read
};

void PrintTo(const stop_signal_case& c, std::ostream* os) { *os << c.name; }

class SignalDuringAStop : public testing::TestWithParam<stop_signal_case> {};

TEST_P(SignalDuringAStop, AddsNothingAfterTheStopsLines) {
    const stop_signal_case& c = GetParam();
    test_support::temp_dir dir("signal-in-stop", "/tmp");
    ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the examples of toy";
    const fs::path folder = fs::canonical(dir.path());
    fs::copy_file(toy_e2e::example("toydata.har"), folder / "toydata.har");
    std::ofstream(folder / "sim.cmf") << toy_run("exogenous p_X ;\nrest endogenous ;\nshock p_Y = 10 ;\n");
    const std::vector<std::string> args = {fs::absolute(toy_e2e::toy_built()).string(), "-cmf", "sim.cmf"};

    std::string next_line;
    const run_outcome r = run_stopped_at_line(args, folder, dir.path() / "err.txt", c.marker, next_line);
    ASSERT_TRUE(r.failure.empty()) << r.failure << "\n" << r.out;
    ASSERT_TRUE(r.exited) << "ended by signal " << r.signal << "\n" << r.out;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    const std::string all = test_support::as_one_line(r.out);
    EXPECT_NE(test_support::find_message(all, "(E-Shocked variable is not exogenous)"), std::string::npos) << r.out;
    EXPECT_NE(test_support::find_message(all, "(The program terminated with an error.)"), std::string::npos)
        << r.out;
    EXPECT_FALSE(e2e::has(r.out, "interrupted")) << r.out;
    // The last line is the stop's own.
    const std::size_t elapsed = r.out.find("Total elapsed time is:");
    ASSERT_NE(elapsed, std::string::npos) << r.out;
    const std::size_t line_end = r.out.find('\n', elapsed);
    ASSERT_NE(line_end, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(line_end + 1), "") << r.out;
}

// The stop's lines after the message of the semantic error: the deletion of
// each output made at the start, " ", the routine's line, the message, " ",
// "(The program terminated with an error.)", "Total elapsed time is: ...".
const std::vector<stop_signal_case> stop_signal_cases = {
    {"while_the_outputs_are_deleted", "[Deleted '"},
    {"at_the_routines_line", "(ERROR RETURN FROM ROUTINE:"},
    {"at_the_message", "(E-Shocked variable is not exogenous)"},
};

INSTANTIATE_TEST_SUITE_P(Points, SignalDuringAStop, testing::ValuesIn(stop_signal_cases),
                         [](const testing::TestParamInfo<stop_signal_case>& i) { return std::string(i.param.name); });

}  // namespace stop_lines_e2e_test
