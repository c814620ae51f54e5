// The run's model tables shown through the text rebuild.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/compiler/program_names.h"
#include "memory/work_arrays.h"
#include "model_tables/axt_reader.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "tests/extra_statements/compiler_fixture.h"

namespace {

using compiler_test::cells_of;
using run_capture::capture;

// Fills the global model tables by hand with one coefficient, variable, set and index, then has
// fhcndm2 rebuild an expression's text from numbered tokens. program_model_names supplies the
// names from those tables, so each token number must lead to the right entry. The tables outlive a
// test, which is why the fixture resets them both before and after it.
class ProgramNames : public compiler_test::CompilerTest {
protected:
    void SetUp() override {
        compiler_test::CompilerTest::SetUp();
        reset_tables();
    }
    void TearDown() override {
        reset_tables();
        compiler_test::CompilerTest::TearDown();
    }
    static void reset_tables() {
        model_tables::reset_coefficient_tables();
        model_tables::reset_set_tables();
        model_tables::reset_axt_reader();
        memory::reset_work_arrays();
    }
};

TEST_F(ProgramNames, TheRunsTablesNameTheTokens) {
    auto& cs = model_tables::cs;
    auto& vc = model_tables::vc;
    auto& st = model_tables::st;
    cs.mmncs = cs.numcs = 1;
    cs.csnam.allocate(1, "DEMAND      ");
    cs.csnind.allocate(1, 1);
    vc.mmnvc = vc.numvc = 1;
    vc.vcnam.allocate(1, "p_x            ");
    vc.vcnind.allocate(2, 0);
    st.mmnst = st.numst = 1;
    st.stnam.allocate(1, "REG         ");
    st.stelst.allocate(1, 'k');
    st.stszub.allocate(1, 2);
    st.stadd.allocate(1, 1);
    memory::jwinc3.mmel = 2;
    memory::jwinc3.stel.allocate(2, "NORTH       ");
    // The two elements differ, so a lookup that took the wrong position would show NORTH in the
    // text.
    memory::jwinc3.stel(2) = "SOUTH       ";
    model_tables::jwinc5_index.mmnin = model_tables::jwinc5_index.numin = 1;
    model_tables::jwinc5_index.innam.allocate(1, "r           ");
    extra_statements::fhunits.infun = 77;

    // DEMAND("SOUTH") * p_x + Zero, summed over r of REG.
    const auto cells = cells_of({{"op", 0, "RSUM"}, {"in", 1, ""}, {"st", 1, ""}, {"rv", 1, ""}, {"el", 2, ""},
                                 {"st", 1, ""}, {"op", 0, "*"}, {"vv", 1, ""}, {"op", 0, "V+"}, {"vv", 2, ""},
                                 {"op", 0, "ESUM"}});
    std::string errmes;
    const auto out = capture([&] {
        extra_statements::fhcndm2("kyjw", 0, static_cast<int>(cells.size()), cells, 1,
                                  static_cast<int>(cells.size()), "INF", 0, extra_statements::program_model_names(),
                                  errmes);
    });
    // The message is read only when the run did stop, because the streamed part is evaluated on
    // failure alone.
    ASSERT_FALSE(out.end) << out.end->message;
    // The size must be asserted first, as the next line indexes the first unit.
    ASSERT_EQ(out.units.size(), 2u);
    // Table names are padded with blanks, yet appear here without them, and the element is put in
    // quotes. RSUM and ESUM become the opening and the closing bracket of SUM.
    EXPECT_EQ(out.units[0].second, "          SUM(r,REG,DEMAND(\"SOUTH\") * p_x + Zero)");
}

}  // namespace
