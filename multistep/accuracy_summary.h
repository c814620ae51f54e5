// kywexs: what the accuracy counts of one set of extrapolated results add up
// to. It fills the code abbreviations, writes on request the table of code
// meanings to the extrapolation accuracy (XAC) file, prints the convergence
// summary (one line per code found, then the figures of agreement, then on
// request the figures of the levels values) and on request keeps the printed
// lines in memory::zvaccsum so that they can be printed again at the end of
// the run.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "multistep/extrapolate_value.h"

namespace multistep {

// The abbreviations of codes 1 .. 18 as kywexs fills them (element code - 1).
using code_texts = std::array<std::string, mmres>;

// Writes one line of the extrapolation accuracy (XAC) file on unit; a write
// error stops the run under the name routine (write error, with status and
// unit).
void write_report_line(int unit, std::string_view line, std::string_view routine, std::string& errmes);

// "  <count> results are judged accurate to <figures> figures." (numbers as
// digits without blanks), the figure lines of the summaries.
std::string figures_sentence(std::int32_t count, std::int32_t figures, std::string& errmes);

// actch/actun: output mode ("t" or "b") and unit of the summary lines; actun is
// also the unit of the code table. sum, minf: results and fewest figures per
// code (mmres = 18 entries, element code - 1). npfig, lnpfig: results per
// number of figures and of levels figures, entries 0 .. mmfig (element j is
// figure count j); mmfig must be at least machf. formaccsumtype "v" / "d"
// (summary of a single-subinterval run) or "ov" / "od" (overall summary over
// subintervals) says where the kept lines go. Stops: "E-Dim error" (program
// error), an unknown summary type (user error), a write error in the code
// table (write error).
void kywexs(std::string_view actch, int actun, std::int32_t machf, bool wrcm, bool wrsum, std::int32_t mmres_arg,
            std::span<const std::int32_t> sum, std::span<const std::int32_t> minf, code_texts& code,
            std::int32_t mmfig_arg, std::span<const std::int32_t> npfig, bool writelevelsvaraccsum,
            std::span<const std::int32_t> lnpfig, bool formaccsumstrings, std::string_view formaccsumtype,
            std::string& errmes);

}  // namespace multistep
