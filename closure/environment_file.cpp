// The Environment file's closure headers, written and read back, and the
// closure of the condensed system taken from a Header Array Solution file.
#include "closure/environment_file.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "base/callinfo.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "closure/closure_types.h"
#include "closure/component_list_files.h"
#include "equations/description_headers.h"
#include "headers/classic_access.h"
#include "files/unit_runtime.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "headers/creation_info.h"
#include "headers/model_identity.h"
#include "headers/xxnb_xxwt.h"
#include "input/component_lists.h"

namespace closure {

namespace {

// This is also the distance between names in the single text that rdensl reads VCNM into.
constexpr std::size_t name_length = 15;  // variable names on file
constexpr std::size_t model_length = 8;
constexpr std::size_t modid_length = 60;

// The setting is read anew at each call. It must not change between opening a file, writing its
// start and calling wren4, or one file would mix two forms. Padding to two characters allows a
// direct comparison with "ha".
std::string env_write_type() { return base::pad_to(base::zvbas1_variables.programenvfilewritetype, 2); }

// error_stop may return to its caller, so each use of this helper is followed by a return. The
// message is set first because the stop is given errmes.
void stop(std::string_view caller, std::string& errmes, std::string_view text, int kind) {
    base::set_errmes(errmes, text);
    base::error_stop(caller, errmes, kind);
}

template <class T>
std::span<T> first(std::span<T> s, int n) {
    // The length is held between 0 and the size of the span: for 10 entries, n = 12 gives all 10
    // and n = -1 gives none.
    return s.first(std::min(s.size(), static_cast<std::size_t>(std::max(n, 0))));
}

// The model's identity fields at their sizes, then MODL read and echoed.
void read_model(int unit, std::string_view wt, std::string& model, std::int32_t& versn, std::string& modid,
                bool echmod, std::string& errmes) {
    model.assign(model_length, ' ');
    modid.assign(modid_length, ' ');
    headers::rmodel(unit, true, wt, model, versn, modid, errmes);
    if (failed(errmes)) return;
    // The echo comes after the test for failure, so fields that were not properly read are never
    // shown.
    if (echmod) {
        base::zv_to_out_1("t", 0, " INFORMATION FROM THE OLD FILE IS AS FOLLOWS:");
        headers::tmodel(0, model, versn, modid, errmes);
    }
}

}  // namespace

// An empty argument stands for the run's own write type, as when the editor opens a file to save.
// The writer of the file start passes its type explicitly, so the form given for the creation
// information matches the form of the headers that follow.
std::string open_kind_for_env(std::string_view wt) {
    const std::string type = wt.empty() ? env_write_type() : base::pad_to(wt, 2);
    return type == "ha" ? "header" : "unformatted";
}

// Must be called on a freshly opened unit and before wren4, which adds the closure itself. Each
// step returns on failure with the reason in errmes, leaving the caller to close or delete the
// unfinished file.
void write_environment_file_start(int unit, bool lu_file, std::string_view prognv, std::string& errmes) {
    BRANTEL_CALLINFO("WRENST");
    std::string wt = env_write_type();
    // The creation information goes on in both write types, in the form the
    // file is open in.
    headers::wrcref(unit, prognv, open_kind_for_env(wt), errmes);
    if (failed(errmes)) return;
    // XXWT tells the reader the write type (a file without it reads as "4b").
    headers::zvflwt("wr", unit, wt, errmes);
    if (failed(errmes)) return;
    const std::array<std::int32_t, 1> version = {1};
    // The version value is 1 in both forms. lu_file changes just the descriptive text of the
    // header, so it has no effect in the counted-record form, which carries no such text.
    if (wt == "ha") {
        headers::putiv(unit, "XXVN", version, 1, 1, 1, 1,
                       lu_file ? "LU file Version number" : "Environment file Version number", errmes);
        return;
    }
    // The counted-record form: the header's name, then the value.
    int mrecl = 0;
    base::zvbnf1("mmrli", mrecl, errmes);
    if (failed(errmes)) return;
    // Name and value are two separate records, and the name has to come first. If it cannot be
    // written, the value is not attempted, since it would stand in the file without its name.
    const int status = headers::put_counted_record(unit, files::as_bytes("XXVN"));
    if (status != files::io_ok) {
        base::set_errmes(errmes, "E-Error writing header XXVN");
        base::error_stop("WRENST", errmes, base::write_err_id, status, unit);
        return;
    }
    headers::wr1i1b(unit, 1, version, 1, 1, mrecl, "    ", errmes);
}

// Writes identity, variables, exogenous list and endogenous list, the order in which rden4 reads
// them. The lists are taken as given, so the caller must have brought them into line with the
// counts. An error in the last step is simply left in errmes.
void wren4(int unit, std::string_view model, std::int32_t versn, std::string_view modid, int nvar,
           std::span<const std::string> vnam, std::span<const int> ncomp, std::span<const int> excmp,
           std::span<const int> endcmp, int mmlist, int texlst, std::span<const int> exlst, int tndlst,
           std::span<const int> endlst, std::string& errmes) {
    BRANTEL_CALLINFO("WREN4");
    const std::string wt = env_write_type();
    // The identity at the sizes the reader expects (the "4b" record holds the
    // texts at their full lengths).
    headers::wmodel(unit, wt, base::pad_to(model, model_length), versn, base::pad_to(modid, modid_length), errmes);
    if (failed(errmes)) return;
    equations::wrvars(unit, wt, "?", nvar, nvar, vnam, ncomp, errmes);
    if (failed(errmes)) return;
    // The whole usable list is passed, cut to mmlist entries, together with texlst, the number of
    // entries in use.
    wrptr(unit, exogenous_header, wt, "Exogenous components", nvar, excmp, texlst, first(exlst, mmlist), errmes);
    if (failed(errmes)) return;
    wrptr(unit, endogenous_header, wt, "Endogenous components", nvar, endcmp, tndlst, first(endlst, mmlist),
          errmes);
}

// The form is taken from the file and not from the run's setting, so a file can be read back
// whichever write type is now in force. The steps depend on each other: the lists can be read only
// once nvar and the component counts are known.
void rden4(int unit, std::string& model, std::int32_t& versn, std::string& modid, int mmnvar,
           std::string_view name1, int& nvar, std::span<std::string> vnam, std::span<int> ncomp, int& maxncomp,
           std::span<int> excmp, std::span<int> endcmp, int mmlist, std::string_view name3, int& texlst,
           std::span<int> exlst, int& tndlst, std::span<int> endlst, bool echmod, std::string& errmes) {
    BRANTEL_CALLINFO("RDEN4");
    std::string wt;
    headers::zvflwt("rd", unit, wt, errmes);
    if (failed(errmes)) return;
    wt = base::pad_to(wt, 2);
    read_model(unit, wt, model, versn, modid, echmod, errmes);
    if (failed(errmes)) return;
    equations::rdvars(unit, true, wt, mmnvar, name1, maxncomp, nvar, vnam, ncomp, errmes);
    if (failed(errmes)) return;
    // Only the entries just read are handed on. nvar comes from the file, and ncomp must have room
    // for that many.
    const std::span<const int> vectle = ncomp.first(static_cast<std::size_t>(nvar));
    rptrd(unit, exogenous_header, true, wt, nvar, vectle, excmp, texlst, name3, first(exlst, mmlist), errmes);
    if (failed(errmes)) return;
    // A warning of the first list is kept unless the second reports one.
    const std::string warning = errmes;
    // An error has already returned, so any text left is a warning. Clearing it lets the test
    // after the second read tell whether that read reported something itself.
    errmes.clear();
    rptrd(unit, endogenous_header, true, wt, nvar, vectle, endcmp, tndlst, name3, first(endlst, mmlist), errmes);
    if (errmes.empty()) base::set_errmes(errmes, warning);
}

// Works in two modes. With justnumcvcfile set it returns after counting the condensed variables,
// which lets a caller size its arrays before a full call. The full call collects everything in
// work arrays, checks it, and only then fills the caller's counts, names and lists.
void rdensl(int rdunit, bool justnumcvcfile, int& numcvcfile, int mmcomp, std::span<int> cmplst,
            std::string& model, std::int32_t& versn, std::string& modid, std::span<std::string> cvcnamfile,
            std::span<int> cvcncpfile, std::span<int> excmp, std::span<int> endcmp, int mmlist,
            std::string_view name3, int& texlst, std::span<int> exlst, int& tndlst, std::span<int> endlst,
            bool echmod, std::string& errmes) {
    BRANTEL_CALLINFO("RDENSL");
    constexpr std::string_view me = "RDENSL";
    std::string wt;
    headers::zvflwt("rd", rdunit, wt, errmes);
    if (failed(errmes)) return;
    if (base::pad_to(wt, 2) != "ha") {
        // The file comes from an earlier run that wrote it in the older
        // record form: the user's choice of file, not a fault of the program.
        files::unit_inquiry info;
        // The file name is wanted for the message alone. If the unit cannot be inquired about or
        // is not open, the name is left empty and the stop still takes place.
        const bool named = files::inquire_unit(rdunit, info) == files::io_ok && info.opened;
        const std::string file = named ? std::string(base::trim_right(info.full_name)) : std::string();
        base::say("\\\\n %% The Solution file '" + file + "'\\\\n   is not a Header Array file, so no closure can be "
                  "taken from it.");
        stop(me, errmes, "E-Can only read HA Solution file", base::user_err_id);
        return;
    }
    try {
        // ---- the condensed and backsolved variables (VARS, VNCP)
        bool found = false;
        std::int32_t numbvcfile = 0;
        headers::rhmdv2(rdunit, "ha", "VARS", true, found, numbvcfile, errmes);
        if (failed(errmes)) return;
        // The header's size is asked for first so that the arrays can be allocated to fit the
        // file. A negative size counts as 0.
        const auto nb = static_cast<std::size_t>(std::max(numbvcfile, 0));
        std::vector<std::string> bnames(nb, std::string(name_length, ' '));
        std::vector<int> bncomp(nb, 0);
        std::int32_t maxle = 0;
        std::int32_t nread = 0;
        equations::rdvars(rdunit, true, "ha", numbvcfile, "numbvcFile in RDENSL", maxle, nread, bnames, bncomp,
                          errmes);
        if (failed(errmes)) return;

        // ---- every variable recorded (VCNM) and its status (VCS0)
        std::int32_t numvcfile = 0;
        headers::rhmdv2(rdunit, "ha", "VCNM", true, found, numvcfile, errmes);
        if (failed(errmes)) return;
        const auto nv = static_cast<std::size_t>(std::max(numvcfile, 0));
        // The names lie end to end in one text. Room for at least one entry is kept, so that a
        // file without variables still gives getcvc a buffer that is not empty.
        std::string vcnm(std::max<std::size_t>(nv, 1) * name_length, ' ');
        std::string vcs0(std::max<std::size_t>(nv, 1), ' ');
        std::string lname;
        headers::getcvc(rdunit, "VCNM", headers::fixed_strings{vcnm, static_cast<std::int32_t>(name_length)},
                        static_cast<std::int32_t>(std::max<std::size_t>(nv, 1)), 1, numvcfile,
                        static_cast<std::int32_t>(name_length), lname, errmes);
        if (failed(errmes)) return;
        headers::getcvc(rdunit, "VCS0", headers::fixed_strings{vcs0, 1},
                        static_cast<std::int32_t>(std::max<std::size_t>(nv, 1)), 1, numvcfile, 1, lname, errmes);
        if (failed(errmes)) return;

        // Only the first nv letters are counted, which leaves out the spare blank held when nv is
        // 0.
        numcvcfile = static_cast<int>(std::count(vcs0.begin(), vcs0.begin() + static_cast<std::ptrdiff_t>(nv), 'c'));
        if (justnumcvcfile) return;

        // ---- the model's identity and the file's exogenous list
        read_model(rdunit, "ha", model, versn, modid, echmod, errmes);
        if (failed(errmes)) return;
        std::vector<int> fileexo(std::max<std::size_t>(nb, 1), 0);
        std::vector<int> filelist(static_cast<std::size_t>(std::max(mmlist, 1)), 0);
        int filetot = 0;
        // The file's list covers condensed and backsolved variables together, in the order of
        // VARS, so it is read with the component counts of all of them into a work array.
        rptrd(rdunit, exogenous_header, true, "ha", numbvcfile, bncomp, fileexo, filetot, name3,
              std::span<int>(filelist).first(static_cast<std::size_t>(std::max(mmlist, 0))), errmes);
        if (failed(errmes)) return;

        // ---- the condensed variables, in file order; backsolved ones have no
        // exogenous components. Each position is checked before it is used, so
        // a damaged status list cannot reach past the arrays, and the caller's
        // arrays change only once the whole walk has passed its checks.
        const auto ncond = static_cast<std::size_t>(numcvcfile);
        std::vector<int> condexo(ncond, 0);
        std::vector<int> condncp(ncond, 0);
        std::vector<std::size_t> condat(ncond, 0);  // position in VCNM
        int kcond = 0;
        int kcb = 0;
        // Two counters run side by side: kcb numbers the entries of VARS and kcond the condensed
        // variables among them. For the letters "cxbc", the "x" is skipped, kcb reaches 3 and
        // kcond 2, and condat holds 0 and 3; the second condensed variable takes its counts from
        // the third entry of VARS.
        for (std::size_t i = 0; i < nv; ++i) {
            const char status = vcs0[i];
            if (status != 'c' && status != 'b') continue;
            ++kcb;
            if (kcb > numbvcfile) {
                stop(me, errmes, "E-KCONDPLUSBS,NUMBVCFILE problem", base::prog_err_id);
                return;
            }
            const auto b = static_cast<std::size_t>(kcb - 1);
            if (status == 'b') {
                // The file's list is later copied unchanged for the condensed variables alone.
                // That is right only if no backsolved variable has entries in it.
                if (fileexo[b] != 0) {
                    stop(me, errmes, "E-Expect EXCMPFile=0", base::prog_err_id);
                    return;
                }
                continue;
            }
            ++kcond;
            if (kcond > numcvcfile) {
                stop(me, errmes, "E-KCOND,NUMCVCFILE problem", base::prog_err_id);
                return;
            }
            const auto c = static_cast<std::size_t>(kcond - 1);
            condexo[c] = fileexo[b];
            condncp[c] = bncomp[b];
            condat[c] = i;
        }
        const bool names = !cvcnamfile.empty();
        // An empty cvcnamfile means that the names are not wanted, so its size matters only when
        // it has entries.
        if (kcond != numcvcfile || excmp.size() < ncond || cvcncpfile.size() < ncond ||
            (names && cvcnamfile.size() < ncond)) {
            stop(me, errmes, "E-KCOND,NUMCVCFILE problem", base::prog_err_id);
            return;
        }
        // The walk stops when there are too many "c" and "b" letters; this test finds too few,
        // where some entries of VARS would have no status.
        if (kcb != numbvcfile) {
            stop(me, errmes, "E-KCONDPLUSBS,NUMBVCFILE problem", base::prog_err_id);
            return;
        }
        // mmcomp has to cover the largest condensed variable, yet must not exceed cmplst, because
        // the first mmcomp entries of cmplst become the work space of opptr.
        if (std::any_of(condncp.begin(), condncp.end(), [&](int n) { return n > mmcomp; }) ||
            static_cast<std::size_t>(std::max(mmcomp, 0)) > cmplst.size()) {
            stop(me, errmes, "E-MMCOMP too small", base::prog_err_id);
            return;
        }
        // The total is compared with the room in exlst before anything is copied; without this the
        // copy of the list below could run past its end.
        base::incpar(filetot, static_cast<long long>(exlst.size()), name3, errmes);
        if (failed(errmes)) return;
        std::copy(condexo.begin(), condexo.end(), excmp.begin());
        std::copy(condncp.begin(), condncp.end(), cvcncpfile.begin());
        if (names) {
            // condat leads back to the name's place in VCNM: position 2 takes the 15 characters
            // starting at offset 30.
            for (std::size_t c = 0; c < ncond; ++c) cvcnamfile[c] = vcnm.substr(condat[c] * name_length, name_length);
        }

        // ---- the file's list as it stands, then the endogenous complement
        texlst = filetot;
        std::copy_n(filelist.begin(), filetot, exlst.begin());
        // The file's endogenous list is not read. opptr works it out from the component counts and
        // the exogenous list, so those must already be in the caller's arrays. Any error is left
        // in errmes.
        input::opptr(numcvcfile, cvcncpfile.first(ncond), excmp.first(ncond), texlst, exlst, endcmp, tndlst,
                     first(endlst, mmlist), cmplst.first(static_cast<std::size_t>(mmcomp)), errmes);
    } catch (const std::bad_alloc&) {
        // The array sizes come from the file, so an allocation may fail. It is caught here and
        // reported through the run's own memory message instead of leaving as an exception.
        base::memory_ran_out(me, "the work arrays of " + std::string(base::trim_right(me)), -1);
    }
}

}  // namespace closure
