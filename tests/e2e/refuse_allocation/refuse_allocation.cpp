// A shared object that a test loads into a program (LD_PRELOAD) to refuse one
// of its allocations, so that the test sees what the program says when its
// memory runs out at that point, however much memory the machine has.
//
// BRANTEL_REFUSE_ALLOCATION="N MIN [MAX]": the allocations of MIN to MAX
// bytes (no upper bound when MAX is not given) are counted in the order they
// are asked for (malloc, calloc, realloc, and the aligned forms, which the
// C++ library's operator new uses), and the Nth of them fails as if the
// memory were not there (a null pointer, errno ENOMEM). N = 0 refuses none.
// BRANTEL_COUNT_ALLOCATIONS=FILE: at the end of the process, the count of
// those allocations is written to FILE, so that a test knows how many there
// are to refuse.
//
// The real allocator is glibc's, reached through its exported __libc_ entry
// points: no lookup that could itself allocate. Nothing here allocates.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* old, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

struct settings {
    std::uint64_t refuse = 0;     // the allocation to refuse, counting from 1; 0 for none
    std::uint64_t at_least = 0;   // the bytes from which an allocation is counted
    std::uint64_t at_most = UINT64_MAX;  // and up to which
    bool counting = false;        // some allocation is refused or counted at all
};

// Reads a decimal number after any blanks, and moves `text` past it.
std::uint64_t number(const char*& text) {
    std::uint64_t n = 0;
    while (*text == ' ') ++text;
    while (*text >= '0' && *text <= '9') n = n * 10 + static_cast<std::uint64_t>(*text++ - '0');
    return n;
}

const settings& current() {
    // getenv does not allocate; the first call of any thread reads it.
    static const settings s = [] {
        settings r;
        const char* text = std::getenv("BRANTEL_REFUSE_ALLOCATION");
        if (text == nullptr) return r;
        r.refuse = number(text);
        r.at_least = number(text);
        while (*text == ' ') ++text;
        if (*text != '\0') r.at_most = number(text);
        r.counting = r.at_least > 0 && r.at_least <= r.at_most;
        return r;
    }();
    return s;
}

std::atomic<std::uint64_t> counted{0};

// Whether this allocation of `size` bytes is the one to refuse.
bool refused(std::size_t size) {
    const settings& s = current();
    if (!s.counting || size < s.at_least || size > s.at_most) return false;
    const std::uint64_t n = counted.fetch_add(1) + 1;
    return n == s.refuse;
}

[[gnu::destructor]] void write_count() {
    const char* file = std::getenv("BRANTEL_COUNT_ALLOCATIONS");
    if (file == nullptr || !current().counting) return;
    char digits[24];
    std::size_t at = sizeof digits;
    std::uint64_t n = counted.load();
    digits[--at] = '\n';
    do {
        digits[--at] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const ssize_t written = ::write(fd, digits + at, sizeof digits - at);
    (void)written;
    ::close(fd);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) noexcept {
    if (refused(size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    std::size_t bytes = 0;
    if (!__builtin_mul_overflow(count, size, &bytes) && refused(bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_calloc(count, size);
}

void* realloc(void* old, std::size_t size) noexcept {
    if (refused(size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(old, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    if (refused(size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    if (refused(size)) return ENOMEM;
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

}  // extern "C"
