// system_random_bytes and new_run_identity. See run_identity.h.
#include "platform/run_identity.h"

#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>

namespace platform {

namespace {

// One step of the splitmix64 sequence: a well-mixed 64-bit value of a state.
std::uint64_t mixed(std::uint64_t& state) {
    state += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Random-enough bytes where the system gives none: the time in nanoseconds,
// the process id and a count, mixed.
void fallback_bytes(std::span<std::byte> bytes) {
    static std::atomic<std::uint64_t> made{0};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t state = static_cast<std::uint64_t>(now.tv_sec) * 1000000000ULL +
                          static_cast<std::uint64_t>(now.tv_nsec);
    state ^= static_cast<std::uint64_t>(getpid()) << 32;
    state ^= made.fetch_add(1) * 0xd1b54a32d192ed03ULL;
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (k % 8 == 0) word = mixed(state);
        bytes[k] = static_cast<std::byte>((word >> (8 * (k % 8))) & 0xffU);
    }
}

}  // namespace

bool system_random_bytes(std::span<std::byte> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

std::string new_run_identity() {
    std::array<std::byte, run_identity_length / 2> bytes{};
    if (!system_random_bytes(bytes)) fallback_bytes(bytes);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(run_identity_length);
    for (const std::byte b : bytes) {
        const auto v = static_cast<unsigned>(b);
        text += digits[v >> 4];
        text += digits[v & 0xfU];
    }
    return text;
}

}  // namespace platform
