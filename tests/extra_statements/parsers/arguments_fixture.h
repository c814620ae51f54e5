// Fixture of the argument, element and quantifier parser tests: a small model
// filled by hand into the model tables, one extra statement in the Command
// file's store with the reader placed at its first character, and the
// terminal captured while a parser runs.
//
// The model (set number: name, element kind, elements):
//   1 COM   fixed       food mfg svcs
//   2 IND   fixed       agr man
//   3 TRAD  fixed       food mfg            (declared subset of COM)
//   4 REG   run time "E"                    (elements read at run time)
//   5 TIME  intertemporal, stem "t"
//   6 TIME2 intertemporal, stem "p"
//   7 YEARS intertemporal, fixed  y1 y2
//   8 Y1    intertemporal, fixed  y1        (subset of YEARS, post-sim relation)
//   9 NONE  no elements declared "u"
//  10 PSET  fixed, post-simulation set: food
//  11 REG2  run time "R"
// Coefficients: 1 V2(COM,IND), 2 V1(COM), 3 VT(TIME), 4 VR(REG), 5 VY(YEARS),
// 6 V7(COM x 7), 7 VR2(REG2). Variable: 1 x(COM). Index table: two places,
// none in use. Elements in memory (eltun 0), positions 1..11 in use of 40.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/termination.h"
#include "data/name_rules.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/parsers/argument_stores.h"
#include "extra_statements/parsers/set_services.h"
#include "extra_statements/parsers/statement_arguments.h"
#include "extra_statements/parsers/statement_reader.h"
#include "input/command_file.h"
#include "model_tables/axt_reader.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "tests/base/run_capture.h"
#include "tests/support/layer_reset.h"
#include "tests/support/manual_table.h"

namespace arguments_test {

// What a parser wrote to the terminal and how the run ended, if it did.
struct Outcome {
    std::string out;
    std::optional<base::RunEnd> end;
    bool has(std::string_view text) const { return out.find(text) != std::string::npos; }
    int count(std::string_view text) const {
        int n = 0;
        for (std::size_t p = out.find(text); p != std::string::npos; p = out.find(text, p + 1)) ++n;
        return n;
    }
};

inline Outcome run_captured(const std::function<void()>& call) {
    const run_capture::Captured c = run_capture::capture(call);
    Outcome o;
    for (const std::string& line : c.terminal) o.out += line + "\n";
    o.end = c.end;
    return o;
}

class ArgumentsTest : public ::testing::Test {
protected:
    std::string errmes = std::string(70, ' ');
    std::vector<std::string> setelt = std::vector<std::string>(40, std::string(12, ' '));
    int tpstel = 0;
    extra_statements::token_store cells;
    extra_statements::index_stack stack;
    std::optional<extra_statements::statement_context> ctx;

    void SetUp() override {
        reset_all();
        setelt.assign(40, std::string(12, ' '));
        tpstel = 0;
        cells = {};
        stack = {};
        test_support::install_manual_table();
        extra_statements::set_service_hooks hooks;
        hooks.zvchname = [](std::string_view kind, std::string_view name, bool checkall, bool& ok,
                            std::string& reason, std::string& e) {
            data::zvchname(kind, name, checkall, ok, reason, e);
        };
        extra_statements::register_set_services(hooks);
        fill_model();
        statement("x ;");
    }
    void TearDown() override {
        ctx.reset();
        reset_all();
    }

    static void reset_all() {
        test_support::reset_layers_below_the_tables();
        model_tables::reset_set_tables();
        model_tables::reset_coefficient_tables();
        model_tables::reset_ig_group();
        model_tables::jwinc5_index = {};
        extra_statements::reset_statement_reader();
        extra_statements::fhunits.reset();
        extra_statements::fhieos.reset();
        extra_statements::fhsrwd1.reset();
        extra_statements::register_set_services({});
        input::zvcm.reset();
    }

    // Puts text as the one statement of the Command file's store and places
    // the reader before its first character, as the checker does for each
    // statement (semantic checks on, no error so far).
    void statement(const std::string& text) {
        auto& cm = input::zvcm;
        cm.reset();
        cm.cmch.assign(text.begin(), text.end());
        cm.cmst = {1};
        cm.cmen = {static_cast<int>(text.size())};
        cm.ncm = cm.mmcm = 1;
        cm.mmcmch = static_cast<int>(text.size());
        cm.allocated = true;
        ctx.reset();
        ctx.emplace(extra_statements::statement_context{cm, 1, static_cast<int>(text.size()), true, errmes});
        extra_statements::fhsdec.rdcpos = 0;
        extra_statements::fhsdec.zvok = true;
        extra_statements::fhsdec.zvsyok = true;
        extra_statements::fhsdec.currentpostsim = 'n';
        extra_statements::fhpflags.semchk = true;
        extra_statements::fhpflags.semok = true;
    }

    // Quantifier index on the stack: name, index-table number and set.
    void quantifier(const std::string& name, int set) {
        auto& index = model_tables::jwinc5_index;
        ++index.numin;
        index.innam(index.numin) = base::pad_to(name, 12);
        stack.push(name);
        stack.innisk_at(stack.tpinsk) = index.numin;
        stack.stnisk_at(stack.tpinsk) = set;
    }

    static int set_number(const std::string& name) {
        for (int k = 1; k <= model_tables::st.numst; ++k)
            if (base::equal_ignore_case_and_trailing_blanks(model_tables::st.stnam(k), name)) return k;
        return 0;
    }

private:
    struct set_row {
        const char* name;
        char elst;
        char tp;
        const char* stem;
        std::vector<std::string> elements;
        char postsim;
    };

    void fill_model() {
        using model_tables::cs;
        using model_tables::ig;
        using model_tables::ss;
        using model_tables::st;
        using model_tables::vc;
        model_tables::allst("p", 20, errmes);
        model_tables::allss("p", 10, errmes);
        model_tables::allig(30, errmes);
        const std::vector<set_row> sets = {
            {"COM", 'f', 'n', "", {"food", "mfg", "svcs"}, 'n'},
            {"IND", 'f', 'n', "", {"agr", "man"}, 'n'},
            {"TRAD", 'f', 'n', "", {"food", "mfg"}, 'n'},
            {"REG", 'E', 'n', "", {}, 'n'},
            {"TIME", 'i', 'i', "t", {}, 'n'},
            {"TIME2", 'i', 'i', "p", {}, 'n'},
            {"YEARS", 'f', 'i', "", {"y1", "y2"}, 'n'},
            {"Y1", 'f', 'i', "", {"y1"}, 'n'},
            {"NONE", 'u', 'n', "", {}, 'n'},
            {"PSET", 'f', 'n', "", {"food"}, 'y'},
            {"REG2", 'R', 'n', "", {}, 'n'},
        };
        for (const set_row& row : sets) {
            const int k = ++st.numst;
            st.stnam(k) = base::pad_to(row.name, 12);
            st.stelst(k) = row.elst;
            st.sttp(k) = row.tp;
            st.stistm(k) = base::pad_to(row.stem, 6);
            st.stpostsim(k) = row.postsim;
            st.stszub(k) = static_cast<int>(row.elements.size());
            st.stadd(k) = row.elements.empty() ? 0 : tpstel + 1;
            for (const std::string& e : row.elements) setelt[static_cast<std::size_t>(tpstel++)] = base::pad_to(e, 12);
        }
        const auto relation = [](int small, int big, char postsim) {
            const int r = ++ss.numss;
            ss.ssltsn(r) = small;
            ss.ssbgsn(r) = big;
            ss.sstp(r) = 'e';
            ss.sspostsim(r) = postsim;
        };
        relation(3, 1, 'n');
        relation(8, 7, 'y');

        model_tables::allcs(10, errmes);
        model_tables::allvc(5, errmes);
        cs.csstn.allocate(40);
        vc.vcstn.allocate(10);
        const auto coefficient = [](const char* name, std::vector<int> args) {
            const int c = ++cs.numcs;
            cs.csnam(c) = base::pad_to(name, 12);
            cs.csnind(c) = static_cast<int>(args.size());
            cs.csstnp(c) = cs.ncsstn + 1;
            cs.cstp(c) = 'r';
            cs.cspostsim(c) = 'n';
            for (int a : args) cs.csstn(++cs.ncsstn) = a;
        };
        coefficient("V2", {1, 2});
        coefficient("V1", {1});
        coefficient("VT", {5});
        coefficient("VR", {4});
        coefficient("VY", {7});
        coefficient("V7", {1, 1, 1, 1, 1, 1, 1});
        coefficient("VR2", {11});
        vc.numvc = 1;
        vc.vcnam(1) = base::pad_to("x", 15);
        vc.vcnind(1) = 1;
        vc.vcstnp(1) = 1;
        vc.vcstn(1) = 1;
        vc.nvcstn = 1;

        auto& index = model_tables::jwinc5_index;
        index.mmnin = 2;
        index.innam.allocate(2, std::string(12, ' '));
        index.numin = 0;
        ig.numig = 0;
    }
};

}  // namespace arguments_test
