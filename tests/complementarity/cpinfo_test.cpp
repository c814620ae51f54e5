// The CPINFO header of a complementarity written to a Header Array file and
// read back: dimensions, set names, element names in both orders, names and
// values; and the limits that guard the SLC file.
#include "complementarity/cpinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "closure/component_tables_fill.h"
#include "headers/classic_headers.h"
#include "tests/complementarity/exam_model.h"
#include "tests/data/header_files.h"

namespace cpinfo_test {
namespace {

using exam_model::Outcome;

// Fixture for writing p as a CPINFO header and reading it back. A test either sets the letters and
// names in the model tables and then calls prepare_end(), or fills p by hand for a shape the model
// lacks. After that it goes through write_and_read(), or calls the writing or labelling routine
// directly. In the first way set_cpchar() must come first, because p is built from the tables as
// they stand at that moment.
class CpinfoModel : public exam_model::ExamModel {
protected:
    complementarity::prepared_complementarity p;

    // The complementarity prepared for the end of the simulation, its
    // CPINFO array holding 1, 2, 3, ... in column order.
    void prepare_end() {
        ok([&] {
            std::string errmes;
            closure::component_tables_store sets;
            closure::fill_component_tables(sets, errmes);
            std::vector<std::int32_t> cmpwk1(6, 0);
            complementarity::preparation_context ctx;
            ctx.action = complementarity::cp_action::end;
            ctx.cmpwk1 = cmpwk1;
            ctx.sets = &sets.tables;
            ctx.prelev = memory::jwinc5.prelev.values();
            complementarity::prepare_complementarity(ctx, 1, p, errmes);
        });
        // The prepared values are overwritten, so the tests do not depend on the model's levels.
        // All values differ, so a shifted or transposed array cannot pass: with 2 elements and 10
        // entries the array runs from 1 to 20.
        for (std::size_t k = 0; k < p.starr.size(); ++k) p.starr[k] = static_cast<float>(k + 1);
    }

    // Writes the header to a new file and reads it back.
    data_test::real_header write_and_read(const headers::dim15& dims, Outcome* out = nullptr) {
        const std::string path = "cpinfo.har";
        int unit = 0;
        data_test::open_header_file(path, "new", unit);
        // Writing and ending the file share one run, so a stop in either shows in the same
        // outcome. The read below goes by path, not through this unit.
        const Outcome o = run([&] {
            std::string errmes;
            complementarity::write_cpinfo(p, true, unit, errmes);
            headers::clnwhf(unit, "keep", errmes);
        });
        // The outcome is handed over before the check, so the caller has it after a stop too. The
        // check is an EXPECT because ASSERT macros cannot be used in a function that returns a
        // value.
        if (out != nullptr) *out = o;
        EXPECT_FALSE(o.stopped()) << o.message() << o.text();
        data_test::real_header back;
        // The header looked for is that of complementarity 1, so p.kcp must be 1 here. The
        // caller's dims give the shape expected.
        ok([&] { back = data_test::read_real_header(path, complementarity::cpinfo_header_name(1), dims); });
        return back;
    }

    // The names lie end to end in one string, each lenstringsinstel characters wide. With a width
    // of 12, a string of 24 characters gives two names, at 0 and 12. Padding is trimmed, and a
    // tail shorter than one name is ignored.
    static std::vector<std::string> element_names(const headers::tphasetandeltinfo& se) {
        std::vector<std::string> out;
        const auto len = static_cast<std::size_t>(se.lenstringsinstel);
        for (std::size_t at = 0; at + len <= se.stel.size(); at += len) out.emplace_back(base::trim_right(se.stel.substr(at, len)));
        return out;
    }
    // The dimensions not set here stay 1, so the product of all fifteen is n1 * n2.
    static headers::dim15 dims2(std::int64_t n1, std::int64_t n2) {
        headers::dim15 d = headers::ones15();
        d[0] = n1;
        d[1] = n2;
        return d;
    }
};

// The number is padded with zeros to three digits. 999 is the last one that fits, and the limits
// test below covers 1000.
TEST_F(CpinfoModel, CpinfoHeaderNames) {
    EXPECT_EQ(complementarity::cpinfo_header_name(1), "C001");
    EXPECT_EQ(complementarity::cpinfo_header_name(42), "C042");
    EXPECT_EQ(complementarity::cpinfo_header_name(999), "C999");
}

// The type decides how many entries there are: state, variable and expression give a pre and post
// pair each, 6 in all, and each bound adds 2. So "B" has 10 entries and "L" or "U" has 8. Debug
// switch 181 changes only their order.
TEST_F(CpinfoModel, CpinfoHeaderReadBackInBothOrders) {
    struct order_case {
        const char* what;
        char type, lbtype, ubtype;
        bool debug181;
        std::int64_t m;
        std::vector<std::string> entries;
    };
    // With the switch off, each quantity has its pre and post entries side by side, the state
    // first. With it on, all pre entries come before all post entries, and the state is the last
    // of each half.
    const order_case cases[] = {
        {"both bounds", 'B', 'a', 's', false, 10,
         {"STATE-PRE", "STATE-POST", "VAR-PRE", "VAR-POST", "EXP-PRE", "EXP-POST", "LB-PRE", "LB-POST", "UB-PRE",
          "UB-POST"}},
        {"both bounds, pre entries first", 'B', 'a', 's', true, 10,
         {"VAR-PRE", "EXP-PRE", "LB-PRE", "UB-PRE", "STATE-PRE", "VAR-POST", "EXP-POST", "LB-POST", "UB-POST",
          "STATE-POST"}},
        {"lower bound only", 'L', 'a', ' ', false, 8,
         {"STATE-PRE", "STATE-POST", "VAR-PRE", "VAR-POST", "EXP-PRE", "EXP-POST", "LB-PRE", "LB-POST"}},
        {"upper bound only, pre entries first", 'U', ' ', 's', true, 8,
         {"VAR-PRE", "EXP-PRE", "UB-PRE", "STATE-PRE", "VAR-POST", "EXP-POST", "UB-POST", "STATE-POST"}},
    };
    for (const order_case& c : cases) {
        SCOPED_TRACE(c.what);
        set_cpchar(c.type, c.lbtype, c.ubtype, "XQUOTA", "", "2.5");
        // DEBG counts from 0, so switch 181 is element 180. It is set in both directions, so that
        // no case inherits the switch from the one before.
        base::kydebg.DEBG[180] = c.debug181 ? 1 : 0;
        prepare_end();
        // S has 2 elements, so there are 2 * m values. The shape passed to the read below relies
        // on this.
        ASSERT_EQ(p.starr.size(), static_cast<std::size_t>(2 * c.m));
        const data_test::real_header back = write_and_read(dims2(2, c.m));
        std::vector<float> expected;
        // The same sequence is expected in both orders, because prepare_end() numbers the places
        // and not their meanings. Only the element names checked further down tell the orders
        // apart.
        for (int k = 1; k <= 2 * c.m; ++k) expected.push_back(static_cast<float>(k));
        EXPECT_EQ(back.values, expected);
        EXPECT_EQ(base::trim_right(back.lname), "Complementarity XQUOTA");
        EXPECT_EQ(base::trim_right(back.se.csname), "XQUOTA");
        EXPECT_EQ(back.se.coeffdim, 2);
        EXPECT_EQ(base::trim_right(back.se.setnames[0]), "S");
        EXPECT_EQ(base::trim_right(back.se.setnames[1]), "$CPINFO");
        EXPECT_EQ(back.se.argstatus.substr(0, 2), "kk");
        // argelad counts from 1: the two names of S take places 1 and 2, so those of "$CPINFO"
        // start at 3.
        EXPECT_EQ(back.se.argelad[0], 1);
        EXPECT_EQ(back.se.argelad[1], 3);
        std::vector<std::string> names{"a", "c"};
        names.insert(names.end(), c.entries.begin(), c.entries.end());
        // the element store holds 10 places after the last set's start
        const std::vector<std::string> stored = element_names(back.se);
        // The range built below would run past the end if fewer names were stored.
        ASSERT_GE(stored.size(), names.size());
        EXPECT_EQ(std::vector<std::string>(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(names.size())),
                  names);
    }
    // The switches are global and the last case leaves 181 on, which would change the entry order
    // in later tests.
    base::kydebg.reset();
}

// The name has 20 characters, the full width set_cpchar() gives it. The coefficient name keeps the
// first 12, while the long name takes it whole.
TEST_F(CpinfoModel, CpinfoLongNamesAreCutOnlyInTheCoefficientName) {
    set_cpchar('L', 'a', ' ', "QUOTA_RENT_OF_RICE_X", "", "");
    model_tables::st.stelst(s) = 'u';  // names of S not known: none written
    prepare_end();
    const data_test::real_header back = write_and_read(dims2(2, 8));
    EXPECT_EQ(base::trim_right(back.se.csname), "QUOTA_RENT_O");
    EXPECT_EQ(base::trim_right(back.lname), "Complementarity QUOTA_RENT_OF_RICE_X");
    // The file holds names for the known sets only: "$CPINFO"'s come first.
    EXPECT_EQ(back.se.argstatus.substr(0, 2), "uk");
    // No names of S come before them, so the names of "$CPINFO" start at 1 and not at 3 as in the
    // test above.
    EXPECT_EQ(back.se.argelad[1], 1);
    // The whole list is compared, so nothing may follow the eight names.
    EXPECT_EQ(element_names(back.se),
              (std::vector<std::string>{"STATE-PRE", "STATE-POST", "VAR-PRE", "VAR-POST", "EXP-PRE", "EXP-POST",
                                        "LB-PRE", "LB-POST"}));
}

TEST_F(CpinfoModel, CpinfoWithoutArgumentsIsOneDimensional) {
    // A scalar complementarity: the three coefficients have no arguments.
    const int xs = add_coefficient("XS", 'r', {}, 'y');
    const int es = add_coefficient("ES", 'r', {}, 'y');
    // The model's own complementarity ranges over S, so the scalar one is filled in by hand. Sizes
    // that are not used must be 1, which keeps every product of sizes at 1.
    p = complementarity::prepared_complementarity{};
    p.kcp = 1;
    p.cptp = 'U';
    p.cpname = base::pad_to("SCALARCP", 20);
    p.vcsn = xs;
    p.ecsn = es;
    p.acdim = 0;
    p.esizes.fill(1);
    p.edims.fill(1);
    p.esize = p.prodedims = 1;
    p.starr = {1, 2, 3, 4, 5, 6, 7, 8};
    headers::dim15 d = headers::ones15();
    // With no argument in front of it, "$CPINFO" becomes the first dimension, and type "U" gives
    // it 8 entries.
    d[0] = 8;
    const data_test::real_header back = write_and_read(d);
    EXPECT_EQ(back.values, p.starr);
    EXPECT_EQ(back.se.coeffdim, 1);
    EXPECT_EQ(base::trim_right(back.se.setnames[0]), "$CPINFO");
    const std::vector<std::string> stored = element_names(back.se);
    ASSERT_GE(stored.size(), 8U);
    EXPECT_EQ(stored[0], "STATE-PRE");
    // Places 0 to 5 hold the state, variable and expression pairs. Without a lower bound the upper
    // one follows directly, at 6 and 7.
    EXPECT_EQ(stored[6], "UB-PRE");
    EXPECT_EQ(stored[7], "UB-POST");
}

// Both limits belong to the SLC file alone, so each is tried with and without it. The same
// complementarity must pass when nothing is written.
TEST_F(CpinfoModel, CpinfoLimitsGuardOnlyAWrittenFile) {
    // Seven arguments: one too many for a header once "$CPINFO" is added.
    const int e7 = add_coefficient("E7", 'r', {b, b, b, b, b, b, b}, 'y');
    struct limit_case {
        const char* what;
        int acdim, kcp;
        bool wrslc;
        // Empty when the call must return normally.
        const char* stop;
    };
    const limit_case cases[] = {
        {"seven arguments, no SLC file", 7, 1, false, ""},
        {"seven arguments on the SLC file", 7, 1, true, "E-ACDIM=7 so cannot write CPINFO to SLC file"},
        {"number 1000, no SLC file", 1, 1000, false, ""},
        {"number 1000 on the SLC file", 1, 1000, true, "E-Too many complementarities for CPINFO headers"},
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.what);
        p = complementarity::prepared_complementarity{};
        p.kcp = c.kcp;
        p.cptp = 'L';
        // The expression coefficient must have as many arguments as acdim says: seven for E7, one
        // for ELEV.
        p.ecsn = c.acdim == 7 ? e7 : elev;
        p.acdim = c.acdim;
        p.esizes.fill(1);
        p.edims.fill(1);
        // B and S both have 2 elements, so each argument in use has size 2 and the others keep 1.
        for (int i = 0; i < c.acdim; ++i) p.esizes[static_cast<std::size_t>(i)] = p.edims[static_cast<std::size_t>(i)] = 2;
        const Outcome o = run([&] {
            std::string errmes;
            // No file is open and the unit is 0. The call either has nothing to write or must stop
            // before it writes.
            complementarity::write_cpinfo(p, c.wrslc, 0, errmes);
        });
        if (*c.stop == '\0') {
            EXPECT_FALSE(o.stopped()) << o.message();
            continue;
        }
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.message(), c.stop);
    }
}

// This calls the labelling alone, without a file, at the largest shape allowed: six arguments and
// "$CPINFO". A, with 3 elements, stands among sets of 2, so that a wrong running start shows.
TEST_F(CpinfoModel, CpinfoLabellingOfSixArguments) {
    // Six arguments give a header of seven dimensions.
    const int e6 = add_coefficient("E6", 'r', {b, b, a, b, b, b}, 'y');
    p = complementarity::prepared_complementarity{};
    p.kcp = 3;
    p.cptp = 'L';
    p.cpname = base::pad_to("SIX", 20);
    p.ecsn = e6;
    p.acdim = 6;
    p.esizes = {2, 2, 3, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    p.edims = p.esizes;
    complementarity::cpinfo_labels l;
    ok([&] {
        std::string errmes;
        complementarity::cpinfo_labelling(p, false, l, errmes);
    });
    EXPECT_EQ(l.header, "C003");
    EXPECT_EQ(l.xacdim, 7);
    EXPECT_EQ(l.flat.acdim, 7);
    EXPECT_EQ(l.sizes[2], 3);
    // The seventh size is the number of entries, 8 for type "L".
    EXPECT_EQ(l.sizes[6], 8);
    // Each start is the one before plus the size of that argument: 1, then 3, 5, 8 after the three
    // elements of A, then 10, 12 and 14.
    EXPECT_EQ(l.flat.rdelad, (std::vector<std::int32_t>{1, 3, 5, 8, 10, 12, 14}));
    EXPECT_EQ(l.flat.stel.size(), 24U);  // 14 + 10
    // entries 5-7 are the elements of A, the third argument
    EXPECT_EQ(base::trim_right(l.flat.stel[4]), "a");
    EXPECT_EQ(base::trim_right(l.flat.stel[6]), "c");
    // rdelad counts from 1 and stel from 0, so start 8 is stel[7], the first element of the fourth
    // argument.
    EXPECT_EQ(base::trim_right(l.flat.stel[7]), "p");
    EXPECT_EQ(base::trim_right(l.flat.stel[13]), "STATE-PRE");
    EXPECT_EQ(base::trim_right(l.flat.stel[19]), "LB-PRE");
    EXPECT_EQ(base::trim_right(l.flat.stel[20]), "LB-POST");
    // The arguments take 13 places and the entries 8, so 21 are used and the rest of the store
    // stays blank.
    EXPECT_EQ(base::trim_right(l.flat.stel[21]), "");
}

}  // namespace
}  // namespace cpinfo_test
