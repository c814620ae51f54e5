// Fresh memory handed out by the system takes its pages only when it is
// first written, one page fault at a time on the thread that writes it. A
// large block that is about to be filled can ask for its pages at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The system's page size in bytes.
std::size_t page_size();

// The whole pages within [first, first + bytes): the address of the first
// and the end of the last, equal where there is none.
struct page_range {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};
page_range whole_pages(const void* first, std::size_t bytes);

// Asks the system to give the whole pages within [first, first + bytes)
// their memory now, as writing them would, without changing what they hold.
// A request the system refuses (an older kernel, memory it cannot give now)
// changes nothing: the pages are then faulted in when they are written.
void populate_pages(void* first, std::size_t bytes);

// Whether the process's address space is limited (RLIMIT_AS, as "ulimit -v"
// sets it).
bool address_space_limited();

}  // namespace platform
