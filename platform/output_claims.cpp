#include "platform/output_claims.h"

#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <pwd.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
// descriptor that carries the lock, and whether this process made the lock
// file.
struct held_lock {
    std::string lock;
    int fd = -1;
    bool made = false;
};

// One claim of this process: the locks that carry it, one in each place
// that could; the descriptor of the lock file beside the claimed file that
// carries it (-1: none), through which its note is written; and the note
// that lock file held when the claim was taken, until the claim is asked
// for again.
struct held_claim {
    std::vector<held_lock> locks;
    int beside = -1;
    std::string note_found;
};

// The claims of this process: claimed file (its full name) to its claim.
// Only the process that took them removes their lock files.
class claim_table {
public:
    ~claim_table() { release(); }

    std::mutex mutex;
    std::map<std::string, held_claim> held;
    pid_t owner = ::getpid();

    void release() {
        const bool own = ::getpid() == owner;
        for (const auto& [file, claim] : held) {
            for (const held_lock& lock : claim.locks) let_go(lock, own);
        }
        held.clear();
        owner = ::getpid();
    }

    // Keeps the claim on `file`.
    void keep(const std::string& file, held_claim claim) {
        for (const held_lock& lock : claim.locks) {
            if (is_system_name(lock.lock)) names.add(lock.fd);
        }
        held.emplace(file, std::move(claim));
    }

    // The lock file is removed while still locked, so that no other run can
    // have taken the file that goes; only one that this process made, or
    // that a run of the same user left behind, is removed.
    void let_go(const held_lock& lock, bool own) {
        if (is_system_name(lock.lock)) {
            names.remove(lock.fd);
            ::close(lock.fd);
            return;
        }
        struct stat locked {};
        if (own && ::fstat(lock.fd, &locked) == 0 && (lock.made || locked.st_uid == ::geteuid()) &&
            still_named(lock.fd, lock.lock)) {
            ::unlink(lock.lock.c_str());
        }
        ::close(lock.fd);
    }

private:
    name_acceptor names;
};

claim_table& claims() {
    static claim_table table;
    return table;
}

// Whether `file` is the lock file of one of `locks`.
bool among(const struct stat& file, const std::vector<held_lock>& locks) {
    for (const held_lock& h : locks) {
        struct stat held {};
        if (!is_system_name(h.lock) && ::fstat(h.fd, &held) == 0 && same_file(file, held)) return true;
    }
    return false;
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

// The note in the lock file open on `fd`, without its first line ("" for
// an empty lock file, or one that cannot be read).
std::string note_in(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= static_cast<off_t>(note_mark.size()) || st.st_size > longest_note) {
        return "";
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    if (text.compare(0, note_mark.size(), note_mark) != 0) return "";
    return text.substr(note_mark.size());
}

// Tries to lock the lock file `lock` for this process, making it when there
// is none. Never follows a symbolic link, never waits on a named pipe, and
// never uses a file with other contents than a note (see claim_note_found). Only a
// lock file of this user's own is used: another user could hold a lock on
// one of theirs for ever, or remove it under a run; such a file is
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
            constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
            fd = ::open(lock.c_str(), O_RDWR | flags);
            // Opened for reading, the file still tells whose it is.
            if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR)) fd = ::open(lock.c_str(), O_RDONLY | flags);
            if (fd < 0 && errno == ENOENT) continue;  // its holder has just removed it
            // Another user's lock file, made for that user alone.
            struct stat named {};
            if (fd < 0 && errno == EACCES && ::lstat(lock.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
                named.st_uid != ::geteuid()) {
                return unusable(others_file, EPERM);
            }
            // The file is there, and it is the file that cannot be opened,
            // not the folder that cannot be written (an immutable file, say:
            // its holder goes on holding it, and the look at every place
            // that a run does not hold meets it there).
            if (fd < 0) {
                const int e = errno;
                const lock_problem p = problem_of(e);
                const bool of_the_name = p == lock_problem::symbolic_link || p == lock_problem::directory ||
                                         p == lock_problem::special_file || p == lock_problem::name_too_long;
                return unusable(of_the_name ? p : lock_problem::cannot_open, e);
            }
        }
        if (fd < 0) return unusable(problem_of(errno), errno);
        struct stat locked {};
        if (::fstat(fd, &locked) != 0) {
            const int e = errno;
            ::close(fd);
            return unusable(lock_problem::other, e);
        }
        if (!S_ISREG(locked.st_mode) || !lock_contents(fd, locked)) {
            ::close(fd);
            if (S_ISDIR(locked.st_mode)) return unusable(lock_problem::directory, EISDIR);
            if (!S_ISREG(locked.st_mode)) return unusable(lock_problem::special_file, EEXIST);
            return unusable(lock_problem::not_empty, EEXIST);
        }
        if (locked.st_uid != ::geteuid()) {
            ::close(fd);
            return unusable(others_file, EPERM);
        }
        // A lock file of the user's that others may open (left so by hand)
        // is made the user's alone before it is locked.
        if ((locked.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::fchmod(fd, 0600) != 0) {
            const int e = errno;
            ::close(fd);
            return unusable(problem_of(e), e);
        }
        if (lock_without_waiting(fd, LOCK_EX) != 0) {
            const int e = errno;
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
            got = {lock, fd, made};
            return lock_try::taken;
        }
        ::close(fd);
    }
    return unusable(lock_problem::other, EAGAIN);
}

// Whether another process holds the lock file `lock` of this user's, which
// is not one of this process's `locks`. Makes nothing: a lock file that is
// not there, or is not this user's, holds nothing. A lock file of the
// user's is the user's alone, so only a run of the user's (or root) can
// have opened it to hold it; one whose holder has removed it is being let
// go of.
bool held_by_another(const std::string& lock, const std::vector<held_lock>& locks) {
    if (is_system_name(lock)) return holder_of(lock) == name_holder::users_run;
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat tested {};
    bool held = false;
    if (::fstat(fd, &tested) == 0 && S_ISREG(tested.st_mode) && lock_contents(fd, tested) &&
        tested.st_uid == ::geteuid()) {
        const bool own = among(tested, locks);
        // A shared lock excludes no other test, only a holder.
        if (!own && lock_without_waiting(fd, LOCK_SH) != 0) {
            held = errno == EWOULDBLOCK && still_named(fd, lock);
        } else if (!own) {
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
                got = {lock, fd, false};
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

// The lock files beside the file `real` (its full name) that may stand for
// it, in the order in which they are tried.
std::vector<std::string> lock_files_beside(const fs::path& real) {
    const fs::path folder = real.parent_path();
    return {(folder / lock_leaf(real.filename().string())).string(), (folder / lock_leaf(hash_of(real.string()))).string()};
}

// The name of the lock file for `real` in a folder of this user's lock
// files. The claimed file's folder, not the file, gives the identity: the
// file may not exist yet, and is created again under its name.
std::string users_lock_leaf(const struct stat& folder, const fs::path& real) {
    return std::to_string(folder.st_dev) + "-" + std::to_string(folder.st_ino) + "-" +
           hash_of(real.filename().string()) + ".lock";
}

// A place that can carry the claim on one file: a lock file beside it, a
// lock file in a folder of this user's lock files, or the system's name of
// the claim. A run holds its claim in every place that can carry it, and
// then looks at every place it does not hold: two runs that share any one
// place meet there.
struct claim_place {
    enum class kind { beside, users_folder, system_name };
    kind of = kind::beside;
    std::string lock;    // the lock file, or the system's name ("@...")
    std::string folder;  // the folder of the user's lock files, as the user reads it
    lock_problem known = lock_problem::none;  // why it cannot serve, known before a try
    // Which other runs see it: every run that writes the file, only those
    // that share this run's /tmp, only those that share its /run/user (a
    // container with a /run of its own has another), only those in its
    // network namespace.
    enum class seen { by_all, with_same_tmp, with_same_runtime, in_same_network };
    seen seen_by = seen::by_all;
};

// Every place that can carry the claim on `real` (its full name; `folder`:
// what the system says of its folder), in the one order in which every run
// walks them: the two lock files beside the file, the folder of the user's
// lock files under /tmp, the one in the home folder, the one in the runtime
// folder (where the system gives the user one), the system's name.
std::vector<claim_place> places_of(const fs::path& real, const struct stat& folder) {
    using kind = claim_place::kind;
    using seen = claim_place::seen;
    std::vector<claim_place> places;
    for (const std::string& lock : lock_files_beside(real)) places.push_back({kind::beside, lock, "", {}, seen::by_all});
    const std::string leaf = users_lock_leaf(folder, real);
    const auto in_folder = [&](const std::string& f, seen by) {
        places.push_back({kind::users_folder, f + "/" + leaf, f, lock_problem::none, by});
    };
    in_folder(users_lock_folder_stem + std::to_string(::geteuid()), seen::with_same_tmp);
    if (const std::string home = home_lock_folder(); !home.empty()) {
        in_folder(home, seen::by_all);
    } else {
        places.push_back({kind::users_folder, "", std::string("~/") + home_lock_folder_leaf, lock_problem::no_home,
                          seen::by_all});
    }
    // A runtime folder that the system does not give is not a place.
    if (const std::string runtime = runtime_lock_folder(); !runtime.empty()) in_folder(runtime, seen::with_same_runtime);
    places.push_back({kind::system_name, system_name_stem + std::to_string(::geteuid()) + "-" + hash_of(real.string()),
                      "", lock_problem::none, seen::in_same_network});
    return places;
}

// Takes the claim's lock in `place` for this process; `problem` and `error`
// say why the place cannot carry it.
lock_try hold(const claim_place& place, held_lock& got, lock_problem& problem, int& error) {
    switch (place.of) {
        case claim_place::kind::beside: return lock_one(place.lock, lock_problem::others_file, got, problem, error);
        case claim_place::kind::users_folder:
            problem = place.known;
            error = 0;
            if (problem == lock_problem::none) problem = users_folder_problem(place.folder, error);
            if (problem != lock_problem::none) return lock_try::unusable;
            return lock_one(place.lock, lock_problem::others_lock, got, problem, error);
        case claim_place::kind::system_name: return claim_system_name(place.lock, got, problem, error);
    }
    return lock_try::unusable;
}

// Whether another process holds the claim in `place`, which this process
// does not hold. Makes nothing: a folder of the user's lock files that is not
// there, or may not hold them, holds no claim of the user's.
bool held_by_another_in(const claim_place& place, const std::vector<held_lock>& locks) {
    if (place.known != lock_problem::none) return false;
    if (place.of == claim_place::kind::users_folder && !users_folder_usable(place.folder)) return false;
    return held_by_another(place.lock, locks);
}

// Whether the lock file `lock` is the file of one of `locks` (two places of
// one file's claim that are one folder: a home folder that is the runtime
// folder, say).
bool one_of(const std::string& lock, const std::vector<held_lock>& locks) {
    struct stat named {};
    return ::lstat(lock.c_str(), &named) == 0 && among(named, locks);
}

// The full name of the claimed file, through links and ".." ("" when none
// can be formed).
fs::path full_name_of(const std::string& name) {
    if (name.empty()) return {};
    std::error_code ec;
    fs::path path = fs::absolute(name, ec);
    if (ec) return {};
    fs::path real = fs::weakly_canonical(path, ec);
    if (ec) real = path.lexically_normal();
    const std::string leaf = real.filename().string();
    if (leaf.empty() || leaf == "." || leaf == "..") return {};
    return real;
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
    const fs::path real = full_name_of(name);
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
    const fs::path real = full_name_of(name);
    if (real.empty()) {
        detail.error = EINVAL;
        return claim_result::unavailable;
    }
    claim_table& table = claims();
    const std::lock_guard<std::mutex> guard(table.mutex);
    if (::getpid() != table.owner) table.release();
    if (const auto found = table.held.find(real.string()); found != table.held.end()) {
        detail.lock = found->second.locks.front().lock;
        found->second.note_found.clear();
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
    const std::vector<claim_place> places = places_of(real, folder);
    detail.first_lock = places.front().lock;
    std::vector<held_lock> locks;
    std::vector<bool> holds(places.size(), false);
    // Held elsewhere: the locks taken so far go.
    const auto refused_by = [&](const claim_place& place) {
        for (const held_lock& h : locks) table.let_go(h, true);
        detail = claim_detail{};
        detail.lock = place.lock;
        return claim_result::held_elsewhere;
    };
    for (std::size_t k = 0; k < places.size(); ++k) {
        const claim_place& place = places[k];
        // The system's name needs a thread of the run's to answer who holds
        // it: it is held only where no place that every run of the user
        // sees carries the claim, and looked at again all the same.
        if (place.of == claim_place::kind::system_name && detail.reach.by_all) continue;
        if (place_hook != nullptr) place_hook(place.lock);
        held_lock got;
        lock_problem problem = lock_problem::none;
        int error = 0;
        const lock_try tried = hold(place, got, problem, error);
        if (tried == lock_try::taken) {
            if (locks.empty()) {
                detail.lock = place.lock;
                detail.users_own = place.of != claim_place::kind::beside;
            }
            locks.push_back(got);
            holds[k] = true;
            switch (place.seen_by) {
                case claim_place::seen::by_all: detail.reach.by_all = true; break;
                case claim_place::seen::with_same_tmp: detail.reach.with_same_tmp = true; break;
                case claim_place::seen::with_same_runtime: detail.reach.with_same_runtime = true; break;
                case claim_place::seen::in_same_network: detail.reach.in_same_network = true; break;
            }
            continue;
        }
        if (tried == lock_try::held_elsewhere) {
            if (place.of != claim_place::kind::system_name && one_of(place.lock, locks)) {
                holds[k] = true;
                continue;
            }
            return refused_by(place);
        }
        if (k == 0) {
            detail.problem = problem;
            detail.first_error = error;
        }
        if (place.of != claim_place::kind::beside) {
            detail.refused.push_back({place.of == claim_place::kind::system_name ? place.lock : place.folder, problem,
                                      error});
        }
        detail.error = error;
    }
    for (std::size_t k = 0; k < places.size(); ++k) {
        if (holds[k]) continue;
        if (place_hook != nullptr) place_hook(places[k].lock);
        if (held_by_another_in(places[k], locks)) return refused_by(places[k]);
    }
    if (locks.empty()) return claim_result::unavailable;
    detail.error = 0;
    detail.fresh = true;
    held_claim claim;
    for (const held_lock& lock : locks) {
        const auto beside = [&](const claim_place& place) {
            return place.of == claim_place::kind::beside && place.lock == lock.lock;
        };
        if (claim.beside < 0 && std::any_of(places.begin(), places.end(), beside)) claim.beside = lock.fd;
    }
    if (claim.beside >= 0) claim.note_found = note_in(claim.beside);
    claim.locks = std::move(locks);
    table.keep(real.string(), std::move(claim));
    return claim_result::taken;
}

void release_output_claim(const std::string& name) {
    const fs::path real = full_name_of(name);
    claim_table& table = claims();
    const std::lock_guard<std::mutex> guard(table.mutex);
    const auto found = table.held.find(real.string());
    if (found == table.held.end()) return;
    for (const held_lock& lock : found->second.locks) table.let_go(lock, ::getpid() == table.owner);
    table.held.erase(found);
}

std::string claim_note_found(const std::string& name) {
    const fs::path real = full_name_of(name);
    claim_table& table = claims();
    const std::lock_guard<std::mutex> guard(table.mutex);
    if (::getpid() != table.owner) return "";
    const auto found = table.held.find(real.string());
    return found == table.held.end() ? "" : found->second.note_found;
}

bool write_claim_note(const std::string& name, const std::string& text) {
    const fs::path real = full_name_of(name);
    claim_table& table = claims();
    const std::lock_guard<std::mutex> guard(table.mutex);
    if (::getpid() != table.owner) return false;
    const auto found = table.held.find(real.string());
    if (found == table.held.end() || found->second.beside < 0) return false;
    const int fd = found->second.beside;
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

void release_output_claims() {
    claim_table& table = claims();
    const std::lock_guard<std::mutex> guard(table.mutex);
    table.release();
}

}  // namespace platform
