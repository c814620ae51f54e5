// What the subset and set-mapping routines share: parts of messages, set names
// and sizes, the stop that ends the run, and the checks of a set number and
// of a header on its file. Included only by those routines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace data::detail {

// A new line in a message text, and a double quote.
inline constexpr char nl[] = "\\\\n";
inline constexpr char dq[] = "\"";

std::string num(std::int64_t v);
// Set setno's name without trailing blanks.
std::string set_name(std::int32_t setno);
// Set setno's size; an unknown size (-1) counts as 0.
std::int32_t size_of(std::int32_t setno);

// Stores message in errmes and ends the run through error_stop; these
// routines never go on after a stop.
[[noreturn]] void stop(std::string_view routine, std::string& errmes, std::string_view message, int kind);

// Stops (internal) when setno is not a set of the table.
void check_set(std::string_view routine, std::int32_t setno, std::string& errmes);

// When the Header Array file on unit has no header hd, says so in one line
// ("There is no header ... on file ...", after a new line and indent) and
// ends the run as a user error, "E-Header not found".
void require_header(std::string_view routine, int unit, const std::string& hd, const std::string& file,
                    std::string_view indent, std::string& errmes);

}  // namespace data::detail
