// The switches between the two runs of a subinterval of a model with
// complementarities: the approximate run (one Euler calculation whose steps
// may be redone shorter so that states change gradually) and the accurate run
// (the Command file's method, steps and automatic accuracy); the approximate
// run's closure and shocks rebuilt from its per-column flags; and the step
// lengths of the approximate run after each step.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace complementarity {

// The settings kycppr switches: which is "approx" or "accurate"; the pointed-to
// values and mstsl are changed in place. method is the solution method (6
// characters); nmstsl, mstsl the multi-step calculations and their step
// numbers (dmstsl = capacity of mstsl); nmstps the run driver's count of
// passes through its multi-step loop; extrap, autacc, svef, dowr, dods the
// extrapolation, automatic-accuracy, save-Equations-file, writes and displays
// switches; cpstar "complementarity steps_approx_run" (-1 when not given) and
// cpskac "do_acc_run = no"; dsalls, wtalls the displays and writes at all
// steps; dolev levels results; usoebc an old Equations file and solution are
// reused; ksinta the subinterval counter (1 in the first). nsint is not used.
struct kycppr_args {
    std::string_view which;
    std::int32_t cpstar = -1;
    bool cpskac = false;
    std::string* method = nullptr;
    std::int32_t nsint = 0;
    std::int32_t* nmstsl = nullptr;
    std::int32_t dmstsl = 0;
    std::span<std::int32_t> mstsl;
    std::int32_t* nmstps = nullptr;
    bool* extrap = nullptr;
    bool* autacc = nullptr;
    bool* svef = nullptr;
    bool dsalls = false;
    bool wtalls = false;
    bool* dowr = nullptr;
    bool* dods = nullptr;
    bool dolev = true;
    bool usoebc = false;
    std::int32_t ksinta = 1;
};

// "approx": the settings of the approximate run (Euler, one calculation of
// cpstar steps or the total of the Command file's step numbers, no automatic
// accuracy or extrapolation; one pass and writes and displays only at all
// steps when the accurate run follows). In the first subinterval it first
// refuses an old Equations file and "levels results = no" (user errors) and
// keeps the values it changes. "accurate": the Command file's settings back
// from complementarity::cp (meth0, nmsts0, mstsl0), automatic accuracy as the
// run started it (run_files::accuracy.autac0) and the kept values, and no
// Equations file saved.
void kycppr(const kycppr_args& a, std::string& errmes);

// The values kycppr keeps from its first call, cleared (a new run).
void reset_kycppr();

// The approximate run's closure and shocks from the per-column flags cpxnap
// ('x'/'n') and cpshap ('y'/'n') of memory::jwinc5: the counts excmp, endcmp,
// shcomp of the condensed variables (memory::jwinc1) and the lists exlst,
// endlst, shlst with their totals (capacity mmlist). Any other flag
// character ends the run.
void kycpep(std::string& errmes);

// The length of the next step of the approximate run, after a step whose
// state tracking has set cprdos, cprds2 and cpslfr (complementarity::cp):
// a step to be redone is shortened (or, when the shortened step changed no
// state, lengthened slightly) and the redo is announced; otherwise the next
// step takes the normal length. No step reaches beyond the end of the
// subinterval. When right-hand sides are stored (strhs) their count strhnz is
// cleared and unit ewkun rewound; when the accurate run is skipped lfnowr is
// cleared on a redo. nsubto is not used.
void kycprs(bool strhs, std::int32_t& strhnz, std::int32_t ewkun, std::int32_t nsubto, std::int32_t& lfnowr,
            std::string& errmes);

}  // namespace complementarity
