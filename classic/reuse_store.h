// Checked 1-based access to the LHS store and the step's work arrays for the
// reuse test of the classic step solver, and the small message helpers its
// routines share. An index outside an array ends the run as a program error
// naming the array; it never reads or writes outside it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"

namespace classic::reuse {

// Sets errmes to the text and ends the run with the kind.
inline void stop(std::string_view routine, std::string_view text, int kind, std::string& errmes) {
    base::set_errmes(errmes, text);
    base::error_stop(routine, errmes, kind);
}

// Element k (1-based) of a; an index outside 1 .. a.size() stops the run as a
// program error. When the stop returns (an error-handling context passed it
// over), a scratch element is handed back so that nothing outside a is used.
template <class T>
T& at(std::span<T> a, std::int64_t k, std::string_view routine, std::string_view what) {
    if (k < 1 || k > static_cast<std::int64_t>(a.size())) {
        std::string errmes;
        stop(routine, "E-" + std::string(what) + " index " + std::to_string(k) + " outside 1.." +
                          std::to_string(a.size()),
             base::prog_err_id, errmes);
        static thread_local T scratch{};
        scratch = T{};
        return scratch;
    }
    return a[static_cast<std::size_t>(k - 1)];
}

inline std::string num(std::int64_t v) { return base::str_from_int(static_cast<std::int32_t>(v)).chars(); }
inline std::string real(float v) { return base::str_from_re(v).chars(); }
inline void say(const std::string& text) { base::say(base::str(text)); }

}  // namespace classic::reuse
