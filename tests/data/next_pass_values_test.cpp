// Updated values for the next pass: which coefficients may take them, and
// the copy of all of them at the start of a post-simulation job.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "data/next_pass_values.h"
#include "model_tables/coefficient_tables.h"
#include "tests/data/set_fixture.h"

namespace data_test {
namespace {

class NextPassValuesTest : public SetFixture {
protected:
    void SetUp() override {
        SetFixture::SetUp();
        allocate();
    }
    // Coefficient numcs + 1 without arguments.
    static int add_coefficient(const std::string& name, char type, char updated, char postsim) {
        using model_tables::cs;
        const int n = ++cs.numcs;
        cs.csnam(n) = base::pad_to(name, 12);
        cs.cstp(n) = type;
        cs.csiufm(n) = updated;
        cs.cspostsim(n) = postsim;
        cs.csnind(n) = 0;
        return n;
    }
    static Outcome copy_one(int csno) {
        return run([&] {
            std::string errmes;
            const std::array<std::int32_t, 15> none{};
            data::kyutca(csno, false, none, none, true, 0, errmes);
        });
    }
};

TEST_F(NextPassValuesTest, OnlyUpdatedRealCoefficientsOutsideThePostSimulationPartQualify) {
    struct bad_case {
        const char* name;
        char type, updated, postsim;
    };
    const std::vector<bad_case> cases = {
        {"NOTUPD", 'r', 'n', 'n'},
        {"INTUPD", 'i', 'y', 'n'},
        {"POSTUPD", 'r', 'y', 'y'},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.name);
        const int csno = add_coefficient(c.name, c.type, c.updated, c.postsim);
        const Outcome o = copy_one(csno);
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.message(), "E-Invalid CSNO");
        EXPECT_EQ(o.exit_code(), 4);
        EXPECT_TRUE(o.has_line("Coefficient is \"" + std::string(c.name) + "\" - not updated")) << o.text();
        EXPECT_TRUE(o.has_line("(ERROR RETURN FROM ROUTINE:KYUTCA)")) << o.text();
    }
}

TEST_F(NextPassValuesTest, CopyingAllWithoutUpdatedCoefficientsOnlyReports) {
    add_coefficient("PLAIN", 'r', 'n', 'n');
    add_coefficient("NAMES", 's', 'n', 'n');
    const Outcome o = run([] {
        std::string errmes;
        data::kyutcall(errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_EQ(o.lines, std::vector<std::string>{" [Copying all updated values for use in this pass.]"});
}

// The copy itself needs the value writer, which is not part of the program
// yet: a qualifying coefficient stops the run instead of keeping stale values.
TEST_F(NextPassValuesTest, CopyWithoutTheValueWriterStopsAsNotBuiltYet) {
    add_coefficient("PLAIN", 'r', 'n', 'n');
    add_coefficient("STOCK", 'r', 'y', 'n');
    const Outcome o = run([] {
        std::string errmes;
        data::kyutcall(errmes);
    });
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-Copying updated values needs KYWCVVA, which is not built yet");
}

}  // namespace
}  // namespace data_test
