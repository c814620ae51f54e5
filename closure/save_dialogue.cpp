// The save dialogue of the closure stage (which of an Environment file and an
// LU file are saved) and the Harwell parameter U.
#include "closure/save_dialogue.h"

#include <cstring>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "closure/closure_types.h"
#include "closure/environment_file.h"
#include "files/closers.h"
#include "files/file_names.h"
#include "files/file_reports.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/prompting_openers.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/xxnb_xxwt.h"
#include "input/statement_queries.h"
#include "input/typed_values.h"
#include "run_files/data_files.h"
#include "run_files/run_file_names.h"
#include "startup/terminal_input.h"

namespace closure {

namespace {

constexpr std::string_view wqesv = "WQESV";
constexpr std::size_t longest_root = 512;

using base::say;

void stop(std::string_view caller, std::string& errmes, std::string_view text, int kind) {
    base::set_errmes(errmes, text);
    base::error_stop(caller, errmes, kind);
}

std::string trimmed(std::string_view s) {
    const std::size_t b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(base::trim_right(s.substr(b)));
}

// The file name of a "save ... file" statement, or "" when there is none.
std::string statement_name(std::string_view keywd, bool& found, input::zvcm_module& cm, std::string& errmes) {
    std::string cval;
    int ival = 0;
    float rval = 0.0F;
    input::cmpsc(keywd, "c", 4, found, cval, ival, rval, cm, errmes);
    return trimmed(cval);
}

// Refuses a new Environment file named like the one being modified.
bool same_as_modified(std::string name, bool modenv, std::string_view spfile, std::string_view ensuf,
                      std::string& errmes) {
    if (!modenv) return false;
    std::string old = trimmed(spfile);
    files::zvomsf(name, ensuf, errmes);
    files::zvomsf(old, ensuf, errmes);
    if (failed(errmes)) return true;
    if (!base::equal_ignore_case(trimmed(name), trimmed(old))) return false;
    say("\\\\n %% Cannot save a new Environment file with same name as the old Environment file being modified.");
    stop(wqesv, errmes, "E-Modify/Save Environment file must not have same name", base::user_err_id);
    return true;
}

// While it lives, the Environment file being modified counts as an input of
// the run, so that no file opened "new" at the terminal can replace it.
class modified_file_protected {
public:
    modified_file_protected(bool modenv, std::string_view spfile, std::string_view ensuf)
        : name_(modenv && !trimmed(spfile).empty() ? run_files::with_suffix(spfile, ensuf) : std::string()) {
        if (!name_.empty()) files::register_input_file(name_, use_);
    }
    modified_file_protected(const modified_file_protected&) = delete;
    modified_file_protected& operator=(const modified_file_protected&) = delete;
    ~modified_file_protected() {
        if (!name_.empty()) files::unregister_input_file(name_, use_);
    }

private:
    static constexpr std::string_view use_ = "the Environment file being modified";
    std::string name_;
};

// What a saved file is to the run, for the claim of its name.
std::string_view saved_what(bool lu) { return lu ? "LU file" : "Environment file"; }

// A file left incomplete by an error that returned is not kept.
void discard(int unit) {
    std::string ignored;
    files::clseq(unit, "delete", ignored);
}

// Opens the new Environment (lu false) or LU file on savun: the Command
// file's name (claimed as an output first) or one asked at the terminal.
// false: not opened (in recovery mode, errmes then carries no error, so that
// the dialogue goes on), or an error that returned (errmes beginning "E").
bool open_saved_file(bool lu, bool iscmdf, const std::string& name, std::string_view suffix, int savun,
                     bool modenv, std::string_view spfile, std::string_view ensuf, std::string& fname,
                     std::string& errmes) {
    const std::string_view what = saved_what(lu);
    const std::string kind = open_kind_for_env();
    bool openok = false;
    const int passed_over = base::errors_passed_over();
    if (iscmdf) {
        say("");
        run_files::claim_output_name(run_files::with_suffix(name, suffix), what, errmes);
        if (failed(errmes)) return false;
        files::opflps(savun, "new", kind, name, suffix, fname, openok, errmes);
    } else {
        if (lu) {
            say("\\\\n  NAME OF LU FILE TO BE SAVED");
            say("  ---------------------------");
        } else {
            say("\\\\n  NAME OF ENVIRONMENT FILE TO BE SAVED");
            say("  ------------------------------------");
        }
        const modified_file_protected guard(modenv && !lu, spfile, ensuf);
        files::opapps(savun, "new", kind, suffix, fname, openok, errmes);
    }
    if (base::errors_passed_over() != passed_over) {
        if (openok) discard(savun);
        return false;
    }
    // The outcome of the opening is openok: a name refused before the one that
    // opened (or before the user gave up) leaves the opener's report behind.
    base::set_errmes(errmes, "");
    if (!openok) return false;
    if (iscmdf) return true;
    // The name is known only now; an output already named this way is refused
    // and the file just opened is not kept.
    run_files::claim_output_name(fname, what, errmes);
    if (failed(errmes)) {
        discard(savun);
        return false;
    }
    return true;
}

// The start of the file and its closure.
void write_saved_file(int savun, bool lu, std::string_view prognv, const saved_closure& env, std::string& errmes) {
    write_environment_file_start(savun, lu, prognv, errmes);
    if (failed(errmes)) return;
    wren4(savun, env.model, env.vers, env.modid, env.nvar, env.vnam, env.ncomp, env.excmp, env.endcmp, env.mmlist,
          env.texlst, env.exlst, env.tndlst, env.endlst, errmes);
}

}  // namespace

void claim_saved_files(const input::zvcm_module& cm, std::string& errmes) {
    const std::string modified = run_files::untaken_statement_word(cm, "modify closure from environment file", 6);
    for (const bool lu : {false, true}) {
        std::string name =
            trimmed(run_files::untaken_statement_word(cm, lu ? "save lu file" : "save environment file", 4));
        if (name.empty()) continue;
        std::string suffix;
        int lsuf = 0;
        files::zvsuf(lu ? "lu" : "env", suffix, lsuf, errmes);
        files::zvomsf(name, suffix, errmes);
        if (failed(errmes)) return;
        if (!lu && same_as_modified(name, !modified.empty(), modified, suffix, errmes)) return;
        run_files::claim_output_name(run_files::with_suffix(trimmed(name), suffix), saved_what(lu), errmes);
        if (failed(errmes)) return;
    }
}

void wqesvzv(bool useolu, bool dosim, int savun, bool ludecomposetranspose, std::string_view prognv,
             const saved_closure& env, bool& savelu, std::string_view spfile, bool modenv, input::zvcm_module& cm,
             std::string& errmes) {
    savelu = false;
    std::string ensuf;
    std::string lusuf;
    int lsuf = 0;
    files::zvsuf("env", ensuf, lsuf, errmes);
    files::zvsuf("lu", lusuf, lsuf, errmes);
    if (failed(errmes)) return;
    bool iscmdf = false;
    base::zvcmdf(iscmdf, errmes);
    if (failed(errmes)) return;

    char envans = ' ';
    std::string envname;
    std::string luname;
    if (iscmdf) {
        // ---- the Command file's statements
        bool envfound = false;
        envname = statement_name("save environment file", envfound, cm, errmes);
        if (failed(errmes)) return;
        if (envfound) {
            files::zvomsf(envname, ensuf, errmes);
            if (failed(errmes)) return;
            envname = trimmed(envname);
            if (same_as_modified(envname, modenv, spfile, ensuf, errmes)) return;
        }
        bool lufound = false;
        luname = statement_name("save lu file", lufound, cm, errmes);
        if (failed(errmes)) return;
        if (!envfound && !lufound) return;
        if (!lufound) {
            envans = 'e';
        } else {
            if (useolu) {
                say("\\\\n Cannot save an LU file when are using one.");
                stop(wqesv, errmes, "E-Cannot save LU file if using one", base::user_err_id);
                return;
            }
            if (!dosim) {
                say("\\\\n Cannot save an LU file when are not doing a simulation.");
                stop(wqesv, errmes, "E-Cannot save LU file when no sim", base::user_err_id);
                return;
            }
            if (ludecomposetranspose) {
                say("\\\\n Cannot save an LU file when are LU decomposing transpose of LHS Matrix.");
                stop(wqesv, errmes, "E-Cannot save LU file when LU decompose transpose", base::user_err_id);
                return;
            }
            files::zvomsf(luname, lusuf, errmes);
            if (failed(errmes)) return;
            bool cmrtok = false;
            std::string cmroot;
            int lcmroot = 0;
            files::kycmrt(cmrtok, cmroot, lcmroot, errmes);
            if (failed(errmes)) return;
            if (cmrtok && static_cast<std::size_t>(lcmroot) > longest_root) {
                stop(wqesv, errmes, "E-CMROOT not long enough", base::prog_err_id);
                return;
            }
            input::zvreps("cmf", cmrtok, cmroot, luname, errmes);
            if (failed(errmes)) return;
            luname = trimmed(luname);
            envans = envfound ? 'b' : 'l';
        }
    } else {
        // ---- the terminal
        char ans = ' ';
        if (useolu || !dosim || ludecomposetranspose) {
            say("\\\\n  Do you wish to save an Environment file  [e] or not [N]?");
            startup::ansck(ans, " en", errmes);
        } else {
            bool fullp = true;
            base::zvfprt(fullp, errmes);
            if (failed(errmes)) return;
            if (fullp) {
                say("\\\\n  Do you wish to save an");
                say("  LU file                     [l]\\\\n  or an Environment file      [e]");
                say("  or both of these            [b]\\\\n  or neither of these?        [N] (the default)");
            } else {
                say("\\\\n  Save E(nvironment file) L(U file) B(oth) N(one:default) ?");
            }
            startup::ansck(ans, " lebn", errmes);
        }
        if (failed(errmes)) return;
        if (ans == ' ' || ans == 'n') return;
        envans = ans;
    }

    // ---- the Environment file: written whole and closed
    if (envans == 'e' || envans == 'b') {
        std::string fname;
        const bool opened =
            open_saved_file(false, iscmdf, envname, ensuf, savun, modenv, spfile, ensuf, fname, errmes);
        if (failed(errmes)) return;
        if (opened) {
            write_saved_file(savun, false, prognv, env, errmes);
            if (failed(errmes)) {
                discard(savun);
                return;
            }
            files::zviefn(0, savun, " Saved Environment file", errmes);
            files::clseq(savun, "keep", errmes);
            if (failed(errmes)) return;
        }
        savelu = false;
    }

    // ---- the LU file: started with the closure and left open for the factors
    if (envans == 'l' || envans == 'b') {
        std::string fname;
        const bool opened = open_saved_file(true, iscmdf, luname, lusuf, savun, false, spfile, ensuf, fname, errmes);
        if (failed(errmes) || !opened) return;
        // From here a run that ends before the factors are written deletes it.
        savelu = true;
        files::kylg1.savelu = true;
        files::kyun1.saveun = savun;
        write_saved_file(savun, true, prognv, env, errmes);
        if (failed(errmes)) {
            discard(savun);
            savelu = false;
            files::kylg1.savelu = false;
        }
    }
}

void wqusp(bool useolu, int luunit, float& u, input::zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("WQUSP");
    constexpr std::string_view me = "WQUSP";
    bool check = true;
    if (useolu) {
        // ---- from the old LU file
        std::string wt;
        headers::zvflwt("rd", luunit, wt, errmes);
        if (failed(errmes)) return;
        if (base::pad_to(wt, 2) == "4b") {
            std::string tempch(4, ' ');
            headers::posfil(luunit, "UVAL", tempch, errmes);
            if (failed(errmes)) return;
            std::vector<std::byte> payload;
            const int status = files::read_record(luunit, payload);
            if (status != files::io_ok || payload.size() != 4 + sizeof(float)) {
                if (status == files::io_end) {
                    base::set_errmes(errmes, "E--END OF FILE DURING READ");
                    base::error_stop(me, errmes, base::end_in_read_err_id, std::nullopt, luunit);
                } else {
                    base::set_errmes(errmes, "E-Error reading U from the old LU file");
                    base::error_stop(me, errmes, base::read_err_id, status == files::io_ok ? -1 : status, luunit);
                }
                base::error_stop(me, errmes, base::user_err_id);
                return;
            }
            std::memcpy(&u, payload.data() + 4, sizeof(float));
        } else {
            std::vector<float> value(1, 0.0F);
            std::string lname;
            headers::getrmc(luunit, "UVAL", value, 1, 1, 1, 1, lname, errmes);
            if (failed(errmes)) return;
            u = value[0];
        }
        base::zv_to_out_n("t", 0, "\\\\n Value of U from old LU file is ", base::str_from_re(u));
    } else {
        bool iscmdf = false;
        base::zvcmdf(iscmdf, errmes);
        if (failed(errmes)) return;
        if (iscmdf) {
            // ---- the Command file's statement (none: the default, unchecked)
            bool found = false;
            std::string cval;
            int ival = 0;
            float rval = 0.0F;
            input::cmpsc("harwell parameter =", "r", 4, found, cval, ival, rval, cm, errmes);
            if (failed(errmes)) return;
            if (found) {
                u = rval;
            } else {
                u = 0.1F;
                check = false;
            }
        } else {
            // ---- the terminal
            say("\\\\n  Type in the value of the Harwell parameter for the sparse matrix routines.");
            say("  (It must be between zero and one.)");
            input::zvinrl(u, errmes);
            if (failed(errmes)) return;
        }
    }

    // ---- within 0.01 to 1; a clamped value is a warning
    if (check && (u < 0.01F || u > 1.0F)) {
        u = u < 0.01F ? 0.01F : 1.0F;
        say(" %%WARNING:  value of U must be between 0.01 and one.");
        base::zvwrn("in", 1);
        base::set_errmes(errmes, "W-U must be between 0.01 and one");
    }
    base::zv_to_out_n("t", 0, "\\\\n (Value of Harwell parameter U to be used is  ", base::str_from_re(u), ".)");
}

}  // namespace closure
