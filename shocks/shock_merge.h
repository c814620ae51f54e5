// The last stage of one shock statement: its converted values merged into the
// run's shock list (memory::jwinc5 shock/tshock, memory::jwinc1 shcomp). An
// additional-type statement ("a": ashock, achange, apercent_change) compounds
// its shock with a component's existing one, a target-type statement ("t")
// replaces it; every component without a shock gets a new entry, inserted so
// that the shocks stay in variable order and increasing component order.
#pragma once

#include <string>

#include "shocks/levels_values.h"
#include "shocks/shock_statement.h"

namespace shocks {

inline constexpr int maxdo1620messtoecho = 10;

struct merge_options {
    // An automated homogeneity simulation is under way and this statement is
    // the user's own (not a generated one): refused after it is processed.
    bool refuse_user_statement = false;
};

// Merges statement st (after convert_levels_values) into the shock list.
// shcomp(vnum) must already count the statement's new components. Status
// letters "A"/"T"/"N" of the statement's components become "a"/"t"; tshock
// grows by the new components. A stop that returns leaves errmes starting
// with "E".
void merge_shocks(shock_statement& st, statement_place& place, const merge_options& options,
                  std::string& errmes);

}  // namespace shocks
