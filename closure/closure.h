// The closure set-up of a simulation: the scan of the Command file for closure
// and shock statements (kyclos), the set-up that the run driver calls once per
// run (kyen), and the routine that obtains a valid closure from the Command
// file, an earlier file or the terminal (enini, with cmusck).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "closure/closure_types.h"
#include "input/command_file.h"
#include "input/component_syntax.h"

namespace closure {

// The LU option block (record kypf1): the Harwell pivot parameter that the
// save dialogue settles for the LU factorisation.
struct kypf1_record {
    float uma28 = 0.1F;
};
inline kypf1_record kypf1;

// ---- Scan of the Command file ---------------------------------------------

// Whether the stored Command file holds closure statements (doclos), shock
// statements beside them (doshck), and a shock of a levels or change kind, with
// "rate%" or with values from a coefficient (isfnlv). Only looks: every
// statement's mark is as on entry. An automated homogeneity simulation sets
// all three.
void kyclos(bool& doclos, bool& doshck, bool& isfnlv, input::zvcm_module& cm, std::string& errmes);

// ---- Closure set-up ---------------------------------------------------------

struct kyen_arguments {
    std::string caller = "ky";          // program code: "jw" or "ky"
    bool usoebc = false;                // the run uses an existing Equations file
    std::string prognv;                 // the program's name and version (70)
    int mmi = 8000, mmr = 8000, mmc = 30000;  // record limits of counted arrays
    int envun = 0;                      // unit for an earlier closure file (kyun1)
    bool ludecomposetranspose = false;  // the transpose of the LHS is decomposed
    // The model's name (8), identifier (60) and version.
    std::string model;
    std::string modid;
    int vers = 1;
};

// What kyen settles. luop and savelu are also left in files::kylg1, saveun in
// files::kyun1 and uma28 in kypf1.
struct kyen_results {
    float uma28 = 0.1F;
    bool luop = false;    // an old LU file stays open on envun for reuse
    bool savelu = false;  // an LU file is to be written on saveun
    int saveun = 0;
    bool abtsim = false;  // the run must not go on to a simulation
};

// The closure set-up: completes the condensed variables' tables, presets the
// closure, has enini obtain a valid closure, then the save dialogue and the
// Harwell parameter. A reported error leaves errmes beginning "E" (where the
// stop returns, as in a run that only analyses the closure).
kyen_results kyen(const kyen_arguments& a, input::zvcm_module& cm, std::string& errmes);

// The condensed variables' argument sets (cvcnin, cvcstn, ncvcsn) and levels
// partners (cvclvn, bvclvn) of module jwinc1, from the model's variable and
// coefficient tables; checks the counts numcvc and numbvc.
void fill_condensed_variable_tables(std::string& errmes);

// The argument sets alone (cvcnin, cvcstn, ncvcsn of module jwinc1) rebuilt
// from the model's variable table: the variables of status "c" in order.
// Stops under routine's name with "E-DCVCSN error" (program error) when the
// sets exceed dcvcsn.
void rebuild_condensed_sets(std::string_view routine, std::string& errmes);

// ---- Closure sources ----------------------------------------------------------

struct enini_arguments {
    std::string caller = "ky";  // "wq", "jw" or "ky"
    // The model's identity, for the earlier file's check and the editor.
    std::string model;
    std::string modid;
    int versn = 1;
    std::string prognv;  // the program's name and version, for a file the editor saves
    // The earlier file: its unit, the default suffixes and whether an old LU
    // decomposition may be reused.
    int unit1 = 0;
    std::string ensuf = ".en4";
    std::string lusuf = ".lu4";
    std::string slnsuf = ".sl4";
    bool olupos = false;
    int mmcomp = 0;   // size of the work lists
    int mmncol = 0;   // capacity of the column arrays
    int llinew = 78;  // width of the lines of chosen components
    int mmrli = 8000, mmrlch = 30000;
};

// Work arrays lent by the caller: two lists of mmcomp integers and two column
// mark arrays of mmncol characters.
struct enini_work {
    std::span<int> cmplst;
    std::span<int> cmlst2;
    std::span<char> bigset;
    std::span<char> subset;
};

struct enini_results {
    bool giveup = false;  // the user gave up specifying a closure
    bool luopen = false;  // an old LU file stays open on unit1
    bool modenv = false;  // the closure was modified from an Environment file
    std::string omodel;   // model name on the earlier file (8)
    std::string ofile;    // the earlier file's full name (512)
};

// Obtains a valid closure into `state` (or gives up). colbf receives the
// column offsets worked out from vars.ncomp. The earlier file's variable list
// goes to ovname/oncomp of module jwinc1.
void enini(const enini_arguments& a, const closure_variables& vars, std::span<int> colbf, closure_state& state,
           const enini_work& work, const input::component_tables& tables, input::zvcm_module& cm, enini_results& r,
           std::string& errmes);

// found: an untaken "exogenous", "endogenous" or "swap" statement stands beside
// the closure-source statement inkey; the three lines of the report are written.
void cmusck(bool& found, std::string_view inkey, input::zvcm_module& cm, std::string& errmes);

}  // namespace closure
