// Submatrices from statement records: the positions of the entries (rows
// column-major over the equation's sets, columns over the variable's), fixed
// elements, constants and coefficient values, the records read also when
// nothing is computed, right-hand-side mode, and every check of a record
// against the tables, loops and dimensions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "equations/stored_submatrices.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "tests/equations/filing_fixture.h"

namespace {

using filing_test::ewk_unit;
using filing_test::printed;
using filing_test::triple;

constexpr int axs_unit = 73;  // the Auxiliary Statement file

// The records of one stored submatrix, as the model compiler writes them.
struct sub_records {
    std::string start = "sf";
    std::int32_t eqno = 1, vnum = 1;
    std::string sttype = "rc";
    std::int32_t csno = 0;
    char sign = '+';
    std::string type;  // empty: sttype
    std::string constant = "1";
    std::int32_t neqall = 2, nxvall = 0;
    std::int32_t nall = -1;  // -1: neqall + nxvall
    std::vector<std::int32_t> allsn{1, 2};
    std::int32_t vnum2 = -1;  // -1: vnum
    std::vector<std::int32_t> vipos{2, -1, 1};
    std::int32_t ceqno = 1, cvcno = 1;
    std::vector<std::int32_t> cipos;
    bool truncate_description = false;
};

class axs_payload {
public:
    axs_payload() : bytes_("    ") {}
    axs_payload& text(const std::string& t, std::size_t n) {
        std::string f = t.substr(0, n);
        f.resize(n, ' ');
        bytes_ += f;
        return *this;
    }
    axs_payload& i4(std::int32_t v) {
        char b[4];
        std::memcpy(b, &v, 4);
        bytes_.append(b, 4);
        return *this;
    }
    axs_payload& ints(const std::vector<std::int32_t>& v) {
        for (std::int32_t x : v) i4(x);
        return *this;
    }
    std::string& bytes() { return bytes_; }

private:
    std::string bytes_;
};

void put_axs(const std::string& bytes) {
    ASSERT_EQ(files::write_record(axs_unit, files::as_bytes(bytes)), files::io_ok);
}

void write_sub(const sub_records& r) {
    const std::string type = r.type.empty() ? r.sttype : r.type;
    put_axs(axs_payload().text(r.start, 2).bytes());
    put_axs(axs_payload().i4(r.eqno).i4(r.vnum).text(r.sttype, 2).i4(r.csno).bytes());
    axs_payload d;
    d.text(std::string(1, r.sign), 1).text(type, 2);
    if (type == "rc") {
        d.i4(static_cast<std::int32_t>(r.constant.size())).text(r.constant, 20);
    } else {
        d.i4(0);
    }
    d.i4(r.eqno).i4(r.neqall).i4(r.nxvall).i4(r.nall < 0 ? r.neqall + r.nxvall : r.nall).ints(r.allsn);
    d.i4(r.vnum2 < 0 ? r.vnum : r.vnum2).ints(r.vipos).i4(r.csno).i4(r.ceqno).i4(r.cvcno);
    if (r.truncate_description) d.bytes().resize(d.bytes().size() - 2);
    put_axs(d.bytes());
    if (type == "cf") put_axs(axs_payload().ints(r.cipos).bytes());
}

template <class T>
void fill_column(model_tables::column<T>& c, const std::vector<T>& values) {
    c.release();
    c.allocate(static_cast<int>(values.size()));
    c.values() = values;
}

// Sets 1 A (2 elements), 2 B (3), 3 C (2). Equation 1 over (A, B), 4 rows
// before it. Variable 1 x over (B, C, A), 20 components before it;
// variable 2 y without arguments, 40 before it. Coefficient 1 COEF over
// (A, C), real; coefficient 2 a string coefficient. One condensed equation,
// two condensed variables.
class StoredSubmatricesTest : public filing_test::FilingTest {
protected:
    void SetUp() override {
        filing_test::FilingTest::SetUp();
        reset_tables();
        auto& st = model_tables::st;
        st.numst = 3;
        fill_column(st.ssz, {2, 3, 2});
        auto& eq = model_tables::eq;
        eq.numeq = 1;
        fill_column(eq.eqnind, {2});
        fill_column(eq.eqstnp, {1});
        fill_column(eq.eqstn, {1, 2});
        fill_column(eq.rowbf, {4});
        eq.numceq = 1;
        fill_column(eq.ceqrinfo, {-1.0F, -1.0F});
        auto& vc = model_tables::vc;
        vc.numvc = 2;
        fill_column(vc.vcnind, {3, 0});
        fill_column(vc.vcstnp, {1, 4});
        fill_column(vc.vcstn, {2, 3, 1});
        fill_column(vc.colbf, {20, 40});
        fill_column(vc.smnd, {'y', 'y'});
        fill_column(vc.vcnam, {std::string("x              "), std::string("y              ")});
        auto& cs = model_tables::cs;
        cs.numcs = 2;
        fill_column(cs.cstp, {'r', 's'});
        fill_column(cs.csnind, {2, 0});
        model_tables::per_argument<std::int32_t> dims;
        dims(1) = 2;
        dims(2) = 2;
        fill_column(cs.csdim, {dims, model_tables::per_argument<std::int32_t>{}});
        fill_column(cs.cssize, {std::int64_t{4}, std::int64_t{1}});

        files::open_request rq;
        rq.name = dir / "model.axs";
        rq.status = files::open_status::replace;
        rq.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(axs_unit, rq), files::io_ok);
        make_store(100, 100, 100);
    }
    void TearDown() override {
        reset_tables();
        filing_test::FilingTest::TearDown();
    }
    static void reset_tables() {
        model_tables::reset_coefficient_tables();
        model_tables::reset_set_tables();
        model_tables::reset_eq_group();
    }

    void kycsm2w(bool doeq, bool echo1 = false, bool plainmode = true, bool kzc = false, bool strhs = false) {
        equations::kycsm2w(doeq, axs_unit, 1, echo1, ewk_unit, kzc, false, plainmode, strhs, strhnz, false, 0,
                           errmes);
    }
    static float ceqrinfo(int cvc) { return model_tables::eq.ceqrinfo(cvc); }

    std::int32_t strhnz = 0;
    std::string errmes;
};

// The worked case of the positions: records with allsn = (A, B, C),
// neqall 2, nxvall 1 give loops i1 over A, i2 over B, i5 over C; x over
// (B, C, A) with vipos (2, 5, 1) and COEF over (A, C) with cipos (1, 5):
// the entry of row (i1, i2) of the equation, that is 4 + i1 + (i2 - 1) * |A|,
// in the column of x(i2, i5, i1) is -COEF(i1, i5). The rows come in
// increasing order, each row's entries in the order of i5.
TEST_F(StoredSubmatricesTest, PositionsFromCoefficient) {
    sub_records r;
    r.sttype = "cf";
    r.csno = 1;
    r.sign = '-';
    r.neqall = 2;
    r.nxvall = 1;
    r.allsn = {1, 2, 3};
    r.vipos = {2, 5, 1};
    r.cipos = {1, 5};
    write_sub(r);
    ASSERT_EQ(files::rewind_unit(axs_unit), files::io_ok);
    // skip the start and submatrix records, which kycsm2w reads
    ASSERT_EQ(files::skip_record(axs_unit), files::io_ok);
    ASSERT_EQ(files::skip_record(axs_unit), files::io_ok);

    // COEF(a, c) = 10 a + c, column-major
    const std::vector<float> coef{11.0F, 21.0F, 12.0F, 22.0F};
    equations::stored_coefficient storage;
    storage.usesingle = true;
    storage.sizesinglearray = 4;
    storage.singlearr = coef;
    storage.dimarray[0] = 2;
    storage.dimarray[1] = 2;
    equations::stored_submatrix_head head{1, 1, "cf", 1};
    const auto out = run_capture::capture([&] {
        equations::kycsm2(true, axs_unit, 1, 'y', true, 4, 20, ewk_unit, head, storage, false, false, true, false,
                          strhnz, false, 0, errmes);
    });
    ASSERT_FALSE(out.end) << out.end->message;

    std::vector<triple> expected;
    for (int i2 = 1; i2 <= 3; ++i2) {
        for (int i1 = 1; i1 <= 2; ++i1) {
            for (int i5 = 1; i5 <= 2; ++i5) {
                expected.push_back({-static_cast<float>(10 * i1 + i5), 4 + i1 + (i2 - 1) * 2,
                                    20 + i2 + (i5 - 1) * 3 + (i1 - 1) * 6});
            }
        }
    }
    EXPECT_EQ(memory::kymnz.eqnz, 12);
    EXPECT_EQ(stored(12), expected);
    EXPECT_EQ(ceqrinfo(1), 12.0F);
    EXPECT_TRUE(printed(out, "    Submatrix for variable 'x'"));
    EXPECT_TRUE(printed(out, "    (Number of nonzeros is 12.)"));
}

// A fixed element (vipos -2: element 2 of C) and a constant with sign "-":
// every entry is -2.5 in the column of x(i2, 2, i1).
TEST_F(StoredSubmatricesTest, FixedElementAndConstant) {
    sub_records r;
    r.sign = '-';
    r.constant = "2.5";
    r.vipos = {2, -2, 1};
    write_sub(r);
    ASSERT_EQ(files::rewind_unit(axs_unit), files::io_ok);
    kycsm2w(true);
    std::vector<triple> expected;
    for (int i2 = 1; i2 <= 3; ++i2) {
        for (int i1 = 1; i1 <= 2; ++i1) expected.push_back({-2.5F, 4 + i1 + (i2 - 1) * 2, 20 + i2 + 3 + (i1 - 1) * 6});
    }
    EXPECT_EQ(stored(6), expected);
    EXPECT_EQ(ceqrinfo(1), 6.0F);
}

// doeq false, then a variable not needed: the records are read and nothing
// else happens; the next call still finds its own records. A variable
// without arguments takes column 1 of the variable in every entry.
TEST_F(StoredSubmatricesTest, RecordsReadWhenNothingComputed) {
    sub_records skipped;
    write_sub(skipped);
    write_sub(skipped);
    sub_records y;
    y.vnum = 2;
    y.vipos = {};
    y.constant = "3";
    y.cvcno = 2;
    write_sub(y);
    ASSERT_EQ(files::rewind_unit(axs_unit), files::io_ok);

    const auto out = run_capture::capture([&] {
        kycsm2w(false, true);
        model_tables::vc.smnd(1) = 'n';
        kycsm2w(true, true);
    });
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_TRUE(out.terminal.empty());
    EXPECT_EQ(memory::kymnz.eqnz, 0);
    EXPECT_EQ(ceqrinfo(1), -1.0F);

    kycsm2w(true);
    std::vector<triple> expected;
    for (int row = 5; row <= 10; ++row) expected.push_back({3.0F, row, 41});
    EXPECT_EQ(stored(6), expected);
    EXPECT_EQ(ceqrinfo(2), 6.0F);
    EXPECT_EQ(ceqrinfo(1), -1.0F);
}

// Right-hand-side mode: zero entries of a shocked component kept by kzc
// count as right-hand-side entries and write no EWK record; nonzero entries
// of a component whose shock is 0 write none either.
TEST_F(StoredSubmatricesTest, RightHandSideModeShockedComponent) {
    make_closure(50, 12, 0);
    auto& j5 = memory::jwinc5;
    memory::jwinc1.fmrhsc = true;
    j5.nmstsl = 1;
    j5.shenv(41, 1) = 's';
    sub_records y;
    y.vnum = 2;
    y.vipos = {};
    y.cvcno = 2;
    y.constant = "0";
    write_sub(y);
    y.constant = "2";
    write_sub(y);
    ASSERT_EQ(files::rewind_unit(axs_unit), files::io_ok);

    const auto out = run_capture::capture([&] {
        kycsm2w(true, true, false, true, true);
        kycsm2w(true, true, false, false, true);
    });
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_TRUE(printed(out, "    (Number of nonzeros is 6, all corresponding to shocks.)"));
    EXPECT_EQ(memory::kymnz.eqnz, 0);
    EXPECT_EQ(ceqrinfo(2), 6.0F);
    EXPECT_EQ(j5.cumcol(5, 1), 0.0F);
    EXPECT_TRUE(records(ewk_unit).empty());
    EXPECT_EQ(strhnz, 0);
}

// Each record that does not fit the tables, the loops or the dimensions
// stops the run before anything is filed; the records' own consistency
// stops are program errors.
TEST_F(StoredSubmatricesTest, BadRecordsAreRefused) {
    struct Case {
        std::string what;
        void (*spoil)(sub_records&);
        int exit_code;
        std::string message;
        std::string detail;  // text of the printed explanation
        bool doeq = false;   // the check is made only for a submatrix computed
    };
    const std::string damaged = "E-Damaged Auxiliary Statement file";
    const std::vector<Case> cases{
        {"start code", [](sub_records& r) { r.start = "xx"; }, 4, "E-Expected SF", ""},
        {"submatrix type", [](sub_records& r) { r.sttype = "zz"; }, 4, "E-Unexpected STTYPE: zz", ""},
        {"description type", [](sub_records& r) { r.type = "qq"; }, 4, "E-Unexpected TYPE: qq", ""},
        {"nall", [](sub_records& r) { r.neqall = 1, r.nxvall = 1, r.nall = 3, r.allsn = {1, 2, 3}; }, 4,
         "E-NALL problem", ""},
        {"nall above 8", [](sub_records& r) { r.neqall = 5, r.nxvall = 4, r.allsn.assign(9, 1); }, 4,
         "E-MMALL too small", ""},
        {"equation number", [](sub_records& r) { r.eqno = 0; }, 1, damaged, "equation number 0"},
        {"variable number", [](sub_records& r) { r.vnum = 9; }, 1, damaged, "variable number 9"},
        {"coefficient number", [](sub_records& r) { r.sttype = "cf", r.csno = 3, r.cipos = {1, 1}; }, 1, damaged,
         "coefficient number 3"},
        {"string coefficient", [](sub_records& r) { r.sttype = "cf", r.csno = 2, r.cipos = {}; }, 1, damaged,
         "coefficient 2 is neither real nor integer"},
        {"equation's sets", [](sub_records& r) { r.allsn = {2, 1}; }, 1, damaged, "is not set 1 of equation 1"},
        {"equation set count", [](sub_records& r) { r.neqall = 1, r.nxvall = 1; }, 1, damaged,
         "1 sets for equation 1"},
        {"equation sets above 4", [](sub_records& r) { r.neqall = 5, r.nxvall = 0, r.allsn.assign(5, 1); }, 1, damaged,
         "set counts 5 and 0"},
        {"set number", [](sub_records& r) { r.neqall = 2, r.nxvall = 1, r.allsn = {1, 2, 7}; }, 1, damaged,
         "set number 7"},
        {"inactive loop", [](sub_records& r) { r.vipos = {2, 6, 1}; }, 1, damaged, "variable argument 2 position 6"},
        {"loop beyond 8", [](sub_records& r) { r.vipos = {2, 9, 1}; }, 1, damaged, "variable argument 2 position 9"},
        {"loop over a larger set", [](sub_records& r) { r.vipos = {2, -1, 2}; }, 1, damaged,
         "variable argument 3 position 2"},
        {"fixed element beyond its set", [](sub_records& r) { r.vipos = {2, -3, 1}; }, 1, damaged,
         "variable argument 2 position -3"},
        {"position 0", [](sub_records& r) { r.vipos = {2, 0, 1}; }, 1, damaged, "variable argument 2 position 0"},
        {"coefficient position",
         [](sub_records& r) { r.sttype = "cf", r.csno = 1, r.cipos = {1, 2}; }, 1, damaged,
         "coefficient argument 2 position 2"},
        {"coefficient fixed element",
         [](sub_records& r) { r.sttype = "cf", r.csno = 1, r.cipos = {1, -3}; }, 1, damaged,
         "coefficient argument 2 position -3"},
        {"condensed equation", [](sub_records& r) { r.ceqno = 2; }, 1, damaged, "condensed numbers 2 and 1", true},
        {"condensed variable", [](sub_records& r) { r.cvcno = 3; }, 1, damaged, "condensed numbers 1 and 3", true},
        {"other variable", [](sub_records& r) { r.vnum2 = 2; }, 1, damaged, "variable 2 after variable 1"},
        {"short record", [](sub_records& r) { r.truncate_description = true; }, 1, damaged,
         "description record of the wrong length"},
        {"constant length", [](sub_records& r) { r.constant = std::string(21, '1'); }, 1, damaged, ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(files::rewind_unit(axs_unit), files::io_ok);
        sub_records r;
        c.spoil(r);
        write_sub(r);
        ASSERT_EQ(files::rewind_unit(axs_unit), files::io_ok);
        const auto out = run_capture::capture([&] { kycsm2w(c.doeq); });
        ASSERT_TRUE(out.end) << c.what;
        EXPECT_EQ(out.end->exit_code, c.exit_code) << c.what;
        EXPECT_EQ(out.end->message, c.message) << c.what;
        if (!c.detail.empty()) { EXPECT_TRUE(printed(out, c.detail)) << c.what; }
        EXPECT_EQ(memory::kymnz.eqnz, 0) << c.what;
        EXPECT_EQ(ceqrinfo(1), -1.0F) << c.what;
        run_capture::reset_run();
    }
}

// The constant must be a number and the sign "+" or "-".
TEST_F(StoredSubmatricesTest, BadConstantOrSignStops) {
    sub_records text;
    text.constant = "abc";
    write_sub(text);
    sub_records sign;
    sign.sign = '*';
    write_sub(sign);
    ASSERT_EQ(files::rewind_unit(axs_unit), files::io_ok);
    auto out = run_capture::capture([&] { kycsm2w(true); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Conversion to real failed");
    run_capture::reset_run();
    out = run_capture::capture([&] { kycsm2w(true); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected SIGN");
}

// A record of another equation than the one the driver is building means
// the file and the model's code are out of step: the run stops as a damaged
// file before anything is filed, also when nothing would be computed.
TEST_F(StoredSubmatricesTest, RecordOfAnotherEquationIsRefused) {
    auto& eq = model_tables::eq;
    eq.numeq = 2;
    fill_column(eq.eqnam, {std::string("E_one          "), std::string("E_two          ")});
    for (const bool doeq : {true, false}) {
        ASSERT_EQ(files::rewind_unit(axs_unit), files::io_ok);
        write_sub(sub_records{});  // a record of equation 1
        ASSERT_EQ(files::rewind_unit(axs_unit), files::io_ok);
        const auto out = run_capture::capture([&] {
            equations::kycsm2w(doeq, axs_unit, 1, false, ewk_unit, false, false, true, false, strhnz, false, 0,
                               errmes, 2);
        });
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, 1);
        EXPECT_EQ(out.end->message, "E-Damaged Auxiliary Statement file");
        EXPECT_TRUE(printed(out, "record of equation 1 where equation 2 (E_two) is being built"));
        EXPECT_EQ(memory::kymnz.eqnz, 0);
        run_capture::reset_run();
    }
}

// The end of the file where records are expected stops the run.
TEST_F(StoredSubmatricesTest, EndOfFileStops) {
    ASSERT_EQ(files::rewind_unit(axs_unit), files::io_ok);
    const auto out = run_capture::capture([&] { kycsm2w(true); });
    ASSERT_TRUE(out.end);
    EXPECT_NE(out.end->exit_code, 0);
    EXPECT_TRUE(printed(out, "(ERROR RETURN FROM ROUTINE:KYCSM2W)"));
    EXPECT_EQ(out.end->message, "E-End of file reading the Auxiliary Statement file");
}

TEST(Fhvccl, ColumnMajorPosition) {
    std::string errmes;
    std::int32_t col = 0;
    const std::vector<std::int32_t> i{2, 3, 1, 2};
    const std::vector<std::int32_t> m{3, 4, 2, 5};
    equations::fhvccl(0, 4, i, m, col, errmes);
    EXPECT_EQ(col, 2 + 2 * 3 + 0 + 1 * 3 * 4 * 2);
    equations::fhvccl(0, 0, {}, {}, col, errmes);
    EXPECT_EQ(col, 1);
}

}  // namespace
