// kywexs: code table, convergence summary and the kept summary lines. See
// accuracy_summary.h.
#include "multistep/accuracy_summary.h"

#include <vector>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/output.h"
#include "base/termination.h"
#include "files/unit_runtime.h"
#include "memory/work_arrays.h"
#include "multistep/multistep_support.h"

namespace multistep {

namespace {

constexpr std::string_view kywexs_routine = "KYWEXS";

// zvpitc leaves the digits at the front of the buffer and their number in count, so cutting at
// count drops the blank tail. Twelve characters hold the longest 4-byte integer, which takes
// eleven with its sign.
std::string digits_of(std::int32_t value, std::string& errmes) {
    std::string text(12, ' ');
    int count = 0;
    base::zvpitc(value, text, count, errmes);
    return text.substr(0, static_cast<std::size_t>(count));
}

}  // namespace

void write_report_line(int unit, std::string_view line, std::string_view routine, std::string& errmes) {
    const int status = files::write_line(unit, line);
    if (status != files::io_ok) {
        base::set_errmes(errmes, "E-Error writing the XAC file");
        base::error_stop(routine, errmes, base::write_err_id, status, unit);
    }
}

std::string figures_sentence(std::int32_t count, std::int32_t figures, std::string& errmes) {
    return "  " + digits_of(count, errmes) + " results are judged accurate to " + digits_of(figures, errmes) +
           " figures.";
}

// Works in three stages: the code texts are filled, the lines are written (the code table straight
// to actun, the summary in mode actch with a copy gathered in kept), and the gathered lines are
// then stored under the variables or the data.
void kywexs(std::string_view actch, int actun, std::int32_t machf, bool wrcm, bool wrsum, std::int32_t mmres_arg,
            std::span<const std::int32_t> sum, std::span<const std::int32_t> minf, code_texts& code,
            std::int32_t mmfig_arg, std::span<const std::int32_t> npfig, bool writelevelsvaraccsum,
            std::span<const std::int32_t> lnpfig, bool formaccsumstrings, std::string_view formaccsumtype,
            std::string& errmes) {
    static const base::CallName name{kywexs_routine};
    const base::CallInfoScope scope(name);
    // Figure counts run from 0 to machf, so machf 6 needs 7 entries. A negative machf still asks
    // for one entry, while the loops over figures then do nothing.
    const auto figure_slots = static_cast<std::size_t>(machf < 0 ? 0 : machf) + 1;
    // Tested before anything is filled or written. lnpfig must be long enough even when the levels
    // lines are not requested.
    if (mmres_arg != mmres || mmfig_arg < machf || sum.size() < mmres || minf.size() < mmres ||
        npfig.size() < figure_slots || lnpfig.size() < figure_slots) {
        return detail::stop(kywexs_routine, errmes, "E-Dim error", base::prog_err_id);
    }
    // Done whatever the switches say, because the table and the summary read these texts and the
    // caller gets them back.
    for (std::size_t i = 0; i < mmres; ++i) code[i] = std::string(convergence_abbreviations[i]);

    if (wrcm) {
        write_report_line(actun, "", kywexs_routine, errmes);
        write_report_line(actun, "  CODE      MEANING", kywexs_routine, errmes);
        write_report_line(actun, "  -----------------", kywexs_routine, errmes);
        write_report_line(actun, "   ", kywexs_routine, errmes);
        // The table starts at code 3. Codes 1 and 2 get no line here, though the summary below
        // shows them when they were counted.
        for (int i = 3; i <= mmres; ++i) {
            write_report_line(actun, "   " + code[static_cast<std::size_t>(i - 1)] + "      " + convergence_meaning(i),
                              kywexs_routine, errmes);
        }
    }

    // Lines are gathered first because kyacsall is given their number before they are stored. The
    // kept copy is padded to mmsumwidth, the printed one is not.
    std::vector<std::string> kept;
    auto print = [&](const std::string& line) {
        base::zv_to_out_1(actch, actun, base::str(line));
        if (formaccsumstrings) kept.push_back(base::pad_to(line, memory::mmsumwidth));
    };
    if (wrsum) {
        const std::string heading = std::string(6, ' ') + " SUMMARY OF CONVERGENCE RESULTS" + std::string(17, ' ') +
                                    " Number   Min Figs Agree";
        // Does not go through print: the output carries a leading line-break marker that must not
        // get into the kept heading.
        base::zv_to_out_1(actch, actun, base::str("\\\\n" + heading));
        if (formaccsumstrings) kept.push_back(base::pad_to(heading, memory::mmsumwidth));
        print(std::string(6, ' ') + " " + std::string(30, '-') + std::string(17, ' ') + " " + std::string(6, '-') +
              "   " + std::string(14, '-'));
        for (int i = 1; i <= mmres; ++i) {
            const auto at = static_cast<std::size_t>(i - 1);
            if (sum[at] <= 0) continue;
            std::string line = "  " + code[at] + "  " + convergence_meaning(i) + base::format_int(sum[at], "I7");
            // Codes 5 and 6 show only their count, and the fewest-figures column stays empty for
            // them.
            if (i != 5 && i != 6) line += std::string(7, ' ') + base::format_int(minf[at], "I3");
            print(std::string(base::trim_right(line)));
        }
        print(" ");
        // Here the index is the figure count itself, not a code less 1. With machf 3 and npfig 0,
        // 3, 0, 12 two lines appear: 3 results to 1 figure and 12 results to 3 figures.
        for (std::int32_t j = 0; j <= machf; ++j) {
            const std::int32_t count = npfig[static_cast<std::size_t>(j)];
            if (count > 0) print(figures_sentence(count, j, errmes));
        }
    }
    // Printed even without the summary, so when lines are kept there is at least this one.
    print(" ");
    if (writelevelsvaraccsum) {
        // One output call holds several lines split by markers. The kept copy needs one entry per
        // line, hence three separate entries below, the last one blank.
        base::zv_to_out_1(actch, actun,
                          base::str(" Above is for linearised variables.\\\\n Below are for levels values of "
                                    "percent-change and change results.\\\\n"));
        if (formaccsumstrings) {
            kept.push_back(base::pad_to(" Above is for linearised variables.", memory::mmsumwidth));
            kept.push_back(
                base::pad_to(" Below are for levels values of percent-change and change results.", memory::mmsumwidth));
            kept.push_back(std::string(memory::mmsumwidth, ' '));
        }
        for (std::int32_t j = 0; j <= machf; ++j) {
            const std::int32_t count = lnpfig[static_cast<std::size_t>(j)];
            if (count > 0) print(figures_sentence(count, j, errmes));
        }
    }

    // The summary type is examined only when lines are kept, and an unknown one stops the run
    // after the summary has been printed.
    if (!formaccsumstrings) return;
    const std::string_view type = base::trim_right(formaccsumtype);
    const bool variables = type == "v" || type == "ov";
    const bool data = type == "d" || type == "od";
    if (!variables && !data) {
        return detail::stop(kywexs_routine, errmes, "E-Unexpected FormAccSumType:" + std::string(formaccsumtype),
                            base::user_err_id);
    }
    const int n = static_cast<int>(kept.size());
    auto& acc = memory::zvaccsum;
    memory::kyacsall(variables ? "v" : "d", n, errmes);
    auto& lines = variables ? acc.varaccsumstrings : acc.dataaccsumstrings;
    for (int i = 1; i <= n; ++i) lines(i) = kept[static_cast<std::size_t>(i - 1)];
    // The type was trimmed, so its length tells the kinds apart: "ov" and "od" give 'o', "v" and
    // "d" give '1'.
    const char kind = type.size() == 2 ? 'o' : '1';
    if (variables) {
        acc.numvarsumstrings = n;
        acc.varaccsumtype = kind;
        // An overall variables summary also calls kyacsall for the data side with zero lines; an
        // overall data summary leaves the variables side alone.
        if (kind == 'o') memory::kyacsall("d", 0, errmes);
    } else {
        acc.numdatasumstrings = n;
        acc.dataaccsumtype = kind;
    }
}

}  // namespace multistep
