// The set routines that the SET statement parser of the extra statements
// calls through its hooks (extra_statements/parsers/set_services.h): the
// name rules, the split of element names, the duplicate finder, the element
// names of a product set and the working-out of a set expression for the
// parser (caller "fh").
#pragma once

namespace data {

// Registers those routines with the parser; the driver calls it once at
// start-up.
void register_set_statement_services();

}  // namespace data
