// enecl: an unbalanced closure reported by argument types, on small hand-made
// tables.

#include "closure/diagnosis.h"

#include <gmock/gmock.h>

#include <numeric>
#include <string>
#include <vector>

#include "tests/input/input_fixture.h"

namespace diagnosis_test {

using ::testing::HasSubstr;
using ::testing::Not;

std::vector<int> numbers(int from, int to) {
    std::vector<int> v(static_cast<std::size_t>(to - from + 1));
    std::iota(v.begin(), v.end(), from);
    return v;
}

std::vector<int> joined(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The tables of one report.
struct tables {
    std::vector<std::string> stnam;
    std::vector<int> ssz;
    std::vector<std::string> names;
    std::vector<int> ncp, nin, stn, excmp, endcmp, exlst, endlst;
    std::vector<char> eqstat;
    std::vector<int> eqnind, eqstn;
};

// The lines of one type's report, from its heading to the next heading (the
// terminal starts every line with a blank).
std::string section(const std::string& out, const std::string& heading) {
    const std::size_t from = out.find("! " + heading);
    if (from == std::string::npos) {
        return "(no section " + heading + ")";
    }
    const std::size_t to = out.find("\n ! ", from + 1);
    const std::size_t closing = out.find("There may be a problem", from);
    return out.substr(from, std::min(to, closing) - from);
}

class Diagnosis : public input_test::InputTest {
protected:
    static input_test::Outcome report(const tables& k) {
        closure::enecl_variables v{static_cast<int>(k.names.size()), k.names, k.ncp, k.nin, k.stn, k.excmp, k.endcmp,
                                   k.exlst, k.endlst};
        closure::enecl_equations e{static_cast<int>(k.eqstat.size()), k.eqstat, k.eqnind, k.eqstn};
        closure::enecl_sets s{k.stnam, k.ssz};
        return run([&] {
            std::string errmes;
            closure::enecl(v, e, s, errmes);
        });
    }

    // Sets COM (10), REG (5), NONE (0). Variables: gdp scalar endogenous;
    // p_c(COM) exogenous; x_cr, y_cr, z_cr (COM,REG) wholly, 30 and 20
    // endogenous; w_rc (REG,COM) endogenous; e_0(NONE) without components.
    // Equations (status): (COM,REG) c, (REG) b, (COM,REG) c, (REG) c,
    // (REG,COM) c.
    tables t{
        {"COM", "REG", "NONE"},
        {10, 5, 0},
        {"gdp", "p_c", "x_cr", "y_cr", "z_cr", "w_rc", "e_0"},
        {1, 10, 50, 50, 50, 50, 0},
        {0, 1, 2, 2, 2, 2, 1},
        {1, 1, 2, 1, 2, 1, 2, 2, 1, 3},
        {0, 10, 0, 20, 30, 0, 0},
        {1, 0, 50, 30, 20, 50, 0},
        joined(numbers(31, 50), numbers(1, 30)),
        joined(numbers(1, 30), numbers(31, 50)),
        {'c', 'b', 'c', 'c', 'c'},
        {2, 1, 2, 1, 2},
        {1, 2, 2, 1, 2, 2, 2, 1},
    };
};

TEST_F(Diagnosis, TypesInOrderWithTheirCountsAndLists) {
    const input_test::Outcome o = report(t);
    ASSERT_FALSE(o.stopped()) << o.out;
    struct Case {
        std::string heading;
        bool flagged;
        std::vector<std::string> rows;
        std::vector<std::string> absent;
    };
    const std::vector<Case> cases{
        // a scalar endogenous variable without a scalar equation
        {"SCALARS (ie MACROS)\n", true,
         {"!0 equations\n", "!1 variables with ALL components endogenous\n", "Endogenous\n", "gdp\n", " ;\n"},
         {"Exogenous"}},
        // all exogenous, no equations
        {"COM  [Size: 10.]\n", false,
         {"!0 equations\n", "!0 variables with ALL components endogenous\n", "Exogenous\n", "p_c\n"},
         {"Endogenous"}},
        // sizes multiplying to 0: a variable without components counts as wholly endogenous
        {"NONE  [Size: 0.]\n", true, {"!0 equations\n", "!1 variables with ALL components endogenous\n", "Endogenous\n"},
         {"e_0"}},
        // equations only (the equation of status "b" is not counted)
        {"REG  [Size: 5.]\n", true, {"!1 equations\n", "!0 variables with ALL components endogenous\n"},
         {"Endogenous", "Exogenous"}},
        // partly endogenous variables balancing two equations
        {"COM*REG  [Size: 10x5=50.]\n", false,
         {"!2 equations\n", "!1 variables with ALL components endogenous\n",
          "!2 var with SOME endog components.  (Total these endog comps is 50.)\n",
          "!Total equations here is 100. Total endog comps here is 100.\n",
          "Endogenous\n", "x_cr\n", "y_cr\n  1 - 30\n", "z_cr\n  31 - 50\n",
          "Exogenous\n", "y_cr\n  31 - 50\n", "z_cr\n  1 - 30\n"},
         {}},
        // another order of the same sets is another type
        {"REG*COM  [Size: 5x10=50.]\n", false, {"!1 equations\n", "!1 variables with ALL components endogenous\n"}, {}},
    };
    std::size_t last = 0;
    for (const Case& k : cases) {
        const std::size_t at = o.out.find("! " + k.heading);
        ASSERT_NE(at, std::string::npos) << k.heading << o.out;
        EXPECT_GT(at, last) << k.heading;  // the report order: by number of arguments, then first appearance
        last = at;
        const std::string s = section(o.out, k.heading);
        EXPECT_EQ(s.find(" ?? Possible closure problem here ??") != std::string::npos, k.flagged) << s;
        for (const std::string& row : k.rows) {
            EXPECT_THAT(s, HasSubstr(row)) << k.heading;
        }
        for (const std::string& row : k.absent) {
            EXPECT_THAT(s, Not(HasSubstr(row))) << k.heading;
        }
    }
    EXPECT_THAT(o.out, HasSubstr("  There may be a problem with the following 3 argument types:\n"
                                 "   SCALARS (ie MACROS)\n   NONE\n   REG\n"
                                 "  Of course there may be problems with other argument types.\n"));
    EXPECT_THAT(o.out, HasSubstr("23.2.6"));
}

TEST_F(Diagnosis, OneEndogenousComponentShortIsFlagged) {
    t.endcmp[4] = 19;
    t.excmp[4] = 31;
    t.endlst = joined(numbers(1, 30), numbers(32, 50));
    t.exlst = joined(numbers(31, 50), numbers(1, 31));
    const input_test::Outcome o = report(t);
    const std::string s = section(o.out, "COM*REG");
    EXPECT_THAT(s, HasSubstr("!Total equations here is 100. Total endog comps here is 99.\n"));
    EXPECT_THAT(s, HasSubstr(" ?? Possible closure problem here ??"));
    EXPECT_THAT(o.out, HasSubstr("the following 4 argument types:"));
}

TEST_F(Diagnosis, NothingFlaggedNoClosingList) {
    tables b{{"COM"}, {3}, {"a"}, {3}, {1}, {1}, {0}, {3}, {}, {}, {'c'}, {1}, {1}};
    const input_test::Outcome o = report(b);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_THAT(o.out, HasSubstr("! COM  [Size: 3.]"));
    EXPECT_THAT(o.out, Not(HasSubstr("??")));
    EXPECT_THAT(o.out, Not(HasSubstr("There may be a problem")));
    EXPECT_THAT(o.out, Not(HasSubstr("23.2.6")));
}

// The lists' blocks follow every earlier partly exogenous (endogenous)
// variable, of whatever type.
TEST_F(Diagnosis, ListPositionsRunOverAllTypes) {
    // a(COM): component 2 exogenous; b(REG): component 1 exogenous
    tables b{{"COM", "REG"}, {3, 2}, {"a", "b"}, {3, 2}, {1, 1}, {1, 2}, {1, 1}, {2, 1}, {2, 1}, {1, 3, 2}, {}, {}, {}};
    const input_test::Outcome o = report(b);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_THAT(section(o.out, "COM"), HasSubstr(" Endogenous\n a\n  1, 3\n  ;\n Exogenous\n a\n  2\n  ;"));
    EXPECT_THAT(section(o.out, "REG"), HasSubstr(" Endogenous\n b\n  2\n  ;\n Exogenous\n b\n  1\n  ;"));
}

}  // namespace diagnosis_test
