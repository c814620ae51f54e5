// The run driver of the Brantel solver: the program's main routine, from the
// first statement to the end of the run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/statement_choice.h"
#include "input/command_file.h"
#include "model/model_procedures.h"
#include "model_tables/axs_reader.h"
#include "run_files/data_files.h"
#include "run_files/pass_state.h"
#include "run_files/run_file_opening.h"
#include "run_files/solution_method.h"
#include "startup/program_does.h"
#include "startup/run_options.h"

namespace driver {

// What the driver's own command-line words set (module kybas1 and the
// driver's variables; the Command-file parameters and -newcmf= go to
// input::kybas1_cmf). The words that choose the solution method, its steps,
// subintervals and accuracy and the UDC file are the part these settings share
// with kyondf (run_files::method_command_line), handed to it whole.
struct command_line_settings : run_files::method_command_line {
    bool nrp = false;                        // -nrp
    // (The minimum face numbers go to base::kybas1, where the accuracy faces
    // read them.)
    bool autaccfailsisetcommandline = false;
    int autaccfailsiintegercommandline = 0;
    bool autaccfailsiasetcommandline = false;
    int autaccfailsiaintegercommandline = 0;
    bool autaccfaillastsisetcommandline = false;
    bool csifludexsiset = false;
    int csifludexsi = 0;
    bool csifludset = false;
    int csifludksint = 0;
    int csifludkmstsl = 0;
    bool ludectransposesetcommandline = false;
    bool m28 = false;    // -m28
    bool nosim = false;  // -nosim
    bool nopostsimprocessing = false;
    bool ismastersetcommandline = false;
    int numberslavessetcommandline = 0;
    bool likeserv1 = false;
    bool likeserv2 = false;
    void reset() { *this = command_line_settings{}; }
};
inline command_line_settings cmdline_settings;

// The driver's run options (given to the options screen and the Command-file
// option statements).
inline startup::run_options run_opts;

// The 70-character message buffer of the driver (module zvmain1).
struct zvmain1_module {
    std::string errmes = std::string(70, ' ');
};
inline zvmain1_module zvmain1;

// What the driver learns while it sizes and fills the model tables and hands
// on to the rest of the run.
struct model_setup_state {
    input::extra_statement_counts extras;  // extra statements of the Command file
    model_tables::axs_header axs;           // header of the Auxiliary Statement file
    std::string informativeprognv;          // the program's informative name (70 characters)
    std::string datext;                     // creation stamp of the Auxiliary Table file (40)
    std::int32_t numucs = 0;                // from the Auxiliary Table file
    std::int32_t maxdimptrtgprog = 0;       // largest pointer rank of the program
    float cpustart = 0.0f;                  // CPU time at the start of the run
    void reset() { *this = model_setup_state{}; }
};
inline model_setup_state model_state;

// Post-simulation state (module psimmod1), kept with the pass state below
// the driver so that the set and data routines can read it.
using run_files::psimmod1;
using run_files::psimmod1_module;

// What the run set-up after the model tables decides and hands on to the
// passes and the end of the run.
struct run_set_up_state {
    startup::program_does_flags does;     // program-does flags of this run (kypop)
    startup::program_does_counts counts;  // displays, writes, assertions, transfers
    bool pgdms = false;                   // the model can simulate (pgdsim as the tables gave it)
    bool nacfat = false;                  // a run with nothing to do is fatal
    bool exsuse = false;                  // the extra-statements file is in use
    bool doclos = false, doshck = false;  // the Command file has closure, shock statements
    bool isfnlv = false;                  // shocks need the levels values (final levels, changes, rate%)
    bool abtsim = false;                  // the simulation is given up (the closure set-up gave up)
    std::int32_t neqpg = 0;               // equations of this program
    std::int32_t nsubto = 0;              // subtotals (kysubt1 of the complementarity code)
    char cpch2 = ' ';                     // the approximate run is stored as a subtotal: 'f' or blank
    std::array<std::int32_t, 4> cpin1{};  // nmstsl and the steps of up to three calculations
    std::string cpch1;                    // the method (6 characters)
    bool pgdocpsim = false;               // the simulation handles the model's complementarities
    bool dolevl = false;                  // levels results are produced
    bool delnewtl = false;                // the Newton variable is in the model
    std::int32_t delnewti = -1;           // and its number
    run_files::kyondf_arguments ondf;     // solution method, settings and names of the run's files
    run_files::kyoadf_settings oadf;      // what the data files were bound with
    void reset() { *this = run_set_up_state{}; }
};
inline run_set_up_state run_set_up_data;

// Start-up: the call stack, the defaults, the start routine, the driver's own
// command-line words and the run-options screen. The identity echoed and the
// default name of the auxiliary files are those of the registered model.
void start_up(const std::vector<std::string>& args);

// The driver's command-line words (the other words the start routine left).
void read_command_line_words();

// The Command file: read, its parameters put in, matched against the
// templates, its debug options and extra statements counted.
void read_command_file();

// The run options of the Command-file statements, then the command line's
// overrides of them.
void apply_run_options();

// The auxiliary files beside the program: names, existence, loop split, both
// opened, and the program's informative name.
void open_auxiliary_files();

// The header of the statement file, every model table allocated at its
// capacity, the checks that program, files and library belong together, and
// the tables filled from the table file.
void size_and_fill_model_tables();

// The variable, equation, occurrence and complementarity tables.
void read_variable_and_equation_tables();

// The rest of the set-up before the first subinterval, as far as the run's
// files: the program-does flags and the report of what the run can do, the
// solution method and the output and work files, the post-simulation
// switches, the automatic-accuracy and Newton checks, and the model's data
// files bound to actual files.
void set_up_run();

// The passes of the run after its set-up: the preliminary pass with the
// sizing and allocations after it, the data part of pass 1 (layout of the
// condensed system, reads, sets, formulas and the range test), then its
// equations (the model's equation groups and kyeqb) as far as they are
// built; the run stops with a not-built-yet error where it would need more.
// Every end throws base::RunEnd.
[[noreturn]] void run_passes();

// The run's switches for choosing the statements of the current pass
// (kyrftd), as the pass loop hands them over.
data::kyrftd_switches statement_switches();

// Closes the run's data, output and work files after a fatal error whose
// message is errmes (beginning "E"), keeping or deleting each by the rules of
// the end of a run.
void close_run_files_after_error(std::string& errmes);

// The two halves of that closing, which the end of a normal run makes apart:
// the model's data files (kycdfe), then the run's own files (kycmf; dolev:
// levels results were written to the Solution file).
void close_data_files_at_end(std::string& errmes);
void close_run_files_at_end(bool dolev, std::string& errmes);

// Makes the model of a program (its identity, storage and groups).
using model_factory = std::unique_ptr<model::model_procedures> (*)();

// The whole run of the program whose model make_model makes: the model is
// registered first, then the run goes from start-up to its end; ends by
// throwing base::RunEnd.
[[noreturn]] void run(const std::vector<std::string>& args, model_factory make_model);

// The main function of a solver program: the interrupt handlers, then the run
// of the command-line words argv[1..argc-1] with the model make_model makes;
// returns the run's exit code. A fault that no routine anticipated still ends
// the run through the termination routine, as an internal program error.
int program_main(int argc, char** argv, model_factory make_model);

// Puts the driver's state back to that of a fresh process (tests).
void reset_driver();

}  // namespace driver
