// The end-of-subinterval result of one result kind: extrapolation, the
// combination with the previous subinterval, the report and the ENSUN record
// pair. See extrapolate.h.
#include "multistep/extrapolate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "base/arith.h"
#include "base/callinfo.h"
#include "base/facts.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "headers/counted_records.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "multistep/extrapolate_value.h"
#include "multistep/multistep_support.h"
#include "multistep/xac_file.h"
#include "results/results_state.h"
#include "run_files/solution_method.h"

namespace multistep {

namespace {

using detail::at;
using detail::stop;

// Shared by the result headers and the value records. Its length also fixes where the numbers
// start in a header, so the writing and reading code must keep using the same text.
constexpr std::string_view filler = "    ";

// The header record of one result on ENSUN: four blanks and the subtotal
// number.
void write_result_header(int ensun, std::int32_t subtotal, std::string& errmes) {
    // Four bytes of filler and a four-byte integer fill the record exactly. The number is copied
    // as raw bytes, which needs no particular alignment in the buffer.
    std::array<std::byte, 8> payload{};
    std::memcpy(payload.data(), filler.data(), filler.size());
    std::memcpy(payload.data() + filler.size(), &subtotal, sizeof subtotal);
    const int status = headers::put_counted_record(ensun, payload);
    if (status != files::io_ok) {
        base::set_errmes(errmes, "E-Error writing the ENS work file");
        base::error_stop("KYPEXT", errmes, base::write_err_id, status, ensun);
    }
}

// The result of kind ksubto at the end of the previous subinterval from
// PNSUN: header (four blanks, subtotal number, subinterval number), then the
// values into endsol.
void read_previous_result(int pnsun, std::int32_t ksubto, std::int32_t ksint, std::int32_t tbcol,
                          std::span<float> endsol, std::string& errmes) {
    std::vector<std::byte> p;
    const int st = headers::get_counted_record(pnsun, p);
    // End of file is told apart from other read failures so that the run ends with its own error
    // id.
    if (st == files::io_end) {
        base::set_errmes(errmes, "E-End of file reading the PNS work file");
        base::error_stop("KYPEXT", errmes, base::end_in_read_err_id, st, pnsun);
        return;
    }
    if (st != files::io_ok) {
        base::set_errmes(errmes, "E-Error reading the PNS work file");
        base::error_stop("KYPEXT", errmes, base::read_err_id, st, pnsun);
        return;
    }
    // Both numbers start at -1, and a header of the wrong length leaves them so. Since ksubto is
    // at least 1, the subtotal test below then fails, and a malformed header is never taken for a
    // valid one.
    std::int32_t subtotal = -1;
    std::int32_t subinterval = -1;
    if (p.size() == filler.size() + 8) {
        std::memcpy(&subtotal, p.data() + filler.size(), 4);
        std::memcpy(&subinterval, p.data() + filler.size() + 4, 4);
    }
    // Results must be read back in the order they were written, one per call. A kind read out of
    // turn is caught here before its values reach endsol.
    if (subtotal != ksubto - 1) {
        stop("KYPEXT", errmes, "E-Unexepcted SubtNoRead (PNSUN)", base::prog_err_id);
        return;
    }
    // The values must belong to the end of the preceding subinterval. In the first subinterval
    // this means a header that carries 0.
    if (subinterval != ksint - 1) {
        stop("KYPEXT", errmes, "E-Unexpected SubIntRead (PNSUN)", base::prog_err_id);
        return;
    }
    std::string tfilpb(filler.size(), ' ');
    std::int32_t total = 0;
    headers::r1r1bd(pnsun, static_cast<std::int32_t>(endsol.size()), "MBNCOL", endsol, 1, total, filler, tfilpb,
                    errmes);
    // A result with fewer or more values than tbcol would leave endsol out of step with the
    // columns, so it ends the run.
    if (total != tbcol) stop("KYPEXT", errmes, "E-N1/TBCOL problem", base::prog_err_id);
}

}  // namespace

// The loop over the columns either computes a component directly or takes a value that was worked
// ahead. Both routes store in single precision and report overflow through the same check, in
// column order.
void kyrext(std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::int32_t tbcol,
            const memory::work_array<float, 3>& mstsol, std::int32_t nsubto, std::int32_t ksubto,
            const backsolved_list& list, std::span<float> extsol, std::string& errmes) {
    BRANTEL_CALLINFO("KYREXT");
    std::string line = "\\\\n (Extrapolating.)";
    if (nsubto > 0) {
        line = ksubto == 1 ? "\\\\n (Extrapolating - Cumulative results.)"
                           : "\\\\n (Extrapolating - Subtotal " + std::to_string(ksubto - 1) + ".)";
    }
    base::zv_to_out_1("t", 0, base::str(line));
    base::zvaprw("before calling subroutine KYREXT", " ", errmes);
    int total = 0;
    base::inttot(list.numbvc, list.bvcncp, total, errmes);
    if (total != tbcol) {
        stop("KYREXT", errmes, "E-TBCOL,BVCNCP problem", base::prog_err_id);
        return;
    }
    if (nmstsl != 2 && nmstsl != 3) {
        stop("KYREXT", errmes, "E-not implemented", base::user_err_id);
        return;
    }
    // These limits are settled before any work is handed out, because the group function below
    // copies whole runs of columns through a bare pointer.
    if (ksubto < 1 || ksubto > mstsol.extent(2) || mstsol.extent(3) < nmstsl || tbcol > mstsol.extent(1) ||
        static_cast<std::size_t>(tbcol) > extsol.size()) {
        stop("KYREXT", errmes, "E-KSUBTO or TBCOL outside the solution arrays", base::prog_err_id);
        return;
    }
    // Fatal results are collected rather than acted on at once, so every bad component is reported
    // before the run stops.
    bool anyfatal = false;
    // The check after component j of variable i.
    auto check = [&](int i, int j) {
        bool fatal = false;
        base::zvapsc(false, i, j, "while extrapolating multistep solutions", "  for", list.numbvc, list.bvcnam,
                     list.bvcnin, list.bvcstn, list.stelst, list.ssz, list.elad, list.stel, ",", false, fatal,
                     errmes);
        anyfatal = anyfatal || fatal;
    };
    // Component j of variable i in column k, by kyrex1, and its check.
    auto extrapolate = [&](int i, int j, int k) {
        const double s1 = mstsol(k, ksubto, 1);
        const double s2 = mstsol(k, ksubto, 2);
        const double s3 = nmstsl == 3 ? static_cast<double>(mstsol(k, ksubto, 3)) : 0.0;
        double result = 0.0;
        kyrex1(nmstsl, mstsl, s1, s2, s3, result, errmes);
        // The value is narrowed to single precision before the check, so an overflow caused by the
        // store itself is also caught.
        extsol[at(k)] = static_cast<float>(result);
        check(i, j);
    };

    // Worked ahead on the threads and taken in order (see values_in_order),
    // each component followed by its check.
    int machf = 0;
    base::zvbnf1("machf", machf, errmes);
    const values_ahead_setup ahead = values_ahead(nmstsl, 3, mstsl, memory::jwinc1.method, machf, memory::jwinc1.reqf);
    const std::size_t slots = values_ahead_slots(ahead.usable, tbcol);
    // These buffers are indexed by slot, not by column. They are declared before in_order because
    // its group function refers to them, and C++ destroys locals in reverse order, so they outlive
    // it.
    std::vector<double> ahead_values(slots);
    std::vector<std::int8_t> ahead_code(slots);
    std::vector<std::int8_t> ahead_figures(slots);
    values_in_order in_order(ahead.usable, tbcol, true, ahead_code, [&](const values_group& g) {
        // The group's three solutions as kyrex1 takes them.
        const auto size = g.code.size();
        // Room is made for three solutions whatever nmstsl is. With two calculations the last
        // third stays at zero, which matches the s3 = 0 of the direct route.
        std::vector<double> solutions(3 * size);
        for (int c = 1; c <= nmstsl; ++c) {
            // Columns of one kind and calculation are read as a contiguous run, so this relies on
            // the first index of mstsol running fastest. In a group of 4, the values of
            // calculation 2 start at position 4 of solutions.
            const float* plane = &mstsol(static_cast<int>(g.first), ksubto, c);
            std::copy_n(plane, size, solutions.begin() + static_cast<std::ptrdiff_t>((c - 1) * size));
        }
        // Results go only to the slots of this group, from g.slot on, so the group does not touch
        // the rest of the buffers.
        extrapolate_ahead(ahead, solutions, static_cast<std::int64_t>(size), 1, static_cast<std::int64_t>(size),
                          std::span(ahead_values).subspan(g.slot, size), g.code,
                          std::span(ahead_figures).subspan(g.slot, size));
    });
    // The variable and component of each column, in column order.
    int i = 1;
    // Starts at zero because the loop steps j before it looks at the variable.
    int j = 0;
    for (int k = 1; k <= tbcol; ++k) {
        ++j;
        // A loop rather than a single test, so that variables without components are skipped. With
        // counts 2, 0 and 3, column 3 first gives j = 3, moves to variable 2 with j = 1, and moves
        // on at once to variable 3 with j = 1.
        while (i <= list.numbvc && j > list.bvcncp[at(i)]) {
            ++i;
            j = 1;
        }
        // The first function computes the component directly; the second stores the value worked
        // ahead and returns true only when it has run the check itself.
        in_order.take(k, [&] { extrapolate(i, j, k); },
                      [&](std::size_t slot, std::int8_t) {
                          // A value beyond the 4-byte range overflows when it
                          // is stored, and its check reports that.
                          const float value = static_cast<float>(ahead_values[slot]);
                          extsol[at(k)] = value;
                          // A finite value needs no check here, which keeps the common case cheap.
                          if (!std::isinf(value)) return false;
                          check(i, j);
                          return true;
                      });
    }
    if (anyfatal) {
        stop("KYREXT", errmes, "E-Arithmetic problem encountered during routine KYREXT", base::user_err_id);
        return;
    }
    base::zvaprw("while extrapolating in subroutine KYREXT", " ", errmes);
}

void kycbs2(std::int32_t tbcol, std::span<float> endsol, std::span<const float> extsol,
            std::span<const float> pndsol, std::int32_t ksint, const backsolved_list& list, bool& scpvoc,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYCBS2");
    base::zvaprw("before combining subtotal solutions", " in subroutine KYCBS2", errmes);
    const auto n = static_cast<std::size_t>(tbcol);
    // pndsol is required only after the first subinterval, since the first one just copies extsol.
    if (tbcol < 0 || n > endsol.size() || n > extsol.size() || (ksint > 1 && n > pndsol.size())) {
        stop("KYCBS2", errmes, "E-TBCOL outside the solution arrays", base::prog_err_id);
        return;
    }
    if (ksint == 1) {
        for (std::size_t k = 0; k < n; ++k) endsol[k] = extsol[k];
    } else {
        bool anyfatal = false;
        // Runs through the columns across all variables and is not reset between them, while j
        // restarts with each variable.
        int k = 0;
        for (int i = 1; i <= list.numbvc; ++i) {
            const char type = list.bvctp[at(i)];
            if (type != 'p' && type != 'c' && type != 'n') {
                stop("KYCBS2", errmes, "E-Unexpected variable type", base::prog_err_id);
                return;
            }
            for (int j = 1; j <= list.bvcncp[at(i)]; ++j) {
                ++k;
                // Guards against component counts that add up to more than tbcol, before any of
                // the arrays is indexed.
                if (k > tbcol) {
                    stop("KYCBS2", errmes, "E-TBCOL outside the solution arrays", base::prog_err_id);
                    return;
                }
                // A reference, so until it is assigned it still holds the result at the end of the
                // previous subinterval.
                float& end = endsol[at(k)];
                const float e = extsol[at(k)];
                // The value of this subinterval replaces the earlier one, with nothing accumulated
                // and no check.
                if (type == 'n') {
                    end = e;
                    continue;
                }
                bool fatal = false;
                if (type == 'p') {
                    // Compounds the previous result with this subinterval's
                    // change (a subtotal's contribution grows with the
                    // cumulative result so far).
                    const double de = e;
                    // A cumulative change of 10 followed by 5 gives 5 + 10 + 10 * 5 / 100 = 15.5.
                    // For a subtotal standing at 4 with a cumulative 10, a change of 2 gives 2 + 4
                    // + 10 * 2 / 100 = 6.2.
                    end = static_cast<float>(de + static_cast<double>(end) + static_cast<double>(pndsol[at(k)]) * de / 100.0);
                    base::zvapsc(false, i, j, "while combining multistep solutions", " for", list.numbvc,
                                 list.bvcnam, list.bvcnin, list.bvcstn, list.stelst, list.ssz, list.elad, list.stel,
                                 ",", false, fatal, errmes);
                    // A change of -100 percent takes the level to zero, and anything below makes
                    // it change sign. The flag is only ever raised here, so one such component
                    // marks the whole run.
                    if (end <= -100.0F && !scpvoc) scpvoc = true;
                } else {
                    end = end + e;
                    base::zvapsc(false, i, j, "while combining multistep solutions", "  for", list.numbvc,
                                 list.bvcnam, list.bvcnin, list.bvcstn, list.stelst, list.ssz, list.elad, list.stel,
                                 ",", false, fatal, errmes);
                }
                anyfatal = anyfatal || fatal;
            }
        }
        // As in kyrext, the stop waits until all components have been combined and reported.
        if (anyfatal) {
            stop("KYCBS2", errmes, "E-Arithmetic problem encountered during routine KYCBS2", base::user_err_id);
            return;
        }
    }
    base::zvaprw("while combining solutions in subroutine KYCBS2", " ", errmes);
}

void kypext(bool isextp, std::int32_t nmstsl, std::int32_t kmstsl, std::int32_t ksint, std::int32_t nsint,
            std::int32_t ksubto, bool cpsubtotapproxspecial, bool& scpvoc, code_counts& vsum, figure_counts& vnpfig,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYPEXT");
    int mmr = 0;
    base::zvbnf1("mmrlr", mmr, errmes);

    auto& jw = memory::jwinc5;
    auto& lg = files::kylg1;
    const auto& un = files::kyun1;
    const int tbcol = jw.tbcol;
    // The shapes are checked once for all the paths below. pndsol is included only for the two
    // that combine with an earlier result.
    if (ksubto < 1 || ksubto > jw.nsubto + 1 || tbcol < 0 || tbcol > jw.mbncol || tbcol > jw.mstsol.extent(1) ||
        ksubto > jw.mstsol.extent(2) || jw.mstsol.extent(3) < 1 || jw.endsol.size() < tbcol ||
        ((isextp || cpsubtotapproxspecial) && jw.pndsol.size() < tbcol)) {
        stop("KYPEXT", errmes,
             "E-KYPEXT result kind " + std::to_string(ksubto) + " or TBCOL " + std::to_string(tbcol) +
                 " outside the solution arrays",
             base::prog_err_id);
        return;
    }
    const std::span<float> endsol = jw.endsol.values();
    const std::span<float> pndsol = jw.pndsol.values();
    const auto n = static_cast<std::size_t>(tbcol);

    // The order inside this branch matters: this subinterval's result goes into extsol, the
    // previous one is put in endsol, and only then does kycbs2 overwrite endsol with the
    // combination.
    if (isextp || cpsubtotapproxspecial) {
        const backsolved_list list = current_backsolved_list();
        std::vector<float> extsol(static_cast<std::size_t>(std::max(jw.mbncol, 1)), 0.0F);
        // In the special run only the subtotals skip the extrapolation; its cumulative result,
        // kind 1, still goes through kyrext.
        if (cpsubtotapproxspecial && ksubto != 1) {
            for (int k = 1; k <= tbcol; ++k) extsol[at(k)] = jw.mstsol(k, ksubto, 1);
        } else {
            kyrext(nmstsl, jw.mstsl, tbcol, jw.mstsol, jw.nsubto, ksubto, list, extsol, errmes);
        }
        // The result at the end of the previous subinterval.
        if (lg.pnsop) {
            // The file is read in every subinterval, the first included, although kycbs2 does not
            // use the previous result there. This keeps the file position in step with the result
            // kinds.
            read_previous_result(un.pnsun, ksubto, ksint, tbcol, endsol, errmes);
        } else {
            // The copy must be taken before kycbs2 runs, because that routine changes endsol in
            // place while it still needs the earlier values as the base for percentage changes.
            std::copy_n(endsol.begin(), n, pndsol.begin());
        }
        kycbs2(tbcol, endsol, extsol, pndsol, ksint, list, scpvoc, errmes);
        if (cpsubtotapproxspecial && ksubto > 1) {
            // The combined subtotal replaces the solution of calculation 1, so later readers of
            // mstsol find the value at the end of the subinterval instead of the contribution of
            // this one.
            for (int k = 1; k <= tbcol; ++k) jw.mstsol(k, ksubto, 1) = endsol[at(k)];
            if (!lg.ensop) {
                stop("KYPEXT", errmes, "E-Expect ENSOP true", base::prog_err_id);
                return;
            }
            // Kind 2 is the first to arrive when subtotals precede the cumulative result. The
            // rewind comes before its record pair is written below; on a later kind it would put
            // that pair over the earlier ones.
            if (ksubto == 2) files::zvrew(un.ensun, errmes);
        } else {
            // The retained list used for the report comes from this work file, so its absence is
            // stopped before the read.
            if (!results::results_state.iscndwkfil) {
                stop("KYPEXT", errmes, "E-Expect ISCNDWKFIL to be true", base::prog_err_id);
                return;
            }
            // With one calculation there is no report, and no list is read.
            xac_retained_list retained;
            // One zero per backsolved variable, so kyexsl gets a table of full length even when no
            // list is read.
            retained.slxcmp.assign(static_cast<std::size_t>(std::max(memory::jwinc1.numbvc, 0)), 0);
            if (nmstsl > 1) retained = read_xac_retained("KYPEXT", "E-FoudnTSXLSTValue problem", errmes);
            kyexsl(un.slxun, lg.slxop, extsol, retained.slxcmp, static_cast<std::int32_t>(retained.slxlst.size()),
                   retained.slxlst, ksint, nsint, ksubto, run_files::accuracy.autacc, vsum, vnpfig, errmes);
            lg.kpslx = lg.slxop;
        }
    } else if (nmstsl == 1 && kmstsl == 2) {
        // The single calculation is complete: its solution is the result.
        for (int k = 1; k <= tbcol; ++k) endsol[at(k)] = jw.mstsol(k, ksubto, 1);
    } else {
        // Any other state would write a stale endsol to ENSUN.
        stop("KYPEXT", errmes,
             "E-KYPEXT called with NMSTSL=" + std::to_string(nmstsl) + ", KMSTSL=" + std::to_string(kmstsl) +
                 " without extrapolation",
             base::prog_err_id);
        return;
    }

    // Both ways of reaching a result meet here, so each kind leaves one header followed by its
    // values. The header number is ksubto - 1, which gives 0 for the cumulative result and 1 for
    // the first subtotal.
    if (lg.ensop) {
        write_result_header(un.ensun, ksubto - 1, errmes);
        headers::wr1r1b(un.ensun, static_cast<std::int32_t>(endsol.size()), endsol, 1, tbcol, mmr, filler, errmes);
    }
}

}  // namespace multistep
