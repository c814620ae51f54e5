#include "platform/output_claims.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <pwd.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <future>
#include <mutex>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/lock_files.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// The routine that a test may have a claim call before each place it tries
// or looks at again; the program never sets one.
void (*place_hook)(const std::string& lock) = nullptr;

// A holder that lets go of its lock and removes the lock file between our
// open and our lock leaves a name that no longer leads to the locked file:
// the claim is tried again on the file now there, a few times at most.
constexpr int claim_attempts = 8;
// The longest name of one file in a folder.
constexpr std::size_t longest_leaf = NAME_MAX;
// The stem of the folder of this user's lock files, for claims whose own
// folder can give none; the user's number follows. It is fixed, not taken
// from the environment, so that every run of the user meets there.
constexpr const char* users_lock_folder_stem = "/tmp/.brantel_old-claims-";
// The folder of this user's lock files in the user's home folder, where
// another user has taken the name of the one above.
constexpr const char* home_lock_folder_leaf = ".brantel_old-claims";
// Where the system makes the runtime folder of each user; the user's number
// follows.
constexpr const char* runtime_folder_stem = "/run/user/";

// A 64-bit FNV-1a hash in 16 hexadecimal digits: a name for a lock file that
// stands for a name too long, or too odd, to be part of one.
std::string hash_of(std::string_view text) {
    std::uint64_t h = 14695981039346656037ULL;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(h));
    return digits;
}

lock_problem problem_of(int error) {
    switch (error) {
        case ELOOP: return lock_problem::symbolic_link;
        case EISDIR: return lock_problem::directory;
        case ENAMETOOLONG: return lock_problem::name_too_long;
        case EACCES:
        case EPERM:
        case EROFS: return lock_problem::not_writable;
        case ENXIO:
        case ENODEV: return lock_problem::special_file;
        case EMFILE:
        case ENFILE: return lock_problem::no_descriptors;
        case ENOLCK:
        case EOPNOTSUPP:
        case ENOSYS:
        case EINVAL: return lock_problem::no_locks;
        default: return lock_problem::other;
    }
}

// The last place that can carry a claim needs no folder at all: a name in
// the system's abstract namespace of local sockets, bound and listened on by
// the run that holds the claim. The system lets go of the name however the
// process ends. Any local user can bind such a name, so a name is trusted
// only where the process that holds it is this user's, as the system tells
// whoever connects to it. It is written with a leading "@" for the zero
// byte that starts it.
constexpr const char* system_name_stem = "@brantel_old-claims-";

bool is_system_name(const std::string& lock) { return !lock.empty() && lock.front() == '@'; }

// The address of the system's name `lock` ("@..."), and its length.
socklen_t system_address(const std::string& lock, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    const std::size_t n = std::min(lock.size() - 1, sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, lock.data() + 1, n);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

// Who holds the system's name `lock`: no process that listens on it; a
// process of this user's other than this one; this process itself; another
// user's process.
enum class name_holder { none, users_run, this_process, other_user };

// The owner of the socket that listens on the system's name `lock`, as the
// system's own table of local sockets tells it; false where the system does
// not tell (an older system, no such socket).
bool owner_of_name(const std::string& lock, uid_t& owner) {
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return false;
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_UNIX;
    ask.request.udiag_states = 1U << 10;  // listening sockets only
    ask.request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_UID;
    bool found = false;
    if (::send(fd, &ask, sizeof ask, 0) == static_cast<ssize_t>(sizeof ask)) {
        const std::string wanted = std::string(1, '\0') + lock.substr(1);
        std::vector<char> buffer(32768);
        for (bool done = false; !done;) {
            const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            unsigned int left = static_cast<unsigned int>(n);
            for (auto* h = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
                if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) {
                    done = true;
                    break;
                }
                if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY || h->nlmsg_len < NLMSG_LENGTH(sizeof(unix_diag_msg))) continue;
                auto* message = static_cast<unix_diag_msg*>(NLMSG_DATA(h));
                int attributes = static_cast<int>(h->nlmsg_len - NLMSG_LENGTH(sizeof *message));
                std::string name;
                bool has_owner = false;
                uid_t uid = 0;
                for (auto* a = reinterpret_cast<rtattr*>(message + 1); RTA_OK(a, attributes);
                     a = RTA_NEXT(a, attributes)) {
                    if (a->rta_type == UNIX_DIAG_NAME) {
                        name.assign(static_cast<const char*>(RTA_DATA(a)), RTA_PAYLOAD(a));
                    } else if (a->rta_type == UNIX_DIAG_UID && RTA_PAYLOAD(a) >= sizeof(std::uint32_t)) {
                        std::uint32_t value = 0;
                        std::memcpy(&value, RTA_DATA(a), sizeof value);
                        uid = static_cast<uid_t>(value);
                        has_owner = true;
                    }
                }
                if (has_owner && name == wanted) {
                    owner = uid;
                    found = true;
                }
            }
        }
    }
    ::close(fd);
    return found;
}

// Whether a process of this user's other than this one has the socket that
// listens on the system's name `lock` open, as the processes' descriptors
// show it: a process that ends while it is looked at is passed over.
bool held_by_users_process(const std::string& lock) {
    std::vector<std::string> sockets;
    std::ifstream table("/proc/net/unix");
    for (std::string line; std::getline(table, line);) {
        std::istringstream words(line);
        std::string slot, refs, protocol, flags, type, state, inode, path;
        if (words >> slot >> refs >> protocol >> flags >> type >> state >> inode >> path && path == lock) {
            sockets.push_back("socket:[" + inode + "]");
        }
    }
    if (sockets.empty()) return false;
    const std::string self = std::to_string(::getpid());
    std::error_code ec;
    for (fs::directory_iterator process("/proc", ec), end; !ec && process != end; process.increment(ec)) {
        const std::string pid = process->path().filename().string();
        struct stat owner {};
        if (pid == self || pid.find_first_not_of("0123456789") != std::string::npos ||
            ::stat(process->path().c_str(), &owner) != 0 || owner.st_uid != ::geteuid()) {
            continue;
        }
        std::error_code fd_ec;
        for (fs::directory_iterator fd(process->path() / "fd", fd_ec); !fd_ec && fd != end; fd.increment(fd_ec)) {
            std::error_code link_ec;
            const std::string target = fs::read_symlink(fd->path(), link_ec).string();
            if (!link_ec && std::find(sockets.begin(), sockets.end(), target) != sockets.end()) return true;
        }
    }
    return false;
}

// Whether the system hides the processes of other users from this one (the
// first process is not shown): a holder that the processes' descriptors do
// not show may then be a run of this user's all the same.
bool processes_hidden() {
    struct stat first {};
    return ::stat("/proc/1", &first) != 0;
}

// Who holds the system's name `lock`, as the holder itself tells whoever
// connects to it; a holder whose queue of connections is full (a run that is
// stopped, say) cannot tell, and the system's table of local sockets, or
// else the processes' descriptors, are asked. A holder that none of these
// shows (where the system hides processes from this one) is not taken for
// another user's: it may be a run of this user's.
name_holder holder_of(const std::string& lock) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return name_holder::none;
    sockaddr_un address{};
    const socklen_t length = system_address(lock, address);
    name_holder holder = name_holder::none;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0) {
            holder = peer.uid != ::geteuid() ? name_holder::other_user
                     : peer.pid == ::getpid() ? name_holder::this_process
                                              : name_holder::users_run;
        }
    } else if (errno == EAGAIN) {
        uid_t owner = 0;
        if (owner_of_name(lock, owner)) {
            holder = owner == ::geteuid() ? name_holder::users_run : name_holder::other_user;
        } else {
            holder = held_by_users_process(lock) || processes_hidden() ? name_holder::users_run
                                                                        : name_holder::other_user;
        }
    }
    ::close(fd);
    return holder;
}

// Accepts, and closes at once, every connection made to the sockets that
// listen on this process's system's names: a run that asks who holds a name
// learns it on connecting, and what it leaves behind must not fill the
// holder's queue. One thread serves them all, waiting on a set of the
// system's (epoll), which holds no socket open: a socket let go of and
// closed gives up its name at once. The thread's state is shared with it,
// since it runs on while the process ends. A child made by fork starts
// afresh: the thread is not there.
class name_acceptor {
public:
    void add(int fd) {
        state& s = current();
        const std::lock_guard<std::mutex> guard(s.mutex);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        if (s.set < 0 || ::epoll_ctl(s.set, EPOLL_CTL_ADD, fd, &event) != 0) return;
        s.fds.push_back(fd);
        if (s.running) return;
        try {
            // The thread has started once add returns: a child that this
            // process forks then never meets it half made.
            std::promise<void> started;
            std::future<void> ready = started.get_future();
            std::thread(serve, state_, std::move(started)).detach();
            ready.wait();
            s.running = true;
        } catch (const std::system_error&) {
            // No thread: connections wait in the queue, and a full queue is
            // answered by the system's table of sockets.
        }
    }
    // Before `fd` is closed: no connection is accepted on it after this.
    void remove(int fd) {
        state& s = current();
        const std::lock_guard<std::mutex> guard(s.mutex);
        const auto found = std::find(s.fds.begin(), s.fds.end(), fd);
        if (found == s.fds.end()) return;
        s.fds.erase(found);
        ::epoll_ctl(s.set, EPOLL_CTL_DEL, fd, nullptr);
    }

private:
    struct state {
        state() : set(::epoll_create1(EPOLL_CLOEXEC)) {}
        ~state() {
            if (set >= 0) ::close(set);
        }
        state(const state&) = delete;
        state& operator=(const state&) = delete;
        std::mutex mutex;
        int set = -1;
        std::vector<int> fds;
        bool running = false;
        pid_t pid = ::getpid();
    };

    state& current() {
        if (!state_ || state_->pid != ::getpid()) state_ = std::make_shared<state>();
        return *state_;
    }
    static void serve(const std::shared_ptr<state> s, std::promise<void> started) {
        std::vector<epoll_event> ready(16);
        started.set_value();
        for (;;) {
            const int n = ::epoll_wait(s->set, ready.data(), static_cast<int>(ready.size()), -1);
            const std::lock_guard<std::mutex> guard(s->mutex);
            if (n < 0 && errno != EINTR) {
                s->running = false;
                return;
            }
            for (int k = 0; k < n; ++k) {
                const int fd = ready[static_cast<std::size_t>(k)].data.fd;
                // A socket let go of since is not touched.
                if (std::find(s->fds.begin(), s->fds.end(), fd) == s->fds.end()) continue;
                for (int c; (c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) ::close(c);
            }
        }
    }

    std::shared_ptr<state> state_;
};

// One lock of this process: its lock file (or the system's name), the
// descriptor that carries the lock, whether this process made the lock file,
// and the lock file's second name, where it has one that this process gave
// it or found leading to it.
struct held_lock {
    std::string lock;
    int fd = -1;
    bool made = false;
    std::string also;
};

// The folders of this user's lock files that every run of the user walks in
// one order, as seen by the runs that see them.
enum class seen { by_all, with_same_tmp, with_same_runtime, in_same_network };

// The run's own lock file in one folder of the user's lock files: made and
// locked once, at the run's first claim, and named "run-<pid>-<random>.lock".
// It holds a line for every file that the run claims, the identity of the
// file (its folder's device and inode, a hash of its name in the folder),
// written before the run looks through the folder for other runs' lines.
struct run_file {
    std::string folder;  // as the user reads it
    seen seen_by = seen::by_all;
    lock_problem problem = lock_problem::none;  // why it carries no claim of this run's
    int error = 0;
    std::string file;
    int fd = -1;
    struct stat id {};
    off_t size = 0;
    std::vector<std::string> keys;  // the lines in it, in order
};

// One claim of this process: the lock file beside the claimed file that
// carries it (fd -1: none), through which its note is written; the system's
// name, where it carries it; the claim's line in the run's files; and the
// note that the lock file beside held when the claim was taken, until this
// run writes its own there.
struct held_claim {
    held_lock beside;
    held_lock name;
    std::string key;
    std::string note_found;
};

class claim_table;
claim_table& claims();
void let_go_of(const held_lock& lock, bool own);

// The claims of this process: claimed file (its full name) to its claim,
// the run's own lock files in the folders of the user's lock files, and the
// folders already resolved. Only the process that took them removes their
// lock files.
class claim_table {
public:
    ~claim_table() { release(); }

    std::mutex mutex;
    std::map<std::string, held_claim> held;
    pid_t owner = ::getpid();
    uid_t user = ::geteuid();
    bool folders_set = false;
    std::vector<run_file> folders;
    // The folder as given (absolute) to its full name, through links and
    // "..": resolved once in a run.
    std::map<std::string, fs::path> resolved;

    void release() {
        const bool own = ::getpid() == owner;
        for (const auto& [file, claim] : held) {
            let_go_of(claim.beside, own && claim.note_found.empty());
            if (claim.name.fd >= 0) names.remove(claim.name.fd);
            let_go_of(claim.name, own);
        }
        held.clear();
        release_folders(own);
        resolved.clear();
        owner = ::getpid();
        user = ::geteuid();
    }

    // Removes the run's lock files in the folders of the user's lock files
    // (`own`: this process made them).
    void release_folders(bool own) {
        for (run_file& f : folders) {
            if (f.fd < 0) continue;
            if (own && still_named(f.fd, f.file)) ::unlink(f.file.c_str());
            ::close(f.fd);
        }
        folders.clear();
        folders_set = false;
    }

    // Keeps the claim on `file`.
    void keep(const std::string& file, held_claim claim) {
        if (claim.name.fd >= 0) names.add(claim.name.fd);
        held.emplace(file, std::move(claim));
    }
    void forget_name(const held_lock& name) {
        if (name.fd >= 0) names.remove(name.fd);
    }

private:
    name_acceptor names;
};

claim_table& claims() {
    static claim_table table;
    return table;
}

// A lock is let go of by closing its descriptor. The lock file is removed
// first, while still locked, so that no other run can have taken the file
// that goes; only one that this process made, or that a run of the same
// user left behind, is removed, under each name that still leads to it.
void let_go_of(const held_lock& lock, bool own) {
    if (lock.fd < 0) return;
    if (is_system_name(lock.lock)) {
        ::close(lock.fd);
        return;
    }
    struct stat locked {};
    if (own && ::fstat(lock.fd, &locked) == 0 && (lock.made || locked.st_uid == ::geteuid())) {
        for (const std::string* name : {&lock.lock, &lock.also}) {
            if (!name->empty() && still_named(lock.fd, *name)) ::unlink(name->c_str());
        }
    }
    ::close(lock.fd);
}

// Whether `file` is the lock file that carries `claim` beside its file.
bool among(const struct stat& file, const held_claim& claim) {
    struct stat held {};
    return claim.beside.fd >= 0 && ::fstat(claim.beside.fd, &held) == 0 && same_file(file, held);
}

enum class lock_try { taken, held_elsewhere, unusable };

// The first line of a note in a lock file; a lock file holds nothing else.
constexpr std::string_view note_mark = "brantel_old note\n";
// The longest lock file that is read as one: a larger file is not a lock
// file, whatever it starts with.
constexpr off_t longest_note = off_t{64} << 20;

// Whether the file open on `fd` (of which `st` tells) is a lock file by its
// contents: empty, or a note.
bool lock_contents(int fd, const struct stat& st) {
    if (st.st_size == 0) return true;
    if (st.st_size < static_cast<off_t>(note_mark.size()) || st.st_size > longest_note) return false;
    char head[note_mark.size()];
    return ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
           std::string_view(head, sizeof head) == note_mark;
}

// What the file open on `fd` holds, up to `most` bytes.
std::string contents_of(int fd, std::size_t most) {
    std::string text(most, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return text;
}

// The note in the lock file open on `fd`, without its first line ("" for
// an empty lock file, or one that cannot be read).
std::string note_in(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= static_cast<off_t>(note_mark.size()) || st.st_size > longest_note) {
        return "";
    }
    const std::string text = contents_of(fd, static_cast<std::size_t>(st.st_size));
    if (text.compare(0, note_mark.size(), note_mark) != 0) return "";
    return text.substr(note_mark.size());
}

// Opens the lock file `lock` that is there already, for writing where it
// can, else for reading (which still tells whose it is). Never follows a
// symbolic link, never waits on a named pipe.
int open_there(const std::string& lock) {
    constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(lock.c_str(), O_RDWR | flags);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR)) fd = ::open(lock.c_str(), O_RDONLY | flags);
    return fd;
}

// Why the lock file `lock`, which is there, cannot be opened (errno `e`):
// another user's, made for that user alone; or the file itself that cannot
// be opened, not the folder that cannot be written (an immutable file, say:
// its holder goes on holding it, and the look at every place that a run does
// not hold meets it there).
lock_problem why_not_opened(const std::string& lock, int e, lock_problem others_file) {
    struct stat named {};
    if (e == EACCES && ::lstat(lock.c_str(), &named) == 0 && S_ISREG(named.st_mode) && named.st_uid != ::geteuid()) {
        return others_file;
    }
    const lock_problem p = problem_of(e);
    const bool of_the_name = p == lock_problem::symbolic_link || p == lock_problem::directory ||
                             p == lock_problem::special_file || p == lock_problem::name_too_long ||
                             p == lock_problem::no_descriptors;
    return of_the_name ? p : lock_problem::cannot_open;
}

// Why the file open on `fd`, which a lock file's name leads to, cannot be a
// lock file of this user's: none where it can. A lock file of the user's
// that others may open (left so by hand) is made the user's alone.
lock_problem not_a_lock_file(int fd, lock_problem others_file, int& error) {
    struct stat locked {};
    if (::fstat(fd, &locked) != 0) {
        error = errno;
        return lock_problem::other;
    }
    error = EEXIST;
    if (S_ISDIR(locked.st_mode)) {
        error = EISDIR;
        return lock_problem::directory;
    }
    if (!S_ISREG(locked.st_mode)) return lock_problem::special_file;
    if (!lock_contents(fd, locked)) return lock_problem::not_empty;
    error = EPERM;
    if (locked.st_uid != ::geteuid()) return others_file;
    error = 0;
    if ((locked.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::fchmod(fd, 0600) != 0) {
        error = errno;
        return problem_of(error);
    }
    return lock_problem::none;
}

// Tries to lock the lock file `lock` for this process, making it when there
// is none. Never follows a symbolic link, never waits on a named pipe, and
// never uses a file with other contents than a note (see claim_note_found).
// Only a lock file of this user's own is used: another user could hold a
// lock on one of theirs for ever, or remove it under a run; such a file is
// `others_file`'s. Lock files are made for this user alone, so that no other
// user can open one to hold a lock on it.
lock_try lock_one(const std::string& lock, lock_problem others_file, held_lock& got, lock_problem& problem,
                  int& error) {
    const auto unusable = [&](lock_problem p, int e) {
        problem = p;
        error = e;
        return lock_try::unusable;
    };
    if (fs::path(lock).filename().string().size() > longest_leaf) {
        return unusable(lock_problem::name_too_long, ENAMETOOLONG);
    }
    for (int attempt = 0; attempt < claim_attempts; ++attempt) {
        bool made = true;
        int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST) {
            made = false;
            fd = open_there(lock);
            if (fd < 0 && errno == ENOENT) continue;  // its holder has just removed it
            if (fd < 0) {
                const int e = errno;
                return unusable(why_not_opened(lock, e, others_file), e);
            }
        }
        if (fd < 0) return unusable(problem_of(errno), errno);
        int e = 0;
        if (const lock_problem p = not_a_lock_file(fd, others_file, e); p != lock_problem::none) {
            ::close(fd);
            return unusable(p, e);
        }
        if (lock_without_waiting(fd, LOCK_EX) != 0) {
            e = errno;
            // Locked first by another process that opened the file just made:
            // the lock file is that process's now.
            if (e == EWOULDBLOCK) {
                ::close(fd);
                return lock_try::held_elsewhere;
            }
            if (made) ::unlink(lock.c_str());
            ::close(fd);
            return unusable(problem_of(e) == lock_problem::other ? lock_problem::no_locks : problem_of(e), e);
        }
        if (still_named(fd, lock)) {
            got = {lock, fd, made, ""};
            return lock_try::taken;
        }
        ::close(fd);
    }
    return unusable(lock_problem::other, EAGAIN);
}

// Gives the file open on `fd` (named `name` a moment ago) the name `link`
// too, where nothing has that name; the errno of the system's refusal
// otherwise. The link is made to the open file itself, not to whatever
// `name` leads to now.
int link_open_file(int fd, const std::string& name, const std::string& link) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, link.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    // Without the system's table of open files: by the name, checked.
    if (::link(name.c_str(), link.c_str()) != 0) return errno;
    if (still_named(fd, link)) return 0;
    ::unlink(link.c_str());
    return EAGAIN;
}

// Gives this process's lock file beside a claimed file (`got`) its second
// name, `second`, so that one lock on one file carries the claim under both
// names. A file of another process's that has that name and is locked
// refuses the claim; one that no process holds (an ended run's, or an older
// program's lock file of its own) is replaced by a link to this process's
// lock file, made under a name of this process's and renamed over it while
// this process holds the lock on the file it replaces, so that no other run
// can have taken that file meanwhile.
lock_try link_second(held_lock& got, const std::string& second, lock_problem& problem, int& error) {
    const auto unusable = [&](lock_problem p, int e) {
        problem = p;
        error = e;
        return lock_try::unusable;
    };
    struct stat mine {};
    if (::fstat(got.fd, &mine) != 0) return unusable(lock_problem::other, errno);
    for (int attempt = 0; attempt < claim_attempts; ++attempt) {
        const int linked = link_open_file(got.fd, got.lock, second);
        if (linked == 0) {
            got.also = second;
            return lock_try::taken;
        }
        if (linked != EEXIST) return unusable(problem_of(linked), linked);
        struct stat named {};
        if (::lstat(second.c_str(), &named) != 0) continue;  // gone since
        if (same_file(named, mine)) {
            got.also = second;
            return lock_try::taken;
        }
        if (S_ISLNK(named.st_mode)) return unusable(lock_problem::symbolic_link, ELOOP);
        if (S_ISDIR(named.st_mode)) return unusable(lock_problem::directory, EISDIR);
        const int fd = open_there(second);
        if (fd < 0 && errno == ENOENT) continue;
        if (fd < 0) {
            const int e = errno;
            return unusable(why_not_opened(second, e, lock_problem::others_file), e);
        }
        int e = 0;
        if (const lock_problem p = not_a_lock_file(fd, lock_problem::others_file, e); p != lock_problem::none) {
            ::close(fd);
            return unusable(p, e);
        }
        if (lock_without_waiting(fd, LOCK_EX) != 0) {
            e = errno;
            ::close(fd);
            if (e == EWOULDBLOCK) return lock_try::held_elsewhere;
            return unusable(lock_problem::no_locks, e);
        }
        const std::string fresh = second + "-" + std::to_string(::getpid()) + ".new";
        bool replaced = false;
        if (still_named(fd, second) && link_open_file(got.fd, got.lock, fresh) == 0) {
            replaced = ::rename(fresh.c_str(), second.c_str()) == 0;
            if (!replaced) ::unlink(fresh.c_str());
        }
        ::close(fd);
        if (replaced) {
            got.also = second;
            return lock_try::taken;
        }
    }
    return unusable(lock_problem::other, EAGAIN);
}

// Whether another process holds the lock file `lock` of this user's, which
// does not carry this process's `claim`. Makes nothing: a lock file that is
// not there, or is not this user's, holds nothing. A lock file of the user's
// is the user's alone, so only a run of the user's (or root) can have opened
// it to hold it; one whose holder has removed it is being let go of.
bool held_by_another(const std::string& lock, const held_claim& claim) {
    if (is_system_name(lock)) return holder_of(lock) == name_holder::users_run;
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat tested {};
    bool held = false;
    if (::fstat(fd, &tested) == 0 && S_ISREG(tested.st_mode) && lock_contents(fd, tested) &&
        tested.st_uid == ::geteuid() && !among(tested, claim)) {
        // A shared lock excludes no other test, only a holder.
        if (lock_without_waiting(fd, LOCK_SH) != 0) {
            held = errno == EWOULDBLOCK && still_named(fd, lock);
        } else {
            ::flock(fd, LOCK_UN);
        }
    }
    ::close(fd);
    return held;
}
// Takes the system's name `lock` for this process: binds it and listens on
// it, so that a later run can ask who holds it. A name that another user's
// process holds is not this user's claim, and carries none.
lock_try claim_system_name(const std::string& lock, held_lock& got, lock_problem& problem, int& error) {
    for (int attempt = 0; attempt < claim_attempts; ++attempt) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            problem = lock_problem::other;
            error = errno;
            return lock_try::unusable;
        }
        sockaddr_un address{};
        const socklen_t length = system_address(lock, address);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
            if (::listen(fd, SOMAXCONN) == 0) {
                got = {lock, fd, false, ""};
                return lock_try::taken;
            }
            problem = lock_problem::other;
            error = errno;
            ::close(fd);
            return lock_try::unusable;
        }
        const int e = errno;
        ::close(fd);
        if (e != EADDRINUSE) {
            problem = lock_problem::other;
            error = e;
            return lock_try::unusable;
        }
        switch (holder_of(lock)) {
            case name_holder::users_run:
            case name_holder::this_process: return lock_try::held_elsewhere;
            case name_holder::other_user:
                problem = lock_problem::others_name;
                error = EPERM;
                return lock_try::unusable;
            case name_holder::none: break;  // bound, not yet listened on: asked again
        }
    }
    problem = lock_problem::others_name;
    error = EADDRINUSE;
    return lock_try::unusable;
}

// Why the folder that `st` tells of may not hold this user's lock files:
// only a real folder (a symbolic link is never followed) that this user owns
// and no other user can write in, or root's with the sticky bit, where no
// user removes or replaces another's files, may.
lock_problem users_folder_problem(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return lock_problem::symbolic_link;
    if (!S_ISDIR(st.st_mode)) return lock_problem::not_a_folder;
    if (st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return lock_problem::none;
    if (st.st_uid == 0 && (st.st_mode & S_ISVTX) != 0) return lock_problem::none;
    return st.st_uid == ::geteuid() ? lock_problem::open_folder : lock_problem::others_folder;
}

// Whether `folder` may hold this user's lock files, as above; made for this
// user alone when it is not there. `error`: the system's reason where it
// gave one.
lock_problem users_folder_problem(const std::string& folder, int& error) {
    struct stat st {};
    bool found = false;
    // A name that goes between the making and the look at it is tried
    // again; one that keeps going is refused.
    for (int attempt = 0; attempt < claim_attempts && !found; ++attempt) {
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            error = errno;
            return errno == ENOENT ? lock_problem::no_home : problem_of(errno);
        }
        if (::lstat(folder.c_str(), &st) == 0) {
            found = true;
        } else if (errno != ENOENT) {
            error = errno;
            return problem_of(errno);
        }
    }
    if (!found) {
        error = EAGAIN;
        return lock_problem::other;
    }
    error = 0;
    return users_folder_problem(st);
}

// Whether `folder`, as it is now, may hold this user's lock files; makes
// nothing.
bool users_folder_usable(const std::string& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && users_folder_problem(st) == lock_problem::none;
}

// The user's home folder as the user database gives it, where it is the
// user's alone (or root's); "" where there is none. Looked up once for each
// user the process runs as.
std::string home_folder() {
    static std::mutex mutex;
    static std::map<uid_t, std::string> found_for;
    const std::lock_guard<std::mutex> guard(mutex);
    const uid_t uid = ::geteuid();
    if (const auto known = found_for.find(uid); known != found_for.end()) return known->second;
    std::string home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> text(16384);
    if (::getpwuid_r(uid, &entry, text.data(), text.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        home = found->pw_dir;
    }
    found_for.emplace(uid, home);
    return home;
}

// The folder of this user's lock files in the user's home folder ("" when
// the user has none, or it is not the user's alone).
std::string home_lock_folder() {
    const std::string home = home_folder();
    struct stat st {};
    if (home.empty() || ::stat(home.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        (st.st_uid != ::geteuid() && st.st_uid != 0) ||
        ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0)) {
        return "";
    }
    return home + "/" + home_lock_folder_leaf;
}

// The folder of this user's lock files in the runtime folder that the
// system gives the user, found as the system makes it (/run/user/<uid>, a
// real folder of the user's alone), whatever the run's environment says of
// it: every run of the user finds the same one. "" where there is none.
std::string runtime_lock_folder() {
    const std::string runtime = runtime_folder_stem + std::to_string(::geteuid());
    struct stat st {};
    if (::lstat(runtime.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return "";
    }
    return runtime + "/" + home_lock_folder_leaf;
}

// The name of a lock file for `stem`: ".<stem>.lock".
std::string lock_leaf(const std::string& stem) {
    std::string leaf;
    leaf.reserve(stem.size() + 6);
    leaf.push_back('.');
    leaf.append(stem);
    leaf.append(".lock");
    return leaf;
}

// The identity of the file `leaf` in the folder of which `folder` tells:
// the folder's device and inode, and a hash of the file's name in it. The
// folder, not the file, gives it: the file may not exist yet, and is created
// again under its name; and every run that sees the folder, under whatever
// path, comes to the same one.
std::string identity_of(const struct stat& folder, const std::string& leaf) {
    return std::to_string(folder.st_dev) + "-" + std::to_string(folder.st_ino) + "-" + hash_of(leaf);
}

// The key of the claim on `leaf` in the folder `path` (of which `folder`
// tells) in the run files of the folders of the user's lock files: its
// identity, and the folder's birth time where the file system keeps one, so
// that a folder made where a removed one was, and given its inode number,
// is not taken for it while a run of the removed one goes on.
std::string claim_key_of(const fs::path& path, const struct stat& folder, const std::string& leaf) {
    std::string key = identity_of(folder, leaf);
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME) != 0) {
        key += "-" + std::to_string(sx.stx_btime.tv_sec) + "." + std::to_string(sx.stx_btime.tv_nsec);
    }
    return key;
}

// The second name of the lock file beside the file `real`, in its folder
// (of which `folder` tells): a hash of the file's identity, so that a run
// that sees the folder under another path meets the same name.
std::string second_lock_file(const fs::path& real, const struct stat& folder) {
    const std::string leaf = real.filename().string();
    return (real.parent_path() /
            lock_leaf(hash_of(std::to_string(folder.st_dev) + "-" + std::to_string(folder.st_ino) + "/" + leaf)))
        .string();
}

// A word of 16 hexadecimal digits that no other run picks: for the name of
// the run's lock file in a folder that other runs share.
std::string random_word() {
    std::uint64_t word = 0;
    if (::getrandom(&word, sizeof word, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof word)) {
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        word = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 20) ^
               static_cast<std::uint64_t>(::getpid());
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(word));
    return digits;
}

// Makes the run's lock file in the folder `f` (which may hold it) and locks
// it: made exclusively, and kept only where its name still leads to it once
// it is locked, since a run that looks through the folder meanwhile takes
// an unlocked file for an ended run's and removes it.
lock_problem make_run_file(run_file& f, int& error) {
    for (int attempt = 0; attempt < claim_attempts; ++attempt) {
        const std::string file = f.folder + "/run-" + std::to_string(::getpid()) + "-" + random_word() + ".lock";
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            error = errno;
            return problem_of(error);
        }
        if (lock_without_waiting(fd, LOCK_EX) != 0) {
            const int e = errno;
            if (still_named(fd, file)) ::unlink(file.c_str());
            ::close(fd);
            if (e == EWOULDBLOCK) continue;  // looked at by another run just now
            error = e;
            return lock_problem::no_locks;
        }
        if (!still_named(fd, file) || ::fstat(fd, &f.id) != 0) {
            ::close(fd);
            continue;
        }
        f.file = file;
        f.fd = fd;
        return lock_problem::none;
    }
    error = EAGAIN;
    return lock_problem::other;
}

// The folders of this user's lock files, in the one order in which every
// run walks them, each checked (made for the user alone where it is not
// there) and given the run's lock file: once in a run, at its first claim.
void set_run_files(claim_table& table) {
    if (table.folders_set) return;
    table.folders_set = true;
    const auto add = [&](const std::string& folder, seen by, lock_problem known) {
        run_file f;
        f.folder = folder;
        f.seen_by = by;
        f.problem = known;
        if (f.problem == lock_problem::none) f.problem = users_folder_problem(folder, f.error);
        if (f.problem == lock_problem::none) f.problem = make_run_file(f, f.error);
        table.folders.push_back(std::move(f));
    };
    add(users_lock_folder_stem + std::to_string(::geteuid()), seen::with_same_tmp, lock_problem::none);
    if (const std::string home = home_lock_folder(); !home.empty()) {
        add(home, seen::by_all, lock_problem::none);
    } else {
        add(std::string("~/") + home_lock_folder_leaf, seen::by_all, lock_problem::no_home);
    }
    // A runtime folder that the system does not give is not a place.
    if (const std::string runtime = runtime_lock_folder(); !runtime.empty()) {
        add(runtime, seen::with_same_runtime, lock_problem::none);
    }
}

// Writes the lines `f.keys` into the run's lock file in place of what it
// held: the lines that stay are written where the first lines were, and
// the rest cut off, so that a run that reads it meanwhile finds every line
// that stays.
bool rewrite_run_file(run_file& f) {
    std::string text;
    for (const std::string& key : f.keys) text += key + "\n";
    if (!text.empty() && ::pwrite(f.fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) return false;
    f.size = static_cast<off_t>(text.size());
    return ::ftruncate(f.fd, f.size) == 0;
}

// Adds the line `key` to the run's lock file in `f`, in one write.
int add_key(run_file& f, const std::string& key) {
    const std::string line = key + "\n";
    const ssize_t n = ::pwrite(f.fd, line.data(), line.size(), f.size);
    if (n == static_cast<ssize_t>(line.size())) {
        f.size += n;
        f.keys.push_back(key);
        return 0;
    }
    const int e = n < 0 ? errno : ENOSPC;
    if (n > 0) ::ftruncate(f.fd, f.size);
    return e;
}

// Takes the line `key` out of the run's lock file in `f`, where it is.
void drop_key(run_file& f, const std::string& key) {
    const auto found = std::find(f.keys.begin(), f.keys.end(), key);
    if (f.fd < 0 || found == f.keys.end()) return;
    f.keys.erase(found);
    rewrite_run_file(f);
}

// Whether the text `text` of a run's lock file has the line `key`.
bool has_line(const std::string& text, const std::string& key) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (text.compare(at, end - at, key) == 0 && end < text.size()) return true;
        at = end + 1;
    }
    return false;
}

// Whether the lock file open on `fd` (named `path`), which another process
// has locked, is held by a live run: a run that removes an ended run's lock
// file holds it too, but only until it has removed it (or found that it
// cannot), a few system calls. So the lock is looked at again for a while
// (at most about a tenth of a second): a file that goes from its name, or
// whose lock is let go, was not a live run's.
bool held_for_good(int fd, const std::string& path) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < until) {
        const struct timespec pause = {0, 1'000'000};
        ::nanosleep(&pause, nullptr);
        if (!still_named(fd, path)) return false;
        if (lock_without_waiting(fd, LOCK_SH) == 0) {
            ::flock(fd, LOCK_UN);
            return false;
        }
        if (errno != EWOULDBLOCK) return false;
    }
    return true;
}

// What a look through a folder of the user's lock files found.
enum class folder_look { free, held, cannot_look };

// Looks through the folder `folder` of this user's lock files for a live
// run other than this one whose lock file has the line `key` (`holder`: that
// lock file), or an older program's lock file of its own for the file,
// named by the key, that a live process holds. A lock file of the user's
// that no process holds is an ended run's (or an older program's): it is
// removed, while locked and while its name still leads to it, so that a run
// that is making its file at that moment is never robbed of it (it makes
// another). Another user's files, and this run's own, are passed over.
folder_look look_through(const std::string& folder, const std::string& key, const claim_table& table,
                         std::string& holder, int& error) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        error = errno;
        return errno == ENOENT ? folder_look::free : folder_look::cannot_look;
    }
    // An older program named its lock file there by the identity alone.
    std::size_t identity_end = 0;
    for (int dash = 0; dash < 3 && identity_end != std::string::npos; ++dash) {
        identity_end = key.find('-', identity_end == 0 ? 0 : identity_end + 1);
    }
    const std::string old_leaf = key.substr(0, identity_end) + ".lock";
    folder_look found = folder_look::free;
    for (const dirent* entry; found != folder_look::held && (entry = ::readdir(listing)) != nullptr;) {
        const std::string_view leaf = entry->d_name;
        if (leaf.size() <= 5 || leaf.front() == '.' || leaf.substr(leaf.size() - 5) != ".lock") continue;
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
        const std::string path = folder + "/" + std::string(leaf);
        const int fd = ::openat(::dirfd(listing), entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE) {
                error = errno;
                found = folder_look::cannot_look;
            }
            continue;
        }
        struct stat st {};
        const auto ours = [&](const run_file& f) { return f.fd >= 0 && same_file(f.id, st); };
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
            std::any_of(table.folders.begin(), table.folders.end(), ours)) {
            ::close(fd);
            continue;
        }
        if (lock_without_waiting(fd, LOCK_SH) != 0) {
            // A live run's (a shared lock excludes no other look, only a
            // holder), or an ended run's that another run is removing at
            // this moment: that one holds it only for an instant.
            if (errno == EWOULDBLOCK) {
                const bool runs = leaf.substr(0, 4) == "run-";
                if (((runs && st.st_size > 0 && has_line(contents_of(fd, static_cast<std::size_t>(st.st_size)), key)) ||
                     (!runs && leaf == old_leaf)) &&
                    held_for_good(fd, path)) {
                    holder = path;
                    found = folder_look::held;
                }
            }
        } else if (lock_without_waiting(fd, LOCK_EX) == 0 && still_named(fd, path)) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
    ::closedir(listing);
    return found;
}

// The full name of the claimed file, through links and ".." ("" when none
// can be formed). The folder's full name is found once in a run (the
// table's); the file's own name is looked at every time, since it may be a
// symbolic link.
fs::path full_name_of(const std::string& name, claim_table& table) {
    if (name.empty()) return {};
    std::error_code ec;
    fs::path path = fs::absolute(name, ec);
    if (ec) return {};
    const std::string leaf = path.filename().string();
    if (!leaf.empty() && leaf != "." && leaf != "..") {
        const std::string folder = path.parent_path().string();
        auto known = table.resolved.find(folder);
        if (known == table.resolved.end()) {
            struct stat st {};
            fs::path real = fs::weakly_canonical(path.parent_path(), ec);
            // A folder that is not there yet is not kept: it may be made
            // through a link.
            if (ec || ::stat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                real.clear();
            } else {
                known = table.resolved.emplace(folder, real).first;
            }
        }
        if (known != table.resolved.end()) {
            const fs::path file = known->second / leaf;
            struct stat st {};
            if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return file;
        }
    }
    fs::path real = fs::weakly_canonical(path, ec);
    if (ec) real = path.lexically_normal();
    const std::string real_leaf = real.filename().string();
    if (real_leaf.empty() || real_leaf == "." || real_leaf == "..") return {};
    return real;
}

// The claim's places, as the walk of a claim comes to them and looks at
// them again.
struct claim_walk {
    claim_table& table;
    claim_detail& detail;
    std::string first;
    std::string second;
    std::string system_name;
    held_claim claim;
    std::vector<bool> in_folder;  // the run's lock file in each folder has the claim's line

    void reach(seen by) {
        switch (by) {
            case seen::by_all: detail.reach.by_all = true; break;
            case seen::with_same_tmp: detail.reach.with_same_tmp = true; break;
            case seen::with_same_runtime: detail.reach.with_same_runtime = true; break;
            case seen::in_same_network: detail.reach.in_same_network = true; break;
        }
    }
    void carried_by(const std::string& lock, bool users_own) {
        if (!detail.lock.empty()) return;
        detail.lock = lock;
        detail.users_own = users_own;
    }
    void hook(const std::string& lock) const {
        if (place_hook != nullptr) place_hook(lock);
    }
    // Held elsewhere, at `lock`: what was taken goes.
    claim_result refused_by(const std::string& lock) {
        let_go_of(claim.beside, claim.beside.fd < 0 || note_in(claim.beside.fd).empty());
        let_go_of(claim.name, true);
        for (std::size_t k = 0; k < in_folder.size(); ++k) {
            if (in_folder[k]) drop_key(table.folders[k], claim.key);
        }
        // A run that holds no claim has no lock files in the folders.
        if (table.held.empty()) table.release_folders(true);
        detail = claim_detail{};
        detail.lock = lock;
        return claim_result::held_elsewhere;
    }
};

// Takes the claim's lock beside the file: the first lock file, given the
// second name too; or, where the first cannot serve, the second alone.
// False where another run holds it (`walk.detail.lock`: where).
bool take_beside(claim_walk& walk, claim_result& result) {
    claim_detail& detail = walk.detail;
    held_lock got;
    lock_problem problem = lock_problem::none;
    int error = 0;
    walk.hook(walk.first);
    lock_try tried = lock_one(walk.first, lock_problem::others_file, got, problem, error);
    if (tried == lock_try::held_elsewhere) {
        result = walk.refused_by(walk.first);
        return false;
    }
    if (tried == lock_try::taken) {
        walk.claim.beside = got;
    } else {
        detail.problem = problem;
        detail.first_error = error;
        detail.error = error;
    }
    walk.hook(walk.second);
    if (walk.claim.beside.fd >= 0) {
        tried = link_second(walk.claim.beside, walk.second, problem, error);
    } else {
        tried = lock_one(walk.second, lock_problem::others_file, got, problem, error);
        if (tried == lock_try::taken) walk.claim.beside = got;
    }
    if (tried == lock_try::held_elsewhere) {
        result = walk.refused_by(walk.second);
        return false;
    }
    if (tried == lock_try::unusable) detail.error = error;
    if (walk.claim.beside.fd >= 0) {
        walk.reach(seen::by_all);
        walk.carried_by(walk.claim.beside.lock, false);
    }
    return true;
}

// Gives the claim's line to the run's lock file in every folder of the
// user's lock files that has one, and looks through each for another run
// that has the same line. False where one has (`result`: the refusal).
bool take_in_folders(claim_walk& walk, claim_result& result) {
    std::vector<run_file>& folders = walk.table.folders;
    for (std::size_t k = 0; k < folders.size(); ++k) {
        run_file& f = folders[k];
        walk.hook(f.file.empty() ? f.folder : f.file);
        lock_problem problem = f.problem;
        int error = f.error;
        if (problem == lock_problem::none) {
            error = add_key(f, walk.claim.key);
            if (error != 0) problem = problem_of(error);
        }
        if (problem == lock_problem::none) {
            walk.in_folder[k] = true;
            std::string holder;
            const folder_look look = look_through(f.folder, walk.claim.key, walk.table, holder, error);
            if (look == folder_look::held) {
                result = walk.refused_by(holder);
                return false;
            }
            if (look == folder_look::free) {
                walk.reach(f.seen_by);
                walk.carried_by(f.file, true);
                continue;
            }
            drop_key(f, walk.claim.key);
            walk.in_folder[k] = false;
            problem = problem_of(error);
        }
        walk.detail.refused.push_back({f.folder, problem, error});
        walk.detail.error = error;
    }
    return true;
}

}  // namespace

std::string missing_folder_of(const std::string& name, folder_problem& problem) {
    problem = folder_problem::none;
    const std::string folder = fs::path(name).parent_path().string();
    struct stat st {};
    if (folder.empty()) return "";
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "";
        problem = folder_problem::not_a_folder;
        return folder;
    }
    if (errno != ENOENT && errno != ENOTDIR) return "";
    problem = ::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? folder_problem::dangling_link
                                                                        : folder_problem::missing;
    return folder;
}

std::string claim_lock_file(const std::string& name) {
    claim_table& table = claims();
    const std::lock_guard<std::mutex> guard(table.mutex);
    const fs::path real = full_name_of(name, table);
    if (real.empty()) return "";
    return (real.parent_path() / lock_leaf(real.filename().string())).string();
}

void set_claim_place_hook(void (*hook)(const std::string& lock)) { place_hook = hook; }

claim_result claim_output_file(const std::string& name, int& error) {
    claim_detail detail;
    const claim_result result = claim_output_file(name, detail);
    error = detail.error;
    return result;
}

claim_result claim_output_file(const std::string& name, claim_detail& detail) {
    detail = claim_detail{};
    claim_table& table = claims();
    const std::lock_guard<std::mutex> guard(table.mutex);
    if (::getpid() != table.owner || ::geteuid() != table.user) table.release();
    const fs::path real = full_name_of(name, table);
    if (real.empty()) {
        detail.error = EINVAL;
        return claim_result::unavailable;
    }
    if (const auto found = table.held.find(real.string()); found != table.held.end()) {
        held_claim& held = found->second;
        detail.lock = held.beside.fd >= 0 ? held.beside.lock : held.name.lock;
        for (const run_file& f : table.folders) {
            if (!detail.lock.empty()) break;
            if (std::find(f.keys.begin(), f.keys.end(), held.key) != f.keys.end()) detail.lock = f.file;
        }
        return claim_result::taken;
    }

    // A folder that is not there, or is not a folder, has no lock to give,
    // and no file can be made in it: the opening says so.
    struct stat folder {};
    const bool there = ::stat(real.parent_path().c_str(), &folder) == 0;
    if (!there || !S_ISDIR(folder.st_mode)) {
        detail.error = there ? ENOTDIR : errno;
        detail.problem = lock_problem::no_folder;
        return claim_result::unavailable;
    }

    // The claim is held in every place that can carry it, walked in one
    // order; a place where another run holds it refuses the claim. What can
    // carry a claim changes while runs go on (a directory at a lock file's
    // name is removed, another user gives up a name), and runs see different
    // places (a run without the same /tmp, or in another network
    // namespace). So once every place has been walked, each that this run
    // does not hold is looked at again: of two runs that claim the file at
    // once, the one that looks again last meets the other wherever it sees
    // a place of the other's (the header says why).
    claim_walk walk{table, detail, (real.parent_path() / lock_leaf(real.filename().string())).string(),
                    second_lock_file(real, folder),
                    system_name_stem + std::to_string(::geteuid()) + "-" + hash_of(real.string()),
                    {}, {}};
    walk.claim.key = claim_key_of(real.parent_path(), folder, real.filename().string());
    detail.first_lock = walk.first;
    claim_result result = claim_result::held_elsewhere;
    if (!take_beside(walk, result)) return result;
    set_run_files(table);
    walk.in_folder.assign(table.folders.size(), false);
    if (!take_in_folders(walk, result)) return result;
    // The system's name needs a thread of the run's to answer who holds it:
    // it is held only where no place that every run of the user sees
    // carries the claim, and looked at again all the same.
    if (!detail.reach.by_all) {
        walk.hook(walk.system_name);
        lock_problem problem = lock_problem::none;
        int error = 0;
        const lock_try tried = claim_system_name(walk.system_name, walk.claim.name, problem, error);
        if (tried == lock_try::held_elsewhere) return walk.refused_by(walk.system_name);
        if (tried == lock_try::taken) {
            walk.reach(seen::in_same_network);
            walk.carried_by(walk.system_name, true);
        } else {
            detail.refused.push_back({walk.system_name, problem, error});
            detail.error = error;
        }
    }

    // The look again at every place that this run does not hold.
    const held_lock& beside = walk.claim.beside;
    for (const std::string* lock : {&walk.first, &walk.second}) {
        if (beside.fd >= 0 && (beside.lock == *lock || beside.also == *lock)) continue;
        walk.hook(*lock);
        if (held_by_another(*lock, walk.claim)) return walk.refused_by(*lock);
    }
    for (std::size_t k = 0; k < table.folders.size(); ++k) {
        const run_file& f = table.folders[k];
        if (walk.in_folder[k] || f.problem == lock_problem::no_home) continue;
        walk.hook(f.file.empty() ? f.folder : f.file);
        std::string holder;
        int error = 0;
        if (users_folder_usable(f.folder) &&
            look_through(f.folder, walk.claim.key, table, holder, error) == folder_look::held) {
            return walk.refused_by(holder);
        }
    }
    if (walk.claim.name.fd < 0) {
        walk.hook(walk.system_name);
        if (held_by_another(walk.system_name, walk.claim)) return walk.refused_by(walk.system_name);
    }
    if (detail.lock.empty()) return claim_result::unavailable;
    detail.error = 0;
    detail.fresh = true;
    if (beside.fd >= 0) walk.claim.note_found = note_in(beside.fd);
    table.keep(real.string(), std::move(walk.claim));
    return claim_result::taken;
}

void release_output_claim(const std::string& name) {
    claim_table& table = claims();
    const std::lock_guard<std::mutex> guard(table.mutex);
    const fs::path real = full_name_of(name, table);
    const auto found = table.held.find(real.string());
    if (found == table.held.end()) return;
    const bool own = ::getpid() == table.owner;
    let_go_of(found->second.beside, own && found->second.note_found.empty());
    table.forget_name(found->second.name);
    let_go_of(found->second.name, own);
    if (own) {
        for (run_file& f : table.folders) drop_key(f, found->second.key);
    }
    table.held.erase(found);
}

void release_output_claims() {
    claim_table& table = claims();
    const std::lock_guard<std::mutex> guard(table.mutex);
    table.release();
}

std::string claim_note_found(const std::string& name) {
    claim_table& table = claims();
    const std::lock_guard<std::mutex> guard(table.mutex);
    if (::getpid() != table.owner) return "";
    const auto found = table.held.find(full_name_of(name, table).string());
    return found == table.held.end() ? "" : found->second.note_found;
}

bool write_claim_note(const std::string& name, const std::string& text) {
    claim_table& table = claims();
    const std::lock_guard<std::mutex> guard(table.mutex);
    if (::getpid() != table.owner) return false;
    const auto found = table.held.find(full_name_of(name, table).string());
    if (found == table.held.end() || found->second.beside.fd < 0) return false;
    const int fd = found->second.beside.fd;
    // The note found is this run's to replace from now on.
    found->second.note_found.clear();
    const std::string contents = text.empty() ? std::string() : std::string(note_mark) + text;
    std::size_t put = 0;
    while (put < contents.size()) {
        const ssize_t n = ::pwrite(fd, contents.data() + put, contents.size() - put, static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        put += static_cast<std::size_t>(n);
    }
    return ::ftruncate(fd, static_cast<off_t>(contents.size())) == 0;
}

}  // namespace platform
