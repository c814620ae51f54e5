// Every statement text of the Brantel and toy descriptions comes back from
// its token cells through the text rebuild that the arithmetic error report
// shows the user, equal to the text as written up to blanks, the case of
// letters and the shape of brackets, and compiles as that report compiles it.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "extra_statements/compiler/compiler.h"
#include "extra_statements/compiler/compiler_support.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/compiler/stacks.h"
#include "tests/base/run_capture.h"
#include "tests/support/name_tables.h"
#include "tests/support/sanitizer_build.h"
#include "tools/model_description.h"

namespace {

// The text up to blanks, the case of letters and the shape of brackets (the
// rebuild shows them as { [ ( by depth).
std::string normalised(const std::string& s) {
    std::string out;
    for (char ch : s) {
        if (std::isspace(static_cast<unsigned char>(ch))) continue;
        if (ch == '{' || ch == '[') ch = '(';
        if (ch == '}' || ch == ']') ch = ')';
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return out;
}

// Each description is loaded once for all the tests (Brantel's texts are
// long).
const tools::ModelDescription& loaded(const std::string& path) {
    static std::map<std::string, tools::ModelDescription> cache;
    auto it = cache.find(path);
    if (it == cache.end()) it = cache.emplace(path, tools::load_model_description(path)).first;
    return it->second;
}

// A sanitizer build runs the text rebuild and the compiler many times
// slower: there the statements of more than this many cells (Brantel's
// condensed formulas, backsolves and submatrices) are left to the other
// builds, which go through every statement.
constexpr std::size_t kSanitizedCells = 4000;
bool checked_in_this_build(const tools::DescText& t) {
    return !test_support::sanitizer_build || t.cells.size() <= kSanitizedCells;
}

void expect_round_trip(const std::string& path) {
    const tools::ModelDescription& d = loaded(path);
    const test_support::name_tables tables(d);
    const extra_statements::model_names names = tables.names();
    for (const tools::DescText& t : d.texts) {
        if (!checked_in_this_build(t)) continue;
        std::string errmes;
        const run_capture::Captured out = run_capture::capture([&] {
            extra_statements::fhcndm2("kyjw", 0, static_cast<int>(t.cells.size()), t.cells, 1,
                                      static_cast<int>(t.cells.size()), "TER", 0, names, errmes);
        });
        ASSERT_FALSE(out.end.has_value()) << path << " " << tools::text_header_name(t) << ": " << out.end->message;
        std::string shown;
        for (const std::string& line : out.terminal) shown += line;
        EXPECT_EQ(normalised(shown), normalised(t.text)) << path << " " << tools::text_header_name(t);
        EXPECT_EQ(errmes.rfind("W-", 0), std::string::npos) << tools::text_header_name(t) << ": " << errmes;
    }
}

class TextRoundTrip : public run_capture::RunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TextRoundTrip, EveryTextComesBackFromItsCells) {
    expect_round_trip(std::string(BRANTEL_SOURCE_DIR) + "/" + GetParam());
}

// The header names of the statements that need a text: every formula that
// computes a coefficient, every update and every backsolved variable (from
// its equation). Submatrices are not listed: the description does not say
// which of them the model's code computes in routines of its own (the others
// come from statement records and never reach the report), so the tests of
// the model's submatrix routines check their headers. A toy description
// gives a text for every submatrix of its occurs records.
std::set<std::string> statements_needing_texts(const tools::ModelDescription& d) {
    std::set<std::string> out;
    auto name = [](const char* kind, int first, int second) {
        tools::DescText t;
        t.kind = kind;
        t.first = first;
        t.second = second;
        return tools::text_header_name(t);
    };
    for (const tools::DescStatement& s : d.statements) {
        if (s.kind == "fm" && !(s.coefs.size() >= 1 && s.coefs.front() == -1)) out.insert(name("fm", s.tbn, 0));
    }
    for (const tools::DescUpdate& u : d.updates) out.insert(name("ud", u.number, 0));
    for (const tools::DescVar& v : d.vars) {
        if (v.stat == 'b') out.insert(name("bs", v.bseq, v.number));
    }
    if (d.file.find("models/toy/") != std::string::npos) {
        for (const tools::DescOccurs& o : d.occurs) {
            for (int v : o.vars) out.insert(name("sm", o.equation, v));
        }
    }
    return out;
}

// A description that gives texts gives one for every such statement (the
// toy's give them all).
TEST_P(TextRoundTrip, EveryStatementHasItsText) {
    const std::string path = std::string(BRANTEL_SOURCE_DIR) + "/" + GetParam();
    const tools::ModelDescription& d = loaded(path);
    if (std::string(GetParam()).find("models/toy/") != std::string::npos) {
        ASSERT_FALSE(d.texts.empty()) << path;
    }
    if (d.texts.empty()) return;
    std::set<std::string> given;
    for (const tools::DescText& t : d.texts) given.insert(tools::text_header_name(t));
    std::vector<std::string> missing;
    for (const std::string& h : statements_needing_texts(d)) {
        if (!given.contains(h)) missing.push_back(h);
    }
    EXPECT_TRUE(missing.empty()) << path << ": " << missing.size() << " statements without a text, the first "
                                 << missing.front();
}

constexpr int kCountedCells = 2000;

// One compilation of the text as the report does it, in the search mode (for
// divisions, with an occurrence number that is never met) or not; it must
// leave one value holding the statement and no operator.
void compile_once(const tools::ModelDescription& d, const tools::DescText& t, const extra_statements::model_names& names,
                  const std::vector<char>& cstp, bool search) {
    using extra_statements::fhstack;
    std::string errmes;
    const int n = static_cast<int>(t.cells.size());
    if (!fhstack.vesk.allocated()) extra_statements::fhavek("p", 10 * n, 10 * n, errmes);
    extra_statements::vesk_room(n, errmes);
    for (int p = 1; p <= n; ++p) fhstack.vesk(p) = t.cells[static_cast<std::size_t>(p - 1)];
    const std::vector<char> vkeep(d.vars.size(), 'k');
    bool isdvbz = false, errorfound = false;
    int anxst = 0, anxend = 0, nquant = 0, errorexpend = 0, len1 = 0, len2 = 0;
    extra_statements::fhrwov2("kyjw", 0, t.kind, 0, false, "check", 1, n, static_cast<int>(d.vars.size()), vkeep,
                              false, isdvbz, 1, anxst, anxend, 1, nquant, names, cstp, false, search, "divz", 0, 0, 0,
                              0, 0, 0, 0, errorfound, errorexpend, len1, len2, errmes);
    const std::string h = tools::text_header_name(t);
    EXPECT_FALSE(errorfound) << h;
    EXPECT_EQ(fhstack.tpvtsk, 1) << h;
    EXPECT_EQ(fhstack.tpopsk, 0) << h;
    EXPECT_FALSE(isdvbz) << h;
    EXPECT_NE(errmes.rfind("E", 0), 0u) << h << ": " << errmes;
}

// Every text compiles as the arithmetic error report compiles it: the cells
// at the bottom of the value-token stack, caller "kyjw", fix action "check",
// in the search mode, which is the report's and sets the stacks up. The
// statements of up to kCountedCells cells are also compiled with the search
// mode off and once for each searched operation, counting them (Brantel's
// longest statements, of 100,000 cells and more, are compiled once).
TEST_P(TextRoundTrip, EveryTextCompilesAsTheReportCompilesIt) {
    const std::string path = std::string(BRANTEL_SOURCE_DIR) + "/" + GetParam();
    const tools::ModelDescription& d = loaded(path);
    const test_support::name_tables tables(d);
    const extra_statements::model_names names = tables.names();
    std::vector<char> cstp;
    for (const tools::DescCoef& c : d.coefs) cstp.push_back(c.type);
    // The divisions of the toys' statements, counted by hand; they have no
    // other searched operation. The toy's formula of S and the updates (the
    // change's division by 100) each have one, the number 1 that the toy's
    // code passes with them.
    const std::map<std::string, int> toy_divisions =
        std::string(GetParam()) == "models/toy/toy.desc" ? std::map<std::string, int>{{"FM4", 1}, {"UD1", 1}}
                                                         : std::map<std::string, int>{{"FM3", 1}, {"UD1", 1}, {"UD2", 1}};
    const bool toy = std::string(GetParam()).find("models/toy/") != std::string::npos;
    for (const tools::DescText& t : d.texts) {
        if (!checked_in_this_build(t)) continue;
        std::array<int, extra_statements::searched_operations> counts{};
        const run_capture::Captured out = run_capture::capture([&] {
            compile_once(d, t, names, cstp, true);
            if (t.cells.size() <= static_cast<std::size_t>(kCountedCells)) {
                compile_once(d, t, names, cstp, false);
                std::string errmes;
                counts = extra_statements::count_searched_operations(t.cells, t.kind, names, cstp, errmes);
            }
        });
        ASSERT_FALSE(out.end.has_value()) << path << " " << tools::text_header_name(t) << ": " << out.end->message;
        if (toy) {
            const auto it = toy_divisions.find(tools::text_header_name(t));
            std::array<int, extra_statements::searched_operations> expected{};
            expected[extra_statements::op_divz] = it == toy_divisions.end() ? 0 : it->second;
            EXPECT_EQ(counts, expected) << tools::text_header_name(t);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Descriptions, TextRoundTrip,
                         ::testing::Values("models/brantel/brantel.desc", "models/toy/toy.desc",
                                           "models/toy/toy_newton.desc"));

}  // namespace
