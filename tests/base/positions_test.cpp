#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/positions.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "tests/base/stop_capture.h"

namespace {

using ::testing::HasSubstr;

using stop_capture::Stop;
using stop_capture::stop_of;

class Positions : public ::testing::Test {
protected:
    void SetUp() override {
        base::zvbas1_variables.reset();
        base::reset_run_switches();
    }
    std::string errmes = std::string(70, ' ');
};

TEST_F(Positions, ColumnMajorPositions) {
    std::int32_t p4 = 0;
    base::zvarrposi4(0, {}, {}, p4, errmes);
    EXPECT_EQ(p4, 1);
    const std::vector<std::int32_t> sizes{2, 3, 4};
    base::zvarrposi4(3, std::vector<std::int32_t>{2, 3, 4}, sizes, p4, errmes);
    EXPECT_EQ(p4, 24);
    base::zvarrposi4(3, std::vector<std::int32_t>{2, 3, 4}, std::vector<std::int32_t>{2, 3, 99}, p4, errmes);
    EXPECT_EQ(p4, 24);  // the last size never matters
    std::int64_t p8 = 0;
    base::zvarrposi8(3, std::vector<std::int64_t>{2, 3, 4}, std::vector<std::int64_t>{2, 3, 4}, p8, errmes);
    EXPECT_EQ(p8, 24);

    // strides and base offsets give the same position, from the outer dimension in
    base::dims15 dims{};
    dims.fill(0);
    dims[0] = 2;
    dims[1] = 3;
    dims[2] = 4;
    base::dims15 mult{};
    base::zvcmultarr(3, dims, mult, errmes);
    EXPECT_EQ(mult[0], 1);
    EXPECT_EQ(mult[1], 2);
    EXPECT_EQ(mult[2], 6);
    EXPECT_EQ(mult[3], 1);
    base::dims15 apos{};
    apos[0] = 2;
    apos[1] = 3;
    apos[2] = 4;
    base::bases16 bigposbase{};
    for (int d = 3; d >= 1; --d) base::zvcbpbase(d, 3, apos, mult, bigposbase, errmes);
    EXPECT_EQ(bigposbase[0] + 1, 24);
}

TEST_F(Positions, PositionInAChosenOrder) {
    struct Case { const char* fastin; std::vector<int> sizes; std::vector<int> args; int position; };
    const Case cases[] = {
        {"f", {2, 3}, {2, 3}, 6}, {"l", {2, 3}, {2, 3}, 6}, {"f", {2, 3}, {1, 2}, 3},
        {"l", {2, 3}, {1, 2}, 2}, {"lf", {2, 3}, {1, 2}, 2}, {"f", {}, {}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::zvparg(c.fastin, 10, static_cast<int>(c.args.size()), c.sizes, c.args, errmes), c.position)
            << c.fastin;
    }
    const std::vector<int> ones(11, 1);
    struct Bad { const char* fastin; int mmarg; int narg; const char* message; };
    const Bad bad[] = {
        {"f", 11, 11, "E-Not implemented"},
        {"l", 11, 8, "E-Not implemented"},
        {"x", 11, 2, "E-Unexpected FASTIN"},
        {"f", 1, 2, "E-MMARG is not large enough"},
    };
    for (const Bad& b : bad) {
        const Stop stop = stop_of([&] { base::zvparg(b.fastin, b.mmarg, b.narg, ones, ones, errmes); });
        EXPECT_EQ(stop.exit_code, 4) << b.message;
        EXPECT_THAT(stop.message, HasSubstr(b.message));
    }
}

TEST_F(Positions, ComponentNumberToArguments) {
    const std::vector<int> sizes{2, 3};
    struct Case { int cmpno; std::vector<int> args; };
    const Case cases[] = {{1, {1, 1}}, {2, {2, 1}}, {6, {2, 3}}, {5, {1, 3}}};
    for (const Case& c : cases) {
        std::vector<int> args(2, 0);
        base::zvcnta(c.cmpno, 2, sizes, args, errmes);
        EXPECT_EQ(args, c.args) << c.cmpno;
    }

    std::vector<int> args(2, 0);
    const Stop beyond = stop_of([&] { base::zvcnta(7, 2, sizes, args, errmes); });
    EXPECT_EQ(beyond.exit_code, 4);
    EXPECT_THAT(beyond.out, HasSubstr("CMPNO=7, NARG=2, N1=3.000000, SETSZ(NARG)=3.000000"));
    EXPECT_THAT(beyond.message, HasSubstr("E-CMPNO too big"));

    struct Bad { int cmpno; int narg; std::vector<int> sizes; const char* message; };
    const Bad bad[] = {
        {0, 2, {2, 3}, "E-Argument out of range"},
        {1, 2, {0, 3}, "E-Cannot divide by DIV here"},
        {1, 8, {1, 1, 1, 1, 1, 1, 1, 1}, "E-NARG too big"},
    };
    for (const Bad& b : bad) {
        std::vector<int> out(b.sizes.size(), 0);
        const Stop stop = stop_of([&] { base::zvcnta(b.cmpno, b.narg, b.sizes, out, errmes); });
        EXPECT_EQ(stop.exit_code, 4) << b.message;
        EXPECT_THAT(stop.message, HasSubstr(b.message));
    }
}

// Two sets: 1 (REG, names known: AGR USA) and 2 (COM, known only by number).
struct SetTables {
    std::string stelst = "kn";
    std::vector<int> elad{1, 3};  // entry of each set's first element
    std::vector<std::string> stel{"AGR         ", "USA         "};
};

TEST_F(Positions, ArgumentTexts) {
    const SetTables t;
    struct Case {
        const char* what;
        std::vector<int> args;
        std::vector<int> sets;
        bool addquo;
        const char* text;
    };
    const Case cases[] = {
        {"no arguments", {}, {}, false, "1"},
        {"one name", {1}, {1}, false, "AGR"},
        {"two names", {1, 2}, {1, 1}, false, "(AGR,USA)"},
        {"quoted", {1, 2}, {1, 1}, true, "(\"AGR\",\"USA\")"},
        {"a number is never quoted", {17}, {2}, true, "17"},
        {"name and number", {2, 3}, {1, 2}, false, "(USA,3)"},
    };
    for (const Case& c : cases) {
        std::string text(20, '#');
        int lchar = -1;
        base::zvatc2(static_cast<int>(c.args.size()), 7, c.args, c.sets, t.stelst, t.elad, t.stel, ",", c.addquo,
                     text, lchar, errmes);
        EXPECT_EQ(text.substr(0, static_cast<std::size_t>(lchar)), c.text) << c.what;
    }

    std::string small(6, ' ');
    int lchar = 0;
    const Stop stop = stop_of([&] {
        base::zvatc2(2, 7, std::vector<int>{1, 2}, std::vector<int>{1, 1}, t.stelst, t.elad, t.stel, ",", false, small,
                     lchar, errmes);
    });
    EXPECT_EQ(stop.exit_code, 1);
    EXPECT_THAT(stop.message, HasSubstr("E-CHAR too short"));
}

TEST_F(Positions, ArgumentTextsWithNamesFromTheCaller) {
    // set 1 has caller-supplied names: the first "e" argument takes entry 1,
    // the second entry 2, whatever their argument numbers
    const std::string stelst = "ek";
    const std::vector<std::int64_t> elad{1, 1};
    const std::vector<std::string> stel{"b1", "b2", "b3"};
    const std::vector<std::string> given{"first", "second"};
    std::string text(40, ' ');
    int lchar = 0;
    base::zvatc3i8(3, std::vector<std::int64_t>{9, 3, 8}, true, std::vector<int>{1, 2, 1}, stelst, elad, 12, stel, ",",
                   false, true, given, text, lchar, errmes);
    EXPECT_EQ(text.substr(0, static_cast<std::size_t>(lchar)), "(first,b3,second)");

    base::zvatc3i4(2, std::vector<std::int32_t>{1234567, 2}, false, {}, "", {}, 12, {}, ";", true, false, {}, text,
                   lchar, errmes);
    EXPECT_EQ(text.substr(0, static_cast<std::size_t>(lchar)), "(1234567;2)");

    const Stop stop = stop_of([&] {
        base::zvatc3i8(1, std::vector<std::int64_t>{1}, true, std::vector<int>{1}, stelst, elad, 12, stel, ",", false,
                       false, given, text, lchar, errmes);
    });
    EXPECT_EQ(stop.exit_code, 4);
    EXPECT_THAT(stop.message, HasSubstr("E-STELST=\"e\" not allowed here"));
}

TEST_F(Positions, ComponentLabels) {
    // objects: x over (REG, COM) and y without arguments; element names known
    const std::vector<std::string> names{"x", "y", "z"};
    const std::vector<int> nind{2, 0, 1};
    const std::vector<int> argsets{1, 2, 2};
    const std::string stelst = "kk";
    const std::vector<int> ssz{2, 3};
    const std::vector<int> elad{1, 3};
    const std::vector<std::string> stel{"a1", "a2", "b1", "b2", "b3"};
    struct Case { int vcno; int cmpno; const char* label; };
    const Case cases[] = {{1, 5, "x(a1,b3)"}, {2, 1, "y"}, {3, 2, "z(b2)"}};
    for (const Case& c : cases) {
        std::string label(30, ' ');
        int lchar = 0;
        base::zvcta2(c.vcno, c.cmpno, 3, names, nind, argsets, stelst, ssz, elad, stel, ",", false, label, lchar,
                     errmes);
        EXPECT_EQ(label.substr(0, static_cast<std::size_t>(lchar)), c.label);
    }

    std::string label(30, ' ');
    int lchar = 0;
    const Stop outside = stop_of([&] {
        base::zvcta2(4, 1, 3, names, nind, argsets, stelst, ssz, elad, stel, ",", false, label, lchar, errmes);
    });
    EXPECT_THAT(outside.message, HasSubstr("E-VCNO out of range"));

    // seven long names pass the 100-character work area
    const std::vector<int> seven{7};
    const std::vector<int> seven_sets{1, 1, 1, 1, 1, 1, 1};
    const std::vector<std::string> long_names(1, std::string(20, 'n'));
    const Stop too_long = stop_of([&] {
        base::zvcta2(1, 1, 1, names, seven, seven_sets, "k", std::vector<int>{1}, std::vector<int>{1}, long_names, ",",
                     false, label, lchar, errmes);
    });
    EXPECT_THAT(too_long.message, HasSubstr("E-CHAR too short"));
}

TEST_F(Positions, SetNameTexts) {
    const std::vector<std::string> stnam{"REG         ", "COM         "};
    std::string text(20, '#');
    int lchar = -1;
    base::zvagst(2, std::vector<int>{9, 1, 2}, 2, stnam, ",", text, lchar, errmes);
    EXPECT_EQ(text.substr(0, static_cast<std::size_t>(lchar)), "(REG,COM)");
    EXPECT_EQ(text.substr(static_cast<std::size_t>(lchar)), std::string(11, '#'));  // the rest is untouched

    std::string untouched(5, '#');
    base::zvagst(0, {}, 1, stnam, ",", untouched, lchar, errmes);
    EXPECT_EQ(lchar, 0);
    EXPECT_EQ(untouched, "#####");

    std::string small(6, ' ');
    const Stop stop = stop_of([&] { base::zvagst(2, std::vector<int>{1, 2}, 1, stnam, ",", small, lchar, errmes); });
    EXPECT_EQ(stop.exit_code, 4);
    EXPECT_THAT(stop.message, HasSubstr("TYPE: 3  POSITION: 110"));
}

TEST_F(Positions, NameSearch) {
    const std::vector<std::string> entries{"  ABC     ", "ABCD      ", "Abc       ", "          ", "abc       "};
    struct Case { const char* name; int stpos; int number; bool found; int pos; };
    const Case cases[] = {
        {"aBC", 1, 5, true, 3},   // case and trailing blanks ignored; leading blanks not
        {"  abc", 1, 5, true, 1},
        {"", 1, 5, true, 4},      // a blank name finds the first blank entry
        {"ABC", 4, 2, true, 5},
        {"ABC", 1, 0, false, -7}, // nothing searched: pos unchanged
        {"ABCDE", 1, 2, false, -7},
    };
    for (const Case& c : cases) {
        bool found = !c.found;
        int pos = -7;
        base::gicfd(c.name, 5, entries, c.stpos, c.number, found, pos, errmes);
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(pos, c.pos) << c.name;
    }

    bool found = true;
    std::int64_t pos8 = -1;
    base::gicfdi8("", 5, entries, 1, 5, found, pos8, errmes);
    EXPECT_FALSE(found);  // never for a blank name
    EXPECT_EQ(pos8, 0);
    base::gicfdi8("abcd", 5, entries, 1, 5, found, pos8, errmes);
    EXPECT_TRUE(found);
    EXPECT_EQ(pos8, 2);

    // a name longer than 200 characters: not found among shorter entries,
    // a parameter problem among entries long enough to hold it
    const std::string long_name(201, 'n');
    int pos = 0;
    base::gicfd(long_name, 5, entries, 1, 5, found, pos, errmes);
    EXPECT_FALSE(found);
    const std::vector<std::string> long_entries(1, std::string(210, 'n'));
    const Stop stop = stop_of([&] { base::gicfd(long_name, 1, long_entries, 1, 1, found, pos, errmes); });
    EXPECT_NE(stop.exit_code, -1);
    EXPECT_THAT(stop.out, HasSubstr("Must increase parameter MMLEN declared locally in subroutine 'GICFD'."));

    struct Bad { int arrdim; int stpos; int number; const char* message; };
    const Bad bad[] = {{5, 0, 1, "STPOS < 1"}, {5, 3, 4, "ARRDIM < STPOS+NUMBER-1"}, {9, 3, 4, "ARRDIM < STPOS+NUMBER-1"}};
    for (const Bad& b : bad) {
        base::zvbas1_variables.reset();
        const Stop s = stop_of([&] { base::gicfd("ABC", b.arrdim, entries, b.stpos, b.number, found, pos, errmes); });
        EXPECT_EQ(s.exit_code, 1) << b.message;
        EXPECT_THAT(s.message, HasSubstr(b.message));
    }
}

TEST_F(Positions, IntegerSearchAndListedSettings) {
    const std::vector<int> values{4, 7, 9, 7};
    bool found = false;
    int pos = -1;
    base::iarfd(7, 4, values, 3, 2, found, pos, errmes);
    EXPECT_TRUE(found);
    EXPECT_EQ(pos, 4);
    base::iarfd(5, 4, values, 1, 4, found, pos, errmes);
    EXPECT_FALSE(found);
    EXPECT_EQ(pos, 0);
    const Stop stop = stop_of([&] { base::iarfd(5, 4, values, 2, 4, found, pos, errmes); });
    EXPECT_THAT(stop.message, HasSubstr("E-END too large"));

    std::vector<float> setval(4, 0.0f);
    const std::vector<int> list{2, 4, 1};
    int nlistu = 0;
    base::vlset(4, 0, 1.0f, list, nlistu, setval, errmes);
    EXPECT_EQ(setval, std::vector<float>(4, 0.0f));
    EXPECT_EQ(nlistu, 0);
    base::vlset(4, 2, 1.0f, list, nlistu, setval, errmes);
    base::vlset(4, 1, 2.0f, list, nlistu, setval, errmes);  // the list is consumed in order
    EXPECT_EQ(setval, (std::vector<float>{2, 1, 0, 1}));
    EXPECT_EQ(nlistu, 3);
    base::vlset(4, 4, 5.0f, list, nlistu, setval, errmes);
    EXPECT_EQ(setval, std::vector<float>(4, 5.0f));
    base::vlset(4, 5, 6.0f, list, nlistu, setval, errmes);  // more than all: nothing
    EXPECT_EQ(setval, std::vector<float>(4, 5.0f));
}

TEST_F(Positions, ProductAndSum) {
    const std::vector<int> values{2, 3, 4};
    int result = 0;
    base::intprod(3, values, result, errmes);
    EXPECT_EQ(result, 24);
    base::intprod(0, values, result, errmes);
    EXPECT_EQ(result, 1);
    base::inttot(3, values, result, errmes);
    EXPECT_EQ(result, 9);
    base::inttot(0, values, result, errmes);
    EXPECT_EQ(result, 0);
    const Stop stop = stop_of([&] { base::inttot(-1, values, result, errmes); });
    EXPECT_EQ(stop.exit_code, 4);
    EXPECT_THAT(stop.out, HasSubstr("One integer with value 0"));
    EXPECT_THAT(stop.message, HasSubstr("TYPE: 1  POSITION: 110"));
}

}  // namespace
