// The mapping-function table MF: one entry per distinct combination of domain
// set, codomain set and needed-for letter that the model or the extra
// statements use; and the mapping-value store, which holds the values of the
// stored mappings one after another, one integer per domain element.
//
// Start-up: nummf from the Auxiliary Table file, kyallmf("p", max(1, nummf)),
// the domains, codomains and needed-for letters of entries 1..nummf, mfpostsim
// from the mapping statements, kyallmfval("p", 1). The memory sizing after the
// preliminary pass allocates the store again at its needed size; the mapping
// additions of the extra statements look entries up and append new ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model_tables/table_group.h"

namespace model_tables {

// Mapping-function table MF (capacity mmnmf, nummf in use) and the value store.
struct mf_group {
    int mmnmf = 0;
    int nummf = 0;

    column<std::int32_t> mfdomain;          // set number of the domain
    column<std::int32_t> mfcodomain;        // set number of the codomain
    column<char> mfneededforkyorjw;         // 't' needed by a generated program, 'g' by the interpreting solver
    column<char> mfpostsim;                 // 'y' the mapping statement lies in a post-simulation part
    column<char> mfneededhere;              // 'y' once an expression compiled in this run uses the mapping
    column<char> mfvalueschecked;           // flag of the model compiler
    column<std::int32_t> mfskippos;         // offset of the mapping's values in mfvaluesarray; -1 none stored

    // The values of the stored mappings (topmfvaluesarray in use, capacity
    // dimmfvaluesarray); -1 for a value not yet stored.
    column<std::int32_t> mfvaluesarray;
    int dimmfvaluesarray = 0;
    int topmfvaluesarray = 0;

    // Set by the memory sizing after the preliminary pass: true when there are
    // no mapping functions.
    bool mfalldonefstpas = false;
};
inline mf_group mf;

// Releases every column and the store and zeroes the counts (for tests).
void reset_mf_group();

// Allocates ("p") or grows ("d") the table to max(n1, 1) entries through
// fhalmf, then allocates mfskippos afresh at the table's capacity, every entry
// -1 (old offsets are not kept). Stops ("KYALLMF") as the grow routines do.
void kyallmf(std::string_view action, int n1, std::string_view errmes);

// Allocates ("p") or grows ("d") the value store to max(n1, 1) entries, every
// entry -1. "p" sets topmfvaluesarray to 0; "d" keeps the stored values
// 1..topmfvaluesarray (those that fit, should the new store be smaller; the
// count then becomes the number kept). Stops ("KYALLMFVAL") as the grow routines do.
void kyallmfval(std::string_view action, int n1, std::string_view errmes);

// Grow routine ("p", "d", "dnc") of the six columns mfdomain, mfcodomain,
// mfneededforkyorjw, mfneededhere, mfpostsim, mfvalueschecked (capacity
// mmnmf). Returns at once, changing nothing, when action is not "p" and desval
// is not above mmnmf.
void fhalmf(std::string_view action, int desval, int minval, std::string_view errmes);

// The first entry 1..nummf with this domain, codomain and needed-for letter
// (compared as texts, the shorter padded with blanks): found and its number;
// none: found false, mfno 0. Never stops.
void findmfnumber(std::int32_t domainsetno, std::int32_t codomainsetno, std::string_view neededfor, bool& found,
                  std::int32_t& mfno, std::string& errmes);

}  // namespace model_tables
