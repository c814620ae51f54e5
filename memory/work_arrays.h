// The solver's smaller global arrays, each in a module of its own: the element
// names of all sets and the stack of integer values (jwinc3), a real work array
// (jwinc8), the character, integer and real work arrays lent to one routine at
// a time (zvcwk, zviwk, zvrwk), the complementarity tables (jwcomp), the sparse
// arrays handed to the generated equation routines (jwinc5b), the simulation
// results (simres0) and the accuracy-summary lines (zvaccsum); with their
// allocation and release routines and the routine that grows the element names
// and the integer stack keeping their contents.
//
// The allocators record the extent in the capacity variable, then allocate; an
// array that exists already, or memory that is short, stops the run with the
// routine's name, the caller's errmes, kind 24200 and status 5014. A release
// that finds an array missing stops with kind 24300, status 1. Action letters
// are compared on their first character: "p" allocates, "d" releases first;
// any other stops with "E-Unexpected ACTION", kind 15300. (The Command-file
// store of module zvcm lives with the Command-file reader, input/.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "memory/work_array.h"
#include "model_tables/table_group.h"

namespace memory {

inline constexpr int llstel = 12;      // length of an element name
inline constexpr int lllongstel = 40;  // length of an element name in its long form

struct jwinc3_module {
    // Element names of all sets, set after set, in short and long form.
    int mmel = 0;
    column<std::string> stel;      // llstel characters
    column<std::string> longstel;  // lllongstel characters
    // A stack of integer values.
    int dim_iins_values_stack = 0;
    column<std::int32_t> iins_values_stack;
};
inline jwinc3_module jwinc3;

struct jwinc8_module {
    int drcow = 0;
    column<float> rcow;
};
inline jwinc8_module jwinc8;

inline constexpr int lcwork = 1024;  // length of a cwork line
struct zvcwk_module {
    int dcwork = 0;
    column<std::string> cwork;  // lcwork characters
};
inline zvcwk_module zvcwk;

struct zviwk_module {
    int diwork = 0;
    column<std::int32_t> iwork;
};
inline zviwk_module zviwk;

struct zvrwk_module {
    std::int64_t drwork = 0;
    work_array<float, 1> rwork;
};
inline zvrwk_module zvrwk;

// Layout of the complementarity tables: one column of cpint, cpreal and cpchar
// per complementarity.
inline constexpr int d1cpin = 11, d1cprl = 2;
inline constexpr int cpvcsn = 1, cpecsn = 2, cpvlvn = 3, cpelvn = 4;  // rows of cpint
inline constexpr int cplbcn = 5, cpubcn = 6;                           // lower and upper bound
inline constexpr int cpdmvn = 7, cpldcn = 8, cpldvn = 9, cpudcn = 10, cpudvn = 11;
inline constexpr int cplbr = 1, cpubr = 2;  // rows of cpreal: lower and upper bound values
inline constexpr int l1cpch = 63;           // length of a cpchar entry
inline constexpr int cptp = 1, cplbtp = 2, cpubtp = 3;  // character positions in cpchar
inline constexpr int llcpnm = 20;
inline constexpr int cpnmst = 4, cpnmen = 23;   // the complementarity's name
inline constexpr int cplrst = 24, cplren = 43;  // a second 20-character field
inline constexpr int cpurst = 44, cpuren = 63;  // a third 20-character field
inline constexpr int mmllrc = 20;

// cpint and cpreal are the d1cpin x mmncp and d1cprl x mmncp matrices kept
// column-major in one column each (the form in which the Auxiliary Table
// reader fills cpint); cpint_at and cpreal_at address them by row and
// complementarity.
struct jwcomp_module {
    int mmncp = 0;
    int numcp = 0;
    column<std::int32_t> cpint;  // d1cpin * mmncp
    column<float> cpreal;        // d1cprl * mmncp
    column<std::string> cpchar;         // l1cpch characters
    column<float> cpeactol, cpbactol;
    // One state character per complementarity, created by the complementarity code.
    int dcpcst = 0;
    column<char> cpcst;

    std::int32_t& cpint_at(int row, int cpno) { return cpint((cpno - 1) * d1cpin + row); }
    float& cpreal_at(int row, int cpno) { return cpreal((cpno - 1) * d1cprl + row); }
};
inline jwcomp_module jwcomp;

struct jwinc5b_module {
    int mco = 0;
    column<std::int32_t> lrw, adr, icn;
    column<float> ent;
};
inline jwinc5b_module jwinc5b;

struct simres0_module {
    int dsmres = 0;
    column<float> simres;
};
inline simres0_module simres0;

inline constexpr int mmsumwidth = 132;  // width of an accuracy-summary line
inline constexpr std::string_view varaccsumheader = "ACSV";
inline constexpr std::string_view dataaccsumheader = "ACSD";
struct zvaccsum_module {
    column<std::string> varaccsumstrings;   // mmsumwidth characters
    column<std::string> dataaccsumstrings;  // mmsumwidth characters
    char varaccsumtype = ' ';
    char dataaccsumtype = ' ';
    int numvarsumstrings = 0;
    int numdatasumstrings = 0;
};
inline zvaccsum_module zvaccsum;

// mmel := max(1, n1); stel and longstel with mmel blank names each.
void allel(std::string_view action, int n1, std::string& errmes);
// "p": creates the integer stack with desval entries. "d": creates it again
// with desval entries, or minval when desval cannot be had, keeping the old
// entries that fit. Name in messages "FHAIINSVSK".
void kyaiinsvsk(std::string_view action, int desval, int minval, std::string& errmes);
void allcow(std::string_view action, int n1, std::string& errmes);
// The lent work arrays: creating one that exists or releasing one that does
// not is an error of the program.
void zvacw(int n1, std::string& errmes);
void zvdcw(std::string& errmes);
void zvaiw(int n1, std::string& errmes);
void zvdiw(std::string& errmes);
void zvarw(int n1, std::string& errmes);
// An 8-byte extent; one of 2^62 or more fails without an attempt.
void zvarwi8(std::int64_t n1, std::string& errmes);
void zvdrw(std::string& errmes);
// mmncp := n1; cpint(11, n1), cpreal(2, n1), cpchar, cpeactol, cpbactol (n1).
void kyalcp(std::string_view action, int n1, std::string& errmes);
// Releases lrw, adr, icn, ent when lrw exists; mco := n1; creates them again.
void allmco1(int n1, std::string& errmes);
void allsmr(int n1, std::string& errmes);
// sumtype "v" (variables) or "d" (updated data): creates that summary's lines
// anew, numstrings of them, blank; its type blank and its count 0.
void kyacsall(std::string_view sumtype, int numstrings, std::string& errmes);
// Grows the element names ("MMEL") to max(minsiz, 3 * curval div 2), or the
// integer stack ("Dim_IINS_Values_Stack") to 2 * minsiz or else minsiz,
// keeping their contents. Nothing happens unless minsiz > curval; curval must
// be the store's current capacity.
void kyincp(int minsiz, int curval, std::string_view dname, std::string& errmes);

// Release every array and zero every field of these modules (for tests).
void reset_work_arrays();

}  // namespace memory
