// The record of the run's outputs: the earlier file each new output set
// aside, each output's state, and what the end of the run does with both.
#include "files/output_record.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/output.h"
#include "base/termination.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "platform/run_identity.h"

namespace files {

namespace {

namespace fs = std::filesystem;

// What tells one file apart from every other while the run lives: its device
// and inode, and its birth time where the file system keeps one, so that a
// new file given the inode number of one that was removed is not taken for
// it.
struct file_mark {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t born_seconds = 0;
    std::uint32_t born_nanoseconds = 0;
    bool born_known = false;
    bool known() const { return inode != 0; }
    bool same(const file_mark& other) const {
        if (device != other.device || inode != other.inode) return false;
        return !born_known || !other.born_known ||
               (born_seconds == other.born_seconds && born_nanoseconds == other.born_nanoseconds);
    }
    std::string text() const {
        return std::to_string(device) + " " + std::to_string(inode) + " " +
               (born_known ? std::to_string(born_seconds) + " " + std::to_string(born_nanoseconds) : "- -");
    }
};

file_mark mark_of(const struct statx& sx) {
    file_mark m;
    m.device = (static_cast<std::uint64_t>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    m.inode = sx.stx_ino;
    if ((sx.stx_mask & STATX_BTIME) != 0) {
        m.born_known = true;
        m.born_seconds = sx.stx_btime.tv_sec;
        m.born_nanoseconds = sx.stx_btime.tv_nsec;
    }
    return m;
}

// What the name itself holds (a link is not followed): its mark and its
// type; false, with errno, when the name holds nothing the system shows.
bool look_at_name(const std::string& name, file_mark& mark, mode_t& type) {
    struct statx sx {};
    if (::statx(AT_FDCWD, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) != 0) {
        return false;
    }
    mark = mark_of(sx);
    type = sx.stx_mode & S_IFMT;
    return true;
}

bool mark_of_descriptor(int fd, file_mark& mark) {
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) != 0) return false;
    mark = mark_of(sx);
    return true;
}

// A descriptor that holds a file the run wrote, reading and writing nothing:
// while it is open the system cannot free the file's inode and give its
// number to another file. Closed when the record lets the file go.
class file_hold {
public:
    file_hold() = default;
    // Holds the file open on `fd` (which stays its owner's).
    explicit file_hold(int fd) {
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        fd_ = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    }
    file_hold(file_hold&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    file_hold& operator=(file_hold&& other) noexcept {
        if (this != &other) {
            release();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    file_hold(const file_hold&) = delete;
    file_hold& operator=(const file_hold&) = delete;
    ~file_hold() { release(); }
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// One output of the run.
struct output_entry {
    std::string name;         // the full name, as the lines give it
    std::string key;          // the file it names: its folder resolved, and its leaf
    std::string given;        // the name as the opener gave it
    std::string hidden;       // the earlier file, in the spelling of `given`; "" for none
    std::string hidden_full;  // the same by its full name, for the lines
    bool made = false;        // the run made the file
    bool in_parts = false;    // written in parts: complete only at the end of a good run
    output_state state = output_state::unfinished;
    int unit = -1;            // the unit it is open on for writing, -1 when not open
    long closed_order = 0;    // when it was last closed complete
    bool named = false;       // named as kept by the run's closing lines: a stop says no more of it
    bool let_go = false;      // its earlier file was deleted to make room on a full disk
    std::uint64_t let_go_size = 0;  // the size of that earlier file
    // The file the run wrote under the name, as its opener made or opened it
    // (none when the run has not, or has deleted it itself), and the hold on
    // it that keeps its mark its own.
    file_mark identity;
    file_hold hold;
    bool identity_known() const { return identity.known(); }
};

// Where the end of the run is in settling the outputs.
enum class settling_phase {
    running,       // nothing settled yet
    end_settled,   // the end has settled every output closed by then; what the
                   // end closes after that (the LOG with a stop's lines, the
                   // run report) is complete when kept, and settled by the
                   // end's last call
};

struct output_record_module {
    std::recursive_mutex mutex;
    std::vector<output_entry> outputs;
    std::set<std::string> work_files;  // the keys of the run's own work files
    std::vector<std::string> pending_lines;  // lines said at the next safe point (say_waiting_lines)
    long closes = 0;
    settling_phase phase = settling_phase::running;
};

output_record_module& record() {
    static output_record_module r;
    return r;
}

using guard = std::lock_guard<std::recursive_mutex>;

// The file a name stands for, whatever its spelling: the folder as the
// system resolves it (through links, and ".." after a link as the system
// takes it), and the leaf, which is the output itself and is never followed.
// Two names of one file have one key, whether the file exists yet or not.
std::string key_of(std::string_view name) {
    const std::string given(base::trim_right(name));
    std::error_code ec;
    const fs::path p = fs::absolute(given, ec);
    if (ec) return given;
    const fs::path leaf = p.filename();
    if (leaf.empty() || leaf == "." || leaf == "..") return fs::weakly_canonical(p, ec).string();
    const fs::path folder = fs::weakly_canonical(p.parent_path(), ec);
    return ec ? p.lexically_normal().string() : (folder / leaf).string();
}

// The full name of a file, as the lines give it: made plain, where that
// names the same file; a name that climbs out of a folder (".." after a link
// is taken by the system after the link) by the file itself.
std::string full_name_of(std::string_view name) { return full_file_name(std::string(base::trim_right(name))); }

output_entry* find(std::string_view name) {
    const std::string key = key_of(name);
    for (output_entry& e : record().outputs) {
        if (e.key == key) return &e;
    }
    return nullptr;
}

bool is_work_file(std::string_view name) { return record().work_files.count(key_of(name)) > 0; }

output_entry& entry_for(const std::string& given) {
    if (output_entry* e = find(given)) return *e;
    output_entry e;
    e.key = key_of(given);
    e.name = full_name_of(given);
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

// Whether the name holds a regular file with that mark.
bool holds_marked_file(const std::string& name, const file_mark& mark) {
    file_mark at_name;
    mode_t type = 0;
    return look_at_name(name, at_name, type) && type == S_IFREG && at_name.same(mark);
}

// Whether the name still holds the file that the run wrote: the same file
// where it is known, else any regular file.
bool holds_run_file(const output_entry& e) {
    if (e.identity_known()) return holds_marked_file(e.given, e.identity);
    struct stat st {};
    return ::lstat(e.given.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entry's file from now on is the one open on `fd`: it is marked and
// held.
void hold_file(output_entry& e, int fd) {
    file_mark mark;
    if (!mark_of_descriptor(fd, mark)) return;
    e.identity = mark;
    e.hold = file_hold(fd);
}

// A file the run holds and that its name no longer holds (the run, or
// another process, deleted it or moved it away) is let go: a deleted file
// keeps its room on the disk while it is held. Its mark stays, and tells it
// apart from a file made at the name since by its birth time.
void let_go_of_gone_files() {
    for (output_entry& e : record().outputs) {
        if (e.hold.fd() >= 0 && !holds_marked_file(e.given, e.identity)) e.hold.release();
    }
}

// The file open on the unit is the run's output of its name from now on. A
// work file of the run's own is no output: nothing checks what holds its
// name.
void note_identity(output_entry& e, int unit) {
    int fd = -1;
    if (is_work_file(e.given) || unit_descriptor(unit, fd) != io_ok) return;
    file_mark mark;
    if (!mark_of_descriptor(fd, mark)) return;
    // A file already held (the one the opener made) keeps its hold.
    if (!(e.identity.same(mark) && e.hold.fd() >= 0)) hold_file(e, fd);
}

// What holds the output's name now, against the file the run wrote; `what`
// says what it is when it is not the run's file.
output_change change_of(const output_entry& e, std::string* what = nullptr) {
    if (!e.identity_known()) return output_change::none;
    file_mark at_name;
    mode_t type = 0;
    if (!look_at_name(e.given, at_name, type)) {
        return errno == ENOENT || errno == ENOTDIR ? output_change::removed : output_change::replaced;
    }
    if (type == S_IFREG && at_name.same(e.identity)) return output_change::none;
    if (what != nullptr) {
        *what = type == S_IFLNK   ? "a symbolic link"
                : type == S_IFDIR ? "a folder"
                : type == S_IFREG ? "another file"
                                  : "a file that is not a regular file";
    }
    return output_change::replaced;
}

// The run has deleted the file of the entry itself: nothing of the run's
// holds the name now, and the run holds nothing of it.
void forget_identity(output_entry& e) {
    e.identity = file_mark{};
    e.hold.release();
    if (e.unit < 0) e.state = output_state::deleted;
}

// --- The proof that travels with a new file --------------------------------
// Each new output carries, while the run lives, an extended attribute that
// says what the run did to make it: the hidden copy its earlier file went to
// (or that there was none), with that copy's mark, and the new file's own
// mark. A run that is killed leaves it; the next run of the output reads it
// from the file at the name, and so knows, without looking through the
// folder, whether that file is what a killed run made and which copy holds
// the file from before that run. A good end takes it off again.

constexpr const char* proof_attribute = "user.brantel.earlier";

std::string proof_text(const std::string& hidden_leaf, const file_mark& hidden, const file_mark& own) {
    return "earlier " + (hidden_leaf.empty() ? std::string("-") : hidden_leaf + " " + hidden.text()) + "\nself " +
           own.text() + "\n";
}

// Sets the proof on the new file open on `fd`; a file system without user
// attributes carries none, and the next run then takes the file for the
// user's.
void set_proof(int fd, const std::string& hidden_leaf, const file_mark& hidden) {
    file_mark own;
    if (!mark_of_descriptor(fd, own)) return;
    const std::string text = proof_text(hidden_leaf, hidden, own);
    ::fsetxattr(fd, proof_attribute, text.data(), text.size(), 0);
}

// Takes the proof off the run's file of the entry, where the name holds it.
void drop_proof(const output_entry& e) {
    if (e.hold.fd() >= 0) {
        const std::string path = "/proc/self/fd/" + std::to_string(e.hold.fd());
        if (::removexattr(path.c_str(), proof_attribute) == 0 || errno == ENODATA) return;
    }
    if (holds_run_file(e)) ::lremovexattr(e.given.c_str(), proof_attribute);
}

bool read_mark(std::istringstream& in, file_mark& mark) {
    std::string seconds, nanoseconds;
    if (!(in >> mark.device >> mark.inode >> seconds >> nanoseconds)) return false;
    if (seconds == "-") return true;
    try {
        mark.born_seconds = std::stoll(seconds);
        mark.born_nanoseconds = static_cast<std::uint32_t>(std::stoul(nanoseconds));
    } catch (const std::exception&) {
        return false;
    }
    mark.born_known = true;
    return true;
}

// What the proof on the file at a name says of a run that did not end.
struct left_by_a_run {
    bool proven = false;        // the file at the name is what that run made
    std::string copy;           // its hidden copy of the earlier file, in the spelling of the name; "" for none
    std::string unproven_copy;  // a copy the proof names that is not the one it names: left, and said
};

std::string hidden_prefix(const fs::path& leaf) {
    std::string prefix(1, '.');
    prefix.append(leaf.native());
    prefix.append(".earlier-");
    return prefix;
}

// Reads the proof on the regular file `at_name` (its mark) holds at `given`.
// A proof is taken only where it names this very file, and a copy only where
// it is a regular file of this user's under a hidden name of the output with
// the mark the proof gives; a copy that does not match is named, and left.
left_by_a_run read_proof(const std::string& given, const file_mark& at_name) {
    left_by_a_run left;
    std::array<char, 512> buffer{};
    const ssize_t n = ::lgetxattr(given.c_str(), proof_attribute, buffer.data(), buffer.size());
    if (n <= 0) return left;
    std::istringstream in(std::string(buffer.data(), static_cast<std::size_t>(n)));
    std::string word, leaf;
    if (!(in >> word) || word != "earlier" || !(in >> leaf)) return left;
    file_mark copy_mark;
    if (leaf != "-" && !read_mark(in, copy_mark)) return left;
    file_mark own;
    if (!(in >> word) || word != "self" || !read_mark(in, own) || !own.same(at_name)) return left;
    if (leaf == "-") {
        left.proven = true;
        return left;
    }
    // A copy that is gone, or is not the one the proof names: the run that
    // made the file may have ended well but for taking its proof off, and
    // the file is taken for the user's.
    const fs::path path(given);
    const bool hidden_name = leaf.find('/') == std::string::npos &&
                             (leaf.starts_with(hidden_prefix(path.filename())) || leaf.starts_with(".zvearlier-"));
    if (!hidden_name) return left;
    const std::string copy = (path.parent_path() / leaf).string();
    struct statx sx {};
    const bool there = ::statx(AT_FDCWD, copy.c_str(), AT_SYMLINK_NOFOLLOW,
                               STATX_TYPE | STATX_INO | STATX_BTIME | STATX_UID, &sx) == 0;
    if (!there) return left;
    if (S_ISREG(sx.stx_mode) && sx.stx_uid == ::geteuid() && mark_of(sx).same(copy_mark)) {
        left.proven = true;
        left.copy = copy;
    } else {
        left.unproven_copy = copy;
    }
    return left;
}

// --- Making a new file at an output's name ----------------------------------

// A new empty file of the run's own in the folder of `given` (mode 0666 less
// the umask, as any new output), under a hidden name made after it where the
// name fits in a folder entry; `fd` is open on it for reading and writing.
// Empty when none can be made, with the reason in system_errno.
std::string new_file_beside(const std::string& given, int& fd, int& system_errno) {
    const fs::path path(given);
    const std::string named = hidden_prefix(path.filename());
    const std::string stem = (path.parent_path() / (named.size() + 6 <= NAME_MAX ? named : std::string(".zvearlier-"))).string();
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::array<std::byte, 6> bytes{};
        if (!platform::system_random_bytes(bytes)) {
            system_errno = EIO;
            return {};
        }
        std::string candidate = stem;
        for (const std::byte b : bytes) candidate.push_back(letters[static_cast<std::size_t>(b) % letters.size()]);
        fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return candidate;
        if (errno != EEXIST) break;
    }
    system_errno = errno;
    return {};
}

// Moves `from` to `to` only where nothing holds `to`.
bool move_without_replacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the exclusive move: a second name made
    // exclusively, then the first one dropped.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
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

// What the name of a new output holds when the run makes its file.
enum class at_the_name {
    nothing,       // the name is free
    users_file,    // the user's earlier file (or link): set aside
    runs_own,      // a file of this run's own, or its work file: it goes
    left_by_run,   // what a run that did not end made: it goes
    another,       // a file that is not the one the run made there: not the run's to touch
};

// One try of make_new_output_file; `appeared`: what the name held changed
// before the new file could take it (a file took the free name, or what the
// name held went), and the name is to be looked at again.
new_file_made make_once(const std::string& given, int& system_errno, bool& appeared) {
    output_record_module& r = record();
    const bool work_file = is_work_file(given);
    output_entry* known = find(given);

    // --- what the name holds now
    file_mark before;
    mode_t type = 0;
    at_the_name holds = at_the_name::nothing;
    left_by_a_run left;
    if (look_at_name(given, before, type)) {
        if (work_file) {
            holds = at_the_name::runs_own;
        } else if (known != nullptr && known->identity_known() && holds_marked_file(given, known->identity)) {
            holds = at_the_name::runs_own;
        } else if (known != nullptr && !known->hidden.empty()) {
            // The earlier file of the name is aside already: what holds the
            // name now was put there since, and is not the run's to touch.
            holds = at_the_name::another;
        } else if (known != nullptr && known->made) {
            // The run made a file of that name and has let go of it since:
            // what holds the name now is set aside as its earlier file.
            holds = at_the_name::users_file;
        } else {
            holds = at_the_name::users_file;
            if (type == S_IFREG) {
                left = read_proof(given, before);
                if (left.proven) holds = at_the_name::left_by_run;
                if (!left.unproven_copy.empty()) {
                    r.pending_lines.push_back(" [Left '" + full_name_of(left.unproven_copy) +
                                              "' as it is: it is not proven to be the file '" + full_name_of(given) +
                                              "' as it was before a run that did not end.]");
                }
            }
        }
    } else if (errno != ENOENT) {
        system_errno = errno;
        return new_file_made::refused;
    }
    if (holds == at_the_name::another) return new_file_made::taken;

    // --- the new file, beside the name: proof that the folder takes one
    int fd = -1;
    const std::string made = new_file_beside(given, fd, system_errno);
    if (made.empty()) return new_file_made::refused;
    struct descriptor_closer {
        int fd;
        ~descriptor_closer() { ::close(fd); }
    } closer{fd};
    const std::string made_leaf = fs::path(made).filename().string();

    // --- what the new file carries: the copy that holds the earlier file
    std::string earlier_leaf;
    file_mark earlier_mark;
    if (holds == at_the_name::users_file) {
        earlier_leaf = made_leaf;
        earlier_mark = before;
    } else if (holds == at_the_name::left_by_run && !left.copy.empty()) {
        earlier_leaf = fs::path(left.copy).filename().string();
        mode_t copy_type = 0;
        look_at_name(left.copy, earlier_mark, copy_type);
    } else if (known != nullptr && !known->hidden.empty()) {
        earlier_leaf = fs::path(known->hidden).filename().string();
        mode_t copy_type = 0;
        look_at_name(known->hidden, earlier_mark, copy_type);
    }
    if (!work_file) set_proof(fd, earlier_leaf, earlier_mark);

    // --- the new file takes the name, and what it held goes aside, at once
    if (holds == at_the_name::nothing) {
        if (!move_without_replacing(made, given)) {
            const int why = errno;
            ::unlink(made.c_str());
            appeared = why == EEXIST;
            if (appeared) return new_file_made::taken;
            system_errno = why;
            return new_file_made::refused;
        }
    } else if (::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, given.c_str(), RENAME_EXCHANGE) != 0) {
        const int why = errno;
        if (why != EINVAL && why != ENOSYS) {
            ::unlink(made.c_str());
            appeared = why == ENOENT;
            if (appeared) return new_file_made::taken;
            system_errno = why;
            return new_file_made::refused;
        }
        // A file system without the exchange: what the name holds goes to
        // the hidden name (in place of the new file made there), and a new
        // file is made at the name exclusively.
        if (::rename(given.c_str(), made.c_str()) != 0) {
            system_errno = errno;
            ::unlink(made.c_str());
            return new_file_made::refused;
        }
        const int at_name = ::open(given.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (at_name < 0) {
            // The user's file comes back, or, where another file has taken
            // the name meanwhile, stays aside as the earlier file; what was
            // the run's, or a killed run's, goes.
            const int failed = errno;
            if (holds != at_the_name::users_file) {
                ::unlink(made.c_str());
            } else if (failed == EEXIST || !move_without_replacing(made, given)) {
                output_entry& e = entry_for(given);
                e.hidden = made;
                e.hidden_full = full_name_of(made);
            }
            if (failed == EEXIST) return new_file_made::taken;
            system_errno = failed;
            return new_file_made::refused;
        }
        ::close(closer.fd);
        closer.fd = at_name;
        if (!work_file) set_proof(at_name, earlier_leaf, earlier_mark);
    }

    // --- what the name held
    // A work file has an entry only where the run noted that it made it.
    output_entry* e = work_file && known == nullptr ? nullptr : &entry_for(given);
    switch (holds) {
        case at_the_name::nothing:
        case at_the_name::another:
            break;
        case at_the_name::runs_own:
            ::unlink(made.c_str());
            break;
        case at_the_name::left_by_run:
            ::unlink(made.c_str());
            if (!left.copy.empty()) take_over(given, left.copy, true);
            break;
        case at_the_name::users_file:
            e->hidden = made;
            e->hidden_full = full_name_of(made);
            if (type == S_IFLNK) {
                std::error_code ec;
                const fs::path target = fs::read_symlink(made, ec);
                r.pending_lines.push_back(" [The name '" + e->name + "' was a symbolic link to '" +
                                          (ec ? std::string("?") : target.string()) +
                                          "': this run puts a file of its own in its place, and leaves what the "
                                          "link leads to as it was.]");
            }
            break;
    }
    if (e != nullptr) {
        e->made = true;
        hold_file(*e, closer.fd);
    }
    return new_file_made::made;
}

}  // namespace

new_file_made make_new_output_file(const std::string& name, int& system_errno) {
    system_errno = 0;
    const std::string given(base::trim_right(name));
    const guard lock(record().mutex);
    let_go_of_gone_files();
    bool appeared = false;
    new_file_made made = make_once(given, system_errno, appeared);
    if (appeared) made = make_once(given, system_errno, appeared);
    return made;
}

std::string make_probe_file(const std::string& name, int& system_errno) {
    system_errno = 0;
    int fd = -1;
    std::string made = new_file_beside(std::string(base::trim_right(name)), fd, system_errno);
    if (!made.empty()) ::close(fd);
    return made;
}

void note_made_file(const std::string& name) {
    const std::string given(base::trim_right(name));
    const guard lock(record().mutex);
    output_entry& e = entry_for(given);
    e.made = true;
    // The file the name holds now is the one the run made, exclusively.
    const int fd = ::open(given.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    hold_file(e, fd);
    ::close(fd);
}

void note_work_file(std::string_view name) {
    const std::string given(base::trim_right(name));
    if (given.empty()) return;
    const guard lock(record().mutex);
    record().work_files.insert(key_of(given));
}

void put_back_earlier_file(const std::string& name) {
    const guard lock(record().mutex);
    output_entry* e = find(name);
    if (e == nullptr || e->hidden.empty()) return;
    // The new file the open made, if it is still there, goes first.
    if (e->unit < 0 && e->identity_known() && holds_marked_file(e->given, e->identity) &&
        ::unlink(e->given.c_str()) == 0) {
        forget_identity(*e);
    }
    if (!move_without_replacing(e->hidden, e->given)) return;
    e->hidden.clear();
    e->hidden_full.clear();
}

void note_opened(int unit, bool for_writing, bool made) {
    output_record_module& r = record();
    {
        const guard lock(r.mutex);
        let_go_of_gone_files();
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
    let_go_of_gone_files();
    output_entry* e = entry_on_unit(unit);
    if (e == nullptr || (!full_name.empty() && e->key != key_of(full_name))) return;
    e->unit = -1;
    if (!kept) {
        e->state = output_state::deleted;
        e->hold.release();
    } else if ((complete || e->state == output_state::complete) && !e->in_parts) {
        // (An output whose last write was noted stays complete when a stop
        // closes it.)
        e->state = output_state::complete;
        e->closed_order = e->named ? 0 : ++r.closes;
    } else {
        e->state = output_state::unfinished;
    }
}

bool keep_now_completes(bool fatal, bool stopping) {
    if (fatal) return false;
    if (!stopping) return true;
    const guard lock(record().mutex);
    return record().phase == settling_phase::end_settled;
}

bool made_and_removed(std::string_view name) {
    const guard lock(record().mutex);
    const output_entry* e = find(name);
    return e != nullptr && e->made && name_is_free(e->given);
}

void forget_complete_output(std::string_view name) {
    const guard lock(record().mutex);
    output_entry* e = find(name);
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
    output_entry* e = find(name);
    if (e == nullptr) return;
    e->in_parts = false;
    if (e->state == output_state::unfinished) {
        e->state = output_state::complete;
        e->closed_order = e->named ? 0 : ++r.closes;
    }
}

void note_complete(int unit, const std::string& full_name) {
    output_record_module& r = record();
    const guard lock(r.mutex);
    output_entry* e = find(full_name);
    if (e == nullptr) return;
    if (e->unit == unit) e->unit = -1;
    e->state = output_state::complete;
    e->closed_order = e->named ? 0 : ++r.closes;
}

void note_last_write(int unit) {
    if (flush_unit(unit) != io_ok) return;
    output_record_module& r = record();
    const guard lock(r.mutex);
    output_entry* e = entry_on_unit(unit);
    if (e == nullptr || e->in_parts || e->state != output_state::writing) return;
    e->state = output_state::complete;
    e->closed_order = e->named ? 0 : ++r.closes;
}

void note_named_as_kept(std::string_view name) {
    const guard lock(record().mutex);
    output_entry* e = find(name);
    if (e == nullptr) return;
    e->named = true;
    e->closed_order = 0;
}

bool last_write_done(int unit) {
    const guard lock(record().mutex);
    const output_entry* e = entry_on_unit(unit);
    return e != nullptr && e->state == output_state::complete;
}

bool has_earlier_file(int unit) {
    const guard lock(record().mutex);
    const output_entry* e = entry_on_unit(unit);
    return e != nullptr && !e->hidden.empty();
}

bool let_go_of_an_earlier_file(const file_identity& failing, std::uint64_t grows_to) {
    // A stop writes only its own lines and closes: the earlier files stay,
    // to come back in place of what the stop cannot finish.
    bool stopping = false;
    base::zvistp(stopping);
    if (stopping) return false;
    output_record_module& r = record();
    const guard lock(r.mutex);
    // Every device below is in the encoding of the record's marks (the
    // system's major and minor numbers); the failing write's identity comes
    // from the stat call, and is put in it once.
    const auto failing_dev = static_cast<dev_t>(failing.device);
    const file_mark failing_file{
        (static_cast<std::uint64_t>(major(failing_dev)) << 32) | static_cast<std::uint64_t>(minor(failing_dev)),
        failing.inode};
    const auto size_of_copy = [&](const output_entry& e, std::uint64_t& size) {
        struct statx sx {};
        if (e.hidden.empty() ||
            ::statx(AT_FDCWD, e.hidden.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_SIZE, &sx) != 0 ||
            mark_of(sx).device != failing_file.device) {
            return false;
        }
        size = sx.stx_size;
        return true;
    };
    const auto is_failing = [&](const output_entry& e) {
        return e.identity.device == failing_file.device && e.identity.inode == failing_file.inode;
    };
    // Only a copy on the file system of the write that failed makes room for
    // it. First the copies that nothing needs any more: those of outputs that
    // are complete (a stop keeps the new file in their place), the largest
    // first, so that as few go as can. Then the copy of the output being
    // written, whose new file takes its place. Last any other copy, the
    // largest first, which a stop could then not put back: only for a write
    // that stays within the room of the run before, that is, not for an
    // output grown larger than the earlier file of its name. A run that needs
    // more room than the run before had is the one likely to stop for want
    // of it, and it is not to take the earlier files of others with it.
    bool others_may_go = true;
    for (const output_entry& e : r.outputs) {
        std::uint64_t earlier = e.let_go_size;
        if (is_failing(e) && (size_of_copy(e, earlier) || e.let_go) && grows_to > earlier) others_may_go = false;
    }
    enum class need { none, replaced, kept };  // what the copy is to the run, in the order of letting go
    output_entry* chosen = nullptr;
    need chosen_need = need::kept;
    std::uint64_t chosen_size = 0;
    for (output_entry& e : r.outputs) {
        std::uint64_t size = 0;
        if (!size_of_copy(e, size)) continue;
        const need n = e.state == output_state::complete && holds_run_file(e) ? need::none
                       : is_failing(e)                                         ? need::replaced
                                                                               : need::kept;
        if (n == need::kept && !others_may_go) continue;
        if (chosen != nullptr && (n > chosen_need || (n == chosen_need && size <= chosen_size))) continue;
        chosen = &e;
        chosen_need = n;
        chosen_size = size;
    }
    if (chosen == nullptr || ::unlink(chosen->hidden.c_str()) != 0) return false;
    r.pending_lines.push_back(" [Deleted '" + chosen->hidden_full + "', the file '" + chosen->name +
                              "' as it was before this run, to make room: the disk or the quota is full.]");
    chosen->hidden.clear();
    chosen->hidden_full.clear();
    chosen->let_go = true;
    chosen->let_go_size = chosen_size;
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

std::vector<std::string> settle_earlier_files(bool stopped) {
    std::vector<std::string> lines;
    std::vector<std::string> retained;
    {
        output_record_module& r = record();
        const guard lock(r.mutex);
        for (std::string& line : r.pending_lines) lines.push_back(std::move(line));
        r.pending_lines.clear();
        // A stop settles twice: the outputs it has closed first, then, at the
        // very end, those closed after them (the LOG with the stop's lines).
        const bool more_to_come = stopped && r.phase == settling_phase::running;
        // What becomes of the output's earlier file.
        const auto settle_earlier = [&](output_entry& e) {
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
            if (e.hidden.empty()) return;
            // A run without error drops every earlier file; a stop, the
            // earlier file of each output that is complete and still there.
            if (!stopped || (e.state == output_state::complete && holds_run_file(e))) {
                ::unlink(e.hidden.c_str());
                return;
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
        };
        const auto settle = [&](output_entry& e) {
            // Still open: settled by the next call, once it has been closed.
            if (more_to_come && e.unit >= 0) return false;
            settle_earlier(e);
            // A file the run leaves at the name carries no proof of how the
            // run made it, once its earlier file is settled: the next run
            // takes it for the user's.
            drop_proof(e);
            return true;
        };
        // Each output is settled once: what is settled leaves the record.
        std::erase_if(r.outputs, settle);
        r.phase = settling_phase::end_settled;
    }
    // Every file is settled before a line is said: a line that cannot be
    // written ends the run again.
    for (const std::string& line : lines) say(line);
    return retained;
}

bool is_recorded_output(std::string_view name) {
    const guard lock(record().mutex);
    const output_entry* e = find(name);
    return e != nullptr && e->identity_known();
}

bool made_output(std::string_view name) {
    const guard lock(record().mutex);
    const output_entry* e = find(name);
    return e != nullptr && e->made;
}

output_change output_change_of(std::string_view name) {
    const guard lock(record().mutex);
    const output_entry* e = find(name);
    return e != nullptr ? change_of(*e) : output_change::none;
}

output_change reopened_output_change(int unit) {
    unit_inquiry info;
    int fd = -1;
    file_mark mark;
    if (inquire_unit(unit, info) != io_ok || !info.opened || !info.named || unit_descriptor(unit, fd) != io_ok ||
        !mark_of_descriptor(fd, mark)) {
        return output_change::none;
    }
    const guard lock(record().mutex);
    const output_entry* e = find(std::string(base::trim_right(info.full_name)));
    return e == nullptr || !e->identity_known() || e->identity.same(mark) ? output_change::none
                                                                          : output_change::replaced;
}

void forget_output_identity(std::string_view name) {
    const guard lock(record().mutex);
    if (output_entry* e = find(name)) forget_identity(*e);
}

void forget_outputs_in(std::string_view folder) {
    const guard lock(record().mutex);
    std::error_code ec;
    const std::string inside = fs::weakly_canonical(fs::absolute(std::string(base::trim_right(folder)), ec), ec).string() + "/";
    for (output_entry& e : record().outputs) {
        if (e.key.starts_with(inside)) forget_identity(e);
    }
}

bool holds_own_file(std::string_view name) {
    const std::string given(base::trim_right(name));
    struct stat st {};
    if (::lstat(given.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const guard lock(record().mutex);
    const output_entry* e = find(given);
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
    r.phase = settling_phase::running;
}

}  // namespace files
