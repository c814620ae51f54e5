// The Equations file: the linear system of the condensed model in the first
// step of a run, with the headers that describe its rows.
//
// kyoreq prepares the stored nonzeros of a pass (checks for empty rows and
// columns, sorts them by row and then by column in place, sets the column
// pointers) and, when the run saves an Equations file, writes its matrix part
// (MODL, VARS, VNCP, NROW, NONZ, RPOS, CPTR) through wreq4. kywcei and wreqi
// write the equation headers (EQNM, EQSZ, EQNA, EQAR, EQLB). rdneq reads the
// sizes of an existing Equations file, rdeq4 its matrix.
//
// Two forms: "ha" (Header Array headers) and "4b" (a record holding the
// 4-character header name, followed by counted records with a filler of 4
// blanks; a single value is one record of 4 blanks and the value).
//
// Arrays are 1-based in the model's sense: entry i of a span is element i-1.
// Every failure ends the run through the termination routine.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace equations {

// The written-flag of kyoreq: set when the Equations file has been written,
// never cleared within a run (a second write ends the run).
struct kyoreq_state {
    bool written = false;
};
inline kyoreq_state kyoreq_module;
void reset_kyoreq();

// Arguments of kyoreq, by role, with the names of its callers' tables.
struct kyoreq_arguments {
    int eqsun = 0;                            // unit of the Equations file
    // The condensed variables: the columns.
    std::int32_t numcvc = 0;
    std::span<const std::string> cvcnam;      // 15 characters
    std::span<const std::int32_t> cvcncp;
    // Sets and elements, to name rows.
    std::int32_t mmnst = 0, numst = 0;
    std::span<const std::int32_t> ssz;
    std::span<const char> stelst;
    std::span<const std::int32_t> elad;
    std::int32_t mmel = 0;
    std::span<const std::string> stel;        // 12 characters
    // The equations (rows belong to those of status "c").
    std::int32_t mmneq = 0, numeq = 0;
    std::span<const std::string> eqnam;       // 20 characters
    std::span<const std::int32_t> eqnind;
    std::span<const char> eqstat;
    std::int32_t deqstn = 0;
    std::span<const std::int32_t> eqstn;
    // The matrix: eqnz stored triples of totrow rows and totcol columns
    // (capacity mmnz), sorted in place.
    std::int32_t totrow = 0, totcol = 0;
    std::int32_t eqnz = 0, mmnz = 0;
    std::span<float> eqcoef;
    std::span<std::int32_t> eqrow;
    std::span<std::int32_t> eqcol;
    bool svef = false;                        // the run saves an Equations file
    std::string_view prognv;                  // the program's identity text (homogeneity check)
    // Work: row pointers of dim1 >= totrow+1 entries; out: column pointers of
    // dim2 >= totcol+1 entries.
    std::int32_t dim1 = 0;
    std::span<std::int32_t> rowptr;
    std::int32_t dim2 = 0;
    std::span<std::int32_t> colptr;
    // Model identification written as MODL.
    std::string_view model;
    std::int32_t vers = 0;
    std::string_view modid;
    std::int32_t mmi = 0, mmr = 0, mmc = 0;   // record limits (not used: the forms take theirs)
};

// Prepares the nonzeros and writes the matrix part of the Equations file when
// svef; sets kpeqs (keep the file) once it is complete. A file with a row
// without entries is written completely, kept, and the run then stops with
// "E-One row is zero". Errors name "KYOREQ".
void kyoreq(kyoreq_arguments& a, bool& kpeqs, std::string& errmes);

// MODL, VARS/VNCP, then NROW, NONZ, RPOS, CPTR in the form writetype.
void wreq4(int eqsuni, std::string_view writetype, std::string_view model, std::int32_t versio,
           std::string_view modeli, std::int32_t mmnvar, std::int32_t nvar, std::span<const std::string> var,
           std::span<const std::int32_t> ncp, std::int32_t tnumro, std::int32_t mmaxnz, std::int32_t totnz,
           std::span<const float> a, std::span<const std::int32_t> irn, std::int32_t mmtcol, std::int32_t tnumco,
           std::span<const std::int32_t> colptr, std::string& errmes);

// Selects the equations of status "c" and writes their headers through wreqi
// (form: programeqfilewritetype). eqsz: rows of each equation; eqlb labels
// (80 characters). With ignorepostsimsets the set numbers count only the sets
// that are not post-simulation sets (a post-simulation set becomes 0). axtun,
// mmrli and mmrlch are not used.
void kywcei(int lunit, int axtun, std::int32_t numeq, std::span<const char> eqstat,
            std::span<const std::string> eqnam, std::span<const std::int32_t> eqsz,
            std::span<const std::int32_t> eqnind, std::int32_t deqstn, std::span<const std::int32_t> eqstn,
            std::span<const std::string> eqlb, std::int32_t mmrli, std::int32_t mmrlch, bool ignorepostsimsets,
            std::int32_t mmnst, std::int32_t numst, std::span<const char> stpostsim, std::string& errmes);

// EQNM, EQSZ, EQNA, EQAR, EQLB for the numeq equations given.
void wreqi(int lunit, std::string_view writetype, std::int32_t numeq, std::span<const std::string> eqnam,
           std::span<const std::int32_t> eqsz, std::span<const std::int32_t> eqnind, std::int32_t deqstn,
           std::span<const std::int32_t> eqstn, std::span<const std::string> eqlb, std::string& errmes);

// The sizes of an existing Equations file, so that arrays can be allocated.
struct rdneq_sizes {
    std::int32_t nvar = 0, nvarstn = 0, maxncp = 0;
    std::int32_t numeq = 0, neqstn = 0;       // EQNM entries, EQAR size
    std::int32_t nequat = 0;                  // NROW
    std::int32_t eqnz = 0, numcol = 0;        // NONZ and CPTR sizes
    bool stav = false;
    std::int32_t numst = 0, numstel = 0;
    bool stelav = false, vcalav = false, eqalav = false, ssinav = false;
    std::int32_t numss = 0, nssmp = 0;
};
void rdneq(int eqsun, bool knowreadtype, std::string_view readtype, rdneq_sizes& sizes, std::string& errmes);

// Reads the matrix of an existing Equations file: the values into a and the
// rows into irn from position entst, the column pointers into colptr from
// position ptrst, with the end pointer at ptrst+totnum; pointers then index a
// and irn directly. Capacities: mmvnme variable names (var, ncomp), mmtote
// rows, llicn values, llirn row numbers, mmtcol pointers; name1 ... name6 name
// them in messages. Errors name "RDEQ4".
void rdeq4(int eqsuni, std::int32_t mmvnme, std::string_view name1, std::int32_t mmtote, std::string_view name3,
           std::int32_t llicn, std::string_view name4, std::int32_t llirn, std::string_view name5,
           std::int32_t mmtcol, std::string_view name6, std::int32_t entst, std::int32_t ptrst, std::string& model,
           std::int32_t& versio, std::string& modeli, std::int32_t& nvar, std::span<std::string> var,
           std::span<std::int32_t> ncomp, std::int32_t& nequat, std::int32_t& totnz, std::span<float> a,
           std::span<std::int32_t> irn, std::int32_t& totnum, std::span<std::int32_t> colptr,
           std::string& errmes);

}  // namespace equations
