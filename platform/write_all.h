// Writing a whole buffer to a descriptor. The interrupt handler (see
// interrupts.h) does not restart the system calls that a signal interrupts,
// so every write of the program, to the terminal or to a file, goes through
// write_all: an interrupted write is repeated, and a partial write goes on
// with the rest, so that only a real failure (a full disk, a file-size limit,
// a closed pipe) is reported as one.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace platform {

// Writes the n bytes at data to descriptor fd. Returns 0 when all were
// written, else the errno of the failure (EIO when the system wrote nothing
// and gave no reason).
int write_all(int fd, const void* data, std::size_t n);
// The same, also giving the number of bytes written before a failure, so that
// a caller that can cure the failure goes on with the rest.
int write_all(int fd, const void* data, std::size_t n, std::size_t& written);

// The system call that write_all repeats, with the arguments and results of
// write(2). Tests put their own in its place to make interruptions and
// partial writes happen at will; nullptr brings back the system's own.
using write_call = ssize_t (*)(int fd, const void* data, std::size_t n);
void set_write_call(write_call call);

}  // namespace platform
