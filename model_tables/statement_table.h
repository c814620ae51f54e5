// The statement table IG of the model tables: one entry per statement of the
// model in the order of the MYX file (sets, subsets, reads, formulas, mappings,
// writes, displays, transfers, loop begins and ends ...), the list of the
// coefficients each statement involves, the per-pass run flags, the loop
// tables, the submatrix list, and the lookups over them. Also the data of
// module fhkycom1 that belongs to no table group.
//
// The run driver allocates IG (`allig`) and `csrig` (`allrig`) once at start-up
// from the Auxiliary Statement file's counts; the Auxiliary Table reader fills
// entries 1..numig; the tables are read by entry number for the rest of the run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/action_times.h"
#include "model_tables/argument_columns.h"
#include "model_tables/lengths.h"
#include "model_tables/table_group.h"

namespace model_tables {

// Statement table IG (capacity mmnig, numig in use) and its coefficient list.
struct ig_group {
    int mmnig = 0;
    int numig = 0;

    // Allocated by the solver (allig).
    column<std::string> igtp;        // statement kind, lligtp characters: "st", "ss", "rd", "fm", "mf", "wr", "ds", "tr", "lp" ...
    column<std::int32_t> iglno;      // MYX line where the statement starts
    column<std::int32_t> igcno;      // MYX column where the statement starts
    column<std::int32_t> igtbn;      // entry of the statement in the table of its kind (loop statements: loopigarray record)
    column<char> igpostsim;          // 'y' in a post-simulation part, 'n' not
    column<std::int32_t> ncsrig;     // number of the statement's coefficients in csrig
    column<char> doig;               // 'y' the statement runs in the current pass, 'n' not
    column<table_logical> igdone;    // carried out already (low-memory data manipulation; never reset)

    // Kept for the model compiler, which shares the table (grown by fhalig).
    column<std::int32_t> igendlno, igendcno;            // MYX line and column where the statement ends
    column<std::int32_t> igsc, igec, igslineqn, igelineqn;
    column<char> igsyer, igsmer, igiskw;

    // Statement coefficient list: statement after statement, the numbers of the
    // coefficients each statement involves (capacity dcsrig, tcsrig in use).
    // Statement i owns the ncsrig(i) entries after those of statements 1..i-1.
    column<std::int32_t> csrig;
    int dcsrig = 0;
    int tcsrig = 0;
};
inline ig_group ig;

// Releases every IG column and csrig and zeroes the counts (for tests).
void reset_ig_group();

// Begin and end letters of a loop record.
inline constexpr char lpigbegin = 'b';
inline constexpr char lpigend = 'e';
inline constexpr int lenloopname = 32;
inline constexpr int mmloopigarray = 600;
inline constexpr int mmloopigstack = 500;
inline constexpr int numsmcpuinfo = 10;

// One loop begin or end statement.
struct tploopig {
    std::int32_t igno = 0;           // statement number in IG
    char beginendtype = ' ';         // lpigbegin or lpigend
    std::int32_t indexnumber = 0;    // the loop index in the index-name table
    std::int32_t setnumber = 0;      // the set the index runs over
    std::int32_t matchingigno = 0;   // statement of the matching end (for a begin) or begin (for an end)
    std::int32_t loopvalue = 0;      // element number the index has now; -1 after loading
    std::string loopname = std::string(lenloopname, ' ');
    std::int32_t looplevel = 0;      // nesting level
    std::int32_t switch_axsun = 0;   // unit of the per-loop Auxiliary Statement copy to read from
    bool echostatus = false;         // echo state stored with the loop
};

// A fixed table of N records numbered 1..N (static storage, never allocated).
template <class T, int N>
struct fixed_records {
    std::array<T, N> records{};
    T& operator()(int i) { return records.at(static_cast<std::size_t>(i - 1)); }
    const T& operator()(int i) const { return records.at(static_cast<std::size_t>(i - 1)); }
    static constexpr int capacity() { return N; }
};

// One submatrix: a variable and an equation.
struct tpsubmatinfo {
    std::int32_t vcno = 0;
    std::int32_t eqno = 0;
};

// One of the submatrices with the largest CPU times so far (the record the
// action-time routines keep).
using tpsmcpuinfo = base::tpsmcpuinfo;

// The data of module fhkycom1 outside the table groups.
struct fhkycom1_module {
    // Loop tables: loopigarray in statement order, filled by the Auxiliary
    // Table reader; loopigstack, the loops open at the statement being
    // compiled, innermost last (it serves the model compiler: nothing in this
    // program pushes onto it, so toploopigstack stays 0 here).
    fixed_records<tploopig, mmloopigarray> loopigarray;
    int numloopig = 0;
    fixed_records<tploopig, mmloopigstack> loopigstack;
    int toploopigstack = 0;

    // Submatrix list, filled by the interpreting solver (numsm in use).
    column<tpsubmatinfo> sminfo;
    int numsm = 0;

    // CPU-time report: the submatrices with the largest times so far, the
    // smallest time in that list and its place.
    std::array<tpsmcpuinfo, numsmcpuinfo> smtopcpuinfo{};
    float minsmtopcputime = 0.0F;
    std::int32_t minsmtopcpupos = 0;
    // CPU seconds of the latest update of each coefficient and the latest
    // backsolve of each variable (allocated only when each action is timed).
    column<float> csudcputime;
    column<float> vcbscputime;

    // Largest and current memory of coefficients (before and in the
    // post-simulation part), of updated values and of variables.
    std::int64_t maxprecsmem = 0, maxpostcsmem = 0, maxucmem = 0, maxvcmem = 0;
    std::int64_t totprecsmemnow = 0, totpostcsmemnow = 0, totucmem = 0, totvcmem = 0;

    column<std::int32_t> origseedvalues;   // the random-number seeds as first set
    bool haveconvertediinstosums = false;  // integer sets were converted to sums (Auxiliary Table file)
    bool convertiinstosums = false;        // the same conversion requested for extra formulas
    std::int32_t maxdimptrkyprog = 0;      // largest pointer rank of the generated program

    // String constants and string work store of the interpreting solver.
    column<char> jwchconst;
    column<std::int32_t> lenjwchconst;
    std::int32_t dimjwchconst = 0;
    std::int32_t dimlenjwchconst = 0;
    column<std::int32_t> jwstrstartpos;
    column<std::int32_t> jwstrlen;
    std::int32_t mmjwstr = 0;
    std::int32_t mxjwstr = 0;
};
inline fhkycom1_module fhkycom1;

// Back to the state a process starts in (for tests).
void reset_fhkycom1();

// Allocates the solver's IG columns with n1 entries each (mmnig := n1), in the
// order ncsrig, igtp, doig, igpostsim, iglno, igcno, igtbn, igdone; igdone
// starts false. A column already allocated, or an allocation that fails, stops
// the run ("ALLIG", errmes, kind 24200, status 5014).
void allig(int n1, std::string_view errmes);
// Allocates csrig with n1 entries (dcsrig := n1); stops as allig ("ALLRIG").
void allrig(int n1, std::string_view errmes);

// Grow routines of the model compiler ("p", "d", "dnc"; see table_group.h):
// fhalig grows IG's fifteen model-compiler columns (all but doig and igdone,
// capacity mmnig), fhacrg grows csrig (capacity dcsrig).
void fhalig(std::string_view action, int desval, int minval, std::string_view errmes);
void fhacrg(std::string_view action, int desval, int minval, std::string_view errmes);

// Whether thisindexname (taken as 12 characters, letter case ignored) is the
// index of a loop open on loopigstack; the outermost open loop wins. innam is
// the index-name table (capacity mmnin). Without a match isloopindex is false
// and the three numbers are -1; a loop record whose index number lies outside
// 1..mmnin never matches.
void indexisloopindex2(std::string_view thisindexname, int mmnin, const column<std::string>& innam,
                       bool& isloopindex, int& indexnumber, int& setnumber, int& loopnumber,
                       std::string& errmes);
void indexisloopindex(std::string_view thisindexname, int mmnin, const column<std::string>& innam,
                      bool& isloopindex, int& indexnumber, int& setnumber, std::string& errmes);

// The begin statement of the outermost loop that encloses statement igno, or
// igno itself when no loop encloses it (a loop begin is not inside its own loop).
std::int32_t enclosing_loop_start_igno(std::int32_t igno);

// smno := the first submatrix in sminfo of equation eqno and variable vcno.
// None stops the run ("FindSMNo", "E-Did not find SMNO", kind 15300); should
// the stop be passed over, smno is 0.
void findsmno(std::int32_t eqno, std::int32_t vcno, std::int32_t& smno, std::string& errmes);

}  // namespace model_tables
