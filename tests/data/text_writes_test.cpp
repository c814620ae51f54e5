// Values and sets written as text through the dispatcher of the model's
// WRITE statements, on a fixture model of this test's own: a GAMS file with
// a 2x1, a 1x1 (all zero), a 7-argument and an integer coefficient, tables
// of several coefficients, a column-order array, one set as text and all
// sets to a Header Array file. Every expected text is written by hand from
// the layouts these writers follow; values read back go through the text
// reader of the text data files and the Header Array layer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data/text_writes.h"
#include "data/value_writes.h"
#include "headers/har_files.h"
#include "run_files/data_files.h"
#include "tests/data/writer_fixture.h"
#include "text_data/text_data.h"

namespace data_test {
namespace {

// Files 1 to 5: GAMS, text values, table, one set, all sets.
const char* const kTextModel = R"(file 1 GMS origin=new form=g
file 2 TXT origin=new form=t
file 3 TAB origin=new form=t
file 4 SET origin=new form=t
file 5 ALL origin=new form=h
set 1 REG from=list elements=r1,r2 label="Regions of the model"
set 2 COM from=list elements=c1
set 3 ONE from=list elements=x
set 4 NTH from=list elements=r2
subset 1 small=4 big=1 kind=e
coef 1 SALES type=r args=1,2 computed=none
coef 2 UNIT type=r args=3,3 computed=none
coef 3 SEVEN type=r args=1,3,3,3,3,3,2 computed=none
coef 4 COUNT type=i args=1 computed=none
coef 5 CS1 type=r args=1 computed=none
coef 6 CS2 type=r args=1 computed=none
write 1 coef=1 file=1 header=GSAL
write 2 coef=2 file=1 header=GUNI
write 3 coef=3 file=1 header=GSEV
write 4 coef=4 file=1 header=GCNT
write 5 coef=5 file=3 header=TAB1
write 6 coef=5 file=3 header=TAB2
write 7 coef=1 file=2 header=TSAL
write 8 coef=1 file=4 header=SREG
write 9 coef=1 file=5 header=ALLS
stmt 1..5 kind=fl tbn=1
stmt 6..9 kind=st tbn=1
stmt 10 kind=ss tbn=1
stmt 11..19 kind=wr tbn=1
)";

constexpr int kReg = 1, kCom = 2, kOne = 3, kNth = 4;
constexpr int kSales = 1, kUnit = 2, kSeven = 3, kCount = 4, kCs1 = 5, kCs2 = 6;
constexpr int kFirstWrite = 11;  // statement of WRITE 1

const char* const kCommandFile = "file GMS = out.gms ;\nfile TXT = out.txt ;\nfile TAB = out.tab ;\n"
                                 "file SET = set.txt ;\nfile ALL = sets.har ;\n";

std::vector<std::string> file_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The last lines of a file, as many as expected has: what the writes put
// after the lines with which the run began the new file.
std::vector<std::string> tail_of(const std::string& path, const std::vector<std::string>& expected) {
    const std::vector<std::string> all = file_lines(path);
    if (all.size() < expected.size()) return all;
    return std::vector<std::string>(all.end() - static_cast<std::ptrdiff_t>(expected.size()), all.end());
}

std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Opens the text file path with status ("new" or "old") on a unit of its
// own, lets use work on it, then closes it. For use inside run or ok.
void with_text_unit(const std::string& path, const std::string& status, const std::function<void(int unit)>& use) {
    std::string errmes;
    int unit = 0;
    files::zvunit("new", unit, errmes);
    bool opened = false;
    files::opflpn(unit, path, status, "formatted", opened, errmes);
    ASSERT_TRUE(opened) << errmes;
    use(unit);
    files::clseq(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);
}

// The n reals of the first array of the text data file at path, through
// the text reader; doneok says whether it read them.
std::vector<float> read_back(const std::string& path, std::int64_t n, bool& doneok) {
    std::vector<float> back(static_cast<std::size_t>(n), -1.0F);
    with_text_unit(path, "old", [&](int unit) {
        std::string errmes;
        text_data::array_transfer t;
        t.acttp = "r";
        t.actun = unit;
        t.knosz = true;
        t.csdim = 2;
        t.dimarray = {n, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        t.stposarray = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        t.hmtoreadorwritearray = t.dimarray;
        t.arrays.usesinglearray = true;
        t.arrays.singlearray = back;
        t.neltx = true;
        text_data::rwrictx(t, doneok, errmes);
    });
    return back;
}

class TextWrites : public WriterFixture {
protected:
    void SetUp() override {
        WriterFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(start_run(kTextModel, kCommandFile));
        begin_preliminary_pass();
        const Outcome sets = run_statements(1, kFirstWrite - 1);
        ASSERT_FALSE(sets.stopped()) << sets.message() << "\n" << sets.text();
        ok([] {
            std::string errmes;
            model::registered_model_procedures().ssaluc(model_tables::st.mmnst, model_tables::st.ssz.values(),
                                                        errmes);
        });
        describe_statements();
        // The first pass of the run: WRITEs to files are carried out.
        memory::jwinc1.prelim = false;
        run_files::kyrun1.fstpas = true;
        auto& p = data::dispatch_pass;
        p.dowr = p.calc1 = true;
        p.kstep = p.ksint = p.ksinta = 1;
        for (int i = 1; i <= model_tables::ig.numig; ++i) model_tables::ig.doig(i) = 'y';

        fill("cs", kSales, {123.5F, 0.0F});
        fill("cs", kUnit, {0.0F});
        fill("cs", kSeven, {0.0F, -2.5F});
        fill_integers(kCount, {3, -4});
        fill("cs", kCs1, {1.0F, -3.0F});
        fill("cs", kCs2, {2.5F, 1.0e9F});
    }
    void TearDown() override {
        data::dispatch_pass = data::data_action_pass{};
        WriterFixture::TearDown();
    }

    // What the writer's tables do not say: the tables (WRITE 5 of CS1 and
    // CS2 over REG, WRITE 6 of CS1 and COUNT over the subset NTH without
    // row labels), the one set and all sets, and the argument lists.
    static void describe_statements() {
        auto& wr = model_tables::wr;
        const auto args = [&](int w, std::vector<std::int32_t> codes) {
            for (std::size_t k = 0; k < codes.size(); ++k) wr.wrarg(w)(static_cast<int>(k) + 1) = codes[k];
        };
        args(5, {kReg});
        args(6, {kNth});
        wr.wrtabletype(5) = 'S';
        wr.numcvwritetable(5) = 2;
        wr.wrtabletype(6) = 'N';
        wr.numcvwritetable(6) = 2;
        wr.cvwritetable(1) = kCs1;
        wr.cvwritetable(2) = kCs2;
        wr.cvwritetable(3) = kCs1;
        wr.cvwritetable(4) = kCount;
        wr.totcvwritetable = 4;
        wr.wrtp(8) = 's';
        wr.wrcsn(8) = -kReg;
        wr.wrtp(9) = 'S';
        wr.wrcsn(9) = 0;
    }

    static void fill_integers(int csno, const std::vector<std::int32_t>& values) {
        with_integer_values(csno, [&](base::tpcsvcipointers& i) {
            for (std::size_t k = 0; k < values.size(); ++k) i.pivalues1(static_cast<std::int64_t>(k) + 1) = values[k];
        });
    }

    static Outcome write(int writeno) {
        return run([&] {
            std::string errmes;
            data::kydorwd(kFirstWrite + writeno - 1, errmes);
        });
    }
    // The data files closed as the run closes them, so that they can be read.
    static void close_files() {
        ok([] {
            std::string errmes;
            run_files::data_file_closing closing;
            run_files::kycdf('c', run_files::kyrun1.units, closing, errmes);
        });
    }
};

// The block that begins every new GAMS file, then one data statement per
// WRITE: the 2x1 SALES with its zero left out, the 1x1 UNIT whose only
// value is zero (written, as the last element), the 7-argument SEVEN with
// the first argument fastest, and the integer COUNT as reals.
TEST_F(TextWrites, GamsFileOfFourCoefficients) {
    Outcome integer_note;
    for (int w = 1; w <= 4; ++w) {
        const Outcome o = write(w);
        ASSERT_FALSE(o.stopped()) << w << ": " << o.message() << "\n" << o.text();
        if (w == 4) integer_note = o;
    }
    EXPECT_TRUE(integer_note.has_line(" [Writing integer coefficient \"COUNT\" as reals.]")) << integer_note.text();
    close_files();
    const std::vector<std::string> lines = file_lines("out.gms");
    const std::vector<std::string> top{"*",
                                       "* In what follows, any part of a line beginning with !",
                                       "* is treated as a comment.",
                                       "* [This is the Zelvaro comment style.]",
                                       "*",
                                       "",
                                       "$offeolcom",
                                       "$eolcom !",
                                       ""};
    ASSERT_GE(lines.size(), top.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(top.size())), top);
    const std::string expected = R"(
PARAMETER SALES( REG, COM)   /
 
"r1"."c1"    0.123500000000E+03

/;

PARAMETER UNIT( ONE, ONE)   /
 
"x"."x"    0.000000000000E+00

/;

PARAMETER SEVEN( REG, ONE, ONE, ONE, ONE, ONE, COM)   /
 
"r2"."x"."x"."x"."x"."x"."c1"   -0.250000000000E+01

/;

PARAMETER COUNT( REG)   /
 
"r1"    0.300000000000E+01
"r2"   -0.400000000000E+01

/;
)";
    EXPECT_EQ(tail_of("out.gms", text_lines(expected)), text_lines(expected));
}

// GAMS writes take coefficients of at most 7 arguments, and no variables.
TEST_F(TextWrites, GamsWritesRefuseWhatTheyCannotWrite) {
    auto& cs = model_tables::cs;
    cs.csnind(kSeven) = 8;
    const Outcome eight = run([&] {
        std::string errmes;
        data::dispatch_steps::write_gams("cs", kSeven, 0, false, errmes);
    });
    cs.csnind(kSeven) = 7;
    EXPECT_EQ(eight.message(), "E-GAMS writes not implemented NIND>7");
    EXPECT_TRUE(eight.has_line(" Sorry, writes to GAMS files not yet implemented")) << eight.text();
    EXPECT_TRUE(eight.has_line("   for Coefficients with more than 7 arguments..")) << eight.text();
}

// A run that a refused write has stopped has removed the data files it never
// wrote: the refusal of a variable comes from a run of its own.
TEST_F(TextWrites, GamsWritesRefuseVariables) {
    model_tables::wr.wrvar(1) = true;
    const Outcome variable = write(1);
    EXPECT_EQ(variable.message(), "E-Expect CSNO>0 for write to GAMS file") << variable.text();
}

// A scalar is a SCALAR statement of one value line, a blank and the value.
TEST_F(TextWrites, GamsScalarAndSetBlock) {
    const Outcome o = run([&] { with_text_unit("scalar.gms", "new", [&](int unit) {
        std::string errmes;
        const std::vector<float> one{1.0e9F};
        data::gams_values v;
        v.csname = "TOTALSALESOFALL";  // cut to its first 10 characters
        v.arr = one;
        std::string setdn(static_cast<std::size_t>(model_tables::st.mmnst), 'n');
        data::kywrig(unit, v, data::model_text_set_tables(), false, true, setdn, true, " ", errmes);
        // A 1-argument coefficient asks for its set first, once.
        const std::vector<float> two{0.5F, 0.0F};
        data::gams_values w;
        w.csname = "SHARE";
        w.csdim = 1;
        w.d[0] = 2;
        w.arr = two;
        w.stn[0] = kReg;
        data::kywrig(unit, w, data::model_text_set_tables(), false, true, setdn, false, " ", errmes);
        data::kywrig(unit, w, data::model_text_set_tables(), false, true, setdn, false, " ", errmes);
    }); });
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    const std::string expected = R"(
SCALAR TOTALSALES   /
 
   0.100000000000E+10

/;

SET REG /
 
r1
r2

/;

PARAMETER SHARE   /
 
"r1"    0.500000000000E+00

/;

PARAMETER SHARE   /
 
"r1"    0.500000000000E+00

/;
)";
    EXPECT_EQ(file_lines("scalar.gms"), text_lines(expected));
}

// The table of CS1 and CS2 over REG with short names, then CS1 and the
// integer COUNT over the subset NTH of REG without row labels: each column
// takes its row through the subset's map.
TEST_F(TextWrites, TablesOfSeveralCoefficients) {
    for (int w : {5, 6}) {
        const Outcome o = write(w);
        ASSERT_FALSE(o.stopped()) << w << ": " << o.message() << "\n" << o.text();
    }
    close_files();
    const std::string expected = R"(  
  
  
   ! Table with 2 columns of values
   ! Table has 2 rows which range over REG
  
     REG  , CS1,  CS2, 
     r1 ,    1.0000000,    2.5000000,
     r2 ,   -3.0000000,   1.00000000E+09,
  
  
  
   ! Table with 2 columns of values
   ! Table has 1 rows which range over NTH
  
       CS1,  COUNT, 
         -3.0000000,  -4,
)";
    EXPECT_EQ(tail_of("out.tab", text_lines(expected)), text_lines(expected));
}

// Two arguments, the second fixed at one element, with long element names:
// the row text and the row labels are in parentheses with ":" between the
// items, the fixed element counts as one in the number of rows.
TEST_F(TextWrites, TableOverTwoArgumentsWithAFixedElement) {
    auto& wr = model_tables::wr;
    wr.wrcsn(6) = kSales;
    wr.wrarg(6)(1) = kReg;
    wr.wrarg(6)(2) = -1;
    wr.wrseteltisin(6)(2) = kCom;
    wr.wrtabletype(6) = 'L';
    wr.cvwritetable(3) = kSales;
    wr.cvwritetable(4) = kSales;
    const Outcome o = write(6);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    close_files();
    const std::string expected = R"(  
  
  
   ! Table with 2 columns of values
   ! Table has 2 rows which range over (REG:"c1")
  
     (REG:"c1")  , SALES,  SALES, 
     (r1:c1) ,    123.50000,    123.50000,
     (r2:c1) ,    0.0000000,    0.0000000,
)";
    EXPECT_EQ(tail_of("out.tab", text_lines(expected)), text_lines(expected));
}

// A table letter other than S, L and N stops before anything is written; a
// table of more than two arguments writes its head and then stops.
TEST_F(TextWrites, TablesThatCannotBeWrittenStop) {
    auto& wr = model_tables::wr;
    wr.wrcsn(5) = kSeven;
    for (int k = 1; k <= 7; ++k) wr.wrarg(5)(k) = (k == 1) ? kReg : (k == 7 ? kCom : kOne);
    wr.cvwritetable(1) = kSeven;
    wr.cvwritetable(2) = kSeven;
    Outcome o = write(5);
    EXPECT_EQ(o.message(), "E-Not implemented");
    // (the stop closed the file)
    const std::vector<std::string> head{"  ", "  ", "  ", "   ! Table with 2 columns of values",
                                        "   ! Table has 2 rows which range over (REG:ONE:ONE:ONE:ONE:ONE:COM)", "  ",
                                        "     (REG:ONE:ONE:ONE:ONE:ONE:COM)  , SEVEN,  SEVEN, "};
    EXPECT_EQ(tail_of("out.tab", head), head);

    wr.wrtabletype(5) = 'X';
    o = write(5);
    EXPECT_EQ(o.message(), "E-Unexpected wrTableType: X");

    // A column that names no coefficient or variable of the model.
    wr.wrtabletype(5) = 'S';
    wr.cvwritetable(2) = model_tables::cs.numcs + 1;
    o = write(5);
    EXPECT_EQ(o.message(), "E-Unexpected column of the table: " + std::to_string(model_tables::cs.numcs + 1));
}

// An integer coefficient in column order: its digits from the first
// column, "!" in column 13 and the elements from column 18.
TEST_F(TextWrites, IntegerColumnOrderArray) {
    const Outcome o = run([&] {
        with_text_unit("int.txt", "new", [&](int unit) {
            std::string errmes;
            data::kywctxa(kCount, 15, {kReg}, {}, unit, model_tables::ss.numss, errmes);
        });
    });
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(file_lines("int.txt"), (std::vector<std::string>{"", " 2  integer col_order coefficient COUNT ;", " ",
                                                                "3           !    (\"r1\")",
                                                                "-4          !    (\"r2\")"}));
    const Outcome big = run([&] {
        std::string errmes;
        data::kywctxa(kCount, 16, {kReg}, {}, 0, model_tables::ss.numss, errmes);
    });
    EXPECT_EQ(big.message(), "E-DimArgArrays too large");
}

// With debug option 232 a table is written as its first coefficient's
// heading and its values in column order, over the statement's arguments.
TEST_F(TextWrites, TableAsColumnOrderArrayUnderDebugOption) {
    data::dispatch_pass.debug232 = true;
    const Outcome o = write(6);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    close_files();
    const std::vector<std::string> expected{"", " 1  real col_order coefficient CS1 ;", " ",
                                            " -3.0000000      !    (\"r2\")"};
    EXPECT_EQ(tail_of("out.tab", expected), expected);
}

// The column-order array: a how-much-data line with the sizes, then a line a
// value, the first argument fastest, each with its elements; the fixed and
// exponent forms on either side of 0.1 and of 10^8, and a fixed element.
TEST_F(TextWrites, ColumnOrderArraysGoldenAndReadBack) {
    fill("cs", kSales, {0.1F, 0.0625F});
    const auto column_array = [&](const data::write_arguments& args, const data::write_arguments& isin) {
        return run([&] {
            with_text_unit("col.txt", "new", [&](int unit) {
                std::string errmes;
                data::kywctxa(kSales, 15, args, isin, unit, model_tables::ss.numss, errmes);
            });
        });
    };
    Outcome o = column_array({kReg, kCom}, {});
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(file_lines("col.txt"), (std::vector<std::string>{"", " 2  1  real col_order coefficient SALES ;", " ",
                                                                " 0.10000000      !    (\"r1\",\"c1\")",
                                                                " 6.25000000E-02  !    (\"r2\",\"c1\")"}));
    std::filesystem::remove("col.txt");

    // REG fixed at its second element; COM over its one element.
    o = column_array({-2, kCom}, {kReg, 0});
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(file_lines("col.txt"), (std::vector<std::string>{"", " 1  1  real col_order coefficient SALES ;", " ",
                                                                " 6.25000000E-02  !    (\"r2\",\"c1\")"}));
    std::filesystem::remove("col.txt");

    // Values across the range of 4-byte reals read back through the text
    // reader to within one unit in the last place of the form written.
    const std::vector<float> probes{1.0F / 3.0F,  -2.0e-7F,     3.4028235e38F, 1.17549435e-38F, 99999999.0F,
                                    123456789.0F, 0.099999994F, -0.1F,         7.0F,            -65504.125F};
    for (std::size_t k = 0; k + 1 < probes.size(); k += 2) {
        SCOPED_TRACE(k);
        fill("cs", kSales, {probes[k], probes[k + 1]});
        o = column_array({kReg, kCom}, {});
        ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        bool doneok = false;
        std::vector<float> back;
        const Outcome r = run([&] { back = read_back("col.txt", 2, doneok); });
        ASSERT_FALSE(r.stopped()) << r.message() << "\n" << r.text();
        EXPECT_TRUE(doneok);
        for (std::size_t j = 0; j < 2; ++j) {
            const double v = probes[k + j];
            const double a = std::fabs(v);
            const int e = static_cast<int>(std::floor(std::log10(a)));
            // 8 significant digits in fixed form, 9 in exponent form.
            const int digits = (a >= 0.1 && a < 1.0e8) ? 8 : 9;
            const double unit_last = std::pow(10.0, e - digits + 1);
            const double float_step = std::fabs(std::nextafter(probes[k + j], 0.0F) - probes[k + j]);
            EXPECT_LE(std::fabs(back[j] - v), unit_last + float_step)
                << v << " read back as " << back[j];
        }
        std::filesystem::remove("col.txt");
    }
}

// One set as text: its comment lines and its elements as strings of 12
// characters; all sets to a Header Array file, each under its own header
// with its long name, read back by the Header Array layer.
TEST_F(TextWrites, OneSetAsTextAndAllSetsToAHeaderArrayFile) {
    Outcome o = write(8);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    o = write(9);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_TRUE(o.has_line(" (Writing all sets with known elements.)")) << o.text();
    EXPECT_TRUE(o.has_line(" (Set 'NTH')")) << o.text();
    close_files();
    const std::vector<std::string> expected{"", "! Elements of the set 'REG", "! -------------------------", " ",
                                            " 2 strings length 12 ;", "r1", "r2"};
    EXPECT_EQ(tail_of("set.txt", expected), expected);

    // The same set on the terminal.
    model_tables::wr.wrfln(8) = -1;
    const Outcome shown = write(8);
    ASSERT_FALSE(shown.stopped()) << shown.message() << "\n" << shown.text();
    ASSERT_GE(shown.lines.size(), expected.size());
    const auto last = shown.lines.end() - static_cast<std::ptrdiff_t>(expected.size());
    EXPECT_EQ(std::vector<std::string>(last, shown.lines.end()), expected);

    struct set_header {
        std::string header;
        std::vector<std::string> names;
        std::string long_name;
    };
    const std::vector<set_header> headers_expected{
        {"0001", {"r1", "r2"}, "Set REG          Regions of the model"},
        {"0002", {"c1"}, "Set COM          "},
        {"0003", {"x"}, "Set ONE          "},
        {"0004", {"r2"}, "Set NTH          "},
    };
    for (const set_header& h : headers_expected) {
        SCOPED_TRACE(h.header);
        std::vector<char> chars(12 * 4, ' ');
        std::string lname(1024, ' ');
        std::int32_t n = 0, chl = 0;
        ok([&] {
            read_header_file("sets.har", [&](int unit, std::string& errmes) {
                headers::getcvn(unit, h.header,
                                headers::fixed_strings{std::span<char>(chars.data(), chars.size()), 12}, 4, 1, n, chl,
                                lname, errmes);
            });
        });
        ASSERT_EQ(n, static_cast<std::int32_t>(h.names.size()));
        for (std::int32_t k = 0; k < n; ++k)
            EXPECT_EQ(std::string(base::trim_right(std::string(chars.data() + 12 * k, 12))),
                      h.names[static_cast<std::size_t>(k)]);
        EXPECT_EQ(std::string(base::trim_right(lname)), std::string(base::trim_right(h.long_name)));
    }
}

// The headers of all sets: a set's own element header when no other set has
// it (letters compared without case), else its number, and the number plus
// the count of sets for as long as that clashes too; sets without known
// elements and sets of the other part of the run are left out.
TEST_F(TextWrites, AllSetsTakeHeadersThatNoOtherSetHas) {
    struct set_row {
        std::string name, header;
        char state, postsim;
    };
    const std::vector<set_row> rows{
        {"S1", "", 'k', 'n'},    {"S2", "ab", 'k', 'n'},  {"S3", "AB", 'k', 'n'}, {"S4", "", 'k', 'n'},
        {"S5", "", 'u', 'n'},    {"S6", "", 'k', 'y'},    {"S7", "0017", 'k', 'n'}, {"S8", "", 'k', 'n'},
        {"S9", "0004", 'k', 'n'}, {"S10", "", 'k', 'n'},
    };
    std::vector<std::string> stnm, stlb, stelhd, stel;
    std::string stelst, post;
    std::vector<std::int32_t> elad, ssz;
    for (const set_row& r : rows) {
        stnm.push_back(r.name);
        stlb.push_back("label of " + r.name);
        stelhd.push_back(r.header);
        stelst += r.state;
        post += r.postsim;
        elad.push_back(static_cast<std::int32_t>(stel.size()) + 1);
        ssz.push_back(1);
        stel.push_back("e" + r.name);
    }
    const data::all_sets_tables tables{{stnm, stelst, elad, stel, ssz}, stlb, stelhd, post, 10};
    const Outcome o = run([&] {
        int unit = 0;
        ASSERT_NO_FATAL_FAILURE(open_header_file("all.har", "new", unit));
        std::string errmes;
        data::kywase('h', unit, true, false, tables, errmes);
        files::clseq(unit, "keep", errmes);
        files::zvunit("end", unit, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    // S2 and S3 clash with each other: 2 + 10 and 3 + 10. S4's number 0004
    // is S9's header: 4 + 10. S7 keeps its own 0017, and S1, S8 and S10
    // clash with nothing. S5 (unknown) and S6 (post-simulation) are not
    // written.
    const std::vector<std::pair<std::string, std::string>> written{
        {"0001", "eS1"}, {"0012", "eS2"}, {"0013", "eS3"},  {"0014", "eS4"},
        {"0017", "eS7"}, {"0008", "eS8"}, {"0004", "eS9"}, {"0010", "eS10"}};
    for (const auto& entry : written) {
        // (named, not bound: a lambda below reads the header)
        const std::string& header = entry.first;
        const std::string& element = entry.second;
        SCOPED_TRACE(header);
        std::vector<char> chars(12, ' ');
        std::string lname(1024, ' ');
        std::int32_t n = 0, chl = 0;
        ok([&] {
            read_header_file("all.har", [&](int unit, std::string& errmes) {
                headers::getcvn(unit, header, headers::fixed_strings{std::span<char>(chars.data(), chars.size()), 12},
                                1, 1, n, chl, lname, errmes);
            });
        });
        EXPECT_EQ(n, 1);
        EXPECT_EQ(std::string(base::trim_right(std::string(chars.data(), 12))), element);
    }
    for (const char* absent : {"0002", "0003", "0005", "0006", "ab", "AB"}) {
        bool found = true;
        ok([&] {
            read_header_file("all.har",
                             [&](int unit, std::string&) { found = headers::file_has_header(unit, absent); });
        });
        EXPECT_FALSE(found) << absent;
    }

    // The writers of one set stop on a set whose elements are not known, and
    // all sets go only to a Header Array file, in the first pass or post-
    // simulation pass 3.
    struct refusal {
        std::function<void(std::string&)> call;
        std::string message;
    };
    const std::vector<refusal> refusals{
        {[&](std::string& e) { data::kywse('t', 0, 5, tables.sets, " ", " ", e); }, "E-Unexpected STELST u"},
        {[&](std::string& e) { data::kywseg(0, 5, tables.sets, e); }, "E-Unexpected STELST u"},
        {[&](std::string& e) { data::kywse('x', 0, 1, tables.sets, " ", " ", e); }, "E-Unexpected FLFORM: x"},
        {[&](std::string& e) { data::kywase('t', 0, true, false, tables, e); }, "E-Unexpected FLFORM"},
        {[&](std::string& e) { data::kywase('h', 0, false, false, tables, e); },
         "E-Expect FSTPAS or PostsimPass3 to be true here"},
    };
    for (const refusal& r : refusals) {
        const Outcome stop = run([&] {
            std::string errmes;
            r.call(errmes);
        });
        EXPECT_EQ(stop.message(), r.message);
    }
}

// Values as text: a WRITE to a text file goes to the text data writer, whose
// array reads back through the text reader; a WRITE to the terminal shows
// the heading and the values.
TEST_F(TextWrites, ValuesAsTextToAFileAndTheTerminal) {
    fill("cs", kSales, {123.5F, -0.0625F});
    Outcome o = write(7);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    close_files();
    bool doneok = false;
    std::vector<float> back;
    o = run([&] { back = read_back("out.txt", 2, doneok); });
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_TRUE(doneok);
    EXPECT_EQ(back, (std::vector<float>{123.5F, -0.0625F}));

    model_tables::wr.wrfln(7) = -1;
    data::dispatch_pass.wtmo = "row";
    o = write(7);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_TRUE(o.has_line(" ! Values of SALES(REG,COM) - a real array of size 2x1")) << o.text();
}

}  // namespace
}  // namespace data_test
