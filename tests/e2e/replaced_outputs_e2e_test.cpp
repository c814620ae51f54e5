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

const std::string files_retained = "Retained (possibly incomplete) file";

class ReplacedOutputE2E : public ::testing::TestWithParam<replaced_case> {};

TEST_P(ReplacedOutputE2E, StopsAsAUserErrorNamingTheOutputAndLeavesWhatTookItsPlace) {
    const replaced_case& c = GetParam();
    const test_support::temp_dir dir("replaced-output");
    const fs::path home = fs::canonical(dir.path());
    for (const char* f : {"brantel_old", "brantel_old.axs", "brantel_old.axt"}) fs::copy_file(e2e::built(f), home / f);
    for (const char* f : {"sets.har", "basedata.har", "params.har", "every_output.cmf"}) {
        fs::copy_file(e2e::binary_dir() / "examples" / f, home / f);
    }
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

}  // namespace
}  // namespace replaced_outputs_e2e
