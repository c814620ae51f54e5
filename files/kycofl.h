// Switching the unit of a logical file's reads or writes to another actual
// file: close the file now open on the unit, open the new one for reading or
// for writing at its end, and keep the caller's file-status table up to date.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace files {

// The caller's file-status table: one letter per logical file (rows 1..mmnfl)
// and status column (1..9): 'r' open for reading, 'w' for writing, 'k' closed
// and kept. An empty table (character length 0) is never written.
struct file_status_table {
    int mmnfl = 0;
    std::vector<std::string> rows;  // rows[f - 1] holds the 9 letters of file f

    bool writable() const { return !rows.empty(); }
    void set(int file, int column, char letter);
};

// lfnop: logical file now open on the unit (0 none), newfno on return; lffop
// its form ('h' Header Array); type 'r' or 'w'; newfm 'h' or 't'; recl must be
// 0 for text files.
void kycofl(std::string_view newfil, int unit, int& lfnop, char lffop, char type, char newfm, int newfno, int fsno,
            int mmnfl, file_status_table& afs, int recl, std::string& errmes);

}  // namespace files
