// Every statement text of the Brantel and toy descriptions comes back from
// its token cells through the text rebuild that the arithmetic error report
// shows the user, equal to the text as written up to blanks, the case of
// letters and the shape of brackets.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "extra_statements/compiler/expression_text.h"
#include "tests/base/run_capture.h"
#include "tools/model_description.h"

namespace {

// The model's name tables as the run holds them, from the description.
struct NameTables {
    std::vector<std::string> csnam, vcnam, stnam, stel, innam;
    std::vector<std::int32_t> csnind, vcnind, stszub, stadd;
    std::vector<char> stelst;

    explicit NameTables(const tools::ModelDescription& d) {
        auto padded = [](std::string s, std::size_t n) {
            s.resize(n, ' ');
            return s;
        };
        for (const tools::DescCoef& x : d.coefs) {
            csnam.push_back(padded(x.name, 12));
            csnind.push_back(static_cast<std::int32_t>(x.args.size()));
        }
        for (const tools::DescVar& x : d.vars) {
            vcnam.push_back(padded(x.name, 15));
            vcnind.push_back(static_cast<std::int32_t>(x.args.size()));
        }
        for (const tools::DescSet& x : d.sets) {
            stnam.push_back(padded(x.name, 12));
            stelst.push_back('k');
            stadd.push_back(static_cast<std::int32_t>(stel.size()) + 1);
            stszub.push_back(static_cast<std::int32_t>(x.elements.size()));
            for (const std::string& e : x.elements) stel.push_back(padded(e, 12));
        }
        for (const std::string& x : d.index_names) innam.push_back(padded(x, 12));
    }
    extra_statements::model_names names() const {
        extra_statements::model_names n;
        n.mmncs = static_cast<int>(csnam.size());
        n.csnam = csnam;
        n.csnind = csnind;
        n.mmnvc = static_cast<int>(vcnam.size());
        n.vcnam = vcnam;
        n.vcnind = vcnind;
        n.mmnst = n.numst = static_cast<int>(stnam.size());
        n.stnam = stnam;
        n.stelst = stelst;
        n.stszub = stszub;
        n.stadd = stadd;
        n.mmel = static_cast<int>(stel.size());
        n.stel = stel;
        n.mmnin = static_cast<int>(innam.size());
        n.innam = innam;
        return n;
    }
};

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

void expect_round_trip(const std::string& path) {
    const tools::ModelDescription& d = loaded(path);
    const NameTables tables(d);
    const extra_statements::model_names names = tables.names();
    for (const tools::DescText& t : d.texts) {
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
// computes a coefficient, every update, every backsolved variable (from its
// equation) and every submatrix of the occurs records.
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
    for (const tools::DescOccurs& o : d.occurs) {
        for (int v : o.vars) out.insert(name("sm", o.equation, v));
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

INSTANTIATE_TEST_SUITE_P(Descriptions, TextRoundTrip,
                         ::testing::Values("models/brantel/brantel.desc", "models/toy/toy.desc",
                                           "models/toy/toy_newton.desc"));

}  // namespace
