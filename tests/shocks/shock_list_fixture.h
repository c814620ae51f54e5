// Fixture for the tests of the later stages of a shock statement (levels
// conversions, merging into the shock list) and of the shock processing: the
// shock-statement fixture's model as the condensed variables, the whole
// model's variable table with each variable's levels source, status letters
// of every component, and a helper that plays the statement loop's part for
// one statement.
#pragma once

#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "base/termination.h"
#include "model_tables/coefficient_tables.h"
#include "shocks/levels_values.h"
#include "shocks/shock_merge.h"
#include "tests/shocks/shock_statement_fixture.h"

namespace shock_list_fixture {

using input_test::Outcome;

using shock_statement_fixture::shown;

class ShockListTest : public shock_statement_fixture::ShockTest {
protected:
    void SetUp() override {
        ShockTest::SetUp();
        fresh_model();
    }
    // The model back at its start: every variable exogenous, none shocked,
    // percentage-change variables without levels values.
    void fresh_model() {
        fresh();
        base::reset_termination();
        headers::register_header_array_layer();
        clear_modules();
        base::kydebg.reset();
        model_tables::vc = model_tables::vc_group{};
        // Every variable exogenous, none shocked.
        set_closure({6, 1, 2, 6, 1}, {}, 500);
        auto& vc = model_tables::vc;
        vc.numvc = 5;
        vc.vcnam.values() = model.var;
        vc.vclev.values() = std::vector<int>(5, 0);
        vc.vclevc.values() = std::vector<std::string>(5, std::string(16, ' '));
        sset.assign(16, 'n');
    }
    void TearDown() override {
        model_tables::vc = model_tables::vc_group{};
        // An error passed over in a closure-only run is recorded for the exit
        // status of the run; no later test may inherit it.
        base::reset_termination();
        ShockTest::TearDown();
    }

    // Variable vnum: its type letter and the levels value of its declaration.
    static void declared_level(int vnum, char type, const std::string& level) {
        memory::jwinc1.cvctp(vnum) = type;
        model_tables::vc.vclev(vnum) = -1;
        model_tables::vc.vclevc(vnum) = level;
    }

    // Position of component j of variable vnum among the status letters.
    int cmpbf(int vnum) const { return memory::jwinc1.colbfc(vnum); }

    // A statement of family thistp (and kind thistp2) on components comps of
    // variable vnum with the given values, set up as the statement loop
    // leaves it: status letters "A"/"T"/"N" for the additional and target
    // kinds, the count of new components added to shcomp, the values after
    // the working space.
    shocks::shock_statement statement(char thistp, char thistp2, int vnum, const std::vector<int>& comps,
                                      const std::vector<float>& values) {
        shocks::shock_statement st;
        st.thistp = thistp;
        st.thistp2 = thistp2;
        st.vnum = vnum;
        st.vname = memory::jwinc1.cvcnam(vnum);
        st.which = 's';
        st.comps = comps;
        st.number = static_cast<int>(comps.size());
        st.nextra = static_cast<int>(values.size());
        orig.clear();
        for (int j = 1; j <= memory::jwinc1.cvcncp(vnum); ++j) {
            const char s = sset[static_cast<std::size_t>(cmpbf(vnum) + j - 1)];
            if (s == 'y' || s == 'a' || s == 't') orig.push_back(j);
        }
        int fresh = 0;
        for (const int j : comps) {
            char& s = sset[static_cast<std::size_t>(cmpbf(vnum) + j - 1)];
            const bool had = s == 'y' || s == 'a' || s == 't';
            if (thistp == 'a' || thistp == 't') {
                s = had ? static_cast<char>(thistp == 'a' ? 'A' : 'T') : 'N';
            } else {
                s = 'y';
            }
            fresh += had ? 0 : 1;
        }
        st.ncsh = thistp == 'a' || thistp == 't' ? st.number : fresh;
        memory::jwinc1.shcomp(vnum) += fresh;
        auto& j5 = memory::jwinc5;
        for (std::size_t k = 0; k < values.size(); ++k) {
            j5.shock(j5.tshock + st.ncsh + static_cast<int>(k) + 1) = values[k];
        }
        place = {};
        place.sset = sset;
        place.cmpbf = cmpbf(vnum);
        place.origshcompthisvar = orig;
        place.orshkc = static_cast<int>(orig.size());
        place.tables = &tables;
        return st;
    }

    // The conversion and the merge of one statement.
    Outcome process(shocks::shock_statement& st, shocks::merge_options options = {}) {
        return run([&] {
            std::string errmes;
            shocks::convert_levels_values(st, place, errmes);
            if (!errmes.empty() && errmes[0] == 'E') return;
            shocks::merge_shocks(st, place, options, errmes);
        });
    }
    // The conversion only.
    Outcome convert(shocks::shock_statement& st) {
        return run([&] {
            std::string errmes;
            shocks::convert_levels_values(st, place, errmes);
        });
    }
    // Value k of the statement's block.
    static float value(const shocks::shock_statement& st, int k) {
        return memory::jwinc5.shock(memory::jwinc5.tshock + st.ncsh + k);
    }

    std::vector<char> sset;
    std::vector<int> orig;
    shocks::statement_place place;
};

}  // namespace shock_list_fixture
