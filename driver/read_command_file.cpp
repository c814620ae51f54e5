// The run driver after start-up: the Command file is read into memory and
// checked; the later steps of a run follow as their subsystems are built.
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "driver/driver.h"
#include "files/closers.h"
#include "input/command_file.h"
#include "multistep/mslave.h"
#include "input/statement_queries.h"
#include "model/model_procedures.h"
#include "platform/interrupts.h"
#include "run_files/data_files.h"
#include "startup/command_file_options.h"
#include "startup/identity.h"

namespace driver {

namespace {

// Switches and units the end of the run reads (report file).
struct saved_report_state {
    bool isrpt = false;
    int rptun = 0;
};
saved_report_state saved_report;

}  // namespace

void read_command_file() {
    base::zvbas1_variables_module& rw = base::zvbas1_variables;
    input::kybas1_cmf_record& cmf = input::kybas1_cmf;
    std::string& errmes = zvmain1.errmes;

    // The Command file with its parameters put in.
    if (run_opts.iscmdf) {
        cmf.origcmfname = rw.cmdfil;
        files::clseq(run_opts.cmdfun, "keep", errmes);
        std::string newname(base::llfnam, ' ');
        input::kyrwcmf(rw.cmdfil, newname, errmes);
        if (cmf.newcmffilewritten) {
            rw.cmdfil = std::string(base::trim_right(newname));
        }
    } else if (cmf.newcmfsetcommandline) {
        base::zv_to_out_1("t", 0,
                          base::str("\\\\n %%WARNING. Command line option -newcmf= ignored\\\\n   since no Command file "
                                    "being used here."));
        base::zvwrn("in", 1, "input");
        base::set_errmes(errmes, "W-NEWCMF= on command line ignored");
    }

    // The report file, for the end of the run.
    base::zvrpt(saved_report.isrpt, saved_report.rptun, errmes);

    // The statement store: sized by a counting pass, then filled.
    input::zvalcm("p", 1, 1, errmes);
    if (run_opts.iscmdf) {
        input::kyrcmf(true, errmes);
        input::zvalcm("d", input::zvcm.ncm, input::zvcm.cmst.empty() ? 1 : input::zvcm.cmst[0], errmes);
        input::kyrcmf(false, errmes);
        input::cmdbop(input::zvcm, base::mmdebg, base::kydebg.DEBG, errmes);
        // The data files and the other files it reads are protected before
        // any output is opened.
        run_files::register_named_data_files(input::zvcm, errmes);
        run_files::register_read_files(input::zvcm, errmes);
    }

    // The extra statements.
    input::extra_statement_counts& counts = model_state.extras;
    input::kycexs(run_opts.iscmdf, input::zvcm, counts, errmes);
}

void apply_run_options() {
    // The run options given as Command-file statements.
    if (run_opts.iscmdf) {
        startup::kyopcf(startup::program_code, model::registered_model_procedures().identity().identity_text,
                        run_opts, startup::cmf_options, cmdline_settings.ismastersetcommandline,
                        cmdline_settings.numberslavessetcommandline, zvmain1.errmes);
    }

    // The command line wins over the screen and the Command file.
    using base::say;
    if (cmdline_settings.ludectransposesetcommandline) {
        startup::cmf_options.ludecomposetranspose = true;
        say("[Will LU decompose transpose (command line)]");
    }
    if (cmdline_settings.nrp) {
        run_opts.rupiv = false;
        say("[Will not reuse pivots (command line)]");
    }
    if (cmdline_settings.m28) {
        run_opts.use48 = false;
        say("[Will use MA28 (command line)]");
    }
    if (cmdline_settings.nosim) {
        run_opts.tnsm = true;
        say("[Not doing a simulation (command line)]");
    }

    // A servant makes no displays at all steps (its master makes them for the
    // steps it carries out) and no approximate complementarity run.
    if (multistep::mslave.isslave) {
        if (run_opts.dsalls) {
            run_opts.dsalls = false;
            say("\\\\n [This servant program will not do Displays at all steps\\\\n   though the master program will do "
                "so for steps it carries out.]");
            say(run_opts.wtalls ? " [However this program will do writes to the terminal\\\\n  for all steps it carries "
                                  "out.]"
                                : " ");
        }
        startup::cmf_options.cpalsc = false;
    }

    // The transpose cannot be factorised with MA28.
    if (startup::cmf_options.ludecomposetranspose && !run_opts.use48) {
        say("\\\\n %% Sorry. You cannot LU decompose the tranpose of the LHS Matrix\\\\n   when using the MA28 routines.");
        base::assign_fixed(zvmain1.errmes, "E-Cannot LU decomp tranpose if using MA28");
        base::error_stop(startup::program_name, base::trim_right(zvmain1.errmes), base::user_err_id);
        base::zvstop(std::string(base::trim_right(zvmain1.errmes)));
    }
}

namespace {

// The run from start-up to its end; every end unwinds as base::RunEnd.
[[noreturn]] void run_steps(const std::vector<std::string>& args, model_factory make_model) {
    // The library reaches the model's identity, arrays and groups only
    // through the model's own procedures, registered before start-up, which
    // echoes the identity first.
    model::register_model_procedures(make_model());
    start_up(args);
    read_command_file();
    open_auxiliary_files();
    apply_run_options();
    size_and_fill_model_tables();
    set_up_run();

    run_passes();
}

}  // namespace

void run(const std::vector<std::string>& args, model_factory make_model) {
    try {
        run_steps(args, make_model);
    } catch (const base::RunEnd& end) {
        // Whatever stopped the run, a data file it created and never wrote
        // does not stay behind as if it were a result.
        if (end.exit_code != 0) run_files::remove_unwritten_data_files(false);
        throw;
    }
}

int program_main(int argc, char** argv, model_factory make_model) {
    // SIGINT and SIGTERM end the run through the termination routine.
    platform::install_interrupt_handlers();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    try {
        run(args, make_model);
    } catch (const base::RunEnd& end) {
        return end.exit_code;
    } catch (const std::bad_alloc&) {
        // Memory that the system will not give is a limit of the machine or
        // of the user's settings, not a fault of the program. The routine
        // where it ran out is the innermost one the failure unwound; what it
        // asked for is not known here.
        try {
            const std::string where = base::callinfo_unwound_from();
            base::memory_ran_out(where.empty() ? startup::program_name : where,
                                 where.empty() ? std::string("this run") : "the work of routine " + where, -1);
        } catch (const base::RunEnd& end) {
            return end.exit_code;
        }
    } catch (const std::exception& fault) {
        // A fault no routine anticipated (an entry outside its table) still
        // ends the run through the termination routine, as an internal
        // program error, never as a crash.
        try {
            base::error_stop(startup::program_name, std::string("E-Internal error: ") + fault.what(),
                             base::prog_err_id);
        } catch (const base::RunEnd& end) {
            return end.exit_code;
        }
    }
    return 4;  // the run always ends through the termination routine
}

}  // namespace driver
