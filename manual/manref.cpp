// The five routines through which the messages subsystem loads the built-in
// manual-reference table: the row count, the creation date, and one filler per
// column that writes every row of the table into the caller's fixed-width
// fields.
#include "manual/manref.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "manual/manref_rows.h"

namespace manual {

namespace {

// Writes one column: field r of `column` gets the value of row r, followed by
// blanks to `width`. The column must have room for every row of the table;
// that is checked before anything is written, so a short column is left as it
// was.
void fill_column(std::span<char> column, std::size_t width,
                 std::string_view manref_row::*value, std::string_view caller,
                 std::string_view column_name) {
    // check the room
    const std::size_t needed = manref_rows.size() * width;
    if (column.size() < needed) {
        base::error_stop(caller,
                         "E-" + std::string(column_name) + " has room for " +
                             std::to_string(column.size()) + " characters, " +
                             std::to_string(needed) + " needed",
                         base::prog_err_id);
        return;
    }

    // write the fields
    for (std::size_t r = 0; r < manref_rows.size(); ++r) {
        const std::string_view text = manref_rows[r].*value;
        const auto field = column.subspan(r * width, width);
        const auto after = std::copy(text.begin(), text.end(), field.begin());
        std::fill(after, field.end(), ' ');
    }
}

}  // namespace

void getnhelpid(std::int32_t& nhelpid) {
    nhelpid = static_cast<std::int32_t>(manref_rows.size());
}

void gethelpdate(std::int32_t& helpdate) {
    helpdate = manref_creation_date;
}

void setmanref_id(std::span<char> manref_id, std::int32_t /*n*/) {
    fill_column(manref_id, manref_id_length, &manref_row::id, "SETMANREF_ID", "ManRef_ID");
}

void setmanref_sectionno(std::span<char> manref_sectionno, std::int32_t /*n*/) {
    fill_column(manref_sectionno, manref_sectionno_length, &manref_row::sectionno,
                "SETMANREF_SECTIONNO", "ManRef_SectionNo");
}

void setmanref_text(std::span<char> manref_text, std::int32_t /*n*/) {
    fill_column(manref_text, manref_text_length, &manref_row::text, "SETMANREF_TEXT",
                "ManRef_Text");
}

}  // namespace manual
