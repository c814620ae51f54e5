// print_singularity_report: the variables that cannot be solved for and the
// equations that would not be used, named right also after the transpose of
// the LHS was analysed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/output.h"
#include "base/registry.h"
#include "base/termination.h"
#include "lu/print_singularity_report.h"
#include "tests/base/run_capture.h"
#include "tests/support/manual_table.h"

namespace singularity_report_test {

using Lines = std::vector<std::string>;

// Hand names: LHS column j is the variable component "x(\"cj\")", LHS row i
// the equation "E_i(\"ri\")".
lu::lhs_names names() {
    lu::lhs_names n;
    n.column = [](std::int64_t j) { return "x(\"c" + std::to_string(j) + "\")   "; };
    n.row = [](std::int64_t i) { return "E_" + std::to_string(i) + "(\"r" + std::to_string(i) + "\")"; };
    return n;
}

// An item of the expected output: a message text or a manual reference.
struct item {
    std::string text;
    bool reference = false;
};

item ref(const char* tag) { return {tag, true}; }

// The terminal as it must look: the texts written in order, the references
// printed by the message layer's own routine.
Lines reference(const std::vector<item>& items) {
    run_capture::reset_run();
    test_support::install_manual_table();
    std::string errmes;
    const run_capture::Captured out = run_capture::capture([&] {
        for (const item& i : items) {
            if (i.reference) {
                base::manreftt(i.text, "", errmes);
            } else {
                base::zv_to_out_1("t", 0, base::str(i.text));
            }
        }
    });
    return out.terminal;
}

run_capture::Captured report(int strank, bool decomposetr, int totrow, const std::vector<std::int32_t>& keep) {
    run_capture::reset_run();
    test_support::install_manual_table();
    return run_capture::capture([&] { lu::print_singularity_report(strank, decomposetr, totrow, keep, names()); });
}

class SingularityReport : public run_capture::RunTest {};

// KEEP of a 3x3 analysis with structural rank 2: row 2 and column 3 left
// without a match (KEEP(1) and KEEP(N+1)).
const std::vector<std::int32_t> keep3{2, 0, 0, 3, 0, 0};

TEST_F(SingularityReport, DeficiencyOneNamesOneVariableAndOneEquation) {
    const run_capture::Captured out = report(2, false, 3, keep3);
    EXPECT_FALSE(out.end.has_value());
    EXPECT_EQ(out.terminal,
              reference({{"\\\\n Structural rank is 2. Hence rank deficiency is 1."},
                         ref("diz3.15.1"),
                         ref("diz3.15.2"),
                         {"\\\\n If the equations were used to solve for the other\\\\n  2 endogenous variables, then it "
                          "would not be possible\\\\n  to solve for variable \"x(\"c3\")\".\\\\n \\\\n"},
                         ref("diz3.15.2"),
                         {" Equation \"E_2(\"r2\")\" would not be used.\\\\n"}}));
}

// The transpose's unmatched row is an LHS column (a variable), its unmatched
// column an LHS row (an equation).
TEST_F(SingularityReport, TransposedAnalysisNamesTheSameVariableAndEquation) {
    const std::vector<std::int32_t> transposed{3, 0, 0, 2, 0, 0};
    EXPECT_EQ(report(2, true, 3, transposed).terminal, report(2, false, 3, keep3).terminal);
}

TEST_F(SingularityReport, DeficiencyTwoListsIndented) {
    // 4x4, rank 2: rows 1 and 4, columns 2 and 3 unmatched.
    const std::vector<std::int32_t> keep{1, 4, 0, 0, 2, 3, 0, 0};
    const Lines want = reference({{"\\\\n Structural rank is 2. Hence rank deficiency is 2."},
                                  ref("diz3.15.1"),
                                  ref("diz3.15.2"),
                                  {" If the equations were used to solve for the other\\\\n  2 endogenous variables, then "
                                   "it would not be possible\\\\n   to solve for the following 2 variables."},
                                  ref("diz3.15.2"),
                                  {"   x(\"c2\")"},
                                  {"   x(\"c3\")"},
                                  {"\\\\n The following 2 equations would not be used."},
                                  {"  E_1(\"r1\")"},
                                  {"  E_4(\"r4\")"},
                                  {" "}});
    EXPECT_EQ(report(2, false, 4, keep).terminal, want);
    const std::vector<std::int32_t> transposed{2, 3, 0, 0, 1, 4, 0, 0};
    EXPECT_EQ(report(2, true, 4, transposed).terminal, want);
}

TEST_F(SingularityReport, NoDeficiencyPrintsOnlyTheRank) {
    EXPECT_EQ(report(3, false, 3, {}).terminal,
              reference({{"\\\\n Structural rank is 3. Hence rank deficiency is 0."}, ref("diz3.15.1"),
                         ref("diz3.15.2")}));
}

TEST_F(SingularityReport, LongNamesAreCutTo128Characters) {
    lu::lhs_names n = names();
    n.column = [](std::int64_t) { return std::string(130, 'v'); };
    run_capture::reset_run();
    test_support::install_manual_table();
    const run_capture::Captured out =
        run_capture::capture([&] { lu::print_singularity_report(2, false, 3, keep3, n); });
    const std::string expected_text = "to solve for variable \"" + std::string(128, 'v') + "\".";
    bool found = false;
    for (const std::string& line : out.terminal) found = found || line.find(expected_text) != std::string::npos;
    EXPECT_TRUE(found);
}

TEST_F(SingularityReport, InconsistentKeepIsAProgramError) {
    struct Case {
        const char* what;
        int strank;
        std::vector<std::int32_t> keep;
    };
    const Case cases[] = {
        {"keep too short", 2, {2, 0, 0}},
        {"row number beyond N", 2, {4, 0, 0, 3, 0, 0}},
        {"column number 0", 2, {2, 0, 0, 0, 0, 0}},
        {"negative rank", -1, std::vector<std::int32_t>(12, 1)},
    };
    for (const Case& c : cases) {
        const run_capture::Captured out = report(c.strank, false, 3, c.keep);
        ASSERT_TRUE(out.end.has_value()) << c.what;
        EXPECT_EQ(out.end->exit_code, 4) << c.what;
        EXPECT_EQ(out.end->message, "E-Unmatched rows and columns of the singular LHS are not available") << c.what;
    }
}

}  // namespace singularity_report_test
