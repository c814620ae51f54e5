// kycmf: the last thing a run does before the termination routine. It closes
// every output and work file of the run that is still open (flags and units
// of files::kylg1 and files::kyun1, and the records below), keeping the
// results and deleting the work files, names the results files kept, writes
// the run's summary to the run-report file, lets a master delete its
// servants' work files and says from which Command file the inputs came.
#pragma once

#include <array>
#include <functional>
#include <string>

namespace run_files {

// One work file of module kymemwf.
struct memory_work_file {
    bool use = false;   // the run uses it
    bool open = false;  // it is open
    int unit = 0;
};

// The open flags, units and keep flags that kycmf reads besides files::kylg1
// and files::kyun1 (records kyslc1, kyslc2, e2wk, kyrun1 and modules
// kymemwf and mslave). The caller fills them from the run's records and
// copies the cleared flags back.
struct end_of_run_files {
    bool slcop = false;      // the new SLC file is open
    int slcun = 0;
    bool kpslc = false;      // keep the SLC file
    bool delnewslc = false;  // delete the new SLC file
    int dspun = 0;           // the Display file's unit
    bool e2kop = false;      // the E2K work file is open
    int e2kun = 0;
    bool dumpcuvallsteps = false;  // the DumpCUVAllSteps file is used (never cleared here)
    int dumpcuvallstepsunit = 0;
    memory_work_file fgawk, mvwk, sol1wk, mstsolwk, simwk;
    bool iscndwkfil = false;  // the CND work file exists
    std::string cndwkfil;
    bool ismaster = false;
    std::array<bool, 3> dokmstslbyslave{};
    // Deletes the work files and work directory of the servant that did
    // multi-step calculation k; a message beginning "E" on failure.
    std::function<void(int k, std::string& errmes)> masterdeleteslaveworkfiles;
};

// kycmf's arguments that it uses.
struct end_of_run_settings {
    bool usoebc = false;  // the Equations file and an earlier SLC file were read
    bool pgdsim = false;
    bool pgdoud = false;
    bool abtsim = false;  // the simulation was abandoned
    bool iscmdf = false;
    int rdtun = 0;        // in and out
    bool rdtop = false;   // in and out
    // For the run-report summary.
    std::string method;
    bool dolev = false;
    int nsubto = 0;
    int nsint = 1;
    int nmstsl = 1;
    std::array<int, 3> mstsl{1, 0, 0};
    int numcp = 0;
    bool autacc = false;
};

// errmes beginning "E" on entry: tidying after a fatal error. Any closer or
// opener that fails puts the routine into that state; it carries on to the end.
void kycmf(end_of_run_settings& settings, end_of_run_files& run, std::string& errmes);

}  // namespace run_files
