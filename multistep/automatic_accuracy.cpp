// kyacok and kyceps: accepting or redoing a subinterval under automatic
// accuracy, and the copy of the end solutions between the work files ENSUN
// and PNSUN. See automatic_accuracy.h.
#include "multistep/automatic_accuracy.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/debug_switches.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/counted_records.h"
#include "memory/solution_arrays.h"
#include "multistep/multistep_support.h"
#include "multistep/xac_file.h"
#include "run_files/run_file_opening.h"

namespace multistep {

namespace {

constexpr std::string_view acok_routine = "KYACOK";
constexpr std::string_view ceps_routine = "KYCEPS";
constexpr std::string_view ceps_filler = "    ";
constexpr std::string_view acok_nl = "\\\\n";

bool is_path(std::string_view method) { return base::trim_right(method) == "path"; }

using base::say;

base::str real_text(double value) { return base::str_from_re(static_cast<float>(value)); }

// Whether accurate of total values (total >= 1) reach percent per cent,
// decided from the counts exactly: all accurate is 100 per cent, and in
// general accurate * 100 >= percent * total. The 4-byte quotient that the
// figure shows can round below the requirement (100 * n / n is 99.99999 for
// many n above 2^24 / 100) or up to it, so the figure does not decide.
// percent stands for the decimal number the user gave, the shortest one
// that reads back as this 4-byte real (99.9 for the real nearest 99.9):
// digits * 10^-scale, compared on integers of 128 bits, exact for counts
// below 2^40 (the counts are sums of a few dozen 4-byte histogram entries).
bool reaches_percent(std::int64_t accurate, std::int64_t total, float percent) {
    if (std::isnan(percent) || percent <= 0.0F) return true;  // as the figure's test: nothing is below
    if (percent > 100.0F) return false;
    if (accurate <= 0) return false;
    constexpr std::int64_t exact_counts = std::int64_t{1} << 40;
    if (total >= exact_counts) {
        return static_cast<long double>(accurate) * 100.0L >=
               static_cast<long double>(percent) * static_cast<long double>(total);
    }
    // The shortest decimal form, as "99.9", "100" or "1e-05".
    std::array<char, 32> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), percent);
    std::int64_t digits = 0;
    int scale = 0;  // percent = digits * 10^-scale
    bool after_point = false;
    const char* c = text.data();
    for (; c != written.ptr && *c != 'e'; ++c) {
        if (*c == '.') {
            after_point = true;
            continue;
        }
        digits = 10 * digits + (*c - '0');
        if (after_point) ++scale;
    }
    if (c != written.ptr) scale -= std::atoi(c + 1);
    // A requirement below 10^-11 per cent: one accurate value of fewer than
    // 2^40 is more (the digits are at most 9, below 10^9).
    if (scale > 20) return true;
    using wide = __int128;
    wide left = static_cast<wide>(accurate) * 100;
    wide right = static_cast<wide>(digits) * static_cast<wide>(total);
    for (int k = 0; k < scale; ++k) left *= 10;
    for (int k = 0; k > scale; --k) right *= 10;
    return left >= right;
}

// The accuracy of the subinterval: the figure reported, the share of
// counted values with at least accfig figures in percent as 100 * accurate /
// total in 4-byte arithmetic (100 when nothing is counted or the criterion
// counts nothing), whether the counts reach the requirement accpc, and the
// counts themselves (total 0 when nothing is counted).
struct accuracy_result {
    float pcok = 100.0F;
    bool enough = true;
    std::int64_t accurate = 0;
    std::int64_t total = 0;
};

accuracy_result accuracy_of(const kyacok_arguments& a, std::string& errmes) {
    const accuracy_result all{100.0F, !(100.0F < a.accpc)};
    int machf = 0;
    base::zvbnf1("machf", machf, errmes);
    const bool data = a.acctst == 'd' || a.acctst == 'b';
    const bool solution = a.acctst == 's' || a.acctst == 'b';
    if (machf < 0 || !(data || solution)) return all;
    const auto needed = static_cast<std::size_t>(machf) + 1;
    if ((data && a.dnpfig.size() < needed) || (solution && a.vnpfig.size() < needed)) {
        detail::stop(acok_routine, errmes, "E-Figure histograms shorter than MACHF+1", base::prog_err_id);
        return all;
    }
    std::int64_t total = 0;
    std::int64_t accurate = 0;
    for (int i = 0; i <= machf; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (data) {
            total += a.dnpfig[k];
            if (i >= a.accfig) accurate += a.dnpfig[k];
        }
        if (solution) {
            total += a.vnpfig[k];
            if (i >= a.accfig) accurate += a.vnpfig[k];
        }
    }
    if (total < 1) return all;
    return {100.0F * static_cast<float>(accurate) / static_cast<float>(total),
            reaches_percent(accurate, total, a.accpc), accurate, total};
}

// The accept-or-reject test for a method other than "path" with a testable
// subinterval, the command line's forced failures included.
bool passes_test(const kyacok_arguments& a, forced_failure_settings& ff, bool enough, double sidone,
                 double silen) {
    static constexpr std::string_view forced_text =
        " [This subinterval deemed not sufficiently accurate (command line).]";
    const auto last_subinterval_check = [&] {
        if (ff.autaccfaillastsisetcommandline && sidone + silen >= static_cast<double>(0.999995F) &&
            !ff.autaccfaillastsidone) {
            ff.autaccfaillastsidone = true;
            say(" [This subinterval (would have been the last) deemed\\\\n  not sufficiently accurate (command "
                "line).]");
            return false;
        }
        return true;
    };
    const auto normal_test = [&] { return enough && last_subinterval_check(); };

    if (ff.autaccfailsisetcommandline) {
        if (ff.autaccfailsiintegercommandline == a.ksint && !ff.autaccfailsidone) {
            ff.autaccfailsidone = true;
            if (enough) say(forced_text);
            return false;
        }
        return normal_test();
    }
    if (ff.autaccfailsiasetcommandline) {
        if (!enough) return false;
        if (ff.autaccfailsiaintegercommandline == a.ksinta) {
            say(forced_text);
            return false;
        }
        return last_subinterval_check();
    }
    return normal_test();
}

// The length after an accepted subinterval (methods other than "path"): the
// further the figure is above the requirement, the longer, at most twice.
double lengthened(float pcok, float accpc, double silen) {
    const float d = pcok - accpc;
    float factor = base::kydebg.on(55) ? 2.0F * d / accpc + 1.0F : d / 100.0F + 1.0F;
    if (factor > 2.0F || std::isnan(factor)) factor = 2.0F;
    silen = static_cast<double>(factor) * silen;
    if (accpc == 100.0F) silen = silen * static_cast<double>(1.02F);
    return silen;
}

// The AAL file, opened and positioned at its end before the completion
// message of an accepted subinterval, with the time of day read then.
struct aal_append {
    int unit = 0;
    std::string curtim = std::string(8, ' ');
};

aal_append open_aal(std::string_view aalfil, std::string& errmes) {
    aal_append aal;
    std::string desc = "AA1UN ";
    files::zvuni2("new", aal.unit, desc, errmes);
    bool openok = false;
    files::opflpn(aal.unit, aalfil, "wro", "formatted", openok, errmes);
    if (!openok) {
        files::zvunit("end", aal.unit, errmes);
        detail::stop(acok_routine, errmes, "E-Could not open AAL file", base::user_err_id);
        return aal;
    }
    bool endok = false;
    files::endseq(aal.unit, "formatted", endok, errmes);
    if (!endok) {
        files::clseq(aal.unit, "keep", errmes);
        files::zvunit("end", aal.unit, errmes);
        detail::stop(acok_routine, errmes, "E-Could not go to end of AAL file", base::user_err_id);
        return aal;
    }
    base::zvtime(aal.curtim, errmes);
    return aal;
}

// Appends " Subinterval k. Completed p percent. hh:mm:ss" and releases the
// file, keeping it.
void append_aal_line(aal_append& aal, std::int32_t ksint, float percent, std::string& errmes) {
    base::zv_to_out_n("f", aal.unit, " Subinterval ", base::str_from_int(ksint), ". Completed ",
                      base::str_from_re(percent), " percent. ", std::string(base::trim_right(aal.curtim)));
    files::clseq(aal.unit, "keep", errmes);
    files::zvunit("end", aal.unit, errmes);
}

// What follows an acceptance, for every method: the position moves on, the
// AAL line, the length of the next subinterval cut so that the simulation
// ends exactly at 1, and the end solutions kept as those of the last
// accepted subinterval.
void accept_subinterval(const kyacok_arguments& a, float osilen, double& sidone, double& silen, double& sitot,
                        std::string& errmes) {
    sidone = sitot;
    const bool doaal = run_files::opened_run_files.doaal;
    aal_append aal;
    if (doaal) aal = open_aal(a.aalfil, errmes);
    float percent = 100.0F;
    if (sidone < 1.0) {
        percent = static_cast<float>(100.0 * sidone);
        base::zv_to_out_n("t", 0, " (Now have completed an interval of length ", real_text(sidone), ",",
                          acok_nl, "  which means about ", base::str_from_re(percent),
                          " percent of the simulation is done.)");
    } else {
        say(" (Now have completed the whole simulation.)");
    }
    if (doaal) append_aal_line(aal, a.ksint, percent, errmes);
    if (sidone >= 1.0) {
        // The line of the last subinterval is the last that the file takes.
        if (doaal) files::note_all_parts_written(a.aalfil);
        return;
    }

    sitot = sidone + silen;
    if (sitot > 1.0) {
        sitot = 1.0;
        silen = 1.0 - sidone;
        base::zv_to_out_n("t", 0, " Subinterval length set at ", real_text(silen),
                          " (hopefully the last subinterval).");
    } else if (silen > static_cast<double>(osilen)) {
        base::zv_to_out_n("t", 0, " Increasing subinterval length from ", base::str_from_re(osilen), " to ",
                          real_text(silen), ".");
    }
    if (is_path(a.method)) return;
    auto& jw = memory::jwinc5;
    if (files::kylg1.pnsop) {
        kyceps(jw.mbncol, std::span<float>(jw.pndsol.values()), files::kyun1.ensun, files::kyun1.pnsun,
               files::kylg1.ensop, files::kylg1.pnsop, jw.tbcol, a.nsubto, true, true, a.ksint, errmes);
    } else {
        for (int k = 1; k <= jw.tbcol; ++k) jw.pndsol(k) = jw.endsol(k);
    }
}

// The accuracy line of the subinterval. The figure it shows is the 4-byte
// quotient, which can read as meeting the requirement when the counts fall
// short of it (99.97892 against 99.97892 for 4742 of 4743, 100 for one
// inaccurate value among more than 2^24) or as missing it when they reach it
// (99.99999 against 100 for all of 902541): then the counts that decided
// follow it.
void accuracy_line(const kyacok_arguments& a, const accuracy_result& accuracy, std::string_view verdict) {
    const base::str figure = base::str_from_re(accuracy.pcok);
    base::zv_to_out_n("t", 0, acok_nl, " Accuracy for subinterval ", base::str_from_int(a.ksint), verdict, figure,
                      " percent.");
    if (accuracy.total < 1) return;
    // The figure as the user reads it, against the requirement as given.
    const std::string& text = figure.chars();
    float shown = accuracy.pcok;
    std::from_chars(text.data(), text.data() + text.size(), shown);
    if (!(shown < a.accpc) == accuracy.enough) return;
    base::zv_to_out_n("t", 0, " (Judged from the counts: ", base::str_from_int8(accuracy.accurate), " of ",
                      base::str_from_int8(accuracy.total), " results are accurate to ",
                      base::str_from_int(a.accfig), " figures,", acok_nl, "  ",
                      accuracy.enough ? "at least " : "less than ", base::str_from_re(a.accpc), " percent.)");
}

void completion_line(double sidone) {
    base::zv_to_out_n("t", 0, " [Have completed about ", real_text(100.0 * sidone),
                      " percent of the simulation.]");
}

// A rejected subinterval longer than the minimum: the shorter length, the
// end solution set back, and the failed records cut off the XAC file.
void redo_shorter(const kyacok_arguments& a, const accuracy_result& accuracy, float osilen, double sidone,
                  double& silen, double& sitot, std::string& errmes) {
    const float pcok = accuracy.pcok;
    const bool path = is_path(a.method);
    if (!a.rtsiok || path) {
        silen = static_cast<double>(0.6F) * silen;
    } else {
        const double by_fixed_share = silen / 2.5;
        // A requirement of 0 percent fails only when the command line forces
        // it: the figure's share of it has no bound, so the fixed share is
        // taken, as when the share is not a number.
        const double by_figure = static_cast<double>(pcok / a.accpc) * silen / 1.5;
        silen = std::isfinite(by_figure) ? std::max(by_fixed_share, by_figure) : by_fixed_share;
    }
    float newlen = static_cast<float>(silen);
    if (newlen <= a.minsil) {
        silen = static_cast<double>(a.minsil);
        newlen = a.minsil;
    }
    if (a.rtsiok && !path) accuracy_line(a, accuracy, " not sufficient - accuracy was ");
    if (newlen < osilen) {
        base::zv_to_out_n("t", 0, " Reducing subinterval length from ", base::str_from_re(osilen), " to ",
                          base::str_from_re(newlen), ".");
    }
    completion_line(sidone);
    sitot = sidone + silen;
    if (!path) {
        auto& jw = memory::jwinc5;
        for (int k = 1; k <= jw.tbcol; ++k) jw.endsol(k) = jw.pndsol(k);
    }
    if (!files::kylg1.slxop) return;
    const int slxun = files::kyun1.slxun;
    // The redone subinterval's records take the place of the failed ones: the
    // file is cut exactly where this subinterval's records began, so that no
    // record of an accepted subinterval is touched. With nothing of it
    // written (no figures: the subinterval was not testable) there is nothing
    // to cut.
    if (!base::kydebg.on(75) && !path && !xac_cut_back(slxun, a.ksint, errmes) && a.rtsiok) {
        detail::stop(acok_routine, errmes, "E-Problem backing up on XAC file", base::prog_err_id);
        return;
    }
    if (static_cast<float>(silen) < osilen) {
        base::zv_to_out_n("f", slxun, " [Next subinterval was redone. Subinterval length reduced to ",
                          base::str_from_re(newlen), ".]", acok_nl);
    }
}

// ---- kyceps: the work files ---------------------------------------------------

void ceps_write_header(int pnsun, std::int32_t subtotal, std::int32_t subinterval, std::string& errmes) {
    std::array<std::byte, 12> payload{};
    std::memcpy(payload.data(), ceps_filler.data(), ceps_filler.size());
    std::memcpy(payload.data() + 4, &subtotal, 4);
    std::memcpy(payload.data() + 8, &subinterval, 4);
    const int status = headers::put_counted_record(pnsun, payload);
    if (status != files::io_ok) {
        detail::stop_io(ceps_routine, errmes, "E-Error writing the PNS work file", base::write_err_id,
                                status, pnsun);
    }
}

// The subtotal number of the next ENSUN header record.
std::int32_t ceps_read_header(int ensun, std::string& errmes) {
    std::vector<std::byte> payload;
    const int status = headers::get_counted_record(ensun, payload);
    if (status == files::io_end) {
        detail::stop_io(ceps_routine, errmes, "E-End of file reading the ENS work file",
                                base::end_in_read_err_id, status, ensun);
        return -1;
    }
    if (status != files::io_ok || payload.size() < ceps_filler.size() + 4) {
        detail::stop_io(ceps_routine, errmes, "E-Error reading the ENS work file", base::read_err_id,
                                status == files::io_ok ? static_cast<int>(files::io_corrupt_record) : status,
                                ensun);
        return -1;
    }
    std::int32_t subtotal = 0;
    std::memcpy(&subtotal, payload.data() + ceps_filler.size(), 4);
    return subtotal;
}

void ceps_rewind(int unit, std::string_view what, std::string& errmes) {
    const int status = files::rewind_unit(unit);
    if (status != files::io_ok) {
        detail::stop_io(ceps_routine, errmes, std::string("E-Error rewinding the ") + std::string(what),
                                base::read_err_id, status, unit);
    }
}

}  // namespace

void kyacok(const kyacok_arguments& args, forced_failure_settings& forced, double& sidone, double& silen,
            double& sitot, bool& accok, bool& accstp, std::string& errmes) {
    static const base::CallName name{"KYACOK"};
    base::CallInfoScope scope(name);
    const bool path = is_path(args.method);
    const accuracy_result accuracy = !path && args.rtsiok ? accuracy_of(args, errmes) : accuracy_result{};
    const float pcok = accuracy.pcok;
    accstp = false;
    const auto osilen = static_cast<float>(silen);

    bool accepted = false;
    if (path) {
        accepted = accok;
        if (accepted) silen = static_cast<double>(1.2F) * silen;
    } else if (args.rtsiok) {
        accepted = passes_test(args, forced, accuracy.enough, sidone, silen);
        if (accepted) {
            accuracy_line(args, accuracy, " is sufficient - accuracy was ");
            silen = lengthened(pcok, args.accpc, silen);
        }
    }
    if (accepted) {
        accok = true;
        accept_subinterval(args, osilen, sidone, silen, sitot, errmes);
        return;
    }

    accok = false;
    if (args.minsil < osilen) {
        redo_shorter(args, accuracy, osilen, sidone, silen, sitot, errmes);
        return;
    }
    // The subinterval already had the minimum length.
    switch (args.minsfl) {
        case 's':
            if (args.rtsiok && !path) accuracy_line(args, accuracy, " not sufficient - accuracy was ");
            completion_line(sidone);
            base::zv_to_out_n("t", 0, acok_nl, " %% Stopping since this subinterval not ok yet it has", acok_nl,
                              "  minimum allowed length.", acok_nl,
                              "  (Does this simulation really have a solution?)");
            accstp = true;
            return;
        case 'c':
            accok = true;
            if (sitot + silen <= 1.0) {
                base::zv_to_out_2("t", 0,
                                  std::string(" Accepting these results (even though this interval not really "
                                              "successful)\\\\n  since this subinterval had minumum allowed "
                                              "length.\\\\n [Keeping subinterval length at "),
                                  real_text(silen) + " (minimum allowed).]");
            }
            accept_subinterval(args, osilen, sidone, silen, sitot, errmes);
            return;
        default:
            detail::stop(acok_routine, errmes, "E-Unexpected MINSFL", base::prog_err_id);
    }
}

void kyceps(std::int32_t mbncol, std::span<float> pndsol, int ensun, int pnsun, bool ensop, bool pnsop,
            std::int32_t tbcol, std::int32_t nsubto, bool autacc, bool accok, std::int32_t ksint,
            std::string& errmes) {
    static const base::CallName name{"KYCEPS"};
    base::CallInfoScope scope(name);
    if (!ensop || !pnsop) {
        detail::stop(ceps_routine, errmes, "E - ENSUN,PNSUN not open", base::user_err_id);
        return;
    }
    int mmr = 0;
    base::zvbnf1("mmrlr", mmr, errmes);
    if (tbcol < 0 || tbcol > mbncol || static_cast<std::size_t>(mbncol) > pndsol.size() || nsubto < 0) {
        detail::stop(ceps_routine, errmes, "E-TBCOL, MBNCOL or NSUBTO outside the solution arrays",
                     base::prog_err_id);
        return;
    }
    const auto subtotal_of = [nsubto](std::int32_t i) { return i <= nsubto ? i : 0; };

    if (ksint == 1 && !accok) {
        std::fill_n(pndsol.begin(), tbcol, 0.0F);
        ceps_rewind(pnsun, "PNS work file", errmes);
        for (std::int32_t i = 1; i <= nsubto + 1; ++i) {
            ceps_write_header(pnsun, subtotal_of(i), 0, errmes);
            headers::wr1r1b(pnsun, mbncol, pndsol, 1, tbcol, mmr, ceps_filler, errmes);
        }
        return;
    }
    if (ksint > 1 && autacc && !accok) return;

    ceps_rewind(ensun, "ENS work file", errmes);
    ceps_rewind(pnsun, "PNS work file", errmes);
    const std::int32_t subinterval = autacc ? ksint : ksint - 1;
    for (std::int32_t i = 1; i <= nsubto + 1; ++i) {
        if (ceps_read_header(ensun, errmes) != subtotal_of(i)) {
            detail::stop(ceps_routine, errmes, "E-Unexepcted SubtNoRead (ENSUN)", base::prog_err_id);
            return;
        }
        std::string tfilpb(ceps_filler.size(), ' ');
        std::int32_t total = 0;
        headers::r1r1bd(ensun, mbncol, "MBNCOL", pndsol, 1, total, ceps_filler, tfilpb, errmes);
        if (total != tbcol) {
            detail::stop(ceps_routine, errmes, "E-Expect TBCOL values on ENSUN", base::prog_err_id);
            return;
        }
        ceps_write_header(pnsun, subtotal_of(i), subinterval, errmes);
        headers::wr1r1b(pnsun, mbncol, pndsol, 1, tbcol, mmr, ceps_filler, errmes);
    }
}

}  // namespace multistep
