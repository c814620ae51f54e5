// The stops shared by the allocators and grow routines of the model tables.
#include "model_tables/table_group.h"

#include "base/reporters.h"
#include "base/termination.h"

namespace model_tables {

allocation_refusal& last_allocation_refusal() {
    static allocation_refusal refusal;
    return refusal;
}

void array_allocation_failed(std::string_view routine, std::string_view what, std::string_view errmes) {
    const allocation_refusal refusal = last_allocation_refusal();
    last_allocation_refusal() = {};
    // Memory that ran out for some bytes, or a size too large to be asked
    // for; any other refusal (an array already allocated) keeps the
    // caller's message.
    if (!refusal.already_allocated && refusal.bytes > 0) base::memory_ran_out(routine, what, refusal.bytes);
    const bool blank = errmes.find_first_not_of(' ') == std::string_view::npos;
    base::error_stop(routine, blank ? "E-Array already allocated in " + std::string(routine) : std::string(errmes),
                     base::alloc_err_id, base::status_already_allocated);
}

void table_allocation_failed(std::string_view routine, std::string_view errmes) {
    array_allocation_failed(routine, "the arrays of " + std::string(routine), errmes);
}

void table_release_failed(std::string_view routine, std::string_view errmes) {
    base::error_stop(routine, errmes, base::dealloc_err_id, 1);
}

void unexpected_action(std::string_view routine) {
    base::error_stop(routine, "E-Unexpected ACTION", base::prog_err_id);
}

}  // namespace model_tables
