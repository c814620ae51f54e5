#include "platform/output_claims.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>

namespace platform {

namespace {

namespace fs = std::filesystem;

// A holder that lets go of its lock and removes the lock file between our
// open and our lock leaves a name that no longer leads to the locked file:
// the claim is tried again on the file now there, a few times at most.
constexpr int claim_attempts = 8;

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

int lock_now(int fd, int how) {
    int rc = 0;
    do {
        rc = ::flock(fd, how | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// The claims of this process: lock file name to the descriptor that carries
// its lock. Only the process that took them removes their lock files.
class claim_table {
public:
    ~claim_table() { release(); }

    std::mutex mutex;
    std::map<std::string, int> held;
    pid_t owner = ::getpid();

    void release() {
        const bool own = ::getpid() == owner;
        for (const auto& [path, fd] : held) let_go(path, fd, own);
        held.clear();
        owner = ::getpid();
    }

    // The lock file is removed while still locked, so that no other run can
    // have taken the file that goes.
    static void let_go(const std::string& path, int fd, bool own) {
        struct stat locked {};
        struct stat named {};
        if (own && ::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &named) == 0 && same_file(locked, named)) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
};

claim_table& claims() {
    static claim_table table;
    return table;
}

}  // namespace

std::string claim_lock_file(const std::string& name) {
    if (name.empty()) return "";
    std::error_code ec;
    fs::path path = fs::absolute(name, ec);
    if (ec) return "";
    fs::path real = fs::weakly_canonical(path, ec);
    if (ec) real = path.lexically_normal();
    const std::string leaf = real.filename().string();
    if (leaf.empty() || leaf == "." || leaf == "..") return "";
    return (real.parent_path() / ("." + leaf + ".lock")).string();
}

claim_result claim_output_file(const std::string& name, int& error) {
    error = 0;
    const std::string lock = claim_lock_file(name);
    if (lock.empty()) {
        error = EINVAL;
        return claim_result::unavailable;
    }
    claim_table& table = claims();
    const std::lock_guard<std::mutex> guard(table.mutex);
    if (::getpid() != table.owner) table.release();
    if (table.held.contains(lock)) return claim_result::taken;

    for (int attempt = 0; attempt < claim_attempts; ++attempt) {
        int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        // A lock file that another user's run made can be locked through a
        // descriptor for reading.
        if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            error = errno;
            return claim_result::unavailable;
        }
        struct stat locked {};
        if (::fstat(fd, &locked) != 0) {
            error = errno;
            ::close(fd);
            return claim_result::unavailable;
        }
        if (!S_ISREG(locked.st_mode) || locked.st_size != 0) {
            // Not a lock file of a run (lock files stay empty): it is
            // neither used nor ever removed.
            error = EEXIST;
            ::close(fd);
            return claim_result::unavailable;
        }
        if (lock_now(fd, LOCK_EX) != 0) {
            const int e = errno;
            ::close(fd);
            if (e == EWOULDBLOCK) return claim_result::held_elsewhere;
            error = e;
            return claim_result::unavailable;
        }
        struct stat named {};
        if (::stat(lock.c_str(), &named) == 0 && same_file(locked, named)) {
            table.held.emplace(lock, fd);
            return claim_result::taken;
        }
        ::close(fd);
    }
    error = EAGAIN;
    return claim_result::unavailable;
}

void release_output_claim(const std::string& name) {
    const std::string lock = claim_lock_file(name);
    claim_table& table = claims();
    const std::lock_guard<std::mutex> guard(table.mutex);
    const auto found = table.held.find(lock);
    if (found == table.held.end()) return;
    claim_table::let_go(found->first, found->second, ::getpid() == table.owner);
    table.held.erase(found);
}

void release_output_claims() {
    claim_table& table = claims();
    const std::lock_guard<std::mutex> guard(table.mutex);
    table.release();
}

}  // namespace platform
