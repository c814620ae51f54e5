// Shared fixture of the compiler foundation's tests: the compiler's modules
// start empty, and helpers spell cells out and write tokens into a cell list.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/arith_report.h"
#include "extra_statements/compiler/condition_blocks.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/compiler/function_stacks.h"
#include "extra_statements/compiler/stacks.h"
#include "extra_statements/compiler/token_cells.h"
#include "extra_statements/compiler/token_readers.h"
#include "tests/base/run_capture.h"

namespace compiler_test {

inline void reset_all() {
    extra_statements::fhstack.reset();
    extra_statements::fhjwim.reset();
    extra_statements::fhunits.reset();
    extra_statements::operator_cells.reset();
    base::aritherror.reset();
}

class CompilerTest : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        reset_all();
    }
    void TearDown() override {
        reset_all();
        run_capture::RunTest::TearDown();
    }
};

// A cell from four characters written as words: "blank", "NUL" or the
// character itself, e.g. cell({"R", "2", "NUL", "NUL"}).
inline std::string cell(std::initializer_list<std::string_view> columns) {
    std::string c;
    for (std::string_view col : columns) {
        if (col == "blank") {
            c += ' ';
        } else if (col == "NUL") {
            c += '\0';
        } else {
            c += col;
        }
    }
    return c;
}

// One token to write: type, integer, text.
struct token {
    std::string tktp;
    int tkint = 0;
    std::string tkchar;
};

// The cells of a list of tokens, written one after another with fhttk0 into a
// list of 4-blank cells that is large enough.
inline std::vector<std::string> cells_of(const std::vector<token>& tokens) {
    std::vector<std::string> cells(400, std::string(4, ' '));
    std::string errmes(70, ' ');
    int pos = 1;
    for (const token& t : tokens) {
        int nrec = 0;
        extra_statements::fhttk0(0, static_cast<int>(cells.size()), "TEST", cells, pos, t.tktp, t.tkint, t.tkchar,
                                 nrec, false, errmes);
        pos += nrec;
    }
    cells.resize(static_cast<std::size_t>(pos - 1));
    return cells;
}

// The line was written to the terminal as the program wrote it: lines to
// the terminal start with one blank of their own.
inline bool printed(const run_capture::Captured& out, std::string_view line) {
    const std::string shown = " " + std::string(line);
    for (const auto& l : out.terminal)
        if (l == shown) return true;
    return false;
}

// Some line written to the terminal holds the text.
inline bool shows(const run_capture::Captured& out, std::string_view text) {
    for (const auto& l : out.terminal)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// The run ended through error_stop with this message; internal errors end
// with exit code 4.
inline void expect_stop(const run_capture::Captured& out, std::string_view message, int exit_code = 4) {
    ASSERT_TRUE(out.end.has_value()) << message;
    EXPECT_EQ(out.end->message, message);
    EXPECT_EQ(out.end->exit_code, exit_code) << message;
}

// A small model: coefficients PRICE(1 argument), MAP(1), TOTAL(2); variable
// x(1); sets REG (known elements NORTH, SOUTH) and COM (fixed); indices r, c.
struct small_model {
    std::vector<std::string> csnam = {"PRICE       ", "MAP         ", "TOTAL       "};
    std::vector<std::int32_t> csnind = {1, 1, 2};
    std::vector<std::string> vcnam = {"x              "};
    std::vector<std::int32_t> vcnind = {1};
    std::vector<std::string> stnam = {"REG         ", "COM         "};
    std::vector<char> stelst = {'k', 'f'};
    std::vector<std::int32_t> stszub = {2, 3};
    std::vector<std::int32_t> stadd = {1, 3};
    std::vector<std::string> stel = {"NORTH       ", "SOUTH       ", "FOOD        ", "CARS        ",
                                     "OTHER       "};
    std::vector<std::string> innam = {"r           ", "c           "};

    extra_statements::model_names names() const {
        extra_statements::model_names n;
        n.mmncs = 3;
        n.csnam = csnam;
        n.csnind = csnind;
        n.mmnvc = 1;
        n.vcnam = vcnam;
        n.vcnind = vcnind;
        n.mmnst = 2;
        n.numst = 2;
        n.stnam = stnam;
        n.stelst = stelst;
        n.stszub = stszub;
        n.stadd = stadd;
        n.mmel = 5;
        n.stel = stel;
        n.mmnin = 2;
        n.innam = innam;
        return n;
    }
};

}  // namespace compiler_test
