// The names of a run's output and work files, as the run-file routine kyondf
// settles them from its statements, the Command file's root and the Solution
// file's stem, before any of them is opened. Every output name is claimed
// before it is used: a name that is one of the run's inputs (data files, the
// Command file, the auxiliary files, an existing Equations or SLC file) or an
// output already named is refused with a clear error, so that no output ever
// replaces another file of the run.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "input/command_file.h"

namespace run_files {

// The outputs named so far in this run: (full name, what it is); and the
// files that the shock, closure and reuse statements read, (full name, what
// the run reads it as), known from the moment the Command file is stored.
struct run_outputs_record {
    std::vector<std::pair<std::string, std::string>> claimed;
    std::vector<std::pair<std::string, std::string>> read;
};
inline run_outputs_record run_outputs;

// Forgets every output name and every file read.
void reset_run_outputs();

// Records name as the output `what` ("Solution file", ...). A name that the
// run reads, or that another output already has, stops the run (user error)
// before anything is created.
void claim_output_name(std::string_view name, std::string_view what, std::string& errmes);

// What the naming depends on (kyondf's arguments and the modules it reads).
struct run_file_facts {
    bool iscmdf = true;     // inputs come from a Command file
    bool pgdoeq = false;    // the run forms equations
    bool pgdsim = false;    // the run simulates
    bool pgdms = true;      // the program can simulate
    bool pgdods = false;    // the run carries out displays
    bool usenwt = false;    // Newton corrections are used
    bool rnwterrinit = false;
    bool extrap = false;    // several multi-step calculations
    bool udcsetcommandline = false;
    bool isslave = false;   // this process is a servant
    std::string thisslavesolutionfile;
    int thisslavekmstsl = 0;
    std::string cmdfil;     // the Command file's name
    // Settings of the solution-method stretch and the run options.
    std::string method = "gragg ";
    int nsint = 1;
    bool autacc = false;
    bool rnwterrend = false;  // Newton error report at the end wanted
    int nsubto = 0;           // number of subtotals
    bool pgdocp = false;      // the model has complementarities
};

// The names, blank when the file is not used.
struct run_file_names {
    // Equations file (existing or new), existing SLC file.
    bool svef = false;     // a new Equations file is saved
    bool usoebc = false;   // existing Equations and SLC files are used
    std::string eqsfil, bcvfil;
    // Model identity from the statements (new Equations file path only).
    std::string model;     // 8 characters at most
    int vers = 1;
    std::string modid;     // 60 characters at most
    // Solution file and its stem (the name without its 4-character suffix).
    std::string slnfil, stem;
    // Results files.
    bool doslc = false, delnewslc = false, wrudc = false, wravc = false, wrcvl = false;
    std::string slcfil, udcfil, avcfil, cvlfil;
    // Extrapolation accuracy and Display files.
    bool wrslx = false;
    std::string slxfil, dspfil;
    // Work-file names from the stem.
    std::string ewkfil, uwfil, swkfil, pwkfil;
    // RDT and Assert Fail files.
    std::string rdtfil, assertfailfilename;
    // Work files of the simulation (blank when not used) and the subinterval
    // count that they were decided with (1 unless extrapolating or the path
    // method).
    int nsint = 1;
    std::string dwkfil, iwkfil, pnsfil, ensfil, aalfil, cndwkfil, cstsfil, dumpcuvallstepsfile;
};

// Reads the file statements of kyondf in its order and names the files: the
// refused "BCV file" statement, the Equations file, the model identity, the
// Solution file, the SLC, UDC, AVC and CVL files, the XAC file, the Display
// file, the EWK/UWK/SWK/PWK names, the RDT and the Assert Fail file, and the
// DWK, IWK, PNS, ENS, AAL, CND, Current Step Subtotals and DumpCUVAllSteps
// files under their conditions. The
// existing Equations and SLC files become inputs of the run; every output is
// claimed. A servant's files are named by its master and are not read here.
void kyondf_names(const run_file_facts& facts, run_file_names& names, input::zvcm_module& cm, std::string& errmes);

// name followed by suffix unless it already ends with it (letter case ignored).
std::string with_suffix(std::string_view name, std::string_view suffix);

}  // namespace run_files
