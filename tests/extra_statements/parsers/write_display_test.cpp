// Extra WRITE and DISPLAY statements of a Command file: what kype3t records
// (write and display entries, the statement list, post-simulation marks, the
// EXS records) and what fhsrwd reports for statements that are wrong.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "data/set_statement_services.h"
#include "extra_statements/parsers/argument_stores.h"
#include "extra_statements/parsers/exs_file.h"
#include "extra_statements/parsers/extra_writes.h"
#include "extra_statements/parsers/read_write_display.h"
#include "extra_statements/parsers/set_services.h"
#include "extra_statements/parsers/statement_arguments.h"
#include "extra_statements/parsers/statement_reader.h"
#include "files/unit_runtime.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/statement_table.h"
#include "tests/extra_statements/parsers/parser_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using parser_fixture::outcome;
using parser_fixture::statement;

constexpr int writes_exs_unit = 73;

// Numbers of the small model's tables.
constexpr int writes_com = 1, writes_ind = 2;
constexpr int writes_v1bas = 1, writes_price = 3, writes_pscoef = 4;
constexpr int writes_p_com = 1, writes_x = 2;
constexpr int writes_outhar = 2, writes_outtxt = 3;

// One EXS record.
struct writes_record {
    std::string actp;
    std::int32_t igno = 0;
    bool operator==(const writes_record&) const = default;
};

class WriteDisplayTest : public parser_fixture::ParserTest {
protected:
    void SetUp() override {
        parser_fixture::ParserTest::SetUp();
        files::reset_units();
        parser_fixture::small_model();
        model_tables::alltr(10, "E-tr");
        model_tables::kyalwr(10, "E-wr");
        model_tables::kyalrd(10, "E-rd");
        model_tables::kyalds(10, "E-ds");
        model_tables::allrig(40, "E-rig");
        auto& cs = model_tables::cs;
        for (int i = 1; i <= cs.numcs; ++i) cs.csas(i) = 'y';
        auto& vc = model_tables::vc;
        for (int i = 1; i <= vc.numvc; ++i) vc.vcstat(i) = 'c';
        // COM and IND have elements fixed in the model.
        model_tables::st.stelst(writes_com) = 'f';
        model_tables::st.stelst(writes_ind) = 'f';
        // The set routines the program registers (the name rules above all).
        data::register_set_statement_services();
        std::filesystem::remove(dir / "t.exs");
        files::open_request r;
        r.name = dir / "t.exs";
        r.status = files::open_status::new_file;
        r.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(writes_exs_unit, r), files::io_ok);
    }
    void TearDown() override {
        extra_statements::register_set_services({});
        files::reset_units();
        parser_fixture::ParserTest::TearDown();
    }

    // The records written to the EXS file so far.
    std::vector<writes_record> records() {
        std::vector<writes_record> all;
        std::string errmes(70, ' ');
        extra_statements::write_exs_record(writes_exs_unit, "dn", 0, errmes);
        files::rewind_unit(writes_exs_unit);
        for (;;) {
            writes_record r;
            extra_statements::read_exs_record(writes_exs_unit, r.actp, r.igno, errmes);
            if (r.actp == "dn") break;
            all.push_back(r);
        }
        return all;
    }

    test_support::temp_dir dir{"brantel-writes"};
};

// What checking one statement left.
struct writes_result {
    outcome out;
    bool exsuse = false;
    int numigo = 0;  // the statement's own entry, as the checker appended it
};

// Checks statement k the way the checker does: its entry appended to the
// statement list with its kind, then kype3t.
writes_result writes_check(statement& s, const std::string& kind) {
    writes_result r;
    auto& ig = model_tables::ig;
    r.numigo = ++ig.numig;
    ig.igtp(r.numigo) = kind;
    ig.igtbn(r.numigo) = 0;
    ig.igpostsim(r.numigo) = ' ';
    auto& stel = memory::jwinc3.stel;
    r.out = parser_fixture::run([&] {
        extra_statements::kype3t("jw", kind, writes_exs_unit, stel.size(), stel.values(), r.exsuse, s.ctx);
    });
    return r;
}

// Stores and checks the statements in order (all of one kind); the result
// of the last one.
writes_result writes_all(statement& s, const std::vector<std::string>& statements, const std::string& kind) {
    parser_fixture::begin(s, statements);
    writes_result r;
    for (int k = 1; k <= static_cast<int>(statements.size()); ++k) {
        if (k > 1) parser_fixture::next_statement(s, k);
        r = writes_check(s, kind);
    }
    return r;
}

// Everything fhsrwd returns for one statement.
struct writes_parsed {
    outcome out;
    extra_statements::token_store cells;
    std::array<int, 7> xrdarg{};
    int xwrcsn = 0, xwrfln = 0, xdscsn = 0, tbn = 0, xigsc = 0, xigec = 0;
    char xwastp = ' ', xdastp = ' ', xwrvltp = ' ', xwrmaptp = ' ', wrtype = ' ', xigpsim = ' ';
    bool xwrvar = false, eof = false, echinf = false;
    std::string xwrhd, xwrlb, xwrln, xdslb;
};

// Parses the statement already begun with fhsrwd alone.
writes_parsed writes_parse(statement& s, const std::string& kind) {
    writes_parsed p;
    auto& stel = memory::jwinc3.stel;
    p.out = parser_fixture::run([&] {
        extra_statements::fhsrwd(kind, p.eof, p.echinf, memory::jwinc1.tpstel, stel.size(), stel.values(), p.cells,
                                 p.xrdarg, p.xwrcsn, p.xwastp, p.xwrfln, p.xwrhd, p.xwrlb, p.xwrln, p.xwrvltp,
                                 p.xwrvar, p.xwrmaptp, p.wrtype, p.xdscsn, p.xdastp, p.xdslb, p.tbn, p.xigsc, p.xigec,
                                 p.xigpsim, s.ctx);
    });
    return p;
}

std::array<std::int32_t, 7> writes_args(const model_tables::per_argument<std::int32_t>& a) {
    std::array<std::int32_t, 7> v{};
    for (int k = 1; k <= 7; ++k) v[static_cast<std::size_t>(k - 1)] = a(k);
    return v;
}

// ---- displays --------------------------------------------------------------

TEST_F(WriteDisplayTest, DisplayOfACoefficientIsRecorded) {
    statement s;
    const writes_result r = writes_all(s, {"xdisplay V1BAS #Basic flows# ;"}, "ds");
    ASSERT_FALSE(r.out.stopped()) << r.out.message() << "\n" << r.out.text();
    EXPECT_TRUE(r.exsuse);
    const auto& ds = model_tables::ds;
    const auto& ig = model_tables::ig;
    ASSERT_EQ(ds.numds, 1);
    EXPECT_EQ(ds.dscsn(1), writes_v1bas);
    EXPECT_EQ(ds.dslb(1), base::pad_to("Basic flows", 80));
    EXPECT_EQ(writes_args(ds.dsarg(1)), (std::array<std::int32_t, 7>{writes_com, writes_ind, 0, 0, 0, 0, 0}));
    EXPECT_EQ(writes_args(ds.dsseteltisin(1)), (std::array<std::int32_t, 7>{}));
    EXPECT_EQ(ig.numig, 1);
    EXPECT_EQ(ig.igtp(1), "ds");
    EXPECT_EQ(ig.igtbn(1), 1);
    EXPECT_EQ(ig.igpostsim(1), 'n');
    EXPECT_EQ(ig.ncsrig(1), 1);
    EXPECT_EQ(ig.tcsrig, 1);
    EXPECT_EQ(ig.csrig(1), writes_v1bas);
    EXPECT_EQ(records(), (std::vector<writes_record>{{"ds", 1}}));
}

TEST_F(WriteDisplayTest, DisplayOfPartOfACoefficient) {
    struct writes_case {
        std::string text;
        std::array<std::int32_t, 7> arg;
        std::array<std::int32_t, 7> seteltisin;
    };
    const std::vector<writes_case> cases = {
        // An index of a quantifier: the quantifier's set.
        {"xdisplay (all,c,COM) PRICE(c) ;", {writes_com, 0, 0, 0, 0, 0, 0}, {}},
        // An element in quotes: minus its number, known through COM.
        {"xdisplay V1BAS(\"mfg\",\"agri\") ;", {-2, -1, 0, 0, 0, 0, 0}, {writes_com, writes_ind, 0, 0, 0, 0, 0}},
        {"xdisplay (all,i,IND) V1BAS(\"serv\",i) ;", {-3, writes_ind, 0, 0, 0, 0, 0}, {writes_com, 0, 0, 0, 0, 0, 0}},
        // Set names in brackets: the sets themselves.
        {"xdisplay V1BAS(COM,IND) ;", {writes_com, writes_ind, 0, 0, 0, 0, 0}, {}},
    };
    for (const writes_case& c : cases) {
        SetUp();
        statement s;
        const writes_result r = writes_all(s, {c.text}, "ds");
        ASSERT_FALSE(r.out.stopped()) << c.text << "\n" << r.out.message() << "\n" << r.out.text();
        EXPECT_TRUE(r.exsuse) << c.text << "\n" << r.out.text();
        const auto& ds = model_tables::ds;
        ASSERT_EQ(ds.numds, 1) << c.text;
        EXPECT_EQ(writes_args(ds.dsarg(1)), c.arg) << c.text;
        EXPECT_EQ(writes_args(ds.dsseteltisin(1)), c.seteltisin) << c.text;
        TearDown();
    }
}

TEST_F(WriteDisplayTest, DisplayOfAVariableNeedsPostsim) {
    statement s;
    writes_result r = writes_all(s, {"xdisplay (POSTSIM) p_com ;"}, "ds");
    ASSERT_FALSE(r.out.stopped()) << r.out.message();
    EXPECT_TRUE(r.exsuse) << r.out.text();
    EXPECT_EQ(model_tables::ds.dscsn(1), -writes_p_com);
    EXPECT_EQ(model_tables::ig.igpostsim(1), 'y');
    EXPECT_EQ(model_tables::ig.csrig(1), -writes_p_com);

    SetUp();
    statement s2;
    r = writes_all(s2, {"xdisplay p_com ;"}, "ds");
    EXPECT_FALSE(r.exsuse);
    EXPECT_TRUE(r.out.has_line(" Can only write/display a Variable in a post-sim statement.")) << r.out.text();
    EXPECT_EQ(records(), std::vector<writes_record>{});
}

TEST_F(WriteDisplayTest, InsideAPostsimSectionEverythingIsMarked) {
    statement s;
    parser_fixture::begin(s, {"xdisplay x ;"});
    extra_statements::fhsdec.dfpostsim = 'y';
    const writes_result r = writes_check(s, "ds");
    EXPECT_TRUE(r.exsuse) << r.out.text();
    EXPECT_EQ(model_tables::ds.dscsn(1), -writes_x);
    EXPECT_EQ(model_tables::ig.igpostsim(1), 'y');
}

TEST_F(WriteDisplayTest, SubstitutedVariableIsRefused) {
    for (char status : {'o', 's'}) {
        SetUp();
        model_tables::vc.vcstat(writes_x) = status;
        statement s;
        const writes_result r = writes_all(s, {"xdisplay (postsim) x ;"}, "ds");
        EXPECT_EQ(r.out.exit_code(), 1) << status;
        EXPECT_EQ(r.out.message(), "E-Cannot write subbed out variable");
        EXPECT_TRUE(r.out.has_line(" %% Sorry, cannot write or display values of variable \"x              \""))
            << r.out.text();
        EXPECT_TRUE(r.out.has_line("  since it has been substituted out of the model.")) << r.out.text();
        TearDown();
    }
    SetUp();
    model_tables::vc.vcstat(writes_x) = 'b';
    statement s;
    EXPECT_TRUE(writes_all(s, {"xdisplay (postsim) x ;"}, "ds").exsuse);
}

// Statements that are refused with a semantic error: the line, no entry.
TEST_F(WriteDisplayTest, DisplaysRefusedWithTheirMessages) {
    struct writes_case {
        std::string text;
        std::vector<std::string> lines;
        bool syntax;
    };
    const std::vector<writes_case> cases = {
        {"xdisplay NOSUCH ;", {" Unknown coefficient."}, false},
        {"xdisplay PSCOEF ;",
         {" This coefficient \"PSCOEF\" is a Postsim one, so is  only allowed in Postsim statements."},
         false},
        {"xdisplay (post) PRICE ;", {" Expecting the DISPLAY qualifier POSTSIM."}, true},
        {"xdisplay (postsim PRICE ;", {" Expecting ')' to end a DISPLAY qualifier."}, true},
        {"xdisplay ;", {" Looking for a quantifier or a coefficient name."}, true},
        {"xdisplay (postsim) (postsim) PRICE ;", {" Looking for a quantifier or a coefficient name."}, true},
        {"xdisplay PRICE to ;", {" Expected information or ';'."}, true},
        // A bracketed list that is wrong: its reader's line, counted as a
        // syntax error, so that the statement is not recorded half read.
        {"xdisplay PRICE() ;", {" Expecting set or element name."}, true},
        {"xdisplay PRICE(COM ;", {" Expecting \",\" or \")\"."}, true},
        {"xdisplay PRICE #a# #b# ;",
         {" More than one lot of information given.  All but the first are ignored."},
         true},
    };
    for (const writes_case& c : cases) {
        SetUp();
        statement s;
        const writes_result r = writes_all(s, {c.text}, "ds");
        EXPECT_FALSE(r.out.stopped()) << c.text << "\n" << r.out.message();
        EXPECT_FALSE(r.exsuse) << c.text;
        EXPECT_EQ(model_tables::ig.igtbn(r.numigo), 0) << c.text;
        EXPECT_EQ(model_tables::ig.igpostsim(r.numigo), ' ') << c.text;
        EXPECT_EQ(records(), std::vector<writes_record>{}) << c.text;
        EXPECT_EQ(extra_statements::fhsdec.nsyer, c.syntax ? 1 : 0) << c.text;
        for (const std::string& line : c.lines) EXPECT_TRUE(r.out.has_line(line)) << c.text << "\n" << r.out.text();
        TearDown();
    }
}

TEST_F(WriteDisplayTest, ValuesTheModelHasNotAssigned) {
    auto& cs = model_tables::cs;
    cs.csas(writes_price) = 'n';
    statement s;
    writes_result r = writes_all(s, {"xdisplay PRICE ;"}, "ds");
    EXPECT_FALSE(r.exsuse);
    EXPECT_TRUE(r.out.has_line(" Coefficient 'PRICE' cannot be written or displayed in an \"extra\"")) << r.out.text();
    EXPECT_TRUE(r.out.has_line("  statement since no values have been assigned to it."));

    // Only some values: a warning, and the display is recorded.
    SetUp();
    cs.csas(writes_price) = 's';
    statement s2;
    r = writes_all(s2, {"xdisplay PRICE ;"}, "ds");
    EXPECT_TRUE(r.exsuse) << r.out.text();
    EXPECT_TRUE(r.out.has_line(" %%WARNING.Only some values have been assigned to coefficient")) << r.out.text();
    EXPECT_TRUE(r.out.has_line(" 'PRICE' which is being written or displayed in an \"extra\" statement."));
    EXPECT_EQ(base::trim_right(s2.errmes), "W-Only some values assigned to coefficient in \"extra\" write/display");

    // Not in memory.
    SetUp();
    cs.csow(writes_price) = true;
    statement s3;
    r = writes_all(s3, {"xdisplay PRICE ;"}, "ds");
    EXPECT_FALSE(r.exsuse);
    EXPECT_TRUE(r.out.has_line("  statement since it is not in memory.")) << r.out.text();
}

// The parser alone: what it returns for statements that end early or that
// kype3t does not record.
TEST_F(WriteDisplayTest, ParserResultsOfUnfinishedStatements) {
    struct writes_case {
        std::string text;
        bool eof;
        std::string line;
    };
    const std::vector<writes_case> cases = {
        {"xdisplay PRICE", true, " Expected information or ';'."},
        {"xdisplay", false, " Looking for a quantifier or a coefficient name."},
        {"xdisplay (postsim", true, " End of file reached while still processing statement."},
    };
    for (const writes_case& c : cases) {
        SetUp();
        statement s;
        parser_fixture::begin(s, {c.text});
        const writes_parsed p = writes_parse(s, "ds");
        const outcome& out = p.out;
        const bool eof = p.eof;
        EXPECT_FALSE(out.stopped()) << c.text << "\n" << out.message();
        EXPECT_EQ(eof, c.eof) << c.text;
        EXPECT_TRUE(out.has_line(c.line)) << c.text << "\n" << out.text();
        EXPECT_EQ(extra_statements::fhsdec.nsyer, 1) << c.text;
        TearDown();
    }
}

TEST_F(WriteDisplayTest, KindsThatAreNotWritesOrDisplaysStopTheRun) {
    statement s;
    parser_fixture::begin(s, {"xdisplay PRICE ;"});
    const writes_result r = writes_check(s, "rd");
    EXPECT_EQ(r.out.exit_code(), 4);
    EXPECT_EQ(r.out.message(), "E-Unexpected IGTYPE");
}

// ---- writes ----------------------------------------------------------------

TEST_F(WriteDisplayTest, WriteOfACoefficientToAHeaderArrayFile) {
    statement s;
    const writes_result r =
        writes_all(s, {"xwrite PRICE to file OUTHAR header \"PRC\" longname \"Prices by commodity\" ;"}, "wr");
    ASSERT_FALSE(r.out.stopped()) << r.out.message() << "\n" << r.out.text();
    EXPECT_TRUE(r.exsuse) << r.out.text();
    const auto& wr = model_tables::wr;
    ASSERT_EQ(wr.numwr, 1);
    EXPECT_EQ(wr.wrfln(1), writes_outhar);
    EXPECT_EQ(wr.wrhd(1), "PRC ");
    EXPECT_EQ(wr.wrvltp(1), 'c');
    EXPECT_EQ(wr.wrcsn(1), writes_price);
    EXPECT_EQ(wr.wrlb(1), base::pad_to("", 80));
    EXPECT_EQ(wr.wrln(1), base::pad_to("Prices by commodity", 70));
    EXPECT_EQ(writes_args(wr.wrarg(1)), (std::array<std::int32_t, 7>{writes_com, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(wr.wrvar(1));
    EXPECT_EQ(wr.wrtp(1), 'c');
    EXPECT_EQ(wr.wrmaptp(1), ' ');
    EXPECT_EQ(wr.wrtabletype(1), 'n');
    EXPECT_EQ(wr.numcvwritetable(1), 0);
    const auto& ig = model_tables::ig;
    EXPECT_EQ(ig.igtp(1), "wr");
    EXPECT_EQ(ig.igtbn(1), 1);
    EXPECT_EQ(ig.igpostsim(1), 'n');
    EXPECT_EQ(records(), (std::vector<writes_record>{{"wr", 1}}));
}

TEST_F(WriteDisplayTest, KindsOfWrite) {
    struct writes_case {
        std::string text;
        char vltp;
        char tp;
        int csn;
        bool var;
        std::string header;
        char postsim;
    };
    const std::vector<writes_case> cases = {
        {"xwrite (postsim) x to file OUTTXT ;", 'v', 'c', writes_x, true, "    ", 'y'},
        {"xwrite (set) COM to file OUTTXT ;", 's', 's', -writes_com, false, "    ", 'n'},
        {"xwrite (allsets) to file OUTHAR ;", 'S', 'S', 0, false, "xXaS", 'n'},
        {"xwrite (all,c,COM) PRICE(c) to terminal #prices# ;", 'c', 'c', writes_price, false, "    ", 'n'},
    };
    for (const writes_case& c : cases) {
        SetUp();
        statement s;
        const writes_result r = writes_all(s, {c.text}, "wr");
        ASSERT_FALSE(r.out.stopped()) << c.text << "\n" << r.out.message() << "\n" << r.out.text();
        EXPECT_TRUE(r.exsuse) << c.text << "\n" << r.out.text();
        const auto& wr = model_tables::wr;
        ASSERT_EQ(wr.numwr, 1) << c.text;
        EXPECT_EQ(wr.wrvltp(1), c.vltp) << c.text;
        EXPECT_EQ(wr.wrtp(1), c.tp) << c.text;
        EXPECT_EQ(wr.wrcsn(1), c.csn) << c.text;
        EXPECT_EQ(static_cast<bool>(wr.wrvar(1)), c.var) << c.text;
        EXPECT_EQ(wr.wrhd(1), c.header) << c.text;
        EXPECT_EQ(model_tables::ig.igpostsim(1), c.postsim) << c.text;
        TearDown();
    }
    SetUp();
    statement s;
    writes_all(s, {"xwrite (all,c,COM) PRICE(c) to terminal #prices# ;"}, "wr");
    EXPECT_EQ(model_tables::wr.wrfln(1), -1);
    EXPECT_EQ(model_tables::wr.wrlb(1), base::pad_to("prices", 80));
}

// Two writes to one Header Array file that may not both be.
TEST_F(WriteDisplayTest, ClashingWritesToOneFile) {
    struct writes_case {
        std::string first;
        std::string second;
        std::vector<std::string> lines;
    };
    const std::vector<writes_case> cases = {
        {"xwrite (allsets) to file OUTHAR ;", "xwrite PRICE to file OUTHAR header \"PRC\" ;",
         {" Cannot write again to this file since is an.", "  an earlier WRITE(ALLSETS) to this file."}},
        {"xwrite PRICE to file OUTHAR header \"PRC\" ;", "xwrite (allsets) to file OUTHAR ;",
         {" Cannot WRITE(ALLSETS) to this file since is", "  an earlier write to this same file."}},
        {"xwrite PRICE to file OUTHAR header \"PRC\" ;", "xwrite V1BAS to file OUTHAR header \"prc\" ;",
         {" Header 'prc' has already been used on the WRITE file with", "  logical name 'OUTHAR'.",
          " A previous WRITE statement writes to the", "  same header \"prc\" on this file 'OUTHAR'."}},
    };
    for (const writes_case& c : cases) {
        SetUp();
        statement s;
        const writes_result r = writes_all(s, {c.first, c.second}, "wr");
        EXPECT_FALSE(r.out.stopped()) << c.second << "\n" << r.out.message();
        EXPECT_FALSE(r.exsuse) << c.second;
        EXPECT_EQ(records(), (std::vector<writes_record>{{"wr", 1}})) << c.second;
        for (const std::string& line : c.lines)
            EXPECT_TRUE(r.out.has_line(line)) << c.second << "\n" << r.out.text();
        TearDown();
    }
}

// WRITE(TABLE): the objects go to the write table's list.
TEST_F(WriteDisplayTest, TableOfThreeCoefficients) {
    const int cost = parser_fixture::add_coefficient("COST", 'r', {writes_com});
    const int tax = parser_fixture::add_coefficient("TAX", 'r', {writes_com});
    model_tables::cs.csas(cost) = 'y';
    model_tables::cs.csas(tax) = 'y';
    model_tables::fl.fltoo(writes_outtxt) = "sse";
    statement s;
    const writes_result r = writes_all(s, {"xwrite (table, LongSetElt) PRICE : COST : TAX to file OUTTXT ;"}, "wr");
    ASSERT_FALSE(r.out.stopped()) << r.out.message() << "\n" << r.out.text();
    EXPECT_TRUE(r.exsuse) << r.out.text();
    const auto& wr = model_tables::wr;
    ASSERT_EQ(wr.numwr, 1);
    EXPECT_EQ(wr.wrtabletype(1), 'L');
    EXPECT_EQ(wr.wrvltp(1), 'T');
    EXPECT_EQ(wr.wrcsn(1), writes_price);
    EXPECT_EQ(wr.numcvwritetable(1), 3);
    EXPECT_EQ(wr.totcvwritetable, 3);
    EXPECT_EQ(wr.cvwritetable(1), writes_price);
    EXPECT_EQ(wr.cvwritetable(2), cost);
    EXPECT_EQ(wr.cvwritetable(3), tax);
}

TEST_F(WriteDisplayTest, TableWithAVariableThatIsSubstitutedOut) {
    model_tables::fl.fltoo(writes_outtxt) = "sso";
    model_tables::vc.vcstat(writes_p_com) = 's';
    statement s;
    parser_fixture::begin(s, {"xwrite (table) PRICE : PRICE : p_com to file OUTTXT ;"});
    extra_statements::fhsdec.dfpostsim = 'y';
    const writes_result r = writes_check(s, "wr");
    EXPECT_EQ(r.out.exit_code(), 1) << r.out.text();
    EXPECT_EQ(r.out.message(), "E-Cannot write subbed out variable");
    EXPECT_TRUE(r.out.mentions("variable \"p_com          \"")) << r.out.text();
}

// Qualifiers and table items that are refused.
TEST_F(WriteDisplayTest, WritesRefusedWithTheirMessages) {
    struct writes_case {
        std::string text;
        std::string line;
        bool syntax;
    };
    const std::vector<writes_case> cases = {
        {"xwrite (set, set) COM to file OUTTXT ;",
         " WRITE type [SET or ALLSETS or BY_ELEMENTS] has already been specified.", false},
        {"xwrite (set, by_elements) COM to file OUTTXT ;",
         " WRITE type [SET or ALLSETS or BY_ELEMENTS] has already been specified.", false},
        {"xwrite (postsim, PostSim) PRICE to file OUTTXT ;", "Qualifier \"PostSim\" has already been specified.",
         false},
        {"xwrite (table, table) PRICE to file OUTTXT ;", "Qualifier \"TABLE\" has already been specified.", false},
        {"xwrite (table, ShortSetElt, LongSetElt) PRICE to file OUTTXT ;",
         "At most one of \"ShortSetElt\", \"LongSetElt\", \"NoFirstCol\" is allowed .", false},
        {"xwrite (LongSetElt) PRICE to file OUTTXT ;", "  if qualifier \"TABLE\" also specified.", false},
        {"xwrite (table) PRICE to file OUTHAR header \"PRC\" ;",
         " Write(TABLE) only allowed to a NEW, TEXT file with SPREADSHEET or SSE order.", false},
        {"xwrite (table) PRICE to terminal ;", " Write(TABLE) to terminal is not allowed.", false},
        {"xwrite (table) PRICE : V1BAS to file OUTTXT ;", " This Coeff/Var has 2 arguments but the first Coeff/Var",
         false},
        {"xwrite (table) PRICE : PRICE(COM) to file OUTTXT ;",
         " Argument are not allowed in WRITE(TABLE) after second or subsequent Coeff/Var names.", false},
        {"xwrite (set) (all,c,COM) COM to file OUTTXT ;", " No quantifiers are allowed when writing a set.", true},
        {"xwrite (table) (all,c,COM) PRICE(c) to file OUTTXT ;",
         " Quantifiers not allowed in WRITE(TABLE) statement.", true},
        {"xwrite (sets) COM to file OUTTXT ;", " Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM.",
         true},
        {"xwrite (set COM to file OUTTXT ;", " Expecting ')' to end WRITE qualifier SET.", true},
        {"xwrite (by_elements) PRICE to file OUTTXT ;", " Only set mappings can be read/written BY_ELEMENTS.",
         false},
        {"xwrite PRICE to file OUTTXT extra ;", " Expected information, ';' or 'LONGNAME'.", true},
        {"xwrite (allsets) to file OUTHAR header \"AB\" ;",
         " Expected labelling information or ';'.", true},
        // A table of one set (or of a mapping by elements) is no table.
        {"xwrite (table, set) COM to file OUTTXT ;",
         " Qualifier \"TABLE\" cannot be combined with SET, ALLSETS or BY_ELEMENTS.", false},
        {"xwrite (by_elements, table) PRICE to file OUTTXT ;",
         " Qualifier \"TABLE\" cannot be combined with SET, ALLSETS or BY_ELEMENTS.", false},
        {"xwrite (set) NOSUCH to file OUTTXT ;", " Unknown set.", false},
        {"xwrite (set) PSET to file OUTTXT ;",
         " This set \"PSET\" is a Postsim one, so is  only allowed in Postsim statements.", false},
        // An argument list naming no set (an index without its quantifier):
        // the name is refused and the statement fails, never the run.
        {"xwrite PRICE(c) to file OUTTXT ;", "Unknown set name.", false},
        {"xwrite (table) PRICE(c) : PRICE to file OUTTXT ;", "Unknown set name.", false},
    };
    for (const writes_case& c : cases) {
        SetUp();
        model_tables::fl.fltoo(writes_outtxt) = "sse";
        statement s;
        const writes_result r = writes_all(s, {c.text}, "wr");
        EXPECT_FALSE(r.out.stopped()) << c.text << "\n" << r.out.message() << "\n" << r.out.text();
        EXPECT_FALSE(r.exsuse) << c.text;
        EXPECT_EQ(records(), std::vector<writes_record>{}) << c.text;
        EXPECT_EQ(extra_statements::fhsdec.nsyer, c.syntax ? 1 : 0) << c.text;
        EXPECT_TRUE(r.out.has_line(c.line)) << c.text << "\n" << r.out.text();
        TearDown();
    }
}

TEST_F(WriteDisplayTest, TableWithTheSameQualifierTwiceIsAccepted) {
    model_tables::fl.fltoo(writes_outtxt) = "sse";
    statement s;
    const writes_result r =
        writes_all(s, {"xwrite (table, ShortSetElt, ShortSetElt) PRICE : PRICE to file OUTTXT ;"}, "wr");
    EXPECT_TRUE(r.exsuse) << r.out.text();
    EXPECT_EQ(model_tables::wr.wrtabletype(1), 'S');
}

// A statement whose token cells are more than the 50 a statement starts with
// is recorded like any other.
TEST_F(WriteDisplayTest, StatementNeedingManyTokenCells) {
    model_tables::fl.fltoo(writes_outtxt) = "sse";
    std::string text = "xwrite (table) PRICE";
    for (int k = 0; k < 40; ++k) text += " : PRICE";
    text += " to file OUTTXT ;";
    statement s;
    const writes_result r = writes_all(s, {text}, "wr");
    ASSERT_FALSE(r.out.stopped()) << r.out.message() << "\n" << r.out.text();
    EXPECT_TRUE(r.exsuse) << r.out.text();
    EXPECT_EQ(model_tables::wr.numcvwritetable(1), 41);

    // The parser alone: the statement's cells run well past 50.
    SetUp();
    model_tables::fl.fltoo(writes_outtxt) = "sse";
    statement s1;
    parser_fixture::begin(s1, {text});
    const writes_parsed p = writes_parse(s1, "wr");
    EXPECT_FALSE(p.out.stopped()) << p.out.message();
    EXPECT_TRUE(extra_statements::fhpflags.semok) << p.out.text();
    EXPECT_EQ(p.xigsc, 1);
    EXPECT_GT(p.xigec, 50);
    EXPECT_EQ(p.cells.tprec, p.xigec);
    EXPECT_EQ(p.xwrvltp, 'T');

    SetUp();
    statement s2;
    const std::string longname(70, 'L');
    const writes_result r2 = writes_all(
        s2,
        {"xwrite (all,c,COM) (all,i,IND) V1BAS(c,i) to file OUTHAR header \"V1B\" longname \"" + longname + "\" ;"},
        "wr");
    ASSERT_FALSE(r2.out.stopped()) << r2.out.message() << "\n" << r2.out.text();
    EXPECT_TRUE(r2.exsuse) << r2.out.text();
    EXPECT_EQ(model_tables::wr.wrln(1), longname);
    EXPECT_EQ(writes_args(model_tables::wr.wrarg(1)),
              (std::array<std::int32_t, 7>{writes_com, writes_ind, 0, 0, 0, 0, 0}));
}

// A WRITE(TABLE) of more objects than one statement can list is refused as
// the user's error at the object that is too many.
TEST_F(WriteDisplayTest, TableWithTooManyObjectsIsRefused) {
    model_tables::fl.fltoo(writes_outtxt) = "sse";
    std::string text = "xwrite (table) PRICE";
    for (int k = 0; k < 200; ++k) text += " : PRICE";
    text += " to file OUTTXT ;";
    statement s;
    const writes_result r = writes_all(s, {text}, "wr");
    EXPECT_FALSE(r.out.stopped()) << r.out.message();
    EXPECT_FALSE(r.exsuse);
    EXPECT_EQ(extra_statements::fhsdec.nsyer, 1);
    EXPECT_TRUE(r.out.has_line(" At most 200 Coeff/Vars may be written in one Write(TABLE) statement."))
        << r.out.text();
}

// More objects in all WRITE(TABLE) statements than the run's list holds.
TEST_F(WriteDisplayTest, TablesBeyondTheRunsListAreRefused) {
    model_tables::fl.fltoo(writes_outtxt) = "sse";
    model_tables::wr.totcvwritetable = model_tables::dimcvwritetable - 1;
    statement s;
    const writes_result r = writes_all(s, {"xwrite (table) PRICE : PRICE to file OUTTXT ;"}, "wr");
    EXPECT_FALSE(r.out.stopped()) << r.out.message();
    EXPECT_FALSE(r.exsuse);
    EXPECT_EQ(model_tables::wr.totcvwritetable, model_tables::dimcvwritetable - 1);
    EXPECT_TRUE(r.out.mentions("Too many Coeff/Vars in Write(TABLE) statements")) << r.out.text();
}

TEST_F(WriteDisplayTest, WriteThatEndsAfterItsFileName) {
    statement s;
    parser_fixture::begin(s, {"xwrite PRICE to file OUTTXT"});
    const writes_parsed p = writes_parse(s, "wr");
    const outcome& out = p.out;
    const bool eof = p.eof;
    EXPECT_TRUE(eof);
    EXPECT_TRUE(out.has_line(" End of file reached while still processing statement.")) << out.text();
}

// Writes to a GAMS file: what such a file cannot take.
TEST_F(WriteDisplayTest, WritesToAGamsFile) {
    struct writes_case {
        std::string text;
        bool postsim_section;
        char com_status;  // element status of COM
        std::string line;
    };
    const std::vector<writes_case> cases = {
        {"xwrite (all,c,COM) PRICE(c) to file GAMSOUT ;", false, 'f',
         " No ALL quantifiers are allowed in WRITEs to a GAMS file."},
        {"xwrite PRICE to file GAMSOUT ;", true, 'f',
         " Writes to a GAMS file are not allowed in the Postsim of a MYX file."},
        {"xwrite PRICE to file GAMSOUT ;", false, 'u',
         " Elements have not been specified for the set 'COM' over"},
    };
    for (const writes_case& c : cases) {
        SetUp();
        parser_fixture::add_file("GAMSOUT", "new", 'g');
        model_tables::st.stelst(writes_com) = c.com_status;
        statement s;
        parser_fixture::begin(s, {c.text});
        if (c.postsim_section) extra_statements::fhsdec.dfpostsim = 'y';
        const writes_result r = writes_check(s, "wr");
        EXPECT_FALSE(r.out.stopped()) << c.text << "\n" << r.out.message();
        EXPECT_FALSE(r.exsuse) << c.text;
        EXPECT_TRUE(r.out.has_line(c.line)) << c.text << "\n" << r.out.text();
        TearDown();
    }
    SetUp();
    parser_fixture::add_file("GAMSOUT", "new", 'g');
    statement s;
    const writes_result r = writes_all(s, {"xwrite PRICE to file GAMSOUT ;"}, "wr");
    EXPECT_TRUE(r.exsuse) << r.out.text();
    EXPECT_EQ(model_tables::wr.wrfln(1), 6);
}

// Adds the set mapping COM2IND from COM to IND.
void writes_add_mapping() {
    auto& cs = model_tables::cs;
    const int map = parser_fixture::add_coefficient("COM2IND", 'i', {writes_com});
    cs.csas(map) = 'y';
    cs.csmpdm(map) = writes_com;
    cs.csmpcd(map) = writes_ind;
}

// A set mapping written by element names.
TEST_F(WriteDisplayTest, MappingWrittenByElements) {
    writes_add_mapping();
    statement s;
    writes_result r = writes_all(s, {"xwrite (by_elements) COM2IND to file OUTTXT ;"}, "wr");
    EXPECT_TRUE(r.exsuse) << r.out.text();
    EXPECT_EQ(model_tables::wr.wrmaptp(1), 'c');

    // By element numbers (no qualifier).
    SetUp();
    writes_add_mapping();
    statement s2;
    r = writes_all(s2, {"xwrite COM2IND to file OUTTXT ;"}, "wr");
    EXPECT_TRUE(r.exsuse) << r.out.text();
    EXPECT_EQ(model_tables::wr.wrmaptp(1), 'i');

    // Codomain elements not known.
    SetUp();
    writes_add_mapping();
    model_tables::st.stelst(writes_ind) = 'u';
    statement s3;
    r = writes_all(s3, {"xwrite (by_elements) COM2IND to file OUTTXT ;"}, "wr");
    EXPECT_FALSE(r.exsuse);
    EXPECT_TRUE(r.out.has_line(" Elements of codomain set \"IND\" are not known.")) << r.out.text();
    EXPECT_TRUE(r.out.has_line("  Hence cannot read/write values of mapping BY_ELEMENTS."));
}


// Elements of sets whose elements are known only at run time: each makes a
// one-element set and a subset statement, which go before the display's own
// entry, each with its EXS record.
TEST_F(WriteDisplayTest, ElementsOfRunTimeSetsAddSetAndSubsetStatements) {
    for (char section : {'n', 'y'}) {
        SetUp();
        model_tables::st.stelst(writes_com) = 'r';
        model_tables::st.stelst(writes_ind) = 'r';
        const int numsto = model_tables::st.numst;
        statement s;
        parser_fixture::begin(s, {"xdisplay V1BAS(\"mfg\",\"agri\") ;"});
        extra_statements::fhsdec.dfpostsim = section;
        const writes_result r = writes_check(s, "ds");
        ASSERT_FALSE(r.out.stopped()) << r.out.message() << "\n" << r.out.text();
        ASSERT_TRUE(r.exsuse) << r.out.text();
        const auto& ig = model_tables::ig;
        ASSERT_EQ(ig.numig, 5);
        EXPECT_EQ(records(), (std::vector<writes_record>{{"st", 1}, {"ss", 2}, {"st", 3}, {"ss", 4}, {"ds", 5}}));
        const std::vector<std::string> kinds = {"st", "ss", "st", "ss", "ds"};
        const std::vector<int> numbers = {numsto + 1, 1, numsto + 2, 2, 1};
        const std::vector<int> ncsrig = {0, 0, 0, 0, 1};
        for (int k = 1; k <= 5; ++k) {
            const std::size_t kk = static_cast<std::size_t>(k - 1);
            EXPECT_EQ(ig.igtp(k), kinds[kk]) << k;
            EXPECT_EQ(ig.igtbn(k), numbers[kk]) << k;
            EXPECT_EQ(ig.ncsrig(k), ncsrig[kk]) << k;
            EXPECT_EQ(ig.igpostsim(k), section) << k;
        }
        EXPECT_EQ(ig.tcsrig, 1);
        EXPECT_EQ(ig.csrig(1), writes_v1bas);
        EXPECT_EQ(model_tables::st.stpostsim(numsto + 1), section);
        EXPECT_EQ(model_tables::st.stpostsim(numsto + 2), section);
        EXPECT_EQ(model_tables::ss.sspostsim(1), section);
        EXPECT_EQ(model_tables::ss.sspostsim(2), section);
        EXPECT_EQ(extra_statements::nssbfi.nssbefig, 2);
        const auto& ds = model_tables::ds;
        EXPECT_EQ(writes_args(ds.dsarg(1)), (std::array<std::int32_t, 7>{-1, -1, 0, 0, 0, 0, 0}));
        EXPECT_EQ(writes_args(ds.dsseteltisin(1)), (std::array<std::int32_t, 7>{numsto + 1, numsto + 2, 0, 0, 0, 0, 0}));
        TearDown();
    }
}

// The later objects of a WRITE(TABLE) must range over the first one's sets.
TEST_F(WriteDisplayTest, TableObjectsOverOtherSets) {
    model_tables::fl.fltoo(writes_outtxt) = "sse";
    const int indprice = parser_fixture::add_coefficient("INDPRICE", 'r', {writes_ind});
    model_tables::cs.csas(indprice) = 'y';
    statement s;
    const writes_result r = writes_all(s, {"xwrite (table) PRICE : INDPRICE to file OUTTXT ;"}, "wr");
    EXPECT_FALSE(r.exsuse);
    EXPECT_TRUE(r.out.has_line(" Argument number 1 of the first Coeff/Var \"COM\" is not a")) << r.out.text();
    EXPECT_TRUE(r.out.has_line("  subset of the corresponding argument \"IND\" of this Coeff/Var."));

    // A first object written over an element: the element must be one of the
    // later object's set.
    SetUp();
    model_tables::fl.fltoo(writes_outtxt) = "sse";
    const int indprice2 = parser_fixture::add_coefficient("INDPRICE", 'r', {writes_ind});
    model_tables::cs.csas(indprice2) = 'y';
    statement s2;
    const writes_result r2 =
        writes_all(s2, {"xwrite (table) V1BAS(COM,\"agri\") : V1BAS to file OUTTXT ;"}, "wr");
    EXPECT_TRUE(r2.exsuse) << r2.out.text();
}

}  // namespace
