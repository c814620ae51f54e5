// The rules of the end of a step, a subinterval and the run that depend only
// on the loop counters and the run's switches.
#include <gtest/gtest.h>

#include <vector>

#include "driver/end_rules.h"

namespace run_end_rules_test {

using driver::coefficient_write;
using driver::coefficient_write_state;

struct work_file_case {
    int kstepa, npassa;
    bool extrap;
    int kmstsl;
    int wrfsno;
};

TEST(RunEndRules, UpdateWorkFile) {
    // Before the last pass the copies alternate 3, 4 by the pass's parity; the
    // last pass writes copy 2, or one copy per calculation (5 to 7) when the
    // calculations are extrapolated.
    const std::vector<work_file_case> cases{
        {1, 3, false, 1, 3}, {2, 3, false, 1, 4}, {3, 3, false, 1, 2}, {1, 4, false, 1, 3}, {3, 4, false, 1, 3},
        {4, 4, false, 1, 2}, {1, 1, false, 1, 2}, {2, 2, true, 1, 5}, {4, 4, true, 2, 6},  {6, 6, true, 3, 7},
        {1, 2, true, 3, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(driver::update_work_file(c.kstepa, c.npassa, c.extrap, c.kmstsl), c.wrfsno)
            << "kstepa " << c.kstepa << " npassa " << c.npassa << " extrap " << c.extrap << " kmstsl " << c.kmstsl;
    }
}

struct skip_case {
    bool isextp;
    int kstepa, npassa;
    bool doud;
    int nmstsl, ksint, nsint;
    bool skipped;
};

TEST(RunEndRules, UpdateSkipped) {
    const std::vector<skip_case> cases{
        {true, 1, 3, true, 2, 1, 1, true},     // the closing calculation never updates
        {false, 3, 3, false, 1, 1, 1, true},   // "nud = yes": no final update of one calculation
        {false, 2, 3, false, 1, 1, 1, false},  // earlier passes still update
        {false, 3, 3, false, 3, 1, 2, false},  // several calculations: the next subinterval needs the data
        {false, 3, 3, false, 3, 2, 2, true},   // ... but after the last subinterval nothing extrapolates it
        {false, 2, 3, false, 3, 2, 2, false},
        {false, 3, 3, true, 3, 2, 2, false},
        {false, 3, 3, true, 1, 1, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(driver::update_skipped(c.isextp, c.kstepa, c.npassa, c.doud, c.nmstsl, c.ksint, c.nsint), c.skipped)
            << c.isextp << c.kstepa << c.npassa << c.doud << c.nmstsl << c.ksint << c.nsint;
    }
}

struct extrapolate_case {
    bool extrap, doud;
    int ksint, nsint, nmstsl;
    bool cpdoap, cpskac;
    bool done;
};

TEST(RunEndRules, ExtrapolatesUpdatedData) {
    const std::vector<extrapolate_case> cases{
        {false, true, 1, 1, 1, false, false, true},
        {false, false, 1, 1, 1, false, false, false},  // "nud = yes" with one calculation
        {true, false, 1, 2, 3, false, false, true},    // the next subinterval needs the data
        {true, false, 2, 2, 3, false, false, false},
        {true, true, 2, 2, 3, false, false, true},
        {false, true, 1, 1, 1, true, false, false},    // approximate complementarity run
        {false, true, 1, 1, 1, true, true, true},
        {false, true, 1, 1, 2, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(driver::extrapolates_updated_data(c.extrap, c.doud, c.ksint, c.nsint, c.nmstsl, c.cpdoap, c.cpskac),
                  c.done)
            << c.extrap << c.doud << c.ksint << c.nsint << c.nmstsl << c.cpdoap << c.cpskac;
    }
}

TEST(RunEndRules, ExtrapolatedValueOutOfRangeEndsTheRun) {
    struct range_case {
        bool autacc, contsi, rtsiok, ends;
    };
    const std::vector<range_case> cases{
        {false, true, false, true},   // failed, the run would go on: stop before the data are written
        {false, true, true, false},   // passed
        {true, true, false, false},   // minimum length and "continue": the accuracy decision accepts it
        {true, false, false, false},  // given up: redone
    };
    for (const auto& c : cases) {
        EXPECT_EQ(driver::extrapolated_value_out_of_range_ends_run(c.autacc, c.contsi, c.rtsiok), c.ends)
            << c.autacc << c.contsi << c.rtsiok;
    }
}

struct reuse_case {
    bool debug74;
    int strhnz, mmnz;
    bool pgdocp;
    bool reused;
};

TEST(RunEndRules, RedoReusesTheFirstStep) {
    // The kept entries are reused unless debug option 74 forbids it, they no
    // longer fit the store, or complementarities are handled.
    const std::vector<reuse_case> cases{
        {false, 10, 10, false, true},   // exactly as many as the store holds
        {false, 0, 5, false, true},
        {false, 11, 10, false, false},
        {true, 1, 10, false, false},
        {false, 1, 10, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(driver::redo_reuses_first_step(c.debug74, c.strhnz, c.mmnz, c.pgdocp), c.reused)
            << c.debug74 << " " << c.strhnz << " " << c.mmnz << " " << c.pgdocp;
    }
}

struct exit_case {
    bool autacc, accok;
    double sidone;
    driver::subinterval_exit exit;
};

TEST(RunEndRules, WhereASubintervalGoesAfterItsAccuracyDecision) {
    using driver::subinterval_exit;
    const std::vector<exit_case> cases{
        {true, false, 0.0, subinterval_exit::redo},   // not accepted: the same subinterval again
        {true, false, 1.0, subinterval_exit::redo},
        {true, true, 0.4, subinterval_exit::next_subinterval},
        {true, true, 1.0, subinterval_exit::end_of_run},
        {false, false, 0.5, subinterval_exit::next_subinterval},  // without automatic accuracy never redone
        {false, true, 1.0, subinterval_exit::end_of_run},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(driver::after_accuracy_decision(c.autacc, c.accok, c.sidone), c.exit)
            << c.autacc << " " << c.accok << " " << c.sidone;
    }
}

// A state with the files asked for; the pass flags set by the caller.
coefficient_write_state files(bool wrslc, bool wrudc, bool wravc = false, bool wrcvl = false) {
    coefficient_write_state s;
    s.wrslc = wrslc;
    s.wrudc = wrudc;
    s.wravc = wravc;
    s.wrcvl = wrcvl;
    return s;
}

coefficient_write_state postsim_pass(coefficient_write_state s, int pass, bool pass2, bool pass3) {
    s.postsimjob = true;
    s.postsimpass1 = pass == 1;
    s.postsimpass3 = pass == 3;
    s.dopostsimpass1 = true;
    s.dopostsimpass2 = pass2;
    s.dopostsimpass3 = pass3;
    return s;
}

struct writes_case {
    const char* what;
    coefficient_write_state state;
    std::vector<coefficient_write> writes;
};

TEST(RunEndRules, CoefficientValueWrites) {
    coefficient_write_state first = files(true, false);
    first.fstpas = true;
    coefficient_write_state first_postsim = first;
    first_postsim.dopostsimpass1 = true;
    coefficient_write_state redo = first;
    redo.ksinta = 2;
    coefficient_write_state nothing = files(false, false, false, false);
    nothing.fstpas = true;
    coefficient_write_state udc_pass = files(false, true);
    udc_pass.udcpas = true;

    const std::vector<writes_case> cases{
        {"first pass", first, {{"slc", "all"}}},
        {"first pass, post-simulation statements", first_postsim, {{"slc", "notstss"}}},
        {"first pass of a later attempt", redo, {}},
        {"no file asked for", nothing, {}},
        {"pass 1 only", postsim_pass(files(true, false), 1, false, false), {{"slc", "juststss"}}},
        {"pass 1 of three", postsim_pass(files(true, false), 1, true, true), {{"slc", "none"}}},
        {"pass 1 only, SLC and UDC",
         postsim_pass(files(true, true), 1, false, false),
         {{"slc", "juststss"}, {"udc", "all"}}},
        {"pass 1 of three, SLC, UDC and AVC",
         postsim_pass(files(true, true, true), 1, true, true),
         {{"slc", "none"}, {"udc", "notstss"}, {"avc", "notstss"}}},
        {"pass 1 and 2, UDC alone", postsim_pass(files(false, true), 1, true, false), {{"udc", "notstss"}}},
        {"pass 3, SLC and UDC",
         postsim_pass(files(true, true), 3, true, true),
         {{"slc", "juststss"}, {"udc", "juststss"}}},
        {"pass 3, CVL alone", postsim_pass(files(false, false, false, true), 3, true, true), {{"slc", "juststss"}}},
        {"pass 2 writes nothing", [] {
             coefficient_write_state s = postsim_pass(files(true, true), 1, true, true);
             s.postsimpass1 = false;
             return s;
         }(), {}},
        {"extra pass of a UDC run", udc_pass, {{"udctmp", "all"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(driver::coefficient_value_writes(c.state), c.writes) << c.what;
    }
}

}  // namespace run_end_rules_test
