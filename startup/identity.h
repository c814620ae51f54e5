// What identifies this build of the library: the program's short name and
// version, the package release, and the compiler, libraries and operating
// system it was built for. These are fixed when the program is built and are
// defined here once, for the program and for the writer of the auxiliary files
// alike. The identity text, the model name and the creation stamp belong to
// the model (model::model_procedures::identity()).
#pragma once

#include <string_view>

#include "base/run_state.h"

namespace startup {

// Length of the field that holds the program's identity text.
inline constexpr int llprognv = 70;

// Caller code that library routines serving several programs are given.
inline constexpr std::string_view program_code = "ky";

// Short program name: the routine name of the driver's fatal errors and the
// name given to the start routine.
inline constexpr std::string_view program_name = "ZAZUVI";

// Bottom entry of the call-information stack, never popped.
inline constexpr std::string_view call_stack_bottom = "KY_PROGRAM";

// Program version integer.
inline constexpr int program_version = 41000;

// Most other command-line words the driver takes.
inline constexpr int max_other_words = 15;

// Package release: six digits, two for the major release, one for the minor,
// three for the patch; and the release date text with its leading blank.
inline constexpr int release_number = 120002;
inline constexpr std::string_view release_date_text = " December 2018";

// Compiler name of this build (shared with the run switches' code table).
inline constexpr std::string_view compiler_name = base::this_build_compiler_name;

#define BRANTEL_STR2(x) #x
#define BRANTEL_STR(x) BRANTEL_STR2(x)
// Compiler version text, with its leading blank.
inline constexpr std::string_view compiler_version_text =
    " version " BRANTEL_STR(__GNUC__) "." BRANTEL_STR(__GNUC_MINOR__) "." BRANTEL_STR(
        __GNUC_PATCHLEVEL__) " 64 bit";
#undef BRANTEL_STR
#undef BRANTEL_STR2

// Name of the implementation language in the compiler echo.
inline constexpr std::string_view language_name = "C++";

// Operating system of this build (7 characters) and the BLAS library.
inline constexpr std::string_view operating_system = base::opsysunix;
inline constexpr std::string_view blas_library_name = "OpenBlas";

// Source revision.
inline constexpr int source_revision = 869;

}  // namespace startup

#include <string>

namespace startup {

// The release text "<Zelvaro Release 12.0.002   December 2018>", cut or
// blank-padded to the length of `release` (the whole text when it is empty);
// stores the release number in run-switch slot 14.
void relinf(std::string& release, std::string& errmes);
// Prints the identity text and the release (start of the run).
void echprv(std::string_view prognv, std::string& errmes);
// The compiler version text, cut or blank-padded to the length of `ver`.
void zvccver(std::string& ver, std::string& errmes);
// Prints the BLAS library and the number of threads.
void zv_echo_omp_info(std::string& errmes);
// Prints the source revision.
void zv_echo_svn_rev();
// Prints the operating system's caption.
void zveopsys(std::string& errmes);
// The compiler line of the start-up echo, as printed (without its leading blank).
std::string compiler_echo_line(std::string& errmes);

}  // namespace startup
