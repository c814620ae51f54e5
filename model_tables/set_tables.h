// The set table (group ST, one entry per set of the model) and the subset table
// (group SS, one entry per relation "small set is a subset of big set"). Set and
// subset numbers are the entry numbers that every other table refers to.
//
// Each group has model columns, kept when the group grows (fhalst, fhalss), and
// run-time columns that allst and allss set back to their initial values every
// time they allocate them. Nothing here reads or changes numst or numss.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model_tables/table_group.h"

namespace model_tables {

// Marks a subset offset or map start that is not worked out yet (any value of
// 0 or below counts as unset).
inline constexpr std::int64_t ss_unset = -9653;

struct st_group {
    int mmnst = 0;  // capacity
    int numst = 0;  // sets in use

    // Model columns (AXT headers STNM, SZUB, -, STZS, ELAD, ELST, STZC, STEF,
    // STEH, STTP, STPS, STIS, STIE, STSI, STEI, STTM, STLB).
    column<std::string> stnam;        // set name, llst characters
    column<std::int32_t> stszub;      // largest size of the set
    column<char> stnamedby;           // "s" name made up by the system, "u" by the user
    column<char> stszst;              // how the size becomes known ("u" not yet, "c" from stszcn ...)
    column<std::int32_t> stadd;       // first element name in the element-name store
    column<char> stelst;              // state of the element names ("u" to find, "k" known ...)
    column<std::int32_t> stszcn;      // integer coefficient giving the size, 0 if none
    column<std::int32_t> stelfn;      // logical file of the element names, 0 if none
    column<std::string> stelhd;       // header of those names, llrec characters
    column<char> sttp;                // "n" non-intertemporal, "i" intertemporal
    column<char> stpostsim;           // "y" post-simulation set, "n" not
    column<std::int32_t> stiscn;      // coefficient giving the first integer, 0 if none
    column<std::int32_t> stiecn;      // coefficient giving the last integer, 0 if none
    column<std::int32_t> stisin;      // first integer, or the amount added to stiscn's value
    column<std::int32_t> stiein;      // last integer, or the amount added to stiecn's value
    column<std::string> stistm;       // stem of intertemporal element names, llistm characters
    column<std::string> stlb;         // label, llabel characters

    // Run-time columns.
    column<std::int32_t> ssz;         // size in this run, -1 while not worked out
    column<std::int32_t> stist;       // integer of the first element of an intertemporal set
    column<char> stelstorig;          // stelst as the AXT file gave it
};
inline st_group st;

struct ss_group {
    int mmnss = 0;  // capacity
    int numss = 0;  // subset relations in use

    // Model columns (AXT headers SSLS, SSBS, SSEF, SSTP, SSEH, SSPS).
    column<std::int32_t> ssltsn;      // set number of the small set
    column<std::int32_t> ssbgsn;      // set number of the big set
    column<std::int32_t> ssenfn;      // logical file of the element-number vector, 0 if none
    column<char> sstp;                // kind of subset relation
    column<std::string> ssenhd;       // header of that vector, llrec characters
    column<char> sspostsim;           // "y" post-simulation relation, "n" not

    // Run-time columns.
    column<std::int64_t> ssios;       // intertemporal offset of the small set in the big one; 1..mmnss
    column<std::int64_t> ssmpst;      // start of the relation's map in ssmp; 1..mmnss+1
};
inline ss_group ss;

// Allocates ("p"), grows keeping the contents ("d") or reallocates without them
// ("dnc") the 17 model columns of the set table, with capacity desval or, when
// that cannot be had with "d" or "dnc", minval. Except with "p", a desval not
// above mmnst changes nothing. Entries the copy did not fill get stnamedby "u".
void fhalst(std::string_view action, int desval, int minval, std::string_view errmes);
// fhalst(action, m, m) with m = max(n, 1), then (re)allocates the run-time
// columns at mmnst with every ssz -1. Accepts "p" and "d".
void allst(std::string_view action, int n, std::string_view errmes);

// The same for the six model columns of the subset table (nothing initialised).
void fhalss(std::string_view action, int desval, int minval, std::string_view errmes);
// fhalss(action, m, m) with m = max(n, 1), then (re)allocates ssios (mmnss
// entries) and ssmpst (mmnss + 1 entries), entries 1..mmnss of both -9653.
void allss(std::string_view action, int n, std::string_view errmes);

// Releases every column of both groups and zeroes their capacities and counts.
void reset_set_tables();

}  // namespace model_tables
