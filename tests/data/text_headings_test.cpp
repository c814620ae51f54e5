// The comment heading above an array written as text: kyhwct2 and kyhwct on
// a text file and on the terminal, the wording and layout of each block,
// their stops, and the heading that kywcvva writes before text values.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/text_headings.h"
#include "data/value_writes.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "tests/data/component_fixture.h"
#include "tests/support/text_arrays.h"

namespace data_test {
namespace {

using data::heading_args15;

// Positions the list does not fill stay zero, so a test names just the arguments it uses. The list
// must not be longer than the array, since std::copy does not check.
heading_args15 args15(std::initializer_list<std::int32_t> v) {
    heading_args15 a{};
    std::copy(v.begin(), v.end(), a.begin());
    return a;
}
// The same for kyhwct, which takes arrays of seven.
std::array<std::int32_t, 7> args7(std::initializer_list<std::int32_t> v) {
    std::array<std::int32_t, 7> a{};
    std::copy(v.begin(), v.end(), a.begin());
    return a;
}
// getline drops the line ends, so the expected lines are written without them. A file that cannot
// be opened gives an empty vector, which then fails the comparison in the test.
std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The tests take the sets a, b and u from the base fixture. A has three elements and B two, which
// is where the sizes 3x2 in the expected headings come from.
class TextHeadings : public ComponentFixture {
protected:
    // Opens the new text file path on a new unit, lets write use the unit,
    // closes the file and returns its lines; out receives how the call ended.
    static std::vector<std::string> on_text_file(const std::string& path, const std::function<void(int)>& write,
                                                 Outcome* out = nullptr) {
        write_new_text_file(path, write, out);
        return read_lines(path);
    }
    // Supplies the model's set tables and the usual separator. The default label, one blank, gives
    // no label line. The order of the parameters differs from that of kyhwct2, where separator and
    // label stand before the sets.
    static void heading2(int unit, std::string_view name, char type, std::int32_t nind, const heading_args15& num,
                         const heading_args15& sets, const heading_args15& elts, std::string_view label = " ",
                         std::string_view sep = ",") {
        std::string errmes;
        data::kyhwct2(unit, name, type, nind, num, sep, label, sets, elts, data::model_heading_set_tables(),
                      errmes);
    }
};

TEST_F(TextHeadings, TheRealArrayOfTheExample) {
    const int reg = add_known_set("REG", {"r1", "r2", "r3"});
    const int com = add_known_set("COM", {"c1", "c2", "c3", "c4"});
    const auto lines = on_text_file("sales.txt", [&](int unit) {
        // The name goes in padded to 40 characters, and the heading must drop the padding. An
        // element number of zero stands for the whole set, so the name of the set is shown.
        heading2(unit, base::pad_to("SALES", 40), 'r', 2, args15({3, 4}), args15({reg, com}), args15({0, 0}));
    });
    // The underline has one dash for each character from the blank after the exclamation mark to
    // the end of the name with its arguments: 1 + 24 = 25 here. The words about type and size are
    // not underlined.
    EXPECT_EQ(lines, (std::vector<std::string>{"", " !", " ! Values of SALES(REG,COM) - a real array of size 3x4",
                                                " !-------------------------", " !"}));
}

TEST_F(TextHeadings, HeadingLayouts) {
    // At 40 characters the name leaves no room for the size, which then moves to a line of its own
    // below the underline.
    const std::string long_name(40, 'N');
    struct heading_case {
        std::string what;
        std::string name;
        char type;
        std::int32_t nind;
        heading_args15 num, sets, elts;
        std::string sep;
        std::vector<std::string> lines;
    };
    // In the C case element 2 of A is shown by its name "b", while element 3 of u appears as a
    // number because its name is not known. Negative elements are free positions, numbered in the
    // order they occur and not by their value: -1 becomes %1 and -5 becomes %2.
    const std::vector<heading_case> cases = {
        {"a single integer: no size", "X", 'i', 0, {}, {}, {}, ",",
         {"", " !", " ! Values of X  (a single integer)", " !------------", " !"}},
        {"a blank name is one blank", "", 's', 0, {}, {}, {}, ",",
         {"", " !", " ! Values of    (a single string)", " !------------", " !"}},
        {"elements by name when known, else by number; free positions counted", "C", 'r', 4,
         args15({1, 1, 3, 2}), args15({a, a, u, b}), args15({2, -1, 3, -5}), ":",
         {"", " !", " ! Values of C(\"b\":%1:3:%2) - a real array of size 1x1x3x2", " !" + std::string(25, '-'), " !"}},
        {"too long for the size on the heading line", long_name, 'i', 2, args15({3, 2}), args15({a, b}),
         args15({0, 0}), ",",
         {"", " !", " ! Values of " + long_name + "(A,B)", " !" + std::string(56, '-'), " !",
          " ! This integer array is of size 3x2", " !"}},
    };
    int n = 0;
    for (const heading_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a file of its own, because on_text_file opens its path as a new file.
        const auto lines = on_text_file("h" + std::to_string(++n) + ".txt", [&](int unit) {
            heading2(unit, base::pad_to(c.name, 40), c.type, c.nind, c.num, c.sets, c.elts, " ", c.sep);
        });
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(TextHeadings, ShortLabelsInBracketsLongOnesBare) {
    const std::string long_label(75, 'L');
    const auto lines = on_text_file("labels.txt", [&](int unit) {
        std::string errmes;
        // kyhwct takes no type letter, so the headings say "an array" and "a single number"
        // without a type. The blanks around the label are dropped before the brackets are put on.
        data::kyhwct(unit, "C2          ", 2, args7({}), args7({3, 2}), ",", "   my label  ", args7({a, b}),
                     args7({0, 0}), data::model_heading_set_tables(), errmes);
        data::kyhwct(unit, "Z", 0, args7({}), args7({}), ",", long_label, args7({}), args7({}),
                     data::model_heading_set_tables(), errmes);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"", " !", " ! Values of C2(A,B) - an array of size 3x2",
                                                " !------------------", " !", " ! [my label]", " !", "", " !",
                                                " ! Values of Z  (a single number)", " !------------", " !",
                                                " ! " + long_label, " !"}));
}

TEST_F(TextHeadings, UnitZeroWritesTheSameLinesToTheTerminal) {
    // On unit 0 the lines arrive in the Outcome instead of a file.
    const Outcome o = run([&] { heading2(0, "SALES", 'r', 2, args15({3, 2}), args15({a, b}), args15({0, 0})); });
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(o.lines, (std::vector<std::string>{"", " !", " ! Values of SALES(A,B) - a real array of size 3x2",
                                                  " !" + std::string(21, '-'), " !"}));
}

TEST_F(TextHeadings, Stops) {
    Outcome o = run([&] { heading2(0, "X", 'd', 0, {}, {}, {}); });
    EXPECT_EQ(o.message(), "E-Unexpected type: d");
    EXPECT_EQ(o.exit_code(), 4);
    // The type has to be refused before any part of the heading is written, so no line may hold
    // its opening words.
    for (const std::string& l : o.lines) EXPECT_EQ(l.find("Values of"), std::string::npos) << l;
    o = run([&] {
        std::string errmes;
        // The arrays hold seven arguments, so a count of eight must stop before an eighth one is
        // read.
        data::kyhwct(0, "X", 8, args7({}), args7({}), ",", " ", args7({}), args7({}),
                     data::model_heading_set_tables(), errmes);
    });
    EXPECT_EQ(o.message(), "E-Cannot handle NIND>7. Use KYHWCT2 instead?");
    EXPECT_EQ(o.exit_code(), 4);
}

// kywcvva puts the heading of the selected part above the text values, then
// the values of that part: C2 over (S, "q"), S = (a, c) in A, is C2(1,2)
// and C2(3,2).
TEST_F(TextHeadings, TextWritesPutTheHeadingFirst) {
    const int s = add_known_set("S", {"a", "c"});
    // The elements a and c of S are 1 and 3 in A. The write needs this map to pick the right rows
    // of C2.
    place_map(add_subset(s, a), 1, {1, 3});
    const int c2 = add_coefficient("C2", 'r', {a, b});
    // The first argument runs fastest: 11, 21, 31 belong to the first element of B and 12, 22, 32
    // to the second. Rows 1 and 3 at the second element are therefore 12 and 32, the values
    // expected in each file below.
    fill("cs", c2, {11, 21, 31, 12, 22, 32});
    const auto write = [&](int unit, std::string_view to, bool heading, std::string_view order) {
        std::string errmes;
        // These arrays merely fill the parameters for values passed directly. The values written
        // are those stored for c2.
        std::array<float, 1> r{};
        std::array<double, 1> d{};
        std::array<std::int32_t, 1> i{};
        // Zero takes all of S and 2 fixes the second element of B, "q", so the selected part has
        // size 2x1.
        data::kywcvva("cs", c2, false, to, unit, "", "", heading, order, ",", false, 1, r, 1, false, 1, d, 1, false,
                      1, i, 1, true, args15({s, b}), args15({0, 2}), false, model_tables::ss.numss, errmes);
    };
    const auto values_written = [](const std::string& path) {
        const std::vector<test_support::text_array> arrays = test_support::read_text_arrays(path);
        // A failed EXPECT does not leave the lambda, so the return below must cope with a file
        // that holds no array.
        EXPECT_EQ(arrays.size(), 1U);
        return arrays.empty() ? std::vector<double>{} : arrays[0].values;
    };

    Outcome o;
    auto lines = on_text_file("c2.txt", [&](int unit) { write(unit, "txt", true, "row"); }, &o);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    ASSERT_GE(lines.size(), 5U);
    // Compares the heading block alone. The array follows it in the same file and is checked
    // through the reader.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"", " !", " ! Values of C2(S,\"q\") - a real array of size 2x1",
                                        " !" + std::string(20, '-'), " !"}));
    EXPECT_EQ(values_written("c2.txt"), (std::vector<double>{12, 32}));

    // spreadsheet order with commas between the data: colons between the sets
    lines = on_text_file("c2sso.txt", [&](int unit) { write(unit, "txt", true, "sso"); }, &o);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    ASSERT_GE(lines.size(), 5U);
    EXPECT_EQ(lines[2], " ! Values of C2(S:\"q\") - a real array of size 2x1");
    EXPECT_EQ(values_written("c2sso.txt"), (std::vector<double>{12, 32}));

    // without the heading only the array is written
    lines = on_text_file("c2none.txt", [&](int unit) { write(unit, "txt", false, "row"); }, &o);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    // Looks for the heading's opening words in every line, so a heading anywhere in the file would
    // be found.
    for (const std::string& line : lines) EXPECT_EQ(line.find("Values of"), std::string::npos) << line;
    EXPECT_EQ(values_written("c2none.txt"), (std::vector<double>{12, 32}));

    // the terminal
    o = run([&] { write(0, "ter", true, "row"); });
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_TRUE(o.has_line(" ! Values of C2(S,\"q\") - a real array of size 2x1")) << o.text();
}

}  // namespace
}  // namespace data_test
