// A random identity for one run of the program: the system's random bytes
// (getrandom) written as hexadecimal digits. Files that one run writes
// together carry it, so that a later run can tell files of one run from
// files of two.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace platform {

// Fills `bytes` from the system's random source, waiting for it to be ready
// and going on after interruptions; false when the system gives no random
// bytes (the bytes are then left unspecified).
bool system_random_bytes(std::span<std::byte> bytes);

// Number of characters of a run identity.
inline constexpr std::size_t run_identity_length = 32;

// A new identity of run_identity_length lower-case hexadecimal digits, from
// 16 random bytes of the system. Where the system has no random source, the
// digits come from the clock's nanoseconds, the process id and a count of
// the identities made, mixed: still different for every run that writes at
// the same time on one machine.
std::string new_run_identity();

}  // namespace platform
