// The closure taken from an Environment, Solution or LU file of an earlier
// run: the file is opened, its variable list sized against the condensed
// system, its closure read and its variables compared with the model's.
#include "closure/earlier_closure.h"

#include <algorithm>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "closure/compat.h"
#include "closure/environment_file.h"
#include "files/closers.h"
#include "files/file_handles.h"
#include "files/file_names.h"
#include "files/program_files.h"
#include "files/prompting_openers.h"
#include "files/unit_runtime.h"
#include "headers/classic_headers.h"
#include "headers/xxnb_xxwt.h"
#include "memory/variable_lists.h"
#include "startup/terminal_input.h"

namespace closure {

namespace {

constexpr std::string_view me = "ENINI";
constexpr std::size_t name_length = 15;

struct file_kind {
    std::string_view heading;
    std::string_view suffix_code;
    std::string_view form;
};

file_kind kind_of(char onvan) {
    switch (onvan) {
        case 's':
            return {"\\\\nSOLUTION FILE TO BE USED\\\\n------------------------", "sln", "unformatted"};
        case 'l':
            // As an Environment file: either write form, the opener telling
            // a Header Array file from one of records.
            return {"\\\\nLU FILE TO BE USED\\\\n------------------", "lu", "unformatted"};
        default:
            return {"\\\\nENVIRONMENT FILE TO BE USED\\\\n---------------------------", "env", "unformatted"};
    }
}

// Closes the earlier file (keeping it) on every way out unless it is handed
// on: a stop that returns (a run that only analyses the closure) must not
// leave it open on the caller's unit. A stop that ends the run leaves it to
// the termination routine, which closes every registered file.
class open_file {
public:
    explicit open_file(int unit) : unit_(unit) {}
    open_file(const open_file&) = delete;
    open_file& operator=(const open_file&) = delete;
    ~open_file() {
        if (!armed_ || std::uncaught_exceptions() > 0) return;
        base::interrupts_deferred quiet;
        files::close_unit(unit_, files::close_status::keep);
        files::delete_file_handle(unit_);
    }
    void close(std::string& errmes) {
        armed_ = false;
        files::clseq(unit_, "keep", errmes);
    }
    // The file is not ours to close: it did not open, or it stays open.
    void release() { armed_ = false; }

private:
    int unit_;
    bool armed_ = true;
};

using base::say;

void stop(std::string& errmes, std::string_view text, int kind) {
    base::set_errmes(errmes, text);
    base::error_stop(me, errmes, kind);
}

}  // namespace

earlier_result load_earlier_closure(earlier_source& src, const closure_variables& vars, closure_state& cl,
                                    std::string_view model, std::int32_t versn, int mmcomp, int unit1,
                                    std::string& errmes) {
    earlier_result r;
    (void)model;
    (void)versn;  // compat compares the variable lists only
    bool iscmdf = false;
    base::zvcmdf(iscmdf, errmes);
    if (failed(errmes)) return r;

    // ---- the kind of file (at the terminal)
    if (!iscmdf) {
        say("Is the closure on an ENVIRONMENT file [e],\\\\na SOLUTION file [s], or on a LU file [l]?");
        char ans = ' ';
        startup::ansck(ans, "esl", errmes);
        if (failed(errmes)) return r;
        src.onvan = ans;
        src.uselu = false;
    }

    // ---- heading and opening
    const file_kind kind = kind_of(src.onvan);
    say(kind.heading);
    std::string suffix;
    int lsuf = 0;
    files::zvsuf(kind.suffix_code, suffix, lsuf, errmes);
    if (failed(errmes)) return r;
    bool openok = false;
    const int passed_over = base::errors_passed_over();
    if (iscmdf) {
        files::opflps(unit1, "old", kind.form, src.name, suffix, r.ofile, openok, errmes);
    } else {
        files::opapps(unit1, "old", kind.form, suffix, r.ofile, openok, errmes);
    }
    open_file file(unit1);
    if (!openok) file.release();
    if (base::errors_passed_over() != passed_over) return r;
    // The outcome of the opening is openok: a name refused before the one that
    // opened (or before the user gave up) leaves the opener's report behind.
    base::set_errmes(errmes, "");
    if (src.onvan == 'l' && !iscmdf) {
        src.uselu = true;
        say("\\\\n Do you want to use\\\\n    both the closure AND LU decomposition on this file?  [B]\\\\n"
            "               or just take the closure from this file?  [c]");
        char ans = ' ';
        startup::ansck(ans, " bc", errmes);
        if (failed(errmes)) return r;
        if (ans == 'c') {
            src.onvan = 'e';
            src.uselu = false;
        }
    }

    // ---- not opened: no closure
    if (!openok) return r;

    // ---- how the file is written, and its number of variables
    std::string readtype;
    headers::zvflwt("rd", unit1, readtype, errmes);
    if (failed(errmes)) return r;
    readtype = base::pad_to(readtype, 2);
    bool found = false;
    std::int32_t onvar = 0;
    headers::rhmdv2(unit1, readtype, "VARS", true, found, onvar, errmes);
    if (failed(errmes)) return r;

    // ---- the size rule and the reading
    const int nvar = vars.nvar;
    const auto room = static_cast<std::size_t>(std::max(nvar, 1));
    std::vector<std::string> ovar(room, std::string(name_length, ' '));
    std::vector<int> oncomp(room, 0);
    std::string omodel;
    std::string oldmodid;
    std::int32_t oversn = 0;
    int maxncomp = 0;
    if (onvar <= nvar) {
        int nread = 0;
        rden4(unit1, omodel, oversn, oldmodid, nvar, "MMVAR", nread, ovar, oncomp, maxncomp, cl.exog, cl.endog,
              cl.mmlist, "MMLIST", cl.texlst, cl.exlst, cl.tndlst, cl.endlst, true, errmes);
        if (failed(errmes)) return r;
        onvar = nread;
    } else if (src.onvan == 's' && readtype == "ha") {
        int numcvcfile = 0;
        std::vector<int> cmplst(static_cast<std::size_t>(std::max(mmcomp, 1)), 0);
        rdensl(unit1, true, numcvcfile, mmcomp, cmplst, omodel, oversn, oldmodid, ovar, oncomp, cl.exog, cl.endog,
               cl.mmlist, "MMLIST", cl.texlst, cl.exlst, cl.tndlst, cl.endlst, true, errmes);
        if (failed(errmes)) return r;
        if (numcvcfile != nvar) {
            say("\\\\n Sorry, the closure specified to use or modify is not\\\\n  suitable since it relates to a model with");
            base::zv_to_out_n("t", 0, "  ", std::to_string(numcvcfile),
                              " variables in the condensed system but the current model\\\\n  has ",
                              std::to_string(nvar), " variables in the condensed system.");
            stop(errmes, "E-Inappropriate closure from Solution file", base::user_err_id);
            return r;
        }
        rdensl(unit1, false, numcvcfile, mmcomp, cmplst, omodel, oversn, oldmodid, ovar, oncomp, cl.exog, cl.endog,
               cl.mmlist, "MMLIST", cl.texlst, cl.exlst, cl.tndlst, cl.endlst, true, errmes);
        if (failed(errmes)) return r;
        onvar = numcvcfile;
        maxncomp = numcvcfile > 0 ? *std::max_element(oncomp.begin(), oncomp.begin() + numcvcfile) : 0;
    } else {
        say("\\\\n The closure specified to use or modify is not\\\\n suitable since it relates to a model with");
        base::zv_to_out_n("t", 0, " ", std::to_string(onvar), " variables but the current model only has ",
                          std::to_string(nvar), " variables\\\\n  in the condensed system.");
        if (src.onvan == 's') {
            say(" [Note that a pre-Release 9 Solution file containing solutions for\\\\n  variables which are "
                "backsolved for cannot be used\\\\n   to specify a closure for the associated condensed model.]");
        }
        stop(errmes, "E-Inappropriate closure", base::user_err_id);
        return r;
    }

    // The earlier file's variable list, for the editor's reports.
    auto& m = memory::jwinc1;
    if (m.ovname.size() >= onvar && m.oncomp.size() >= onvar) {
        std::copy_n(ovar.begin(), onvar, m.ovname.values().begin());
        std::copy_n(oncomp.begin(), onvar, m.oncomp.values().begin());
    }

    // ---- compatibility of the two variable lists
    std::string reply = "  ";
    const auto n_old = static_cast<std::size_t>(std::max(onvar, 0));
    compat(nvar, vars.vname, vars.ncomp, onvar, std::span<const std::string>(ovar).first(n_old),
           std::span<const int>(oncomp).first(n_old), "current model", r.ofile, reply, errmes);
    if (failed(errmes)) return r;
    const bool ok = base::trim_right(reply) == "ok";
    if (ok && maxncomp > mmcomp) {
        say(" Incompatible environment not handled by call to COMPAT");
        stop(errmes, "E-MMCOMP too small", base::prog_err_id);
        return r;
    }

    // ---- not compatible: no closure
    if (!ok) {
        base::zv_to_out_n("t", 0, "\\\\n (The environment on file '", std::string(base::trim_right(r.ofile)),
                          "' is not compatible with your model.)");
        say(" (Giving up attempt to specify a closure.)");
        file.close(errmes);
        return r;
    }

    // ---- loaded; an LU file may stay open for its decomposition
    r.loaded = true;
    if (src.onvan == 'l') {
        if (!src.olupos) {
            say("\\\\n (Will calculate LU decomposition of LHS matrix from scratch - not reading");
            say("  it from the old LU file accessed.)");
        } else if (src.uselu) {
            file.release();
            r.luopen = true;
            files::kylg1.luop = true;
            files::kyun1.envun = unit1;
            return r;
        }
    }
    file.close(errmes);
    return r;
}

}  // namespace closure
