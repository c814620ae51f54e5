// What the tests of the SET statement share: the small model of
// parser_fixture.h with its sets' elements on a scratch element-name file
// (52-character records, as the checker's EL2 file), the set-expression store
// allocated, the set routines of the data layer registered, and a runner that
// parses one "xset" statement and keeps every result of fhsst.
//
// Besides parser_fixture's sets (1 COM food mfg serv, 2 IND agri manu, 3 REG
// north south, 4 TIME intertemporal t0..t3, 5 PSET post-simulation p1 p2),
// fixed_model() adds 6 SUB (food) and 7 SUB2 (mfg), both declared subsets of
// COM, 8 UNK, a set of unknown elements declared a subset of COM, and 9
// NOTSUB (serv), not declared a subset of anything.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/manref_lookup.h"
#include "data/set_statement_services.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/parsers/set_services.h"
#include "extra_statements/parsers/set_statement.h"
#include "files/record_access.h"
#include "files/units.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/set_expression_store.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "tests/extra_statements/parsers/parser_fixture.h"
#include "tests/support/manual_table.h"

namespace set_fixture {

inline constexpr int set_element_unit = 78;

// Everything fhsst gives back, and what the call wrote.
struct set_parse {
    parser_fixture::outcome out;
    bool eof = false;
    int fhn = -1;
    char szst = '?';
    int elfn = -1;
    std::string elhd;
    int szcn = -1;
    int iscn = 0, iecn = 0, isin = 0, iein = 0;
    std::string istm;
    char stcui = '?';
    int fhn2 = -1;
    std::string enhd = "????";
    int enfn = -1;
    char stp = '?';
    bool setcnd = false;
    bool zvok = false;
    int tpstel_before = 0;
    int tpstel_after = 0;
};

class SetStatementTest : public parser_fixture::ParserTest {
protected:
    void SetUp() override {
        ParserTest::SetUp();
        files::reset_units();
        base::reset_kybas1();
        data::register_set_statement_services();
        test_support::install_manual_table();
    }
    void TearDown() override {
        extra_statements::register_set_services({});
        files::reset_units();
        base::reset_kybas1();
        base::reset_manref();
        ParserTest::TearDown();
    }

    // The small model with fixed elements on the element-name file.
    void fixed_model() {
        parser_fixture::small_model();
        using model_tables::st;
        const int com = 1;
        const int sub = parser_fixture::add_set("SUB", {"food"});
        const int sub2 = parser_fixture::add_set("SUB2", {"mfg"});
        const int unk = parser_fixture::add_set("UNK", {});
        st.stelst(unk) = 'u';
        st.stszub(unk) = 0;
        parser_fixture::add_set("NOTSUB", {"serv"});
        declare_subset(sub, com);
        declare_subset(sub2, com);
        declare_subset(unk, com);

        files::open_request request;
        request.status = files::open_status::scratch;
        request.access = files::access_kind::direct;
        request.form = files::form_kind::unformatted;
        request.recl = 52;
        ASSERT_EQ(files::open_unit(set_element_unit, request), files::io_ok) << files::last_io_message();
        std::string errmes;
        for (int s = 1; s <= st.numst; ++s) {
            if (st.stelst(s) != 'k') continue;
            st.stelst(s) = 'f';
            for (int i = 0; i < st.stszub(s); ++i) {
                const int p = st.stadd(s) + i;
                files::fhptrc(set_element_unit, p,
                              base::pad_to(memory::jwinc3.stel(p), 12) + base::pad_to(memory::jwinc3.longstel(p), 40),
                              errmes);
            }
        }
        tpstel = memory::jwinc1.tpstel;
        extra_statements::fhunits.eltun = set_element_unit;

        // The set-expression store with the model's sets having none.
        model_tables::kyantermssetexp(parser_fixture::cap_sets, errmes);
        model_tables::kyanumsetsingleton(parser_fixture::cap_sets, errmes);
        model_tables::kyasetexparray(1, errmes);
        model_tables::kyasetsingletonarray(1, errmes);
        model_tables::kyasetexpstack(false, errmes);
    }

    static void declare_subset(int small, int big) {
        using model_tables::ss;
        const int n = ++ss.numss;
        ss.ssltsn(n) = small;
        ss.ssbgsn(n) = big;
        ss.sspostsim(n) = 'n';
    }

    // Parses the statement text (already in the reader's form, keyword
    // "xset" first) as the checker does: one statement group added first.
    // currentpostsim 'y' reads it inside a post-simulation section.
    set_parse parse(const std::string& text, char currentpostsim = 'n') {
        set_parse r;
        parser_fixture::begin(statement_, {text});
        extra_statements::fhsdec.currentpostsim = currentpostsim;
        model_tables::ig.numig += 1;
        model_tables::ig.igtp(model_tables::ig.numig) = "st";
        r.tpstel_before = tpstel;
        r.out = parser_fixture::run([&] {
            std::vector<std::string> setelt;
            extra_statements::fhsst(r.eof, false, 1, "MMEL1", tpstel, setelt, r.fhn, r.szst, r.elfn, r.elhd, r.szcn,
                                    r.iscn, r.iecn, r.isin, r.iein, r.istm, r.stcui, r.fhn2, r.enhd, r.enfn, r.stp,
                                    r.setcnd, true, statement_.ctx);
        });
        r.zvok = extra_statements::fhsdec.zvok;
        r.tpstel_after = tpstel;
        return r;
    }

    // Short name of record recno of the element-name file, trimmed; and the
    // long name.
    static std::string short_name(std::int64_t recno) {
        std::string record(52, ' ');
        std::string errmes;
        files::fhgtrc(set_element_unit, recno, record, errmes);
        return std::string(base::trim_right(record.substr(0, 12)));
    }
    static std::string long_name(std::int64_t recno) {
        std::string record(52, ' ');
        std::string errmes;
        files::fhgtrc(set_element_unit, recno, record, errmes);
        return std::string(base::trim_right(record.substr(12, 40)));
    }
    // The short names of set s, in order.
    static std::vector<std::string> elements_of(int s) {
        std::vector<std::string> names;
        for (int i = 0; i < model_tables::st.stszub(s); ++i) names.push_back(short_name(model_tables::st.stadd(s) + i));
        return names;
    }
    // The subset relations after entry from (small, big).
    static std::vector<std::pair<int, int>> subsets_after(int from) {
        std::vector<std::pair<int, int>> r;
        for (int i = from + 1; i <= model_tables::ss.numss; ++i)
            r.emplace_back(model_tables::ss.ssltsn(i), model_tables::ss.ssbgsn(i));
        return r;
    }

    int tpstel = 0;
    parser_fixture::statement statement_;
};

}  // namespace set_fixture
