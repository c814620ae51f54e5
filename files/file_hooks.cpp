// The registered hooks of the layers above, and this layer's registration
// with the message layer below.
#include "files/file_hooks.h"

#include "base/output.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/unit_runtime.h"

namespace files {

namespace {
header_array_hooks ha_hooks;
terminal_hooks term_hooks;
}  // namespace

void set_header_array_hooks(header_array_hooks hooks) { ha_hooks = std::move(hooks); }
void set_terminal_hooks(terminal_hooks hooks) { term_hooks = std::move(hooks); }
const header_array_hooks& registered_header_array_hooks() { return ha_hooks; }
const terminal_hooks& registered_terminal_hooks() { return term_hooks; }

void reset_file_hooks() {
    ha_hooks = header_array_hooks{};
    term_hooks = terminal_hooks{};
}

void register_file_layer_with_base() {
    base::set_unit_line_writer([](int unit_nr, std::string_view line) {
        // A message line that cannot be written ends the run as a write error;
        // a failure while that report itself is written is not reported again.
        static bool reporting = false;
        const int status = write_line(unit_nr, line);
        if (status != io_ok && !reporting) {
            reporting = true;
            base::error_stop("ZV_TO_OUT_1", "E-Error writing to unit", base::write_err_id, status, unit_nr);
            reporting = false;
        }
    });
    base::set_unit_name_inquirer([](int unit_nr) -> std::optional<std::string> {
        unit_inquiry info;
        if (inquire_unit(unit_nr, info) != io_ok || !info.opened || !info.named) {
            return std::nullopt;
        }
        return info.full_name;
    });
}

}  // namespace files
