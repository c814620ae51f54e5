// Organising a pass's equations: kyeqb turns the nonzeros that the equation
// groups have just filed into the LHS store (memory::kymnz) into the linear
// system of one step and hands it to the step solver. In the first step of
// the run it also writes the VCLE header (levels partners of the variables)
// to the Solution and Equations files, and the Equations file itself when the
// run saves one.
//
// The run driver calls kyeqb right after the equation groups, inside the
// error-handling context "kyjweqb1_sing". That context exists for the step
// solver's singular-LHS errors alone: kyeqb lifts it while it organises, so
// that every failure of organising (work files, capacities, allocation) ends
// the run, and puts it back for the step solver.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace equations {

// The arguments of kyeqb, in the order the run driver knows them. Most are
// handed on to the step solver unread.
struct kyeqb_arguments {
    std::string caller = "ky";         // program code (2)
    char newtan = ' ';                 // to kyrele and the step solver
    std::int32_t newtcn = 0;           // to kyrele and the step solver
    bool use48 = true;                 // factorise with MA48 (else MA28)
    char ssl = ' ';
    std::int32_t kstepa = 1;           // step within the multi-step calculation
    std::int32_t npassa = 1;           // pass number
    std::int32_t ksinta = 1;           // subinterval number
    bool autacc = false;               // automatic accuracy
    double sidone = 0.0, silen = 0.0;
    bool scaleq = false, rustp1 = false, rhonew = false;
    std::int32_t strhnz = 0;
    bool svef = false;                 // the run saves an Equations file
    bool usenwt = false;               // the run uses Newton corrections
    bool pgdocp = false;               // the model has complementarities
    bool cpdoac = false;               // the accurate complementarity run is under way
    bool cpalsc = false;               // with pgdocp and cpdoac: no VCLE header
    bool ludecomposetranspose = false;
    bool extras = true;                // not used
    std::int32_t lhsnz1 = 0;
    float prevas = 0.0F;
    std::string keepaddingrupivcmffile = "   ";   // 3
    std::string modifypivotinfocmffile = "     "; // 5
    bool likeserv1 = false, likeserv2 = false;
    bool isslave = false;              // this run is a servant of a master
    std::string prognv;                // the program's identity text (70)
};

// What kyeqb reads of the pass and of the step solvers' records besides the
// modules of the LHS store, the variable lists, the model tables and the run
// files (memory sharing: run_files::opened_run_files.nzshm). The run driver
// fills it for each pass from its own records.
struct kyeqb_pass_state {
    std::int32_t kstep = 1, ksint = 1, nsint = 1;  // kyrun1: step, subinterval, subintervals
    bool docbc = true;           // the organising steps run in this pass
    bool fmrhsc = false;         // right-hand-side mode
    bool rcpu = false;           // report CPU times (kypf1)
    bool abtsim = false;         // abandon the simulation (kypf1)
    std::int32_t mmi = 8000, mmr = 8000, mmc = 30000;  // record limits of "4b" counted arrays (kypf1)
    bool cprdos = false;         // a complementarity step is being redone (cplog2)
    bool calcnewterr = false;    // compute Newton error terms (delnewtl)
    bool rnwtpasend = false;     // Newton errors are reported at the end of the pass (newtrptlog)
    bool usezvlu = true;         // the default step solver (kysim_zv)
    // The position of the step for the step solver (kyrun1 and the
    // multi-step records): the current multi-step calculation, how many there
    // are and their step counts, the steps of the current calculation and the
    // method's name as the user gave it.
    std::int32_t kmstsl = 1, nmstsl = 1;
    std::array<std::int32_t, 3> mstsl{1, 0, 0};
    std::int32_t nstep = 1;
    std::string method;
    bool usoebc = false;         // the closure came from an earlier LU file
    // Run options the step solver reads (kypf1): reuse pivots, iterative
    // refinement, warn how well the equations are solved.
    bool rupiv = true, itref = true, wrnens = true;
    // Complementarity state of the step (cplog1, cplog4, cplog9, cpdbl2/3).
    bool cpdoap = false, autac0 = false, cpstatechprevstep = false;
    double cpslen = 0.0, cpslenpreviousstep = 0.0;
    // The approximate run's variable step lengths (cplog2, cpdbl2): the
    // shares of its step are formed from cpslen and the part done before it,
    // cpsdon; and the Command file's method, which the run keeps (cpch1).
    bool cpvrsl = false;
    double cpsdon = 0.0;
    std::string meth0;
    // Model identification written to the Equations file (model 8, modid 60).
    std::string model;
    std::int32_t vers = 1;
    std::string modid;
};

// Steps of the pass, in order: the condensed-variable counts against the
// status table; the VCLE header; the condensed-equation information files
// (first pass); the nonzeros into memory (kycmnz); the Equations file and
// its headers, or the sort by column (mc20a); the CPU line; the Newton error
// terms; then the step solver. Every stop names "KYEQB".
// The arguments scaleq, use48, newtcn and prevas come back changed by the
// step solver.
void kyeqb(kyeqb_arguments& a, const kyeqb_pass_state& pass, std::string& errmes);

// The step solvers and the tear-case export sit in a library above this one
// (they read the closure and the shocks): the program registers them at
// start-up. kyeqb calls kysim_opt at its end when pass.usezvlu holds (kysim, the classic
// step solver, otherwise), and
// kytearcve when debug option 259 asks for the tear-case export.
struct step_solver_procedures {
    void (*kysim_opt)(kyeqb_arguments& a, const kyeqb_pass_state& pass, std::string& errmes) = nullptr;
    void (*kytearcve)(std::string& errmes) = nullptr;
    void (*kysim)(kyeqb_arguments& a, const kyeqb_pass_state& pass, std::string& errmes) = nullptr;
};
void register_step_solvers(const step_solver_procedures& procedures);
const step_solver_procedures& step_solvers();

// The report of the Newton error terms (kyrele) sits in a library above this
// one: the program registers it at start-up. kyeqb calls it with the pass
// (kstep, ksint) and the Newton answer of the step when the pass computes the
// Newton error terms; unregistered, such a pass stops as a program error.
using newton_report_procedure = void (*)(std::int32_t kstep, std::int32_t ksint, char newtan, std::string& errmes);
void register_newton_report(newton_report_procedure procedure);

// The VCLE lines of variables 1..numvc (80 characters each) and the longest
// of them with trailing blanks removed (at least 1). The line of variable v is
// one blank, the kind letters ("lv" when csdif(vclev(v)) = v, else "ol", for a
// coefficient partner; "ln" for none; "ol" for a partner held by name in
// vclevc), the trimmed name and the partner's name, cut to 80 characters.
// Reads the model tables; a vclev other than -1, 0 or a coefficient number
// stops with "E-Unexpected VCLEV value".
std::vector<std::string> vcle_lines(std::int32_t& longest, std::string& errmes);

}  // namespace equations
