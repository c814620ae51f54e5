// Small helpers shared by the callbacks of this folder (not part of its
// contract).
#pragma once

#include <string>
#include <string_view>

#include "base/reporters.h"
#include "base/termination.h"

namespace model::detail {

// Writes `message` into errmes and stops the run with routine's name.
inline void stop(std::string_view routine, std::string_view message, int kind, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, errmes, kind);
}

// Whether entry `no` lies within the first `count` entries of a table and
// within every column given.
template <class... Columns>
bool in_table(int no, int count, const Columns&... columns) {
    return no >= 1 && no <= count && ((no <= columns.size()) && ...);
}

}  // namespace model::detail
