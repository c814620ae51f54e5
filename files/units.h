// The unit table: every file of a run is connected to a unit number handed out
// here, 51 to 1074, lowest free first. Beside the allocation flag each slot keeps
// a six-character description (for I/O error reports), a line width, the mark
// that says whether the file on the unit is a temporary copy to be deleted when
// it is closed, and whether that file is a Header Array file.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/run_state.h"

namespace files {

inline constexpr int mmaxun = base::mmaxun;        // slots of the table, 1024
inline constexpr int iustart = 50;                 // unit number of slot k is iustart + k
inline constexpr int unitwide = base::unitwide;    // width of a unit when handed out, 132
inline constexpr int unitnwide = base::unitnwide;  // largest width, 999

// The table's arrays. Slot k (1-based) is element k - 1.
struct unit_table_module {
    std::array<int, mmaxun> zvunitnumber{};
    std::array<bool, mmaxun> unitalloc{};
    std::array<int, mmaxun> unitwidth{};
    std::array<std::string, mmaxun> undsc{};   // 6 characters, blank-padded
    std::array<char, mmaxun> istempcopyopen{}; // 'y', 'n', or '?' for a free slot
    std::array<bool, mmaxun> zvishafile{};

    unit_table_module() { reset(); }
    // The state of a fresh process: every slot free, blank, never handed out.
    void reset() {
        for (int k = 0; k < mmaxun; ++k) {
            zvunitnumber[k] = iustart + k + 1;
            unitalloc[k] = false;
            unitwidth[k] = 0;
            undsc[k] = std::string(6, ' ');
            istempcopyopen[k] = '?';
            zvishafile[k] = false;
        }
    }
};

inline unit_table_module unit_table;

// The table itself. action: "begin", "new", "end", "desc", "tempcopy",
// "nottempc", "tempc?", "width" or "w" followed by digits (trailing blanks of
// the action ignored). lunit: the unit (out for "new", out as the width for
// "width"). undesc: description in for "new"; out for "desc" and "tempc?",
// written over its present length (a string of length 0 receives nothing).
void zvuni2(std::string_view action, int& lunit, std::string& undesc, std::string& errmes);

// The everyday front door: every action but "desc", "tempcopy", "nottempc" and
// "tempc?", with a blank description.
void zvunit(std::string_view action, int& lunit, std::string& errmes);

// The Header Array flag of a unit in use; a unit not in use stops the run.
void setzvishafile(int unit, bool flag, std::string& errmes);
void getzvishafile(int unit, bool& flag, std::string& errmes);

}  // namespace files
