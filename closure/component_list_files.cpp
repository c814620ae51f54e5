// Writing and reading one component list (wrptr, rptrd).
#include "closure/component_list_files.h"

#include <algorithm>
#include <cstdint>

#include "base/callinfo.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/str.h"
#include "base/termination.h"
#include "closure/closure_types.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "headers/xxnb_xxwt.h"
#include "input/messages.h"

namespace closure {

using input::detail::say;

namespace {

// Handed to the counted-record writers and compared with what the reader returns, so wrptr and
// rptrd must keep using the same four blanks.
constexpr std::string_view filler = "    ";
constexpr std::size_t longest_long_name = 70;

// A failed inquiry or an unopened unit gives false, which sends both wrptr and rptrd to the
// counted-record form.
bool open_for_stream(int unit) {
    files::unit_inquiry info;
    return files::inquire_unit(unit, info) == files::io_ok && info.opened &&
           info.access == files::access_kind::stream;
}

// Yields some text in every case, so a damage report can be printed even when the inquiry fails or
// the file has no name.
std::string file_name_of(int unit) {
    files::unit_inquiry info;
    if (files::inquire_unit(unit, info) != files::io_ok || !info.opened) {
        return "(unit " + std::to_string(unit) + ")";
    }
    return info.named ? info.name : std::string("(scratch file)");
}

// Puts the message into errmes and stops; where the stop returns the caller
// returns at once.
void stop(std::string_view caller, std::string& errmes, std::string_view message, int kind) {
    input::detail::stop(caller, errmes, message, kind);
}

// A list on file that breaks the rules of the form: the detail lines, then the
// line naming the list and its file, and a user error.
void damaged(int unit, std::string_view header, std::initializer_list<std::string> details, std::string& errmes) {
    // The details are only printed; errmes receives just the fixed E- text from the stop below.
    for (const std::string& line : details) {
        say(line);
    }
    say(" Component list " + std::string(header) + " on file '" + file_name_of(unit) + "' is damaged.");
    stop("RPTRD", errmes, "E-Damaged component list on file", base::user_err_id);
}

// The tests of a list read from a file against the variables' sizes; true
// when the list keeps every rule of the form.
bool list_is_sound(int unit, std::string_view header, int nvar, std::span<const int> vectle,
                   std::span<const int> numcom, int totlis, std::span<const int> list, std::string& errmes) {
    const auto n = [](long long v) { return std::to_string(v); };
    // The counts of all variables are checked before any entry is looked at. After this loop 0 <=
    // numcom <= vectle holds for each variable, and the second pass relies on that when it uses
    // the counts as lengths.
    for (int i = 0; i < nvar; ++i) {
        if (numcom[i] < 0) {
            damaged(unit, header, {" NUMCOM(I) < 0", " Variable number " + n(i + 1) + ", count " + n(numcom[i])},
                    errmes);
            return false;
        }
        if (vectle[i] < numcom[i]) {
            damaged(unit, header,
                    {"  VECTLE(I) < NUMCOM(I)", " Variable number " + n(i + 1) + ", count " + n(numcom[i]) +
                                                    ", components " + n(vectle[i])},
                    errmes);
            return false;
        }
    }
    // Entries used up by the variables handled so far. It is long long so that adding a count
    // cannot overflow before the comparison with totlis.
    long long nlistu = 0;
    for (int i = 0; i < nvar; ++i) {
        // A variable wholly in or wholly out of the set has no entries. With vectle 3, 4, 5,
        // numcom 3, 2, 0 and list 1, 4, only the second variable uses entries, and nlistu ends at
        // 2, which must equal totlis.
        if (numcom[i] == 0 || numcom[i] == vectle[i]) {
            continue;
        }
        // Tested before the entries are read, so the index below stays under totlis, which rptrd
        // has already held to the size of list.
        if (nlistu + numcom[i] > totlis) {
            damaged(unit, header,
                    {" NLISTU + NUMCOM(I) > TOTLIS", " Variable number " + n(i + 1) + " needs entries up to " +
                                                         n(nlistu + numcom[i]) + " of " + n(totlis)},
                    errmes);
            return false;
        }
        for (int j = 1; j <= numcom[i]; ++j) {
            const int n3 = list[static_cast<std::size_t>(nlistu + j - 1)];
            if (n3 < 1) {
                damaged(unit, header, {" N3 < 1", " Variable number " + n(i + 1) + ", entry " + n(n3)}, errmes);
                return false;
            }
            if (vectle[i] < n3) {
                damaged(unit, header,
                        {" N1 < N3", " Variable number " + n(i + 1) + ", entry " + n(n3) + ", components " +
                                         n(vectle[i])},
                        errmes);
                return false;
            }
            // The last entry of a variable has no successor to compare: the next one in list
            // belongs to another variable and may well be smaller. For entries 2, 2 the test n4 <=
            // n3 refuses the repeat.
            if (j < numcom[i]) {
                const int n4 = list[static_cast<std::size_t>(nlistu + j)];
                if (n4 <= n3) {
                    damaged(unit, header,
                            {" Components in list for variable number  " + n(i + 1),
                             " are not in strictly increasing order.", " When J= " + n(j),
                             " N3= " + n(n3) + " and N4= " + n(n4)},
                            errmes);
                    return false;
                }
            }
        }
        nlistu += numcom[i];
    }
    // Too few entries were caught in the loop, so this finds entries left over. A negative totlis
    // with no partly included variable also ends here, as nlistu is then 0.
    if (nlistu != totlis) {
        damaged(unit, header, {" TOTLIS /= NLISTU", " Entries " + n(totlis) + ", used " + n(nlistu)}, errmes);
        return false;
    }
    return true;
}

}  // namespace

// Padding comes first so that a fourth character exists to overwrite: "OREX" gives "OREL". Count
// headers that share their first three characters would share one list header, so those three must
// differ between lists on a file.
std::string list_header_name(std::string_view header) {
    std::string lhead = base::pad_to(header, 4);
    lhead[3] = 'L';
    return lhead;
}

// Checks the counts against the capacities before writing, but does not look at the entries
// themselves. A list with entries out of order or range is written as it stands and refused only
// when rptrd reads it.
void wrptr(int unit, std::string_view header, std::string_view writetype, std::string_view complname, int nvar,
           std::span<const int> numcom, int totlis, std::span<const int> list, std::string& errmes) {
    BRANTEL_CALLINFO("WRPTR");
    // Either "4b" or a unit not open for stream access selects counted records, so "ha" on such a
    // unit is no error. rptrd makes the same choice, and the two must change together.
    const bool header_form = writetype != "4b" && open_for_stream(unit);
    if (header_form && writetype != "ha") {
        stop("WRPTR", errmes, "E-Unexpected WriteType:" + std::string(writetype), base::prog_err_id);
        return;
    }
    if (totlis < 0 || static_cast<long long>(list.size()) < totlis) {
        stop("WRPTR", errmes, "MMLIST is less than TOTLIS", base::prog_err_id);
        return;
    }
    if (nvar < 1) {
        stop("WRPTR", errmes, "NVAR is less than 1", base::prog_err_id);
        return;
    }
    if (static_cast<long long>(numcom.size()) < nvar) {
        stop("WRPTR", errmes, "MMCOMP is less than NVAR", base::prog_err_id);
        return;
    }
    // The capacities travel as array dimensions, apart from nvar and totlis, which say how much is
    // written.
    const auto dimnum = static_cast<std::int32_t>(numcom.size());
    const auto dimlist = static_cast<std::int32_t>(list.size());

    if (!header_form) {
        int mrecl = 0;
        base::zvbnf1("mmrli", mrecl, errmes);
        if (failed(errmes)) {
            base::error_stop("WRPTR", errmes, base::user_err_id);
            return;
        }
        const std::string name = base::pad_to(header, 4);
        // This name record is what rptrd searches for with posfil, so it must come before the two
        // arrays and be padded to four characters in the same way.
        const int status = headers::put_counted_record(unit, files::as_bytes(name));
        if (status != files::io_ok) {
            stop("WRPTR", errmes, "E-Error writing the header of a component list", base::write_err_id);
            return;
        }
        headers::wr1i1b(unit, dimnum, numcom, 1, nvar, mrecl, filler, errmes);
        if (failed(errmes)) {
            return;
        }
        // Called even when totlis is 0, because rptrd reads a second array after the counts
        // whatever they hold.
        headers::wr1i1b(unit, dimlist, list, 1, totlis, mrecl, filler, errmes);
        return;
    }

    // Both header names are settled before anything is written, so that a
    // refused list leaves no half-written pair on the file.
    const std::string lhead = list_header_name(header);
    // A count header already ending in "L", such as "ABCL", would give its list the same name, and
    // the two could not be told apart on the file.
    if (lhead == base::pad_to(header, 4)) {
        stop("WRPTR", errmes, "E-Headers must not agree", base::prog_err_id);
        return;
    }
    const std::string lname(complname.substr(0, std::min(complname.size(), longest_long_name)));
    headers::putiv(unit, header, numcom, dimnum, 1, nvar, 1, lname, errmes);
    if (failed(errmes)) {
        return;
    }
    std::string listname = "LIST for " + lname;
    // "LIST for " takes 9 of the 70 characters, so a name longer than 61 loses its tail here,
    // though the count header keeps it.
    listname.resize(std::min(listname.size(), longest_long_name));
    headers::putiv(unit, lhead, list, dimlist, 1, totlis, 1, listname, errmes);
}

// Finds the form, reads straight into the caller's arrays and tests the result last. After a
// refusal numcom, list and totlis may therefore already hold the refused data, and they may be
// used only when errmes reports no failure.
void rptrd(int unit, std::string_view header, bool knowreadtype, std::string_view readtype, int nvar,
           std::span<const int> vectle, std::span<int> numcom, int& totlis, std::string_view name2,
           std::span<int> list, std::string& errmes) {
    BRANTEL_CALLINFO("RPTRD");
    if (nvar < 1) {
        stop("RPTRD", errmes, "NVAR is less than 1", base::prog_err_id);
        return;
    }
    if (static_cast<long long>(numcom.size()) < nvar || static_cast<long long>(vectle.size()) < nvar) {
        stop("RPTRD", errmes, "MMCOMP is less than NVAR", base::prog_err_id);
        return;
    }
    const bool stream = open_for_stream(unit);

    // The write type is learned first: reading it from the file rewinds the
    // file, so the list's record is found after it.
    std::string type(readtype);
    // A unit not open for stream access is read as counted records whatever its type, so the type
    // is looked up only for stream units.
    if (stream && !knowreadtype) {
        type.assign(2, ' ');
        headers::zvflwt("rd", unit, type, errmes);
        if (failed(errmes)) {
            return;
        }
    }
    const bool counted = !stream || type == "4b";
    const auto dimnum = static_cast<std::int32_t>(numcom.size());
    const auto dimlist = static_cast<std::int32_t>(list.size());

    if (counted) {
        std::string tempch(4, ' ');
        headers::posfil(unit, base::pad_to(header, 4), tempch, errmes);
        if (failed(errmes)) {
            return;
        }
        std::string tfilpb(4, ' ');
        std::int32_t nread = 0;
        headers::rd1i1b(unit, dimnum, numcom, 1, nread, filler, tfilpb, errmes);
        if (failed(errmes)) {
            return;
        }
        // The read is bounded by the capacity of numcom and not by nvar, so a file with another
        // number of variables shows up here.
        if (nread != nvar) {
            damaged(unit, header,
                    {" NVAR1 is not NVAR", " Counts on file " + std::to_string(nread) + ", variables " +
                                               std::to_string(nvar)},
                    errmes);
            return;
        }
        std::int32_t total = 0;
        headers::r1i1bd(unit, dimlist, name2, list, 1, total, filler, tfilpb, errmes);
        if (failed(errmes)) {
            return;
        }
        if (tfilpb != filler) {
            damaged(unit, header, {" E-FILPB/TFILPB problem"}, errmes);
            return;
        }
        totlis = total;
    } else {
        if (type != "ha") {
            stop("RPTRD", errmes, "E-Unexpected ReadType:" + type, base::prog_err_id);
            return;
        }
        std::string lname;
        // The number of counts is known beforehand and passed as nvar, while the length of the
        // list is learned from the file through nrread below.
        headers::getimc(unit, header, numcom, nvar, 1, nvar, 1, lname, errmes);
        if (failed(errmes)) {
            return;
        }
        std::int32_t nrread = 0;
        std::int32_t ncread = 0;
        headers::getivn(unit, list_header_name(header), list, dimlist, 1, nrread, ncread, lname, errmes);
        if (failed(errmes)) {
            return;
        }
        // An empty list passes with whatever column count was returned, since it has no entries to
        // misplace.
        if (ncread != 1 && nrread > 0) {
            damaged(unit, list_header_name(header), {" E-Expect NCREAD=1"}, errmes);
            return;
        }
        totlis = nrread;
    }

    // Must precede list_is_sound, which indexes list up to totlis.
    if (dimlist < totlis) {
        stop("RPTRD", errmes, "MMLIST is less than TOTLIS", base::prog_err_id);
        return;
    }
    // The returned flag is not needed: a refusal has already put its text into errmes, and nothing
    // follows.
    list_is_sound(unit, header, nvar, vectle, numcom, totlis, list, errmes);
}

}  // namespace closure
