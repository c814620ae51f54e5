// The shipped examples through the sizing after the preliminary pass and
// pass 1. As shipped they simulate in right-hand-side mode: with their
// closure and shocks they file the endogenous columns on the LHS and the
// shocked ones (p_POP) into the right-hand sides, then stop where the step
// solver is not built. With an Equations file saved they are in plain mode:
// they assemble the whole first LHS through every equation group, write the
// Equations file and keep it, then stop at the step solver too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/message_text.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/model_description.h"

namespace {

namespace fs = std::filesystem;

using e2e::has;

// The lines must appear in the output in this order, wherever the program
// breaks them.
void expect_in_order(const std::string& out, const std::vector<std::string>& lines) {
    const std::optional<std::string> missing = test_support::first_message_out_of_order(out, lines);
    ASSERT_FALSE(missing) << "missing or out of order: " << *missing << "\n" << out;
}

// The counts of the MODEL REPORT that the model description fixes (the
// component counts depend on the data's set sizes).
struct report_counts {
    int variables = 0, blocks = 0, condensed_variables = 0, condensed_blocks = 0;
    int backsolved = 0, substituted = 0, omitted = 0;
};

report_counts counts_of(const tools::ModelDescription& d) {
    report_counts c;
    for (const tools::DescVar& v : d.vars) {
        ++c.variables;
        if (v.stat == 'c') ++c.condensed_variables;
        if (v.stat == 'b') ++c.backsolved;
        if (v.stat == 's' || v.stat == 'B') ++c.substituted;
        if (v.stat == 'o') ++c.omitted;
    }
    for (const tools::DescEquation& e : d.equations) {
        ++c.blocks;
        if (e.stat == 'c') ++c.condensed_blocks;
    }
    return c;
}

// The example's Command file and data in a directory of the test's own,
// with `extra` added to the Command file, run where the build put the
// program.
test_support::program_result run_example(const test_support::temp_dir& into, const std::string& cmf,
                                         const std::string& extra) {
    const fs::path examples = e2e::binary_dir() / "examples";
    for (const char* leaf : {"sets.har", "basedata.har", "params.har"}) {
        fs::copy_file(examples / leaf, into.path() / leaf);
    }
    std::ifstream in(examples / cmf);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(into.path() / cmf) << text << extra;
    return test_support::run_program({e2e::built(), "-cmf", cmf}, fs::canonical(into.path()).string());
}

TEST(EquationsPartE2E, ExamplesStopAtTheStepSolverInBothModes) {
    ASSERT_TRUE(fs::exists(e2e::binary_dir() / "examples" / "sets.har")) << "build the target brantel_examples";
    const report_counts c = counts_of(e2e::brantel_description());
    ASSERT_GT(c.condensed_blocks, 0);
    const auto count_line = [](int variables, int blocks) {
        return std::vector<std::string>{"      " + std::to_string(variables) + " variables comprising ",
                                        "  and " + std::to_string(blocks) + " equation blocks comprising "};
    };
    std::vector<std::string> sizing = {"  --->  Beginning the preliminary pass (aimed at sets and subsets).",
                                       "  ------- MODEL REPORT ------", "  The un-condensed model contains:"};
    for (const std::string& l : count_line(c.variables, c.blocks)) sizing.push_back(l);
    sizing.push_back("      " + std::to_string(c.backsolved) + " variables (comprising ");
    sizing.push_back("      " + std::to_string(c.substituted) + " variables (comprising ");
    sizing.push_back("      " + std::to_string(c.omitted) + " variables (comprising ");
    sizing.push_back("  So the condensed model contains:");
    for (const std::string& l : count_line(c.condensed_variables, c.condensed_blocks)) sizing.push_back(l);
    sizing.push_back("  ------- END OF MODEL REPORT ------");
    sizing.push_back("  Total memory currently used for all arrays is approximately ");
    sizing.push_back("  [This does NOT include memory related to MMNZ, MMNZ1 and MMNZ2. The");
    sizing.push_back("  --->  Beginning pass number 1 of ");

    // (The Gragg example, which extrapolates from three calculations, is run
    // whole by ExamplesE2E.GraggExampleExtrapolatesAndKeepsItsResults; its
    // first step is checked in process by
    // BrantelStepTest.GraggFirstStepGivesASolutionForEachCalculation.)
    for (const char* example : {"johansen.cmf"}) {
        SCOPED_TRACE(example);
        {
            // As shipped: right-hand-side mode, the closure and the shocks
            // before the reads, every equation group with p_POP's submatrices
            // filed as shocks, then the backsolve; the run ends without error.
            test_support::temp_dir dir("equations-part-e2e");
            const test_support::program_result r = run_example(dir, example, "");
            ASSERT_TRUE(r.exited) << r.failure;
            EXPECT_EQ(r.exit_status, 0) << r.out;
            std::vector<std::string> lines = sizing;
            lines.insert(lines.end(), {e2e::closure_done, " (Total number of nonzero shocks is 17.)",
                                       " [CPU for reads, formulas etc is ", "  [Starting KYCSM2W submatrices]",
                                       "     Submatrix for variable 'p_POP'",
                                       "     (Number of nonzeros is 68, all corresponding to shocks.)",
                                       "  Equation 'E_zQLABORr'", " " + e2e::first_backsolve});
            expect_in_order(r.out, lines);
            EXPECT_FALSE(has(r.out, "(Writing the Equations file.)")) << r.out;
        }
        {
            // With an Equations file: plain mode, the first LHS allocation
            // (50000 entries each), every equation group to the last
            // equation, the Equations file written and kept, the step
            // solved, then the stop.
            test_support::temp_dir dir("equations-part-e2e");
            const test_support::program_result r = run_example(dir, example, "equations file = saved ;\n");
            ASSERT_TRUE(r.exited) << r.failure;
            EXPECT_EQ(r.exit_status, 0) << r.out;
            std::vector<std::string> lines = sizing;
            lines.insert(lines.end(), {" [CPU for reads, formulas etc is ",
                                       "MMNZ=50000, MMNZ1=50000 and MMNZ2=50000.]", "  [Starting KYCSM2W submatrices]",
                                       "  Equation 'E_zQSGWr'", "  Equation 'E_zQGRD_VIRm'", "  Equation 'E_zQLABORml'",
                                       "  Equation 'E_zQLABORr'", "  (Writing the Equations file.)",
                                       " In the coefficient matrix for all the equations",
                                       " (Equations file is '", e2e::cumulative_solution_line,
                                       " " + e2e::first_backsolve});
            expect_in_order(r.out, lines);
            EXPECT_FALSE(has(r.out, "(ERROR RETURN FROM ROUTINE:S00")) << r.out;
            EXPECT_TRUE(fs::exists(dir.path() / "saved.eq4"));
        }
    }
}

// The first allocation of the LHS store takes the Command file's start
// values (with MA48, MMNZ and MMNZ1 start at the larger of theirs); a start
// value given for MMNZ1 alone never asks for -1 entries of MMNZ2, which
// takes the MMNZ1 capacity.
TEST(EquationsPartE2E, TheFirstLhsAllocationTakesTheStartValues) {
    struct Case {
        const char* statement;
        const char* capacities;
    };
    const Case cases[] = {
        {"start with MMNZ = 60000 ;\n", "MMNZ=60000, MMNZ1=60000 and MMNZ2=60000.]"},
        {"start with MMNZ = 60000 ;\nstart with MMNZ1 = 80000 ;\nstart with MMNZ2 = 70000 ;\n",
         "MMNZ=80000, MMNZ1=80000 and MMNZ2=70000.]"},
        {"start with MMNZ1 = 70000 ;\n", "MMNZ=70000, MMNZ1=70000 and MMNZ2=70000.]"},
        // Without a start value for MMNZ the standard sizes are asked for.
        {"start with MMNZ2 = 90000 ;\n", "MMNZ=50000, MMNZ1=50000 and MMNZ2=50000.]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        test_support::temp_dir dir("equations-part-e2e");
        const test_support::program_result r =
            run_example(dir, "johansen.cmf", std::string("equations file = saved ;\n") + c.statement);
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 0) << r.out;
        expect_in_order(r.out, {c.capacities, "  [Starting KYCSM2W submatrices]", " " + e2e::first_backsolve});
    }
}

}  // namespace
