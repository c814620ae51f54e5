// Tables that the model compiler shares with the solver library: module
// `table` (index table, variable-equation table, omitted variables, zero-divide defaults,
// default value/price/quantity types), the grow routines of several list
// arrays of the statement tables, the initialisers that give a fresh entry of
// a statement table its first values, the names of the generated model arrays
// (fhcdcuvn), and module `fhcddec`, the working tables of the compiler's code
// writer.
//
// The solver calls none of these routines; the tables stay unallocated and
// empty here. Two things are read all the same: the writer of
// condensed-equation information takes the model name modnam/lmodnm of
// fhcddec (lmodnm stays 0, so the name is empty), and the extra-statement
// compiler reads index names from the index-name table the Auxiliary Table
// reader fills, not from the empty index table of module `table`.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model_tables/argument_columns.h"
#include "model_tables/statement_table.h"
#include "model_tables/table_group.h"

namespace model_tables {

inline constexpr int llzdtype = 2;                 // kind of a zero-divide default
inline constexpr int llcsdefvpqtypestring = 15;
inline constexpr int llvcdefvpqtypestring = 16;
inline constexpr int mmrec = 1;
inline constexpr int mmstel = 1;

// Module table.
struct table_module {
    // Index table IN (capacity mmnin, numin in use). The model compiler fills
    // it; in this program it stays empty, and the index names of the run are
    // those the Auxiliary Table reader keeps (jwinc5_index).
    column<std::string> innam;      // lengths::llin characters, the index name
    column<std::int32_t> inmap;
    column<std::int32_t> inlsbn;
    column<std::int32_t> inblsbn;
    column<char> inocsm;
    column<char> indexinloop;
    column<std::int32_t> extin;
    int mmnin = 0;
    int numin = 0;

    // Variable-equation table BST (capacity mmnbst, numbst in use).
    column<std::int32_t> bstvrn;    // variable number
    column<std::int32_t> bsteqn;    // equation number
    column<char> bsttp;             // type letter
    int mmnbst = 0;
    int numbst = 0;

    // Omitted variables.
    column<std::int32_t> omtvrn;    // variable number
    int mmnomt = 0;
    int numomt = 0;

    // Zero-divide defaults ZD.
    column<std::string> zdtype;     // llzdtype characters
    column<std::int32_t> zdcsn;     // coefficient number
    column<std::string> zdrc;       // lengths::llzdrc characters
    int mmnzd = 0;
    int numzd = 0;

    // Default value/price/quantity types of coefficients and of variables.
    column<char> csdefvpqtype;
    column<std::string> csdefvpqtypestring;    // llcsdefvpqtypestring characters
    int mmncsdefvpqtypestrings = 0;
    int numcsdefvpqtypestrings = 0;
    column<char> vcdefvpqtype;
    column<std::string> vcdefvpqtypestring;    // llvcdefvpqtypestring characters
    int mmnvcdefvpqtypestrings = 0;
    int numvcdefvpqtypestrings = 0;

    // Generated array names get the suffix "DBL" (see fhcdcuvn).
    bool doubleprechere = false;
    std::int32_t numas = 0, tpcnw = 0, tprec = 0, tpstel = 0, tpsve = 0;
    std::array<std::string, mmrec> rec{std::string(lengths::llrec, ' ')};
    std::array<std::string, mmstel> setelt{std::string(lengths::llstel, ' ')};
};
inline table_module table;

// Stand-in until the coefficient group (or module jwinc1, which holds the
// solver's capacities) carries them: the variable-coefficient list csmvc
// (capacity dcsmvc, tcsmvc in use) and the range store csvrst (capacity dcsvrs).
struct cs_lists_standin {
    column<std::int32_t> csmvc;
    int dcsmvc = 0;
    int tcsmvc = 0;
    column<char> csvrst;
    int dcsvrs = 0;
};
inline cs_lists_standin cs_lists;

// Module fhcddec: the code writer's working tables, model name and switches.
struct fhcddec_module {
    // Length constants and limits of the code writer.
    static constexpr int llcdln = 90;
    static constexpr int llmodn = 128;
    static constexpr int llstcd = 220;
    static constexpr int llcdst = 2048;
    static constexpr int llcont = 12;
    static constexpr int lllab = 5;
    static constexpr int llsp = 6;
    static constexpr int llpt = 2;
    static constexpr int llcdnt = 3;
    static constexpr int llcdpr = 3;
    static constexpr int llabup = 1;
    static constexpr int mmaxal = 72;
    static constexpr int mmaxnl = 19;
    static constexpr int mminpl = 25;
    static constexpr int mmlce = 425;
    static constexpr int mmloop = 100;
    static constexpr int nsbpmd = 50;
    // Default sizes.
    static constexpr int defmls = 4000;
    static constexpr int defmnz = 100000;
    static constexpr int defmsb = 3;
    static constexpr int defmms = 0;
    static constexpr int defmsh = 0;
    // Fixed switches of the code writer.
    static constexpr bool pcshm = true, rupiv = true, skpsmd = true;
    static constexpr bool dfw77c = false, ecshm = false, lmitrf = false, lowmem = false, scshm = false, ucshm = false;
    static constexpr char split = 'n';

    // Code lines (capacity mmcdln, ncdln in use).
    column<std::string> codeln;     // llcdln characters
    int mmcdln = 0;
    int ncdln = 0;
    // Table clsk with cdecsk beside it.
    column<std::int32_t> clsk;
    column<char> cdecsk;
    int mmclsk = 0;
    int tpclsk = 0;
    // Table cesk.
    column<char> cesk;
    int mmcesk = 0;
    int tpcesk = 0;
    // Table IIT and its values.
    column<std::int32_t> iitnm, iitos, iitsn1, iitsn2, iitvst;
    int mmniit = 0;
    int numiit = 0;
    int niit = 0;
    column<std::int32_t> iitval;
    int mmiitv = 0;
    int tpiitv = 0;

    // Model name: the first lmodnm-1 characters of modnam (none when lmodnm <= 1).
    std::string modnam = std::string(llmodn, ' ');
    std::int32_t lmodnm = 0;

    // One submatrix to write code for, when docodeonesubmat is set.
    tpsubmatinfo docodethissubmat;
    bool docodeonesubmat = false;

    // Default sizes in force.
    std::int32_t dfmmls = defmls, dfmnz = defmnz, dfmsbt = defmsb, dfmms = defmms, dfmmsh = defmsh;

    // Character work fields.
    std::string stcode = std::string(llcdst, ' ');
    std::string contch = std::string(llcont, ' ');
    std::string labch = std::string(lllab, ' ');
    std::string spch = std::string(llsp, ' ');

    // Switches and counters of the code writer.
    bool writeopenmpcode = false;
    bool doingsingle = false;
    bool doingdouble = false;
    bool dosinganddouble = true;
    std::int32_t updmod = 0, totmem = 0, maxtnz = 0, curlab = 0;
};
inline fhcddec_module fhcddec;

// Back to the state a process starts in (for tests).
void reset_table_module();
void reset_cs_lists_standin();
void reset_fhcddec();

// Grow routines (see table_group.h for the steps). Each stop names the routine
// in upper case ("FHALVcOccInfo", "FHALEqOccInfo" as written).
// Actions "p", "d", "dnc":
void fhaomt(std::string_view action, int desval, int minval, std::string_view errmes);  // omtvrn (mmnomt)
void fhabst(std::string_view action, int desval, int minval, std::string_view errmes);  // bstvrn, bsteqn, bsttp (mmnbst)
void fhacsf(std::string_view action, int desval, int minval, std::string_view errmes);  // fmcsi (mmncsf)
void fhasmv(std::string_view action, int desval, int minval, std::string_view errmes);  // csmvc (dcsmvc)
void fhacst(std::string_view action, int desval, int minval, std::string_view errmes);  // csstn (mmcstn)
// innam, inmap, inlsbn, inblsbn, inocsm, indexinloop, extin (mmnin)
void fhanin(std::string_view action, int desval, int minval, std::string_view errmes);
// csvrst (dcsvrs); "d" and "dnc" with desval not above dcsvrs change nothing.
void fhavrs(std::string_view action, int desval, int minval, std::string_view errmes);
// Actions "p", "d"; any action but "p" with desval not above the capacity changes nothing.
void fhalvcoccinfo(std::string_view action, int desval, int minval, std::string_view errmes);  // vcoccinfo, vcoccsinfo
void fhaleqoccinfo(std::string_view action, int desval, int minval, std::string_view errmes);  // eqoccinfo
// "d" releases and allocates again, anything else allocates; no fallback, no copy.
void fhavst(std::string_view action, int desval, std::string_view errmes);  // vcstn (mmvstn)
void fhalzd(std::string_view action, int desval, std::string_view errmes);  // zdtype, zdcsn, zdrc (mmnzd)
// Actions "p", "d":
void fhaitv(std::string_view action, int desval, int minval, std::string_view errmes);  // iitval (mmiitv)
void fhanit(std::string_view action, int desval, int minval, std::string_view errmes);  // IIT (mmniit)
void fhaclk(std::string_view action, int desval, int minval, std::string_view errmes);  // clsk, cdecsk (mmclsk)
void fhacek(std::string_view action, int desval, int minval, std::string_view errmes);  // cesk (mmcesk)
void fhacdl(std::string_view action, int desval, int minval, std::string_view errmes);  // codeln (mmcdln)

// Entry initialisers: the first values of entry n of a statement table (texts
// blank, logicals false); other columns and the table's count are left as they
// are. An entry outside a column it writes stops the run (program error).
void fhnewst(int stno);
void fhnewud(int udno);
void fhnewvc(int vcno);
void fhnewcs(int csno);
void fhneweq(int eqno);
void fhnewfm(int fmno);
void fhnewrd(int rdno);
void fhnewig(int igno);

// Name of a generated model array: "C" (csvctp "cs"), "U" ("uc") or "V" ("vc")
// and the entry number in five digits with leading zeros; "DBL" follows when
// doubleprechere is set (lenoutputstring 9, else 6). outputstring keeps its
// length (an empty one receives the whole name).
void fhcdcuvn(std::string_view csvctp, int csvcno, std::string& outputstring, int& lenoutputstring,
              std::string& errmes);

}  // namespace model_tables
