// The built-in manual-reference table: the chapters and sections of the
// package's manual as rows of topic id, section number and title, with the
// table's row count and creation date. The messages subsystem loads it once per
// run through the five routines below and turns the topic id that ends a
// message into the section number and title it prints.
//
// The routines keep no state: each call writes the same values into what the
// caller passes and touches nothing else.
#pragma once

#include <cstdint>
#include <span>

namespace manual {

// Widths of one field of each column. A column is an array of fields laid one
// after another: row r (from 1) of a column of width w is characters
// (r-1)*w+1 to r*w of its storage. A value starts at the field's first
// character and is followed by blanks to the field's width.
inline constexpr int manref_id_length = 20;
inline constexpr int manref_sectionno_length = 12;
inline constexpr int manref_text_length = 70;

// Sets nhelpid to the number of rows of the table.
void getnhelpid(std::int32_t& nhelpid);

// Sets helpdate to the table's creation date, yyyymmdd.
void gethelpdate(std::int32_t& helpdate);

// Each filler writes fields 1 to getnhelpid's count of the column it is given
// with that column's values, blank-padded, and no other storage: fields beyond
// the table keep what they held. n is the caller's row count; it neither
// bounds nor changes the fill. A column with room for fewer fields than the
// table holds is a program error, found before anything is written.
void setmanref_id(std::span<char> manref_id,                // column of 20-character fields (output)
                  std::int32_t n);                          // caller's row count (input, unused)
void setmanref_sectionno(std::span<char> manref_sectionno,  // column of 12-character fields (output)
                         std::int32_t n);                   // caller's row count (input, unused)
void setmanref_text(std::span<char> manref_text,            // column of 70-character fields (output)
                    std::int32_t n);                        // caller's row count (input, unused)

}  // namespace manual
