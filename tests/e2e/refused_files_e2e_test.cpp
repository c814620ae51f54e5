// What a run does to files it is refused, or stops before it has finished.
// A new file that cannot be created where an old file of its name stands (a
// folder the user may not write in, the old file writable) is refused, and
// the old file is left byte for byte as it was. A run that stops after it
// has opened its Solution, SLC and Display files names every file the stop
// removes or leaves unfinished, and puts back, byte for byte and named, each
// result of an earlier run that its own unfinished file had replaced. No run
// changes an input.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/held_processes.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/temp_dir.h"

namespace refused_files_e2e {
namespace {

namespace fs = std::filesystem;
using e2e::has;

const std::vector<std::string> inputs = {"sets.har", "basedata.har", "params.har"};

std::string example_text(const std::string& leaf) {
    std::ifstream in(e2e::binary_dir() / "examples" / leaf, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The Johansen example with its line that begins `line` replaced by
// `replacement` (unchanged when `line` is empty), and `extra` added.
std::string johansen_with(const std::string& line, const std::string& replacement, const std::string& extra = "") {
    std::string text = example_text("johansen.cmf");
    if (!line.empty()) {
        const std::size_t at = text.find("\n" + line);
        if (at == std::string::npos) return "";
        const std::size_t end = text.find('\n', at + 1);
        text.replace(at + 1, end - at - 1, replacement);
    }
    return text + extra;
}

// A folder with the program, its auxiliary files, the example's data and,
// under `sub` (the folder itself when empty), the Johansen example.
struct example_folder {
    explicit example_folder(const std::string& prefix, const std::string& sub = "") : dir(prefix) {
        const fs::path home = sub.empty() ? dir.path() : dir.path() / sub;
        fs::create_directories(home);
        for (const char* f : {"brantel_old", "brantel_old.axs", "brantel_old.axt"}) {
            fs::copy_file(e2e::built(f), home / f);
        }
        for (const std::string& f : inputs) fs::copy_file(e2e::binary_dir() / "examples" / f, home / f);
        data = home;
    }
    std::map<std::string, std::string> inputs_now() const {
        std::map<std::string, std::string> all;
        for (const std::string& f : inputs) all[f] = read(data / f);
        return all;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    test_support::temp_dir dir;
    fs::path data;
};

// The user that a run made by root is made as, so that a folder's mode
// refuses it as it refuses any user: nobody.
constexpr uid_t unprivileged_uid = 65534;
constexpr gid_t unprivileged_gid = 65534;

// Runs the program as the current user, or, when that is root (whom a
// folder's mode does not stop), as nobody: a child process gives up root
// and runs it, and hands back what it saw through a pipe.
test_support::program_result run_unprivileged(const std::vector<std::string>& args, const std::string& workdir) {
    if (::geteuid() != 0) return test_support::run_program(args, workdir);
    int link[2];
    test_support::program_result seen;
    if (::pipe(link) != 0) {
        seen.failure = "no pipe";
        return seen;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(link[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(unprivileged_gid) != 0 || ::setuid(unprivileged_uid) != 0) {
            ::_exit(120);
        }
        const test_support::program_result r = test_support::run_program(args, workdir);
        const std::string report = (r.exited ? std::to_string(r.exit_status) : std::string("-1")) + "\n" + r.out;
        for (std::size_t at = 0; at < report.size();) {
            const ssize_t n = ::write(link[1], report.data() + at, report.size() - at);
            if (n <= 0 && errno != EINTR) break;
            if (n > 0) at += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(link[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(link[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) report.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR) break;
    }
    ::close(link[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        seen.failure = "the child that gives up root could not run the program (status " + std::to_string(status) + ")";
        return seen;
    }
    const std::size_t line = report.find('\n');
    seen.started = true;
    seen.exit_status = std::stoi(report.substr(0, line));
    seen.exited = seen.exit_status >= 0;
    seen.out = report.substr(line + 1);
    return seen;
}

// An old file in a folder ro/ that the user may not write in (mode 555),
// the file itself writable by everyone: a run that writes a new file of that
// name is refused, and the old file keeps its bytes.
struct refused_case {
    const char* what;
    std::string line;         // the Command file's line that is replaced
    std::string replacement;  // ... by this one
    std::string extra;        // statements added
    std::string old_file;     // the old file under ro/
};

TEST(RefusedNewFileE2E, AnOldFileInAFolderTheUserMayNotWriteInIsLeftAsItWas) {
    const std::vector<refused_case> cases = {
        {"header results", "file RESULTS", "file RESULTS = ro/johansen_results.har ;", "", "johansen_results.har"},
        {"text table", "file TABLES", "file TABLES = ro/johansen_tables.csv ;", "", "johansen_tables.csv"},
        {"Solution file", "", "", "solution file = ro/johansen ;\n", "johansen.sl4"},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.what);
        example_folder folder("refused-new-file");
        const fs::path ro = folder.dir.path() / "ro";
        fs::create_directory(ro);
        const std::string old = "the results of an earlier run\n";
        folder.dir.write("ro/" + c.old_file, old);
        folder.dir.write("johansen.cmf", johansen_with(c.line, c.replacement, c.extra));
        const std::map<std::string, std::string> before = folder.inputs_now();
        // The user writes in the run's folder and may write the old file, but
        // not in ro/.
        fs::permissions(folder.dir.path(), fs::perms::all);
        fs::permissions(ro / c.old_file, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                                            fs::perms::others_exec));
        fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

        const test_support::program_result r =
            run_unprivileged({(folder.data / "brantel_old").string(), "-cmf", "johansen.cmf"}, folder.dir.path().string());
        fs::permissions(ro, fs::perms::owner_all, fs::perm_options::add);
        ASSERT_TRUE(r.exited) << r.failure << "\n" << r.out;
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(has(r.out, " %% UNABLE TO CREATE NEW FILE 'ro/" + c.old_file + "'.")) << r.out;
        EXPECT_TRUE(has(r.out, "  The file of that name could not be set aside beside it: Permission denied.")) << r.out;
        EXPECT_EQ(folder.dir.read("ro/" + c.old_file), old);
        EXPECT_EQ(folder.inputs_now(), before);
    }
}

// A new file in a folder that does not exist, or that is not a folder (a
// file, or a symbolic link that leads to nothing): the run says once that it
// cannot create the file, naming the folder and what is wrong with it, with
// no warning before it, and stops with a user error; the folder is not made.
struct folder_case {
    refused_case c;
    std::string reason;  // what the run says of the folder
    bool dangling = false;  // the folder's name is a link to nothing
};

TEST(RefusedNewFileE2E, ANewFileInAFolderThatIsNotThereIsSaidOnceNamingTheFolder) {
    const std::vector<folder_case> cases = {
        {{"header results", "file RESULTS", "file RESULTS = nosuchdir/johansen_results.har ;", "",
          "nosuchdir/johansen_results.har"},
         "does not exist"},
        {{"text table", "file TABLES", "file TABLES = nosuchdir/deeper/johansen_tables.csv ;", "",
          "nosuchdir/deeper/johansen_tables.csv"},
         "does not exist"},
        {{"Solution file", "", "", "solution file = nosuchdir/johansen ;\n", "nosuchdir/johansen.sl4"},
         "does not exist"},
        {{"header results in a data file", "file RESULTS", "file RESULTS = basedata.har/johansen_results.har ;", "",
          "basedata.har/johansen_results.har"},
         "is not a folder"},
        {{"header results in a link to nothing", "file RESULTS", "file RESULTS = nosuchdir/johansen_results.har ;",
          "", "nosuchdir/johansen_results.har"},
         "is a symbolic link that leads to nothing", true},
    };
    for (const folder_case& fc : cases) {
        const refused_case& c = fc.c;
        SCOPED_TRACE(c.what);
        example_folder folder("missing-folder");
        if (fc.dangling) fs::create_symlink("nowhere", folder.dir.path() / "nosuchdir");
        folder.dir.write("johansen.cmf", johansen_with(c.line, c.replacement, c.extra));
        const std::map<std::string, std::string> before = folder.inputs_now();
        const test_support::program_result r =
            test_support::run_program({(folder.data / "brantel_old").string(), "-cmf", "johansen.cmf"},
                                      folder.dir.path().string());
        ASSERT_TRUE(r.exited) << r.failure << "\n" << r.out;
        EXPECT_EQ(r.exit_status, 1) << r.out;
        const std::string cannot = " %% UNABLE TO CREATE NEW FILE '" + c.old_file + "'.\n";
        const std::string folder_line =
            "   Its folder '" + fs::path(c.old_file).parent_path().string() + "' " + fc.reason + ".\n";
        const std::size_t at = r.out.find(cannot);
        ASSERT_NE(at, std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(cannot, at + 1), std::string::npos) << r.out;
        EXPECT_EQ(r.out.substr(at + cannot.size(), folder_line.size()), folder_line) << r.out;
        EXPECT_FALSE(has(r.out, "Warning")) << r.out;
        EXPECT_FALSE(has(r.out, "general warning")) << r.out;
        EXPECT_FALSE(fs::exists(folder.dir.path() / "nosuchdir"));
        EXPECT_FALSE(fs::exists(folder.dir.path() / "nowhere"));
        EXPECT_EQ(folder.inputs_now(), before);
    }
}

// Every file of a folder (its Command files and the LOG files of stopped
// runs aside) with its bytes.
std::map<std::string, std::string> results_in(const fs::path& folder) {
    std::map<std::string, std::string> all;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        const std::string leaf = e.path().filename().string();
        if (leaf.ends_with(".cmf") || (leaf.starts_with("zvxx") && leaf.ends_with(".log"))) continue;
        all[leaf] = example_folder::read(e.path());
    }
    return all;
}

// The names of a folder's files, one a line.
std::string names_in(const std::map<std::string, std::string>& files) {
    std::string names;
    for (const auto& f : files) names += f.first + "\n";
    return names;
}

// A good run of the Johansen example in r/, then a run of the same Command
// file that stops after it has opened its outputs: every result of the good
// run that the stop removed is put back as it was, in a line that says so
// after the line that says the run's own is deleted; one that the stop leaves
// unfinished is said to be retained and possibly incomplete; no file set
// aside is left behind. A later good run replaces them all.
struct failed_run_case {
    const char* what;
    std::string extra;   // statements added to the Command file for the run that stops
    bool from_parent;    // the run that stops is started in the folder above r/
    std::string stop;    // its stop
};

TEST(FailedRunE2E, EveryEarlierResultThatAStopRemovesIsPutBackAndNamed) {
    const std::vector<failed_run_case> cases = {
        {"started from the folder above", "", true, "  %% UNABLE TO OPEN FILE 'sets.har'."},
        {"stopped at its shocks", "method = euler ;\nsteps = 2 ;\nhomogeneity simulation = real ;\n", false,
         "(E-Normal shocks not allowed with auto homo sim)"},
    };
    for (const failed_run_case& c : cases) {
        SCOPED_TRACE(c.what);
        example_folder folder("failed-run", "r");
        const fs::path r = fs::canonical(folder.data);
        const std::string program = (r / "brantel_old").string();
        folder.dir.write("r/johansen.cmf", johansen_with("", ""));
        const test_support::program_result good = test_support::run_program({program, "-cmf", "johansen.cmf"}, r.string());
        ASSERT_TRUE(good.exited && good.exit_status == 0) << good.out;
        const std::map<std::string, std::string> before = results_in(r);
        const std::map<std::string, std::string> inputs = folder.inputs_now();

        std::string cmf = johansen_with("method = johansen ;", "") + c.extra;
        folder.dir.write("r/johansen.cmf", c.extra.empty() ? johansen_with("", "") : cmf);
        const test_support::program_result failed =
            c.from_parent ? test_support::run_program({program, "-cmf", "r/johansen.cmf"}, folder.dir.path().string())
                          : test_support::run_program({program, "-cmf", "johansen.cmf"}, r.string());
        ASSERT_TRUE(failed.exited) << failed.failure;
        EXPECT_EQ(failed.exit_status, 1) << failed.out;
        EXPECT_TRUE(has(failed.out, c.stop)) << failed.out;

        const std::map<std::string, std::string> after = results_in(r);
        const std::size_t retained = failed.out.find("Retained (possibly incomplete) file");
        std::size_t put_back = 0;
        for (const auto& [leaf, bytes] : before) {
            SCOPED_TRACE(leaf);
            const std::string full = (r / leaf).string();
            const auto now = after.find(leaf);
            ASSERT_NE(now, after.end()) << names_in(after) << failed.out;
            if (now->second != bytes) {
                EXPECT_TRUE(retained != std::string::npos &&
                            failed.out.find("'" + full + "'.)", retained) != std::string::npos)
                    << failed.out;
                continue;
            }
            const std::size_t deleted =
                failed.out.find(" [Deleted '" + full + "': the run stopped before it was complete.]");
            if (deleted == std::string::npos) continue;
            ++put_back;
            EXPECT_NE(failed.out.find(" [Put back '" + full +
                                          "' as it was before this run: the run did not complete its own file of "
                                          "that name.]",
                                      deleted),
                      std::string::npos)
                << failed.out;
        }
        // The Solution and SLC files among them, which the stopped run had
        // opened; no file that the run made itself.
        EXPECT_GE(put_back, 2u) << failed.out;
        EXPECT_TRUE(has(failed.out, " [Put back '" + (r / "johansen.sl4").string() + "'")) << failed.out;
        EXPECT_EQ(failed.out.find(" [Put back '" + (r / "zvxx").string()), std::string::npos) << failed.out;
        EXPECT_EQ(names_in(after), names_in(before));
        EXPECT_EQ(folder.inputs_now(), inputs);

        // The next good run replaces every result, and leaves nothing aside.
        folder.dir.write("r/johansen.cmf", johansen_with("", ""));
        const test_support::program_result again = test_support::run_program({program, "-cmf", "johansen.cmf"}, r.string());
        ASSERT_TRUE(again.exited && again.exit_status == 0) << again.out;
        EXPECT_FALSE(has(again.out, "Put back")) << again.out;
        EXPECT_EQ(names_in(results_in(r)), names_in(before));
    }
}

// An updated file that the run made at its start and that the user removes
// while the run goes on: when the run comes to write it, it stops with a
// user error that names the file and says that it was removed while the run
// wrote it (not as a fault of the program).
TEST(RemovedOutputE2E, AnOutputRemovedWhileTheRunWritesItStopsTheRunAsAUserError) {
    if (test_support::sanitizer_build) GTEST_SKIP() << "a whole Gragg run: the release build's";
    const test_support::temp_dir dir("removed-output");
    e2e::copy_program_with_data(dir.path(), 1000, 20);
    std::ifstream shipped(e2e::binary_dir() / "examples" / "gragg.cmf", std::ios::binary);
    std::ostringstream cmf;
    cmf << shipped.rdbuf();
    dir.write("gragg.cmf", cmf.str());
    const fs::path updated = dir.path() / "gragg_basedata.har";

    test_support::running_program run({(dir.path() / "brantel_old").string(), "-cmf", "gragg.cmf"},
                                      dir.path().string());
    // Held once it has made the updated file, which it writes at its end.
    test_support::held_processes held;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!fs::exists(updated) && !run.ended() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(held.hold(run.pid())) << run.wait().out;
    ASSERT_EQ(fs::file_size(updated), 0u) << "the run got to write the file before it was held";
    fs::remove(updated);
    held.release_all();
    const test_support::program_result r = run.wait();

    ASSERT_TRUE(r.exited) << r.failure << "\n" << r.out;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(has(r.out, " %% UNABLE TO OPEN FILE 'gragg_basedata.har'.\n"
                           "   This run made that file, and it was removed while the run wrote it.\n"))
        << r.out;
    EXPECT_TRUE(has(r.out, "(E-Output file removed during the run)")) << r.out;
    EXPECT_FALSE(has(r.out, "internal program error")) << r.out;
    EXPECT_FALSE(fs::exists(updated));
}

}  // namespace
}  // namespace refused_files_e2e
