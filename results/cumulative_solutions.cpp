/*
 * Writes the solutions of a simulation onto the Solution file in one pass: the subtotals first,
 * then the results of single multi-step calculations, and the cumulative solution last. kycmst
 * reads each result vector, cuts it down to the cumulatively retained components and pairs it with
 * a description and a list of components. Solutions are either written at once in the "4b" form or
 * gathered into numbered groups of headers, with the descriptions and list lengths following at
 * the end. The ENS and subtotal work files are read in step with the loop, so solutions must be
 * handled in rising number. Failures travel in errmes, which is tested after the calls that can
 * set it.
 */
#include "results/cumulative_solutions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/debug_switches.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/str.h"
#include "base/termination.h"
#include "equations/header_forms.h"
#include "files/closers.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/counted_records.h"
#include "input/component_lists.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "memory/solution_work_files.h"
#include "model_tables/coefficient_tables.h"
#include "results/cnd_work_file.h"
#include "results/results_support.h"
#include "shocks/subtotals.h"

namespace results {

namespace {

namespace hf = equations::header_forms;

constexpr std::string_view routine = "KYCMST";
constexpr std::string_view filler = "    ";
constexpr int lldesc = 77;
constexpr int lllname = 70;
constexpr std::string_view nl = "\\\\n";

// Turns a component or calculation number counted from 1 into a vector index. k must be at least
// 1, since 0 would wrap round to a huge index.
std::size_t at(int k) { return static_cast<std::size_t>(k - 1); }

// The ENS record of subtotal m (four blanks and its number), then its result
// over the tbcol components of the bvc variables.
void read_end_solution(int ensun, int m, std::span<float> values, std::string& errmes) {
    // The file is read strictly forwards, one call for each subtotal, so the caller must rewind it
    // first and then ask for m = 1, 2, 3 and so on.
    std::vector<std::byte> p;
    const int st = headers::get_counted_record(ensun, p);
    if (st == files::io_end) {
        stop(routine, errmes, "E-End of file reading the ENS work file", base::end_in_read_err_id, st, ensun);
        return;
    }
    if (st != files::io_ok || p.size() < filler.size() + 4) {
        stop(routine, errmes, "E-Error reading the ENS work file", base::read_err_id, st, ensun);
        return;
    }
    // The number sits behind the four blanks; memcpy takes it out of the byte buffer without
    // relying on alignment.
    std::int32_t number = 0;
    std::memcpy(&number, p.data() + filler.size(), 4);
    // A different number means that the file and the caller's loop are out of step, and the values
    // that follow would go under the wrong subtotal.
    if (number != m) {
        stop(routine, errmes, "E-Unexepcted SubtNoRead (ENSUN)", base::prog_err_id);
        return;
    }
    std::string tfilpb(filler.size(), ' ');
    std::int32_t total = 0;
    headers::r1r1bd(ensun, static_cast<std::int32_t>(values.size()), "MBNCOL", values, 1, total, filler, tfilpb,
                    errmes);
    if (failed(errmes)) return;
    if (total != memory::jwinc5.tbcol) stop(routine, errmes, "E-TBCOL problem after R1R1BD", base::prog_err_id);
}

// One group's buffers.
struct group_buffers {
    // Each solution appends its numbvc counts, its list and its R values, so comp and sol are
    // matrices stored column by column with one column for each solution.
    std::vector<int> comp;    // numbvc x n
    std::vector<int> list;    // the lists one after another
    std::vector<float> sol;   // R x n
    int n = 0;
};

}  // namespace

// With 2 subtotals and 3 multi-step calculations, 'n' gives 2, 'l' gives 2 + 1 = 3 and 'a' gives 2
// + 3 = 5. The 0 after a bad letter is no valid answer, so the caller must look at errmes.
int solutions_besides_cumulative(char ssl, int nsubto, int nmstsl, std::string& errmes) {
    switch (ssl) {
        case 'n':
            return nsubto;
        case 'l':
            return nsubto + 1;
        case 'a':
            return nsubto + nmstsl;
        default:
            stop(routine, errmes, "E-Unexpected SSL: " + std::string(1, ssl), base::prog_err_id);
            return 0;
    }
}

int solutions_per_group(int n, bool debug172) {
    // The smallest size that keeps the group number within three digits: n = 999 gives 1, n = 1000
    // gives 2 and so 500 groups, and n = 1999 gives 3. The debug switch raises a size of 1 to 2,
    // which lets a small run go through the code for groups of several solutions.
    const int p = n >= 1 ? (n - 1) / 999 + 1 : 1;
    return (debug172 && p == 1) ? 2 : p;
}

std::string group_digits(int g, std::string& errmes) {
    // The range keeps the subtraction below from going negative: 7 becomes "007", while a
    // four-digit number would ask for a huge string.
    if (g < 1 || g > 999) {
        stop(routine, errmes, "E-Group number outside 1 to 999", base::int_write_err_id);
        return "000";
    }
    std::string digits = std::to_string(g);
    return std::string(3 - digits.size(), '0') + digits;
}

std::string group_part_name(int first, int last) {
    const std::string text = first == last ? "for subtotal number " + std::to_string(first)
                                           : "for subtotal numbers " + std::to_string(first) + " to " +
                                                 std::to_string(last);
    // A group with solutions 3 and 4 gives "for subtotal numbers 3 to 4"; a group of one uses the
    // singular text.
    return padded(text, lllname);
}

void kycmst(int slnun, char ssl, int numbvc, std::span<const int> bvcncp, int /*cap4b*/, int numcvc, int& tcndr,
            bool sbtop, int sbtun, bool ensop, int ensun, std::span<const int> shcomp, std::string& errmes) {
    // Needs slnun placed where the new headers are to go. The return on an error leaves what has
    // been written so far on the file, and tcndr changes only once the retained components have
    // been counted.
    BRANTEL_CALLINFO("KYCMST");
    const auto& j5 = memory::jwinc5;
    const auto& vc = model_tables::vc;
    // How many solutions go with the cumulative one.
    const int nsubto = j5.nsubto;
    const int n_total = solutions_besides_cumulative(ssl, nsubto, j5.nmstsl, errmes);
    if (failed(errmes)) return;
    // Subtotals need the ENS work file open.
    if (nsubto >= 1) {
        if (!ensop) {
            stop(routine, errmes, "E-Expect ENSOP to be true", base::prog_err_id);
            return;
        }
        // Rewound here because the loop expects subtotal 1 to be the first record it meets.
        files::zvrew(ensun, errmes);
        if (failed(errmes)) return;
    }
    const bool four_b = base::trim_right(base::zvbas1_variables.programslfilewritetype) == "4b";
    // Solutions per group of headers.
    const int p_size = four_b ? 1 : solutions_per_group(n_total, base::kydebg.on(172));
    const int tbcol = j5.tbcol;

    // The cumulatively-retained list.
    const std::span<const int> vectle = bvcncp.first(static_cast<std::size_t>(numbvc));
    const component_list cnd = read_cnd_list(memory::kymemwf.cndwkfil, "CMND", vectle, j5.mmlist, errmes);
    if (failed(errmes)) return;
    // The list just read must have the length that the rest of the run has recorded; otherwise the
    // marks would be set from a wrong list.
    if (cnd.total != j5.tcnlst) {
        stop(routine, errmes, "TCNLST problem", base::prog_err_id);
        return;
    }

    // The marks of the retained components.
    std::vector<char> marks(static_cast<std::size_t>(std::max(tbcol, 1)), '0');
    std::vector<int> cndlst = cnd.list;
    // An empty list gets one placeholder entry so that the call below has an element to point at;
    // the counts still say that nothing is listed.
    if (cndlst.empty()) cndlst.push_back(0);
    input::ssltc('1', '0', cnd.counts, cndlst, vectle, tbcol, numbvc, 1, marks, errmes);
    if (failed(errmes)) return;
    // Counts only the first tbcol marks, because the vector holds one spare element when tbcol is
    // 0. This number is R, the row count of all the results written below.
    const int r_count = static_cast<int>(std::count(marks.begin(), marks.begin() + tbcol, '1'));
    tcndr = r_count;
    const auto r_size = static_cast<std::size_t>(r_count);

    // The "4b" form: counted vectors, each record led by four blanks.
    const auto two_ints = [&](std::int32_t a, std::int32_t b) {
        const std::array<std::int32_t, 2> v{a, b};
        put_filled_record(routine, slnun, std::as_bytes(std::span<const std::int32_t>(v)), errmes);
    };
    if (four_b && n_total >= 1) {
        hf::write_name_record(routine, slnun, "STLS", errmes);
        put_filled_value(routine, slnun, static_cast<std::int32_t>(n_total), errmes);
        put_filled_value(routine, slnun, static_cast<std::int32_t>(r_count), errmes);
        if (failed(errmes)) return;
    }

    // Sized for the larger of the two column lengths because the reading routines are given the
    // whole buffer, not just its first tbcol values.
    std::vector<float> solution(static_cast<std::size_t>(std::max({tbcol, j5.mbncol, 1})), 0.0F);
    std::vector<std::string> descriptions;
    std::vector<int> list_lengths;
    std::vector<int> counts(static_cast<std::size_t>(std::max(numcvc, 1)), 0);
    std::vector<int> sbtlist(static_cast<std::size_t>(std::max(j5.mmlist, 1)), 0);
    bool sbt_rewound = false;
    group_buffers group;
    int first_in_group = 1;

    const auto write_group = [&](int last) {
        // With two solutions to a group and five in all, the groups start at 1, 3 and 5, and (5 -
        // 1) / 2 + 1 gives group 003, which holds a single solution.
        std::string digits = group_digits((first_in_group - 1) / p_size + 1, errmes);
        if (failed(errmes)) return;
        const std::string part = group_part_name(first_in_group, last);
        // These two headers describe all the groups, so they go out once, ahead of the first.
        if (first_in_group == 1) {
            const std::vector<int> ns1a{p_size};
            headers::putiv(slnun, "NS1A", ns1a, 1, 1, 1, 1,
                           "Number of subtotals in all dddS arrays (may be fewer in the last one)", errmes);
            const std::vector<int> stls{n_total, r_count};
            headers::putiv(slnun, "STLS", stls, 2, 1, 2, 1,
                           "Number of subtotals and total number of cum-retained endog components", errmes);
        }
        headers::putim(slnun, digits + "C", group.comp, numbvc, group.n, numbvc, group.n,
                       padded("COMP arrays " + part, lllname), errmes);
        std::vector<int> list = group.list;
        const int l_size = static_cast<int>(list.size());
        // The placeholder makes the array one long while l_size, taken before it, still gives a
        // used length of 0. The results below are treated in the same way.
        if (list.empty()) list.push_back(0);
        headers::putiv(slnun, digits + "L", list, static_cast<int>(list.size()), 1, l_size, 1,
                       padded("LIST arrays " + part, lllname), errmes);
        std::vector<float> sol = group.sol;
        if (sol.empty()) sol.push_back(0.0F);
        headers::putrm(slnun, digits + "S", sol, std::max(r_count, 1), group.n, r_count, group.n,
                       padded("Results " + std::string(base::trim_right(part)) + " (cum-retained endog comps only)",
                              lllname),
                       errmes);
        group = group_buffers{};
    };

    // With 2 subtotals, 3 calculations and letter 'a', passes 1 and 2 are subtotals, 3 to 5 are
    // calculations 1 to 3, and 6 is the cumulative solution. With 'l' the single pass after the
    // subtotals takes the last calculation.
    for (int m = 1; m <= n_total + 1; ++m) {
        // The result vector.
        std::string description;
        std::span<const int> list_counts;
        std::span<const int> list_entries;
        int t_length = 0;
        if (m <= nsubto) {
            read_end_solution(ensun, m, solution, errmes);
            if (failed(errmes)) return;
        } else if (m <= n_total) {
            // Column 1 of calculation c, from memory or from the MSTSOL
            // work file where the run keeps the multi-step solutions.
            const int c = ssl == 'a' ? m - nsubto : j5.nmstsl;
            memory::readpartmstsol(1, c, static_cast<std::int32_t>(solution.size()), solution, errmes);
            if (failed(errmes)) return;
        } else {
            for (int k = 1; k <= tbcol; ++k) solution[at(k)] = j5.endsol(k);
        }
        // The retained values.
        std::vector<float> retained;
        retained.reserve(r_size);
        // Rising k keeps the retained values in the same component order for every solution, which
        // lets one set of retained lists describe them all.
        for (int k = 1; k <= tbcol; ++k) {
            if (marks[at(k)] == '1') retained.push_back(solution[at(k)]);
        }
        base::tsteqi(static_cast<int>(retained.size()), r_count, "E 1 110", errmes);
        if (failed(errmes)) return;

        if (m == n_total + 1 && four_b) {
            hf::write_name_record(routine, slnun, "CUMS", errmes);
            put_filled_value(routine, slnun, static_cast<std::int32_t>(r_count), errmes);
            two_ints(0, 0);
            put_counted_reals(slnun, retained, errmes);
            if (failed(errmes)) return;
            base::zv_to_out_1("t", 0, base::str(std::string(nl) + " (Final cumulative solution written to Solution file.)"));
            break;
        }
        if (m == n_total + 1) {
            if (retained.empty()) retained.push_back(0.0F);
            headers::putrm(slnun, "CUMS", retained, std::max(r_count, 1), 1, r_count, 1,
                           "Cumulative solution (cum-retained endogenous components only)", errmes);
            if (failed(errmes)) return;
            base::zv_to_out_1("t", 0, base::str(std::string(nl) + " (Final cumulative solution written to Solution file.)"));
            break;
        }

        // The list and description.
        if (m <= nsubto) {
            if (!sbtop) {
                stop(routine, errmes, "E - Subtotal unit not open", base::prog_err_id);
                return;
            }
            // Only the first subtotal rewinds the file; the later ones read on from where the last
            // one ended.
            if (!sbt_rewound) {
                files::zvrew(sbtun, errmes);
                if (failed(errmes)) return;
                sbt_rewound = true;
            }
            shocks::read_subtotal(sbtun, m, description, std::span<int>(counts).first(static_cast<std::size_t>(numcvc)),
                                  sbtlist, t_length, errmes, "E 2 450");
            if (failed(errmes)) return;
            list_counts = std::span<const int>(counts).first(static_cast<std::size_t>(numcvc));
            list_entries = std::span<const int>(sbtlist).first(static_cast<std::size_t>(t_length));
        } else {
            const int c = ssl == 'a' ? m - nsubto : j5.nmstsl;
            description = padded("Results from the " + std::to_string(j5.mstsl[at(c)]) + "-step solution", lldesc);
            // All the multi-step calculations share one list, that of the shocked components, so
            // just the description tells them apart.
            list_counts = shcomp.first(static_cast<std::size_t>(numcvc));
            t_length = j5.tshlst;
            list_entries = std::span<const int>(j5.shlst.values()).first(static_cast<std::size_t>(t_length));
        }
        // Counts in VARS order.
        std::vector<int> bvc_counts(static_cast<std::size_t>(numbvc), 0);
        // The counts cover the condensed variables only, and a backsolved one has to be given 0 in
        // its place. Statuses c, b, c with counts 4 and 2 become 4, 0, 2. Without this step the
        // counts after the first backsolved variable would belong to the wrong variables.
        if (numcvc < numbvc) {
            int kc = 0, kb = 0;
            for (int v = 1; v <= vc.numvc && kb < numbvc; ++v) {
                const char s = vc.vcstat(v);
                if (s == 'c') {
                    bvc_counts[static_cast<std::size_t>(kb++)] = list_counts[static_cast<std::size_t>(kc++)];
                } else if (s == 'b') {
                    bvc_counts[static_cast<std::size_t>(kb++)] = 0;
                }
            }
        } else {
            std::copy(list_counts.begin(), list_counts.end(), bvc_counts.begin());
        }
        if (four_b) {
            // In this form each solution goes out complete, led by its number, and the continue
            // below skips the grouping. The cumulative one carries 0 as its number.
            two_ints(0, m);
            const std::string desc = padded(description, lldesc);
            put_filled_record(routine, slnun, std::as_bytes(std::span<const char>(desc.data(), desc.size())), errmes);
            put_counted_ints(slnun, bvc_counts, errmes);
            put_counted_ints(slnun, list_entries, errmes);
            put_counted_reals(slnun, retained, errmes);
            if (failed(errmes)) return;
            base::zv_to_out_1("t", 0, base::str(std::string(nl) + " Subtotal " + std::to_string(m) + " written to Solution file."));
            continue;
        }
        // Kept with the group.
        group.comp.insert(group.comp.end(), bvc_counts.begin(), bvc_counts.end());
        group.list.insert(group.list.end(), list_entries.begin(), list_entries.end());
        group.sol.insert(group.sol.end(), retained.begin(), retained.end());
        ++group.n;
        descriptions.push_back(padded(description, lldesc));
        list_lengths.push_back(t_length);
        // 11-12.
        if (group.n == p_size || m == n_total) {
            // Reached when the group is full or the last solution is in, so the final group may
            // hold fewer than p_size.
            write_group(m);
            if (failed(errmes)) return;
            first_in_group = m + 1;
        }
        base::zv_to_out_1("t", 0, base::str(std::string(nl) + " Subtotal " + std::to_string(m) + " written to Solution file."));
    }

    // Closing.
    if (four_b) return;
    if (n_total >= 1) {
        std::string chars;
        // The text is later cut into pieces of lldesc characters, which works because each
        // description was padded to that length when it was stored.
        for (const std::string& d : descriptions) chars += d;
        headers::putcv(slnun, "STDS", headers::fixed_strings{std::span<char>(chars.data(), chars.size()), lldesc},
                       n_total, 1, n_total, lldesc, "Subtotal Descriptions", errmes);
    }
    // With a single solution the length of its 001L header is already the list length. With more
    // in a group, these lengths are what divides the joined lists.
    if (n_total >= 2) {
        headers::putiv(slnun, "STNL", list_lengths, n_total, 1, n_total, 1, "Number in LIST arrays for all subtotals",
                       errmes);
    }
}

}  // namespace results
