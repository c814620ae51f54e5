// Opening a logical file of the model on a unit through kycofl, with the
// logical files' status letters (model_tables::fl.afs) kept in step: kycofl
// works on a table of its own form, which is filled from the model's table
// before the call and copied back after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace data {

// kycofl(name, unit, lfnop, lffop, type, form, file, column, ...) on the
// model's status table; form "h" a Header Array file, "t" a text file. lfnop is the logical file open on the unit before the
// call, and the one open after it (file when the opening succeeded).
void kycofl_logical(std::string_view name, int unit, std::int32_t& lfnop, char lffop, char type, std::int32_t file,
                    std::int32_t column, std::string& errmes, char form = 'h');

// After the reads of the run's first pass, before the data files are closed:
// warns of every text data file read in it that holds more after the last
// array the run reads from it. The file still open on the read unit is read
// to its end.
void warn_of_unread_text_data(std::string& errmes);

}  // namespace data
