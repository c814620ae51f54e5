// What the pieces of kyst share: the set being worked out, the stops and
// messages of the routine, and the steps that live in files of their own
// (names read from data files, ranked sets, intertemporal sets). Included
// only by the data library's set routines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/output.h"

namespace data::detail {

// The routine text that every stop of kyst passes.
inline constexpr std::string_view kyst_routine = "KYST  ";

// Stores message in errmes and ends the run through error_stop; a stop that
// comes back (no context of these routines passes errors over) ends the run
// as an internal error.
[[noreturn]] void set_stop(std::string_view routine, std::string_view message, int kind, std::string& errmes);
[[noreturn]] void kyst_stop(std::string_view message, int kind, std::string& errmes);
// Memory that ran out for `what`, which needed `bytes`: the memory stop of
// base::memory_ran_out, named by the routine without its trailing blanks.
[[noreturn]] void memory_stop(std::string_view routine, std::string_view what, std::int64_t bytes);

// One message line on the terminal and LOG file (mode "t", unit 0).
using base::say;
// A fixed-width field without its trailing blanks.
std::string trimmed(std::string_view text);

// Grows the element store (memory::jwinc3) to hold at least minimum names;
// a minimum beyond the 4-byte range is an error, never wrapped.
void grow_elements(std::int64_t minimum, std::string& errmes);

// Stops (internal) when set number s is not a set of the table.
void check_set_number(std::int64_t s, std::string& errmes);

// The first value of a scalar integer coefficient (a set size or an
// intertemporal set's first or last number), through the model's callbacks.
std::int32_t integer_coefficient_value(std::int32_t csno, std::string& errmes);

// Sets read from a data file (origin "r"). The count: opens the set's file
// when it is not the one open on the read unit, counts the names of its
// header and, for size status "e", makes the count the size (b0 the bound at
// entry). Returns the count.
std::int32_t count_file_names(std::int32_t s, std::int32_t b0, std::string& errmes);
// The element step: reads, stores and judges the nread names.
void read_file_names(std::int32_t s, std::int32_t b0, std::int32_t nread, bool sertab, std::string& errmes);

// Ranked sets: the element step (caller is kyst's caller code).
void ranked_elements(std::string_view caller, std::int32_t s, std::string& errmes);

// Intertemporal sets: the size of a set of origin "i" (b0 the bound at
// entry), its names, and the names of a non-intertemporal set s equal to
// the intertemporal set a.
void intertemporal_size(std::int32_t s, std::int32_t b0, std::string& errmes);
void intertemporal_names(std::int32_t s, std::int32_t b0, std::string& errmes);
void names_from_intertemporal(std::int32_t s, std::int32_t a, std::string& errmes);

// Stops (user error) when a worked-out size n of set s lies outside 0 to the
// largest 4-byte integer; what names what was being worked out.
std::int32_t checked_set_size(std::int32_t s, std::int64_t n, std::string_view what, std::string& errmes);

}  // namespace data::detail
