// The LHS nonzero store (module kymnz): three parallel arrays holding the row
// number, the value and the column number of each nonzero of a step's
// left-hand-side matrix, each with a capacity of its own. The equation code
// fills it; the sparse kernels use the same arrays as their factorisation
// storage and grow them through kysvramnz, which keeps the contents by copying
// the growing arrays through a work file of their own in the run's scratch
// directory. Allocation failures are reported through error_stop or answered
// by the next, smaller try; they never abort the process.
//
// The records the run driver and the equation code keep about the store's
// sizes (kynzbg, kystmnz, nwnz) are here too.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sparse/lhs_store.h"

namespace memory {

// Value put into every element of a newly allocated eqcoef, and into the tail
// of an eqcoef that grew; nothing reads them as data.
inline constexpr float new_eqcoef_fill = -246.123f;
inline constexpr float grown_eqcoef_fill = -123.123f;

// The extra copies of the store for threads 1 to 4 of a multithreaded assembly
// (thread 0 uses the main arrays). Capacity 0: the arrays do not exist.
struct lhs_thread_store {
    std::vector<int> eqrow, eqcol;
    std::vector<float> eqcoef;
    bool allocated = false;
    std::int32_t eqnz = 0;
    std::int32_t mmnz = 0;
};

class kymnz_module : public sparse::lhs_store {
public:
    // Views of the arrays, element k (1-based) at index k-1. A growth moves the
    // arrays: take the views again after every call that may grow the store.
    std::span<int> eqrow() override { return eqrow_; }
    std::span<float> eqcoef() override { return eqcoef_; }
    std::span<int> eqcol() override { return eqcol_; }

    // Whether the three arrays exist (allmnz2 "p" has been done).
    bool allocated() const { return allocated_; }

    std::int32_t eqnz = 0;  // nonzeros filed in the current pass
    std::int32_t mmnz = 0, mmnz1 = 0, mmnz2 = 0;  // capacities of eqrow, eqcoef, eqcol
    std::int32_t mmnz48 = 0;   // min(mmnz, mmnz1)
    std::int32_t minmmnz = 0;  // min(mmnz48, mmnz2)
    std::int32_t numnwalnz = 0;  // successful growths in the run
    std::int32_t numtry1fails = 0, numtry2fails = 0, numtry3fails = 0;
    std::array<lhs_thread_store, 4> threads{};  // threads 1 to 4 at indices 0 to 3

    // Allocates the store with capacities n1 (eqrow), n2 (eqcoef), n3 (eqcol).
    // "p": exactly, the store must not exist; "e": releases it and allocates
    // again with headroom (1.2, 1.1, 1.05 tried, then exactly); "d": releases
    // it and allocates exactly. The contents are not kept.
    void allmnz2(std::string_view action, std::int32_t n1, std::int32_t n2, std::int32_t n3,
                 std::string& errmes);
    void allmnz(std::string_view action, std::int32_t n1, std::int32_t n2, std::string& errmes) {
        allmnz2(action, n1, n2, n2, errmes);
    }

    // Grows the arrays named by dowhich ("3" all three, "fr" eqcoef and eqrow)
    // to at least newminvalue elements keeping their contents; see
    // sparse::lhs_store for the contract.
    void kysvramnz(std::string_view caller, std::string_view dowhich, bool trymore, int newminvalue,
                   bool& reallocnotdone, std::string& errmes) override;

    // Shrinks eqcol to newvalue elements, keeping its first newvalue values.
    void kysvraeqcol(std::int32_t newvalue, std::string& errmes);

    // Releases eqcol and allocates it afresh with exactly newsize elements
    // (contents not kept; mmnz2 and minmmnz follow). routine names the caller
    // in the allocation stop.
    void renew_eqcol(std::string_view routine, std::int32_t newsize, std::string& errmes);

    // Thread copies: "p" allocates thread threadnum's arrays with newsize
    // elements, "d" grows them keeping the entries in use. Thread numbers
    // below 1 do nothing.
    void all1eqnzth(std::string_view action, std::int32_t threadnum, std::int32_t newsize, std::string& errmes);
    void dall1eqnzth(std::int32_t threadnum, std::string& errmes);
    // all1eqnzth("p") and dall1eqnzth for threads 1 to numthreadsforsm - 1.
    void alleqnzth(std::int32_t numthreadsforsm, std::int32_t newsize, std::string& errmes);
    void dalleqnzth(std::int32_t numthreadsforsm, std::string& errmes);

    // Releases everything and puts every field back to its start (for tests).
    void reset();

private:
    std::vector<int> eqrow_, eqcol_;
    std::vector<float> eqcoef_;
    bool allocated_ = false;

    void release_main();
    void set_capacities();
};

inline kymnz_module kymnz;

// The routines on the run's one store, under the names the callers use.
inline void allmnz2(std::string_view action, std::int32_t n1, std::int32_t n2, std::int32_t n3,
                    std::string& errmes) {
    kymnz.allmnz2(action, n1, n2, n3, errmes);
}
inline void allmnz(std::string_view action, std::int32_t n1, std::int32_t n2, std::string& errmes) {
    kymnz.allmnz(action, n1, n2, errmes);
}
inline void kysvramnz(std::string_view caller, std::string_view dowhich, bool trymore, int newminvalue,
                      bool& reallocnotdone, std::string& errmes) {
    kymnz.kysvramnz(caller, dowhich, trymore, newminvalue, reallocnotdone, errmes);
}
inline void kysvraeqcol(std::int32_t newvalue, std::string& errmes) { kymnz.kysvraeqcol(newvalue, errmes); }

// Largest capacities reached so far (memory sharing keeps the store at least
// this large), and lhsnzbig for the memory report.
struct kynzbg_record {
    std::int32_t mmnzbig = 0, mmnz1big = 0, mmnz2big = 0;
    std::int32_t lhsnzbig = 0;
    void reset() { *this = kynzbg_record{}; }
};
inline kynzbg_record kynzbg;

// Start capacities from the Command file's "start with" statements; -1: none
// given (kysnz fills them).
struct kystmnz_record {
    std::int32_t stmnz = -1, stmnz1 = -1, stmnz2 = -1;
    // The capacities {mmnz, mmnz1, mmnz2} of a first allocation sized by the
    // start values: a value that was not given (not positive) takes
    // `standard`, mmnz1 is at least mmnz, and mmnz2 without a value of its own
    // takes mmnz1; so "start with MMNZ1" alone never asks for -1 entries.
    std::array<std::int32_t, 3> first_capacities(std::int32_t standard) const {
        const std::int32_t n1 = stmnz > 0 ? stmnz : standard;
        const std::int32_t n2 = std::max(n1, stmnz1 > 0 ? stmnz1 : standard);
        return {n1, n2, stmnz2 > 0 ? stmnz2 : n2};
    }
    void reset() { *this = kystmnz_record{}; }
};
inline kystmnz_record kystmnz;

// The number of the current LHS-storage allocation attempt (1 for the first),
// the capacities a redo of the simulation asks for (nwmnz: eqrow, nwmnz1:
// eqcoef) and whether such a redo is wanted (nwalnz).
struct nwnz_record {
    std::int32_t nmnzal = 1;
    std::int32_t nwmnz = 0, nwmnz1 = 0;
    bool nwalnz = false;
    void reset() { *this = nwnz_record{}; }
};
inline nwnz_record nwnz;

// Stops with "E-MMNZ1 less than MMNZ" when mmnz1 < mmnz; caller and ecshm do
// not change what it does.
void kytzz1(std::string_view caller, std::int32_t mmnz1, std::int32_t mmnz, bool ecshm, std::string& errmes);

// When actnz nonzeros do not fit the capacity mmnz (named dname, declared in
// psect: "main", "jw" or a routine name), prints the advice and stops with
// "E-Must increase MMNZ". type must be "eq"; mainun, iswkun, wkun and smwrok
// do not change what it does.
void fhinz(std::string_view type, int mainun, bool iswkun, int wkun, std::string_view psect, std::int32_t mmnz,
           std::string_view dname, std::int32_t actnz, bool smwrok, std::string& errmes);

// Measures how much memory the process can still allocate, returns it in
// megabytes in rmbyte and reports it with `text` saying when it was measured.
void zvhmem(std::string_view text, float& rmbyte, std::string& errmes);

// Puts the store and the records above back to their start (for tests).
void reset_lhs_nonzeros();

}  // namespace memory
