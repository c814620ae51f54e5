// Messages, stops and name helpers shared by the stretches of the run-file
// routine kyondf (solution method, names, results files, work files). Every
// fault stops the run under the routine's name "KYONDF".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/units.h"

namespace run_files {
void delete_run_files_at_fatal_stop();
}

namespace run_files::kyondf_detail {

inline constexpr std::string_view me = "KYONDF";
inline constexpr std::string_view nl = "\\\\n";  // the new-line escape of message texts
inline constexpr std::size_t llname = 512;       // longest file name
inline constexpr std::size_t llleaf = 255;       // longest name of a file within its folder (bytes)

using base::say;

// Files this routine has opened so far are not left behind by its stop.
inline void stop(std::string& errmes, std::string_view text, int kind = base::user_err_id) {
    delete_run_files_at_fatal_stop();
    base::set_errmes(errmes, text);
    base::error_stop(me, errmes, kind);
}

inline std::string trimmed(std::string_view text) { return std::string(base::trim_right(text)); }

// A file name cut to the longest name a file can have.
inline std::string cut(std::string text) {
    if (text.size() > llname) text.resize(llname);
    return text;
}

// A free unit with the given description (at most six characters).
inline int new_unit(std::string_view description, std::string& errmes) {
    int unit = 0;
    std::string desc(description);
    files::zvuni2("new", unit, desc, errmes);
    return unit;
}

}  // namespace run_files::kyondf_detail
