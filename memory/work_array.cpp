// The allocation ceiling shared by the work arrays.
#include "memory/work_array.h"

namespace memory {

namespace {
std::optional<std::int64_t> ceiling;
}  // namespace

void set_allocation_ceiling(std::optional<std::int64_t> bytes) { ceiling = bytes; }

std::optional<std::int64_t> allocation_ceiling() { return ceiling; }

bool may_allocate(std::int64_t count, std::size_t element_size) {
    if (count < 0) return false;
    const auto size = static_cast<std::int64_t>(element_size);
    if (size > 0 && count > std::numeric_limits<std::int64_t>::max() / size) return false;
    const std::int64_t bytes = count * size;
    if (static_cast<std::uint64_t>(count) > std::vector<char>().max_size()) return false;
    return !ceiling || bytes <= *ceiling;
}

}  // namespace memory
