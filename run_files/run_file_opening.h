// The run-file routine kyondf: the solution method and accuracy settings,
// then the naming and opening of every output and work file of the run that
// is not a model data file (Equations, Solution, SLC, CVL, UDC, AVC, XAC and
// Display files and the work files), each new Header Array file receiving its
// identity and history headers as it is opened.
//
// Every name is decided and claimed first (kyondf_names), so that a name that
// would replace an input or another output stops the run before any file is
// created; then the files are opened in the routine's order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/command_file.h"
#include "run_files/run_file_names.h"
#include "run_files/solution_method.h"

namespace run_files {

// Units and flags of the files opened here that have no field in
// files::kylg1 and files::kyun1 (records kyrun1, kyslc1, kyslc2, e2wk,
// kyaal1/2, kymemwf and the Assert Fail and DumpCUVAllSteps fields of
// kybas1 and kyrun1). The end of the run (kycmf) reads them.
struct opened_run_files_record {
    int dspun = 0;                     // Display file (kyrun1)
    // Every display of the run is on the Display file: no later pass
    // writes another.
    bool display_complete = false;
    int slcun = 0;                     // SLC or CVL file (kyslc1)
    bool slcop = false;
    bool kpslc = false;                // set by the results output
    bool delnewslc = false;            // delete the new SLC file at the end (kyslc2)
    int udcun = 0, avcun = 0;          // UDC and AVC files (kyrun1)
    bool udcop = false, avcop = false;
    int rdtun = 0;                     // RDT file
    bool rdtop = false;
    std::string rdtfil;
    int assertfailunit = 0;            // Assert Fail file
    bool assertfailopen = false;
    int e2kun = 0;                     // E2K work file (e2wk)
    bool e2kop = false;
    bool use2un = false;               // the E2K file is used
    std::string e2kfil;
    bool doaal = false;                // the AAL file is written (kyaal2)
    int cstsun = 0;                    // Current Step Subtotals work file
    bool cstsop = false;
    // Memory-sharing work files (kymemwf): use flag, open flag, unit.
    struct work_file {
        bool use = false, open = false;
        int unit = 0;
    };
    work_file fgawk, mvwk, sol1wk, mstsolwk, simwk;
    bool csshm = false, nzshm = false, udcshm = false, vcshm = false;
    bool dumpcuvallsteps = false;      // kyrun1
    int dumpcuvallstepsunit = 0;
    // The stem length of the Solution file (its name without the suffix).
    int solution_stem_length = 0;
    // The report-file count of niouf (files listed so far; kyoadf continues it).
    int nioufl = 0;
    // Names of the memory-sharing work files (kymemwf), blank when unused.
    std::string fgawkfil, mvwkfil, sol1wkfil, mstsolwkfil, simwkfil;
    // Work files written and closed again, which no open flag follows (the
    // UC files of the multi-step calculations, the CND work file): absolute
    // name, and the debug option that keeps them.
    struct closed_work_file {
        std::string path;
        int keep_option = 0;
    };
    std::vector<closed_work_file> closed_work_files;
};
inline opened_run_files_record opened_run_files;

// What the run driver hands kyondf besides the Command-file store.
struct kyondf_arguments {
    // in/out program-does flags
    bool pgdoeq = false;      // the run forms equations; may be cleared
    bool pgdods = false;      // the run carries out displays
    bool pgdsim = false;      // the run simulates
    bool pgdms = false;       // the program can simulate
    bool pgdocp = false;      // the model has complementarities
    bool svef = false;        // out: a new Equations file is saved
    bool usoebc = false;      // out: existing Equations and SLC files are used
    std::string prognv;       // program name and version (70)
    std::int32_t dsppw = 80;  // Display-file page width
    std::int32_t nsubto = 0;  // number of subtotals
    bool wrsvi = false;       // an SVI file is to be written
    bool ndewk = false;       // the EWK file is needed
    bool usedoublec = false;  // coefficients held in double precision
    bool cpskac = false;      // "complementarity do_acc_run = no ;" was given
    bool rnwterrinit = false, rnwterrend = false;  // Newton error reports
    // Servant facts (a servant's files are named by its master): its
    // Solution file, its shock work file (the master's Top-Solution file)
    // and the copies of the master's work files.
    bool isslave = false;
    std::string thisslavesolutionfile, thisslaveswkfile, thisslaveslcinfofile, thisslavepwkfile, thisslaveiwkfile,
        thisslavepnsfile, thisslaveensfile, thisslavesbtfile;
    std::int32_t thisslavekmstsl = 0;
    // Command-line words meant for kyondf.
    method_command_line words;
    // out: the settings of the solution-method stretch (the accuracy
    // settings go to run_files::accuracy).
    method_settings ms;
    newton_settings nwt;
    // out: the names of the run's files and the model identity.
    run_file_names names;
    // out: the zvbnf1 figures.
    std::int32_t mmi = 0, mmr = 0, mmc = 0, mmrdr = 0;
    // in: memory sharing asked for in the run options (constants and
    // nonzeros); kyondf may clear them and leaves the result in
    // opened_run_files.csshm and nzshm.
    bool csshm = false, nzshm = false;
};

// The whole routine: units, suffixes and defaults, the solution method and
// accuracy settings, the names (all claimed before anything is created), then
// the files opened in order with their headers. Every fault stops the run
// through error_stop under the name "KYONDF".
void kyondf(kyondf_arguments& args, input::zvcm_module& cm, std::string& errmes);

// A free unit for each file of files::kyun1 that kyondf owns, with
// the variable's name in capitals as the unit's description.
void kyondf_take_units(std::string& errmes);

// The second half after the names: opens each named file in kyondf's order,
// writes the identity, history and time headers, copies the model's and the
// Command file's headers into the results files, and sets the open flags.
void kyondf_open(kyondf_arguments& args, input::zvcm_module& cm, std::string& errmes);

// Until the results are written, a fatal stop must not leave the run's work
// files, or results files that are still empty, behind: each such file that
// is open is registered to be deleted when the run stops, as the end of the
// run would delete it after a fatal error. The Display file, an existing
// Equations file and an existing SLC file keep their registration. kyondf's
// own stops call it, and the run driver once kyondf has returned.
void delete_run_files_at_fatal_stop();

// A run that ends before its simulation by design (the step solver's tuning
// mode) leaves no results behind, and no work files: the Solution, SLC, XAC,
// UDC and AVC files and every work file that is open are closed and deleted,
// as are the data files that were created for results and never written, and
// the closed CND work file named cnd_work_file (blank when the run has none).
// What the run read, an Equations file that was written in full, the Display
// file and an Assert Fail file that holds failures are left to the end of the
// run, which keeps them. Debug option 124 keeps the work files, as at the end
// of any run. A file that cannot be closed is reported by the file layer and
// ends the run with an error.
void discard_run_files_without_simulation(std::string_view cnd_work_file);

// A work file that the run has created and closed, and that only a later
// part of the run deletes: noted when it is created, forgotten when the run
// deletes it (or keeps it) itself. A fatal stop removes every one still
// noted, unless debug option keep_option is set.
void note_closed_work_file(std::string_view name, int keep_option);
void forget_closed_work_file(std::string_view name);
// Removes the noted work files (those whose debug option is not set) that no
// unit holds open; one that is open is registered to be deleted when it is
// closed.
void remove_closed_work_files();

// The run's files at a fatal stop, whatever routine stops it (called by the
// termination routine before it closes the registered files): the work files
// and unfinished outputs go (delete_run_files_at_fatal_stop, and the noted
// closed work files), a complete SLC file is kept, and an unfinished SLC file
// that debug option 124 keeps is kept as "<name>.partial". message: the
// fatal error.
void tidy_run_files_at_stop(std::string_view message);
// The Display file, open, at a stop: kept and named as a complete output
// once every display of the run is on it, else deleted as an unfinished one.
void settle_display_file_at_stop(std::string& errmes);

// Closes the output on unit, which the run did not finish but keeps, and
// gives it the name "<name>.partial" (replacing a file of that name, as the
// run replaced the file it created), so that it cannot be taken for a
// complete one; says so on the terminal. what: the file's kind ("SLC file").
// errmes: the fatal message, so that a failure is reported without a new stop.
void keep_as_partial(int unit, std::string_view what, std::string& errmes);

// The first stretch of kyondf_open: the existing or new Equations file, the
// Solution file, the CVL, SLC, UDC and AVC files with their headers, and the
// headers copied from the Auxiliary Table file and the Command file.
void kyondf_open_results(kyondf_arguments& args, input::zvcm_module& cm, std::string& errmes);

// The last stretch: the XAC file, the SWK and PWK work files, the Display
// file, the RDT and Assert Fail files, the DWK, IWK, EWK and E2K work files,
// the subtotal work files, the AAL file, the complementarity and
// memory-sharing checks with their work files, the Current Step Subtotals and
// DumpCUVAllSteps files.
void kyondf_open_work_files(kyondf_arguments& args, input::zvcm_module& cm, std::string& errmes);

}  // namespace run_files
