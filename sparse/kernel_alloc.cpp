// Allocation of IQB for the MA48 drivers (see kernel_alloc.h).
#include "sparse/kernel_alloc.h"

#include <new>
#include <string>

#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"

namespace sparse {

std::vector<int> allocate_iqb(int n, const char* routine) {
    try {
        // An n of zero or less still gives one element, so the array is never empty. Entries start
        // at zero.
        return std::vector<int>(static_cast<std::size_t>(n > 0 ? n : 1), 0);
    } catch (const std::bad_alloc&) {
        const std::string text = std::string(" %% Problem allocating IQB in ") + routine + ". Must stop";
        base::zv_to_out_1("t", 0, base::str(text));
        // This call has to end the run, since no vector is returned after it.
        base::memory_ran_out(routine, std::string("IQB in ") + routine, base::bytes_of<int>(n > 0 ? n : 1));
    }
}

}  // namespace sparse
