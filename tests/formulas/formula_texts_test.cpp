// The numbers that the formula code gives its checked divisions and
// logarithms (formulas/statements.h: f.divide(num, den, n, ...), f.loge(x, n,
// ...)) name the failing operation to the arithmetic-problem report, which
// finds it again by compiling the formula's text in search mode and counting
// that operation in the compiler's reduction order. Each number must
// therefore be that operation's occurrence in the formula's text.
//
// For every such call of the Brantel formulas, the formula's token header is
// read from the Auxiliary Table file that the build wrote from brantel.desc,
// compiled in search mode for the code's number, and the operands that the
// search stops at are shown as the report shows them: they must be the
// operands that the code divides (or takes the logarithm of), as the model's
// formula tables give them. Every formula's text also holds exactly the
// operations the code checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/arith_report.h"
#include "extra_statements/compiler/compiler.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/compiler/function_stacks.h"
#include "extra_statements/compiler/program_names.h"
#include "extra_statements/compiler/stacks.h"
#include "extra_statements/compiler/token_readers.h"
#include "files/program_files.h"
#include "headers/classic_headers.h"
#include "headers/labelled_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "tests/base/run_capture.h"
#include "tests/data/brantel_fixture.h"
#include "tests/support/sanitizer_build.h"

namespace {

// One checked operation of the formula code. formula is the formula's number
// in the description (its `text fm` record), routine the number of its
// routine s00nnn, which the routine records as its action number and which
// names its token header. left and right are the operands the search must
// stop at, written as the model-language text of the compiled operands
// (a function has only its argument, in right). A right operand given as
// nullptr is the whole denominator of the formula's text as the description
// writes it: those condensation formulas are -1 divided by a long
// expression, compared token by token without the parentheses, which the
// compiler sets anew.
struct checked_call {
    int formula;
    int routine;
    const char* operation;  // search code: "divz" or "loge"
    int occurrence;         // the number the code passes
    const char* left;
    const char* right;
};

// Written from the formula tables of the model's groups 1 to 10: every call
// of f.divide and f.loge in models/brantel/group01.cpp ... group10.cpp, one
// row per formula that makes it (a helper shared by several formulas gives a
// row for each).
const std::vector<checked_call>& checked_calls() {
    static const std::vector<checked_call> rows = {
        // group 1: the shares, one division each
        {8, 8, "divz", 1, "VLANDgl(g,l)", "VTOTgl(g,l)"},
        {9, 9, "divz", 1, "VNLANDgl(g,l)", "VTOTgl(g,l)"},
        {10, 10, "divz", 1, "VWATSGgl(g,l)", "VTOTgl(g,l)"},
        {11, 11, "divz", 1, "VWEQPTgl(g,l)", "VTOTgl(g,l)"},
        {13, 13, "divz", 1, "VLANDgl(g,l)", "VLNDWTRgl(g,l)"},
        {14, 14, "divz", 1, "VWATERgl(g,l)", "VLNDWTRgl(g,l)"},
        {15, 15, "divz", 1, "VWATSGgl(g,l)", "VWATERgl(g,l)"},
        {16, 16, "divz", 1, "VWEQPTgl(g,l)", "VWATERgl(g,l)"},
        {17, 17, "divz", 1, "VLANDgl(g,l)", "VLANDg(g)"},
        {18, 18, "divz", 1, "QLANDgl(g,l)", "QLANDg(g)"},
        // group 2
        {21, 21, "divz", 1, "VWATSRFgl(g,l)", "VWATSRFgl(g,l) + VWATGRDgl(g,l)"},
        {22, 22, "divz", 1, "VWATGRDgl(g,l)", "VWATSRFgl(g,l) + VWATGRDgl(g,l)"},
        {25, 25, "divz", 1, "VCROPm(m)", "QCROPm(m)"},
        {28, 28, "divz", 1, "VCROPr(r)", "QCROPr(r)"},
        {30, 30, "divz", 1, "VCONS(i,r)", "QCONS(i,r)"},
        {31, 31, "divz", 1, "SUM(r,REG,VCROPr(r))", "SUM(r,REG,QCROPr(r))"},
        {32, 32, "divz", 1, "QCONS(i,r)", "POP(r)"},
        {33, 33, "loge", 1, "", "INC_PC(r)"},
        {34, 34, "loge", 1, "", "INC_PC(r)"},
        {38, 38, "divz", 1, "SUM(a,CRPUSE,QDCROPr(r,a,m))", "SUM(a,CRPUSE,SUM(n,SCOPE,QDCROPr(r,a,n)))"},
        // group 3
        {43, 43, "divz", 1, "QSCROPr(r,m)", "SUM(n,SCOPE,QSCROPr(r,n))"},
        {44, 44, "divz", 1, "SUM(r,REG,VCROPr(r))", "SUM(r,REG,QCROPr(r))"},
        {45, 45, "divz", 1, R"(SUM(r,REG,VCONS("CROPS",r)))", R"(SUM(r,REG,QCONS("CROPS",r)))"},
        {49, 49, "divz", 1, R"(QCRPFEED(r) * P("CROPS",r))", R"(VNCRPFEED(r) + QCRPFEED(r) * P("CROPS",r))"},
        {51, 51, "divz", 1, R"(QCRPFOOD(r) * P("CROPS",r))", R"(VNCRPFOOD(r) + QCRPFOOD(r) * P("CROPS",r))"},
        // group 4: the two divisions of each total factor productivity, the
        // first term's before the second's
        {67, 67, "divz", 1, R"(P("CROPS",r) * QCRPFEED(r))", R"(VCONS("LVSTK",r))"},
        {67, 67, "divz", 2, "PNCRPFEED(r) * QNCRPFEED(r)", R"(VCONS("LVSTK",r))"},
        {68, 68, "divz", 1, R"(VCONS("LVSTK",y))", R"(SUM(j,REG,VCONS("LVSTK",j)))"},
        {69, 69, "divz", 1, R"(P("CROPS",r) * QCRPFOOD(r))", R"(VCONS("PRCFD",r))"},
        {69, 69, "divz", 2, "PNCRPFOOD(r) * QNCRPFOOD(r)", R"(VCONS("PRCFD",r))"},
        {70, 70, "divz", 1, R"(VCONS("PRCFD",y))", R"(SUM(j,REG,VCONS("PRCFD",j)))"},
        // group 5
        {85, 85, "divz", 1, "QWATSGr(r)", R"(QCROPrl(r,"IRRIG"))"},
        {86, 86, "divz", 1, "QCROPrl(r,l)", "QLANDrl(r,l)"},
        {87, 87, "divz", 1, R"(QSCROPr(r,"GLOBAL"))", "SUM(k,SCOPE,QSCROPr(r,k))"},
        {105, 105, "divz", 1, "zQLABORm(m)", "zQLANDm(m)"},
        // group 9: C = -1 / DEN
        {133, 150, "divz", 1, "-1", "-PRM031(MAPGR(g))"},
        {134, 151, "divz", 1, "-1", "PRM027(g) * C00156(g) + 1"},
        {135, 152, "divz", 1, "-1", nullptr},
        {136, 153, "divz", 1, "-1", "-PRM038(g,l)"},
        {137, 154, "divz", 1, "-1", "-PRM039(g,l)"},
        {138, 155, "divz", 1, "-1", "(1 - SHR_SinSGgl(g,l)) * PRM040(g) * C00159(g,l) + 1"},
        // The product's factor in parentheses is itself a product, which the
        // compiled form does not enclose again; the bracketed sum that
        // follows is a sum, which "+" never encloses.
        {139, 156, "divz", 1, "-1",
         "C00160(g,l) * PRM040(g) * (1 - SHR_GinSGgl(g,l)) + SHR_SinSGgl(g,l) * PRM040(g) * C00159(g,l) * "
         "C00161(g,l) * PRM040(g) * SHR_GinSGgl(g,l) * C00160(g,l) + 1"},
        {140, 157, "divz", 1, "-1", nullptr},
        {141, 158, "divz", 1, "-1", "-PRM025(g,l) - PRM030(g,l)"},
        {142, 159, "divz", 1, "-1", nullptr},
        {147, 164, "divz", 1, "-1", nullptr},
        {152, 169, "divz", 1, "-1", nullptr},
        // group 10
        {165, 182, "divz", 1, "-1", "PRM029(g) * C00181(g) + 1"},
        {166, 183, "divz", 1, "-1", "C00177(g) * C00188(g) * PRM029(g) * C00180(g) + C00176(g)"},
        {167, 184, "divz", 1, "-1", "zQSGWg(g)"},
        {168, 185, "divz", 1, "-1", "zQSGW_VIRg(g)"},
    };
    return rows;
}

// The routine of a formula: the formula numbers run with the routines
// s00001 to s00188 but skip the seventeen set formulas s00111 to s00127.
int routine_of_formula(int formula) { return formula <= 110 ? formula : formula + 17; }

// Text compared without its blanks and with every kind of bracket as "(":
// the text rebuild breaks lines and shows brackets by depth.
std::string normalised(std::string_view text, bool drop_brackets = false) {
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == '\n') continue;
        if (c == '{' || c == '[') c = '(';
        if (c == '}' || c == ']') c = ')';
        if (drop_brackets && (c == '(' || c == ')')) continue;
        out += c;
    }
    return out;
}

// The texts of the formulas as brantel.desc gives them: "text fm n: ...;"
// records, the text running to the first ";" outside double quotes, over
// several lines joined by one blank.
std::map<int, std::string> formula_texts(const std::filesystem::path& desc) {
    std::ifstream in(desc);
    std::map<int, std::string> texts;
    std::string line;
    std::optional<int> open;
    std::string text;
    auto take = [&](std::string_view part) {
        bool quoted = false;
        for (std::size_t k = 0; k < part.size(); ++k) {
            if (part[k] == '"') quoted = !quoted;
            if (part[k] == ';' && !quoted) {
                text += part.substr(0, k);
                texts[*open] = text;
                open.reset();
                return;
            }
        }
        text += part;
        text += ' ';
    };
    while (std::getline(in, line)) {
        if (open) {
            take(line);
            continue;
        }
        if (line.rfind("text fm ", 0) != 0) continue;
        const std::size_t colon = line.find(':');
        open = std::stoi(line.substr(8, colon - 8));
        text.clear();
        take(std::string_view(line).substr(colon + 1));
    }
    return texts;
}

// The denominator of a text "... = -1/(DEN)" or "... = -1/DEN".
std::string denominator_of(const std::string& text) {
    const std::size_t at = text.find("-1/", text.find('='));
    if (at == std::string::npos) return {};
    return text.substr(at + 3);
}

class FormulaTexts : public data_test::BrantelFixture {
protected:
    void SetUp() override {
        BrantelFixture::SetUp();
        start_brantel();
        texts = formula_texts(std::filesystem::path(BRANTEL_SOURCE_DIR) / "models/brantel/brantel.desc");
        build_names();
    }
    void TearDown() override {
        extra_statements::fhstack.reset();
        extra_statements::fhjwim.reset();
        BrantelFixture::TearDown();
    }

    // The model tables as the readers and the compiler see them.
    void build_names() {
        names = extra_statements::program_model_names();
        cstp = model_tables::cs.cstp.values();
        vkeep.assign(static_cast<std::size_t>(std::max(model_tables::vc.mmnvc, 0)), 'k');
    }

    // The token cells of a formula's header in the Auxiliary Table file, the
    // header named as the report names it and read as the report reads it.
    std::vector<std::string> token_cells(int routine) {
        std::string header(40, ' ');
        int len = 0;
        std::string errmes;
        base::kyierheader("fm", routine, 0, header, len, errmes);
        header.resize(static_cast<std::size_t>(len));
        // The run has the file open, with its header index, as the report finds it.
        const int unit = files::kyun1.axtun;
        char found = ' ';
        std::int32_t numdim = 0, lenstrings = 0;
        std::array<std::int64_t, 15> dimsz{};
        std::int64_t total = 0;
        headers::hahmdv3(unit, header, true, false, false, ' ', found, numdim, dimsz, total, lenstrings, errmes);
        EXPECT_EQ(numdim, 1) << header;
        EXPECT_EQ(lenstrings, 4) << header;
        std::string chars(static_cast<std::size_t>(total) * 4, ' ');
        std::string lname(1024, ' ');
        headers::dim15 extent = headers::ones15();
        extent[0] = total;
        headers::getv3cvc(unit, header, extent, 1, 4, 1, 4, headers::ones15(), extent, false, lname, errmes,
                          chars);
        std::vector<std::string> cells;
        for (std::int64_t k = 0; k < total; ++k) cells.push_back(chars.substr(static_cast<std::size_t>(k) * 4, 4));
        return cells;
    }

    // The search of the report: the cells on the value stack from position
    // 1, compiled as a formula in search mode for the occurrence of one
    // operation. The operands found, as the report shows them, or nothing
    // when the statement has no such occurrence.
    std::optional<std::pair<std::string, std::string>> search(const std::vector<std::string>& cells,
                                                              std::string_view operation, int occurrence) {
        using namespace extra_statements;
        // Each search starts on fresh stacks, as the one search of a run does.
        fhstack.reset();
        fhjwim.reset();
        const int n = static_cast<int>(cells.size());
        std::string errmes(70, ' ');
        fhavek("p", 10 * n, 10 * n, errmes);
        for (int k = 1; k <= n; ++k) fhstack.vesk(k) = cells[static_cast<std::size_t>(k - 1)];
        std::array<int, searched_operations> no{};
        for (std::size_t k = 0; k < searched_operations; ++k) {
            if (searched_operation_codes[k] == operation) no[k] = occurrence;
        }
        bool isdvbz = false, found = false;
        int anxst = 0, anxend = 0, nquant = 0, expend = 0, len1 = 0, len2 = 0;
        fhrwov2("kyjw", 0, "fm", 0, false, "check", 1, n, 0, vkeep, false, isdvbz, 1, anxst, anxend, 1, nquant,
                names, cstp, false, true, operation, no[op_divz], no[op_power], no[op_log10], no[op_loge],
                no[op_sqrt], no[op_logn], no[op_clogn], found, expend, len1, len2, errmes);
        EXPECT_NE(errmes.front(), 'E') << errmes;
        if (!found) return std::nullopt;
        const int first = expend - len1 - len2 + 1;
        return std::make_pair(shown(first, expend - len2), shown(expend - len2 + 1, expend));
    }

    // The text of vesk(first..last) as the report shows it (fhcndm2), here
    // written to a unit of the test's own and joined.
    std::string shown(int first, int last) {
        using namespace extra_statements;
        if (last < first) return {};
        const run_capture::Captured out = run_capture::capture([&] {
            std::string errmes(70, ' ');
            fhcndm2("kyjw", 0, fhstack.mmvesk, fhstack.vesk.values(), first, last, "FIL", 979, names, errmes);
        });
        EXPECT_FALSE(out.end.has_value()) << (out.end ? out.end->message : "");
        std::string text;
        for (const auto& [unit, line] : out.units) {
            if (unit == 979) text += line + ' ';
        }
        return text;
    }

    std::map<int, std::string> texts;
    extra_statements::model_names names;
    std::vector<char> cstp;
    std::vector<char> vkeep;
};

TEST_F(FormulaTexts, TheCodesOperationNumbersFindTheOperandsItChecks) {
    for (const checked_call& row : checked_calls()) {
        SCOPED_TRACE("formula " + std::to_string(row.formula) + ", " + row.operation + " " +
                     std::to_string(row.occurrence));
        ASSERT_EQ(routine_of_formula(row.formula), row.routine);
        const auto found = search(token_cells(row.routine), row.operation, row.occurrence);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(normalised(found->first), normalised(row.left));
        if (row.right != nullptr) {
            EXPECT_EQ(normalised(found->second), normalised(row.right));
        } else {
            const std::string den = denominator_of(texts.at(row.formula));
            ASSERT_FALSE(den.empty());
            EXPECT_EQ(normalised(found->second, true), normalised(den, true));
        }
    }
}

// Every formula's text holds exactly the divisions and logarithms that its
// code checks, and no power, root or other logarithm: the compiler's count of
// each searched operation in the formula is the highest number the code
// gives that operation (0 where the code has none).
TEST_F(FormulaTexts, EachFormulaHasExactlyTheOperationsItsCodeChecks) {
    std::map<std::pair<int, std::string>, int> highest;
    for (const checked_call& row : checked_calls()) {
        int& h = highest[{row.formula, row.operation}];
        h = std::max(h, row.occurrence);
    }
    ASSERT_EQ(texts.size(), 171U);
    for (const auto& entry : texts) {
        const int formula = entry.first;
        // A sanitizer build, many times slower, leaves the long condensation
        // formulas, which check no operation, to the others.
        if (test_support::sanitizer_build && entry.second.size() > 12000 && !highest.contains({formula, "divz"}) &&
            !highest.contains({formula, "loge"})) {
            continue;
        }
        std::string errmes(70, ' ');
        extra_statements::fhstack.reset();
        extra_statements::fhjwim.reset();
        const auto counts = extra_statements::count_searched_operations(
            token_cells(routine_of_formula(formula)), "fm", names, cstp, errmes);
        for (std::size_t k = 0; k < extra_statements::searched_operations; ++k) {
            const std::string operation(extra_statements::searched_operation_codes[k]);
            const auto it = highest.find({formula, operation});
            EXPECT_EQ(counts[k], it == highest.end() ? 0 : it->second) << "formula " << formula << ": " << operation;
        }
    }
}

}  // namespace
