/*
 * Keeps a dictionary used as a set of text keys. An empty bucket table stands for a record that
 * does not exist yet, so the functions test for it before they touch the dictionary.
 */
#include "data/mapping_methods.h"

namespace data {

void ensure_mapping_checked() {
    if (mapping_methods.mapping_checked.hash_entries.empty()) {
        mapping_methods.mapping_checked = base::create_dict_str_int(40, "Map Checks");
    }
}

bool mapping_checked_has(const std::string& key) {
    if (mapping_methods.mapping_checked.hash_entries.empty()) return false;
    return base::dict_str_int_haskey(mapping_methods.mapping_checked, base::str(key));
}

void mapping_checked_add(const std::string& key) {
    ensure_mapping_checked();
    base::dict_str_int_set(mapping_methods.mapping_checked, base::str(key), 1);
}

void reset_mapping_methods() {
    if (!mapping_methods.mapping_checked.hash_entries.empty()) {
        // The table is destroyed before the struct that refers to it is overwritten.
        base::dict_str_int_destroy(mapping_methods.mapping_checked);
    }
    mapping_methods = mapping_methods_module{};
}

}  // namespace data
