// The program `quota` as the build makes it, started as a user starts it: on
// the example data that the build writes (build/examples/quotadata.har), in
// a directory of its own, with a Command file that builds the linear system
// into an Equations file without simulating.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/message_text.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace quota_program_test {

// The build's directory: BRANTEL_BINARY_DIR, else the one that holds this
// test program (build/tests/complementarity/test_complementarity).
std::filesystem::path quota_program_build_dir() {
    if (const char* dir = std::getenv("BRANTEL_BINARY_DIR")) return std::filesystem::path(dir);
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().parent_path();
}

bool quota_program_has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(QuotaProgram, BuildsTheLinearSystemOfTheExampleData) {
    const std::filesystem::path build = quota_program_build_dir();
    const std::filesystem::path data = build / "examples" / "quotadata.har";
    ASSERT_TRUE(std::filesystem::exists(data)) << data << ": build the target quota_examples";
    test_support::temp_dir dir("quotarun");
    std::filesystem::copy_file(data, dir.path() / "quotadata.har");
    std::ofstream(dir.path() / "quota_equations.cmf") << "auxiliary files = quota ;\n"
                                                          "file QUOTADATA = quotadata.har ;\n"
                                                          "equations file = quota_equations ;\n"
                                                          "simulation = no ;\n";
    const test_support::program_result run = test_support::run_program(
        {(build / "models" / "quota" / "quota").string(), "-cmf", "quota_equations.cmf"}, dir.path().string());
    ASSERT_TRUE(run.started) << run.failure;
    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.out;
    EXPECT_EQ(run.exit_status, 0) << run.out;
    for (const char* line : {"<quota 19-DEC-2026 (the complementarity model of the Brantel solver)>",
                             " Auxiliary Table File was created by Myrax at 12:00:00 on 19-DEC-2026",
                             " Reading PW(COM)", " (Read real array, size 2, header \"QMAX\".)",
                             "  Formula for 'Q'\n  Formula for 'EQ'\n  Formula for 'SQ'\n  Formula for 'S'\n"
                             "  Formula for 'D'\n  Formula for 'EC'\n  Formula for 'SC'\n"}) {
        EXPECT_TRUE(quota_program_has(run.out, line)) << line << "\n" << run.out;
    }
    // The line that names the Equations file breaks where the length of the
    // test's directory puts the break.
    const std::string equations_file =
        " (New Equations file is '" + (std::filesystem::canonical(dir.path()) / "quota_equations.eq4").string() + "'.)";
    EXPECT_TRUE(test_support::has_message(run.out, equations_file)) << equations_file << "\n" << run.out;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "quota_equations.eq4"));
    EXPECT_FALSE(quota_program_has(run.out, "Arithmetic problem")) << run.out;
}

}  // namespace quota_program_test
