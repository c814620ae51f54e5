// kyresl: a servant's closure and shocks from its master's file. See
// servant_shocks.h.
#include "shocks/servant_shocks.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "closure/component_list_files.h"
#include "files/unit_runtime.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "shocks/shock_work_file.h"

namespace shocks {

namespace {

constexpr std::string_view servant_shocks_routine = "KYRESL";

// A failed call leaves errmes starting with "E". An empty errmes counts as success, and that test
// must come first because front() needs a character.
bool servant_shocks_failed(const std::string& errmes) { return !errmes.empty() && errmes.front() == 'E'; }

// Falls back to the unit number, such as "(unit 12)", when the inquiry fails or the unit is not
// open or has no name, so a message can still say which file it means.
std::string servant_shocks_file_name(int unit) {
    files::unit_inquiry info;
    if (files::inquire_unit(unit, info) != files::io_ok || !info.opened || !info.named) {
        return "(unit " + std::to_string(unit) + ")";
    }
    return info.name;
}

// The file holds something else than its writer puts there: said with the
// file's name, and the run ends as a user error.
void servant_shocks_refuse(int unit, const std::string& detail, std::string_view text, std::string& errmes) {
    base::zv_to_out_n("t", 0, " Servant closure-and-shock file '", servant_shocks_file_name(unit), "': ", detail,
                      ".");
    base::set_errmes(errmes, text);
    base::error_stop(servant_shocks_routine, errmes, base::user_err_id);
}

template <class T>
std::span<T> servant_shocks_all(model_tables::column<T>& c) {
    return std::span<T>(c.values().data(), c.values().size());
}

}  // namespace

void kyresl(int swkun, float& uma28, std::string& errmes) {
    BRANTEL_CALLINFO("KYRESL");
    auto& m1 = memory::jwinc1;
    auto& m5 = memory::jwinc5;
    base::zv_to_out_1("t", 0, " [Reading closure and shock information.]");
    const base::header_echo_off quiet(errmes);
    if (servant_shocks_failed(errmes)) return;

    // The three lists, each tested against the variables' sizes.
    const int nvar = m1.numcvc;
    const std::span<const int> vectle(m1.cvcncp.values().data(), m1.cvcncp.values().size());
    // The smaller of mmlist and the list's real size, never below 0, bounds what may be written:
    // mmlist 500 with a list of 300 entries gives a span of 300.
    const auto list_capacity = [](model_tables::column<std::int32_t>& list) {
        return servant_shocks_all(list).first(
            static_cast<std::size_t>(std::clamp(m5.mmlist, 0, list.size())));
    };
    closure::rptrd(swkun, closure::exogenous_header, true, "ha", nvar, vectle, servant_shocks_all(m1.excmp),
                   m5.texlst, "MMLIST", list_capacity(m5.exlst), errmes);
    if (servant_shocks_failed(errmes)) return;
    closure::rptrd(swkun, closure::endogenous_header, true, "ha", nvar, vectle, servant_shocks_all(m1.endcmp),
                   m5.tndlst, "MMLIST", list_capacity(m5.endlst), errmes);
    if (servant_shocks_failed(errmes)) return;
    // The rest of the function depends on this list: its counts in shcomp are added up below and
    // fix how many shock values the file must hold.
    closure::rptrd(swkun, closure::shocked_header, true, "ha", nvar, vectle, servant_shocks_all(m1.shcomp),
                   m5.tshlst, "MMLIST", list_capacity(m5.shlst), errmes);
    if (servant_shocks_failed(errmes)) return;

    // One shock value for each shocked component.
    std::int64_t tshock = 0;
    // The sum is taken in 64 bits and compared with the capacity before it is narrowed to int, so
    // large counts cannot wrap to a small total that would pass the test.
    for (int i = 1; i <= nvar; ++i) tshock += m1.shcomp(i);
    const int mmshk = std::clamp(m5.mmshk, 0, m5.shock.size());
    if (tshock > mmshk) {
        servant_shocks_refuse(swkun,
                              std::to_string(tshock) + " shocked components, more than MMSHK=" +
                                  std::to_string(mmshk),
                              "E-N1/TSHOCK problem", errmes);
        return;
    }
    m5.tshock = static_cast<int>(tshock);
    int n = 0;
    // n comes back as the number of values read. It must equal the total of shcomp, because a
    // value belongs to its component by position alone.
    read_swk_shocks(swkun, swk_shock_section, servant_shocks_all(m5.shock).first(static_cast<std::size_t>(mmshk)),
                    "MMSHK", n, errmes);
    if (servant_shocks_failed(errmes)) return;
    if (n != m5.tshock) {
        servant_shocks_refuse(swkun,
                              std::to_string(n) + " shock values for " + std::to_string(m5.tshock) +
                                  " shocked components",
                              "E-N1/TSHOCK problem", errmes);
        return;
    }

    // The pivoting threshold of the master's sparse LU routines.
    std::string tempch(4, ' ');
    headers::posfil(swkun, "UVAL", tempch, errmes);
    if (servant_shocks_failed(errmes)) return;
    float u = 0.0F;
    std::int32_t total = 0;
    std::string tfilpb(4, ' ');
    // The value goes into a one-element span over the local u, and total is tested afterwards
    // because a record of another length would not be a single threshold.
    headers::r1r1bd(swkun, 1, "UVAL", std::span<float>(&u, 1), 1, total, "    ", tfilpb, errmes);
    if (servant_shocks_failed(errmes)) return;
    if (total != 1) {
        servant_shocks_refuse(swkun, "record UVAL holds " + std::to_string(total) + " values, not 1",
                              "E-Damaged servant closure-and-shock file", errmes);
        return;
    }
    // Assigned only after the last test, so the caller's value is untouched on every earlier
    // return.
    uma28 = u;
}

}  // namespace shocks
