// The summary of not-satisfied warnings: which messages, and when the run must
// end with a fatal error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "multistep/equation_warnings.h"
#include "base/manref_lookup.h"
#include "tests/base/stop_capture.h"
#include "tests/simulation/multistep_fixture.h"
#include "tests/support/manual_table.h"

namespace equation_warnings_test {

// One call of wqrens and what must come of it. Without autacc the cases that write a warning have
// ok at 0 and nwens alone decides; with autacc, ok is the part of nwens from subintervals that
// were not redone, so nwens - ok were redone.
struct summary_case {
    bool autacc;
    int nwens, ok;
    std::string errmes;                  // afterwards (empty: left as it was)
    std::vector<std::string> present;    // texts written
    std::vector<std::string> absent;     // texts not written
};

// Expected both without autacc and with it when ok equals nwens, since then there is no redone
// share to tell apart.
const std::string warning_101 = "\n %%WARNING. There have been 101 warnings about\n  equations not being satisfied "
                                "very accurately.";
const std::string closing = "\n The more of these not satisfied warnings there are,\n   the more likely it is that the "
                            "solution is not valid,\n  indeed that one or more of the LHS matrices is not really "
                            "invertible.";
// Goes with too_many: expected at 101 counted warnings, ruled out at 100.
const std::string limit = "\n %% Because of the large number of not satisfied\n   warnings, this program is ending "
                          "with a fatal error.\n  However ALL output files have been generated, so\n   otherwise it "
                          "is as if no error occurred.";
const std::string check = " %% We suggest you check your results VERY CAREFULLY\n   since it is possible (even likely) "
                          "they are not meaningful.";
// For runs where each warning fell in a redone subinterval (ok is 0). Even 150 of them must not
// bring the fatal error.
const std::string information = "\n %%INFORMATION. Although there have been 150 warnings about\n  equations not being "
                                "satisfied very accurately, all\n  such warnings were in subintervals which were "
                                "redone.";
const std::string ignore = " So you can ignore all of these warnings since redone\n  subintervals do not affect the "
                           "solution.";
const std::string kept_101 = "\n %%WARNING. There have been 101 warnings about\n   equations not being satisfied very "
                             "accurately in\n   subintervals which were not redone.";
// The 19 is 120 warnings in total less the 101 that were kept.
const std::string redone_19 = "\n There were also 19 such warnings in subintervals which\n  were redone. You can "
                              "ignore warnings in these\n  redone subintervals since redone subintervals do not "
                              "affect the solution.";
const std::string too_many = "E-Too many equations not well satisfied";

using multistep_fixture::shown;

TEST(EquationWarnings, SummaryTable) {
    test_support::install_manual_table();
    // The cases sit on both sides of the limit. With autacc it is ok that counts, not nwens: 120
    // warnings with 101 kept are fatal, 120 with 100 kept are not. A nonzero ok without autacc is
    // an error by itself and writes no warning.
    const summary_case cases[] = {
        {false, 0, 0, "", {}, {"WARNING", "INFORMATION"}},
        {false, 101, 0, too_many, {warning_101, closing, limit, check}, {"INFORMATION"}},
        {false, 100, 0, "", {"There have been 100 warnings", closing}, {limit}},
        {false, 5, 3, "E-Expect NWENSAllOKSubint=0", {}, {"WARNING"}},
        {true, 0, 0, "", {}, {"WARNING", "INFORMATION"}},
        {true, 150, 0, "", {information, ignore}, {"WARNING", limit}},
        {true, 120, 101, too_many, {kept_101, redone_19, closing, limit, check}, {}},
        {true, 120, 100, "", {"There have been 100 warnings", "There were also 20 such"}, {limit}},
        {true, 101, 101, too_many, {warning_101, closing, limit}, {"There were also"}},
    };
    for (const summary_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.autacc) + " " + std::to_string(c.nwens) + " " + std::to_string(c.ok));
        std::string errmes;
        // The argument order differs from the field order of summary_case: nwens comes before
        // autacc.
        const stop_capture::Stop s =
            stop_capture::stop_of([&] { multistep::wqrens(c.nwens, c.autacc, c.ok, errmes); });
        // Holds for the fatal cases too: wqrens hands its error back in errmes and leaves ending
        // the run to its caller.
        EXPECT_EQ(s.exit_code, -1);
        EXPECT_EQ(errmes, c.errmes);
        for (const std::string& text : c.present) EXPECT_NE(s.out.find(shown(text)), std::string::npos) << text << s.out;
        for (const std::string& text : c.absent) EXPECT_EQ(s.out.find(text), std::string::npos) << text << s.out;
        // With no warnings the summary must write nothing at all, not even a blank line.
        if (c.nwens == 0) {
            EXPECT_EQ(s.out, "");
        }
    }
    // The checks above are EXPECTs, which do not leave the test on failure, so this reset is still
    // reached after a failed case.
    base::reset_manref();
}

}  // namespace equation_warnings_test
