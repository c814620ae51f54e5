// The file registry and the error-handling contexts.
#include "base/registry.h"

#include <cstdio>
#include <utility>

#include "base/fixed_text.h"
#include "base/lists.h"
#include "base/output.h"

namespace base {

namespace {

// The list is built on first use, so a registration made while other static objects are still
// being constructed finds it ready.
std::vector<file_termination>& registry() {
    static std::vector<file_termination> entries;
    return entries;
}

// The tags; list_size -1 until the first activation.
list_str& extra_output() {
    static list_str tags;
    return tags;
}

file_layer_hooks& hooks() {
    static file_layer_hooks h;
    return h;
}

void say_stdout(const std::string& line) { write_terminal_text(line); }

}  // namespace

void add_file_handle(int unit_nr, std::string_view description, std::string_view faction,
                     std::string_view fname) {
    // The fixed widths keep the columns of print_file_handles in line. No search is made for an
    // earlier entry of the same unit.
    registry().push_back(file_termination{unit_nr, pad_to(fname, 80), pad_to(description, 50), pad_to(faction, 10)});
}

void set_file_handle(int unit_nr, std::string_view description, std::string_view faction) {
    // The loop takes a reference, so the entry changes in place; its fname is left as registered.
    for (file_termination& e : registry()) {
        if (e.unit_nr == unit_nr) {
            e.file_description = pad_to(description, 50);
            e.faction = pad_to(faction, 10);
            return;
        }
    }
    say_stdout(" Unit Number " + std::to_string(unit_nr) + " with description " + std::string(description) +
               " not in list");
}

void delete_file_handle(int unit_nr) {
    auto& entries = registry();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->unit_nr == unit_nr) {
            // The erase invalidates the iterator, so the loop must end here; a later entry for the
            // same unit stays.
            entries.erase(it);
            return;
        }
    }
}

void print_file_handles() {
    for (const file_termination& e : registry()) {
        say_stdout(std::string(" ").append(std::to_string(e.unit_nr)) + " " + e.file_description + " " + e.faction);
    }
}

void destroy_file_termination_type() { registry().clear(); }

const std::vector<file_termination>& registered_files() { return registry(); }

void activate_error_handling(std::string_view rname) {
    list_str& tags = extra_output();
    // A negative size means the list was never created or has been reset. A list emptied by
    // deactivations has size 0 and is used again.
    if (list_str_size(tags) < 0) {
        tags = create_list_str(10, "extra_output");
    }
    list_str_append(tags, str(rname));
}

void deactivate_error_handling(std::string_view rname) {
    list_str& tags = extra_output();
    const str wanted(rname);
    // Positions start at 1; before the first activation the size is -1 and the loop does not run.
    for (int k = 1; k <= list_str_size(tags); ++k) {
        if (list_str_get(tags, k) == wanted) {
            // One activation is removed per call, so a tag activated twice by nested guards stays
            // active until both have ended.
            list_str_delete(tags, k);
            return;
        }
    }
}

std::vector<std::string> active_error_contexts() {
    // The result is a copy, so a caller may activate or deactivate tags while going through it.
    std::vector<std::string> out;
    const list_str& tags = extra_output();
    for (int k = 1; k <= list_str_size(tags); ++k) {
        out.push_back(list_str_get(tags, k).chars());
    }
    return out;
}

void reset_error_contexts() {
    list_str& tags = extra_output();
    if (list_str_size(tags) >= 0) {
        list_str_destroy(tags);
    }
    // A fresh list has size -1 again, which makes the next activation create it anew.
    tags = list_str{};
}

// Replaces the whole set: a hook left empty in h becomes empty here too, even if it was registered
// before.
void set_file_layer_hooks(file_layer_hooks h) { hooks() = std::move(h); }

const file_layer_hooks& registered_file_layer_hooks() { return hooks(); }

// Leaves each hook empty, and calling an empty std::function throws, so users of the hooks must
// test one before calling it.
void reset_file_layer_hooks() { hooks() = file_layer_hooks{}; }

}  // namespace base
