// Module jwinc5: the arrays that carry a simulation from its shocks to its
// results (the work vectors of one LU step, scaling factors, shocks and the
// lists of exogenous, endogenous, shocked and subtotal components, cumulative,
// per-step and multi-step solutions, levels values, convergence records,
// accuracy codes and Newton errors), with their allocation and release
// routines.
//
// Every array exists only after its allocation routine has run. An allocator
// records its extent in its capacity variable first, then allocates its arrays
// in the order listed; an array that exists already, or memory that is short,
// stops the run with the routine's name, the caller's errmes, kind 24200 and
// status 5014 (the arrays before the failing one then exist, the rest do not).
// The re-creating allocators release their group first when its first array
// exists; a member missing then stops with kind 24300, status 1. Arrays are not
// initialised unless said so below.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "memory/work_array.h"
#include "model_tables/table_group.h"

namespace memory {

inline constexpr int llvnfga = 6;     // length of an accuracy code of a result
inline constexpr int lldatnfga = 4;   // length of an accuracy code of an updated-data value
inline constexpr float lstsol_unset = -167.123F;  // every lstsol element when created
inline constexpr int mmdmstsl = 3;    // at most three multi-step calculations per subinterval

struct jwinc5_module {
    // Newton error of each equation row.
    int newterr_dim = 0;
    column<float> newterr;

    // Work vectors of one LU step (all_sim1): dkeep1 = 10 * n1 + 7.
    int dkeep1 = 0;
    column<float> rhs, itrefy, itrefr, itrfar, itrefaccwarnvalues;
    column<double> itrfdr;
    column<std::int32_t> iww;     // 9 * n1
    column<std::int32_t> ikeep1;  // dkeep1

    // Column and row scaling factors.
    int dscal = 0;
    column<float> cscal, rscal;

    int dsimrw = 0;
    column<float> simrw;

    // LHS rows: cumulative solution per row and solution column.
    int mmnrow = 0;
    work_array<float, 2> cumcol;  // (mmnrow, mmsbt + 1)

    // LHS columns.
    int mmncol = 0;
    column<std::int32_t> colptr;  // mmncol + 1 column start pointers
    column<float> xshock, xshoc2, xshoc3;
    column<std::int32_t> lhsmap;  // 0 when created
    column<char> env;
    work_array<char, 2> shenv;    // (mmncol, mmsbt + 1)
    column<char> bgset1, sbset1;
    column<char> cpxnap, cpshap;  // blank when created
    column<float> cpfsol;         // 0 when created

    // Exogenous, endogenous, shocked and subtotal lists.
    int mmlist = 0;
    column<std::int32_t> exlst, endlst, shlst, sblist;

    int mmshk = 0;
    column<float> shock;

    // Results columns: capacity mbncol, tbcol in use.
    int mbncol = 0;
    int tbcol = 0;
    column<float> endsol, pndsol;  // 0 when created
    column<float> fulsol, cpmsol;  // 0 when created (all_sol1 records no capacity)

    int dim1_lstsol = 0;
    work_array<float, 2> lstsol;  // (n1, mmsbt + 1), every element lstsol_unset

    int dim1_mstsol = 0;
    work_array<float, 3> mstsol;  // (n1, mmsbt + 1, dmstsl), 0

    int dlevres = 0;
    column<float> levres;

    // Pre- and post-simulation levels values.
    int mmlval = 0;
    column<float> prelev, pstlev, prelvi, pstlvi;

    // Convergence records of automatic accuracy.
    int dimmv = 0;
    column<float> mvmaxp, mvmaxc, mvmeap, mvmeac;
    column<std::int32_t> mvsint;
    column<char> mvxtpc;

    // Accuracy codes of extrapolated results and updated-data values.
    int dvnfga = 0;
    column<std::string> vnfga;    // llvnfga characters
    int dimdatnfga = 0;
    column<std::string> datnfga;  // lldatnfga characters

    // Subtotals and multi-step calculations: solution arrays with mmsbt + 1
    // columns keep the whole simulation in column 1 and subtotal k in column
    // k + 1; mstsl holds the numbers of steps of the nmstsl calculations in use.
    int mmsbt = 0;
    int nsubto = 0;
    // Subtotals to be accumulated, set by the run driver after the subtotal
    // choice; the Solution file's cumulative answer depends on it.
    int nsubtoac = 0;
    int dmstsl = mmdmstsl;
    int nmstsl = 0;
    std::array<std::int32_t, mmdmstsl> mstsl{};

    // Counts in use, kept by the users of the arrays.
    int tlval = 0, tnummv = 0, tvnfga = 0, tdatnfga = 0;
    int texlst = 0, tndlst = 0, tshlst = 0, tsubli = 0, tshock = 0, tsxlst = 0, tcnlst = 0;
    int mmcomp = 0;  // largest component count of a variable
};
inline jwinc5_module jwinc5;

// Allocators (n1: the wanted extent; errmes: the caller's message buffer).
// allin sizes the index-name table of the module, innam (lengths::llin characters,
// capacity mmnin, numin in use), which the Auxiliary Table reader fills and
// the loop-index lookups read; it is kept as model_tables::jwinc5_index, in
// the library of those readers.
void allin(int n1, std::string_view errmes);
void all_newterr(int n1, std::string_view errmes);
void all_sim1(int n1, std::string_view errmes);  // re-creating (when itrefy exists)
void all_scal(int n1, std::string_view errmes);  // re-creating (when cscal exists)
void allsrw(int n1, std::string_view errmes);    // re-creating (when simrw exists)
void allmnr(int n1, std::string_view errmes);
void allmnc(int n1, std::string_view errmes);
void allmli(int n1, std::string_view errmes);
void allsh(int n1, std::string_view errmes);
void allbnc(int n1, std::string_view errmes);
void all_sol1(int n1, std::string_view errmes);
void all_lstsol(int n1, std::string_view errmes);
void all_mstsol(int n1, std::string_view errmes);
void all_levres(int n1, std::string_view errmes);
// Re-creating (when prelev exists); the four arrays are 0 when `initialise`.
void alllva(int n1, bool initialise, std::string_view errmes);
void allmv(int n1, std::string_view errmes);
void allfga(int n1, std::string_view errmes);
void alldatnfga(int n1, std::string_view errmes);

// Release routines of a single array: release it when it exists, else nothing.
void dall_newterr(std::string_view errmes);
void dall_mstsol(std::string_view errmes);  // also dim1_mstsol := 0
void dall_lstsol(std::string_view errmes);
void dall_levres(std::string_view errmes);
void daldatnfga(std::string_view errmes);
void dalfga(std::string_view errmes);
// Release routines of a group: release it when its first array exists; a
// missing partner then stops (kind 24300, status 1).
void dall_sol1(std::string_view errmes);  // fulsol, cpmsol
void dallbnc(std::string_view errmes);    // endsol, pndsol
void dallmv(std::string_view errmes);     // the six MV arrays
// Releases datnfga (when it exists) and creates it again with max(1, tdatnfga).
void kyardatnfga(std::string_view errmes);

// Releases every array and zeroes every field (for tests).
void reset_jwinc5();

}  // namespace memory
