// Text outputs whose names lead to a terminal, a device or a named pipe: the
// run writes through them as a stream, as any other writer would. The Display
// file through a link to the program's own standard output (a pipe) reaches
// that pipe; /dev/null takes the LOG or a WRITE file; a named pipe at a WRITE
// file's name gives its reader the text. No file is made or set aside in
// their place, the link, the device and the pipe stay as they were, and a
// stop neither puts anything back nor deletes anything for them.
//
// Each run has a /dev of the test's own (a folder of the test, mounted over
// /dev in the run's own mount namespace, with the device nodes the program
// needs), so that nothing a run does to /dev touches the machine's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "e2e_fixture.h"
#include "tests/support/apart.h"
#include "tests/support/stopped_runs.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct piped_run {
    std::string failure;  // why the run could not be made
    test_support::child_end end;
    std::string out;        // its standard output and error
    std::string pipe_text;  // what the reader of the named pipe got
    bool killed = false;    // still running at the deadline
};

// Runs args in `folder`, set apart as `how` says, its standard output and
// error one pipe that the test reads, or with `out_file` that file; with
// `fifo`, the test also reads that named pipe (opened before the run starts,
// so that the program's open of it for writing finds its reader). Every wait
// ends at a deadline, where the program is killed.
piped_run run_piped(const std::vector<std::string>& args, const fs::path& folder, const test_support::apart& how,
                    const fs::path& out_file, const fs::path& fifo) {
    piped_run r;
    int out[2] = {-1, -1};
    if (out_file.empty() ? ::pipe2(out, O_CLOEXEC) != 0
                         : (out[1] = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) < 0) {
        r.failure = std::string("standard output: ") + std::strerror(errno);
        return r;
    }
    int from_fifo = fifo.empty() ? -1 : ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (!fifo.empty() && from_fifo < 0) {
        r.failure = std::string("opening the named pipe: ") + std::strerror(errno);
        return r;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (test_support::set_apart(how)) test_support::exec_in_folder(args, folder.string(), out[1], out[1]);
        ::_exit(127);
    }
    ::close(out[1]);
    int from_out = out[0];
    if (from_out >= 0) ::fcntl(from_out, F_SETFL, O_NONBLOCK);
    // Whatever each stream holds now, up to its end.
    char buffer[4096];
    const auto take = [&](int& fd, std::string& text) {
        ssize_t n;
        while (fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
        if (fd >= 0 && n == 0) {
            ::close(fd);
            fd = -1;
        }
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            r.killed = true;
            ::kill(pid, SIGKILL);
            status = test_support::wait_for_child(pid);
            break;
        }
        struct pollfd fds[2] = {{from_out, POLLIN, 0}, {from_fifo, POLLIN, 0}};
        ::poll(fds, 2, 100);
        take(from_out, r.out);
        // A named pipe whose writer has not come yet reads as ended: it is
        // read only once the writer has written, or gone.
        if (fds[1].revents != 0) take(from_fifo, r.pipe_text);
    }
    take(from_out, r.out);
    take(from_fifo, r.pipe_text);
    for (int fd : {from_out, from_fifo}) {
        if (fd >= 0) ::close(fd);
    }
    if (!out_file.empty()) {
        std::ifstream in(out_file);
        r.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    r.end = test_support::end_of(status);
    return r;
}

// What a name is, not following a link: "link to T", "character device M,N",
// "named pipe", "regular file" or "missing".
std::string what_the_name_is(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return "missing";
    if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(p).string();
    if (S_ISCHR(st.st_mode)) {
        return "character device " + std::to_string(major(st.st_rdev)) + "," + std::to_string(minor(st.st_rdev));
    }
    if (S_ISFIFO(st.st_mode)) return "named pipe";
    if (S_ISREG(st.st_mode)) return "regular file";
    return "other";
}

// The names in a folder, hidden ones included.
std::vector<std::string> names_in_folder(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Where a case's text arrives.
enum class arrival {
    stdout_pipe,  // the program's standard output, a pipe
    stdout_file,  // the program's standard output, a regular file
    named_pipe,   // the reader of the named pipe tables.fifo
};

struct device_case {
    const char* name;
    std::string statement;  // names the output
    std::string target;     // the name the output leads to, as the test checks it ("/dev/..." within the run's /dev)
    std::string arrives;    // a line that the output's text holds
    arrival where;
};

void PrintTo(const device_case& c, std::ostream* os) { *os << c.name; }

const std::string display_line = "Display of (all of) 'PCROP'.";

const std::vector<device_case> device_cases = {
    {"display_file_through_a_link_to_standard_output", "display file = tty ;\n", "tty", display_line,
     arrival::stdout_pipe},
    {"display_file_through_a_link_to_standard_output_in_a_file", "display file = tty ;\n", "tty", display_line,
     arrival::stdout_file},
    {"display_file_on_dev_stdout_in_a_file", "display file = /dev/stdout ;\n", "/dev/stdout", display_line,
     arrival::stdout_file},
    {"log_file_on_dev_null", "log file = /dev/null ;\n", "/dev/null", "", arrival::stdout_pipe},
    {"write_file_on_dev_null", "file TABLES = /dev/null ;\n", "/dev/null", "", arrival::stdout_pipe},
    {"write_file_on_a_named_pipe", "file TABLES = tables.fifo ;\n", "tables.fifo", "PCROP", arrival::named_pipe},
};

class DeviceOutputs : public ProgramCopyTest, public testing::WithParamInterface<std::tuple<device_case, bool>> {
protected:
    DeviceOutputs() : ProgramCopyTest("device-outputs") {}

    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root, for a /dev of the test's own";
        ProgramCopyTest::SetUp();
        // The run's /dev: the devices that the program opens, as the
        // machine's are, and links to its standard streams.
        const fs::path dev = dir.path() / "dev";
        fs::create_directory(dev);
        for (const auto& [node, minor_number] : {std::pair{"null", 3}, {"zero", 5}, {"random", 8}, {"urandom", 9}}) {
            ASSERT_EQ(::mknod((dev / node).c_str(), S_IFCHR | 0666, makedev(1, minor_number)), 0)
                << node << ": " << std::strerror(errno);
        }
        // A folder for shared memory, which an OpenMP runtime may make its
        // files in (and removes them again) as the machine's /dev/shm.
        fs::create_directory(dev / "shm");
        fs::permissions(dev / "shm", fs::perms::all | fs::perms::sticky_bit);
        fs::create_directory_symlink("/proc/self/fd", dev / "fd");
        fs::create_symlink("/proc/self/fd/1", dev / "stdout");
        fs::create_symlink("/proc/self/fd/1", dir.path() / "tty");
        ASSERT_EQ(::mkfifo((dir.path() / "tables.fifo").c_str(), 0644), 0);
        how.mounts = {{dev.string(), "/dev"}};
    }

    // The name as the test sees it: a name in /dev is one in the test's own.
    fs::path seen(const std::string& target) const {
        return target.rfind("/dev/", 0) == 0 ? dir.path() / "dev" / target.substr(5) : dir.path() / target;
    }

    test_support::apart how;
};

// Each output on its own, in a run that ends well and in one that stops at
// its shocks (after every output has been opened).
TEST_P(DeviceOutputs, AreWrittenThroughAndLeftAsTheyWere) {
    const auto& [c, stops] = GetParam();
    const fs::path target = seen(c.target);
    const std::string before = what_the_name_is(target);
    const std::vector<std::string> dev_before = names_in_folder(dir.path() / "dev");
    std::string cmf = data_files_with_update + "method = johansen ;\n" + c.statement;
    // TABLES named twice: the case's statement names it last.
    if (c.statement.find("TABLES") != std::string::npos) {
        cmf.replace(cmf.find("file TABLES = tables.csv ;\n"), std::string("file TABLES = tables.csv ;\n").size(), "");
    }
    if (stops) cmf += "shock p_PCROP = 1 ;\n";
    dir.write("run.cmf", cmf);

    const piped_run r = run_piped({program(), "-cmf", "run.cmf"}, dir.path(), how,
                                  c.where == arrival::stdout_file ? dir.path() / "stdout.txt" : fs::path(),
                                  c.where == arrival::named_pipe ? dir.path() / "tables.fifo" : fs::path());
    ASSERT_TRUE(r.failure.empty()) << r.failure;
    ASSERT_FALSE(r.killed) << r.out;
    ASSERT_TRUE(r.end.exited) << "signal " << r.end.signal << "\n" << r.out;
    EXPECT_FALSE(has(r.out, "INTERNAL")) << r.out;
    if (stops) {
        EXPECT_EQ(r.end.exit_status, 1) << r.out;
        EXPECT_TRUE(has(r.out, "(E-Shocked variable is not exogenous)")) << r.out;
    } else {
        EXPECT_EQ(r.end.exit_status, 0) << r.out;
        EXPECT_TRUE(has(r.out, run_completed)) << r.out;
        if (!c.arrives.empty()) {
            EXPECT_TRUE(has(c.where == arrival::named_pipe ? r.pipe_text : r.out, c.arrives)) << r.out;
        }
    }
    // The name and what it leads to are as they were, and nothing was made
    // beside them, here or in /dev.
    EXPECT_EQ(what_the_name_is(target), before);
    EXPECT_EQ(names_in_folder(dir.path() / "dev"), dev_before);
    for (const std::string& name : names_in_folder(dir.path())) {
        EXPECT_NE(name.front(), '.') << name << " left in the run folder";
    }
    const std::string shown = c.target.front() == '/' ? c.target : (dir.path() / c.target).string();
    EXPECT_FALSE(has(flowed(r.out), "Put back '" + shown)) << r.out;
    EXPECT_FALSE(has(flowed(r.out), "Deleted '" + shown)) << r.out;
    EXPECT_FALSE(has(r.out, "UNABLE TO CREATE NEW FILE")) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Outputs, DeviceOutputs, testing::Combine(testing::ValuesIn(device_cases), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<device_case, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_at_a_stop" : "");
                         });

}  // namespace
}  // namespace e2e
