// kywacv: the SLC, CVL, UDC, AVC and temporary UDC files, with the pure
// helpers that name a coefficient's values header (slc_header_name,
// slc_long_name).
#include "results/coefficient_files.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "data/header_labels.h"
#include "data/value_writes.h"
#include "files/closers.h"
#include "files/file_reports.h"
#include "files/file_text.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "results/results_state.h"
#include "run_files/pass_state.h"
#include "run_files/run_file_names.h"
#include "run_files/run_file_opening.h"

namespace results {

namespace {

// The limit serves two purposes: padded fills shorter names up to it and slc_long_name cuts longer
// ones down to it.
constexpr int lname_length = 70;

// ---- header writers of the tables ------------------------------------------------

// n integers as an n x 1 integer header.
void put_ints(int unit, std::string_view header, std::vector<std::int32_t> values, std::string_view lname,
              std::string& errmes) {
    // n is taken before the filler is added. An empty list is thus written with a count of 0,
    // while the array handed over still has one element.
    const auto n = static_cast<std::int32_t>(values.size());
    if (values.empty()) values.push_back(0);
    headers::putiv(unit, header, values, static_cast<std::int32_t>(values.size()), 1, n, 1, lname, errmes);
}

// The first n entries of an integer column (8-byte columns converted).
template <class T>
std::vector<std::int32_t> first_ints(const model_tables::column<T>& c, int n) {
    std::vector<std::int32_t> v;
    // A negative n would turn into a huge unsigned size here; with the lower bound it gives an
    // empty vector.
    v.reserve(static_cast<std::size_t>(std::max(n, 0)));
    // Columns count from 1. The cast narrows 8-byte entries without a test, so the values must fit
    // in 4 bytes.
    for (int i = 1; i <= n; ++i) v.push_back(static_cast<std::int32_t>(c(i)));
    return v;
}

// n strings of len characters (each blank-padded or cut) as a character header.
void put_strings(int unit, std::string_view header, const std::vector<std::string>& values, int len,
                 std::string_view lname, std::string& errmes) {
    const auto n = static_cast<std::int32_t>(values.size());
    std::string packed;
    packed.reserve(static_cast<std::size_t>(std::max(n, 1) * len));
    // The strings lie back to back without separators, so each must have exactly len characters.
    // With len 3, "ab" and "c" become "ab c  ".
    for (const auto& s : values) packed += base::pad_to(s, static_cast<std::size_t>(len));
    // As in put_ints, an empty list gets storage for one blank entry, while n stays 0.
    if (values.empty()) packed.assign(static_cast<std::size_t>(len), ' ');
    headers::putcv(unit, header, headers::fixed_strings{packed, len}, std::max(n, 1), 1, n, len, lname, errmes);
}

std::vector<std::string> first_strings(const model_tables::column<std::string>& c, int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back(c(i));
    return v;
}
std::vector<std::string> first_letters(const model_tables::column<char>& c, int n) {
    std::vector<std::string> v;
    // Each letter becomes a string of length 1, so put_strings can write letter columns with len
    // 1.
    for (int i = 1; i <= n; ++i) v.emplace_back(1, c(i));
    return v;
}

std::string padded(std::string_view name) { return base::pad_to(name, lname_length); }

// ---- the groups -------------------------------------------------------------------

void write_version_group(int w, std::string& errmes) {
    const std::array<std::int32_t, 1> version{6};
    headers::putim(w, "VRNO", version, 1, 1, 1, 1, "SLC version number", errmes);
}

// Number of element names written: the end of the last set whose elements are known.
int element_names_written() {
    const auto& st = model_tables::st;
    int nel = 0;
    for (int k = 1; k <= st.numst; ++k) {
        // Takes the highest end position and not a sum, since sets may lie anywhere in the table.
        // A set starting at 1 with size 3 ends at 3 and one starting at 4 with size 2 ends at 5,
        // so 5 names are written. Without a set marked 'k' the result is 0.
        if (st.stelst(k) == 'k') nel = std::max(nel, st.stadd(k) + st.ssz(k) - 1);
    }
    return nel;
}

// Most columns here have one entry per set or per subset. The element names are the exception:
// their number comes from element_names_written, and STEL and LSTL must use the same number to
// stay in step.
void write_set_group(int w, std::string& errmes) {
    const auto& st = model_tables::st;
    const auto& ss = model_tables::ss;
    const int numst = st.numst;
    const int numss = ss.numss;
    put_ints(w, "SZUB", first_ints(st.stszub, numst), "SZUB", errmes);
    put_ints(w, "SSZ ", first_ints(st.ssz, numst), "SSZ - set sizes", errmes);
    put_ints(w, "SIST", first_ints(st.stist, numst), "STIST - intertemporal set start positions", errmes);
    put_strings(w, "STNM", first_strings(st.stnam, numst), 12, "STNM - set names", errmes);
    put_strings(w, "STTP", first_letters(st.sttp, numst), 1,
                "STTP - set types: i (intertemporal) or n (non-intertemporal)", errmes);
    put_strings(w, "STIM", first_strings(st.stistm, numst), 6, "STISTM - intertemporal set element stems", errmes);
    put_strings(w, "ELST", first_letters(st.stelst, numst), 1, "STELST", errmes);
    put_strings(w, "STLB", first_strings(st.stlb, numst), 80, "STLB", errmes);
    put_ints(w, "ELAD", first_ints(st.stadd, numst), "ELAD", errmes);
    const int nel = element_names_written();
    put_strings(w, "STEL", first_strings(memory::jwinc3.stel, nel), 12, "STEL - short set element names", errmes);
    put_strings(w, "LSTL", first_strings(memory::jwinc3.longstel, nel), 40, "LongSTEL - long set element names",
                errmes);
    {
        // The 4-byte arrays of jwinc6 read in this block belong with this object, so the three
        // writes have to stay inside its scope.
        const memory::subset_maps_4byte maps(errmes);
        const auto& j6 = memory::jwinc6;
        put_ints(w, "SSMP", first_ints(j6.ssmpi4, j6.nssmpi4), "SSMAP", errmes);
        put_ints(w, "SSIO", first_ints(j6.ssiosi4, numss), "SSIOS", errmes);
        // This column has one entry more than there are subsets, unlike SSIO just above.
        put_ints(w, "SSMS", first_ints(j6.ssmpsti4, numss + 1), "SSMPST", errmes);
    }
    put_ints(w, "SSLS", first_ints(ss.ssltsn, numss), "SSLTSN", errmes);
    put_ints(w, "SSBS", first_ints(ss.ssbgsn, numss), "SSBGSN", errmes);
    put_strings(w, "STPS", first_letters(st.stpostsim, numst), 1, "STPOSTSIM", errmes);
    put_strings(w, "SSPS", first_letters(ss.sspostsim, numss), 1, "SSPOSTSIM", errmes);
}

void write_table_group(int w, int n, std::string& errmes) {
    const auto& rd = model_tables::rd;
    const auto& cs = model_tables::cs;
    const auto& ig = model_tables::ig;
    put_strings(w, "RDTX", first_letters(rd.rdtxor, rd.numrd), 1, padded("RDTXOR"), errmes);
    put_strings(w, "RDLN", first_strings(rd.rdlnm, rd.numrd), 70, padded("RDLNM"), errmes);
    // Records n on the file itself, because the coefficient columns that follow are cut at n and
    // not at the full number of coefficients.
    put_ints(w, "LCNH", {n}, padded("Last coefficient number which may be here"), errmes);
    put_strings(w, "CSNM", first_strings(cs.csnam, n), 12, padded("CSNAM"), errmes);
    const auto csnind = first_ints(cs.csnind, n);
    put_ints(w, "CSNI", csnind, padded("CSNIND"), errmes);
    int nargs = 0;
    for (const auto k : csnind) nargs += k;
    // CSSTN holds one entry per argument, coefficient after coefficient, so its length is the sum
    // of the argument counts. Counts 2, 0 and 1 give 3 entries.
    put_ints(w, "CSSN", first_ints(cs.csstn, nargs), padded("CSSTN"), errmes);
    put_strings(w, "CSLB", first_strings(cs.cslb, n), 80, padded("CSLB"), errmes);
    put_strings(w, "CSTP", first_letters(cs.cstp, n), 1, padded("CSTP"), errmes);
    put_ints(w, "CSMD", first_ints(cs.csmpdm, n), padded("CSMPDM"), errmes);
    put_ints(w, "CSMC", first_ints(cs.csmpcd, n), padded("CSMPCD"), errmes);
    put_strings(w, "CSPS", first_letters(cs.cspostsim, n), 1, padded("CSPOSTSIM"), errmes);
    put_strings(w, "IGPS", first_letters(ig.igpostsim, ig.numig), 1, padded("IGPOSTSIM"), errmes);
    // Unlike the columns above, this one runs over all coefficients of the model, even when n is
    // smaller.
    put_strings(w, "CSCL", first_letters(cs.cscalc, cs.numcs), 1, padded("CSCALC"), errmes);
}

// ---- the value group ------------------------------------------------------------

struct value_choice {
    bool first_pass_or_pass1 = false;  // post-simulation coefficients have no values yet
    bool pass3 = false;                // only post-simulation coefficients
};

// The coefficients 1..n whose values are written, in order.
std::vector<int> coefficients_written(int n, const value_choice& choice, std::string& errmes) {
    // The result is in ascending order without duplicates. kywacv relies on this when it takes the
    // last entry as the highest number.
    const auto& cs = model_tables::cs;
    std::vector<int> out;
    for (int i = 1; i <= n; ++i) {
        const bool postsim = cs.cspostsim(i) == 'y';
        if (postsim && choice.first_pass_or_pass1) continue;
        if (!postsim && choice.pass3) continue;
        if (cs.cscalc(i) == 'n') continue;
        // Reached only when cscalc is not 'n'. A coefficient flagged csow must have been dropped
        // by the line above, so getting here means that the tables disagree.
        if (cs.csow(i)) files::stop_run("KYWACV", errmes, "E-CSCALC,CSOW mismatch", base::prog_err_id);
        // Without allocated storage there are no values to write, so the coefficient is passed
        // over without an error.
        if (!cs.csisallocated(i)) continue;
        out.push_back(i);
    }
    return out;
}

// Name of a file with its final ".udc" taken off.
std::string without_udc_suffix(std::string_view name) {
    std::string s(base::trim_right(name));
    // The length test keeps the subtraction from wrapping on short names. The case of the letters
    // does not matter: "run1.UDC" becomes "run1", while "run1.dat" stays whole.
    if (s.size() >= 4 && base::equal_ignore_case(std::string_view(s).substr(s.size() - 4), ".udc")) {
        s.resize(s.size() - 4);
    }
    return s;
}

using base::say;

}  // namespace

// Gives a coefficient its four-character header in one of two forms. The digit form is the number
// itself, so 12 becomes "0012". The letter form puts the thousands into the first character and so
// reaches 24999. A name of one form can't equal one of the other, because the first character is a
// digit in one and never in the other.
std::string slc_header_name(int csno, bool letter_form, std::string_view caller, std::string& errmes) {
    std::array<char, 8> buf{};
    if (letter_form) {
        const int thousands = csno / 1000;
        // The sign is tested separately because division rounds toward zero: -5 / 1000 is 0 and
        // would pass as a valid thousand.
        if (csno < 0 || thousands >= 25) files::stop_run(caller, errmes, "E-Not enough headers", base::prog_err_id);
        // 'T' is left for thousands 24, the only value that neither branch below handles. So 12
        // gives "U012", 7345 gives "A345" and 24001 gives "T001".
        char letter = 'T';
        if (thousands <= 6) {
            letter = static_cast<char>('U' + thousands);  // U V W X Y Z [
        } else if (thousands <= 23) {
            letter = static_cast<char>('A' + thousands - 7);  // A .. Q
        }
        std::snprintf(buf.data(), buf.size(), "%c%03d", letter, csno % 1000);
        return std::string(buf.data());
    }
    // Four characters hold no distinct name above 9999: two coefficients would
    // share a header, and the second would hide the first.
    if (csno < 0 || csno > 9999) {
        files::stop_run(caller, errmes, "E-Coefficient number above 9999 has no four-digit header",
                        base::prog_err_id);
    }
    std::snprintf(buf.data(), buf.size(), "%04d", csno);
    return std::string(buf.data());
}

// A postsim coefficient ABC with label "Total cost" gives "ABC [Postsim] Total cost", and with
// updated set "[Updated] " comes in front.
std::string slc_long_name(std::string_view csnam, std::string_view cslb, bool postsim, bool updated) {
    std::string s = updated ? "[Updated] " : "";
    s += base::trim_right(csnam);
    if (postsim) s += " [Postsim]";
    s += ' ';
    s += cslb;
    // The label stands last, so it is the part that loses characters when the text is too long.
    if (s.size() > lname_length) s.resize(lname_length);
    return s;
}

// Works in stages: check the mode words, pick the unit, choose the coefficients, write the groups
// and values, then close what is finished. One file may be built over several calls: "notstss"
// writes everything but the set group, and a later "juststss" adds that group. Which files a call
// closes depends on the post-simulation pass, so the pass flags must be set before the call.
void kywacv(std::string_view stssact_in, std::string_view acttp_in, int udcun, std::string_view udcfil, int avcun,
            int kmstsl, int numucs, bool echo1, bool fstpas, int numcp, bool wrcvl, bool slcasc, bool cpdoac,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYWACV");
    // The mode words are compared exactly below, so trailing blanks from the caller must go first.
    const std::string stssact(base::trim_right(stssact_in));
    const std::string acttp(base::trim_right(acttp_in));
    if (stssact != "all" && stssact != "notstss" && stssact != "juststss" && stssact != "none") {
        files::stop_run("KYWACV", errmes, "E-Unexpected STSSACT:" + stssact, base::prog_err_id);
    }
    if (acttp != "slc" && acttp != "udc" && acttp != "avc" && acttp != "udctmp") {
        files::stop_run("KYWACV", errmes, "E-Unexpected ACTTP: " + acttp, base::prog_err_id);
    }
    auto& o = run_files::opened_run_files;
    const auto& ps = run_files::psimmod1;
    const bool pass1 = ps.postsimpass1;
    const bool pass3 = ps.postsimpass3;

    // ---- the unit to write on ----
    int w = 0;
    bool writing_cvl = false;
    if (acttp == "udctmp") {
        if (kmstsl < 1 || kmstsl > 3) {
            files::stop_run("KYWACV", errmes, "E-Unexpected KMSTSL for the temporary UDC file", base::prog_err_id);
        }
        // The number in the suffix is kmstsl plus 4: "run1.udc" with kmstsl 2 gives "run1.uc6".
        // The range test above keeps it between 5 and 7.
        const std::string name = without_udc_suffix(udcfil) + ".uc" + std::to_string(kmstsl + 4);
        // The name is this run's own: claimed once, and a file of that name
        // left by an earlier run that was stopped is replaced, not refused.
        if (results_state.temporary_udc_claimed.insert(name).second) {
            run_files::claim_output_name(name, "temporary UDC file", errmes);
        }
        // Claimed before the old file goes: another run's file stays.
        std::error_code ignored;
        // Taking the error code keeps remove from throwing. If the old file can't be removed, the
        // open below decides whether the run can go on.
        if (files::claim_output(name, errmes)) std::filesystem::remove(name, ignored);
        std::string desc = "UDCTUN";
        files::zvuni2("new", w, desc, errmes);
        bool openok = false;
        files::opflpn(w, name, "new", "header", openok, errmes);
        if (!openok) {
            // The unit number goes back to the table before the stop, since no file was opened on
            // it.
            files::zvunit("end", w, errmes);
            files::stop_run("KYWACV", errmes, "E-Could not open temporary UDC file", base::user_err_id);
        }
        say("\\\\n (Writing Coefficient values to temporary UDC file.)\\\\n");
    } else if (acttp == "udc") {
        w = udcun;
        if (echo1) say("\\\\n (Writing post-simulation values of all Coefficients to UDC file.)\\\\n");
    } else if (acttp == "avc") {
        w = avcun;
    } else {
        if (!o.slcop) {
            // With no SLC file open there is work to do only if a CVL file is wanted.
            if (!wrcvl) return;
            // o.slcun serves the CVL file as well as the SLC file, so writing_cvl has to remember
            // which of the two is meant.
            files::zviefn(0, o.slcun, "CVL (Coefficient Values) file [for Sondrix] is", errmes);
            writing_cvl = true;
        }
        // Leaves before anything is written, yet after the CVL file has been reported.
        if (cpdoac) return;
        w = o.slcun;
        if (echo1) {
            if (writing_cvl) {
                say("\\\\n (Writing the Coefficient Values (CVL) file.)");
            } else if (stssact == "juststss") {
                say("\\\\n (Completing the Solution Coefficients (SLC) file.)");
            } else {
                say("\\\\n (Writing the Solution Coefficients (SLC) file.)");
            }
        }
    }
    // numucs limits the coefficients only for files other than the SLC file, and only when slcasc
    // is false.
    const int n = acttp == "slc" ? model_tables::cs.numcs : (slcasc ? model_tables::cs.numcs : numucs);
    // Letter names let the values of pass 1 stand on the SLC file beside digit headers of the same
    // coefficients. The same flag puts "[Updated]" into their long names.
    const bool letter_form = pass1 && acttp == "slc";

    // Whether values are written, and which: known before anything is written,
    // so that a coefficient without a distinct header stops the run while the
    // file is still untouched.
    const bool values_written = !(stssact == "juststss" && !pass3) && !(acttp == "avc" && pass1);
    std::vector<int> to_write;
    if (values_written) {
        // The first flag leaves post-simulation coefficients out on the first pass, in pass 1 and
        // for the temporary UDC file; pass3 leaves out all the others.
        to_write = coefficients_written(n, {fstpas || pass1 || acttp == "udctmp", pass3}, errmes);
        if (!letter_form && !to_write.empty() && to_write.back() > 9999) {
            // Called only for its stop; the name is dropped. The list ascends, so testing its last
            // number covers the rest.
            slc_header_name(to_write.back(), false, "KYWACV", errmes);
        }
    }

    // ---- groups and values, with the Header Array echo off ----
    {
        const base::header_echo_off quiet(errmes);
        // "none" writes values only: no version, set or table group.
        const bool tables = stssact == "all" || stssact == "notstss";
        if (tables) write_version_group(w, errmes);
        // The set group has its own condition because it is the only group written under
        // "juststss". Under "all" it falls between the version and the tables.
        if (stssact == "all" || stssact == "juststss") write_set_group(w, errmes);
        if (tables) write_table_group(w, n, errmes);
        const auto& cs = model_tables::cs;
        // The sets do not change while the values are written.
        const data::set_labels_kept labels_kept;
        for (const int i : to_write) {
            const std::string header = slc_header_name(i, letter_form, "KYWACV", errmes);
            const std::string lname = slc_long_name(cs.csnam(i), cs.cslb(i), cs.cspostsim(i) == 'y', letter_form);
            // Integers stay integers only with at most two arguments. An integer coefficient with
            // three arguments is written as reals, like the real ones.
            const bool writereal = !(cs.cstp(i) == 'i' && cs.csnind(i) <= 2);
            data::kywcuvv("cs", i, "har", w, header, lname, false, writereal, errmes);
        }
    }
    // The AVC file stays open here and in the code below; kywavc closes it after adding the
    // averages.
    if (acttp == "avc" && pass1) return;

    // ---- files complete after this call ----
    if (values_written && !pass3) {
        // The temporary UDC file is finished in one call, so it is closed and its unit given back
        // at once.
        if (acttp == "udctmp") {
            headers::clnwhf(w, "keep", errmes);
            files::zvunit("end", w, errmes);
            return;
        }
        if (writing_cvl) {
            files::zvfnrp("cvl file", w, errmes);
            headers::clnwhf(w, "keep", errmes);
            files::zvunit("end", w, errmes);
            // The number no longer belongs to the run once it is back in the unit table, so the
            // shared copy is cleared.
            o.slcun = 0;
            return;
        }
    }
    // Pass 1 finishes the files only when no pass 3 is to follow; otherwise they stay open for the
    // values that pass 3 adds.
    const bool complete_now = pass3 || (pass1 && !ps.dopostsimpass3);
    if (numcp == 0 && acttp == "slc" && o.slcop) {
        if (complete_now) {
            // Even a file that is to be deleted is written in full first; only this closing step
            // differs.
            if (o.delnewslc) {
                say("Closing and deleting new SLC file");
                headers::clnwhf(w, "delete", errmes);
            } else {
                files::zvfnrp("SLC file", w, errmes);
                headers::clnwhf(w, "keep", errmes);
                o.kpslc = true;
            }
            // Cleared whether the file was kept or deleted. A later "slc" call then takes the CVL
            // branch or returns, and does not write to a closed unit.
            o.slcop = false;
        } else if (fstpas && !ps.dopostsimpass1) {
            // Complete already: the end-of-run closing keeps it, and until
            // then it is a complete output that stays open.
            o.kpslc = true;
            // A file that is due for deletion is not recorded as a finished output.
            if (!o.delnewslc) files::note_last_write(w);
        }
    }
    // Unlike the SLC file, the UDC file is closed without regard to numcp.
    if (acttp == "udc" && complete_now) {
        files::zvfnrp("UDC file", udcun, errmes);
        headers::clnwhf(udcun, "keep", errmes);
        o.udcop = false;
    }
}

}  // namespace results
