// The Auxiliary Table file reader on files made by the project's own writer:
// the tables allocated as the run driver does (capacities from the AXS file),
// every column checked against the fixture model, the values worked out while
// reading, the edge cases of empty blocks, and damaged or inconsistent files
// refused with clear messages.
#include "model_tables/axt_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/lists.h"
#include "base/run_switches.h"
#include "files/file_handles.h"
#include "files/file_hooks.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/har_hooks.h"
#include "headers/record_format.h"
#include "model_tables/axs_reader.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/compiler_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_expression_store.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "tests/base/run_capture.h"
#include "tests/model_tables/fixture_models.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace model_tables;
namespace fx = fixture_models;
using changes_t = std::map<std::string, fx::header_change>;

// Entries 1..n of a column as one text: letters side by side, numbers and
// logicals (T/F) separated by blanks, names trimmed and separated by "|".
template <class F>
std::string joined(int n, std::string_view separator, F f) {
    // The separator goes in front of each entry but the first, so three entries a, b, c with "|"
    // give "a|b|c" with nothing trailing, and n = 0 gives an empty text. Entries are asked for
    // from 1, as the table columns count.
    std::string s;
    for (int i = 1; i <= n; ++i) {
        if (i > 1) s.append(separator);
        s.append(f(i));
    }
    return s;
}
// Numbers need the blank between them: without it 1 and 12 would read the same as 11 and 2.
template <class F>
std::string each(int n, F f) {
    return joined(n, " ", f);
}
// With no separator, the position in the text is the entry number, and a blank letter stays
// visible as a blank: the expected WRMAPTP value is one blank, not an empty text.
std::string shown(const column<char>& c, int n) {
    return joined(n, "", [&](int i) { return std::string(1, c(i)); });
}
std::string shown(const column<std::int32_t>& c, int n) {
    return joined(n, " ", [&](int i) { return std::to_string(c(i)); });
}
std::string shown(const column<table_logical>& c, int n) {
    return joined(n, "", [&](int i) { return std::string(c(i) ? "T" : "F"); });
}
// Trailing blanks are dropped here, so a wrongly sized entry would still compare equal; widths()
// checks the size separately. Blank entries leave nothing between the bars: "|Values|" stands for
// three entries, of which only the second has text.
std::string shown(const column<std::string>& c, int n) {
    return joined(n, "|", [&](int i) { return std::string(base::trim_right(c(i))); });
}
// The widths of entries 1..n, blank-separated.
std::string widths(const column<std::string>& c, int n) {
    return joined(n, " ", [&](int i) { return std::to_string(c(i).size()); });
}
// An entry in brackets, trailing blanks kept.
std::string bracketed(const std::string& text) {
    // Used where blanks carry the result, for instance a four-blank header shown as "[    ]",
    // which the trimming form could not tell from an empty text.
    std::string s("[");
    s.append(text);
    s.push_back(']');
    return s;
}

// Both texts are worked out while the table is being built, so each column is read before the
// first comparison is made. The name only labels a failure and takes no part in the comparison.
struct expected_column {
    const char* name;
    std::string actual;
    std::string expected;
};

void check_columns(const std::vector<expected_column>& table) {
    // EXPECT rather than ASSERT, so one wrong column does not hide the mismatches after it.
    for (const expected_column& c : table) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// A test calls load() first, then read1() or read_both(). The tables are global, so a second
// load() within one test needs fresh_run() before it; otherwise it would meet tables the first one
// allocated and filled.
class AxtReaderTest : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        fresh_run();
    }

    // Everything back to the start of a run: the tables empty, the per-loop
    // copies going to this test's directory, the Header Array echo on.
    void fresh_run() {
        // The captured run state is reset before the tables and the file layer, and the settings
        // below come last, because reset_all() would otherwise come after them and could undo
        // them.
        run_capture::reset_run();
        reset_all();
        ::setenv("TEMP", tmp.path().c_str(), 1);
        base::seed_random();  // as start-up does: the per-loop copies' names come from it
        std::string e;
        // Readers turn the echo off while they work. Starting from a known "on" lets the tests
        // check that the setting is put back, after a stop as well as after a normal return.
        base::zvseha("on", e);
        // This is the member text handed to the readers. load() and allocate_tables() work with
        // local texts of the same name, so nothing from the set-up leaks into it.
        errmes.clear();
    }
    void TearDown() override {
        // Files are closed before reset_all() resets the file layer that knows them, and before
        // the temporary directories go, which are members and so outlive this method.
        files::close_registered_files();
        reset_all();
        ::unsetenv("TEMP");
        run_capture::RunTest::TearDown();
    }

    // Called both before and after a test, so it must work on tables that were never allocated as
    // well as on full ones.
    void reset_all() {
        // These three columns, cpint and cpchar belong to the fixture and not to a table group, so
        // none of the group resets below reaches them.
        for (column<char>* c : {&cvctp, &bvctp, &cvcvpqtype}) c->release();
        cpint.release();
        cpchar.release();
        files::reset_file_layer();
        // Registration follows the reset of the file layer, so that it is the freshly reset layer
        // that base gets.
        files::register_file_layer_with_base();
        headers::reset_headers_state();
        headers::reset_record_format();
        reset_axs_splitting();
        reset_fhkycom1();
        reset_ig_group();
        reset_fm_group();
        reset_ud_group();
        reset_eq_group();
        reset_coefficient_tables();
        reset_set_tables();
        reset_file_tables();
        reset_cs_lists_standin();
        reset_axt_reader();
        base::reset_kybas1();
        base::kydebg.reset();
    }

    // Writes the model, changes its AXT file as asked, splits and reads its
    // AXS file, allocates the tables as the run driver does (with room for
    // two extra sets, subsets, writes, displays and transfers, and five extra
    // files) and opens the AXT file on axtun. False when a step failed.
    bool load(const std::string& text, const changes_t& changes = {}) {
        // The counts in h come from the AXS file of the unchanged model, while the changes touch
        // only the AXT file. That is how a test makes the two disagree: 23 statement kinds in IGTP
        // against the 24 statements the AXS file counts.
        if (!fx::write_model(dir.path(), "m", text)) return false;
        axtfile = dir / "m.axt";
        if (!changes.empty()) {
            // The changed file gets its own name, with m.axt as the source. axtfile remembers
            // which of the two is opened, and the refusal tests look for that name in the report.
            axtfile = dir / "bad.axt";
            fx::rewrite_axt(dir / "m.axt", axtfile, changes);
        }
        // Hides the member of the same name, which stays as fresh_run() left it until a reader is
        // called.
        std::string errmes;
        files::zvunit("new", axsun, errmes);
        // A stop during set-up is caught here and turned into a test failure below, so it can't be
        // mistaken for the refusal that a test expects from the readers.
        auto c = run_capture::capture([&] {
            // The split uses the same unit number and is finished before the unit is opened for
            // kyraxs. It also fills the unit list from which the loop records later take their
            // units.
            split_axs_loops(axsun, dir / "m.axs");
            files::open_request rq;
            rq.name = dir / "m.axs";
            rq.status = files::open_status::old_file;
            rq.form = files::form_kind::unformatted;
            rq.action = files::open_action::read;
            EXPECT_EQ(files::open_unit(axsun, rq), files::io_ok);
            // Must come before allocate_tables(), which takes its sizes from the header filled
            // here.
            kyraxs(axsun, axs_layout_version, h, errmes);
            allocate_tables();
        });
        if (c.end) {
            ADD_FAILURE() << "setting up: " << c.end->message;
            return false;
        }
        return true;
    }

    // Capacity and count are set apart: the allocating call gets the room, and the num field next
    // to it gets the entries in use. The readers compare the two, so a table left without its
    // count would be read as having the wrong number of entries.
    void allocate_tables() {
        const std::string em = "E-allocating in the test";
        std::string errmes;
        // At least one entry is allocated even when the count is zero, as with the empty model,
        // where numig stays 0 beside a table with room for one.
        allig(std::max(1, h.numig), em);
        allrig(std::max(1, h.tcsrig), em);
        ig.numig = h.numig;
        ig.tcsrig = h.tcsrig;
        allfm(std::max(1, h.numfm), em);
        fm.numfm = h.numfm;
        allst("p", h.numst + 2, em);
        st.numst = h.numst;
        // Sized by st.mmnst, so both calls have to follow allst().
        kyantermssetexp(st.mmnst, errmes);
        kyanumsetsingleton(st.mmnst, errmes);
        allss("p", h.numss + 2, em);
        ss.numss = h.numss;
        allcs(h.numcs, em);
        cs.numcs = h.numcs;
        cs.ncsstn = h.ncsstn;
        // One flat list holds the argument sets of all coefficients one after another. In the
        // small model the argument counts 1, 2 and 1 need 4 entries.
        cs.csstn.allocate(std::max(1, h.ncsstn));
        kyalwr(h.numwr + 2, em);
        wr.numwr = h.numwr;
        alltr(h.numtr + 2, em);
        tr.numtr = h.numtr;
        kyalrd(h.numrd, em);
        rd.numrd = h.numrd;
        kyalds(h.numds + 2, em);
        ds.numds = h.numds;
        // Five spare files give FLUS room for its one entry beyond the file count.
        allfl(h.numfl + 5, em);
        fl.numfl = h.numfl;
        // The index names are entered by the reader as it meets the loops. Small model: two loops,
        // hence the two names "r" and "c".
        jwinc5_index.mmnin = std::max(1, h.numin);
        jwinc5_index.innam.allocate(jwinc5_index.mmnin, std::string(12, ' '));
        jwinc5_index.numin = h.numin;
        allvc(h.numvc, em);
        vc.numvc = h.numvc;
        vc.nvcstn = h.nvcstn;
        vc.vcstn.allocate(std::max(1, h.nvcstn));
        cs_lists.dcsmvc = std::max(1, h.tcsmvc);
        cs_lists.csmvc.allocate(cs_lists.dcsmvc);
        cs_lists.tcsmvc = h.tcsmvc;
        alleq(std::max(1, h.numeq), em);
        alleqs(std::max(1, h.neqstn), em);
        eq.numeq = h.numeq;
        eq.neqstn = h.neqstn;
        // The dim fields are the room, never below 1, and the top fields are the entries really
        // used, which may be 0. Giving both the same value would make an empty list look as if it
        // had an entry.
        eq.dimeqoccinfo = std::max(1, h.topeqoccinfo);
        eq.dimvcoccinfo = std::max(1, h.topvcoccinfo);
        eq.topeqoccinfo = h.topeqoccinfo;
        eq.topvcoccinfo = h.topvcoccinfo;
        eq.eqoccinfo.allocate(eq.dimeqoccinfo);
        eq.vcoccinfo.allocate(eq.dimvcoccinfo);
        eq.vcoccsinfo.allocate(eq.dimvcoccinfo);
        cvctp.allocate(h.numcvc);
        cvcvpqtype.allocate(h.numcvc);
        bvctp.allocate(h.numbvc);
        // Eleven integers per complementarity, the same 11 that kyrxt2_args() passes on; the two
        // have to change together.
        cpint.allocate(11 * std::max(1, h.numcp));
        cpchar.allocate(std::max(1, h.numcp));

        // The AXT file, and the range texts sized from its TPCR as the driver does.
        files::zvunit("new", axtun, errmes);
        // This open leaves the unit connected for the readers, which get only the unit number. It
        // asks for stream access, unlike the open of the AXS file in load().
        files::open_request rq;
        rq.name = axtfile;
        rq.status = files::open_status::old_file;
        rq.access = files::access_kind::stream;
        rq.form = files::form_kind::unformatted;
        EXPECT_EQ(files::open_unit(axtun, rq), files::io_ok);
        // Made once the unit is open and before the first header is asked for, so that TPCR below
        // and the readers' own headers are looked up on an indexed file.
        headers::create_har_file_index(axtun);
        std::int32_t tpcr = 0;
        std::string lname;
        headers::getimc(axtun, "TPCR", std::span<std::int32_t>(&tpcr, 1), 1, 1, 1, 1, lname, errmes);
        // The lower limit of 1 also carries a damaged file through set-up: TPCR = -1 gives max(1,
        // -1) = 1, the allocation succeeds, and it is left to the reader to refuse the value.
        cs_lists.dcsvrs = std::max(1, tpcr);
        cs_lists.csvrst.allocate(cs_lists.dcsvrs);
    }

    // kyrxt2's arguments as the driver passes them.
    kyrxt2_arguments kyrxt2_args() {
        // Passes pointers to the fixture's own columns, so they must be allocated before the
        // reader uses them. The sizes come from h and vc.vcstn, which is why this is called after
        // load() and not in SetUp().
        return kyrxt2_arguments_for_tables(h, {&cvctp, &bvctp, &cvcvpqtype, vc.vcstn.size(), std::max(1, h.numcp), 11,
                                               &cpint, &cpchar});
    }

    run_capture::Captured read1() {
        // datext, numucs and errmes are members, so what the reader leaves in them can be checked
        // after the call. A stop comes back in the capture's end field instead of ending the test
        // program.
        return run_capture::capture([&] { kyrxt1(axtun, "ky", datext, h.pgdoeq, numucs, errmes); });
    }
    run_capture::Captured read2() {
        // Built anew on each call, since a test may load several models in turn and the sizes
        // change with them.
        args = kyrxt2_args();
        return run_capture::capture([&] { kyrxt2(axtun, "ky", args, errmes); });
    }
    // Both readers, the second only when the first succeeded.
    run_capture::Captured read_both() {
        run_capture::Captured c = read1();
        // A stop in the first reader is returned as it is, and the second is not run on
        // half-filled tables. The caller doesn't learn which reader stopped, only the message and
        // the exit code.
        return c.end ? c : read2();
    }

    std::string echo_setting() {
        // Five blanks give the setting a fixed-width place to be written to; trimming then leaves
        // "on" for the comparison.
        std::string eha(5, ' '), e;
        base::zveha(eha, e);
        return std::string(base::trim_right(eha));
    }

    axs_header h;
    int axsun = 0;
    int axtun = 0;
    std::string axtfile;
    // A fixed width of 40 blanks. The fixture test expects the width unchanged and the text no
    // longer blank.
    std::string datext = std::string(40, ' ');
    // A value no model here produces, so that "not touched" can be told from "read as 0": the
    // small model gives 0, the empty one leaves 99.
    std::int32_t numucs = 99;
    std::string errmes;
    kyrxt2_arguments args;
    column<char> cvctp, bvctp, cvcvpqtype;
    column<std::int32_t> cpint;
    column<std::string> cpchar;
    test_support::temp_dir dir{"axtreader"};
    // Kept apart from the model's directory; fresh_run() points TEMP here, so the per-loop copies
    // don't mix with the model's files.
    test_support::temp_dir tmp{"axttemp"};
};

TEST_F(AxtReaderTest, FixtureModelFillsEveryTable) {
    ASSERT_TRUE(load(fx::small_model));
    auto c = read1();
    ASSERT_FALSE(c.end.has_value()) << c.end->message << testing::PrintToString(c.terminal);
    // Quietly: the Header Array echo is off while reading and "on" again after.
    EXPECT_TRUE(c.terminal.empty()) << testing::PrintToString(c.terminal);
    EXPECT_EQ(echo_setting(), "on");

    EXPECT_EQ(datext.size(), 40u);
    EXPECT_NE(base::trim_right(datext), "");
    // The 99 it started with has been replaced, so NUCS really was read.
    EXPECT_EQ(numucs, 0);
    // IGTBN numbers each statement among those of its own kind. The loop statements 8, 9, 11 and
    // 13 therefore get 1, 2, 3 and 4, and the displays 17 and 24 get 1 and 2.
    const int nig = 24;
    // ASSERT, because the texts below read entries 1 to 24 of each statement column.
    ASSERT_EQ(ig.numig, nig);
    // CSRIG lists the coefficients of the statements in turn, with NCSRIG saying how many belong
    // to each: 1+2+1+1+1+1 = 7. Statement 7, the read, takes the first entry, so RDCSN is 2;
    // statement 16, the write, takes the fifth, so WRCSN is 3; displays 17 and 24 take the last
    // two, so DSCSN is "3 1". Start positions add up the same way: argument counts 1, 2, 1 give
    // CSSTNP "1 2 4".
    check_columns({
        {"igtp", shown(ig.igtp, nig), "fl|fl|st|st|st|ss|rd|lp|lp|fm|lp|fm|lp|eq|eq|wr|ds|ud|tr|st|st|ss|ss|ds"},
        {"iglno", shown(ig.iglno, nig), "0 0 0 0 0 0 12 0 0 20 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
        {"igcno", shown(ig.igcno, nig), "1 1 1 1 1 1 1 1 1 3 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
        {"ncsrig", shown(ig.ncsrig, nig), "0 0 0 0 0 0 1 0 0 2 0 1 0 0 0 1 1 0 0 0 0 0 0 1"},
        {"csrig", shown(ig.csrig, 7), "2 3 2 3 3 3 1"},
        {"igpostsim", shown(ig.igpostsim, nig), "nnnnnnnnnnnynnnnnnnnnnnn"},
        {"igtbn", shown(ig.igtbn, nig), "1 2 1 2 3 1 1 1 2 1 3 2 4 1 2 1 1 1 1 4 5 2 3 2"},
        // Formulas; no left-hand-side mapping information, so one spare entry.
        {"fmhasras", shown(fm.fmhasras, 2), "nn"},
        {"fmsizelhsmapinfo", shown(fm.fmsizelhsmapinfo, 2), "0 0"},
        {"fminit", shown(fm.fminit, 2), "yn"},
        {"fmlscn", shown(fm.fmlscn, 2), "3 3"},
        {"fmtp", shown(fm.fmtp, 2), "uu"},
        {"fmhasrandom", shown(fm.fmhasrandom, 2), "nn"},
        {"fmlhsmapinfo", std::to_string(fm.topfmlhsmapinfo) + " " + std::to_string(fm.dimfmlhsmapinfo) + " " +
                             std::to_string(fm.fmlhsmapinfo.size()),
         "0 1 1"},
        // Loop records in statement order; the index "c" added after "r".
        {"numloopig", std::to_string(fhkycom1.numloopig), "4"},
        {"loop igno", each(4, [](int k) { return std::to_string(fhkycom1.loopigarray(k).igno); }), "8 9 11 13"},
        {"loop type", each(4, [](int k) { return std::string(1, fhkycom1.loopigarray(k).beginendtype); }),
         "b b e e"},
        {"loop index", each(4, [](int k) { return std::to_string(fhkycom1.loopigarray(k).indexnumber); }),
         "1 2 2 1"},
        {"loop set", each(4, [](int k) { return std::to_string(fhkycom1.loopigarray(k).setnumber); }), "1 2 2 1"},
        {"loop match", each(4, [](int k) { return std::to_string(fhkycom1.loopigarray(k).matchingigno); }),
         "13 11 9 8"},
        {"loop name", each(4, [](int k) { return std::string(base::trim_right(fhkycom1.loopigarray(k).loopname)); }),
         "OUTER INNER INNER OUTER"},
        {"loop name width", each(4, [](int k) { return std::to_string(fhkycom1.loopigarray(k).loopname.size()); }),
         "32 32 32 32"},
        {"loop level", each(4, [](int k) { return std::to_string(fhkycom1.loopigarray(k).looplevel); }), "1 2 2 1"},
        {"loop value", each(4, [](int k) { return std::to_string(fhkycom1.loopigarray(k).loopvalue); }),
         "-1 -1 -1 -1"},
        {"innam", shown(jwinc5_index.innam, 2), "r|c"},
        // Coefficients.
        {"csnam", shown(cs.csnam, 3), "MAP|V|S"},
        {"csnam width", widths(cs.csnam, 3), "12 12 12"},
        {"csnind", shown(cs.csnind, 3), "1 2 1"},
        {"csstn", shown(cs.csstn, 4), "3 1 2 1"},
        {"csstnp", shown(cs.csstnp, 3), "1 2 4"},
        {"csow", shown(cs.csow, 3), "FFF"},
        {"cssmch", shown(cs.cssmch, 3), "yyy"},
        {"cstp", shown(cs.cstp, 3), "irr"},
        {"csas", shown(cs.csas, 3), "yyy"},
        {"csvpqtype", shown(cs.csvpqtype, 3), "nvn"},
        {"cschlen", shown(cs.cschlen, 3), "0 0 0"},
        {"csnud", shown(cs.csnud, 3), "nyn"},
        {"csmpdm", shown(cs.csmpdm, 3), "3 0 0"},
        {"csmpcd", shown(cs.csmpcd, 3), "1 0 0"},
        {"csiufm", shown(cs.csiufm, 3), "nyn"},
        {"csdif", shown(cs.csdif, 3), "0 1 0"},  // V holds the levels of p_V
        {"cslb", shown(cs.cslb, 3), "|Values|"},
        {"cslb width", widths(cs.cslb, 3), "80 80 80"},
        {"csvrp", shown(cs.csvrp, 3), "0 0 0"},
        {"tpcsvr", std::to_string(cs_range_length.tpcsvr), "0"},
        {"cspostsim", shown(cs.cspostsim, 3), "nnn"},
        {"csmptp", each(3, [](int i) { return bracketed(cs.csmptp(i)); }), "[? ] [  ] [  ]"},
        // Sets; the two spare entries get "?".
        {"stnam", shown(st.stnam, 5), "REG|COM|CELL|RN|RS"},
        {"stszub", shown(st.stszub, 5), "2 3 50 1 1"},
        {"stadd", shown(st.stadd, 5), "1 3 0 6 7"},
        {"stlb", shown(st.stlb, 5), "Regions||||"},
        {"stelhd", each(5, [](int i) { return bracketed(st.stelhd(i)); }), "[    ] [    ] [CELL] [    ] [    ]"},
        {"stelfn", shown(st.stelfn, 5), "0 0 1 0 0"},
        {"stelst", shown(st.stelst, 5), "ffrff"},
        {"sttp", shown(st.sttp, 5), "nnnnn"},
        {"stiscn", shown(st.stiscn, 5), "0 0 0 0 0"},
        {"stiecn", shown(st.stiecn, 5), "0 0 0 0 0"},
        {"stisin", shown(st.stisin, 5), "0 0 0 0 0"},
        {"stiein", shown(st.stiein, 5), "0 0 0 0 0"},
        {"stistm width", widths(st.stistm, 5), "6 6 6 6 6"},
        {"stszcn", shown(st.stszcn, 5), "0 0 0 0 0"},
        {"stszst", shown(st.stszst, 5), "ffeff"},
        {"stpostsim", shown(st.stpostsim, st.mmnst), "nnnnn??"},
        {"ntermssetexp", each(5, [](int i) { return std::to_string(base::kybas1.ntermssetexp(i)); }), "0 0 0 0 0"},
        {"set-expression arrays",
         std::to_string(base::kybas1.setexparray.size()) + " " +
             std::to_string(base::kybas1.setsingletonarray.size()) + " " +
             std::to_string(base::kybas1.dimsetexpstack),
         "1 1 100"},
        // Subsets; the spare entries get "?", a blank header and file 0.
        {"ssltsn", shown(ss.ssltsn, 3), "1 4 5"},
        {"ssbgsn", shown(ss.ssbgsn, 3), "2 1 1"},
        {"ssenfn", shown(ss.ssenfn, ss.mmnss), "0 0 0 0 0"},
        {"ssenhd", each(ss.mmnss, [](int i) { return bracketed(ss.ssenhd(i)); }),
         "[    ] [    ] [    ] [    ] [    ]"},
        {"sspostsim", shown(ss.sspostsim, ss.mmnss), "nnn??"},
        {"sstp", shown(ss.sstp, 3), "sss"},
        // Files; FLUS has one entry more.
        {"flsm", shown(fl.flsm, 2), "TT"},
        {"fltyp", shown(fl.fltyp, 2), "old|new"},
        {"flstat", shown(fl.flstat, 2), "uu"},
        {"flfm", shown(fl.flfm, 2), "ht"},
        {"fllnam", shown(fl.fllnam, 2), "DATA|OUT"},
        {"fllnam width", widths(fl.fllnam, 2), "20 20"},
        {"flanam width", widths(fl.flanam, 2), "40 40"},
        {"fltoo", shown(fl.fltoo, 2), "|row"},
        {"flspsp", shown(fl.flspsp, 2), ",,"},
        {"fludst", shown(fl.fludst, 3), "ynn"},
        // Reads, with the coefficient of each read worked out.
        {"rdfln", shown(rd.rdfln, 1), "1"},
        {"rdinit", shown(rd.rdinit, 1), "y"},
        {"rdhd", shown(rd.rdhd, 1), "VVAL"},
        {"rdtp", shown(rd.rdtp, 1), "c"},
        {"rdlnm", shown(rd.rdlnm, 1), "Values"},
        {"rdlnm width", widths(rd.rdlnm, 1), "70"},
        {"rdifheaderexists", shown(rd.rdifheaderexists, 1), "n"},
        {"rdcsn", shown(rd.rdcsn, 1), "2"},
        {"rdarg", each(lengths::mmind, [](int k) { return std::to_string(rd.rdarg(1)(k)); }), "1 2 0 0 0 0 0"},
        // Transfers, writes, displays.
        {"trfln1", shown(tr.trfln1, 1), "1"},
        {"trfln2", shown(tr.trfln2, 1), "2"},
        {"trhd", shown(tr.trhd, 1), "XTRA"},
        {"trifheaderexists", shown(tr.trifheaderexists, 1), "y"},
        {"wrfln", shown(wr.wrfln, 1), "2"},
        {"wrhd", shown(wr.wrhd, 1), "SOUT"},
        {"wrvltp", shown(wr.wrvltp, 1), "c"},
        {"wrln width", widths(wr.wrln, 1), "70"},
        {"wrlb", shown(wr.wrlb, 1), "S out"},
        {"wrcsn", shown(wr.wrcsn, 1), "3"},
        {"wrtabletype", shown(wr.wrtabletype, 1), "n"},
        {"numcvwritetable", shown(wr.numcvwritetable, 1), "0"},
        {"totcvwritetable", std::to_string(wr.totcvwritetable), "0"},
        {"wrvar", shown(wr.wrvar, 1), "F"},
        {"wrtp", shown(wr.wrtp, 1), "n"},
        {"wrmaptp", shown(wr.wrmaptp, 1), " "},
        {"wrarg", each(lengths::mmind, [](int k) { return std::to_string(wr.wrarg(1)(k)); }), "1 0 0 0 0 0 0"},
        {"dslb", shown(ds.dslb, 2), "|Map"},
        {"dsarg 2", each(lengths::mmind, [](int k) { return std::to_string(ds.dsarg(2)(k)); }), "3 0 0 0 0 0 0"},
        {"dslb width", widths(ds.dslb, 2), "80 80"},
        {"dscsn", shown(ds.dscsn, 2), "3 1"},
    });

    // Each loop record reads its statements from the copy of its block.
    const base::list_int& units = axs_splitting.unit_list;
    // ASSERT, since positions up to 3 are fetched from the list below.
    ASSERT_EQ(base::list_int_size(units), 3);
    EXPECT_EQ(each(4, [](int k) { return std::to_string(fhkycom1.loopigarray(k).switch_axsun); }),
              each(4, [&](int k) {
                  // List positions for the four records. OUTER's begin switches to unit 2 and
                  // INNER's begin to unit 3; an end goes back to the level around it, so INNER's
                  // end gives 2 and OUTER's end gives 1. Records count from 1 and this array from
                  // 0, hence k - 1.
                  const int pos[] = {2, 3, 2, 1};
                  return std::to_string(base::list_int_get(units, pos[k - 1]));
              }));
}

TEST_F(AxtReaderTest, FixtureModelFillsVariablesAndEquations) {
    ASSERT_TRUE(load(fx::small_model));
    // The second reader builds on the first: it needs the file still open and the sets and
    // coefficients already in their tables.
    auto c = read_both();
    ASSERT_FALSE(c.end.has_value()) << c.end->message << testing::PrintToString(c.terminal);
    EXPECT_TRUE(c.terminal.empty()) << testing::PrintToString(c.terminal);
    EXPECT_EQ(echo_setting(), "on");
    // The columns hang together. Argument counts 2, 1, 0 give start positions 1, 3, 4, so y,
    // without arguments, points just past the three-entry list. VCSTAT "ccb" marks two condensed
    // variables, hence two entries in CVCTP and in CEQRINFO. EQSTAT "cb" leaves one condensed
    // equation, E_V. VCBSEQ ties y to equation 2, and VCLEV ties p_V to coefficient 2, the one
    // that CSDIF links back to variable 1.
    check_columns({
        {"vcnam", shown(vc.vcnam, 3), "p_V|x|y"},
        {"vcnam width", widths(vc.vcnam, 3), "15 15 15"},
        {"vcstat", shown(vc.vcstat, 3), "ccb"},
        {"vcnind", shown(vc.vcnind, 3), "2 1 0"},
        {"vcstn", shown(vc.vcstn, 3), "1 2 1"},
        {"vcstnp", shown(vc.vcstnp, 3), "1 3 4"},
        {"vcpgch", shown(vc.vcpgch, 3), "yyy"},
        {"vclb width", widths(vc.vclb, 3), "80 80 80"},
        {"ncsmvc", shown(vc.ncsmvc, 3), "1 0 0"},
        {"csmvc", shown(cs_lists.csmvc, 1), "2"},
        {"vclev", shown(vc.vclev, 3), "2 0 0"},
        {"vclevc width", widths(vc.vclevc, 3), "16 16 16"},
        {"vcvpqtype", shown(vc.vcvpqtype, 3), "npn"},
        {"vcbseq", shown(vc.vcbseq, 3), "0 0 2"},
        {"vctp", shown(vc.vctp, 3), "ppp"},  // every variable a percentage change
        {"vchasios", shown(vc.vchasios, 3), "nnn"},
        {"cvctp", shown(cvctp, 2), "pp"},  // change types: percentage changes
        {"bvctp", shown(bvctp, 3), "ppp"},  // the condensed variables and y
        {"cvcvpqtype", shown(cvcvpqtype, 2), "np"},
        {"eqnam", shown(eq.eqnam, 2), "E_V|E_Y"},
        {"eqlb", shown(eq.eqlb, 2), "Value|"},
        {"eqstat", shown(eq.eqstat, 2), "cb"},
        {"eqnind", shown(eq.eqnind, 2), "2 0"},
        {"eqstn", shown(eq.eqstn, 2), "1 2"},
        {"eqstnp", shown(eq.eqstnp, 2), "1 3"},
        {"eqpgch", shown(eq.eqpgch, 2), "yy"},
        {"eqnsubmat", shown(eq.eqnsubmat, 2), "2 2"},
        {"eqoccinfo", shown(eq.eqoccinfo, 12), "1 1 1 2 2 3 3 1 5 2 1 5"},
        {"vcoccinfo", shown(eq.vcoccinfo, 5), "1 2 3 3 1"},
        {"vcoccsinfo", shown(eq.vcoccsinfo, 5), "1 2 4 5 1"},
        // The condensed equations, and one expression length per condensed variable.
        {"numceq", std::to_string(eq.numceq), "1"},
        {"ceqnam", bracketed(eq.ceqnam(1)), "[E_V                 ]"},
        {"ceqrinfo", each(eq.ceqrinfo.size(), [](int i) { return std::to_string(eq.ceqrinfo(i)); }),
         "-1.000000 -1.000000"},
    });
}

TEST_F(AxtReaderTest, EmptyBlocksReadOnlyWhatTheyMust) {
    // No coefficients, sets or files: none of their headers is read, so their
    // absence does no harm, and numucs keeps the caller's value. The subset
    // headers and FLUS are read whatever the counts are.
    ASSERT_TRUE(load(fx::empty_model, {{"CSNM", fx::drop()},
                                       {"NUCS", fx::drop()},
                                       {"STNM", fx::drop()},
                                       {"FLSM", fx::drop()},
                                       {"RDAG", fx::drop()},
                                       {"WRCV", fx::drop()},
                                       {"DSLB", fx::drop()},
                                       {"VCNM", fx::drop()},
                                       {"EQNM", fx::drop()}}));
    // Confirms that the counts are zero; with a non-zero count the dropped headers would be missed
    // and the test would fail for another reason.
    ASSERT_EQ(h.numig, 0);
    ASSERT_EQ(h.numst, 0);
    auto c = read_both();
    ASSERT_FALSE(c.end.has_value()) << c.end->message << testing::PrintToString(c.terminal);
    EXPECT_EQ(numucs, 99);
    // No sets, so the whole column is the two spare entries.
    EXPECT_EQ(shown(st.stpostsim, st.mmnst), "??");
    EXPECT_EQ(shown(ss.sspostsim, ss.mmnss), "??");
    EXPECT_EQ(shown(fl.fludst, 1), "n");
    EXPECT_EQ(fhkycom1.numloopig, 0);
    EXPECT_EQ(fm.dimfmlhsmapinfo, 1);
    EXPECT_EQ(base::kybas1.setexparray.size(), 1);
    EXPECT_EQ(base::kybas1.setsingletonarray.size(), 1);
    EXPECT_EQ(wr.totcvwritetable, 0);
    // Differs from a model that has equations but none of them condensed: there the list is
    // allocated with size 0.
    EXPECT_FALSE(eq.ceqnam.allocated());  // no equation block

    // Each of these is dropped by itself, so the stop can only come from that one header, though
    // the matching count is zero.
    for (const char* header : {"SSLS", "SSTP", "FLUS", "CPIN"}) {
        SCOPED_TRACE(header);
        // The tables are still allocated from the load before, so each pass has to start from a
        // clean run.
        fresh_run();
        ASSERT_TRUE(load(fx::empty_model, {{header, fx::drop()}}));
        auto d = read_both();
        ASSERT_TRUE(d.end.has_value());
        EXPECT_NE(d.end->message.find("E-HEADER NOT FOUND"), std::string::npos) << d.end->message;
    }
}

// The counts must agree with the lists: NTSE adds up to 3, the length of SXPA, and NSSG adds up to
// 1, the single text in SSGA. A change to one of them here needs the same change to its partner.
TEST_F(AxtReaderTest, SetExpressionsComeWithTheFileWhenItHasThem) {
    ASSERT_TRUE(load(fx::small_model, {{"NTSE", fx::ints({0, 0, 0, 0, 3})},
                                       {"SXPA", fx::ints({1, -3, 4})},
                                       {"NSSG", fx::ints({0, 1, 0, 0, 0})},
                                       {"SSGA", fx::texts({"B"}, 12)}}));
    // The array counts from 0, so option 211 is at index 210.
    base::kydebg.DEBG[210] = 1;  // debug option 211: the smallest evaluation stacks
    auto c = read1();
    ASSERT_FALSE(c.end.has_value()) << c.end->message << testing::PrintToString(c.terminal);
    const auto& k = base::kybas1;
    EXPECT_EQ(each(5, [&](int i) { return std::to_string(k.ntermssetexp(i)); }), "0 0 0 0 3");
    EXPECT_EQ(each(3, [&](int i) { return std::to_string(k.setexparray(i)); }), "1 -3 4");
    // The element name keeps its full width of 12, padded with blanks, so the comparison is with
    // the padded text.
    EXPECT_EQ(k.setsingletonarray(1), base::pad_to("B", 12));
    // Without the option the same field is 100, as the fixture test shows.
    EXPECT_EQ(k.dimsetexpstack, 2);
}

TEST_F(AxtReaderTest, EquationsWithoutCondensedOnesGetEmptyLists) {
    // The first equation's status changes from "c" to "e", so no equation is marked condensed any
    // more, while the variables keep their two condensed ones.
    ASSERT_TRUE(load(fx::small_model, {{"EQST", fx::letters("eb")}}));
    auto c = read_both();
    ASSERT_FALSE(c.end.has_value()) << c.end->message;
    EXPECT_EQ(eq.numceq, 0);
    // Allocated with size 0, so code that asks for the size gets 0 instead of meeting an
    // unallocated list.
    EXPECT_TRUE(eq.ceqnam.allocated());
    EXPECT_EQ(eq.ceqnam.size(), 0);
    EXPECT_TRUE(eq.ceqrinfo.allocated());
    EXPECT_EQ(eq.ceqrinfo.size(), 0);
}

TEST_F(AxtReaderTest, ListsTheWriterLeavesEmptyAreReadToo) {
    // Left-hand-side mapping information, range texts, element arguments of
    // reads, writes and displays (two displays: rows of a column-major
    // matrix), and a WRITE(TABLE) list.
    std::vector<std::int32_t> two_rows;
    // The values 1 to 14 are stored by columns in 2 rows and 7 columns, so row r, column k holds r
    // + 2(k - 1). Display 1 gets the odd numbers and display 2 the even ones; reading by rows
    // would give 1 to 7 and 8 to 14 instead.
    for (int v = 1; v <= 14; ++v) two_rows.push_back(v);
    // Lengths and lists are changed in pairs, or the reader would refuse the file: FSLM 2+1 = 3
    // for the three entries of FMLM, TPCR 3 for the three letters of CSRT, and WRTN 3 for the
    // three entries of WRCV.
    ASSERT_TRUE(load(fx::small_model, {{"FSLM", fx::ints({2, 1})},
                                       {"FMLM", fx::ints({5, 6, 7})},
                                       {"TPCR", fx::ints({3})},
                                       {"CSRT", fx::letters("GE0")},
                                       {"CSRP", fx::ints({0, 1, 0})},
                                       {"RDAG", fx::matrix({1, 2, 3, 4, 5, 6, 7}, 1, 7)},
                                       {"RDEI", fx::matrix({11, 12, 13, 14, 15, 16, 17}, 1, 7)},
                                       {"WREI", fx::matrix({0, 0, 0, 0, 0, 0, 9}, 1, 7)},
                                       {"DSAG", fx::matrix(two_rows, 2, 7)},
                                       {"WRTB", fx::letters("t")},
                                       {"WRTN", fx::ints({3})},
                                       {"WRCV", fx::ints({3, -1, 2})},
                                       {"WRVR", fx::letters("y")}}));
    auto c = read1();
    ASSERT_FALSE(c.end.has_value()) << c.end->message << testing::PrintToString(c.terminal);
    // This local function hides the fixture's args member, which is not needed because only the
    // first reader runs.
    auto args = [](const per_argument<std::int32_t>& a) {
        return each(lengths::mmind, [&](int k) { return std::to_string(a(k)); });
    };
    // The list of table entries is shown one place beyond its total of 3, and the fourth entry is
    // still 0, so nothing was written past the end. WRVR holds a letter on the file and becomes a
    // logical: "y" gives T.
    check_columns({
        {"fmlhsmapinfo", std::to_string(fm.topfmlhsmapinfo) + " " + std::to_string(fm.dimfmlhsmapinfo) + ": " +
                             shown(fm.fmlhsmapinfo, 3),
         "3 3: 5 6 7"},
        {"csvrst", std::to_string(cs_range_length.tpcsvr) + ": " + shown(cs_lists.csvrst, 3), "3: GE0"},
        {"csvrp", shown(cs.csvrp, 3), "0 1 0"},
        {"rdarg", args(rd.rdarg(1)), "1 2 3 4 5 6 7"},
        {"rdseteltisin", args(rd.rdseteltisin(1)), "11 12 13 14 15 16 17"},
        {"wrseteltisin", args(wr.wrseteltisin(1)), "0 0 0 0 0 0 9"},
        {"dsarg 1", args(ds.dsarg(1)), "1 3 5 7 9 11 13"},
        {"dsarg 2", args(ds.dsarg(2)), "2 4 6 8 10 12 14"},
        {"wrtabletype", shown(wr.wrtabletype, 1), "t"},
        {"cvwritetable", std::to_string(wr.totcvwritetable) + ": " +
                             each(4, [](int k) { return std::to_string(wr.cvwritetable(k)); }),
         "3: 3 -1 2 0"},
        {"wrvar", shown(wr.wrvar, 1), "T"},
    });
}

// One way to spoil the small model, with what the refusal must show. message is looked for in the
// stop itself and terminal in the printed report, both as parts of a longer text, so a row may
// give just the telling piece.
struct damaged_case {
    const char* what;
    changes_t changes;
    const char* message;   // the stop's message
    int exit_code;
    const char* terminal;  // a text the report shows
};

std::vector<std::string> names(int n, const std::string& stem) {
    std::vector<std::string> v;
    // Numbered from 1, so names(5, "S") gives S1 to S5, all different.
    for (int i = 1; i <= n; ++i) v.push_back(stem + std::to_string(i));
    return v;
}

std::vector<std::string> kinds_with_no_read() {
    // The small model's kinds with the read at place 7 turned into a formula. There are still 24
    // entries, so the length check passes and the mismatch shows only when the read statements are
    // counted against the one read in the AXS file.
    std::vector<std::string> v = {"fl", "fl", "st", "st", "st", "ss", "fm", "lp", "lp", "fm", "lp", "fm",
                                  "lp", "eq", "eq", "wr", "ds", "ud", "tr", "st", "st", "ss", "ss", "ds"};
    return v;
}

TEST_F(AxtReaderTest, DamagedOrInconsistentFilesAreRefused) {
    // Rows with this message are told apart by their terminal text, mostly the name of the header
    // at fault. A header left out stops with a message of its own.
    const char* damaged = "E-Damaged Auxiliary Table file";
    // Many rows break a single sum. CNIN 1+1+1 = 3 misses the 4 entries of the coefficient
    // argument list, NCSR adds up to 8 instead of 7, VNIN 2+1+1 = 4 misses 3, and ENIN 2+1 = 3
    // misses 2. Others keep the length right and spoil type, shape or letter: the RDAG row has 7
    // values but as 7 rows and 1 column. Rows from VCST on concern variables, equations and
    // complementarities, which the second reader handles.
    const std::vector<damaged_case> cases = {
        {"more loop records than the table holds", {{"NMLP", fx::ints({601})}}, damaged, 1, "NMLP"},
        {"negative loop count", {{"NMLP", fx::ints({-1})}}, damaged, 1, "NMLP"},
        {"more write-table entries than the list holds",
         {{"WRTB", fx::letters("t")}, {"WRTN", fx::ints({10001})}},
         damaged,
         1,
         "10001 table entries"},
        {"negative write-table count", {{"WRTB", fx::letters("t")}, {"WRTN", fx::ints({-2})}}, damaged, 1, "WRTN"},
        {"a header left out", {{"CSLB", fx::drop()}}, "E-HEADER NOT FOUND", 1, "There is no header 'CSLB' on the file."},
        {"fewer statements than counted", {{"IGTP", fx::texts(names(23, "x"), 2)}}, damaged, 1,
         "holds 23 entries where 24 are expected."},
        {"more subsets than counted", {{"SSLS", fx::ints({1, 4, 5, 6})}}, damaged, 1, "SSLS"},
        {"an argument count above 7", {{"CNIN", fx::ints({1, 8, 1})}}, damaged, 1, "CNIN"},
        {"argument counts that miss the list", {{"CNIN", fx::ints({1, 1, 1})}}, damaged, 1, "CNIN"},
        {"statement coefficients that miss the list",
         {{"NCSR", fx::ints({0, 0, 0, 0, 0, 0, 1, 0, 0, 3, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1})}},
         damaged,
         1,
         "NCSR"},
        {"a read without its statement", {{"IGTP", fx::texts(kinds_with_no_read(), 2)}}, damaged, 1,
         "0 read statements for 1 reads"},
        {"a negative mapping-information size", {{"FSLM", fx::ints({-1, 1})}}, damaged, 1, "FSLM"},
        {"names longer than their column", {{"STNM", fx::texts(names(5, "S"), 13)}}, damaged, 1,
         "strings of 13 characters"},
        {"numbers where names belong", {{"STNM", fx::ints({1, 2, 3, 4, 5})}}, damaged, 1, "STNM"},
        {"names where numbers belong", {{"SZUB", fx::letters("abcde")}}, damaged, 1, "SZUB"},
        {"a matrix of the wrong shape", {{"RDAG", fx::matrix(std::vector<std::int32_t>(7, 0), 7, 1)}}, damaged, 1,
         "not a matrix of 1 rows and 7 columns"},
        {"more first coefficients than coefficients", {{"NUCS", fx::ints({4})}}, damaged, 1, "NUCS"},
        {"a negative range-text length", {{"TPCR", fx::ints({-1})}}, damaged, 1, "TPCR"},
        {"an unexpected CSOW letter", {{"CSOW", fx::letters("nxn")}}, damaged, 1,
         "Header 'CSOW' of the Auxiliary Table file"},
        {"an unexpected CSOW letter's place", {{"CSOW", fx::letters("nxn")}}, damaged, 1,
         "holds the letter 'x' at entry 2, where"},
        {"an unexpected WRVR letter", {{"WRVR", fx::letters("q")}}, damaged, 1,
         "holds the letter 'q' at entry 1"},
        {"a condensed variable too many", {{"VCST", fx::letters("ccc")}}, damaged, 1,
         "marks 3 variables as condensed"},
        {"variable argument counts that miss the list", {{"VNIN", fx::ints({2, 1, 1})}}, damaged, 1, "VNIN"},
        {"equation argument counts that miss the list", {{"ENIN", fx::ints({2, 1})}}, damaged, 1, "ENIN"},
        {"short occurrence information", {{"EOIN", fx::ints({1, 1, 1})}}, damaged, 1, "EOIN"},
        {"an occurrence header left out", {{"VOSI", fx::drop()}}, "E-HEADER NOT FOUND", 1,
         "There is no header 'VOSI' on the file."},
        {"complementarities the AXS file does not count", {{"CPCH", fx::texts({"c"}, 63)}}, damaged, 1, "CPCH"},
    };
    for (const damaged_case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each row starts from a clean run; tables filled by the row before could otherwise hide a
        // refusal or cause a false one.
        fresh_run();
        ASSERT_TRUE(load(fx::small_model, k.changes));
        auto c = read_both();
        // ASSERT, because the checks that follow read the stop's fields.
        ASSERT_TRUE(c.end.has_value());
        EXPECT_EQ(c.end->exit_code, k.exit_code) << c.end->message << testing::PrintToString(c.terminal);
        EXPECT_NE(c.end->message.find(k.message), std::string::npos) << c.end->message;
        // The printed lines are joined into one text, so the search does not depend on which line
        // holds the piece.
        const std::string all = testing::PrintToString(c.terminal);
        EXPECT_NE(all.find(k.terminal), std::string::npos) << all;
        if (k.exit_code == 1) {
            EXPECT_NE(all.find(axtfile), std::string::npos) << all;  // the file is named
        }
        // The echo must be put back on the way out of a stop as well, not only after a complete
        // read.
        EXPECT_EQ(echo_setting(), "on");
        // fresh_run() has no such call of its own, and the next row writes files of the same names
        // in the same directory.
        files::close_registered_files();
    }
}

// NMLP and LPIG agree on 601, so only the limit of the loop table can cause the stop.
TEST_F(AxtReaderTest, LoopRecordsAreCheckedBeforeAnyIsFilled) {
    ASSERT_TRUE(load(fx::small_model,
                     {{"NMLP", fx::ints({601})}, {"LPIG", fx::ints(std::vector<std::int32_t>(601, 7))}}));
    auto c = read1();
    ASSERT_TRUE(c.end.has_value());
    EXPECT_EQ(fhkycom1.numloopig, 0);
    // A reader that filled the records first and checked afterwards would have left the value 7
    // here.
    EXPECT_EQ(fhkycom1.loopigarray(1).igno, 0);
}

TEST_F(AxtReaderTest, TableSmallerThanItsCountIsAProgramError) {
    ASSERT_TRUE(load(fx::small_model));
    // Raised after loading, so the file itself is in order and only the program's own count is
    // wrong: 25 entries for a table with room for 24.
    ig.numig = ig.mmnig + 1;
    auto c = read1();
    ASSERT_TRUE(c.end.has_value());
    // Exit code 4 sets a mistake in the program apart from a damaged file, which ends with 1.
    EXPECT_EQ(c.end->exit_code, 4);
    EXPECT_NE(c.end->message.find("E-Model table too small for the Auxiliary Table file"), std::string::npos);
    const std::string all = testing::PrintToString(c.terminal);
    EXPECT_NE(all.find("has room for 24 entries, but 25 are to be read"), std::string::npos) << all;
}

TEST_F(AxtReaderTest, MappingInformationAlreadyAllocatedStops) {
    ASSERT_TRUE(load(fx::small_model));
    // The first reader allocates this list itself, once it knows the size from the file, so load()
    // leaves it unallocated. Allocating it beforehand makes the reader's own allocation fail.
    fm.fmlhsmapinfo.allocate(1);
    // The stop is expected to carry the text the caller passed in. fresh_run() leaves errmes
    // empty, so it is set here to have something to find.
    errmes = "allocating fmlhsmapinfo";
    auto c = read1();
    ASSERT_TRUE(c.end.has_value());
    EXPECT_NE(c.end->message.find("allocating fmlhsmapinfo"), std::string::npos) << c.end->message;
}

}  // namespace
