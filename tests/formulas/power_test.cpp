// The checked power of a formula: the four failing cases with their problem
// codes, the first failure recorded for the arithmetic error report, and
// powers that are allowed.
#include <gtest/gtest.h>

#include <string>

#include "base/arith_report.h"
#include "formulas/statements.h"
#include "model/formula_groups.h"

namespace formulas_power_test {
namespace {

constexpr formulas::statement_info kInfo{1, 1, "S", 1, false, false};

TEST(FormulaPower, FailingCasesGiveTheirCodesAndTheFirstIsRecorded) {
    struct Case {
        double value, exponent;
        int code;       // 0: allowed
        double result;  // what the power gives
    };
    const Case cases[] = {
        {0.0, 0.0, 11, 1.0},  {0.0, -2.0, 12, 1.0}, {-3.0, 0.0, 13, 1.0}, {-8.0, 0.5, 14, 1.0},
        {-2.0, 3.0, 0, -8.0}, {4.0, 0.5, 0, 2.0},   {0.0, 2.0, 0, 0.0},   {2.0, -1.0, 0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SCOPED_TRACE(c.exponent);
        base::aritherror.reset();
        model::formula_group_context ctx;
        std::string errmes;
        formulas::formula_state f(kInfo, ctx, errmes);
        EXPECT_EQ(f.power(c.value, c.exponent, 3, {{"c", 1, 2}}), c.result);
        EXPECT_EQ(f.error_code(), c.code);
        if (c.code == 0) {
            EXPECT_EQ(base::aritherror.errorpowerno, 0);
            continue;
        }
        EXPECT_EQ(base::aritherror.errorpowerno, 3);
        EXPECT_EQ(base::aritherror.errorrval1, static_cast<float>(c.value));
        EXPECT_EQ(base::aritherror.errorrval2, static_cast<float>(c.exponent));
        EXPECT_EQ(base::aritherror.numactiveind, 1);
        EXPECT_EQ(base::aritherror.errorindval[1], 2);
        // A later failure of the same routine changes nothing.
        EXPECT_EQ(f.power(0.0, 0.0, 4, {{"c", 1, 3}}), 1.0);
        EXPECT_EQ(f.error_code(), c.code);
        EXPECT_EQ(base::aritherror.errorpowerno, 3);
        EXPECT_EQ(base::aritherror.errorindval[1], 2);
    }
    base::aritherror.reset();
}

}  // namespace
}  // namespace formulas_power_test
