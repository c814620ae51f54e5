// The formula table FM, the update table UD with the coefficients and variables
// each update uses, and the equation table EQ with its argument sets, sizes,
// row offsets and occurrence information. The run driver allocates the solver's
// columns at start-up (allfm, allud, alludcvi, alleq, alleqs); the Auxiliary
// Table reader fills them; afterwards they are read-only for the solver, apart
// from the formulas' CPU times and the formula(initial) output columns. The
// grow routines serve the model compiler, which shares these tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model_tables/argument_columns.h"
#include "model_tables/lengths.h"
#include "model_tables/table_group.h"

namespace model_tables {

inline constexpr int llfminitwrudvheader = 4;     // header of updated formula(initial) data
inline constexpr int llfminitwrudvlongname = 70;  // long name of updated formula(initial) data
inline constexpr int lleqorig = 6;                // origin code of an equation

// Formula table FM (capacity mmnfm, numfm in use).
struct fm_group {
    int mmnfm = 0;
    int numfm = 0;

    // Allocated by the solver (allfm).
    column<char> fmtp;                              // 'u' written in the MYX file, 'e' introduced by condensation
    column<std::int32_t> fmlscn;                    // coefficient on the left-hand side
    column<char> fminit;                            // 'y' a FORMULA(INITIAL)
    column<char> fmhasras;                          // 'y' a RAS formula
    column<char> fmhasrandom;                       // 'y' draws random numbers
    column<std::int32_t> fmsizelhsmapinfo;          // integers the formula owns in fmlhsmapinfo
    column<char> fmloopcontrolchecktype;
    column<std::int32_t> fmloopcontrolloopindex;

    // Kept for the model compiler (grown by fhalfm).
    column<std::int32_t> fmloopcontrolloopigno;     // loop statement controlling the formula
    column<std::string> fmlscs;                     // left-hand-side coefficient name, llcs characters
    column<std::int32_t> fmncsi, fmcsip;            // count and first position in fmcsi
    column<char> fmastp;
    column<std::string> fmlb;                       // label, llabel characters
    column<table_logical> fmsm;

    // Updated formula(initial) data: whether this formula's values are written,
    // and the logical file, header and long name they go under.
    column<char> fminitwrudv;
    column<std::int32_t> fminitwrudvfileno;
    column<std::string> fminitwrudvheader;          // llfminitwrudvheader characters
    column<std::string> fminitwrudvlongname;        // llfminitwrudvlongname characters

    // CPU seconds of each formula's latest execution (allocated by the run
    // driver only when the CPU time of each action is reported).
    column<float> fmcputime;

    // Left-hand-side mapping information of all formulas in formula order
    // (topfmlhsmapinfo in use, capacity dimfmlhsmapinfo).
    column<std::int32_t> fmlhsmapinfo;
    int topfmlhsmapinfo = 0;
    int dimfmlhsmapinfo = 0;

    // Coefficient numbers of the formulas (model compiler; capacity mmncsf).
    column<std::int32_t> fmcsi;
    int mmncsf = 0;
};
inline fm_group fm;

// Update table UD (capacity mmnud, numud in use).
struct ud_group {
    int mmnud = 0;
    int numud = 0;

    column<std::int32_t> udlscn;    // coefficient the update changes
    column<std::int32_t> udncvi;    // entries of udcvi that belong to the update
    column<std::int32_t> udcvip;    // position of the update's first entry in udcvi
    column<char> udtp;              // update kind
    column<char> udastp;            // model compiler only
    column<std::string> udlscs;     // updated coefficient's name, llcs characters (model compiler only)

    // For each update in turn the coefficients (positive numbers) and variables
    // (minus their numbers) it uses. Capacity dimudcvi (solver) or mmncvu
    // (model compiler).
    column<std::int32_t> udcvi;
    int dimudcvi = 0;
    int mmncvu = 0;
};
inline ud_group ud;

// Equation table EQ (capacity mmneq, numeq in use).
struct eq_group {
    int mmneq = 0;
    int numeq = 0;

    // Allocated by the solver (alleq).
    column<std::string> eqnam;          // lleq characters
    column<std::string> eqlb;           // llabel characters
    column<char> eqstat;                // 'c' in the condensed system; else a condensation code
    column<std::int32_t> eqnind;        // number of arguments, 0..mmind
    column<std::int32_t> eqstnp;        // first argument in eqstn
    column<char> eqpgch;                // 'y' sized from its sets, 'n' size 0
    column<std::int32_t> neq;           // rows of the equation
    column<std::int32_t> rowbf;         // rows of the condensed system before the equation
    column<std::int32_t> eqnsubmat;     // submatrices (variables occurring) of the equation

    // Kept for the model compiler (grown by fhaleq).
    column<std::int32_t> eqign;         // statement number in IG
    column<table_logical> eqsm;
    column<std::string> eqorig;         // lleqorig characters
    column<std::int32_t> eqendename_lno, eqendename_cno;
    column<std::int32_t> eqendformula_lno, eqendformula_cno;
    column<std::int32_t> eqhomotopycsno;

    // Argument set numbers of all equations, equation after equation
    // (neqstn in use; capacity deqstn for the solver, mmestn for the model compiler).
    column<std::int32_t> eqstn;
    int neqstn = 0;
    int deqstn = 0;
    int mmestn = 0;

    // Occurrence information for pivot reuse: of the equations (eqoccinfo) and
    // of the variables (vcoccinfo and vcoccsinfo, same length).
    column<std::int32_t> eqoccinfo;
    int dimeqoccinfo = 0;
    int topeqoccinfo = 0;
    column<std::int32_t> vcoccinfo;
    column<std::int32_t> vcoccsinfo;
    int dimvcoccinfo = 0;
    int topvcoccinfo = 0;

    // Condensed equations: their number, their names in equation order
    // (lleq characters) and, per equation and condensed variable, the
    // expression length of the submatrix (numceq rows, column-major; -1.0
    // until the submatrix routines store a length).
    int numceq = 0;
    column<std::string> ceqnam;
    column<float> ceqrinfo;
};
inline eq_group eq;

// Release every column and zero the counts (for tests).
void reset_fm_group();
void reset_ud_group();
void reset_eq_group();

// Allocators of the solver's columns, n1 entries each; the capacity becomes n1.
// A column already allocated, or one that cannot be allocated, stops the run
// with the routine's name, errmes, kind 24200, status 5014. Nothing is filled.
void allfm(int n1, std::string_view errmes);     // fmhasras, fmsizelhsmapinfo, fminit, fmlscn, fmtp, fmhasrandom, fmloopcontrolloopindex, fmloopcontrolchecktype
void allud(int n1, std::string_view errmes);     // udlscn, udncvi, udcvip, udtp
void alludcvi(int n1, std::string_view errmes);  // udcvi (dimudcvi)
void alleq(int n1, std::string_view errmes);     // eqnind, eqstnp, neq, rowbf, eqpgch, eqstat, eqlb, eqnam, eqnsubmat
void alleqs(int n1, std::string_view errmes);    // eqstn (deqstn)

// Grow routines of the model compiler. Three-argument form ("p", "d", "dnc"):
// fhalfm over the 19 model-compiler FM columns (mmnfm), fhacvu over udcvi
// (mmncvu), fhaest over eqstn (mmestn). Two-argument form ("d" releases and
// allocates again, anything else allocates; contents never kept): fhalud over
// the six UD columns (mmnud), fhaleq over the 14 model-compiler EQ columns (mmneq).
void fhalfm(std::string_view action, int desval, int minval, std::string_view errmes);
void fhacvu(std::string_view action, int desval, int minval, std::string_view errmes);
void fhaest(std::string_view action, int desval, int minval, std::string_view errmes);
void fhalud(std::string_view action, int desval, std::string_view errmes);
void fhaleq(std::string_view action, int desval, std::string_view errmes);

}  // namespace model_tables
