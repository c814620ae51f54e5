// The work files of the solution arrays: when memory is short, a group of the
// large simulation arrays (module jwinc5) leaves memory for its work file
// between the moments it is needed. Each group has a routine that writes it
// to its file and releases it (or shrinks it to extent 1) and one that
// re-creates it at full size and reads it back. The files (SIM, SOL1, MSTSOL,
// MV, FGA) are opened by the run's file opening, which sets their use flags
// and units in module kymemwf; these routines only rewind a file and write it
// from the start, or rewind it and read it from the start. Every array goes as
// one counted array without filler; each write replaces the whole file.
//
// Every read must give back as many values as were written: a count that
// differs stops the run as a program error under the reader's name, so that a
// damaged or stale work file never gives a silently short array.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace memory {

// SIM work file: the levels values (when tlval > 0), the end solutions and
// the per-column arrays lhsmap, cpfsol, cpxnap, cpshap, for the time of one LU
// step. With dowrite false nothing is written, but the arrays are shrunk and
// released all the same. Returns at once when the file is not used.
void kywdsimwk(std::int32_t totcol, bool dowrite, std::string& errmes);
// Re-creates what kywdsimwk released and reads it back.
void kyarsimwk(std::int32_t totcol, std::string& errmes);

// SOL1 work file: fulsol and cpmsol (ntowrite values each) and, for the Gragg
// and midpoint methods (first five characters of method), the columns of
// lstsol. Called only when the file is used.
void kywdsol1(std::int32_t ntowrite, std::string_view method, std::string& errmes);
// Re-creates fulsol, cpmsol (and lstsol) at full size and, when doread, reads
// them back; ntoread receives the count stored.
void kyarsol1(bool doread, std::int32_t& ntoread, std::string_view method, std::string& errmes);

// MSTSOL work file: every column of mstsol (subtotal columns outer,
// multi-step calculations inner). debg123 nonzero first prints the array.
void kywdmstsol(std::int32_t ntowrite, std::int32_t debg123, std::string& errmes);
void kyarmstsol(bool doread, std::int32_t& ntoread, std::int32_t debg123, std::string& errmes);
// Copies solution column thissubto of multi-step calculation thismstsl into
// workarray (extent dimworkarray), from the file when it is used.
void readpartmstsol(std::int32_t thissubto, std::int32_t thismstsl, std::int32_t dimworkarray,
                    std::span<float> workarray, std::string& errmes);

// MV work file: the six convergence records (tnummv values each).
void kywmvk(std::string& errmes);
void kywdmv(std::string& errmes);
void kyrmvk(std::string& errmes);
void kyarmv(bool doread, std::string& errmes);

// FGA work file: the accuracy codes vnfga (tvnfga of them).
void kywfga(std::string& errmes);
void kyrfga(std::string& errmes);
void kyarfga(bool doread, std::string& errmes);

// Forgets the counts written in this run (tests, a new run).
void reset_solution_work_files();

}  // namespace memory
