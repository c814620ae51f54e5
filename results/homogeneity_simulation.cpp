// kythsim: the check of an automated homogeneity simulation, its Values
// file, the Stored-input file of wimtag2b and the jobs of the sibling
// programs.
#include "results/homogeneity_simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_names.h"
#include "files/file_services.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "input/command_file.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "platform/platform.h"

namespace results {

namespace {

constexpr std::string_view thsim_routine = "KYTHSIM";
constexpr std::string_view thsim_nl = "\\\\n";
// The uniform percentage by which the test moves things. The expected change in a variable with
// levels is worked out as levels / 100, which is the same 1 percent, so the two must be altered
// together.
constexpr float thsim_shock_percent = 1.0F;
constexpr std::size_t thsim_llfield = 512;

using base::say;

// Does not return: the throw ends the run with code 1 even if error_stop comes back. Callers can
// therefore go straight on after a check without testing errmes.
[[noreturn]] void thsim_stop(std::string_view text, int kind, std::string& errmes) {
    base::set_errmes(errmes, text);
    base::error_stop(thsim_routine, errmes, kind);
    throw base::RunEnd{1, errmes};
}

std::string thsim_real(float value) { return base::s2c(base::str_from_re(value)); }
std::string thsim_quoted(std::string_view name) {
    const std::string_view trimmed = base::trim_right(name);
    std::string quoted(1, '"');
    quoted.append(trimmed.data(), trimmed.size());
    quoted += '"';
    return quoted;
}

// The statuses of the variables that own a stretch of the cumulative solution. The loops below
// skip the others in the same way, which keeps their running positions in step.
bool thsim_has_results(char status) { return status == 'c' || status == 'b'; }

// A 'v' variable moves in both tests, a 'q' variable only in the real one and a 'p' variable only
// in the nominal one. Letter 'u' moves in neither, but the callers leave it out before this answer
// matters.
bool thsim_moves(char test, char letter) {
    return test == 'r' ? (letter == 'q' || letter == 'v') : (letter == 'p' || letter == 'v');
}

// The endogenous components of each variable with results, in model order:
// all of a backsolved variable's; of a condensed variable, none, all, or
// those its entries of the endogenous list name (the list holds entries only
// for variables with some of their components endogenous).
std::vector<std::vector<std::int32_t>> thsim_endogenous_components(std::string& errmes) {
    const auto& vc = model_tables::vc;
    const auto& jw = memory::jwinc1;
    const auto& j5 = memory::jwinc5;
    std::vector<std::vector<std::int32_t>> out;
    int kcvc = 0;
    // Runs on across variables, since the list is one sequence with the entries of one variable
    // after those of another.
    std::int64_t next = 0;  // entries of endlst used
    // Bounded both by the recorded length and by the space the array really has, so neither can
    // lead to a read past the end.
    const std::int64_t listed = std::min<std::int64_t>(std::max(j5.tndlst, 0), j5.endlst.size());
    for (int v = 1; v <= vc.numvc; ++v) {
        if (!thsim_has_results(vc.vcstat(v))) continue;
        const std::int32_t ncp = std::max(vc.ncp(v), 0);
        std::int32_t nend = ncp;
        if (vc.vcstat(v) == 'c') {
            ++kcvc;
            // Tested before endcmp is read, because that array is counted by condensed variables
            // alone and not by all variables with results.
            if (kcvc > jw.numcvc) thsim_stop("E-KCVC/NUMCVC problem", base::prog_err_id, errmes);
            nend = jw.endcmp(kcvc);
        }
        std::vector<std::int32_t> comps;
        // A fully endogenous variable takes nothing from the list. With 4 components, a count of 4
        // gives 1 to 4 and leaves next alone, while a count of 2 with entries 1 and 3 gives {1, 3}
        // and moves next on by 2.
        if (nend >= ncp) {
            for (std::int32_t k = 1; k <= ncp; ++k) comps.push_back(k);
        } else if (nend > 0) {
            for (std::int32_t i = 0; i < nend; ++i) {
                if (next >= listed) thsim_stop("E-Endogenous list shorter than its counts", base::prog_err_id, errmes);
                const std::int32_t k = j5.endlst(static_cast<int>(++next));
                // The number is later matched against this variable's own components, so one
                // outside 1 to ncp means that the list and the counts do not belong together.
                if (k < 1 || k > ncp) thsim_stop("E-Endogenous component out of range", base::prog_err_id, errmes);
                comps.push_back(k);
            }
        }
        // Pushed even when empty, so that the position in the result is the position among
        // variables with results, the same one that change_type uses.
        out.push_back(std::move(comps));
    }
    return out;
}

// Starts a sibling program with its argument vector and waits for its end;
// its exit status is not consulted, only the file it leaves behind.
void thsim_run_job(const std::string& program, const std::vector<std::string>& arguments) {
    std::int32_t threadhandle = 0, processhandle = 0;
    // A program that cannot be started is passed over in silence here; thsim_job notices it by the
    // missing output file.
    if (platform::zvlaunchjob(program, arguments, "", 0, threadhandle, processhandle) != 0) return;
    std::int32_t exitcode = 0;
    std::string ignored;
    // The body is empty because the call itself does the checking; the loop ends at the first
    // nonzero answer.
    while (platform::zvisjobdone(threadhandle, processhandle, 1000, exitcode, ignored) == 0) {
    }
}

bool thsim_exists(const std::string& name, std::string& errmes) {
    bool exists = false;
    files::zvflexst(name, exists, errmes);
    return exists;
}

// One job: the output deleted, the program run, the output there or the
// run stopped with the job's own messages.
void thsim_job(const std::string& program, const std::vector<std::string>& arguments, const std::string& output,
               std::string_view label, std::string_view sorry, std::string_view stop_text, std::string& errmes) {
    // An output left by an earlier run must go first, since the presence of the file is the only
    // sign of success and an old one would hide a failed job.
    files::zvdflifex(output, false, errmes);
    thsim_run_job(program, arguments);
    if (thsim_exists(output, errmes)) return;
    say(std::string(label) + " expected output file name is " + thsim_quoted(output));
    say(std::string(sorry));
    thsim_stop(stop_text, base::prog_err_id, errmes);
}

void thsim_write_line(int unit, std::string_view text, std::string& errmes) {
    const int status = files::write_line(unit, text);
    // A write error ends the run at once, so the writer of the Stored-input file does not check
    // after each line.
    if (status != files::io_ok) {
        base::error_stop(thsim_routine, errmes, base::write_err_id, status, unit);
        throw base::RunEnd{1, errmes};
    }
}

// The change type of each variable with results (bvctp, in their order).
std::vector<char> thsim_change_types(std::string& errmes) {
    const auto& vc = model_tables::vc;
    const auto& jw = memory::jwinc1;
    std::vector<char> change_type;
    for (int v = 1; v <= vc.numvc; ++v) {
        if (!thsim_has_results(vc.vcstat(v))) continue;
        // Positions count from 1 and only over variables with results. The test covers both the
        // recorded number and the array's size before bvctp is read.
        const int kbvc = static_cast<int>(change_type.size()) + 1;
        if (kbvc > jw.numbvc || kbvc > jw.bvctp.size()) thsim_stop("E-KBVC/NUMBVC problem", base::prog_err_id, errmes);
        change_type.push_back(jw.bvctp(kbvc));
    }
    return change_type;
}

// Stops the check when no variable has a meaningful expected result: a
// typed percent-change variable, or a typed change variable with levels.
void thsim_require_meaningful(const std::vector<char>& change_type, std::string& errmes) {
    const auto& vc = model_tables::vc;
    int meaningful = 0;
    std::size_t kbvc = 0;
    for (int v = 1; v <= vc.numvc; ++v) {
        if (!thsim_has_results(vc.vcstat(v))) continue;
        // The position moves on before the untyped variables are skipped; otherwise the next
        // variable would be given the wrong change type.
        const char change = change_type[kbvc++];
        if (vc.vcvpqtype(v) == 'u') continue;
        if (change == 'p' || (change == 'c' && vc.vclev(v) > 0)) ++meaningful;
    }
    // Stopping here, before any file is written or the Solution file is closed, leaves nothing to
    // undo.
    if (meaningful == 0) {
        say(std::string(thsim_nl) + " %% No variable has meaningful results on Solution" + std::string(thsim_nl) +
            "  file containing expected homogeneity results," + std::string(thsim_nl) +
            "   so no point in continuing.");
        thsim_stop("E-No meaningful \"expected\" results", base::user_err_id, errmes);
    }
}

// The expected value of each endogenous component, and the largest
// differences of the actual results from the expected ones.
struct thsim_expected {
    // nexpected counts endogenous components only, and expendvalue holds one value for each of
    // them, in model order. It has one spare element when the count is 0.
    std::size_t nexpected = 0;
    std::vector<float> expendvalue;
    float maxpc = 0.0F, maxch = 0.0F;
    // They start at 1 so that the summary has a variable to name even when no difference is above
    // zero; it then shows the first variable with an error of 0.
    int maxpcvar = 1, maxchvar = 1;
};

// Room for the expected values, all unknown to begin with.
void thsim_size_expected(const std::vector<std::vector<std::int32_t>>& endogenous, thsim_expected& r) {
    for (const auto& comps : endogenous) r.nexpected += comps.size();
    try {
        // Starting from the unknown value means that variables passed over later, such as those
        // without a type, need no handling of their own.
        r.expendvalue.assign(std::max<std::size_t>(r.nexpected, 1), homogeneity_unknown_value);
    } catch (const std::bad_alloc&) {
        base::memory_ran_out(thsim_routine, "the expected homogeneity results",
                             base::bytes_of<float>(static_cast<std::int64_t>(std::max<std::size_t>(r.nexpected, 1))));
    }
}

// Expected results: a moving percent-change variable by the shock, a moving
// change variable by its share of its levels, the rest not at all; and the
// largest differences from the actual ones.
void thsim_expected_results(char test, const std::vector<char>& change_type,
                            const std::vector<std::vector<std::int32_t>>& endogenous, thsim_expected& r,
                            std::string& errmes) {
    const auto& vc = model_tables::vc;
    const auto& j5 = memory::jwinc5;
    const auto& endsol = j5.endsol.values();
    const auto& prelev = j5.prelev.values();
    const std::int64_t nlevels = std::min<std::int64_t>(std::max(j5.tlval, 0), static_cast<std::int64_t>(prelev.size()));
    // Three positions move at different speeds: epos by endogenous components, spos by all
    // components, and lpos by all components of variables with levels. After a variable with 3
    // components, 2 of them endogenous and no levels, the next one starts at epos 2, spos 3 and
    // lpos 0.
    std::size_t epos = 0;     // entries of expendvalue used
    std::int64_t spos = 0;    // entries of endsol used
    std::int64_t lpos = 0;    // entries of prelev used
    std::size_t kbvc = 0;
    for (int v = 1; v <= vc.numvc; ++v) {
        if (!thsim_has_results(vc.vcstat(v))) continue;
        const char change = change_type[kbvc];
        const std::vector<std::int32_t>& comps = endogenous[kbvc++];
        const std::int32_t ncp = std::max(vc.ncp(v), 0);
        const char letter = vc.vcvpqtype(v);
        const std::int32_t lev = vc.vclev(v);
        const bool moves = thsim_moves(test, letter);
        // Checked before the stretch is read, and also for variables that are then skipped,
        // because spos has to pass over them too.
        if (spos + ncp > static_cast<std::int64_t>(endsol.size())) {
            thsim_stop("E-Cumulative solution shorter than the variables with results", base::prog_err_id, errmes);
        }
        // A variable that fails this test keeps the unknown value and adds nothing to the largest
        // differences, but the positions below still move past it.
        if (!comps.empty() && letter != 'u') {
            if (change == 'p') {
                // The same figure holds for the whole variable: 1 if it should move with the test,
                // 0 if it should stay still.
                const float expected = moves ? thsim_shock_percent : 0.0F;
                for (std::size_t i = 0; i < comps.size(); ++i) r.expendvalue[epos + i] = expected;
                // The comparison runs over all ncp components, while only the endogenous ones were
                // given an expected value above. The strict test keeps the first variable when two
                // have the same largest difference.
                for (std::int32_t k = 1; k <= ncp; ++k) {
                    const float diff = std::fabs(endsol[static_cast<std::size_t>(spos + k - 1)] - expected);
                    if (diff > r.maxpc) {
                        r.maxpc = diff;
                        r.maxpcvar = v;
                    }
                }
            } else if (change == 'c' && lev > 0 && lpos + ncp <= nlevels) {
                // Walks along comps while k walks along all components, which relies on comps
                // being in rising order. With comps {1, 3}, component 2 is compared but stores
                // nothing.
                std::size_t next = 0;
                for (std::int32_t k = 1; k <= ncp; ++k) {
                    const float levels = prelev[static_cast<std::size_t>(lpos + k - 1)];
                    // A levels value of 250 gives an expected change of 2.5 for a variable that
                    // moves, and 0 for one that does not.
                    const float expected = moves ? levels / 100.0F : 0.0F;
                    if (next < comps.size() && comps[next] == k) r.expendvalue[epos + next++] = expected;
                    const float diff = std::fabs(endsol[static_cast<std::size_t>(spos + k - 1)] - expected);
                    if (diff > r.maxch) {
                        r.maxch = diff;
                        r.maxchvar = v;
                    }
                }
            } else if (change == 'c' && moves) {
                // No levels values are known for it (none in the model, or
                // none taken in this run).
                say(" %%WARNING. Cannot work out expected homogeneity result for change variable");
                say("  " + thsim_quoted(vc.vcnam(v)) + " since its pre-sim levels value is not known.");
            }
        }
        epos += comps.size();
        spos += ncp;
        // Moves for any nonzero lev, although the values are used only when it is positive. The
        // entries must be passed over in either case, or later variables would read the wrong
        // levels.
        if (lev != 0) lpos += ncp;
    }
}

// The summary of the largest differences.
void thsim_summary(char test, const thsim_expected& r) {
    // The two maxima are kept apart because one is in percent and the other in the units of the
    // variable, so they cannot be compared with each other.
    const auto& vc = model_tables::vc;
    say(std::string(thsim_nl) + std::string(51, '<'));
    say(" Checking automated homogeneity sim results" + std::string(thsim_nl) + " " + std::string(42, '-') +
        std::string(thsim_nl));
    // Any letter other than 'r' counts as the nominal test, the same rule that thsim_moves and the
    // file names follow.
    say(std::string(test == 'r' ? " Automated sim is Real Homogeneity test" : " Automated sim is Nominal Homogeneity test") +
        std::string(thsim_nl));
    say("Summary (ignoring variables whose VPQType is Unspecified):");
    say("Max error for percent-change variables is " + thsim_real(r.maxpc) + " (variable " +
        thsim_quoted(vc.vcnam(r.maxpcvar)) + ")." + std::string(thsim_nl) + "Max error for change variables is " +
        thsim_real(r.maxch) + " (variable " + thsim_quoted(vc.vcnam(r.maxchvar)) + ").");
    say("End of summary. More details follow in Qorlen output." + std::string(thsim_nl));
}

// The variables with results but without a Value/Price/Quant type, listed
// under one warning that errmes keeps.
void thsim_list_untyped(std::string& errmes) {
    const auto& vc = model_tables::vc;
    bool listed = false;
    for (int v = 1; v <= vc.numvc; ++v) {
        if (!thsim_has_results(vc.vcstat(v)) || vc.vcvpqtype(v) != 'u') continue;
        // The heading and the warning wait for the first such variable, so a model with all types
        // given prints nothing and leaves errmes as it was.
        if (!listed) {
            say(std::string(thsim_nl) + " %%WARNING. Some variables have Value/Price/Quant " + std::string(thsim_nl) +
                "   type not specified. List follows.");
            say("  These variables have been given value " + thsim_real(homogeneity_unknown_value) +
                " on the Solution" + std::string(thsim_nl) + "   file containing the expected homogeneity results.");
            base::zvwrn("in", 1);
            const std::string_view warning = "W-Some variables have Value/Price/Quant type not specified";
            base::set_errmes(errmes, warning);
            listed = true;
        }
        say(" %%WARNING. VPQType of variable " + thsim_quoted(vc.vcnam(v)) + " has not been specified.");
    }
    if (listed) {
        say(std::string(thsim_nl) + " Note that the Qorlen output file below only contains" + std::string(thsim_nl) +
            "  information about variables other than those listed above." + std::string(thsim_nl));
    }
}

// The Values file: the expected values as one header.
void thsim_write_values_file(const homogeneity_simulation_files& f, const thsim_expected& r, std::string& errmes) {
    // The unit is taken for this file alone and handed back at the end, after the file has been
    // closed.
    int unit = 0;
    std::string desc = "ValFile";
    files::zvuni2("new", unit, desc, errmes);
    bool openok = false;
    files::opflpn(unit, f.values, "new", "header", openok, errmes);
    if (!openok) thsim_stop("E-Could not open Values file", base::user_err_id, errmes);
    const auto n = static_cast<std::int32_t>(r.nexpected);
    // The array is at least 1 long while the used length is n, so a count of 0 still passes a real
    // element. The values stay in the order in which they were worked out, by variable and then by
    // component.
    headers::putrm(unit, "CUMS", r.expendvalue, std::max(n, 1), 1, n, 1,
                   base::pad_to("Expected solution values", 70), errmes);
    headers::clnwhf(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);
}

// The Stored-input file of wimtag2b: it writes the expected values onto a
// copy of the Solution file.
void thsim_write_sti_file(const homogeneity_simulation_files& f, std::string& errmes) {
    int unit = 0;
    std::string desc = "STIFile";
    files::zvuni2("new", unit, desc, errmes);
    bool openok = false;
    files::opflpn(unit, f.sti, "new", "formatted", openok, errmes);
    if (!openok) thsim_stop("E-Could not open Wimtag2 STI file", base::user_err_id, errmes);
    // The lines are read as answers in turn, so their order matters and one added or dropped would
    // shift all that follow. The output is named here without its suffix, while thsim_job looks
    // for f.expected, the same name with the suffix.
    for (const std::string& line :
         {std::string("bat"), std::string("log"), std::string("b"), f.stilog, std::string(" "), std::string("1"),
          std::string("2R"), base::pad_to(base::trim_right(base::kybas1.slnfil), thsim_llfield),
          f.stem + f.tag + "-expected", std::string("a"), f.values, std::string("n"),
          std::string("Expected homogenity results on this file"), std::string("**end")}) {
        thsim_write_line(unit, line, errmes);
    }
    files::clseq(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);
}

// The Qorlen report copied into the LOG file, when there is one.
void thsim_insert_report(const homogeneity_simulation_files& f, std::string& errmes) {
    char logch = 'n';
    int logun = 0;
    base::zvlog(logch, logun, errmes);
    // Without a LOG file there is nowhere to copy the report; it still stands as a file of its
    // own.
    if (logch == 'n') return;
    say("Inserting Qorlen output file into LOG file");
    say(std::string(thsim_nl) + " &&& Begin Qorlen output file.");
    say("  This file is\\\\b   " + thsim_quoted(f.report) + std::string(thsim_nl));
    files::zvaptf(logun, f.report, errmes);
    say(std::string(thsim_nl) + " &&& End Qorlen output file." + std::string(thsim_nl));
}

// The sibling programs, in the package directory: wimtag2b writes the
// expected Solution file, brevix turns both Solution files into SOL files,
// qorlen compares them. When one is missing, that part is skipped.
void thsim_compare_with_siblings(const homogeneity_simulation_files& f, std::string& errmes) {
    std::string dir;
    int ldir = 0;
    files::getzvdir(dir, ldir, errmes);
    std::string wimtag2b, brevix, qorlen;
    files::zvflfn(base::trim_right(dir), "wimtag2b", wimtag2b, errmes);
    files::zvflfn(base::trim_right(dir), "brevix", brevix, errmes);
    files::zvflfn(base::trim_right(dir), "qorlen", qorlen, errmes);
    // All three are looked for before any is started, so the message names each missing one and no
    // half-finished comparison is left behind. The plain return lets the run carry on.
    std::vector<std::string> missing;
    for (const std::string* program : {&wimtag2b, &brevix, &qorlen}) {
        if (!thsim_exists(*program, errmes)) missing.push_back(std::string(base::trim_right(*program)));
    }
    if (!missing.empty()) {
        say(std::string(thsim_nl) + " %% Sorry, the following program(s) are not present.");
        for (const std::string& m : missing) say("    " + m);
        say("  These are needed to create the Solution file containing" + std::string(thsim_nl) +
            "   expected values and to compare those values" + std::string(thsim_nl) +
            "   with your results. So will skip that part here." + std::string(thsim_nl));
        return;
    }
    // The order is fixed by what each job reads: the expected Solution file made here is the input
    // of the second Brevix job, and the comparison comes after both SOL files exist. The first job
    // that leaves no output ends the run.
    thsim_job(wimtag2b, {"-sti", f.sti}, f.expected, "Wimtag2B job", "Sorry, Wimtag2B job has not worked",
              "E-Expected Solution file not produced by Wimtag2B", errmes);
    say("Solution file containing expected homogeneity results is " + thsim_quoted(f.expected));
    thsim_job(brevix, {f.stem, "-homo"}, f.actualsol, "First Brevix job", "Sorry, first Brevix job has not worked",
              "E-Expected first SOL file not produced by Brevix", errmes);
    thsim_job(brevix, {f.stem + f.tag + "-expected", "-homo"}, f.expectedsol, "Second Brevix job",
              "Sorry, second Brevix job has not worked", "E-Expected second SOL file not produced by Brevix", errmes);
    thsim_job(qorlen, {f.stem + f.slsuffix, f.expected, "-sol"}, f.report, "Qorlen",
              "Sorry, Qorlen job has not worked", "E-Expected Qorlen output file not produced", errmes);
    thsim_insert_report(f, errmes);
}

// The Solution file open again, at its end, for the rest of the run.
void thsim_reopen_solution_file(int slnun, bool& slnop, std::string& errmes) {
    // Uses the same unit as before, so the code that holds slnun can go on writing without being
    // told of the break.
    bool openok = false;
    files::opflpn(slnun, base::trim_right(base::kybas1.slnfil), "wro", "header", openok, errmes);
    if (!openok) {
        thsim_stop("E-Could not reopen (WRO) Solution file", base::user_err_id, errmes);
    }
    // Set as soon as the file is open, before the move to its end, so the flag is right even if
    // that move fails and the run stops.
    slnop = true;
    bool endok = false;
    // What the run writes next must follow the headers already there, hence the move to the end
    // after opening.
    files::endseq(slnun, "header", endok, errmes);
    if (!endok) thsim_stop("E-Could not go to end of Solution file", base::prog_err_id, errmes);
}

}  // namespace

homogeneity_simulation_files homogeneity_file_names(std::string_view slnfil, char test, std::string& errmes) {
    homogeneity_simulation_files f;
    int lsuf = 0;
    // Trailing blanks are removed from the suffix and the stem because both are joined into longer
    // names, where a blank would end up in the middle.
    files::zvsuf("sln", f.slsuffix, lsuf, errmes);
    f.slsuffix = std::string(base::trim_right(f.slsuffix));
    f.stem = std::string(base::trim_right(slnfil));
    files::zvomsf(f.stem, f.slsuffix, errmes);
    f.stem = std::string(base::trim_right(f.stem));
    // With stem "base1" and test 'r' the tag is "-rhomo", giving base1-rhomo.val for the values
    // and base1-rhomo-expected.sol for the expected SOL file. The tag keeps the files of the two
    // tests apart.
    f.tag = test == 'r' ? "-rhomo" : "-nhomo";
    f.values = f.stem + f.tag + ".val";
    f.sti = f.stem + f.tag + "-wimtag2" + ".sti";
    f.stilog = f.stem + f.tag + "-wimtag2" + ".log";
    f.expected = f.stem + f.tag + "-expected" + f.slsuffix;
    // This name and the report's carry no tag, so a real and a nominal test on the same Solution
    // file use the same two names and the later run replaces them.
    f.actualsol = f.stem + ".sol";
    f.expectedsol = f.stem + f.tag + "-expected" + ".sol";
    // Has to be the name under which qorlen leaves its output, as thsim_job looks for exactly this
    // file.
    f.report = f.stem + "-sl4-sol.cmh";
    return f;
}

void kythsim(int slnun, bool& slnop, std::string& errmes) {
    // Expects the Solution file to be open on slnun and gives it back open and at its end. If a
    // sibling job fails in between, the throw leaves slnop false, which matches the closed file.
    BRANTEL_CALLINFO("KYTHSIM");
    const char test = input::kybas1_cmf.autohomosimtodo;
    const std::vector<char> change_type = thsim_change_types(errmes);
    thsim_require_meaningful(change_type, errmes);

    // Holds one entry for each variable with results, in the same order as change_type;
    // thsim_expected_results steps through both with one index.
    const std::vector<std::vector<std::int32_t>> endogenous = thsim_endogenous_components(errmes);
    thsim_expected r;
    thsim_size_expected(endogenous, r);
    thsim_expected_results(test, change_type, endogenous, r, errmes);
    thsim_summary(test, r);
    thsim_list_untyped(errmes);

    const homogeneity_simulation_files f = homogeneity_file_names(base::kybas1.slnfil, test, errmes);
    // Both input files are written before the sibling programs are looked for, so they are there
    // for later use even when the comparison is skipped.
    thsim_write_values_file(f, r, errmes);
    thsim_write_sti_file(f, errmes);
    // The sibling programs read the Solution file.
    files::clseq(slnun, "keep", errmes);
    // The flag follows the close at once, so that a stop during the jobs does not leave the file
    // marked as open.
    slnop = false;
    thsim_compare_with_siblings(f, errmes);
    // Runs also when the siblings were missing, because the file was closed above in either case.
    thsim_reopen_solution_file(slnun, slnop, errmes);
    say(" End of checking automated homogeneity sim results.");
    say(std::string(51, '>') + std::string(thsim_nl) + std::string(thsim_nl));
}

}  // namespace results
