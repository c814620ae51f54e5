// The allocation ceiling shared by the work arrays, and the query of the
// memory the system can still give.
#include "memory/work_array.h"

namespace memory {

namespace {
std::optional<std::int64_t> ceiling;
std::function<std::optional<std::int64_t>()> free_memory_query;
}  // namespace

void set_free_memory_query(std::function<std::optional<std::int64_t>()> query) {
    free_memory_query = std::move(query);
}

std::optional<std::int64_t> free_memory() {
    if (!free_memory_query) return std::nullopt;
    return free_memory_query();
}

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
