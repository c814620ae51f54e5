// The CPINFO limits checked before the simulation: a model whose
// complementarities the SLC file cannot describe (one over seven sets, or
// number 1000 or more) stops at once when the SLC file will be written, and
// runs when it will not.
#include <gtest/gtest.h>

#include <string>

#include "complementarity/kycpsc.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "tests/complementarity/exam_model.h"

namespace cpinfo_limits_test {
namespace {

using exam_model::Outcome;

class CpinfoLimits : public exam_model::ExamModel {};

TEST_F(CpinfoLimits, LimitsStopBeforeTheSimulationOnlyWhenTheSlcFileIsWritten) {
    // XQUOTA's variable coefficient over seven sets instead of one.
    const int x7 = add_coefficient("X7", 'r', {b, b, b, b, b, b, b}, 'y');
    struct limit_case {
        const char* what;
        bool seven;
        int numcp;
        bool wrslc;
        const char* stop;
    };
    const limit_case cases[] = {
        {"one set on the SLC file", false, 1, true, ""},
        {"seven sets, no SLC file", true, 1, false, ""},
        {"seven sets on the SLC file", true, 1, true, "E-ACDIM=7 so cannot write CPINFO to SLC file"},
        {"1000 complementarities, no SLC file", false, 1000, false, ""},
        {"1000 complementarities on the SLC file", false, 1000, true,
         "E-Too many complementarities for CPINFO headers"},
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& jw = memory::jwcomp;
        jw.cpint_at(1, 1) = c.seven ? x7 : xlev;
        // Only the first complementarity's table is filled: a count of 1000
        // is refused before any table is looked at.
        jw.numcp = c.numcp;
        const Outcome o = run([&] {
            std::string errmes;
            complementarity::check_cpinfo_limits(c.wrslc, errmes);
        });
        if (*c.stop == '\0') {
            EXPECT_FALSE(o.stopped()) << o.message();
            continue;
        }
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.message(), c.stop);
    }
}

}  // namespace
}  // namespace cpinfo_limits_test
