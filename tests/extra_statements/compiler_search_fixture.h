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

namespace compiler_tests {

using extra_statements::fhstack;

// The model: coefficients 1 to 3 ("x", "a", "b") over one set, 4 to 11
// scalars "P", "Q", "R", "S", "T", "U", "W", "Y"; variables 1 "v" and 2
// "w", scalars; set 1 "S" of 3 elements, index 1 "i".
struct toy_model {
    std::vector<std::string> csnam{"x", "a", "b", "P", "Q", "R", "S", "T", "U", "W", "Y"};
    std::vector<std::int32_t> csnind{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<char> cstp = std::vector<char>(11, 'r');
    std::vector<std::string> vcnam{"v", "w"};
    std::vector<std::int32_t> vcnind{0, 0};
    std::vector<std::string> stnam{"S"};
    std::vector<char> stelst{'k'};
    std::vector<std::int32_t> stszub{3};
    std::vector<std::int32_t> stadd{1};
    std::vector<std::string> stel{"e1", "e2", "e3"};
    std::vector<std::string> innam{"i"};
    extra_statements::model_names names;

    toy_model() {
        for (auto* list : {&csnam, &vcnam, &stnam, &stel, &innam}) {
            for (std::string& s : *list) s = base::pad_to(s, 12);
        }
        names.mmncs = static_cast<int>(csnam.size());
        names.csnam = csnam;
        names.csnind = csnind;
        names.mmnvc = static_cast<int>(vcnam.size());
        names.vcnam = vcnam;
        names.vcnind = vcnind;
        names.mmnst = names.numst = 1;
        names.stnam = stnam;
        names.stelst = stelst;
        names.stszub = stszub;
        names.stadd = stadd;
        names.mmel = 3;
        names.stel = stel;
        names.mmnin = 1;
        names.innam = innam;
    }
};

// Coefficient numbers of the toy model.
inline constexpr int cs_x = 1, cs_a = 2, cs_b = 3, cs_P = 4, cs_Q = 5, cs_R = 6, cs_S = 7, cs_T = 8, cs_U = 9;
inline constexpr int vc_v = 1, vc_w = 2;
inline constexpr int set_S = 1, index_i = 1;

// A statement's token cells, written token by token.
class statement_cells {
public:
    statement_cells& token(std::string_view tktp, int tkint, std::string_view text = " ") {
        const int stpos = static_cast<int>(cells_.size()) + 1;
        cells_.resize(cells_.size() + 100, std::string(4, ' '));
        int nrec = 0;
        std::string errmes;
        extra_statements::fhttk0(0, static_cast<int>(cells_.size()), "TEST", std::span<std::string>(cells_), stpos,
                                 tktp, tkint, text, nrec, false, errmes);
        cells_.resize(static_cast<std::size_t>(stpos + nrec - 1));
        return *this;
    }
    statement_cells& op(std::string_view name) { return token("op", 0, name); }
    // Several operators or scalar coefficients named in one text, one per
    // word: a word that names a scalar of the toy model is that coefficient.
    statement_cells& words(std::string_view text) {
        std::size_t p = 0;
        while (p < text.size()) {
            while (p < text.size() && text[p] == ' ') ++p;
            std::size_t e = p;
            while (e < text.size() && text[e] != ' ') ++e;
            if (e > p) word(text.substr(p, e - p));
            p = e;
        }
        return *this;
    }
    statement_cells& cs(int n) { return token("rv", n); }
    statement_cells& vv(int n) { return token("vv", n); }
    statement_cells& rc(std::string_view text) { return token("rc", 0, text); }
    statement_cells& fn(std::string_view name) { return token("fn", 0, name); }
    statement_cells& in(int n) { return token("in", n); }
    statement_cells& st(int n) { return token("st", n); }
    // A coefficient over the toy set with the index i as its argument.
    statement_cells& cs_i(int n) { return cs(n).in(index_i); }
    // A quantifier or sum-like operator over i in S.
    statement_cells& over_i(std::string_view name) { return op(name).in(index_i).st(set_S); }
    // A call of a function of one argument written in words.
    statement_cells& call(std::string_view name, std::string_view argument) {
        return fn(name).op("(").op("BFARG").words(argument).op("EFARG").op(")");
    }

    const std::vector<std::string>& cells() const { return cells_; }
    int size() const { return static_cast<int>(cells_.size()); }

private:
    void word(std::string_view w) {
        static const std::vector<std::pair<std::string_view, int>> scalars = {
            {"P", cs_P}, {"Q", cs_Q}, {"R", cs_R}, {"S", cs_S}, {"T", cs_T}, {"U", cs_U}};
        for (const auto& s : scalars) {
            if (s.first == w) {
                cs(s.second);
                return;
            }
        }
        if (w == "v") {
            vv(vc_v);
        } else if (w == "w") {
            vv(vc_w);
        } else if (!w.empty() && (w[0] == '#')) {
            rc(w.substr(1));  // a real constant, written #2
        } else {
            op(w);
        }
    }
    std::vector<std::string> cells_;
};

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
inline void push_op(std::string_view name) {
    std::string errmes;
    const statement_cells cells = statement_cells().op(name);
    extra_statements::opsk_room(fhstack.tpopsk + 1, errmes);
    fhstack.tpopsk += 1;
    fhstack.opsk(fhstack.tpopsk) = base::pad_to(name, 6);
    extra_statements::fhpsop(0, cells.size(), std::span<const std::string>(cells.cells()), 1, cells.size() + 1,
                             errmes);
}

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

class CompilerTest : public testing::Test {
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
