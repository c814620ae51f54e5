/*
 * Pairs each work directory with a lock file beside it, and keeps a shared lock on that file for
 * as long as a process uses the directory. Making or joining a directory puts the locked
 * descriptor into one table for the whole process, where it stays until the directory is dropped
 * or the process ends. Clearing asks for an exclusive lock instead, which is refused while a
 * shared one is held, so directories in use are passed over. The lock file is made before its
 * directory and removed after it.
 */
#include "platform/work_directory_locks.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <system_error>

#include "platform/lock_files.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view dir_lock_suffix = ".lock";

std::string dir_lock_file_of(const std::string& dir) { return dir + std::string(dir_lock_suffix); }

// The locks this process holds: lock file name to the descriptor that
// carries the lock.
struct dir_lock_table {
    std::mutex mutex;
    std::map<std::string, int> held;
    ~dir_lock_table() { release(); }
    // Closes the descriptors but leaves the lock files under their names, so that a later
    // clear_unheld_directories can find them unheld.
    void release() {
        for (const auto& [name, fd] : held) ::close(fd);
        held.clear();
    }
};

dir_lock_table& dir_locks() {
    static dir_lock_table table;
    return table;
}

// Takes over fd: from here on the table closes it.
void dir_lock_keep(const std::string& lock, int fd) {
    dir_lock_table& table = dir_locks();
    const std::lock_guard<std::mutex> guard(table.mutex);
    const auto [at, added] = table.held.emplace(lock, fd);
    // Joining a directory again replaces its descriptor. The new one is locked already when the
    // old one is closed, so the directory is not unheld in between.
    if (!added) {
        ::close(at->second);
        at->second = fd;
    }
}

}  // namespace

namespace {

// A new lock file under `lock`, locked before it has its name: made without a
// name and then given one, where the file system allows it, else under a
// name of its own first and then renamed. No other run can ever see it
// unheld while its maker lives. -1, with errno, when the name is taken or no
// file can be made.
int dir_lock_create(const std::string& lock) {
    const std::string folder = std::filesystem::path(lock).parent_path().string();
    // A bare name such as "w.lock" has an empty parent path, which stands for the current
    // directory.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        // linkat fails with EEXIST where the name is taken, so another run's lock file is not
        // replaced.
        if (lock_without_waiting(fd, LOCK_SH) == 0 && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, lock.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return fd;
        const int e = errno;
        ::close(fd);
        errno = e;
        // These errors lead on to the named file below; others, EEXIST among them, go back to the
        // caller.
        if (e != ENOENT && e != EOPNOTSUPP && e != EISDIR && e != EINVAL) return -1;
    }
    const std::string part = lock + ".part";
    fd = ::open(part.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    // A plain rename would silently replace a lock file that another run holds.
    if (lock_without_waiting(fd, LOCK_SH) != 0 ||
        ::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, lock.c_str(), RENAME_NOREPLACE) != 0) {
        const int e = errno;
        ::unlink(part.c_str());
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

}  // namespace

// With prefix "/tmp/w" a result may be "/tmp/wAb3dE9", locked through "/tmp/wAb3dE9.lock". A name
// already taken, by a lock file or by a directory, costs one of the 100 attempts; any other error
// ends the search at once.
std::string make_locked_directory(const std::string& prefix, int& error) {
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string dir = prefix;
        for (int k = 0; k < 6; ++k) dir += letters[pick(device)];
        const std::string lock = dir_lock_file_of(dir);
        const int fd = dir_lock_create(lock);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = errno;
            return "";
        }
        if (::mkdir(dir.c_str(), 0700) == 0) {
            dir_lock_keep(lock, fd);
            return dir;
        }
        // Saved first, since unlink and close may change errno.
        error = errno;
        ::unlink(lock.c_str());
        ::close(fd);
        if (error != EEXIST) return "";
    }
    error = EEXIST;
    return "";
}

// False when the lock file cannot be opened, or when the lock is refused, as while
// clear_unheld_directories holds it exclusively.
bool join_directory_lock(const std::string& dir) {
    const std::string lock = dir_lock_file_of(dir);
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    if (lock_without_waiting(fd, LOCK_SH) != 0) {
        ::close(fd);
        return false;
    }
    dir_lock_keep(lock, fd);
    return true;
}

// Does nothing for a directory this process holds no lock on. The directory itself is not removed
// here.
void drop_directory_lock(const std::string& dir) {
    const std::string lock = dir_lock_file_of(dir);
    dir_lock_table& table = dir_locks();
    const std::lock_guard<std::mutex> guard(table.mutex);
    const auto found = table.held.find(lock);
    if (found == table.held.end()) return;
    if (still_named(found->second, lock)) ::unlink(lock.c_str());
    ::close(found->second);
    table.held.erase(found);
}

std::vector<std::string> clear_unheld_directories(const std::string& folder,
                                                  const std::function<bool(std::string_view)>& matches) {
    std::vector<std::string> removed;
    std::error_code ec;
    // Names are gathered before anything is deleted, because deleting entries during the iteration
    // could disturb it.
    std::vector<fs::path> lock_files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string leaf = it->path().filename().string();
        // A file called just ".lock" is passed over: cutting off the suffix would leave an empty
        // directory name.
        if (leaf.size() <= dir_lock_suffix.size() || !leaf.ends_with(dir_lock_suffix)) continue;
        if (!matches(std::string_view(leaf).substr(0, leaf.size() - dir_lock_suffix.size()))) continue;
        lock_files.push_back(it->path());
    }
    for (const fs::path& lock : lock_files) {
        // Without O_NONBLOCK, opening a FIFO of such a name would wait for a writer; the S_ISREG
        // test then turns it down.
        const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat locked {};
        // Only this user's lock files, no longer held, still under their name.
        const bool unheld = ::fstat(fd, &locked) == 0 && S_ISREG(locked.st_mode) && locked.st_uid == ::geteuid() &&
                            lock_without_waiting(fd, LOCK_EX) == 0 && still_named(fd, lock.string());
        if (unheld) {
            std::string dir = lock.string();
            dir.resize(dir.size() - dir_lock_suffix.size());
            struct stat made {};
            const bool there = ::lstat(dir.c_str(), &made) == 0;
            // A lock file whose directory does not exist is removed too, but adds nothing to the
            // result.
            bool gone = !there && errno == ENOENT;
            // Only this user's own directory, never one through a link.
            if (there && S_ISDIR(made.st_mode) && made.st_uid == ::geteuid()) {
                std::error_code dir_ec;
                fs::remove_all(dir, dir_ec);
                gone = !dir_ec;
                if (gone) removed.push_back(dir);
            }
            // After a failed removal the lock file stays, so that a later call can find the
            // directory again. The exclusive lock is kept until the close below, so nobody can
            // join during the removal.
            if (gone) ::unlink(lock.c_str());
        }
        ::close(fd);
    }
    return removed;
}

}  // namespace platform
