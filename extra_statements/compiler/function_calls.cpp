// fhrwof: the function-call emitter.
#include <span>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/output.h"
#include "extra_statements/compiler/compiler_support.h"
#include "extra_statements/compiler/function_calls.h"
#include "extra_statements/compiler/function_stacks.h"
#include "extra_statements/compiler/stacks.h"
#include "extra_statements/compiler/token_cells.h"
#include "extra_statements/compiler/token_readers.h"

namespace extra_statements {

namespace {

// Builds the cells of a function call on the value stack, one token per call of fhrwof, steered by
// the state variable. State 1 takes the name, 6 the opening parenthesis, 7 the BFARG that opens an
// argument, and 8 the comma or closing parenthesis after it; a finished call leaves state 2.
// Between 7 and 8 the argument is built as a value of its own on top of the call's entry, then
// merged into it. A parallel function stack in fhjwim holds one entry per open call, so calls can
// nest.
constexpr std::string_view fhrwof_name = "FHRWOF";

// Writes one token at the top of the value-token stack and returns its cells.
int write_on_vesk(std::string_view tktp, std::string_view text, std::string& errmes) {
    // The cells go just above the top, but tpvesk does not move: the caller must add the returned
    // count to it and to the length of the value they belong to.
    int nrec = 0;
    fhttk(0, fhstack.mmvesk, "MMVESK", std::span<std::string>(fhstack.vesk.values()), fhstack.tpvesk + 1, tktp, 0,
          text, nrec, errmes);
    return nrec;
}

// With integer value types: the type of the closed call or of the call so
// far, and the name of its integer variant where one is due.
void integer_typing(std::string_view tkop, char argument_type, std::string& errmes) {
    const int call = fhstack.tpvtsk;
    // Finds the call's first cell from its length: a top of 20 and a length of 6 give 15. This
    // holds only once the argument and its operator are merged, so fhrwof updates the stacks
    // before calling here.
    const int first = fhstack.tpvesk - velsk_at(fhrwof_name, call) + 1;
    std::string tktp, name_op, name(24, ' ');
    int nxtpos = 0, tkint = 0, tkos = 0, lchar = 0;
    fhnxpt(0, fhstack.mmvesk, std::span<const std::string>(fhstack.vesk.values()), first, fhstack.tpvesk, nxtpos,
           tktp, tkint, name_op, tkos, name, lchar, errmes);
    if (tktp != "fn") compiler_stop(fhrwof_name, "E-Expect \"fn\" but found: " + tktp);
    const int f = fhjwim.tpfskfhrwof;
    std::string& stacked = stack_entry(fhjwim.fnskfhrwof, f, fhrwof_name, "FNSKFHRWOF");
    const std::string func = base::pad_to(leading_text(name, lchar), 12);
    // The name in the cells and the one on the function stack must agree, otherwise the two stacks
    // are out of step and the type would go to the wrong call. Both are padded to 12 so that
    // trailing blanks do not matter.
    if (!base::equal_ignore_case(func, base::pad_to(stacked, 12))) {
        base::say("\\n   FUNC=\"" + func + "\", FUNC2=\"" + stacked + "\", tpfskFHRWOF=" + base::format_int(f, "I0"));
        compiler_stop(fhrwof_name, "E-FUNC and FUNC2 should be the same");
    }
    const std::string fname(base::trim_right(func));
    std::string new_name;
    char& vt = vtsk_at(fhrwof_name, call);
    if (tkop == ")") {
        // A closed call is real unless a case below says otherwise. ABS takes the type of its
        // argument and becomes IAB when that is an integer.
        vt = 'r';
        if (fname == "ROUND" || fname == "TRUNC0" || fname == "TRUNCB") vt = 'i';
        if (fname == "ABS") {
            vt = argument_type;
            if (argument_type == 'i') new_name = "IAB";
        }
    }
    // Runs at each comma as well as at the end, because the result is an integer only if all
    // arguments are. Argument types i, r, i give the running types i, r, r, so the call stays real
    // and keeps its name.
    if (fname == "MAX" || fname == "MIN") {
        int& count = stack_entry(fhjwim.fnnaskfhrwof, f, fhrwof_name, "FNNASKFHRWOF");
        char& sofar = stack_entry(fhjwim.fnvtskfhrwof, f, fhrwof_name, "FNVTSKFHRWOF");
        count += 1;
        sofar = count == 1 ? argument_type : ((sofar == 'i' && argument_type == 'i') ? 'i' : 'r');
        vt = sofar;
        // The third letter tells the two apart: MAX becomes IMX and MIN becomes IMN.
        if (tkop == ")" && sofar == 'i') new_name = std::string("IM") + fname[2];
    }
    if (!new_name.empty()) {
        int nrec = 0;
        fhttk(0, fhstack.mmvesk, "MMVESK", std::span<std::string>(fhstack.vesk.values()), first, "fn", 0, new_name,
              nrec, errmes);
        // The new name overwrites the old one in place, so it must fill exactly one cell; a longer
        // token would run into the "(" behind it.
        if (nrec != 1) compiler_stop(fhrwof_name, "E-Expect NREC=1");
    }
}

}  // namespace

void fhrwof(int& state, std::string_view tktp, std::string_view tkop_in, std::string_view chr, int lchar,
            bool useisk, bool useintvt, std::string& errmes) {
    BRANTEL_CALLINFO("FHRWOF");
    const std::string tkop(base::trim_right(tkop_in));
    if (useisk) compiler_stop(fhrwof_name, "E-The index mode of the model compiler is not part of this program");

    if (state == 1) {
        // Open the call: the name on the value stack and on the function stack.
        if (tktp != "fn") compiler_stop(fhrwof_name, "E-Expected function");
        const std::string_view name = leading_text(chr, lchar);
        const int nrec = write_on_vesk("fn", name, errmes);
        fhstack.tpvesk += nrec;
        push_value_entry('f', nrec, ' ', errmes);
        state = 6;
        if (fhjwim.tpfskfhrwof >= fhjwim.mmfskfhrwof) {
            // Grows before the new entry is stored; the 3 added to the tripled size makes it work
            // from an empty stack too, 0 giving 3 and 10 giving 33.
            fhafskfhrwof("d", 3 * fhjwim.mmfskfhrwof + 3, 3 * fhjwim.mmfskfhrwof + 3, errmes);
        }
        const int f = ++fhjwim.tpfskfhrwof;
        stack_entry(fhjwim.fnskfhrwof, f, fhrwof_name, "FNSKFHRWOF") = base::pad_to(name, 12);
        stack_entry(fhjwim.fnvtskfhrwof, f, fhrwof_name, "FNVTSKFHRWOF") = ' ';
        // The argument count and the running type start afresh for each call, so an inner MAX does
        // not disturb the one around it.
        stack_entry(fhjwim.fnnaskfhrwof, f, fhrwof_name, "FNNASKFHRWOF") = 0;
        return;
    }
    if (state != 6 && state != 7 && state != 8) compiler_stop(fhrwof_name, "E-Unexpected state");
    if (tktp != "op") {
        base::say("STATE=" + base::format_int(state, "I0") + ", TKTP=\"" + std::string(base::trim_right(tktp)) + "\"");
        compiler_stop(fhrwof_name, "E-Expected operator");
    }

    if (state == 6 && tkop == "(") {
        if (fhstack.tpvtsk < 1) compiler_stop(fhrwof_name, "E-Expected TPVTSK at least 1");
        const int nrec = write_on_vesk("op", "(", errmes);
        fhstack.tpvesk += nrec;
        // The call's length takes in its name, parentheses, arguments and commas as they arrive,
        // which is what lets its first cell be found later.
        velsk_at(fhrwof_name, fhstack.tpvtsk) += nrec;
        // State 7 accepts nothing but BFARG, so a call without arguments, "(" directly followed by
        // ")", ends in the stop at the bottom.
        state = 7;
    } else if (state == 7 && tkop == "BFARG") {
        // The operator that opens an argument, with its own cells on oesk.
        const int top = fhstack.tpopsk + 1;
        opsk_room(top, errmes);
        fhstack.tpopsk = top;
        opsk_at(fhrwof_name, top) = base::pad_to(tkop, 6);
        int nrec = 0;
        fhttk(0, fhstack.mmoesk, "MMOESK", std::span<std::string>(fhstack.oesk.values()), fhstack.tpoesk + 1, "op", 0,
              base::pad_to(tkop, 6), nrec, errmes);
        fhstack.tpoesk += nrec;
        // The cell count is kept beside the operator, so that whoever pops the operator knows how
        // many cells to take off oesk.
        oelsk_at(fhrwof_name, top) = nrec;
        // The argument starts like any other operand, so it may itself begin with a function name
        // and open a nested call.
        state = 1;
    } else if (state == 8 && (tkop == "," || tkop == ")")) {
        // Merge the argument just closed into the call; its cells already
        // follow the call's.
        if (fhstack.tpvtsk < 2) compiler_stop(fhrwof_name, "E-Expected TPVTSK at least 2");
        const int nrec = write_on_vesk("op", tkop.substr(0, 1), errmes);
        const int arg = fhstack.tpvtsk;
        // Type and length of the argument must be read before the pop below, after which its entry
        // no longer belongs to the stack.
        const char argument_type = vtsk_at(fhrwof_name, arg);
        const int argument_len = velsk_at(fhrwof_name, arg);
        fhstack.tpvtsk -= 1;
        fhstack.tpvesk += nrec;
        // No cells are moved: a call of 2 cells with an argument of 3 and a one-cell comma simply
        // becomes a value of 6.
        velsk_at(fhrwof_name, fhstack.tpvtsk) += argument_len + nrec;
        if (useintvt) {
            integer_typing(tkop, argument_type, errmes);
            if (tkop == ")") ecsk_at(fhrwof_name, fhstack.tpvtsk) = 't';
        } else if (tkop == ")") {
            vtsk_at(fhrwof_name, fhstack.tpvtsk) = 'r';
            ecsk_at(fhrwof_name, fhstack.tpvtsk) = 't';
        }
        if (tkop == ")") {
            state = 2;
            if (fhjwim.tpfskfhrwof <= 0) {
                base::say("\\n  tpfskFHRWOF=" + base::format_int(fhjwim.tpfskfhrwof, "I0"));
                compiler_stop(fhrwof_name, "E-Expect tpfskFHRWOF>0 at end of a function");
            }
            // The function stack is popped last because integer_typing still reads its top entry
            // for the closing parenthesis.
            fhjwim.tpfskfhrwof -= 1;
        } else {
            state = 7;
        }
    } else {
        base::say("STATE=" + base::format_int(state, "I0") + ", TKOP=\"" + tkop + "\"");
        compiler_stop(fhrwof_name, "E-Unexpected operator for this state");
    }
}

}  // namespace extra_statements
