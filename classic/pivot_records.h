// The pivot work file of the classic step solver: for each of two slots (slot
// 1: the first step of the first multi-step calculation; slot 2: the latest
// other step that analysed afresh or modified pivots) the LHS pattern of the
// step whose pivots it keeps and the pivot information of the MA48 or MA28
// kernels for that pattern.
//
// MA48 path:  "LH1 " rows(NE) colptr(N) "PIV1" "MA48" IRN JCN "IKP1" KEEP
//             [first-step factors and scale factors] "LH2 " rows colptr
//             "PIV2" "MA48" IRN JCN "IKP2" KEEP
// MA28 path:  "PIV1" "MA28" (blanks, IDISP(1)) ICN IKEEP [factors, scales]
//             "PIV2" "MA28" ...
//
// Marker records hold 4 characters; arrays are counted records with the lead
// text of four blanks (at most mmi integers or mmr reals a record). The file
// is sequential: writing after a positioning discards everything that
// followed, so each writer ends its section with the marker of the next
// section when that section must be found again.
//
// Every routine here reports a failure through error_stop with the routine
// name it is given and leaves the stop text in errmes (it begins with "E"
// when the run cannot go on): the caller returns at once. Every array read is
// checked against the room it goes into, and every index that later code
// uses to address the store is checked before it is handed back, so a short
// or damaged file is a clean stop.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace classic::pwk {

// "LH1 " or "LH2 ", "PIV1" or "PIV2" for slot 1 or 2.
std::string lhs_marker(int slot);
std::string piv_marker(int slot);
// The KEEP marker of a pivot section: "IKP" and the last character of pivath.
std::string keep_marker(std::string_view pivath);

// Rewinds the file and stands after the record holding marker; a marker that
// is not there stops the run (the "not found" stop of the header search).
void position_after(std::string_view routine, int unit, std::string_view marker, std::string& errmes);
// Searches as position_after but answers whether the marker is there; the
// file is rewound when it is not.
bool find_marker(std::string_view routine, int unit, std::string_view marker, std::string& errmes);

// Writes one marker record at the current position.
void write_marker(std::string_view routine, int unit, std::string_view marker, std::string& errmes);
// Reads one record and returns its first 4 characters.
std::string read_marker(std::string_view routine, int unit, std::string& errmes);

// ---- LHS pattern sections ------------------------------------------------------

// Writes the LHS section of a slot: for slot 1 with start_file the file is
// rewound and "LH1 " becomes its first record; otherwise the file is
// positioned after the slot's marker. Then rows(1..ne) and colptr(1..n) and
// the slot's "PIV" marker. Writing slot 2's section clears piv2lh2valid.
void write_lhs_section(std::string_view routine, int unit, int slot, bool start_file, std::span<const std::int32_t> rows,
                       std::int32_t ne, std::span<const std::int32_t> colptr, std::int32_t n, std::int32_t mmi,
                       std::string& errmes);

// Reads the LHS section after lhsath ("LH1 " or "LH2 "): the row indices of
// np entries into rows (room for np at least) and COLPTR(1..n) into colptr
// (room for n+1); COLPTR(n+1) is set to np+1. Stops: "lhsnzPivot /= n1" when
// the row count is not np, "totrow /= n1" when the COLPTR count is not n (user
// errors), "E-Pivot work file damaged" when a row index lies outside 1..n or
// the column starts do not run non-decreasing from 1 to at most np+1.
void read_lhs_section(std::string_view routine, int unit, std::string_view lhsath, std::span<std::int32_t> rows,
                      std::int32_t np, std::span<std::int32_t> colptr, std::int32_t n, std::string& errmes);

// ---- MA48 pivot information ---------------------------------------------------

// What an MA48 group is written from. n: order of the LHS; lhsnz: NE. The IRN
// count is KEEP(6N+2)-1 (the permuted matrix) and the block count NB is
// KEEP(6N+5). With whole (a factorised first step kept whole), IRN holds the
// nfact row indices of the factors as well, the first nfact values of eqcoef
// follow KEEP, and with scaled the row and column scale factors (n each).
struct ma48_group_out {
    std::int32_t n = 0;
    std::int32_t lhsnz = 0;
    std::span<const std::int32_t> eqrow;   // IRN after the analysis, capacity MMNZ48
    std::span<const std::int32_t> eqcol;   // JCN after the analysis, capacity MMNZ2
    std::span<const std::int32_t> ikeep1;  // KEEP, capacity DKEEP1
    bool whole = false;
    std::int32_t nfact = 0;
    std::span<const float> eqcoef;
    bool scaled = false;
    std::span<const float> rscal, cscal;
};

// The counts an MA48 group was written with.
struct ma48_group_counts {
    std::int32_t luno = 0;           // IRN values written
    std::int32_t numdiagblocks = 0;  // NB
    std::int32_t nkeep1 = 0;         // 6N + 2 + 3NB
};

// Writes "MA48", IRN(1..luno) (1..nfact with whole), JCN(1..lhsnz), the KEEP
// marker of pivath, KEEP(1..nkeep1) and, with g.whole, the factors and scale
// factors, at the current position. Stops (program errors): "E-ROWKP problem" when lhsnz <
// luno, "E-NunDiagBlocks problem" when NB exceeds N (or is not positive), and
// "E-PWK group sizes problem" when an array is shorter than its count.
ma48_group_counts write_ma48_group(std::string_view routine, int unit, std::string_view pivath,
                                   const ma48_group_out& g, std::int32_t mmi, std::int32_t mmr, std::string& errmes);

// Where an MA48 group is read into, and what the read found.
struct ma48_group_in {
    std::int32_t n = 0;
    std::int32_t lhsnz = 0;  // NE of the current LHS: the JCN count must equal it
    std::span<std::int32_t> eqrow;   // capacity MMNZ48
    std::span<std::int32_t> eqcol;   // capacity MMNZ2
    std::span<std::int32_t> ikeep1;  // capacity DKEEP1
    bool justikeep1 = false;  // read only KEEP: eqrow and eqcol are untouched
    bool check_rowkp = false; // KEEP(6N+2)-1 must equal the IRN count read
    // Set by the reader.
    std::int32_t nkeep1 = 0;
    std::int32_t numdiagblocks = 0;
    std::int32_t sizeeqrowread = -1;  // IRN values read, -1 when none were
};

// Reads the MA48 group of the section the file stands in (positioned after
// pivath): "MA48", then IRN, JCN and the KEEP marker (or, with justikeep1, a
// search for the KEEP marker), then KEEP. Stops: "E-THEAD should be MA48",
// "E-THEAD should be " and the KEEP marker, "E-N1 problem" (program errors);
// "lhsnz /= n1", "nkeep1 /= n1", "ikeep1(6*totrow+2)-1 /= n2" (user errors);
// "E-Pivot work file damaged" when KEEP or IRN hold indices that would
// address outside the store. sizeeqrowread is the factor count of a whole
// decomposition.
void read_ma48_group(std::string_view routine, int unit, std::string_view pivath, ma48_group_in& g,
                     std::string& errmes);

// Reads the first-step records that follow KEEP in slot 1 (the file standing
// after KEEP; nfact is the IRN count the group read gave): nfact factor
// values into eqcoef and, with scaled, the row and column scale factors (n
// each). Stops "n2 /= n3" when the factor count is
// not nfact and "totrow /= n3" when a scale count is not n (program errors).
void read_ma48_factors(std::string_view routine, int unit, std::int32_t n, std::int32_t nfact,
                       std::span<float> eqcoef, bool scaled, std::span<float> rscal, std::span<float> cscal,
                       std::string& errmes);

// ---- MA28 pivot information ---------------------------------------------------

// What an MA28 group is written from: IDISP(1), ICN(1..IDISP(2)), IKEEP(1..5N)
// and, with whole, the factor values A(1..IDISP(2)) and with scaled the row
// and column scale factors.
struct ma28_group_out {
    std::int32_t n = 0;
    std::int32_t idisp1 = 0, idisp2 = 0;
    std::span<const std::int32_t> icn;    // held in EQCOL
    std::span<const std::int32_t> ikeep;  // 5N
    bool whole = false;
    std::span<const float> a;
    bool scaled = false;
    std::span<const float> rscal, cscal;
};

// Writes "MA28", the start record, ICN, IKEEP and the optional records at the
// current position. Stops "E-PWK group sizes problem" when an array is
// shorter than its count (program error).
void write_ma28_group(std::string_view routine, int unit, const ma28_group_out& g, std::int32_t mmi,
                      std::int32_t mmr, std::string& errmes);

// Where an MA28 group is read into, and what the read found.
struct ma28_group_in {
    std::int32_t n = 0;
    std::span<std::int32_t> icn;    // capacity of EQCOL
    std::span<std::int32_t> ikeep;  // room for 5N
    bool whole = false;
    std::span<float> a;
    bool scaled = false;
    std::span<float> rscal, cscal;
    // Set by the reader.
    std::int32_t idisp1 = 0, idisp2 = 0;
};

// Reads the MA28 group of the section the file stands in. Stops: "E 1 928"
// when the marker is not "MA28" (user error, after both values are shown),
// "E-Pivot work file damaged" when the counts disagree with IDISP or N, or a
// column index or IKEEP value lies outside 1..N (program errors).
void read_ma28_group(std::string_view routine, int unit, ma28_group_in& g, std::string& errmes);

// Reads, at the current position, the "MA28" marker (checked as above) and
// the start record, and returns IDISP(1) and IDISP(2) (the total count of the
// ICN array, learnt from its first record); the file then stands at the ICN
// array.
void read_ma28_start(std::string_view routine, int unit, std::int32_t& idisp1, std::int32_t& idisp2,
                     std::string& errmes);

}  // namespace classic::pwk
