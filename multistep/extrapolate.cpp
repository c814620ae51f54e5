// kypext: the end-of-subinterval result of one result kind. See
// extrapolate.h.
#include "multistep/extrapolate.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <span>

#include "base/callinfo.h"
#include "base/facts.h"
#include "base/termination.h"
#include "files/run_files.h"
#include "files/unit_runtime.h"
#include "headers/counted_records.h"
#include "memory/solution_arrays.h"

namespace multistep {

namespace {

constexpr std::string_view routine = "KYPEXT";
constexpr std::string_view filler = "    ";

void program_error(std::string& errmes, std::string text) {
    errmes = std::move(text);
    base::error_stop(routine, errmes, base::prog_err_id);
}

// The header record of one result on ENSUN: four blanks and the subtotal
// number.
void write_result_header(int ensun, std::int32_t subtotal, std::string& errmes) {
    std::array<std::byte, 8> payload{};
    std::memcpy(payload.data(), filler.data(), filler.size());
    std::memcpy(payload.data() + filler.size(), &subtotal, sizeof subtotal);
    const int status = headers::put_counted_record(ensun, payload);
    if (status != files::io_ok) {
        errmes = "E-Error writing the ENS work file";
        base::error_stop(routine, errmes, base::write_err_id, status, ensun);
    }
}

}  // namespace

void kypext(bool isextp, std::int32_t nmstsl, std::int32_t kmstsl, std::int32_t ksint, std::int32_t ksubto,
            bool cpsubtotapproxspecial, std::string& errmes) {
    static const base::CallName name{"KYPEXT"};
    base::CallInfoScope scope(name);
    int mmr = 0;
    base::zvbnf1("mmrlr", mmr, errmes);

    auto& jw = memory::jwinc5;
    // Extrapolation from two or three calculations (and the complementarity
    // subtotals that go with it) is refused by the run driver before any
    // calculation; reaching it here is a fault of the program.
    if (isextp || cpsubtotapproxspecial) {
        return program_error(errmes, "E-Extrapolation of multi-step results is not built yet");
    }
    // Only the single completed calculation gives a result here; any other
    // state would write a stale endsol to ENSUN.
    if (nmstsl != 1 || kmstsl != 2) {
        return program_error(errmes, "E-KYPEXT called with NMSTSL=" + std::to_string(nmstsl) +
                                         ", KMSTSL=" + std::to_string(kmstsl) + " without extrapolation");
    }
    // Without extrapolation a run has one subinterval: no earlier result to
    // combine with, which this form does not do.
    if (ksint != 1) {
        return program_error(errmes, "E-KYPEXT without extrapolation in subinterval " + std::to_string(ksint));
    }
    const int tbcol = jw.tbcol;
    if (ksubto < 1 || ksubto > jw.nsubto + 1 || tbcol < 0 || tbcol > jw.mbncol ||
        tbcol > jw.mstsol.extent(1) || ksubto > jw.mstsol.extent(2) || jw.mstsol.extent(3) < 1 ||
        jw.endsol.size() < tbcol) {
        return program_error(errmes, "E-KYPEXT result kind " + std::to_string(ksubto) + " or TBCOL " +
                                         std::to_string(tbcol) + " outside the solution arrays");
    }

    // The single calculation's solution is the result.
    for (int k = 1; k <= tbcol; ++k) jw.endsol(k) = jw.mstsol(k, ksubto, 1);

    if (files::kylg1.ensop) {
        const int ensun = files::kyun1.ensun;
        write_result_header(ensun, ksubto - 1, errmes);
        const std::span<const float> values(jw.endsol.values());
        headers::wr1r1b(ensun, static_cast<std::int32_t>(values.size()), values, 1, tbcol, mmr, filler, errmes);
    }
}

}  // namespace multistep
