// Sizing of the equation system and of the simulation after the preliminary
// pass (kyapr2 with its MODEL REPORT, kyapr3), large counts as short text
// (zvrpsize), and the memory estimates and their reports (kymem1, kymem2,
// kytmem, kyr2dnc). The figures live in module kymemwf (memory_figures.h).
//
// Memory figures are bytes held in 4-byte reals; reports show megabytes of
// 2^20 bytes. Stops go through base::error_stop with the routine's name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace memory {

// Results of kyapr2: rows and columns of the condensed LHS matrix and the
// largest number of components of one condensed or backsolved variable, in
// 4 bytes and as doubles.
struct equation_system_sizes {
    std::int32_t xmnrow = 0, xmncol = 0, xmcomp = 0;
    double xmnrowdouble = 0.0, xmncoldouble = 0.0, xmcompdouble = 0.0;
};

// Equation-system sizes after the preliminary pass. With doeq false all six
// results are 0 and nothing is printed. Otherwise fills vcdim and vcmult of
// every variable from the set sizes, tests the totals against "max int"
// (user errors "E-Too many rows" ... from routine KYAPR2, after the
// explanation and the manual reference) and prints the MODEL REPORT.
// caller is the program code ("ky"); it does not change the work.
void kyapr2(std::string_view caller, bool doeq, bool pgdsim, equation_system_sizes& sizes,
            std::string& errmes);

// Results of kyapr3 (all 0 when pgdsim is false).
struct simulation_totals {
    std::int64_t tpucm = 0;   // elements of the updated coefficients (totucmem)
    std::int64_t xsmres = 0;  // components of the simulation's variables
    std::int32_t xbncol = 0;  // components of condensed and backsolved variables (tbcol)
    std::int32_t xmcndr = 0;  // rows plus backsolved components
    std::int64_t xrcow = 0;   // elements of the largest updated coefficient
};

// Totals for a simulation: the coefficient totals, the start of every
// variable in the variable work store (vcwkst) and of every updated
// coefficient in the Data Work store (dwkpos). progcode is "ky"; ucshm says
// updated coefficients share memory (must be false here). Program errors
// from routine KYAPR3.
void kyapr3(std::string_view progcode, bool prelim, bool didpre, bool runtcs, bool pgdsim, bool ucshm,
            std::int32_t xmnrow, simulation_totals& totals, std::string& errmes);

// A count as short text: the digits below 10000, "<n> thousand" below
// 10,000,000, else "<n> million"; left-justified, blank-filled to the size
// of outputstring. A negative input, or an output too short, stops (program
// errors from routine ZVRPSIZE).
void zvrpsize(float inputreal, std::string& outputstring, std::string& errmes);

// Inputs of the KYMEM1 estimate, one field per argument of the routine.
struct kymem1_inputs {
    bool doshck = false, doeq = false, doeqmd = false, scaleq = false;
    std::int32_t tlval = 0;
    std::int32_t xmncol = 0, xmnrow = 0, xmcomp = 0;
    std::int32_t newterr_dim = 1;
    double xmnrowdouble = 0.0, xmncoldouble = 0.0, xmcompdouble = 0.0;
    std::int64_t tpucm = 0, xsmres = 0;
    std::int32_t xbncol = 0;
    std::int64_t xrcow = 0;
    std::int32_t xmcndr = 0;
    std::int32_t mmsbt = 0, nsint = 1;
    bool autacc = false;
    std::int32_t nmstsl = 1;
};

// The KYMEM1 estimate into kymemwf (tmem1 and the derived figures); reads
// jwinc1.pgdsim and method, jwinc4.tprcmdouble and tpicmdouble. caller "ky"
// or "jw", else "E-Unexpected CALLER". Its report is written only with
// debug option 96.
void kymem1(std::string_view caller, const kymem1_inputs& in, std::string& errmes);

// Counts of the KYMEM2 estimate: lengths of the model tables and of the
// condensed and backsolved variable lists.
struct kymem2_counts {
    std::int32_t tcsmvc = 0, xnumig = 0, xcsrig = 0, xnumst = 0, xnumss = 0, numcs = 0, ncsstn = 0,
                 xnumwr = 0, numrd = 0, xnumfl = 0, numvc = 0, nvcstn = 0, numeq = 0, neqstn = 0,
                 numcvc = 0, numbvc = 0, xcvcsn = 0, xbvcsn = 0;
};

// The KYMEM2 estimate into kymemwf.tmem2; its report only with debug
// option 96. caller "ky" or "jw", else "E-Unexpected CALLER".
void kymem2(std::string_view caller, bool doeq, bool pgdsim, const kymem2_counts& counts, std::string& errmes);

// The total memory estimate of kytmem for an LHS store about to be
// allocated with the capacities mmnz, mmnz1 and mmnz2 (1 each: not counted),
// in megabytes: the figure of "Total memory ... for all arrays" that the
// first allocation of the store reports.
float kytmem_total_mb(bool autacc, std::int32_t nsint, bool pgdsim, bool svef, bool use48, std::int32_t lhsnzbig,
                      std::int32_t mmnz = 1, std::int32_t mmnz1 = 1, std::int32_t mmnz2 = 1);

// The total memory estimate and its report, for the LHS capacities now
// (mmnz, mmnz1, mmnz2) and with sharing (the ...big ones); use48 says the
// factorisation kernel is MA48, lhsnzbig the nonzeros it holds; svef an
// Equations file is saved. Detail lines with debug option 96 or when errmes
// held an error ("E..."), which is put back as found.
void kytmem(bool autacc, std::int32_t nsint, bool pgdsim, bool svef, std::int32_t mmnz, std::int32_t mmnz1,
            std::int32_t mmnz2, std::int32_t mmnzbig, std::int32_t mmnz1big, std::int32_t mmnz2big, bool use48,
            std::int32_t lhsnzbig, std::string& errmes);

// A real as left-justified text written with the edit descriptor
// (<formattype><nfieldwidth>.<ndecimal>[E<nexponent>]) into charstring
// (its size is the available length); lencharstring is the trimmed length,
// at least 1. Program errors from routine KYR2DNC.
void kyr2dnc(float inreal, std::string_view formattype, std::int32_t nfieldwidth, std::int32_t ndecimal,
             std::int32_t nexponent, std::string& charstring, std::int32_t& lencharstring, std::string& errmes);

}  // namespace memory
