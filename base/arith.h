// Arithmetic-problem detection: the processor's sticky floating-point flags
// (overflow, division by zero, invalid operation) and the integer-overflow flag
// of the checked integer operations are turned into reports. With "arithmetic
// problems = fatal" (the default) a problem ends the run; with "warn" it is
// reported (the first 20 of a run in full), counted as a warning of type
// "arithmetic problem", and the run goes on.
//
// The generated statement routines check before and after their calculation
// (zvaprw, zvaprw2); library routines use zvapw2 and zvapsc; the end of the
// run asks zvaprb for a problem still pending.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace base {

// Module m_ieee: the copied flags, (1) overflow, (2) division by zero,
// (3) invalid operation.
struct m_ieee_module {
    std::array<bool, 3> flags{};
};
inline m_ieee_module m_ieee;

// Copies the processor's three flags into m_ieee.flags; leaves them set.
void testflag();
// Clears the processor's three flags; m_ieee.flags is not changed.
void reset_ieee();

// isprob: a flag is set; prbdsc (fixed length, its size) receives the list of
// problems "arithmetic overflow", "division by zero", "invalid operation"
// joined by ", ". With reset the processor flags are cleared after the test.
void zvaprb(bool reset, bool& isprob, std::string& prbdsc, std::string& errmes);

// The worker behind every check (see the header comment). errmes receives
// "W-Arithmetic problem - ..." or "E-Arithmetic problem - ..." when a problem
// was found, and is untouched otherwise.
void zvapw3(bool callkyier,              // a generated statement routine asks: use the full report
            int axtun,                   // unit of the Auxiliary Table file, for that report
            bool whilecompletingupdate,  // the action completes an update
            int updatecsno,              // coefficient whose update is completed
            std::string_view prbln1,     // where the problem occurred
            std::string_view prbln2,
            bool stopiffindandfatal,     // stop the run on a fatal problem
            bool& foundonehereandfatal,  // out: found, and problems are fatal
            std::string& errmes);

void zvaprw(std::string_view prbln1, std::string_view prbln2, std::string& errmes);
void zvaprw2(bool callkyier, int axtun, bool whilecompletingupdate, int updatecsno, std::string_view prbln1,
             std::string_view prbln2, std::string& errmes);
void zvapw2(std::string_view prbln1, std::string_view prbln2, bool stopiffindandfatal, bool& foundonehereandfatal,
            std::string& errmes);

// Check after one component of one coefficient (or variable) was computed:
// vcno and cmpno name it in the tables given (as zvcta2 takes them); the
// component is written with "," between its element names, quoted. sep and
// addquo are accepted and not consulted.
void zvapsc(bool stopiffindandfatal, int vcno, int cmpno, std::string_view mesln1, std::string_view mesln2,
            int numvc, std::span<const std::string> vcnam, std::span<const int> vcnind, std::span<const int> vcstn,
            std::string_view stelst, std::span<const int> ssz, std::span<const int> elad,
            std::span<const std::string> stel, std::string_view sep, bool addquo, bool& foundonehereandfatal,
            std::string& errmes);

// Report of the divisions by zero that a formula replaced by default values.
void fhedz(int nzdz, float zdzval, int nndz, float ndzval, std::string_view igtype, std::string& errmes);

}  // namespace base
