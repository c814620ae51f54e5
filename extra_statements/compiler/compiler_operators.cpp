// State 2 of the expression compiler: an operand has just been pushed and an
// operator follows. Every stacked operator that binds at least as tightly as
// the new one is reduced first (in the search mode the divisions and powers
// are counted here, in this reduction order); then the new operator is pushed,
// or it closes its construct through fhrwoe, or it ends the statement.
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/format.h"
#include "base/output.h"
#include "extra_statements/compiler/compiler_internal.h"
#include "extra_statements/compiler/compiler_support.h"
#include "extra_statements/compiler/end_operators.h"
#include "extra_statements/compiler/function_stacks.h"
#include "extra_statements/compiler/operand_rewrite.h"
#include "extra_statements/compiler/precedence.h"
#include "extra_statements/compiler/stacks.h"

namespace extra_statements::compiler_detail {

namespace {

bool is_two_operand(std::string_view op) {
    static constexpr std::string_view ops[] = {"*",  "/",  ":=", "AND", "EQ", "GE", "GT", "LE", "LT",
                                               "NE", "OR", "R+", "R-",  "SM", "V+", "V-", "^"};
    for (std::string_view o : ops) {
        if (op == o) return true;
    }
    return false;
}

bool is_one_operand(std::string_view op) {
    return op == "NOT" || op == "RN" || op == "RP" || op == "VN" || op == "VP";
}

// Reduces the stacked operators that bind at least as tightly as tkop;
// false when the compilation is over (the searched occurrence was found, or
// a division by the constant zero was reported back).
bool reduce(compile_call& c, const std::string& tkop, std::string& topop) {
    std::string& errmes = *c.errmes;
    const int tkprec = fhprec(tkop, errmes);
    // Each pass pops one operator or leaves, so the loop ends.
    for (;;) {
        if (fhstack.tpopsk < 1) compiler_stop(fhrwov2_name, "E- No operators in stack", base::user_err_id);
        topop = std::string(base::trim_right(opsk_at(fhrwov2_name, fhstack.tpopsk)));
        if (tkprec < fhprec(topop, errmes)) return true;
        if (is_two_operand(topop)) {
            if ((topop == "/" && count_occurrence(c, op_divz, true)) ||
                (topop == "^" && count_occurrence(c, op_power, true))) {
                return false;
            }
            bool isdvbz = false;
            fhrwob(topop, c.a.dzfat, isdvbz, false, c.a.useintvt, errmes);
            if (isdvbz) {
                c.r.isdvbz = true;
                c.ended = true;
                return false;
            }
        } else if (is_one_operand(topop)) {
            fhrwou(topop, false, c.a.useintvt, errmes);
        } else {
            base::say("\\n [TOPOP=\"" + topop + "\"]");
            compiler_stop(fhrwov2_name, "E-Invalid use of an operation", base::user_err_id);
        }
    }
}

// Pops the mode character that a closing operator expects.
void pop_mode(char expected) {
    if (fhstack.tpmosk < 1 || mosk_at(fhrwov2_name, fhstack.tpmosk) != expected) {
        compiler_stop(fhrwov2_name, "E-Expect s/e/p/x/n on MOSK");
    }
    fhstack.tpmosk -= 1;
}

// The checks after the statement's end operator.
void end_of_statement(compile_call& c) {
    if (fhstack.tpopsk != 0 || c.r.nquant != c.neall || c.nxtpos != c.a.rdend + 1 || fhstack.tpvtsk != 1) {
        base::say("TPOPSK=" + base::format_int(fhstack.tpopsk, "I0") + ", TPVTSK=" + base::format_int(fhstack.tpvtsk, "I0"));
        base::say("NEALL=" + base::format_int(c.neall, "I0") + ", NQUANT=" + base::format_int(c.r.nquant, "I0"));
        base::say("NXTPOS=" + base::format_int(c.nxtpos, "I0") + ", RDEND=" + base::format_int(c.a.rdend, "I0"));
        compiler_stop(fhrwov2_name, "E-problem at EEQ");
    }
    c.r.anxend = c.r.anxst + c.leqexp - 1;
    c.ended = true;
    if (!c.a.findaritherrorexp && fhjwim.tpfskfhrwof != 0) {
        base::say("\\n  tpfskFHRWOF=" + base::format_int(fhjwim.tpfskfhrwof, "I0"));
        compiler_stop(fhrwov2_name, "E-Expect tpfskFHRWOF=0 at end of FHRWOV2");
    }
}

}  // namespace

void state_operator(compile_call& c) {
    std::string& errmes = *c.errmes;
    if (c.tk.tktp != "op") compiler_stop(fhrwov2_name, "E-Expected OP in state 2");
    const std::string tkop(base::trim_right(c.tk.tkop));
    if (c.pstate == 27 && tkop != "ECOND") compiler_stop(fhrwov2_name, "E-Expect ECOND");
    if ((c.a.isbs || c.a.isfm || c.a.isud) && c.assnxt) {
        if (tkop != ":=") compiler_stop(fhrwov2_name, "E-Expected :=");
        c.assnxt = false;
    }

    std::string topop;
    if (!reduce(c, tkop, topop)) return;

    auto close = [&] { fhrwoe(topop, tkop, 0, c.cells(), c.stpos, c.nxtpos, c.r.anxst, false, c.a.useintvt, errmes); };
    if (tkop == ")") {
        close();
        c.state = 2;
    } else if (tkop == "EALL") {
        if (!c.finexp) c.leqexp = fhstack.tpvesk - c.a.veskip;
        c.neall += 1;
        close();
        c.finexp = true;
        c.state = 2;
    } else if (tkop == "EEQ" || tkop == "EFM" || tkop == "EUD" || tkop == "EBS") {
        if (!c.finexp) c.leqexp = fhstack.tpvesk - c.a.veskip;
        close();
        end_of_statement(c);
    } else if (tkop == "ECE") {
        close();
        if (fhstack.tpmosk < 1) compiler_stop(fhrwov2_name, "E-Expect s/e/p/x/n on MOSK");
        const char mode = mosk_at(fhrwov2_name, fhstack.tpmosk);
        if (mode != 'e' && mode != 'E') compiler_stop(fhrwov2_name, "E-Expect s/e/p/x/n on MOSK");
        fhstack.tpmosk -= 1;
        c.state = 2;
    } else if (tkop == "ECOND") {
        close();
        if (fhstack.tpmosk < 2) compiler_stop(fhrwov2_name, "E-TPMOSK too small at ECOND");
        const char top = mosk_at(fhrwov2_name, fhstack.tpmosk);
        const char below = mosk_at(fhrwov2_name, fhstack.tpmosk - 1);
        if (top == 'c' && below == 'a') {
            fhstack.tpmosk -= 2;
            c.state = 0;
        } else if (top == 'c' && std::string_view("spxneE").find(below) != std::string_view::npos && below != '\0') {
            fhstack.tpmosk -= 1;
            c.state = 1;
        } else {
            compiler_stop(fhrwov2_name, "E-Expect 'c' and 's/a/e' on MOSK");
        }
    } else if (tkop == "EFARG") {
        close();
        c.state = 8;
    } else if (tkop == "EMAXS" || tkop == "EMINS" || tkop == "EPROD") {
        close();
        pop_mode(tkop == "EMAXS" ? 'x' : (tkop == "EMINS" ? 'n' : 'p'));
        c.state = 2;
    } else if (tkop == "ESUM") {
        const bool vsum = topop == "VSUM";
        if (vsum) c.nvsum -= 1;
        close();
        pop_mode('s');
        if (vsum) c.localtpinsk -= 1;
        c.state = 2;
    } else {
        push_operator(c, tkop);
        c.state = 1;
    }
}

}  // namespace extra_statements::compiler_detail
