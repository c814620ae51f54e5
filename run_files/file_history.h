// The history of a results file: a few lines saying what kind of file it is,
// when and by which program it was written, how the simulation was solved and
// which Command file drove the run. Written as header XXHS of a Header Array
// file, or as comment lines (" ! ") of a text file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace run_files {

// At most this many history lines, each of 60 characters.
inline constexpr std::int32_t mmhist = 20;
inline constexpr std::size_t lenhistoryline = 60;

// kywhs: builds the history and writes it to the file open on lunit. The
// caller has written the file's creation information just before.
// Arguments:
//   lunit    in   unit of the file (a Header Array file open for writing, or a
//                 text file for kind "text")
//   ftype    in   "header" or "text" (updated data), "eq4", "slc" or "sl4"
//                 (trailing blanks ignored)
//   prognv   in   the program's identity text
//   dmstsl   in   capacity of mstsl
//   nmstsl   in   number of multi-step calculations
//   mstsl    in   the number of steps of each calculation
//   method   in   the solution method ("euler", "midpt", "gragg", "path";
//                 trailing blanks ignored)
//   errmes   work message text
// One calculation of one step is a Johansen simulation, except with the
// path method, whose line is "A 1-step simulation using the path method.".
// An unknown kind stops the run with "E-Unexpected FTYPE: " and the kind; a
// simulation line with a method it has no phrase for stops it with
// "E-Unexpected METHOD"; both are program errors.
void kywhs(int lunit, std::string_view ftype, std::string_view prognv, std::int32_t dmstsl, std::int32_t nmstsl,
           std::span<const std::int32_t> mstsl, std::string_view method, std::string& errmes);

}  // namespace run_files
