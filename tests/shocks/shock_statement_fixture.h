// Fixture for the shock-statement tests: the input fixture (temporary
// directory, captured terminal, stored Command file) with the Header Array
// layer registered, the small component model of the input tests as the
// condensed variables of the run (modules jwinc1 and jwinc5), and a closure
// chosen per test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/units.h"
#include "headers/har_hooks.h"
#include "input/component_statements.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "platform/platform.h"
#include "shocks/shock_statement.h"
#include "shocks/shock_values.h"
#include "tests/input/component_model.h"
#include "tests/input/input_fixture.h"

namespace shock_statement_fixture {

// A text as the terminal shows it: every line starts with a blank.
inline std::string shown(const std::string& text) {
    std::string out = " ";
    for (std::size_t k = 0; k < text.size(); ++k) {
        out += text[k];
        if (text[k] == '\n' && k + 1 < text.size()) out += ' ';
    }
    return out;
}

// One case of a table of value statements: the statement, its variable, its
// count of shocked components and of values, the stop expected (nullptr:
// none) and a line the terminal must show with it (nullptr: none).
struct statement_row {
    const char* text;
    int vnum, ncsh, nextra;
    const char* stop;
    const char* line;
};

// The run stopped as row r says: with r.stop (with prefix: a message that
// begins with it) and showing r.line.
inline void expect_stop(const input_test::Outcome& o, const statement_row& r, bool prefix = false) {
    ASSERT_TRUE(o.stopped()) << o.out;
    const std::string stop(r.stop);
    EXPECT_EQ(prefix ? o.message().substr(0, stop.size()) : o.message(), stop) << o.out;
    if (r.line != nullptr) {
        EXPECT_TRUE(o.has(r.line)) << o.out;
    }
}

class ShockTest : public input_test::InputTest {
protected:
    // As the input fixture's, and no earlier stop passed over counts.
    static void fresh() {
        InputTest::fresh();
        base::reset_termination();
        headers::register_header_array_layer();
    }

    void SetUp() override {
        InputTest::SetUp();
        // a file that is not there is not waited for
        previous_sleeper = platform::set_sleeper([](std::int32_t) {});
        fresh();
        clear_modules();
        tables = model.tables();
    }
    void TearDown() override {
        clear_modules();
        input::shock_choice = {};
        platform::set_sleeper(previous_sleeper);
        InputTest::TearDown();
    }
    platform::sleeper previous_sleeper;

    static void clear_modules() {
        memory::jwinc1 = memory::jwinc1_module{};
        memory::jwinc5 = memory::jwinc5_module{};
        model_tables::cs = model_tables::cs_group{};
    }

    // The model's variables p_x(COM,REG) 6, gdp 1, p_y(REG) 2, q_y(REG,COM) 6,
    // tax 1 as the condensed variables, with exog exogenous components of
    // each and the list exlst of the partly exogenous ones.
    void set_closure(const std::vector<int>& exog, const std::vector<int>& exlst, int mmshk = 40, int mmlist = 40) {
        auto& jw = memory::jwinc1;
        jw.numcvc = 5;
        jw.cvcncp.values() = model.vectle;
        jw.cvcnin.values() = model.vcnind;
        jw.cvcstn.values() = model.vcstn;
        jw.cvcnam.values() = model.var;
        jw.cvclvn.values() = std::vector<std::string>(5, "");
        jw.cvctp.values() = std::vector<char>(5, 'p');
        jw.cvcvpqtype.values() = std::vector<char>(5, 'v');
        jw.excmp.values() = exog;
        std::vector<int> endog(5);
        for (std::size_t i = 0; i < 5; ++i) endog[i] = model.vectle[i] - exog[i];
        jw.endcmp.values() = endog;
        jw.shcomp.values() = std::vector<int>(5, 0);
        jw.colbfc.values() = {0, 6, 7, 9, 15};
        jw.totcol = 16;
        auto& j5 = memory::jwinc5;
        j5.mmlist = mmlist;
        j5.exlst.values() = exlst;
        j5.exlst.values().resize(static_cast<std::size_t>(mmlist), 0);
        j5.texlst = static_cast<int>(exlst.size());
        j5.shlst.values() = std::vector<int>(static_cast<std::size_t>(mmlist), 0);
        j5.tshlst = 0;
        j5.mmshk = mmshk;
        j5.shock.values() = std::vector<float>(static_cast<std::size_t>(mmshk), 0.0F);
        j5.tshock = 0;
    }

    std::vector<float> shocks_stored() const {
        const auto& v = memory::jwinc5.shock.values();
        return std::vector<float>(v.begin(), v.begin() + memory::jwinc5.tshock);
    }
    std::vector<int> shocked_counts() const { return memory::jwinc1.shcomp.values(); }
    std::vector<int> shock_list() const {
        const auto& v = memory::jwinc5.shlst.values();
        return std::vector<int>(v.begin(), v.begin() + memory::jwinc5.tshlst);
    }

    // A statement of one value part, as the statement loop hands it to the
    // value readers: st.word is the word after "=" (or after "select from").
    // text may hold several statements: statement 1 stores them all, a later
    // one is taken from the store.
    shocks::shock_statement value_statement(const std::string& text, int vnum, int ncsh, int nextra,
                                            int cmdnum = 1) {
        if (cmdnum == 1) store_of(text);
        shocks::shock_statement st;
        st.cmdnum = cmdnum;
        st.vnum = vnum;
        st.ncsh = ncsh;
        st.nextra = nextra;
        const std::string s = input::zvcm.statement(cmdnum);
        st.thistp = s.rfind("shock", 0) == 0 ? 's' : s[0];
        // Words and their positions (1-based).
        std::vector<std::pair<std::string, int>> words;
        for (std::size_t i = 0; i < s.size();) {
            while (i < s.size() && s[i] == ' ') ++i;
            const std::size_t b = i;
            while (i < s.size() && s[i] != ' ') ++i;
            if (i > b) words.emplace_back(s.substr(b, i - b), static_cast<int>(b) + 1);
        }
        std::size_t k = 0;
        while (k < words.size() && words[k].first != "=") ++k;
        ++k;
        if (k < words.size() && words[k].first == "select") {
            st.select = true;
            k += 2;
        }
        st.word = words.at(k).first;
        st.valpos = words[k].second;
        st.startp = st.valpos + static_cast<int>(st.word.size());
        return st;
    }

    // A unit of the unit table for a shock file.
    static int free_unit() {
        int unit = 0;
        std::string desc = "SHUN";
        std::string errmes;
        files::zvuni2("new", unit, desc, errmes);
        return unit;
    }

    shocks::value_source source(std::vector<float>& shock, int tshock = 0) {
        shocks::value_source src;
        src.cm = &input::zvcm;
        src.tables = &tables;
        src.cvcnam = model.var;
        src.cvcncp = model.vectle;
        src.shock = shock;
        src.tshock = tshock;
        src.numucs = model_tables::cs.numcs;
        src.shfile = &shfile;
        if (!shfile.open) shfile.unit = free_unit();
        return src;
    }

    input_test::component_model model;
    input::component_tables tables;
    shocks::shock_file_state shfile;
};

}  // namespace shock_statement_fixture
