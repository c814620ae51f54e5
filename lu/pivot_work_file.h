// The pivot work file: a sequential unformatted work file that keeps the pivots
// and LU decompositions of earlier steps of a run. Its records are 4-character
// header records ("PIV1", "PIV2", "LH1 ", "LH2 ", "MA48", "MA28", "IKP1",
// "IKP2"), single values (four blanks and one 4-byte integer) and arrays in
// counted records with the filler "    ". Writing any record truncates the
// file after it. The callers rewind and position the file; these routines
// write and read the records and groups at the current position.
//
// The file is the program's own, so a group that does not read back as
// written is a program error; end of file and read or write failures stop as
// input/output errors with the status and the unit. Every count and index
// read is checked before anything is sized or indexed by it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lu::pivot_work_file {

inline constexpr std::string_view filler = "    ";

// One header record holding exactly the 4 characters of name.
void write_header(std::string_view routine, int unit, std::string_view name);
// Reads one record and returns its first 4 characters (fewer when the record
// is shorter).
std::string read_header(std::string_view routine, int unit);

// A single-value record: the filler and one 4-byte integer.
void write_value(std::string_view routine, int unit, std::int32_t value);
// A record of another length is refused as a program error.
std::int32_t read_value(std::string_view routine, int unit);

// The arrays of an MA48 kernel group as written. N is the order of the LHS,
// info4 the factor length, lhsnz the LHS entry count; KEEP's block count NB is
// read from ikeep1(6N+5). The entries and scale factors are written only for a
// whole decomposition, the scale factors only when the equations are scaled.
struct ma48_group_out {
    std::int32_t n = 0;
    std::int32_t info4 = 0;
    std::int32_t lhsnz = 0;
    std::span<const std::int32_t> eqrow;   // IRN, dimension mmnz48
    std::span<const std::int32_t> eqcol;   // JCN, dimension mmnz2
    std::span<const std::int32_t> ikeep1;  // KEEP, dimension dkeep1
    bool whole = true;
    bool scaled = false;
    std::span<const float> eqcoef;  // A, dimension mmnz48
    std::span<const float> rscal;   // dimension dscal
    std::span<const float> cscal;
};

// Writes the MA48 kernel group: "MA48", IRN, JCN, the header ikp ("IKP1" or
// "IKP2"), KEEP(1 .. 6N+2+3NB), then for a whole decomposition A and the
// scale factors. mmi and mmr are the record lengths for integers and reals.
// A block count outside 1 .. N, or arrays too short for the counts, stop with
// a program error before the KEEP part is written.
void write_ma48_group(std::string_view routine, int unit, std::string_view ikp, const ma48_group_out& g,
                      std::int32_t mmi, std::int32_t mmr);

// The arrays an MA48 kernel group is read into, and the counts read.
struct ma48_group_in {
    std::int32_t n = 0;
    bool whole = true;
    bool scaled = false;
    std::span<std::int32_t> eqrow;
    std::span<std::int32_t> eqcol;
    std::span<std::int32_t> ikeep1;
    std::span<float> eqcoef;
    std::span<float> rscal;
    std::span<float> cscal;
    // Set by the reader.
    std::int32_t n_irn = 0;  // the factor length
    std::int32_t n_jcn = 0;  // the LHS entry count
    std::int32_t nk = 0;     // KEEP's length
};

// Reads the MA48 kernel group written by write_ma48_group, from its "MA48"
// header on, into g's arrays (never beyond their ends). Stops with a program
// error: "E-THEAD should be MA48", "E-Expect <ikp> here", "E-N1 problem",
// "nkeep1 is not equal n1", "n2 is not equal n3", "totrow is not equal n3",
// and "E-Pivot work file damaged" when KEEP or IRN hold indices out of range.
void read_ma48_group(std::string_view routine, int unit, std::string_view ikp, ma48_group_in& g);

}  // namespace lu::pivot_work_file
