// Updated values for the next pass: which coefficients may take them, the
// copy of all of them at the start of a post-simulation job, and the copy of
// a READ's selection.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "data/next_pass_values.h"
#include "model_tables/coefficient_tables.h"
#include "tests/data/component_fixture.h"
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

// The copy of updated values over current values, on a coefficient over A x B.
class UpdatedValuesCopy : public ComponentFixture {
protected:
    int c = 0;
    void SetUp() override {
        ComponentFixture::SetUp();
        add_coefficient("PLAIN", 'r', {a}, 'n');
        c = add_coefficient("STOCK", 'r', {a, b}, 'y');
        fill("cs", c, {1, 2, 3, 4, 5, 6});
        fill("uc", c, {10, 20, 30, 40, 50, 60});
    }
};

TEST_F(UpdatedValuesCopy, AllUpdatedValuesReplaceTheCurrentOnes) {
    const Outcome o = run([] {
        std::string errmes;
        data::kyutcall(errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_EQ(values_of("cs", c), (std::vector<float>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(values_of("uc", c), (std::vector<float>{10, 20, 30, 40, 50, 60}));
}

// A selection copies only its components: STOCK(A, "q") is components 4 to 6
// in column-major order; the others keep their current values.
TEST_F(UpdatedValuesCopy, ASelectionCopiesOnlyItsComponents) {
    const Outcome o = run([&] {
        std::string errmes;
        std::array<std::int32_t, 15> sets{}, elements{};
        sets[0] = a;
        sets[1] = b;
        elements[1] = 2;
        data::kyutca(c, true, sets, elements, true, model_tables::ss.numss, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_EQ(values_of("cs", c), (std::vector<float>{1, 2, 3, 40, 50, 60}));
}

}  // namespace
}  // namespace data_test
