// Sets and mappings that the extra model-language statements of a Command
// file add to the model tables: free system names for sets ("SYS" and a
// number), intersection sets of two sets with their set expression and their
// two subset relations, and mapping-function entries. The routines append to
// the global set, subset and mapping-function tables and to the set
// expressions of module kybas1, growing them when they are full; they keep no
// state of their own.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace model_tables {

// The first free system name SYS1, SYS2, ... among stnam(1..numst), letter
// case and trailing blanks ignored; newsetname receives it cut or
// blank-padded to its size (12 characters when it is empty). Stops with
// "E-Did not find new set name" when SYS1 to SYS999999999 are all taken.
void fhfindsyssetname(int mmnst, int numst, std::span<const std::string> stnam, std::string& newsetname,
                      std::string& errmes);

// The first set whose expression is exactly setno1, intersection, setno2
// (operand order counts): found and its number, or false and 0.
void fhfindsetint(std::int32_t setno1, std::int32_t setno2, bool& found, std::int32_t& setnofound,
                  std::string& errmes);

// Adds the set "setno1 intersection setno2" as set numst (named S<setno1>INTS<setno2>,
// or a system name when that is taken) and the subset relations numss-1
// (larger set setno1) and numss (larger set setno2), growing the set and
// subset tables and the coded expressions when they are full. Both set
// numbers must be sets of the table.
void fhaddsetint(std::int32_t setno1, std::int32_t setno2, std::string& errmes);

// Adds the mapping-function entry (domsetno, codomsetno, neededfor) unless an
// equal one exists; neededfor must be "t" or "g".
void fhaddmf(std::string_view neededfor, std::int32_t domsetno, std::int32_t codomsetno, std::string& errmes);

}  // namespace model_tables
