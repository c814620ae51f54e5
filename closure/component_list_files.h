// Component lists on files: one set of components (exogenous, endogenous,
// shocked, retained ...) over nvar variables, kept as a count per variable
// (numcom) and one list of component numbers (list(1..totlis)) holding entries
// only for the variables partly in the set, in increasing order within each.
//
// On a file a list is stored either as two Header Array headers (write type
// "ha" on a unit open for stream access: the count header, and the list header
// named like it with "L" as its fourth character) or as counted records (write
// type "4b", or any unit not open for stream access: a record holding the
// count header's name, then the counts and the list as counted arrays).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace closure {

// Count headers of the lists the program stores.
inline constexpr std::string_view exogenous_header = "OREX";
inline constexpr std::string_view endogenous_header = "ORND";
inline constexpr std::string_view shocked_header = "SHCK";
inline constexpr std::string_view retained_header = "CMND";
inline constexpr std::string_view extrapolated_header = "SLXR";

// The list header that goes with a count header: its fourth character made "L".
std::string list_header_name(std::string_view header);

// Writes numcom(1..nvar) and list(1..totlis) at the unit's current position.
// writetype is "ha" or "4b"; complname (at most 70 characters) is the long name
// of the count header in the header form. The capacities are the spans' sizes
// (numcom holds at least nvar counts, list at least totlis entries; otherwise
// a program error).
void wrptr(int unit, std::string_view header, std::string_view writetype, std::string_view complname, int nvar,
           std::span<const int> numcom, int totlis, std::span<const int> list, std::string& errmes);

// Reads one list into numcom(1..nvar), list and totlis, and tests it against
// vectle (the variables' numbers of components). When knowreadtype is false
// the write type is found on the file, otherwise readtype ("ha" or "4b") is
// used. name2 names the list's capacity (list.size()) in the reader's reports.
// A list on file that breaks the rules of the form (a count below 0 or above
// the variable's components, an entry out of range, repeated or decreasing,
// entries missing or left over) is refused: the run ends as a user error that
// names the file and the header ("E-Damaged component list on file").
void rptrd(int unit, std::string_view header, bool knowreadtype, std::string_view readtype, int nvar,
           std::span<const int> vectle, std::span<int> numcom, int& totlis, std::string_view name2,
           std::span<int> list, std::string& errmes);

}  // namespace closure
