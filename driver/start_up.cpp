// The first stretch of the run driver: the call stack, the defaults of the run
// options, the start routine, the driver's own command-line words and the
// run-options screen.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/arith_report.h"
#include "base/callinfo.h"
#include "base/clock.h"
#include "base/kybas1.h"
#include "base/convert.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/registry.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "data/arith_expression_report.h"
#include "data/display_pages.h"
#include "data/set_statement_services.h"
#include "complementarity/run_pair_state.h"
#include "complementarity/runs.h"
#include "driver/driver.h"
#include "driver/driver_messages.h"
#include "equations/organise.h"
#include "files/file_names.h"
#include "files/file_services.h"
#include "files/output_record.h"
#include "files/program_files.h"
#include "classic/kysim.h"
#include "files/zvpli.h"
#include "headers/read_header_methods.h"
#include "input/command_file.h"
#include "memory/solution_work_files.h"
#include "memory/variable_lists.h"
#include "memory/work_array.h"
#include "model/model_procedures.h"
#include "multistep/mslave.h"
#include "multistep/newton.h"
#include "multistep/extrapolate_value.h"
#include "multistep/shock_check.h"
#include "platform/platform.h"
#include "platform/work_directory_locks.h"
#include "results/results_state.h"
#include "sparse/blas_setup.h"
#include "run_files/run_file_opening.h"
#include "solver/kysim_zv.h"
#include "startup/command_file_options.h"
#include "startup/command_line.h"
#include "startup/identity.h"
#include "startup/start.h"

namespace driver {

namespace {

using namespace detail;

// One other word of the command line, taken apart.
struct word_row {
    bool is_option = false;
    bool has_value = false;
    std::string name;   // after the "-": up to "=" lower-cased, or the rest as typed
    std::string value;  // after the first "="
    bool is_integer = false;
    int integer_value = 0;
};

word_row split(const std::string& word) {
    word_row row;
    if (word.empty() || word[0] != '-') {
        return row;
    }
    row.is_option = true;
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos) {
        row.name = word.substr(1);
        return row;
    }
    row.has_value = true;
    row.name = base::fold_lower(word.substr(1, eq - 1));
    row.value = word.substr(eq + 1);
    std::string local(base::llerrmes, ' ');
    std::int32_t v = -1;
    base::zvctip(row.value, row.is_integer, v, local);
    row.integer_value = v;
    return row;
}

// A whole number of at least 0, as the face-value words need.
std::optional<int> whole_number(const word_row& row) {
    if (!row.has_value || !row.is_integer || row.integer_value < 0) {
        return std::nullopt;
    }
    return row.integer_value;
}

void face_value(const word_row& row, std::string_view label, bool& set, int& value) {
    const std::optional<int> n = whole_number(row);
    if (!n) {
        say("\\\\n %% The value of \"-" + row.name + "=\" on the command line must be a whole number of at least 0.");
        stop("E-" + row.name + " string not an integer of at least 0");
    }
    set = true;
    value = *n;
    say(" [Set " + std::string(label) + "=" + std::to_string(value) + " on command line]");
}

// -csiflud=a,b: a comma-separated list of exactly two whole numbers. (The
// list reader takes at most 128 characters; a longer text cannot be two
// whole numbers of 4 bytes, so it is refused here as not such a list.)
bool two_integers(const std::string& text, int& a, int& b) {
    if (base::trim_right(text).size() > 128) {
        return false;
    }
    std::array<std::int32_t, 65> values{};
    int count = 0;
    bool doneok = false;
    std::string local(base::llerrmes, ' ');
    files::zvpli(text, values, count, doneok, local);
    a = values[0];
    b = values[1];
    return doneok && count == 2;
}

// A master ending on a fatal error: its servants are told to stop and waited
// for, and their work directories go (unless debug option 124 keeps them).
void stop_servants_at_fatal_stop() {
    auto& ms = multistep::mslave;
    if (!ms.ismaster) return;
    std::string errmes(base::llerrmes, ' ');
    multistep::stop_and_wait_for_servants(errmes);
    for (int k = 1; k <= 3; ++k) {
        if (!ms.dokmstslbyslave[static_cast<std::size_t>(k)] || ms.slaveworkdir[static_cast<std::size_t>(k)].empty()) {
            continue;
        }
        if (base::kydebg.on(124)) {
            multistep::masterkeepsslaveworkfiles(k);
        } else {
            multistep::masterdeleteslaveworkfiles(k, errmes);
        }
    }
}

// A servant's temporary files go to its work directory from its first one
// on, its temporary LOG file among them, which the start routine makes before
// the command line is read: the word that makes the run a servant
// ("-servant<k>=<dir>", checked in full when the words are read) names the
// directory.
void servant_temporary_folder(const std::vector<std::string>& args) {
    for (const std::string& word : args) {
        const std::string folded = base::fold_lower(word);
        if (folded.size() < 11 || folded.compare(0, 8, "-servant") != 0) continue;
        if (folded[8] < '1' || folded[8] > '3' || folded[9] != '=') continue;
        const std::string dir = word.substr(10);
        std::error_code ec;
        if (std::filesystem::is_directory(dir, ec)) files::set_temporary_name_folder(dir);
        return;
    }
}

// The servant set-up: this run does calculation k for the master whose
// files are in workdir. From here on a fatal error is also written to the
// master's stop file, and the Running file tells the master that the servant
// runs. The servant works from the Command file its master copied into the
// work directory, and logs to its own LOG file there; its scratch and
// temporary files go there too, so that nothing of it outlives the
// directory. It ends when its master ends: the system sends it SIGTERM then,
// and its stop-file checks ask whether the master still lives.
void servant_set_up(int k, const std::string& workdir) {
    auto& ms = multistep::mslave;
    ms.isslave = true;
    ms.thisslavekmstsl = k;
    platform::end_with_parent();
    base::activate_error_handling("IsSlave");
    std::string& errmes = zvmain1.errmes;
    multistep::servant_start_up_names(k, workdir, errmes);
    // The work directory is in use while its servant lives, its master gone
    // or not: no other run takes it for one that a killed run left.
    platform::join_directory_lock(multistep::mslave.thisslaveworkdir);
    multistep::writeslaverunningfile(errmes);
    if (!platform::parent_is_alive()) stop("E-The master program has ended before its servant started");
    std::string when(40, ' ');
    base::zvtdc(when, errmes);
    say(" [Servant Running file created " + std::string(base::trim_right(when)) + ".]");
    // The work directory is the servant's scratch directory and its
    // directory for temporary files (TEMP) alike.
    files::scratch_directory.progscratchdir = ms.thisslaveworkdir;
    if (!platform::set_environment_variable("TEMP", ms.thisslaveworkdir))
        stop("E-Could not make the servant's work directory its directory for temporary files");
    base::zvbas1_variables.kymnzworkfile = ms.thisslavetgmnzworkfile;
    base::zvbas1_variables.cmfcml = true;
    base::zvbas1_variables.cmdfil = ms.thisslavecmffile;
    base::zvsrec(false);
    startup::cmf_options.isslave = true;
    startup::cmf_options.thisslavelogfile = ms.thisslavelogfile;
}

}  // namespace

void reset_driver() {
    cmdline_settings.reset();
    auto& b1 = base::kybas1;
    b1.minvfacesetcommandline = b1.mindfacesetcommandline = false;
    b1.minoallvfacesetcommandline = b1.minoalldfacesetcommandline = false;
    run_opts = startup::run_options{};
    zvmain1 = zvmain1_module{};
    startup::cmf_options.reset();
    multistep::reset_servants();
    model_state.reset();
    psimmod1.reset();
    run_files::kyrun1.reset();
    // Which of the run's files are open and kept: a run after a stopped one
    // must not close the earlier run's units.
    run_files::opened_run_files = {};
    // Nor does it check or put back the outputs of the earlier run.
    files::reset_output_record();
    run_set_up_data.reset();
    data::reset_display_settings();
    // What the simulation's routines keep from the start of a run to its end.
    results::results_state.reset();
    results::simulation_inputs = results::simulation_start_inputs{};
    multistep::shsolcheck1.reset();
    multistep::shsolcheck2.reset();
    multistep::accuracy_records.reset();
    memory::reset_solution_work_files();
    complementarity::cp = complementarity::run_state{};
    complementarity::reset_kycppr();
    // The warnings of damaged headers are given once a run.
    headers::reset_read_header_methods();
    // The start-up's wiring of the arithmetic error report to the model
    // tables and the expression compiler goes with the run: a report made
    // after it (without those tables) leaves the names and the expression
    // out, as it does before any start-up.
    base::set_arith_report_hooks({});
}

void read_command_line_words() {
    BRANTEL_CALLINFO("KYCMDWORDS");
    base::zvbas1_variables_module& rw = base::zvbas1_variables;
    command_line_settings& cl = cmdline_settings;
    base::kybas1_module& b1 = base::kybas1;
    input::kybas1_cmf_record& cmf = input::kybas1_cmf;
    const int count = std::min(rw.pgnumotherwordscommandline, base::dimpgotherwordscommandline);
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
        words.push_back(rw.pgotherwordscommandline[static_cast<std::size_t>(i)]);
    }

    // Options on the command line need a Command file (a servant has one
    // in its work directory).
    if (!rw.cmfcml && base::fold_lower(words.front()).compare(0, 8, "-servant") != 0) {
        stop("E-Options on command line allowed only if also have \"-cmf\"");
    }

    // Splitting.
    std::vector<word_row> rows;
    for (const std::string& w : words) {
        rows.push_back(split(w));
    }

    // Recognition.
    bool isslave = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const word_row& r = rows[i];
        if (!r.is_option) {
            continue;
        }
        const std::string& n = r.name;
        if (n.size() == 2 && n[0] == 'p' && n[1] >= '0' && n[1] <= '9') {
            if (!r.has_value || r.value.empty()) {
                say("%% Expecting \"=\" when using command-line parameters, for example -p1=10.5.");
                stop("E-Expecting \"=\" when using command-line parameters");
            }
            const int k = n[1] - '0';
            cmf.cmfparam[k] = r.value;
            cmf.cmfparamset[k] = true;
            cmf.lencmfparam[k] = static_cast<int>(words[i].size()) - 4;
        } else if (n == "newcmf") {
            cmf.newcmfsetcommandline = true;
            cmf.newcmfnamecommandline = r.value;
        } else if (n == "si") {
            if (!r.is_integer) {
                stop("E-si string not a positive integer");
            }
            cl.numsubintsetcommandline = true;
            cl.numsubintcommandline = r.integer_value;
        } else if (n == "meth") {
            cl.solutionmethodsetcommandline = true;
            cl.solutionmethodcommandline = base::pad_to(r.value, 6);
        } else if (n == "shm") {
            // accepted and ignored
        } else if (n == "nrp") {
            cl.nrp = true;
        } else if (n == "aa") {
            cl.automaticaccuracysetcommandline = true;
        } else if (n == "ap") {
            // A percentage: a whole number, never negative.
            if (!r.is_integer) {
                stop("E-ap string not a positive integer");
            }
            cl.autaccpercentsetcommandline = true;
            cl.autaccpercentcommandline = static_cast<float>(r.integer_value);
        } else if (n == "af") {
            if (!r.is_integer) {
                stop("E-af string not a positive integer");
            }
            cl.autaccfiguressetcommandline = true;
            cl.autaccfigurescommandline = r.integer_value;
        } else if (n == "ac") {
            cl.autacccriterionsetcommandline = true;
            cl.autacccriterioncommandline = base::pad_to(r.value, 10);
        } else if (n == "minvf") {
            face_value(r, "MinVFaceInt", b1.minvfacesetcommandline, b1.minvfaceintcommandline);
        } else if (n == "mindf") {
            face_value(r, "MinDFaceInt", b1.mindfacesetcommandline, b1.mindfaceintcommandline);
        } else if (n == "minoallvf") {
            face_value(r, "MinOALLVFaceInt", b1.minoallvfacesetcommandline, b1.minoallvfaceintcommandline);
        } else if (n == "minoalldf") {
            face_value(r, "MinOALLDFaceInt", b1.minoalldfacesetcommandline, b1.minoalldfaceintcommandline);
        } else if (n.compare(0, 6, "aaflsi") == 0) {
            if (n != "aaflsi" && n != "aaflsia") {
                stop("E-Unexpected AAFLSI word:" + n);
            }
            if (!r.is_integer) {
                stop("E-aaflsi string not a positive integer");
            }
            if (n == "aaflsi") {
                cl.autaccfailsisetcommandline = true;
                cl.autaccfailsiintegercommandline = r.integer_value;
            } else {
                cl.autaccfailsiasetcommandline = true;
                cl.autaccfailsiaintegercommandline = r.integer_value;
            }
        } else if (n == "aafllast") {
            cl.autaccfaillastsisetcommandline = true;
        } else if (n == "csifludexsi") {
            if (!r.is_integer) {
                stop("E-csifludexsi string not a positive integer");
            }
            cl.csifludexsiset = true;
            cl.csifludexsi = r.integer_value;
            say(" [CSIFLUDEXSI set to " + std::to_string(r.integer_value) + " (command line)]");
        } else if (n == "csiflud") {
            int a = 0;
            int b = 0;
            if (!two_integers(r.value, a, b)) {
                stop("E-Expect two integers after \"-csiflud=\"");
            }
            cl.csifludset = true;
            cl.csifludksint = a;
            cl.csifludkmstsl = b;
            say(" [CSIFLUD set to KSINT=" + std::to_string(a) + ", KMSTSL=" + std::to_string(b) + " (command line)]");
        } else if (n == "tr") {
            cl.ludectransposesetcommandline = true;
        } else if (n == "m28") {
            cl.m28 = true;
        } else if (n == "nosim") {
            cl.nosim = true;
        } else if (n == "nps") {
            cl.nopostsimprocessing = true;
            say("[Postsim processing suppressed (from command line)]");
        } else if (n == "udc") {
            cl.udcsetcommandline = true;
        } else if (n == "steps") {
            cl.stepssetcommandline = true;
            cl.stepscommandline = base::pad_to(r.value, 40);
        } else if (n == "msc") {
            cl.multistepcalcssetcommandline = true;
            cl.multistepcalcscommandline = base::pad_to(r.value, 6);
        } else if (n == "deb") {
            if (!r.is_integer) {
                stop("E-deb string not a positive integer");
            }
            if (r.integer_value < 1 || r.integer_value > base::mmdebg) {
                stop("E-\"-deb=\" value out of range");
            }
            base::kydebg.DEBG[static_cast<std::size_t>(r.integer_value - 1)] = 1;
            say("[DEBG(" + std::to_string(r.integer_value) + ") set (from command line)]");
        } else if (n == "serv1" || n == "serv2") {
            cl.ismastersetcommandline = true;
            cl.numberslavessetcommandline = n == "serv1" ? 1 : 2;
        } else if (n == "likeserv1") {
            cl.likeserv1 = true;
        } else if (n == "likeserv2") {
            cl.likeserv2 = true;
        } else if (base::fold_lower(n).compare(0, 7, "servant") == 0) {
            const char k = n.size() > 7 ? n[7] : ' ';
            if (k != '1' && k != '2' && k != '3') {
                stop("E-Unexpected -servantx on command line");
            }
            if (!r.has_value) {
                stop("E-Expect \"=\" after -servantx on command line");
            }
            isslave = true;
            servant_set_up(k - '0', r.value);
        } else if (n == "servwait") {
            // The longest time a master waits for a servant that writes
            // nothing to its LOG file.
            if (!r.is_integer || r.integer_value < 1) {
                stop("E-servwait string not a positive integer");
            }
            multistep::mslave.servantwaitseconds = r.integer_value;
        } else {
            stop("E-Unexpected option on command line: " + n);
        }
    }

    // Words that are not options.
    std::vector<std::string> plain;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].is_option) {
            plain.push_back(words[i]);
        }
    }
    for (std::size_t i = 0; i < plain.size(); ++i) {
        rw.pgotherwordscommandline[i] = plain[i];
    }
    if (!plain.empty() && !(isslave && plain.size() == 2 && plain[0] == "2>")) {
        stop("E-Found unknown options on command line");
    }
}

namespace {

// The BLAS takes a work buffer at its first triangular solve and, when the
// memory is not there, asks again for ever instead of failing. It takes it
// now, before the run has spent its memory; a run whose memory cannot hold
// it stops here with the memory message.
void reserve_blas_work() {
    if (!platform::address_space_available(static_cast<std::uint64_t>(sparse::blas_work_bytes))) {
        base::memory_ran_out("START", "the work buffer of the BLAS", sparse::blas_work_bytes);
    }
    sparse::blas_reserve_work();
}

}  // namespace

void start_up(const std::vector<std::string>& args) {
    base::start_before_closing_lines();
    // In a limited address space the threads of the parallel loops share
    // the allocator's one arena, so that what the run may take is what the
    // check of its arrays counts; set before the first of those threads
    // starts.
    platform::bound_allocator_arenas();
    // Every name the run gives relative to its folder is made full against
    // the folder taken now, once.
    platform::run_folder();
    // This is a generated program, not the interpreting solver; its auxiliary
    // files are named after it unless the program's path says otherwise.
    base::kybas1.iskyprog = true;
    base::kybas1.iskalvid = false;
    const model::model_identity& identity = model::registered_model_procedures().identity();
    base::kybas1.axsfil = std::string(identity.model_name);
    base::kybas1.axtfil = std::string(identity.model_name);

    // The layers wired together; the call stack, with this program at
    // its bottom for good.
    startup::register_startup_services();
    solver::register_step_solvers();
    classic::register_classic_solver();
    // A fatal stop, wherever it comes from, sorts out the run's own files.
    // A master's fatal stop first stops its servants and waits for them, and
    // removes their work directories, so that no servant outlives it.
    base::set_stop_tidy_hook([](std::string_view message) {
        stop_servants_at_fatal_stop();
        run_files::tidy_run_files_at_stop(message);
    });
    // A servant's fatal stop is written to its master stop file, and every
    // end of a servant to its Finished file; a master's stop stops its
    // servants.
    multistep::register_servant_hooks();
    // The arithmetic error report shows the names, the expression and the
    // values through the model tables and the expression compiler.
    data::register_arith_expression_report();
    // The SET and FILE statement parsers of the extra statements reach the
    // set routines and name rules of the data layer through their hooks.
    data::register_set_statement_services();
    // The LHS store and the run's arrays are held against the memory the
    // system can still give: its available physical memory and free swap,
    // within the address space the process may still take.
    memory::set_free_memory_query([]() -> std::optional<std::int64_t> {
        const std::optional<std::uint64_t> free = platform::memory_the_system_can_give();
        if (!free) return std::nullopt;
        return static_cast<std::int64_t>(std::min<std::uint64_t>(*free, INT64_MAX));
    });
    equations::register_newton_report([](std::int32_t kstep, std::int32_t ksint, char newtan, std::string& errmes) {
        multistep::kyrele(kstep, ksint, newtan, memory::jwinc1.totrow, startup::cmf_options.nwtres, errmes);
    });
    input::kybas1_cmf.reset();
    base::init_callinfo(0.05f, 55, args);
    static constexpr base::CallName bottom{startup::call_stack_bottom};
    base::callinfo_push(bottom);

    // File flags and the defaults of the run options.
    base::zvbas1_variables.putcv_write_log_report = true;
    files::kyipfl();
    run_opts = startup::run_options{};
    base::kydebg.reset();
    for (int k = 1; k <= 9; ++k) {
        input::kybas1_cmf.cmfparam[k].clear();
        input::kybas1_cmf.cmfparamset[k] = false;
    }

    // The start routine. The words the program was given stay for the
    // servants of a master run, which get every setting of the master.
    multistep::mslave.mastercommandwords = args;
    startup::set_command_line_arguments(args);
    servant_temporary_folder(args);
    base::zvbas1_variables.pgmaxotherwordscommandline = startup::max_other_words;
    startup::zvstrt(identity.identity_text, false, startup::program_name, startup::program_version,
                    zvmain1.errmes);
    reserve_blas_work();

    // The driver's own words.
    if (base::zvbas1_variables.logcml || base::zvbas1_variables.loncml) {
        run_opts.tlogop = false;
    }
    if (base::zvbas1_variables.pgnumotherwordscommandline >= 1) {
        read_command_line_words();
    }
    // The directory for temporary files, before anything is made there. A
    // servant's is its work directory, which its master made.
    if (!multistep::mslave.isslave) files::check_temporary_directory(zvmain1.errmes);

    // The pivot-strategy note and the run-options screen.
    if (base::kydebg.on(47)) {
        if (base::kydebg.on(148) && base::kydebg.on(100)) {
            say(" ** DEBG(100,148) set so get Rel 9 reuse of pivots strategy. **");
        } else if (!base::kydebg.on(148) && !base::kydebg.on(100)) {
            say(" ** [Now using Release 10 reuse of pivots strategy.] **");
        }
    }
    startup::kycop(startup::program_code, identity.identity_text, run_opts, zvmain1.errmes);
}

}  // namespace driver
