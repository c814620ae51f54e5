// The rows of the built-in manual-reference table.
//
// The table holds every row that the program's messages name, together with the
// chapter and section headings that mark the shape of the manual (its first
// and last rows, the end of the printed edition, the longest title). Rows keep
// the manual's document order, so section numbers increase strictly from row to
// row; ids are distinct. The comment after each row gives its position in the
// manual's full table of contents.
//
// Titles are the manual's own, byte for byte: one holds the single byte 0x96
// (an en dash in the Windows-1252 code page), not a multi-byte character.
//
// Because this table holds a selection of the manual's rows, it carries a
// creation date of its own, not that of the manual's full contents: a local
// copy of the manual with the same date as the built-in table is matched row by
// row number, which only holds for identical tables.
#include "manual/manref_rows.h"

#include <array>

#include "manual/manref.h"

namespace manual {

namespace {

constexpr std::array rows{
    manref_row{"diz1.1", "1", "Introduction"},  // 1
    manref_row{"diz1.2.8.1", "3.8.1", "Specifying a simulation via a Zelvaro command file"},  // 81
    manref_row{"diz1.2.13.2", "3.12.2", "Johansen solutions"},  // 91
    manref_row{"diz2.3.1", "10.1", "SET"},  // 207
    manref_row{"diz2.3.1.2b", "10.1.2.2", "Converting Non-Intertemporal Sets to Intertemporal Sets and vice versa"},  // 212
    manref_row{"diz2.3.16_17_18", "10.16", "OMIT, SUBSTITUTE and BACKSOLVE"},  // 241
    manref_row{"diz2.4.2.1", "11.2.1", "Names"},  // 259
    manref_row{"diz2.4.2.4", "11.2.5", "Index expressions with elements from run-time sets"},  // 263
    manref_row{"diz2.4.6.9", "11.7.10", "Reading set elements from a file"},  // 307
    manref_row{"diz2.4.6.10", "11.7.11", "Creating element names for set products"},  // 310
    manref_row{"diz2.4.7.1", "11.8.0.1", "SUBSET(BY_NUMBERS) statement (very rare)"},  // 312
    manref_row{"diz2.4.14", "11.14", "Complementarity semantics"},  // 354
    manref_row{"diz2.7.2.1", "16.2.1", "Set size and set elements - fixed or determined at run time"},  // 423
    manref_row{"diz2.7.4", "16.4", "Enhancements to semantics for intertemporal models"},  // 425
    manref_row{"diz3.2", "20", "Command (CMF) files"},  // 449
    manref_row{"diz3.2.7", "20.7", "General points about command file statements"},  // 463
    manref_row{"cmfparm", "20.9", "Replaceable parameters in CMF files"},  // 465
    manref_row{"newcmf", "20.9.1", "The newcmf= option"},  // 466
    manref_row{"diz3.4.4", "22.4", "Checking set and element information when reading data"},  // 487
    manref_row{"diz3.5.2.4", "23.2.3", "Order of command file statements can be important"},  // 499
    manref_row{"diz3.5.2.6", "23.2.6", "List of exogenous/endogenous variables when closure is invalid"},  // 503
    manref_row{"diz3.5.5.3", "24.4", "Shock components must usually be in increasing order"},  // 509
    manref_row{"diz3.5.5.4b", "24.6.2", "Shock statements using component numbers and/or lists of values"},  // 513
    manref_row{"diz3.6.1", "25.1", "Possible actions in Kalvid and Myrax-generated programs"},  // 531
    manref_row{"diz3.7.2.3", "26.2.3", "Extrapolation accuracy files"},  // 574
    manref_row{"diz3.7.2.4", "26.2.6", "Command file statements affecting extrapolation accuracy reports"},  // 578
    manref_row{"diz3.7.3", "26.3", "Splitting a simulation into several subintervals"},  // 579
    manref_row{"diz3.7.5", "26.5", "Newton's method for levels models"},  // 588
    manref_row{"diz3.7.6", "26.6", "Homotopy methods and levels equations"},  // 597
    manref_row{"diz3.7.7.1", "26.7.1", "Saving solutions or updated data after each multi-step calculation"},  // 605
    manref_row{"diz3.12.1", "30.1", "How Zelvaro programs solve linear equations"},  // 643
    manref_row{"diz9.7.6", "30.1.4", "Accuracy warnings from iterative refinement"},  // 647
    manref_row{"diz3.12.2", "30.2", "Gragg's method and the midpoint method"},  // 649
    manref_row{"diz3.12.3", "30.3", "Reusing pivots"},  // 650
    manref_row{"diz3.12.5", "30.4", "Ignoring/keeping zero coefficients"},  // 651
    manref_row{"diz3.12.6.1", "30.6.1", "Warnings about equations not being satisfied very accurately"},  // 657
    manref_row{"diz3.12.6.2", "30.6.2", "Warnings about variation between passes in endogenous results"},  // 658
    manref_row{"diz3.13.3", "32.3", "MMNZ: Allocating memory for the LU decomposition"},  // 682
    manref_row{"diz3.14", "33", "Options for Kalvid and Myrax-generated programs"},  // 686
    manref_row{"diz3.14.2", "33.2", "Options affecting extrapolation accuracy summaries and files"},  // 688
    manref_row{"diz3.14.4", "33.4", "Options affecting the actions carried out"},  // 690
    manref_row{"diz3.15.1", "34.1", "Simulation fails because of a singular LHS matrix"},  // 696
    manref_row{"diz3.15.2", "34.2", "Structurally singular matrices"},  // 698
    manref_row{"diz9.7.4", "34.3", "Reporting arithmetic errors"},  // 700
    manref_row{"diz3.18", "35", "Summary of command file statements"},  // 704
    manref_row{"diz4.6", "38", "Syntax of Zelvaro text data files"},  // 781
    manref_row{"diz8.5.0.0.1", "45.0.0.1", "Which Text Editor to Use?"},  // 974
    manref_row{"endprint", "47", "Print edition ends here"},  // 1007
    manref_row{"diz1.5.3", "49.3", "Interactive and batch operation, stored-input and log files"},  // 1039
    manref_row{"diz1.5.3.3", "49.3.3", "Terminal output and log files"},  // 1042
    manref_row{"diz1.5.4", "49.4", "Other program options"},  // 1046
    manref_row{"diz9.4.1.1", "50.3.4", "Other size limits"},  // 1062
    manref_row{"diz9.4.1.2", "50.3.5", "Limits for Kalvid"},  // 1063
    manref_row{"diz3.16.5.6", "52.5.6", "Omitting the accurate run"},  // 1095
    manref_row{"diz9.5.2", "62.1.3", "New command file statements for pivot re-use"},  // 1237
    manref_row{"diz9.5.4", "62.1.5", "Never modify pivots if a triangular block would become non-triangular"},  // 1239
    manref_row{"diz5.5.2.1", "62.2.3.1", "Compressions if using new MA48A routine"},  // 1245
    manref_row{"diz5.5.2.2", "62.2.3.2", "Reallocations if using the new MA48 routines"},  // 1246
    manref_row{"diz3.5.8", "67.2", "Shock files -- fine print"},  // 1287
    manref_row{"diz6.7.7", "76.3", "Compiler options \x96 Technical information"},  // 1348
    manref_row{"references", "83", "References"},  // 1399
    manref_row{"index", "84", "Index"},  // 1400
    manref_row{"docend", "85", "End of document"},  // 1401
};

// The messages subsystem holds at most 2000 rows.
static_assert(!rows.empty() && rows.size() <= 2000);

// Checks each value against its field width when the table is compiled.
constexpr bool values_fit_their_fields() {
    for (const manref_row& row : rows) {
        if (row.id.empty() || row.id.size() > manref_id_length ||
            row.sectionno.empty() || row.sectionno.size() > manref_sectionno_length ||
            row.text.empty() || row.text.size() > manref_text_length) {
            return false;
        }
    }
    return true;
}
static_assert(values_fit_their_fields(), "a manual-reference value is longer than its field");

}  // namespace

const std::span<const manref_row> manref_rows{rows};

// The day this selection of rows was made.
const std::int32_t manref_creation_date = 20261216;

}  // namespace manual
