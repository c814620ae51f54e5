// The unit table: lowest free unit first, descriptions, widths, temporary-copy
// marks and the stops of bad requests.
#include <gtest/gtest.h>

#include <string>

#include "base/termination.h"
#include "files/units.h"

namespace {

using files::zvuni2;
using files::zvunit;

// The message with which a call ends the run, or "" when it returns.
template <class F>
std::string stop_message(F&& call) {
    // Catches base::RunEnd and nothing else, so an exception of another type still fails the test
    // that raised it.
    try {
        call();
    } catch (const base::RunEnd& end) {
        return end.message;
    }
    return "";
}

// The table is one global object that outlives each test, so SetUp empties it before every test;
// without that, the fixed numbers expected below, such as 51 for the first unit, would depend on
// the order the tests run in.
class UnitTable : public ::testing::Test {
protected:
    void SetUp() override {
        files::unit_table.reset();
        int unused = 0;
        zvunit("begin", unused, errmes);
    }
    // "new" writes the number it picked into unit. A stop inside it passes through take to the
    // caller, which RunsOutAfter1024Units relies on.
    int take(std::string_view desc = "") {
        int unit = 0;
        std::string d(desc);
        zvuni2("new", unit, d, errmes);
        return unit;
    }
    std::string errmes;
};

TEST_F(UnitTable, HandsOutTheLowestFreeUnit) {
    EXPECT_EQ(take(), 51);
    EXPECT_EQ(take(), 52);
    EXPECT_EQ(take(), 53);
    // 53 is still in use when 52 is given back, so getting 52 next shows that the gap is filled
    // before the table grows to 54.
    int unit = 52;
    zvunit("end", unit, errmes);
    EXPECT_EQ(take(), 52);
    unit = 51;
    zvunit("end", unit, errmes);
    zvunit("end", unit, errmes);  // a second "end" is harmless
    EXPECT_EQ(take(), 51);
    EXPECT_EQ(take(), 54);
}

TEST_F(UnitTable, RunsOutAfter1024Units) {
    int last = 0;
    for (int i = 0; i < files::mmaxun; ++i) {
        last = take();
    }
    // Numbering starts at 51, so the 1024th unit is 51 + 1024 - 1 = 1074.
    EXPECT_EQ(last, 1074);
    EXPECT_EQ(stop_message([&] { take(); }), "E - No unit numbers left");
    // "begin" empties the full table again, whatever was in use.
    zvunit("begin", last, errmes);
    EXPECT_EQ(take(), 51);
}

TEST_F(UnitTable, DescriptionsAreSixCharacters) {
    const int u1 = take("formatted");
    const int u2 = take("sln");
    // The caller's string sets the length of the answer: "desc" pads with blanks or cuts to the
    // size it finds, so each string is sized before the call.
    std::string desc(6, '?');
    int unit = u1;
    zvuni2("desc", unit, desc, errmes);
    EXPECT_EQ(desc, "format");
    unit = u2;
    zvuni2("desc", unit, desc, errmes);
    EXPECT_EQ(desc, "sln   ");
    std::string longer(8, '?');
    zvuni2("desc", unit, longer, errmes);
    EXPECT_EQ(longer, "sln     ");
    std::string shorter(2, '?');
    zvuni2("desc", unit, shorter, errmes);
    EXPECT_EQ(shorter, "sl");
}

TEST_F(UnitTable, WidthsAreCappedAt999) {
    const int u = take();
    // "width" overwrites unit with the width, so the unit number is kept in u and put back before
    // each further request.
    int unit = u;
    zvunit("width", unit, errmes);
    EXPECT_EQ(unit, 132);
    unit = u;
    zvunit("w150", unit, errmes);
    zvunit("width", unit, errmes);
    EXPECT_EQ(unit, 150);
    unit = u;
    zvunit("w5000", unit, errmes);
    zvunit("width", unit, errmes);
    EXPECT_EQ(unit, 999);
}

TEST_F(UnitTable, TemporaryCopyMark) {
    int unit = take();
    // The one-letter answer is padded to the three characters of mark.
    std::string mark(3, ' ');
    zvuni2("tempc?", unit, mark, errmes);
    EXPECT_EQ(mark, "n  ");
    zvuni2("tempcopy", unit, mark, errmes);
    zvuni2("tempc?", unit, mark, errmes);
    EXPECT_EQ(mark, "y  ");
    zvuni2("nottempc", unit, mark, errmes);
    zvuni2("tempc?", unit, mark, errmes);
    EXPECT_EQ(mark, "n  ");
    // Once the unit is ended its mark is neither "y" nor "n", and asking for it stops the run.
    zvunit("end", unit, errmes);
    EXPECT_EQ(stop_message([&] { zvuni2("tempc?", unit, mark, errmes); }),
              "E-Unexpected value \"?\" in IsTempCopyOpen array");
}

TEST_F(UnitTable, BadRequestsStopTheRun) {
    const int u = take();
    struct Case {
        const char* action;
        int unit;
        bool front_door;
        const char* message;
    };
    // 50 and 1075 lie just outside the valid range 51 to 1074. "tempc?", "desc", "tempcopy" and
    // "nottempc" work through zvuni2 in the tests above, but zvunit has no text argument and
    // refuses them.
    const Case cases[] = {
        {"end", 50, true, "E - LUNIT does not exist"},
        {"end", 1075, true, "E - LUNIT does not exist"},
        {"w?", u, true, "E - bad ZVUNIT action (w?)"},
        {"close", u, true, "E - Unexpected Action - close"},
        {"tempc?", u, true, "E-Unexpected ACTION:tempc?"},
        {"desc", u, true, "E-Unexpected ACTION:desc"},
        {"tempcopy", u, true, "E-Unexpected ACTION:tempcopy"},
        {"nottempc", u, true, "E-Unexpected ACTION:nottempc"},
    };
    for (const Case& c : cases) {
        // The calls take the unit by reference, so each row works on its own copy.
        int unit = c.unit;
        std::string desc(6, ' ');
        const std::string message = stop_message([&] {
            if (c.front_door) {
                zvunit(c.action, unit, errmes);
            } else {
                zvuni2(c.action, unit, desc, errmes);
            }
        });
        EXPECT_EQ(message, c.message) << c.action;
    }
}

TEST_F(UnitTable, HeaderArrayFlagOnlyForUnitsInUse) {
    int unit = take();
    bool flag = false;
    files::setzvishafile(unit, true, errmes);
    files::getzvishafile(unit, flag, errmes);
    EXPECT_TRUE(flag);
    zvunit("end", unit, errmes);
    EXPECT_EQ(stop_message([&] { files::getzvishafile(unit, flag, errmes); }), "E-Unit not allocated");
    // The lowest free unit comes first, so the number just ended is handed out again, which the
    // flag check below needs.
    EXPECT_EQ(take(), unit);
    files::getzvishafile(unit, flag, errmes);
    EXPECT_FALSE(flag);  // a unit handed out again starts without the flag
}

}  // namespace
