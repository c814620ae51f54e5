// Module jwinc1b: the interpreter's instruction lists and evaluation arrays,
// and the state of an interpreted statement. This program allocates the lists
// and arrays at start-up when the Auxiliary Table file asks for them, and
// re-creates the evaluation arrays once the set sizes are known; it reads and
// writes none of their elements. A few other fields are working fields of the
// read, write and display actions, the equation organiser and the pivot-reuse
// step solver.
//
// Also the allocation of the string-constant work arrays of module fhkycom1,
// which the run driver makes before it allocates the model tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "memory/work_array.h"
#include "model_tables/argument_columns.h"

namespace memory {

inline constexpr int mmall = 7;
inline constexpr int mmvall = 7;
inline constexpr int mmvind = 7;
inline constexpr int mmdo = 14;
inline constexpr int kind_internalreal_kalvid = 8;  // byte width of the interpreter's reals
inline constexpr int lljwop = 2;                    // length of an operation code
inline constexpr int dmmtog_initial = 50;

struct jwinc1b_module {
    // Instruction lists.
    column<std::string> jwop;  // lljwop characters
    column<std::int32_t> jwint;
    column<float> jwrc;
    column<std::int32_t> jwic;
    int jwnop = 0, jwnint = 0;
    // Evaluation arrays: dmmtog rows, mmjwrs, mmjwis, mmjwlg columns.
    work_array<double, 2> rs;
    work_array<std::int32_t, 2> is;
    work_array<model_tables::table_logical, 2> lg;
    int dmmtog = dmmtog_initial;
    int mmjwop = 0, mmjwin = 0, mmjwrc = 0, mmjwic = 0, mmjwrs = 0, mmjwis = 0, mmjwlg = 0;

    // Loop, condition and assertion state of an interpreted statement.
    int mmtog = 0, ndo = 0;
    std::array<std::int32_t, mmdo + 1> doval{};   // 0..mmdo
    std::array<std::int32_t, mmdo + 1> togval{};  // 0..mmdo
    bool do_break_or_cycle = false;
    int loop_control_igno = 0, currentoccno = 0;
    bool all_cond = false, any_cond = false, anycnd = false, assert_ = false, assok = false;
    bool andz = false, azdz = false;
    int nndz = 0, nzdz = 0;
    int nsum = 0, nvall = 0, eqno = 0, copn = 0, cint = 0;
    std::array<std::int32_t, mmall> allmxr{};
    std::array<std::int32_t, mmvall> vallmx{};

    // Working fields of other subsystems.
    std::string actp = std::string(2, ' ');  // action type of the statement group being carried out
    bool updmod = false;
    int vcno = 0;
    std::array<std::int32_t, mmall> allmax{};
    int neqall = 0;
    std::array<std::int32_t, mmvind> vcssz{};
};
inline jwinc1b_module jwinc1b;

// mmjwop, mmjwin, mmjwrc, mmjwic := n1..n4, then jwop(n1), jwint(n2),
// jwrc(n3), jwic(n4) in that order; no fallback size.
void alloir(int n1, int n2, int n3, int n4, std::string_view errmes);
// mmjwrs, mmjwis, mmjwlg := n1..n3, then rs, is, lg with dmmtog rows each.
void allril(int n1, int n2, int n3, std::string_view errmes);
// Releases rs, is, lg in that order; one missing stops the run (kind 24300).
void deallril(std::string_view errmes);

// The string-constant work arrays of module fhkycom1: a store of 5000
// characters for string constants (dimjwchconst) and a list of 50 lengths
// (dimlenjwchconst); a length and a start position for each of
// max(1, mxjwstr) strings (mmjwstr); a work string of 20000 characters
// (dimjwstrwork). Each capacity is recorded first. A failure stops the run in
// the run driver's name "ZAZUVI" with errmes, kind 24200, status 5014.
inline constexpr int string_constant_characters = 5000;
inline constexpr int string_constant_lengths = 50;
inline constexpr int string_work_characters = 20000;
void allocate_string_constant_arrays(int mxjwstr, std::string_view errmes);

// Releases every array and resets every field (for tests); the string-constant
// arrays are released too.
void reset_jwinc1b();

}  // namespace memory
