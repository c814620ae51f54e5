// The toy model's backsolve group m00003: p_S = p_X - p_Z over COM, with its
// echo line and the arithmetic context it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/arith_report.h"
#include "base/fixed_text.h"
#include "memory/variable_lists.h"
#include "model/model_procedures.h"
#include "model_tables/set_tables.h"
#include "tests/equations/toy_run_fixture.h"

namespace toy_backsolve_test {

class ToyBacksolve : public toy_test::ToyRunFixture {
protected:
    // Variable vcno's values in storage order, written first when given.
    static std::vector<float> variable(int vcno, const std::vector<float>& give = {}) {
        std::string errmes;
        const auto r = data::variable_storage(vcno, errmes).r;
        for (std::size_t k = 0; k < give.size() && static_cast<std::int64_t>(k) < r.size(); ++k) r.first[k] = give[k];
        return std::vector<float>(r.first, r.first + r.size());
    }
};

TEST_F(ToyBacksolve, TheShareMovesByXLessZ) {
    std::vector<float> ps;
    const data_test::Outcome o = run_toy("toy_equations.cmf", [&] {
        std::string errmes;
        model_tables::st.ssz(1) = 2;  // COM: AGR, MAN
        auto& m = model::registered_model_procedures();
        m.ssalvc(model_tables::st.mmnst, model_tables::st.ssz.values(), errmes);
        variable(1, {1.5F, -2.25F});   // p_X
        variable(3, {0.25F, 0.75F});   // p_Z
        variable(5, {9.0F, 9.0F});     // p_S
        memory::jwinc1.echo1 = true;
        model::backsolve_group_context ctx;
        m.run_backsolve_group(ctx, errmes);
        ps = variable(5);
    });
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(ps, (std::vector<float>{1.25F, -3.0F}));
    EXPECT_TRUE(o.has_line(" Backsolving for variable 'p_S' using equation 'E_S'")) << o.text();
    const auto& a = base::aritherror;
    EXPECT_EQ(a.currentaction, base::pad_to("backsolve for variable \"p_S\"", 120));
    EXPECT_EQ(a.currentaction2, base::pad_to(" using equation \"E_S\"", 120));
    EXPECT_EQ(a.currentigno, 22);
    EXPECT_EQ(a.currentigtp, "bs");
    EXPECT_EQ(a.currentactno1, 4);
    EXPECT_EQ(a.currentactno2, 5);
}

}  // namespace toy_backsolve_test
