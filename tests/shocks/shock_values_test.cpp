// The value part of a shock statement: uniform and rate% values, lists with
// counts, Header Array files (whole arrays and slices) and their checks.
#include "shocks/shock_values.h"

#include <gtest/gtest.h>

#include <numeric>

#include "base/registry.h"
#include "files/unit_runtime.h"
#include "headers/har_files.h"
#include "headers/labelled_arrays.h"
#include "headers/setel_info.h"
#include "tests/shocks/shock_statement_fixture.h"

namespace shock_values_test {

using input_test::Outcome;

// Each test builds a statement with value_statement, reads its values through read and compares
// the float array with what the text calls for. Arrays are mostly filled with -1 beforehand, so a
// place the reader should leave alone shows up if it is written.
class ShockValues : public shock_statement_fixture::ShockTest {
protected:
    // Running the reader inside run turns a stop into an Outcome that the test can inspect. The
    // errmes text is local and lost on return, so a test that needs it calls read_shock_values
    // itself. tshock is the number of shocks already stored ahead of this statement.
    Outcome read(shocks::shock_statement& st, std::vector<float>& shock, int tshock = 0) {
        const shocks::value_source src = source(shock, tshock);
        return run([&] {
            std::string errmes;
            shocks::read_shock_values(st, src, errmes);
        });
    }

    // The column of the marker "?" under the shown statement, and the
    // statement line above it.
    static std::string marked_text(const std::string& out) {
        // A message may contain a question mark of its own, as in "(or perhaps a binary file)?",
        // so each one found is tested until one stands on a line of nothing but blanks and
        // question marks.
        std::size_t q = out.find('?');
        while (q != std::string::npos) {
            // With no newline before q, rfind gives npos and the added 1 wraps it to 0, the start
            // of the text.
            const std::size_t bol = out.rfind('\n', q) + 1;
            const std::size_t eol = out.find('\n', q);
            const std::string line = out.substr(bol, eol - bol);
            // The test on bol keeps bol - 2 below from wrapping round; a marker on the very first
            // line has no statement above it.
            if (line.find_first_not_of(" ?") == std::string::npos && bol >= 2) {
                // Position bol - 1 is the newline that ends the statement line, so the search
                // starts one before it and finds the newline in front of that line.
                const std::size_t pbol = out.rfind('\n', bol - 2) + 1;
                // q - bol is the marker's column, carried over to the line above. Up to six
                // characters are returned and may run past the end of that line, so callers
                // compare only as many as they expect.
                return out.substr(pbol + (q - bol), 6);
            }
            q = out.find('?', q + 1);
        }
        return "";
    }

    // A real array of the given sizes (values 1, 2, ...) at the header of a
    // new Header Array file; with labels, its sets are COM, REG, YR.
    void write_array(const std::string& file, const std::string& header, std::vector<std::int64_t> dims,
                     bool labelled = false) {
        // Dimensions beyond those given stay 1, so the array has the same number of values however
        // many of the 15 are used.
        headers::dim15 d{};
        d.fill(1);
        std::int64_t total = 1;
        for (std::size_t k = 0; k < dims.size(); ++k) {
            d[k] = dims[k];
            total *= dims[k];
        }
        // Values are numbered in storage order, first subscript fastest: in a 3 x 2 array the
        // first column is 1 2 3 and the second 4 5 6. The tests work out their expected values
        // from this.
        std::vector<float> values(static_cast<std::size_t>(total));
        std::iota(values.begin(), values.end(), 1.0F);
        files::open_request r;
        r.name = file;
        r.status = files::open_status::replace;
        r.access = files::access_kind::stream;
        r.form = files::form_kind::unformatted;
        // The ASSERT macros return from the enclosing function, which must therefore be void. A
        // failure here ends this helper and not the test that called it.
        ASSERT_EQ(files::open_unit(40, r), files::io_ok);
        headers::ensure_har_file_index(40);
        headers::v3_source s;
        s.writefromsingle = true;
        s.singlearr = values;
        headers::tphasetandeltinfo se;
        // The labels below fit just one shape, 4 x 3 x 2, so labelled may be true only for an
        // array of those sizes.
        if (labelled) {
            se.coeffdimknown = se.setinfoknown = true;
            se.coeffdim = 3;
            se.setnames[0] = "COM";
            se.setnames[1] = "REG";
            se.setnames[2] = "YR";
            se.argstatus = std::string("kkk") + std::string(12, ' ');
            // One-based positions in the joined element list where each set begins: four COM
            // elements from 1, three REG elements from 5 and two YR elements from 8, nine in all.
            se.argelad = {1, 5, 8};
            std::string stel;
            for (const char* e : {"c1", "c2", "c3", "c4", "r1", "r2", "r3", "y1", "y2"}) {
                // Each name is padded with blanks to 12 characters, because the list is one string
                // without separators. It must agree with lenstringsinstel and numstringsinstel: 9
                // names of 12 make 108 characters.
                stel += std::string(e) + std::string(12 - std::string(e).size(), ' ');
            }
            se.stel = stel;
            se.lenstringsinstel = 12;
            se.numstringsinstel = 9;
        }
        headers::dim15 ones{};
        ones.fill(1);
        std::string errmes;
        headers::putv3haenossnc(40, header, static_cast<std::int32_t>(dims.size()), d, s, false, false, ones, d,
                                labelled, se, "shocks", false, errmes);
        // The index goes before the unit is closed. Both are needed after every array, since a
        // test may call this helper several times and unit 40 is used each time.
        headers::remove_har_file_index(40);
        ASSERT_EQ(files::close_unit(40), files::io_ok);
    }
};

// Copies n values starting at the zero-based index from. Nothing is checked, so from + n must not
// exceed the size of v.
std::vector<float> part(const std::vector<float>& v, std::size_t from, std::size_t n) {
    return std::vector<float>(v.begin() + static_cast<std::ptrdiff_t>(from),
                              v.begin() + static_cast<std::ptrdiff_t>(from + n));
}

TEST_F(ShockValues, UniformAndRateFillTheChosenComponentsAfterTheWorkingSpace) {
    // Two shocks stored, three components chosen: positions 6 to 8.
    for (const char* word : {"uniform", "rate%"}) {
        SCOPED_TRACE(word);
        fresh();
        std::vector<float> shock(12, -1.0F);
        auto st = value_statement(std::string("shock p_x 1 2 3 = ") + word + " 5 ;", 1, 3, 3);
        st.which = 's';
        const Outcome o = read(st, shock, 2);
        ASSERT_FALSE(o.stopped()) << o.out;
        // Values start after the stored shocks and one working place for each chosen component: 2
        // + 3 = 5 places, so position 6 is the first. The part taken runs from position 5 to 9,
        // and its two ends must still be -1.
        EXPECT_EQ(part(shock, 4, 5), (std::vector<float>{-1.0F, 5.0F, 5.0F, 5.0F, -1.0F}));
        EXPECT_EQ(st.ratepc, std::string(word) == "rate%");
    }
}

TEST_F(ShockValues, ListsAndTheirCounts) {
    struct row {
        const char* text;
        int nextra;
        std::vector<float> values;  // expected when accepted
        const char* stop;           // else the stop
        const char* line;           // and a line written
    };
    // The third argument of value_statement below is 2, and nextra is the number of values wanted.
    // 2*1.5 counts as two values, so 2*1.5 3 gives three: right for 3, too few for 4, too many for
    // 2. An excess is reported as "at least" because reading ends at the item that passes the
    // limit. The count 3000000000 does not fit in 32 signed bits and must still be reported
    // exactly.
    const std::vector<row> rows = {
        {"shock p_x = 2*1.5 3 ;", 3, {1.5F, 1.5F, 3.0F}, nullptr, nullptr},
        {"shock p_x = 2*1.5 3 ;", 4, {}, "E-Too few shock values", "for 'p_x', but found only 3."},
        {"shock p_x = 2*1.5 3 ;", 2, {}, "E-Too many shock values", "for 'p_x', but found at least 3."},
        {"shock p_x = 3000000000*1 ;", 2, {}, "E-Too many shock values", "but found at least 3000000000."},
        {"shock p_x = ;", 2, {}, "E-problem converting string to real(s) in shock command [2]",
         "Shock value input \";\" not as expected."},
        {"shock p_x = 1 x2 ;", 2, {}, "E-problem converting string to real(s) in shock command [2]",
         "Shock value input \"x2\" not as expected."},
        {"shock p_x = uniform abc ;", 2, {}, "E-problem converting string to real in shock command [1]",
         "Expected a real number but found \"abc\"."},
        {"shock p_x = select from uniform 5 ;", 6, {}, "E-problem converting string to real(s) in shock command [2]",
         "Shock value input \"uniform\" not as expected."},
        {"ashock p_x = rate% 3 ;", 2, {}, "E-Rate% only allowed in shock statements",
         "beginning \"shock\", not in ashock,final_level etc statements."},
        {"final_level p_x = rate% 3 ;", 2, {}, "E-Rate% only allowed in shock statements", nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        fresh();
        std::vector<float> shock(8, -1.0F);
        auto st = value_statement(r.text, 1, 2, r.nextra);
        const Outcome o = read(st, shock);
        if (r.stop == nullptr) {
            ASSERT_FALSE(o.stopped()) << o.out;
            // Two components are chosen and no shock is stored, so the values begin at index 2.
            EXPECT_EQ(part(shock, 2, r.values.size()), r.values);
            continue;
        }
        ASSERT_TRUE(o.stopped()) << o.out;
        EXPECT_EQ(o.message(), r.stop);
        EXPECT_EQ(o.exit_code(), 1);
        // A null line means that only the stop and its exit code are compared.
        if (r.line != nullptr) {
            EXPECT_TRUE(o.has(r.line)) << o.out;
        }
    }
}

TEST_F(ShockValues, TooManyValuesAreShownAtTheItemAndTooFewAtTheSemicolon) {
    struct marker_case {
        int nextra;
        std::string marked;  // the text from the marked column on
    };
    // For two values, 2*1.5 already fills both places and the 3 is the item too many. For four,
    // all three values are accepted and the shortage is known only when the semicolon is reached.
    for (const marker_case& c : {marker_case{2, "3 ;"}, marker_case{4, ";"}}) {
        SCOPED_TRACE(c.nextra);
        fresh();
        std::vector<float> shock(8);
        auto st = value_statement("shock p_x = 2*1.5 3 ;", 1, 2, c.nextra);
        const Outcome o = read(st, shock);
        EXPECT_EQ(marked_text(o.out).substr(0, c.marked.size()), c.marked) << o.out;
    }
}

TEST_F(ShockValues, AStopPassedOverEndsTheReadingAtOnce) {
    std::vector<float> shock(8, -1.0F);
    auto st = value_statement("shock p_x = 1 2 3 4 ;", 1, 2, 2);
    std::string errmes;
    const shocks::value_source src = source(shock);
    const Outcome o = run([&] {
        // While this object lives, the stop is passed over: control returns to the caller and the
        // message is left in errmes. That is why run reports no stop, and why the reader must
        // itself give up after the error.
        base::ErrorContext closure_only("kyjwen1clos");
        shocks::read_shock_values(st, src, errmes);
    });
    EXPECT_FALSE(o.stopped());
    EXPECT_EQ(errmes.substr(0, 23), "E-Too many shock values");
    // The first two values were stored before the third was found to be too many. The two places
    // after them are unchanged, so neither the 3 nor the 4 was written.
    EXPECT_EQ(part(shock, 2, 4), (std::vector<float>{1.0F, 2.0F, -1.0F, -1.0F}));
}

TEST_F(ShockValues, OneValueForSeveralComponentsSuggestsUniform) {
    for (const char* text : {"shock p_x = 7 ;", "shock p_x = 7 8 ;"}) {
        SCOPED_TRACE(text);
        fresh();
        std::vector<float> shock(8);
        auto st = value_statement(text, 1, 3, 3);
        const Outcome o = read(st, shock);
        EXPECT_EQ(o.message(), "E-Too few shock values");
        // The suggestion makes sense only when a single value was given for the three components.
        // With 7 8 the stop is the same but neither line of the suggestion may appear.
        const bool one = std::string(text) == "shock p_x = 7 ;";
        EXPECT_EQ(o.has("If you want the specified 3 components of \"p_x\" to have the"), one) << o.out;
        EXPECT_EQ(o.has("same shock, use the word \"uniform\" as in"), one);
    }
}

// Component numbers given out of order: values one for each component are
// refused; uniform values and arguments with "select from" are not concerned.
TEST_F(ShockValues, NonUniformValuesNeedIncreasingComponentNumbers) {
    struct order_case {
        const char* text;
        int vnum;
        bool isarg;
        const char* stop;            // nullptr: read
        const char* line;            // a line written with the stop
        std::vector<float> values;   // the values read from position 3 on
    };
    const std::vector<order_case> cases{
        {"shock p_x 3 1 = 1 2 ;", 1, false, "E-Component numbers not in increasing order",
         "The components of 'p_x' are not in increasing order.", {}},
        {"shock p_x 3 1 = uniform 2 ;", 1, false, nullptr, nullptr, {}},
        {"shock p_y(REG) = select from 4 5 ;", 3, true, nullptr, nullptr, {4.0F, 5.0F}},
    };
    for (const order_case& c : cases) {
        SCOPED_TRACE(c.text);
        fresh();
        std::vector<float> shock(8);
        auto st = value_statement(c.text, c.vnum, 2, 2);
        st.which = 's';
        // The test sets the order flag itself. The last case has the flag false too, yet must be
        // read, because an argument with "select from" is exempt.
        st.isinc = false;
        if (c.isarg) st.isarg = true;
        const Outcome o = read(st, shock);
        if (c.stop != nullptr) {
            EXPECT_EQ(o.message(), c.stop);
            EXPECT_TRUE(o.has(c.line)) << o.out;
            continue;
        }
        EXPECT_FALSE(o.stopped()) << o.out;
        // The uniform case lists no values, so it is checked only for not stopping.
        if (!c.values.empty()) {
            EXPECT_EQ(part(shock, 2, c.values.size()), c.values);
        }
    }
}

TEST_F(ShockValues, WholeArraysAtAHeaderOrOfATextFile) {
    // All three arrays hold six values and differ only in shape, so a refusal of the 2 x 3 one for
    // p_x can come from its dimensions and not from its count.
    write_array("sh.har", "AB", {6});
    write_array("cube.har", "QY", {3, 2});
    write_array("wide.har", "BIG", {2, 3});
    // The first array of a text data file, in any order, has the same count
    // and dimension checks; the file is closed after its statement.
    const std::vector<std::string> texts = {"cols.txt", "rows.txt", "flat.txt", "wide.txt",
                                            "five.txt", "bad.txt",  "short.txt"};
    // In column order the lines are the columns, 1 2 3 and then 4 5 6. The next file gives the
    // same array by rows, so both must be stored as 1 to 6.
    write_file("cols.txt", "3 2 real col_order ;\n1 2 3\n4 5 6\n");
    // The second array, all nines, must be left unread: a reader that went on past the first would
    // find too many values or the wrong ones.
    write_file("rows.txt", "! p_x by rows\n3 2 ;\n1 4\n2 5\n3 6\n6 ;\n9 9 9 9 9 9\n");
    write_file("flat.txt", "6 ;\n1 2 3 4 5 6\n");
    write_file("wide.txt", "2 3 ;\n1 2 3\n4 5 6\n");
    write_file("five.txt", "5 ;\n1 2 3 4 5\n");
    write_file("bad.txt", "6 ;\n1 2 x 4 5 6\n");
    write_file("short.txt", "3 2 ;\n1 4\n2 5\n");
    using row = shock_statement_fixture::statement_row;
    const std::vector<row> rows = {
        // p_x over COM x REG (3 x 2): the array fits.
        {"shock p_x = file cube.har header \"QY\" ;", 1, 6, 6, nullptr, nullptr},
        {"shock p_x = file sh.har header\"AB\" ;", 1, 6, 6, nullptr, nullptr},
        // 2 x 3 for 3 x 2: a dimension problem when the whole variable is shocked.
        {"shock p_x = file wide.har header \"BIG\" ;", 1, 6, 6, "E-Error reading shocks", nullptr},
        {"shock q_y = file wide.har header \"BIG\" ;", 4, 4, 4, "E-Error reading shocks",
         "Expected 4 values at header \"BIG\" on file \"wide.har\" but found 6."},
        {"shock p_x = file sh.har header \"AB\" ;", 1, 2, 2, "E-Error reading shocks",
         "Expected 2 values at header \"AB\" on file \"sh.har\" but found 6."},
        {"shock p_x = file sh.har header \"ABCDE\" ;", 1, 6, 6, "E - Syntax error reading CMF shock statement",
         "Incorrect syntax for header name [\"ABCDE\"]"},
        {"shock p_x = file sh.har header AB ;", 1, 6, 6, "E - Syntax error reading CMF shock statement",
         "Incorrect syntax for header name [AB]"},
        {"shock p_x = file sh.har header \"XX\" ;", 1, 6, 6, "E - Header not found on shock file",
         "Header \"XX\" not found on shock file"},
        {"shock p_x = file none.har header \"AB\" ;", 1, 6, 6, "E-Shock file not opened", nullptr},
        // a Header Array file named as a text file has no how-much-data line
        {"shock p_x = file sh.har ;", 1, 6, 6, "E-Unexpected input in non-recovery mode",
         "Is this really a text file (or perhaps a binary file)?"},
        {"shock p_x = file none.txt ;", 1, 6, 6, "E-Shock file not opened", nullptr},
        {"shock p_x = file cols.txt ;", 1, 6, 6, nullptr, nullptr},
        {"shock p_x = file \"rows.txt\" ;", 1, 6, 6, nullptr, nullptr},
        {"shock p_x = file flat.txt ;", 1, 6, 6, nullptr, nullptr},
        {"shock p_x = file wide.txt ;", 1, 6, 6, "E-Error reading shocks", nullptr},
        {"shock p_x = file five.txt ;", 1, 6, 6, "E-Error reading shocks",
         "Expected 6 values on shock file \"five.txt\" but found 5."},
        {"shock p_x = file bad.txt ;", 1, 6, 6, "E-Unexpected input in non-recovery mode",
         "Expecting one or more single precision real numbers.\n  [file bad.txt, line 2.]"},
        {"shock p_x = file short.txt ;", 1, 6, 6, "E-Unexpected input in non-recovery mode",
         "Error reading from file.\n  [file short.txt, line 3.]"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        fresh();
        // Each row starts with no remembered shock file, so it cannot be served by a file that an
        // earlier row left open.
        shfile = {};
        std::vector<float> shock(20, -1.0F);
        auto st = value_statement(r.text, r.vnum, r.ncsh, r.nextra);
        const Outcome o = read(st, shock);
        // Checked before the branch below, because a text file has to be closed whether its
        // statement was accepted or stopped. Header Array files are not in the list: they stay
        // open for later statements.
        for (const std::string& name : texts) {
            files::file_inquiry q;
            files::inquire_file(name, q);
            EXPECT_FALSE(q.opened) << name;
        }
        if (r.stop == nullptr) {
            ASSERT_FALSE(o.stopped()) << o.out;
            EXPECT_EQ(part(shock, static_cast<std::size_t>(r.ncsh), 6),
                      (std::vector<float>{1.0F, 2.0F, 3.0F, 4.0F, 5.0F, 6.0F}));
            std::string errmes;
            // An accepted Header Array file is still open here and has to be closed before the
            // next row clears shfile.
            shocks::close_shock_file(shfile, errmes);
            continue;
        }
        shock_statement_fixture::expect_stop(o, r);
    }
}

// The array has 10 places, 2 of them working space, and the file holds 30 values. The count must
// be refused before anything is copied, which the unchanged array shows.
TEST_F(ShockValues, AnArrayLargerThanTheRoomIsACountProblem) {
    write_array("big.har", "AB", {30});
    std::vector<float> shock(10, -1.0F);
    auto st = value_statement("shock p_x = file big.har header \"AB\" ;", 1, 2, 2);
    const Outcome o = read(st, shock);
    EXPECT_EQ(o.message(), "E-Error reading shocks");
    EXPECT_TRUE(o.has("Expected 2 values at header \"AB\" on file \"big.har\" but found 30.")) << o.out;
    EXPECT_EQ(shock, std::vector<float>(10, -1.0F));
}

TEST_F(ShockValues, TheSameFileInOtherLettersIsOpenedOnce) {
    write_array("sh.har", "AB", {6});
    const std::string cmf = "shock p_x = file sh.har header \"AB\" ;\nshock p_x = file SH.HAR header \"AB\" ;";
    std::vector<float> shock(20);
    auto st = value_statement(cmf, 1, 6, 6);
    ASSERT_FALSE(read(st, shock).stopped());
    ASSERT_TRUE(shfile.open);
    // The file goes; the open unit still serves the same name in capitals.
    std::filesystem::remove("sh.har");
    // The last argument picks the second statement of the text, the one with the name in capitals.
    st = value_statement(cmf, 1, 6, 6, 2);
    const Outcome o = read(st, shock);
    EXPECT_FALSE(o.stopped()) << o.out;
    std::string errmes;
    shocks::close_shock_file(shfile, errmes);
    EXPECT_FALSE(shfile.open);
}

TEST_F(ShockValues, SlicesOfALabelledArray) {
    // COM x REG x YR (4 x 3 x 2): the slice "r2" holds 4 x 2 values,
    // (i, 2, k) = i + 4 + 12 (k - 1).
    write_array("slc.har", "ABCD", {4, 3, 2}, true);
    const std::string cmf = "shock p_x 1 2 3 = file slc.har header \"ABCD\" slice \"r2\" ;\n"
                            "shock p_x 1 2 3 = file slc.har header \"ABCD\" slice \"r2\" ;";
    std::vector<float> shock(20, -1.0F);
    // The number of values wanted is 8, not the 3 components chosen; the 3 sets only the working
    // space, so the slice goes to positions 4 to 11.
    auto st = value_statement(cmf, 1, 3, 8);
    Outcome o = read(st, shock);
    ASSERT_FALSE(o.stopped()) << o.out;
    // For k = 1 the slice gives 5 to 8, and for k = 2 it gives 17 to 20, for example 1 + 4 + 12 =
    // 17. The -1 at each end shows that nothing was written outside those eight places.
    EXPECT_EQ(part(shock, 2, 10),
              (std::vector<float>{-1.0F, 5.0F, 6.0F, 7.0F, 8.0F, 17.0F, 18.0F, 19.0F, 20.0F, -1.0F}));

    // The same slice, now with 6 values wanted, fails on its count alone.
    st = value_statement(cmf, 1, 3, 6, 2);
    o = read(st, shock);
    EXPECT_EQ(o.message(), "E-Error reading shocks");
    EXPECT_TRUE(o.has("Expected 6 values in slice \"r2\" at header \"ABCD\"")) << o.out;
    EXPECT_TRUE(o.has("on file \"slc.har\" but found 8.")) << o.out;

}

}  // namespace shock_values_test
