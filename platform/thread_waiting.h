// How the threads of the OpenMP runtime wait for work, for a process that
// shares its cores with other runs or other work.
//
// A thread of the runtime that waits for the next parallel region spins by
// default before it sleeps (libgomp: some 300,000 turns, a few
// milliseconds; the LLVM runtime: 200 ms). Where more threads than cores are
// busy, as when several runs are started together or a master works beside
// its servants, each spinning thread holds a core that a working thread of
// this or another process needs, and every parallel region then costs time
// slices instead of microseconds. So unless the user has chosen how the
// threads wait (OMP_WAIT_POLICY, GOMP_SPINCOUNT, KMP_BLOCKTIME or KMP_LIBRARY
// is set), a program asks the runtime for threads that sleep as soon as
// they wait, OMP_WAIT_POLICY=passive.
//
// The runtime reads its environment once, when it starts, and libgomp
// starts as soon as it is loaded, before any code of the program runs; a
// variable set by the program itself comes too late. So a program started
// without a choice starts itself again at once, before any of its own code
// or any library's initialisation has run, as the same executable with the
// same arguments and its environment with OMP_WAIT_POLICY=passive (the
// process, its open files, its process id and its name, by which ps, top,
// pgrep and killall find it, stay the same). Once the runtime has read it,
// end_default_wait_policy takes the variable away again, so that the
// programs the run starts see the environment the user gave it. A program
// that cannot start itself again goes on with the runtime's default; so does
// one that a tool runs inside a process of its own (valgrind), which would
// start the tool again instead. Tools that run the program in its own
// process (gdb, perf, strace) see it start itself again.
#pragma once

namespace platform {

// Starts the program again with OMP_WAIT_POLICY=passive when the user has
// not chosen how the threads wait (envp holds none of the variables above);
// returns only when it does not. For a program's pre-initialisation array
// (.preinit_array), which the dynamic loader calls, with the program's
// arguments and environment, before the initialisation of any shared
// library, so before the OpenMP runtime reads its environment. Every
// program that uses the runtime has it there, with the call of
// end_default_wait_policy once the runtime has started: the libraries link
// the runtime through the target brantel_openmp, which brings both
// (platform/openmp/openmp_start.cpp).
void default_wait_policy(int argc, char** argv, char** envp);

// Whether the program runs with the wait policy it chose itself (the user
// had set none of the variables above).
bool wait_policy_defaulted();

// Once the OpenMP runtime has read its environment: removes the
// OMP_WAIT_POLICY that the program set itself; nothing when the user's own
// settings stood. Safe to call more than once.
void end_default_wait_policy();

}  // namespace platform
