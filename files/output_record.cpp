// The record of the run's outputs: the earlier file each new output set
// aside, each output's state, and what the end of the run does with both.
#include "files/output_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

#include "base/fixed_text.h"
#include "base/output.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_reports.h"
#include "files/openers.h"
#include "files/unit_runtime.h"

namespace files {

namespace {

namespace fs = std::filesystem;

// One output of the run.
struct output_entry {
    std::string name;         // the full name, the key of the entry
    std::string given;        // the name as the opener gave it
    std::string hidden;       // the earlier file, in the spelling of `given`; "" for none
    std::string hidden_full;  // the same by its full name, for the lines
    bool made = false;        // the run made the file
    bool in_parts = false;    // written in parts: complete only at the end of a good run
    output_state state = output_state::unfinished;
    int unit = -1;            // the unit it is open on for writing, -1 when not open
    long closed_order = 0;    // when it was last closed complete
    bool let_go = false;      // its earlier file was deleted to make room on a full disk
    // The file the run wrote, as its opener opened it (inode 0 when there is
    // none: the run has not opened it for writing, or deleted it itself).
    file_identity identity;
    bool identity_known() const { return identity.inode != 0; }
};

struct output_record_module {
    std::recursive_mutex mutex;
    std::vector<output_entry> outputs;
    std::set<std::string> work_files;  // full names of the run's own work files
    std::vector<std::string> pending_lines;  // lines said at the next safe point (say_waiting_lines)
    long closes = 0;
    bool end_settled = false;  // the end of the run has settled the outputs closed by then
};

output_record_module& record() {
    static output_record_module r;
    return r;
}

using guard = std::lock_guard<std::recursive_mutex>;

std::string full_name_of(std::string_view name) {
    const std::string given(base::trim_right(name));
    std::error_code ec;
    const fs::path p = fs::absolute(given, ec);
    return ec ? given : p.lexically_normal().string();
}

output_entry* find(const std::string& full) {
    for (output_entry& e : record().outputs) {
        if (e.name == full) return &e;
    }
    return nullptr;
}

output_entry& entry_for(const std::string& given) {
    const std::string full = full_name_of(given);
    if (output_entry* e = find(full)) return *e;
    output_entry e;
    e.name = full;
    e.given = std::string(base::trim_right(given));
    record().outputs.push_back(std::move(e));
    return record().outputs.back();
}

output_entry* entry_on_unit(int unit) {
    for (output_entry& e : record().outputs) {
        if (e.unit == unit) return &e;
    }
    return nullptr;
}

bool name_is_free(const std::string& name) {
    struct stat st {};
    return ::lstat(name.c_str(), &st) != 0 && errno == ENOENT;
}

file_identity identity_of(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Whether the name still holds the file that the run wrote: the same device
// and inode where they are known, else any regular file.
bool holds_run_file(const output_entry& e) {
    struct stat st {};
    if (::lstat(e.given.c_str(), &st) != 0) return false;
    if (e.identity_known()) return S_ISREG(st.st_mode) && identity_of(st) == e.identity;
    return S_ISREG(st.st_mode);
}

// The file open on the unit is the run's output of its name from now on. A
// work file of the run's own is no output: nothing checks what holds its
// name.
void note_identity(output_entry& e, int unit) {
    file_identity identity;
    if (record().work_files.count(e.name) > 0 || unit_identity(unit, identity) != io_ok) return;
    e.identity = identity;
}

// What holds the output's name now, against the file the run wrote; `what`
// says what it is when it is not the run's file.
output_change change_of(const output_entry& e, std::string* what = nullptr) {
    if (!e.identity_known()) return output_change::none;
    struct stat st {};
    if (::lstat(e.given.c_str(), &st) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? output_change::removed : output_change::replaced;
    }
    if (S_ISREG(st.st_mode) && identity_of(st) == e.identity) return output_change::none;
    if (what != nullptr) {
        *what = S_ISLNK(st.st_mode)  ? "a symbolic link"
                : S_ISDIR(st.st_mode) ? "a folder"
                : S_ISREG(st.st_mode) ? "another file"
                                      : "a file that is not a regular file";
    }
    return output_change::replaced;
}

// The run has deleted the file of the entry itself: nothing of the run's
// holds the name now.
void forget_identity(output_entry& e) {
    e.identity = file_identity{};
    if (e.unit < 0) e.state = output_state::deleted;
}

std::string hidden_prefix(const fs::path& leaf) {
    std::string prefix(1, '.');
    prefix.append(leaf.native());
    prefix.append(".earlier-");
    return prefix;
}

// A new empty file of the run's own in the folder of `given`, named after it
// where the name fits in a folder entry: proof that the folder takes a new
// file, and the name the earlier file is moved to. Empty when none can be
// made, with the reason in system_errno.
std::string hidden_file_beside(const std::string& given, int& system_errno) {
    const fs::path path(given);
    const std::string named = hidden_prefix(path.filename()) + "XXXXXX";
    std::string pattern =
        (path.parent_path() / (named.size() <= NAME_MAX ? named : std::string(".zvearlier-XXXXXX"))).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        system_errno = errno;
        return {};
    }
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

bool hidden_by_this_run(const std::string& hidden) {
    for (const output_entry& e : record().outputs) {
        if (e.hidden == hidden) return true;
    }
    return false;
}

// The hidden copy of `given` that a run which has ended left beside it: a
// regular file of this user's with the hidden name of the output, the oldest
// where there are several (the file from before the first run that did not
// end); `own_new` is the run's own new hidden file, which is not one. The
// caller holds the output's claim, so no other run of this user
// writes the name or its hidden copies now. Empty when there is none.
std::string left_hidden_copy(const std::string& given, const std::string& own_new) {
    const fs::path path(given);
    const std::string prefix = hidden_prefix(path.filename());
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return {};
    std::string found;
    struct timespec oldest {};
    while (const dirent* d = ::readdir(dir)) {
        const std::string leaf = d->d_name;
        if (leaf.size() != prefix.size() + 6 || leaf.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string candidate = (path.parent_path() / leaf).string();
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (candidate == own_new || hidden_by_this_run(candidate)) continue;
        const bool older = found.empty() || st.st_mtim.tv_sec < oldest.tv_sec ||
                           (st.st_mtim.tv_sec == oldest.tv_sec && st.st_mtim.tv_nsec < oldest.tv_nsec);
        if (older) {
            found = candidate;
            oldest = st.st_mtim;
        }
    }
    ::closedir(dir);
    return found;
}

void say(const std::string& text) { base::zv_to_out_1("t", 0, base::str(text)); }

std::string put_back_line(const output_entry& e) {
    return " [Put back '" + e.name + "' as it was before this run: the run did not complete its own file of that name.]";
}

// The hidden copy `left` that a run which has ended left beside `given`
// becomes the run's earlier file of that name, with a line that says where
// it was found; `deleted_other`: the run deleted what that run left at the
// name.
void take_over(const std::string& given, const std::string& left, bool deleted_other) {
    output_entry& e = entry_for(given);
    e.hidden = left;
    e.hidden_full = full_name_of(left);
    record().pending_lines.push_back(
        " [Found '" + e.hidden_full + "', the file '" + e.name +
        "' as it was before a run that did not end: it is the earlier file of that name for this run" +
        (deleted_other ? ", which deleted what the other run left under the name.]" : ".]"));
}

std::string not_put_back_line(const output_entry& e) {
    return " [Not put back '" + e.name +
           "' as it was before this run: it was deleted to make room when the disk or the quota was full.]";
}

std::string left_aside_line(const output_entry& e) {
    return " %% The file '" + e.name + "' as it was before this run could not be put back: it is '" + e.hidden_full +
           "'.";
}

}  // namespace

bool set_aside_earlier_file(const std::string& name, int& system_errno) {
    system_errno = 0;
    const std::string given(base::trim_right(name));
    output_record_module& r = record();
    const guard lock(r.mutex);
    const std::string full = full_name_of(given);

    // A work file of the run's own: whatever holds its name goes.
    if (r.work_files.count(full) > 0) {
        if (::unlink(given.c_str()) == 0 || errno == ENOENT) return true;
        system_errno = errno;
        return false;
    }

    std::string hidden = hidden_file_beside(given, system_errno);
    if (hidden.empty()) return false;
    output_entry* known = find(full);
    // The name holds a file of the run's own: an earlier one stays aside.
    if (known != nullptr && (known->made || !known->hidden.empty())) {
        const bool removed = ::unlink(hidden.c_str()) == 0;
        if (!removed || ::unlink(given.c_str()) != 0) {
            system_errno = errno;
            return false;
        }
        return true;
    }

    // A hidden copy that an ended run left: it is the earlier file, and what
    // that run left at the name (a regular file of this user's) is not the
    // user's.
    struct stat at_name {};
    const bool left_by_a_run = ::lstat(given.c_str(), &at_name) == 0 && S_ISREG(at_name.st_mode) &&
                               at_name.st_uid == ::geteuid();
    if (const std::string left = left_by_a_run ? left_hidden_copy(given, hidden) : std::string(); !left.empty()) {
        ::unlink(hidden.c_str());
        if (::unlink(given.c_str()) != 0 && errno != ENOENT) {
            system_errno = errno;
            return false;
        }
        take_over(given, left, true);
        return true;
    }

    if (::rename(given.c_str(), hidden.c_str()) != 0) {
        system_errno = errno;
        ::unlink(hidden.c_str());
        return false;
    }
    output_entry& e = entry_for(given);
    e.hidden = hidden;
    e.hidden_full = full_name_of(hidden);
    return true;
}

void take_over_left_copy(const std::string& name) {
    const std::string given(base::trim_right(name));
    output_record_module& r = record();
    const guard lock(r.mutex);
    const std::string full = full_name_of(given);
    if (r.work_files.count(full) > 0) return;
    const output_entry* known = find(full);
    if (known != nullptr && (known->made || !known->hidden.empty())) return;
    if (const std::string left = left_hidden_copy(given, std::string()); !left.empty()) take_over(given, left, false);
}

void note_made_file(const std::string& name) {
    const guard lock(record().mutex);
    entry_for(name).made = true;
}

void note_work_file(std::string_view name) {
    const std::string given(base::trim_right(name));
    if (given.empty()) return;
    const guard lock(record().mutex);
    record().work_files.insert(full_name_of(given));
}

void put_back_earlier_file(const std::string& name) {
    const guard lock(record().mutex);
    output_entry* e = find(full_name_of(name));
    if (e == nullptr || e->hidden.empty()) return;
    if (!move_without_replacing(e->hidden, e->given)) return;
    e->hidden.clear();
    e->hidden_full.clear();
}

void note_opened(int unit, bool for_writing, bool made) {
    output_record_module& r = record();
    {
        const guard lock(r.mutex);
        if (output_entry* was = entry_on_unit(unit)) was->unit = -1;
        unit_inquiry info;
        if (for_writing && inquire_unit(unit, info) == io_ok && info.opened && info.named) {
            output_entry& e = entry_for(std::string(base::trim_right(info.name)));
            if (made) e.made = true;
            e.state = output_state::writing;
            e.unit = unit;
            note_identity(e, unit);
        }
    }
    say_waiting_lines();
}

void note_closed(int unit, const std::string& full_name, bool kept, bool complete) {
    output_record_module& r = record();
    const guard lock(r.mutex);
    output_entry* e = entry_on_unit(unit);
    if (e == nullptr || (!full_name.empty() && e->name != full_name)) return;
    e->unit = -1;
    if (!kept) {
        e->state = output_state::deleted;
    } else if (complete && !e->in_parts) {
        e->state = output_state::complete;
        e->closed_order = ++r.closes;
    } else {
        e->state = output_state::unfinished;
    }
}

bool keep_now_completes(bool fatal, bool stopping) {
    if (fatal) return false;
    if (!stopping) return true;
    const guard lock(record().mutex);
    return record().end_settled;
}

bool made_and_removed(std::string_view name) {
    const guard lock(record().mutex);
    const output_entry* e = find(full_name_of(name));
    return e != nullptr && e->made && name_is_free(e->given);
}

void forget_complete_output(std::string_view name) {
    const guard lock(record().mutex);
    output_entry* e = find(full_name_of(name));
    if (e != nullptr && e->state == output_state::complete) e->state = output_state::unfinished;
}

void note_written_in_parts(std::string_view name) {
    const guard lock(record().mutex);
    output_entry& e = entry_for(std::string(base::trim_right(name)));
    e.in_parts = true;
    if (e.state == output_state::complete) e.state = output_state::unfinished;
}

void note_all_parts_written(std::string_view name) {
    output_record_module& r = record();
    const guard lock(r.mutex);
    output_entry* e = find(full_name_of(name));
    if (e == nullptr) return;
    e->in_parts = false;
    if (e->state == output_state::unfinished) {
        e->state = output_state::complete;
        e->closed_order = ++r.closes;
    }
}

void note_complete(int unit, const std::string& full_name) {
    output_record_module& r = record();
    const guard lock(r.mutex);
    output_entry* e = find(full_name);
    if (e == nullptr) return;
    if (e->unit == unit) e->unit = -1;
    e->state = output_state::complete;
    e->closed_order = ++r.closes;
}

bool has_earlier_file(int unit) {
    const guard lock(record().mutex);
    const output_entry* e = entry_on_unit(unit);
    return e != nullptr && !e->hidden.empty();
}

bool let_go_of_an_earlier_file(const file_identity& failing) {
    // A stop writes only its own lines and closes: the earlier files stay,
    // to come back in place of what the stop cannot finish.
    bool stopping = false;
    base::zvistp(stopping);
    if (stopping) return false;
    output_record_module& r = record();
    const guard lock(r.mutex);
    // Only a copy on the file system of the write that failed makes room for
    // it, and only one that nothing needs any more: the copy of an output
    // that is complete (a stop keeps the new file in its place), or of the
    // output being written (its new file takes its place). The copy of an
    // output not yet written, or written only in part, is what a stop puts
    // back. Complete outputs go first, so that nothing is lost where they
    // make the room; among them the largest, so that as few go as can.
    output_entry* chosen = nullptr;
    bool chosen_complete = false;
    off_t chosen_size = -1;
    for (output_entry& e : r.outputs) {
        struct stat st {};
        if (e.hidden.empty() || ::lstat(e.hidden.c_str(), &st) != 0) continue;
        if (static_cast<std::uint64_t>(st.st_dev) != failing.device) continue;
        const bool complete = e.state == output_state::complete && holds_run_file(e);
        const bool being_written = e.identity_known() && e.identity.device == failing.device &&
                                   e.identity.inode == failing.inode;
        if (!complete && !being_written) continue;
        const bool better = chosen == nullptr || (complete && !chosen_complete) ||
                            (complete == chosen_complete && st.st_size > chosen_size);
        if (!better) continue;
        chosen = &e;
        chosen_complete = complete;
        chosen_size = st.st_size;
    }
    if (chosen == nullptr || ::unlink(chosen->hidden.c_str()) != 0) return false;
    r.pending_lines.push_back(" [Deleted '" + chosen->hidden_full + "', the file '" + chosen->name +
                              "' as it was before this run, to make room: the disk or the quota is full.]");
    chosen->hidden.clear();
    chosen->hidden_full.clear();
    chosen->let_go = true;
    return true;
}

void say_waiting_lines() {
    std::vector<std::string> lines;
    {
        const guard lock(record().mutex);
        lines.swap(record().pending_lines);
    }
    for (const std::string& line : lines) say(line);
}

void say_complete_outputs_at_stop() {
    std::vector<const output_entry*> complete;
    std::vector<std::string> lines;
    {
        const guard lock(record().mutex);
        for (output_entry& e : record().outputs) {
            if (e.state == output_state::complete && e.closed_order > 0) complete.push_back(&e);
        }
        std::sort(complete.begin(), complete.end(),
                  [](const output_entry* a, const output_entry* b) { return a->closed_order < b->closed_order; });
        for (const output_entry* e : complete) {
            file_inquiry info;
            const bool there = inquire_file(e->name, info) == io_ok && info.exists && !info.opened &&
                               input_use_of(e->name).empty() && holds_run_file(*e);
            if (there) lines.push_back(" [Kept '" + e->name + "': it was complete before the run stopped.]");
        }
        // Each is named once.
        for (output_entry& e : record().outputs) e.closed_order = 0;
    }
    for (const std::string& line : lines) say(line);
}

void settle_earlier_files(bool stopped) {
    std::vector<std::string> lines;
    std::vector<std::string> retained;
    {
        output_record_module& r = record();
        const guard lock(r.mutex);
        for (std::string& line : r.pending_lines) lines.push_back(std::move(line));
        r.pending_lines.clear();
        std::vector<output_entry> open;
        // A stop settles twice: the outputs it has closed first, then, at the
        // very end, those closed after them (the LOG with the stop's lines).
        const bool more_to_come = stopped && !r.end_settled;
        for (output_entry& e : r.outputs) {
            // Still open: settled by the next call, once it has been closed.
            if (more_to_come && e.unit >= 0 && e.state == output_state::writing) {
                open.push_back(std::move(e));
                continue;
            }
            // An output written in parts that the stop left unfinished, with
            // no earlier file to come back: kept as it is, and said to be.
            if (stopped && e.hidden.empty() && e.in_parts && e.state == output_state::unfinished &&
                holds_run_file(e)) {
                retained.push_back(e.name);
            }
            // An earlier file let go for room on a full disk is gone: a stop
            // that does not keep the new file says so.
            if (stopped && e.let_go && !(e.state == output_state::complete && holds_run_file(e))) {
                lines.push_back(not_put_back_line(e));
            }
            if (e.hidden.empty()) continue;
            // A run without error drops every earlier file; a stop, the
            // earlier file of each output that is complete and still there.
            if (!stopped || (e.state == output_state::complete && holds_run_file(e))) {
                ::unlink(e.hidden.c_str());
                continue;
            }
            // The run's own unfinished file goes, and the earlier one comes
            // back in its place; a name that something else has taken keeps
            // it, and the earlier file stays where it is.
            // (A file the run deleted itself is gone: whatever holds its name
            // now is another's, whatever its inode.)
            if (e.state != output_state::deleted && !name_is_free(e.given) && holds_run_file(e)) {
                if (::unlink(e.given.c_str()) == 0) {
                    lines.push_back(" [Deleted '" + e.name + "': the run stopped before it was complete.]");
                }
            }
            if (name_is_free(e.given) && move_without_replacing(e.hidden, e.given)) {
                lines.push_back(put_back_line(e));
            } else {
                lines.push_back(left_aside_line(e));
            }
        }
        r.outputs.swap(open);
        r.end_settled = true;
    }
    // Every file is settled before a line is said: a line that cannot be
    // written ends the run again.
    for (const std::string& line : lines) say(line);
    for (const std::string& name : retained) report_file_name(0, name, retained_message, true);
}

bool is_recorded_output(std::string_view name) {
    const guard lock(record().mutex);
    const output_entry* e = find(full_name_of(name));
    return e != nullptr && e->identity_known();
}

bool made_output(std::string_view name) {
    const guard lock(record().mutex);
    const output_entry* e = find(full_name_of(name));
    return e != nullptr && e->made;
}

output_change output_change_of(std::string_view name) {
    const guard lock(record().mutex);
    const output_entry* e = find(full_name_of(name));
    return e != nullptr ? change_of(*e) : output_change::none;
}

output_change reopened_output_change(int unit) {
    unit_inquiry info;
    file_identity identity;
    if (inquire_unit(unit, info) != io_ok || !info.opened || !info.named || unit_identity(unit, identity) != io_ok) {
        return output_change::none;
    }
    const guard lock(record().mutex);
    const output_entry* e = find(std::string(base::trim_right(info.full_name)));
    return e == nullptr || !e->identity_known() || e->identity == identity ? output_change::none
                                                                           : output_change::replaced;
}

void forget_output_identity(std::string_view name) {
    const guard lock(record().mutex);
    if (output_entry* e = find(full_name_of(name))) forget_identity(*e);
}

void forget_outputs_in(std::string_view folder) {
    const guard lock(record().mutex);
    const std::string inside = full_name_of(folder) + "/";
    for (output_entry& e : record().outputs) {
        if (e.name.starts_with(inside)) forget_identity(e);
    }
}

bool holds_own_file(std::string_view name) {
    const std::string given(base::trim_right(name));
    struct stat st {};
    if (::lstat(given.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const guard lock(record().mutex);
    const output_entry* e = find(full_name_of(given));
    return e == nullptr || change_of(*e) == output_change::none;
}

bool remove_own_file(std::string_view name) {
    if (!holds_own_file(name)) return false;
    std::error_code ec;
    const bool removed = fs::remove(std::string(base::trim_right(name)), ec);
    if (removed) forget_output_identity(name);
    return removed;
}

std::string check_outputs_at_end() {
    std::vector<std::string> lines;
    std::string verdict;
    {
        const guard lock(record().mutex);
        for (const output_entry& e : record().outputs) {
            std::string what;
            const output_change change = change_of(e, &what);
            if (change == output_change::none) continue;
            const bool removed = change == output_change::removed;
            lines.push_back("\\\\n %% This run wrote file '" + e.name + "',\\\\n   and it was " +
                            (removed ? "removed" : "replaced") + " while the run wrote it" +
                            (what.empty() ? std::string(".") : ": the name now holds " + what + "."));
            if (verdict.empty()) {
                verdict = removed ? "E-Output file removed during the run" : "E-Output file replaced during the run";
            }
        }
    }
    if (!lines.empty()) lines.push_back("  Please leave the files that a run writes until it has ended.");
    for (const std::string& line : lines) say(line);
    return verdict;
}

void reset_output_record() {
    output_record_module& r = record();
    const guard lock(r.mutex);
    r.outputs.clear();
    r.work_files.clear();
    r.pending_lines.clear();
    r.closes = 0;
    r.end_settled = false;
}

}  // namespace files
