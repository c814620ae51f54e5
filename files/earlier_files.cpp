// The files that the run's new files replace: set aside when the new file is
// opened, dropped at the end of the run, put back at a stop that leaves the
// name free.
#include "files/earlier_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

#include "base/output.h"
#include "base/fixed_text.h"

namespace files {

namespace {

namespace fs = std::filesystem;

// An earlier file: the name it had (full) and the hidden name it has now.
struct earlier_file {
    std::string name;
    std::string hidden;
};

struct earlier_record {
    std::mutex mutex;
    std::vector<earlier_file> files;
    std::set<std::string> made;  // the full names of the files the run made
};

earlier_record& record() {
    static earlier_record r;
    return r;
}

std::string full_name_of(std::string_view name) {
    const std::string given(base::trim_right(name));
    std::error_code ec;
    const fs::path p = fs::absolute(given, ec);
    return ec ? given : p.lexically_normal().string();
}

std::vector<earlier_file>::iterator find_earlier(std::vector<earlier_file>& files, const std::string& full) {
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (it->name == full) return it;
    }
    return files.end();
}

bool name_is_free(const std::string& name) {
    struct stat st {};
    return ::lstat(name.c_str(), &st) != 0 && errno == ENOENT;
}

// A new empty file of the run's own beside `full`, named after it where the
// name fits in a folder entry: proof that the folder takes a new file, and
// the name the earlier file is moved to. Empty when none can be made.
std::string hidden_file_beside(const std::string& full) {
    const fs::path path(full);
    const std::string named = "." + path.filename().string() + ".earlier-XXXXXX";
    std::string pattern =
        (path.parent_path() / (named.size() <= NAME_MAX ? named : std::string(".zvearlier-XXXXXX"))).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return {};
    ::close(fd);
    return pattern;
}

// Moves `from` to `to` only where nothing holds `to`.
bool move_without_replacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that does not offer the exclusive move: the name was
    // free a moment ago, and the run's claim on it keeps other runs off.
    return name_is_free(to) && ::rename(from.c_str(), to.c_str()) == 0;
}

void say(const std::string& text) { base::zv_to_out_1("t", 0, base::str(text)); }

}  // namespace

bool set_aside_earlier_file(const std::string& name) {
    const std::string full = full_name_of(name);
    const std::string hidden = hidden_file_beside(full);
    if (hidden.empty()) return false;
    earlier_record& r = record();
    const std::lock_guard<std::mutex> guard(r.mutex);
    // The name holds a file of the run's own: an earlier one stays aside.
    if (r.made.count(full) > 0 || find_earlier(r.files, full) != r.files.end()) {
        const bool removed = ::unlink(hidden.c_str()) == 0;
        return removed && ::unlink(name.c_str()) == 0;
    }
    if (::rename(name.c_str(), hidden.c_str()) != 0) {
        ::unlink(hidden.c_str());
        return false;
    }
    r.files.push_back({full, hidden});
    return true;
}

void put_back_earlier_file(const std::string& name) {
    earlier_record& r = record();
    const std::lock_guard<std::mutex> guard(r.mutex);
    const auto it = find_earlier(r.files, full_name_of(name));
    if (it == r.files.end() || !move_without_replacing(it->hidden, it->name)) return;
    r.files.erase(it);
}

void note_made_file(const std::string& name) {
    earlier_record& r = record();
    const std::lock_guard<std::mutex> guard(r.mutex);
    r.made.insert(full_name_of(name));
}

void settle_earlier_files(bool stopped) {
    std::vector<earlier_file> files;
    {
        earlier_record& r = record();
        const std::lock_guard<std::mutex> guard(r.mutex);
        files.swap(r.files);
        r.made.clear();
    }
    // Every file is settled before a line is said: a line that cannot be
    // written ends the run again.
    std::vector<std::string> lines;
    for (const earlier_file& f : files) {
        if (!stopped || !name_is_free(f.name)) {
            ::unlink(f.hidden.c_str());
        } else if (move_without_replacing(f.hidden, f.name)) {
            lines.push_back(" [Put back '" + f.name +
                            "' as it was before this run: the run did not complete its own file of that name.]");
        } else {
            lines.push_back(" %% The file '" + f.name + "' as it was before this run could not be put back: it is '" +
                            f.hidden + "'.");
        }
    }
    for (const std::string& line : lines) say(line);
}

void reset_earlier_files() {
    earlier_record& r = record();
    const std::lock_guard<std::mutex> guard(r.mutex);
    r.files.clear();
    r.made.clear();
}

}  // namespace files
