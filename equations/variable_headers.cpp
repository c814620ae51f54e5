// wrvars, rdvars, wrvcal, wrvcst, wrvctp, kywcva and zvwiacs: the headers that
// describe the variables of the Equations, Environment and Solution files, in
// either form, and the accuracy summaries of the Solution file.
#include <algorithm>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "equations/description_headers.h"
#include "equations/header_forms.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "headers/har_files.h"
#include "memory/work_arrays.h"

namespace equations {

namespace {

namespace hf = header_forms;
using hf::form;

// Four blanks, passed as the filler argument of each array record that is written or read here in
// the "4b" form.
const std::string filler = "    ";
// Packed names sit in slots of this width, so the name with 0-based number k starts at character k
// * 15: the third name starts at 30. wrvars and rdvars must use the same width.
constexpr std::int32_t llvc = 15;  // length of a variable name on file

// The 32-character description that ends several long names.
std::string description(std::string_view routine, std::string_view whichvar, std::string& errmes) {
    // Trailing blanks do not count, so "c" and "c   " select the same text. Each of the three
    // results is 32 characters long, which keeps the length of a long name the same whichever one
    // ends it.
    const std::string_view w = base::trim_right(whichvar);
    if (w == "c") return base::pad_to("(condensed only)", 32);
    if (w == "b") return base::pad_to("(condensed+backsolved)", 32);
    if (w == "?") return std::string(32, ' ');
    // No return follows, so the function relies on hf::stop not coming back.
    hf::stop(routine, "E-Unexpected WhichVar:" + std::string(whichvar), base::prog_err_id, errmes);
}

std::string letters(std::span<const char> from, std::int32_t n) { return hf::pack_letters(from, n); }

// Writes one letter per variable, as strings of length 1. The "ha" form puts data and long name in
// one header; the other form writes a name record and then the data record and ignores lname, so a
// caller may pass an empty one there.
void write_letters(form f, std::string_view routine, int unit, std::string_view header, std::span<const char> from,
                   std::int32_t n, std::string_view lname, std::string& errmes) {
    std::string chars = letters(from, n);
    if (f == form::ha) {
        // With n = 0 the declared dimension is still 1, while the range 1 to n is empty.
        headers::putcv(unit, header, hf::strings_of(chars, 1), std::max(n, 1), 1, n, 1, hf::long_name(lname),
                       errmes);
    } else {
        hf::write_name_record(routine, unit, header, errmes);
        headers::wr1c1b(unit, std::max(n, 1), hf::strings_of(chars, 1), 1, n, hf::mmrlch(), filler, errmes);
    }
}

}  // namespace

// ---- wrvars / rdvars ---------------------------------------------------------------------
// These two leave the call stack alone: their names appear only in their stops.

void wrvars(int unit, std::string_view writetype, std::string_view whichvar, std::int32_t /*mmnvar*/,
            std::int32_t nvar, std::span<const std::string> var, std::span<const std::int32_t> vectle,
            std::string& errmes) {
    const form f = hf::choose("WRVARS", writetype, "E-Unexpected WriteType:");
    // These checks must precede the copy below, which takes nvar entries from vectle by iterator
    // arithmetic with no test of its own.
    hf::need_entries("WRVARS", var.size(), nvar, "VAR", errmes);
    hf::need_entries("WRVARS", vectle.size(), nvar, "VECTLE", errmes);
    std::string names = hf::pack(var, nvar, llvc);
    // A negative nvar counts as 0. The single 0 added to an empty list gives the writer an array
    // that agrees with dim = 1; the range 1 to nvar leaves it out.
    std::vector<std::int32_t> counts(vectle.begin(), vectle.begin() + std::max(nvar, 0));
    if (counts.empty()) counts.push_back(0);
    const std::int32_t dim = std::max(nvar, 1);
    // In this form one name record "VARS" is followed by two data records, the names and then the
    // component counts, the order in which rdvars reads them. whichvar is not looked at, so a bad
    // value goes unnoticed here.
    if (f == form::four_b) {
        hf::write_name_record("WRVARS", unit, "VARS", errmes);
        headers::wr1c1b(unit, dim, hf::strings_of(names, llvc), 1, nvar, hf::mmrlch(), filler, errmes);
        headers::wr1i1b(unit, dim, counts, 1, nvar, hf::mmrli(), filler, errmes);
        return;
    }
    // Built before the first putcv, so that an unexpected whichvar stops the run before either
    // header is written.
    const std::string desc = description("WRVARS", whichvar, errmes);
    headers::putcv(unit, "VARS", hf::strings_of(names, llvc), dim, 1, nvar, llvc,
                   hf::long_name("Names of the variables " + desc), errmes);
    // The counts have a header of their own in this form, entry k belonging to name k of "VARS";
    // rdvars reads both with the same count.
    headers::putiv(unit, "VNCP", counts, dim, 1, nvar, 1,
                   hf::long_name("Number of components of variables at header VARS"), errmes);
}

// Fills var and vectle and sets nvar and mmaxle, the largest component count. mmvnme is the room
// the caller has, and both spans must offer that much even when the file holds fewer variables.
// Entries of var beyond nvar are left as they were.
void rdvars(int unit, bool knowreadtype, std::string_view readtype, std::int32_t mmvnme, std::string_view name1,
            std::int32_t& mmaxle, std::int32_t& nvar, std::span<std::string> var, std::span<std::int32_t> vectle,
            std::string& errmes) {
    const std::string type = hf::read_form(unit, knowreadtype, readtype, errmes);
    hf::need_entries("RDVARS", var.size(), mmvnme, "VAR", errmes);
    hf::need_entries("RDVARS", vectle.size(), mmvnme, "VECTLE", errmes);
    const std::int32_t room = std::max(mmvnme, 0);
    // At least one slot of blanks is made, so the buffer is never empty, even when room is 0.
    std::string names(static_cast<std::size_t>(std::max(room, 1)) * llvc, ' ');
    if (type == "4b") {
        std::string temp(4, ' ');
        std::string tfil(4, ' ');
        // Positions the unit at "VARS"; the two reads that follow depend on it and on their order,
        // names first and counts second.
        headers::posfil(unit, "VARS", temp, errmes);
        std::int32_t n1 = 0;
        std::int32_t n2 = 0;
        headers::r1c1bd(unit, room, name1, hf::strings_of(names, llvc), 1, n1, filler, tfil, errmes);
        headers::r1i1bd(unit, room, name1, vectle.first(static_cast<std::size_t>(room)), 1, n2, filler, tfil, errmes);
        // The names and the counts come from separate records, each with its own length, and the
        // two lengths are compared before n1 is taken as the number of variables.
        base::tsteqi(n1, n2, "E 2 110", errmes);
        nvar = n1;
    } else if (type == "ha") {
        // The number of values is fetched first, so that it can be held against the caller's room
        // before anything is read into vectle.
        const std::int32_t n = hf::values_of("RDVARS", unit, "VARS", errmes);
        if (n > room) base::incpar(n, room, name1, errmes);
        std::vector<std::string> read(static_cast<std::size_t>(std::max(n, 0)));
        hf::read_strings_exact("RDVARS", unit, "VARS", n, llvc, read, "E-NCRead/LLVC problem", errmes);
        hf::read_ints_exact("RDVARS", unit, "VNCP", n, vectle, errmes);
        // Brings the names into the same 15-character slots that the "4b" branch fills, so that
        // one loop below serves both forms.
        names = hf::pack(read, n, llvc);
        nvar = n;
    } else {
        hf::stop("RDVARS", "E-Unexpected ReadType:" + type, base::prog_err_id, errmes);
    }
    for (std::int32_t k = 0; k < nvar; ++k) {
        var[static_cast<std::size_t>(k)] = names.substr(static_cast<std::size_t>(k) * llvc, llvc);
    }
    // The test on nvar is needed because max_element of an empty range gives its end, which must
    // not be dereferenced. Counts 3, 1, 7 give mmaxle = 7; no variables give 0.
    mmaxle = nvar > 0 ? *std::max_element(vectle.begin(), vectle.begin() + nvar) : 0;
}

// ---- wrvcal, wrvcst, wrvctp ---------------------------------------------------------------

void wrvcal(int lunit, std::string_view writetype, std::string_view whichvar, std::int32_t numvc,
            std::span<const std::int32_t> vcnind, std::int32_t dvcstn, std::span<const std::int32_t> vcstn,
            std::span<const std::string> vclb, std::string& errmes) {
    BRANTEL_CALLINFO("WRVCAL");
    const form f = hf::choose("WRVCAL", writetype, "E-Unexpected WriteType:");
    hf::need_entries("WRVCAL", vcnind.size(), numvc, "VCNIND", errmes);
    hf::need_entries("WRVCAL", vclb.size(), numvc, "VCLB", errmes);
    // Summed in 64 bits so that many large counts cannot wrap round before the comparison with
    // dvcstn. Counts 2, 0, 1 give 3, the number of entries of vcstn in use.
    std::int64_t total = 0;
    for (std::int32_t k = 0; k < numvc; ++k) total += vcnind[static_cast<std::size_t>(k)];
    if (dvcstn < total) hf::stop("WRVCAL", "DVCSTN < NVCSTN", base::user_err_id, errmes);
    // The sum is no larger than dvcstn here, so it cannot exceed the 32-bit range.
    const auto nvcstn = static_cast<std::int32_t>(total);
    hf::need_entries("WRVCAL", vcstn.size(), nvcstn, "VCSTN", errmes);

    std::vector<std::int32_t> nind(vcnind.begin(), vcnind.begin() + std::max(numvc, 0));
    // The arguments of all the variables lie end to end, with no separators; a reader needs the
    // counts in "VCNA" to split them. Counts 2, 0, 1 mean that entries 1 and 2 belong to variable
    // 1 and entry 3 to variable 3.
    std::vector<std::int32_t> args(vcstn.begin(), vcstn.begin() + std::max(nvcstn, 0));
    if (nind.empty()) nind.push_back(0);
    if (args.empty()) args.push_back(0);
    std::string labels = hf::pack(vclb, numvc, 80);
    const std::int32_t dim = std::max(numvc, 1);
    // Three pairs of name record and data record: counts, arguments, labels. whichvar matters only
    // to the long names of the other form.
    if (f == form::four_b) {
        hf::write_name_record("WRVCAL", lunit, "VCNA", errmes);
        headers::wr1i1b(lunit, dim, nind, 1, numvc, hf::mmrli(), filler, errmes);
        hf::write_name_record("WRVCAL", lunit, "VCAR", errmes);
        headers::wr1i1b(lunit, static_cast<std::int32_t>(args.size()), args, 1, nvcstn, hf::mmrli(), filler, errmes);
        hf::write_name_record("WRVCAL", lunit, "VCLB", errmes);
        headers::wr1c1b(lunit, dim, hf::strings_of(labels, 80), 1, numvc, hf::mmrlch(), filler, errmes);
        return;
    }
    const std::string desc = description("WRVCAL", whichvar, errmes);
    headers::putiv(lunit, "VCNA", nind, dim, 1, numvc, 1,
                   hf::long_name("VCNIND - number of arguments for variables " + desc), errmes);
    headers::putiv(lunit, "VCAR", args, static_cast<std::int32_t>(args.size()), 1, nvcstn, 1,
                   hf::long_name("VCSTN - arguments for variables " + desc), errmes);
    headers::putcv(lunit, "VCLB", hf::strings_of(labels, 80), dim, 1, numvc, 80,
                   hf::long_name("VCLB - labelling information for variables " + desc), errmes);
}

// The letters go out as the caller gives them, without a check that each is c or b. The long name
// below reaches the file only in the "ha" form.
void wrvcst(int wrunit, std::string_view writetype, std::int32_t numbvc, std::span<const char> vcstat,
            std::string& errmes) {
    BRANTEL_CALLINFO("WRVCST");
    const form f = hf::choose("WRVCST", writetype, "E-Unexpected WriteType:");
    hf::need_entries("WRVCST", vcstat.size(), numbvc, "VCSTAT", errmes);
    write_letters(f, "WRVCST", wrunit, "VCST", vcstat, numbvc,
                  "VCSTAT(NUMBVC) c=condensed b=backsolved [condensed+backsolve var only]", errmes);
}

void wrvctp(int wrunit, std::string_view writetype, std::string_view whichvar, std::int32_t numbvc,
            std::span<const char> bvctp, std::string& errmes) {
    BRANTEL_CALLINFO("WRVCTP");
    const form f = hf::choose("WRVCTP", writetype, "E-Unexpected WriteType:");
    hf::need_entries("WRVCTP", bvctp.size(), numbvc, "BVCTP", errmes);
    // Leaves before whichvar is examined, since this form has no long name to choose.
    if (f == form::four_b) {
        write_letters(f, "WRVCTP", wrunit, "VCTP", bvctp, numbvc, "", errmes);
        return;
    }
    // Declared before the guard that refers to it, so it is destroyed after it. The guard lasts to
    // the end of the function and thus covers the write below, and its messages are kept apart
    // from errmes.
    std::string echo_errmes;
    const base::header_echo_off quiet(echo_errmes);
    const std::string_view w = base::trim_right(whichvar);
    std::string lname;
    if (w == "c") {
        lname = "CVCTP(NUMCVC) p=%-change, c=change [condensed var only]";
    } else if (w == "b") {
        lname = "BVCTP(NUMBVC) p=%-change, c=change [condensed+backsolved var only]";
    } else if (w == "?") {
        lname = "VCTP(NUMVC) p=%-change, c=change";
    } else {
        hf::stop("WRVCTP", "E-Unexpected WhichVar:" + std::string(whichvar), base::prog_err_id, errmes);
    }
    write_letters(f, "WRVCTP", wrunit, "VCTP", bvctp, numbvc, lname, errmes);
}

// ---- kywcva ------------------------------------------------------------------------------

void kywcva(std::string_view action, int lunit, std::string_view writetype, std::int32_t numvc,
            std::span<const char> vcstat, std::span<const std::int32_t> vcnind, std::int32_t dvcstn,
            std::span<const std::int32_t> vcstn, std::span<const std::string> vclb, std::span<const char> vcvpqtype,
            bool ignorepostsimsets, std::int32_t mmnst, std::int32_t numst, std::span<const char> stpostsim,
            std::string& errmes) {
    // Picks the variables that the action asks for, copies their entries into compact arrays,
    // renumbers their argument sets if wanted, and hands the copies to wrvcal and, for "b",
    // wrvcst. The caller's arrays are not changed.
    BRANTEL_CALLINFO("KYWCVA");
    const std::string_view act = base::trim_right(action);
    if (act != "c" && act != "b") hf::stop("KYWCVA", "E-Unexpected ACTION", base::prog_err_id, errmes);
    hf::need_entries("KYWCVA", vcstat.size(), numvc, "VCSTAT", errmes);
    hf::need_entries("KYWCVA", vcnind.size(), numvc, "VCNIND", errmes);
    hf::need_entries("KYWCVA", vclb.size(), numvc, "VCLB", errmes);
    hf::need_entries("KYWCVA", vcvpqtype.size(), numvc, "VCVPQTYPE", errmes);
    // Takes a 1-based variable number. With states c, b, c, action "c" selects variables 1 and 3
    // and action "b" selects all three; a variable in any other state is left out.
    const auto selected = [&](std::int32_t i) {
        const char s = vcstat[static_cast<std::size_t>(i - 1)];
        return s == 'c' || (act == "b" && s == 'b');
    };

    // ---- copies of the selected variables' entries
    std::vector<std::int32_t> tempvcnind, tempvcstn;
    // The copies for counts, labels, states and types grow together, one entry per selected
    // variable, so equal positions describe the same variable. tempvcstn grows by that variable's
    // number of arguments instead.
    std::vector<std::string> tempvclb;
    std::vector<char> tempvcstat, tempvpqtype;
    std::int64_t first = 1;  // position in vcstn of variable i's first argument
    for (std::int32_t i = 1; i <= numvc; ++i) {
        const std::int32_t nind = vcnind[static_cast<std::size_t>(i - 1)];
        // Tested for unselected variables too, because a bad count would shift the start of every
        // later variable. The last position needed, first - 1 + nind, must lie within both dvcstn
        // and the span itself.
        if (nind < 0 || first - 1 + nind > std::min<std::int64_t>(dvcstn, static_cast<std::int64_t>(vcstn.size()))) {
            hf::stop("KYWCVA", "E-Count problem", base::prog_err_id, errmes);
        }
        if (selected(i)) {
            tempvcnind.push_back(nind);
            tempvclb.push_back(base::pad_to(vclb[static_cast<std::size_t>(i - 1)], 80));
            for (std::int32_t k = 0; k < nind; ++k) tempvcstn.push_back(vcstn[static_cast<std::size_t>(first - 1 + k)]);
            tempvcstat.push_back(vcstat[static_cast<std::size_t>(i - 1)]);
            tempvpqtype.push_back(vcvpqtype[static_cast<std::size_t>(i - 1)]);
        }
        // Outside the selection test on purpose: the arguments of a variable left out must still
        // be stepped over. Counts 2, 0, 1 give starts 1, 3, 3.
        first += nind;
    }

    // ---- the file's set numbers when post-simulation sets are left out
    if (ignorepostsimsets) {
        std::vector<std::int32_t> ordsetno(static_cast<std::size_t>(std::max(numst, 1)), 0);
        kyords(mmnst, numst, stpostsim, ordsetno, errmes);
        // Each argument is a 1-based set number and is replaced by the entry of ordsetno at that
        // number. The range test comes first because the value is used as an index.
        for (std::int32_t& s : tempvcstn) {
            if (s < 1 || s > numst) hf::stop("KYWCVA", "E-Argument set number out of range", base::prog_err_id, errmes);
            s = ordsetno[static_cast<std::size_t>(s - 1)];
        }
    }

    const auto tempnumvc = static_cast<std::int32_t>(tempvcnind.size());
    // An empty selection is a program error, so the writers below are called with at least one
    // variable.
    if (tempnumvc == 0) hf::stop("KYWCVA", "E-Unexpected TempNUMVC", base::prog_err_id, errmes);
    // Selected variables may have no arguments at all; the dimension is then 1 and the array gets
    // one 0 to match, while wrvcal still finds a total of 0.
    const auto tempdvcstn = static_cast<std::int32_t>(std::max<std::size_t>(tempvcstn.size(), 1));
    if (tempvcstn.empty()) tempvcstn.push_back(0);

    // The action doubles as whichvar: its two permitted values, "c" and "b", are both accepted
    // there.
    wrvcal(lunit, writetype, action, tempnumvc, tempvcnind, tempdvcstn, tempvcstn, tempvclb, errmes);
    // With action "c" every selected variable has state c, so the states would tell a reader
    // nothing and are not written.
    if (act == "b") {
        wrvcst(lunit, writetype, tempnumvc, tempvcstat, errmes);
        std::string chars = hf::pack_letters(tempvpqtype, tempnumvc);
        headers::putcv(lunit, "VPQT", hf::strings_of(chars, 1), tempnumvc, 1, tempnumvc, 1,
                       hf::long_name("VPQType(NUMBVC). v=Value, p=Price, q=Quantity, n=None, u=Unspecified"),
                       errmes);
    }
}

// ---- zvwiacs -----------------------------------------------------------------------------

void zvwiacs(std::string_view action, int writeun, int readun, std::string& errmes) {
    BRANTEL_CALLINFO("ZVWIACS");
    std::string echo_errmes;
    const base::header_echo_off quiet(echo_errmes);
    // The summaries live in shared memory between calls: "i" resets them, "w" writes what has been
    // gathered since, and "rw" does not use them but copies headers from readun to writeun.
    auto& acc = memory::zvaccsum;
    const std::string_view act = base::trim_right(action);
    if (act == "i") {
        // A count of 0 is what makes a later "w" skip that summary. The stored lines themselves
        // are not cleared.
        acc.numvarsumstrings = 0;
        acc.numdatasumstrings = 0;
        acc.varaccsumtype = ' ';
        acc.dataaccsumtype = ' ';
        return;
    }
    if (act == "w") {
        const auto write_summary = [&](std::string_view header, int n, char type,
                                       const decltype(acc.varaccsumstrings)& lines, std::string_view one,
                                       std::string_view overall, std::string_view bad) {
            // Comes before the test of type, so a summary that was reset and never filled, whose
            // type is still blank, is skipped without an error.
            if (n <= 0) return;
            std::string lname;
            if (type == '1') {
                lname = one;
            } else if (type == 'o') {
                lname = overall;
            } else {
                hf::stop("ZVWIACS", std::string(bad) + type, base::prog_err_id, errmes);
            }
            hf::need_entries("ZVWIACS", static_cast<std::size_t>(lines.size()), n, header, errmes);
            // The strings are written as wide as the longest line without its trailing blanks, and
            // at least 1 wide in case all are blank. Lines of 12, 40 and 7 characters give a width
            // of 40.
            std::int32_t width = 1;
            for (int k = 1; k <= n; ++k) {
                width = std::max(width, static_cast<std::int32_t>(base::len_trim(lines(k))));
            }
            std::string chars = hf::pack(lines.values(), n, width);
            headers::putcv(writeun, header, hf::strings_of(chars, width), n, 1, n, width, hf::long_name(lname),
                           errmes);
        };
        write_summary(memory::varaccsumheader, acc.numvarsumstrings, acc.varaccsumtype, acc.varaccsumstrings,
                      "Variable Accuracy Summary", "Overall Variable Accuracy Summary",
                      "E-Unexpected VarAccSumType:");
        write_summary(memory::dataaccsumheader, acc.numdatasumstrings, acc.dataaccsumtype, acc.dataaccsumstrings,
                      "Updated Data Accuracy Summary", "Overall Updated Data Accuracy Summary",
                      "E-Unexpected DataAccSumType:");
        return;
    }
    if (act == "rw") {
        // The two headers are treated separately, and one that readun lacks is passed over without
        // an error. A unit with an index is asked directly; otherwise the file is searched through
        // psfils, which reports the outcome in found.
        for (std::string_view header : {memory::varaccsumheader, memory::dataaccsumheader}) {
            bool found = false;
            if (headers::unit_has_har_file_index(readun)) {
                found = headers::file_has_header(readun, header);
            } else {
                std::string temp(4, ' ');
                headers::psfils(readun, header, temp, found, errmes);
            }
            if (found) headers::zvtrhd(header, readun, writeun, errmes);
        }
        return;
    }
    // Reached only when the action is none of "i", "w" and "rw", since each of those branches
    // returns.
    hf::stop("ZVWIACS", "E-Unexpected ACTION:" + std::string(action), base::prog_err_id, errmes);
}

}  // namespace equations
