// Whole arrays between the model's arrays and flat vectors: kycuvtvsd,
// kycuvtv and ky1datcv.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/value_copies.h"
#include "tests/data/component_fixture.h"

namespace data_test {
namespace {

// Values travel between the model's arrays and flat vectors in both directions here, and the tests
// compare the result with values worked out by hand. They add coefficients or variables to the
// fixture's tables, fill their arrays and call the routine inside run, whose Outcome keeps the
// message and exit code of a stop. Start positions count from 1, so a start of 2 means index 1 of
// the C++ vector. A refused call must give its own message or exit code and also leave the
// destination as it was. The filler -1 differs from the values copied out, so a stray write shows.
constexpr float kUntouched = -1.0F;

class ValueCopies : public ComponentFixture {
protected:
    // GoogleTest builds a new fixture object for each test, so the vectors start out filled with
    // -1 every time. Within one test they keep what earlier copies left in them.
    std::vector<float> reals = std::vector<float>(8, kUntouched);
    std::vector<double> doubles = std::vector<double>(8, kUntouched);
    std::vector<std::int32_t> ints = std::vector<std::int32_t>(8, -1);

    // kycuvtvsd with the three vectors of the fixture, each declared whole.
    Outcome copy(std::string_view kind, int no, bool updated = false, bool todouble = false,
                 std::string_view caller = "ky", std::int64_t start = 2) {
        return run([&] {
            std::string errmes;
            data::kycuvtvsd(caller, kind, no, updated, 8, reals, start, todouble, 8, doubles, start, 8, ints, start,
                            errmes);
        });
    }
};

TEST_F(ValueCopies, RealCoefficientFromTheStartPositionInComponentOrder) {
    const int c2 = add_coefficient("C2", 'r', {a, b});
    fill("cs", c2, {11, 21, 31, 12, 22, 32});
    const Outcome o = run([&] {
        std::string errmes;
        data::kycuvtv("ky", "cs", c2, false, 8, reals, 2, 8, ints, 1, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message();
    // Arguments of 3 and 2 elements give 6 values, which take positions 2 to 7. The -1 left at
    // either end shows that the copy neither starts early nor runs over.
    EXPECT_EQ(reals, (std::vector<float>{kUntouched, 11, 21, 31, 12, 22, 32, kUntouched}));
    EXPECT_EQ(ints, std::vector<std::int32_t>(8, -1));

    // Into the 8-byte vector instead.
    ASSERT_FALSE(copy("cs", c2, false, true, "ky", 3).stopped());
    // From position 3 the 6 values end at 3 + 6 - 1 = 8, the last element, so an exact fit has to
    // be accepted.
    EXPECT_EQ(doubles, (std::vector<double>{kUntouched, kUntouched, 11, 21, 31, 12, 22, 32}));
}

TEST_F(ValueCopies, IntegerCoefficientFillsTheIntegerVector) {
    const int n = add_coefficient("N", 'i', {b});
    fill_integers(n, {4, 9});
    ASSERT_FALSE(copy("cs", n).stopped());
    EXPECT_EQ(ints, (std::vector<std::int32_t>{-1, 4, 9, -1, -1, -1, -1, -1}));
    EXPECT_EQ(reals, std::vector<float>(8, kUntouched));

    // Never into the 8-byte vector.
    const Outcome o = copy("cs", n, false, true);
    EXPECT_EQ(o.message(), "E-Cannot copy to out array in integer case here");
    EXPECT_EQ(o.exit_code(), 4);
    // The integer vector is not compared again, since it still holds 4 and 9 from the first copy.
    EXPECT_EQ(doubles, std::vector<double>(8, kUntouched));
}

TEST_F(ValueCopies, VariablesInTheCondensedModel) {
    const int v0 = add_variable("v0", {});
    // The kind is given in upper case, and the copy must still treat the variable as part of the
    // condensed model.
    const int v1 = add_variable("vb", {a}, 'B');
    fill("vc", v0, {5});
    fill("vc", v1, {1, 2, 3});
    ASSERT_FALSE(copy("vc", v1, false, false, "jw").stopped());
    EXPECT_EQ(reals, (std::vector<float>{kUntouched, 1, 2, 3, kUntouched, kUntouched, kUntouched, kUntouched}));
    // A variable without arguments has one value, so even the last position, 8, leaves room for
    // it.
    ASSERT_FALSE(copy("vc", v0, false, false, "ky", 8).stopped());
    EXPECT_EQ(reals[7], 5.0F);
}

TEST_F(ValueCopies, UpdatedValuesExceptInPostSimulationPassesTwoAndThree) {
    const int c = add_coefficient("UP", 'r', {b}, 'y');
    // Current and updated values differ by a factor of ten, so the result tells which of the two
    // arrays was read.
    fill("cs", c, {1, 2});
    fill("uc", c, {10, 20});
    ASSERT_FALSE(copy("cs", c, true).stopped());
    EXPECT_EQ(reals[1], 10.0F);
    EXPECT_EQ(reals[2], 20.0F);

    // The call below is the same as the one above; this flag alone turns the source from the
    // updated values back to the current ones, and 10 and 20 are overwritten by 1 and 2.
    run_files::psimmod1.postsimpass2 = true;
    ASSERT_FALSE(copy("cs", c, true).stopped());
    EXPECT_EQ(reals[1], 1.0F);
    EXPECT_EQ(reals[2], 2.0F);
}

// Every check comes before the copy: a refused call leaves the vectors alone.
TEST_F(ValueCopies, RefusedCopiesNameWhatIsWrongAndCopyNothing) {
    const int real = add_coefficient("PLAIN", 'r', {b});
    const int integer = add_coefficient("COUNT", 'i', {b}, 'y');
    const int post = add_coefficient("LATER", 'r', {b}, 'y', 'y');
    const int text = add_coefficient("WORDS", 's', {b});
    const int v = add_variable("gone", {b}, 's');
    // Numbers follow the order of adding: the coefficients are 1 to 4 and the variables 1 and 2.
    // The cases rely on this, with coefficient 7 and variable 3 lying past the end of their
    // tables.
    const int vc = add_variable("kept", {b});
    // PLAIN alone is given values; the refusals of the other objects have to come from their table
    // entries.
    fill("cs", real, {1, 2});
    struct refused {
        std::string kind;
        int no;
        bool updated;
        std::string caller;
        std::string message;
        std::string line;  // the line before the stop, if any
    };
    // Asking for updated values needs a real coefficient that is marked as updated and is not a
    // post-simulation one: PLAIN, COUNT and LATER each break one of these conditions and get the
    // same message. WORDS, of kind 's', is stopped by the message for the integer case.
    const std::vector<refused> cases{
        {"cs", 0, false, "ky", "E - csno out of range", ""},
        {"cs", 7, false, "ky", "E - csno out of range", ""},
        {"vc", 3, false, "ky", "E - vcno out of range", ""},
        {"vc", v, false, "ky", "E-Variable not in condensed model", " Variable \"gone\" number 1 is not in condensed model"},
        {"xx", 1, false, "ky", "E - bad csvctp (cs/vc)", ""},
        {"cs", real, false, "zz", "E - caller should be ky or jw", ""},
        {"vc", vc, true, "ky", "E-Expect CS when are copying updated values", ""},
        {"cs", real, true, "ky", "E-Invalid CSNO", "Coefficient is \"PLAIN\" - not updated"},
        {"cs", integer, true, "ky", "E-Invalid CSNO", "Coefficient is \"COUNT\" - not updated"},
        {"cs", post, true, "ky", "E-Invalid CSNO", "Coefficient is \"LATER\" - not updated"},
        {"cs", text, false, "ky", "E-Cannot copy to out array in integer case here", ""},
    };
    for (const refused& c : cases) {
        SCOPED_TRACE(c.kind + " " + std::to_string(c.no) + " " + c.message);
        const Outcome o = copy(c.kind, c.no, c.updated, false, c.caller);
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), 4);
        if (!c.line.empty()) {
            EXPECT_TRUE(o.has_line(c.line)) << o.text();
        }
        // The vectors are not refilled between cases, so a write by one refused call would fail
        // this check there and in the cases after it.
        EXPECT_EQ(reals, std::vector<float>(8, kUntouched));
        EXPECT_EQ(ints, std::vector<std::int32_t>(8, -1));
    }
}

TEST_F(ValueCopies, AVectorTooShortForTheArrayStopsBeforeCopying) {
    const int c2 = add_coefficient("C2", 'r', {a, b});
    fill("cs", c2, {1, 2, 3, 4, 5, 6});
    const Outcome o = run([&] {
        std::string errmes;
        // The declared length decides, not the size of the vector: 6 values from position 2 need 7
        // places and only 6 are declared, although the vector has 8.
        data::kycuvtv("ky", "cs", c2, false, 6, reals, 2, 1, ints, 1, errmes);
    });
    EXPECT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(reals, std::vector<float>(8, kUntouched));
}

// ---- ky1datcv -----------------------------------------------------------------------

class VariableValues : public ComponentFixture {
protected:
    static Outcome set_from(std::string_view caller, std::string_view kind, int no,
                            const std::vector<float>& values, std::int64_t start, std::int64_t declared = -1) {
        const std::array<std::int32_t, 1> none{};
        return run([&] {
            std::string errmes;
            // A negative declared length stands for the real size of the vector. The integer
            // arguments get a one-element dummy, as the values set here are real.
            data::ky1datcv(caller, kind, no, declared < 0 ? static_cast<std::int64_t>(values.size()) : declared,
                           values, start, 1, none, 1, errmes);
        });
    }
};

TEST_F(VariableValues, SetsEveryValueFromTheStartPosition) {
    const int v0 = add_variable("v0", {});
    const int v2 = add_variable("v2", {b, a});
    fill("vc", v0, {0});
    fill("vc", v2, {0, 0, 0, 0, 0, 0});
    // The variable takes one value, the second of the three; 9 or 7 would mean a start position
    // off by one.
    ASSERT_FALSE(set_from("ky", "vc", v0, {9, 8, 7}, 2).stopped());
    EXPECT_EQ(values_of("vc", v0), std::vector<float>{8});
    // The two leading zeros are skipped, and the 6 values from position 3 use the vector exactly
    // to its end at 8.
    ASSERT_FALSE(set_from("ky", "vc", v2, {0, 0, 1, 2, 3, 4, 5, 6}, 3).stopped());
    EXPECT_EQ(values_of("vc", v2), (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

TEST_F(VariableValues, RefusedCallsLeaveTheVariableAlone) {
    const int v2 = add_variable("v2", {b, a});
    fill("vc", v2, {1, 2, 3, 4, 5, 6});
    // One value more than the variable needs, so from position 1 the length is no reason for a
    // refusal and the other cases stop on their own condition.
    const std::vector<float> seven(7, 0.5F);
    struct refused {
        std::string caller, kind;
        std::int64_t start;
        std::string message;
    };
    // Caller jw, which kycuvtvsd accepts, is refused here. A coefficient kind and an unknown kind
    // get separate messages.
    const std::vector<refused> cases{
        // One value short: 6 values from position 3 of 7.
        {"ky", "vc", 3, "E-Not enough values in InRealArray"},
        {"jw", "vc", 1, "E-Unexpected CALLER: jw"},
        {"ky", "cs", 1, "E-Do not expect Coeff here"},
        {"ky", "va", 1, "E-Unexpected CSVCTP:va"},
    };
    for (const refused& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome o = set_from(c.caller, c.kind, v2, seven, c.start);
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), 4);
        EXPECT_EQ(values_of("vc", v2), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    }
    base::kybas1.usedoublev = true;
    EXPECT_EQ(set_from("ky", "vc", v2, seven, 1).message(), "E-Expect UseDoubleV to be false here");
    // The flag is global and would make later calls of ky1datcv stop as well, so it is put back.
    base::kybas1.usedoublev = false;
}

// kyvtcuv: a flat vector into a coefficient's values, its updated values or a
// variable's values, in component order from the start position.
class VectorIntoValues : public ComponentFixture {
protected:
    Outcome store(std::string_view kind, int no, bool fromdouble, const std::vector<float>& singles,
                  const std::vector<double>& doubles, std::int64_t start,
                  std::int64_t declared = -1) {
        return run([&] {
            std::string errmes;
            // Without a declared length each vector is passed with its own size; with one, the
            // same number is given for both, which lets a case claim more than the vector holds.
            const std::int64_t ns = declared < 0 ? static_cast<std::int64_t>(singles.size()) : declared;
            const std::int64_t nd = declared < 0 ? static_cast<std::int64_t>(doubles.size()) : declared;
            data::kyvtcuv(kind, no, fromdouble, ns, singles, start, nd, doubles, start, errmes);
        });
    }
};

TEST_F(VectorIntoValues, EachKindFromItsStartPositionRoundedToItsPrecision) {
    const int up = add_coefficient("UP", 'r', {b}, 'y');
    const int one = add_coefficient("ONE", 'r', {});
    const int v = add_variable("v", {a});
    fill("uc", up, {0, 0});
    fill("cs", one, {0});
    fill("vc", v, {0, 0, 0});

    // 8-byte values into 4-byte updated values: each rounded to nearest.
    ASSERT_FALSE(store("uc", up, true, {}, {9, 1.0000000001, 0.1, 9}, 2).stopped());
    EXPECT_EQ(values_of("uc", up), (std::vector<float>{1.0F, 0.1F}));
    EXPECT_EQ(values_of("cs", up), (std::vector<float>{0, 0})) << "the current values stay";

    // A coefficient without arguments takes one value; a variable three.
    ASSERT_FALSE(store("cs", one, false, {7, 8, 9}, {}, 3).stopped());
    EXPECT_EQ(values_of("cs", one), std::vector<float>{9});
    ASSERT_FALSE(store("vc", v, false, {1, 2, 3, 4}, {}, 2).stopped());
    EXPECT_EQ(values_of("vc", v), (std::vector<float>{2, 3, 4}));
}

TEST_F(VectorIntoValues, RefusedCallsNameWhatIsWrongAndStoreNothing) {
    const int plain = add_coefficient("PLAIN", 'r', {b});
    const int count = add_coefficient("COUNT", 'i', {b}, 'y');
    const int post = add_coefficient("LATER", 'r', {b}, 'y', 'y');
    const int up = add_coefficient("UP", 'r', {b}, 'y');
    const int gone = add_variable("gone", {b}, 's');
    fill("cs", plain, {1, 2});
    fill("uc", up, {1, 2});
    struct refused {
        std::string kind;
        int no;
        std::int64_t start, declared;
        std::string message;
        std::string line;
    };
    // The coefficients are numbered 1 to 4 and there is one variable, so 9 and 5 are out of range.
    // Integer coefficients are refused in this direction, though kycuvtvsd copies them out. A
    // start of 0 lies before the first position and gets the same message as a vector that is too
    // short.
    const std::vector<refused> cases{
        {"cs", 0, 1, -1, "E - csno out of range", ""},
        {"uc", 9, 1, -1, "E - csno out of range", ""},
        {"vc", 5, 1, -1, "E - vcno out of range", ""},
        {"vc", gone, 1, -1, "E-Variable not in condensed model", " Variable \"gone\" number 1 is not in condensed model"},
        {"xx", 1, 1, -1, "E - bad csvctp xx", ""},
        {"cs", count, 1, -1, "E-Integer Coeffs not allowed here", ""},
        {"uc", plain, 1, -1, "E-Invalid CSNO", "Coefficient is \"PLAIN\" - not updated"},
        {"uc", post, 1, -1, "E-Invalid CSNO", "Coefficient is \"LATER\" - not updated"},
        // Two values from position 3 of 3, and a declared length beyond the vector.
        {"uc", up, 3, -1, "E-Declared length exceeds the vector", ""},
        {"uc", up, 1, 4, "E-Declared length exceeds the vector", ""},
        {"uc", up, 0, -1, "E-Declared length exceeds the vector", ""},
    };
    for (const refused& c : cases) {
        SCOPED_TRACE(c.kind + " " + std::to_string(c.no) + " " + c.message);
        const Outcome o = store(c.kind, c.no, false, {5, 6, 7}, {}, c.start, c.declared);
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), 4);
        if (!c.line.empty()) {
            EXPECT_TRUE(o.has_line(c.line)) << o.text();
        }
    }
    // One check after the loop is enough: the source holds 5, 6 and 7, so a value stored by any of
    // the calls would differ from 1 and 2.
    EXPECT_EQ(values_of("uc", up), (std::vector<float>{1, 2}));
    EXPECT_EQ(values_of("cs", plain), (std::vector<float>{1, 2}));
}

}  // namespace
}  // namespace data_test
