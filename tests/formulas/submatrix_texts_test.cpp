// The division numbers that Brantel's submatrix routines hand to the
// arithmetic-problem record (the literal of every divide call) are the
// numbers of those divisions in the expression compiler's reduction order of
// each submatrix's text, the token header "SME<equation>V<variable>" that the
// auxiliary-file writer makes from the description. The arithmetic error
// report finds the failing division by that number, so each row below
// compiles the header in search mode, stops at the division the routine
// names, and compares the operands the compiler shows with the numerator and
// denominator that the routine divides, written by hand from the submatrix's
// formula. The texts are compared without their blanks, so that where the
// text rebuild breaks its 75-column lines does not matter; the brackets are
// those the rebuild shows by depth ("{", "[", "(").
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "extra_statements/compiler/compiler.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/compiler/program_names.h"
#include "extra_statements/compiler/stacks.h"
#include "extra_statements/compiler/token_readers.h"
#include "files/program_files.h"
#include "headers/classic_headers.h"
#include "headers/labelled_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/statement_table.h"
#include "tests/data/brantel_fixture.h"
#include "tests/support/sanitizer_build.h"

namespace submatrix_texts_test {

// One divide call of a submatrix routine: the submatrix (its equation and
// variable numbers), the division number that the call hands to the
// arithmetic-problem record (the number its equation's table gives), the
// number of that division in the compiler's reduction order of the
// submatrix's text, and the operands the call divides, as the text rebuild
// shows them without blanks.
struct division_case {
    int equation;
    int variable;
    int routine_no;
    int text_no;
    std::string numerator;
    std::string denominator;
};

// A text without its blanks and line ends.
std::string compact(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\n') out += c;
    return out;
}

// The names a demand equation of group 3 (E_TFP_LVSTOCK, E_TFP_PROC_FD) uses:
// its use of the commodity in VCONS, the crop quantity and its weight, the
// non-crop quantity, price and weight.
struct demand_names {
    std::string use, q, af, qn, pn, afn;
};

// The divide calls of one demand equation e. Its submatrices write out
// D = VCONS(use, r), F = P("CROPS", r) Q(r), G = PN(r) QN(r) and
// S = (F/D) AF(r) + (G/D) AFN(r) where they are used, so every text first
// divides F by D (1) and G by D (2) inside S, then -1 by S (3); the crop and
// non-crop entries then divide (P (-1/S) Q) by D (4), the value entry -F by
// D (4) and G by D (5). The routines number them as the equation's table
// does: one number for F/D and G/D (one test of D serves both), then -1/S
// two further on and the last division three further on, counted from 1,
// 19, 27 and 35 for the entries of the crop quantity, the price, the
// non-crop quantity and the non-crop price; the value entry's are 9, 11 and
// 12 (-F/D and G/D). The numerator of division 4 of a crop or non-crop entry
// shows S in the rebuild's first bracket.
std::vector<division_case> demand_cases(int e, const demand_names& n, int crop_q, int crop_p, int noncrop_q,
                                        int noncrop_p) {
    const std::string d = "VCONS(\"" + n.use + "\",r)";
    const std::string f = "P(\"CROPS\",r)*" + n.q + "(r)";
    const std::string g = n.pn + "(r)*" + n.qn + "(r)";
    const std::string s = f + "/" + d + "*" + n.af + "(r)+" + g + "/" + d + "*" + n.afn + "(r)";
    const std::string crop = "P(\"CROPS\",r)*-1/{" + s + "}*" + n.q + "(r)";
    const std::string noncrop = n.pn + "(r)*-1/{" + s + "}*" + n.qn + "(r)";
    struct entry {
        int variable, first;
        std::string last;
    };
    std::vector<division_case> cases;
    for (const entry& x :
         {entry{crop_q, 1, crop}, entry{crop_p, 19, crop}, entry{noncrop_q, 27, noncrop}, entry{noncrop_p, 35, noncrop}}) {
        cases.push_back({e, x.variable, x.first, 1, f, d});
        cases.push_back({e, x.variable, x.first, 2, g, d});
        cases.push_back({e, x.variable, x.first + 2, 3, "-1", s});
        cases.push_back({e, x.variable, x.first + 3, 4, x.last, d});
    }
    cases.push_back({e, 72, 9, 1, f, d});
    cases.push_back({e, 72, 9, 2, g, d});
    cases.push_back({e, 72, 11, 3, "-1", s});
    cases.push_back({e, 72, 12, 4, "-" + f, d});
    cases.push_back({e, 72, 12, 5, g, d});
    return cases;
}

// The divide calls of a weighted total of group 3 (E_TFP_LVSTOCKW,
// E_TFP_PROC_FDW, equation e), T = SUM(k, REG, VCONS(use, k)) written out:
// the entry of p_VCONS divides -TFP(y) by T (1) and, in its sum over XX01,
// -(TFP(XX01) VCONS(use, XX01)) by T T (2); the entry of the TFP variable v
// divides -VCONS(use, y) by T, its only division, which the routine numbers 5.
std::vector<division_case> total_cases(int e, const std::string& use, const std::string& tfp, int v) {
    const std::string t = "SUM(k,REG,VCONS(\"" + use + "\",k))";
    return {
        {e, 72, 1, 1, "-" + tfp + "(y)", t},
        {e, 72, 2, 2, "-" + tfp + "(XX01)*VCONS(\"" + use + "\",XX01)", t + "*" + t},
        {e, v, 5, 1, "-VCONS(\"" + use + "\",y)", t},
    };
}

// Every divide call of the submatrix routines (eqgroup12.cpp and
// eqgroup13_routines.cpp; no other submatrix routine divides).
std::vector<division_case> all_division_cases() {
    const std::string sq = "SUM(l,REG,QCROPr(l))";
    const std::string tq = "SUM(l,REG,QCONS(\"CROPS\",l))";
    std::vector<division_case> cases = {
        // E_PCROP_QS: (SV/(SQ SQ)) QCROPr(r), division 1, and (-1/SQ) VCROPr(r),
        // the text's only division, which the routine numbers 3.
        {45, 60, 1, 1, "SUM(l,REG,VCROPr(l))", sq + "*" + sq},
        {45, 62, 3, 1, "-1", sq},
        // E_PCROP_QD: (TV/(TQ TQ)) QCONS("CROPS", r) and (-1/TQ) VCONS("CROPS", r), likewise.
        {46, 71, 1, 1, "SUM(l,REG,VCONS(\"CROPS\",l))", tq + "*" + tq},
        {46, 72, 3, 1, "-1", tq},
    };
    const demand_names feed{"LVSTK", "QCRPFEED", "AFCRPFEED", "QNCRPFEED", "PNCRPFEED", "AFNCRPFEED"};
    const demand_names food{"PRCFD", "QCRPFOOD", "AFCRPFOOD", "QNCRPFOOD", "PNCRPFOOD", "AFNCRPFOOD"};
    for (const std::vector<division_case>& more :
         {demand_cases(54, feed, 67, 73, 84, 88), total_cases(55, "LVSTK", "TFP_LVSTOCK", 104),
          demand_cases(56, food, 68, 73, 85, 89), total_cases(57, "PRCFD", "TFP_PROC_FD", 106)}) {
        cases.insert(cases.end(), more.begin(), more.end());
    }
    return cases;
}

// One submatrix text of the description: its equation and variable and the
// statement after the colon, its lines joined.
struct submatrix_text {
    int equation;
    int variable;
    std::string text;
};

// The submatrix texts of the description, in its order. (Lines can be long:
// they are taken apart by hand, not by a regular expression.)
std::vector<submatrix_text> submatrix_texts(const std::string& desc) {
    std::vector<submatrix_text> found;
    std::ifstream in(desc);
    constexpr std::string_view opening = "text sm ";
    std::string line;
    bool open = false;
    while (std::getline(in, line)) {
        if (!open && line.rfind(opening, 0) == 0) {
            const std::size_t colon = line.find(':');
            std::istringstream numbers(line.substr(opening.size(), colon - opening.size()));
            submatrix_text t{};
            numbers >> t.equation >> t.variable;
            t.text = line.substr(colon + 1);
            found.push_back(std::move(t));
            open = true;
        } else if (open) {
            found.back().text += " " + line;
        }
        if (open && found.back().text.find(';') != std::string::npos) {
            found.back().text.erase(found.back().text.find(';'));
            open = false;
        }
    }
    return found;
}

// A text compacted, with every bracket shown as a parenthesis.
std::string plain_brackets(std::string_view text) {
    std::string out = compact(text);
    for (char& c : out) {
        if (c == '{' || c == '[') c = '(';
        if (c == '}' || c == ']') c = ')';
    }
    return out;
}

class SubmatrixTexts : public data_test::BrantelFixture {
protected:
    void SetUp() override {
        BrantelFixture::SetUp();
        start_brantel();
        ASSERT_FALSE(HasFatalFailure());
        // The known sets' element names, which the rebuild shows.
        begin_preliminary_pass();
        const data_test::Outcome pass = run_statements(1, model_tables::ig.numig, set_statement_without_formula);
        ASSERT_FALSE(pass.stopped()) << pass.message() << "\n" << pass.text();
        keep.assign(static_cast<std::size_t>(model_tables::vc.mmnvc), 'k');
    }

    void TearDown() override {
        extra_statements::fhstack.reset();
        BrantelFixture::TearDown();
    }

    // The model's name tables, as the arithmetic error report hands them to
    // the compiler and the text rebuild.
    static extra_statements::model_names names() { return extra_statements::program_model_names(); }

    // The cells of the token header of submatrix (e, v), read from the
    // Auxiliary Table file that the run has open, as the arithmetic error
    // report reads them.
    static std::vector<std::string> token_cells(int e, int v) {
        const int unit = files::kyun1.axtun;
        const std::string header = "SME" + std::to_string(e) + "V" + std::to_string(v);
        char type = ' ';
        std::int32_t numdim = 0, lenstrings = 0;
        std::array<std::int64_t, 15> dims{};
        std::int64_t total = 0;
        std::string errmes;
        headers::hahmdv3(unit, header, true, false, true, 'c', type, numdim, dims, total, lenstrings, errmes);
        EXPECT_EQ(type, 'c') << header;
        EXPECT_EQ(numdim, 1) << header;
        EXPECT_EQ(lenstrings, 4) << header;
        if (type != 'c' || numdim != 1 || lenstrings != 4 || dims[0] < 1) return {};
        std::string back(static_cast<std::size_t>(dims[0]) * 4, ' ');
        std::string lname(1024, ' ');
        headers::dim15 extent = headers::ones15();
        extent[0] = dims[0];
        headers::getv3cvc(unit, header, extent, 1, 4, 1, 4, headers::ones15(), extent, false, lname, errmes, back);
        std::vector<std::string> cells;
        for (std::int64_t k = 0; k < dims[0]; ++k) cells.push_back(back.substr(static_cast<std::size_t>(k) * 4, 4));
        return cells;
    }

    // Compiles the cells in search mode for division divno: whether the
    // compiler found it, and then its two operands' texts without blanks.
    struct search_result {
        bool found = false;
        std::string numerator, denominator;
    };
    search_result find_division(const std::vector<std::string>& cells, int divno) {
        search_result out;
        const extra_statements::model_names n = names();
        auto& fs = extra_statements::fhstack;
        int errorexpend = 0, len1 = 0, len2 = 0;
        std::string errmes;
        const data_test::Outcome o = run([&] {
            // The cells at the bottom of the value-token stack, as the report
            // puts them there.
            const int ncells = static_cast<int>(cells.size());
            if (!fs.vesk.allocated()) {
                extra_statements::fhavek("p", 2 * ncells + 100, ncells, "MMVESK");
            } else if (fs.mmvesk < ncells) {
                extra_statements::fhavek("d", 2 * ncells + 100, ncells, "MMVESK");
            }
            for (int k = 1; k <= ncells; ++k) fs.vesk(k) = cells[static_cast<std::size_t>(k - 1)];
            bool isdvbz = false;
            int anxst = 0, anxend = 0, nquant = 0;
            extra_statements::fhrwov2("kyjw", 0, "sm", 0, false, "check", 1, ncells, 0, keep, false, isdvbz, ncells,
                                      anxst, anxend, 0, nquant, n, model_tables::cs.cstp.values(), false, true,
                                      "divz", divno, 0, 0, 0, 0, 0, 0, out.found, errorexpend, len1, len2, errmes);
        });
        EXPECT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        if (o.stopped() || !out.found) return out;
        // The operands as the report shows them: the text rebuild over the
        // value-token stack, left operand then right operand.
        const int first = errorexpend - len1 - len2 + 1;
        const std::array<std::pair<int, int>, 2> ranges = {std::pair{first, errorexpend - len2},
                                                           std::pair{errorexpend - len2 + 1, errorexpend}};
        std::array<std::string, 2> texts;
        for (std::size_t k = 0; k < ranges.size(); ++k) {
            const data_test::Outcome shown = run([&] {
                extra_statements::fhcndm2("kyjw", 0, fs.mmvesk, fs.vesk.values(), ranges[k].first, ranges[k].second,
                                          "TER", 0, n, errmes);
            });
            EXPECT_FALSE(shown.stopped()) << shown.message();
            texts[k] = compact(shown.text());
        }
        out.numerator = texts[0];
        out.denominator = texts[1];
        return out;
    }

    std::vector<char> keep;
};

// Where the routine's number is the division's number in its text, the
// arithmetic error report finds the division the routine met: the compiler
// stops at the routine's numerator and denominator. The divisions that the
// equations' tables number otherwise (across each equation's submatrices)
// stand in the texts at their own numbers; the report, which shows no
// operands for a submatrix, is not misled by them.
TEST_F(SubmatrixTexts, EachDivisionOfTheRoutinesShowsItsOperandsAtItsNumberInTheText) {
    int agreeing = 0;
    for (const division_case& c : all_division_cases()) {
        if (c.routine_no == c.text_no) ++agreeing;
        SCOPED_TRACE("SME" + std::to_string(c.equation) + "V" + std::to_string(c.variable) + ", division " +
                     std::to_string(c.routine_no) + " of the routine, " + std::to_string(c.text_no) + " of the text");
        const search_result r = find_division(token_cells(c.equation, c.variable), c.text_no);
        ASSERT_TRUE(r.found);
        EXPECT_EQ(r.numerator, c.numerator);
        EXPECT_EQ(r.denominator, c.denominator);
    }
    EXPECT_EQ(agreeing, 12);
}

// Every submatrix text has its header, which compiles; its divisions are
// exactly those of its routine (none where the routine does not divide), and
// it raises no power and calls none of the searched functions. The cells of
// a text of ordinary length show the text again; the long entries of the
// condensed equations are compiled once (the writer's own test shows every
// text again).
TEST_F(SubmatrixTexts, EverySubmatrixHeaderCompilesBackToItsTextWithItsRoutinesDivisions) {
    std::map<std::pair<int, int>, int> divisions;
    for (const division_case& c : all_division_cases()) {
        int& m = divisions[{c.equation, c.variable}];
        if (c.text_no > m) m = c.text_no;
    }
    const extra_statements::model_names n = names();
    constexpr std::size_t long_text = 2000;
    const std::vector<submatrix_text> texts =
        submatrix_texts(std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc");
    EXPECT_EQ(texts.size(), 126U);
    int shown_again = 0;
    for (const submatrix_text& t : texts) {
        const std::string where = "SME" + std::to_string(t.equation) + "V" + std::to_string(t.variable);
        const std::vector<std::string> cells = token_cells(t.equation, t.variable);
        ASSERT_FALSE(cells.empty()) << where;
        const auto it = divisions.find({t.equation, t.variable});
        if (t.text.size() > long_text) {
            // A long entry divides nowhere: one compilation finds no division 1.
            // (A sanitizer build, many times slower, leaves these to the others.)
            ASSERT_EQ(it, divisions.end()) << where;
            if (test_support::sanitizer_build) continue;
            EXPECT_FALSE(find_division(cells, 1).found) << where;
            continue;
        }
        std::array<int, extra_statements::searched_operations> counts{};
        const data_test::Outcome o = run([&] {
            std::string errmes;
            counts = extra_statements::count_searched_operations(cells, "sm", n, model_tables::cs.cstp.values(),
                                                                 errmes);
        });
        ASSERT_FALSE(o.stopped()) << where << ": " << o.message();
        EXPECT_EQ(counts[extra_statements::op_divz], it == divisions.end() ? 0 : it->second) << where;
        for (int k = extra_statements::op_power; k < extra_statements::searched_operations; ++k)
            EXPECT_EQ(counts[static_cast<std::size_t>(k)], 0) << where;
        const data_test::Outcome shown = run([&] {
            std::string errmes;
            extra_statements::fhcndm2("kyjw", 0, static_cast<int>(cells.size()), cells, 1,
                                      static_cast<int>(cells.size()), "TER", 0, n, errmes);
        });
        ASSERT_FALSE(shown.stopped()) << where << ": " << shown.message();
        EXPECT_EQ(plain_brackets(shown.text()), plain_brackets(t.text)) << where;
        ++shown_again;
    }
    EXPECT_EQ(shown_again, 71);  // all but the 55 long entries of the condensed equations
}

}  // namespace submatrix_texts_test
