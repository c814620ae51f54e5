// kywavc. See avc_file.h.
#include "results/avc_file.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "base/arith.h"
#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "data/header_labels.h"
#include "files/closers.h"
#include "files/file_reports.h"
#include "files/file_text.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/classic_headers.h"
#include "headers/labelled_arrays.h"
#include "memory/work_array.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/table_group.h"
#include "results/coefficient_files.h"
#include "run_files/run_file_opening.h"

namespace results {

namespace avc_file_detail {

constexpr std::string_view routine = "KYWAVC";

// The status number does double duty: when it is not 0 the last argument handed to stop_run
// becomes true as well. Callers without a status leave the default of 0, and control does not come
// back to them in either case.
[[noreturn]] void stop_avc(std::string_view message, int kind, std::string& errmes, int status = 0) {
    files::stop_run(routine, errmes, message, kind, status, 0, status != 0);
}

// A unit of the routine's own from the unit table.
int take_unit(std::string_view description, std::string& errmes) {
    int unit = 0;
    std::string desc(description);
    // The call gets a string of its own because description is only a view; the unit number comes
    // back through unit.
    files::zvuni2("new", unit, desc, errmes);
    return unit;
}

// A file of the run, complete, opened again for reading on unit.
void reopen(int unit, std::string_view name, std::string_view failure, std::string& errmes) {
    bool openok = false;
    files::opflpn(unit, base::trim_right(name), "old", "unformatted", openok, errmes);
    // openok starts as false and is the only sign of success tested here, so a caller that gets
    // past this line has an open unit.
    if (!openok) stop_avc(failure, base::user_err_id, errmes);
}

// The values of coefficient i of type T: the SLC file's into the first half
// of a work array of 2 S, the UDC file's into the second, the reals averaged
// into the first half, which is then written under the header.
template <class T>
void average_one(int i, const headers::dim15& dims, std::int32_t numdims, std::int64_t size, int slcun,
                 int udcun, int avcun, const std::string& header, std::string& errmes) {
    // One allocation holds both sets of values. With size 6 the SLC values take positions 1 to 6
    // and the UDC values positions 7 to 12.
    memory::work_array<T, 1> work;
    if (!work.allocate({2 * size})) {
        const std::string message = "E-Unable to allocate the work array of coefficient " + std::to_string(i);
        model_tables::array_allocation_failed(
            routine, "the work array of coefficient " + std::string(base::trim_right(model_tables::cs.csnam(i))),
            message);
        stop_avc(message, base::alloc_err_id, errmes, base::status_already_allocated);
    }
    std::span<T> values(work.values());
    // Both files hold the coefficient under the same header name, so the two reads differ only in
    // the unit and in the start position, which counts from 1. The order of the pairs fixes which
    // half belongs to which file.
    for (const auto& [unit, start] : {std::pair{slcun, std::int64_t{1}}, std::pair{udcun, size + 1}}) {
        headers::v3_target target;
        if constexpr (std::is_same_v<T, float>) {
            target.readintosingle = true;
            target.singlearr = values;
            target.singlearrstpos = start;
        } else {
            target.readintoint = true;
            target.intarr = values;
            target.intarrstpos = start;
        }
        std::string lname;
        std::int32_t numdimonfile = 0;
        headers::tphasetandeltinfo se;
        headers::tphabasicinfo basic;
        headers::getv3hace(unit, header, dims, target, headers::ones15(), dims, false, lname, numdimonfile, false,
                           se, basic, errmes);
    }
    // An integer coefficient skips this step, so its first half still holds the SLC values and
    // those are what is written below.
    if constexpr (std::is_same_v<T, float>) {
        const auto n = static_cast<std::size_t>(size);
        // Averaging in place works because the loop writes only below index n and takes the second
        // operand from index n upward, where nothing is overwritten. With size 0 it does nothing.
        for (std::size_t k = 0; k < n; ++k) values[k] = average_value(values[k], values[k + n]);
    }

    headers::tphasetandeltinfo labels;
    data::kyhasecv("cs", i, false, data::argument_selection{}, data::argument_selection{}, labels, errmes);
    headers::v3_source source;
    // The span stops after size values, so the UDC half of the array never reaches the AVC file.
    const std::span<const T> first_half(values.data(), static_cast<std::size_t>(size));
    if constexpr (std::is_same_v<T, float>) {
        source.writefromsingle = true;
        source.singlearr = first_half;
    } else {
        source.writefromint = true;
        source.intarr = first_half;
    }
    // The name takes 12 characters whatever its length, so the words in brackets start in column
    // 15 for each coefficient.
    const std::string lname = base::pad_to(model_tables::cs.csnam(i), 12) + "  (Average values)";
    headers::putv3haenossnc(avcun, header, numdims, dims, source, std::is_same_v<T, float>, false, headers::ones15(),
                            dims, true, labels, lname, false, errmes);
    // Releasing by hand lets a failure stop the run with the coefficient's number in the message.
    if (!work.release()) {
        stop_avc("E-Unable to release the work array of coefficient " + std::to_string(i), base::dealloc_err_id,
                 errmes);
    }
}

}  // namespace avc_file_detail

float average_value(float pre, float post) {
    // The sum is formed in double because two finite floats can overflow when added as floats:
    // 3e38 and 3e38 give 6e38, which a double holds, and halving brings it back to 3e38. The
    // average of two finite values thus always fits.
    return static_cast<float>((static_cast<double>(pre) + static_cast<double>(post)) * 0.5);
}

void kywavc(std::string_view udcfil, int avcun, std::string_view slcfil, std::int32_t numucs,
            std::string& errmes) {
    using namespace avc_file_detail;
    BRANTEL_CALLINFO("KYWAVC");
    bool fatal_problem = false;
    {
        const base::header_echo_off quiet(errmes);
        // This call comes before the averaging and has its own wording, which keeps earlier
        // arithmetic problems apart from those the loop reports by coefficient name.
        base::zvaprw("before calling subroutine KYWAVC", " ", errmes);

        // 2, 3
        int slcun = take_unit("TMPUN1", errmes);
        int udcun = take_unit("TMPUN2", errmes);
        base::say("\\\\n (Writing Average values of all Coefficients to AVC file.)\\\\n");
        reopen(slcun, slcfil, "E-Unable to reopen SLC file", errmes);
        reopen(udcun, udcfil, "E-Unable to reopen UDC file", errmes);

        // 4
        const auto& cs = model_tables::cs;
        for (std::int32_t i = 1; i <= numucs; ++i) {
            if (cs.csow(i) || cs.cspostsim(i) == 'y') continue;
            const std::int32_t nind = cs.csnind(i);
            // dims has 15 places, so this test must come before the loop that stores an extent for
            // each argument.
            if (nind < 0 || nind > 15) {
                stop_avc("E-Unexpected number of arguments of coefficient " + std::to_string(i), base::prog_err_id,
                         errmes);
            }
            headers::dim15 dims = headers::ones15();
            std::int64_t size = 1;
            for (std::int32_t k = 1; k <= nind; ++k) {
                // Extents 3 and 4 give dims 3, 4, 1, 1 and so on with size 12. A coefficient
                // without arguments keeps size 1, and a negative extent counts as 0, which makes
                // the whole size 0.
                const std::int64_t extent = std::max<std::int64_t>(cs.csdim(i)(k), 0);
                dims[static_cast<std::size_t>(k - 1)] = extent;
                size *= extent;
            }
            const std::int32_t numdims = std::max<std::int32_t>(nind, 1);
            // The name is built from i itself, such as 0012 for coefficient 12, so skipped
            // coefficients do not shift the names of later ones.
            const std::string header = slc_header_name(i, false, routine, errmes);
            const char type = cs.cstp(i);
            if (type == 'r') {
                average_one<float>(i, dims, numdims, size, slcun, udcun, avcun, header, errmes);
            } else if (type == 'i') {
                average_one<std::int32_t>(i, dims, numdims, size, slcun, udcun, avcun, header, errmes);
            } else {
                stop_avc("E-Unexpected CSTP: " + std::string(1, type), base::prog_err_id, errmes);
            }
            bool found_and_fatal = false;
            const std::string_view trimmed = base::trim_right(cs.csnam(i));
            const std::string name = trimmed.empty() ? std::string(1, ' ') : std::string(trimmed);
            base::zvapw2(" The problem occurred while extrapolating",
                         "\\\\n  to find updated values of coefficient \"" + name + "\".", false, found_and_fatal,
                         errmes);
            // A fatal problem is only remembered here. The loop goes on, so later coefficients are
            // still written and checked under their own names.
            fatal_problem = fatal_problem || found_and_fatal;
        }

        // 5
        files::zvfnrp("AVC file", avcun, errmes);
        headers::clnwhf(avcun, "keep", errmes);
        run_files::opened_run_files.avcop = false;
        // The loop runs over addresses so that the calls act on slcun and udcun themselves. Each
        // file is closed before its number goes back to the unit table.
        for (int* unit : {&slcun, &udcun}) {
            files::clseq(*unit, "keep", errmes);
            files::zvunit("end", *unit, errmes);
        }
    }
    // 6, 7
    if (fatal_problem) stop_avc("E-Arithmetic problem encountered during routine KYWAVC", base::user_err_id, errmes);
    base::zvaprw("while updating coefficients in subroutine KYWAVC", " ", errmes);
}

}  // namespace results
