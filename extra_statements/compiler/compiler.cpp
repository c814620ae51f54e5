// fhrwov2: the entry of the expression compiler, the kinds of statement, the
// main loop over the tokens and its states before the statement's body
// (the begin operator, the ALL quantifiers, the conditions that follow an
// operator), and the count of the searched operations.
#include "extra_statements/compiler/compiler.h"

#include <span>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/output.h"
#include "extra_statements/compiler/compiler_internal.h"
#include "extra_statements/compiler/compiler_support.h"
#include "extra_statements/compiler/function_stacks.h"
#include "extra_statements/compiler/precedence.h"
#include "extra_statements/compiler/stacks.h"
#include "extra_statements/compiler/token_cells.h"
#include "extra_statements/compiler/token_readers.h"
#include "model_tables/statement_table.h"

namespace extra_statements {

namespace compiler_detail {

// Leaves the new entry on top of the operator stack with its name padded to llopsk. fhpsop is
// given the token's range stpos up to nxtpos, so the call belongs in the pass that read the
// operator, before either position moves.
void push_operator(compile_call& c, std::string_view name) {
    const int top = fhstack.tpopsk + 1;
    // Room is secured before tpopsk moves and before the name is written, so the write at top
    // lands inside the stack.
    opsk_room(top, *c.errmes);
    fhstack.tpopsk = top;
    opsk_at(fhrwov2_name, top) = base::pad_to(base::trim_right(name), llopsk);
    fhpsop(0, c.input_dim(), c.cells(), c.stpos, c.nxtpos, *c.errmes);
}

// The token covers stpos up to but not including nxtpos: with stpos 5 and nxtpos 8, cells 5, 6 and
// 7 land at tpvesk + 1 to tpvesk + 3 and tpvesk rises by 3. The source is the copy in c.input,
// since vesk itself may already hold compiled values there. No value entry or length is recorded
// here.
void copy_token_cells(compile_call& c) {
    const int n = c.nxtpos - c.stpos;
    vesk_room(fhstack.tpvesk + n, *c.errmes);
    for (int k = 0; k < n; ++k) {
        vesk_at(fhrwov2_name, fhstack.tpvesk + 1 + k) =
            token_cell(0, c.input_dim(), c.cells(), c.stpos + k, fhrwov2_name, *c.errmes);
    }
    fhstack.tpvesk += n;
}

// Has to be called while the operands are still on top of the value stack, because their lengths
// and end are read from there. With a wanted number of 2, the first call raises the count to 1 and
// returns false, the second returns true.
bool count_occurrence(compile_call& c, searched_operation op, bool two_operands) {
    if (!c.a.findaritherrorexp || c.a.searched != op) return false;
    const std::size_t k = static_cast<std::size_t>(op);
    c.counted[k] += 1;
    if (c.counted[k] != c.a.wanted[k]) return false;
    c.r.errorfound = true;
    c.r.errorexpend = fhstack.tpvesk;
    // With errorexpend 20 and lengths 3 (left) and 4 (right), the right operand fills cells 17 to
    // 20 and a left operand directly below it fills 14 to 16.
    c.r.lenerrorexp2 = velsk_at(fhrwov2_name, fhstack.tpvtsk);
    c.r.lenerrorexp1 = two_operands ? velsk_at(fhrwov2_name, fhstack.tpvtsk - 1) : 0;
    // The main loop tests this flag between tokens, so the handler that called still has to return
    // by itself when it gets true.
    c.ended = true;
    return true;
}

namespace {

// State -1: the begin operator of the statement's kind.
void state_begin(compile_call& c) {
    if (c.tk.tktp != "op") compiler_stop(fhrwov2_name, "E-BEQ operator expected", base::user_err_id);
    const std::string op(base::trim_right(c.tk.tkop));
    const bool ok = ((c.a.iseq || c.a.isbs || c.a.issm) && op == "BEQ") || (c.a.isud && op == "BUD") ||
                    (c.a.isfm && op == "BFM");
    if (!ok) compiler_stop(fhrwov2_name, "E-Begin operator expected. TKOP=" + base::pad_to(c.tk.tkop, llopsk));
    push_operator(c, op);
    c.finexp = false;
    c.neall = 0;
    c.nvsum = 0;
    c.r.nquant = 0;
    // enter set tpvesk to veskip, so the first cell written for the body is the one after it.
    c.r.anxst = c.a.veskip + 1;
    c.state = 0;
}

// State 0: the ALL quantifiers; anything else begins the statement's body.
void state_quantifiers(compile_call& c) {
    // The state stays 0 after an ALL without a condition, so several quantifiers may follow one
    // another.
    if (c.tk.tktp == "op" && base::trim_right(c.tk.tkop) == "ALL") {
        if (c.tk.tkcond && (c.a.iseq || c.a.isbs || c.a.issm)) {
            compiler_stop(fhrwov2_name, "E-ALL condition not allowed in eq/bs");
        }
        push_operator(c, "ALL");
        c.r.nquant += 1;
        // Entries up to inskip belong to enclosing statements and are kept. With inskip 1, the
        // first ALL takes entry 2 and the second entry 3.
        c.localtpinsk = c.a.inskip + c.r.nquant;
        insk_room(c.localtpinsk, *c.errmes);
        stack_entry(fhstack.innisk, c.localtpinsk, fhrwov2_name, "INNISK") = c.tk.tkindn;
        stack_entry(fhstack.stnisk, c.localtpinsk, fhrwov2_name, "STNISK") = c.tk.tksetn;
        if (c.tk.tkcond) {
            // The 'a' entry goes on before state 16 runs, so it lies beneath the 'c' entry that
            // state_condition pushes.
            push_mode_entry('a', *c.errmes);
            c.state = 16;
        }
        return;
    }
    // The token is given back: with stpos 7 and nxtpos 9, nxtpos returns to 7 and the next pass
    // reads the same token as an operand. The change to state 1 below is what keeps this from
    // repeating without end.
    c.nxtpos = c.stpos;
    c.lhsnxt = c.a.isbs || c.a.isfm || c.a.isud;
    c.state = 1;
}

// State 16: the condition that an operator announced.
void state_condition(compile_call& c) {
    if (c.tk.tktp != "op" || base::trim_right(c.tk.tkop) != "BCOND") compiler_stop(fhrwov2_name, "E-Expected BCOND");
    push_operator(c, "BCOND");
    push_mode_entry('c', *c.errmes);
    // On the next pass pstate is then 16, which tells state 1 that its token directly follows
    // BCOND.
    c.state = 1;
}

// Sets up, once, a stack group the search mode needs.
template <class Grow>
void set_up_group(bool allocated, Grow grow, std::string& errmes) {
    if (!allocated) grow("p", 10000, 10000, errmes);
}

// The entry's checks and set-up.
void enter(compile_call& c, std::string_view igtype, std::string_view checkfixaction, int igno,
           std::string_view aritherrortype) {
    // Expects the caller to have filled the plain fields of c.a; the caller and kind flags and the
    // searched operation are derived here.
    call_arguments& a = c.a;
    std::string& errmes = *c.errmes;
    a.ismyrax = base::trim_right(a.caller) == "myrax";
    a.iskyjw = base::trim_right(a.caller) == "kyjw";
    if (!a.ismyrax && !a.iskyjw) compiler_stop(fhrwov2_name, "E-unexpected caller: " + a.caller);
    if (a.checkargsareasexpected && !a.ismyrax) {
        compiler_stop(fhrwov2_name, "E-Expect IsMYRAX true when CheckForNewMFActions is true");
    }
    // Together with the test above, this stops every call that asks for the argument checks, so
    // the flag is false from here on.
    if (a.checkargsareasexpected) {
        compiler_stop(fhrwov2_name, "E-The model compiler's argument checks are not part of this program");
    }
    const std::string_view action = base::trim_right(checkfixaction);
    if (action == "check") {
        // This flag lives in the shared fhrw module and keeps its value after the call.
        fhrw.arefixing = false;
    } else if (action == "fix") {
        fhrw.arefixing = true;
    } else {
        compiler_stop(fhrwov2_name, "E-Unexpected CheckFixACTION:" + std::string(checkfixaction));
    }
    c.r.errorexpend = c.r.lenerrorexp1 = c.r.lenerrorexp2 = 0;
    if (a.findaritherrorexp) {
        bool known = false;
        for (int k = 0; k < searched_operations; ++k) {
            if (base::trim_right(aritherrortype) == searched_operation_codes[static_cast<std::size_t>(k)]) {
                // The index in the code table becomes the enum value, so both must keep the same
                // order: "loge" is found at index 3, which is op_loge.
                a.searched = static_cast<searched_operation>(k);
                known = true;
            }
        }
        if (!known) compiler_stop(fhrwov2_name, "E-Unexpected ArithErrorType: " + std::string(aritherrortype));
        c.r.errorfound = false;
        // A group that is already allocated is left as it is, so repeated searches reuse the first
        // allocation. Outside the search mode this step is skipped.
        set_up_group(fhstack.opsk.allocated(), fhaopk, errmes);
        set_up_group(fhstack.vtsk.allocated(), fhavtk, errmes);
        set_up_group(fhstack.mosk.allocated(), fhamok, errmes);
        set_up_group(fhstack.innisk.allocated(), fhaink, errmes);
        set_up_group(fhstack.oesk.allocated(), fhaoek, errmes);
        set_up_group(fhjwim.fnsk.allocated(), fhafsk, errmes);
        fhjwim.tpfsk = 0;
    }
    fhjwim.tpfskfhrwof = 0;
    if (!fhjwim.fnnaskfhrwof.allocated()) fhafskfhrwof("p", 100, 100, errmes);
    fhstack.tpncsk = 0;
    c.localtpinsk = a.inskip;
    (void)igno;  // the post-simulation subsets matter only to the argument checks

    // "eq" is recognised for myrax alone, "bs" and "sm" for kyjw alone. An unknown kind from kyjw
    // leaves all the flags false, and state_begin then accepts no begin operator.
    const std::string_view kind = base::trim_right(igtype);
    if (a.ismyrax) {
        a.iseq = kind == "eq";
        a.isud = kind == "ud";
        a.isfm = kind == "fm";
        if (!a.iseq && !a.isud && !a.isfm) compiler_stop(fhrwov2_name, "E-Unexpected type:" + std::string(igtype));
    } else {
        a.isud = kind == "ud";
        a.isfm = kind == "fm";
        a.isbs = kind == "bs";
        a.issm = kind == "sm";
    }

    // The statement's cells, kept apart from the values written over them.
    if (a.rdst < 1 || a.rdend < a.rdst - 1) compiler_stop(fhrwov2_name, "E-Unexpected token positions");
    // An empty range, with rdend equal to rdst - 1, passes the check above. The copy loop then
    // does nothing and compile stops on its first pass, because stpos is already beyond rdend.
    if (a.rdunit == 0 && a.rdend > fhstack.vesk.size()) compiler_stop(fhrwov2_name, "E-Unexpected token positions");
    // The copy must precede any compiled output. With rdst 1 and veskip 1, the first value cell is
    // written at vesk position 2, on top of the statement's second cell.
    c.input.assign(static_cast<std::size_t>(a.rdend), std::string(llcell, ' '));
    for (int p = a.rdst; p <= a.rdend; ++p) {
        c.input[static_cast<std::size_t>(p - 1)] =
            a.rdunit == 0 ? vesk_at(fhrwov2_name, p)
                          : token_cell(a.rdunit, a.rdend, std::span<const std::string>(), p, fhrwov2_name, errmes);
    }
    if (a.veskip < 0) compiler_stop(fhrwov2_name, "E-Unexpected token positions");
    vesk_room(a.veskip, errmes);

    c.state = -1;
    c.lhsnxt = c.assnxt = false;
    fhstack.tpvesk = a.veskip;
    // These stacks start empty, so entries left by an earlier call are dropped; just vesk and the
    // index stack keep a reserved lower part.
    fhstack.tpvtsk = fhstack.tpopsk = fhstack.tpoesk = fhstack.tpmosk = 0;
    c.nxtpos = a.rdst;
}

}  // namespace

// Needs enter to have run. The handler of the current state chooses the next state, and the loop
// goes on until one of them sets ended.
void compile(compile_call& c) {
    // Every pass of the loop reads a token of at least one cell, except the
    // one that gives the first token of the body back; so the loop ends.
    // pstate is the state in which the previous token was handled: an IN
    // test must follow "BCOND" (state 16), "ECOND" must follow the IN test's
    // set (state 27).
    int handled_in = c.state;
    while (!c.ended) {
        // c.state already holds the state for the coming token, so the previous one has to be
        // carried in handled_in.
        c.pstate = handled_in;
        handled_in = c.state;
        c.stpos = c.nxtpos;
        if (c.stpos > c.a.rdend) compiler_stop(fhrwov2_name, "E-Statement ends before its end operator");
        c.tk.tknvie = 1;  // an index expression is read as one argument
        // Unit 0 is passed even when the statement came from a token file, because enter has
        // already brought its cells into c.input.
        fhnxt3(c.a.caller, 0, c.input_dim(), c.cells(), c.stpos, c.a.rdend, c.nxtpos, c.tk.tktp, c.tk.tkint,
               c.tk.tkop, c.tk.tkindn, c.tk.tksetn, c.tk.tkcond, c.tk.tknvie, c.tk.args, c.tk.chr, c.tk.lchar,
               *c.a.names, *c.errmes);
        if (c.nxtpos <= c.stpos) compiler_stop(fhrwov2_name, "E-Unexpected token positions");
        // Handlers therefore meet "rc" just when useintvt is set; otherwise such a token is
        // treated as "rv".
        if (c.tk.tktp == "rc" && !c.a.useintvt) c.tk.tktp = "rv";

        switch (c.state) {
            case -1: state_begin(c); break;
            case 0: state_quantifiers(c); break;
            case 1: state_operand(c); break;
            case 2: state_operator(c); break;
            case 6:
            case 7:
            case 8: state_function(c); break;
            case 16: state_condition(c); break;
            case 26: state_in(c); break;
            case 27: state_in_set(c); break;
            default: compiler_stop(fhrwov2_name, "E-Unexpected state");
        }
    }
}

}  // namespace compiler_detail

// The outputs are assigned after compile returns, so a stop thrown on the way leaves them as the
// caller had them, while the shared stacks may already have changed.
void fhrwov2(std::string_view caller, int igno, std::string_view igtype, int rdunit, bool checkargsareasexpected,
             std::string_view checkfixaction, int rdst, int rdend, int nvar, std::span<const char> vkeep, bool dzfat,
             bool& isdvbz, int veskip, int& anxst, int& anxend, int inskip, int& nquant, const model_names& names,
             std::span<const char> cstp, bool useintvt, bool findaritherrorexp, std::string_view aritherrortype,
             int errordivno, int errorpowerno, int errorlog10no, int errorlogeno, int errorsqrtno,
             int errorlognormalno, int errorcumlognormalno, bool& errorfound, int& errorexpend, int& lenerrorexp1,
             int& lenerrorexp2, std::string& errmes) {
    using namespace compiler_detail;
    BRANTEL_CALLINFO("FHRWOV2");
    (void)nvar;
    compile_call c;
    c.errmes = &errmes;
    c.a.caller = std::string(base::trim_right(caller));
    c.a.rdunit = rdunit;
    c.a.checkargsareasexpected = checkargsareasexpected;
    c.a.rdst = rdst;
    c.a.rdend = rdend;
    c.a.vkeep = vkeep;
    c.a.dzfat = dzfat;
    c.a.veskip = veskip;
    c.a.inskip = inskip;
    c.a.names = &names;
    c.a.cstp = cstp;
    c.a.useintvt = useintvt;
    c.a.findaritherrorexp = findaritherrorexp;
    // The order is that of searched_operation, which differs from the parameter order: the square
    // root comes before the logarithms here. count_occurrence indexes this array by the enum.
    c.a.wanted = {errordivno, errorpowerno, errorsqrtno, errorlogeno, errorlog10no, errorlognormalno,
                  errorcumlognormalno};
    // Outside the search mode enter does not reset this, so the caller's value is carried in and
    // handed back unchanged.
    c.r.errorfound = errorfound;
    enter(c, igtype, checkfixaction, igno, aritherrortype);
    compile(c);

    isdvbz = c.r.isdvbz;
    anxst = c.r.anxst;
    anxend = c.r.anxend;
    nquant = c.r.nquant;
    errorfound = c.r.errorfound;
    errorexpend = c.r.errorexpend;
    lenerrorexp1 = c.r.lenerrorexp1;
    lenerrorexp2 = c.r.lenerrorexp2;
}

std::array<int, searched_operations> count_searched_operations(std::span<const std::string> cells,
                                                                std::string_view igtype, const model_names& names,
                                                                std::span<const char> cstp, std::string& errmes) {
    std::array<int, searched_operations> counts{};
    const int n = static_cast<int>(cells.size());
    const std::vector<char> vkeep(static_cast<std::size_t>(names.mmnvc > 0 ? names.mmnvc : 0), 'k');
    // One compilation counts a single operation, as count_occurrence ignores the others, so the
    // statement is compiled once per operation.
    for (int k = 0; k < searched_operations; ++k) {
        // The cells at the bottom of the value-token stack, as the report
        // puts them there.
        if (!fhstack.vesk.allocated()) fhavek("p", 10 * n, 10 * n, errmes);
        vesk_room(n, errmes);
        // The cells are put back on each pass because the previous compilation wrote its values
        // over them from position 2 up.
        for (int p = 1; p <= n; ++p) vesk_at("FHRWOV2", p) = cells[static_cast<std::size_t>(p - 1)];
        // An occurrence number of 0 is never met: the whole statement is
        // compiled and counted.
        compiler_detail::compile_call c;
        c.errmes = &errmes;
        c.a.caller = "kyjw";
        c.a.rdst = 1;
        c.a.rdend = n;
        c.a.vkeep = vkeep;
        c.a.veskip = 1;
        c.a.inskip = 1;
        c.a.names = &names;
        c.a.cstp = cstp;
        c.a.findaritherrorexp = true;
        const std::string_view kind = base::trim_right(igtype);
        // These four kinds are compiled as "fm", so their cells must begin with BFM. Other kinds
        // go through unchanged.
        const bool table_kind = kind == "as" || kind == "br" || kind == "cy" || kind == "st";
        compiler_detail::enter(c, table_kind ? "fm" : igtype, "check", 0,
                               searched_operation_codes[static_cast<std::size_t>(k)]);
        compiler_detail::compile(c);
        counts[static_cast<std::size_t>(k)] = c.counted[static_cast<std::size_t>(k)];
    }
    return counts;
}

}  // namespace extra_statements
