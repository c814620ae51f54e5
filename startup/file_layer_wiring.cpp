// What the termination and temporary-LOG routines need of the unit table and
// its files, given to them from the file layer at start-up when the file layer
// has not registered it itself.
#include <optional>

#include "base/registry.h"
#include "base/run_state.h"
#include "files/closers.h"
#include "files/file_names.h"
#include "files/file_reports.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "startup/start.h"

namespace startup {

void register_file_layer_for_termination() {
    if (base::registered_file_layer_hooks().open_new_text) {
        return;  // the file layer has registered its own
    }
    base::file_layer_hooks h;
    h.unit_connected = [](int unit) -> std::optional<bool> {
        files::unit_inquiry info;
        if (files::inquire_unit(unit, info) != files::io_ok) {
            return std::nullopt;
        }
        return info.opened;
    };
    h.unit_full_name = [](int unit) -> std::optional<std::string> {
        files::unit_inquiry info;
        if (files::inquire_unit(unit, info) != files::io_ok || !info.opened || !info.named) {
            return std::nullopt;
        }
        return info.full_name;
    };
    h.unit_description = [](int unit) -> std::optional<std::string> {
        std::string desc(base::llundesc, ' ');
        std::string errmes(base::llerrmes, ' ');
        int u = unit;
        files::zvuni2("desc", u, desc, errmes);
        return desc;
    };
    h.clfile = [](int unit, std::string_view status, std::string& errmes) { files::clfile(unit, status, errmes); };
    h.clseq = [](int unit, std::string_view status, std::string& errmes) { files::clseq(unit, status, errmes); };
    h.close_temporary_copies = [] {};
    h.new_unit = [](std::string& errmes) {
        int unit = 0;
        files::zvunit("new", unit, errmes);
        return unit;
    };
    h.free_unit = [](int unit) {
        std::string errmes(base::llerrmes, ' ');
        files::zvunit("end", unit, errmes);
    };
    h.temporary_name = [](std::string_view suffix, std::string_view nothis) {
        std::string fname;
        std::string errmes(base::llerrmes, ' ');
        files::zvtmn2(suffix, nothis, fname, errmes);
        return fname;
    };
    h.open_new_text = [](int unit, std::string_view name, std::string& errmes) {
        int acrecl = 0;
        bool ok = false;
        files::opseq(unit, name, "nwk", "formatted", 0, acrecl, ok, errmes);
        return ok;
    };
    h.read_line = [](int unit, std::string& line) { return files::read_line(unit, line); };
    h.write_line = [](int unit, std::string_view line) { return files::write_line(unit, line); };
    h.zvfnrp = [](std::string_view fldesc, int unit, std::string& errmes) { files::zvfnrp(fldesc, unit, errmes); };
    h.zviefn = [](int outun, int filun, std::string_view mes, std::string& errmes) {
        files::zviefn(outun, filun, mes, errmes);
    };
    h.rewind = [](int unit) { return files::rewind_unit(unit); };
    h.open_by_name = [](int unit, std::string_view full_name, std::string_view status, std::string& errmes) {
        bool ok = false;
        files::opflpn(unit, full_name, status, "formatted", ok, errmes);
        return ok;
    };
    base::set_file_layer_hooks(std::move(h));
}

}  // namespace startup

#include "files/file_hooks.h"

namespace startup {

void register_text_file_services() {
    const files::header_array_hooks& present = files::registered_header_array_hooks();
    if (present.rcrepw) {
        return;  // the Header Array layer has registered its own
    }
    files::header_array_hooks h = present;
    // A text file holds no Creation Information; that of a Header Array file
    // is read once the Header Array layer is part of the program.
    h.rcrepw = [](int, std::string_view type, bool, int, std::string& errmes) {
        if (type == "header") {
            errmes = "E-Creation Information not readable in this program yet";
        }
    };
    if (!h.zvcvbf) {
        h.zvcvbf = [](std::string_view filnam, bool& isconv, std::string& convnm, std::string&) {
            isconv = false;
            convnm = std::string(filnam);
        };
    }
    files::set_header_array_hooks(std::move(h));
}

}  // namespace startup
