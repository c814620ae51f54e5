// wqrnlu: which kernel wrote an old LU file and how many factor entries it
// holds, so that the caller can size its storage.
#include <cstdint>

#include "base/callinfo.h"
#include "base/reporters.h"
#include "files/closers.h"
#include "files/unit_runtime.h"
#include "headers/classic_headers.h"
#include "headers/har_files.h"
#include "lu/lu_file.h"
#include "lu/lu_file_common.h"

namespace lu {

namespace {

constexpr std::string_view routine = "WQRNLU";

using base::failed;

// The number of factor entries sizes the caller's storage: a count that the
// file cannot hold (4 bytes an entry) marks a damaged file, refused before
// anything is allocated for it.
void bound_count(int unit, std::int32_t lunz, std::string& errmes) {
    files::unit_inquiry q;
    const bool known = files::inquire_unit(unit, q) == files::io_ok && q.size >= 0;
    if (lunz < 0 || (known && 4 * static_cast<std::int64_t>(lunz) > q.size)) {
        lu_file::damaged(routine, unit, "its number of factor entries does not fit the file", errmes);
    }
}

}  // namespace

void wqrnlu(int oldnvu, bool& use48, int& lunz, std::string& errmes) {
    BRANTEL_CALLINFO("WQRNLU");
    files::zvrew(oldnvu, errmes);
    if (failed(errmes)) return;
    const std::string wt = lu_file::file_write_form(oldnvu, errmes);
    if (failed(errmes)) return;
    std::string tempch(4, ' ');
    std::int32_t count = lunz;
    if (wt == "4b") {
        // A "4b" file has no header index: it is searched record by record.
        // The count is taken without skipping the array after it (the file
        // is rewound at the end), so that damage to its records is left to
        // the checks of the read itself.
        headers::psfils(oldnvu, "MA48", tempch, use48, errmes);
        if (failed(errmes)) return;
        if (use48) {
            std::int32_t stored = 0;
            lu_file::read_value_record(routine, oldnvu, &stored, errmes);
            if (failed(errmes)) return;
            headers::rhmd1v2(oldnvu, true, true, count, errmes);
        } else {
            files::zvrew(oldnvu, errmes);
            if (failed(errmes)) return;
            bool found = false;
            headers::psfils(oldnvu, "MA28", tempch, found, errmes);
            if (failed(errmes)) return;
            if (!found) {
                lu_file::damaged(routine, oldnvu, "it holds no factors", errmes);
                return;
            }
            std::int32_t idisp1 = 0;
            lu_file::read_value_record(routine, oldnvu, &idisp1, errmes);
            if (failed(errmes)) return;
            headers::rhmd1v2(oldnvu, true, true, count, errmes);
        }
    } else {
        use48 = headers::file_has_header(oldnvu, "MA48");
        bool found = false;
        if (use48) {
            headers::rhmdv2(oldnvu, "ha", "MA48", true, found, count, errmes);
        } else if (wt == "ha") {
            if (!headers::file_has_header(oldnvu, "AE28")) {
                lu_file::damaged(routine, oldnvu, "it holds no factors", errmes);
                return;
            }
            files::zvrew(oldnvu, errmes);
            if (failed(errmes)) return;
            headers::rhmdv2(oldnvu, "ha", "AE28", true, found, count, errmes);
        }
    }
    if (failed(errmes)) return;
    bound_count(oldnvu, count, errmes);
    if (failed(errmes)) return;
    lunz = count;
    files::zvrew(oldnvu, errmes);
}

}  // namespace lu
