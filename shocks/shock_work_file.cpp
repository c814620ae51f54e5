/*
 * Writes the shocks of a run to a unit as a sequence of named sections and reads one section of
 * shock values back. The writer puts the same values before and after the three component lists,
 * both times through one section writer, so the two copies start out identical. The reader
 * rewinds, searches for the section name and then reads the counted records, so it does not depend
 * on where the unit stands. Failures travel in errmes, which is tested between steps so that
 * nothing is written or read after a failed one.
 */
#include "shocks/shock_work_file.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "closure/closure_types.h"
#include "closure/component_list_files.h"
#include "files/closers.h"
#include "files/unit_runtime.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"

namespace shocks {

namespace {

constexpr std::string_view filler = "    ";

// The record that opens a section: its name and nothing else.
void write_section_name(int unit, std::string_view section, std::string& errmes) {
    const std::string name = base::pad_to(section, 4);
    const int status = headers::put_counted_record(unit, files::as_bytes(name));
    if (status != files::io_ok) {
        base::set_errmes(errmes, "E-Error writing header " + name + " on the shock work file");
        base::error_stop("KYSHK", errmes, base::write_err_id, status, unit);
    }
}

// All entries of a list column (none when it does not exist).
template <class Column>
std::span<const std::int32_t> entries(const Column& c) {
    return std::span<const std::int32_t>(c.values().data(), c.values().size());
}

}  // namespace

void write_swk_shock_section(int unit, std::string_view section, std::span<const float> values, std::string& errmes) {
    write_section_name(unit, section, errmes);
    if (closure::failed(errmes)) return;
    // The writer takes a one-based start and the array's dimension; an empty
    // array still gives one record (count 0).
    const float none = 0.0F;
    // An empty span has no element to pass on, so the dimension becomes 1 while the count given
    // below stays 0; the 0.0 is not among the values counted.
    const std::span<const float> arr = values.empty() ? std::span<const float>(&none, 1) : values;
    headers::wr1r1b(unit, static_cast<std::int32_t>(arr.size()), arr, 1, static_cast<std::int32_t>(values.size()),
                    swk_mmr, filler, errmes);
}

void write_swk(int unit, std::string& errmes) {
    auto& m1 = memory::jwinc1;
    auto& m5 = memory::jwinc5;
    // Only the first tshock elements hold shocks; the array may be larger, and its tail must not
    // reach the file.
    const std::span<const float> values(m5.shock.values().data(), static_cast<std::size_t>(m5.tshock));
    write_swk_shock_section(unit, swk_shock_section, values, errmes);
    if (closure::failed(errmes)) return;

    // The three lists in their sequential form, with header reads not echoed.
    {
        const base::header_echo_off quiet(errmes);
        if (closure::failed(errmes)) return;
        const int nvar = m1.numcvc;
        closure::wrptr(unit, closure::exogenous_header, "ha", "Exogenous components", nvar, entries(m1.excmp),
                       m5.texlst, entries(m5.exlst), errmes);
        if (closure::failed(errmes)) return;
        closure::wrptr(unit, closure::endogenous_header, "ha", "Endogenous components", nvar, entries(m1.endcmp),
                       m5.tndlst, entries(m5.endlst), errmes);
        if (closure::failed(errmes)) return;
        closure::wrptr(unit, closure::shocked_header, "ha", "Shocked components", nvar, entries(m1.shcomp),
                       m5.tshlst, entries(m5.shlst), errmes);
        if (closure::failed(errmes)) return;
    }
    write_swk_shock_section(unit, swk_shock_copy_section, values, errmes);
}

void read_swk_shocks(int unit, std::string_view section, std::span<float> values, std::string_view dimnam, int& n,
                     std::string& errmes) {
    // Cleared first, so a caller that sees a failure finds 0 here and not an old count.
    n = 0;
    files::zvrew(unit, errmes);
    if (closure::failed(errmes)) return;
    std::string tempch(section.size(), ' ');
    headers::posfil(unit, section, tempch, errmes);
    if (closure::failed(errmes)) return;
    std::string tfilpb(filler.size(), ' ');
    std::int32_t total = 0;
    float none = 0.0F;
    const std::span<float> arr = values.empty() ? std::span<float>(&none, 1) : values;
    // The dimension passed is the caller's own size, 0 for an empty span, and not the 1 of the
    // local element; a file with even one value is then too long.
    headers::r1r1bd(unit, static_cast<std::int32_t>(values.size()), dimnam, arr, 1, total, filler, tfilpb, errmes);
    if (closure::failed(errmes)) return;
    n = total;
}

}  // namespace shocks
