// Turning the table entries of coefficients, variables and sets into storage:
// the position of one element in a coefficient's or variable's values, the
// per-coefficient value vectors with their dimension sizes and multipliers,
// the start of each variable's values in the variable work store, an 8-byte
// copy of the sets' element starts, the growth of the string work store, and
// the post-simulation letter of a set.
//
// Multipliers: for an entry with n arguments, multiplier(1) = 1 and
// multiplier(k) = multiplier(k-1) * size(k-1) for k = 2..n (the first argument
// varies fastest); beyond the arguments size(k) = 1 and multiplier(k) =
// multiplier(n) (1 when n = 0).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model_tables/argument_columns.h"
#include "model_tables/table_group.h"

namespace model_tables {

// Whether coefficients are filled with a value when they are allocated or
// refilled, and the value. The run driver sets (true, 0.0) at start and the
// Command-file statement "initialise|initialize coefficients = * ;" changes
// them.
// Stand-in: the record belongs to the Command-file options of start-up, a
// higher library; it lives here until it has a home both can reach.
struct kyincf_record {
    bool incflg = true;
    float incfrl = 0.0f;
};
inline kyincf_record kyincf;

// Stores of module fhkycom1 that belong to no table group and that the
// routines here keep. Stand-in: they belong with the module's other data
// (fhkycom1_module of statement_table.h); kept apart here until they move there.
struct fhkycom1_work_stores {
    // The sets' element starts stadd as 8-byte integers, mmnst entries, 0
    // beyond numst (setupeladi8, dealleladi8).
    column<std::int64_t> eladi8;
    // String work store of the interpreting solver: dimjwstrwork characters,
    // topjwstrwork in use; allocated by the run driver.
    column<char> jwstrwork;
    int dimjwstrwork = 0;
    int topjwstrwork = 0;
};
inline fhkycom1_work_stores fhkycom1_work;

// Position (1-based, 8-byte) of the element with element numbers argarray
// (1-based within each argument set; the first csnind entries are used) in
// the values of coefficient thiscsno; 1 for a coefficient without arguments.
void csarrpos(int thiscsno, std::span<const std::int32_t> argarray, std::int64_t& arrposition,
              std::string_view errmes);
// The same for variable thisvcno, over vcnind and vcmult.
void vcarrpos(int thisvcno, std::span<const std::int32_t> argarray, std::int64_t& arrposition,
              std::string_view errmes);

// Value vector of coefficient thiscsno in the store of its type ("r": double
// or single precision by usedoublec, "i": integer, "s": none). action "p" or
// "d" ("d" first releases an existing vector). With doalloc: allocates it
// (unless it exists with the extents the set sizes now give), records cssize,
// csdim and csmult, and fills it with incfrl when doinit and incflg. Without
// doalloc: the vector must exist; with doinit and incflg it is refilled.
void all1jwvec(std::string_view action, bool doalloc, bool doinit, int thiscsno, std::string_view errmes);

// vcwkst(v) := the start of variable v's values in the variable work store
// for the condensed and backsolved variables ("c", "b", "B"), 0 for the
// others; vcwkst(numvc + 1) := one past the last value.
void setupvcwkst(std::string_view errmes);

// stpostsim(setno): "y" true, "n" false; another letter stops the run, its
// message written into errmes.
bool stispostsim(int setno, std::string& errmes);

// A fresh eladi8 from stadd; dealleladi8 releases it when it exists.
void setupeladi8(std::string_view errmes);
void dealleladi8(std::string_view errmes);

// Gives jwstrwork newsize characters, keeping the topjwstrwork in use.
void incsizejwstrwork(int newsize, std::string_view errmes);

// Releases the stores above and sets kyincf back to (true, 0.0).
void reset_positions();

}  // namespace model_tables
