// Checks on the actual-file-name table: kycfn (one entry exists and has a
// name), kyocuf (every file an update writes has a name) and kyntds (no data
// file has the Display file's name).
#include "base/callinfo.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "run_files/data_file_work.h"

namespace run_files {

using namespace detail;
using model_tables::fl;

// Both arguments are checked before the table is read, and every fault stops as a program error
// rather than a user error. The row limit is the smaller of fl.mmnfl and the table's own size, so
// a row within mmnfl but beyond the table is refused too. kyocuf calls this once for each name an
// update needs.
void kycfn(int row, int column, std::string& errmes) {
    BRANTEL_CALLINFO("KYCFN");
    const int rows = std::min(fl.mmnfl, fl.afn.size());
    if (row < 1 || row > rows) {
        say("KYFCN. ARG1=" + num(row) + ", ARG2=" + num(column));
        stop("KYCFN", errmes, "E-ARG1 problem", base::prog_err_id);
        return;
    }
    if (column < 1 || column > 9) {
        say("KYFCN. ARG1=" + num(row) + ", ARG2=" + num(column));
        stop("KYCFN", errmes, "E-ARG2 problem", base::prog_err_id);
        return;
    }
    if (afn(row, column).empty()) {
        say(std::string(nl) + " [AFN(" + num(row) + "," + num(column) + ") is blank.]");
        stop("KYCFN", errmes, "E-AFN problem", base::prog_err_id);
    }
}

namespace {

// Some model logical file of text form is read.
bool text_read() {
    // One matching file settles the answer. Files with flsm unset don't count, whatever their
    // form.
    for (int i = 1; i <= fl.numfl; ++i) {
        if (fl.flsm(i) && fl.flfm(i) == 't' && (is_old(i) || is_wuv(i))) return true;
    }
    return false;
}

}  // namespace

// The updated FORMULA(INITIAL) data have a file name of their own (suifil),
// never a row of afn: saving them neither brings in the extra row nor is
// checked here. Their writer opens them by that name.
void kyocuf(int wrfsno, bool extuf, bool extif, bool ucshm, std::string& errmes) {
    BRANTEL_CALLINFO("KYOCUF");
    const bool text = text_read();
    bool extra = false;
    // For wrfsno 2 a text file read or extuf is enough. Otherwise extif takes the place of extuf,
    // and the extra row is wanted for 3 and 4 only with ucshm, but for 5 to 7 regardless of it.
    if (wrfsno == 2) {
        extra = text || extuf;
    } else if (text || extif) {
        extra = ((wrfsno == 3 || wrfsno == 4) && ucshm) || (wrfsno >= 5 && wrfsno <= 7);
    }
    // The extra name sits in row numfl + 1, so that row must exist: with mmnfl 10, numfl 9 passes
    // and numfl 10 stops.
    if (extra && fl.numfl >= fl.mmnfl) {
        stop("KYOCUF", errmes, "E-MMNFL is less than NUMFL+1", base::prog_err_id);
        return;
    }
    // No extra row is lost by leaving here, since extra is false for 3 and 4 without ucshm.
    if ((wrfsno == 3 || wrfsno == 4) && !ucshm) return;
    for (int i = 1; i <= fl.numfl; ++i) {
        if (!fl.flsm(i) || fl.flfm(i) != 'h') continue;
        if (!(is_old(i) || is_wuv(i))) continue;
        // A file that is_wuv accepts needs its name whatever fludst says; an old one needs it only
        // when fludst is 'y'.
        if (fl.fludst(i) != 'y' && !is_wuv(i)) continue;
        kycfn(i, wrfsno, errmes);
    }
    // The extra row's name for wrfsno 2 is held in column 5, not 2. With numfl 4, wrfsno 2 checks
    // row 5, column 5, while wrfsno 6 checks row 5, column 6.
    if (extra) kycfn(fl.numfl + 1, wrfsno == 2 ? 5 : wrfsno, errmes);
}

void kyntds(bool dspop, std::string_view dspfil, int ldspf, std::string& errmes) {
    BRANTEL_CALLINFO("KYNTDS");
    if (!dspop) return;
    // The length must lie within dspfil, because the name compared below is cut from it with
    // ldspf.
    if (ldspf < 1 || ldspf > static_cast<int>(dspfil.size())) {
        stop("KYNTDS", errmes, "E-FLEN/LDSPF problem", base::prog_err_id);
        return;
    }
    // Names are compared exactly when csen is 1, its starting value; with any other value
    // "Out.har" and "OUT.HAR" clash.
    int csen = 1;
    base::zvbnf1("case-sensitive file names", csen, errmes);
    const std::string display(dspfil.substr(0, static_cast<std::size_t>(ldspf)));
    const int rows = std::min(fl.mmnfl, fl.afn.size());
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= 9; ++column) {
            const std::string name = afn(row, column);
            if (name.empty()) continue;
            const bool equal = csen == 1 ? name == display : (name.size() == display.size() &&
                                                              base::equal_ignore_case(name, display));
            if (!equal) continue;
            std::string first;
            // The row decides the wording. With numfl 4, rows 1 to 4 have a logical name to quote,
            // rows 5 and 6 are extra files without one, and a match from row 7 on is a program
            // error, as is one in column 1 of rows 5 and 6.
            if (row <= fl.numfl) {
                const std::string what = column == 1 ? (is_new(row) ? "output" : "original")
                                         : column == 2 ? "updated"
                                                       : "intermediate";
                first = std::string(nl) + " %% The name of the " + what + " file with logical name '" + lname(row) + "'";
            } else if (row <= fl.numfl + 2) {
                if (column == 1) {
                    stop("KYNTDS", errmes, "E-Unexpected FSNO", base::prog_err_id);
                    return;
                }
                const std::string what = column == 2 ? "updated terminal or formula initial" : "intermediate extra";
                first = std::string(nl) + " %% The name of the " + what + " file";
            } else {
                stop("KYNTDS", errmes, "E-Unexpected LFNO", base::prog_err_id);
                return;
            }
            say(first);
            say("  must be different from the name \\\\b'" + display + "'\\\\b of the Display file.");
            say(" You must change one of these names and rerun this.");
            stop("KYNTDS", errmes, "E-Display file is same as for another file", base::user_err_id);
            return;
        }
    }
}

}  // namespace run_files
