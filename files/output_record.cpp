// The record of the run's outputs: the earlier file each new output set
// aside, each output's state, and what the end of the run does with both.
#include "files/output_record.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/output.h"
#include "base/termination.h"
#include "files/input_files.h"
#include "files/unit_runtime.h"
#include "platform/output_claims.h"
#include "platform/platform.h"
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
    bool noted = false;       // the lock file beside it holds the run's note of it
    bool name_taken = false;  // another process put a file at the name while the run made its own
    file_mark hidden_mark;    // the earlier file's mark, as the note gives it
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
    std::set<std::string> notes_read;  // the outputs whose killed run's note this run has read
    std::map<std::string, std::string> found_notes;  // by key: the note a killed run left, as found
    std::map<std::string, std::string> notes;        // by key: the note this run wrote last
    std::map<std::string, std::string> folders;  // each folder as given (made full), as the system resolves it
    long closes = 0;
    settling_phase phase = settling_phase::running;
    bool closing_said = false;  // the run has said that it completed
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
    const fs::path p = platform::absolute_name(given);
    const fs::path leaf = p.filename();
    std::error_code ec;
    if (leaf.empty() || leaf == "." || leaf == "..") return fs::weakly_canonical(p, ec).string();
    // Each folder is resolved once, once it exists: the program never
    // changes its folder, and a run's outputs share a few folders.
    const std::string folder_given = p.parent_path().string();
    std::map<std::string, std::string>& folders = record().folders;
    if (const auto known = folders.find(folder_given); known != folders.end()) return known->second + "/" + leaf.string();
    const fs::path folder = fs::canonical(folder_given, ec);
    if (!ec) {
        const std::string resolved = folder.string() == "/" ? std::string() : folder.string();
        folders.emplace(folder_given, resolved);
        return resolved + "/" + leaf.string();
    }
    const fs::path partly = fs::weakly_canonical(folder_given, ec);
    return ec ? p.lexically_normal().string() : (partly / leaf).string();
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
    if (e.name_taken) return false;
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
    if (mark.born_known) {
        e.hold.release();
    } else {
        e.hold = file_hold(fd);
    }
}

// A file the run holds and that its name no longer holds (the run, or
// another process, deleted it or moved it away) is let go: a deleted file
// keeps its room on the disk while it is held. Its mark stays. Looked at
// when the output is closed, at a full disk, and at the end.
void let_go_if_gone(output_entry& e) {
    if (e.hold.fd() >= 0 && !holds_marked_file(e.given, e.identity)) e.hold.release();
}
void let_go_of_gone_files() {
    for (output_entry& e : record().outputs) let_go_if_gone(e);
}

// The file open on the unit is the run's output of its name from now on. A
// work file of the run's own is no output: nothing checks what holds its
// name.
void note_identity(output_entry& e, int unit) {
    int fd = -1;
    if (is_work_file(e.given) || unit_descriptor(unit, fd) != io_ok) return;
    file_mark mark;
    if (!mark_of_descriptor(fd, mark)) return;
    // A file already known (the one the opener made) keeps what it has.
    if (!e.identity.same(mark) || (!mark.born_known && e.hold.fd() < 0)) hold_file(e, fd);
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

// --- The proof of how a run made an output ----------------------------------
// While a run makes and writes an output, the lock file that carries its
// claim beside the output holds a note of what the run did there: where the
// earlier file of the name is set aside (its hidden name and its mark), or
// that there was none, and the new file the run made (the hidden name it was
// made under, and its mark once it is there). Each step is noted before it
// is taken, so that a run killed at any moment leaves a note that tells the
// next run of that output everything the killed run may have left: the next
// run takes the claim, and with it the lock file, only once the killed run
// is gone. A note is believed only of the output it names, in the folder it
// names, and of files whose marks (device, inode and birth time) are the
// ones it gives; it is the user's own lock file, which no other user can
// write, and it does not travel with a file that is moved or copied. A run
// that ends settles each output and then clears its note; a run that has
// said it completed notes, of each output still open, that the file at the
// name stays and the copy goes.

// What a run did at an output's name, as its note tells it.
struct made_note {
    std::string output;        // the leaf of the output's name
    file_mark folder;          // the output's folder
    std::string earlier_leaf;  // where the earlier file is set aside; "" for none
    file_mark earlier;         // its mark
    std::string made_leaf;     // where the run made its new file; "" for none
    file_mark made;            // its mark; unknown while the file is being made
    bool kept = false;         // the run completed: the file at the name stays, the copy goes
    std::string probe_leaf;    // a file made beside the name to prove that the folder takes one
    file_mark probe;           // its mark, once it is there
};

std::string note_text(const made_note& n) {
    std::string text = "output " + n.output + "\nfolder " + n.folder.text() + "\nearlier " +
            (n.earlier_leaf.empty() ? std::string("-") : n.earlier_leaf + " " + n.earlier.text()) + "\nmade " +
            (n.made_leaf.empty() ? std::string("-")
                                 : n.made_leaf + " " + (n.made.known() ? n.made.text() : std::string("- - - -"))) +
            "\nstate " + (n.kept ? "kept" : "open") + "\n";
    return text;
}

// The probe's line, which follows the rest of a note.
std::string probe_line(const std::string& leaf, const file_mark& mark) {
    return "probe " + leaf + " " + (mark.known() ? mark.text() : std::string("- - - -")) + "\n";
}

bool read_mark(std::istringstream& in, file_mark& mark) {
    std::string device, inode, seconds, nanoseconds;
    if (!(in >> device >> inode >> seconds >> nanoseconds)) return false;
    if (device == "-") return true;  // not known
    try {
        mark.device = std::stoull(device);
        mark.inode = std::stoull(inode);
        if (seconds != "-") {
            mark.born_seconds = std::stoll(seconds);
            mark.born_nanoseconds = static_cast<std::uint32_t>(std::stoul(nanoseconds));
            mark.born_known = true;
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// A hidden leaf that a note may name for the output `leaf`: one of the
// hidden names the run makes beside it, never a path.
bool is_hidden_leaf_of(const std::string& hidden, const std::string& leaf) {
    const std::string named = "." + leaf + ".earlier-";
    const bool named_after = hidden.starts_with(named) && hidden.size() == named.size() + 6;
    const bool short_name = hidden.starts_with(".zvearlier-") && hidden.size() == 17;
    return hidden.find('/') == std::string::npos && (named_after || short_name);
}

// Reads a note; false where the text is no note of this program's, or one
// that names hidden files that are not the output's.
bool parse_note(const std::string& text, made_note& n) {
    std::istringstream in(text);
    std::string word, state;
    if (!(in >> word) || word != "output" || !(in >> n.output)) return false;
    if (!(in >> word) || word != "folder" || !read_mark(in, n.folder)) return false;
    if (!(in >> word) || word != "earlier" || !(in >> n.earlier_leaf)) return false;
    if (n.earlier_leaf == "-") {
        n.earlier_leaf.clear();
    } else if (!read_mark(in, n.earlier) || !is_hidden_leaf_of(n.earlier_leaf, n.output)) {
        return false;
    }
    if (!(in >> word) || word != "made" || !(in >> n.made_leaf)) return false;
    if (n.made_leaf == "-") {
        n.made_leaf.clear();
    } else if (!read_mark(in, n.made) || !is_hidden_leaf_of(n.made_leaf, n.output)) {
        return false;
    }
    if (!(in >> word) || word != "state" || !(in >> state)) return false;
    n.kept = state == "kept";
    if (in >> word && word == "probe" && in >> n.probe_leaf) {
        if (!read_mark(in, n.probe) || !is_hidden_leaf_of(n.probe_leaf, n.output)) n.probe_leaf.clear();
    }
    return true;
}

// What the name or a hidden name beside it holds, for a note: a regular file
// of this user's with one name only, and its mark; false for anything else.
bool users_lone_file(const std::string& path, file_mark& mark, std::uint64_t* size = nullptr) {
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_INO | STATX_BTIME | STATX_UID | STATX_NLINK | STATX_SIZE, &sx) != 0) {
        return false;
    }
    if (!S_ISREG(sx.stx_mode) || sx.stx_uid != ::geteuid() || sx.stx_nlink != 1) return false;
    mark = mark_of(sx);
    if (size != nullptr) *size = sx.stx_size;
    return true;
}

bool folder_mark(const std::string& given, file_mark& mark) {
    const fs::path folder = fs::path(given).parent_path();
    struct statx sx {};
    if (::statx(AT_FDCWD, folder.empty() ? "." : folder.c_str(), 0, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) != 0) {
        return false;
    }
    mark = mark_of(sx);
    return true;
}

// Writes the run's note of the output `given`; a name whose claim no lock
// file beside it carries has no note, and the next run then takes what it
// finds at the name for the user's file.
void write_note(output_entry* e, const std::string& given, const made_note& n) {
    const std::string text = note_text(n);
    if (!platform::write_claim_note(given, text)) return;
    record().notes[key_of(given)] = text;
    if (e != nullptr) e->noted = true;
}

// Clears the note of the entry's output: what the run left there is settled.
void clear_note(output_entry& e) {
    if (e.noted) platform::write_claim_note(e.given, "");
    e.noted = false;
    record().notes.erase(e.key);
}

// The note that a run which did not end left beside `given`, as this run's
// claim found it (read from the claim once, and kept: the run's own note
// replaces it in the lock file).
const std::string& found_note(const std::string& given) {
    std::map<std::string, std::string>& found = record().found_notes;
    const std::string key = key_of(given);
    if (const auto known = found.find(key); known != found.end()) return known->second;
    return found.emplace(key, platform::claim_note_found(given)).first->second;
}

// What the note of a run that did not end says of the output `given`, and
// what it leads to now.
struct left_by_a_run {
    bool name_is_its_file = false;  // the name holds the file that run made
    std::string copy;               // the earlier file that run set aside, still the one it names
    bool completed = false;         // that run completed: its file at the name stays, the copy goes
    std::string unproven_copy;      // a hidden file the note names that is not the one it names
};

// Reads the note that a run which did not end left in the lock file beside
// `given` (the run took that lock file with its claim), deletes the new
// files that run made beside the name, and says what the rest is. Each of
// the run's outputs is read once.
left_by_a_run read_left_note(const std::string& given) {
    left_by_a_run left;
    made_note n;
    const std::string& text = found_note(given);
    const fs::path path(given);
    const std::string leaf = path.filename().string();
    if (text.empty() || !parse_note(text, n) || n.output != leaf) return left;
    file_mark here;
    if (!folder_mark(given, here) || !here.same(n.folder)) return left;
    const auto beside = [&](const std::string& hidden) { return (path.parent_path() / hidden).string(); };
    auto& pending = record().pending_lines;

    // The new file: at the name, the killed run's own; under its hidden
    // name, a file made for an exchange that did not happen. A file made but
    // not yet marked in the note is known by being empty.
    file_mark at_name;
    left.name_is_its_file = n.made.known() && users_lone_file(given, at_name) && at_name.same(n.made);
    const auto delete_made = [&](const std::string& leaf, const file_mark& mark) {
        file_mark there;
        std::uint64_t size = 0;
        const std::string made = beside(leaf);
        if (users_lone_file(made, there, &size) && (mark.known() ? there.same(mark) : size == 0) &&
            ::unlink(made.c_str()) == 0) {
            pending.push_back(" [Deleted '" + full_name_of(made) + "': a run that did not end made it for the file '" +
                              full_name_of(given) + "'.]");
        }
    };
    if (!n.made_leaf.empty() && n.made_leaf != n.earlier_leaf) delete_made(n.made_leaf, n.made);
    if (!n.probe_leaf.empty()) delete_made(n.probe_leaf, n.probe);
    if (n.earlier_leaf.empty()) return left;

    // The earlier file: proven only where the hidden name holds the very
    // file the note names; the same hidden name may hold the new file, made
    // there for an exchange that did not happen.
    const std::string copy = beside(n.earlier_leaf);
    file_mark copy_mark;
    std::uint64_t size = 0;
    const bool lone = users_lone_file(copy, copy_mark, &size);
    if (lone && copy_mark.same(n.earlier)) {
        left.copy = copy;
        left.completed = n.kept;
    } else if (lone && n.earlier_leaf == n.made_leaf && (n.made.known() ? copy_mark.same(n.made) : size == 0)) {
        if (::unlink(copy.c_str()) == 0) {
            pending.push_back(" [Deleted '" + full_name_of(copy) + "': a run that did not end made it for the file '" +
                              full_name_of(given) + "'.]");
        }
    } else if (struct stat st {}; ::lstat(copy.c_str(), &st) == 0) {
        left.unproven_copy = copy;
    }
    return left;
}

// --- Making a new file at an output's name ----------------------------------

std::string hidden_prefix(const fs::path& leaf) {
    std::string prefix(1, '.');
    prefix.append(leaf.native());
    prefix.append(".earlier-");
    return prefix;
}

// A hidden name beside `given` that no file has now (.<name>.earlier-XXXXXX,
// or .zvearlier-XXXXXX where that would be too long for a folder entry).
// Empty where the system gives no random bytes.
std::string free_hidden_name(const std::string& given) {
    const fs::path path(given);
    const std::string named = hidden_prefix(path.filename());
    const std::string stem =
        (path.parent_path() / (named.size() + 6 <= NAME_MAX ? named : std::string(".zvearlier-"))).string();
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::array<std::byte, 6> bytes{};
        if (!platform::system_random_bytes(bytes)) return {};
        std::string candidate = stem;
        for (const std::byte b : bytes) candidate.push_back(letters[static_cast<std::size_t>(b) % letters.size()]);
        if (name_is_free(candidate)) return candidate;
    }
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

// What the name `given` holds, as the run makes a new file there: `before`
// and `type` say what the name held (when it held anything), `left` what a
// run that did not end left there. Refused, with the system's reason, where
// the name cannot be looked at.
bool classify_name(const std::string& given, output_entry* known, bool work_file, at_the_name& holds,
                   file_mark& before, mode_t& type, left_by_a_run& left, int& system_errno) {
    output_record_module& r = record();
    // A killed run's note is read at the output's first make in this run.
    if (!work_file && r.notes_read.insert(key_of(given)).second) {
        left = read_left_note(given);
        if (!left.unproven_copy.empty()) {
            r.pending_lines.push_back(" [Left '" + full_name_of(left.unproven_copy) +
                                      "' as it is: it is not proven to be the file '" + full_name_of(given) +
                                      "' as it was before a run that did not end.]");
        }
    }
    holds = at_the_name::nothing;
    if (!look_at_name(given, before, type)) {
        if (errno != ENOENT) {
            system_errno = errno;
            return false;
        }
        // An empty name whose earlier file a killed run left aside: it comes
        // back as this run's earlier file.
        if (!left.copy.empty() && !left.completed) take_over(given, left.copy, false);
        return true;
    }
    if (work_file || (known != nullptr && known->identity_known() && holds_marked_file(given, known->identity))) {
        holds = at_the_name::runs_own;
    } else if (known != nullptr && !known->hidden.empty()) {
        // The earlier file of the name is aside already: what holds the
        // name now was put there since, and is not the run's to touch.
        holds = at_the_name::another;
    } else if (left.name_is_its_file && !left.completed && left.unproven_copy.empty()) {
        // (Where the copy the note names is another file now, the user has
        // been at it: the file at the name is taken for the user's.)
        holds = at_the_name::left_by_run;
    } else {
        // The user's file (one that a completed run left is the user's now),
        // or a file the run made and has let go of since.
        holds = at_the_name::users_file;
        if (!left.copy.empty() && !left.completed) {
            r.pending_lines.push_back(" [Left '" + full_name_of(left.copy) + "' as it is: it is the file '" +
                                      full_name_of(given) +
                                      "' as it was before a run that did not end, and the name holds another "
                                      "file now.]");
            left.copy.clear();
        }
    }
    // The copy that a completed run did not get to delete goes now.
    if (!left.copy.empty() && left.completed) {
        ::unlink(left.copy.c_str());
        left.copy.clear();
    }
    return true;
}

// The new file `made` (open on `fd`) takes the name `given`, and what the
// name held goes aside to the hidden name in `note.earlier_leaf`, at once:
// exchanged where the file system can, else in two steps that leave no
// moment in which a kill loses the user's file or the note does not tell
// where it is. `appeared`: what the name held changed meanwhile.
new_file_made take_the_name(output_entry* e, const std::string& given, const std::string& made, at_the_name holds,
                            made_note& note, int& system_errno, bool& appeared) {
    if (holds == at_the_name::nothing) {
        if (move_without_replacing(made, given)) return new_file_made::made;
        const int why = errno;
        ::unlink(made.c_str());
        appeared = why == EEXIST;
        if (appeared) return new_file_made::taken;
        system_errno = why;
        return new_file_made::refused;
    }
    if (::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, given.c_str(), RENAME_EXCHANGE) == 0) return new_file_made::made;
    const int why = errno;
    if (why != EINVAL && why != ENOSYS) {
        ::unlink(made.c_str());
        appeared = why == ENOENT;
        if (appeared) return new_file_made::taken;
        system_errno = why;
        return new_file_made::refused;
    }
    // A file system without the exchange: what the name holds goes to a
    // hidden name of its own, noted first, and the new file then takes the
    // free name exclusively.
    const std::string aside = free_hidden_name(given);
    if (aside.empty()) {
        ::unlink(made.c_str());
        system_errno = EIO;
        return new_file_made::refused;
    }
    if (holds == at_the_name::users_file) {
        note.earlier_leaf = fs::path(aside).filename().string();
        write_note(e, given, note);
    }
    if (::rename(given.c_str(), aside.c_str()) != 0) {
        system_errno = errno;
        ::unlink(made.c_str());
        return new_file_made::refused;
    }
    if (move_without_replacing(made, given)) {
        // What was the run's, or a killed run's, goes; the user's file stays
        // aside as the earlier file.
        if (holds == at_the_name::users_file) {
            output_entry& entry = entry_for(given);
            entry.hidden = aside;
            entry.hidden_full = full_name_of(aside);
        } else {
            ::unlink(aside.c_str());
        }
        return new_file_made::made;
    }
    // Another process put a file at the name meanwhile: it is left as it is,
    // and the user's file stays aside as the earlier file, which a stop says
    // where it is; what was the run's, or a killed run's, goes.
    const int failed = errno;
    ::unlink(made.c_str());
    if (holds == at_the_name::users_file) {
        output_entry& entry = entry_for(given);
        entry.hidden = aside;
        entry.hidden_full = full_name_of(aside);
        entry.name_taken = true;
        note.made_leaf.clear();
        note.made = file_mark{};
        write_note(&entry, given, note);
    } else {
        ::unlink(aside.c_str());
    }
    if (failed == EEXIST) return new_file_made::taken;
    system_errno = failed;
    return new_file_made::refused;
}

// One try of make_new_output_file; `appeared`: what the name held changed
// before the new file could take it (a file took the free name, or what the
// name held went), and the name is to be looked at again.
new_file_made make_once(const std::string& given, int& system_errno, bool& appeared) {
    output_record_module& r = record();
    const bool work_file = is_work_file(given);
    output_entry* known = find(given);

    // --- what the name holds now
    at_the_name holds = at_the_name::nothing;
    file_mark before;
    mode_t type = 0;
    left_by_a_run left;
    if (!classify_name(given, known, work_file, holds, before, type, left, system_errno)) {
        return new_file_made::refused;
    }
    if (holds == at_the_name::another) return new_file_made::taken;
    known = find(given);

    // --- the note, before anything is made: where the earlier file is or
    // goes, and the hidden name the new file is made under
    made_note note;
    note.output = fs::path(given).filename().string();
    folder_mark(given, note.folder);
    if (holds == at_the_name::users_file) {
        note.earlier = before;
    } else if (known != nullptr && !known->hidden.empty()) {
        note.earlier_leaf = fs::path(known->hidden).filename().string();
        note.earlier = known->hidden_mark;
    } else if (holds == at_the_name::left_by_run && !left.copy.empty()) {
        note.earlier_leaf = fs::path(left.copy).filename().string();
        mode_t copy_type = 0;
        look_at_name(left.copy, note.earlier, copy_type);
    }
    const bool noted = !work_file;
    output_entry* e = noted ? &entry_for(given) : known;

    // --- the new file, beside the name: proof that the folder takes one
    const std::string planned = free_hidden_name(given);
    if (planned.empty()) {
        system_errno = EIO;
        return new_file_made::refused;
    }
    note.made_leaf = fs::path(planned).filename().string();
    if (holds == at_the_name::users_file) note.earlier_leaf = note.made_leaf;  // the exchange puts it there
    if (noted) write_note(e, given, note);
    int fd = ::open(planned.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        system_errno = errno;
        return new_file_made::refused;
    }
    struct descriptor_closer {
        int fd;
        ~descriptor_closer() { ::close(fd); }
    } closer{fd};
    if (noted && mark_of_descriptor(fd, note.made)) write_note(e, given, note);

    // --- the new file takes the name, and what it held goes aside, at once
    const new_file_made taken = take_the_name(e, given, planned, holds, note, system_errno, appeared);
    if (taken != new_file_made::made) return taken;

    // --- what the name held
    // A work file has an entry only where the run noted that it made it.
    e = work_file && known == nullptr ? nullptr : &entry_for(given);
    switch (holds) {
        case at_the_name::nothing:
        case at_the_name::another:
            break;
        case at_the_name::runs_own:
            ::unlink(planned.c_str());
            break;
        case at_the_name::left_by_run:
            ::unlink(planned.c_str());
            if (!left.copy.empty()) take_over(given, left.copy, true);
            break;
        case at_the_name::users_file:
            if (e->hidden.empty()) {
                e->hidden = planned;
                e->hidden_full = full_name_of(planned);
            }
            if (type == S_IFLNK) {
                std::error_code ec;
                const fs::path target = fs::read_symlink(e->hidden, ec);
                r.pending_lines.push_back(" [The name '" + e->name + "' was a symbolic link to '" +
                                          (ec ? std::string("?") : target.string()) +
                                          "': this run puts a file of its own in its place, and leaves what the "
                                          "link leads to as it was.]");
            }
            break;
    }
    if (e != nullptr) {
        e->made = true;
        if (!e->hidden.empty()) e->hidden_mark = note.earlier;
        hold_file(*e, closer.fd);
    }
    return new_file_made::made;
}

}  // namespace

new_file_made make_new_output_file(const std::string& name, int& system_errno) {
    system_errno = 0;
    const std::string given(base::trim_right(name));
    const guard lock(record().mutex);
    bool appeared = false;
    new_file_made made = make_once(given, system_errno, appeared);
    if (appeared) made = make_once(given, system_errno, appeared);
    return made;
}

std::string make_probe_file(const std::string& name, int& system_errno) {
    system_errno = 0;
    const std::string given(base::trim_right(name));
    const guard lock(record().mutex);
    output_record_module& r = record();
    // The probe is noted, before it is made and once it is there, after the
    // note that stands for the output now: this run's own, or, before this
    // run has made the output, the one that a run which did not end left.
    const std::string key = key_of(given);
    const bool own_note = r.notes_read.count(key) > 0;
    std::string base = own_note ? (r.notes.count(key) > 0 ? r.notes[key] : std::string()) : found_note(given);
    if (const std::size_t at = base.find("\nprobe "); at != std::string::npos) base.resize(at + 1);
    if (base.empty()) {
        made_note none;
        none.output = fs::path(given).filename().string();
        folder_mark(given, none.folder);
        base = note_text(none);
    }
    const bool noted = !is_work_file(given);
    const std::string planned = free_hidden_name(given);
    if (planned.empty()) {
        system_errno = EIO;
        return {};
    }
    const std::string leaf = fs::path(planned).filename().string();
    if (noted) platform::write_claim_note(given, base + probe_line(leaf, file_mark{}));
    const int fd = ::open(planned.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        system_errno = errno;
        return {};
    }
    file_mark mark;
    if (noted && mark_of_descriptor(fd, mark)) platform::write_claim_note(given, base + probe_line(leaf, mark));
    ::close(fd);
    return planned;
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
    if (e == nullptr || (!full_name.empty() && e->key != key_of(full_name))) return;
    e->unit = -1;
    let_go_if_gone(*e);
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
    // A file held that its name no longer holds keeps its room while held.
    let_go_of_gone_files();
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

void settle_before_closing_lines() {
    std::vector<std::string> lines;
    {
        output_record_module& r = record();
        const guard lock(r.mutex);
        r.closing_said = true;
        std::erase_if(r.outputs, [](output_entry& e) {
            if (e.unit >= 0) {
                // Still open (the LOG, say): its note says that the file at
                // the name stays and its copy goes, whatever ends the run;
                // the end settles it once it is closed.
                if (e.noted && !e.hidden.empty()) {
                    made_note note;
                    note.output = fs::path(e.given).filename().string();
                    folder_mark(e.given, note.folder);
                    note.earlier_leaf = fs::path(e.hidden).filename().string();
                    note.earlier = e.hidden_mark;
                    note.kept = true;
                    write_note(&e, e.given, note);
                } else {
                    clear_note(e);
                }
                return false;
            }
            if (!e.hidden.empty()) ::unlink(e.hidden.c_str());
            clear_note(e);
            return true;
        });
        for (std::string& line : r.pending_lines) lines.push_back(std::move(line));
        r.pending_lines.clear();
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
            // Once its earlier file is settled, the note of how the run
            // made the output goes: the next run takes what the name holds
            // for the user's file.
            clear_note(e);
            e.hold.release();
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
    r.notes_read.clear();
    r.found_notes.clear();
    r.notes.clear();
    r.folders.clear();
    r.closes = 0;
    r.phase = settling_phase::running;
    r.closing_said = false;
}

}  // namespace files
