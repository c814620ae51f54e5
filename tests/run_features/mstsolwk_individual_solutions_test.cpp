// A run that shares memory keeps its multi-step solutions in the MSTSOL work
// file between uses; the individual solutions it writes to the Solution file
// come from that file and equal, bit for bit, those of the same run that
// keeps them in memory, in both forms of the Solution file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/run_features/fourb_records.h"
#include "tests/support/message_text.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace mstsolwk_individual_solutions_test {

namespace fs = std::filesystem;

// Two calculations, both their individual solutions after one subtotal, on
// the classic step solver (the one that shares memory). (Each later step of
// a run that shares memory waits on an intermediate update file it cannot
// open, so the calculations are kept short.)
const std::string mstsolwk_statements =
    "auxiliary files = toy ;\nverbal description = individual solutions ;\n"
    "file TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
    "exogenous p_X ;\nrest endogenous ;\nshock p_X = uniform 10 ;\nsubtotal p_X = the shock ;\n"
    "method = euler ;\nsteps = 1 2 ;\nSSL = all ;\nzelvarolu = no ;\n";
// Sharing the memory of the LHS store, not that of the coefficients.
const std::string mstsolwk_sharing = "share_memory = yes ;\nshare_memory = no_coeff ;\n";

// The solutions of one Solution file: subtotal and individual ones, then the
// cumulative one, with their descriptions.
struct MstsolwkSolutions {
    std::vector<std::vector<float>> values;
    std::vector<std::string> descriptions;
};

MstsolwkSolutions mstsolwk_read_ha(const fs::path& path) {
    MstsolwkSolutions s;
    const toy_e2e::HarReader ha(path);
    for (const char* h : {"001S", "002S", "003S", "CUMS"}) s.values.push_back(ha.reals(h));
    s.descriptions = ha.strings("STDS");
    return s;
}

MstsolwkSolutions mstsolwk_read_4b(const fs::path& path) {
    MstsolwkSolutions s;
    const fourb_records::FourbFile f(path);
    std::int32_t r = 0;
    for (const fourb_records::FourbSolution& one : fourb_records::read_solutions(f, "STLS", r)) {
        s.values.push_back(one.values);
        s.descriptions.emplace_back(base::trim_right(one.description));
    }
    s.values.push_back(fourb_records::read_cumulative(f));
    return s;
}

class MstsolwkRuns : public toy_e2e::FileLayerTest {
protected:
    void SetUp() override {
        toy_e2e::FileLayerTest::SetUp();
        ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
        fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
    }
    // Runs the toy on name.cmf; gives what it wrote to the terminal.
    std::string run(const std::string& name, const std::string& cmf) {
        std::ofstream(dir.path() / (name + ".cmf")) << cmf;
        const test_support::program_result r =
            test_support::run_program({toy_e2e::toy_built(), "-cmf", name + ".cmf"}, dir.path().string());
        EXPECT_TRUE(r.exited) << r.failure << r.out;
        EXPECT_EQ(r.exit_status, 0) << r.out;
        EXPECT_TRUE(e2e::has(r.out, e2e::run_completed)) << r.out;
        EXPECT_TRUE(fs::exists(dir.path() / (name + ".sl4"))) << r.out;
        return r.out;
    }
    test_support::temp_dir dir{"mstsolwk"};
};

TEST_F(MstsolwkRuns, IndividualSolutionsFromTheWorkFileEqualThoseKeptInMemory) {
    struct form {
        const char* name;
        const char* statements;
        MstsolwkSolutions (*read)(const fs::path&);
    };
    const std::vector<form> forms = {{"ha", "", mstsolwk_read_ha},
                                     {"fb", "debug options = 184 ;\n", mstsolwk_read_4b}};
    for (const form& f : forms) {
        SCOPED_TRACE(f.name);
        const std::string memory = std::string(f.name) + "mem";
        const std::string shared = std::string(f.name) + "shm";
        const std::string out_memory = run(memory, mstsolwk_statements + f.statements);
        const std::string out_shared = run(shared, mstsolwk_statements + f.statements + mstsolwk_sharing);
        // Only the run that shares memory keeps the solutions in the work file.
        const std::string opened = "(Opened new binary file '" + (dir.path() / shared).string() + ".msk'.)";
        EXPECT_TRUE(test_support::has_message(out_shared, opened)) << out_shared;
        EXPECT_FALSE(e2e::has(out_memory, ".msk'")) << out_memory;
        EXPECT_FALSE(fs::exists(dir.path() / (shared + ".msk")));

        const MstsolwkSolutions a = f.read(dir.path() / (memory + ".sl4"));
        const MstsolwkSolutions b = f.read(dir.path() / (shared + ".sl4"));
        ASSERT_EQ(a.values.size(), 4U);
        EXPECT_EQ(b.values, a.values);
        EXPECT_EQ(b.descriptions, a.descriptions);
        EXPECT_EQ(a.descriptions, (std::vector<std::string>{"the shock", "Results from the 1-step solution",
                                                            "Results from the 2-step solution"}));
        // The two calculations differ, so each solution is its own one.
        EXPECT_NE(a.values[1], a.values[2]);
    }
}

}  // namespace mstsolwk_individual_solutions_test
