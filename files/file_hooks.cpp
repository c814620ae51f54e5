// The registered hooks of the layers above, and this layer's registration
// with the message layer below.
#include "files/file_hooks.h"

#include "base/output.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/unit_runtime.h"
#include "files/closers.h"
#include "files/output_record.h"
#include "files/file_handles.h"
#include "files/file_names.h"
#include "files/file_reports.h"
#include "files/openers.h"
#include "files/units.h"
#include "files/program_files.h"
#include "base/registry.h"
#include "base/run_state.h"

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

namespace {

// What the termination and temporary-LOG routines of the message layer need of
// the unit table and its files.
void register_termination_hooks() {
    base::file_layer_hooks h;
    h.unit_connected = [](int unit) -> std::optional<bool> {
        unit_inquiry info;
        if (inquire_unit(unit, info) != io_ok) {
            return std::nullopt;
        }
        return info.opened;
    };
    h.unit_full_name = [](int unit) -> std::optional<std::string> {
        unit_inquiry info;
        if (inquire_unit(unit, info) != io_ok || !info.opened || !info.named) {
            return std::nullopt;
        }
        return info.full_name;
    };
    h.unit_description = [](int unit) -> std::optional<std::string> {
        std::string desc(base::llundesc, ' ');
        std::string errmes(base::llerrmes, ' ');
        int u = unit;
        zvuni2("desc", u, desc, errmes);
        return desc;
    };
    h.clfile = [](int unit, std::string_view status, std::string& errmes) { clfile(unit, status, errmes); };
    h.clseq = [](int unit, std::string_view status, std::string& errmes) { clseq(unit, status, errmes); };
    h.close_temporary_copies = [] { close_temporary_copies(); };
    h.new_unit = [](std::string& errmes) {
        int unit = 0;
        zvunit("new", unit, errmes);
        return unit;
    };
    h.free_unit = [](int unit) {
        std::string errmes(base::llerrmes, ' ');
        zvunit("end", unit, errmes);
    };
    h.temporary_name = [](std::string_view suffix, std::string_view nothis) {
        std::string fname;
        std::string errmes(base::llerrmes, ' ');
        zvtmn2(suffix, nothis, fname, errmes);
        return fname;
    };
    h.open_new_text = [](int unit, std::string_view name, std::string& errmes) {
        int acrecl = 0;
        bool ok = false;
        opseq(unit, name, "nwk", "formatted", 0, acrecl, ok, errmes);
        return ok;
    };
    h.read_line = [](int unit, std::string& line) { return read_line(unit, line); };
    h.write_line = [](int unit, std::string_view line) { return write_line(unit, line); };
    h.zvfnrp = [](std::string_view fldesc, int unit, std::string& errmes) { zvfnrp(fldesc, unit, errmes); };
    h.zviefn = [](int outun, int filun, std::string_view mes, std::string& errmes) {
        zviefn(outun, filun, mes, errmes);
    };
    h.end_of_run_file_check = [] { return end_of_run_file_check(); };
    h.end_of_run_output_check = [] { return check_outputs_at_end(); };
    h.settle_before_closing_lines = [] { settle_before_closing_lines(); };
    h.rewind = [](int unit) { return rewind_unit(unit); };
    h.open_by_name = [](int unit, std::string_view full_name, std::string_view status, std::string& errmes) {
        bool ok = false;
        opflpn(unit, full_name, status, "formatted", ok, errmes);
        return ok;
    };
    h.written_out = [](int unit) { return flush_unit(unit) == io_ok; };
    h.keep_at_stop = [](int unit, std::string& errmes) { keep_at_stop(unit, errmes); };
    h.delete_at_stop = [](int unit, std::string& errmes) { delete_at_stop(unit, errmes); };
    h.say_complete_outputs = [] { say_complete_outputs_at_stop(); };
    h.settle_earlier_files = [](bool stopped) {
        for (const std::string& name : settle_earlier_files(stopped)) report_file_name(0, name, retained_message, true);
    };
    base::set_file_layer_hooks(std::move(h));
}

}  // namespace

void reset_file_layer() {
    // The files an earlier run left open go as the end of a run would take
    // them: a scratch file registered for deletion does not stay behind.
    close_registered_files();
    reset_units();
    unit_table.reset();
    int unused = 0;
    std::string errmes(base::llerrmes, ' ');
    zvunit("begin", unused, errmes);
    reset_openers();
    reset_closers();
    reset_output_record();
    reset_file_handles();
    reset_file_hooks();
    reset_run_files();
    set_temporary_name_folder("");
}

namespace {

// A message line that a file (the LOG, or a file the line is written to)
// could not take, in its write or in its flush: the run ends as at any
// write that the system refuses, naming the file and the system's reason,
// as soon as it happens. A failure met while that report itself is written,
// or once the end of the run is under way, is not reported again (the end
// says at its close that the LOG could not be written in full): the saved
// message of the failure being reported stays as it was, so that a disk that
// the LOG filled first does not name the LOG in the report of another file.
void line_not_written(int unit_nr, int status, const std::string& saved) {
    static bool reporting = false;
    if (reporting || base::run_is_ending()) {
        base::zvbas1_variables.iomsgstring = saved;
        return;
    }
    struct Reporting {
        Reporting() { reporting = true; }
        ~Reporting() { reporting = false; }
    } guard;
    base::error_stop("ZV_TO_OUT_1", "E-Error in write", base::write_err_id, status, unit_nr);
}

}  // namespace

void register_file_layer_with_base() {
    base::set_unit_line_writer([](int unit_nr, std::string_view line) {
        const std::string saved = base::zvbas1_variables.iomsgstring;
        if (const int status = write_line(unit_nr, line); status != io_ok) line_not_written(unit_nr, status, saved);
    });
    // The LOG's lines reach the file line by line, each flush checked.
    base::set_unit_flusher([](int unit_nr) {
        const std::string saved = base::zvbas1_variables.iomsgstring;
        if (const int status = flush_unit(unit_nr); status != io_ok) line_not_written(unit_nr, status, saved);
    });
    base::set_unit_name_inquirer([](int unit_nr) -> std::optional<std::string> {
        unit_inquiry info;
        if (inquire_unit(unit_nr, info) != io_ok || !info.opened || !info.named) {
            return std::nullopt;
        }
        return info.full_name;
    });
    register_termination_hooks();
}

}  // namespace files
