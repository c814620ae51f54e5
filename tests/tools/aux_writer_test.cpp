// The writer of the auxiliary files: the AXS record sequence and the AXT
// headers of small fixture models, read back with the project's readers, and
// the Brantel model written without error.
#include "tests/support/brantel_aux_files.h"
#include "tools/aux_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "base/run_switches.h"
#include "files/file_hooks.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/har_files.h"
#include "headers/har_hooks.h"
#include "headers/labelled_arrays.h"
#include "headers/read_header_methods.h"
#include "headers/record_format.h"
#include "model_tables/axs_reader.h"
#include "models/brantel/identity.h"
#include "startup/identity.h"
#include "tests/base/run_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/model_description.h"

namespace {

// Two list sets and one read from a file, two nested loops, a formula of the
// initial kind, an equation of two condensed variables with one stored
// submatrix of each kind, a backsolved variable, an update, a read, a write,
// a display, a transfer and a mapping function.
const char* const kFixture = R"(identity TSFN "fix.myx" ""
file 1 DATA origin=old form=h updated=y
file 2 OUT origin=new form=t
set 1 REG from=list elements=N,S
set 2 COM from=list elements=A,B,C
set 3 CELL from=file file=1 header=CELL bound=50
set 4 RN from=list elements=N
set 5 RS from=list elements=S
subset 1 small=1 big=2
subset 2 small=4 big=1
subset 3 small=5 big=1
coef 1 MAP type=i args=3 computed=none domain=3 codomain=1
coef 2 V type=r args=1,2 computed=none updated=y vpq=v rangetest=y
coef 3 S type=r args=1 computed=all
var 1 p_V args=1,2 stat=c levels=2
var 2 x args=1 stat=c
var 3 y args=- stat=b bseq=2
equation 1 E_V args=1,2 stat=c label="Value"
equation 2 E_Y args=- stat=b
occurs 1 vars=1,2@4@5
occurs 2 vars=3,2
closure exogenous=2
index 1 r
stmt 1..2 kind=fl tbn=1
stmt 3..5 kind=st tbn=1
stmt 6 kind=ss tbn=1
stmt 7 kind=rd tbn=1 coefs=2 line=12
stmt 8 kind=lp
stmt 9 kind=lp
stmt 10 kind=fm tbn=1 coefs=3,2 line=20 column=3 postsim=n
stmt 11 kind=lp
stmt 12 kind=fm tbn=2 coefs=3
stmt 13 kind=lp
stmt 14..15 kind=eq tbn=1
stmt 16 kind=wr tbn=1 coefs=3
stmt 17 kind=ds tbn=1 coefs=3
stmt 18 kind=ud tbn=1
stmt 19 kind=tr tbn=1
stmt 20..21 kind=st tbn=4
stmt 22..23 kind=ss tbn=2
formula 1 init=y initfile=1 initheader=SINI initlongname="S initial"
loop 1 OUTER index=r set=1 begin=8 end=13
loop 2 INNER index=c set=2 begin=9 end=11
read 1 coef=2 file=1 header=VVAL longname="Values"
write 1 coef=3 file=2 header=SOUT
display 1 coef=3
transfer 1 from=1 to=2 header=XTRA ifexists=y
mapfn 1 domain=3 codomain=1
update 1 coef=2 kind=l uses=+2,-1
submatrix m00011 1 eq=1 var=1 entry=cf coef=2 sign=- vipos=1,2 cipos=1,2
submatrix m00011 2 eq=1 var=2 entry=rc const="2.5" vipos=1
)";

class AuxWriterTest : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        files::reset_file_layer();
        headers::reset_headers_state();
    }
    void TearDown() override {
        files::reset_file_layer();
        headers::reset_headers_state();
        run_capture::RunTest::TearDown();
    }

    tools::ModelDescription fixture(const std::string& text = kFixture) {
        dir.write("fix.desc", text);
        return tools::load_model_description(dir / "fix.desc");
    }

    // The payloads of the AXS file's records, read through the unit layer.
    std::vector<std::string> axs_records(const std::string& path) {
        files::open_request rq;
        rq.name = path;
        rq.status = files::open_status::old_file;
        rq.form = files::form_kind::unformatted;
        rq.action = files::open_action::read;
        EXPECT_EQ(files::open_unit(900, rq), files::io_ok);
        std::vector<std::string> out;
        std::vector<std::byte> payload;
        while (files::read_record(900, payload) == files::io_ok) {
            out.emplace_back(reinterpret_cast<const char*>(payload.data()), payload.size());
        }
        files::close_unit(900);
        return out;
    }

    void open_axt(const std::string& path) {
        files::open_request rq;
        rq.name = path;
        rq.status = files::open_status::old_file;
        rq.access = files::access_kind::stream;
        rq.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(901, rq), files::io_ok);
        headers::create_har_file_index(901);
    }

    std::vector<std::string> strings(const std::string& h) {
        std::vector<char> room(200000);
        std::int32_t n = 0, chl = 0;
        std::string lname, errmes;
        // The length first, then the strings at that length.
        char founddatatp1 = ' ';
        std::int32_t numdim = 0, lenstrings = 0;
        std::array<std::int64_t, 15> dims{};
        std::int64_t total = 0;
        headers::hahmdv3(901, h, true, false, false, 'c', founddatatp1, numdim, dims, total, lenstrings, errmes);
        EXPECT_EQ(founddatatp1, 'c') << h;
        headers::fixed_strings arr{std::span<char>(room.data(), room.size()), lenstrings};
        headers::getcvn(901, h, arr, static_cast<std::int32_t>(arr.count()), 1, n, chl, lname, errmes);
        std::vector<std::string> out;
        for (int k = 0; k < n; ++k) out.emplace_back(room.data() + k * chl, static_cast<std::size_t>(chl));
        return out;
    }

    // Type letter, dimensions and string length of a header.
    struct Shape {
        char type;
        std::vector<std::int64_t> dims;
        std::int32_t len;
    };
    Shape shape(const std::string& h) {
        char t = ' ';
        std::int32_t numdim = 0, lenstrings = 0;
        std::array<std::int64_t, 15> dims{};
        std::int64_t total = 0;
        std::string errmes;
        headers::hahmdv3(901, h, true, false, false, 'i', t, numdim, dims, total, lenstrings, errmes);
        return {t, std::vector<std::int64_t>(dims.begin(), dims.begin() + numdim), lenstrings};
    }

    std::vector<int> ints(const std::string& h) {
        Shape s = shape(h);
        std::int64_t n = 1;
        for (auto d : s.dims) n *= d;
        std::vector<std::int32_t> a(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)));
        std::string lname, errmes;
        if (n > 0) {
            headers::getimc(901, h, a, static_cast<std::int32_t>(s.dims.at(0)),
                            s.dims.size() > 1 ? static_cast<std::int32_t>(s.dims[1]) : 1,
                            static_cast<std::int32_t>(s.dims.at(0)),
                            s.dims.size() > 1 ? static_cast<std::int32_t>(s.dims[1]) : 1, lname, errmes);
        }
        return std::vector<int>(a.begin(), a.begin() + n);
    }

    static std::int32_t i4(const std::string& p, std::size_t at) {
        std::int32_t v = 0;
        std::memcpy(&v, p.data() + at, 4);
        return v;
    }

    test_support::temp_dir dir{"auxwriter"};
};

TEST_F(AuxWriterTest, AxsRecordsInOrderAndReadBackByTheHeaderReader) {
    const tools::ModelDescription d = fixture();
    test_support::write_brantel_axs(d, dir / "m.axs");
    const std::vector<std::string> r = axs_records(dir / "m.axs");

    // Tag records hold their 4 characters; data records begin with 4 blanks.
    std::vector<std::string> tags;
    for (const std::string& p : r) {
        if (p.size() == 4) tags.push_back(p);
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"XSVN", "BENF", "GSEN", "BPNF", "BCBC", "BEQS", "BBSL", "BUPD"}));
    ASSERT_EQ(r.at(0), "XSVN");
    EXPECT_EQ(i4(r.at(1), 4), 62);

    // Statement records: the loop statements carry b or e.
    std::vector<std::string> statements;
    std::size_t k = 0;
    while (r.at(k) != "BCBC") ++k;
    for (++k; r.at(k) != "BEQS"; ++k) {
        ASSERT_EQ(r[k].size(), 11u);
        statements.push_back(r[k].substr(4, 2) + std::to_string(i4(r[k], 6)) + r[k].substr(10, 1));
    }
    ASSERT_EQ(statements.size(), 23u);
    EXPECT_EQ(statements[7], "lp8b");
    EXPECT_EQ(statements[8], "lp9b");
    EXPECT_EQ(statements[10], "lp11e");
    EXPECT_EQ(statements[12], "lp13e");
    EXPECT_EQ(statements[9], "fm10 ");

    // Stored submatrices: "cf" has no constant text, "rc" has 20 characters of it.
    ++k;
    EXPECT_EQ(r.at(k), std::string("    sf"));
    EXPECT_EQ(r.at(k + 1).substr(12, 2), "cf");
    const std::string& cf = r.at(k + 2);
    // label, sign, type, lchar, releqn, neqall, nxvall, nall, allsn(2), vnum,
    // vipos(2), csno2, ceqno, cvcno
    ASSERT_EQ(cf.size(), 4u + 1 + 2 + 4 * 13);
    EXPECT_EQ(cf.substr(4, 3), "-cf");
    EXPECT_EQ(i4(cf, 7), 0);   // lchar
    EXPECT_EQ(i4(cf, 11), 1);  // releqn
    EXPECT_EQ(i4(cf, 15), 2);  // neqall
    EXPECT_EQ(i4(cf, 19), 0);  // nxvall
    EXPECT_EQ(i4(cf, 23), 2);  // nall
    EXPECT_EQ(i4(cf, 35), 1);  // vnum
    EXPECT_EQ(i4(cf, 47), 2);  // csno2
    EXPECT_EQ(i4(cf, 51), 1);  // ceqno
    EXPECT_EQ(i4(cf, 55), 1);  // cvcno
    EXPECT_EQ(r.at(k + 3).size(), 4u + 8);             // cipos(2)
    const std::string& rc = r.at(k + 6);
    EXPECT_EQ(rc.substr(4, 3), "+rc");
    EXPECT_EQ(i4(rc, 7), 3);
    EXPECT_EQ(rc.substr(11, 20), "2.5                 ");
    EXPECT_EQ(i4(rc, rc.size() - 4), 2);  // cvcno of x

    // The header as the program reads it.
    files::open_request rq;
    rq.name = dir / "m.axs";
    rq.status = files::open_status::old_file;
    rq.form = files::form_kind::unformatted;
    ASSERT_EQ(files::open_unit(902, rq), files::io_ok);
    model_tables::axs_header h;
    std::string errmes;
    auto c = run_capture::capture([&] { model_tables::kyraxs(902, 62, h, errmes); });
    ASSERT_FALSE(c.end.has_value()) << c.end->message;
    EXPECT_EQ(h.numig, 23);
    EXPECT_EQ(h.tcsrig, 6);
    EXPECT_EQ(h.tcsmvc, 1);
    EXPECT_EQ(h.numin, 2);
    EXPECT_EQ(h.numfm, 2);
    EXPECT_EQ(h.numcvc, 2);
    EXPECT_EQ(h.xcvcsn, 3);
    EXPECT_EQ(h.numbvc, 3);  // the backsolved list: x and p_V (condensed) and y
    EXPECT_EQ(h.topeqoccinfo, 3 * 4);
    EXPECT_EQ(h.topvcoccinfo, 2 + 1 + 1 + 0 + 1);
    EXPECT_EQ((std::vector<int>{h.numcs, h.numvc, h.numeq, h.numfl, h.numst, h.numss, h.numrd, h.numwr, h.numds,
                                h.nvcstn, h.neqstn, h.ncsstn, h.numas, h.numtr, h.numcp}),
              (std::vector<int>{3, 3, 2, 2, 5, 3, 1, 1, 1, 3, 2, 4, 0, 1, 0}));
    // The flags that a model with equations must carry.
    EXPECT_TRUE(h.pgdoeq && h.pgdsim && h.skpsmd && h.pcshm && h.anyinu && h.pgdowr && h.pgdods && h.pgdoud);
    EXPECT_FALSE(h.lowmem || h.ndewk || h.pgdost || h.ucshm || h.pgdoas);
    EXPECT_EQ(h.datexs, base::pad_to(model::brantel::brantel_identity.creation_stamp, 40));
    EXPECT_EQ(h.tnumce, 1);
}

TEST_F(AuxWriterTest, AxtHeadersWithTheirTypesAndShapes) {
    const tools::ModelDescription d = fixture();
    test_support::write_brantel_axt(d, dir / "m.axt");
    open_axt(dir / "m.axt");

    // header, type, dimensions (rows, columns for integers; strings for
    // characters), string length
    struct Expected {
        const char* h;
        char type;
        std::vector<std::int64_t> dims;
        std::int32_t len;
    };
    const std::vector<Expected> table = {
        {"XXPR", 'i', {2, 1}, 0},  {"XXCP", 'c', {1}, 6},     {"DTXT", 'c', {1}, 40},   {"90CD", 'c', {1}, 1},
        {"TSFN", 'c', {2}, 256},   {"COPR", 'i', {1, 1}, 0},  {"TPCR", 'i', {1, 1}, 0}, {"PGCN", 'i', {13, 1}, 0},
        {"UDTP", 'c', {1}, 1},     {"UDCV", 'i', {2, 1}, 0},  {"IGTP", 'c', {23}, 2},   {"CSRI", 'i', {6, 1}, 0},
        {"IGPS", 'c', {23}, 1},    {"FMLC", 'i', {2, 1}, 0},  {"FMLM", 'i', {0, 1}, 0}, {"NMLP", 'i', {1, 1}, 0},
        {"LPNM", 'c', {4}, 32},    {"INNM", 'c', {2}, 12},    {"CSNM", 'c', {3}, 12},   {"CSTN", 'i', {4, 1}, 0},
        {"CSLB", 'c', {3}, 80},    {"CSRT", 'c', {0}, 1},     {"NUCS", 'i', {1, 1}, 0}, {"CSMT", 'c', {3}, 2},
        {"STNM", 'c', {5}, 12},    {"STTM", 'c', {5}, 6},     {"STEH", 'c', {5}, 4},    {"STEL", 'c', {7}, 12},
        {"LSTL", 'c', {7}, 40},    {"SSLS", 'i', {3, 1}, 0},  {"FLTP", 'c', {2}, 3},    {"FLLN", 'c', {2}, 20},
        {"FLAN", 'c', {2}, 40},    {"FLUS", 'c', {3}, 1},     {"RDAG", 'i', {1, 7}, 0}, {"RDLN", 'c', {1}, 70},
        {"TRHD", 'c', {1}, 4},     {"WRAG", 'i', {1, 7}, 0},  {"WRLB", 'c', {1}, 80},   {"WRCV", 'i', {0, 1}, 0},
        {"DSAG", 'i', {1, 7}, 0},  {"DSCN", 'i', {1, 1}, 0},  {"NOMF", 'i', {1, 1}, 0}, {"MFGT", 'c', {1}, 1},
        {"CITS", 'c', {1}, 1},     {"SVFM", 'c', {1}, 1},     {"MXDP", 'i', {1, 1}, 0}, {"VCNM", 'c', {3}, 15},
        {"VCLC", 'c', {3}, 16},    {"CVTP", 'c', {2}, 1},     {"BVTP", 'c', {3}, 1},    {"EQNM", 'c', {2}, 20},
        {"EOIN", 'i', {12, 1}, 0}, {"VOIN", 'i', {5, 1}, 0},  {"CPIN", 'i', {11, 0}, 0}, {"CPCH", 'c', {0}, 63},
        {"FMIU", 'c', {2}, 1},     {"FMIL", 'c', {2}, 70},    {"CSRC", 'c', {3}, 1},    {"ELAD", 'i', {5, 1}, 0},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.h);
        ASSERT_TRUE(headers::file_has_header(901, e.h));
        const Shape s = shape(e.h);
        EXPECT_EQ(s.type, e.type);
        EXPECT_EQ(s.dims, e.dims);
        if (e.type == 'c') {
            EXPECT_EQ(s.len, e.len);
        }
    }
    // Every header that the table readers ask for is there.
    for (const char* h : {"IGLN", "IGCN", "NCSR", "IGTN", "FMHR", "FSLM", "FMIN", "FMTP", "FMRA", "LPIG", "LPIN",
                          "LPSN", "LPMI", "LPBE", "LPLV", "CNIN", "CSOW", "CSSM", "CSTP", "CSAS", "CSVT", "CSCL",
                          "CSNU", "CSMD", "CSMC", "CSIU", "CSDI", "CSRP", "CSPI", "SZUB", "STLB", "STEF", "ELST",
                          "STTP", "STIS", "STIE", "STSI", "STEI", "STZC", "STZS", "STPS", "SSBS", "SSEF", "SSEH",
                          "SSPS", "SSTP", "FLSM", "FLST", "FLFM", "FLTO", "FLSP", "RDFN", "RDEI", "RDIN", "RDHD",
                          "RDTP", "RDIH", "TRF1", "TRF2", "TRIH", "WRFN", "WRHD", "WRVL", "WRLN", "WREI", "WRCN",
                          "WRTB", "WRTN", "WRVR", "WRTP", "WRMT", "DSLB", "DSEI", "MFDM", "MFCD", "VCST", "VNIN",
                          "VSTN", "VCPG", "VCLB", "NCSV", "CSMV", "VCLV", "VCVT", "VCBE", "VCTP", "VCHO", "EQLB",
                          "EQST", "ENIN", "ESTN", "EQPG", "ENSB", "VOSI", "UDLC", "UDNC", "UDCP", "FMIF", "FMIH",
                          "FHFL"}) {
        EXPECT_TRUE(headers::file_has_header(901, h)) << h;
    }
    EXPECT_FALSE(headers::file_has_header(901, "STFL"));

    // Identity values are the program's own.
    EXPECT_EQ(ints("XXPR"), (std::vector<int>{startup::program_version, startup::release_number}));
    EXPECT_EQ(strings("XXCP"), (std::vector<std::string>{"GFUnix"}));
    EXPECT_EQ(strings("DTXT"), (std::vector<std::string>{base::pad_to("at 10:03:43 on 04-NOV-2024", 40)}));
    EXPECT_EQ(strings("90CD"), (std::vector<std::string>{"y"}));
    EXPECT_EQ(strings("TSFN").at(0), base::pad_to("fix.myx", 256));
    EXPECT_EQ(ints("COPR"), (std::vector<int>{4}));
    EXPECT_EQ(ints("PGCN").at(10), 1);

    // Loops in statement order: begin and end records, levels and matches;
    // loop statements point at their records.
    EXPECT_EQ(ints("LPIG"), (std::vector<int>{8, 9, 11, 13}));
    EXPECT_EQ(strings("LPBE"), (std::vector<std::string>{"b", "b", "e", "e"}));
    EXPECT_EQ(ints("LPMI"), (std::vector<int>{13, 11, 9, 8}));
    EXPECT_EQ(ints("LPLV"), (std::vector<int>{1, 2, 2, 1}));
    EXPECT_EQ(ints("LPIN"), (std::vector<int>{1, 2, 2, 1}));
    EXPECT_EQ(strings("INNM"), (std::vector<std::string>{base::pad_to("r", 12), base::pad_to("c", 12)}));
    const std::vector<int> igtn = ints("IGTN");
    EXPECT_EQ((std::vector<int>{igtn[7], igtn[8], igtn[10], igtn[12]}), (std::vector<int>{1, 2, 3, 4}));

    // Sets: listed elements from position 1 in set order; the file set has none.
    EXPECT_EQ(ints("ELAD"), (std::vector<int>{1, 3, 0, 6, 7}));
    EXPECT_EQ(ints("SZUB"), (std::vector<int>{2, 3, 50, 1, 1}));
    EXPECT_EQ(strings("ELST"), (std::vector<std::string>{"f", "f", "r", "f", "f"}));
    EXPECT_EQ(strings("STEL").at(4), base::pad_to("C", 12));

    // Occurrence information: (variable, occurrences, start) per submatrix;
    // x occurs at the elements of sets 4 and 5, with no ALL index (3).
    EXPECT_EQ(ints("ENSB"), (std::vector<int>{2, 2}));
    EXPECT_EQ(ints("EOIN"), (std::vector<int>{1, 1, 1, 2, 2, 3, 3, 1, 5, 2, 1, 5}));
    EXPECT_EQ(ints("VOIN"), (std::vector<int>{1, 2, 3, 3, 1}));
    EXPECT_EQ(ints("VOSI"), (std::vector<int>{1, 2, 4, 5, 1}));

    // Formula(initial) output and the range-test letters.
    EXPECT_EQ(strings("FMIU"), (std::vector<std::string>{"y", "n"}));
    EXPECT_EQ(ints("FMIF"), (std::vector<int>{1, 0}));
    EXPECT_EQ(strings("CSRC"), (std::vector<std::string>{"n", "y", "n"}));
    EXPECT_EQ(ints("FMLC"), (std::vector<int>{3, 3}));
    EXPECT_EQ(strings("FLUS"), (std::vector<std::string>{"y", "n", "n"}));
    EXPECT_EQ(ints("VCBE"), (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(ints("VCLV"), (std::vector<int>{2, 0, 0}));
    EXPECT_EQ(ints("CSMV"), (std::vector<int>{2}));
    headers::remove_har_file_index(901);
    files::close_unit(901);
}

TEST_F(AuxWriterTest, ModelWithoutOptionalTablesWritesEmptyHeaders) {
    const tools::ModelDescription d = fixture("set 1 R from=list elements=a\ncoef 1 C type=r args=1 computed=none\nstmt 1 kind=st tbn=1\n");
    test_support::write_brantel_axt(d, dir / "m.axt");
    open_axt(dir / "m.axt");
    EXPECT_EQ(shape("SSLS").dims, (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(shape("FLUS").dims, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(shape("IGTP").dims, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(shape("VCNM").dims, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(shape("LPIG").dims, (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(ints("NMLP"), (std::vector<int>{0}));
    headers::remove_har_file_index(901);
    files::close_unit(901);
}

// Each statement text is a header of 4-character strings, one cell each, under
// its own name; a name of more than 4 characters ("SME12V3") is kept by the
// file in full and found again by the readers the arithmetic error report uses.
TEST_F(AuxWriterTest, TextHeadersKeepNamesLongerThanFourCharacters) {
    std::string text = "set 1 REG from=list elements=N,S\ncoef 1 A type=r args=1 computed=none\n"
                       "coef 2 B type=r args=- computed=all\nvar 1 x args=1 stat=c\nvar 2 y args=1 stat=c\n"
                       "var 3 z args=1 stat=c\n";
    for (int e = 1; e <= 12; ++e) {
        text += "equation " + std::to_string(e) + " E" + std::to_string(e) + " args=1 stat=c\n";
    }
    text += "stmt 1 kind=st tbn=1\nstmt 2..13 kind=eq tbn=1\nstmt 14 kind=fm tbn=1 coefs=2\n"
            "text sm 12 3: (ALL,r,REG) -A(r);\ntext fm 1: B = A(\"S\");\n";
    const tools::ModelDescription d = fixture(text);
    test_support::write_brantel_axt(d, dir / "m.axt");
    open_axt(dir / "m.axt");

    // The cells by hand: BEQ, ALL r REG, RN, A(r), EALL, EEQ.
    const std::vector<std::string> sm = {"OBEQ", "OALL", "I1  ", "S1  ", "ORN ", "C1  ", "I1  ", "XEAL", "OEEQ"};
    char type = ' ';
    std::int32_t numdim = 0, lenstrings = 0;
    std::array<std::int64_t, 15> dims{};
    std::int64_t total = 0;
    std::string errmes;
    headers::hahmdv3(901, "SME12V3", true, false, true, 'c', type, numdim, dims, total, lenstrings, errmes);
    EXPECT_EQ(type, 'c');
    EXPECT_EQ(numdim, 1);
    EXPECT_EQ(dims[0], 9);
    EXPECT_EQ(lenstrings, 4);
    std::string back(9 * 4, '?');
    std::string lname(1024, ' ');
    headers::dim15 extent = headers::ones15();
    extent[0] = 9;
    headers::getv3cvc(901, "SME12V3", extent, 1, 4, 1, 4, headers::ones15(), extent, false, lname, errmes, back);
    std::string expected;
    for (const std::string& cell : sm) expected += cell;
    EXPECT_EQ(back, expected);

    // A short name reads back the same way; its element cell names the
    // element's number and then its set.
    EXPECT_EQ(strings("FM1"), (std::vector<std::string>{"OBFM", "C2  ", "O:= ", "C1  ", "E2  ", "S1  ", "OEFM"}));

    // The description's lines in FHFL leave out the text records: every
    // line of the fixture but its last two.
    const std::vector<std::string> fhfl = strings("FHFL");
    ASSERT_EQ(fhfl.size(), 21u);
    EXPECT_EQ(fhfl.back().substr(0, 20), "stmt 14 kind=fm tbn=");
    headers::remove_har_file_index(901);
    files::close_unit(901);
}

// anyinu (the twelfth flag of the BPNF record) says that some data are set by
// a FORMULA(INITIAL) of the simulation part, whatever the data files: the
// fixture's data file is updated in every case.
TEST_F(AuxWriterTest, AnyinuMarksFormulaInitialDataOfTheSimulation) {
    const std::string formula = "formula 1 init=y initfile=1 initheader=SINI initlongname=\"S initial\"\n";
    const std::string statement = "stmt 10 kind=fm tbn=1 coefs=3,2 line=20 column=3 postsim=n\n";
    struct Case {
        const char* name;
        std::string from, to;  // the change to the fixture
        bool anyinu;
    };
    const std::vector<Case> cases = {
        {"a FORMULA(INITIAL)", "", "", true},
        {"a FORMULA(INITIAL) whose values go to no file", formula, "formula 1 init=y\n", true},
        {"no formula attributes", formula, "", false},
        {"an ordinary formula", formula, "formula 1 init=n\n", false},
        {"a FORMULA(INITIAL) after the simulation", statement,
         "stmt 10 kind=fm tbn=1 coefs=3,2 line=20 column=3 postsim=y\n", false},
    };
    for (const Case& c : cases) {
        std::string text = kFixture;
        if (!c.from.empty()) {
            const std::size_t at = text.find(c.from);
            ASSERT_NE(at, std::string::npos) << c.name;
            text.replace(at, c.from.size(), c.to);
        }
        const tools::ModelDescription d = fixture(text);
        test_support::write_brantel_axs(d, dir / "m.axs");
        const std::vector<std::string> r = axs_records(dir / "m.axs");
        const auto tag = std::find(r.begin(), r.end(), std::string("BPNF"));
        ASSERT_NE(tag, r.end()) << c.name;
        ASSERT_NE(tag + 1, r.end()) << c.name;
        ASSERT_EQ((tag + 1)->size(), 4u + 17 * 4) << c.name;
        EXPECT_EQ(i4(*(tag + 1), 4 + 11 * 4), c.anyinu ? 1 : 0) << c.name;
        EXPECT_EQ(i4(*(tag + 1), 4 + 2 * 4), 1) << c.name;  // pgdoud: the model updates its data
    }
}

// allexs (the seventeenth flag of the BPNF record) says that a Command file
// may add statements to the model: set by the fact "extra-statements", which
// takes no values, and clear without it.
TEST_F(AuxWriterTest, AllexsFollowsTheExtraStatementsFact) {
    struct Case {
        const char* name;
        std::string added;
        bool allexs;
    };
    const std::vector<Case> cases = {
        {"no fact", "", false},
        {"the fact", "fact extra-statements\n", true},
    };
    for (const Case& c : cases) {
        const tools::ModelDescription d = fixture(kFixture + c.added);
        test_support::write_brantel_axs(d, dir / "m.axs");
        const std::vector<std::string> r = axs_records(dir / "m.axs");
        const auto tag = std::find(r.begin(), r.end(), std::string("BPNF"));
        ASSERT_NE(tag, r.end()) << c.name;
        ASSERT_NE(tag + 1, r.end()) << c.name;
        ASSERT_EQ((tag + 1)->size(), 4u + 17 * 4) << c.name;
        EXPECT_EQ(i4(*(tag + 1), 4 + 16 * 4), c.allexs ? 1 : 0) << c.name;
    }
    const tools::ModelDescription bad = fixture(std::string(kFixture) + "fact extra-statements yes\n");
    EXPECT_THROW(test_support::write_brantel_axs(bad, dir / "m.axs"), tools::AuxWriteError);
}

TEST_F(AuxWriterTest, RefusesAnIdentityThatIsNotTheProgramsOwn) {
    for (const char* line : {"identity XXPR 41000 120001\n", "identity XXCP GF64\n", "identity DTXT \"x\"\n",
                             "identity XSVN 61\n", "identity COPR 2\n"}) {
        SCOPED_TRACE(line);
        const tools::ModelDescription d = fixture(line);
        EXPECT_THROW(test_support::write_brantel_axt(d, dir / "m.axt"), tools::AuxWriteError);
    }
}

// The stamp that a description gives is checked against the program that the
// files are written for: Brantel's stamp is accepted for Brantel and refused
// for another program, whose files carry its own stamp.
TEST_F(AuxWriterTest, ChecksTheStampAgainstTheProgramWrittenFor) {
    constexpr model::model_identity other{"<other 01-JAN-2030>", "other", "at 12:00:00 on 01-JAN-2030"};
    const std::string brantel_stamp = "identity DTXT \"at 10:03:43 on 04-NOV-2024\"\n";
    const tools::ModelDescription d = fixture(brantel_stamp);
    EXPECT_NO_THROW(test_support::write_brantel_axt(d, dir / "m.axt"));
    EXPECT_THROW(tools::write_axt(d, dir / "o.axt", tools::AuxIdentity(other), nullptr, other),
                 tools::AuxWriteError);
    EXPECT_EQ(tools::AuxIdentity(other).stamp, "at 12:00:00 on 01-JAN-2030");
    EXPECT_EQ(test_support::brantel_aux_identity().stamp, "at 10:03:43 on 04-NOV-2024");
}

TEST_F(AuxWriterTest, BrantelDescriptionIsWritten) {
    const tools::ModelDescription d = tools::load_model_description(std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc",
                                       tools::statement_texts::as_written);
    tools::AuxReport report;
    auto c = run_capture::capture([&] {
        test_support::write_brantel_axs(d, dir / "b.axs", test_support::brantel_aux_identity(), &report);
        test_support::write_brantel_axt(d, dir / "b.axt");
    });
    ASSERT_FALSE(c.end.has_value()) << c.end->message;

    files::open_request rq;
    rq.name = dir / "b.axs";
    rq.status = files::open_status::old_file;
    rq.form = files::form_kind::unformatted;
    ASSERT_EQ(files::open_unit(902, rq), files::io_ok);
    model_tables::axs_header h;
    std::string errmes;
    c = run_capture::capture([&] { model_tables::kyraxs(902, 62, h, errmes); });
    ASSERT_FALSE(c.end.has_value()) << c.end->message;
    EXPECT_EQ(h.numcs, static_cast<int>(d.coefs.size()));
    EXPECT_EQ(h.numcs, 194);
    EXPECT_EQ(h.numvc, static_cast<int>(d.vars.size()));
    EXPECT_EQ(h.numeq, static_cast<int>(d.equations.size()));
    EXPECT_EQ(h.numig, static_cast<int>(d.statements.size()));
    EXPECT_TRUE(h.pgdoeq && h.skpsmd && h.pcshm);
    EXPECT_FALSE(h.lowmem || h.ndewk || h.pgdost || h.ucshm);

    open_axt(dir / "b.axt");
    EXPECT_EQ(ints("PGCN").at(10), static_cast<int>(d.updates.size()));
    EXPECT_EQ(shape("CSNM").dims, (std::vector<std::int64_t>{194}));
    headers::remove_har_file_index(901);
    files::close_unit(901);
}

}  // namespace
