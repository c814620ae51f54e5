// Small helpers shared by the routines of this folder (not part of its
// contract).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/reporters.h"
#include "base/termination.h"

namespace multistep::detail {

// Writes message into errmes and stops the run with the routine's name.
inline void stop(std::string_view routine, std::string& errmes, std::string_view message, int kind) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, kind);
}

// The same for a failed read or write, with its I/O status and unit.
inline void stop_io(std::string_view routine, std::string& errmes, std::string_view message, int kind, int iostatus,
                    int unit) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, kind, iostatus, unit);
}

// The vector index of a 1-based position.
inline std::size_t at(std::int64_t one_based) { return static_cast<std::size_t>(one_based - 1); }

}  // namespace multistep::detail
