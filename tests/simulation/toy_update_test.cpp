// The toy model's update group: X moves by its percentage change p_X. With X
// = (2, 3) and p_X = 10 the changes are (2 * 10) / 100 = 0x1.99999ap-3 and
// (3 * 10) / 100 = 0x1.333334p-2 in single precision, and Euler's first step
// adds them: 2.2f = 0x1.19999ap+1 and 3.3f = 0x1.a66666p+1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/components.h"
#include "memory/variable_lists.h"
#include "model/model_procedures.h"
#include "models/toy/toy_model.h"
#include "model/update_groups.h"
#include "model_tables/set_tables.h"
#include "tests/data/update_arrays.h"
#include "tests/equations/toy_run_fixture.h"

namespace toy_update_test {

using ToyUpdate = toy_test::ToyRunFixture;

TEST_F(ToyUpdate, XMovesByItsPercentageChange) {
    run_toy();
    ASSERT_EQ(values(model::toy::kX), (std::vector<float>{2.0F, 3.0F}));
    const data_test::Outcome o = run([] {
        std::string errmes;
        update_arrays::reallocate_updated_and_variables(errmes);
        auto& mp = model::registered_model_procedures();
        const auto p = data::variable_storage(1, errmes).r;
        ASSERT_EQ(p.size(), 2);
        p(1) = 10.0F;
        p(2) = 10.0F;
        memory::jwinc1.method = "euler ";
        memory::jwinc1.echo1 = true;
        model::update_group_context ctx;
        ctx.kstep = 1;
        ctx.nstep = 1;
        ASSERT_EQ(mp.update_groups(), 1);
        mp.run_update_group(1, ctx, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_TRUE(o.has_line("Update of \"X\"")) << o.text();
    std::string errmes;
    const auto u = data::updated_storage(model::toy::kX, errmes).r;
    ASSERT_EQ(u.size(), 2);
    EXPECT_EQ(u(1), 0x1.19999ap+1F);
    EXPECT_EQ(u(2), 0x1.a66666p+1F);
    EXPECT_EQ(values(model::toy::kX), (std::vector<float>{2.0F, 3.0F})) << "the current values stay";
}

}  // namespace toy_update_test
