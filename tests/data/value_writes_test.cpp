// Writing coefficient and variable values: kywcvva with its front ends
// kywcuvv and kyccuvv, and the labelling that kyhasecv gives a header.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "data/header_labels.h"
#include "data/value_writes.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/har_files.h"
#include "headers/labelled_arrays.h"
#include "headers/setel_info.h"
#include "memory/character_stores.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "tests/data/component_fixture.h"
#include "tests/data/header_files.h"

#include "tests/support/text_arrays.h"

namespace data_test {
namespace {

using data::argument_selection;

// A selection of the first arguments; the rest 0.
argument_selection selection(std::initializer_list<std::int32_t> v) {
    // The braces set every entry to 0 before the copy, so selection({s, b}) is s, b, 0, 0 and so
    // on. The copy does not check lengths: the list must not be longer than the array.
    argument_selection s{};
    std::copy(v.begin(), v.end(), s.begin());
    return s;
}

// Dimensions that are not named keep the size 1, so extents({3, 2}) is 3, 2, 1, 1 and so on, and
// the product stays 6, the number of values.
headers::dim15 extents(std::initializer_list<std::int64_t> v) {
    headers::dim15 e = headers::ones15();
    std::copy(v.begin(), v.end(), e.begin());
    return e;
}

// The tests send C2, or a coefficient or variable of their own, through the writing routines and
// compare what arrives with the values filled in. Both write helpers make out.har anew under the
// same name, so a test that writes twice has to read the first file before the second write.
class ValueWrites : public ComponentFixture {
protected:
    int s = 0;       // S = (a, c), a subset of A
    int c2 = 0;      // C2(A, B)
    void SetUp() override {
        ComponentFixture::SetUp();
        s = add_known_set("S", {"a", "c"});
        const int ssno = add_subset(s, a);
        // The positions of a and c in A = (a, b, c). A write over S finds its components through
        // this map: the second element of S is c, the third of A, so C2(c, p) = 31 is taken.
        place_map(ssno, 1, {1, 3});
        c2 = add_coefficient("C2", 'r', {a, b});
        // The first argument runs fastest: the column of p (11, 21, 31) comes before that of q
        // (12, 22, 32). The tens give the place in A and the units the place in B, so a value
        // taken from the wrong component shows which one it was.
        fill("cs", c2, {11, 21, 31, 12, 22, 32});
    }

    // kywcvva to header `header` of a new file out.har; the file is closed
    // after a write that did not stop the run.
    static Outcome write(std::string_view kind, int no, std::string_view header, std::string_view speclname = "",
                         bool usearginfo = false, const argument_selection& setno = {},
                         const argument_selection& eltno = {}, std::string_view writeto = "har",
                         bool updated = false) {
        return run([&] {
            std::string errmes;
            int unit = 0;
            ASSERT_NO_FATAL_FAILURE(open_new_header_file("out.har", unit));
            std::array<float, 1> r{};
            std::array<double, 1> d{};
            std::array<std::int32_t, 1> i{};
            data::kywcvva(kind, no, updated, writeto, unit, header, speclname, false, "row", ",", false, 1, r, 1,
                          false, 1, d, 1, false, 1, i, 1, usearginfo, setno, eltno, false,
                          model_tables::ss.numss, errmes);
            headers::clnwhf(unit, "keep", errmes);
            files::zvunit("end", unit, errmes);
        });
    }

    // The same through the front end kywcuvv (kind "cs", "uc" or "vc").
    static Outcome write_front(std::string_view kind, int no, std::string_view writeto, std::string_view header) {
        return run([&] {
            std::string errmes;
            int unit = 0;
            ASSERT_NO_FATAL_FAILURE(open_new_header_file("out.har", unit));
            data::kywcuvv(kind, no, writeto, unit, header, "", false, false, errmes);
            headers::clnwhf(unit, "keep", errmes);
            files::zvunit("end", unit, errmes);
        });
    }

    // dims has to give the sizes the header was written with: those of the selected sets, as {2,
    // 2} over S x B, and 1 for an argument fixed at one element.
    static real_header read(std::string_view header, const headers::dim15& dims) {
        real_header back;
        ok([&] { back = read_real_header("out.har", header, dims); });
        return back;
    }

    // STR(B), 4 characters a value: "wood", "iron".
    int add_string_coefficient() const {
        const int str = add_coefficient("STR", 's', {b});
        // Two values of 4 characters need 8. The store has to be allocated before the copy below
        // fills it from its beginning.
        ok([] { memory::allchcsmem("p", 8, "E-chcsmem"); });
        const std::string text = "woodiron";
        auto& store = memory::jwinc4.chcsmem.values();
        std::copy(text.begin(), text.end(), store.begin());
        auto& cs = model_tables::cs;
        // The start is counted from 1 and has to agree with the copy to store.begin(). The size
        // below is in values, not characters: "wood" fills characters 1 to 4 and "iron" 5 to 8.
        cs.cschwkst(str) = 1;
        cs.cssize(str) = 2;
        cs.csisallocated(str) = true;
        cs.csdim(str)(1) = 2;
        return str;
    }

    static std::string trimmed(const std::string& t) { return std::string(base::trim_right(t)); }
};

// ---- labelling ---------------------------------------------------------------------

TEST_F(ValueWrites, LabellingOfWholeSetsSingleElementsAndUnknownSets) {
    const int l = add_known_set("L", {"alpha", "b"});
    const int cu = add_coefficient("CU", 'r', {l, u, b});
    headers::tphasetandeltinfo info;

    ok([&] {
        std::string errmes;
        data::kyhasecv("cs", cu, false, {}, {}, info, errmes);
    });
    EXPECT_EQ(info.coeffdim, 3);
    EXPECT_EQ(trimmed(info.csname), "CU");
    EXPECT_EQ(trimmed(info.setnames[0]), "L");
    EXPECT_EQ(trimmed(info.setnames[1]), "U");
    // One letter for each of the 15 argument places: k for a set whose element names are stored, u
    // for U, whose elements are not known, and for the 12 places after the last argument.
    EXPECT_EQ(info.argstatus, "kuk" + std::string(12, 'u'));
    // Places in the list of names, counted from 1: L fills 1 and 2, so B starts at 3. U stores no
    // names and gets 0.
    EXPECT_EQ(info.argelad[0], 1);
    EXPECT_EQ(info.argelad[1], 0);
    EXPECT_EQ(info.argelad[2], 3);
    EXPECT_EQ(info.numsetargwitheltshere, 2);
    EXPECT_EQ(info.numargwhichareelements, 0);
    // The longest name, alpha, sets the width for B's names too: 4 names of 5 characters make 20,
    // the shorter ones filled up with blanks.
    EXPECT_EQ(info.lenstringsinstel, 5);
    EXPECT_EQ(info.numstringsinstel, 4);
    EXPECT_EQ(info.totalsizestel, 20);
    EXPECT_EQ(info.stel, "alphab    p    q    ");

    // one element of B: the name is stored once, after the set's names
    ok([&] {
        std::string errmes;
        // Element number 0 takes the whole set, and 2 takes the second element of B, q. The info
        // of the labelling before is filled again, so nothing of CU may stay in it.
        data::kyhasecv("cs", c2, true, selection({s, b}), selection({0, 2}), info, errmes);
    });
    EXPECT_EQ(info.argstatus.substr(0, 3), "keu");
    EXPECT_EQ(trimmed(info.setnames[0]), "S");
    EXPECT_EQ(info.argelno[1], 2);
    // S stores a and c as names 1 and 2, so q is name 3, while argelno gives its place within B,
    // 2.
    EXPECT_EQ(info.argelad[1], 3);
    // The names of selected elements are listed one after another and not by argument: q belongs
    // to the second argument but is entry 0.
    EXPECT_EQ(trimmed(info.argeltnames[0]), "q");
    EXPECT_EQ(info.numargwhichareelements, 1);
    EXPECT_EQ(info.stel, "acq");

    // no arguments: nothing stored, one blank character
    const int sc = add_coefficient("SC", 'r', {});
    ok([&] {
        std::string errmes;
        data::kyhasecv("cs", sc, false, {}, {}, info, errmes);
    });
    EXPECT_EQ(info.coeffdim, 0);
    EXPECT_EQ(info.numstringsinstel, 0);
    EXPECT_EQ(info.lenstringsinstel, 1);
    EXPECT_EQ(info.totalsizestel, 1);
    // The k and e of the labelling before are gone: the status is set over its whole length, also
    // for a coefficient without arguments.
    EXPECT_EQ(info.argstatus, std::string(15, 'u'));
}

// A run of writes lays out each set's names once and copies them into every
// later labelling: B's names at the width of CU's longest name ("alpha"),
// then at C2's width of one character, then at CU's again, and the names of
// A with one of its elements selected. Each is the labelling made without a
// run of writes, and a later run of writes sees a set's new names.
TEST_F(ValueWrites, ARunOfWritesLabelsEachSetAsASingleWriteDoes) {
    const int l = add_known_set("L", {"alpha", "b"});
    const int cu = add_coefficient("CU", 'r', {l, u, b});
    const auto labels = [&](int no, bool usearginfo = false, const argument_selection& setno = {},
                            const argument_selection& eltno = {}) {
        headers::tphasetandeltinfo info;
        ok([&] {
            std::string errmes;
            data::kyhasecv("cs", no, usearginfo, setno, eltno, info, errmes);
        });
        return std::make_pair(info.stel, info.lenstringsinstel);
    };
    using labelling = std::pair<std::string, std::int32_t>;
    {
        // The run of writes lasts as long as this object. The block ends it before B's first name
        // is changed below; names kept beyond that point would be the old ones.
        const data::set_labels_kept kept;
        EXPECT_EQ(labels(cu), labelling("alphab    p    q    ", 5));
        EXPECT_EQ(labels(c2), labelling("abcpq", 1));
        EXPECT_EQ(labels(cu), labelling("alphab    p    q    ", 5));
        // With q selected alone, B's kept names cannot be copied as a block, since p has to be
        // left out.
        EXPECT_EQ(labels(c2, true, selection({a, b}), selection({0, 2})), labelling("abcq", 1));
        EXPECT_EQ(labels(c2, true, selection({s, b}), selection({0, 0})), labelling("acpq", 1));
    }
    // stadd gives the place of B's first name in the store, so p becomes "longer". The text is
    // padded to llstel, the width of a stored name.
    memory::jwinc3.stel(model_tables::st.stadd(b)) = base::pad_to("longer", memory::llstel);
    const data::set_labels_kept kept;
    // The width follows the new name: 5 names of 6 characters, 30 in all. For CU below, B now sets
    // the width, 6 against the 5 of alpha.
    EXPECT_EQ(labels(c2), labelling("a     b     c     longerq     ", 6));
    EXPECT_EQ(labels(cu), labelling("alpha b     longerq     ", 6));
}

TEST_F(ValueWrites, LabellingRefusesVariablesOutsideTheCondensedSystem) {
    // The status 's' puts the variable outside the condensed system. It is the first one added,
    // hence number 1 in the line expected below.
    const int v = add_variable("gone", {a}, 's');
    headers::tphasetandeltinfo info;
    const Outcome o = run([&] {
        std::string errmes;
        data::kyhasecv("vc", v, false, {}, {}, info, errmes);
    });
    EXPECT_TRUE(o.has_line(" Variable gone number 1 has been subbed out or omitted")) << o.text();
    EXPECT_EQ(o.message(), "E-Variable not in condensed model");
    EXPECT_EQ(o.exit_code(), 4);
}

// ---- Header Array files -------------------------------------------------------------

// A file that the run reads back several times: the index kept at the first
// reading serves the next openings while the file stays as it is, holds
// none of the values read once the file is closed, and a file made anew on
// the same path is indexed anew.
TEST_F(ValueWrites, AKeptIndexServesTheReopeningsOfAnUnchangedFile) {
    ASSERT_FALSE(write("cs", c2, "C2HD").stopped());
    // The index is asked for on the unit, so this has to happen while the file is open.
    ok([&] { read_header_file("out.har", [](int unit, std::string&) { headers::keep_har_file_index(unit); }); });
    const std::vector<float> c2_values{11, 21, 31, 12, 22, 32};
    for (int reading = 1; reading <= 2; ++reading) {
        const real_header back = read("C2HD", extents({3, 2}));
        EXPECT_EQ(back.values, c2_values) << "reading " << reading;
        EXPECT_EQ(trimmed(back.se.stel), "abcpq") << "reading " << reading;
    }
    ok([&] {
        read_header_file("out.har", [](int unit, std::string&) {
            headers::header_info_ref data;
            headers::get_subheader_info(unit, base::str("C2HD"), data);
            ASSERT_TRUE(data);
            // A blank thisdata and an empty owner show that the entry holds no values, although
            // the two readings above went through this index.
            EXPECT_EQ(data->in_data.thisdata, ' ') << "the values read are still held";
            EXPECT_FALSE(data->in_data.owner);
        });
    });

    // Made anew, with another header (and a longer file).
    ASSERT_FALSE(write("cs", c2, "C2XX", "values of C2 under another header").stopped());
    ok([&] {
        read_header_file("out.har", [](int unit, std::string&) {
            // Looking for both names tells the new index from the old one, which would still find
            // C2HD and miss C2XX.
            EXPECT_TRUE(headers::file_has_header(unit, "C2XX"));
            EXPECT_FALSE(headers::file_has_header(unit, "C2HD"));
        });
    });
    EXPECT_EQ(read("C2XX", extents({3, 2})).values, c2_values);
}

TEST_F(ValueWrites, WholeCoefficientReadBackWithItsLabellingAndLongName) {
    ASSERT_FALSE(write("cs", c2, "C2HD").stopped());
    real_header back = read("C2HD", extents({3, 2}));
    EXPECT_EQ(back.values, (std::vector<float>{11, 21, 31, 12, 22, 32}));
    EXPECT_EQ(trimmed(back.lname), "C2");
    EXPECT_EQ(trimmed(back.se.setnames[0]), "A");
    EXPECT_EQ(trimmed(back.se.setnames[1]), "B");
    EXPECT_EQ(back.se.stel.substr(0, 5), "abcpq");

    ASSERT_FALSE(write("cs", c2, "C2HD", "Flows by kind").stopped());
    EXPECT_EQ(trimmed(read("C2HD", extents({3, 2})).lname), "Flows by kind");
    // "%none%" is not stored as a text: it asks for a blank long name.
    ASSERT_FALSE(write("cs", c2, "C2HD", "%none%").stopped());
    EXPECT_EQ(trimmed(read("C2HD", extents({3, 2})).lname), "");

    // debug option 233: the values without the labelling
    base::kydebg.DEBG[232] = 1;
    ASSERT_FALSE(write("cs", c2, "C2HD").stopped());
    // DEBG counts from 0, so option 233 is entry 232. It is set back before the file is read, so
    // that it acts on the write alone.
    base::kydebg.DEBG[232] = 0;
    back = read("C2HD", extents({3, 2}));
    EXPECT_EQ(back.values, (std::vector<float>{11, 21, 31, 12, 22, 32}));
    EXPECT_FALSE(back.se.setinfoknown);
}

TEST_F(ValueWrites, SelectionsOverASubsetAndASingleElement) {
    // over S x B: the components of a and c only
    ASSERT_FALSE(write("cs", c2, "SUB", "", true, selection({s, b}), selection({0, 0})).stopped());
    real_header back = read("SUB", extents({2, 2}));
    // S stands for positions 1 and 3 of A, so the rows of a and c are taken from each column: 11
    // and 31 for p, then 12 and 32 for q.
    EXPECT_EQ(back.values, (std::vector<float>{11, 31, 12, 32}));
    EXPECT_EQ(trimmed(back.se.setnames[0]), "S");
    EXPECT_EQ(back.se.stel.substr(0, 4), "acpq");

    // the column of element q
    ASSERT_FALSE(write("cs", c2, "COLQ", "", true, selection({a, b}), selection({0, 2})).stopped());
    // The argument fixed at q stays as a dimension of size 1. Its status is e beside the k of A,
    // and p is missing from the names.
    back = read("COLQ", extents({3, 1}));
    EXPECT_EQ(back.values, (std::vector<float>{12, 22, 32}));
    EXPECT_EQ(back.se.argstatus.substr(0, 2), "ke");
    EXPECT_EQ(back.se.stel.substr(0, 4), "abcq");
}

TEST_F(ValueWrites, VariableWithItsLabelAsLongName) {
    const int v = add_variable("xv", {b});
    // The label is held padded to 80 characters. These blanks must not reach the long name, where
    // the label stands between # signs after the variable's name.
    model_tables::vc.vclb(v) = base::pad_to("output growth", 80);
    fill("vc", v, {1.5F, 2.5F});
    const Outcome o = write_front("vc", v, "han", "XV");
    ASSERT_FALSE(o.stopped()) << o.message();
    const real_header back = read("XV", extents({2}));
    EXPECT_EQ(back.values, (std::vector<float>{1.5F, 2.5F}));
    EXPECT_EQ(trimmed(back.lname), "xv #output growth#");
    EXPECT_EQ(trimmed(back.se.setnames[0]), "B");
}

TEST_F(ValueWrites, UpdatedValuesOfACoefficient) {
    const int up = add_coefficient("UP", 'r', {b}, 'y');
    // Current and updated values differ, so a write that took the current ones for kind "uc" would
    // read back 1 and 2.
    fill("cs", up, {1, 2});
    fill("uc", up, {10, 20});
    const Outcome o = write_front("uc", up, "har", "UPD");
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(read("UPD", extents({2})).values, (std::vector<float>{10, 20}));
}

TEST_F(ValueWrites, IntegerCoefficientKeepsItsIntegers) {
    const int n = add_coefficient("N", 'i', {b});
    fill_integers(n, {4, 9});
    ASSERT_FALSE(write("cs", n, "NINT").stopped());
    std::vector<std::int32_t> back(2, -1);
    ok([&] {
        read_header_file("out.har", [&](int unit, std::string& errmes) {
            headers::v3_target t;
            t.readintoint = true;
            // The target refers to back itself, which therefore needs its 2 entries before the
            // call and has to outlive it.
            t.intarr = back;
            std::string lname(1024, ' ');
            std::int32_t ndim = 0;
            headers::tphasetandeltinfo se;
            headers::tphabasicinfo basic;
            headers::getv3hacess(unit, "NINT", extents({2}), t, headers::ones15(), extents({2}),
                                 headers::subset_maps{}, false, lname, ndim, false, se, basic, errmes);
            EXPECT_EQ(basic.datatype, "2I");
        });
    });
    EXPECT_EQ(back, (std::vector<std::int32_t>{4, 9}));
}

TEST_F(ValueWrites, StringCoefficientToAHeader) {
    const int str = add_string_coefficient();
    ASSERT_FALSE(write("cs", str, "STRS").stopped());
    // The reading fills these characters in place, so the string needs its full length, 2 values
    // of 4 characters, before the call.
    std::string back(8, ' ');
    ok([&] {
        read_header_file("out.har", [&](int unit, std::string& errmes) {
            std::string lname(1024, ' ');
            headers::getv3cvc(unit, "STRS", extents({2}), 1, 4, 1, 4, headers::ones15(), extents({2}), false, lname,
                              errmes, back);
        });
    });
    EXPECT_EQ(back, "woodiron");
}

// ---- caller arrays ----------------------------------------------------------------

TEST_F(ValueWrites, CopiesIntoCallerArraysWithAndWithoutGaps) {
    std::vector<float> out(8, -1.0F);
    std::array<double, 1> d{};
    std::array<std::int32_t, 1> i{};
    // whole, each value at its own position after the start
    ok([&] {
        std::string errmes;
        // The start 2 counts from 1: six values go to entries 2 to 7, and the first and last of
        // the 8 keep their -1.
        data::kyccuvv("cs", c2, false, "arr-gaps", false, 8, out, 2, false, 1, d, 1, false, 1, i, 1, errmes);
    });
    EXPECT_EQ(out, (std::vector<float>{-1, 11, 21, 31, 12, 22, 32, -1}));

    // over S x B, one after another
    out.assign(8, -1.0F);
    ok([&] {
        std::string errmes;
        // From entry 3 on, the four selected values lie side by side at 3 to 6. The values 21 and
        // 22 of b, which is not in S, leave no hole between them.
        data::kywcvva("cs", c2, false, "arr-nogaps", 0, "", "", false, "", "", false, 8, out, 3, false, 1, d, 1,
                      false, 1, i, 1, true, selection({s, b}), selection({0, 0}), false, model_tables::ss.numss,
                      errmes);
    });
    EXPECT_EQ(out, (std::vector<float>{-1, -1, 11, 31, 12, 32, -1, -1}));

    // an integer coefficient into the integer array
    const int n = add_coefficient("N", 'i', {b});
    fill_integers(n, {4, 9});
    std::vector<std::int32_t> ints(3, -1);
    ok([&] {
        std::string errmes;
        // The flag before the integer array is true this time, with length 3 and start 1, so the
        // values go there and not to out. Two values leave the third entry at -1.
        data::kyccuvv("cs", n, false, "arr-gaps", false, 1, out, 1, false, 1, d, 1, true, 3, ints, 1, errmes);
    });
    EXPECT_EQ(ints, (std::vector<std::int32_t>{4, 9, -1}));

    // into the real array only when it may be written as real
    out.assign(8, -1.0F);
    const auto to_real = [&](bool writereal) {
        return run([&] {
            std::string errmes;
            data::kyccuvv("cs", n, false, "arr-gaps", writereal, 8, out, 1, false, 1, d, 1, false, 1, i, 1, errmes);
        });
    };
    const Outcome o = to_real(false);
    EXPECT_EQ(o.message(), "E-Cannot copy to out array in integer case here");
    // The refusal has to come before the first value is copied, so the array is still as it was
    // filled.
    EXPECT_EQ(out, std::vector<float>(8, -1.0F));
    ASSERT_FALSE(to_real(true).stopped());
    EXPECT_EQ(out, (std::vector<float>{4, 9, -1, -1, -1, -1, -1, -1}));
}

// ---- stops -------------------------------------------------------------------------

// The text destinations: "txt" writes the array on the caller's unit (a
// real matrix of C2 over A x B, read back by a reader of the format written
// apart from the program), "ter" on the terminal, and a string coefficient
// shown on the Display file goes there as text, a string a line.
TEST_F(ValueWrites, TextDestinationsWriteTheValues) {
    const int str = add_string_coefficient();
    const auto on_text_file = [&](std::string_view kind, int no, std::string_view writeto) {
        return run([&] {
            std::string errmes;
            int unit = 0;
            // The caller takes the unit, opens the text file on it and closes it afterwards;
            // kywcvva is handed the open unit.
            files::zvunit("new", unit, errmes);
            bool opened = false;
            files::opflpn(unit, "out.txt", "new", "formatted", opened, errmes);
            ASSERT_TRUE(opened) << errmes;
            std::array<float, 1> r{};
            std::array<double, 1> d{};
            std::array<std::int32_t, 1> i{};
            data::kywcvva(kind, no, false, writeto, unit, "", "", true, "row", ",", false, 1, r, 1, false, 1, d, 1,
                          false, 1, i, 1, false, {}, {}, false, model_tables::ss.numss, errmes);
            files::clseq(unit, "keep", errmes);
            files::zvunit("end", unit, errmes);
        });
    };
    Outcome o = on_text_file("cs", c2, "txt");
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();

    std::vector<test_support::text_array> arrays = test_support::read_text_arrays("out.txt");
    ASSERT_EQ(arrays.size(), 1U);
    EXPECT_EQ(arrays[0].sizes, (std::vector<std::int64_t>{3, 2}));
    EXPECT_EQ(arrays[0].values, (std::vector<double>{11, 21, 31, 12, 22, 32}));
    // The string case below uses the same name. With the file removed, what is read there comes
    // from that write alone.
    std::filesystem::remove("out.txt");

    o = on_text_file("cs", str, "dsp");
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();

    arrays = test_support::read_text_arrays("out.txt");
    ASSERT_EQ(arrays.size(), 1U);
    EXPECT_EQ(arrays[0].type, "strings");
    ASSERT_EQ(arrays[0].strings.size(), 2U);
    EXPECT_EQ(trimmed(arrays[0].strings[0]), "wood");
    EXPECT_EQ(trimmed(arrays[0].strings[1]), "iron");
    std::filesystem::remove("out.txt");

    o = run([&] {
        std::string errmes;
        data::kywcuvv("cs", c2, "ter", 0, "", "", true, false, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_TRUE(o.has_line(" ! Values of C2(A,B) - a real array of size 3x2")) << o.text();
}

TEST_F(ValueWrites, StopsBeforeAnythingIsWritten) {
    const int v = add_variable("vx", {a});
    const int gone = add_variable("sub", {a}, 's');
    // The 'y' takes N past the check for a formula, so that its integer type is what stops the
    // updated write. C2, added without it, stops at the formula.
    const int n = add_coefficient("N", 'i', {b}, 'y');
    struct stop_case {
        std::string kind;
        int no;
        std::string writeto;
        bool usearg;
        argument_selection setno, eltno;
        bool updated;
        std::string message;
        int exit;
    };
    // Each case is a call with one thing wrong. C2 is over A and B, so {b, b} puts B, set 2, where
    // a subset of A, set 1, is expected. A set number of 0 is refused, and so is an element number
    // of -1, while the element number 0 beside them is good and takes the whole set. The
    // coefficient number 99 lies beyond those added.
    const std::vector<stop_case> cases = {
        {"cs", c2, "xyz", false, {}, {}, false, "E-Invalid WriteTo value:xyz", 1},
        {"cs", c2, "arr-nogaps", false, {}, {}, false, "E-Expect UseArgInfo true in arr-nogaps case", 4},
        {"cs", c2, "har", true, selection({b, b}), selection({0, 0}), false, "E-Not a subset", 4},
        {"cs", c2, "har", true, selection({0, b}), selection({0, 0}), false, "E-Invalid input ArgSetNo information",
         4},
        {"cs", c2, "har", true, selection({a, b}), selection({0, -1}), false,
         "E-Invalid input ArgSet/EltNo information", 4},
        {"cs", c2, "har", false, {}, {}, true, "E-Write for updated without formula", 4},
        {"cs", n, "har", false, {}, {}, true, "E-Write for updated not real", 4},
        {"vc", v, "har", false, {}, {}, true, "E-Impossible write for variable and update", 4},
        {"vc", gone, "har", false, {}, {}, false, "E-Cannot write subbed out variable", 1},
        {"cs", 99, "har", false, {}, {}, false, "E - csno out of range", 4},
        {"xx", 1, "har", false, {}, {}, false, "E - bad csvctp (cs/vc)", 4},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome o = write(c.kind, c.no, "HEAD", "", c.usearg, c.setno, c.eltno, c.writeto, c.updated);
        EXPECT_EQ(o.message(), c.message) << o.text();
        EXPECT_EQ(o.exit_code(), c.exit);
        if (c.message == "E-Not a subset") {
            EXPECT_TRUE(o.has_line("LocalArgSetNo(i)=2, FullArgSetNo(i)=1"));
        }
        if (c.kind == "vc" && c.no == gone) {
            EXPECT_TRUE(o.has_line(" Variable sub number 2 has been subbed out or omitted")) << o.text();
        }
    }

    // the front ends' own checks
    Outcome o = run([&] {
        std::string errmes;
        // This destination is good for kyccuvv, but kywcuvv has no array arguments to copy into.
        data::kywcuvv("cs", c2, "arr-gaps", 0, "", "", false, false, errmes);
    });
    EXPECT_EQ(o.message(), "E-Invalid WriteTo value for KYWCUVV: arr-gaps");
    o = run([&] {
        std::string errmes;
        // The front end refuses a bad kind in its own words, which differ from the "E - bad csvctp
        // (cs/vc)" that kywcvva gives in the cases above.
        data::kywcuvv("zz", c2, "har", 0, "", "", false, false, errmes);
    });
    EXPECT_EQ(o.message(), "E-Unexpected CSVCTP: zz");
    o = run([&] {
        std::string errmes;
        std::array<float, 1> r{};
        std::array<double, 1> d{};
        std::array<std::int32_t, 1> i{};
        // The reverse case: kyccuvv takes arrays but no unit or header name, so it refuses a
        // header destination.
        data::kyccuvv("cs", c2, false, "har", false, 1, r, 1, false, 1, d, 1, false, 1, i, 1, errmes);
    });
    EXPECT_EQ(o.message(), "E-Unexpected WriteTo: har");
}

}  // namespace
}  // namespace data_test
