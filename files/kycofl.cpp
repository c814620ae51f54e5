// kycofl: one unit per direction serves the reads and writes of the model's
// logical files; this moves it from one actual file to another. A failed
// opening is reported through errmes only, and is not recorded as open.
#include "files/kycofl.h"

#include "base/callinfo.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_hooks.h"
#include "files/file_text.h"
#include "files/openers.h"

namespace files {

void file_status_table::set(int file, int column, char letter) {
    if (!writable() || file < 1 || file > static_cast<int>(rows.size()) || column < 1 || column > 9) {
        return;
    }
    std::string& row = rows[static_cast<size_t>(file - 1)];
    if (row.size() < 9) {
        row.resize(9, ' ');
    }
    row[static_cast<size_t>(column - 1)] = letter;
}

void kycofl(std::string_view newfil, int unit, int& lfnop, char lffop, char type, char newfm, int newfno, int fsno,
            int mmnfl, file_status_table& afs, int recl, std::string& errmes) {
    BRANTEL_CALLINFO("KYCOFL");
    // Check the letters.
    if (type != 'r' && type != 'w') {
        stop_run("KYCOFL", errmes, std::string("E-Unexpected type: ") + type, base::prog_err_id);
    }
    if (newfm != 'h' && newfm != 't') {
        stop_run("KYCOFL", errmes, std::string("E-Unexpected form: ") + newfm, base::prog_err_id);
    }
    if (afs.writable() && (newfno < 1 || newfno > mmnfl || fsno < 1 || fsno > 9 ||
                           (lfnop != 0 && (lfnop < 1 || lfnop > mmnfl)))) {
        stop_run("KYCOFL", errmes, "E-File number or status column out of range", base::prog_err_id);
    }

    // Close the file now open on the unit.
    if (lfnop != 0) {
        if (type == 'w' && lffop == 'h') {
            const header_array_hooks& hooks = registered_header_array_hooks();
            if (!hooks.clnwhf) {
                stop_run("KYCOFL", errmes, "E-Header Array layer not registered: clnwhf", base::prog_err_id);
            }
            hooks.clnwhf(unit, "keep", errmes);
        } else {
            clseq(unit, "keep", errmes);
        }
        afs.set(lfnop, fsno, 'k');
        lfnop = 0;
    }

    // Open the new file.
    const char* status = type == 'r' ? "OLD" : "WRO";
    bool openok = false;
    if (newfm == 'h') {
        opflpn(unit, newfil, status, "HEADER", openok, errmes);
    } else {
        if (recl != 0) {
            stop_run("KYCOFL", errmes, "E-Expect RECL=0", base::prog_err_id);
        }
        int acrecl = 0;
        opsfpn(unit, newfil, status, "formatted", 0, acrecl, openok, errmes);
        if (openok && acrecl != recl) {
            stop_run("KYCOFL", errmes, "E-ACREC differs from RECL", base::prog_err_id);
        }
    }
    if (!openok) {
        // Nothing is open on the unit: the table keeps saying so.
        base::set_errmes(errmes, "E-New file not opened");
        return;
    }
    lfnop = newfno;
    afs.set(newfno, fsno, type);

    // Writing appends at the end.
    if (type == 'w') {
        bool endok = false;
        endseq(unit, newfm == 'h' ? "header" : "formatted", endok, errmes);
        if (!endok) {
            base::set_errmes(errmes, "E-Could not go to end of file");
        }
    }
}

}  // namespace files
