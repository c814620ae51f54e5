// The set, subset, mapping and read tables that the writer makes from a
// description, read back into the model tables by the program's own readers
// of the auxiliary files (kyraxs, kyrxt1), with the codes the set routines
// act on: kind codes and operands, origin letters, size states, set
// expressions, subset kinds, mapping kinds and read kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/run_switches.h"
#include "files/file_handles.h"
#include "files/file_hooks.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/har_files.h"
#include "headers/har_hooks.h"
#include "headers/read_header_methods.h"
#include "headers/record_format.h"
#include "model_tables/axs_reader.h"
#include "model_tables/axt_reader.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/compiler_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_expression_store.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "tests/base/run_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/brantel_aux_files.h"
#include "tools/aux_writer.h"
#include "tools/model_description.h"

namespace {

using namespace model_tables;

// One set of every origin the set routines work out, the subset kinds e, n,
// C and f, an ONTO mapping and one that is not, and a read by element names.
const char* const kSets = R"(file 1 DATA origin=old form=h
set 1 REG from=list elements=N,S,E
set 2 COM from=list elements=A,B,C
set 3 CELL from=file file=1 header=CELL bound=50
set 4 SOUTH from=list elements=S
set 5 MIX from=expression expr="(REG - SOUTH) union com + 'x'"
set 6 PAIR from=product factors=1,2
set 7 REG2 from=equal equal=1
set 8 BYVAL from=ranked ranks=1 rankcoef=2 order=down
set 9 BYX from=ranked ranks=1 rankvar=1 order=up
set 10 TIME from=range type=i first=0 last=0 lastcoef=3 stem=t bound=20
set 11 YEARS from=range type=i first=2000 last=2004 stem=y
set 12 PHASES from=list type=i elements=p0,p1
set 13 SOME from=subset sizecoef=3
set 14 REST from=expression expr="CELL - SOME"
set 15 WET from=condition big=3 room=4
subset 1 small=4 big=1 kind=e
subset 2 small=13 big=3 file=1 header=SOMN
subset 3 small=14 big=3 kind=C
subset 4 small=15 big=3 kind=f
subset 5 small=7 big=1
coef 1 MAP type=i args=3 computed=none domain=3 codomain=1 onto=y
coef 2 VAL type=r args=1 computed=none
coef 3 NT type=i args=- computed=none
coef 4 MAP2 type=i args=1 computed=none domain=1 codomain=2
var 1 x args=1 stat=c
stmt 1 kind=fl tbn=1
stmt 2..16 kind=st tbn=1
stmt 17..21 kind=ss tbn=1
stmt 22 kind=rd tbn=1 coefs=1
stmt 23 kind=rd tbn=2 coefs=2
read 1 coef=1 file=1 header=MAPN byelements=y
read 2 coef=2 file=1 header=VALS
)";

template <class T, class F>
std::vector<T> entries(int n, F f) {
    std::vector<T> out;
    for (int i = 1; i <= n; ++i) out.push_back(f(i));
    return out;
}

class SetTablesRoundTripTest : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        run_capture::reset_run();
        reset_all();
        ::setenv("TEMP", dir.path().c_str(), 1);
        base::seed_random();  // the per-loop copies' names come from it
    }
    void TearDown() override {
        files::close_registered_files();
        reset_all();
        ::unsetenv("TEMP");
        run_capture::RunTest::TearDown();
    }

    void reset_all() {
        files::reset_file_layer();
        files::register_file_layer_with_base();
        headers::reset_headers_state();
        headers::reset_record_format();
        reset_axs_splitting();
        reset_fhkycom1();
        reset_ig_group();
        reset_fm_group();
        reset_coefficient_tables();
        reset_set_tables();
        reset_file_tables();
        reset_cs_lists_standin();
        reset_axt_reader();
        base::reset_kybas1();
    }

    // Writes both files from the description, reads the statement file's
    // header, sizes the tables that kyrxt1 fills as the run driver does and
    // reads the table file into them.
    void load(const std::string& text) {
        dir.write("m.desc", text);
        const tools::ModelDescription d =
            tools::load_model_description(dir / "m.desc", tools::statement_texts::as_written);
        const std::string axs = dir / "m.axs", axt = dir / "m.axt";
        auto c = run_capture::capture([&] {
            test_support::write_brantel_axs(d, axs);
            test_support::write_brantel_axt(d, axt);
        });
        ASSERT_FALSE(c.end.has_value()) << c.end->message;

        std::string errmes;
        int axsun = 0, axtun = 0;
        files::zvunit("new", axsun, errmes);
        files::zvunit("new", axtun, errmes);
        c = run_capture::capture([&] {
            split_axs_loops(axsun, axs);
            files::open_request rq;
            rq.name = axs;
            rq.status = files::open_status::old_file;
            rq.form = files::form_kind::unformatted;
            rq.action = files::open_action::read;
            ASSERT_EQ(files::open_unit(axsun, rq), files::io_ok);
            kyraxs(axsun, axs_layout_version, h, errmes);

            const std::string em = "E-allocating in the test";
            allig(std::max(1, h.numig), em);
            allrig(std::max(1, h.tcsrig), em);
            ig.numig = h.numig;
            ig.tcsrig = h.tcsrig;
            allfm(std::max(1, h.numfm), em);
            fm.numfm = h.numfm;
            allst("p", h.numst, em);
            st.numst = h.numst;
            kyantermssetexp(st.mmnst, errmes);
            kyanumsetsingleton(st.mmnst, errmes);
            allss("p", h.numss, em);
            ss.numss = h.numss;
            allcs(h.numcs, em);
            cs.numcs = h.numcs;
            cs.ncsstn = h.ncsstn;
            cs.csstn.allocate(std::max(1, h.ncsstn));
            kyalwr(std::max(1, h.numwr), em);
            wr.numwr = h.numwr;
            alltr(std::max(1, h.numtr), em);
            tr.numtr = h.numtr;
            kyalrd(std::max(1, h.numrd), em);
            rd.numrd = h.numrd;
            kyalds(std::max(1, h.numds), em);
            ds.numds = h.numds;
            allfl(h.numfl + 1, em);  // FLUS has one entry more than the files
            fl.numfl = h.numfl;
            jwinc5_index.mmnin = std::max(1, h.numin);
            jwinc5_index.innam.allocate(jwinc5_index.mmnin, std::string(12, ' '));
            jwinc5_index.numin = h.numin;

            files::open_request rt;
            rt.name = axt;
            rt.status = files::open_status::old_file;
            rt.access = files::access_kind::stream;
            rt.form = files::form_kind::unformatted;
            ASSERT_EQ(files::open_unit(axtun, rt), files::io_ok);
            headers::create_har_file_index(axtun);
            // The range texts, sized from TPCR as the run driver does.
            std::int32_t tpcr = 0;
            std::string lname;
            headers::getimc(axtun, "TPCR", std::span<std::int32_t>(&tpcr, 1), 1, 1, 1, 1, lname, errmes);
            cs_lists.dcsvrs = std::max(1, tpcr);
            cs_lists.csvrst.allocate(cs_lists.dcsvrs);
            std::string datext(40, ' ');
            std::int32_t numucs = 0;
            kyrxt1(axtun, "ky", datext, h.pgdoeq, numucs, errmes);
            headers::remove_har_file_index(axtun);
            files::close_unit(axtun);
            files::close_unit(axsun);
        });
        std::string shown;
        for (const std::string& l : c.terminal) shown += l + "\n";
        ASSERT_FALSE(c.end.has_value()) << c.end->message << "\n" << shown;
    }

    test_support::temp_dir dir{"settables"};
    axs_header h;
};

TEST_F(SetTablesRoundTripTest, EveryOriginReachesTheSetTableWithItsCodes) {
    load(kSets);
    ASSERT_EQ(st.numst, 15);
    const int n = st.numst;
    const int expr = base::setexpressionint, prod = base::setproductint, eq = base::setequalityint,
              rank = base::setrankedint, compl_ = base::setcomplementint, cond = base::setconditionint;
    // Kind codes in both fields; operands (or first/last and their
    // coefficients for intertemporal ranges) in STSI/STEI.
    EXPECT_EQ(entries<int>(n, [](int i) { return st.stiscn(i); }),
              (std::vector<int>{0, 0, 0, 0, expr, prod, eq, rank, rank, 0, 0, 0, 0, compl_, cond}));
    EXPECT_EQ(entries<int>(n, [](int i) { return st.stiecn(i); }),
              (std::vector<int>{0, 0, 0, 0, expr, prod, eq, rank, rank, 3, 0, 0, 0, compl_, cond}));
    EXPECT_EQ(entries<int>(n, [](int i) { return st.stisin(i); }),
              (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 2000, 0, 0, 3, 3}));
    EXPECT_EQ(entries<int>(n, [](int i) { return st.stiein(i); }),
              (std::vector<int>{0, 0, 0, 0, 0, 2, 0, 2, -1, 0, 2004, 0, 0, 13, 4}));
    // Origin letters; the simple complement keeps its elements unknown.
    EXPECT_EQ(entries<char>(n, [](int i) { return st.stelst(i); }),
              (std::vector<char>{'f', 'f', 'r', 'f', 'E', 'p', '=', 'R', 'R', 'i', 'i', 'f', 'u', 'u', 'F'}));
    EXPECT_EQ(entries<char>(n, [](int i) { return st.sttp(i); }),
              (std::vector<char>{'n', 'n', 'n', 'n', 'n', 'n', 'n', 'n', 'n', 'i', 'i', 'i', 'n', 'n', 'n'}));
    // Size states: fixed for lists and a fixed range, by coefficient for
    // sizecoef=, given by the elements otherwise.
    EXPECT_EQ(entries<char>(n, [](int i) { return st.stszst(i); }),
              (std::vector<char>{'f', 'f', 'e', 'f', 'e', 'e', 'e', 'e', 'e', 'e', 'f', 'f', 'c', 'e', 'e'}));
    EXPECT_EQ(st.stszcn(13), 3);
    // Bounds: the expression's operands 3 + 1 + 3 and the singleton; the
    // product 3 x 3; the fixed range 2000 to 2004.
    EXPECT_EQ(entries<int>(n, [](int i) { return st.stszub(i); }),
              (std::vector<int>{3, 3, 50, 1, 8, 9, 3, 3, 3, 20, 5, 2, 0, 50, 0}));
    // Stems of the ranges, directions of the ranked sets.
    EXPECT_EQ(st.stistm(8), "d     ");
    EXPECT_EQ(st.stistm(9), "u     ");
    EXPECT_EQ(st.stistm(10), "t     ");
    EXPECT_EQ(st.stistm(11), "y     ");
}

TEST_F(SetTablesRoundTripTest, SetExpressionsAreCodedInInfixOrder) {
    load(kSets);
    const auto& k = base::kybas1;
    EXPECT_EQ(entries<int>(15, [&](int i) { return k.ntermssetexp(i); }),
              (std::vector<int>{0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0}));
    EXPECT_EQ(entries<int>(15, [&](int i) { return k.numsetsingleton(i); }),
              (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // ( REG - SOUTH ) union COM + 'x', then CELL - SOME; the set name is
    // found whatever its case; the singleton is neither a set nor an operator.
    EXPECT_EQ(entries<int>(12, [&](int i) { return k.setexparray(i); }),
              (std::vector<int>{-1, 1, -6, 4, -2, -3, 2, -5, -(base::addforsingleton + 1), 3, -6, 13}));
    EXPECT_EQ(k.setsingletonarray(1), base::pad_to("x", 12));
    // The program's own operator test sees the operators and not the singleton.
    std::string errmes;
    char c = ' ';
    EXPECT_TRUE(kyintissetop(k.setexparray(6), c, errmes));
    EXPECT_EQ(c, 'u');
    EXPECT_FALSE(kyintissetop(k.setexparray(9), c, errmes));
}

TEST_F(SetTablesRoundTripTest, SubsetMappingAndReadKinds) {
    load(kSets);
    ASSERT_EQ(ss.numss, 5);
    EXPECT_EQ(entries<char>(5, [](int i) { return ss.sstp(i); }), (std::vector<char>{'e', 'n', 'C', 'f', 's'}));
    EXPECT_EQ(ss.ssenfn(2), 1);
    EXPECT_EQ(ss.ssenhd(2), "SOMN");
    // Mapping kinds: "o" ONTO, "?" not declared ONTO; blank for the rest.
    EXPECT_EQ(entries<std::string>(4, [](int i) { return cs.csmptp(i); }),
              (std::vector<std::string>{"o ", "  ", "  ", "? "}));
    EXPECT_EQ(cs.csmpdm(1), 3);
    EXPECT_EQ(cs.csmpcd(1), 1);
    EXPECT_EQ(entries<char>(2, [](int i) { return rd.rdtp(i); }), (std::vector<char>{'e', 'c'}));
    EXPECT_EQ(rd.rdcsn(1), 1);
}

TEST_F(SetTablesRoundTripTest, ModelWithoutSetExpressionsHasNoExpressionTerms) {
    load("set 1 A from=list elements=a,b\nset 2 B from=equal equal=1\nstmt 1..2 kind=st tbn=1\n");
    EXPECT_EQ(base::kybas1.ntermssetexp(1), 0);
    EXPECT_EQ(base::kybas1.ntermssetexp(2), 0);
    EXPECT_EQ(st.stiscn(2), base::setequalityint);
}

// The Brantel description: every relation verified by names or made by its
// conditional set, every mapping not declared ONTO, and the conditional sets
// coded as the set routine expects.
TEST_F(SetTablesRoundTripTest, BrantelSetsSubsetsAndMappings) {
    std::ifstream in(std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc", std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    load(text);
    ASSERT_EQ(ss.numss, 49);
    for (int i = 1; i <= ss.numss; ++i) {
        const bool room = i >= 16 && i % 2 == 0;
        EXPECT_EQ(ss.sstp(i), room ? 'f' : 'e') << "subset " << i;
    }
    for (int i = 1; i <= cs.numcs; ++i) {
        const bool mapping = i == 1 || i == 41 || i == 42;
        EXPECT_EQ(cs.csmptp(i), mapping ? "? " : "  ") << "coefficient " << i;
    }
    // Region set k (set 21 + 2k) tests the grid cells and keeps its flags in
    // the map of subset 16 + 2k, whose small set it is.
    for (int k = 0; k < 17; ++k) {
        const int s = 21 + 2 * k, room = 16 + 2 * k;
        SCOPED_TRACE(s);
        EXPECT_EQ(st.stiscn(s), base::setconditionint);
        EXPECT_EQ(st.stiecn(s), base::setconditionint);
        EXPECT_EQ(st.stisin(s), 6);
        EXPECT_EQ(st.stiein(s), room);
        EXPECT_EQ(st.stelst(s), 'F');
        EXPECT_EQ(st.sttp(s), 'n');
        EXPECT_EQ(ss.ssltsn(room), s);
        EXPECT_EQ(ss.ssbgsn(room), 6);
    }
}

// Writes and displays of every kind the model description has: a table of
// two coefficients and a variable over a subset, long row labels, to a
// spreadsheet-order file; a set and a mapping by element names to a text
// file in rows; a mapping by element numbers to a Header Array file; a
// coefficient at one element to a GAMS file; displays at a subset and an
// element, and of a scalar.
const char* const kWrites = R"(file 1 DATA origin=old form=h
file 2 TAB origin=new form=t order=sse
file 3 TXT origin=new form=t
file 4 GMS origin=new form=g
file 5 SEMI origin=new form=t order=sso separator=;
file 6 OUT origin=new form=h
set 1 REG from=list elements=N,S,E
set 2 COM from=list elements=A,B,C
set 3 SOUTH from=list elements=S,E
set 4 CELL from=file file=1 header=CELL bound=20
subset 1 small=3 big=1 kind=e
coef 1 MAP type=i args=4 computed=none domain=4 codomain=1
coef 2 V type=r args=1,2 computed=none
coef 3 W type=r args=1,2 computed=none
coef 4 T type=r args=- computed=none
var 1 x args=1,2 stat=c
stmt 1..6 kind=fl tbn=1
stmt 7..10 kind=st tbn=1
stmt 11 kind=ss tbn=1
stmt 12 kind=rd tbn=1 coefs=1
stmt 13 kind=rd tbn=2 coefs=2
stmt 14 kind=rd tbn=3 coefs=3
stmt 15 kind=rd tbn=4 coefs=4
stmt 16 kind=wr tbn=1 coefs=2,3
stmt 17 kind=wr tbn=2
stmt 18 kind=wr tbn=3 coefs=1
stmt 19 kind=wr tbn=4 coefs=1
stmt 20 kind=wr tbn=5 coefs=2
stmt 21 kind=wr tbn=6 coefs=4
stmt 22 kind=ds tbn=1 coefs=2
stmt 23 kind=ds tbn=2 coefs=4
read 1 coef=1 file=1 header=MAPC
read 2 coef=2 file=1 header=VV
read 3 coef=3 file=1 header=WW
read 4 coef=4 file=1 header=TT
write 1 columns=+2,+3,-1 table=L args=3,2 file=2
write 2 set=1 file=3
write 3 coef=1 byelements=y file=3
write 4 coef=1 file=6 header=MAPI longname="Cells to regions"
write 5 coef=2 args=1,B@2 file=4
write 6 coef=4 file=5
display 1 coef=2 args=3,C@2 label="V of the south"
display 2 coef=4
)";

TEST_F(SetTablesRoundTripTest, WritesAndDisplaysReachTheirTables) {
    load(kWrites);
    ASSERT_EQ(fl.numfl, 6);
    EXPECT_EQ(entries<char>(6, [](int i) { return fl.flfm(i); }), (std::vector<char>{'h', 't', 't', 'g', 't', 'h'}));
    EXPECT_EQ(entries<std::string>(6, [](int i) { return fl.fltoo(i); }),
              (std::vector<std::string>{"   ", "sse", "row", "   ", "sso", "   "}));
    EXPECT_EQ(entries<char>(6, [](int i) { return fl.flspsp(i); }), (std::vector<char>{',', ',', ',', ',', ';', ','}));

    ASSERT_EQ(wr.numwr, 6);
    // A table is written under its first column; a set under minus its number.
    EXPECT_EQ(entries<int>(6, [](int i) { return wr.wrcsn(i); }), (std::vector<int>{2, -1, 1, 1, 2, 4}));
    EXPECT_EQ(entries<int>(6, [](int i) { return wr.wrfln(i); }), (std::vector<int>{2, 3, 3, 6, 4, 5}));
    EXPECT_EQ(entries<char>(6, [](int i) { return wr.wrvltp(i); }), (std::vector<char>{'T', 's', 'c', 'c', 'c', 'c'}));
    EXPECT_EQ(entries<char>(6, [](int i) { return wr.wrtabletype(i); }),
              (std::vector<char>{'L', 'n', 'n', 'n', 'n', 'n'}));
    EXPECT_EQ(entries<char>(6, [](int i) { return wr.wrtp(i); }), (std::vector<char>{'n', 's', 'n', 'n', 'n', 'n'}));
    EXPECT_EQ(entries<char>(6, [](int i) { return wr.wrmaptp(i); }), (std::vector<char>{' ', ' ', 'c', 'i', ' ', ' '}));
    EXPECT_EQ(entries<int>(6, [](int i) { return wr.numcvwritetable(i); }), (std::vector<int>{3, 0, 0, 0, 0, 0}));
    ASSERT_EQ(wr.totcvwritetable, 3);
    EXPECT_EQ(entries<int>(3, [](int i) { return wr.cvwritetable(i); }), (std::vector<int>{2, 3, -1}));
    EXPECT_EQ(wr.wrhd(4), "MAPI");
    EXPECT_EQ(base::trim_right(wr.wrln(4)), "Cells to regions");
    // Per argument: the set written over, or minus an element's number with
    // the set it counts in; nothing beyond the arguments, nothing for a set.
    const auto args = [](const column<per_argument<std::int32_t>>& c, int w) {
        return entries<int>(3, [&](int k) { return c(w)(k); });
    };
    EXPECT_EQ(args(wr.wrarg, 1), (std::vector<int>{3, 2, 0}));
    EXPECT_EQ(args(wr.wrseteltisin, 1), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(args(wr.wrarg, 2), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(args(wr.wrarg, 3), (std::vector<int>{4, 0, 0}));
    EXPECT_EQ(args(wr.wrarg, 5), (std::vector<int>{1, -2, 0}));
    EXPECT_EQ(args(wr.wrseteltisin, 5), (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(args(wr.wrarg, 6), (std::vector<int>{0, 0, 0}));

    ASSERT_EQ(ds.numds, 2);
    EXPECT_EQ(entries<int>(2, [](int i) { return ds.dscsn(i); }), (std::vector<int>{2, 4}));
    EXPECT_EQ(args(ds.dsarg, 1), (std::vector<int>{3, -3, 0}));
    EXPECT_EQ(args(ds.dsseteltisin, 1), (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(base::trim_right(ds.dslb(1)), "V of the south");
    // The statements list what the statement choice marks: the table's
    // coefficients, nothing for the set.
    EXPECT_EQ(ig.ncsrig(16), 2);
    EXPECT_EQ(ig.ncsrig(17), 0);
}

// The Brantel model's displays and writes before the simulation, as the run
// reads them: after every statement of the generated code (1 to 976), the
// three FILE statements, four displays and four writes; the two writes of
// the post-simulation results keep their numbers 1 and 2.
TEST_F(SetTablesRoundTripTest, BrantelDisplaysAndWritesFollowTheGeneratedStatements) {
    std::ifstream in(std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc", std::ios::binary);
    ASSERT_TRUE(in.good());
    load(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    ASSERT_EQ(ig.numig, 987);
    EXPECT_EQ(entries<std::string>(11, [](int i) { return ig.igtp(976 + i); }),
              (std::vector<std::string>{"fl", "fl", "fl", "ds", "ds", "ds", "ds", "wr", "wr", "wr", "wr"}));
    EXPECT_EQ(ig.igtp(804), "wr");
    EXPECT_EQ(ig.igtbn(804), 1);
    EXPECT_EQ(ig.igtbn(805), 2);
    // The files: new text in spreadsheet order, new text in rows, GAMS.
    ASSERT_EQ(fl.numfl, 7);
    EXPECT_EQ(entries<char>(3, [](int i) { return fl.flfm(4 + i); }), (std::vector<char>{'t', 't', 'g'}));
    EXPECT_EQ(entries<std::string>(3, [](int i) { return fl.fltoo(4 + i); }),
              (std::vector<std::string>{"sso", "row", "   "}));
    ASSERT_EQ(wr.numwr, 6);
    EXPECT_EQ(entries<int>(6, [](int i) { return wr.wrcsn(i); }), (std::vector<int>{154, 155, 43, -11, 42, 56}));
    EXPECT_EQ(entries<int>(6, [](int i) { return wr.wrfln(i); }), (std::vector<int>{4, 4, 5, 6, 6, 7}));
    EXPECT_EQ(entries<char>(6, [](int i) { return wr.wrvltp(i); }), (std::vector<char>{'c', 'c', 'T', 's', 'c', 'c'}));
    EXPECT_EQ(entries<char>(6, [](int i) { return wr.wrtabletype(i); }),
              (std::vector<char>{'n', 'n', 'S', 'n', 'n', 'n'}));
    EXPECT_EQ(entries<char>(6, [](int i) { return wr.wrmaptp(i); }), (std::vector<char>{' ', ' ', ' ', ' ', 'c', ' '}));
    ASSERT_EQ(wr.totcvwritetable, 4);
    EXPECT_EQ(entries<int>(4, [](int i) { return wr.cvwritetable(i); }), (std::vector<int>{43, 44, 45, 114}));
    ASSERT_EQ(ds.numds, 4);
    EXPECT_EQ(entries<int>(4, [](int i) { return ds.dscsn(i); }), (std::vector<int>{57, 43, 56, 113}));
    // P over the uses of crops (set 3, within COMM) in every region; the
    // irrigated land: element 1 of LTYPE (set 7).
    EXPECT_EQ(ds.dsarg(3)(1), 3);
    EXPECT_EQ(ds.dsarg(3)(2), 1);
    EXPECT_EQ(ds.dsarg(4)(1), 1);
    EXPECT_EQ(ds.dsarg(4)(2), -1);
    EXPECT_EQ(ds.dsseteltisin(4)(2), 7);
}

// Required ranges reach the coefficient table: 0 for none, else the start of
// the coefficient's conditions in the range texts, negative for two.
TEST_F(SetTablesRoundTripTest, RequiredRangesReachTheCoefficientTable) {
    load("coef 1 A type=r args=- computed=none range=\"GE0\"\n"
         "coef 2 B type=r args=- computed=none\n"
         "coef 3 C type=r args=- computed=none range=\"GT0LE1\"\n"
         "coef 4 D type=i args=- computed=none range=\"LT-2.5E3\"\n");
    EXPECT_EQ(entries<int>(4, [](int i) { return cs.csvrp(i); }), (std::vector<int>{1, 0, -4, 10}));
    EXPECT_EQ(cs_range_length.tpcsvr, 17);
    EXPECT_EQ(entries<char>(17, [](int i) { return cs_lists.csvrst(i); }),
              (std::vector<char>{'G', 'E', '0', 'G', 'T', '0', 'L', 'E', '1', 'L', 'T', '-', '2', '.', '5', 'E', '3'}));
}

}  // namespace
