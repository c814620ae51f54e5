// The data-action dispatch: the record lengths of text data files, the
// checks of kydeac and kydorwd before any work is handed on, the choice of
// the pass in which a READ is carried out, and the groups carried out end to
// end on a fixture model: READs into coefficients over whole sets, subsets and
// fixed elements with the default check-on-read, WRITEs to Header Array files
// read back with their labelling, updated values written, and the values a
// terminal READ kept for the first pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/components.h"
#include "data/dispatch.h"
#include "data/header_reads.h"
#include "driver/driver.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/har_files.h"
#include "headers/labelled_arrays.h"
#include "headers/setel_info.h"
#include "memory/variable_lists.h"
#include "model/callbacks.h"
#include "model/model_procedures.h"
#include "model_tables/coefficient_access.h"
#include "model_tables/file_tables.h"
#include "model_tables/statement_table.h"
#include "run_files/data_files.h"
#include "run_files/pass_state.h"
#include "run_files/run_file_opening.h"
#include "startup/command_file_options.h"
#include "tests/data/set_fixture.h"
#include "tests/data/writer_fixture.h"
#include "tests/input/input_fixture.h"

namespace data_test {
namespace {

using model_tables::column;

struct lut_case {
    std::vector<char> rdtxor;
    std::vector<std::int32_t> rdfln, rddrls;
    std::vector<std::int32_t> flrls_before, flrls_after;
};

TEST(KyrlutTest, SpreadsheetReadsSetTheRecordLengthOfTheirFile) {
    const std::vector<lut_case> cases = {
        // a spreadsheet READ of 5 from a file of length 0: 16 * 5 + 1
        {{'s'}, {1}, {5}, {0, 0}, {81, 0}},
        // a READ in another layout changes nothing; a given length L still becomes 16 L + 1
        {{'n'}, {1}, {5}, {0, 3}, {0, 49}},
        // the larger of the file's length and the READ's wins
        {{'s', 's'}, {2, 2}, {2, 4}, {0, 3}, {0, 65}},
    };
    for (const lut_case& c : cases) {
        column<char> rdtxor;
        column<std::int32_t> rdfln, rddrls, flrls;
        rdtxor.allocate(static_cast<int>(c.rdtxor.size()));
        rdfln.allocate(static_cast<int>(c.rdfln.size()));
        rddrls.allocate(static_cast<int>(c.rddrls.size()));
        flrls.allocate(static_cast<int>(c.flrls_before.size()));
        rdtxor.values() = c.rdtxor;
        rdfln.values() = c.rdfln;
        rddrls.values() = c.rddrls;
        flrls.values() = c.flrls_before;
        std::string errmes;
        data::kyrlut(rdtxor.size(), rdtxor.size(), rdtxor, rdfln, rddrls, flrls.size(), flrls.size(), flrls, errmes);
        EXPECT_EQ(flrls.values(), c.flrls_after);
    }
}

class DispatchTest : public SetFixture {
protected:
    void SetUp() override {
        SetFixture::SetUp();
        allocate();
        auto& rd = model_tables::rd;
        rd.rdcsn.allocate(2);
        rd.rdfln.allocate(2);
        rd.rdinit.allocate(2, 'n');
        rd.rdtp.allocate(2, ' ');
        rd.rdifheaderexists.allocate(2, 'n');
        rd.rdhd.allocate(2, "    ");
        rd.rdtxor.allocate(2, ' ');
        rd.numrd = 1;
        rd.rdcsn(1) = 1;
        rd.rdfln(1) = 1;
        auto& ig = model_tables::ig;
        ig.numig = 1;
        ig.igtp(1) = "rd";
        ig.igtbn(1) = 1;
        ig.doig(1) = 'y';
    }
    static Outcome dorwd(std::int32_t igno) {
        return run([&] {
            std::string errmes;
            data::kydorwd(igno, errmes);
        });
    }
    static Outcome deac(const std::string& actp, bool lowmem) {
        return run([&] {
            std::string errmes, lsactp;
            std::int32_t lsacno = 0;
            data::kydeac("TG", actp, 1, lowmem, false, false, lsactp, lsacno, errmes);
        });
    }
};

TEST_F(DispatchTest, KyrlutStopsOnAFileNumberOutOfRange) {
    column<char> rdtxor;
    column<std::int32_t> rdfln, rddrls, flrls;
    rdtxor.allocate(1, 's');
    rdfln.allocate(1, 3);
    rddrls.allocate(1, 5);
    flrls.allocate(2, 0);
    const Outcome o = run([&] {
        std::string errmes;
        data::kyrlut(1, 1, rdtxor, rdfln, rddrls, 2, 2, flrls, errmes);
    });
    EXPECT_EQ(o.message(), "E-FLNO out of range");
}

TEST_F(DispatchTest, KydeacRefusesLowMemoryAndUnknownKinds) {
    EXPECT_EQ(deac("rd", true).message(), "E-Cannot work when LOWMEM is true");
    EXPECT_EQ(deac("xx", false).message(), "E-Unexpected ACTP: xx");
}

TEST_F(DispatchTest, KydorwdChecksTheStatementBeforeAnyWork) {
    EXPECT_EQ(dorwd(-1).message(), "E-Expect write when IGNOPassedIn < 0");
    model_tables::rd.rdcsn(1) = 0;
    EXPECT_EQ(dorwd(1).message(), "E-Expect CSNO positive for read");
    model_tables::rd.rdcsn(1) = 1;
    model_tables::ig.igtp(1) = "fm";
    EXPECT_EQ(dorwd(1).message(), "E-Unexpected ACTP: fm");
}

TEST_F(DispatchTest, AReadWithoutInitialDataIsNotCarriedOutInThePreliminaryPass) {
    memory::jwinc1.prelim = true;
    model_tables::rd.rdinit(1) = 'n';
    const Outcome o = dorwd(1);
    EXPECT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(model_tables::rd.rdtxor(1), ' ');
    memory::jwinc1.prelim = false;
}

TEST_F(DispatchTest, UpdatedValuesAreWrittenOnlyForAnUpdatedCoefficient) {
    auto& wr = model_tables::wr;
    wr.numwr = 1;
    wr.wrcsn.allocate(1, 1);
    wr.wrfln.allocate(1, -1);
    wr.wrhd.allocate(1, "    ");
    wr.wrln.allocate(1, std::string(70, ' '));
    wr.wrvar.allocate(1, false);
    wr.wrtp.allocate(1, ' ');
    wr.wrmaptp.allocate(1, ' ');
    wr.wrtabletype.allocate(1, 'n');
    model_tables::ig.igtp(1) = "wr";
    if (model_tables::cs.csiufm.size() < 1) model_tables::cs.csiufm.allocate(1, 'n');
    model_tables::cs.csiufm(1) = 'n';
    // a coefficient without updated values: nothing is written
    const Outcome quiet = dorwd(-1);
    EXPECT_FALSE(quiet.stopped()) << quiet.message();
    EXPECT_TRUE(quiet.lines.empty()) << quiet.text();
    // a write of one set cannot take updated values
    wr.wrtp(1) = 's';
    wr.wrcsn(1) = -1;
    EXPECT_EQ(dorwd(-1).message(), "E-Should just write coeff if WriteUpdatedValues is true");
}

}  // namespace
}  // namespace data_test

// ---- The groups carried out, end to end on a fixture model ---------------------------

namespace data_test {
namespace {

// Flows over REG x COM and three coefficients read from the same data file:
// over the coefficient's own sets (FLOW, which has updated values), over the
// subset NA of REG (NAFL), with REG fixed to "EU" (EUFL) and typed at the
// terminal (TYPD, READ 4). READ 5 reads NAFL from a header whose labels name
// NA's elements in another order. WRITE 1 writes FLOW, which has no long name
// of its own, WRITE 2 writes NAFL to a second file.
const char* const kDataModel = R"(file 1 DATA origin=old form=h label="Data"
file 2 OUT origin=new form=h
file 3 OUT2 origin=new form=h
set 1 REG from=list elements=USA,EU,ROW
set 2 COM from=list elements=agr,mnf
set 3 NA from=list elements=ROW,USA
subset 1 small=3 big=1 kind=e
coef 1 FLOW type=r args=1,2 computed=none updated=y label="Flows of goods"
coef 2 NAFL type=r args=1,2 computed=none label="Flows of the north"
coef 3 EUFL type=r args=1,2 computed=none
coef 4 TYPD type=r args=2 computed=none
read 1 coef=1 file=1 header=FLOW longname="Flows on the data file"
read 2 coef=2 file=1 header=NAFL
read 3 coef=3 file=1 header=EUFL
read 4 coef=4 file=1 header=TYPD
read 5 coef=2 file=1 header=BADL
write 1 coef=1 file=2 header=FLWO
write 2 coef=2 file=3 header=NAFO longname="North flows written"
stmt 1..3 kind=fl tbn=1
stmt 4..6 kind=st tbn=1
stmt 7 kind=ss tbn=1
stmt 8 kind=rd tbn=1 coefs=1
stmt 9 kind=rd tbn=2 coefs=2
stmt 10 kind=rd tbn=3 coefs=3
stmt 11 kind=rd tbn=4 coefs=4
stmt 12 kind=rd tbn=5 coefs=2
stmt 13..14 kind=wr tbn=1
)";

constexpr int kReg = 1, kCom = 2, kNa = 3;
constexpr int kFlow = 1, kNafl = 2, kEufl = 3, kTypd = 4;
// Statement numbers.
constexpr int kReadFlow = 8, kReadNafl = 9, kReadEufl = 10, kReadTyped = 11, kReadBadLabels = 12;
constexpr int kWriteFlow = 13, kWriteNafl = 14;

using label = header_label;

headers::dim15 extents(const std::vector<std::int64_t>& v) {
    headers::dim15 e = headers::ones15();
    std::copy(v.begin(), v.end(), e.begin());
    return e;
}

// A real header in column order, labelled when se is given.
void put_real(int unit, const std::string& header, const std::vector<std::int64_t>& dims,
              const std::vector<float>& values, const headers::tphasetandeltinfo* se, std::string& errmes) {
    headers::v3_source src;
    src.writefromsingle = true;
    src.singlearr = values;
    headers::putv3haenossnc(unit, header, static_cast<std::int32_t>(dims.size()), extents(dims), src, true, false,
                            headers::ones15(), extents(dims), se != nullptr,
                            se != nullptr ? *se : headers::tphasetandeltinfo{}, "Values typed by hand", false,
                            errmes);
}

// A header as a later run reads it back.
const label reg_label{"REG", {"USA", "EU", "ROW"}};
const label com_label{"COM", {"agr", "mnf"}};
const label na_label{"NA", {"ROW", "USA"}};

class DispatchRun : public WriterFixture {
protected:
    // The data file, the run set up on the fixture model, and the SET and
    // SUBSET statements carried out in the preliminary pass as extra
    // statements are, through kydeac.
    void SetUp() override {
        WriterFixture::SetUp();
        const auto flow_se = labelling("FLOW", {reg_label, com_label});
        const auto nafl_se = labelling("NAFL", {na_label, com_label});
        const auto bad_se = labelling("NAFL", {{"NA", {"USA", "ROW"}}, com_label});
        const std::string data = data_file();
        if (data == "data.har") {
            write_header_file("data.har", [&](int unit, std::string& errmes) {
                put_real(unit, "FLOW", {3, 2}, {1.5F, 2.5F, 3.5F, 4.5F, 5.5F, 6.5F}, &flow_se, errmes);
                put_real(unit, "NAFL", {2, 2}, {10, 20, 30, 40}, &nafl_se, errmes);
                put_real(unit, "EUFL", {1, 2}, {7, 8}, nullptr, errmes);
                put_real(unit, "BADL", {2, 2}, {1, 2, 3, 4}, &bad_se, errmes);
            });
        } else {
            // The same arrays as a text data file, one for each READ from the
            // file in the order of the READs, each matrix row by row.
            std::ofstream(data, std::ios::binary)
                << "! FLOW over REG x COM\n 3 2 real row_order header \"FLOW\" ;\n1.5 4.5\n2.5 5.5\n3.5 6.5\n"
                   "! NAFL over NA x COM, then EUFL for EU over COM, then BADL\n 2 2 real ;\n10, 30\n20 40\n"
                   " 1 2 real ;\n7 8\n 2 2 real ;\n1 3\n2 4\n";
        }
        ASSERT_NO_FATAL_FAILURE(
            start_run(kDataModel, "file DATA = " + data + " ;\nfile OUT = out.har ;\nfile OUT2 = out2.har ;\n"));
        describe_arguments();

        begin_preliminary_pass();
        struct expected_action {
            int igno;
            std::string actp, lsactp;
            std::int32_t lsacno;
        };
        // a SET statement answers with its set, a SUBSET statement with its subset
        const std::vector<expected_action> actions{
            {4, "st", "st", kReg}, {5, "st", "st", kCom}, {6, "st", "st", kNa}, {7, "ss", "ss", 1}};
        for (const expected_action& a : actions) {
            std::string lsactp;
            std::int32_t lsacno = -1;
            const Outcome o = deac(a.actp, a.igno, lsactp, lsacno);
            ASSERT_FALSE(o.stopped()) << a.igno << ": " << o.message() << "\n" << o.text();
            EXPECT_EQ(lsactp, a.actp) << a.igno;
            EXPECT_EQ(lsacno, a.lsacno) << a.igno;
        }
        ASSERT_EQ(map_of(1), (std::vector<std::int64_t>{3, 1}));  // NA (ROW, USA) in REG
        ok([] {
            std::string errmes;
            model::registered_model_procedures().ssaluc(model_tables::st.mmnst, model_tables::st.ssz.values(),
                                                        errmes);
        });
    }
    void TearDown() override {
        data::dispatch_pass = data::data_action_pass{};
        WriterFixture::TearDown();
    }
    // The data file named for DATA: a Header Array file here.
    virtual std::string data_file() const { return "data.har"; }

    // The READ and WRITE arguments as this model's statements have them: the
    // writer gives every argument its coefficient's whole set, and these name
    // subsets and fixed elements too.
    static void describe_arguments() {
        auto& rd = model_tables::rd;
        auto& wr = model_tables::wr;
        const auto args = [](model_tables::per_argument<std::int32_t>& a, model_tables::per_argument<std::int32_t>& in,
                             std::vector<std::int32_t> codes, std::vector<std::int32_t> sets) {
            for (std::size_t k = 0; k < codes.size(); ++k) {
                a(static_cast<int>(k) + 1) = codes[k];
                in(static_cast<int>(k) + 1) = sets[k];
            }
        };
        args(rd.rdarg(1), rd.rdseteltisin(1), {kReg, kCom}, {0, 0});
        args(rd.rdarg(2), rd.rdseteltisin(2), {kNa, kCom}, {0, 0});
        args(rd.rdarg(3), rd.rdseteltisin(3), {-2, kCom}, {kReg, 0});  // element 2 of REG: "EU"
        args(rd.rdarg(4), rd.rdseteltisin(4), {kCom}, {0});
        args(rd.rdarg(5), rd.rdseteltisin(5), {kNa, kCom}, {0, 0});
        args(wr.wrarg(1), wr.wrseteltisin(1), {kReg, kCom}, {0, 0});
        args(wr.wrarg(2), wr.wrseteltisin(2), {kReg, kCom}, {0, 0});
        rd.rdfln(4) = -1;  // READ 4 is typed at the terminal
        for (int i = 1; i <= model_tables::ig.numig; ++i) model_tables::ig.doig(i) = 'y';
    }

    // The first pass of subinterval 2.
    static void begin_second_subinterval() {
        run_files::kyrun1.fstpas = false;
        data::dispatch_pass.ksint = data::dispatch_pass.ksinta = 2;
    }

    static Outcome dorwd(std::int32_t igno) {
        return run([&] {
            std::string errmes;
            data::kydorwd(igno, errmes);
        });
    }
    static Outcome deac(const std::string& actp, int igno, std::string& lsactp, std::int32_t& lsacno) {
        return run([&] {
            std::string errmes;
            data::kydeac("ky", actp, igno, false, startup::cmf_options.sertab, false, lsactp, lsacno, errmes);
        });
    }

    static std::vector<float> values_of(std::string_view kind, int csno) {
        const model_tables::real_view rv = storage(kind, csno);
        return std::vector<float>(rv.first, rv.first + rv.size());
    }

    // The reads and formulas are over: the data files are closed as the run
    // closes them, so that what was written can be read back.
    static void close_data_files() {
        ok([] {
            std::string errmes;
            run_files::data_file_closing closing;
            run_files::kycdf('c', run_files::kyrun1.units, closing, errmes);
        });
    }

    // A written header with its long name trimmed.
    static real_header read(const std::string& path, const std::string& header, const std::vector<std::int64_t>& dims) {
        real_header back;
        ok([&] { back = read_real_header(path, header, extents(dims)); });
        back.lname = std::string(base::trim_right(back.lname));
        return back;
    }
    static bool has_header(const std::string& path, const std::string& header) {
        bool found = false;
        ok([&] {
            read_header_file(path, [&](int unit, std::string&) { found = headers::file_has_header(unit, header); });
        });
        return found;
    }
    static std::vector<std::string> set_names(const headers::tphasetandeltinfo& se) {
        std::vector<std::string> out;
        for (int k = 0; k < se.coeffdim; ++k)
            out.emplace_back(base::trim_right(se.setnames[static_cast<std::size_t>(k)]));
        return out;
    }
    static std::vector<std::string> element_names(const headers::tphasetandeltinfo& se) {
        std::vector<std::string> out;
        const auto len = static_cast<std::size_t>(se.lenstringsinstel);
        for (std::int64_t k = 0; k < se.numstringsinstel; ++k)
            out.emplace_back(base::trim_right(se.stel.substr(static_cast<std::size_t>(k) * len, len)));
        return out;
    }
};

// Components in order (USA,agr) (EU,agr) (ROW,agr) (USA,mnf) (EU,mnf) (ROW,mnf);
// -1 marks a component the READ does not reach.
TEST_F(DispatchRun, ReadGroupsFillCoefficientsWithTheValuesOnTheirFile) {
    begin_first_pass();
    EXPECT_EQ(data::dispatch_pass.chstel, "wfnn");  // the default: sets warn, elements fatal
    memory::jwinc1.echo1 = true;
    struct read_case {
        int igno;
        int csno;
        std::vector<float> expected;
        std::string echo;
    };
    const std::vector<read_case> cases{
        {kReadFlow, kFlow, {1.5F, 2.5F, 3.5F, 4.5F, 5.5F, 6.5F}, "Reading FLOW(REG,COM)"},
        // NAFL on file over NA = (ROW, USA): 10 20 / 30 40
        {kReadNafl, kNafl, {20, -1, 10, 40, -1, 30}, "Reading NAFL(NA,COM)"},
        // EUFL on file for "EU" over COM: 7 8
        {kReadEufl, kEufl, {-1, 7, -1, -1, 8, -1}, "Reading EUFL(\"EU\",COM)"},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.igno);
        fill("cs", c.csno, std::vector<float>(6, -1.0F));
        const Outcome o = dorwd(c.igno);
        ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        EXPECT_TRUE(o.has_line(c.echo)) << o.text();
        for (const std::string& line : o.lines) EXPECT_EQ(line.find("mismatch"), std::string::npos) << line;
        EXPECT_EQ(values_of("cs", c.csno), c.expected);
    }
    memory::jwinc1.echo1 = false;

    // In the first pass of a later subinterval the data are not read again:
    // FLOW takes its updated values, NAFL keeps its own.
    begin_second_subinterval();
    fill("uc", kFlow, {9, 8, 7, 6, 5, 4});
    fill("cs", kNafl, std::vector<float>(6, 0.0F));
    for (const int igno : {kReadFlow, kReadNafl}) {
        const Outcome o = dorwd(igno);
        ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    }
    EXPECT_EQ(values_of("cs", kFlow), (std::vector<float>{9, 8, 7, 6, 5, 4}));
    EXPECT_EQ(values_of("cs", kNafl), std::vector<float>(6, 0.0F));
}

// The READ of an extra statement goes through kydeac, which answers "??".
TEST_F(DispatchRun, AnExtraReadThroughKydeacAndTheCheckOnReadItMakes) {
    begin_first_pass();
    std::string lsactp;
    std::int32_t lsacno = 17;
    Outcome o = deac("rd", kReadFlow, lsactp, lsacno);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(lsactp, "??");
    EXPECT_EQ(lsacno, 17);
    EXPECT_EQ(values_of("cs", kFlow), (std::vector<float>{1.5F, 2.5F, 3.5F, 4.5F, 5.5F, 6.5F}));

    // NA's elements in another order on file: the default setting stops
    o = deac("rd", kReadBadLabels, lsactp, lsacno);
    EXPECT_EQ(o.message(), "E-Check-on-read fatal error");
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_TRUE(o.has_line("(Element information mismatch reading from header 'BADL')")) << o.text();
}

TEST_F(DispatchRun, WriteGroupsGoToHeaderArrayFilesWithTheirLabelling) {
    begin_first_pass();
    fill("cs", kNafl, std::vector<float>(6, 0.0F));
    for (const int igno : {kReadFlow, kReadNafl}) ASSERT_FALSE(dorwd(igno).stopped());
    // WRITE 1 as an extra statement: kydeac answers with its statement
    std::string lsactp;
    std::int32_t lsacno = 0;
    Outcome o = deac("wr", kWriteFlow, lsactp, lsacno);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(lsactp, "wr");
    EXPECT_EQ(lsacno, kWriteFlow);
    // WRITE 2 to the second file: the first is closed on the way
    o = dorwd(kWriteNafl);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    close_data_files();

    struct written {
        std::string path, header;
        std::vector<float> values;
        std::string lname;
    };
    const std::vector<written> cases{
        // no long name of its own: that of FLOW's READ
        {"out.har", "FLWO", {1.5F, 2.5F, 3.5F, 4.5F, 5.5F, 6.5F}, "Flows on the data file"},
        {"out2.har", "NAFO", {20, 0, 10, 40, 0, 30}, "North flows written"},
    };
    for (const written& w : cases) {
        SCOPED_TRACE(w.header);
        const real_header back = read(w.path, w.header, {3, 2});
        EXPECT_EQ(back.values, w.values);
        EXPECT_EQ(back.lname, w.lname);
        EXPECT_EQ(set_names(back.se), (std::vector<std::string>{"REG", "COM"}));
        EXPECT_EQ(element_names(back.se), (std::vector<std::string>{"USA", "EU", "ROW", "agr", "mnf"}));
    }
}

TEST_F(DispatchRun, UpdatedValuesWrittenWithTheNegativeNumber) {
    begin_first_pass();
    ASSERT_FALSE(dorwd(kReadFlow).stopped());
    begin_second_subinterval();
    fill("uc", kFlow, {11, 12, 13, 14, 15, 16});
    // NAFL has no updated values: its WRITE writes nothing
    Outcome o = dorwd(-kWriteNafl);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    o = dorwd(-kWriteFlow);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    close_data_files();
    EXPECT_EQ(read("out.har", "FLWO", {3, 2}).values, (std::vector<float>{11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(values_of("cs", kFlow), (std::vector<float>{1.5F, 2.5F, 3.5F, 4.5F, 5.5F, 6.5F}));
    EXPECT_FALSE(has_header("out2.har", "NAFO"));
}

// What is typed at the terminal in the preliminary pass is kept on the
// terminal-reads file under the READ's number; the first pass takes it from
// there.
TEST_F(DispatchRun, TerminalReadTakesTheValuesKeptUnderItsReadNumber) {
    const int rdtun = run_files::opened_run_files.rdtun;
    ASSERT_TRUE(run_files::opened_run_files.rdtop);
    ok([&] {
        std::string errmes;
        // statement 11 is READ 4: header "0004"; "0011" would be the statement's
        put_real(rdtun, "0004", {2}, {21, 22}, nullptr, errmes);
        put_real(rdtun, "0011", {2}, {-5, -5}, nullptr, errmes);
    });
    begin_first_pass();
    const Outcome o = dorwd(kReadTyped);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(values_of("cs", kTypd), (std::vector<float>{21, 22}));
}

// Values typed at the terminal in the preliminary pass, here taken from the
// Stored-input file: the READ over COM (a vector, asked for without an
// order) takes them, and keeps them on the terminal-reads file for the first
// pass.
TEST_F(DispatchRun, TypedValuesComeFromTheStoredInputFile) {
    input_test::stored_input("21 22\n");
    fill("cs", kTypd, {-1, -1});
    Outcome o = dorwd(kReadTyped);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(values_of("cs", kTypd), (std::vector<float>{21, 22}));
    begin_first_pass();
    fill("cs", kTypd, {-1, -1});
    o = dorwd(kReadTyped);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(values_of("cs", kTypd), (std::vector<float>{21, 22}));
}

// The same data given as a text data file for the logical file that the
// model declares a Header Array file: the READs take its arrays in order,
// over the whole sets, through the subset NA and with REG fixed to "EU", and
// keep the order they found ("r" for rows).
class DispatchTextRun : public DispatchRun {
protected:
    std::string data_file() const override { return "data.txt"; }
};

TEST_F(DispatchTextRun, ReadGroupsTakeTheArraysOfATextFileInOrder) {
    EXPECT_EQ(model_tables::fl.flfm(1), 't');
    begin_first_pass();
    struct read_case {
        int igno;
        int csno;
        std::vector<float> expected;
    };
    const std::vector<read_case> cases{
        {kReadFlow, kFlow, {1.5F, 2.5F, 3.5F, 4.5F, 5.5F, 6.5F}},
        {kReadNafl, kNafl, {20, -1, 10, 40, -1, 30}},
        {kReadEufl, kEufl, {-1, 7, -1, -1, 8, -1}},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.igno);
        fill("cs", c.csno, std::vector<float>(6, -1.0F));
        const Outcome o = dorwd(c.igno);
        ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        EXPECT_EQ(values_of("cs", c.csno), c.expected);
        EXPECT_EQ(model_tables::rd.rdtxor(model_tables::ig.igtbn(c.igno)), 'r');
    }
    // The fourth array of the file is BADL's; no labels are checked on text.
    fill("cs", kNafl, std::vector<float>(6, -1.0F));
    const Outcome o = dorwd(kReadBadLabels);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(values_of("cs", kNafl), (std::vector<float>{2, -1, 1, 4, -1, 3}));
}

// A WRITE to the terminal shows the values as text, in the terminal's own
// order, under the array's comment heading.
TEST_F(DispatchRun, WritesOfValuesAsTextGoToTheTerminal) {
    begin_first_pass();
    model_tables::wr.wrfln(1) = -1;
    data::dispatch_pass.wtmo = "row";
    fill("cs", kFlow, {1, 2, 3, 4, 5, 6});
    const Outcome o = dorwd(kWriteFlow);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_TRUE(o.has_line(" ! Values of FLOW(REG,COM) - a real array of size 3x2")) << o.text();
}

}  // namespace
}  // namespace data_test
