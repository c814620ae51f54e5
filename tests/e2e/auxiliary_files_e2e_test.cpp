// The program with its auxiliary files: auxiliary files that do not belong to
// the program, or are missing or damaged, stop the run with their explanation
// and exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files/file_hooks.h"
#include "headers/har_files.h"
#include "tests/base/run_capture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/aux_writer.h"
#include "tools/model_description.h"

namespace {

namespace fs = std::filesystem;
using test_support::run_program;

std::string built_program() {
    const char* dir = std::getenv("BRANTEL_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/driver/brantel_old";
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string description = std::string(BRANTEL_SOURCE_DIR) + "/model/brantel.desc";

// The program copied into a directory of its own, beside auxiliary files
// written from the model's description with the identity a case gives.
class ProgramWithItsOwnFiles : public run_capture::RunTest {
protected:
    test_support::temp_dir dir{"aux-fixture"};
    std::string program = (dir.path() / "brantel_old").string();
    void SetUp() override {
        run_capture::RunTest::SetUp();
        files::reset_file_layer();
        fs::copy_file(built_program(), program);
        dir.write("sim.cmf", "method = johansen ;\nsteps = 1 ;\n");
    }
    void TearDown() override {
        files::reset_file_layer();
        run_capture::RunTest::TearDown();
    }
    void write_files(const tools::AuxIdentity& axs, const tools::AuxIdentity& axt) {
        const tools::ModelDescription model = tools::load_model_description(description);
        tools::write_axs(model, dir / "brantel_old.axs", axs);
        tools::write_axt(model, dir / "brantel_old.axt", axt);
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
        tools::AuxIdentity axs, axt;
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
    write_files({}, {});
    fs::remove(dir.path() / "brantel_old.axt");
    auto r = run();
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(has(r.out, "%% Unable to open Auxiliary Table file: ")) << r.out;
    EXPECT_TRUE(has(r.out, "(E-Unable to open Auxiliary Table file)")) << r.out;

    write_files({}, {});
    fs::resize_file(dir.path() / "brantel_old.axs", fs::file_size(dir.path() / "brantel_old.axs") / 2);
    r = run();
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(has(r.out, "(E-Damaged Auxiliary Statement file)")) << r.out;

    write_files({}, {});
    fs::resize_file(dir.path() / "brantel_old.axt", fs::file_size(dir.path() / "brantel_old.axt") / 2);
    r = run();
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_FALSE(r.signal) << r.out;
}

}  // namespace
