// Run-wide state of the results writers: what they have written so far in
// this run, so that a second write of a part written once is caught.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace results {

// What the start of a simulation needs from the run driver beyond the
// modules: the model's identity and the solution-method settings saved when
// the run started (the verbal description from a Command file describes
// those). The run driver fills it before it calls kyssim.
struct simulation_start_inputs {
    std::string model;   // 8 characters at most
    int vers = 1;
    std::string modid;   // 60 characters at most
    std::string meth0 = "euler";
    int nmsts0 = 1;
    std::vector<int> mstsl0{1};
    bool autac0 = false;
    int nsint = 1;
    bool svslx = false;  // at the terminal, ask for the XAC-retained components
};
inline simulation_start_inputs simulation_inputs;

struct results_run_state {
    // The top of the Solution file has been written.
    bool wrtpsl = false;
    // The CND work file holds the XAC-retained list as well.
    bool slxoncndwk = false;
    // Names of the temporary UDC files claimed as outputs so far (one per
    // multi-step calculation, written again in later subintervals).
    std::set<std::string> temporary_udc_claimed;
    // The CND work file has been written in this run. The run driver copies it
    // into run_files::end_of_run_files::iscndwkfil (with the name
    // memory::kymemwf.cndwkfil) so that the closing of the run deletes it.
    bool iscndwkfil = false;
    void reset() { *this = results_run_state{}; }
};
inline results_run_state results_state;

}  // namespace results
