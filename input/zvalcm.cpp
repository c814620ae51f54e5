// zvalcm and zvalcmfl: allocation of the Command-file store (module zvcm). The
// run driver sizes the statement arrays twice (room for one statement before
// the counting pass, the exact size after it); the line store is created by
// kyrwcmf once the file's lines are counted.

#include <new>

#include "base/callinfo.h"
#include "base/reporters.h"
#include "input/command_file.h"
#include "input/messages.h"

namespace input {

std::string zvcm_module::statement(int k) const {
    if (k < 1 || k > ncm || k > static_cast<int>(cmst.size())) {
        return {};
    }
    const int s = cmst[static_cast<std::size_t>(k - 1)] < 0 ? -cmst[static_cast<std::size_t>(k - 1)]
                                                            : cmst[static_cast<std::size_t>(k - 1)];
    const int e = cmen[static_cast<std::size_t>(k - 1)];
    if (s < 1 || e < s || e > static_cast<int>(cmch.size())) {
        return {};
    }
    return std::string(cmch.begin() + (s - 1), cmch.begin() + e);
}

void zvalcm(std::string_view action, int n1, int n2, std::string& errmes) {
    BRANTEL_CALLINFO("ZVALCM");
    const char what = action.empty() ? ' ' : action[0];
    if (what != 'p' && what != 'd') {
        detail::stop("ZVALCM", errmes, "E-Unexpected ACTION", base::prog_err_id);
        return;
    }
    if (what == 'p' && zvcm.allocated) {
        base::error_stop("ZVALCM", errmes, base::alloc_err_id, base::status_already_allocated);
        return;
    }
    if (what == 'd') {
        if (!zvcm.allocated) {
            base::error_stop("ZVALCM", errmes, base::dealloc_err_id, base::status_not_allocated);
            return;
        }
        zvcm.cmst.clear();
        zvcm.cmen.clear();
        zvcm.cmch.clear();
        zvcm.allocated = false;
    }
    if (n1 < 0 || n2 < 0) {
        base::error_stop("ZVALCM", errmes, base::alloc_err_id, base::status_already_allocated);
        return;
    }
    try {
        zvcm.cmst.assign(static_cast<std::size_t>(n1), 0);
        zvcm.cmen.assign(static_cast<std::size_t>(n1), 0);
        zvcm.cmch.assign(static_cast<std::size_t>(n2), ' ');
    } catch (const std::bad_alloc&) {
        base::memory_ran_out("ZVALCM", "the Command file's statements",
                             base::bytes_sum({2 * base::bytes_of<std::int32_t>(n1), base::bytes_of<char>(n2)}));
    }
    zvcm.mmcm = n1;
    zvcm.mmcmch = n2;
    zvcm.allocated = true;
}

void zvalcmfl(int nlines, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("ZVALCMFL");
    zvcm.cmflines.clear();
    zvcm.cmflines_allocated = false;
    const int lines = nlines < 1 ? 1 : nlines;
    try {
        zvcm.cmflines.assign(static_cast<std::size_t>(lines), std::string(rdwid, ' '));
    } catch (const std::bad_alloc&) {
        base::memory_ran_out("ZVALCMFL", "the Command file's lines",
                             base::bytes_of<char>(std::int64_t{lines} * static_cast<std::int64_t>(rdwid)));
    }
    zvcm.dimcmflines = nlines;
    zvcm.cmflines_allocated = true;
}

}  // namespace input
