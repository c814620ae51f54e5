// Values and sets written for people and other programs to read: a
// coefficient as a GAMS data statement (kywrig), several coefficients or
// variables side by side as one text table (kywrtbl), one coefficient as a
// column-order text array with a comment per value (kywctxa), and the
// elements of sets (kywse in the form of the file, kywseg as a GAMS set,
// kywase every known set to a Header Array file).
//
// Text goes through zv_to_out_1 in mode "u" on the unit given (records
// exactly as built), except the table, whose records each begin with one
// blank. Numbers are formatted by base::format_real only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "text_data/text_data.h"

namespace data {

// ---- sets

// Set setno (its elements must be known) on unit actun in the form flform:
// "h" a character header `header` with long name lname, "t" a text list of
// strings of 12 characters, "g" a GAMS set (kywseg).
void kywse(char flform, int actun, std::int32_t setno, const text_data::set_tables& sets, std::string_view header,
           std::string_view lname, std::string& errmes);

// Set setno as a GAMS set: an empty line, "SET <name> /", the element names
// one a line, an empty line and "/;".
void kywseg(int actun, std::int32_t setno, const text_data::set_tables& sets, std::string& errmes);

// What kywase takes of every set besides the names: labels, element header
// names (blank when the model names none) and post-simulation letters, entry
// s for set s.
struct all_sets_tables {
    text_data::set_tables sets;
    std::span<const std::string> stlb;
    std::span<const std::string> stelhd;
    std::string_view stpostsim;
    std::int32_t numst = 0;
};

// Every set with known elements of the part of the run that fstpas (sets
// outside the post-simulation part) or, failing it, postsimpass3 (the
// post-simulation sets) chooses, each under its own header on the Header
// Array file on unit actun (flform must be "h").
void kywase(char flform, int actun, bool fstpas, bool postsimpass3, const all_sets_tables& tables,
            std::string& errmes);

// The model's set tables, as the set writers take them.
all_sets_tables model_all_sets_tables();

// ---- coefficients in GAMS form

using gams_dims = std::array<std::int32_t, 7>;

// What kywrig writes: csdim (0..7) arguments over sets stn, with values arr
// (dattp "r", declared extents d) or iarr (dattp "i", extents id, written as
// 4-byte reals), in column order.
struct gams_values {
    char dattp = 'r';
    std::int32_t csdim = 0;
    gams_dims d{1, 1, 1, 1, 1, 1, 1};
    std::span<const float> arr;
    gams_dims id{1, 1, 1, 1, 1, 1, 1};
    std::span<const std::int32_t> iarr;
    std::string_view csname;
    gams_dims stn{};
};

// The GAMS data statement of one coefficient on unit actun: a PARAMETER (or
// SCALAR) declaration, one line per nonzero value labelled by its element
// names, and "/;". With wrsets, the argument sets whose letter in setdn
// (one letter per set of the model, "n" or "w") is "n" are written first and
// marked "w". gmshsa shows the argument sets in the declaration; gmdesc is
// its description. report writes the report line of the write afterwards.
void kywrig(int actun, const gams_values& values, const text_data::set_tables& sets, bool report, bool wrsets,
            std::string& setdn, bool gmshsa, std::string_view gmdesc, std::string& errmes);

// ---- tables of several coefficients

// The table of WRITE statement thiswriteno (a WRITE(TABLE)) on unit wrun,
// carried out as statement igno.
void kywrtbl(std::int32_t igno, std::int32_t thiswriteno, int wrun, std::string& errmes);

// ---- column-order text arrays

using write_arguments = std::array<std::int32_t, 15>;

// Coefficient csno as a column-order text array on outunit: thiswrarg(k) > 0
// the set that argument k runs over, else minus the element fixed, counted in
// set thiswrseteltisin(k); only the first numsstouse subset relations relate
// a written set to the coefficient's own.
void kywctxa(std::int32_t csno, std::int32_t dimargarrays, const write_arguments& thiswrarg,
             const write_arguments& thiswrseteltisin, int outunit, std::int32_t numsstouse, std::string& errmes);

// ---- the dispatcher's steps that end in the writers above

namespace dispatch_steps {

// WRITE of one set setno to a file of kind filekind ("h" Header Array, "t"
// text file or the terminal, "g" GAMS) on actun; header and the statement's
// long name serve the Header Array form.
void write_one_set(std::int32_t setno, char filekind, int actun, std::string_view header,
                   std::string_view statement_long_name, std::string& errmes);

// WRITE of object (csvctp "cs" or "vc") with nind arguments to the GAMS file
// on actun; report: the run's echo switch.
void write_gams(std::string_view csvctp, std::int32_t object, int actun, bool report, std::string& errmes);

// WRITE(TABLE) statement tbn, carried out as statement igno, on actun;
// as_column_arrays: the heading and column-order values of its first
// coefficient in place of the table (debug option 232 with a text file).
void write_table(std::int32_t igno, std::int32_t tbn, int actun, bool as_column_arrays, std::int32_t numsstouse,
                 std::string& errmes);

}  // namespace dispatch_steps

}  // namespace data
