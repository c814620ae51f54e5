// The model interface's equation groups: a model without groups refuses any
// group number, and the Brantel model's seven groups, run without the model's
// tables, stop the run with the program error that names what is missing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "models/brantel/groups.h"
#include "model/model_procedures.h"
#include "tests/base/run_capture.h"

namespace model_equation_groups_test {
namespace {

class ModelEquationGroupsTest : public run_capture::RunTest {
protected:
    void TearDown() override {
        model::reset_model_procedures();
        RunTest::TearDown();
    }
};

// Brantel has seven equation groups. Run without the model's tables (no
// equation table, no Auxiliary Statement file), each stops at its first
// submatrix with a message that says what is missing, never a bare "E-".
TEST_F(ModelEquationGroupsTest, BrantelGroupsWithoutTablesStopClearly) {
    model::register_model_procedures(model::brantel::make_brantel_model());
    model::model_procedures& m = model::registered_model_procedures();
    ASSERT_EQ(m.equation_groups(), 7);
    for (std::int32_t group = 1; group <= 7; ++group) {
        SCOPED_TRACE(group);
        model::equation_group_context ctx;
        ctx.doeq = true;
        std::string errmes(70, ' ');
        const auto out = run_capture::capture([&] { m.run_equation_group(group, ctx, errmes); });
        ASSERT_TRUE(out.end.has_value());
        EXPECT_EQ(out.end->exit_code, 4);  // a program error: the code and its tables disagree
        EXPECT_NE(out.end->message.find(" table"), std::string::npos) << out.end->message;
        run_capture::reset_run();
    }
}

TEST_F(ModelEquationGroupsTest, StandInHasNoEquationGroups) {
    model::model_procedures& m = model::registered_model_procedures();
    EXPECT_EQ(m.equation_groups(), 0);
    model::equation_group_context ctx;
    std::string errmes(70, ' ');
    const auto out = run_capture::capture([&] { m.run_equation_group(1, ctx, errmes); });
    ASSERT_TRUE(out.end.has_value());
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E-The model has no equation group 1");
}

}  // namespace
}  // namespace model_equation_groups_test
