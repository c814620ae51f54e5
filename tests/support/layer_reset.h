// The state of the layers below the model tables (files, Header Arrays, run
// switches, run-wide values and the run's accuracy settings, the call stack
// and debug switches, the unit line writer, the floating-point problem flags
// and the first arithmetic problem recorded) back to that of a fresh process:
// what every fixture that runs library routines on files resets before and
// after its tests.
#pragma once

#include "base/arith.h"
#include "base/arith_report.h"
#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/kybas1.h"
#include "base/non_finite.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/file_hooks.h"
#include "headers/har_hooks.h"
#include "run_files/solution_method.h"

namespace test_support {

inline void reset_layers_below_the_tables() {
    files::reset_file_layer();
    headers::reset_headers_state();
    base::reset_run_switches();
    base::reset_warning_counts();
    base::zvbas1_variables.reset();
    base::non_finite_reads.reset();
    base::reset_kybas1();
    run_files::accuracy = {};
    base::callinfo_reset();
    base::kydebg.reset();
    base::set_unit_line_writer(nullptr);
    // A test that meets an overflow or a division by zero on purpose leaves
    // the processor's flags raised, which the next check of any other test
    // would report as its own.
    base::reset_ieee();
    base::aritherror.reset();
}

// The Header Array and file layers registered with the run's termination, and
// the switches of a batch run: no recovery, no terminal input, a Command
// file, no report file.
inline void register_io_layers_in_batch_mode() {
    headers::register_header_array_layer();
    files::register_file_layer_with_base();
    base::zvsrec(false);
    base::zvsefo(false);
    base::zvscmf(true);
    base::zvsrpt(false, 0);
}

}  // namespace test_support
