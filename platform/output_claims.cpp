#include "platform/output_claims.h"

#include <fcntl.h>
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

namespace platform {

namespace {

namespace fs = std::filesystem;

// A holder that lets go of its lock and removes the lock file between our
// open and our lock leaves a name that no longer leads to the locked file:
// the claim is tried again on the file now there, a few times at most.
constexpr int claim_attempts = 8;
// The longest name of one file in a folder.
constexpr std::size_t longest_leaf = NAME_MAX;
// The folder of the machine's shared temporary folder that holds the lock
// files of claims whose own folder can give none. It is fixed, not taken
// from the environment, so that every run on the machine meets there.
constexpr const char* shared_lock_folder = "/tmp/.brantel_old-claims";

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

int lock_now(int fd, int how) {
    int rc = 0;
    do {
        rc = ::flock(fd, how | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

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

// One claim of this process: its lock file, the descriptor that carries the
// lock, and whether this process made the lock file.
struct held_claim {
    std::string lock;
    int fd = -1;
    bool made = false;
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

    // The lock file is removed while still locked, so that no other run can
    // have taken the file that goes; only one that this process made, or
    // that a run of the same user left behind, is removed.
    static void let_go(const held_claim& claim, bool own) {
        struct stat locked {};
        struct stat named {};
        if (own && ::fstat(claim.fd, &locked) == 0 && (claim.made || locked.st_uid == ::geteuid()) &&
            ::lstat(claim.lock.c_str(), &named) == 0 && same_file(locked, named)) {
            ::unlink(claim.lock.c_str());
        }
        ::close(claim.fd);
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
lock_try lock_one(const std::string& lock, held_claim& got, lock_problem& problem, int& error) {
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
        int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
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
        if (lock_now(fd, LOCK_EX) != 0) {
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
        struct stat named {};
        if (::lstat(lock.c_str(), &named) == 0 && same_file(locked, named)) {
            got = {lock, fd, made};
            return lock_try::taken;
        }
        ::close(fd);
    }
    return unusable(lock_problem::other, EAGAIN);
}

// The shared folder of lock files, made open to every user (with the sticky
// bit, so that no user removes another's) when it is not there; "" when it
// cannot be had or is not a plain folder.
std::string shared_folder() {
    if (::mkdir(shared_lock_folder, 0777) == 0) ::chmod(shared_lock_folder, 01777);
    struct stat st {};
    if (::lstat(shared_lock_folder, &st) != 0 || !S_ISDIR(st.st_mode)) return "";
    return shared_lock_folder;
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

// The lock file in the shared folder that stands for `real` ("" when none can
// be had). The folder, not the file, gives the identity: the file may not
// exist yet, and is created again under its name.
std::string shared_lock_file(const fs::path& real) {
    struct stat st {};
    if (::stat(real.parent_path().c_str(), &st) != 0) return "";
    const std::string shared = shared_folder();
    if (shared.empty()) return "";
    return shared + "/" + std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino) + "-" +
           hash_of(real.filename().string()) + ".lock";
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
        detail.lock = found->second.lock;
        return claim_result::taken;
    }

    std::vector<std::string> locks = lock_files_beside(real);
    detail.first_lock = locks.front();
    for (std::size_t k = 0; k < locks.size(); ++k) {
        held_claim got;
        lock_problem problem = lock_problem::none;
        int error = 0;
        switch (lock_one(locks[k], got, problem, error)) {
            case lock_try::taken:
                table.held.emplace(real.string(), got);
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
                // The shared folder is made only for a claim that needs it.
                if (k == 1) {
                    if (std::string shared = shared_lock_file(real); !shared.empty()) locks.push_back(std::move(shared));
                }
                break;
        }
    }
    return claim_result::unavailable;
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
