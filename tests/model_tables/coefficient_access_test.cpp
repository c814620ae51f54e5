/*
 * Checks how the values of one coefficient or variable are reached: through flat views over arrays
 * of rank 1 to 7, by picking one value from a real, double or integer array, and by gathering the
 * set details of an object's arguments. The calls write into output arguments that hold marker
 * values beforehand, so an output left untouched shows up in the comparison. Calls that must end
 * the run go through capture, which hands back the exit code, the message and the terminal lines
 * for checking.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "base/kybas1.h"
#include "model_tables/coefficient_access.h"
#include "tests/base/run_capture.h"

namespace {

using run_capture::capture;

class CoefficientAccess : public run_capture::RunTest {
protected:
    // Passed as the last argument of the calls under test. No test here reads it, as failures are
    // judged by what capture returns.
    std::string errmes;
};

TEST_F(CoefficientAccess, FlatViewsShareTheStorage) {
    std::vector<float> values(24);
    std::iota(values.begin(), values.end(), 1.0F);
    base::tpcsvcrpointers cvrp;
    base::tpcsvcdpointers cvdp;
    base::tpcsvcipointers cvip;
    model_tables::real_view r;
    model_tables::double_view d;
    model_tables::int_view i;

    // Rank 1 with bounds 0 to 4.
    cvrp.prvalues1.associate(values.data(), {5}, {0});
    model_tables::flatten_ptr_array(cvrp, cvdp, cvip, r, d, i, 1);
    EXPECT_EQ(r.size(), 5);
    // The flat view counts from 1 whatever the bounds of the source, so flat element 1 is the
    // array's element 0 here.
    EXPECT_EQ(r.lower[0], 1);
    EXPECT_EQ(&r(1), &cvrp.prvalues1(0));
    EXPECT_EQ(d.size(), 0);
    EXPECT_EQ(i.size(), 0);

    // Rank 3 over 2 by 3 by 4: element 7 is (1, 1, 2).
    cvrp.prvalues3.associate(values.data(), {2, 3, 4});
    model_tables::flatten_ptr_array(cvrp, cvdp, cvip, r, d, i, 3);
    EXPECT_EQ(r.size(), 24);
    // The first index runs fastest: 1 + (1-1) + (1-1)*2 + (2-1)*2*3 = 7. Comparing addresses
    // rather than values proves that nothing was copied.
    EXPECT_EQ(&r(7), &cvrp.prvalues3(1, 1, 2));
    // Writing through the view must change the caller's vector. Flat element 7 is values[6]
    // because the vector counts from 0.
    r(7) = -1.0F;
    EXPECT_EQ(values[6], -1.0F);

    // Members 8 to 14 have rank 7.
    std::vector<std::int32_t> ints(6, 3);
    cvip.pivalues14.associate(ints.data(), {1, 2, 1, 3, 1, 1, 1});
    model_tables::flatten_ptr_array(cvrp, cvdp, cvip, r, d, i, 14);
    // The extents multiply to 1*2*1*3*1*1*1 = 6. The real view was filled by the previous call and
    // must now be empty, since member 14 has been associated only among the integer pointers.
    EXPECT_EQ(i.size(), 6);
    EXPECT_EQ(r.size(), 0);

    // 0 and 15 lie just outside the valid members 1 to 14.
    for (int bad : {0, 15}) {
        run_capture::reset_run();
        const auto out = capture([&] { model_tables::flatten_ptr_array(cvrp, cvdp, cvip, r, d, i, bad); });
        // ASSERT rather than EXPECT, because the lines below dereference out.end and must not run
        // when the call did not stop.
        ASSERT_TRUE(out.end) << bad;
        EXPECT_EQ(out.end->exit_code, 4);
        EXPECT_NE(out.end->message.find("Pointer Dim to large for Cflatten"), std::string::npos);
    }
}

TEST_F(CoefficientAccess, OneValueFromTheSelectedArray) {
    const std::vector<float> reals{1, 2, 3, 4, 5, 6};
    const std::vector<double> doubles{1.5, 2.5, 3.5, 4.5, 5.5, 6.5};
    const std::vector<std::int32_t> ints{10, 20, 30, 40, 50, 60};
    const std::vector<std::int32_t> dims{2, 3};
    // The outputs start at -1, so the zeros expected below for the types not selected must have
    // been written by the call.
    float s = -1;
    double dv = -1;
    std::int32_t iv = -1;

    // (2, 3) over 2 by 3 is position 6.
    model_tables::get1vria(false, 6, reals, true, 6, doubles, false, 6, ints, 2, dims, std::vector<int>{2, 3}, s, dv,
                           iv, errmes);
    // 2 + (3-1)*2 = 6, and the sixth double is 6.5. The single true flag selects the array; the
    // outputs of the other two types are set to zero.
    EXPECT_EQ(dv, 6.5);
    EXPECT_EQ(s, 0.0F);
    EXPECT_EQ(iv, 0);
    // No dimensions: the first element.
    model_tables::get1vria(false, 6, reals, false, 6, doubles, true, 6, ints, 0, {}, {}, s, dv, iv, errmes);
    EXPECT_EQ(iv, 10);
    // This variant takes the position directly instead of working it out from arguments and
    // dimensions. Arrays whose flag is false may be empty with size 0.
    model_tables::get1vriap(true, 6, reals, false, 0, {}, false, 0, {}, 4, s, dv, iv, errmes);
    EXPECT_EQ(s, 4.0F);
}

TEST_F(CoefficientAccess, OneValueFailures) {
    const std::vector<float> reals{1, 2, 3, 4};
    const std::vector<std::int32_t> dims{2, 2};
    float s = 0;
    double dv = 0;
    std::int32_t iv = 0;
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
        // A piece of text that some terminal line must contain, or nullptr when only the end
        // message is checked.
        const char* line;
    };
    // Exactly one flag must be true, and NHERE reports how many were. The storage case states a
    // size of 9 for a vector of 4, so position 5 must be refused on the vector's real length and
    // not on the stated size.
    const std::vector<Case> cases{
        {"two flags", [&] { model_tables::get1vriap(true, 4, reals, true, 4, {}, false, 0, {}, 1, s, dv, iv, errmes); },
         "E-Problem with logicals", "NHERE=2"},
        {"no flag", [&] { model_tables::get1vriap(false, 4, reals, false, 4, {}, false, 0, {}, 1, s, dv, iv, errmes); },
         "E-Problem with logicals", "NHERE=0"},
        {"position 0", [&] { model_tables::get1vriap(true, 4, reals, false, 0, {}, false, 0, {}, 0, s, dv, iv, errmes); },
         "E-ArrPosition error", nullptr},
        {"beyond the storage", [&] { model_tables::get1vriap(true, 9, reals, false, 0, {}, false, 0, {}, 5, s, dv, iv, errmes); },
         "E-ArrPosition error", nullptr},
        {"argument beyond the sizes", [&] {
             // Argument 3 exceeds its dimension of 2. The position would be 1 + (3-1)*2 = 5, past
             // the 4 values held.
             model_tables::get1vria(true, 4, reals, false, 0, {}, false, 0, {}, 2, dims, std::vector<int>{1, 3}, s, dv,
                                    iv, errmes);
         }, "E-ArrPosition error", nullptr},
        {"16 dimensions", [&] {
             // With 16 ones the position would be a valid 1, so it is the number of dimensions
             // alone that is refused.
             const std::vector<int> many(16, 1);
             model_tables::get1vria(true, 4, reals, false, 0, {}, false, 0, {}, 16, many, many, s, dv, iv, errmes);
         }, "E-SizeArrays problem", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run_capture::reset_run();
        const auto out = capture(c.call);
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, 4);
        EXPECT_EQ(out.end->message, c.message);
        if (c.line != nullptr) {
            bool seen = false;
            for (const auto& l : out.terminal) seen = seen || l.find(c.line) != std::string::npos;
            EXPECT_TRUE(seen);
        }
    }
}

TEST_F(CoefficientAccess, HeaderSetInformation) {
    // Sets 1..3; the object's arguments are sets 3 and 1, listed from position 2.
    const std::vector<std::int32_t> setno{9, 3, 1};
    const std::vector<std::int32_t> sizes{4, 5, 6};
    const std::vector<std::string> names{"REG", "COM", "IND"};
    const std::vector<char> status{'k', 'u', 'n'};
    const std::vector<std::int32_t> address{1, 5, 10};
    // The markers -9 and '#' make it visible that entries beyond the object's arguments are filled
    // in too.
    std::vector<std::int32_t> dimsz(3, -9), setnum(3, -9), addr(3, -9), eltno(3, -9);
    std::vector<std::string> setnam(3, std::string(12, '#')), eltst(3, std::string(12, '#'));

    model_tables::zvreinf(2, 2, setno, sizes, names, status, address, 3, dimsz, setnam, setnum, eltst, addr, eltno,
                          errmes);
    // Position 2 of setno gives set 3 and then set 1, hence sizes 6 and 4. The third entry has no
    // argument and gets the neutral size 1, which leaves a product of the sizes unchanged.
    EXPECT_EQ(dimsz, (std::vector<int>{6, 4, 1}));
    EXPECT_EQ(setnam, (std::vector<std::string>{"IND         ", "REG         ", std::string(12, ' ')}));
    // These are the argument's places in the object's list, 1 and 2, not the set numbers 3 and 1;
    // 0 marks an unused entry.
    EXPECT_EQ(setnum, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(eltst, (std::vector<std::string>{"n           ", "k           ", "u           "}));
    EXPECT_EQ(addr, (std::vector<int>{10, 1, 0}));
    EXPECT_EQ(eltno, (std::vector<int>{0, 0, 0}));

    // No arguments: every entry neutral.
    model_tables::zvreinf(0, 1, setno, sizes, names, status, address, 3, dimsz, setnam, setnum, eltst, addr, eltno,
                          errmes);
    // The arrays still hold the results of the first call, so these values also show that old
    // entries are overwritten.
    EXPECT_EQ(dimsz, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(eltst[0], "u           ");

    // Two arguments do not fit in output arrays declared with one entry, so the run must stop.
    const auto out = capture([&] {
        model_tables::zvreinf(2, 1, setno, sizes, names, status, address, 1, dimsz, setnam, setnum, eltst, addr,
                              eltno, errmes);
    });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-DimOutputArrays too small");
    bool seen = false;
    for (const auto& l : out.terminal) seen = seen || l.find("ACDIM=2, DimOutputArrays=1") != std::string::npos;
    EXPECT_TRUE(seen);

    // A set number outside the set arrays is refused.
    run_capture::reset_run();
    const auto bad = capture([&] {
        // Position 1 of setno holds set 9, while the set arrays describe only 3 sets.
        model_tables::zvreinf(1, 1, setno, sizes, names, status, address, 3, dimsz, setnam, setnum, eltst, addr,
                              eltno, errmes);
    });
    ASSERT_TRUE(bad.end);
    EXPECT_EQ(bad.end->exit_code, 4);
}

}  // namespace
