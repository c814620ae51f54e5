// Single components: kyget1vri, kycuv1v, kyptrdim and the fold routines
// kyca78 ... kyca712.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "data/components.h"
#include "tests/data/component_fixture.h"

namespace data_test {
namespace {

using data::argument_indices;

// Builds a full index list from the leading indices; the rest become 1. The loop does not check
// the length, so first may hold no more entries than argument_indices has places.
argument_indices indices(std::initializer_list<std::int32_t> first) {
    argument_indices a{};
    a.fill(1);
    std::size_t k = 0;
    for (std::int32_t i : first) a[k++] = i;
    return a;
}

class Components : public ComponentFixture {
protected:
    // What kyget1vri handed back; the outputs start as sentinels so that an
    // output left alone shows.
    struct got {
        // The flags start as true, so a false seen after the call was written by it.
        bool isreal = true, isdouble = true;
        float realvalue = -99.0F;
        double doublevalue = -99.0;
        std::int32_t intvalue = -99;
    };
    static got get(std::string_view kind, int no, const argument_indices& args) {
        got g;
        ok([&] {
            std::string errmes;
            data::kyget1vri(no, kind, args, g.isreal, g.isdouble, g.realvalue, g.doublevalue, g.intvalue, errmes);
        });
        return g;
    }
    // For calls expected to stop: it returns how the run ended and drops the values, whereas get()
    // is for calls that should finish.
    static Outcome get_outcome(std::string_view kind, int no, const argument_indices& args) {
        got g;
        return run([&] {
            std::string errmes;
            data::kyget1vri(no, kind, args, g.isreal, g.isdouble, g.realvalue, g.doublevalue, g.intvalue, errmes);
        });
    }
};

TEST_F(Components, ValuesOfRealCoefficientsByIndicesAndByComponentNumber) {
    const int c0 = add_coefficient("C0", 'r', {});
    const int c1 = add_coefficient("C1", 'r', {a});
    const int c2 = add_coefficient("C2", 'r', {a, b});
    fill("cs", c0, {7.5F});
    fill("cs", c1, {1.0F, 2.0F, 3.0F});
    // The index in A runs fastest, so the first three values belong to p and the last three to q.
    fill("cs", c2, {11.0F, 21.0F, 31.0F, 12.0F, 22.0F, 32.0F});  // value ij for (a_i, b_j)

    // An array without arguments gives its one value whatever the indices.
    got g = get("cs", c0, indices({7, 9, 4}));
    EXPECT_TRUE(g.isreal);
    EXPECT_FALSE(g.isdouble);
    EXPECT_EQ(g.realvalue, 7.5F);
    // A real value goes to realvalue alone; the other two outputs keep their sentinels.
    EXPECT_EQ(g.doublevalue, -99.0);
    EXPECT_EQ(g.intvalue, -99);

    EXPECT_EQ(get("cs", c1, indices({3})).realvalue, 3.0F);
    EXPECT_EQ(get("cs", c2, indices({2, 2})).realvalue, 22.0F);
    EXPECT_EQ(get("cs", c2, indices({3, 1})).realvalue, 31.0F);

    // Component 5 of C2 is (b, q): 1 + (2-1) + (2-1)*3.
    struct by_number {
        int csno;
        int cmpno;
        float value;
    };
    for (const by_number& c : {by_number{c0, 1, 7.5F}, by_number{c1, 2, 2.0F}, by_number{c2, 5, 22.0F},
                               by_number{c2, 6, 32.0F}, by_number{c2, 1, 11.0F}}) {
        SCOPED_TRACE(c.cmpno);
        float r = -1.0F;
        std::int32_t i = -1;
        ok([&] {
            std::string errmes;
            data::kycuv1v("cs", c.csno, c.cmpno, r, i, errmes);
        });
        EXPECT_EQ(r, c.value);
        // kycuv1v sets the output of the other type to 0, whereas kyget1vri leaves it alone.
        EXPECT_EQ(i, 0);
    }
}

TEST_F(Components, IntegerCoefficientsAndVariables) {
    const int n = add_coefficient("N", 'i', {b});
    fill_integers(n, {4, 9});
    got g = get("cs", n, indices({2}));
    EXPECT_FALSE(g.isreal);
    EXPECT_FALSE(g.isdouble);
    EXPECT_EQ(g.intvalue, 9);
    EXPECT_EQ(g.realvalue, -99.0F);

    float r = -1.0F;
    std::int32_t i = -1;
    ok([&] {
        std::string errmes;
        data::kycuv1v("cs", n, 1, r, i, errmes);
    });
    EXPECT_EQ(r, 0.0F);
    EXPECT_EQ(i, 4);

    const int v = add_variable("v", {b, a});
    fill("vc", v, {1.0F, 2.0F, 3.0F, 4.0F, 5.0F, 6.0F});
    // In v(B,A) the index in B, of size 2, runs fastest: indices (2,3) give 1 + (2-1) + (3-1)*2 =
    // 6, the last value.
    g = get("vc", v, indices({2, 3}));
    EXPECT_TRUE(g.isreal);
    EXPECT_EQ(g.realvalue, 6.0F);
    ok([&] {
        std::string errmes;
        // Component 3 is element 1 of B and element 2 of A, since 1 + 0 + (2-1)*2 = 3.
        data::kycuv1v("vc", v, 3, r, i, errmes);
    });
    EXPECT_EQ(r, 3.0F);
}

TEST_F(Components, StoredRankOfEachKindOfArray) {
    struct rank_case {
        char type;
        std::vector<int> sets;
        std::int32_t rank;
    };
    // An array without arguments still has stored rank 1. The real and integer arrays here with
    // arguments have one rank for each argument, while the string array of two arguments has
    // stored rank 1.
    const std::vector<rank_case> cases{
        {'r', {}, 1}, {'r', {1}, 1}, {'r', {1, 2}, 2}, {'i', {1, 2, 1}, 3}, {'s', {1, 2}, 1},
    };
    for (const rank_case& c : cases) {
        // The same name serves each case because kyptrdim is given the coefficient's number; the
        // test fills no values before it asks for the rank.
        const int n = add_coefficient("K", c.type, c.sets);
        std::int32_t rank = 0;
        ok([&] {
            std::string errmes;
            data::kyptrdim("cs", n, rank, errmes);
        });
        EXPECT_EQ(rank, c.rank) << n;
    }
}

// Every index is checked against its set before anything is read: an index
// outside the set would otherwise read another component or beyond the array.
TEST_F(Components, IndicesOutsideTheirSetsStop) {
    const int c2 = add_coefficient("C2", 'r', {a, b});
    fill("cs", c2, {1, 2, 3, 4, 5, 6});
    // A has 3 elements and B has 2. Unchecked, (4,1) would give 1 + 3 = 4, the place of (1,2), and
    // (-1,2) would give 1 - 2 + 3 = 2, the place of (2,1); (0,1) would give 0 and (1,3) would give
    // 7, both outside the 6 values.
    for (const argument_indices& args : {indices({4, 1}), indices({0, 1}), indices({1, 3}), indices({-1, 2})}) {
        const Outcome o = get_outcome("cs", c2, args);
        EXPECT_EQ(o.message(), "E-Argument index out of range");
        EXPECT_EQ(o.exit_code(), 4);
    }
}

TEST_F(Components, WrongKindsAndComponentNumbersStop) {
    const int c0 = add_coefficient("C0", 'r', {});
    const int c2 = add_coefficient("C2", 'r', {a, b});
    // Values are in store before the calls, so a refusal comes from the kind or the number and not
    // from an array without values.
    fill("cs", c0, {1});
    fill("cs", c2, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(get_outcome("uc", c2, indices({1, 1})).message(), "E-Unexpected CSVCTP: uc");

    struct refused {
        std::string kind;
        int csno;
        int cmpno;
        std::string message;
    };
    // C2 has 6 components and C0 has one. The two limits of C2 give different messages: 7 is too
    // big, 0 is out of range. For C0 the number 2 is out of range, as an array without arguments
    // has component 1 only.
    const std::vector<refused> cases{
        {"xx", c2, 1, "E-Unexpected CSVCTP: xx"},
        // "uc" takes the coefficient's sets and is then refused by kyget1vri.
        {"uc", c2, 1, "E-Unexpected CSVCTP: uc"},
        {"cs", c2, 7, "E-CMPNO too big"},
        {"cs", c2, 0, "E-CMPNO out of range"},
        {"cs", c0, 2, "E-CMPNO out of range"},
    };
    for (const refused& c : cases) {
        SCOPED_TRACE(c.kind + " " + std::to_string(c.cmpno));
        float r = 0.0F;
        std::int32_t i = 0;
        const Outcome o = run([&] {
            std::string errmes;
            data::kycuv1v(c.kind, c.csno, c.cmpno, r, i, errmes);
        });
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), 4);
    }
}

TEST_F(Components, AStringCoefficientHasNoNumericValue) {
    const int s1 = add_coefficient("S1", 's', {a});
    const int s2 = add_coefficient("S2", 's', {a, b});
    // Their strings, of 4 characters each, in the character store.
    model_tables::cs.cschwkst(s1) = 1;
    // S1 has 3 strings of 4 characters, places 1 to 12, so S2 starts at 13. Its 6 strings take 24
    // more, up to place 36, within the 40 allocated below.
    model_tables::cs.cschwkst(s2) = 13;
    ok([&] {
        std::string errmes;
        memory::allchcsmem("p", 40, "E-chcsmem");
        model::kyal1c(s1, errmes);
        model::kyal1c(s2, errmes);
    });
    // Both flags come back false and nothing is written.
    got g;
    ok([&] {
        std::string errmes;
        data::kyget1vri(s1, "cs", indices({2}), g.isreal, g.isdouble, g.realvalue, g.doublevalue, g.intvalue,
                        errmes);
    });
    EXPECT_FALSE(g.isreal);
    EXPECT_FALSE(g.isdouble);
    EXPECT_EQ(g.intvalue, -99);
    EXPECT_EQ(g.realvalue, -99.0F);
    // With two arguments its stored rank is 1, which has no reader.
    EXPECT_EQ(get_outcome("cs", s2, indices({1, 1})).message(), "E-Not yet implemented for NIND>11");
}

// A fold routine given an array of another argument count would return a
// position inside some other component: it stops as a program error, after
// its line.
TEST_F(Components, FoldRoutinesRefuseAnotherArgumentCount) {
    // C2 has two arguments, a count that none of the five routines accepts. The indices passed are
    // all 1, which is valid for both of its sets, so the argument count is what stops the call.
    const int c2 = add_coefficient("C2", 'r', {a, b});
    struct fold_case {
        std::string name;
        int expected;
        std::function<void()> call;
    };
    const std::vector<fold_case> cases{
        {"KYCA78", 8, [&] { data::kyca78("cs", c2, 1, 1); }},
        {"KYCA79", 9, [&] { data::kyca79("cs", c2, 1, 1, 1); }},
        {"KYCA710", 10, [&] { data::kyca710("cs", c2, 1, 1, 1, 1); }},
        {"KYCA711", 11, [&] { data::kyca711("cs", c2, 1, 1, 1, 1, 1); }},
        {"KYCA712", 12, [&] { data::kyca712("cs", c2, 1, 1, 1, 1, 1, 1); }},
    };
    for (const fold_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call is made inside run(), so that its stop comes back as an Outcome and the loop
        // goes on to the next routine.
        const Outcome o = run(c.call);
        EXPECT_TRUE(o.has_line("** " + c.name + ". Expect NIND=" + std::to_string(c.expected) +
                               " but found NIND=2. Please tell Zelvaro developers. **"))
            << o.text();
        EXPECT_EQ(o.message(), "E-Fold routine given an array of another argument count");
        EXPECT_EQ(o.exit_code(), 4);
    }
}

}  // namespace
}  // namespace data_test
