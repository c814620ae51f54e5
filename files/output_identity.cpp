// The record of the run's outputs and their identities (device and inode),
// in the order the run first opened them, so that the lines of the end check
// come in the order the run wrote its files.
#include "files/output_identity.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "base/output.h"
#include "base/reporters.h"
#include "files/file_text.h"
#include "files/unit_runtime.h"

namespace files {

namespace {

// One entry stands for one full name. Names are compared as text, and the place in the vector is
// the order of first opening, so an entry is updated where it stands.
struct output_entry {
    std::string full_name;
    file_identity identity;
    bool made = false;
};
std::vector<output_entry> outputs;

// Makes the name absolute and plain as text only, without asking the disk about links: in the
// folder /work, "out/../a.lis" becomes "/work/a.lis". If no absolute name can be made, the trimmed
// name itself serves as the key.
std::string full_name_of(std::string_view name) {
    const std::string given(trim_right(name));
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(given, ec);
    return ec ? given : full.lexically_normal().string();
}

// The pointer leads into the vector, so it holds only until an entry is added or erased.
output_entry* find_output(const std::string& full_name) {
    const auto it = std::find_if(outputs.begin(), outputs.end(),
                                 [&](const output_entry& e) { return e.full_name == full_name; });
    return it == outputs.end() ? nullptr : &*it;
}

// What holds the name now, against the identity the run recorded; the text
// says what it is when it is not the run's file.
output_change change_of(const output_entry& entry, std::string* what = nullptr) {
    struct stat st {};
    // lstat looks at the name itself, so a link counts as a replacement even where it leads to the
    // run's own file.
    if (::lstat(entry.full_name.c_str(), &st) != 0) {
        // Any other failure, such as a folder that may not be searched, counts as replaced and
        // leaves `what` empty.
        return errno == ENOENT || errno == ENOTDIR ? output_change::removed : output_change::replaced;
    }
    const file_identity now{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    // Contents play no part: an identical copy put under the name has another inode and counts as
    // replaced.
    if (S_ISREG(st.st_mode) && now == entry.identity) return output_change::none;
    if (what) {
        *what = S_ISLNK(st.st_mode)  ? "a symbolic link"
                : S_ISDIR(st.st_mode) ? "a folder"
                : S_ISREG(st.st_mode) ? "another file"
                                      : "a file that is not a regular file";
    }
    return output_change::replaced;
}

void say(const std::string& text) { base::zv_to_out_1("t", 0, base::str(text)); }

}  // namespace

void note_output_identity(int unit, bool made) {
    unit_inquiry info;
    file_identity identity;
    if (inquire_unit(unit, info) != io_ok || !info.opened || !info.named || unit_identity(unit, identity) != io_ok) {
        return;
    }
    // This name is stored as the unit gives it, while the lookups by name go through full_name_of:
    // both must have the same form to meet.
    const std::string full_name(trim_right(info.full_name));
    if (output_entry* entry = find_output(full_name)) {
        // Once made, always made: a later reopen with `made` false does not clear it, while the
        // identity becomes that of the file opened last.
        entry->made = entry->made || made;
        entry->identity = identity;
        return;
    }
    outputs.push_back({full_name, identity, made});
}

bool is_recorded_output(std::string_view name) { return find_output(full_name_of(name)) != nullptr; }

bool made_output(std::string_view name) {
    const output_entry* entry = find_output(full_name_of(name));
    return entry != nullptr && entry->made;
}

output_change output_change_of(std::string_view name) {
    const output_entry* entry = find_output(full_name_of(name));
    return entry ? change_of(*entry) : output_change::none;
}

// Compares the open file, not what the name holds now. Call it before note_output_identity for the
// same unit, which would overwrite the recorded identity and hide a change.
output_change reopened_output_change(int unit) {
    unit_inquiry info;
    file_identity identity;
    if (inquire_unit(unit, info) != io_ok || !info.opened || !info.named || unit_identity(unit, identity) != io_ok) {
        return output_change::none;
    }
    const output_entry* entry = find_output(std::string(trim_right(info.full_name)));
    return entry == nullptr || entry->identity == identity ? output_change::none : output_change::replaced;
}

void forget_output_identity(std::string_view name) {
    const std::string full_name = full_name_of(name);
    std::erase_if(outputs, [&](const output_entry& e) { return e.full_name == full_name; });
}

void forget_outputs_in(std::string_view folder) {
    // The closing slash keeps a sibling out: "/work/run/" matches "/work/run/a" but not
    // "/work/run2/a".
    const std::string inside = full_name_of(folder) + "/";
    std::erase_if(outputs, [&](const output_entry& e) { return e.full_name.starts_with(inside); });
}

bool holds_own_file(std::string_view name) {
    struct stat st {};
    const std::string full_name = full_name_of(name);
    if (::lstat(full_name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const output_entry* entry = find_output(full_name);
    return entry == nullptr || change_of(*entry) == output_change::none;
}

bool remove_own_file(std::string_view name) {
    if (!holds_own_file(name)) return false;
    std::error_code ec;
    const bool removed = std::filesystem::remove(full_name_of(name), ec);
    // Forgotten only once it is gone: a failed removal leaves the output under the end check, and
    // a removed one still recorded would be reported there as removed by others.
    if (removed) forget_output_identity(name);
    return removed;
}

std::string check_outputs_at_end() {
    std::string verdict;
    for (const output_entry& entry : outputs) {
        std::string what;
        const output_change change = change_of(entry, &what);
        if (change == output_change::none) continue;
        const bool removed = change == output_change::removed;
        say("\\\\n %% This run wrote file '" + entry.full_name + "',\\\\n   and it was " +
            (removed ? "removed" : "replaced") + " while the run wrote it" +
            (what.empty() ? std::string(".") : ": the name now holds " + what + "."));
        // The first changed output decides the message, though each one gets its line: with one
        // removed and a later one replaced, the run ends with the "removed" text.
        if (verdict.empty()) {
            verdict = removed ? "E-Output file removed during the run" : "E-Output file replaced during the run";
        }
    }
    if (!verdict.empty()) say("  Please leave the files that a run writes until it has ended.");
    return verdict;
}

void reset_output_identities() { outputs.clear(); }

}  // namespace files
