// The Equations file: the matrix part written by kyoreq in both forms and read
// back by rdeq4 (also into later positions) and rdneq; the file whose row has
// no entry, kept when the run then stops; the equation headers of kywcei.
//
// The system of these tests: one set R = (r1, r2, r3), one condensed equation
// E1 over R (rows 1-3) and two condensed variables x and y of one component
// each (columns 1 and 2).
#include <algorithm>
#include <filesystem>
#include <vector>

#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "equations/description_headers.h"
#include "equations/equations_file.h"
#include "files/file_handles.h"
#include "files/file_hooks.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "headers/model_identity.h"
#include "headers/header_interface.h"
#include "headers/xxnb_xxwt.h"
#include "tests/headers/har_test_support.h"
#include "tests/support/manual_table.h"

namespace equations_file_test {

// Pads with blanks to a fixed width, the form in which the tables hold names. The vector is taken
// by value, so the caller's strings stay as they were.
std::vector<std::string> padded(std::vector<std::string> v, std::size_t len) {
    for (auto& s : v) s = base::pad_to(s, len);
    return v;
}

// The stored nonzeros and the tables of the system.
struct system_fixture {
    // Value, row and column of one entry stand at the same index in three vectors. kyoreq reorders
    // them in place through the arguments, so the fixture has to outlive those arguments, and the
    // tests read the sorted store from here.
    std::vector<float> eqcoef;
    std::vector<std::int32_t> eqrow, eqcol;
    // One place more than there are rows, and below one more than there are columns. The filler -7
    // is no valid position, so a pointer that was never set would show up in a comparison.
    std::vector<std::int32_t> rowptr = std::vector<std::int32_t>(4, -7);
    std::vector<std::int32_t> colptr = std::vector<std::int32_t>(3, -7);
    std::vector<std::string> cvcnam = padded({"x", "y"}, 15);
    std::vector<std::int32_t> cvcncp{1, 1};
    std::vector<std::int32_t> ssz{3};
    std::vector<char> stelst{'k'};
    std::vector<std::int32_t> elad{1};
    std::vector<std::string> stel = padded({"r1", "r2", "r3"}, 12);
    std::vector<std::string> eqnam = padded({"E1"}, 20);
    std::vector<std::int32_t> eqnind{1};
    std::vector<char> eqstat{'c'};
    std::vector<std::int32_t> eqstn{1};

    system_fixture(std::vector<float> v, std::vector<std::int32_t> r, std::vector<std::int32_t> c)
        : eqcoef(std::move(v)), eqrow(std::move(r)), eqcol(std::move(c)) {}

    // Describes the system to kyoreq. The sizes have to agree with the tables: E1 over a set of 3
    // elements gives totrow = 3, and two variables of one component give totcol = 2. With svef
    // false the unit is not written to, and the tests then pass 0.
    equations::kyoreq_arguments args(int unit, bool svef) {
        equations::kyoreq_arguments a;
        a.eqsun = unit;
        a.numcvc = 2;
        a.cvcnam = cvcnam;
        a.cvcncp = cvcncp;
        a.mmnst = a.numst = 1;
        a.ssz = ssz;
        a.stelst = stelst;
        a.elad = elad;
        a.mmel = 3;
        a.stel = stel;
        a.mmneq = a.numeq = 1;
        a.eqnam = eqnam;
        a.eqnind = eqnind;
        a.eqstat = eqstat;
        a.deqstn = 1;
        a.eqstn = eqstn;
        a.totrow = 3;
        a.totcol = 2;
        // The capacity equals the number of entries, so kyoreq has to sort without any spare room
        // in the store.
        a.eqnz = a.mmnz = static_cast<std::int32_t>(eqcoef.size());
        a.eqcoef = eqcoef;
        a.eqrow = eqrow;
        a.eqcol = eqcol;
        a.svef = svef;
        // Lengths of rowptr and colptr: 3 rows + 1 and 2 columns + 1.
        a.dim1 = 4;
        a.rowptr = rowptr;
        a.dim2 = 3;
        a.colptr = colptr;
        a.model = "TOYMODEL";
        a.vers = 2;
        a.modid = "toy identifier";
        return a;
    }
};

// What rdeq4 returns.
struct matrix_read {
    // The vectors are larger than the test system needs and match the limits given in read_matrix:
    // 4 variables, 20 entries, and 4 columns with one pointer more. The filler -1 shows which
    // places rdeq4 left alone.
    std::string model = std::string(8, ' '), modeli = std::string(60, ' ');
    std::int32_t versio = 0, nvar = 0, nequat = 0, totnz = 0, totnum = 0;
    std::vector<std::string> var = std::vector<std::string>(4);
    std::vector<std::int32_t> ncomp = std::vector<std::int32_t>(4, 0);
    std::vector<float> a = std::vector<float>(20, -1.0F);
    std::vector<std::int32_t> irn = std::vector<std::int32_t>(20, -1);
    std::vector<std::int32_t> colptr = std::vector<std::int32_t>(5, -1);
};

class EquationsFile : public har_test::HarTest {
protected:
    std::string errmes = std::string(70, ' ');

    void SetUp() override {
        har_test::HarTest::SetUp();
        files::reset_file_layer();
        files::register_file_layer_with_base();
        test_support::install_manual_table();
        // The module remembers that an Equations file was written and refuses a second one, so a
        // test must not inherit this from the one before.
        equations::reset_kyoreq();
        base::reset_kybas1();
    }
    // Undoes the set-up with the base class last, as its own set-up came first.
    void TearDown() override {
        equations::reset_kyoreq();
        base::reset_kybas1();
        files::reset_file_layer();
        har_test::HarTest::TearDown();
    }

    // A new file on a stream unit ("ha": indexed and marked with XXWT).
    void open_equations(int unit, const std::string& name, const std::string& form) {
        // The arguments built by system_fixture do not carry the form of the file; it is set
        // through this variable and has to be in place before kyoreq runs.
        base::zvbas1_variables.programeqfilewritetype = form;
        if (form == "ha") {
            open_new(unit, name);
            std::string type = "ha";
            headers::zvflwt("wr", unit, type, errmes);
        } else {
            files::open_request s;
            s.name = path(name);
            s.status = files::open_status::replace;
            s.access = files::access_kind::stream;
            s.form = files::form_kind::unformatted;
            ASSERT_EQ(files::open_unit(unit, s), files::io_ok);
        }
    }
    // Closes the file and opens it again on the same unit, so that what is read afterwards comes
    // from the finished file. The form must be the one it was opened with, since "ha" files go
    // through the helpers of the base class.
    void reopen(int unit, const std::string& name, const std::string& form) {
        if (form == "ha") {
            close(unit);
            open_old(unit, name);
        } else {
            ASSERT_EQ(files::close_unit(unit), files::io_ok);
            files::open_request s;
            s.name = path(name);
            s.status = files::open_status::old_file;
            s.access = files::access_kind::stream;
            s.form = files::form_kind::unformatted;
            ASSERT_EQ(files::open_unit(unit, s), files::io_ok);
        }
    }

    // entst is the position, counted from 1, at which the first entry is stored; the pointers
    // always start at position 1. The limits must not exceed the vectors of matrix_read, or rdeq4
    // could be allowed to write beyond them.
    matrix_read read_matrix(int unit, std::int32_t entst) {
        matrix_read r;
        equations::rdeq4(unit, 4, "NUMCVC", 10, "MMNROW", 20, "MMNZ1", 20, "MMNZ", 4, "MMNCOL", entst, 1, r.model,
                         r.versio, r.modeli, r.nvar, r.var, r.ncomp, r.nequat, r.totnz, r.a, r.irn, r.totnum, r.colptr,
                         errmes);
        return r;
    }
};

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Entries (row 2, col 1) = 1.5, (row 1, col 2) = 2.5, (row 3, col 1) = 3.5.
// Sorted by row: (1,2,2.5) (2,1,1.5) (3,1,3.5). Grouping by column in place
// then moves entry 1 (column 2) to position 3, which sends the entry there
// (row 3) to position 1, the first place of column 1; entry 2 takes the
// second place of column 1. So NONZ = (3.5, 1.5, 2.5), RPOS = (3, 2, 1),
// CPTR = (1, 3).
TEST_F(EquationsFile, MatrixOfThreeRowsAndTwoColumnsWrittenAndReadBackInBothForms) {
    for (const std::string form : {"ha", "4b"}) {
        SCOPED_TRACE(form);
        const std::string name = "eq" + form + ".eq4";
        open_equations(40, name, form);
        // The entries are given out of order on purpose, so that both sorting steps have something
        // to move.
        system_fixture s({1.5F, 2.5F, 3.5F}, {2, 1, 3}, {1, 2, 1});
        equations::kyoreq_arguments a = s.args(40, true);
        bool kpeqs = false;
        // Needed in the second pass: the first one left the written flag set, and kyoreq would
        // stop with "E-Equations file written twice".
        equations::reset_kyoreq();
        auto out = run_capture::capture([&] { equations::kyoreq(a, kpeqs, errmes); });
        ASSERT_FALSE(out.end) << out.end->message;
        EXPECT_TRUE(kpeqs);
        EXPECT_TRUE(equations::kyoreq_module.written);
        const auto& l = out.terminal;
        EXPECT_TRUE(has_line(l, "  (Writing the Equations file.)"));
        EXPECT_TRUE(has_line(l, " In the coefficient matrix for all the equations"));
        EXPECT_TRUE(has_line(l, "  total number of rows is 3,"));
        EXPECT_TRUE(has_line(l, "  total number of columns is 2, and"));
        EXPECT_TRUE(has_line(l, "  total number of nonzero entries is 3."));
        // The store is left in column order with both index arrays valid.
        EXPECT_EQ(s.eqcoef, (std::vector<float>{3.5F, 1.5F, 2.5F}));
        EXPECT_EQ(s.eqrow, (std::vector<std::int32_t>{3, 2, 1}));
        EXPECT_EQ(s.eqcol, (std::vector<std::int32_t>{1, 1, 2}));
        // The last pointer is one past the last entry, 3 + 1 = 4. Column j thus takes the
        // positions from its pointer up to the one before the next: column 1 has 1-2 and column 2
        // has 3.
        EXPECT_EQ(s.colptr, (std::vector<std::int32_t>{1, 3, 4}));

        reopen(40, name, form);
        matrix_read r = read_matrix(40, 1);
        EXPECT_EQ(base::trim_right(r.model), "TOYMODEL");
        EXPECT_EQ(r.versio, 2);
        EXPECT_EQ(r.nvar, 2);
        EXPECT_EQ(base::trim_right(r.var[1]), "y");
        EXPECT_EQ(r.nequat, 3);
        EXPECT_EQ(r.totnz, 3);
        EXPECT_EQ(r.totnum, 2);
        EXPECT_EQ(std::vector<float>(r.a.begin(), r.a.begin() + 3), (std::vector<float>{3.5F, 1.5F, 2.5F}));
        EXPECT_EQ(std::vector<std::int32_t>(r.irn.begin(), r.irn.begin() + 3), (std::vector<std::int32_t>{3, 2, 1}));
        // The file holds two pointers, one per column. The third one, 4, is added on reading and
        // closes the last column.
        EXPECT_EQ(std::vector<std::int32_t>(r.colptr.begin(), r.colptr.begin() + 3),
                  (std::vector<std::int32_t>{1, 3, 4}));

        // From position 11: values and rows at 11-13, pointers (11, 13, 14).
        r = read_matrix(40, 11);
        EXPECT_EQ(std::vector<float>(r.a.begin() + 10, r.a.begin() + 13), (std::vector<float>{3.5F, 1.5F, 2.5F}));
        EXPECT_EQ(std::vector<std::int32_t>(r.irn.begin() + 10, r.irn.begin() + 13),
                  (std::vector<std::int32_t>{3, 2, 1}));
        // Position 10 lies just before the first entry and still has its filler, so nothing was
        // written ahead of entst.
        EXPECT_EQ(r.a[9], -1.0F);
        EXPECT_EQ(std::vector<std::int32_t>(r.colptr.begin(), r.colptr.begin() + 3),
                  (std::vector<std::int32_t>{11, 13, 14}));
        if (form == "ha") {
            close(40);
        } else {
            ASSERT_EQ(files::close_unit(40), files::io_ok);
        }
    }
}

TEST_F(EquationsFile, AFileWithAnEmptyRowIsWrittenKeptAndStopsTheRun) {
    int unit = 0;
    files::zvunit("new", unit, errmes);
    open_equations(unit, "zero.eq4", "ha");
    // A complete file registered for deletion when the run stops, as new
    // outputs are; row 2 has no entry.
    files::add_file_handle(unit, "EQSUN", "delete", path("zero.eq4"));
    // Entries (1,1) = 1 and (3,2) = 2. Both columns are filled, so row 2 is the one fault the run
    // can stop for.
    system_fixture s({1.0F, 2.0F}, {1, 3}, {1, 2});
    equations::kyoreq_arguments a = s.args(unit, true);
    bool kpeqs = false;
    auto out = run_capture::capture([&] { equations::kyoreq(a, kpeqs, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(out.end->message, "E-One row is zero");
    // The flag is set although the run stops, so it has to be set before the stop.
    EXPECT_TRUE(kpeqs);
    const auto& l = out.terminal;
    // The row is named through the set tables of the fixture: row 2 of E1 is element r2.
    EXPECT_TRUE(has_line(l, "    E1(\"r2\")"));
    EXPECT_TRUE(has_line(l, "  %% Because all entries in one or more rows of the Equations file   are zero (see the "
                            "earlier message to check which rows),"));
    EXPECT_TRUE(has_line(l, "    this file cannot be used for simulations."));
    EXPECT_TRUE(has_line(l, "   However the Equations file will be kept to assist you in"));
    // The stop closed the file and kept it, complete.
    ASSERT_TRUE(std::filesystem::exists(path("zero.eq4")));
    // Units and header state are cleared first, so the read below relies on the file on disk and
    // not on what the stopped run left in memory.
    files::reset_units();
    headers::reset_headers_state();
    open_old(41, "zero.eq4");
    matrix_read r = read_matrix(41, 1);
    EXPECT_EQ(r.nequat, 3);
    EXPECT_EQ(r.totnz, 2);
    EXPECT_EQ(std::vector<std::int32_t>(r.irn.begin(), r.irn.begin() + 2), (std::vector<std::int32_t>{1, 3}));
    // One entry in each column: column 1 starts at 1, column 2 at 2, and 3 closes the list. The
    // empty row leaves no trace in the pointers; it shows just as a row number absent from irn.
    EXPECT_EQ(std::vector<std::int32_t>(r.colptr.begin(), r.colptr.begin() + 3), (std::vector<std::int32_t>{1, 2, 3}));
    close(41);
}

TEST_F(EquationsFile, WithoutSavingNothingIsWrittenAndASecondWriteStops) {
    // svef false (a homogeneity check only): sizes printed, store sorted, no
    // file, the flag stays clear and an empty row does not stop the run.
    system_fixture s({1.0F, 2.0F}, {3, 1}, {2, 1});
    equations::kyoreq_arguments a = s.args(0, false);
    bool kpeqs = false;
    auto out = run_capture::capture([&] { equations::kyoreq(a, kpeqs, errmes); });
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_FALSE(kpeqs);
    EXPECT_FALSE(equations::kyoreq_module.written);
    EXPECT_FALSE(has_line(out.terminal, "  (Writing the Equations file.)"));
    EXPECT_TRUE(has_line(out.terminal, "  total number of nonzero entries is 2."));
    EXPECT_EQ(s.eqrow, (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(s.colptr, (std::vector<std::int32_t>{1, 2, 3}));

    struct stop_case {
        bool written;
        char homo;
        std::int32_t bad_row;
        int exit_code;
        std::string message;
    };
    // (A homogeneity check hands the sorted system to kyhomot, which refuses
    // model tables that do not describe it: this fixture has none.)
    for (const stop_case& c : std::vector<stop_case>{{true, ' ', 1, 4, "E-Equations file written twice"},
                                                     {false, 'n', 1, 4, "E-Rows of the condensed equations differ from TOTROW"},
                                                     {false, ' ', 4, 4, "E-Stored row or column out of range"}}) {
        // Built anew for each case, since kyoreq reorders the store in place.
        system_fixture t({1.0F, 2.0F}, {c.bad_row, 2}, {1, 2});
        // Both settings are shared state, so each case sets both; otherwise the 'n' of the second
        // case would still hold in the third.
        equations::kyoreq_module.written = c.written;
        base::kybas1.homotypetocheck = c.homo;
        equations::kyoreq_arguments b = t.args(0, c.written);
        out = run_capture::capture([&] { equations::kyoreq(b, kpeqs, errmes); });
        ASSERT_TRUE(out.end) << c.message;
        EXPECT_EQ(out.end->exit_code, c.exit_code);
        EXPECT_EQ(out.end->message, c.message);
        run_capture::reset_run();
    }
}

TEST_F(EquationsFile, EquationHeadersAndSizesOfTheWholeFile) {
    // Sets: 1 POST (post-simulation), 2 R. Equations: E0 over POST, status
    // "e" (no rows); E1 over (R, POST), status "c", 3 rows; E2 status "b".
    const std::vector<std::string> stnam = padded({"POST", "R"}, 12);
    const std::vector<std::int32_t> stsz{2, 3};
    const std::vector<std::string> stlb = padded({"post", "rows"}, 80);
    const std::vector<char> stpostsim{'y', 'n'};
    const std::vector<char> eqstat{'e', 'c', 'b'};
    const std::vector<std::string> eqnam = padded({"E0", "E1_a_long_equation_name", "E2"}, 24);
    // The sizes have to fit the status letters: 0 for the "e" equation and more than 0 for the "c"
    // one. The 3 rows of E1 are also the totrow of the matrix written afterwards.
    const std::vector<std::int32_t> eqsz{0, 3, 2};
    const std::vector<std::int32_t> eqnind{1, 2, 1};
    // Argument sets of the three equations in turn: E0 has 1, E1 has 2 and 1, E2 has 2. The counts
    // in eqnind add up to 1 + 2 + 1 = 4, the length passed to kywcei, and E1 starts at entry 2
    // after the one of E0.
    const std::vector<std::int32_t> eqstn{1, 2, 1, 2};
    const std::vector<std::string> eqlb = padded({"zero", "the first", "backsolved"}, 80);

    open_equations(42, "headers.eq4", "ha");
    equations::wrsts(42, "ha", 2, 2, stnam, stsz, stlb, true, true, 2, stpostsim, errmes);
    const std::vector<std::int32_t> vcnind{0, 0};
    const std::vector<std::int32_t> vcstn{0};
    const std::vector<std::string> vclb = padded({"x", "y"}, 80);
    // Neither variable has arguments, so the single entry of vcstn is a placeholder that belongs
    // to no variable.
    equations::wrvcal(42, "ha", "c", 2, vcnind, 1, vcstn, vclb, errmes);
    // Sets, variables and equations go to the same unit as the matrix that kyoreq adds next, which
    // gives one file with the descriptions in front.
    equations::kywcei(42, 0, 3, eqstat, eqnam, eqsz, eqnind, 4, eqstn, eqlb, 0, 0, true, 2, 2, stpostsim, errmes);
    system_fixture s({1.5F, 2.5F, 3.5F}, {2, 1, 3}, {1, 2, 1});
    equations::kyoreq_arguments a = s.args(42, true);
    bool kpeqs = false;
    auto out = run_capture::capture([&] { equations::kyoreq(a, kpeqs, errmes); });
    ASSERT_FALSE(out.end) << out.end->message;
    reopen(42, "headers.eq4", "ha");

    // EQNM holds the "c" equation's name cut to 20; EQAR its sets numbered
    // without the post-simulation set (R becomes 1, POST 0).
    std::string names(20, ' ');
    std::int32_t nread = 0, chl = 0;
    std::string lname;
    headers::getcvn(42, "EQNM", headers::fixed_strings{names, 20}, 1, 1, nread, chl, lname, errmes);
    EXPECT_EQ(nread, 1);
    EXPECT_EQ(names, "E1_a_long_equation_n");
    std::vector<std::int32_t> v(2, -1);
    // One value is expected where three equations were passed in, since E0 and E2 are not of
    // status "c". The checks of EQNA and EQLB below follow the same rule.
    headers::getimc(42, "EQSZ", v, 1, 1, 1, 1, lname, errmes);
    EXPECT_EQ(v[0], 3);
    headers::getimc(42, "EQNA", v, 1, 1, 1, 1, lname, errmes);
    EXPECT_EQ(v[0], 2);
    headers::getimc(42, "EQAR", v, 2, 1, 2, 1, lname, errmes);
    EXPECT_EQ(v, (std::vector<std::int32_t>{1, 0}));
    std::string label(80, ' ');
    headers::getcvn(42, "EQLB", headers::fixed_strings{label, 80}, 1, 1, nread, chl, lname, errmes);
    EXPECT_EQ(base::trim_right(label), "the first");

    // rdneq collects the sizes from headers of several writers: nequat, eqnz and numcol describe
    // the matrix, while neqstn = 2 counts the arguments of E1 given to kywcei, not the single one
    // in the fixture.
    equations::rdneq_sizes z;
    equations::rdneq(42, false, "", z, errmes);
    EXPECT_EQ(z.nequat, 3);
    EXPECT_EQ(z.eqnz, 3);
    EXPECT_EQ(z.numcol, 2);
    EXPECT_EQ(z.numeq, 1);
    EXPECT_EQ(z.neqstn, 2);
    EXPECT_TRUE(z.eqalav);
    EXPECT_EQ(z.nvar, 2);
    EXPECT_EQ(z.numst, 1);
    EXPECT_TRUE(z.stav);
    close(42);

    // The refusals of kywcei.
    struct bad_case {
        std::vector<char> stat;
        std::vector<std::int32_t> sz;
        std::string message;
    };
    // In turn: a "c" equation with a negative size, an "e" equation with a size other than 0, and
    // a list without any "c" equation. This test does not open unit 43, so the stops have to come
    // from checking the arguments.
    for (const bad_case& b : std::vector<bad_case>{{{'e', 'c', 'b'}, {0, -1, 2}, "E-Expected EQSZ > 0"},
                                                   {{'e', 'c', 'b'}, {1, 3, 2}, "E-Expected EQSZ = 0"},
                                                   {{'e', 'b', 'b'}, {0, 3, 2}, "E-Unexpected TempNUMEQ2"}}) {
        out = run_capture::capture([&] {
            equations::kywcei(43, 0, 3, b.stat, eqnam, b.sz, eqnind, 4, eqstn, eqlb, 0, 0, true, 2, 2, stpostsim,
                              errmes);
        });
        ASSERT_TRUE(out.end) << b.message;
        EXPECT_EQ(out.end->exit_code, 4);
        EXPECT_EQ(out.end->message, b.message);
        run_capture::reset_run();
    }
}

TEST_F(EquationsFile, DamagedMatricesAreRefusedOnReading) {
    // "4b" files built record by record: a NROW record whose first four
    // characters are not blanks, a row beyond NROW, decreasing pointers.
    struct damaged_case {
        std::string nrow_filler;
        std::vector<std::int32_t> rpos, cptr;
        std::string message;
        // The exit code and this line are checked just for the cases that give a line.
        std::string line;
    };
    const std::vector<damaged_case> cases = {
        {"abcd", {1, 2}, {1, 2}, "E--TYPE: 3  POSITION: 110", ""},
        {"    ", {1, 4}, {1, 2}, "E--TYPE: 2", "  When I = 2 IRN(I) = 4"},
        {"    ", {1, 2}, {2, 1}, "E--TYPE: 2", "  When I = 1 COLPTR(I) = 2"}};
    int k = 0;
    for (const damaged_case& c : cases) {
        SCOPED_TRACE(c.message);
        // The counter gives each case a file of its own: bad0, bad1 and bad2.
        const std::string name = "bad" + std::to_string(k++) + ".eq4";
        open_equations(44, name, "4b");
        std::string type = "4b";
        // The records are put together by hand in the order in which the reader expects them:
        // model, variables, then NROW, NONZ, RPOS and CPTR, with the name of each matrix part in a
        // record ahead of its data.
        headers::wmodel(44, "4b", base::pad_to("TOY", 8), 1, base::pad_to("id", 60), errmes);
        const std::vector<std::string> var = padded({"x", "y"}, 15);
        const std::vector<std::int32_t> ncp{1, 1};
        equations::wrvars(44, "4b", "c", 2, 2, var, ncp, errmes);
        headers::put_counted_record(44, files::as_bytes("NROW"));
        har_test::payload nrow;
        // The record consists of four characters and then the number of rows, 3. The filler alone
        // makes the first case fail, and the 3 is what the row 4 of the second case is measured
        // against.
        nrow.text(c.nrow_filler).i4(3);
        headers::put_counted_record(44, files::as_bytes(nrow.bytes));
        const std::vector<float> a{1.0F, 2.0F};
        headers::put_counted_record(44, files::as_bytes("NONZ"));
        headers::wr1r1b(44, 2, a, 1, 2, 100, "    ", errmes);
        headers::put_counted_record(44, files::as_bytes("RPOS"));
        headers::wr1i1b(44, 2, c.rpos, 1, 2, 100, "    ", errmes);
        // Two pointers, one per column. Pointers may not decrease: (1, 2) gives each column one
        // entry, whereas (2, 1) would end column 1 before it begins, which is reported for I = 1.
        headers::put_counted_record(44, files::as_bytes("CPTR"));
        headers::wr1i1b(44, 2, c.cptr, 1, 2, 100, "    ", errmes);
        reopen(44, name, "4b");
        auto out = run_capture::capture([&] { read_matrix(44, 1); });
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->message, c.message);
        if (!c.line.empty()) {
            EXPECT_EQ(out.end->exit_code, 1);
            EXPECT_TRUE(has_line(out.terminal, c.line));
        }
        // The next case uses unit 44 again, so the unit is closed and the unit, header and run
        // state are reset before it.
        ASSERT_EQ(files::close_unit(44), files::io_ok);
        files::reset_units();
        headers::reset_headers_state();
        run_capture::reset_run();
    }
}

}  // namespace equations_file_test
