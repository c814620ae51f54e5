// The two character stores of the string-valued coefficients (type "s"):
// chcsmem (module jwinc4) for the coefficients of the simulation part
// (cspostsim "n") and chcsmemps (module psimmod2) for those of the
// post-simulation part ("y"). Each such coefficient owns one run of
// (element count x cschlen) characters in its store from position cschwkst,
// its elements in column-major order of their arguments, each exactly cschlen
// characters long.
//
// Sizes and positions are 8-byte counts, 1-based. Every position is checked
// against the store before a character is read or written. Stops go through
// error_stop: allocation failures as kind 24200 (status 5014), a "d" on a
// store that does not exist as kind 24300 (status 1), everything else as an
// internal program error.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "memory/work_array.h"

namespace memory {

struct jwinc4_module {
    work_array<char, 1> chcsmem;    // characters 1..dimchcsmem
    std::int64_t dimchcsmem = 0;    // size of chcsmem
    std::int64_t tpchcsmem = 0;     // characters chcsmem needs, from the sizing after the preliminary pass
    // Element totals of the real and of the integer coefficients of the
    // simulation part, from the sizing after the preliminary pass.
    double tprcmdouble = 0.0;
    double tpicmdouble = 0.0;

    void reset() {
        chcsmem.release();
        dimchcsmem = 0;
        tpchcsmem = 0;
        tprcmdouble = 0.0;
        tpicmdouble = 0.0;
    }
};
inline jwinc4_module jwinc4;

struct psimmod2_module {
    work_array<char, 1> chcsmemps;  // characters 1..dimchcsmemps
    std::int64_t dimchcsmemps = 0;  // size of chcsmemps
    std::int64_t tpchcsmemps = 0;   // characters chcsmemps needs

    void reset() {
        chcsmemps.release();
        dimchcsmemps = 0;
        tpchcsmemps = 0;
    }
};
inline psimmod2_module psimmod2;

// Makes the store of the simulation part (allchcsmem) or of the
// post-simulation part (allchcsmemps) with n1 characters (none when n1 is not
// positive), blank, and sets its size variable. action:
//   "p" allocate; a store that exists already is an allocation failure;
//   "d" release the store, which must exist, and allocate it again;
//   "?" nothing when the store exists and n1 is not above its size, else
//       release it if it exists and allocate it.
// After "d" and after an allocating "?", every string-valued coefficient of the
// store's part is marked allocated (csisallocated). Contents are not kept.
// errmes: the caller's message, reported with an allocation failure.
void allchcsmem(std::string_view action, std::int64_t n1, std::string_view errmes);
void allchcsmemps(std::string_view action, std::int64_t n1, std::string_view errmes);

// thisoffset := the character offset of the element at argument positions
// argarray(1..csnind) within string-valued coefficient csno's run:
// cschlen x ((a1-1) + s1 (a2-1) + s1 s2 (a3-1) + ...), sk the size of
// argument k's set; 0 without arguments.
void getoffset1vchcs(int csno, std::span<const std::int32_t> argarray, std::int64_t& thisoffset,
                     std::string& errmes);

// Copies the element's cschlen characters into outputarray(outputstartpos...)
// (1-based, dimoutputarray usable entries); outputendpos := the position of
// the last character written.
void get1vchcs(int csno, std::span<const std::int32_t> argarray, std::int64_t dimoutputarray,
               std::int64_t outputstartpos, std::span<char> outputarray, std::int64_t& outputendpos,
               std::string& errmes);

// Copies min(cschlen, inputstrlength) characters from
// inputarray(inputstartpos...) (1-based, diminputarray usable entries) into
// the element and blanks the rest of its cschlen characters.
void put1vchcs(int csno, std::span<const std::int32_t> argarray, std::int64_t diminputarray,
               std::span<const char> inputarray, std::int64_t inputstartpos, std::int64_t inputstrlength,
               std::string& errmes);

// Brings kymemwf's coeffmemalloc and updatedcoeffmemalloc up to date: the
// bytes of every coefficient whose values (or updated values) are held, plus
// one byte per character of the two stores.
void csucmemalloc(std::string& errmes);

// Releases both stores and zeroes their figures (for tests).
void reset_character_stores();

}  // namespace memory
