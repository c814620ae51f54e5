// The shock work file (SWK): written once per run, then read by every stage
// that needs the shocks. Sections in order, each starting with a record that
// holds only its 4-character name:
//   "SHOC"  the shock values, as counted real records (at most 7996 a record);
//   "OREX", "ORND", "SHCK"  the exogenous, endogenous and shocked component
//           lists in their sequential form (counts, then entries);
//   "SHCI"  the same shock values again (last: the complementarity code may
//           rewrite the values after it in place).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace shocks {

inline constexpr std::string_view swk_shock_section = "SHOC";
inline constexpr std::string_view swk_shock_copy_section = "SHCI";
// Largest record of reals or integers, and the values of one counted record.
inline constexpr int swk_mmr = 8000;
inline constexpr int swk_values_per_record = swk_mmr - 4;

// Writes one section "SHOC" or "SHCI": its name record, then values as
// counted real records with four blanks as filler.
void write_swk_shock_section(int unit, std::string_view section, std::span<const float> values,
                             std::string& errmes);

// Writes the whole SWK at the unit's current position from the run's shock
// state (memory::jwinc5 shock/tshock and the three lists, memory::jwinc1
// excmp/endcmp/shcomp).
void write_swk(int unit, std::string& errmes);

// Rewinds the unit, finds the section ("SHOC" or "SHCI") and reads its values
// into values[0..n-1]; a file holding more than values.size() values is
// reported under the name dimnam (e.g. "MMSHK") and ends the run.
void read_swk_shocks(int unit, std::string_view section, std::span<float> values, std::string_view dimnam, int& n,
                     std::string& errmes);

}  // namespace shocks
