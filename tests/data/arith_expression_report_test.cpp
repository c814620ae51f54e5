// The arithmetic error report's parts above the foundation: the names of
// sets and elements in the index lines, the list of an update completion,
// and the values written to the Assert Fail file with the lines that say
// where they went.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/arith_report.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "data/arith_expression_report.h"
#include "files/closers.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "tests/data/component_fixture.h"
#include "tests/data/header_files.h"
#include "tests/data/writer_fixture.h"

namespace data_test {
namespace {

class ArithExpressionReport : public ComponentFixture {
protected:
    int x = 0, y = 0, p = 0, q = 0;  // coefficients X(A), Y(B), variables p(A), q(B)
    void SetUp() override {
        ComponentFixture::SetUp();
        x = add_coefficient("X", 'r', {a});
        y = add_coefficient("Y", 'r', {b});
        p = add_variable("p", {a});
        q = add_variable("q", {b});
        fill("cs", x, {1.0F, 2.0F, 3.0F});
        fill("cs", y, {7.0F, 8.0F});
        fill("vc", p, {0.5F, 0.25F, 0.125F});
    }
    void TearDown() override {
        if (assert_fail_unit != 0) {
            std::string errmes;
            headers::clnwhf(assert_fail_unit, "keep", errmes);
            files::zvunit("end", assert_fail_unit, errmes);
        }
        model_tables::reset_ud_group();
        base::reset_kybas1();
        base::aritherror.reset();
        base::set_arith_report_hooks({});
        ComponentFixture::TearDown();
    }

    // The updates: for each, the coefficient it changes and the entries of
    // udcvi it uses.
    static void set_updates(const std::vector<std::pair<int, std::vector<std::int32_t>>>& updates) {
        ok([&] {
            auto& ud = model_tables::ud;
            std::size_t entries = 0;
            for (const auto& u : updates) entries += u.second.size();
            model_tables::allud(static_cast<int>(updates.size()), "E-ud");
            model_tables::alludcvi(static_cast<int>(std::max<std::size_t>(entries, 1)), "E-udcvi");
            ud.numud = static_cast<int>(updates.size());
            int k = 0, at = 0;
            for (const auto& u : updates) {
                ++k;
                ud.udlscn(k) = u.first;
                ud.udncvi(k) = static_cast<std::int32_t>(u.second.size());
                ud.udcvip(k) = at + 1;
                for (const std::int32_t e : u.second) ud.udcvi(++at) = e;
            }
        });
    }

    // The Assert Fail file of the run, af.har, open for writing.
    void open_assert_fail_file() {
        ok([&] { ASSERT_NO_FATAL_FAILURE(open_header_file("af.har", "new", assert_fail_unit)); });
        base::kybas1.assertfailfilename = "af.har";
        base::kybas1.assertfailunit = assert_fail_unit;
        base::kybas1.assertfailopen = true;
    }
    void close_assert_fail_file() {
        ok([&] {
            std::string errmes;
            headers::clnwhf(assert_fail_unit, "keep", errmes);
            files::zvunit("end", assert_fail_unit, errmes);
        });
        assert_fail_unit = 0;
    }

    // After a report that ended the run, which closed the run's files.
    void release_assert_fail_unit() {
        run([&] {
            std::string errmes;
            files::unit_inquiry info;
            files::inquire_unit(assert_fail_unit, info);
            if (info.opened) headers::clnwhf(assert_fail_unit, "keep", errmes);
            files::zvunit("end", assert_fail_unit, errmes);
        });
        assert_fail_unit = 0;
    }

    // Real header h of af.har, of n values over one set.
    static real_header read(const std::string& h, std::int64_t n) {
        real_header back;
        headers::dim15 dims = headers::ones15();
        dims[0] = n;
        ok([&] { back = read_real_header("af.har", h, dims); });
        return back;
    }

    int assert_fail_unit = 0;
};

// The list of an update completion: every coefficient and variable of every
// update of the coefficient, in statement order, each once; updates of other
// coefficients add nothing.
TEST_F(ArithExpressionReport, UpdateCompletionListsWhatTheUpdatesOfTheCoefficientUse) {
    set_updates({{1, {1, -1}}, {2, {2, 1}}, {1, {-1, 2, 1, -2}}});
    std::vector<std::int32_t> list;
    ok([&] {
        std::string errmes;
        list = data::update_completion_list(1, errmes);
    });
    EXPECT_EQ(list, (std::vector<std::int32_t>{1, -1, 2, -2}));
    ok([&] {
        std::string errmes;
        list = data::update_completion_list(3, errmes);
    });
    EXPECT_TRUE(list.empty());
}

// An update whose count runs past the list of entries is a program error.
TEST_F(ArithExpressionReport, UpdateCountsPastTheEntriesStopTheRun) {
    set_updates({{1, {1, -1}}});
    model_tables::ud.udncvi(1) = 5;
    const Outcome o = run([] {
        std::string errmes;
        data::update_completion_list(1, errmes);
    });
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-UDCVISkip problem");
}

// Each entry goes to its own header, numbered across the run; the lines say
// which headers of which file, with the kind word of what was written.
TEST_F(ArithExpressionReport, ValuesGoToNumberedHeadersOfTheAssertFailFile) {
    struct Case {
        std::vector<std::int32_t> list;
        int written_before;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {{1}, 0, {" [Have written Coefficient values to header \"0001\"", "  of file \"af.har\".]"}},
        {{-1}, 6, {" [Have written Variable values to header \"0007\"", "  of file \"af.har\".]"}},
        {{1, 2, -1}, 41,
         {" [Have written Coeff/Variable values to headers \"0042\" to \"0044\"", "  of file \"af.har\".]"}},
        {{2, 1}, 0, {" [Have written Coefficient values to headers \"0001\" to \"0002\"", "  of file \"af.har\".]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written_before);
        open_assert_fail_file();
        base::kybas1.numheadassertfailwritten = c.written_before;
        const Outcome o = run([&] {
            std::string errmes;
            data::write_report_values(c.list, errmes);
        });
        ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        EXPECT_EQ(o.lines, c.lines);
        EXPECT_EQ(base::kybas1.numheadassertfailwritten, c.written_before + static_cast<int>(c.list.size()));
        close_assert_fail_file();
    }
    // The last case's file: X and Y under "0001" and "0002", with their long
    // names.
    const real_header first = read("0001", 2);
    EXPECT_EQ(first.values, (std::vector<float>{7.0F, 8.0F}));
    EXPECT_EQ(base::trim_right(first.lname), "Values of Y");
    const real_header second = read("0002", 3);
    EXPECT_EQ(second.values, (std::vector<float>{1.0F, 2.0F, 3.0F}));
    EXPECT_EQ(base::trim_right(second.lname), "Values of X");
}

// At most 9999 headers a run: with 9998 written, the first of three entries
// gets "9999", the second is told about once, the third skipped silently.
TEST_F(ArithExpressionReport, HeadersRunOutAfter9999) {
    open_assert_fail_file();
    base::kybas1.numheadassertfailwritten = 9998;
    const Outcome o = run([&] {
        std::string errmes;
        data::write_report_values({1, 2, -1}, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(o.lines, (std::vector<std::string>{" [Sorry unable to write values of \"Y\" - have run out of headers]",
                                                 " [Have written Coefficient values to header \"9999\"",
                                                 "  of file \"af.har\".]"}));
    EXPECT_EQ(base::kybas1.numheadassertfailwritten, 9999);
    // None left: nothing is written and no "Have written" line.
    const Outcome none = run([&] {
        std::string errmes;
        data::write_report_values({2}, errmes);
    });
    EXPECT_EQ(none.lines, (std::vector<std::string>{" [Sorry unable to write values of \"Y\" - have run out of headers]"}));
    close_assert_fail_file();
    EXPECT_EQ(read("9999", 3).values, (std::vector<float>{1.0F, 2.0F, 3.0F}));
}

// The names of the index lines: a set's name, and an element's name where
// the set's elements are known (else its number).
TEST_F(ArithExpressionReport, SetAndElementNames) {
    EXPECT_EQ(data::arith_report_set_name(b), "B");
    EXPECT_EQ(data::arith_report_element_name(a, 3), "c");
    EXPECT_EQ(data::arith_report_element_name(b, 1), "p");
    EXPECT_EQ(data::arith_report_element_name(u, 2), "2");
    const Outcome o = run([&] { data::arith_report_set_name(99); });
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 4);
}

// The whole report of an update completion (code -120): the opening line,
// the values of what the coefficient's updates use, the line naming the
// action, the closing lines; with no update of the coefficient no values and
// no line naming the action.
TEST_F(ArithExpressionReport, UpdateCompletionReport) {
    set_updates({{1, {1, -1}}, {2, {2}}});
    data::register_arith_expression_report();
    base::aritherror.currentaction = "update of coefficient \"X\"";
    base::aritherror.currentaction2 = "at line 30 in the MYX file";
    struct Case {
        int csno;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {1,
         {"", "   This occurred while completing update of coefficient \"X\".",
          " [Have written Coeff/Variable values to headers \"0001\" to \"0002\"", "  of file \"af.har\".]", "",
          "    This occurred doing update of coefficient \"X\",", "    at line 30 in the MYX file."}},
        {3, {"", "   This occurred while completing update of coefficient \"X\"."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csno);
        open_assert_fail_file();
        base::kybas1.numheadassertfailwritten = 0;
        const Outcome o = run([&] {
            std::string errmes(70, ' ');
            base::kyier(-120, c.csno, errmes);
        });
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.exit_code(), 1);
        EXPECT_EQ(o.message(), "E-Arithmetic error");
        ASSERT_GE(o.lines.size(), c.lines.size()) << o.text();
        EXPECT_EQ(std::vector<std::string>(o.lines.begin(), o.lines.begin() + static_cast<long>(c.lines.size())),
                  c.lines)
            << o.text();
        // The report ends with its closing lines in both cases.
        EXPECT_NE(o.text().find("    End of arithmetic error report\n    ------------------------------"),
                  std::string::npos)
            << o.text();
        release_assert_fail_unit();
    }
}

}  // namespace
}  // namespace data_test

namespace data_test {
namespace {

// The report on a run set up in this process on the toy model's description,
// whose statement texts give the token headers of the Auxiliary Table file.
class ArithReportOnTheToy : public WriterFixture {
protected:
    void SetUp() override {
        WriterFixture::SetUp();
        write_header_file("toydata.har", [](int unit, std::string& errmes) {
            const std::vector<float> x{-1.0F, 3.0F};
            headers::putrm(unit, "XLEV", x, 2, 1, 2, 1, "Levels of X", errmes);
        });
        std::ifstream in(std::string(BRANTEL_SOURCE_DIR) + "/models/toy/toy.desc");
        std::stringstream desc;
        desc << in.rdbuf();
        ASSERT_NO_FATAL_FAILURE(start_run(desc.str(),
                                          "file TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
                                          "verbal description = report ;\nmethod = johansen ;\n"
                                          "exogenous p_X ;\nrest endogenous ;\nshock p_X = 1 1 ;\n"));
        begin_preliminary_pass();
        const Outcome sets = run_statements(1, model_tables::ig.numig);
        ASSERT_FALSE(sets.stopped()) << sets.message() << "\n" << sets.text();
        ASSERT_NO_FATAL_FAILURE(fill("cs", 1, {-1.0F, 3.0F}));  // X
        ASSERT_NO_FATAL_FAILURE(fill("cs", 3, {0.0F, 12.0F}));  // Z
        data::register_arith_expression_report();
    }
    void TearDown() override {
        base::aritherror.reset();
        base::set_arith_report_hooks({});
        WriterFixture::TearDown();
    }

    // The report of a division by zero with the numerator given, at element
    // `element` of COM, in action kind igtp with numbers no1 and no2.
    static Outcome report(const std::string& igtp, int no1, int no2, int element) {
        auto& a = base::aritherror;
        a.currentaction = "action " + igtp;
        a.currentaction2 = "at line 1 in the MYX file";
        a.currentigtp = igtp;
        a.currentactno1 = no1;
        a.currentactno2 = no2;
        a.errorrval1 = -1.0F;
        a.errordivno = 1;
        a.numactiveind = 1;
        a.errorindname[0] = "c";
        a.errorindsetno[0] = 1;
        a.errorindval[1] = element;
        return run([] {
            std::string errmes(70, ' ');
            base::kyier(2, files::kyun1.axtun, errmes);
        });
    }

    // The lines from the one after the index line up to the line naming the
    // action again.
    static std::vector<std::string> middle(const Outcome& o) {
        std::vector<std::string> lines;
        bool in = false;
        for (const std::string& l : o.lines) {
            if (l.rfind("    This occurred doing", 0) == 0) break;
            if (in) lines.push_back(l);
            if (l.rfind("    index \"c\"", 0) == 0) in = true;
        }
        return lines;
    }
};

// A submatrix entry (E_Z's entry of p_X, -X(c)): no search for the failing
// operation and no operands, the whole entry, and the values of its
// coefficients.
TEST_F(ArithReportOnTheToy, ASubmatrixReportShowsTheWholeEntryOnly) {
    const Outcome o = report("sm", 2, 1, 2);
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_EQ(o.message(), "E-Division by zero");
    EXPECT_TRUE(o.has_line("    index \"c\" from set \"COM\", value \"MAN\" (element 2)")) << o.text();
    const std::string file(base::trim_right(base::kybas1.assertfailfilename));
    EXPECT_EQ(middle(o), (std::vector<std::string>{"", "    Expression being evaluated is:", " ",
                                                   "      (ALL,c,COM) -X(c)", " ",
                                                   " [Have written Coefficient values to header \"0001\"",
                                                   "  of file \"" + file + "\".]", ""}))
        << o.text();
}

// An operation the compiler does not find (the formula has one division, the
// report asks for the second): a line says so, with the number asked for
// under debug option 45, and the report goes on with the whole formula.
class ArithReportOnTheToyNotFound : public ArithReportOnTheToy, public testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        base::kydebg.reset();
        ArithReportOnTheToy::TearDown();
    }
};

TEST_P(ArithReportOnTheToyNotFound, TheLineSaysSoAndTheReportGoesOn) {
    const bool debug45 = GetParam();
    base::kydebg.DEBG[44] = debug45 ? 1 : 0;
    base::aritherror.errordivno = 2;
    auto& a = base::aritherror;
    a.currentaction = "formula";
    a.currentigtp = "fm";
    a.currentactno1 = 4;
    const Outcome o = run([] {
        std::string errmes(70, ' ');
        base::kyier(2, files::kyun1.axtun, errmes);
    });
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Division by zero");
    EXPECT_TRUE(o.has_line(debug45 ? " [Extra info about the error not found in FHRWOV2] [ErrorDivNo=2]"
                                   : " [Extra info about the error not found in FHRWOV2]"))
        << o.text();
    EXPECT_FALSE(o.has_line("    Expression for numerator is:")) << o.text();
    EXPECT_TRUE(o.has_line("      (ALL,c,COM) S(c) = X(c) / Z(c)")) << o.text();
}

INSTANTIATE_TEST_SUITE_P(Debug45, ArithReportOnTheToyNotFound, testing::Bool());

// An update's report lists the coefficients and then the variables of its
// right-hand side (X(c) * p_X(c) / 100: X and p_X).
TEST_F(ArithReportOnTheToy, AnUpdateReportWritesCoefficientsAndVariables) {
    ok([] {
        std::string errmes;
        model::registered_model_procedures().ssalvc(model_tables::st.mmnst, model_tables::st.ssz.values(), errmes);
    });
    const Outcome o = report("ud", 1, 0, 1);
    ASSERT_TRUE(o.stopped());
    EXPECT_TRUE(o.has_line("      X(c) * p_X(c)")) << o.text();  // the numerator
    EXPECT_TRUE(o.has_line("      (ALL,c,COM) X(c) = X(c) * p_X(c) / 100")) << o.text();
    EXPECT_TRUE(o.has_line(" [Have written Coeff/Variable values to headers \"0001\" to \"0002\"")) << o.text();
}

// A formula's report looks for the failing operation first and shows its
// operands, then the whole formula; an action of kind "st" reads the
// formula's header.
class ArithReportOnTheToyFormula : public ArithReportOnTheToy, public testing::WithParamInterface<const char*> {};

TEST_P(ArithReportOnTheToyFormula, ShowsTheOperandsFirst) {
    const Outcome o = report(GetParam(), 4, 0, 1);
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Division by zero");
    const std::vector<std::string> lines = middle(o);
    ASSERT_GE(lines.size(), 13U) << o.text();
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 13),
              (std::vector<std::string>{"", "    Expression for numerator is:", " ", "      X(c)", " ", "",
                                        "    Expression for the denominator is:", " ", "      Z(c)", " ", "",
                                        "    Expression being evaluated is:", " "}))
        << o.text();
    EXPECT_TRUE(o.has_line("      (ALL,c,COM) S(c) = X(c) / Z(c)")) << o.text();
    EXPECT_TRUE(o.has_line(" [Have written Coefficient values to headers \"0001\" to \"0002\"")) << o.text();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ArithReportOnTheToyFormula, testing::Values("fm", "st"));

}  // namespace
}  // namespace data_test
