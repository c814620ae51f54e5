// The EXS file of the extra statements: one record per action the run driver
// must carry out in each pass, written while the statements are checked and
// read back from its start in every pass. A record holds four blanks, the
// 2-character action kind ("st", "ss", "tr", "wr", "ds", "rd"; "dn" ends the
// file) and the number of the statement-group entry (0 in the "dn" record).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace extra_statements {

// Appends the record (four blanks, actp, igno) to the EXS file on unit exsun.
// A failed write stops the run as a write error with the status and the unit.
void write_exs_record(int exsun, std::string_view actp, std::int32_t igno, std::string& errmes);

// Reads the next record of the EXS file on unit exsun into actp and igno. An
// end of file or a read error is reported with the unit (and the status) and
// stops the run.
void read_exs_record(int exsun, std::string& actp, std::int32_t& igno, std::string& errmes);

}  // namespace extra_statements
