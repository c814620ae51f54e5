// The model description of Brantel against what the generated code fixes, and
// the loader's refusal of malformed descriptions.
#include "tools/model_description.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/brantel_description.h"

namespace {

using tools::ModelDescription;

using test_support::brantel_description;

// The predicate is a plain function pointer, so the lambdas passed to it must capture nothing.
// Numbers come out in table order, and callers compare them with ascending lists, so a table out
// of number order fails those checks as well.
std::vector<int> numbers_where(const ModelDescription& d, bool (*pred)(const tools::DescCoef&)) {
    std::vector<int> out;
    for (const auto& c : d.coefs) {
        if (pred(c)) out.push_back(c.number);
    }
    return out;
}

TEST(BrantelDescription, IdentityValues) {
    // Tags are looked up with at(), which throws on a tag that is absent. A missing identity
    // record therefore fails the test instead of comparing as an empty list.
    const auto& id = brantel_description().identity;
    using V = std::vector<std::string>;
    // The extra parentheses around the braced list are needed: the preprocessor splits macro
    // arguments at commas that braces alone do not protect, so EXPECT_EQ would otherwise see three
    // arguments.
    EXPECT_EQ(id.at("XXPR"), (V{"41000", "120002"}));
    EXPECT_EQ(id.at("XXCP"), (V{"GFUnix"}));
    EXPECT_EQ(id.at("DTXT"), (V{"at 10:03:43 on 04-NOV-2024"}));
    EXPECT_EQ(id.at("90CD"), (V{"y"}));
    // This is an ASSERT because the next two checks index entries 0 and 1; with fewer entries they
    // would read past the end of the vector.
    ASSERT_EQ(id.at("TSFN").size(), 2u);
    EXPECT_FALSE(id.at("TSFN")[0].empty());
    EXPECT_EQ(id.at("TSFN")[1], "");
    EXPECT_EQ(id.at("XSVN"), (V{"62"}));
    EXPECT_EQ(id.at("COPR"), (V{"4"}));
}

TEST(BrantelDescription, CoefficientCountsTypesAndShapes) {
    const auto& d = brantel_description();
    // The count is fatal when wrong, since the loops below dereference lookups by number up to 194
    // and a number outside the table yields no entry to dereference.
    ASSERT_EQ(d.coefs.size(), 194u);
    EXPECT_EQ(numbers_where(d, [](const tools::DescCoef& c) { return c.type == 'i'; }), (std::vector<int>{1, 41, 42}));
    EXPECT_EQ(numbers_where(d, [](const tools::DescCoef& c) { return c.args.size() == 3; }),
              (std::vector<int>{69, 192}));
    EXPECT_EQ(numbers_where(d, [](const tools::DescCoef& c) { return c.args.empty(); }).size(), 19u);
    // The same 97 appears as the size of the update table in the Updates test, which also compares
    // the two sets of coefficients one by one. Change both together.
    EXPECT_EQ(numbers_where(d, [](const tools::DescCoef& c) { return c.updated == 'y'; }).size(), 97u);
    // These 46, with the two partly computed ones below, make up the 48 coefficients that the
    // read-coverage test further down requires to have a read, provided no other value but "all"
    // occurs.
    EXPECT_EQ(numbers_where(d, [](const tools::DescCoef& c) { return c.computed == "none"; }).size(), 46u);
    EXPECT_EQ(numbers_where(d, [](const tools::DescCoef& c) { return c.computed == "part"; }),
              (std::vector<int>{34, 35}));
    // The three set mappings: grid cells to regions, grid cells to markets,
    // markets to regions, as the formulas and equations use them.
    const std::vector<std::tuple<int, int, int>> maps = {{1, 6, 1}, {41, 6, 11}, {42, 11, 1}};
    for (auto [c, from, to] : maps) {
        EXPECT_EQ(d.coef(c)->domain, from) << c;
        EXPECT_EQ(d.coef(c)->codomain, to) << c;
    }
    // A domain of 0 marks a coefficient that is no mapping. The expected list equals that of the
    // type 'i' coefficients above, so in this model the integer coefficients and the set mappings
    // are the same three.
    EXPECT_EQ(numbers_where(d, [](const tools::DescCoef& c) { return c.domain != 0; }), (std::vector<int>{1, 41, 42}));
    // From 156 on, a coefficient's name is just its number: the format pads to five digits, so 156
    // gives "C00156". That is six characters and a terminator, which fits the buffer of 8.
    for (int n = 156; n <= 194; ++n) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "C%05d", n);
        EXPECT_EQ(d.coef(n)->name, buf);
    }
}

// Coefficients and variables that the generated routines name, with the
// argument sets they give them.
TEST(BrantelDescription, NamedCoefficientsAndVariables) {
    // One row covers either table: is_var picks variables or coefficients. An empty name means
    // that the row checks the argument sets alone. The args are set numbers in argument order, so
    // {6, 7} and {7, 6} are different shapes.
    struct Case {
        bool is_var;
        int number;
        const char* name;
        std::vector<int> args;
    };
    const std::vector<Case> cases = {
        {false, 2, "ISIRRI", {7}},          {false, 10, "", {6, 7}},
        {false, 41, "", {6}},               {false, 42, "", {11}},
        {false, 57, "PCROP", {}},           {false, 61, "", {2, 5}},
        {false, 69, "QDCROPr", {1, 3, 14}}, {false, 73, "ISLOCAL", {14}},
        {false, 148, "zQLABORr", {1}},      {false, 149, "zQLABORml", {11, 7}},
        {false, 150, "zQLABORm", {11}},     {false, 154, "pctResults", {6, 54}},
        {false, 155, "postResults", {6, 54}}, {false, 192, "C00192", {6, 11, 7}},
        {true, 37, "p_QLANDgl", {6, 7}},    {true, 59, "s_QWATGRDgl", {6, 7}},
        {true, 74, "p_PCROP", {}},          {true, 78, "p_QDCROPr", {1, 3, 14}},
        {true, 143, "p_zQLABORgl", {6, 7}}, {true, 146, "p_zQLABORml", {11, 7}},
        {true, 148, "p_zQLANDm", {11}},
    };
    const auto& d = brantel_description();
    for (const Case& c : cases) {
        SCOPED_TRACE((c.is_var ? "variable " : "coefficient ") + std::to_string(c.number));
        // Both branches are const lvalues of the same type, so the references bind straight to the
        // table entry. The lookup result is dereferenced unchecked, hence a row must name a number
        // that exists in its table.
        const std::string& name = c.is_var ? d.var(c.number)->name : d.coef(c.number)->name;
        const std::vector<int>& args = c.is_var ? d.var(c.number)->args : d.coef(c.number)->args;
        // Rows such as coefficient 10 carry an empty name and skip this comparison, while their
        // argument sets are still compared below.
        if (*c.name) {
            EXPECT_EQ(name, c.name);
        }
        EXPECT_EQ(args, c.args);
    }
}

// The statement kinds at the numbers that the ten group drivers pass.
TEST(BrantelDescription, StatementKindsAtDriverNumbers) {
    const auto& d = brantel_description();
    std::vector<int> sets = {4, 5, 6, 8, 10, 11, 12, 13, 18, 21, 198, 270, 272, 284, 301, 304, 310, 314, 318, 777};
    std::vector<int> subsets = {7, 9, 14, 19, 22, 271, 273, 302, 305, 311, 313, 315, 317, 319, 321};
    std::vector<int> formulas;
    std::vector<int> set_formulas;
    // Each of the seventeen regions takes five statements in a row from b: set, subset, set, set
    // formula, subset. For k = 0 these are 687 to 691, with the formula at 690; for k = 16 they
    // are 767 to 771, with the formula at 770. The set formulas go in a list of their own because
    // their table numbers and coefficient lists follow other rules.
    for (int k = 0; k < 17; ++k) {
        int b = 687 + 5 * k;
        sets.insert(sets.end(), {b, b + 2});
        subsets.insert(subsets.end(), {b + 1, b + 4});
        set_formulas.push_back(b + 3);
    }
    for (int ig : {20, 23, 85, 86, 87, 88, 89, 101, 102, 103, 104, 105, 107, 108, 111, 112, 113, 114, 155, 156,
                   160, 161, 219, 220, 221, 222, 223, 224, 225, 252, 255, 264, 274, 276, 278, 280, 297, 299, 303, 306,
                   308, 309, 325, 331, 335, 339, 365, 366, 367, 368, 369, 370, 401, 402, 403, 404, 405, 406, 407, 408,
                   409, 410, 411, 412, 413, 414, 421, 425, 429, 433, 517, 519, 521, 523, 535, 537, 539, 541, 543, 549,
                   551, 557, 559, 567, 569, 571, 575, 616, 618, 620, 622, 624, 626, 628, 630, 631, 634, 636, 638, 640,
                   642, 644, 646, 672, 674, 675, 677, 679, 681, 683}) {
        formulas.push_back(ig);
    }
    // The three ranges add 11, 11 and 39 statements, the last one stepping by two from 900 to 976.
    // With the 110 numbers listed above they give the 171 checked below. Statement 790 lies
    // between the first two ranges and is left out.
    for (int ig = 779; ig <= 789; ++ig) formulas.push_back(ig);
    for (int ig = 791; ig <= 801; ++ig) formulas.push_back(ig);
    for (int ig = 900; ig <= 976; ig += 2) formulas.push_back(ig);
    const std::vector<int> data_actions = {16,  79,  80,  81,  82,  83,  84,  123, 124, 125, 126, 127, 128,
                                           129, 152, 153, 154, 166, 167, 168, 200, 202, 217, 218, 234, 237,
                                           240, 246, 249, 258, 261, 266, 268, 286, 288, 291, 294, 359, 360,
                                           361, 362, 363, 364, 612, 613, 669, 670, 774, 775, 804, 805,
                                           980, 981, 982, 983, 984, 985, 986, 987};
    // This guards the list itself against a dropped or doubled number when it is edited. The same
    // 171 must come out again further down, where the formulas are counted from the table instead
    // of from this list.
    EXPECT_EQ(formulas.size(), 171u);
    // A number without a statement gives the text "missing", so the comparison fails with the
    // statement named in its message instead of dereferencing a null pointer.
    auto kind_at = [&](int ig) { return d.statement(ig) ? d.statement(ig)->kind : std::string("missing"); };
    for (int ig : sets) EXPECT_EQ(kind_at(ig), "st") << "statement " << ig;
    for (int ig : subsets) EXPECT_EQ(kind_at(ig), "ss") << "statement " << ig;
    for (int ig : formulas) EXPECT_EQ(kind_at(ig), "fm") << "statement " << ig;
    // A set formula is a formula of the preliminary pass (first entry -1)
    // that reads the mapping MAPGR; its formula number follows the
    // coefficient formulas'.
    for (std::size_t k = 0; k < set_formulas.size(); ++k) {
        const int ig = set_formulas[k];
        // The kind check has to be fatal: the two lines after it dereference the statement, and
        // they would do so through null if the number did not exist.
        ASSERT_EQ(kind_at(ig), "fm") << "statement " << ig;
        EXPECT_EQ(d.statement(ig)->coefs, (std::vector<int>{-1, 1})) << "statement " << ig;
        // Set formulas are numbered after the 171 coefficient formulas, so k = 0 must have table
        // number 172 and k = 16 must have 188, although their statements come before those of many
        // coefficient formulas, such as 779.
        EXPECT_EQ(d.statement(ig)->tbn, 172 + static_cast<int>(k)) << "statement " << ig;
    }
    for (int ig : data_actions) {
        // The list mixes reads, writes and displays, so this accepts any of the three kinds and
        // does not tell which one a given number has.
        EXPECT_THAT(kind_at(ig), testing::AnyOf("rd", "wr", "ds")) << "statement " << ig;
    }
    // Formula numbers follow the routine numbers without the set formulas,
    // and each formula lists the coefficient it computes first.
    int fm = 0;
    // The walk follows statement order and expects the table numbers to rise by one per
    // coefficient formula. Set formulas, whose list starts with -1, are passed over without
    // advancing fm. So statement 683 has number 110, and 779 has 111 although its routine is
    // s00128: the seventeen set formulas lie between them.
    for (const auto& s : d.statements) {
        if (s.kind != "fm") continue;
        // The list must not be empty before front() is called on it, here and in the test on the
        // next line; calling front() on an empty vector is undefined.
        ASSERT_FALSE(s.coefs.empty());
        if (s.coefs.front() < 0) continue;
        EXPECT_EQ(s.tbn, ++fm);
    }
    EXPECT_EQ(fm, 171);
    EXPECT_EQ(d.statement(20)->coefs.front(), 2);     // s00001 ISIRRI
    EXPECT_EQ(d.statement(683)->coefs.front(), 148);  // s00110 zQLABORr
    EXPECT_EQ(d.statement(779)->coefs.front(), 154);  // s00128 pctResults
    EXPECT_EQ(d.statement(976)->coefs.front(), 194);  // s00188 C00194
    // Source lines of formulas, as their arithmetic reports quote them.
    for (auto [ig, line] : std::vector<std::pair<int, int>>{{20, 301}, {101, 559}, {155, 651}, {299, 1153},
                                                             {674, 1763}, {681, 1782}, {683, 1786}}) {
        // The numbers are lines of the model source, not of the description text. A change that
        // shifts formulas in the source would alter them while the statement numbers stay the
        // same.
        EXPECT_EQ(d.statement(ig)->myxline, line) << "statement " << ig;
    }
    EXPECT_EQ(d.sets.size(), 54u);
    EXPECT_EQ(d.subsets.size(), 49u);
}

// Every coefficient that no formula computes, or only partly, is read, and
// so is zQLABORm, which a formula reads before its own formula runs.
TEST(BrantelDescription, ReadsCoverWhatFormulasDoNotCompute) {
    const auto& d = brantel_description();
    std::set<int> read;
    for (const auto& r : d.reads) read.insert(r.coef);
    for (const auto& c : d.coefs) {
        // Partly computed coefficients count too, since the elements that no formula fills must
        // come from data. With 46 marked "none" and two marked "part", that is 48 coefficients.
        if (c.computed != "all") {
            EXPECT_TRUE(read.count(c.number)) << "coefficient " << c.number;
        }
    }
    EXPECT_TRUE(read.count(150));
    // A read comes before every formula that uses its coefficient.
    std::map<int, int> read_at;
    for (const auto& s : d.statements) {
        // A read lists the coefficient it fills as its first entry. emplace keeps an entry that is
        // already there, so with several reads of one coefficient the first in table order counts.
        if (s.kind == "rd") read_at.emplace(s.coefs.front(), s.number);
    }
    for (const auto& s : d.statements) {
        if (s.kind != "fm") continue;
        // The list may hold the -1 of a set formula. No read is stored under -1, so the find fails
        // and the && below stops before d.coef is asked for a coefficient with that number.
        for (int c : s.coefs) {
            auto it = read_at.find(c);
            // The order is demanded just for coefficients that no formula computes. For one that
            // is also computed, such as 150 or the partly computed 34 and 35, a formula may come
            // before the read, so those are not compared.
            if (it != read_at.end() && d.coef(c)->computed == "none") {
                EXPECT_LT(it->second, s.number) << "coefficient " << c << " used by statement " << s.number;
            }
        }
    }
}

// The seventeen region sets by condition: set formula, flag room and the
// one-element subset of the compared region, as the set-formula code reads them.
TEST(BrantelDescription, RegionSetsByCondition) {
    const auto& d = brantel_description();
    const std::vector<std::string> names = {"EEU", "NAF", "SSA", "SAM", "BRA", "AUS", "EUR", "SAS", "CCA",
                                            "SAF", "SEA", "CAN", "USA", "CHN", "MEA", "JPK", "CAS"};
    // The order of names fixes k, and with it all the numbers below. For BRA, k is 4: the set
    // formula is statement 710, its SET statement 709, the SUBSET statement of the compared
    // element 708, the flag room subset 24 and the one-element subset 25.
    for (int k = 0; k < 17; ++k) {
        SCOPED_TRACE(names[k]);
        // This is b + 3 in the statement-kind test above, with b = 687 + 5 * k. The kind is
        // asserted next, before the neighbouring statements are worked out from sf->number.
        const tools::DescStatement* sf = d.statement(690 + 5 * k);
        ASSERT_EQ(sf->kind, "fm");
        // The set it works out is that of the SET statement before it.
        ASSERT_EQ(d.statement(sf->number - 1)->kind, "st");
        // The table number of a SET statement is the number of the set it declares, so the set is
        // reached through the statement and not by assuming a set number.
        const tools::DescSet* set = d.set(d.statement(sf->number - 1)->tbn);
        EXPECT_EQ(set->name, names[k]);
        EXPECT_EQ(set->from, "condition");
        EXPECT_EQ(set->big, 6);
        // The room is a subset number, and the link must hold both ways: the set names subset 16 +
        // 2 * k as its room, and that subset has the set as its small set within set 6. Even
        // numbers from 16 to 48 are rooms; odd numbers from 17 to 49 are the compared elements.
        EXPECT_EQ(set->room, 16 + 2 * k);
        EXPECT_EQ(d.subset(16 + 2 * k)->small, set->number);
        EXPECT_EQ(d.subset(16 + 2 * k)->big, 6);
        // The compared element is a region: a one-element subset of set 1.
        const tools::DescSubset* element = d.subset(17 + 2 * k);
        EXPECT_EQ(element->big, 1);
        // Comparing the whole element list checks two things at once: the small set has exactly
        // one element, and that element has the same name as the region set itself.
        EXPECT_EQ(d.set(element->small)->elements, (std::vector<std::string>{names[k]}));
        // Its SUBSET statement is the one at IG + 1 of its SET statement.
        EXPECT_EQ(d.statement(sf->number - 2)->tbn, 17 + 2 * k);
    }
}

// Every one-element subset that the code reads as a fixed element of a given
// set has that set as its parent.
TEST(BrantelDescription, ElementSubsetParents) {
    const std::vector<std::pair<int, int>> cases = {{4, 7},   {5, 7},   {6, 5},   {7, 5},   {8, 14},
                                                    {9, 14},  {10, 3},  {11, 2},  {12, 3},  {13, 2},
                                                    {14, 3},  {15, 2}};
    const auto& d = brantel_description();
    // The parent matters because a fixed element is a position within it. The size check makes
    // sure that the subset stands for one position and not for a range of them.
    for (auto [subset, parent] : cases) {
        EXPECT_EQ(d.subset(subset)->big, parent) << "subset " << subset;
        EXPECT_EQ(d.set(d.subset(subset)->small)->elements.size(), 1u) << "subset " << subset;
    }
    // These are the odd-numbered subsets 17 to 49, the compared elements of the region sets. The
    // last of them is also the last subset, since the table has 49.
    for (int k = 0; k < 17; ++k) EXPECT_EQ(d.subset(17 + 2 * k)->big, 1);
    // The result tables' second set has exactly the 11 columns their formulas fill.
    EXPECT_EQ(d.set(54)->elements.size(), 11u);
}

// Position of an entry among those of its table with status 'c' (the
// condensed-system numbers the generated equation code uses), 0 if not 'c'.
template <class T>
int condensed_number(const std::vector<T>& table, int number) {
    int k = 0;
    for (const T& x : table) {
        // The count goes up before the number is compared, so an entry includes itself and the
        // first 'c' entry gets 1. Swapping the two lines would make every result one too small.
        if (x.stat == 'c') ++k;
        if (x.number == number) return x.stat == 'c' ? k : 0;
    }
    return 0;
}

// Equation numbers, their condensed numbers and statement numbers, and the
// condensed numbers of variables, as the equation code gives them.
TEST(BrantelDescription, EquationsAndCondensedNumbers) {
    const auto& d = brantel_description();
    // e is the position in the full equation table, ceq the position among the 'c' equations, and
    // ig the statement number. They drift apart as entries with another status are passed:
    // equation 27 has condensed number 1, while 54 has 23.
    struct Eq {
        int e, ceq, ig;
        const char* name;
    };
    const std::vector<Eq> eqs = {
        {27, 1, 226, "E_QCROPr"},         {28, 2, 227, "E_QCROPm"},        {30, 3, 229, "E_PCROPm_r"},
        {37, 10, 312, "E_QCONS_mkt"},     {38, 11, 316, "E_QCRPFEED_mkt"}, {39, 12, 320, "E_QCRPFOOD_mkt"},
        {47, 20, 340, "E_QCRPTRADEr"},    {54, 23, 422, "E_TFP_LVSTOCK"},  {55, 24, 426, "E_TFP_LVSTOCKW"},
        {58, 27, 435, "E_QCRPFEED"},      {63, 32, 440, "E_QCONS_PRCFOOD"}, {64, 33, 518, "E_QCROPrl"},
        {65, 34, 520, "E_QCROPwi"},       {66, 35, 522, "E_QCROPwr"},      {71, 40, 542, "E_QLANDwr"},
        {73, 42, 550, "E_QWATSRFr"},      {75, 44, 558, "E_QWATGRDr"},     {83, 49, 619, "E_zQGRDm"},
        {99, 61, 673, "E_zQLANDm"},       {102, 63, 680, "E_zQLABORrl"},
    };
    for (const Eq& q : eqs) {
        SCOPED_TRACE(q.name);
        // Equations are indexed by number minus one, so the upper bound is asserted before the
        // vector is accessed.
        ASSERT_LE(q.e, (int)d.equations.size());
        EXPECT_EQ(d.equations[q.e - 1].name, q.name);
        EXPECT_EQ(condensed_number(d.equations, q.e), q.ceq);
        EXPECT_EQ(d.statement(q.ig)->kind, "eq");
        EXPECT_EQ(d.statement(q.ig)->tbn, q.e);
    }
    // The index is one less than the equation number: 36 is equation 37 and 63 is equation 64, the
    // rows checked above under the same names.
    EXPECT_EQ(d.equations.at(36).args, (std::vector<int>{1, 14}));  // E_QCONS_mkt rows (r, k)
    EXPECT_EQ(d.equations.at(63).args, (std::vector<int>{1, 7}));   // E_QCROPrl rows (i, g)
    // Pairs of variable number and condensed number. Variable 59 maps to 1, so none of the 58
    // before it has status 'c'. From 61 (3) to 63 (5) both numbers rise by two, so variable 62 is
    // condensed as well.
    const std::vector<std::pair<int, int>> vars = {{59, 1},  {60, 2},  {61, 3},  {63, 5},  {64, 6},
                                                   {67, 9},  {71, 13}, {72, 14}, {73, 15}, {74, 16},
                                                   {78, 20}, {80, 22}, {104, 32}, {106, 34}, {108, 36},
                                                   {112, 40}};
    for (auto [v, cvc] : vars) EXPECT_EQ(condensed_number(d.vars, v), cvc) << "variable " << v;
    // Backsolved variables and the equations and statements they come from.
    struct Bs {
        int v, e, ig;
        const char* eq;
    };
    const std::vector<Bs> backsolves = {{142, 98, 671, "E_zQLANDgl"}, {143, 100, 676, "E_zQLABORgl"},
                                        {129, 91, 635, "E_zQSGW_VIRg"}, {124, 80, 614, "E_zQGRDg"},
                                        {38, 29, 228, "E_PCROPgl"},     {39, 26, 192, "E_QCROPgl"},
                                        {43, 15, 181, "E_PLANDgl"},     {47, 20, 186, "E_QWEQPTgl"}};
    for (const Bs& b : backsolves) {
        SCOPED_TRACE(b.eq);
        EXPECT_EQ(d.var(b.v)->stat, 'b');
        // The link is checked from the variable to its equation here, then by the equation's name,
        // its status and its statement. An equation with status 'b' has no condensed number, so
        // condensed_number would return 0 for it.
        EXPECT_EQ(d.var(b.v)->bseq, b.e);
        EXPECT_EQ(d.equations.at(b.e - 1).name, b.eq);
        EXPECT_EQ(d.equations.at(b.e - 1).stat, 'b');
        EXPECT_EQ(d.statement(b.ig)->kind, "eq");
        EXPECT_EQ(d.statement(b.ig)->tbn, b.e);
    }
    // Variables with arrays: the condensed ones and the backsolved ones, 85 in all.
    int with_arrays = 0;
    // The bool converts to 0 or 1, so this counts the variables of either status. Those with any
    // other status add nothing.
    for (const auto& v : d.vars) with_arrays += (v.stat == 'c' || v.stat == 'b');
    EXPECT_EQ(with_arrays, 85);
}

// Updates as the update code numbers them: 1 to 5 explicit, 6 to 97
// automatic in coefficient order.
TEST(BrantelDescription, Updates) {
    const auto& d = brantel_description();
    // Fatal when wrong, since the cases index the table up to entry 96. The same number of
    // coefficients is marked as updated.
    ASSERT_EQ(d.updates.size(), 97u);
    // The statement numbers form two runs. Updates 1 to 5 are at 192 plus the update number, so 5
    // is at 197; from 6 on it is 801 plus the number, so 6 is at 807 and 97 at 898.
    struct Case {
        int update, ig, coef;
        char kind;
        std::vector<int> vars;
    };
    const std::vector<Case> cases = {{1, 193, 4, 'e', {37, 43}}, {2, 194, 7, 'e', {45, 46}}, {5, 197, 9, 'e', {41, 59}},
                                     {6, 807, 3, 'l', {37}},      {23, 824, 57, 'l', {74}},    {39, 840, 91, 'z', {}},
                                     {40, 841, 92, 'p', {}},      {97, 898, 151, 'l', {148}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.update);
        const tools::DescUpdate& u = d.updates[c.update - 1];
        EXPECT_EQ(u.coef, c.coef);
        EXPECT_EQ(u.kind, c.kind);
        std::vector<int> vars;
        for (int k : u.uses) {
            // A negative entry in uses stands for a variable, with the sign as the mark: -37 is
            // variable 37. Other entries are skipped, so the comparison covers the variables
            // alone, in the order in which the update lists them.
            if (k < 0) vars.push_back(-k);
        }
        EXPECT_EQ(vars, c.vars);
        EXPECT_EQ(d.statement(c.ig)->kind, "ud");
        EXPECT_EQ(d.statement(c.ig)->tbn, c.update);
    }
    // Exactly the coefficients marked updated are updated.
    std::set<int> updated;
    for (const auto& u : d.updates) updated.insert(u.coef);
    // Comparing yes with yes and no with no catches both an update of an unmarked coefficient and
    // a marked one without an update. As there are 97 updates and 97 marked coefficients, equal
    // sets also mean that no coefficient is updated twice.
    for (const auto& c : d.coefs) EXPECT_EQ(updated.count(c.number) == 1, c.updated == 'y') << c.number;
}

// Stored submatrices: their number and order per group driver, and the
// seventeen equations made only of them.
TEST(BrantelDescription, StoredSubmatrices) {
    const auto& d = brantel_description();
    // The order of the rows is part of the check, because order[i] is compared with row i. The
    // counts add up to 92 stored submatrices.
    const std::vector<std::pair<std::string, int>> per_driver = {
        {"m00011", 20}, {"m00012", 6}, {"m00013", 14}, {"m00014", 19}, {"m00015", 18}, {"m00016", 9}, {"m00017", 6}};
    std::vector<std::string> order;
    // Runs of the same driver collapse into one entry. A driver that came back after another one
    // would be added a second time, so the size would no longer be seven and the assertion below
    // would stop the test.
    for (const auto& s : d.submatrices) {
        if (order.empty() || order.back() != s.driver) order.push_back(s.driver);
    }
    ASSERT_EQ(order.size(), per_driver.size()) << "drivers must follow one another";
    for (std::size_t i = 0; i < per_driver.size(); ++i) {
        EXPECT_EQ(order[i], per_driver[i].first);
        // Counting over the whole table is enough for the length of a run, as the checks on order
        // have shown that a driver's entries are contiguous.
        EXPECT_EQ(std::count_if(d.submatrices.begin(), d.submatrices.end(),
                                [&](const auto& s) { return s.driver == per_driver[i].first; }),
                  per_driver[i].second);
    }
    // Equations whose every submatrix is stored (the drivers call no routine for them).
    const std::set<std::string> only_stored = {"E_VCROPr",   "E_VCROPm",   "E_QCRPBIOF",   "E_QPC",
                                               "E_QCONS",    "E_VCONS",    "E_VNCRPFOODg", "E_VNCRPFEEDg",
                                               "E_QCROPw",   "E_QLANDr",   "E_QLANDw",     "E_QWATSRFw",
                                               "E_QWATGRDw", "E_QWATSGr",  "E_QYIELDrl",   "E_zQLABORm",
                                               "E_zQLABORr"};
    // Counts are kept by equation name, looked up from the one-based equation number. at() throws
    // if a submatrix refers to an equation outside the table.
    std::map<std::string, int> stored_count;
    for (const auto& s : d.submatrices) ++stored_count[d.equations.at(s.equation - 1).name];
    for (const std::string& e : only_stored) {
        // An equation without stored submatrices is created here with a count of 0 by operator[],
        // so the check fails with its name in the message. The threshold is at least two, not an
        // exact number.
        EXPECT_GE(stored_count[e], 2) << e;
        auto it = std::find_if(d.equations.begin(), d.equations.end(), [&](const auto& q) { return q.name == e; });
        // Must be fatal, because the next line dereferences the iterator.
        ASSERT_NE(it, d.equations.end()) << e;
        EXPECT_TRUE(it->args_known) << e;
    }
    // A set drops duplicates, so a name entered twice in the list above would show up here as a
    // smaller size.
    EXPECT_EQ(only_stored.size(), 17u);
    EXPECT_EQ(stored_count["E_QCROPw"], 3);
    EXPECT_EQ(stored_count["E_zQLABORr"], 2);
}

// ---------------------------------------------------------------------------
// Loader errors: each malformed text is refused with its line.

const char* kMinimal =
    "file 1 DATA origin=old form=h\n"
    "set 1 S from=list elements=a,b\n"
    "set 2 T from=list elements=a\n"
    "subset 1 small=2 big=1\n"
    "coef 1 X type=r args=1 computed=none\n"
    "stmt 1 kind=fl tbn=1\n"
    "stmt 2 kind=st tbn=1\n"
    "stmt 3 kind=st tbn=2\n"
    "stmt 4 kind=ss tbn=1\n"
    "stmt 5 kind=rd tbn=1 coefs=1\n"
    "read 1 coef=1 file=1 header=XX01\n";

// Each table entry of the minimal text has its statement: file, both sets, subset and read. That
// matters because the loader refuses a text whose entries lack theirs, as a malformed case below
// shows for a subset. Other tests append records to this text, so a new statement there must start
// at 6.
TEST(ModelDescriptionLoader, AcceptsAMinimalDescription) {
    // The added line checks two things: a comment may close the text, and a carriage return before
    // the line feed does no harm.
    ModelDescription d = tools::parse_model_description(std::string(kMinimal) + "# trailing comment\r\n", "mini");
    EXPECT_EQ(d.sets.size(), 2u);
    EXPECT_EQ(d.coef(1)->args, (std::vector<int>{1}));
    EXPECT_EQ(d.reads.at(0).header, "XX01");
    // Looking up a number past the end of a table gives null and does not throw; the text declares
    // two sets.
    EXPECT_EQ(d.set(3), nullptr);
}

// The leading -1 is a marker, not a coefficient number. It must survive parsing as the first
// entry, since the tests above use it to tell set formulas from coefficient formulas.
TEST(ModelDescriptionLoader, FormulaOfThePreliminaryPass) {
    ModelDescription d = tools::parse_model_description(
        std::string(kMinimal) + "stmt 6 kind=fm tbn=1 coefs=-1,1\n", "mini");
    EXPECT_EQ(d.statement(6)->coefs, (std::vector<int>{-1, 1}));
}

// Inside quotes, '#' starts no comment and '=' makes no key, and an empty quoted text counts as a
// value, so the tag has two entries. The range 1..3 expands to three statements that take the same
// keys, seen here on the last one.
TEST(ModelDescriptionLoader, QuotedTextsAndRanges) {
    ModelDescription d = tools::parse_model_description(
        "identity TAG \"a # b = c\" \"\"\nstmt 1..3 kind=dc postsim=y\nfact x 1 2\n", "q");
    EXPECT_EQ(d.identity.at("TAG"), (std::vector<std::string>{"a # b = c", ""}));
    ASSERT_EQ(d.statements.size(), 3u);
    EXPECT_EQ(d.statements[2].number, 3);
    EXPECT_EQ(d.statements[2].postsim, 'y');
}

// Two listed sets, the second within the first.
#define AB "set 1 A from=list elements=a,b\nset 2 B from=list elements=b\n"

TEST(ModelDescriptionLoader, RefusesMalformedTextsWithTheirLine) {
    // line is the one-based line the error must report, with blank and comment lines counted. A 0
    // marks errors that belong to no single line because they show once the whole text is read,
    // such as a subset without its statement. reason is just a fragment of the message.
    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    // Cases that start with AB have two set lines in front, so their first own line is 3. A text
    // should break one rule alone, or an earlier check may answer with another reason. Examples:
    // loops 2 to 4 and 3 to 5 cross, as neither contains the other; a range from 0 to 3 has size
    // 4, so bound=5 is refused; "GT0LE1GE0" has three conditions where two are the limit.
    const std::vector<Case> cases = {
        {"set 2 S from=list elements=a\n", 1, "out of order"},
        {"set 1 S from=list\n", 1, "needs elements="},
        {"set 1 S from=list elements=a,a\n", 1, "listed twice"},
        {"set 1 S from=nowhere\n", 1, "unknown value"},
        {"set 1 S from=list elements=a colour=red\n", 1, "unknown key 'colour'"},
        {"set 1 S from=list elements=a label=\"x\" label=\"y\"\n", 1, "given twice"},
        {"set 1 ABCDEFGHIJKLM from=list elements=a\n", 1, "longer than 12"},
        {"\n# c\nset 1 S from=list elements=a label=\"open\n", 3, "unterminated"},
        {"coef 1 X type=q args=- computed=all\n", 1, "one of the letters"},
        {"coef 1 X type=r args=1,x computed=all\n", 1, "not an integer"},
        {"coef 1 X type=r args=1,,2 computed=all\n", 1, "empty item"},
        {"coef 1 X type=r args=1,1,1,1,1,1,1,1 computed=all\n", 1, "more than 7"},
        {"coef 1 X type=r computed=all\n", 1, "missing key 'args'"},
        {"set 1 S from=list elements=a\ncoef 1 X type=r args=2 computed=all\n", 2, "set 2"},
        {"stmt 1 kind=abc\n", 1, "longer than 2"},
        {"stmt 1 kind=a\n", 1, "two letters"},
        {"stmt 3..1 kind=dc\n", 1, "backwards"},
        {"stmt 1 kind=rd tbn=1\n", 1, "does not exist"},
        {"var 1 X args=- stat=b\n", 1, "bseq="},
        {"var 1 X args=- stat=c bseq=1\n", 1, "bseq="},
        {"equation 1 E args=? stat=x\n", 1, "one of the letters"},
        {"var 1 X args=- stat=b bseq=3\n", 1, "missing equation"},
        {"set 1 S from=list elements=a\ncoef 1 M type=r args=1 computed=none domain=1 codomain=1\n", 2,
         "integer coefficient over its domain"},
        {"coef 1 M type=i args=- computed=none domain=1\n", 1, "both domain= and codomain="},
        {"bogus 1\n", 1, "unknown record word"},
        {"=x\n", 1, "record word"},
        {"identity T key=\n", 1, "has no value"},
        {"read 1 coef=1 file=1 header=TOOLONG\n", 1, "longer than 4"},
        {"submatrix m00011 2 eq=1 var=1\n", 1, "out of order"},
        {"set 1 S from=list elements=a\nset 2 T from=list elements=a\nsubset 1 small=2 big=1\n", 0,
         "not every ss entry"},
        // Loops, formulas, occurrences and stored-submatrix contents.
        {"stmt 1 kind=lp\n", 1, "belongs to no loop"},
        {"stmt 1 kind=lp tbn=1\n", 1, "takes its table number"},
        {"set 1 S from=list elements=a\nstmt 1 kind=st tbn=1\nstmt 2 kind=dc\nloop 1 L index=i set=1 begin=1 end=2\n",
         4, "not of kind lp"},
        {"set 1 S from=list elements=a\nstmt 1 kind=st tbn=1\nstmt 2..5 kind=lp\n"
         "loop 1 A index=i set=1 begin=2 end=4\nloop 2 B index=j set=1 begin=3 end=5\n",
         5, "overlap without nesting"},
        {"loop 1 L index=i set=1 begin=3 end=2\n", 1, "ends after it begins"},
        {"formula 1 init=y\n", 1, "no kind=fm statement"},
        {"formula 1 initfile=1 initheader=H\n", 1, "only goes with init=y"},
        {"stmt 1 kind=fm tbn=2\n", 1, "does not exist"},
        // Only a formula's first entry may be -1 (a formula of the
        // preliminary pass); other kinds list coefficient numbers only.
        {"stmt 1 kind=fm tbn=1 coefs=1,-1\n", 1, "except a first -1"},
        {"stmt 1 kind=fm tbn=1 coefs=-2\n", 1, "except a first -1"},
        {"stmt 1 kind=rd tbn=1 coefs=-1\n", 1, "is below 1"},
        {"occurs 1 vars=1\n", 1, "missing equation"},
        {"equation 1 E args=- stat=c\noccurs 1 vars=2\n", 2, "variable 2"},
        {"closure exogenous=1,1\n", 1, "listed twice"},
        {"equation 1 E args=- stat=c\noccurs 1 vars=2,2\n", 2, "listed twice"},
        {"set 1 S from=list elements=a\nvar 1 X args=1 stat=c\nequation 1 E args=- stat=c\noccurs 1 vars=1@1\n", 4,
         "fixes no argument"},
        {"equation 1 E args=- stat=c\noccurs 1 vars=1@x\n", 2, "not an integer"},
        {"var 1 X args=- stat=b bseq=1\nequation 1 E args=- stat=c\nclosure exogenous=2\n", 0, "variable 2"},
        {"var 1 X args=- stat=c bseq=1\n", 1, "bseq="},
        {"submatrix m00011 1 eq=1 var=? entry=rc const=1\n", 1, "needs its variable"},
        {"submatrix m00011 1 eq=1 var=1 const=1\n", 1, "needs entry="},
        {"submatrix m00011 1 eq=1 var=1 entry=rc\n", 1, "missing key 'const'"},
        {"set 1 S from=list elements=a\nvar 1 X args=1 stat=c\nequation 1 E args=1 stat=c\n"
         "submatrix m00011 1 eq=1 var=1 entry=rc const=2 vipos=1,1\n",
         4, "needs 1 positions"},
        {"set 1 S from=list elements=a\nvar 1 X args=1 stat=c\nequation 1 E args=1 stat=c\n"
         "submatrix m00011 1 eq=1 var=1 entry=rc const=2 vipos=5 further=-\n",
         4, "names no loop"},
        {"set 1 S from=list elements=a\nvar 1 X args=1 stat=c\nequation 1 E args=1 stat=c\n"
         "submatrix m00011 1 eq=1 var=1 type=rc const=2 vpos=6\n",
         4, "in turn"},
        {"submatrix m00011 1 eq=1 var=1 entry=rc type=rc const=2\n", 1, "are one key"},
        {"set 1 S from=list elements=a\nvar 1 X args=? stat=c\nequation 1 E args=1 stat=c\n"
         "submatrix m00011 1 eq=1 var=1 entry=rc const=2\n",
         4, "argument sets"},
        {"set 1 S from=list elements=a first=1\n", 1, "only go with type=i"},
        {"subset 1 small=1 big=2 file=1\n", 1, "both file= and header="},
        // Set expressions: operands declared before, an operand and an
        // operator in turn, brackets that match.
        {AB "set 3 E from=expression expr=\"A + C\"\n", 3, "set 'C', which is not declared before it"},
        {AB "set 3 E from=expression expr=\"A B\"\n", 3, "operator expected before set B"},
        {AB "set 3 E from=expression expr=\"A union - B\"\n", 3, "operand expected before '-'"},
        {AB "set 3 E from=expression expr=\"(A - B\"\n", 3, "'(' without its ')'"},
        {AB "set 3 E from=expression expr=\"A)\"\n", 3, "unexpected ')'"},
        {AB "set 3 E from=expression expr=\"A -\"\n", 3, "without its last operand"},
        {AB "set 3 E from=expression expr=\"A + 'abcdefghijklm'\"\n", 3, "1 to 12 characters"},
        {AB "set 3 E from=expression expr=\"A + 'x\"\n", 3, "unterminated single element"},
        {AB "set 3 E from=expression expr=\" \"\n", 3, "empty"},
        {AB "set 3 E from=expression\n", 3, "missing key 'expr'"},
        // Each origin with its own keys; operands declared before the set.
        {AB "set 3 E from=list elements=x expr=\"A\"\n", 3, "expr= only goes with from=expression"},
        {AB "set 3 E from=product factors=1\n", 3, "two sets"},
        {AB "set 3 E from=product factors=1,3\n", 3, "set 3, which is not declared before it"},
        {AB "set 3 E from=equal\n", 3, "needs equal="},
        {AB "set 3 E from=ranked ranks=1 order=up\n", 3, "one of rankcoef= and rankvar="},
        {AB "set 3 E from=ranked ranks=1 rankcoef=1 order=sideways\n", 3, "unknown value 'sideways'"},
        {AB "coef 1 V type=r args=2 computed=none\nset 3 E from=ranked ranks=1 rankcoef=1 order=up\n", 4,
         "not real over set 1 alone"},
        {AB "set 3 T from=range first=0 last=3 stem=t\n", 3, "needs type=i"},
        {AB "set 3 T from=range type=i first=0 last=3\n", 3, "needs first=, last= and stem="},
        {AB "set 3 T from=range type=i first=0 last=3 stem=t bound=5\n", 3, "must be its size 4"},
        {AB "coef 1 N type=r args=- computed=none\nset 3 T from=range type=i first=0 last=0 lastcoef=1 stem=t\n", 4,
         "not an integer"},
        {AB "set 3 T from=file file=1 header=T type=i\n", 3, "type=i only goes with from=list, range or equal"},
        {AB "set 3 T from=equal equal=1 sizecoef=1\n", 3, "sizecoef= only goes with"},
        // Subset kinds.
        {AB "subset 1 small=2 big=1 kind=x\n", 3, "must be one of the letters \"ensCf\""},
        {AB "subset 1 small=2 big=1 kind=n\n", 3, "kind=n goes with file="},
        {AB "subset 1 small=2 big=1 kind=f\n", 3, "must be the room= of its conditional small set"},
        {AB "subset 1 small=2 big=1 kind=C\n", 3, "needs a small set from=expression"},
        {AB "set 3 W from=condition big=1 room=1\nsubset 1 small=3 big=1 kind=e\n", 3,
         "must be small=3 big=1 kind=f"},
        // Mappings and reads by element names.
        {AB "coef 1 V type=r args=1 computed=none onto=y\n", 3, "onto= only goes with a set mapping"},
        // Required ranges: one or two conditions, each an operator and a number.
        {"coef 1 V type=r args=- computed=none range=\"EQ0\"\n", 1, "GE, GT, LE or LT"},
        {"coef 1 V type=r args=- computed=none range=\"ge0\"\n", 1, "GE, GT, LE or LT"},
        {"coef 1 V type=r args=- computed=none range=\"GE\"\n", 1, "a number of at most 20 characters after GE"},
        {"coef 1 V type=r args=- computed=none range=\"GEx\"\n", 1, "after GE, found 'x'"},
        {"coef 1 V type=r args=- computed=none range=\"GT0LE123456789012345678901\"\n", 1, "after LE"},
        {"coef 1 V type=r args=- computed=none range=\"GT0LE1GE0\"\n", 1, "one or two conditions"},
        {"coef 1 V type=r args=- computed=none range=\"\"\n", 1, "one or two conditions"},
        {AB "file 1 F origin=old form=h\ncoef 1 V type=r args=1 computed=none\n"
            "read 1 coef=1 file=1 header=VV byelements=y\nstmt 1 kind=rd tbn=1 coefs=1\n",
         5, "no set mapping"},
        // Writes and displays: what is written, where to, over which part.
        {AB "file 1 F origin=old form=h order=row\n", 3, "belong to a new text file"},
        {AB "file 1 F origin=new form=t order=abc\n", 3, "unknown value 'abc'"},
        {AB "file 1 F origin=new form=t\nwrite 1 coef=1 set=1 file=1\n", 4, "one of coef=, set= and columns="},
        {AB "file 1 F origin=new form=t\nwrite 1 set=1 var=y file=1\n", 4, "neither var= nor args="},
        {AB "file 1 F origin=new form=t\nwrite 1 coef=1 table=S file=1\n", 4, "table= goes with columns="},
        {AB "file 1 F origin=new form=t\nwrite 1 columns=- file=1\n", 4, "at least one column"},
        {AB "file 1 F origin=new form=t\nwrite 1 coef=1 args=1,2,3,4,5,6,7,8 file=1\n", 4, "more than 7 arguments"},
        {AB "file 1 F origin=new form=t\nwrite 1 coef=1 args=x@ file=1\n", 4, "not an integer"},
        {AB "file 1 F origin=new form=h\ncoef 1 V type=r args=1 computed=none\nwrite 1 coef=1 file=1\n", 5,
         "needs header="},
        {AB "file 1 F origin=new form=t\ncoef 1 V type=r args=1 computed=none\nwrite 1 coef=1 args=1,2 file=1\n",
         5, "gives 2 arguments for an array of 1"},
        {AB "file 1 F origin=new form=t\ncoef 1 V type=r args=2 computed=none\nwrite 1 coef=1 args=1 file=1\n", 5,
         "neither set 2 nor a subset of it"},
        {AB "file 1 F origin=new form=t\ncoef 1 V type=r args=1 computed=none\nwrite 1 coef=1 args=c@1 file=1\n",
         5, "element c is not a listed element of set A"},
        {AB "file 1 F origin=new form=t\ncoef 1 V type=r args=1 computed=none\n"
            "write 1 columns=+1 file=1\n",
         5, "a new text file of order sso or sse"},
        {AB "file 1 F origin=new form=t order=sse\ncoef 1 V type=r args=1 computed=none\n"
            "coef 2 W type=r args=1,2 computed=none\nwrite 1 columns=+1,+2 file=1\n",
         6, "as many arguments as the first"},
        {AB "file 1 F origin=new form=t order=sse\ncoef 1 V type=r args=1 computed=none\n"
            "coef 2 W type=r args=2 computed=none\nwrite 1 columns=+1,+2 file=1\n",
         6, "argument 1 of the table is not within set 2"},
        {AB "file 1 F origin=new form=g\nvar 1 x args=1 stat=c\nwrite 1 coef=1 var=y file=1\n", 5,
         "writes one coefficient, not a variable"},
        {AB "file 1 F origin=new form=g\nwrite 1 set=1 file=1\n", 4, "takes coefficients only"},
        {AB "file 1 F origin=new form=t\ncoef 1 V type=r args=1 computed=none\nwrite 1 coef=1 byelements=y file=1\n",
         5, "no set mapping"},
        {AB "coef 1 V type=r args=1 computed=none\ndisplay 1 coef=1 args=2,1\n", 4, "gives 2 arguments"},
        {AB "coef 1 V type=r args=1 computed=none\ndisplay 1 coef=1\nstmt 1..2 kind=st tbn=1\n"
            "stmt 3 kind=ds tbn=1 coefs=1,1\n",
         6, "must list coefs=1"},
        {AB "file 1 F origin=new form=t\ncoef 1 V type=r args=1 computed=none\nwrite 1 set=1 file=1\n"
            "stmt 1 kind=fl tbn=1\nstmt 2..3 kind=st tbn=1\nstmt 4 kind=wr tbn=1 coefs=1\n",
         8, "must list coefs=-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The try block sits inside the loop, so a text that is accepted or reported wrongly is
        // recorded and the remaining cases still run. An exception of an unrelated type is not
        // caught here and ends the test as a failure.
        try {
            tools::parse_model_description(c.text, "bad.desc");
            ADD_FAILURE() << "accepted";
        } catch (const tools::DescriptionError& e) {
            EXPECT_EQ(e.line(), c.line);
            // The message must open with the source name passed to the parser and the line, as in
            // "bad.desc:3: ". A line of 0 is written out in the same way.
            EXPECT_THAT(e.what(), testing::StartsWith("bad.desc:" + std::to_string(c.line) + ": "));
            EXPECT_THAT(e.what(), testing::HasSubstr(c.reason));
        }
    }
}

// The operators in any case of letters, blanks optional around the symbols,
// the singletons numbered in their order of appearance.
TEST(ModelDescriptionLoader, SetExpressionTextBecomesItsCodes) {
    // The C++ literal's double backslash is one backslash in the description, the operator between
    // B and 'y'. Set names match in any case too: a and b find sets A and B.
    const tools::ModelDescription d = tools::parse_model_description(
        AB "set 3 E from=expression expr=\"a INTERSECT B\\'y' Union('z'-b)\"\nstmt 1..3 kind=st tbn=1\n", "e.desc");
    const tools::DescSet& e = d.sets.at(2);
    // Read from left to right: a is 1, INTERSECT -4, B 2, the backslash -7, 'y' -21, Union -3, the
    // opening bracket -1, 'z' -22, the minus -6, b 2 and the closing bracket -2. Positive codes
    // are set numbers, and singleton n is -20 - n, so the codes stay in text order and brackets
    // are kept.
    EXPECT_EQ(e.codes, (std::vector<int>{1, -4, 2, -7, -21, -3, -1, -22, -6, 2, -2}));
    EXPECT_EQ(e.singletons, (std::vector<std::string>{"y", "z"}));
    // The text is kept as written, with its own case and spacing, beside the codes worked out from
    // it.
    EXPECT_EQ(e.expr, "a INTERSECT B\\'y' Union('z'-b)");
}

#undef AB

// A file that cannot be opened must raise the same exception type as a malformed text, so a caller
// needs one handler for both. The path in the message is what tells the user which file was meant.
TEST(ModelDescriptionLoader, MissingFileNamesThePath) {
    try {
        tools::load_model_description("/nonexistent/brantel.desc");
        ADD_FAILURE() << "accepted";
    } catch (const tools::DescriptionError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("/nonexistent/brantel.desc"));
    }
}

}  // namespace
