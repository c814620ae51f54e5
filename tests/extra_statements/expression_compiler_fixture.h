// What the tests of the expression compiler share: a small model's name
// tables, a writer of a statement's token cells token by token (through the
// token writer), the compiler called as the arithmetic-problem report calls
// it, values and operators pushed by hand for the rewrite routines, and the
// model-language text of a range of cells as the text rebuild writes it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "extra_statements/compiler/compiler.h"
#include "extra_statements/compiler/compiler_support.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/compiler/function_stacks.h"
#include "extra_statements/compiler/precedence.h"
#include "extra_statements/compiler/stacks.h"
#include "extra_statements/compiler/token_cells.h"
#include "extra_statements/compiler/token_readers.h"
#include "tests/support/token_statement.h"

namespace compiler_tests {

using extra_statements::fhstack;

using test_support::statement_cells;
using test_support::toy_model;
using test_support::cs_x, test_support::cs_a, test_support::cs_b, test_support::cs_P, test_support::cs_Q,
    test_support::cs_R, test_support::cs_S, test_support::cs_T, test_support::cs_U, test_support::vc_v,
    test_support::vc_w, test_support::set_S, test_support::index_i;

// The outputs of one compilation.
struct compiled {
    bool errorfound = false;
    int errorexpend = 0, lenerrorexp1 = 0, lenerrorexp2 = 0;
    int anxst = 0, anxend = 0, nquant = 0;
    bool isdvbz = false;
    std::string errmes;
};

// The arithmetic-problem report's call: the cells at the bottom of vesk,
// "kyjw", "check", veskip 1, inskip 1, every variable kept, the search mode
// for `searched` with occurrence number n of it (0: none is found).
inline compiled compile_as_report(const toy_model& model, const statement_cells& st, std::string_view igtype,
                                  std::string_view searched = "divz", int n = 0) {
    compiled out;
    const int cells = st.size();
    if (!fhstack.vesk.allocated()) extra_statements::fhavek("p", 10 * cells, 10 * cells, out.errmes);
    extra_statements::vesk_room(cells, out.errmes);
    for (int p = 1; p <= cells; ++p) fhstack.vesk(p) = st.cells()[static_cast<std::size_t>(p - 1)];
    const std::vector<char> vkeep(model.vcnam.size(), 'k');
    auto number = [&](std::string_view code) { return searched == code ? n : 0; };
    extra_statements::fhrwov2("kyjw", 1, igtype, 0, false, "check", 1, cells, 2, vkeep, false, out.isdvbz, 1,
                              out.anxst, out.anxend, 1, out.nquant, model.names, model.cstp, false, true, searched,
                              number("divz"), number("power"), number("log10"), number("loge"), number("sqrt"),
                              number("logn"), number("clogn"), out.errorfound, out.errorexpend, out.lenerrorexp1,
                              out.lenerrorexp2, out.errmes);
    return out;
}

// The text the rebuild writes for vesk(first..last), its lines joined
// without their indent.
inline std::string text_of_vesk(const toy_model& model, int first, int last) {
    testing::internal::CaptureStdout();
    std::string errmes;
    try {
        extra_statements::fhcndm2("kyjw", 0, fhstack.mmvesk, std::span<const std::string>(fhstack.vesk.values()),
                                  first, last, "TER", 0, model.names, errmes);
    } catch (const base::RunEnd& end) {
        const std::string shown = testing::internal::GetCapturedStdout();
        base::reset_termination();
        base::zvbas1_variables.reset();
        return "<text rebuild stopped: " + end.message + ">" + shown;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    std::string joined;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(start, end - start);
        const std::size_t text = line.find_first_not_of(' ');
        if (text != std::string::npos) joined += line.substr(text);
        start = end + 1;
    }
    return joined;
}

// The text of the value at position k of the value stack (1 = bottom).
inline std::string text_of_value(const toy_model& model, int k) {
    int last = fhstack.tpvesk;
    for (int j = fhstack.tpvtsk; j > k; --j) last -= fhstack.velsk(j);
    return text_of_vesk(model, last - fhstack.velsk(k) + 1, last);
}

// The stacks of a compilation by hand: values and operators pushed as the
// compiler pushes them.
inline void push_value(char vt, char ec, const statement_cells& cells) {
    std::string errmes;
    const int len = cells.size();
    extra_statements::vesk_room(fhstack.tpvesk + len, errmes);
    for (int k = 1; k <= len; ++k) fhstack.vesk(fhstack.tpvesk + k) = cells.cells()[static_cast<std::size_t>(k - 1)];
    fhstack.tpvesk += len;
    extra_statements::push_value_entry(vt, len, ec, errmes);
}
// An operator pushed with the cells of its token (an operator with its
// index and set, for instance).
inline void push_op_cells(std::string_view name, const statement_cells& cells) {
    std::string errmes;
    extra_statements::opsk_room(fhstack.tpopsk + 1, errmes);
    fhstack.tpopsk += 1;
    fhstack.opsk(fhstack.tpopsk) = base::pad_to(name, 6);
    extra_statements::fhpsop(0, cells.size(), std::span<const std::string>(cells.cells()), 1, cells.size() + 1,
                             errmes);
}
inline void push_op(std::string_view name) { push_op_cells(name, statement_cells().op(name)); }

// Every stack group allocated afresh with small capacities, so that the
// tests also see them grow.
inline void fresh_stacks() {
    std::string errmes = "E-allocation";
    fhstack.reset();
    extra_statements::fhjwim.reset();
    extra_statements::fhrw.reset();
    extra_statements::fhaopk("p", 4, 4, errmes);
    extra_statements::fhaoek("p", 4, 4, errmes);
    extra_statements::fhavek("p", 4, 4, errmes);
    extra_statements::fhavtk("p", 4, 4, errmes);
    extra_statements::fhamok("p", 4, 4, errmes);
    extra_statements::fhaink("p", 4, 4, errmes);
    extra_statements::fhafsk("p", 4, 4, errmes);
    extra_statements::fhafskfhrwof("p", 4, 4, errmes);
}

// How a routine that stopped the run ended it.
struct stop_report {
    bool stopped = false;
    int exit_code = 0;
    std::string message;
    std::string terminal;
};
template <class Action>
stop_report stop_of(Action&& action) {
    stop_report r;
    testing::internal::CaptureStdout();
    try {
        action();
    } catch (const base::RunEnd& end) {
        r.stopped = true;
        r.exit_code = end.exit_code;
        r.message = end.message;
    }
    r.terminal = testing::internal::GetCapturedStdout();
    base::reset_termination();
    base::zvbas1_variables.reset();
    return r;
}

class ExpressionCompilerTest : public testing::Test {
protected:
    void SetUp() override {
        base::callinfo_reset();
        base::reset_termination();
        base::reset_warning_counts();
        base::zvbas1_variables.reset();
        fresh_stacks();
    }
    void TearDown() override {
        fhstack.reset();
        extra_statements::fhjwim.reset();
        extra_statements::fhrw.reset();
        base::callinfo_reset();
        base::reset_termination();
        base::reset_warning_counts();
    }
    toy_model model;
};

}  // namespace compiler_tests
