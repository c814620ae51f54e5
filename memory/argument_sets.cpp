// Argument sets and fixed elements of coefficients, variables and READ, WRITE
// and DISPLAY statements, looked up in the model tables.
#include "memory/argument_sets.h"

#include "base/fixed_text.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/lengths.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"

namespace memory {

namespace {

using model_tables::column;

// Where a coefficient's or variable's argument sets lie: its number of
// arguments and its slice of the packed list.
struct argument_list {
    // Zero means no arguments; start is then not checked, and the loops over the arguments do not
    // run.
    int nind = 0;
    int start = 0;  // position of argument 1 in `list`
    // Points into the global model tables and owns nothing; argument_list_of sets it.
    const column<std::int32_t>* list = nullptr;
};

void program_error(std::string_view routine, std::string_view message) {
    base::error_stop(routine, message, base::prog_err_id);
}

// The argument list of entry no of the coefficient or variable table, checked
// against the tables (false after a stop).
bool argument_list_of(std::string_view routine, bool is_cs, int no, argument_list& args) {
    const auto& nind = is_cs ? model_tables::cs.csnind : model_tables::vc.vcnind;
    const auto& stnp = is_cs ? model_tables::cs.csstnp : model_tables::vc.vcstnp;
    args.list = is_cs ? &model_tables::cs.csstn : &model_tables::vc.vcstn;
    // The two columns have sizes of their own, so the number is tested against both before either
    // is read.
    if (no < 1 || no > nind.size() || no > stnp.size()) {
        program_error(routine, is_cs ? "E-CSVCNO out of range (cs)" : "E-CSVCNO out of range (vc)");
        return false;
    }
    args.nind = nind(no);
    args.start = stnp(no);
    // The slice ends at start - 1 + nind: start 7 with 3 arguments takes positions 7, 8 and 9, so
    // the list must hold at least 9. Callers index the list without a further check.
    if (args.nind < 0 || args.nind > model_tables::lengths::mmind ||
        (args.nind > 0 && (args.start < 1 || args.start - 1 + args.nind > args.list->size()))) {
        program_error(routine, "E-Argument sets out of range");
        return false;
    }
    return true;
}

// Covers both ssz and stadd, so a caller may read the size and the start of the set after one
// test.
bool set_in_range(int setno) { return setno >= 1 && setno <= model_tables::st.ssz.size() && setno <= model_tables::st.stadd.size(); }

// The argument list of csvctp's entry csvcno for the two by-number lookups.
bool lookup(std::string_view routine, std::string_view csvctp, int csvcno, argument_list& args) {
    // The number is held to the table's count in use (numcs or numvc) here; argument_list_of then
    // tests it against the size of the columns.
    if (csvctp == "cs") {
        if (csvcno < 1 || csvcno > model_tables::cs.numcs) {
            program_error(routine, "E-CSVCNO out of range (cs)");
            return false;
        }
        return argument_list_of(routine, true, csvcno, args);
    }
    if (csvctp == "vc") {
        if (csvcno < 1 || csvcno > model_tables::vc.numvc) {
            program_error(routine, "E-CSVCNO out of range (vc)");
            return false;
        }
        return argument_list_of(routine, false, csvcno, args);
    }
    program_error(routine, "E-Unexpected CSVCTP: " + std::string(csvctp));
    return false;
}

}  // namespace

// Copies the set numbers out of the packed list and puts 0 in the places after the last argument.
// If the lookup fails, nind and the array keep what they held.
void getfullargsetno(std::string_view csvctp, int csvcno, int& nind,
                     std::array<std::int32_t, mmfullargs>& fullargsetno, std::string&) {
    argument_list args;
    if (!lookup("GetFullArgSetNo", csvctp, csvcno, args)) return;
    nind = args.nind;
    fullargsetno.fill(0);
    for (int i = 1; i <= args.nind; ++i) fullargsetno[i - 1] = (*args.list)(args.start - 1 + i);
}

void getsizesarray(std::string_view csvctp, int csvcno, std::array<std::int32_t, mmfullargs>& sizesarray,
                   std::string&) {
    constexpr std::string_view routine = "GetSizesArray";
    argument_list args;
    if (!lookup(routine, csvctp, csvcno, args)) return;
    // Places without an argument get size 1, so they leave a product of the sizes unchanged: sets
    // of 3 and 5 elements give 3, 5, 1, ... and the product 15.
    sizesarray.fill(1);
    for (int i = 1; i <= args.nind; ++i) {
        const int setno = (*args.list)(args.start - 1 + i);
        if (!set_in_range(setno)) {
            program_error(routine, "E-Argument sets out of range");
            return;
        }
        sizesarray[i - 1] = model_tables::st.ssz(setno);
    }
}

// Works in two passes. The first decodes the statement's argument codes into a set and an element
// number, where 0 means the whole set. The second re-expresses fixed elements in the sets the
// coefficient or variable was declared with, by looking the element's name up there. A stop in
// either pass can leave the output arrays partly filled.
void getrwdseteltargno(std::string_view actp, std::string_view csvctp, int thistableno,
                       std::array<std::int32_t, mmrwdargs>& argsetno, std::array<std::int32_t, mmrwdargs>& argeltno,
                       std::string& errmes) {
    constexpr std::string_view routine = "GetRWDSetEltArgNo";
    using model_tables::per_argument;

    // The statement's coefficient or variable and its argument codes.
    const column<std::int32_t>* csn = nullptr;
    const column<per_argument<std::int32_t>>* arg = nullptr;
    const column<per_argument<std::int32_t>>* seteltisin = nullptr;
    // The three statement kinds keep the same three columns in different tables; the pointers let
    // the rest of the routine read them alike.
    if (actp == "rd") {
        csn = &model_tables::rd.rdcsn, arg = &model_tables::rd.rdarg, seteltisin = &model_tables::rd.rdseteltisin;
    } else if (actp == "wr") {
        csn = &model_tables::wr.wrcsn, arg = &model_tables::wr.wrarg, seteltisin = &model_tables::wr.wrseteltisin;
    } else if (actp == "ds") {
        csn = &model_tables::ds.dscsn, arg = &model_tables::ds.dsarg, seteltisin = &model_tables::ds.dsseteltisin;
    } else {
        program_error(routine, "E-Unexpected ACTP: " + std::string(actp));
        return;
    }
    if (thistableno < 1 || thistableno > csn->size() || thistableno > arg->size() ||
        thistableno > seteltisin->size()) {
        program_error(routine, "E-Statement number out of range");
        return;
    }
    int csno = (*csn)(thistableno);

    // The coefficient's or variable's declared argument sets.
    bool is_cs = true;
    if (csvctp == "cs") {
        is_cs = true;
    } else if (csvctp == "vc") {
        is_cs = false;
        // Display statements hold a variable's number negated: -12 stands for variable 12. A
        // number with the wrong sign comes out below 1 and is stopped in argument_list_of.
        if (actp == "ds") csno = -csno;
    } else {
        program_error(routine, "E-Unexpected CSVCTP: " + std::string(csvctp));
        return;
    }
    argument_list args;
    if (!argument_list_of(routine, is_cs, csno, args)) return;

    // Set and element of each argument.
    argsetno.fill(0);
    argeltno.fill(0);
    for (int i = 1; i <= args.nind; ++i) {
        const int v = (*arg)(thistableno)(i);
        const int w = (*seteltisin)(thistableno)(i);
        // A negative code is a fixed element of set w: v = -3 with w = 12 gives set 12, element 3.
        // Zero names neither an element nor a set and stops the program.
        if (v <= 0) {
            argsetno[i - 1] = w;
            argeltno[i - 1] = -v;
            if (v == 0) {
                if (actp == "wr") {
                    base::zv_to_out_n("t", 0, "ArgEltNo(", std::to_string(i), ")=", std::to_string(argeltno[i - 1]));
                }
                program_error(routine, "E-Expect ArgEltNo positive here " + std::string(actp));
                return;
            }
        } else if (actp != "wr" || w == 0) {
            // Here v is itself the set number and the argument runs over the whole set. For READ
            // and DISPLAY a positive v is taken this way whatever w holds.
            argsetno[i - 1] = v;
            argeltno[i - 1] = 0;
        } else if (w > 0) {
            // An argument fixed to the current element of loop v.
            if (v > model_tables::mmloopigarray) {
                program_error(routine, "E-Loop number out of range");
                return;
            }
            argsetno[i - 1] = w;
            // The element is the loop's value at the time of the call, so the same statement can
            // give another result on the next pass of the loop.
            argeltno[i - 1] = model_tables::fhkycom1.loopigarray(v).loopvalue;
        } else {
            program_error(routine, "E-Expect wrSetEltIsIn to be non-negative");
            return;
        }
    }

    // Fixed elements in the argument's declared set.
    const auto& st = model_tables::st;
    const auto& stel = jwinc3.stel;
    for (int j = 1; j <= args.nind; ++j) {
        // Whole-set arguments keep the set taken from the statement's code, even where the
        // declared set is a different one.
        if (argeltno[j - 1] <= 0) continue;
        const int given = argsetno[j - 1];
        const int declared = (*args.list)(args.start - 1 + j);
        if (!set_in_range(given) || !set_in_range(declared) || declared > st.stnam.size()) {
            program_error(routine, "E-Argument sets out of range");
            return;
        }
        // Elements of a set lie one after another in stel from stadd on: a set starting at 101 has
        // its element 3 at 103. The sum is formed in 64 bits so that it can be range-checked
        // before it is narrowed.
        const std::int64_t at = static_cast<std::int64_t>(st.stadd(given)) + argeltno[j - 1] - 1;
        if (at < 1 || at > stel.size()) {
            program_error(routine, "E-Element number out of range");
            return;
        }
        const std::string name = base::pad_to(stel(static_cast<int>(at)), model_tables::lengths::llst);
        bool found = false;
        int pos = 0;
        // The search covers only the declared set's stretch of stel and returns pos as a position
        // in stel. It runs even when both sets are the same, and an element that is not found
        // stops the program.
        base::gicfd(name, jwinc3.mmel, stel.values(), st.stadd(declared), st.ssz(declared), found, pos, errmes);
        if (!found) {
            const std::string message = "E-Element " + name + " not found in " +
                                        base::pad_to(st.stnam(declared), model_tables::lengths::llst);
            base::set_errmes(errmes, message);
            base::error_stop(routine, errmes, base::prog_err_id);
            return;
        }
        if (declared != given) {
            argsetno[j - 1] = declared;
            // Turns the position in stel back into a number within the declared set: pos 47 in a
            // set starting at 41 is element 7. The set number changes along with it, since the old
            // element number counts within the old set.
            argeltno[j - 1] = pos - st.stadd(declared) + 1;
        }
    }
}

}  // namespace memory
