// The writers of value lines, matrix headings and string lines: the lines
// they give, written here by hand from the layout rules (fields of the number
// forms, label columns, fills), and the faults they refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/base/run_capture.h"
#include "tests/text_data/unit_lines.h"
#include "text_data/text_data.h"

namespace value_lines_test {

using text_data::numeric_source;
using text_data::set_tables;

constexpr int unit = 7;

// Sets: 1 COM (food, mfg, ser), 2 REG (AUS, USA), 3 IND (names unknown).
struct model_sets {
    std::vector<std::string> stnm{"COM", "REG", "IND"};
    std::string stelst = "kkn";
    std::vector<std::int32_t> elad{1, 4, 0};
    std::vector<std::string> stel{"food", "mfg", "ser", "AUS", "USA"};
    std::vector<std::int32_t> ssz{3, 2, 4};
    set_tables tables() const { return set_tables{stnm, stelst, elad, stel, ssz}; }
};

// The 1PG15.8E2 field of a whole number from 1 to 99: fixed form with eight
// significant digits in 11 columns, then four blanks.
std::string g15(int v) {
    const std::string digits = std::to_string(v);
    std::string text = digits + "." + std::string(8 - digits.size(), '0');
    return std::string(11 - text.size(), ' ') + text + "    ";
}

// A line of texts placed at given columns (1-based), blanks between.
std::string at_columns(std::initializer_list<std::pair<std::size_t, std::string>> parts) {
    std::string line;
    for (const auto& [col, text] : parts) {
        line.resize(col - 1, ' ');
        line += text;
    }
    return line;
}

std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

class ValueLines : public run_capture::RunTest {
protected:
    static std::vector<std::string> unit_lines(const run_capture::Captured& c) {
        return text_data_test::lines_of_unit(c, unit);
    }
    run_capture::Captured reals(std::string_view act, const std::vector<float>& v, std::int64_t start,
                                std::int64_t number, std::int64_t jump, bool addlab, bool usesei, bool begmat,
                                std::string_view chrow, std::string_view chcol, std::int32_t setnor,
                                std::int64_t elnor, std::int32_t setnoc) {
        numeric_source s;
        s.usesinglearray = true;
        s.singlearray = v;
        return run_capture::capture([&] {
            text_data::zvoardie(act, unit, s, start, number, jump, addlab, usesei, begmat, chrow, chcol, setnor,
                                elnor, setnoc, sets.tables(), errmes);
        });
    }
    model_sets sets;
    std::string errmes;
};

TEST_F(ValueLines, TwelveRealsWithoutLabelsTakeThreeLines) {
    std::vector<float> v(12);
    for (int i = 0; i < 12; ++i) v[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
    const auto c = reals("u", v, 1, 12, 1, false, false, false, "1", "2", 0, 0, 0);
    ASSERT_FALSE(c.end);
    const std::vector<std::string> want{
        trimmed(g15(1) + " " + g15(2) + " " + g15(3) + " " + g15(4) + " " + g15(5)),
        trimmed(g15(6) + " " + g15(7) + " " + g15(8) + " " + g15(9) + " " + g15(10)),
        trimmed(g15(11) + " " + g15(12)),
    };
    EXPECT_EQ(unit_lines(c), want);
}

TEST_F(ValueLines, StrideAndNumberForms) {
    // Every second entry; values outside [0.1, 1e8) take the exponent form.
    const std::vector<float> v{0.0078125f, 0.0f, -2.5e9f, 0.0f, 0.1f, 0.0f, 0.0f};
    const auto c = reals("u", v, 1, 4, 2, false, false, false, "1", "2", 0, 0, 0);
    ASSERT_FALSE(c.end);
    const std::vector<std::string> want{" 7.81250000E-03" + std::string(" ") + "-2.50000000E+09" + " " +
                                        " 0.10000000    " + " " + "  0.0000000"};
    EXPECT_EQ(unit_lines(c), want);
}

TEST_F(ValueLines, LabelsOfRowsAndColumns) {
    const std::vector<float> v{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct Case {
        const char* what;
        std::int64_t number;
        bool begmat;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        // The example of the layout: two columns, row element food.
        {"two values, first row", 2, true,
         {"", at_columns({{1, "! %2="}, {6, "food"}, {22, "mfg"}}), g15(1) + " " + g15(2) + "! %1=food"}},
        // A short row that is not the first of its matrix has no header.
        {"four values, later row", 4, false,
         {g15(1) + " " + g15(2) + " " + g15(3) + " " + g15(4) + "! %1=food"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto c = reals("u", v, 1, k.number, 1, true, true, k.begmat, "1", "2", 1, 1, 1);
        ASSERT_FALSE(c.end);
        EXPECT_EQ(unit_lines(c), k.lines);
    }
    // Ten values over known column names: headers of 4, 4 and 2 names (names
    // past the set's end are blank), the empty line only before the first,
    // the row label only on the first value line. The second set's names
    // follow COM's in the element table.
    const auto c = reals("u", v, 1, 10, 1, true, true, false, "1", "2", 2, 2, 1);
    ASSERT_FALSE(c.end);
    const std::vector<std::string> want{
        "",
        at_columns({{1, "! %2="}, {6, "food"}, {22, "mfg"}, {38, "ser"}, {54, "AUS"}}),
        g15(1) + " " + g15(2) + " " + g15(3) + " " + g15(4) + "! %1=USA",
        "! %2=USA",
        trimmed(g15(5) + " " + g15(6) + " " + g15(7) + " " + g15(8)),
        "! %2=",
        trimmed(g15(9) + " " + g15(10)),
    };
    EXPECT_EQ(unit_lines(c), want);
}

TEST_F(ValueLines, HeadersWithoutNamesAndWithABlankColumnLabel) {
    const std::vector<float> v{1, 2};
    const std::string f1 = "     1      ";  // 12 columns, (12-1)/2 blanks in front
    const std::string f2 = "     2      ";
    struct Case {
        const char* what;
        std::int32_t setnoc;
        std::string_view chcol;
        std::string header;
    };
    const std::vector<Case> cases{
        {"numbers, labelled", 3, "2", trimmed("! %2= " + f1 + "   " + f2)},
        {"numbers, blank label", 3, " ", trimmed("!  " + f1 + "   " + f2)},
        {"names, blank label", 1, "", at_columns({{1, "!"}, {5, "food"}, {21, "mfg"}})},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto c = reals("u", v, 1, 2, 1, true, true, true, "1", k.chcol, 3, 4, k.setnoc);
        ASSERT_FALSE(c.end);
        const auto lines = unit_lines(c);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], "");
        EXPECT_EQ(lines[1], k.header);
        // The row's set has no known names: its element number.
        EXPECT_EQ(lines[2], g15(1) + " " + g15(2) + "! %1=4");
    }
}

TEST_F(ValueLines, IntegersAndDoubles) {
    const std::vector<std::int32_t> ints{1, -20, 300};
    numeric_source is;
    is.useintarray = true;
    is.intarray = ints;
    auto c = run_capture::capture([&] {
        text_data::zvoardie("u", unit, is, 1, 3, 1, false, false, false, "1", "2", 0, 0, 0, sets.tables(), errmes);
        text_data::zvoardie("u", unit, is, 1, 3, 1, true, true, false, "1", "2", 2, 1, 0, sets.tables(), errmes);
    });
    ASSERT_FALSE(c.end);
    EXPECT_EQ(unit_lines(c), (std::vector<std::string>{"  1  -20  300", "  1  -20  300 ! %1=AUS"}));

    const std::vector<double> d{1.0, -1.0e-12, 123456.789};
    numeric_source ds;
    ds.usedoublearray = true;
    ds.doublearray = d;
    c = run_capture::capture([&] {
        text_data::zvoardie("u", unit, ds, 1, 3, 1, true, false, false, "1", "2", 1, 2, 0, sets.tables(), errmes);
    });
    ASSERT_FALSE(c.end);
    // 1PG20.11E3: fixed form in 15 columns and five blanks, or one digit,
    // eleven decimals and a three-digit exponent; the row label at 21 x 3.
    const std::string f1 = "   1.0000000000" + std::string(5, ' ');
    const std::string f2 = " -1.00000000000E-012";
    const std::string f3 = "   123456.78900" + std::string(5, ' ');
    EXPECT_EQ(unit_lines(c), (std::vector<std::string>{f1 + " " + f2 + " " + f3 + "! %1=2"}));
}

TEST_F(ValueLines, WrappersAndOutputModes) {
    const std::vector<float> v{1, 2};
    auto c = run_capture::capture([&] {
        text_data::zvoare("u", 0, v, 1, 2, 1, false, false, false, "1", "2", 0, 0, 0, sets.tables(), errmes);
    });
    ASSERT_FALSE(c.end);
    // "u" with unit 0 writes to the terminal, one blank in front.
    EXPECT_EQ(c.terminal, (std::vector<std::string>{" " + g15(1) + " " + trimmed(g15(2))}));
    const std::vector<std::int32_t> iv{5, 6};
    c = run_capture::capture([&] {
        text_data::zvoaie("b", unit, iv, 2, 1, 1, false, false, false, "1", "2", 0, 0, 0, sets.tables(), errmes);
    });
    ASSERT_FALSE(c.end);
    EXPECT_EQ(c.terminal, (std::vector<std::string>{"   6"}));
    EXPECT_EQ(unit_lines(c), (std::vector<std::string>{"  6"}));
}

TEST_F(ValueLines, FaultsOfTheCallerStopTheRun) {
    const std::vector<float> v{1, 2, 3};
    numeric_source none;
    numeric_source two;
    two.usesinglearray = true;
    two.singlearray = v;
    two.usedoublearray = true;
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string message;
    };
    const set_tables t = sets.tables();
    const std::vector<Case> cases{
        {"unknown output letter", [&] { text_data::zvoare("x", unit, v, 1, 3, 1, false, false, false, "1", "2", 0, 0, 0, t, errmes); },
         "E-Unexpected ACT: \"x\""},
        {"no source", [&] { text_data::zvoardie("u", unit, none, 1, 1, 1, false, false, false, "1", "2", 0, 0, 0, t, errmes); },
         "E-Problem with logicals"},
        {"two sources", [&] { text_data::zvoardie("u", unit, two, 1, 1, 1, false, false, false, "1", "2", 0, 0, 0, t, errmes); },
         "E-Problem with logicals"},
        {"negative set", [&] { text_data::zvoare("u", unit, v, 1, 3, 1, true, false, false, "1", "2", -1, 0, 0, t, errmes); },
         "E-Bad SETNO"},
        {"past the end", [&] { text_data::zvoare("u", unit, v, 2, 2, 2, false, false, false, "1", "2", 0, 0, 0, t, errmes); },
         "E-Bounds problem, SingleArray case"},
        {"start 0", [&] { text_data::zvoare("u", unit, v, 0, 1, 1, false, false, false, "1", "2", 0, 0, 0, t, errmes); },
         "E-Bounds problem, SingleArray case"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto c = run_capture::capture(k.call);
        ASSERT_TRUE(c.end);
        EXPECT_EQ(c.end->exit_code, 4);
        EXPECT_EQ(c.end->message, k.message);
        EXPECT_TRUE(unit_lines(c).empty());
    }
    const auto c = run_capture::capture(cases[4].call);
    EXPECT_NE(std::find(c.terminal.begin(), c.terminal.end(), " START=2, FINISH=4"), c.terminal.end());
    EXPECT_NE(std::find(c.terminal.begin(), c.terminal.end(), " DimSingleArray=3"), c.terminal.end());
}

}  // namespace value_lines_test
