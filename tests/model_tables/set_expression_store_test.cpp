#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kybas1.h"
#include "headers/classic_access.h"
#include "model_tables/set_expression_store.h"
#include "tests/headers/har_test_support.h"

namespace {

using run_capture::capture;

class SetExpressionStore : public har_test::HarTest {
protected:
    void SetUp() override {
        har_test::HarTest::SetUp();
        base::reset_kybas1();
    }
    void TearDown() override {
        base::reset_kybas1();
        har_test::HarTest::TearDown();
    }
    std::string errmes;
};

std::string name12(const std::string& s) { return base::pad_to(s, 12); }

TEST_F(SetExpressionStore, StackCapacities) {
    auto& m = base::kybas1;
    model_tables::kyasetexpstack(true, errmes);
    EXPECT_EQ(m.dimsetexpstack, 2);
    EXPECT_EQ(m.dimsetexpeltstack, 2);
    EXPECT_EQ(m.dimsetexpopstack, 2);
    EXPECT_EQ(m.setexpendposstack.size(), 2);
    EXPECT_EQ(m.setexplongeltstack.size(), 2);
    EXPECT_EQ(m.setexpopposstack.size(), 2);

    base::reset_kybas1();
    model_tables::kyasetexpstack(false, errmes);
    EXPECT_EQ(m.setexpstartstack.size(), 100);
    EXPECT_EQ(m.setexpeltstack.size(), 20000);
    EXPECT_EQ(m.setexpopstack.size(), 100);

    // A second allocation is an allocation failure.
    const auto out = capture([&] { model_tables::kyasetexpstack(false, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_NE(out.end->exit_code, 0);
}

TEST_F(SetExpressionStore, StacksGrowKeepingTheirEntries) {
    auto& m = base::kybas1;
    model_tables::kyasetexpstack(true, errmes);
    m.setexpsizestack(1) = 7;
    m.setexpendposstack(2) = 9;
    m.setexpeltstack(2) = name12("c1");
    m.setexpopstack(1) = 'u';
    model_tables::kyrasetexpstack(6, errmes);
    model_tables::kyrasetexpeltstack(4, errmes);
    model_tables::kyrasetexpopstack(3, errmes);
    EXPECT_EQ(m.dimsetexpstack, 6);
    EXPECT_EQ(m.setexpstposstack.size(), 6);
    EXPECT_EQ(m.setexpsizestack(1), 7);
    EXPECT_EQ(m.setexpendposstack(2), 9);
    EXPECT_EQ(m.dimsetexpeltstack, 4);
    EXPECT_EQ(m.setexpeltstack(2), name12("c1"));
    EXPECT_EQ(m.dimsetexpopstack, 3);
    EXPECT_EQ(m.setexpopstack(1), 'u');
}

TEST_F(SetExpressionStore, CountsGrowWithZeros) {
    auto& m = base::kybas1;
    model_tables::kyantermnsing(5, errmes);
    EXPECT_EQ(m.ntermssetexp.values(), std::vector<int>(5, 0));
    EXPECT_EQ(m.dimnumsetsingleton, 5);
    for (int i = 1; i <= 5; ++i) m.ntermssetexp(i) = i;
    m.numsetsingleton(5) = 2;
    model_tables::kyrantermnsing(8, errmes);
    EXPECT_EQ(m.ntermssetexp.values(), (std::vector<int>{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(m.numsetsingleton.values(), (std::vector<int>{0, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(m.dimntermssetexp, 8);

    model_tables::kyasetsingletonarray(2, errmes);
    m.setsingletonarray(2) = name12("x");
    model_tables::kyrasetsingletonarray(2, errmes);  // the same size is allowed here
    model_tables::kyrasetsingletonarray(5, errmes);
    EXPECT_EQ(m.setsingletonarray(2), name12("x"));
    EXPECT_EQ(m.setsingletonarray(5), name12(""));
}

TEST_F(SetExpressionStore, WrongGrowthStops) {
    struct Case {
        const char* what;
        void (*prepare)(std::string&);
        void (*grow)(std::string&);
        const char* message;
    };
    const Case cases[] = {
        {"stack not allocated", [](std::string&) {},
         [](std::string& e) { model_tables::kyrasetexpstack(10, e); }, "E-Expect already allocated"},
        {"element stack to its size", [](std::string& e) { model_tables::kyasetexpstack(true, e); },
         [](std::string& e) { model_tables::kyrasetexpeltstack(2, e); }, "E-Expect to be increasing size"},
        {"op stack smaller", [](std::string& e) { model_tables::kyasetexpstack(true, e); },
         [](std::string& e) { model_tables::kyrasetexpopstack(1, e); }, "E-Expect to be increasing size"},
        {"terms not allocated", [](std::string&) {},
         [](std::string& e) { model_tables::kyrasetexparray(3, e); }, "E-Expect SetExpArray to be allocated"},
        {"terms to their size", [](std::string& e) { model_tables::kyasetexparray(4, e); },
         [](std::string& e) { model_tables::kyrasetexparray(4, e); }, "E-Expect to be increasing size"},
        {"counts to their size", [](std::string& e) { model_tables::kyantermssetexp(4, e); },
         [](std::string& e) { model_tables::kyrantermssetexp(4, e); }, "E-Expect to be increasing size"},
        {"counts not allocated", [](std::string&) {},
         [](std::string& e) { model_tables::kyrantermssetexp(4, e); }, "E-Expect NTermsSetExp to be allocated"},
        {"singleton counts not allocated", [](std::string&) {},
         [](std::string& e) { model_tables::kyranumsetsingleton(4, e); },
         "E-Expect NumSetSingleton to be allocated"},
        {"singletons not allocated", [](std::string&) {},
         [](std::string& e) { model_tables::kyrasetsingletonarray(4, e); },
         "E-Expect SetSingletonArray to be allocated"},
        // A smaller size would lose entries.
        {"singleton counts smaller", [](std::string& e) { model_tables::kyanumsetsingleton(4, e); },
         [](std::string& e) { model_tables::kyranumsetsingleton(3, e); }, "E-Expect to be increasing size"},
        {"singletons smaller", [](std::string& e) { model_tables::kyasetsingletonarray(4, e); },
         [](std::string& e) { model_tables::kyrasetsingletonarray(1, e); }, "E-Expect to be increasing size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run_capture::reset_run();
        base::reset_kybas1();
        std::string e;
        c.prepare(e);
        const auto out = capture([&] { c.grow(e); });
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, 4);
        EXPECT_EQ(out.end->message, c.message);
    }
    // Nothing was lost by the refused shrink.
    EXPECT_EQ(base::kybas1.setsingletonarray.size(), 4);
}

TEST_F(SetExpressionStore, OperatorCodes) {
    const std::string ops = "()ui+-\\";
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(model_tables::kysetopasint(ops[static_cast<std::size_t>(k)], errmes), -1 - k);
        EXPECT_EQ(model_tables::kysetopaschar(-1 - k, errmes), ops[static_cast<std::size_t>(k)]);
    }
    char op = '?';
    EXPECT_TRUE(model_tables::kyintissetop(-3, op, errmes));
    EXPECT_EQ(op, 'u');
    for (int code : {0, -20, -21, 5}) {
        op = '?';
        EXPECT_FALSE(model_tables::kyintissetop(code, op, errmes)) << code;
        EXPECT_EQ(op, ' ');
    }

    auto out = capture([&] { (void)model_tables::kysetopasint('U', errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected ThisOp:U");
    run_capture::reset_run();
    for (int code : {-8, -19}) {
        out = capture([&] { (void)model_tables::kyintissetop(code, op, errmes); });
        ASSERT_TRUE(out.end) << code;
        EXPECT_EQ(out.end->message, "E-Unexpected ThisOpInt") << code;
        run_capture::reset_run();
    }
    out = capture([&] { (void)model_tables::kysetopaschar(-8, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected ThisOpInt");
}

TEST_F(SetExpressionStore, HeadersRoundTrip) {
    auto& m = base::kybas1;
    // Three sets: set 3 = 1 intersect 2, set 2 has the singletons a and b.
    model_tables::kyantermnsing(4, errmes);
    model_tables::kyasetexparray(5, errmes);
    model_tables::kyasetsingletonarray(3, errmes);
    m.ntermssetexp(3) = 3;
    m.setexparray(1) = 1;
    m.setexparray(2) = base::intersectint;
    m.setexparray(3) = 2;
    m.numsetsingleton(2) = 2;
    m.setsingletonarray(1) = name12("a");
    m.setsingletonarray(2) = name12("b");
    open_new(61, "sets.har");
    model_tables::kywrsetexpinfo(3, 61, errmes);
    close(61);

    base::reset_kybas1();
    model_tables::kyantermnsing(4, errmes);
    open_old(62, "sets.har");
    const auto out = capture([&] { model_tables::kyrdsetexpinfo(3, 62, errmes); });
    ASSERT_FALSE(out.end) << out.end->message;
    close(62);
    EXPECT_EQ(m.ntermssetexp.values(), (std::vector<int>{0, 0, 3, 0}));
    EXPECT_EQ(m.dimsetexparray, 3);
    EXPECT_EQ(m.setexparray.values(), (std::vector<int>{1, -4, 2}));
    EXPECT_EQ(m.numsetsingleton.values(), (std::vector<int>{0, 2, 0, 0}));
    EXPECT_EQ(m.setsingletonarray.values(), (std::vector<std::string>{name12("a"), name12("b")}));
}

TEST_F(SetExpressionStore, FileWithoutSetExpressions) {
    auto& m = base::kybas1;
    open_new(61, "other.har");
    std::vector<std::int32_t> one{5};
    headers::putiv(61, "XXXX", one, 1, 1, 1, 1, "other", errmes);
    close(61);

    model_tables::kyantermnsing(3, errmes);
    m.ntermssetexp(1) = 9;
    m.numsetsingleton(2) = 9;
    open_old(62, "other.har");
    model_tables::kyrdsetexpinfo(2, 62, errmes);
    close(62);
    EXPECT_EQ(m.ntermssetexp.values(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(m.numsetsingleton.values(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(m.setexparray.size(), 1);
    EXPECT_EQ(m.setsingletonarray.size(), 1);
}

TEST_F(SetExpressionStore, NegativeCountOnTheFileIsAUserError) {
    open_new(61, "bad.har");
    std::vector<std::int32_t> counts{3, -5};
    headers::putiv(61, "NTSE", counts, 2, 1, 2, 1, "NTermsSetExp", errmes);
    close(61);

    model_tables::kyantermnsing(2, errmes);
    open_old(62, "bad.har");
    const auto out = capture([&] { model_tables::kyrdsetexpinfo(2, 62, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(out.end->message, "E-Bad set-expression counts");
    EXPECT_FALSE(base::kybas1.setexparray.allocated());
}

}  // namespace

namespace {

TEST_F(SetExpressionStore, NoSetsRoundTrip) {
    auto& m = base::kybas1;
    model_tables::kyantermnsing(2, errmes);
    model_tables::kyasetexparray(1, errmes);
    model_tables::kyasetsingletonarray(1, errmes);
    open_new(61, "none.har");
    auto out = capture([&] { model_tables::kywrsetexpinfo(0, 61, errmes); });
    ASSERT_FALSE(out.end) << out.end->message;
    close(61);

    base::reset_kybas1();
    model_tables::kyantermnsing(2, errmes);
    open_old(62, "none.har");
    out = capture([&] { model_tables::kyrdsetexpinfo(0, 62, errmes); });
    ASSERT_FALSE(out.end) << out.end->message;
    close(62);
    EXPECT_EQ(m.setexparray.size(), 1);
    EXPECT_EQ(m.setsingletonarray.size(), 1);
}

}  // namespace
