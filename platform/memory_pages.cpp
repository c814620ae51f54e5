#include "platform/memory_pages.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

namespace {

// The advice that populates pages writable (Linux 5.14 and later); where the
// headers predate it, its number.
#ifdef MADV_POPULATE_WRITE
constexpr int populate_write = MADV_POPULATE_WRITE;
#else
constexpr int populate_write = 23;
#endif

}  // namespace

std::size_t page_size() {
    static const std::size_t size = [] {
        const long s = ::sysconf(_SC_PAGESIZE);
        return s > 0 ? static_cast<std::size_t>(s) : std::size_t{4096};
    }();
    return size;
}

page_range whole_pages(const void* first, std::size_t bytes) {
    const std::size_t page = page_size();
    const auto from = reinterpret_cast<std::uintptr_t>(first);
    const std::uintptr_t begin = (from + page - 1) / page * page;
    const std::uintptr_t end = (from + bytes) / page * page;
    if (bytes == 0 || end <= begin) return {begin, begin};
    return {begin, end};
}

void populate_pages(void* first, std::size_t bytes) {
    const page_range pages = whole_pages(first, bytes);
    if (pages.end == pages.begin) return;
    // Only a hint: a refusal leaves the pages to be faulted in as usual.
    static_cast<void>(::madvise(reinterpret_cast<void*>(pages.begin), pages.end - pages.begin, populate_write));
}

bool address_space_limited() {
    struct rlimit limit {};
    return ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

}  // namespace platform
