// The tables of the model's data files and of the statements that move data
// between files and coefficients: FL (one entry per logical file of a FILE
// statement), RD (per READ), WR (per WRITE), DS (per DISPLAY) and TR (per
// TRANSFER). Logical file numbers are the entry numbers of FL.
//
// Every routine with an action letter releases its columns first for "d" and
// then allocates them anew, contents discarded; any other letter just
// allocates. The allocators without a letter (allfl, kyalrd, kyalwr, kyalds,
// alltr) are the run driver's and take a capacity of at least 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model_tables/argument_columns.h"
#include "model_tables/table_group.h"

namespace model_tables {

// File slots per logical file: the actual names a logical file can be bound to.
inline constexpr int fl_slots = 9;
// Width of a full file name.
inline constexpr int afn_length = 512;

struct fl_group {
    int mmnfl = 0;  // capacity
    int numfl = 0;  // logical files in use

    // Shared columns (AXT headers FLLN, FLST, FLAN, FLTP, FLTO, FLFM, FLSP, FLUS, FLSM).
    column<std::string> fllnam;        // logical name, llfln characters
    column<char> flstat;               // "a" the statement names the actual file
    column<std::string> flanam;        // actual name in the statement, llfan characters
    column<std::string> fltyp;         // "old", "new", "und"
    column<std::string> fltoo;         // output order of a new text file ("row", "col", "sso", "sse")
    column<char> flfm;                 // "h" Header Array, "t" text, "g" GAMS, "u" not stated
    column<char> flspsp;               // separator of spreadsheet output
    column<char> fludst;               // "y" an updated version is written
    column<table_logical> flsm;                 // from the model
    column<std::string> fllb;          // label, llabel characters; used by nothing here

    // Run-time columns.
    column<per_argument<std::string, fl_slots>> afn;  // actual name of each slot, afn_length characters
    column<per_argument<char, fl_slots>> afs;         // status letter of each slot
    column<std::int32_t> flrls;        // record length when read as text, 0 when allocated
    column<std::string> fludh1;        // header kept with the file, llrec characters
    column<std::int32_t> flntru;       // count kept by the transfer statements
    column<char> fltempcopy;           // "y" the run works on a temporary copy
};
inline fl_group fl;

struct rd_group {
    int mmnrd = 0;
    int numrd = 0;

    // Shared columns (rdcsn worked out by the reader; RDFN, RDIN, -, RDTP, RDIH,
    // RDHD, RDAG, RDEI, RDLN).
    column<std::int32_t> rdcsn;        // coefficient read
    column<std::int32_t> rdfln;        // logical file read
    column<char> rdinit;
    column<char> rdud;
    column<char> rdtp;                 // kind of read
    column<char> rdifheaderexists;     // "y" read only if the header exists
    column<std::string> rdhd;          // header, llrec characters
    column<per_argument<std::int32_t>> rdarg;         // element arguments: number codes
    column<per_argument<std::int32_t>> rdseteltisin;  // the sets of those elements
    column<std::string> rdlnm;         // long name, 70 characters

    // Run-time columns (kyalrd).
    column<std::int32_t> rddrls;       // data record length, 0 when allocated
    column<char> rdtxor;

    // Model-compiler columns (fhalrd).
    column<char> rdastp;
    column<table_logical> rdsm;
};
inline rd_group rd;

// Entries of the fixed list cvwritetable.
inline constexpr int dimcvwritetable = 10000;

struct wr_group {
    int mmnwr = 0;
    int numwr = 0;

    // Shared columns (WRLB, WRCN, WRFN, WRHD, WRLN, WRVL, WRAG, WREI, WRVR, WRTP,
    // WRMT, WRTB, WRTN).
    column<std::string> wrlb;          // label, llabel characters
    column<std::int32_t> wrcsn;        // coefficient or variable written
    column<std::int32_t> wrfln;        // logical file written
    column<std::string> wrhd;          // header, llrec characters
    column<std::string> wrln;          // long name, 70 characters
    column<char> wrvltp;               // "c" or "v"
    column<per_argument<std::int32_t>> wrarg;
    column<per_argument<std::int32_t>> wrseteltisin;
    column<table_logical> wrvar;                // a variable is written
    column<char> wrtp;
    column<char> wrmaptp;
    column<char> wrtabletype;          // "n" ordinary; else WRITE(TABLE) listed in cvwritetable
    column<std::int32_t> numcvwritetable;

    // Model-compiler columns (fhalwr).
    column<char> wrastp;
    column<table_logical> wrsm;

    // The coefficients and variables of the WRITE(TABLE) statements, a fixed
    // list that no allocator touches; totcvwritetable entries in use.
    per_argument<std::int32_t, dimcvwritetable> cvwritetable;
    int totcvwritetable = 0;
};
inline wr_group wr;

struct ds_group {
    int mmnds = 0;
    int numds = 0;

    // AXT headers DSLB, DSCN, DSAG, DSEI.
    column<std::string> dslb;          // label, llabel characters
    column<std::int32_t> dscsn;        // coefficient displayed, or minus the variable
    column<per_argument<std::int32_t>> dsarg;
    column<per_argument<std::int32_t>> dsseteltisin;

    // Model-compiler columns (fhalds).
    column<char> dsastp;
    column<table_logical> dssm;
};
inline ds_group ds;

struct tr_group {
    int mmntr = 0;
    int numtr = 0;

    // AXT headers TRHD, TRF1, TRF2, TRIH.
    column<std::string> trhd;          // header, or " % r" / " % w"
    column<std::int32_t> trfln1;       // logical file transferred from
    column<std::int32_t> trfln2;       // logical file transferred to
    column<char> trifheaderexists;     // "y" only if the header exists
};
inline tr_group tr;

void fhalfl(std::string_view action, int desval, std::string_view errmes);
// fhalfl("p", max(n, 1)), then the run-time columns; flrls 0, fltempcopy "n".
void allfl(int n, std::string_view errmes);

void fhkyalrd(std::string_view action, int desval, std::string_view errmes);
// fhkyalrd("p", max(n, 1)), then rddrls (0) and rdtxor.
void kyalrd(int n, std::string_view errmes);
void fhalrd(std::string_view action, int desval, std::string_view errmes);

void fhkyalwr(std::string_view action, int desval, std::string_view errmes);
// fhkyalwr("p", max(n, 1)).
void kyalwr(int n, std::string_view errmes);
void fhalwr(std::string_view action, int desval, std::string_view errmes);

// mmnds := max(n, 1); dslb, dscsn, dsarg, dsseteltisin.
void kyalds(int n, std::string_view errmes);
// All six display columns.
void fhalds(std::string_view action, int desval, std::string_view errmes);

void fhaltr(std::string_view action, int desval, std::string_view errmes);
// fhaltr("p", max(n, 1)).
void alltr(int n, std::string_view errmes);

// Releases every column of the five groups, zeroes the capacities and counts
// and clears cvwritetable.
void reset_file_tables();

}  // namespace model_tables
