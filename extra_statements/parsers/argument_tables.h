// Checked access to the model tables for the argument, element and quantifier
// parsers: an entry number outside its table stops the run as an internal
// error of the calling routine instead of reading outside a column; and the
// subset test through the declared subset relations with a work stack that
// holds the longest chain the table allows.
#pragma once

#include <string>
#include <string_view>

#include "model_tables/table_group.h"

namespace extra_statements::argument_tables {

// Entry i of column c; outside 1..c.size() (or above count, the entries in
// use) the run stops as an internal error of routine with the column's name.
template <class T>
T& entry(model_tables::column<T>& c, int i, int count, std::string_view routine, std::string_view name);
template <class T>
const T& entry(const model_tables::column<T>& c, int i, int count, std::string_view routine,
               std::string_view name);

// Stops the run: entry i of table name is outside 1..count.
void entry_outside(std::string_view routine, std::string_view name, int i, int count);

// The trimmed name of set setno.
std::string set_name(int setno, std::string_view routine);
// Column values of set setno (1..numst).
char set_type(int setno, std::string_view routine);           // sttp
char set_elements_kind(int setno, std::string_view routine);  // stelst
// The post-simulation letter of set setno: 'n' for setno 0 or below; a letter
// other than 'y' or 'n' stops with "E-Invalid value for STPOSTSIM".
char set_post_simulation(int setno, std::string_view routine);

// Whether set setno1 is set setno2 or a subset of it through the declared
// subset relations; with currentpostsim 'n' the post-simulation relations are
// left out. dname names the work stack in the capacity report, which cannot
// be reached: the stack holds a chain through every relation.
bool set_is_subset(int setno1, int setno2, char currentpostsim, std::string_view dname, std::string& errmes);

template <class T>
T& entry(model_tables::column<T>& c, int i, int count, std::string_view routine, std::string_view name) {
    if (i < 1 || i > count || i > c.size()) {
        entry_outside(routine, name, i, count < c.size() ? count : c.size());
        static T none{};
        none = T{};
        return none;
    }
    return c(i);
}

template <class T>
const T& entry(const model_tables::column<T>& c, int i, int count, std::string_view routine,
               std::string_view name) {
    return entry(const_cast<model_tables::column<T>&>(c), i, count, routine, name);
}

}  // namespace extra_statements::argument_tables
