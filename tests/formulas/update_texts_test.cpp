// Brantel's update and backsolve texts as the arithmetic-problem report reads
// them: the token header of each statement, written by the project's
// auxiliary-file writer from the model description, read back from the
// Auxiliary Table file and compiled in the report's search mode, which stops
// at the n-th division in reduction order and leaves its operands on the value
// stack for the text rebuild.
//
// The update routines divide only by the constant 100 and the backsolves not
// at all; none of them guards an operation, so no occurrence number is passed
// from their code to the report. The rows below are the divisions of the
// update texts: the n-th division of a text is the one the change rule of the
// update performs n-th, with the operands the rule names.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/arith_report.h"
#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/termination.h"
#include "extra_statements/compiler/compiler.h"
#include "extra_statements/compiler/compiler_support.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/compiler/function_stacks.h"
#include "extra_statements/compiler/stacks.h"
#include "extra_statements/compiler/token_readers.h"
#include "files/file_hooks.h"
#include "headers/classic_access.h"
#include "headers/har_hooks.h"
#include "tests/base/run_capture.h"
#include "tests/support/header_reading.h"
#include "tests/support/name_tables.h"
#include "tests/support/sanitizer_build.h"
#include "tools/model_description.h"

namespace {

using extra_statements::fhstack;

// The description and its Auxiliary Table file, made once for the suite.
struct written_tables {
    tools::ModelDescription description;
    std::unique_ptr<test_support::name_tables> names;
};

constexpr int axt_unit = 931;

class UpdateTexts : public run_capture::RunTest {
protected:
    static void SetUpTestSuite() {
        tables = new written_tables;
        // The model's tables come from the description; the index table, which
        // the statement texts add to, from the file the build wrote.
        tables->description = tools::load_model_description(
            std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc", tools::statement_texts::as_written);
        ASSERT_TRUE(test_support::open_header_file(axt_unit, built_axt()));
        const std::vector<std::string> index_names = test_support::names_of(axt_unit, "INNM");
        test_support::close_header_file(axt_unit);
        files::reset_file_layer();
        headers::reset_headers_state();
        tables->names = std::make_unique<test_support::name_tables>(tables->description, index_names);
    }
    static void TearDownTestSuite() {
        delete tables;
        tables = nullptr;
    }
    void SetUp() override {
        run_capture::RunTest::SetUp();
        reset_compiler();
        ASSERT_TRUE(test_support::open_header_file(axt_unit, built_axt()));
    }
    void TearDown() override {
        test_support::close_header_file(axt_unit);
        files::reset_file_layer();
        headers::reset_headers_state();
        reset_compiler();
        run_capture::RunTest::TearDown();
    }
    // The Auxiliary Table file that the build writes beside the program: the
    // build's directory is BRANTEL_BINARY_DIR, else the one that holds this
    // test program (build/tests/formulas/test_formulas).
    static std::filesystem::path built_axt() {
        const std::filesystem::path build =
            std::getenv("BRANTEL_BINARY_DIR") != nullptr
                ? std::filesystem::path(std::getenv("BRANTEL_BINARY_DIR"))
                : std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().parent_path();
        return build / "models" / "brantel" / "brantel_old.axt";
    }
    static void reset_compiler() {
        fhstack.reset();
        extra_statements::fhjwim.reset();
        extra_statements::fhrw.reset();
        base::callinfo_reset();
        base::reset_termination();
        base::reset_warning_counts();
    }

    // The statement's cells as the writer stored them under its header: a
    // character header of 4-character strings, read at that length.
    static std::vector<std::string> header_cells(const std::string& header) {
        const test_support::header_shape shape = test_support::shape_of(axt_unit, header);
        EXPECT_EQ(shape.type, 'c') << header;
        EXPECT_EQ(shape.length, 4) << header;
        std::vector<char> room(static_cast<std::size_t>(shape.total) * 4 + 4);
        headers::fixed_strings arr{std::span<char>(room.data(), room.size()), 4};
        std::int32_t n = 0, chl = 0;
        std::string lname, errmes;
        headers::getcvn(axt_unit, header, arr, static_cast<std::int32_t>(arr.count()), 1, n, chl, lname, errmes);
        std::vector<std::string> cells;
        for (std::int32_t k = 0; k < n; ++k) cells.emplace_back(room.data() + 4 * k, 4);
        return cells;
    }

    // What the search for the n-th occurrence of an operation leaves.
    struct search_result {
        bool errorfound = false;
        int errorexpend = 0, lenerrorexp1 = 0, lenerrorexp2 = 0;
        std::string errmes;
    };

    // The report's call of the compiler: the cells at the bottom of vesk,
    // caller "kyjw", "check", veskip 1, inskip 1, every variable kept.
    static search_result search(const std::vector<std::string>& cells, std::string_view igtype,
                                std::string_view operation, int n) {
        search_result out;
        const int count = static_cast<int>(cells.size());
        extra_statements::fhavek("p", 2 * count + 10, 2 * count + 10, out.errmes);
        for (int p = 1; p <= count; ++p) fhstack.vesk(p) = cells[static_cast<std::size_t>(p - 1)];
        const auto& t = *tables->names;
        const std::vector<char> vkeep(t.vcnam.size(), 'k');
        const auto number = [&](std::string_view code) { return operation == code ? n : 0; };
        bool isdvbz = false;
        int anxst = 0, anxend = 0, nquant = 0;
        extra_statements::fhrwov2("kyjw", 0, igtype, 0, false, "check", 1, count, static_cast<int>(vkeep.size()),
                                  vkeep, false, isdvbz, 1, anxst, anxend, 1, nquant, t.names(), t.cstp, false, true,
                                  operation, number("divz"), number("power"), number("log10"), number("loge"),
                                  number("sqrt"), number("logn"), number("clogn"), out.errorfound, out.errorexpend,
                                  out.lenerrorexp1, out.lenerrorexp2, out.errmes);
        return out;
    }

    // The text the rebuild writes for vesk(first..last), its lines joined
    // without their indent.
    static std::string text_of(int first, int last) {
        testing::internal::CaptureStdout();
        std::string errmes;
        extra_statements::fhcndm2("kyjw", 0, fhstack.mmvesk, std::span<const std::string>(fhstack.vesk.values()),
                                  first, last, "TER", 0, tables->names->names(), errmes);
        const std::vector<std::string> lines = run_capture::split_lines(testing::internal::GetCapturedStdout());
        std::string joined;
        for (const std::string& line : lines) {
            const std::size_t text = line.find_first_not_of(' ');
            if (text != std::string::npos) joined += line.substr(text);
        }
        return joined;
    }

    // How many divisions, powers and function calls of each kind the
    // statement under header holds, counted as the search counts them.
    static std::array<int, extra_statements::searched_operations> operations_of(const std::string& header,
                                                                              std::string_view igtype) {
        std::string errmes;
        reset_compiler();
        const auto counts = extra_statements::count_searched_operations(header_cells(header), igtype,
                                                                        tables->names->names(), tables->names->cstp,
                                                                        errmes);
        EXPECT_FALSE(errmes.starts_with("E")) << errmes;
        return counts;
    }

    static written_tables* tables;
};

written_tables* UpdateTexts::tables = nullptr;

// One division of a statement text: where it is (kind, numbers and the header
// they name), which occurrence the report would be given, and the operands as
// the rebuild shows them, written from the change rule of the update.
struct division_row {
    const char* kind;  // "ud" or "bs"
    int first;         // update number; equation number of a backsolve
    int second;        // variable number of a backsolve, else 0
    const char* header;
    int occurrence;
    const char* numerator;    // nullptr: the text has no such division
    const char* denominator;
};

const division_row kDivisions[] = {
    // VLANDgl: (p_PLANDgl/100 + p_QLANDgl/100) * VLANDgl.
    {"ud", 1, 0, "UD1", 1, "p_PLANDgl(g,l)", "100"},
    {"ud", 1, 0, "UD1", 2, "p_QLANDgl(g,l)", "100"},
    {"ud", 1, 0, "UD1", 3, nullptr, nullptr},
    // VWEQPTgl: the second term is formed in full before its division.
    {"ud", 3, 0, "UD3", 2, "C00156(g) * p_QWEQPTgl(g,l)", "100"},
    // VWATGRDgl: the difference is bracketed inside the product.
    {"ud", 5, 0, "UD5", 1, "p_QWATGRDgl(g,l)", "100"},
    {"ud", 5, 0, "UD5", 2, "{p_QWATGRDgl(g,l) - s_QWATGRDgl(g,l)} * C00160(g,l)", "100"},
    // Levels: the product first, then the division.
    {"ud", 6, 0, "UD6", 1, "QLANDgl(g,l) * p_QLANDgl(g,l)", "100"},
    {"ud", 27, 0, "UD27", 1, "QDCROPr(r,u,t) * p_QDCROPr(r,u,t)", "100"},
    // Zero product: the current value times the constant 0, then /100.
    {"ud", 40, 0, "UD40", 1, "AFCRPFEED(r) * 0", "100"},
    // Zero: no division.
    {"ud", 39, 0, "UD39", 1, nullptr, nullptr},
    // A backsolve holds no division, the longest one included.
    {"bs", 15, 43, "BSE15V43", 1, nullptr, nullptr},
    {"bs", 91, 129, "BSE91V129", 1, nullptr, nullptr},
};

TEST_F(UpdateTexts, EachDivisionOfAnUpdateIsFoundWithItsOperands) {
    for (const division_row& row : kDivisions) {
        SCOPED_TRACE(std::string(row.header) + ", division " + std::to_string(row.occurrence));
        std::string header, errmes;
        int length = 0;
        base::kyierheader(row.kind, row.first, row.second, header, length, errmes);
        EXPECT_EQ(header.substr(0, static_cast<std::size_t>(length)), row.header);

        const std::vector<std::string> cells = header_cells(row.header);
        ASSERT_FALSE(cells.empty());
        reset_compiler();
        const search_result r = search(cells, row.kind, "divz", row.occurrence);
        EXPECT_FALSE(r.errmes.starts_with("E")) << r.errmes;
        ASSERT_EQ(r.errorfound, row.numerator != nullptr);
        if (!r.errorfound) continue;
        const int second_start = r.errorexpend - r.lenerrorexp2 + 1;
        const int first_start = second_start - r.lenerrorexp1;
        EXPECT_EQ(text_of(first_start, second_start - 1), row.numerator);
        EXPECT_EQ(text_of(second_start, r.errorexpend), row.denominator);
    }
}

// The divisions of every update text are as many as its change rule makes:
// two for the explicit UPDATE formulas, one for a levels or zero-product
// rule, none for a zero rule; the backsolves have none, and no text has a
// power or a function.
TEST_F(UpdateTexts, TheUpdatesDivideAsTheirChangeRulesDo) {
    const auto& d = tables->description;
    for (const auto& u : d.updates) {
        const std::string header = "UD" + std::to_string(u.number);
        SCOPED_TRACE(header);
        const auto counts = operations_of(header, "ud");
        int divisions = 0;
        switch (u.kind) {
            case 'e': divisions = 2; break;
            case 'l':
            case 'p': divisions = 1; break;
            default: divisions = 0; break;
        }
        EXPECT_EQ(counts[extra_statements::op_divz], divisions);
        for (int k = extra_statements::op_power; k < extra_statements::searched_operations; ++k) {
            EXPECT_EQ(counts[static_cast<std::size_t>(k)], 0) << extra_statements::searched_operation_codes[k];
        }
    }
    // A sanitizer build, many times slower, leaves the long backsolves of the
    // condensed variables to the others.
    constexpr std::size_t long_text = 12000;
    for (const auto& t : d.texts) {
        if (t.kind != "bs") continue;
        if (test_support::sanitizer_build && t.text.size() > long_text) continue;
        const std::string header = tools::text_header_name(t);
        SCOPED_TRACE(header);
        const auto counts = operations_of(header, "bs");
        for (int k = 0; k < extra_statements::searched_operations; ++k) {
            EXPECT_EQ(counts[static_cast<std::size_t>(k)], 0) << extra_statements::searched_operation_codes[k];
        }
    }
}

}  // namespace
