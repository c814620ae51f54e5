// Allocators, grow routines and lookups of the statement table IG and of the
// loop and submatrix tables.
#include "model_tables/statement_table.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "base/words.h"
#include "model_tables/column_blanks.h"

namespace model_tables {

// Holds the statement table, the loop records and the submatrix list in two shared objects, ig and
// fhkycom1, and answers lookups over them. Columns are either allocated once (allig, allrig) or
// grown together (fhalig, fhacrg), and the capacities mmnig and dcsrig belong to those calls. The
// lookups read entries by number and clamp the stored counts to the table sizes first. Both resets
// assign a freshly constructed object.
void reset_ig_group() { ig = ig_group{}; }

void reset_fhkycom1() { fhkycom1 = fhkycom1_module{}; }

void allig(int n1, std::string_view errmes) {
    ig.mmnig = n1;
    allocate_group("ALLIG", errmes, n1, ig.ncsrig, ig.igtp, ig.doig, ig.igpostsim, ig.iglno, ig.igcno, ig.igtbn,
                   ig.igdone);
    // Only the text, letter and logical columns get a start value in this routine; the number
    // columns iglno, igcno, igtbn and ncsrig do not.
    blank_texts(ig.igtp, lengths::lligtp);
    blank_letters(ig.doig);
    blank_letters(ig.igpostsim);
    std::fill(ig.igdone.values().begin(), ig.igdone.values().end(), table_logical{false});
}

void allrig(int n1, std::string_view errmes) {
    ig.dcsrig = n1;
    allocate_group("ALLRIG", errmes, n1, ig.csrig);
}

void fhalig(std::string_view action, int desval, int minval, std::string_view errmes) {
    grow_group("FHALIG", action, ig.mmnig, desval, minval, errmes, ig.igtp, ig.iglno, ig.igsc, ig.igec, ig.igtbn,
               ig.igpostsim, ig.ncsrig, ig.igsyer, ig.igsmer, ig.igiskw, ig.igcno, ig.igendlno, ig.igendcno,
               ig.igslineqn, ig.igelineqn);
    // The action may leave the columns without storage, and then there is nothing to blank.
    if (!ig.igtp.allocated()) return;
    blank_texts(ig.igtp, lengths::lligtp);
    blank_letters(ig.igpostsim);
    blank_letters(ig.igsyer);
    blank_letters(ig.igsmer);
    blank_letters(ig.igiskw);
}

void fhacrg(std::string_view action, int desval, int minval, std::string_view errmes) {
    grow_group("FHACRG", action, ig.dcsrig, desval, minval, errmes, ig.csrig);
}

void indexisloopindex2(std::string_view thisindexname, int mmnin, const column<std::string>& innam,
                       bool& isloopindex, int& indexnumber, int& setnumber, int& loopnumber,
                       std::string& errmes) {
    isloopindex = false;
    indexnumber = -1;
    setnumber = -1;
    loopnumber = -1;
    // Both names are brought to llin characters before iccheq, so a short name matches its
    // blank-padded table entry.
    const std::string name = base::pad_to(thisindexname, lengths::llin);
    const int top = std::clamp(fhkycom1.toploopigstack, 0, mmloopigstack);
    // The smaller bound counts: with mmnin 50 but 40 names held, index number 45 is skipped, not
    // read.
    const int known = std::min(mmnin, innam.size());
    // From the bottom of the stack (the outermost open loop) upwards.
    for (int i = 1; i <= top; ++i) {
        const tploopig& loop = fhkycom1.loopigstack(i);
        const int n = loop.indexnumber;
        if (n < 1 || n > known) continue;
        bool same = false;
        base::iccheq(name, base::pad_to(innam(n), lengths::llin), same, errmes);
        if (!same) continue;
        isloopindex = true;
        indexnumber = n;
        setnumber = loop.setnumber;
        // A match whose statement number lies outside igtbn still counts as found, but loopnumber
        // stays -1.
        if (loop.igno >= 1 && loop.igno <= ig.igtbn.size()) loopnumber = ig.igtbn(loop.igno);
        return;
    }
}

void indexisloopindex(std::string_view thisindexname, int mmnin, const column<std::string>& innam,
                      bool& isloopindex, int& indexnumber, int& setnumber, std::string& errmes) {
    int loopnumber = -1;
    indexisloopindex2(thisindexname, mmnin, innam, isloopindex, indexnumber, setnumber, loopnumber, errmes);
}

std::int32_t enclosing_loop_start_igno(std::int32_t igno) {
    const int numloopig = std::clamp(fhkycom1.numloopig, 0, mmloopigarray);
    // The records are in statement order, so the first begin that encloses
    // igno is the outermost loop around it.
    for (int k = 1; k <= numloopig; ++k) {
        const tploopig& loop = fhkycom1.loopigarray(k);
        if (loop.beginendtype != lpigbegin) continue;
        // Begins come in ascending order, so the first one past igno ends the search. With loops
        // 3..20 and 5..9, statement 7 gives 3, while 3 and 20 give themselves because both
        // comparisons below are strict.
        if (loop.igno > igno) return igno;
        if (loop.igno < igno && igno < loop.matchingigno) return loop.igno;
    }
    return igno;
}

void findsmno(std::int32_t eqno, std::int32_t vcno, std::int32_t& smno, std::string& errmes) {
    const int numsm = std::clamp(fhkycom1.numsm, 0, fhkycom1.sminfo.size());
    for (int i = 1; i <= numsm; ++i) {
        const tpsubmatinfo& sm = fhkycom1.sminfo(i);
        if (sm.eqno == eqno && sm.vcno == vcno) {
            smno = i;
            return;
        }
    }
    smno = 0;
    base::set_errmes(errmes, "E-Did not find SMNO");
    base::error_stop("FindSMNo", errmes, base::prog_err_id);
}

}  // namespace model_tables
