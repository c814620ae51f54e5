// The FILE, SUBSET and POSTSIM statements' tests: the shared parser fixture
// with the small model, the set routines of the data actions registered as
// the run's start-up registers them, the manual's reference table, and sets of
// every element state for the subset checks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "data/set_statement_services.h"
#include "extra_statements/parsers/set_services.h"
#include "memory/work_arrays.h"
#include "model_tables/set_tables.h"
#include "tests/extra_statements/parsers/parser_fixture.h"
#include "tests/support/manual_table.h"

namespace file_subset_fixture {

class statement_fixture : public parser_fixture::ParserTest {
protected:
    void SetUp() override {
        ParserTest::SetUp();
        test_support::install_manual_table();
        data::register_set_statement_services();
        parser_fixture::small_model();
    }
    void TearDown() override {
        extra_statements::register_set_services({});
        base::reset_manref();
        ParserTest::TearDown();
    }

    // A set with the element state the model's tables give before the run
    // works out the sets: 'f' fixed elements, 'u' elements still open, 'i'
    // intertemporal elements (stem, start and end as given).
    static int fixed_set(const std::string& name, const std::vector<std::string>& elements, char type = 'n') {
        const int n = parser_fixture::add_set(name, elements, type);
        model_tables::st.stelst(n) = 'f';
        return n;
    }
    static int open_set(const std::string& name) {
        const int n = parser_fixture::add_set(name, {});
        model_tables::st.stelst(n) = 'u';
        return n;
    }
    static int intertemporal_set(const std::string& name, const std::string& stem, int start_coefficient,
                                 int start, int end_coefficient, int end) {
        const int n = parser_fixture::add_set(name, {}, 'i');
        auto& st = model_tables::st;
        st.stelst(n) = 'i';
        st.stistm(n) = base::pad_to(stem, 6);
        st.stiscn(n) = start_coefficient;
        st.stisin(n) = start;
        st.stiecn(n) = end_coefficient;
        st.stiein(n) = end;
        return n;
    }
    // A subset relation of the model.
    static void add_subset(int small, int big) {
        auto& ss = model_tables::ss;
        const int n = ++ss.numss;
        ss.ssltsn(n) = small;
        ss.ssbgsn(n) = big;
        ss.sspostsim(n) = 'n';
    }

    // Reads the statement with the parser; what it wrote, and a stop. The
    // post-simulation marks carry over from the statement before, as they do
    // from one extra statement to the next.
    parser_fixture::outcome parse(std::string_view text,
                                  const std::function<void(extra_statements::statement_context&)>& parser) {
        const char mark = extra_statements::fhsdec.dfpostsim;
        const char current = extra_statements::fhsdec.currentpostsim;
        parser_fixture::begin(statement, {std::string(text)});
        extra_statements::fhsdec.dfpostsim = mark;
        extra_statements::fhsdec.currentpostsim = current;
        return parser_fixture::run([&] { parser(statement.ctx); });
    }

    parser_fixture::statement statement;
};

}  // namespace file_subset_fixture
