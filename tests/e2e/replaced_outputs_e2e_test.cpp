// An output that another process removes, moves or replaces (by a symbolic
// link or a folder) while the run writes it. The run is held once it has
// opened the output, the name is changed, and the run goes on: it stops as a
// user error that names the output, writes nothing through the link, leaves
// what was put in the name's place as it is, and names no such thing as a
// file it kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/held_processes.h"
#include "tests/support/run_program.h"
#include "tests/support/stopped_runs.h"
#include "tests/support/temp_dir.h"

namespace replaced_outputs_e2e {
namespace {

namespace fs = std::filesystem;
using e2e::has;

enum class change { removed, moved, link, folder };

struct replaced_case {
    const char* what;
    const char* output;  // as every_output.cmf names it
    change how;
};

void PrintTo(const replaced_case& c, std::ostream* os) { *os << c.what; }

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program and its auxiliary files in `home`, with the example's data and
// the Command file `cmf`.
void copy_program_and(const fs::path& home, const char* cmf) {
    for (const char* f : {"brantel_old", "brantel_old.axs", "brantel_old.axt"}) fs::copy_file(e2e::built(f), home / f);
    for (const char* f : {"sets.har", "basedata.har", "params.har", cmf}) {
        fs::copy_file(e2e::binary_dir() / "examples" / f, home / f);
    }
}

const std::string files_retained = "Retained (possibly incomplete) file";

class ReplacedOutputE2E : public ::testing::TestWithParam<replaced_case> {};

TEST_P(ReplacedOutputE2E, StopsAsAUserErrorNamingTheOutputAndLeavesWhatTookItsPlace) {
    const replaced_case& c = GetParam();
    const test_support::temp_dir dir("replaced-output");
    const fs::path home = fs::canonical(dir.path());
    copy_program_and(home, "every_output.cmf");
    // What a link in the output's place leads to: a file of the user's.
    const fs::path target = home / "users_copy.har";
    fs::copy_file(home / "basedata.har", target);
    const std::string users_bytes = bytes_of(target);
    const fs::path output = home / c.output;

    test_support::running_program run({(home / "brantel_old").string(), "-cmf", "every_output.cmf"}, home.string());
    // Held once it has told that it opened the output (its own file, not the
    // one it makes first to prove that the name can be written).
    test_support::held_processes held;
    ASSERT_TRUE(run.wait_for_output("'" + output.string() + "'.)")) << run.wait().out;
    ASSERT_TRUE(held.hold(run.pid())) << run.wait().out;
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(output)));
    switch (c.how) {
        case change::removed: fs::remove(output); break;
        case change::moved: fs::rename(output, home / "moved_away"); break;
        case change::link:
            fs::remove(output);
            fs::create_symlink(target, output);
            break;
        case change::folder:
            fs::remove(output);
            fs::create_directory(output);
            break;
    }
    held.release_all();
    const test_support::program_result r = run.wait();

    ASSERT_TRUE(r.exited) << r.failure << "\n" << r.out;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    const bool gone = c.how == change::removed || c.how == change::moved;
    const std::string said = std::string("and it was ") + (gone ? "removed" : "replaced") + " while the run wrote it";
    const std::size_t at = r.out.find(said);
    ASSERT_NE(at, std::string::npos) << r.out;
    // The message names the output: by the name the Command file gives it
    // when a reopen meets the change, by its full name at the end.
    const std::size_t start = r.out.rfind("%%", at);
    ASSERT_NE(start, std::string::npos) << r.out;
    EXPECT_TRUE(has(r.out.substr(start, at - start), std::string(c.output) + "'")) << r.out;
    EXPECT_FALSE(has(r.out, "internal program error")) << r.out;
    // Nothing names what took the output's place as a file the run kept.
    EXPECT_FALSE(has(r.out, "[Kept '" + output.string() + "'")) << r.out;
    for (std::size_t retained = r.out.find(files_retained); retained != std::string::npos;
         retained = r.out.find(files_retained, retained + 1)) {
        const std::size_t end = r.out.find(".)", retained);
        EXPECT_FALSE(has(r.out.substr(retained, end - retained), "'" + output.string() + "'")) << r.out;
    }

    // What took the output's place is as the test left it.
    switch (c.how) {
        case change::removed: EXPECT_FALSE(fs::exists(fs::symlink_status(output))); break;
        case change::moved:
            EXPECT_FALSE(fs::exists(fs::symlink_status(output)));
            EXPECT_TRUE(fs::is_regular_file(home / "moved_away"));
            break;
        case change::link:
            EXPECT_TRUE(fs::is_symlink(output));
            EXPECT_EQ(fs::read_symlink(output), target);
            break;
        case change::folder: EXPECT_TRUE(fs::is_directory(fs::symlink_status(output))); break;
    }
    EXPECT_EQ(bytes_of(target), users_bytes) << "written through the link";
}

// The results and updated data, which the run reopens to write, the SLC
// file, which it reads back for the AVC file, the Display file and the
// Solution file, which it keeps open to the end, and a file of the model's
// WRITE statements.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ReplacedOutputE2E,
    ::testing::Values(replaced_case{"ResultsRemoved", "every_output_results.har", change::removed},
                      replaced_case{"ResultsMoved", "every_output_results.har", change::moved},
                      replaced_case{"ResultsLink", "every_output_results.har", change::link},
                      replaced_case{"UpdatedDataLink", "every_output_basedata.har", change::link},
                      replaced_case{"UpdatedDataFolder", "every_output_basedata.har", change::folder},
                      replaced_case{"SlcLink", "every_output.slc", change::link},
                      replaced_case{"SolutionRemoved", "every_output.sl4", change::removed},
                      replaced_case{"SolutionLink", "every_output.sl4", change::link},
                      replaced_case{"DisplayFolder", "every_output.dis", change::folder},
                      replaced_case{"TablesRemoved", "every_output_tables.csv", change::removed}),
    [](const ::testing::TestParamInfo<replaced_case>& info) { return std::string(info.param.what); });

// A rerun over a good run's outputs, one of which is removed once the rerun
// has opened it for the last time (the results, which it reopens to write;
// a file of the model's WRITE statements). The rerun ends as a user error
// whose verdict follows the lines that say the output was removed; the
// earlier file comes back under the name, and that is said, as everything
// the end says of the outputs, before the closing lines.
struct removed_late_case {
    const char* what;
    const char* output;  // as johansen.cmf names it
    const char* kind;    // as the line of its last opening says it
    const char* after_opening;  // the line the run writes next
};

void PrintTo(const removed_late_case& c, std::ostream* os) { *os << c.what; }

class RemovedAfterItsLastOpeningE2E : public ::testing::TestWithParam<removed_late_case> {};

TEST_P(RemovedAfterItsLastOpeningE2E, TheVerdictFollowsTheReportAndThePutBackLineComesBeforeTheClosingLines) {
    const removed_late_case& c = GetParam();
    const test_support::temp_dir dir("removed-late");
    const fs::path home = fs::canonical(dir.path());
    copy_program_and(home, "johansen.cmf");
    const std::vector<std::string> args = {(home / "brantel_old").string(), "-cmf", "johansen.cmf"};
    const test_support::program_result good = test_support::run_program(args, home.string());
    ASSERT_TRUE(good.exited && good.exit_status == 0) << good.out;
    const fs::path output = home / c.output;
    const std::string earlier = bytes_of(output);

    // Held in its terminal's writes a line after the last opening, while it
    // writes the output, and the output removed then.
    const test_support::signalled_run r =
        test_support::run_held_at_line(args, home, c.after_opening, [&](pid_t) { fs::remove(output); });
    ASSERT_TRUE(r.sent) << r.failure << "\n" << r.out;
    ASSERT_TRUE(r.end.exited) << r.out;
    EXPECT_EQ(r.end.exit_status, 1) << r.out;
    EXPECT_TRUE(has(e2e::flowed(r.out), "(Opened, for writing, " + std::string(c.kind) + " file '" + output.string() +
                                            "'.) " + c.after_opening))
        << r.out;
    const std::string out = e2e::flowed(r.out);
    const std::string report = "%% This run wrote file '" + output.string() +
                               "', and it was removed while the run wrote it. "
                               "Please leave the files that a run writes until it has ended. ";
    const std::string verdict = "(E-Output file removed during the run)";
    const std::string put_back = "[Put back '" + output.string() + "' as it was before this run";
    const std::size_t at_report = out.find(report);
    const std::size_t at_verdict = out.find(verdict);
    const std::size_t at_put_back = out.find(put_back);
    ASSERT_NE(at_report, std::string::npos) << r.out;
    ASSERT_NE(at_verdict, std::string::npos) << r.out;
    ASSERT_NE(at_put_back, std::string::npos) << r.out;
    EXPECT_EQ(at_report + report.size(), at_verdict) << r.out;
    EXPECT_LT(at_verdict, at_put_back) << r.out;
    EXPECT_LT(at_put_back, out.find("(The program terminated with an error.)")) << r.out;
    EXPECT_LT(at_put_back, out.find("Total elapsed time is:")) << r.out;
    EXPECT_EQ(bytes_of(output), earlier);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, RemovedAfterItsLastOpeningE2E,
    ::testing::Values(removed_late_case{"Results", "johansen_results.har", "header", "Writing pctResults(GCELL,RESCOL)"},
                      removed_late_case{"WriteFile", "johansen_tables.csv", "text",
                                                        "Write(TABLE) beginning \"QCROPr(REG)\""}),
    [](const ::testing::TestParamInfo<removed_late_case>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace replaced_outputs_e2e
