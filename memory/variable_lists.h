// Module jwinc1: the lists of the condensed system's variables and of the
// backsolved variables, their argument-set lists, and the run-wide state of the
// solver that the work-array routines read; the allocators of those lists and
// of the seven model-table arrays that are sized only at run time (argument-set
// lists of coefficients and variables, coefficient-variable links, value-range
// texts, occurrence information).
//
// Module jwinc6: the store of subset maps, one 8-byte array holding the element
// maps of all subsets, grown on demand while the sets are worked out, and its
// transient 4-byte copies for the routines that index with 4-byte integers.
//
// The allocators record their extent in the capacity variable, then allocate;
// an array that exists already, or memory that is short, stops the run with the
// routine's name, the caller's errmes, kind 24200 and status 5014. Nothing is
// initialised unless said so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "memory/work_array.h"
#include "model_tables/table_group.h"

namespace memory {

inline constexpr int llcvc = 15;     // length of a variable name in the lists
inline constexpr int llcvclvn = 12;  // length of the name of a levels partner
inline constexpr int llmethod = 6;   // length of the solution-method code

struct jwinc1_module {
    // Condensed variables: capacity mmncvc, numcvc in use.
    int mmncvc = 0;
    int numcvc = 0;
    column<std::int32_t> cvcncp, cvcnin, excmp, endcmp, shcomp, oncomp, colbfc;
    column<std::string> cvcnam, ovname;  // llcvc characters
    column<char> cvctp;
    column<std::string> cvclvn;          // llcvclvn characters
    column<char> cvcvpqtype;

    // Backsolved variables: capacity mmnbvc, numbvc in use.
    int mmnbvc = 0;
    int numbvc = 0;
    column<std::int32_t> bvcncp, bvcnin;
    column<std::string> bvcnam;          // llcvc characters
    column<char> bvctp, vclvc1;
    column<std::int32_t> sbcomp;
    column<std::string> bvclvn;          // llcvclvn characters

    // Argument-set lists of the listed variables, one variable after another.
    int dcvcsn = 0, ncvcsn = 0;
    column<std::int32_t> cvcstn;
    int dbvcsn = 0, nbvcsn = 0;
    column<std::int32_t> bvcstn;

    // Capacities of the coefficients' and variables' argument-set lists
    // (model_tables::cs.csstn, model_tables::vc.vcstn).
    int dcsstn = 0;
    int dvcstn = 0;

    // LHS columns and rows in use; whether the run simulates; the solution
    // method ("euler", "midpt", "gragg" ..., llmethod characters, compared on
    // its first five).
    int totcol = 0;
    int totrow = 0;
    // Cumulatively-retained endogenous components of the Solution file: the
    // endogenous count when the simulation starts, then the count the
    // cumulative solution holds.
    int tcndr = 0;
    bool pgdsim = false;
    std::string method = std::string(llmethod, ' ');
    // Required figures of agreement of extrapolated results (the RQF option),
    // kept by the run driver between 0 and the machine figures.
    int reqf = 0;

    // Last position in use in the element store (module jwinc3).
    std::int32_t tpstel = 0;

    // Pass switches set at start-up.
    bool dopre = false, runtel = false, prelim = false, runtss = false, didpre = false, runtsz = false,
         runtcs = false;
    // Data actions and file operations of this pass are reported on the
    // terminal and LOG file (set by the pass loop).
    bool echo1 = false;
    // Switches of the equations phase, set by the run driver before the
    // equation groups run: kzc files zero entries too; fmrhsc is the
    // right-hand-side mode (only endogenous components filed on the LHS,
    // shocked ones into the right-hand sides).
    bool kzc = false;
    bool fmrhsc = false;
    // Division defaults of the formulas: the value given to zero divided by
    // zero and to a nonzero value divided by zero (reset to 0 before each pass).
    float zdzval = 0.0F;
    float ndzval = 0.0F;

    // Maxima of the interpreter's lists, from the Auxiliary Statement file.
    std::int32_t mxjwrs = 0, mxjwis = 0, mxjwlg = 0, mxjwop = 0, mxjwin = 0, mxjwrc = 0, mxjwic = 0, mxjwns = 0;
};
inline jwinc1_module jwinc1;

struct jwinc6_module {
    // Element maps of all subsets, packed; dssmp capacity, nssmp in use.
    work_array<std::int64_t, 1> ssmp;
    std::int64_t dssmp = 0;
    std::int64_t nssmp = 0;
    // 4-byte copy of ssmp, between setupssi4 and deallssi4.
    column<std::int32_t> ssmpi4;
    std::int32_t dssmpi4 = 0;
    std::int32_t nssmpi4 = 0;
    // 4-byte copies of the subset table's ssmpst (mmnss + 1 entries) and ssios
    // (mmnss entries). These belong with the subset table of module fhkycom1;
    // they are kept here until that table carries them.
    column<std::int32_t> ssmpsti4;
    column<std::int32_t> ssiosi4;
};
inline jwinc6_module jwinc6;

// The variable lists (capacities mmncvc, mmnbvc, dcvcsn, dbvcsn).
void allcvc(int n1, std::string_view errmes);
void allbvc(int n1, std::string_view errmes);
void allcvs(int n1, std::string_view errmes);
void allbvs(int n1, std::string_view errmes);
// The model-table arrays: csstn (dcsstn), vcstn (dvcstn), csmvc (dcsmvc),
// csvrst (dcsvrs), and the occurrence information with extents max(1, n1)
// (eqoccinfo) and max(1, n2) (vcoccinfo, vcoccsinfo).
void allcss(int n1, std::string_view errmes);
void allvcs(int n1, std::string_view errmes);
void allcmv(int n1, std::string_view errmes);
void alcsvr(int n1, std::string_view errmes);
void alloccinfo(int n1, int n2, std::string_view errmes);

// "p" allocates ssmp(n1), "d" releases it first (missing: kind 24300); then
// dssmp := n1 and ssmp is 0. Only the first character of action counts; any
// other puts "E-Unexpected ACTION" in errmes and stops (kind 15300).
void allssm(std::string_view action, std::int64_t n1, std::string& errmes);
// Builds ssmpi4, ssmpsti4 and ssiosi4 from the current 8-byte store and the
// subset table, replacing any earlier copies.
void setupssi4(std::string& errmes);
// Releases the 4-byte copies that exist; cannot fail.
void deallssi4(std::string& errmes);

// The 4-byte copies for the life of the object (setupssi4 on construction,
// its errors in errmes), released however the scope ends.
class subset_maps_4byte {
public:
    explicit subset_maps_4byte(std::string& errmes) { setupssi4(errmes); }
    ~subset_maps_4byte() {
        std::string ignored;
        deallssi4(ignored);
    }
    subset_maps_4byte(const subset_maps_4byte&) = delete;
    subset_maps_4byte& operator=(const subset_maps_4byte&) = delete;
};
// Grows the store named dname ("DSSMP", the only one) to at least minsiz,
// keeping its contents: new capacity max(minsiz, 3 * curval div 2). Nothing
// happens unless minsiz > curval; curval must be dssmp.
void kyincpi8(std::int64_t minsiz, std::int64_t curval, std::string_view dname, std::string& errmes);

// Release every array and zero every field (for tests). reset_jwinc1 also
// releases the model-table arrays that its allocators create.
void reset_jwinc1();
void reset_jwinc6();

}  // namespace memory
