// The program's identity, the package release, the compiler, the BLAS library
// and thread count, the source revision and the operating system, as the start
// of every run echoes them.
#include "startup/identity.h"

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/run_switches.h"
#include "platform/platform.h"
#include "startup/openmp_threads.h"

namespace startup {

namespace {

using base::say;

// An empty field has no length to fit, so it takes the whole text. A field that already has
// characters sets the width by its size, which is why callers fill it with blanks before passing
// it.
void store_fixed(std::string& field, std::string_view text) {
    if (field.empty()) {
        field = std::string(text);
    } else {
        base::assign_fixed(field, text);
    }
}

}  // namespace

void relinf(std::string& release, std::string& errmes) {
    BRANTEL_CALLINFO("RELINF");
    (void)errmes;
    // Index 13 counts from zero, hence slot 14. kycgrn calls relinf just to have this slot set
    // before it reads the library's release number back from it.
    base::zvruni.zvrcni[13] = release_number;
    const std::string digits = std::to_string(release_number);
    // The digits are cut at fixed positions, so the number must have exactly six: 120002 gives
    // "12", "0" and "002", joined as "12.0.002".
    const std::string dotted = digits.substr(0, 2) + "." + digits.substr(2, 1) + "." + digits.substr(3, 3);
    store_fixed(release, "<Zelvaro Release " + dotted + "  " + std::string(base::trim_right(release_date_text)) + ">");
}

void echprv(std::string_view prognv, std::string& errmes) {
    BRANTEL_CALLINFO("ECHPRV");
    const std::string identity = base::pad_to(prognv, llprognv);
    // The release text is 42 characters long, so it fits in this field uncut; the padding is
    // trimmed again before printing.
    std::string release(70, ' ');
    relinf(release, errmes);
    say("\\\\n" + std::string(base::trim_right(identity)));
    say("  This program accesses some of the routines in the Zelvaro software release");
    say(std::string(base::trim_right(release)) + "\\\\n");
}

void zvccver(std::string& ver, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCCVER");
    (void)errmes;
    store_fixed(ver, compiler_version_text);
}

std::string compiler_echo_line(std::string& errmes) {
    std::string name(base::llcompilername, ' ');
    base::zvccmp(name, errmes);
    std::string version(50, ' ');
    zvccver(version, errmes);
    // Only the joined line is trimmed, so blanks that pad the name stay between it and the
    // version, which brings its own leading blank.
    return std::string(base::trim_right(std::string(language_name) + " compiler = " + name + version));
}

void zv_echo_omp_info(std::string& errmes) {
    BRANTEL_CALLINFO("zv_echo_omp_info");
    (void)errmes;
    say(" BLAS library: " + std::string(blas_library_name));
    // The program's parallel loops run on as many threads as the OpenMP
    // runtime gives them.
    const std::int32_t threads = openmp_max_threads();
    base::zv_to_out_2("t", 0, " OPENMP number of threads: ", std::to_string(threads));
}

void zv_echo_svn_rev() {
    BRANTEL_CALLINFO("ZV_ECHO_SVN_REV");
    say(" Zelvaro source corresponds to revision " + std::to_string(source_revision) + ".");
}

void zveopsys(std::string& errmes) {
    BRANTEL_CALLINFO("ZVEOPSYS");
    (void)errmes;
    std::string caption = platform::zvosversionwmic();
    // A caption longer than 128 characters loses its end; a shorter one is printed whole.
    if (caption.size() > 128) {
        caption.resize(128);
    }
    say(" Operating System is " + std::string(base::trim_right(caption)));
}

}  // namespace startup
