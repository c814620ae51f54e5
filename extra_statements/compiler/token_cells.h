// Token cells: a checked model-language statement held as a sequence of
// 4-character cells, each token a code letter in column 1 and a payload in
// columns 2 to 4, continued over further cells where it needs more. The three
// writers turn one token (a 2-character type code, an integer and a text)
// into cells; the readers of token_readers.h turn them back.
//
// A cell array in memory is a span of strings, position p being element p - 1;
// the elements may have any length (a shorter element keeps the first
// characters of a cell, a longer one gets the cell and blanks). With a unit
// other than 0 the cells are records of 4 characters of a direct-access file,
// record p being position p.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace extra_statements {

inline constexpr int llcell = 4;  // characters of a token cell

// The type codes the writers know, two characters each, and their letters.
inline constexpr std::string_view ntones = "rvarvvlnstineljnosi*j*exdfmpnp";  // integer types
inline constexpr std::string_view nttr = "CAVFSIEJoijedmn";
inline constexpr std::string_view chones = "oprcfnhdlg$p";  // text types
inline constexpr std::string_view chtr = "ORfHLp";
inline constexpr int mmtkch2 = 256;  // the writers' text work field
inline constexpr int mxtkch = 253;   // longest text a token may carry
// Room for any text a token can carry: its cells give 3 characters each.
inline constexpr int lltext_room = 3 * ((mxtkch - 1) / 3 + 1);

// Writes one token starting at position stpos and returns in nrec the cells
// used. tktp must be exactly 2 characters; tkint is used for integer types and
// tkchar for text types. With a memory target (unit 0) the cells go to
// array(1..dim), and a token that does not fit is reported through incpar
// naming dname; with prelim true nothing is written and nrec is the count the
// token will need. Stops (routine "FHTTK0", kind prog_err_id): "E-Impossible
// starting position", "E-Unexpected TKTP", "E-TKCHA2 too short", "E-TKINT too
// large".
void fhttk0(int unit,                        // 0: memory; else a direct-access unit
            int dim,                         // capacity of array
            std::string_view dname,          // name of that capacity, for the report
            std::span<std::string> array,    // the cells (memory target)
            int stpos,                       // first position to write
            std::string_view tktp,           // type code
            int tkint,                       // integer payload
            std::string_view tkchar,         // text payload
            int& nrec,                       // out: cells used
            bool prelim,                     // true: count only
            std::string& errmes);

// fhttk0 with prelim false, registered as "FHTTK1" on the call-information
// stack: the writer of the statement parsers.
void fhttk1(int unit, int dim, std::string_view dname, std::span<std::string> array, int stpos,
            std::string_view tktp, int tkint, std::string_view tkchar, int& nrec, std::string& errmes);

// The writer of the compiler and its emitters. With a memory target it picks
// the destination by dname: "MMREC" writes into array when the token fits
// (else the two lines and "E-Not enough room in REC [declared in KYPE3T?]");
// "MMVESK" and "MMOESK" write into the value-token or operator-token stack
// itself (whatever array is passed), growing it keeping its contents when
// stpos + cells - 1 exceeds dim; any other name goes to the placeholder fhttk9.
// The tops of the stacks are not moved: the caller keeps them.
void fhttk(int unit, int dim, std::string_view dname, std::span<std::string> array, int stpos,
           std::string_view tktp, int tkint, std::string_view tkchar, int& nrec, std::string& errmes);

// The cell at position pos of a cell array, always 4 characters (a shorter
// element padded with blanks, a longer one cut), read from the file unit when
// unit is not 0. A position outside 1..dim, or outside the array, stops the
// run as coming from `routine` with "E-Token position <pos> outside 1 to
// <dim>" (kind prog_err_id): damaged cells never make a reader step outside
// its array.
std::string token_cell(int unit, int dim, std::span<const std::string> array, int pos, std::string_view routine,
                       std::string& errmes);

}  // namespace extra_statements
