// The real program's messages about its LOG: a run that stops before its LOG
// is settled keeps the temporary LOG file it names, a run that settles its
// LOG leaves no temporary file behind; and a run that asks for the CPU time
// of each action.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"

namespace fs = std::filesystem;
using e2e::data_files_with_update;
using e2e::first_backsolve;  // past the settling of the LOG, too
using e2e::has;
using test_support::program_result;

namespace {

struct MessagesDir : e2e::ProgramDir {
    MessagesDir() : e2e::ProgramDir("messages-e2e") {}
    // The temporary LOG files (zvxx<n>.log, zvxxx.log) in the directory.
    std::vector<std::string> temporary_logs() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path())) {
            const std::string n = e.path().filename().string();
            if (n.rfind("zvx", 0) == 0 && e.path().extension() == ".log") names.push_back(n);
        }
        return names;
    }
};

// The file named by "(<intro> '<name>'.)" in the output, where a long name
// goes on the next line; empty when there is no such message.
std::string named_file(const std::string& out, const std::string& intro) {
    const std::size_t at = out.find("(" + intro);
    if (at == std::string::npos) return {};
    const std::size_t begin = out.find_first_not_of(" \n", at + 1 + intro.size());
    if (begin == std::string::npos || out[begin] != '\'') return {};
    const std::size_t end = out.find("'.)", begin + 1);
    return end == std::string::npos ? std::string() : out.substr(begin + 1, end - begin - 1);
}

TEST(MessagesE2E, RunStoppedBeforeItsLogIsSettledKeepsTheTemporaryLogItNames) {
    struct Case {
        const char* what;
        std::string cmf;         // contents of a.cmf; none when empty
        std::string intro;       // the line that names the temporary LOG
        std::string error_line;  // a "%%" line the user is sent to find
        std::string message;
    };
    const Case cases[] = {
        {"a bad statement", "method = johansen ;\nfoo bar ;\n", "To see the error(s), look at the LOG file",
         "%% Unknown keyword 'foo'", "(E-Error in command file input)"},
        {"a missing Command file", "", "Output has also been written to log file",
         "%% UNABLE TO OPEN FILE 'a.cmf'.", "(E-Unable to open Command file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessagesDir dir;
        if (!c.cmf.empty()) dir.write("a.cmf", c.cmf);
        const program_result r = dir.run({"-cmf", "a.cmf"});
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_TRUE(has(r.out, c.message)) << r.out;

        const std::string name = named_file(r.out, c.intro);
        ASSERT_FALSE(name.empty()) << r.out;
        EXPECT_EQ(fs::path(name).parent_path(), fs::canonical(dir.path()));
        ASSERT_TRUE(fs::exists(name)) << name;
        EXPECT_EQ(dir.temporary_logs(), std::vector<std::string>{fs::path(name).filename().string()});

        const std::string log = dir.read(fs::path(name).filename().string());
        EXPECT_TRUE(has(log, "This Zelvaro log file was created")) << log;
        EXPECT_TRUE(has(log, " " + c.error_line + "\n")) << log;
        EXPECT_TRUE(has(log, c.message)) << log;
        EXPECT_TRUE(has(log, " (The program terminated with an error.)\n")) << log;
        EXPECT_TRUE(has(log, "\n This run ended ")) << log;
    }
}

TEST(MessagesE2E, RunThatSettlesItsLogLeavesNoTemporaryFile) {
    struct Case {
        const char* what;
        std::string statements;
        std::string log_file;  // the real LOG file, when one is asked for
    };
    const Case cases[] = {
        {"no LOG file", "", ""},
        {"a LOG file named after the Command file", "log file = yes ;\n", "sim.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessagesDir dir;
        dir.write_data();
        dir.write("sim.cmf", "method = johansen ;\nsteps = 2 4 6 ;\n" + c.statements + data_files_with_update);
        const program_result r = dir.run({"-cmf", "sim.cmf"});
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_TRUE(has(r.out, first_backsolve)) << r.out;
        EXPECT_TRUE(dir.temporary_logs().empty());
        EXPECT_FALSE(has(r.out, "zvxx"));
        if (!c.log_file.empty()) {
            // Everything from the first line on reached the real LOG file.
            const std::string log = dir.read(c.log_file);
            EXPECT_TRUE(has(log, "This Zelvaro log file was created")) << log;
            EXPECT_TRUE(has(log, first_backsolve)) << log;
        }
    }
}

TEST(MessagesE2E, CpuTimesOfEachActionRunUpToTheOpenedFiles) {
    MessagesDir dir;
    dir.write_data();
    dir.write("cpu.cmf", "method = johansen ;\nsteps = 2 4 6 ;\nCPU = each-action ;\nthreads = 4 ;\n" +
                             data_files_with_update);
    const program_result r = dir.run({"-cmf", "cpu.cmf"});
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(has(r.out, "  [Reporting CPU times]\n  [Reporting CPU times for each action]\n")) << r.out;
    EXPECT_TRUE(has(r.out, first_backsolve)) << r.out;
    EXPECT_FALSE(has(r.out, "CPU times of each action")) << r.out;
    EXPECT_FALSE(has(r.out, "CPU-time columns")) << r.out;
}

}  // namespace
