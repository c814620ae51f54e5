// Record checks and their error context.
#include "headers/read_write_error_handler.h"

#include "base/output.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/unit_runtime.h"

namespace headers {

namespace {

struct read_write_error_handler_module {
    std::string filename;
    std::string headname;
};

read_write_error_handler_module& state() {
    static read_write_error_handler_module m;
    return m;
}

std::string trim_right(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    return std::string(text.substr(0, n));
}

void write_report(std::string_view verb, std::string_view caller, int line) {
    base::zv_to_out_n("t", 0, std::string(" %%Error-Encountered error while ") + std::string(verb) + " file ",
                      "\\\\b", state().filename, "\\\\b", " at header ", state().headname);
    base::zv_to_out_n("t", 0, "         This happened in routine ", trim_right(caller), " at line ",
                      std::to_string(line));
}

}  // namespace

void set_error_info(int unitnr, std::string_view header) {
    files::unit_inquiry info;
    std::string name;
    if (files::inquire_unit(unitnr, info) == files::io_ok && info.opened) {
        name = info.full_name.empty() ? info.name : info.full_name;
    }
    if (name.size() > 300) name.resize(300);
    state().filename = trim_right(name);
    state().headname = trim_right(header);
}

const std::string& error_info_filename() { return state().filename; }
const std::string& error_info_headname() { return state().headname; }

void check_read(std::string_view caller, int line, int ios, std::int32_t rec_len,
                std::int32_t rec_len1, std::string_view blanks) {
    std::string_view message;
    if (ios > 0) {
        message = "E-Error in read";
    } else if (ios < 0) {
        message = "E-End of file during read";
    } else if (rec_len != rec_len1) {
        message = "E-Record length mismatch ";
    } else if (blanks.find_first_not_of(' ') != std::string_view::npos) {
        message = "E-Nonblank at start of record";
    } else {
        return;
    }
    report_damaged_file(caller, line, message);
}

// A write that fails is the user's environment (a full disk, a file-size
// limit, a device error), not a fault of the program: the report adds the
// system's reason and the run ends as a user error, its files tidied.
void check_write(std::string_view caller, int line, int ios) {
    if (ios <= 0) return;
    // The reason is taken first: writing the report (to a LOG file under the
    // same limit) may fail too and replace it.
    const std::string reason = files::last_io_message();
    write_report("writing", caller, line);
    if (!reason.empty()) base::zv_to_out_n("t", 0, "         (", reason, ")");
    base::error_stop(caller, "E-Error in write", base::user_err_id);
    throw base::RunEnd{1, "E-Error in write"};  // not reached: error_stop ends the run
}

void report_damaged_file(std::string_view caller, int line, std::string_view errmes) {
    write_report("reading", caller, line);
    base::error_stop(caller, errmes, base::user_err_id);
    // error_stop returns only in recovery contexts, which never cover a damaged file.
    throw base::RunEnd{1, std::string(errmes)};
}

void reset_error_info() { state() = read_write_error_handler_module{}; }

}  // namespace headers
