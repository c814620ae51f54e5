// Module mapping_methods: the run's record of the SUBSET statements carried
// out and the set mappings checked. A SUBSET statement is entered under the
// decimal text of its statement number, a mapping under the decimal text of
// its coefficient number minus 1000, so the two kinds never share a key.
// Nothing is ever removed: what is in the record is not done again in this
// run.
#pragma once

#include <string>

#include "base/dicts.h"

namespace data {

struct mapping_methods_module {
    base::dict_str_int mapping_checked;  // "Map Checks"; no bucket table until first use
};
inline mapping_methods_module mapping_methods;

// Creates the record (40 buckets, named "Map Checks") unless it exists.
void ensure_mapping_checked();
// Whether key is in the record (false while the record does not exist).
bool mapping_checked_has(const std::string& key);
// Enters key with the value 1, creating the record on first use.
void mapping_checked_add(const std::string& key);

// Drops the record (for tests).
void reset_mapping_methods();

}  // namespace data
