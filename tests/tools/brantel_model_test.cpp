// The Brantel model description checked against what the model's generated
// code and arrays fix: array shapes and types, variable and equation statuses,
// the statements the group drivers pass, subset parents, the stored
// submatrices, the variables of every condensed equation, and the closure of
// the condensed system with a structural-rank check of its left-hand side.
//
// Two kinds of data are still kept in comments marked "Pending format:" until
// the description format takes them: the fixed elements of the variables in
// the equations (items v@s) and the closure. The reader below takes the
// occurrences and the closure from such a comment or from a record of the same
// form, so the checks do not change when the records move.
#include "tools/model_description.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using tools::ModelDescription;

const std::string& desc_path() {
    static const std::string path = std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc";
    return path;
}

const ModelDescription& brantel() {
    static const ModelDescription d = tools::load_model_description(desc_path(), tools::statement_texts::as_written);
    return d;
}

// ---------------------------------------------------------------------------
// Records not yet in the format.

// One submatrix of an equation: a variable, and the one-element sets at whose
// element the variable's argument is fixed (one per term; empty: no fixing).
struct Item {
    int var = 0;
    std::vector<int> fixes;
};


struct Pending {
    std::map<int, std::vector<Item>> occurs;  // by equation
    std::vector<Item> exogenous;
    bool has_closure = false;
};

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep)) out.push_back(cur);
    return out;
}

std::vector<Item> items(const std::string& s) {
    std::vector<Item> out;
    for (const auto& w : split(s, ',')) {
        auto parts = split(w, '@');
        Item it;
        it.var = std::stoi(parts.at(0));
        for (std::size_t k = 1; k < parts.size(); ++k) it.fixes.push_back(std::stoi(parts[k]));
        out.push_back(it);
    }
    return out;
}

std::map<std::string, std::string> keys_of(const std::vector<std::string>& words) {
    std::map<std::string, std::string> kv;
    for (const auto& w : words) {
        auto eq = w.find('=');
        if (eq != std::string::npos) kv[w.substr(0, eq)] = w.substr(eq + 1);
    }
    return kv;
}

std::vector<std::string> words_of(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

const Pending& pending() {
    static const Pending p = [] {
        Pending out;
        std::ifstream in(desc_path());
        const std::string mark = "# Pending format:";
        for (std::string line; std::getline(in, line);) {
            std::string record = line;
            std::string extra;
            auto at = line.find(mark);
            if (at == 0) {
                record = line.substr(mark.size());
            } else if (at != std::string::npos) {
                record = line.substr(0, at);
                extra = line.substr(at + mark.size());
            } else if (auto hash = line.find('#'); hash != std::string::npos) {
                record = line.substr(0, hash);
            }
            auto words = words_of(record);
            if (words.empty()) continue;
            auto extra_words = words_of(extra);
            std::vector<std::string> all = words;
            all.insert(all.end(), extra_words.begin(), extra_words.end());
            auto kv = keys_of(all);
            if (words[0] == "occurs" && words.size() >= 3 && kv.count("vars")) {
                out.occurs[std::stoi(words[1])] = items(kv.at("vars"));
            } else if (words[0] == "closure") {
                out.exogenous = items(kv.at("exogenous"));
                out.has_closure = true;
            }
        }
        return out;
    }();
    return p;
}

std::vector<int> numbers_of_vars(const ModelDescription& d, const std::function<bool(const tools::DescVar&)>& pred) {
    std::vector<int> out;
    for (const auto& v : d.vars)
        if (pred(v)) out.push_back(v.number);
    return out;
}

// ---------------------------------------------------------------------------
// The model's arrays.

struct Shape {
    char type;
    std::vector<int> args;
    std::vector<int> numbers;
};

// Coefficient arrays by element type and argument sets (a coefficient over
// no set is one element; pctResults and postResults have the 11 result
// columns as their second extent).
const std::vector<Shape> coefficient_shapes = {
    {'i', {6}, {1, 41}},
    {'i', {11}, {42}},
    {'r', {1}, {31,  43,  44,  45,  49,  51,  52,  53,  58,  59,  67,  68,  71,  78,  79,  80,  81,
                82,  83,  84,  87,  88,  89,  90,  91,  92,  94,  95,  97,  98,  99,  101, 102, 104,
                105, 107, 114, 118, 120, 123, 124, 125, 132, 133, 134, 135, 136, 137, 148}},
    {'r', {6}, {13,  14,  26,  27,  28,  29,  40,  126, 127, 128, 129, 130, 131, 152, 153, 156, 157, 166, 167,
                168, 169, 171, 172, 173, 174, 176, 177, 178, 179, 180, 181, 182, 183, 188, 189, 190, 191}},
    {'r', {}, {57, 76, 77, 85, 86, 93, 96, 100, 103, 106, 108, 110, 111, 112, 115, 116, 117, 119, 121}},
    {'r', {11}, {46, 47, 48, 50, 138, 139, 140, 141, 142, 143, 144, 150, 151}},
    {'r', {14}, {73, 74}},
    {'r', {7}, {2}},
    {'r', {6, 7}, {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,
                   30, 32, 33, 34, 35, 36, 37, 38, 39, 145, 146, 158, 159, 160, 161, 162, 163, 164, 165, 170, 175}},
    {'r', {2, 1}, {54, 55, 56, 60, 63, 64, 65, 66}},
    {'r', {6, 11}, {184, 185, 186, 187, 193, 194}},
    {'r', {1, 7}, {109, 113, 122, 147}},
    {'r', {1, 14}, {70, 72, 75}},
    {'r', {2, 5}, {61, 62}},
    {'r', {6, 54}, {154, 155}},
    {'r', {11, 7}, {149}},
    {'r', {1, 3, 14}, {69}},
    {'r', {6, 11, 7}, {192}},
};

// Variable arrays by argument sets: the condensed and backsolved variables.
const std::vector<Shape> variable_shapes = {
    {'r', {1}, {60, 61, 62, 66, 67, 68, 69, 70, 75, 76, 80, 83, 84, 85, 86, 87,
                88, 89, 104, 106, 113, 117, 119, 122, 123, 130, 131, 132, 133, 134, 135, 145}},
    {'r', {}, {74, 81, 82, 105, 107, 109, 110, 111, 114, 115, 116, 118, 120}},
    {'r', {11}, {63, 64, 65, 136, 137, 138, 139, 140, 141, 147, 148}},
    {'r', {6}, {124, 125, 126, 127, 128, 129}},
    {'r', {6, 7}, {37, 38, 39, 40, 41, 43, 45, 46, 47, 59, 142, 143}},
    {'r', {2, 1}, {71, 72, 73, 77}},
    {'r', {1, 7}, {108, 112, 121, 144}},
    {'r', {1, 14}, {79}},
    {'r', {11, 7}, {146}},
    {'r', {1, 3, 14}, {78}},
};

// Coefficients with updated-value arrays.
const std::vector<int> updated_coefficients = {
    3,   4,   6,   7,   8,   9,   32,  33,  34,  35,  43,  44,  45,  46,  47,  48,  51,  52,  53,  54,
    55,  56,  57,  58,  59,  60,  69,  70,  71,  76,  77,  78,  79,  80,  81,  82,  83,  84,  91,  92,
    93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112,
    113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 126, 127, 128, 129, 130, 131, 132, 133,
    134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 145, 146, 147, 148, 149, 150, 151};

TEST(BrantelModel, CoefficientArraysAgreeWithTheDescription) {
    const auto& d = brantel();
    ASSERT_EQ(d.coefs.size(), 194u);
    std::set<int> seen;
    for (const auto& s : coefficient_shapes) {
        for (int n : s.numbers) {
            ASSERT_NE(d.coef(n), nullptr) << "coefficient " << n;
            EXPECT_EQ(d.coef(n)->type, s.type) << "coefficient " << n;
            EXPECT_EQ(d.coef(n)->args, s.args) << "coefficient " << n;
            EXPECT_TRUE(seen.insert(n).second) << "coefficient " << n << " listed twice";
        }
    }
    EXPECT_EQ(seen.size(), 194u);
    EXPECT_EQ(d.set(54)->elements.size(), 11u);  // the fixed second extent of 154 and 155

    std::vector<int> updated;
    for (const auto& c : d.coefs)
        if (c.updated == 'y') updated.push_back(c.number);
    EXPECT_EQ(updated, updated_coefficients);
    EXPECT_EQ(updated.size(), 97u);
}

TEST(BrantelModel, VariableArraysAreTheCondensedAndBacksolvedVariables) {
    const auto& d = brantel();
    ASSERT_EQ(d.vars.size(), 148u);
    std::set<int> with_array;
    for (const auto& s : variable_shapes) {
        for (int n : s.numbers) {
            ASSERT_NE(d.var(n), nullptr) << "variable " << n;
            EXPECT_TRUE(d.var(n)->args_known) << "variable " << n;
            EXPECT_EQ(d.var(n)->args, s.args) << "variable " << n;
            with_array.insert(n);
        }
    }
    EXPECT_EQ(with_array.size(), 85u);
    for (const auto& v : d.vars) {
        EXPECT_TRUE(v.args_known) << "variable " << v.number << " has no argument sets";
        const bool kept = v.stat == 'c' || v.stat == 'b';
        EXPECT_EQ(kept, with_array.count(v.number) == 1) << "variable " << v.number << " status " << v.stat;
        EXPECT_THAT(std::string(1, v.stat), testing::AnyOf("c", "b", "s", "o")) << "variable " << v.number;
    }
    // numcvc and numbvc: the condensed list, and the condensed list followed by
    // the backsolved variables.
    const auto condensed = numbers_of_vars(d, [](const tools::DescVar& v) { return v.stat == 'c'; });
    const auto backsolved = numbers_of_vars(d, [](const tools::DescVar& v) { return v.stat == 'b'; });
    EXPECT_EQ(condensed.size(), 68u);
    EXPECT_EQ(condensed.size() + backsolved.size(), 85u);
    // Condensed numbers of variables that the equation code uses.
    const std::vector<std::pair<int, int>> cvc = {{59, 1},  {60, 2},  {61, 3},  {63, 5},  {64, 6},  {67, 9},
                                                  {71, 13}, {73, 15}, {74, 16}, {78, 20}, {79, 21}, {80, 22},
                                                  {108, 36}};
    for (auto [v, k] : cvc) {
        ASSERT_LT(static_cast<std::size_t>(k - 1), condensed.size());
        EXPECT_EQ(condensed[k - 1], v) << "condensed variable " << k;
    }
    EXPECT_EQ(numbers_of_vars(d, [](const tools::DescVar& v) { return v.stat == 's'; }).size(), 22u);
    EXPECT_EQ(numbers_of_vars(d, [](const tools::DescVar& v) { return v.stat == 'o'; }).size(), 41u);
}

// Each backsolved variable comes from a backsolve equation over its own sets,
// each substituted variable from its own substitution equation.
TEST(BrantelModel, BacksolvedAndSubstitutedVariablesHaveTheirEquations) {
    const auto& d = brantel();
    ASSERT_EQ(d.equations.size(), 104u);
    std::map<char, int> eq_stats;
    for (const auto& e : d.equations) {
        EXPECT_TRUE(e.args_known) << "equation " << e.number;
        ++eq_stats[e.stat];
    }
    EXPECT_EQ(eq_stats['c'], 65);
    EXPECT_EQ(eq_stats['b'], 17);
    EXPECT_EQ(eq_stats['e'], 22);

    std::set<int> b_used;
    for (const auto& v : d.vars) {
        if (v.stat != 'b') continue;
        const auto& e = d.equations.at(v.bseq - 1);
        EXPECT_EQ(e.stat, 'b') << v.name;
        EXPECT_EQ(e.args, v.args) << v.name;
        EXPECT_TRUE(b_used.insert(v.bseq).second) << v.name;
    }
    EXPECT_EQ(b_used.size(), 17u);

    std::set<int> e_used;
    for (const auto& v : d.vars) {
        if (v.stat != 's') continue;
        ASSERT_NE(v.bseq, 0) << v.name << " names no substitution equation";
        const auto& e = d.equations.at(v.bseq - 1);
        EXPECT_EQ(e.stat, 'e') << v.name;
        EXPECT_EQ(e.args, v.args) << v.name;
        EXPECT_TRUE(e_used.insert(v.bseq).second) << v.name;
    }
    EXPECT_EQ(e_used.size(), 22u);
}

// ---------------------------------------------------------------------------
// Statements the group drivers and equation code pass by number.

TEST(BrantelModel, StatementKindsAtTheNumbersTheCodePasses) {
    const auto& d = brantel();
    auto kind_at = [&](int ig) { return d.statement(ig) ? d.statement(ig)->kind : std::string("missing"); };
    // SET and SUBSET statements of groups 1 to 3 and 8; groups 6 to 8 pass
    // the region sets in blocks of five (set, subset, set, set formula or
    // further set, subset).
    std::vector<int> sets = {4, 5, 6, 8, 10, 11, 12, 13, 18, 21, 198, 270, 272, 284, 301, 304, 310, 314, 318, 777};
    std::vector<int> subsets = {7, 9, 14, 19, 22, 271, 273, 302, 305, 311, 313, 315, 317, 319, 321};
    std::vector<int> set_formulas;
    for (int k = 0; k < 17; ++k) {
        const int b = 687 + 5 * k;
        sets.insert(sets.end(), {b, b + 2});
        subsets.insert(subsets.end(), {b + 1, b + 4});
        set_formulas.push_back(b + 3);
    }
    const std::vector<int> data_actions = {16,  79,  80,  81,  82,  83,  84,  123, 124, 125, 126, 127, 128,
                                           129, 152, 153, 154, 166, 167, 168, 200, 202, 217, 218, 234, 237,
                                           240, 246, 249, 258, 261, 266, 268, 286, 288, 291, 294, 359, 360,
                                           361, 362, 363, 364, 612, 613, 669, 670, 774, 775, 804, 805,
                                           980, 981, 982, 983, 984, 985, 986, 987};
    EXPECT_EQ(sets.size(), 54u);
    EXPECT_EQ(subsets.size(), 49u);
    for (int ig : sets) EXPECT_EQ(kind_at(ig), "st") << "statement " << ig;
    for (int ig : subsets) EXPECT_EQ(kind_at(ig), "ss") << "statement " << ig;
    for (int ig : set_formulas) {
        EXPECT_EQ(kind_at(ig), "fm") << "statement " << ig;
        EXPECT_EQ(d.statement(ig)->coefs.front(), -1) << "statement " << ig;
    }
    for (int ig : data_actions) EXPECT_THAT(kind_at(ig), testing::AnyOf("rd", "wr", "ds")) << "statement " << ig;
    EXPECT_EQ(kind_at(804), "wr");
    EXPECT_EQ(kind_at(805), "wr");
    // The displays and writes before the simulation follow every statement
    // that the generated code numbers, with the FILE statements of their
    // files before them.
    for (int ig = 977; ig <= 979; ++ig) EXPECT_EQ(kind_at(ig), "fl") << "statement " << ig;
    for (int ig = 980; ig <= 983; ++ig) EXPECT_EQ(kind_at(ig), "ds") << "statement " << ig;
    for (int ig = 984; ig <= 987; ++ig) EXPECT_EQ(kind_at(ig), "wr") << "statement " << ig;
    EXPECT_EQ(d.statements.size(), 987u);
    // Sets and subsets are numbered in the order of their statements.
    auto tbns = [&](const std::vector<int>& igs) {
        std::vector<int> sorted = igs, out;
        std::sort(sorted.begin(), sorted.end());
        for (int ig : sorted) out.push_back(d.statement(ig)->tbn);
        return out;
    };
    std::vector<int> one_to_54(54);
    std::iota(one_to_54.begin(), one_to_54.end(), 1);
    EXPECT_EQ(tbns(sets), one_to_54);

    // Equations of the generated submatrix code: equation number, statement
    // number.
    const std::vector<std::pair<int, int>> equations = {
        {27, 226}, {28, 227}, {30, 229}, {37, 312}, {38, 316}, {39, 320}, {40, 322}, {41, 323}, {42, 326},
        {43, 327}, {44, 328}, {45, 332}, {46, 336}, {47, 340}, {54, 422}, {55, 426}, {56, 430}, {57, 434},
        {58, 435}, {59, 436}, {60, 437}, {61, 438}, {62, 439}, {63, 440}, {64, 518}, {65, 520}, {66, 522},
        {68, 536}, {70, 540}, {71, 542}, {73, 550}, {75, 558}, {78, 570}, {83, 619}, {84, 621}, {85, 623},
        {86, 625}, {87, 627}, {88, 629}, {92, 637}, {93, 639}, {94, 641}, {95, 643}, {96, 645}, {97, 647},
        {99, 673}, {101, 678}, {102, 680}};
    for (auto [e, ig] : equations) {
        EXPECT_EQ(kind_at(ig), "eq") << "statement " << ig;
        if (d.statement(ig)) {
            EXPECT_EQ(d.statement(ig)->tbn, e) << "statement " << ig;
        }
    }
    // Every equation has exactly one statement, in equation order.
    std::vector<int> eq_tbns;
    for (const auto& s : d.statements)
        if (s.kind == "eq") eq_tbns.push_back(s.tbn);
    std::vector<int> one_to_104(104);
    std::iota(one_to_104.begin(), one_to_104.end(), 1);
    EXPECT_EQ(eq_tbns, one_to_104);
}

TEST(BrantelModel, ElementSubsetsAndTheirParents) {
    const auto& d = brantel();
    ASSERT_EQ(d.subsets.size(), 49u);
    // Subsets whose first element the code reads, with the set it is taken in.
    const std::vector<std::pair<int, int>> parents = {{4, 7},  {5, 7},  {6, 5},  {7, 5},  {8, 14}, {9, 14},
                                                      {10, 3}, {11, 2}, {12, 3}, {13, 2}, {14, 3}, {15, 2}};
    for (auto [k, parent] : parents) {
        EXPECT_EQ(d.subset(k)->big, parent) << "subset " << k;
        EXPECT_EQ(d.set(d.subset(k)->small)->elements.size(), 1u) << "subset " << k;
    }
    // Elements the equations name: e10/e11 the direct use of crops, e12/e13
    // livestock, e14/e15 processed food, e4 irrigated and e5 rainfed land,
    // e8 local and e9 global markets.
    auto element = [&](int k) { return d.set(d.subset(k)->small)->elements.at(0); };
    EXPECT_EQ(element(10), element(11));
    EXPECT_EQ(element(12), element(13));
    EXPECT_EQ(element(14), element(15));
    EXPECT_NE(element(10), element(12));
    EXPECT_NE(element(12), element(14));
    EXPECT_NE(element(4), element(5));
    EXPECT_NE(element(8), element(9));
    // Region k (0 to 16): subset 16+2k holds the flags of its set by
    // condition over the grid cells, subset 17+2k its one region.
    for (int k = 0; k < 17; ++k) {
        const auto& flags = *d.subset(16 + 2 * k);
        const auto& region = *d.subset(17 + 2 * k);
        EXPECT_EQ(flags.big, 6) << "region " << k;
        EXPECT_EQ(d.set(flags.small)->from, "condition") << "region " << k;
        EXPECT_EQ(d.set(flags.small)->room, 16 + 2 * k) << "region " << k;
        EXPECT_EQ(region.big, 1) << "region " << k;
        ASSERT_EQ(d.set(region.small)->elements.size(), 1u);
        EXPECT_EQ(d.set(region.small)->elements[0], d.set(1)->elements.at(k)) << "region " << k;
    }
}

// ---------------------------------------------------------------------------
// Stored submatrices and the variables of the condensed equations.

// The equations of each driver's kycsm2w calls, in call order.
const std::map<std::string, std::vector<int>> stored_by_driver = {
    {"m00011", {27, 30, 31, 31, 31, 32, 32, 32, 33, 33, 33, 34, 34, 34, 35, 35, 35, 36, 36, 36}},
    {"m00012", {41, 42, 43, 45, 46, 47}},
    {"m00013", {52, 52, 52, 53, 53, 53, 54, 55, 56, 57, 58, 59, 59, 60}},
    {"m00014", {61, 61, 62, 63, 64, 65, 66, 67, 67, 67, 68, 69, 69, 70, 71, 72, 72, 72, 73}},
    {"m00015", {74, 74, 75, 76, 76, 77, 77, 77, 78, 78, 79, 79, 79, 83, 84, 85, 86, 87}},
    {"m00016", {88, 92, 93, 94, 95, 96, 97, 99, 99}},
    {"m00017", {101, 102, 103, 103, 104, 104}},
};

// Variables of the generated submatrix routines, equation by equation.
const std::map<int, std::vector<int>> generated_vars = {
    {27, {63}},
    {28, {59, 63, 64}},
    {30, {60, 61, 63}},
    {37, {71, 73, 74, 78, 80}},
    {38, {67, 73, 74, 78, 80}},
    {39, {68, 73, 74, 78, 80}},
    {40, {73, 74, 80}},
    {41, {60, 61, 74, 80}},
    {42, {74, 80}},
    {43, {78, 79}},
    {44, {78, 79}},
    {45, {60, 62}},
    {46, {71, 72}},
    {47, {78, 79}},
    {54, {67, 72, 73, 84, 88}},
    {55, {72, 104}},
    {56, {68, 72, 73, 85, 89}},
    {57, {72, 106}},
    {58, {71, 73}},
    {59, {71, 73}},
    {60, {71, 73}},
    {61, {71, 73}},
    {62, {73}},
    {63, {73}},
    {64, {59, 63, 64}},
    {65, {108}},
    {66, {108}},
    {68, {59, 63, 64}},
    {70, {112}},
    {71, {112}},
    {73, {59, 63, 64}},
    {75, {59, 63, 64}},
    {78, {108}},
    {83, {59, 63, 64}},
    {84, {59, 63, 64}},
    {85, {59, 63, 64}},
    {86, {59, 63, 64}},
    {87, {59, 63, 64}},
    {88, {59, 63, 64}},
    {92, {59, 63, 64}},
    {93, {59, 63, 64}},
    {94, {59, 63, 64}},
    {95, {59, 63, 64}},
    {96, {59, 63, 64}},
    {97, {59, 63, 64}},
    {99, {63, 64}},
    {101, {59, 63, 64}},
    {102, {59, 63, 64}},
};

// The equations made only of stored submatrices.
const std::set<int> stored_only = {31, 32, 33, 34, 35, 36, 52, 53, 67, 69, 72, 74, 76, 77, 79, 103, 104};

TEST(BrantelModel, StoredSubmatricesFollowTheDriversCalls) {
    const auto& d = brantel();
    ASSERT_EQ(d.submatrices.size(), 92u);
    std::map<std::string, std::vector<int>> got;
    for (const auto& s : d.submatrices) {
        EXPECT_EQ(s.order, static_cast<int>(got[s.driver].size()) + 1) << s.driver;
        got[s.driver].push_back(s.equation);
    }
    EXPECT_EQ(got, stored_by_driver);
    std::set<int> stored_eqs;
    for (const auto& s : d.submatrices) stored_eqs.insert(s.equation);
    for (int e : stored_only) EXPECT_TRUE(stored_eqs.count(e)) << "equation " << e;
    // Six condensed equations have generated routines only.
    std::set<int> condensed;
    for (const auto& e : d.equations)
        if (e.stat == 'c' && !stored_eqs.count(e.number)) condensed.insert(e.number);
    EXPECT_EQ(condensed, (std::set<int>{28, 37, 38, 39, 40, 44}));
}

// The entries of every stored submatrix fit its equation, variable and
// coefficient: positions name loops of the equation's sets (same set) or the
// variable's further sets (numbered 5 on, in order), or a valid element.
TEST(BrantelModel, StoredSubmatrixEntriesFitTheirEquationAndVariable) {
    const auto& d = brantel();
    for (const auto& s : d.submatrices) {
        SCOPED_TRACE(s.driver + " " + std::to_string(s.order));
        ASSERT_NE(s.variable, 0);
        const auto* v = d.var(s.variable);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->stat, 'c');
        const auto& eq = d.equations.at(s.equation - 1);
        EXPECT_EQ(eq.stat, 'c');
        EXPECT_THAT(std::string(1, s.sign), testing::AnyOf("+", "-"));
        ASSERT_THAT(s.entry, testing::AnyOf("cf", "rc")) << "no entries recorded";
        ASSERT_LE(eq.args.size(), 4u);

        std::vector<int> further;  // sets of loops 5 on
        auto check_positions = [&](const std::vector<int>& pos, const std::vector<int>& arg_sets,
                                   const char* what) {
            ASSERT_EQ(pos.size(), arg_sets.size()) << what;
            for (std::size_t k = 0; k < pos.size(); ++k) {
                const int p = pos[k];
                const int set = arg_sets[k];
                if (p < 0) {
                    const auto& st = *d.set(set);
                    if (st.from == "list") {
                        EXPECT_LE(-p, static_cast<int>(st.elements.size())) << what;
                    }
                } else if (p >= 1 && p <= 4) {
                    ASSERT_LE(static_cast<std::size_t>(p), eq.args.size()) << what;
                    EXPECT_EQ(eq.args[p - 1], set) << what << " argument " << k + 1;
                } else {
                    ASSERT_GE(p, 5) << what;
                    ASSERT_LE(p, 8) << what;
                    const std::size_t m = p - 5;
                    ASSERT_LE(m, further.size()) << what << ": further loops must be numbered in order";
                    if (m == further.size()) further.push_back(set);
                    EXPECT_EQ(further[m], set) << what << " argument " << k + 1;
                }
            }
        };
        check_positions(s.vipos, v->args, "variable");
        if (s.entry == "cf") {
            ASSERT_NE(d.coef(s.coef), nullptr);
            EXPECT_THAT(std::string(1, d.coef(s.coef)->type), testing::AnyOf("r", "i"));
            check_positions(s.cipos, d.coef(s.coef)->args, "coefficient");
        } else {
            EXPECT_FALSE(s.constant.empty());
            EXPECT_LE(s.constant.size(), 20u);
            EXPECT_NO_THROW((void)std::stod(s.constant));
        }
        // The further sets are exactly those the positions loop over, and no
        // further set is one of the equation's.
        EXPECT_EQ(s.further, further);
        for (int f : s.further) EXPECT_EQ(std::count(eq.args.begin(), eq.args.end(), f), 0);
        EXPECT_LE(eq.args.size() + further.size(), 8u);
    }
}

TEST(BrantelModel, EveryCondensedEquationListsTheVariablesOfItsSubmatrices) {
    const auto& d = brantel();
    const auto& occ = pending().occurs;
    std::map<int, std::vector<int>> stored_vars;
    for (const auto& s : d.submatrices) stored_vars[s.equation].push_back(s.variable);
    // The loaded occurrence records hold the same variables as the items.
    EXPECT_EQ(d.occurs.size(), occ.size());
    for (const auto& o : d.occurs) {
        std::vector<int> vars;
        for (const auto& item : occ.at(o.equation)) vars.push_back(item.var);
        EXPECT_EQ(o.vars, vars) << "equation " << o.equation;
    }
    for (const auto& e : d.equations) {
        if (e.stat != 'c') {
            EXPECT_EQ(occ.count(e.number), 0u) << "equation " << e.number;
            continue;
        }
        SCOPED_TRACE("equation " + std::to_string(e.number));
        auto it = occ.find(e.number);
        ASSERT_NE(it, occ.end());
        std::multiset<int> listed, expected;
        for (const auto& item : it->second) {
            listed.insert(item.var);
            ASSERT_NE(d.var(item.var), nullptr);
            EXPECT_EQ(d.var(item.var)->stat, 'c');
            for (int fix : item.fixes) {
                // The fixing set has one element and is a subset of one of the
                // variable's argument sets.
                ASSERT_NE(d.set(fix), nullptr);
                EXPECT_EQ(d.set(fix)->elements.size(), 1u);
                bool parent = false;
                for (const auto& ss : d.subsets) {
                    if (ss.small != fix) continue;
                    const auto& a = d.var(item.var)->args;
                    parent = parent || std::find(a.begin(), a.end(), ss.big) != a.end();
                }
                EXPECT_TRUE(parent) << "variable " << item.var << " at set " << fix;
            }
        }
        if (auto g = generated_vars.find(e.number); g != generated_vars.end())
            expected.insert(g->second.begin(), g->second.end());
        if (auto s = stored_vars.find(e.number); s != stored_vars.end())
            expected.insert(s->second.begin(), s->second.end());
        EXPECT_EQ(listed, expected);
    }
}

// ---------------------------------------------------------------------------
// Closure and structural rank of the condensed system.

// Sizes and mappings for the sets read from files: n6 grid cells, n11
// markets; markets go round the 17 regions, grid cells round the markets.
struct Sizes {
    int n6, n11;
};

class CondensedSystem {
public:
    CondensedSystem(const ModelDescription& d, Sizes z) : d_(d), z_(z) {
        for (int g = 1; g <= z.n6; ++g) map_gm_.push_back((g - 1) % z.n11 + 1);
        for (int m = 1; m <= z.n11; ++m) map_mr_.push_back((m - 1) % size(1) + 1);
        int col = 0;
        for (const auto& v : d.vars) {
            if (v.stat != 'c') continue;
            col_base_[v.number] = col;
            col += components(v.args);
        }
        columns_ = col;
        int row = 0;
        for (const auto& e : d.equations) {
            if (e.stat != 'c') continue;
            row_base_[e.number] = row;
            row += components(e.args);
        }
        rows_ = row;
    }

    int size(int set) const {
        if (set == 6) return z_.n6;
        if (set == 11) return z_.n11;
        return static_cast<int>(d_.set(set)->elements.size());
    }
    int components(const std::vector<int>& args) const {
        int n = 1;
        for (int s : args) n *= size(s);
        return n;
    }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // Position (1-based) in its parent set `big` of the element of the
    // one-element set `fix`.
    int element_in(int fix, int big) const {
        const auto& names = d_.set(big)->elements;
        auto it = std::find(names.begin(), names.end(), d_.set(fix)->elements.at(0));
        return it == names.end() ? 0 : static_cast<int>(it - names.begin()) + 1;
    }

    // Columns (0-based, over the whole condensed vector) of a variable's
    // components in one row of an equation: the variable's arguments follow
    // the row's indices over the same set, the mappings grid cell to market to
    // region, or a fixed element; an argument with none of these runs over
    // its whole set.
    std::set<int> items_columns(const std::vector<int>& eq_args, const std::vector<int>& row, const Item& item) const {
        const auto& v = *d_.var(item.var);
        std::set<int> out;
        std::vector<int> fixes = item.fixes;
        if (fixes.empty()) fixes.push_back(0);
        for (int fix : fixes) {
            std::vector<std::vector<int>> choices;
            for (int s : v.args) {
                std::vector<int> c;
                auto in_eq = [&](int set) {
                    auto it = std::find(eq_args.begin(), eq_args.end(), set);
                    return it == eq_args.end() ? -1 : static_cast<int>(it - eq_args.begin());
                };
                bool fixed_here = false;
                if (fix != 0) {
                    for (const auto& ss : d_.subsets)
                        fixed_here = fixed_here || (ss.small == fix && ss.big == s);
                }
                if (fixed_here) {
                    c.push_back(element_in(fix, s));
                } else if (in_eq(s) >= 0) {
                    c.push_back(row[in_eq(s)]);
                } else if (s == 6 && in_eq(11) >= 0) {
                    for (int g = 1; g <= z_.n6; ++g)
                        if (map_gm_[g - 1] == row[in_eq(11)]) c.push_back(g);
                } else if (s == 6 && in_eq(1) >= 0) {
                    for (int g = 1; g <= z_.n6; ++g)
                        if (map_mr_[map_gm_[g - 1] - 1] == row[in_eq(1)]) c.push_back(g);
                } else if (s == 11 && in_eq(1) >= 0) {
                    for (int m = 1; m <= z_.n11; ++m)
                        if (map_mr_[m - 1] == row[in_eq(1)]) c.push_back(m);
                } else if (s == 1 && in_eq(11) >= 0) {
                    c.push_back(map_mr_[row[in_eq(11)] - 1]);
                } else {
                    for (int k = 1; k <= size(s); ++k) c.push_back(k);
                }
                choices.push_back(c);
            }
            // Every combination, column-major (first argument fastest).
            std::vector<std::size_t> at(choices.size(), 0);
            bool empty = std::any_of(choices.begin(), choices.end(), [](const auto& c) { return c.empty(); });
            while (!empty) {
                int col = 0, stride = 1;
                for (std::size_t k = 0; k < choices.size(); ++k) {
                    col += (choices[k][at[k]] - 1) * stride;
                    stride *= size(v.args[k]);
                }
                out.insert(col_base_.at(item.var) + col);
                std::size_t k = 0;
                while (k < at.size() && ++at[k] == choices[k].size()) at[k++] = 0;
                if (k == at.size()) break;
            }
        }
        return out;
    }

    // Exogenous columns of the closure.
    std::set<int> exogenous(const std::vector<Item>& items) const {
        std::set<int> out;
        for (const auto& item : items) {
            const auto& v = *d_.var(item.var);
            // A closure item is the variable's components, or those at the
            // elements of its fixing set (which may hold several elements).
            const int n = components(v.args);
            for (int c = 0; c < n; ++c) {
                int rest = c;
                bool keep = true;
                for (std::size_t k = 0; k < v.args.size(); ++k) {
                    const int i = rest % size(v.args[k]) + 1;
                    rest /= size(v.args[k]);
                    for (int fix : item.fixes) {
                        bool parent = false;
                        for (const auto& ss : d_.subsets) parent = parent || (ss.small == fix && ss.big == v.args[k]);
                        if (!parent) continue;
                        const auto& fe = d_.set(fix)->elements;
                        keep = keep && std::find(fe.begin(), fe.end(), d_.set(v.args[k])->elements.at(i - 1)) != fe.end();
                    }
                }
                if (keep) out.insert(col_base_.at(item.var) + c);
            }
        }
        return out;
    }

    // Rows of the condensed LHS, each with the columns it touches.
    std::vector<std::set<int>> pattern(const std::map<int, std::vector<Item>>& occurs) const {
        std::vector<std::set<int>> rows(rows_);
        for (const auto& e : d_.equations) {
            if (e.stat != 'c') continue;
            const int n = components(e.args);
            for (int r = 0; r < n; ++r) {
                std::vector<int> idx;
                int rest = r;
                for (int s : e.args) {
                    idx.push_back(rest % size(s) + 1);
                    rest /= size(s);
                }
                for (const auto& item : occurs.at(e.number)) {
                    auto cols = items_columns(e.args, idx, item);
                    rows[row_base_.at(e.number) + r].insert(cols.begin(), cols.end());
                }
            }
        }
        return rows;
    }

private:
    const ModelDescription& d_;
    Sizes z_;
    std::vector<int> map_gm_, map_mr_;
    std::map<int, int> col_base_, row_base_;
    int columns_ = 0, rows_ = 0;
};

// Size of a maximum matching between rows and the allowed columns (augmenting
// paths, iterative).
int maximum_matching(const std::vector<std::set<int>>& rows, const std::set<int>& excluded, int ncols) {
    std::vector<std::vector<int>> adj(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c : rows[r])
            if (!excluded.count(c)) adj[r].push_back(c);
    std::vector<int> row_of(ncols, -1);
    int matched = 0;
    for (std::size_t start = 0; start < rows.size(); ++start) {
        std::vector<int> visited_stamp(ncols, 0);
        std::vector<int> parent_col(rows.size(), -1);  // column through which a row was reached
        std::vector<int> from_row(ncols, -1);
        std::vector<int> queue = {static_cast<int>(start)};
        int found = -1;
        for (std::size_t q = 0; q < queue.size() && found < 0; ++q) {
            const int r = queue[q];
            for (int c : adj[r]) {
                if (visited_stamp[c]) continue;
                visited_stamp[c] = 1;
                from_row[c] = r;
                if (row_of[c] < 0) {
                    found = c;
                    break;
                }
                parent_col[row_of[c]] = c;
                queue.push_back(row_of[c]);
            }
        }
        if (found < 0) continue;
        for (int c = found; c >= 0;) {
            const int r = from_row[c];
            const int prev = parent_col[r];
            row_of[c] = r;
            c = prev;
        }
        ++matched;
    }
    return matched;
}

TEST(BrantelModel, MatchingFindsStructuralRankDeficiency) {
    // Two rows that touch only one column, a third row free: rank 2 of 3.
    std::vector<std::set<int>> rows = {{0}, {0}, {1, 2}};
    EXPECT_EQ(maximum_matching(rows, {}, 3), 2);
    // An augmenting path through an earlier match: rank 3.
    rows = {{0, 1}, {0}, {1, 2}};
    EXPECT_EQ(maximum_matching(rows, {}, 3), 3);
    EXPECT_EQ(maximum_matching(rows, {2}, 3), 2);
}

TEST(BrantelModel, ClosureCountsAndStructuralRankOfTheCondensedSystem) {
    const auto& d = brantel();
    const auto& p = pending();
    ASSERT_TRUE(p.has_closure);
    for (Sizes z : {Sizes{17, 17}, Sizes{45, 20}, Sizes{61, 23}}) {
        SCOPED_TRACE("grid cells " + std::to_string(z.n6) + ", markets " + std::to_string(z.n11));
        CondensedSystem sys(d, z);
        const auto exo = sys.exogenous(p.exogenous);
        // Exogenous components = condensed variable columns - condensed rows.
        EXPECT_EQ(static_cast<int>(exo.size()), sys.columns() - sys.rows());
        // Under the closure the condensed LHS is structurally nonsingular:
        // every row is matched to its own endogenous column.
        const auto rows = sys.pattern(p.occurs);
        EXPECT_EQ(maximum_matching(rows, exo, sys.columns()), sys.rows());
        // A closure with the same count that holds the local crop prices
        // instead of the non-food prices fixed leaves the local market
        // equations without a variable of their own, one row per region.
        auto wrong = p.exogenous;
        for (auto& item : wrong)
            if (item.var == 73) item = Item{80, {}};
        const auto wrong_exo = sys.exogenous(wrong);
        ASSERT_EQ(wrong_exo.size(), exo.size());
        EXPECT_EQ(maximum_matching(rows, wrong_exo, sys.columns()), sys.rows() - 17);
    }
}

}  // namespace
