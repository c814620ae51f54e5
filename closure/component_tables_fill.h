// The model's component tables: what the component choosers (closure and shock
// statements, the closure editor, subtotals) need to know of the model's sets
// and of the condensed variables' arguments, in the form input::component_tables
// expects. One owner keeps copies of the vectors behind the tables, built once
// the sets are worked out (sizes, element names, subset maps) and the condensed
// variables are listed with their argument sets (module jwinc1: numcvc, cvcnin,
// cvcstn).
//
// The choosers index the argument lists by CONDENSED variable number, so the
// tables carry the condensed variables' lists (cvcnin/cvcstn), never the
// model's own vcnind/vcstn.
//
// Subset relations that come into being only after the simulation have no
// element maps before it: the tables hold them with small set 0, so that no
// chain of subsets runs through them and a statement naming such a set is
// refused as a user error ("not a subset of the required set"), never a
// program error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/component_syntax.h"

namespace closure {

// The vectors behind one input::component_tables. view() points into them, so
// the owner must stay alive and unchanged while the view is used.
struct component_tables_store {
    // sets
    std::vector<std::string> stnam;
    std::vector<int> ssz;
    std::vector<char> stelst;
    std::vector<char> sttp;
    std::vector<int> elad;
    std::vector<std::string> stel;
    // the condensed variables' arguments
    std::vector<int> vcnind;
    std::vector<int> vcstn;
    // subset relations and their element maps (4-byte)
    std::vector<int> ssltsn;
    std::vector<int> ssbgsn;
    std::vector<std::int64_t> ssios;
    std::vector<std::int64_t> ssmpst;
    std::vector<int> ssmp;

    input::component_tables tables;  // spans into the vectors above
};

// Fills store from the model tables (model_tables::st, model_tables::ss), the
// element names (memory::jwinc3.stel), the subset maps (memory::jwinc6.ssmp,
// nssmp) and the condensed variables' argument sets (memory::jwinc1.numcvc,
// cvcnin, cvcstn), then points store.tables at the copies. A table too short
// for its counts, or a subset-map entry that does not fit in 4 bytes, stops
// the run (program error); errmes then begins with "E".
void fill_component_tables(component_tables_store& store, std::string& errmes);

// Builds the run's own tables (fill_component_tables into the one owner),
// replacing an earlier build. Called once in the closure set-up after the
// condensed variables' argument sets have been filled and before the closure
// statements are read.
void build_model_component_tables(std::string& errmes);

// The run's tables. Before the build they are empty (stvaav and ssinav false).
const input::component_tables& model_component_tables();
bool model_component_tables_built();

// Forgets the run's tables (for tests).
void reset_model_component_tables();

}  // namespace closure
