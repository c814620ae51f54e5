// State 1 of the expression compiler, where an operand must come: a prefix
// operator opens a construct, an operand token becomes a value, a function
// token starts a call, an index expression starts an IN test; with the
// states of the IN test (26, 27) and of a function call (6 to 8), where the
// search mode counts the closes of the searched function.
#include <span>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/format.h"
#include "base/output.h"
#include "extra_statements/compiler/compiler_internal.h"
#include "extra_statements/compiler/compiler_support.h"
#include "extra_statements/compiler/function_calls.h"
#include "extra_statements/compiler/function_stacks.h"
#include "extra_statements/compiler/stacks.h"
#include "extra_statements/compiler/token_cells.h"

namespace extra_statements::compiler_detail {

namespace {

// The mode character a prefix operator pushes; '\0' for none, '?' for an
// operator that may not open an operand.
char prefix_mode(std::string_view op) {
    if (op == "(" || op == "NOT" || op == "RN" || op == "RP" || op == "VN" || op == "VP") return '\0';
    if (op == "RSUM" || op == "VSUM") return 's';
    if (op == "RPROD") return 'p';
    if (op == "MAXS") return 'x';
    if (op == "MINS") return 'n';
    if (op == "BCE") return 'e';
    return '?';
}

std::string set_name_shown(const model_names& names, int setno) {
    if (setno < 1 || setno > names.mmnst || setno > static_cast<int>(names.stnam.size())) return std::string();
    return std::string(base::trim_right(names.stnam[static_cast<std::size_t>(setno - 1)]));
}

// A VSUM over an index that an enclosing quantifier or sum already uses.
void refuse_repeated_vsum_index(compile_call& c, int inpos, int found) {
    auto num = [](int v) { return base::format_int(v, "I0"); };
    base::say("\\n INSKIP=" + num(c.a.inskip) + ", TKINDN=" + num(c.tk.tkindn));
    base::say("TKSETN=" + num(c.tk.tksetn) + ", NVSUM=" + num(c.nvsum));
    base::say("NQUANT=" + num(c.r.nquant) + ", POS=" + num(found));
    base::say("INPOS=" + num(inpos));
    for (int i = 1; i <= inpos - 1 && i <= fhstack.innisk.size(); ++i) {
        const int setno = fhstack.stnisk(i);
        base::say("INNISK(" + num(i) + ")=" + num(fhstack.innisk(i)));
        base::say("STNISK(" + num(i) + ")=" + num(setno) + " \"" + set_name_shown(*c.a.names, setno) + "\"");
    }
    compiler_stop(fhrwov2_name, "E-VSUM Index TKINDN is already on index stack");
}

// A prefix operator: pushed with its cells and, for a construct over an
// index, its mode character and index entry.
void prefix_operator(compile_call& c) {
    std::string& errmes = *c.errmes;
    const std::string op(base::trim_right(c.tk.tkop));
    const char mode = prefix_mode(op);
    if (mode == '?') {
        compiler_stop(fhrwov2_name, "E-Invalid operator for state 1: " + base::pad_to(c.tk.tkop, llopsk),
                      base::user_err_id);
    }
    push_operator(c, op);
    c.state = 1;
    if (mode != '\0') {
        push_mode_entry(mode, errmes);
        if (c.tk.tkcond) c.state = 16;
    }
    if (op == "VSUM") {
        c.nvsum += 1;
        const int inpos = c.r.nquant + c.a.inskip + c.nvsum;
        for (int i = c.a.inskip + 1; i <= inpos - 1; ++i) {
            if (stack_entry(fhstack.innisk, i, fhrwov2_name, "INNISK") == c.tk.tkindn) {
                refuse_repeated_vsum_index(c, inpos, i);
            }
        }
        c.localtpinsk += 1;
        insk_room(c.localtpinsk, errmes);
        stack_entry(fhstack.innisk, c.localtpinsk, fhrwov2_name, "INNISK") = c.tk.tkindn;
        stack_entry(fhstack.stnisk, c.localtpinsk, fhrwov2_name, "STNISK") = c.tk.tksetn;
    }
}

// The value type of an operand token.
char operand_type(compile_call& c) {
    const std::string& tktp = c.tk.tktp;
    if (tktp == "rv") {
        if (!c.a.useintvt) return 'r';
        const int n = c.tk.tkint;
        const bool integer = n >= 1 && n <= static_cast<int>(c.a.cstp.size()) &&
                             c.a.cstp[static_cast<std::size_t>(n - 1)] == 'i';
        return integer ? 'i' : 'r';
    }
    if (tktp == "$p") return c.a.useintvt ? 'i' : 'r';
    if (tktp == "rc") {
        return leading_text(c.tk.chr, c.tk.lchar).find('.') == std::string_view::npos ? 'i' : 'r';
    }
    // "vv": a kept variable is a variable term in an equation or submatrix,
    // a real value elsewhere; an omitted one is a zero.
    const int v = c.tk.tkint;
    const char keep = (v >= 1 && v <= static_cast<int>(c.a.vkeep.size())) ? c.a.vkeep[static_cast<std::size_t>(v - 1)]
                                                                         : 'k';
    if (keep == 'k') return (c.a.iseq || c.a.issm) ? 'v' : 'r';
    if (keep == 'o') {
        if (c.a.iseq) return 'z';
        if (c.a.isbs || c.a.isud) return '0';
        compiler_stop(fhrwov2_name, "E-Omitted variable not expected in this kind of statement");
    }
    compiler_stop(fhrwov2_name, "E-unexpected keep character:" + shown_char(keep));
}

// An operand token: a value of one token.
void operand(compile_call& c) {
    const char vt = operand_type(c);
    if (vt == 'z' || vt == '0') {
        push_value_entry(vt, 0, 't', *c.errmes);
    } else {
        push_value_entry(vt, c.nxtpos - c.stpos, 't', *c.errmes);
        copy_token_cells(c);
    }
    if ((c.a.isbs || c.a.isfm || c.a.isud) && c.lhsnxt) {
        c.lhsnxt = false;
        c.assnxt = true;
    }
    c.state = 2;
}

// A function token: the name goes on the compiler function stack in the
// search mode; RAS_MATRIX ends the statement uncompiled.
void function_token(compile_call& c) {
    std::string& errmes = *c.errmes;
    const std::string name = base::pad_to(leading_text(c.tk.chr, c.tk.lchar), llfnsk);
    if (c.a.findaritherrorexp) {
        if (fhjwim.tpfsk >= fhjwim.mmfsk) fhafsk("d", 2 * fhjwim.tpfsk + 2, fhjwim.tpfsk + 1, errmes);
        fhjwim.tpfsk += 1;
        stack_entry(fhjwim.fnsk, fhjwim.tpfsk, fhrwov2_name, "FNSK") = name;
    }
    if (base::trim_right(name) == "RAS_MATRIX") {
        const int count = c.a.rdend - c.a.rdst + 1;
        vesk_room(c.a.veskip + count, errmes);
        for (int k = 0; k < count; ++k) {
            vesk_at(fhrwov2_name, c.a.veskip + 1 + k) =
                token_cell(0, c.input_dim(), c.cells(), c.a.rdst + k, fhrwov2_name, errmes);
        }
        fhstack.tpvesk = c.a.veskip + 1 + c.a.rdend - c.a.rdst;
        c.r.anxend = fhstack.tpvesk;
        c.ended = true;
        return;
    }
    fhrwof(c.state, c.tk.tktp, c.tk.tkop, c.tk.chr, c.tk.lchar, false, c.a.useintvt, errmes);
}

// An index expression: the start of an IN test, allowed only as the
// condition of a conditional expression.
void index_expression(compile_call& c) {
    const bool allowed =
        c.pstate == 16 && fhstack.tpmosk >= 2 && mosk_at(fhrwov2_name, fhstack.tpmosk - 1) == 'e';
    if (!allowed) compiler_stop(fhrwov2_name, "E-IE not allowed here");
    c.iestart = fhstack.tpvesk + 1;
    copy_token_cells(c);
    if (c.tk.args.isinel[0] != 'i') compiler_stop(fhrwov2_name, "E-Expect index here");
    c.iins_indexno = c.tk.args.ieint[0];
    c.state = 26;
}

}  // namespace

void state_operand(compile_call& c) {
    const std::string& tktp = c.tk.tktp;
    if (c.lhsnxt) {
        if ((c.a.isfm || c.a.isud) && tktp != "rv") compiler_stop(fhrwov2_name, "E-Expected LHS of update/formula");
        if (c.a.isbs && tktp != "vv") compiler_stop(fhrwov2_name, "E-Expected LHS of backsolve");
    }
    if (tktp == "op") {
        prefix_operator(c);
    } else if (tktp == "rv" || tktp == "vv" || tktp == "rc" || tktp == "$p") {
        operand(c);
    } else if (tktp == "fn") {
        function_token(c);
    } else if (tktp == "ie") {
        index_expression(c);
    } else {
        compiler_stop(fhrwov2_name, "E-Invalid token type", base::user_err_id);
    }
}

void state_in(compile_call& c) {
    if (c.tk.tktp != "op" || base::trim_right(c.tk.tkop) != "IN") compiler_stop(fhrwov2_name, "E-Expected IN");
    copy_token_cells(c);
    if (fhstack.tpmosk < 2) compiler_stop(fhrwov2_name, "E-Unexpected TPMOSK");
    char& below = mosk_at(fhrwov2_name, fhstack.tpmosk - 1);
    if (below != 'e') compiler_stop(fhrwov2_name, "E-Expect e on MOSK");
    below = 'E';
    c.state = 27;
}

void state_in_set(compile_call& c) {
    if (c.tk.tktp != "st") compiler_stop(fhrwov2_name, "E-Expected set");
    copy_token_cells(c);
    push_value_entry('l', fhstack.tpvesk - c.iestart + 1, 's', *c.errmes);
    c.state = 2;
}

void state_function(compile_call& c) {
    if (c.a.findaritherrorexp && c.state == 8 && c.tk.tktp == "op" && base::trim_right(c.tk.tkop) == ")") {
        if (fhjwim.tpfsk < 1) compiler_stop(fhrwov2_name, "E-Expect TPFSK>=1");
        const std::string thisfunction(base::trim_right(stack_entry(fhjwim.fnsk, fhjwim.tpfsk, fhrwov2_name, "FNSK")));
        fhjwim.tpfsk -= 1;
        static constexpr std::string_view counted_names[searched_operations] = {
            "", "", "SQRT", "LOGE", "LOG10", "LOGNORMAL", "CUMLOGNORMAL"};
        const std::string_view wanted = counted_names[static_cast<std::size_t>(c.a.searched)];
        if (!wanted.empty() && thisfunction == wanted && count_occurrence(c, c.a.searched, false)) return;
    }
    fhrwof(c.state, c.tk.tktp, c.tk.tkop, c.tk.chr, c.tk.lchar, false, c.a.useintvt, *c.errmes);
}

}  // namespace extra_statements::compiler_detail
