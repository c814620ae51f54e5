// The program with its auxiliary files: auxiliary files that do not belong to
// the program, or are missing or damaged, stop the run with their explanation
// and exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/file_hooks.h"
#include "headers/har_files.h"
#include "tests/base/run_capture.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/temp_dir.h"
#include "tests/support/brantel_aux_files.h"
#include "tools/aux_writer.h"
#include "tools/model_description.h"

namespace {

namespace fs = std::filesystem;
using test_support::run_program;

using e2e::has;

// The program copied into a directory of its own, beside auxiliary files
// written from the model's description with the identity a case gives.
class ProgramWithItsOwnFiles : public run_capture::RunTest {
protected:
    test_support::temp_dir dir{"aux-fixture"};
    std::string program = (dir.path() / "brantel_old").string();
    void SetUp() override {
        run_capture::RunTest::SetUp();
        files::reset_file_layer();
        fs::copy_file(e2e::built(), program);
        dir.write("sim.cmf", "method = johansen ;\nsteps = 1 ;\n");
    }
    void TearDown() override {
        files::reset_file_layer();
        run_capture::RunTest::TearDown();
    }
    void write_files(const tools::AuxIdentity& axs, const tools::AuxIdentity& axt) {
        const tools::ModelDescription& model = e2e::brantel_description();
        test_support::write_brantel_axs(model, dir / "brantel_old.axs", axs);
        test_support::write_brantel_axt(model, dir / "brantel_old.axt", axt);
        files::reset_file_layer();
    }
    test_support::program_result run() {
        return run_program({program, "-cmf", "sim.cmf"}, dir.path().string());
    }
};

TEST_F(ProgramWithItsOwnFiles, FilesThatDoNotBelongToTheProgramAreRefused) {
    struct Case {
        const char* what;
        void (*change_axs)(tools::AuxIdentity&);
        void (*change_axt)(tools::AuxIdentity&);
        const char* explanation;
        const char* stop;
    };
    const Case cases[] = {
        {"tables made at another time than the statements", [](tools::AuxIdentity&) {},
         [](tools::AuxIdentity& id) { id.stamp = "at 10:03:44 on 04-NOV-2024"; },
         "Auxiliary files were created at different times.", "(E-AX date problem)"},
        {"both files made at another time than the program",
         [](tools::AuxIdentity& id) { id.stamp = "at 10:03:43 on 04-nov-2024"; },
         [](tools::AuxIdentity& id) { id.stamp = "at 10:03:43 on 04-nov-2024"; },
         "Program and Auxiliary files were created at different times.", "(E-PG date problem)"},
        {"another release", [](tools::AuxIdentity&) {}, [](tools::AuxIdentity& id) { id.release = 120001; },
         "[Myrax Release number=120001, KY-program Library Release number=120002.]",
         "(E-Myrax and libraries from different Zelvaro releases)"},
        {"another compiler", [](tools::AuxIdentity&) {}, [](tools::AuxIdentity& id) { id.compiler = "GF32"; },
         "was built with C++ compiler GF32,", "(E-Myrax and EXE built with different compilers)"},
        {"older code form", [](tools::AuxIdentity&) {}, [](tools::AuxIdentity& id) { id.code90 = "n"; },
         "but it has been linked to C++ 90 Zelvaro libraries.", "(E-C++ 77/90 mix-up)"},
        {"another statement-file layout", [](tools::AuxIdentity& id) { id.layout_version = 61; },
         [](tools::AuxIdentity&) {}, "", "(E-Incompatible Auxiliary files)"},
    };
    for (const Case& c : cases) {
        tools::AuxIdentity axs = test_support::brantel_aux_identity();
        tools::AuxIdentity axt = axs;
        c.change_axs(axs);
        c.change_axt(axt);
        write_files(axs, axt);
        const auto r = run();
        ASSERT_TRUE(r.exited) << c.what;
        EXPECT_EQ(r.exit_status, 1) << c.what;
        EXPECT_TRUE(has(r.out, c.explanation)) << c.what << "\n" << r.out;
        EXPECT_TRUE(has(r.out, c.stop)) << c.what << "\n" << r.out;
    }
}

TEST_F(ProgramWithItsOwnFiles, MissingOrDamagedFilesEndTheRunCleanly) {
    write_files(test_support::brantel_aux_identity(), test_support::brantel_aux_identity());
    fs::remove(dir.path() / "brantel_old.axt");
    auto r = run();
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(has(r.out, "%% Unable to open Auxiliary Table file: ")) << r.out;
    EXPECT_TRUE(has(r.out, "(E-Unable to open Auxiliary Table file)")) << r.out;

    write_files(test_support::brantel_aux_identity(), test_support::brantel_aux_identity());
    fs::resize_file(dir.path() / "brantel_old.axs", fs::file_size(dir.path() / "brantel_old.axs") / 2);
    r = run();
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(has(r.out, "(E-Damaged Auxiliary Statement file)")) << r.out;

    write_files(test_support::brantel_aux_identity(), test_support::brantel_aux_identity());
    fs::resize_file(dir.path() / "brantel_old.axt", fs::file_size(dir.path() / "brantel_old.axt") / 2);
    r = run();
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_FALSE(r.signal) << r.out;
}

// The program's address space is limited in the checks of counts, so that a
// count that reached an allocator would fail there instead of taking the
// machine's memory. A sanitizer reserves far more address space than that,
// so its builds run without the limit.
constexpr bool memory_limit_usable = !test_support::sanitizer_build;

struct limited_result {
    int exit_status = -1;  // -1 when it did not end normally
    std::string out;
};

// Runs args in workdir with its address space limited to `bytes`, standard
// output into a file; standard input and error from and to /dev/null.
limited_result run_with_memory_limit(const std::vector<std::string>& args, const fs::path& workdir,
                                     rlim_t bytes) {
    const std::string out_file = (workdir / "limited.out").string();
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string dir = workdir.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only calls that are safe after fork in a threaded process.
        if (memory_limit_usable) {
            const rlimit limit{bytes, bytes};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(120);
        }
        if (::chdir(dir.c_str()) != 0) ::_exit(121);
        const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = ::open("/dev/null", O_RDWR);
        if (out < 0 || null < 0) ::_exit(122);
        ::dup2(null, 0);
        ::dup2(out, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv.data());
        ::_exit(123);
    }
    limited_result r;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exit_status = WEXITSTATUS(status);
    std::ifstream in(out_file, std::ios::binary);
    r.out.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

// The statement file with the 4-byte integer at byte `at` of the payload of
// the record that follows the tag record `tag` set to value.
void patch_statement_file(const fs::path& axs, const std::string& tag, std::size_t at, std::int32_t value) {
    std::vector<char> b;
    {
        std::ifstream in(axs, std::ios::binary);
        b.assign(std::istreambuf_iterator<char>(in), {});
    }
    bool next_is_it = false;
    for (std::size_t pos = 0; pos + 8 <= b.size();) {
        std::int32_t len = 0;
        std::memcpy(&len, b.data() + pos, 4);
        if (next_is_it) {
            ASSERT_LE(pos + 4 + at + 4, b.size());
            std::memcpy(b.data() + pos + 4 + at, &value, 4);
            std::ofstream(axs, std::ios::binary | std::ios::trunc)
                .write(b.data(), static_cast<std::streamsize>(b.size()));
            return;
        }
        next_is_it = len == 4 && std::string(b.data() + pos + 4, 4) == tag;
        pos += 8 + static_cast<std::size_t>(len);
    }
    ADD_FAILURE() << "no record " << tag;
}

// Flags and counts of the statement file are outside input: a flag that the
// program cannot work with, or a count that no table file could fill, is a
// damaged file, told as a user error naming the file and what is wrong; a
// huge count is refused before any table is allocated, so the run ends the
// same way with its memory limited to 1 GB. The unchanged files pass the
// same limit and go on to the run's later stop for its missing data file.
TEST_F(ProgramWithItsOwnFiles, DamagedFlagsAndCountsOfTheStatementFileAreUserErrors) {
    struct Case {
        const char* what;
        const char* tag;  // empty: the files as written
        std::size_t at;
        std::int32_t value;
        std::vector<std::string> said;
        const char* stop;
    };
    const Case cases[] = {
        {"the files as written", "", 0, 0, {}, "(E-One data file not named)"},
        {"updated coefficients sharing memory", "BPNF", 4 + 12 * 4, 1,
         {"is damaged: its flag ucshm is true, and this program needs it false", "(E-Expect UCSHM false)"},
         "(E-Damaged Auxiliary Statement file)"},
        {"equations without the flag skpsmd", "BPNF", 4 + 3 * 4, 0,
         {"a model with equations needs ndewk and pgdost false and pcshm and skpsmd true",
          "but it has skpsmd false", "(E-Program flag inconsistency)"},
         "(E-Damaged Auxiliary Statement file)"},
        {"a huge number of backsolved variables", "BENF", 4 + 8, 2147483647,
         {"is damaged: its count numbvc is 2147483647,", "bytes of the Auxiliary Table file."},
         "(E-Damaged Auxiliary Statement file)"},
        {"a huge string-constant stack", "GSEN", 4 + 8 * 4, 2000000000,
         {"is damaged: its count mxjwstr is 2000000000,"}, "(E-Damaged Auxiliary Statement file)"},
    };
    const fs::path axs = dir.path() / "brantel_old.axs";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_files(test_support::brantel_aux_identity(), test_support::brantel_aux_identity());
        if (*c.tag != '\0') patch_statement_file(axs, c.tag, c.at, c.value);
        const limited_result r = run_with_memory_limit({program, "-cmf", "sim.cmf"}, dir.path(), rlim_t{1} << 30);
        EXPECT_EQ(r.exit_status, 1) << r.out;
        for (const std::string& line : c.said) EXPECT_TRUE(has(r.out, line)) << line << "\n" << r.out;
        if (*c.tag != '\0') {
            EXPECT_TRUE(has(r.out, axs.string())) << r.out;  // the file is named
        }
        EXPECT_TRUE(has(r.out, c.stop)) << r.out;
    }
}

}  // namespace
