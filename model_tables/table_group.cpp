// The stops shared by the allocators and grow routines of the model tables.
#include "model_tables/table_group.h"

#include "base/termination.h"

namespace model_tables {

void table_allocation_failed(std::string_view routine, std::string_view errmes) {
    base::error_stop(routine, errmes, base::alloc_err_id, 5014);
}

void table_release_failed(std::string_view routine, std::string_view errmes) {
    base::error_stop(routine, errmes, base::dealloc_err_id, 1);
}

void unexpected_action(std::string_view routine) {
    base::error_stop(routine, "E-Unexpected ACTION", base::prog_err_id);
}

}  // namespace model_tables
