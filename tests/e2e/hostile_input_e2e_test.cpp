// The real program on inputs that could make it hang or fail badly, and
// interrupted: a named pipe given as an input is refused at once; damage to a
// letter of the Auxiliary Table file is a user error naming the file and
// header; what the program has written survives a SIGKILL, line by line; a
// SIGTERM or SIGINT ends the run through the termination routine. Every run
// here has a bounded wait: a program that hangs is killed and the test fails.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using e2e::data_files;
using e2e::has;
using test_support::program_result;
using test_support::running_program;

// Long enough for any of these short runs on a loaded machine: it only keeps
// a run that hangs (or never shows its prompt) from hanging the test.
constexpr std::chrono::seconds bounded_wait(300);

// The program and its auxiliary files copied beside the model's synthetic
// data in a directory of its own; every run has the bounded wait.
class HostileInput : public e2e::ProgramCopyTest {
protected:
    HostileInput() : ProgramCopyTest("hostile-input-e2e") {}
    program_result run(const std::vector<std::string>& words) const { return run_words(words, bounded_wait); }
    void make_pipe(const std::string& name) const {
        ASSERT_EQ(::mkfifo((dir.path() / name).c_str(), 0600), 0) << name;
    }
    bool is_pipe(const std::string& name) const {
        struct stat st {};
        return ::stat((dir.path() / name).c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(dir.path())) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
};

// Finished, not killed for hanging, with the status.
void expect_ended(const program_result& r, int status) {
    EXPECT_FALSE(r.timed_out) << "the program hung: " << r.out;
    ASSERT_TRUE(r.exited) << r.failure << " signal " << r.signal;
    EXPECT_EQ(r.exit_status, status) << r.out;
}

const char* const not_regular = "It is not a regular file: it is a named pipe, a device or a socket.";

TEST_F(HostileInput, ANamedPipeAsAnInputIsRefusedAtOnce) {
    struct Case {
        const char* what;
        std::string pipe;                // the input that is a named pipe
        std::string cmf;                 // the Command file written, "" for none
        std::vector<std::string> words;  // the command line
        std::string message;             // the final message
    };
    const std::vector<Case> cases = {
        {"the Command file", "pipe.cmf", "", {"-cmf", "pipe.cmf"}, "(E-Unable to open Command file)"},
        {"a data file", "pipe.har", "file SETS = sets.har ;\nfile BASEDATA = pipe.har ;\nfile PARAMS = params.har ;\n"
                                    "file RESULTS = results.har ;\n" + e2e::write_files + "method = johansen ;\n",
         {"-cmf", "sim.cmf"}, "(E-"},
        {"the Stored-input file", "pipe.sti", "", {"-sti", "pipe.sti"}, "(E-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_pipe(c.pipe);
        if (!c.cmf.empty()) dir.write("sim.cmf", c.cmf);
        const program_result r = run(c.words);
        expect_ended(r, 1);
        EXPECT_TRUE(has(r.out, "'" + c.pipe + "'")) << r.out;  // the file is named
        EXPECT_TRUE(has(r.out, not_regular)) << r.out;
        EXPECT_TRUE(has(r.out, c.message)) << r.out;
        EXPECT_TRUE(has(r.out, "(The program terminated with an error.)")) << r.out;
        EXPECT_TRUE(is_pipe(c.pipe));
        fs::remove(dir.path() / c.pipe);
    }
}

// A letter of the table file's CSOW header that is neither "y" nor "n" is
// damage to the file, as every other damage is: a user error, not the
// program's.
TEST_F(HostileInput, ABadLetterInTheTableFilesCsowHeaderIsADamagedFile) {
    // The header's letters are one contiguous run after its name.
    const fs::path axt = dir.path() / "brantel_old.axt";
    std::string bytes;
    {
        std::ifstream in(axt, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t numcs = e2e::brantel_description().coefs.size();
    ASSERT_GT(numcs, 2u);
    const std::size_t header = bytes.find("CSOW");
    ASSERT_NE(header, std::string::npos);
    const std::size_t letters = bytes.find(std::string(numcs, 'n'), header);
    ASSERT_NE(letters, std::string::npos);
    bytes[letters + 1] = 'x';
    std::ofstream(axt, std::ios::binary | std::ios::trunc) << bytes;

    dir.write("sim.cmf", data_files + "method = johansen ;\n");
    const program_result r = run({"-cmf", "sim.cmf"});
    expect_ended(r, 1);
    EXPECT_TRUE(has(r.out, "(E-Damaged Auxiliary Table file)")) << r.out;
    EXPECT_TRUE(has(r.out, "Header 'CSOW' of the Auxiliary Table file")) << r.out;
    EXPECT_TRUE(has(r.out, axt.filename().string())) << r.out;
    EXPECT_TRUE(has(r.out, "holds the letter 'x' at entry 2, where \"y\" or \"n\" is expected.")) << r.out;
    EXPECT_FALSE(has(r.out, "INTERNAL")) << r.out;
}

// A data file whose first byte (0xFD) makes it a file of the other record
// layout, but whose one record's markers disagree: the conversion is tried
// once, and the run ends as a user error that names the file, leaving no
// converted copy in TEMP.
TEST_F(HostileInput, ADamagedFileOfTheOtherRecordLayoutIsTriedOnceAndNamed) {
    const fs::path scratch = dir.path() / "scratch";
    fs::create_directory(scratch);
    const test_support::scoped_env temp("TEMP", scratch.string());
    {
        std::ofstream out(dir.path() / "basedata.har", std::ios::binary | std::ios::trunc);
        for (const unsigned char b : {0xfd, 0x10, 0x13, 0x13, 0x13, 0x55, 0x13}) out.put(static_cast<char>(b));
    }
    const std::vector<std::string> before = names();
    dir.write("sim.cmf", data_files + "method = johansen ;\n");
    const program_result r = run({"-cmf", "sim.cmf"});
    expect_ended(r, 1);
    EXPECT_TRUE(has(r.out, " %% File \"basedata.har\" looks like a Lahey file but cannot be converted:")) << r.out;
    EXPECT_TRUE(has(r.out, "(E-Could not do file conversion)")) << r.out;
    EXPECT_FALSE(has(r.out, "ThisTry=")) << r.out;
    EXPECT_FALSE(has(r.out, "Please notify")) << r.out;
    EXPECT_TRUE(has(r.out, "(The program terminated with an error.)")) << r.out;
    EXPECT_TRUE(fs::is_empty(scratch)) << "a converted copy is left in TEMP";
    // Nothing of the run is left but what every stopped run keeps: the
    // Display file and the LOG of the run.
    std::vector<std::string> after = names();
    for (const char* kept : {"sim.cmf", "sim.dis", "zvxx1.log"}) {
        after.erase(std::remove(after.begin(), after.end(), kept), after.end());
    }
    EXPECT_EQ(after, before) << r.out;
}

// A run without a Command file asks on its terminal; with a pipe that never
// answers, it waits there. Its terminal lines are already in the output file
// when it is killed outright.
TEST_F(HostileInput, TerminalLinesReachTheFileBeforeTheRunEnds) {
    running_program p({program()}, dir.path().string(), {}, true);
    ASSERT_TRUE(p.started());
    // The identity echo, then the run-options menu and its prompt.
    ASSERT_TRUE(p.wait_for_output("Your selection >", bounded_wait)) << p.out_so_far();
    const std::string before = p.out_so_far();
    p.send(SIGKILL);
    const program_result r = p.wait(bounded_wait);
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.signal, SIGKILL);
    EXPECT_TRUE(has(r.out, before)) << r.out;
    EXPECT_TRUE(has(r.out, "MYRAX-GENERATED PROGRAM OPTIONS")) << r.out;
    // The temporary LOG holds the same lines.
    std::string logs;
    for (const std::string& n : names()) {
        if (n.size() > 4 && n.substr(n.size() - 4) == ".log") logs += dir.read(n);
    }
    EXPECT_TRUE(has(logs, "MYRAX-GENERATED PROGRAM OPTIONS")) << logs;
    EXPECT_TRUE(has(logs, "Your selection >")) << logs;
}

// SIGTERM or SIGINT while the run waits for its terminal: the run ends through
// the termination routine, with its message, status 1 and its files tidied.
TEST_F(HostileInput, ASignalEndsARunThroughTheTerminationRoutine) {
    for (const int signal_number : {SIGTERM, SIGINT}) {
        const std::string name = signal_number == SIGTERM ? "SIGTERM" : "SIGINT";
        SCOPED_TRACE(name);
        const std::vector<std::string> before = names();
        running_program p({program()}, dir.path().string(), {}, true);
        ASSERT_TRUE(p.started());
        ASSERT_TRUE(p.wait_for_output("Your selection >", bounded_wait)) << p.out_so_far();
        p.send(signal_number);
        const program_result r = p.wait(bounded_wait);
        expect_ended(r, 1);
        EXPECT_TRUE(has(r.out, " %% The run has been interrupted by " + name + ".")) << r.out;
        EXPECT_TRUE(has(r.out, "(E-Run interrupted by signal " + name + ")")) << r.out;
        EXPECT_TRUE(has(r.out, "(The program terminated with an error.)")) << r.out;
        EXPECT_TRUE(has(r.out, "(ERROR RETURN FROM ROUTINE:")) << r.out;
        EXPECT_TRUE(has(r.out, "Total elapsed time is:")) << r.out;
        // Nothing is left behind but the LOG file that the run names.
        std::vector<std::string> left;
        for (const std::string& n : names()) {
            if (std::find(before.begin(), before.end(), n) == before.end()) left.push_back(n);
        }
        for (const std::string& n : left) {
            EXPECT_TRUE(has(r.out, "(Output has also been written to log file")) << r.out;
            EXPECT_TRUE(has(r.out, n + "'.)")) << n << "\n" << r.out;
            fs::remove(dir.path() / n);
        }
    }
}

}  // namespace
