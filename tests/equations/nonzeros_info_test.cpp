// The submatrix nonzeros information file: written only on request, pairs
// without a submatrix written as 0, names equal in their first 12 characters
// kept as equal element names of their set.
#include <filesystem>
#include <vector>

#include "base/fixed_text.h"
#include "equations/nonzeros_info.h"
#include "files/file_hooks.h"
#include "headers/har_hooks.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/header_interface.h"
#include "headers/setel_info.h"
#include "memory/variable_lists.h"
#include "model_tables/formula_tables.h"
#include "startup/command_file_options.h"
#include "tests/headers/har_test_support.h"

namespace nonzeros_info_test {

// Runs kywceqinfo on a small hand-filled set of tables and, where a file results, reads it back
// header by header through the classic access routines. The tables, the command file options and
// the file layer are shared by the whole process, so they are put back around each test. A test
// must call fill_tables itself, then set the options it needs, before the call under test.
class NonzerosInfo : public har_test::HarTest {
protected:
    std::string errmes = std::string(70, ' ');

    void SetUp() override {
        har_test::HarTest::SetUp();
        // Both tests end by expecting unit iustart + 1, which holds only if no unit taken by an
        // earlier test is still marked as in use.
        files::reset_file_layer();
        files::register_file_layer_with_base();
        headers::register_header_array_layer();
        startup::cmf_options = {};
    }
    void TearDown() override {
        startup::cmf_options = {};
        model_tables::reset_eq_group();
        memory::reset_jwinc1();
        files::reset_file_layer();
        har_test::HarTest::TearDown();
    }

    // Two condensed equations whose names agree in their first 12
    // characters, three condensed variables, the last two likewise; the
    // equation table holds an eliminated equation between them.
    void fill_tables() {
        // The equation table and the condensed list are numbered differently: condensed equation 2
        // is equation 3 of the table. The row counts must therefore come out as 4 and 2; taking
        // neq by condensed number would give 4 and 0.
        auto& eq = model_tables::eq;
        eq.numeq = eq.mmneq = 3;
        eq.eqstat.allocate(3);
        eq.neq.allocate(3);
        eq.eqstat.values() = {'c', 'e', 'c'};
        eq.neq.values() = {4, 0, 2};
        eq.numceq = 2;
        eq.ceqnam.allocate(2);
        eq.ceqnam.values() = {base::pad_to("E_TRADE_BALANCE_a", 20), base::pad_to("E_TRADE_BALANCE_b", 20)};
        // Column-major, equation fastest: (1,1) 5, (2,1) -1, (1,2) -1, (2,2) 2,
        // (1,3) 0, (2,3) 7.
        eq.ceqrinfo.allocate(6);
        // The -1 entries are pairs without a submatrix, while the 0 is a submatrix that has no
        // nonzeros. Both read back as 0 from the file.
        eq.ceqrinfo.values() = {5.0F, -1.0F, -1.0F, 2.0F, 0.0F, 7.0F};
        auto& j = memory::jwinc1;
        j.numcvc = j.mmncvc = 3;
        j.cvcnam.allocate(3);
        j.cvcncp.allocate(3);
        // "q_exports_ab" has exactly 12 characters, so it is stored whole and the 13-character
        // name after it is cut to the same text.
        j.cvcnam.values() = {base::pad_to("p", 15), base::pad_to("q_exports_ab", 15), base::pad_to("q_exports_abc", 15)};
        j.cvcncp.values() = {4, 2, 2};
    }
};

TEST_F(NonzerosInfo, CountsNamesAndSizesWithEqualTwelveCharacterNames) {
    fill_tables();
    startup::cmf_options.wrsmz = true;
    // The blanks around the name must not reach the file name, which is the trimmed text followed
    // by "-CEQNZ.har".
    startup::cmf_options.smzfil = "  " + path("run") + "   ";
    auto out = run_capture::capture([&] { equations::kywceqinfo("ky", errmes); });
    ASSERT_FALSE(out.end) << out.end->message;
    const std::string file = path("run") + "-CEQNZ.har";
    ASSERT_TRUE(std::filesystem::exists(file));

    open_old(60, "run-CEQNZ.har");
    // The filler is not 0 because 0 is an expected count; an element the read leaves untouched
    // then shows up as -9.
    std::vector<float> counts(6, -9.0F);
    std::string lname;
    headers::getrmc(60, "CNZ ", counts, 2, 3, 2, 3, lname, errmes);
    EXPECT_EQ(counts, (std::vector<float>{5.0F, 0.0F, 0.0F, 2.0F, 0.0F, 7.0F}));
    const headers::header_info_values info = headers::get_header_info(60, base::str("CNZ"));
    EXPECT_EQ(base::trim_right(info.lname), "Number of nonzeros in each submatrix in condensed system");
    // The labelling: the coefficient name, the two sets and their elements,
    // the names cut to 12 characters, equal ones kept in order.
    headers::tphabasicinfo basic;
    headers::tphasetandeltinfo setel;
    headers::translate_header_info(60, base::str("CNZ"), std::nullopt, basic, &setel);
    EXPECT_EQ(base::trim_right(setel.csname), "CREQInfo");
    EXPECT_EQ(base::trim_right(setel.setnames[0]), "CondEqNames");
    EXPECT_EQ(base::trim_right(setel.setnames[1]), "CondVcNames");
    // The loop below slices the element text in steps of 12, so a different length has to end the
    // test here.
    ASSERT_EQ(setel.lenstringsinstel, 12);
    std::vector<std::string> stel;
    // The elements of both sets stand in one run of text, the first set's two before the second's
    // three: k = 2 starts at character 24 and gives "p".
    for (std::int64_t k = 0; k < setel.numstringsinstel; ++k) {
        stel.emplace_back(base::trim_right(setel.stel.substr(static_cast<std::size_t>(k * 12), 12)));
    }
    EXPECT_EQ(stel, (std::vector<std::string>{"E_TRADE_BALA", "E_TRADE_BALA", "p", "q_exports_ab", "q_exports_ab"}));

    // Unlike the set elements, the names in CENM and CVNM keep their full length, so here the
    // equal-looking ones can be told apart.
    std::string eqnames(40, ' ');
    std::int32_t n = 0, chl = 0;
    headers::getcvn(60, "CENM", headers::fixed_strings{eqnames, 20}, 2, 1, n, chl, lname, errmes);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(eqnames, base::pad_to("E_TRADE_BALANCE_a", 20) + base::pad_to("E_TRADE_BALANCE_b", 20));
    std::string vcnames(45, ' ');
    headers::getcvn(60, "CVNM", headers::fixed_strings{vcnames, 15}, 3, 1, n, chl, lname, errmes);
    EXPECT_EQ(n, 3);
    // The third name starts after two names of 15 characters, at offset 30.
    EXPECT_EQ(vcnames.substr(30), base::pad_to("q_exports_abc", 15));
    std::vector<std::int32_t> rows(2, -1), comps(3, -1);
    headers::getimc(60, "NCQB", rows, 2, 1, 2, 1, lname, errmes);
    EXPECT_EQ(rows, (std::vector<std::int32_t>{4, 2}));
    headers::getimc(60, "NCVB", comps, 3, 1, 3, 1, lname, errmes);
    EXPECT_EQ(comps, (std::vector<std::int32_t>{4, 2, 2}));
    close(60);
    // The unit went back to the table.
    int unit = 0;
    // A unit still held by the writer would make this request return another number.
    files::zvunit("new", unit, errmes);
    EXPECT_EQ(unit, files::iustart + 1);
}

TEST_F(NonzerosInfo, NothingWithoutTheStatementAndAStopForAnotherCaller) {
    // The tables are complete, so the absent option is the only reason for writing nothing.
    fill_tables();
    auto out = run_capture::capture([&] { equations::kywceqinfo("ky", errmes); });
    EXPECT_FALSE(out.end);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    int unit = 0;
    files::zvunit("new", unit, errmes);
    EXPECT_EQ(unit, files::iustart + 1);

    // The option is still off here, so the caller code is checked even when no file is wanted.
    out = run_capture::capture([&] { equations::kywceqinfo("xx", errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E-Unexpected CALLER: xx");
}

}  // namespace nonzeros_info_test
