// What this run of the program does: kypop combines what the model contains
// with the options that switch work off into the program-does flags and the
// counts of displays, writes and assertions; fhcdpd reports the kinds of work
// the run can do and stops a run with nothing to do when asked; kycaa refuses
// the options that cannot be combined with automatic accuracy.
#pragma once

#include <cstdint>
#include <string>

namespace startup {

// Program-does flags (in: the value on entry matters; out: kypop sets it).
struct program_does_flags {
    bool pgdoeq = false;  // in/out: equations; false after kypop when NEQ is set
    bool pgdods = false;  // out: displays
    bool pgdowr = false;  // out: writes (or transfers)
    bool pgdsim = false;  // in/out: a simulation
    bool pgdoud = false;  // in/out: updates
    bool pgdoas = false;  // out: assertions are checked
    bool pgdocp = false;  // in: the model has complementarities
    bool doud = false;    // out: the final updates are done in this run
    bool echall = false;  // out: echo all activity
    bool svef = false;    // out: set true when equations are done without a simulation
};

// The options that switch work off (NEQ, NDS, NWR, NSM, NUD, NAS) and the EAA
// letter ('y', 'n', anything else when not given).
struct program_does_options {
    bool tneq = false, tnds = false, tnwr = false, tnsm = false, tnud = false, tnas = false;
    char ceaa = ' ';
};

// Counts of the model's tables (in), the counts the caller subtracts (in) and
// the running counts of this program (in/out).
struct program_does_counts {
    std::int32_t numds = 0, numdso = 0, ndspg = 0;
    std::int32_t numwr = 0, numwro = 0, nwrpg = 0;
    std::int32_t numas = 0, numaso = 0, naspg = 0;
    std::int32_t numtr = 0;
};

// Sets the flags and counts; stops the run (user error) when a simulation of
// a model with complementarities does no final updates.
void kypop(program_does_flags& f, const program_does_options& o, program_does_counts& c, std::string& errmes);

// One line for each kind of work this run can do, in mode "u" on unit (0: as
// mode "t"). Stops with "E-No actions to carry out" when there is nothing to
// do and nacfat is set, and with "E-SKPSMD problem" (internal error) when
// equations are done without skpsmd.
void fhcdpd(int unit, std::int32_t neqpg, std::int32_t tnumce, std::int32_t numeq, std::int32_t ndspg,
            std::int32_t nwrpg, std::int32_t naspg, std::int32_t ntrpg, bool skpsmd, bool pgdsim, bool nacfat,
            std::string& errmes);

// Returns only when every option may be combined with automatic accuracy;
// otherwise explains and stops (user error). sup, ssl: the SUP and SSL letters.
void kycaa(bool usenwt, bool lowmem, bool scshm, bool ndewk, bool ucshm, bool doud, char sup, char ssl,
           std::string& errmes);

}  // namespace startup
