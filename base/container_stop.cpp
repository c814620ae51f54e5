/*
 * Builds a free-format output line item by item, and ends the run after container misuse. Each
 * item method first calls separate, which decides on the blank from the kind of the previous item,
 * then appends its text; write sends the line out.
 */
#include "base/container_stop.h"

#include <cstdio>

#include "base/format.h"
#include "base/output.h"
#include "base/termination.h"

namespace base {

void free_format_line::separate(bool is_text) {
    // The first item needs no blank, as line_ starts with one. text("n="), int4(5), text("x") puts
    // one blank before the 11-character number and one after it.
    if (!empty_ && !(is_text && last_was_text_)) line_ += ' ';
    empty_ = false;
    last_was_text_ = is_text;
}

free_format_line& free_format_line::text(std::string_view t) {
    separate(true);
    line_.append(t);
    return *this;
}

free_format_line& free_format_line::int4(std::int32_t value) {
    separate(false);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%11d", static_cast<int>(value));
    line_ += buffer;
    return *this;
}

free_format_line& free_format_line::int8(std::int64_t value) {
    separate(false);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%20lld", static_cast<long long>(value));
    line_ += buffer;
    return *this;
}

free_format_line& free_format_line::real4(float value) {
    separate(false);
    line_ += format_real(value, "1PG15.7E2");
    return *this;
}

void free_format_line::write() const { write_terminal_text(line_); }

void container_stop(std::string_view caller, std::string_view stop_text) {
    error_stop(caller, stop_text, prog_err_id);
    // error_stop returns only where an error-handling context passes the error
    // over; a container cannot go on after misuse, so the run ends regardless.
    throw RunEnd{4, std::string(stop_text)};
}

}  // namespace base
