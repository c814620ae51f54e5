#include "platform/output_claims.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/lock_files.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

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

// One lock of this process: its lock file, the descriptor that carries the
// lock, and whether this process made the lock file.
struct held_lock {
    std::string lock;
    int fd = -1;
    bool made = false;
};

// One claim of this process: its locks (two where both folders of the user's
// lock files carry it).
struct held_claim {
    std::vector<held_lock> locks;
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
        for (const auto& [file, claim] : held) let_go(claim, own);
        held.clear();
        owner = ::getpid();
    }

    static void let_go(const held_claim& claim, bool own) {
        for (const held_lock& lock : claim.locks) let_go(lock, own);
    }

    // The lock file is removed while still locked, so that no other run can
    // have taken the file that goes; only one that this process made, or
    // that a run of the same user left behind, is removed.
    static void let_go(const held_lock& lock, bool own) {
        struct stat locked {};
        if (own && ::fstat(lock.fd, &locked) == 0 && (lock.made || locked.st_uid == ::geteuid()) &&
            still_named(lock.fd, lock.lock)) {
            ::unlink(lock.lock.c_str());
        }
        ::close(lock.fd);
    }
};

claim_table& claims() {
    static claim_table table;
    return table;
}

enum class lock_try { taken, held_elsewhere, unusable };

// Tries to lock the lock file `lock` for this process, making it when there
// is none. Never follows a symbolic link, never waits on a named pipe, and
// never uses a file with contents: a lock file of a run stays empty.
// `users_own`: a lock file of a folder of the user's lock files, made for
// the user alone and used only where it is the user's.
lock_try lock_one(const std::string& lock, bool users_own, held_lock& got, lock_problem& problem, int& error) {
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
        int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, users_own ? 0600 : 0666);
        if (fd < 0 && errno == EEXIST) {
            made = false;
            constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
            fd = ::open(lock.c_str(), O_RDWR | flags);
            // A lock file that another user's run made can be locked through
            // a descriptor for reading.
            if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR)) fd = ::open(lock.c_str(), O_RDONLY | flags);
            if (fd < 0 && errno == ENOENT) continue;  // its holder has just removed it
        }
        if (fd < 0) return unusable(problem_of(errno), errno);
        struct stat locked {};
        if (::fstat(fd, &locked) != 0) {
            const int e = errno;
            ::close(fd);
            return unusable(lock_problem::other, e);
        }
        if (!S_ISREG(locked.st_mode) || locked.st_size != 0) {
            ::close(fd);
            if (S_ISDIR(locked.st_mode)) return unusable(lock_problem::directory, EISDIR);
            if (!S_ISREG(locked.st_mode)) return unusable(lock_problem::special_file, EEXIST);
            return unusable(lock_problem::not_empty, EEXIST);
        }
        if (users_own && locked.st_uid != ::geteuid()) {
            ::close(fd);
            return unusable(lock_problem::others_lock, EPERM);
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

// Whether `folder` may hold this user's lock files: a real folder (a
// symbolic link is never followed) that this user owns and no other user can
// write in, or root's with the sticky bit, where no user removes or replaces
// another's files. Made for this user alone when `make` and it is not there.
lock_problem users_folder_problem(const std::string& folder, bool make) {
    if (make && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return errno == ENOENT ? lock_problem::no_home : problem_of(errno);
    }
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return errno == ENOENT ? lock_problem::none : problem_of(errno);
    if (S_ISLNK(st.st_mode)) return lock_problem::symbolic_link;
    if (!S_ISDIR(st.st_mode)) return lock_problem::not_a_folder;
    if (st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return lock_problem::none;
    if (st.st_uid == 0 && (st.st_mode & S_ISVTX) != 0) return lock_problem::none;
    return st.st_uid == ::geteuid() ? lock_problem::open_folder : lock_problem::others_folder;
}

// The folder of this user's lock files in the user's home folder, as the
// user database gives it ("" when the user has none, or it is not the
// user's alone).
std::string home_lock_folder() {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> text(16384);
    if (::getpwuid_r(::geteuid(), &entry, text.data(), text.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return "";
    }
    const std::string home = found->pw_dir;
    struct stat st {};
    if (::stat(home.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_uid != ::geteuid() && st.st_uid != 0) ||
        ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0)) {
        return "";
    }
    return home + "/" + home_lock_folder_leaf;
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

// Claims `real` with the lock files of the folders of this user's lock files
// (its own folder under /tmp, and the one in the home folder where that is
// there or the first cannot serve): a lock in every one that can serve, and
// none held elsewhere.
claim_result claim_in_users_folders(const fs::path& real, const struct stat& folder, held_claim& claim,
                                    claim_detail& detail) {
    const std::string leaf = users_lock_leaf(folder, real);
    const std::string in_tmp = users_lock_folder_stem + std::to_string(::geteuid());
    const std::string in_home = home_lock_folder();
    struct stat st {};
    const lock_problem tmp_problem = users_folder_problem(in_tmp, true);
    const bool home_there = !in_home.empty() && ::lstat(in_home.c_str(), &st) == 0;
    std::vector<std::string> folders;
    if (tmp_problem == lock_problem::none) {
        folders.push_back(in_tmp);
    } else {
        detail.refused.push_back({in_tmp, tmp_problem});
    }
    if (home_there || tmp_problem != lock_problem::none) {
        const lock_problem home_problem =
            in_home.empty() ? lock_problem::no_home : users_folder_problem(in_home, !home_there);
        if (home_problem == lock_problem::none) {
            folders.push_back(in_home);
        } else {
            detail.refused.push_back({in_home.empty() ? std::string("~/") + home_lock_folder_leaf : in_home, home_problem});
        }
    }

    bool held = false;
    for (const std::string& f : folders) {
        held_lock got;
        lock_problem problem = lock_problem::none;
        int error = 0;
        const std::string lock = f + "/" + leaf;
        switch (lock_one(lock, true, got, problem, error)) {
            case lock_try::taken: claim.locks.push_back(got); break;
            case lock_try::held_elsewhere:
                held = true;
                if (detail.lock.empty()) detail.lock = lock;
                break;
            case lock_try::unusable:
                detail.refused.push_back({f, problem});
                detail.error = error;
                break;
        }
    }
    if (held) {
        for (const held_lock& lock : claim.locks) claim_table::let_go(lock, true);
        claim.locks.clear();
        return claim_result::held_elsewhere;
    }
    return claim.locks.empty() ? claim_result::unavailable : claim_result::taken;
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

std::string missing_folder_of(const std::string& name) {
    const std::string folder = fs::path(name).parent_path().string();
    struct stat st {};
    if (folder.empty() || ::stat(folder.c_str(), &st) == 0) return "";
    return errno == ENOENT || errno == ENOTDIR ? folder : "";
}

std::string claim_lock_file(const std::string& name) {
    const fs::path real = full_name_of(name);
    if (real.empty()) return "";
    return (real.parent_path() / lock_leaf(real.filename().string())).string();
}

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
        return claim_result::taken;
    }

    // A folder that is not there has no lock to give, and no file can be
    // made in it: the opening says so.
    struct stat folder {};
    if (::stat(real.parent_path().c_str(), &folder) != 0) {
        detail.error = errno;
        detail.problem = errno == ENOENT || errno == ENOTDIR ? lock_problem::no_folder : problem_of(errno);
        return claim_result::unavailable;
    }

    const std::vector<std::string> locks = lock_files_beside(real);
    detail.first_lock = locks.front();
    for (std::size_t k = 0; k < locks.size(); ++k) {
        held_lock got;
        lock_problem problem = lock_problem::none;
        int error = 0;
        switch (lock_one(locks[k], false, got, problem, error)) {
            case lock_try::taken:
                table.held.emplace(real.string(), held_claim{{got}});
                detail.lock = got.lock;
                detail.error = 0;
                detail.fresh = true;
                return claim_result::taken;
            case lock_try::held_elsewhere:
                detail.lock = locks[k];
                detail.error = 0;
                return claim_result::held_elsewhere;
            case lock_try::unusable:
                if (k == 0) detail.problem = problem;
                detail.error = error;
                break;
        }
    }

    held_claim claim;
    const claim_result result = claim_in_users_folders(real, folder, claim, detail);
    if (result == claim_result::taken) {
        detail.lock = claim.locks.front().lock;
        detail.users_own = true;
        detail.fresh = true;
        detail.error = 0;
        table.held.emplace(real.string(), std::move(claim));
    } else if (result == claim_result::held_elsewhere) {
        detail.error = 0;
    }
    return result;
}

void release_output_claim(const std::string& name) {
    const fs::path real = full_name_of(name);
    claim_table& table = claims();
    const std::lock_guard<std::mutex> guard(table.mutex);
    const auto found = table.held.find(real.string());
    if (found == table.held.end()) return;
    claim_table::let_go(found->second, ::getpid() == table.owner);
    table.held.erase(found);
}

void release_output_claims() {
    claim_table& table = claims();
    const std::lock_guard<std::mutex> guard(table.mutex);
    table.release();
}

}  // namespace platform
