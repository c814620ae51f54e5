// Size texts (4x1x3), component texts ((%1,"manuf",REG)) and position texts
// ((1-3, 2, %1)): the texts in their fixed fields, the number of dimensions
// the size routines work out, and the stops with their exact messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/size_texts.h"
#include "tests/base/stop_capture.h"

namespace {

using ::testing::HasSubstr;
using stop_capture::stop_of;

// Fixture that puts the global run state and switches back before each test and supplies a blank
// 70-character message.
class SizeTexts : public ::testing::Test {
protected:
    void SetUp() override {
        base::zvbas1_variables.reset();
        base::reset_run_switches();
    }
    std::string errmes = std::string(70, ' ');
};

// A routine call writing into the given field; returns the used length.
using text_call = std::function<int(std::string& field, std::string& errmes)>;

// One row for expect_texts. The call returns the used length so that routines with different
// argument lists can share a table.
struct text_case {
    const char* name;
    text_call call;
    // Expected text without its padding; expect_texts adds the blanks. It may have at most 40
    // characters, the length of the field used there.
    const char* text;  // the used part of the field
};

// Runs each routine on a 40-character field and checks two things: the reported length, which
// leaves out the padding, and the whole field.
void expect_texts(const std::vector<text_case>& cases, std::string& errmes) {
    for (const text_case& c : cases) {
        // Filled with '#', so a place the routine failed to blank shows up in the comparison.
        std::string field(40, '#');
        const int used = c.call(field, errmes);
        EXPECT_EQ(used, static_cast<int>(std::string_view(c.text).size())) << c.name;
        EXPECT_EQ(field, base::pad_to(c.text, 40)) << c.name << ": left-adjusted and blank-padded";
    }
}

// One row for expect_stops. The length of the field is part of the case, because several stops
// depend on the text being one place too long.
struct stop_case {
    const char* name;
    std::size_t field_length;
    text_call call;
    const char* message;
};

// Expects every call to end the run with status 4, and the message to appear in three places: in
// the stop, in brackets on the terminal and in errmes.
void expect_stops(const std::vector<stop_case>& cases, std::string& errmes) {
    for (const stop_case& c : cases) {
        std::string field(c.field_length, ' ');
        // The value returned by the call is dropped, as a stop leaves the routine before there is
        // a length. errmes is not blanked between cases, so from the second case on the routine is
        // entered with the previous error still in it and must stop all the same.
        const auto stop = stop_of([&] { c.call(field, errmes); });
        EXPECT_EQ(stop.exit_code, 4) << c.name << ": an internal program error";
        EXPECT_EQ(stop.message, c.message) << c.name;
        EXPECT_THAT(stop.out, HasSubstr(std::string("(") + c.message + ")")) << c.name;
        // errmes is longer than the message, so its trailing blanks are removed before comparing.
        EXPECT_EQ(base::trim_right(errmes), c.message) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Size texts
// ---------------------------------------------------------------------------

TEST_F(SizeTexts, SizesJoinedByXUpToTheLastThatIsNotOne) {
    struct acdim_case {
        const char* name;
        // Number of dimensions passed in; -1 asks the routine to work it out from the sizes.
        int acdim;
        std::vector<std::int32_t> sizes;  // seven
        const char* text;
        // Value expected back in the same variable, as zvcxsz2 changes it.
        int acdim_after;
    };
    // With -1 the count runs up to the last size that is not 1: {4, 1, 3, 1, ...} gives 3 and
    // "4x1x3", keeping the inner 1. A size of 0 differs from 1, so it counts. If all are 1 the
    // answer is still one dimension and "1". A given count is taken as it is: 2 cuts the same
    // sizes to "4x1", and 0 is handled as a single dimension of size 1.
    const std::vector<acdim_case> cases = {
        {"all ones", -1, {1, 1, 1, 1, 1, 1, 1}, "1", 1},
        {"inner ones kept", -1, {4, 1, 3, 1, 1, 1, 1}, "4x1x3", 3},
        {"zero is significant", -1, {0, 1, 1, 1, 1, 1, 1}, "0", 1},
        {"last of seven", -1, {1, 1, 1, 1, 1, 1, 2}, "1x1x1x1x1x1x2", 7},
        {"given acdim keeps ones", 2, {4, 1, 3, 1, 1, 1, 1}, "4x1", 2},
        {"acdim 0", 0, {4, 1, 3, 1, 1, 1, 1}, "1", 1},
    };
    for (const acdim_case& c : cases) {
        std::string field(20, '#');
        // A copy, because the routine writes the count back and the table row is const.
        int acdim = c.acdim;
        int used = 0;
        const auto& d = c.sizes;
        base::zvcxsz2(acdim, d[0], d[1], d[2], d[3], d[4], d[5], d[6], field, used, errmes);
        EXPECT_EQ(field, base::pad_to(c.text, 20)) << c.name;
        EXPECT_EQ(used, static_cast<int>(std::string_view(c.text).size())) << c.name;
        EXPECT_EQ(acdim, c.acdim_after) << c.name;
    }
}

TEST_F(SizeTexts, EveryFormOfTheSizeText) {
    // The first size does not fit into 32 bits, and the 2 in the last place forces all 15
    // dimensions to be written. The text then has 10 + 14 * 2 = 38 characters, just within the
    // field of 40.
    const std::vector<std::int64_t> fifteen = {5000000000, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2};
    expect_texts(
        {
            {"zvcxsz takes sizes past acdim as 1", [](auto& f, auto& e) {
                 int used = 0;
                 // The 99s lie beyond the two dimensions asked for and must not show up.
                 base::zvcxsz(2, 3, 4, 99, 99, 99, 99, 99, f, used, e);
                 return used;
             }, "3x4"},
            {"zvcxsz with no dimensions", [](auto& f, auto& e) {
                 int used = 0;
                 // Sizes are ignored altogether when the count is 0; the text is "1" and not
                 // empty.
                 base::zvcxsz(0, 3, 4, 5, 6, 7, 8, 9, f, used, e);
                 return used;
             }, "1"},
            {"zvcxsz2i8 over 15 eight-byte sizes", [&](auto& f, auto& e) {
                 // Worked out as 15, since the last size is 2. This form is not bound by the limit
                 // of 7 that stops zvcxsz and zvcxsz2.
                 int acdim = -1;
                 int used = 0;
                 base::zvcxsz2i8(acdim, fifteen, f, used, e);
                 EXPECT_EQ(acdim, 15);
                 return used;
             }, "5000000000x1x1x1x1x1x1x1x1x1x1x1x1x1x2"},
            {"zvcxsz3 over the given count", [](auto& f, auto& e) {
                 // The count of 3 hides the 7 in the fourth place. Among 2, 3, 1 the last that is
                 // not 1 is the second, so acdim comes back as 2.
                 int acdim = -1;
                 int used = 0;
                 const std::vector<std::int32_t> sizes = {2, 3, 1, 7};
                 base::zvcxsz3(acdim, 3, sizes, f, used, e);
                 EXPECT_EQ(acdim, 2);
                 return used;
             }, "2x3"},
            {"zvcxsz3 with eight-byte sizes", [](auto& f, auto& e) {
                 // A given count of 3 keeps the 1 in the middle, and the same name accepts
                 // eight-byte sizes.
                 int acdim = 3;
                 int used = 0;
                 const std::vector<std::int64_t> sizes = {12, 1, 40};
                 base::zvcxsz3(acdim, 3, sizes, f, used, e);
                 return used;
             }, "12x1x40"},
        },
        errmes);
}

// The rows cover the range of the count and a field that is too short. The two "not long enough"
// messages differ in what did not fit: case 1 is the x, case 2 a number.
TEST_F(SizeTexts, SizeTextStops) {
    expect_stops(
        {
            {"zvcxsz2 above 7", 20, [](auto& f, auto& e) {
                 int acdim = 8;
                 int used = 0;
                 base::zvcxsz2(acdim, 1, 1, 1, 1, 1, 1, 1, f, used, e);
                 return used;
             }, "E-Cannot handle ACDIM>7. Use ZVCXSZ3 instead?"},
            {"zvcxsz above 7", 20, [](auto& f, auto& e) {
                 int used = 0;
                 base::zvcxsz(8, 1, 1, 1, 1, 1, 1, 1, f, used, e);
                 return used;
             }, "E-Cannot handle ACDIM>7. Use ZVCXSZ3 instead?"},
            {"zvcxsz negative", 20, [](auto& f, auto& e) {
                 // For zvcxsz2 a count of -1 means "work it out", but zvcxsz has no such request
                 // and refuses it.
                 int used = 0;
                 base::zvcxsz(-1, 1, 1, 1, 1, 1, 1, 1, f, used, e);
                 return used;
             }, "E-ACDIM is out of range"},
            {"no room for the x", 1, [](auto& f, auto& e) {
                 // The "4" fills the single place, so the x that should follow has no room.
                 int used = 0;
                 base::zvcxsz(2, 4, 3, 1, 1, 1, 1, 1, f, used, e);
                 return used;
             }, "E-CHAR is not long enough (case 1)"},
            {"no room for the number", 3, [](auto& f, auto& e) {
                 // "4x" takes two of the three places, and the one left is too short for "30".
                 int used = 0;
                 base::zvcxsz(2, 4, 30, 1, 1, 1, 1, 1, f, used, e);
                 return used;
             }, "E-CHAR is not long enough (case 2)"},
            {"no room for the 1", 0, [](auto& f, auto& e) {
                 // Even the shortest text, the "1" for no dimensions, needs one place, so a field
                 // of length 0 stops.
                 int acdim = 0;
                 int used = 0;
                 base::zvcxsz2(acdim, 1, 1, 1, 1, 1, 1, 1, f, used, e);
                 return used;
             }, "E-CHAR is not long enough (case 2)"},
        },
        errmes);
}

// ---------------------------------------------------------------------------
// Component texts
// ---------------------------------------------------------------------------

// Set 1 COM (names known), set 2 REG (names known), set 3 IND (names not known).
const std::vector<std::string> stnm = {"COM         ", "REG         ", "IND         "};
// One letter per set in the order of stnm: 'k' for names known, 'u' for not known.
const std::string stelst = "kku";
// Where each set's elements start in stel, counting from 1. Element 2 of set 2 is entry 3 + 2 - 1
// = 4, "south". The 5 for set 3 points past the four entries, so it must not be used to look up a
// name.
const std::vector<std::int32_t> elad = {1, 3, 5};
const std::vector<std::int64_t> elad8 = {1, 3, 5};
// Names are stored padded to seven characters; the padding must not appear between the quotes in
// the texts.
const std::vector<std::string> stel = {"food   ", "manuf  ", "north  ", "south  "};

TEST_F(SizeTexts, ComponentTexts) {
    // Makes a table entry for one call of zvses3; the sets and elements are given as lists of
    // equal length.
    auto zvses3 = [](int actdim, std::string_view sep, std::vector<std::int32_t> stn, std::vector<std::int32_t> eln) {
        // Captures by copy, since the call runs after this function has returned and its
        // parameters are gone. The separator is copied as a view, which is fine for the string
        // literals passed below.
        return [=](std::string& f, std::string& e) {
            int used = 0;
            // The array length passed is the full length of stn, so a row may offer more entries
            // than actdim uses.
            base::zvses3(actdim, sep, stn, eln, static_cast<int>(stn.size()), stnm, stelst, elad, stel, f, used, e);
            return used;
        };
    };
    // The element number chooses the form. A negative one is a free position, numbered by its
    // order among the free ones and not by its value: {-1, 1, -7} gives %1 and %2. Zero stands for
    // the whole set and shows its name. A positive one is a fixed element, shown as a quoted name,
    // or as a bare number if the set's names are not known.
    expect_texts(
        {
            {"free, fixed, whole set", zvses3(3, ",", {1, 1, 2}, {-1, 2, 0}), "(%1,\"manuf\",REG)"},
            {"free positions counted in order", zvses3(3, ",", {1, 2, 1}, {-1, 1, -7}), "(%1,\"north\",%2)"},
            {"fixed element first", zvses3(3, ",", {2, 1, 1}, {2, -1, -1}), "(\"south\",%1,%2)"},
            {"names not known: the number", zvses3(1, ",", {3}, {4}), "(4)"},
            {"first character of sep", zvses3(2, ":;", {1, 2}, {0, 0}), "(COM:REG)"},
            {"empty sep is a blank", zvses3(2, "", {1, 3}, {0, 12}), "(COM 12)"},
            {"only actdim entries", zvses3(1, ",", {1, 2, 3}, {1, 1, 1}), "(\"food\")"},
            {"no arguments: one blank", zvses3(0, ",", {1}, {1}), " "},
            {"zvses2", [](auto& f, auto& e) {
                 int used = 0;
                 // Takes seven set numbers and then seven element numbers as scalars; just the
                 // first three of each are used here.
                 base::zvses2(3, ",", 1, 1, 2, 0, 0, 0, 0, -1, 2, 0, 0, 0, 0, 0, stnm, stelst, elad, stel, f, used, e);
                 return used;
             }, "(%1,\"manuf\",REG)"},
            {"zvses2 with no arguments", [](auto& f, auto& e) {
                 int used = 0;
                 // With no arguments this form gives "(" where zvses3 gives one blank. Both have a
                 // used length of 1, so callers can't tell the two apart by the length.
                 base::zvses2(0, ",", 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, stnm, stelst, elad, stel, f, used, e);
                 return used;
             }, "("},
            {"zvses3i8", [](auto& f, auto& e) {
                 // The element 3000000000 needs eight bytes. Set 3 has no known names, so it is
                 // written as a number and not looked up.
                 int used = 0;
                 const std::vector<std::int32_t> stn = {2, 3};
                 const std::vector<std::int64_t> eln = {2, 3000000000};
                 base::zvses3i8(2, ",", stn, eln, 2, stnm, stelst, elad8, stel, f, used, e);
                 return used;
             }, "(\"south\",3000000000)"},
        },
        errmes);
}

TEST_F(SizeTexts, ComponentTextStops) {
    expect_stops(
        {
            {"zvses2 above 7", 40, [](auto& f, auto& e) {
                 // Eight arguments are more than the seven scalars of each kind can carry, and the
                 // message points to the array form.
                 int used = 0;
                 base::zvses2(8, ",", 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, stnm, stelst, elad, stel, f, used, e);
                 return used;
             }, "E-Cannot handle ACTDIM>7. Use ZVSES3 instead?"},
            {"field one short", 8, [](auto& f, auto& e) {
                 // Both elements are 0, so the text would be "(COM,REG)", nine characters for a
                 // field of eight.
                 int used = 0;
                 const std::vector<std::int32_t> stn = {1, 2};
                 const std::vector<std::int32_t> eln = {0, 0};
                 base::zvses3(2, ",", stn, eln, 2, stnm, stelst, elad, stel, f, used, e);
                 return used;
             }, "E-SECH too small"},
        },
        errmes);
}

// ---------------------------------------------------------------------------
// Position texts
// ---------------------------------------------------------------------------

TEST_F(SizeTexts, PositionTexts) {
    // The number of dimensions comes from starts, so sizes must be at least as long. As with the
    // component texts, the lists are copied because the call runs later.
    auto zvcpsz2 = [](std::vector<std::int32_t> starts, std::vector<std::int32_t> sizes) {
        return [=](std::string& f, std::string& e) {
            int used = 0;
            base::zvcpsz2(static_cast<int>(starts.size()), starts, sizes, static_cast<int>(starts.size()), f, used,
                          e);
            return used;
        };
    };
    // A range ends at start + size - 1: start 1 and size 3 give "1-3". Size 1 shows the start
    // alone, and size 0 shows "0" whatever the start. A negative start is a free position, counted
    // from %1 in order, and its size is not shown.
    expect_texts(
        {
            {"range, single, free", zvcpsz2({1, 2, -1}, {3, 1, 5}), "(1-3, 2, %1)"},
            {"size 0 shows 0", zvcpsz2({5, 1}, {0, 2}), "(0, 1-2)"},
            {"free positions counted", zvcpsz2({-1, 4, -3}, {2, 1, 1}), "(%1, 4, %2)"},
            {"zvcpsz", [](auto& f, auto& e) {
                 int used = 0;
                 // Seven starts and then seven sizes as scalars; the zeros beyond the third
                 // dimension are not used.
                 base::zvcpsz(3, 1, 2, -1, 0, 0, 0, 0, 3, 1, 5, 0, 0, 0, 0, f, used, e);
                 return used;
             }, "(1-3, 2, %1)"},
            {"zvcpsz3 with eight-byte numbers", [](auto& f, auto& e) {
                 int used = 0;
                 // The end of the range, 4000000000 + 2 - 1 = 4000000001, must also be worked out
                 // in eight bytes.
                 const std::vector<std::int64_t> starts = {4000000000, 7};
                 const std::vector<std::int64_t> sizes = {2, 1};
                 base::zvcpsz3(2, starts, sizes, 2, f, used, e);
                 return used;
             }, "(4000000000-4000000001, 7)"},
        },
        errmes);
}

TEST_F(SizeTexts, PositionTextStops) {
    const std::vector<std::int32_t> starts = {1, 2};
    // The -1 in the second place matters when two dimensions are asked for; calls with fewer do
    // not get that far.
    const std::vector<std::int32_t> sizes = {3, -1};
    expect_stops(
        {
            {"no dimension", 20, [&](auto& f, auto& e) {
                 // Unlike the size texts, which give "1" for a count of 0, the position texts need
                 // at least one dimension.
                 int used = 0;
                 base::zvcpsz2(0, starts, sizes, 2, f, used, e);
                 return used;
             }, "E-Expected ACDIM at least 1"},
            {"negative size in an array", 20, [&](auto& f, auto& e) {
                 int used = 0;
                 base::zvcpsz2(2, starts, sizes, 2, f, used, e);
                 return used;
             }, "E-Unexpected SizeArray value"},
            {"negative size as a scalar", 20, [](auto& f, auto& e) {
                 // The -2 is the first size, after the seven starts. The scalar form reports it
                 // with a message of its own.
                 int used = 0;
                 base::zvcpsz(1, 1, 1, 1, 1, 1, 1, 1, -2, 1, 1, 1, 1, 1, 1, f, used, e);
                 return used;
             }, "E-Unexpected N value"},
            {"zvcpsz above 7", 20, [](auto& f, auto& e) {
                 // Here too seven is the limit of the scalar form, and the message names the array
                 // routine to use.
                 int used = 0;
                 base::zvcpsz(8, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, f, used, e);
                 return used;
             }, "E-Cannot handle ACDIM>7. Use ZVCPSZ2 instead?"},
            {"field one short", 4, [&](auto& f, auto& e) {
                 // One dimension gives "(1-3)", five characters for a field of four. The negative
                 // second size plays no part, so the stop is about the length.
                 int used = 0;
                 base::zvcpsz2(1, starts, sizes, 2, f, used, e);
                 return used;
             }, "E-CHAR not long enough"},
        },
        errmes);
}

}  // namespace
