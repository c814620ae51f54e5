#include "files/input_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "base/fixed_text.h"
#include "platform/platform.h"

namespace files {

namespace {

namespace fs = std::filesystem;

// A name the run reads, and what the system said of it: the file it names
// (device and inode), or, where there is none, its full name with the
// folders resolved.
struct input_name {
    std::string name;
    std::string use;
    bool looked_at = false;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string resolved;
};
std::vector<input_name> input_names;

std::string resolved_name(const std::string& name) {
    std::error_code ec;
    return fs::weakly_canonical(platform::absolute_name(name), ec).string();
}

// A name that held a file is that file for the rest of the run; one that
// held none is looked at again each time, until it does.
void look_at(input_name& in) {
    if (in.looked_at && in.exists) return;
    struct stat st {};
    in.looked_at = true;
    in.exists = ::stat(in.name.c_str(), &st) == 0;
    if (in.exists) {
        in.device = st.st_dev;
        in.inode = st.st_ino;
    } else if (in.resolved.empty()) {
        in.resolved = resolved_name(in.name);
    }
}

}  // namespace

void register_input_file(std::string_view name, std::string_view use) {
    const std::string trimmed(base::trim_right(name));
    if (!trimmed.empty()) {
        input_name in;
        in.name = trimmed;
        in.use = std::string(use);
        input_names.push_back(std::move(in));
    }
}

void unregister_input_file(std::string_view name, std::string_view use) {
    const std::string trimmed(base::trim_right(name));
    std::erase_if(input_names, [&](const input_name& in) { return in.name == trimmed && in.use == use; });
}

void clear_input_files() { input_names.clear(); }

std::string input_use_of(std::string_view name) {
    const std::string trimmed(base::trim_right(name));
    if (input_names.empty()) return "";
    // Two names are of one file where both exist and are the same file, or
    // where neither exists and their full names are the same.
    struct stat st {};
    const bool exists = ::stat(trimmed.c_str(), &st) == 0;
    std::string resolved;
    for (input_name& in : input_names) {
        look_at(in);
        if (in.exists != exists) continue;
        if (exists) {
            if (in.device == st.st_dev && in.inode == st.st_ino) return in.use;
            continue;
        }
        if (resolved.empty()) resolved = resolved_name(trimmed);
        if (in.resolved == resolved) return in.use;
    }
    return "";
}

}  // namespace files
