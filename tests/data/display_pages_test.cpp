// The Display file's pages end to end in the program: the DISPLAY statements
// of a small model of the test's own go through the data actions' dispatch to
// the value writer and the Display-page writer, on a file the test opens.
// The expected pages are written by hand from the rules of the pages, the
// submatrices and the tables: width 80 and length 40 (so 36 lines for the
// rows and headings under the two-line page heading, 9 rows kept together),
// 2 decimals (values 9 characters wide plus a separator: 6 columns a block),
// starting, as a run does, at line 15 of page 1. A line "<FF>" stands for the
// line that holds the form-feed character alone.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "data/display_pages.h"
#include "data/dispatch.h"
#include "data/value_writes.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "model_tables/file_tables.h"
#include "tests/data/writer_fixture.h"

namespace data_test {
namespace display_pages_test {

// Sets REG, COM, its subset NA, a set WIDE of 8 elements (wider than a page
// of 6 value columns), a set ONE of one element and a set NONE with none; a
// scalar, a coefficient over one set, one over two, one over seven, one over
// COM and WIDE, one over NONE and COM, and an integer one over REG; a DISPLAY
// of each, and one more of X2 whose arguments the test sets to the subset NA
// and the element "mnf" of COM.
const char* const kDisplayModel = R"(set 1 REG from=list elements=USA,EU,ROW
set 2 COM from=list elements=agr,mnf
set 3 NA from=list elements=ROW,USA
set 4 WIDE from=list elements=w01,w02,w03,w04,w05,w06,w07,w08
set 5 ONE from=list elements=only
set 6 NONE from=subset sizecoef=6
subset 1 small=3 big=1 kind=e
coef 1 X0 type=r args=- computed=none
coef 2 X1 type=r args=1 computed=none
coef 3 X2 type=r args=1,2 computed=none
coef 4 X7 type=r args=2,1,5,5,5,5,2 computed=none
coef 5 XW type=r args=2,4 computed=none
coef 6 NN type=i args=- computed=none
coef 7 XE type=r args=6,2 computed=none
coef 8 XI type=i args=1 computed=none
display 1 coef=1
display 2 coef=2
display 3 coef=3
display 4 coef=4
display 5 coef=5
display 6 coef=3
display 7 coef=7
display 8 coef=8
stmt 1..6 kind=st tbn=1
stmt 7 kind=ss tbn=1
stmt 8 kind=ds tbn=1 coefs=1
stmt 9 kind=ds tbn=2 coefs=2
stmt 10 kind=ds tbn=3 coefs=3
stmt 11 kind=ds tbn=4 coefs=4
stmt 12 kind=ds tbn=5 coefs=5
stmt 13 kind=ds tbn=6 coefs=3
stmt 14 kind=ds tbn=7 coefs=7
stmt 15 kind=ds tbn=8 coefs=8
)";

constexpr int kNa = 3;
constexpr int kCom = 2;
constexpr int kShowX0 = 8, kShowX1 = 9, kShowX2 = 10, kShowX7 = 11, kShowXW = 12, kShowX2Part = 13, kShowXE = 14, kShowXI = 15;

// The text of a raw literal that starts on the line after its opening.
std::string block(const char* text) {
    const std::string s(text);
    return s.empty() || s[0] != '\n' ? s : s.substr(1);
}

// X0 2.5 (2 decimals). X1 over REG: 1.25, an exact zero, -3, a row across
// the page with its row total. X2 over REG x COM: row EU equals row USA (a
// run line), 1234567 is too wide for the fixed form. X7 over COM, REG, five
// times ONE, COM: two submatrices, one for each element of the last COM.
// XW over COM x WIDE: a full block of 6 columns, then the last 2 with the row
// totals. X2 over NA and "mnf": the values of ROW and USA at mnf, as a row.
const char* const kEveryShape = R"(

+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
Display of (all of) 'X0'.
 This coefficient is of size 1. real (single) data.


  COLUMN               1
  ROW
         1            2.50
<FF>
Page 2 of this Display file
----------------------------------------------------------------------------

+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
Display of (all of) 'X1(REG)'.
 This coefficient is of size 3. real (single) data.

 Next submatrix contains numbers from X1(REG) part, which are
  positions (1-3) of X1(REG).

  COLUMN               1         2         3      ROW
  ROW                                             TOTALS
 No.                USA        EU       ROW
         1            1.25   0.*         -3.00     -1.75

+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
Display of (all of) 'X2(REG,COM)'.
 This coefficient is of size 3x2. real (single) data.

 Next submatrix contains numbers from X2(REG,COM) part, which are
  positions (1-3, 1-2) of X2(REG,COM).

  COLUMN               1         2      ROW
  ROW                                   TOTALS
 No. Name           agr       mnf
   1 USA              1.50   0.*          1.50
                      NEXT 1 ROWS ARE IDENTICAL WITH ROW 1.
   3 ROW             -4.00  0.12E+07  0.12E+07
   COLUMN
   TOTALS            -1.00  0.12E+07  0.12E+07
<FF>
Page 3 of this Display file
----------------------------------------------------------------------------

+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
Display of (all of) 'X7(COM,REG,ONE,ONE,ONE,ONE,COM)'.
 This coefficient is of size 2x3x1x1x1x1x2. real (single) data.

 Next submatrix contains numbers from X7(COM,REG,ONE,ONE,ONE,ONE,"agr") part, w
  positions (1-2, 1-3, 1, 1, 1, 1, 1) of X7(COM,REG,ONE,ONE,ONE,ONE,COM).

  COLUMN               1         2         3      ROW
  ROW                                             TOTALS
 No. Name           USA        EU       ROW
   1 agr              1.00      3.00      5.00      9.00
   2 mnf              2.00      4.00      6.00     12.00
   COLUMN
   TOTALS             3.00      7.00     11.00     21.00

 Next submatrix contains numbers from X7(COM,REG,ONE,ONE,ONE,ONE,"mnf") part, w
  positions (1-2, 1-3, 1, 1, 1, 1, 2) of X7(COM,REG,ONE,ONE,ONE,ONE,COM).

  COLUMN               1         2         3      ROW
  ROW                                             TOTALS
 No. Name           USA        EU       ROW
   1 agr              7.00      9.00     11.00     27.00
   2 mnf              8.00     10.00     12.00     30.00
   COLUMN
   TOTALS            15.00     19.00     23.00     57.00
<FF>
Page 4 of this Display file
----------------------------------------------------------------------------

+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
Display of (all of) 'XW(COM,WIDE)'.
 This coefficient is of size 2x8. real (single) data.

 Next submatrix contains numbers from XW(COM,WIDE) part, which are
  positions (1-2, 1-8) of XW(COM,WIDE).

  COLUMN               1         2         3         4         5         6
  ROW
 No. Name           w01       w02       w03       w04       w05       w06
   1 agr              1.00      2.00      3.00      4.00      5.00      6.00
   2 mnf             10.00     20.00     30.00     40.00     50.00     60.00
   COLUMN
   TOTALS            11.00     22.00     33.00     44.00     55.00     66.00

 Next submatrix contains numbers from XW(COM,WIDE) part, which are
  positions (1-2, 1-8) of XW(COM,WIDE).

  COLUMN               7         8      ROW
  ROW                                   TOTALS
 No. Name           w07       w08
   1 agr              7.00      8.00     36.00
   2 mnf             70.00     80.00    360.00
   COLUMN
   TOTALS            77.00     88.00    396.00
<FF>
Page 5 of this Display file
----------------------------------------------------------------------------

+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
Display of the X2(NA,"mnf") part of
 'X2(REG,COM)'. This part is of size 2x1. real (single) data.

 Next submatrix contains numbers from X2(NA,"mnf") part, which are
  positions (1-2, 2) of X2(NA,COM).

  COLUMN               1         2      ROW
  ROW                                   TOTALS
 No.                ROW       USA
         1        0.12E+07   0.*      0.12E+07
)";

// Each array on pages of its own, numbered from 1, with the footer: X0 (no
// submatrix lines, so no main heading) ...
const char* const kPagePerArrayX0 = R"(
<FF>
Page 1 of Display of (all of) 'X0'.
 This coefficient is of size 1. real (single) data.
----------------------------------------------------------------------------

  COLUMN               1
  ROW
         1            2.50




























----------------------------------------------------------------------------
Page 1 of Display of (all of) 'X0'.
)";
// ... and X1.
const char* const kPagePerArray = R"(
<FF>
Page 1 of Display of (all of) 'X1(REG)'.
 This coefficient is of size 3. real (single) data.
----------------------------------------------------------------------------

 Next submatrix contains numbers from X1(REG) part, which are
  positions (1-3) of X1(REG).

  COLUMN               1         2         3      ROW
  ROW                                             TOTALS
 No.                USA        EU       ROW
         1            1.25   0.*         -3.00     -1.75
























----------------------------------------------------------------------------
Page 1 of Display of (all of) 'X1(REG)'.
)";

// X1 as a column, with its column total, on page 1.
const char* const kColumn = R"(

+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
Display of (all of) 'X1(REG)'.
 This coefficient is of size 3. real (single) data.

 Next submatrix contains numbers from X1(REG) part, which are
  positions (1-3) of X1(REG).

  COLUMN               1
  ROW
   1 USA              1.25
   2 EU            0.*
   3 ROW             -3.00
   COLUMN
   TOTALS            -1.75
)";

// XE over NONE and COM has no values: its heading and the words that say so,
// below the lines used (page 1 from line 15 on) ... (a message that ends with
// a new line ends with a record of one blank)
const char* const kEmptyRunningOn = R"(



 
+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
Display of (all of) 'XE(NONE,COM)'.
 This coefficient is of size 0x2. real (single) data.



  (There is no data to show since one of the sets is empty.)

 
)";
// ... or on a page of its own, filled down to its footer.
const char* const kEmptyOwnPage = R"(
<FF>
Page 1 of Display of (all of) 'XE(NONE,COM)'.
 This coefficient is of size 0x2. real (single) data.
----------------------------------------------------------------------------


  (There is no data to show since one of the sets is empty.)

 





























----------------------------------------------------------------------------
Page 1 of Display of (all of) 'XE(NONE,COM)'.
)";

// XI (7, -2, 0) over REG: integers in fields of 11 characters, no zero mark.
const char* const kIntegers = R"(

+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
Display of (all of) 'XI(REG)'.
 This coefficient is of size 3. integer data.

 Next submatrix contains numbers from XI(REG) part, which are
  positions (1-3) of XI(REG).

  COLUMN                1           2           3        ROW
  ROW                                                    TOTALS
 No.                 USA          EU         ROW
         1                 7          -2           0           5
)";

// X2 with "identical" row messages omitted: row EU is printed like the others.
const char* const kEveryRow = R"(

+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
Display of (all of) 'X2(REG,COM)'.
 This coefficient is of size 3x2. real (single) data.

 Next submatrix contains numbers from X2(REG,COM) part, which are
  positions (1-3, 1-2) of X2(REG,COM).

  COLUMN               1         2      ROW
  ROW                                   TOTALS
 No. Name           agr       mnf
   1 USA              1.50   0.*          1.50
   2 EU               1.50   0.*          1.50
   3 ROW             -4.00  0.12E+07  0.12E+07
   COLUMN
   TOTALS            -1.00  0.12E+07  0.12E+07
)";

class DisplayPages : public WriterFixture {
protected:
    void SetUp() override {
        WriterFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(start_run(kDisplayModel, "! displays only\n"));
        set_integer_coefficient(6, 0);  // NONE has no elements
        begin_preliminary_pass();
        const Outcome sets = run_statements(1, 7);
        ASSERT_FALSE(sets.stopped()) << sets.message() << "\n" << sets.text();
        ok([] {
            std::string errmes;
            model::registered_model_procedures().ssaluc(model_tables::st.mmnst, model_tables::st.ssz.values(),
                                                        errmes);
        });
        fill(1, {2.5F});
        fill(2, {1.25F, 0.0F, -3.0F});
        fill(3, {1.5F, 1.5F, -4.0F, 0.0F, 0.0F, 1234567.0F});
        std::vector<float> x7(12);
        for (std::size_t k = 0; k < x7.size(); ++k) x7[k] = static_cast<float>(k + 1);
        fill(4, x7);
        std::vector<float> xw;
        for (int c = 1; c <= 8; ++c) {
            xw.push_back(static_cast<float>(c));
            xw.push_back(static_cast<float>(10 * c));
        }
        fill(5, xw);
        fill(7, {});
        with_integer_values(8, [](base::tpcsvcipointers& i) {
            i.pivalues1(1) = 7;
            i.pivalues1(2) = -2;
            i.pivalues1(3) = 0;
        });
        // The last DISPLAY shows X2 over NA and the element "mnf" of COM.
        auto& ds = model_tables::ds;
        ds.dsarg(6)(1) = kNa;
        ds.dsseteltisin(6)(1) = 0;
        ds.dsarg(6)(2) = -2;
        ds.dsseteltisin(6)(2) = kCom;

        // The first pass of the run: every DISPLAY is carried out.
        memory::jwinc1.prelim = false;
        memory::jwinc1.didpre = true;
        run_files::kyrun1.fstpas = true;
        for (int i = 1; i <= model_tables::ig.numig; ++i) model_tables::ig.doig(i) = 'y';
        data::kydspi = {.dsppw = 80, .dsppl = 40, .dspdec = 2, .dspcpn = 1, .dspcln = 15};
        data::kydspl = {};
    }
    void TearDown() override {
        data::dispatch_pass = data::data_action_pass{};
        data::reset_display_settings();
        WriterFixture::TearDown();
    }

    // The values of coefficient csno in component order.
    static void fill(int csno, const std::vector<float>& values) {
        ok([&] {
            std::string errmes;
            value_pointers p = current_values(csno);
            std::int32_t rank = 1;
            data::kyptrdim("cs", csno, rank, errmes);
            model_tables::real_view rv;
            model_tables::double_view dv;
            model_tables::int_view iv;
            model_tables::flatten_ptr_array(p.r, p.d, p.i, rv, dv, iv, rank);
            ASSERT_EQ(rv.size(), static_cast<std::int64_t>(values.size())) << csno;
            std::copy(values.begin(), values.end(), rv.first);
        });
    }

    // Carries out the statements in order with the Display file on a unit of
    // its own, and returns what the file holds; out receives how it ended.
    static std::string display(const std::vector<int>& statements, Outcome* out = nullptr) {
        std::filesystem::remove("run.dis");
        Outcome o;
        write_new_text_file(
            "run.dis",
            [&](int unit) {
                data::dispatch_pass.dspun = unit;
                std::string errmes;
                for (const int igno : statements) data::kydorwd(igno, errmes);
            },
            &o);
        EXPECT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        if (out != nullptr) *out = o;
        std::ifstream in("run.dis", std::ios::binary);
        std::string text;
        for (std::string line; std::getline(in, line);) text += (line == "\f" ? std::string("<FF>") : line) + "\n";
        return text;
    }
};

// Six displays after one another: the page counters run on from each to the
// next, a display that does not fit below the lines used starts a new page
// under the running page heading, a table wider than the page is split into
// column blocks, and a seven-argument array gives one submatrix for each
// element of its last argument, each introduced by the part it holds.
TEST_F(DisplayPages, EveryShapeOnPagesThatRunOnFromDisplayToDisplay) {
    memory::jwinc1.echo1 = true;
    Outcome o;
    EXPECT_EQ(display({kShowX0, kShowX1, kShowX2, kShowX7, kShowXW, kShowX2Part}, &o), block(kEveryShape));
    EXPECT_EQ(data::kydspi.dspcpn, 5);
    EXPECT_EQ(data::kydspi.dspcln, 14);
    EXPECT_TRUE(o.has_line("Displaying X2(NA,\"mnf\")")) << o.text();
    EXPECT_TRUE(o.has_line("Displaying X7(COM,REG,ONE,ONE,ONE,ONE,COM)")) << o.text();
}

// One display setting changed from the fixture's, the statements carried
// out, the pages they write and the page and line the file's counters are
// left at.
struct SettingCase {
    const char* name;
    bool dspanp = false;  // a new page for each array
    bool d1drow = true;   // one-dimensional arrays as rows
    bool dspoim = false;  // rows equal to the row before printed all the same
    std::vector<int> statements;
    std::vector<const char*> pages;
    std::optional<std::int32_t> page{}, line{};
};

// gtest names the failing case by its name.
void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

class DisplayPagesSetting : public DisplayPages, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(DisplayPagesSetting, WritesItsPages) {
    const SettingCase& c = GetParam();
    data::kydspl.dspanp = c.dspanp;
    data::kydspl.d1drow = c.d1drow;
    data::kydspl.dspoim = c.dspoim;
    std::string expected;
    for (const char* page : c.pages) expected += block(page);
    EXPECT_EQ(display(c.statements), expected);
    if (c.page.has_value()) {
        EXPECT_EQ(data::kydspi.dspcpn, *c.page);
    }
    if (c.line.has_value()) {
        EXPECT_EQ(data::kydspi.dspcln, *c.line);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayPagesSetting,
    ::testing::Values(
        // With a new page for each array every display is numbered from page 1
        // and ends with its footer at the foot of its page; the file's counters
        // are left as they were.
        SettingCase{.name = "ANewPageForEachArrayWithItsFooter",
                    .dspanp = true,
                    .statements = {kShowX0, kShowX1},
                    .pages = {kPagePerArrayX0, kPagePerArray},
                    .page = 1,
                    .line = 15},
        // With one-dimensional arrays as columns, X1 is a column of named rows
        // with its column total.
        SettingCase{.name = "AOneDimensionalArrayAsAColumn",
                    .d1drow = false,
                    .statements = {kShowX1},
                    .pages = {kColumn},
                    .page = 1,
                    .line = 31},
        // An array over an empty set writes no table; with a page for each
        // array the counters are those of the page it filled.
        SettingCase{.name = "AnArrayOverAnEmptySetSaysThereIsNoData",
                    .statements = {kShowXE},
                    .pages = {kEmptyRunningOn},
                    .page = 1,
                    .line = 27},
        SettingCase{.name = "AnArrayOverAnEmptySetOnAPageOfItsOwn",
                    .dspanp = true,
                    .statements = {kShowXE},
                    .pages = {kEmptyOwnPage},
                    .page = 1,
                    .line = 8},
        SettingCase{.name = "RowsEqualToTheRowBeforeAreAllPrintedWhenAsked",
                    .dspoim = true,
                    .statements = {kShowX2},
                    .pages = {kEveryRow}}),
    [](const ::testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); });

// An integer coefficient is shown as integers; the value writer's front end
// for whole arrays writes to the Display file as the DISPLAY statement does.
TEST_F(DisplayPages, IntegersAndTheFrontEndForWholeArrays) {
    // the front end first: the DISPLAY statement frees XI after its last use
    std::filesystem::remove("run.dis");
    Outcome o;
    write_new_text_file(
        "run.dis",
        [](int unit) {
            std::string errmes;
            data::kywcuvv("cs", 8, "dsp", unit, "", "", true, false, errmes);
        },
        &o);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    std::ifstream in("run.dis", std::ios::binary);
    std::string text;
    for (std::string line; std::getline(in, line);) text += line + "\n";
    EXPECT_EQ(text, block(kIntegers));

    data::kydspi.dspcpn = 1;
    data::kydspi.dspcln = 15;
    EXPECT_EQ(display({kShowXI}), block(kIntegers));
    EXPECT_EQ(data::kydspi.dspcln, 27);
}

// A DISPLAY of a coefficient that is no longer allocated (its last use has
// freed it) writes nothing: in low-memory data work it was brought forward
// when it was carried out already, and must have been otherwise; outside
// low-memory work it stops the run.
TEST_F(DisplayPages, ACoefficientThatIsNotAllocatedIsNotDisplayed) {
    ASSERT_TRUE(base::kybas1.datamaniplowmem);
    EXPECT_EQ(display({kShowXI}), block(kIntegers));
    ASSERT_FALSE(model_tables::cs.csisallocated(8));
    struct freed_case {
        bool lowmem, done;
        std::string message;  // empty: no stop
    };
    const std::vector<freed_case> cases{
        {true, true, ""},
        {true, false, "E-Expect this to have been done (brought forward)"},
        {false, false, "E-Coefficient to be written/displayed is not allocated"},
    };
    for (const freed_case& c : cases) {
        SCOPED_TRACE(c.message);
        base::kybas1.datamaniplowmem = c.lowmem;
        model_tables::ig.igdone(kShowXI) = c.done;
        std::filesystem::remove("run.dis");
        Outcome o;
        write_new_text_file(
            "run.dis",
            [](int) {
                std::string errmes;
                data::kydorwd(kShowXI, errmes);
            },
            &o);
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.has_line("KYDORWD. DataManipLowMem. Write/display of \"XI\" should have been brought forward."),
                  c.lowmem && !c.done)
            << o.text();
        EXPECT_EQ(std::filesystem::file_size("run.dis"), 0U);
    }
}

// Page settings outside what the option readers allow stop the run before
// anything is written; the limits themselves are accepted, and the decimals
// are kept to 0..10.
TEST_F(DisplayPages, PageSettingsAreCheckedAndDecimalsClamped) {
    struct settings_case {
        std::int32_t width, length, ndec;
        bool stops;
        std::int32_t ndec_after;
    };
    const std::vector<settings_case> cases{
        {69, 40, 2, true, 2},  {201, 40, 2, true, 2}, {80, 19, 2, true, 2},
        {70, 20, 12, false, 10}, {200, 40, -1, false, 0},
    };
    for (const settings_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.length));
        data::kydspi = {.dsppw = c.width, .dsppl = c.length, .dspdec = c.ndec, .dspcpn = 1, .dspcln = 15};
        std::filesystem::remove("settings.dis");
        Outcome o;
        write_new_text_file(
            "settings.dis",
            [](int unit) {
                data::dispatch_pass.dspun = unit;
                std::string errmes;
                data::kydorwd(kShowX0, errmes);
            },
            &o);
        EXPECT_EQ(o.stopped(), c.stops) << o.message();
        if (c.stops) {
            EXPECT_EQ(o.message(), "E-DSPWID or DSPLPG not as expected");
            EXPECT_EQ(o.exit_code(), 4);
        }
        EXPECT_EQ(data::kydspi.dspdec, c.ndec_after);
    }
}

}  // namespace display_pages_test
}  // namespace data_test
