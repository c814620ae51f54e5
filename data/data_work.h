// The Data Work file: the values every updated coefficient had at the end of
// the previous pass, which the midpoint and Gragg methods combine with the
// changes of the present pass. kywdwk writes the blocks of all coefficients
// that have one; wrvda and rdvda write and read one block.
//
// The file is the direct-access file that the opening of the run's files
// makes on the Data Work unit (files::kyun1.dwkun), with records of "mmrdr"
// (200) 4-byte reals. Coefficient j's block starts at record dwkpos(j) and
// takes R = (N - 1) div 180 + 2 records for N values:
//   head record   R (8 bytes), N (8 bytes)
//   data record k remaining records R - k (8 bytes), count here (4 bytes),
//                 first position (8 bytes), then up to 180 values
// Integers and reals are little-endian. The block does not say how wide its
// values are: a reader must ask for the width the writer used. Since this
// program holds coefficients in 4-byte reals only, kywdwk refuses 8-byte
// coefficients rather than write blocks that the 4-byte reader of the
// updates would misread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace data {

// Writes the current values of every coefficient with a Data Work block
// (dwkpos >= 1) to the file on dwkun. pcshm must be true; mmrdr is not used
// (the record size is the program fact "mmrdr"). Stops, as program errors
// under "KYWDWK": pcshm false ("E-Expect PCSHM to be true"), a coefficient of
// the model's own storage with a block ("E-Expect CSOW false"), a pointer rank
// above 11, and 8-byte coefficients.
void kywdwk(int dwkun, bool pcshm, int mmrdr, std::string& errmes);

// Writes one block of totalsizevectortowrite values from singlevector
// (writesinglevector) or doublevector (writedoublevector), starting at record
// dirst of the direct-access file on outunit. Exactly one flag is set; the
// size given for the chosen vector equals the count to write and the vector
// holds that many values. Argument faults stop as program errors under
// "WRVDA"; a failed record write stops with its status and unit.
void wrvda(int outunit,                                // unit of the open Data Work file
           std::int64_t dirst,                         // first record of the block
           std::int64_t totalsizevectortowrite,        // number of values
           bool writesinglevector,                     // write the 4-byte vector
           std::int64_t totalsizesinglevector,         // its size
           std::span<const float> singlevector,        // 4-byte values (or a dummy)
           bool writedoublevector,                     // write the 8-byte vector
           std::int64_t totalsizedoublevector,         // its size
           std::span<const double> doublevector,       // 8-byte values (or a dummy)
           std::string& errmes);                       // message buffer

// Reads the block starting at record dirst of the file on readunit into the
// chosen vector, each record's values at the positions that record names.
// The argument rules are those of wrvda. A block that does not match (another
// size, a broken chain of records, counts or positions outside the vector, a
// file that ends inside the block) is a user error naming the file, under
// "RDVDA"; a failed record read stops with its status and unit.
void rdvda(int readunit,                               // unit of the open Data Work file
           std::int64_t dirst,                         // first record of the block
           std::int64_t totalsizevectortoread,         // number of values expected
           bool readsinglevector,                      // read into the 4-byte vector
           std::int64_t totalsizesinglevector,         // its size
           std::span<float> singlevector,              // 4-byte values out (or a dummy)
           bool readdoublevector,                      // read into the 8-byte vector
           std::int64_t totalsizedoublevector,         // its size
           std::span<double> doublevector,             // 8-byte values out (or a dummy)
           std::string& errmes);                       // message buffer

}  // namespace data
