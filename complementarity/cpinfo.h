// The CPINFO header of a complementarity on the Solution Coefficients (SLC)
// file: for every component its states and the values of its variable,
// expression and bounds before and after the simulation, labelled by the
// complementarity's sets and a last dimension "$CPINFO" naming the entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "complementarity/preparation.h"
#include "headers/labelled_arrays.h"

namespace complementarity {

// "C" and kcp in three digits with leading zeros ("C001").
std::string cpinfo_header_name(std::int32_t kcp);

// The names (12 characters each) of the entries of the last dimension for a
// complementarity of type cptp: states, variable and expression, then the
// bounds the type has; with preorder (debug option 181) every pre entry first.
std::vector<std::string> cpinfo_entry_names(char cptp, bool preorder);

// The header's labelling as written.
struct cpinfo_labels {
    std::string header;      // "C001" ...
    std::string lname;       // 70 characters
    std::int32_t xacdim = 0; // arguments + 1
    headers::dim15 dims{}, sizes{};
    headers::old_setel_bits flat;
};

// Builds the labelling of complementarity p (prepared for "end"); the set
// tables are the model's (model_tables::st, memory::jwinc3.stel).
void cpinfo_labelling(const prepared_complementarity& p, bool preorder, cpinfo_labels& out, std::string& errmes);

// Labels p's CPINFO array (p.starr) and, when wrslc, writes it to the SLC
// file on unit slcun. A complementarity of 7 or more arguments, or one
// numbered 1000 or more, cannot be written and stops the run when wrslc.
void write_cpinfo(const prepared_complementarity& p, bool wrslc, int slcun, std::string& errmes);

}  // namespace complementarity
