// zvuni2, zvunit and the Header Array flag accessors: every operation on the
// unit table. The table must have been cleared by "begin" at start-up; units
// are handed out lowest free first and handed back by "end".
#include <charconv>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/termination.h"
#include "files/file_text.h"
#include "files/units.h"

namespace files {

namespace {

// Slot (0-based) of a unit number, or -1.
int slot_of_unit(int lunit) {
    // The search looks at numbers alone, not at the allocation flag, so 51 to 1074 each give a
    // slot even when the unit is free; 50 or 1075 gives -1.
    for (int k = 0; k < mmaxun; ++k) {
        if (unit_table.zvunitnumber[k] == lunit) {
            return k;
        }
    }
    return -1;
}

}  // namespace

void zvuni2(std::string_view action_in, int& lunit, std::string& undesc, std::string& errmes) {
    BRANTEL_CALLINFO("ZVUNI2");
    auto& t = unit_table;
    for (int k = 0; k < mmaxun; ++k) {
        t.zvunitnumber[k] = iustart + k + 1;
    }
    const std::string_view action = trim_right(action_in);

    // Actions that do not name a unit.
    if (action == "begin") {
        // Widths, descriptions and Header Array flags keep their old values here; "new" overwrites
        // all three before a slot is handed out again.
        for (int k = 0; k < mmaxun; ++k) {
            t.unitalloc[k] = false;
            t.istempcopyopen[k] = '?';
        }
        return;
    }
    if (action == "new") {
        // Scanning from slot 0 gives the lowest free number: with 51 and 53 in use, the next unit
        // is 52.
        for (int k = 0; k < mmaxun; ++k) {
            if (!t.unitalloc[k]) {
                lunit = t.zvunitnumber[k];
                t.unitalloc[k] = true;
                t.unitwidth[k] = unitwide;
                t.undsc[k] = fixed_width(undesc, 6);
                t.istempcopyopen[k] = 'n';
                t.zvishafile[k] = false;
                return;
            }
        }
        stop_run("ZVUNI2", errmes, "E - No unit numbers left", base::user_err_id);
    }

    // Check the action before looking for the unit.
    const bool width_digits = action.size() > 1 && action.front() == 'w' && action != "width";
    if (action == "w?") {
        base::zv_to_out_1("t", 0, base::str(" ZVUNI2 called with invalid action = (w?)"));
        stop_run("ZVUNI2", errmes, "E - bad ZVUNIT action (w?)", base::prog_err_id);
    }
    if (action != "end" && action != "desc" && action != "tempcopy" && action != "nottempc" &&
        action != "tempc?" && action != "width" && !width_digits) {
        stop_run("ZVUNI2", errmes, "E - Unexpected Action - " + std::string(action), base::user_err_id);
    }

    // Find the unit's slot.
    const int k = slot_of_unit(lunit);
    if (k < 0) {
        stop_run("ZVUNI2", errmes, "E - LUNIT does not exist", base::user_err_id);
    }
    if (t.zvunitnumber[k] != lunit) {
        stop_run("ZVUNI2", errmes, "E-Unexpected ZVUnitNumber(POS)", base::prog_err_id);
    }

    // The description and width stay in the freed slot until "new" hands it out again.
    if (action == "end") {
        t.unitalloc[k] = false;
        t.istempcopyopen[k] = '?';
        t.zvishafile[k] = false;
    } else if (action == "desc") {
        if (!undesc.empty()) {
            undesc = fixed_width(t.undsc[k], undesc.size());
        }
    } else if (action == "tempcopy") {
        t.istempcopyopen[k] = 'y';
    } else if (action == "nottempc") {
        t.istempcopyopen[k] = 'n';
    } else if (action == "tempc?") {
        const char mark = t.istempcopyopen[k];
        // The z stands in the answer until the mark has been checked, so a stop on a bad mark
        // leaves z rather than y or n. The rest of the string is blanked: a length of 3 ends as "y
        // ".
        if (!undesc.empty()) {
            undesc.assign(undesc.size(), ' ');
            undesc[0] = 'z';
        }
        // A free slot carries '?', so asking about a unit that is not in use stops the run.
        if (mark != 'y' && mark != 'n') {
            base::zv_to_out_1("t", 0, base::str(" "));
            base::zv_to_out_1("t", 0,
                              base::str("ZVUNI2. ACTION=tempc?. UNIT=" + right_aligned(lunit, 6) +
                                        ". UNDESC=" + fixed_width(t.undsc[k], 6)));
            stop_run("ZVUNI2", errmes,
                 std::string("E-Unexpected value \"") + mark + "\" in IsTempCopyOpen array",
                 base::prog_err_id);
        }
        if (!undesc.empty()) {
            undesc[0] = mark;
        }
    } else if (action == "width") {
        // The width replaces the unit number in the caller's variable, so a caller that still
        // needs the unit must keep its own copy.
        lunit = t.unitwidth[k];
    } else {
        // "w" followed by digits.
        const std::string_view digits = action.substr(1);
        int width = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), width);
        // from_chars stops quietly at the first character it cannot use, so "w80x" would pass as
        // 80; hence the whole text is tested.
        const bool all_digits = digits.find_first_not_of("0123456789") == std::string_view::npos;
        if (!all_digits) {
            stop_run("ZVUNI2", errmes, "E-Character is not a digit", base::prog_err_id);
        }
        // On overflow from_chars leaves width at 0, so the error code must be tested as well as
        // the value. Thus "w80" gives 80, while "w2000" and a number too large for an int both
        // give 999.
        if (ec == std::errc::result_out_of_range || width > unitnwide) {
            width = unitnwide;
        }
        (void)end;
        t.unitwidth[k] = width;
    }
}

void zvunit(std::string_view action_in, int& lunit, std::string& errmes) {
    BRANTEL_CALLINFO("ZVUNIT");
    const std::string_view action = trim_right(action_in);
    // These actions are refused here because this entry has no description argument through which
    // "desc" or "tempc?" could answer.
    if (action == "desc" || action == "tempcopy" || action == "nottempc" || action == "tempc?") {
        stop_run("ZVUNIT", errmes, "E-Unexpected ACTION:" + std::string(action), base::prog_err_id);
    }
    std::string blank(6, ' ');
    zvuni2(action, lunit, blank, errmes);
}

namespace {

// Unlike slot_of_unit, this also requires the allocation flag, so a unit already ended is not
// found.
int slot_in_use(std::string_view caller, int unit, std::string& errmes) {
    for (int k = 0; k < mmaxun; ++k) {
        if (unit_table.unitalloc[k] && unit_table.zvunitnumber[k] == unit) {
            return k;
        }
    }
    stop_run(caller, errmes, "E-Unit not allocated", base::prog_err_id);
}

}  // namespace

void setzvishafile(int unit, bool flag, std::string& errmes) {
    BRANTEL_CALLINFO("SETZVISHAFILE");
    // "new" and "end" both clear this flag, so it has to be set after the unit is handed out and
    // lasts only until the unit is ended.
    unit_table.zvishafile[static_cast<size_t>(slot_in_use("SETZVISHAFILE", unit, errmes))] = flag;
}

void getzvishafile(int unit, bool& flag, std::string& errmes) {
    BRANTEL_CALLINFO("GETZVISHAFILE");
    flag = unit_table.zvishafile[static_cast<size_t>(slot_in_use("GETZVISHAFILE", unit, errmes))];
}

}  // namespace files
