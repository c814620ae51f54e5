// The toy model's formula group run in process on the toy's data and its
// example Command file, as the program `toy` runs it: after the run, its
// coefficients hold the levels that toy.desc gives in closed form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/toy/toy_model.h"
#include "tests/equations/toy_run_fixture.h"

namespace {

using ToyFormulasTest = toy_test::ToyRunFixture;

TEST_F(ToyFormulasTest, ComputesTheLevelsInClosedForm) {
    const data_test::Outcome out = run_toy();
    ASSERT_TRUE(out.stopped());
    ASSERT_NE(out.text().find("Formula for 'S'"), std::string::npos) << out.text();

    // X = (2, 3) read; Y = X^2; Z = X + Y; T = sum of Z; S = X / Z (the
    // quotient in double, rounded once to single precision).
    EXPECT_EQ(values(model::toy::kX), (std::vector<float>{2.0F, 3.0F}));
    EXPECT_EQ(values(model::toy::kY), (std::vector<float>{4.0F, 9.0F}));
    EXPECT_EQ(values(model::toy::kZ), (std::vector<float>{6.0F, 12.0F}));
    EXPECT_EQ(values(model::toy::kT), (std::vector<float>{18.0F}));
    EXPECT_EQ(values(model::toy::kS), (std::vector<float>{static_cast<float>(2.0 / 6.0), 0.25F}));
}

}  // namespace
