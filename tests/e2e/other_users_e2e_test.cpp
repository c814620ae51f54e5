// Runs of one user beside what another user does, where the lock files
// beside the outputs cannot be had: in a folder that both may write in
// (mode 1777, like a shared /tmp), the other user has made directories at
// the names of every output's lock files, so that the runs claim their
// outputs with lock files in a folder of the user's own. Nothing that the
// other user does there makes a run fail, be refused or lose an output: a
// second run of the user with the same outputs is refused while the first
// holds them, the first ends as a lone run would, and a run that no lock can
// protect says so, and why; a second run that sees other places than the
// first (no XDG_RUNTIME_DIR, a /tmp and a network namespace of its own) is
// refused all the same where they share one, and a first run that no run
// elsewhere could meet says so. Where the first run holds the lock files
// beside its outputs, what becomes of the first of them under it (removed,
// replaced by folders, made immutable) lets no second run of the user in.
// Each process runs in a /tmp of the test's own (a folder of the test
// mounted at /tmp, in a mount namespace of its own) and in a network
// namespace of the test's own, as the user it stands for; the test process
// itself stays root.
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/output_claims.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/support/apart.h"
#include "tests/support/file_digest.h"
#include "tests/support/immutable_file.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace other_users_e2e {
namespace {

namespace fs = std::filesystem;
using e2e::has;

// The user whose runs are watched, and another user.
constexpr uid_t user = 64101;
constexpr uid_t other_user = 65534;

const model::brantel::SyntheticOptions data{1000, 20};
// The shipped Gragg example's data and text outputs.
const std::vector<std::string> outputs = {"gragg_basedata.har", "gragg_results.har", "gragg_tables.csv",
                                          "gragg_markets.txt", "gragg_prices.gms"};
// Where the runs see their folder, and the program in it.
const std::string work = "/tmp/shared";
const std::string program = work + "/brantel_old";

std::string shipped_example() {
    std::ifstream in(e2e::binary_dir() / "examples" / "gragg.cmf", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A /tmp of the test's own, with a shared folder (mode 1777) that holds the
// program, its auxiliary files, the synthetic data and the Gragg example as
// g1.cmf and g2.cmf; a folder to stand for root's home folder; a folder to
// stand for /run, where the system makes the users' runtime folders; and a
// network namespace of the machine's own, where the runs' names of local
// sockets meet no other test's.
struct private_machine {
    explicit private_machine(const std::string& prefix) : dir(prefix) {
        fs::create_directories(shared());
        fs::create_directory(home());
        fs::create_directories(run() / "user");
        fs::permissions(tmp(), fs::perms::all | fs::perms::sticky_bit);
        fs::permissions(shared(), fs::perms::all | fs::perms::sticky_bit);
        fs::permissions(home(), fs::perms::owner_all);
        for (const char* f : {"brantel_old", "brantel_old.axs", "brantel_old.axt"}) {
            fs::copy_file(e2e::built(f), shared() / f);
        }
        model::brantel::write_synthetic_data(e2e::brantel_description(), shared(), data);
        for (const char* cmf : {"g1.cmf", "g2.cmf"}) std::ofstream(shared() / cmf) << shipped_example();
    }
    fs::path tmp() const { return dir.path() / "tmp"; }
    fs::path shared() const { return tmp() / "shared"; }
    fs::path home() const { return dir.path() / "root-home"; }
    fs::path run() const { return dir.path() / "run"; }
    // The watched user's home folder as the test sees it.
    fs::path users_home() const { return tmp() / ("home-" + std::to_string(user)); }
    // Gives the watched user a home folder (/tmp/home-<uid>) with `mode`,
    // through a user database of the machine's own.
    void give_home(fs::perms mode) {
        const fs::path folder = users_home();
        fs::create_directory(folder);
        EXPECT_EQ(::chown(folder.c_str(), user, user), 0);
        fs::permissions(folder, mode);
        std::ofstream(dir.path() / "passwd") << "root:x:0:0:root:/root:/bin/sh\n"
                                             << "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n"
                                             << "watched:x:" << user << ":" << user << "::/tmp/home-" << user
                                             << ":/bin/sh\n";
        passwd = true;
    }
    // ... one that the user cannot write in.
    void give_read_only_home() { give_home(fs::perms::owner_read | fs::perms::owner_exec); }
    // Gives the watched user the runtime folder that the system makes for
    // it, /run/user/<uid>; its name.
    std::string give_runtime_folder() const {
        const fs::path folder = run() / "user" / std::to_string(user);
        fs::create_directory(folder);
        EXPECT_EQ(::chown(folder.c_str(), user, user), 0);
        fs::permissions(folder, fs::perms::owner_all);
        return "/run/user/" + std::to_string(user);
    }
    // How a process of `who` is set apart: the user database, root's home,
    // /run and this /tmp (last, since the folders of the test are under the
    // machine's /tmp), in this machine's network namespace.
    test_support::apart as(uid_t who) const {
        test_support::apart how{{{home().string(), "/root"}, {run().string(), "/run"}, {tmp().string(), "/tmp"}},
                                std::nullopt};
        if (passwd) how.mounts.insert(how.mounts.begin(), {(dir.path() / "passwd").string(), "/etc/passwd"});
        if (who != 0) how.user = who;
        how.network = network.fd();
        return how;
    }
    // As `as`, for a process that has a /tmp of its own, in which only the
    // shared folder and the watched user's home folder are this machine's
    // (as a container that shares them has), and a network namespace of its
    // own.
    test_support::apart elsewhere(uid_t who) {
        const fs::path own = dir.path() / "tmp-elsewhere";
        fs::create_directories(own / "shared");
        fs::create_directories(own / users_home().filename());
        fs::permissions(own, fs::perms::all | fs::perms::sticky_bit);
        test_support::apart how = as(who);
        how.mounts.pop_back();
        how.mounts.push_back({shared().string(), (own / "shared").string()});
        if (fs::exists(users_home())) {
            how.mounts.push_back({users_home().string(), (own / users_home().filename()).string()});
        }
        how.mounts.push_back({own.string(), "/tmp"});
        how.network = other_network.fd();
        return how;
    }
    test_support::program_result run(uid_t who, const std::string& cmf) const {
        test_support::running_program p({program, "-cmf", cmf}, work, as(who));
        return p.wait(std::chrono::seconds(600));
    }
    // The digest of an output, its time stamps made constant.
    std::uint64_t digest(const std::string& leaf) const {
        return test_support::output_digest(shared() / leaf, {program, work, "g1.cmf"});
    }

    test_support::temp_dir dir;
    bool passwd = false;
    test_support::own_network network;
    test_support::own_network other_network;
};

// Makes directories at the names of both lock files beside every output, as
// the other user: the second name is the one a claim takes when the first is
// a directory, which a claim of the other user's finds out and lets go.
int block_lock_files_beside() {
    for (const std::string& leaf : outputs) {
        const std::string name = work + "/" + leaf;
        if (::mkdir((work + "/." + leaf + ".lock").c_str(), 0755) != 0) return 1;
        platform::claim_detail d;
        if (platform::claim_output_file(name, d) != platform::claim_result::taken) return 2;
        platform::release_output_claims();
        if (::mkdir(d.lock.c_str(), 0755) != 0) return 3;
    }
    return 0;
}

// Makes directories at the names of the first lock file beside every output,
// as the other user: the claims go to the second.
int block_first_lock_files_beside() {
    for (const std::string& leaf : outputs) {
        if (::mkdir((work + "/." + leaf + ".lock").c_str(), 0755) != 0) return 1;
    }
    return 0;
}

// Makes empty lock files, open to every user, at the names of the first lock
// file beside every output, as the other user.
int make_others_lock_files_beside() {
    for (const std::string& leaf : outputs) {
        const int fd = ::open((work + "/." + leaf + ".lock").c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        if (fd < 0 || ::fchmod(fd, 0666) != 0) return 1;
        ::close(fd);
    }
    return 0;
}

// Removes, as the other user, what it put at the names of lock files in the
// shared folder.
int clear_lock_names_beside() {
    for (const fs::directory_entry& e : fs::directory_iterator(work)) {
        const std::string leaf = e.path().filename().string();
        struct stat st {};
        if (!leaf.starts_with(".") || !leaf.ends_with(".lock") || ::lstat(e.path().c_str(), &st) != 0 ||
            st.st_uid != ::geteuid()) {
            continue;
        }
        if ((S_ISDIR(st.st_mode) ? ::rmdir(e.path().c_str()) : ::unlink(e.path().c_str())) != 0) return 30;
    }
    return 0;
}

// Takes, as the other user, the name of the folder of lock files under /tmp
// of `who`, as a folder of its own that all may write in; and gives it up.
int take_users_folder_name(uid_t who) {
    const std::string folder = "/tmp/.brantel_old-claims-" + std::to_string(who);
    return ::mkdir(folder.c_str(), 0777) == 0 && ::chmod(folder.c_str(), 0777) == 0 ? 0 : 40;
}
int give_up_users_folder_name(uid_t who) {
    return ::rmdir(("/tmp/.brantel_old-claims-" + std::to_string(who)).c_str()) == 0 ? 0 : 41;
}

// Puts, as the other user, a file of its own at the name of the lock file of
// every output in root's folder of lock files under /tmp, which root has
// made with the sticky bit (the lock file's name is the same whoever claims
// the file; the other user's claim, in a folder of its own, tells it).
int take_lock_names_in_roots_folder() {
    for (const std::string& leaf : outputs) {
        platform::claim_detail d;
        if (platform::claim_output_file(work + "/" + leaf, d) != platform::claim_result::taken) return 50;
        platform::release_output_claims();
        const std::string in_roots = "/tmp/.brantel_old-claims-0/" + fs::path(d.lock).filename().string();
        const int fd = ::open(in_roots.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return 51;
        ::close(fd);
    }
    return 0;
}
int remove_lock_names_in_roots_folder() {
    for (const fs::directory_entry& e : fs::directory_iterator("/tmp/.brantel_old-claims-0")) {
        struct stat st {};
        if (::lstat(e.path().c_str(), &st) == 0 && st.st_uid == ::geteuid() && ::unlink(e.path().c_str()) != 0) {
            return 52;
        }
    }
    return 0;
}

// As the other user, tries to remove, and to lock, every file of the folders
// of lock files under /tmp: the number of files it could remove or lock.
int remove_or_lock_every_lock_file() {
    int done = 0;
    std::error_code ec;
    for (const fs::directory_entry& folder : fs::directory_iterator("/tmp", ec)) {
        if (!folder.path().filename().string().starts_with(".brantel_old-claims")) continue;
        std::error_code inner;
        for (const fs::directory_entry& f : fs::directory_iterator(folder.path(), inner)) {
            const int fd = ::open(f.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
            if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ++done;
            if (fd >= 0) ::close(fd);
            if (::unlink(f.path().c_str()) == 0) ++done;
        }
    }
    return done == 0 ? 0 : 10;
}

// The files (device and inode) on which process `pid` holds a lock (flock),
// as the system tells of each of its open files: not from /proc/locks, whose
// reading waits on every lock of the machine, seconds on a busy one.
std::vector<std::pair<dev_t, ino_t>> locked_by(pid_t pid) {
    std::vector<std::pair<dev_t, ino_t>> files;
    const fs::path process = "/proc/" + std::to_string(pid);
    std::error_code ec;
    for (const fs::directory_entry& fd : fs::directory_iterator(process / "fd", ec)) {
        std::ifstream info(process / "fdinfo" / fd.path().filename());
        bool locked = false;
        for (std::string line; !locked && std::getline(info, line);) {
            // "lock:\t1: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF"
            std::istringstream words(line);
            std::string tag, number, kind, advisory, mode;
            long holder = 0;
            locked = words >> tag >> number >> kind >> advisory >> mode >> holder && tag == "lock:" &&
                     kind == "FLOCK" && holder == pid;
        }
        struct stat st {};
        if (locked && ::stat(fd.path().c_str(), &st) == 0) files.emplace_back(st.st_dev, st.st_ino);
    }
    return files;
}

// Whether `file` is one of `locked`.
bool among_locked(const std::vector<std::pair<dev_t, ino_t>>& locked, const fs::path& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0 &&
           std::find(locked.begin(), locked.end(), std::pair<dev_t, ino_t>(st.st_dev, st.st_ino)) != locked.end();
}

// A 64-bit FNV-1a hash in 16 hexadecimal digits, as the runs name lock
// files and the system's names of claims by it.
std::string hash_of(const std::string& text) {
    std::uint64_t h = 14695981039346656037ULL;
    for (const char c : text) {
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(h));
    return digits;
}

// The system's name of the claim of user `who` on the file `full`, as the
// runs form it: a hash of the file's full name.
std::string system_name_of(uid_t who, const std::string& full) {
    return "@brantel_old-claims-" + std::to_string(who) + "-" + hash_of(full);
}

// The system's names that process `pid` listens on, in its own network
// namespace.
std::vector<std::string> names_held_by(pid_t pid) {
    std::vector<std::pair<std::string, std::string>> sockets;  // socket, name
    std::ifstream unix_sockets("/proc/" + std::to_string(pid) + "/net/unix");
    for (std::string line; std::getline(unix_sockets, line);) {
        std::istringstream words(line);
        std::string slot, refs, protocol, flags, type, state, inode, path;
        if (words >> slot >> refs >> protocol >> flags >> type >> state >> inode >> path && path.starts_with("@")) {
            sockets.emplace_back("socket:[" + inode + "]", path);
        }
    }
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code link_ec;
        const std::string target = fs::read_symlink(fd.path(), link_ec).string();
        for (const auto& [socket, name] : sockets) {
            if (!link_ec && socket == target) names.push_back(name);
        }
    }
    return names;
}

// A process of the other user, set apart as `how` says, that holds the
// system's names of the claims of `user` on every output, from its start
// until it is let go.
class name_squatter {
public:
    explicit name_squatter(const test_support::apart& how) {
        std::vector<sockaddr_un> addresses;
        std::vector<socklen_t> lengths;
        for (const std::string& leaf : outputs) {
            const std::string name = system_name_of(user, work + "/" + leaf);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            std::memcpy(a.sun_path + 1, name.data() + 1, name.size() - 1);
            addresses.push_back(a);
            lengths.push_back(static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size()));
        }
        int ready[2];
        int hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            char bound = 0;
            if (test_support::set_apart(how)) {
                bound = 1;
                for (std::size_t k = 0; k < addresses.size(); ++k) {
                    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&addresses[k]), lengths[k]) != 0 ||
                        ::listen(fd, 16) != 0) {
                        bound = 0;
                    }
                }
            }
            if (::write(ready[1], &bound, 1) != 1) ::_exit(1);
            char end = 0;
            while (::read(hold[0], &end, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        hold_ = hold[1];
        char bound = 0;
        ready_ = pid_ > 0 && test_support::read_within(ready[0], &bound, 1) == 1 && bound == 1;
        ::close(ready[0]);
    }
    ~name_squatter() {
        if (hold_ >= 0) ::close(hold_);
        if (pid_ > 0) test_support::wait_child_within(pid_);
    }
    name_squatter(const name_squatter&) = delete;
    name_squatter& operator=(const name_squatter&) = delete;
    bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    int hold_ = -1;
    bool ready_ = false;
};

// Every file that a refusal names, in order.
std::vector<std::string> refused_files(const std::string& out) {
    std::vector<std::string> names;
    const std::regex refusal(R"re( %% The file "([^"]+)"\n +is in use by another run)re");
    for (std::sregex_iterator m(out.begin(), out.end(), refusal), end; m != end; ++m) names.push_back((*m)[1]);
    return names;
}

// What the other user does before the first run (`before`) and while it
// holds its outputs (`meanwhile`); who runs, where the first run's claims
// are carried (the folder as the test sees it, under the machine's own
// /tmp or root's home, and the lock files' names there), what it says of
// them, and which lock file a second run of the same outputs can take once
// the other user is done: it is refused all the same.
struct case_of_users {
    const char* what;
    std::function<int()> before;
    std::function<int()> meanwhile;
    uid_t runs_as;
    std::function<fs::path(const private_machine&)> claims_in;  // "": the system's name
    std::vector<std::string> says;
    std::string leaf = ".*";  // the names of the first run's lock files there
    std::string offered = {};  // a lock file free for the second run ("": not looked at)
    bool runtime = false;     // the user has a runtime folder of its own
    bool read_only_home = false;
    std::function<void(const private_machine&)> prepare = {};  // what root makes first
    bool home = false;  // the user has a home folder of its own that it can write in
    // How the second run is made: as the first; with a /tmp and a network
    // namespace of its own and no XDG_RUNTIME_DIR (as a service, a cron job
    // or a container that shares the output folder and the home folder);
    // not at all (what the first run says of it is what is checked).
    enum class second_run { alike, elsewhere, none };
    second_run second = second_run::alike;
    // Who does `meanwhile`: the other user where not said.
    std::optional<uid_t> meanwhile_as = {};
    // In the shared folder, the first run holds the first lock file beside
    // each output, not the second.
    bool first_beside = false;
    // What root undoes once the case is over, however it went.
    std::function<void(const private_machine&)> after = {};
    // The case makes files immutable: it runs where the file system allows it.
    bool needs_immutable = false;
};

// The lock file that carries the first run's claim on the output `leaf` in
// the folder `claims` (as the test sees it): beside the output, the first
// or the second; in a folder of the user's lock files, named after the
// shared folder's device and inode and a hash of the output's name.
fs::path lock_of(const private_machine& m, const case_of_users& c, const fs::path& claims, const std::string& leaf) {
    struct stat folder {};
    EXPECT_EQ(::stat(m.shared().c_str(), &folder), 0);
    const std::string identity = std::to_string(folder.st_dev) + "-" + std::to_string(folder.st_ino);
    if (claims == m.shared()) return claims / ("." + (c.first_beside ? leaf : hash_of(identity + "/" + leaf)) + ".lock");
    // In a folder of the user's lock files, each run has a lock file of its
    // own, with a line for each file it claims: the lock file locked by the
    // run that has the line (the identity, and the folder's birth time
    // where the file system keeps one).
    const std::string line = identity + "-" + hash_of(leaf);
    std::error_code ec;
    for (fs::directory_iterator e(claims, ec), end; !ec && e != end; e.increment(ec)) {
        std::ifstream in(e->path());
        for (std::string held; std::getline(in, held);) {
            if (held == line || held.starts_with(line + "-")) return e->path();
        }
    }
    return claims / (line + " (no lock file has it)");
}

// The outputs on which process `pid` does not yet hold the claim that the
// case says, by their names, each with what is missing: the lock file in the
// case's folder, or the system's name where the case has none.
std::vector<std::string> not_yet_held(pid_t pid, const private_machine& m, const case_of_users& c,
                                      const fs::path& claims) {
    const std::vector<std::pair<dev_t, ino_t>> locked = locked_by(pid);
    const std::vector<std::string> names = names_held_by(pid);
    std::vector<std::string> missing;
    for (const std::string& leaf : outputs) {
        if (!claims.empty()) {
            if (!among_locked(locked, lock_of(m, c, claims, leaf))) {
                missing.push_back(leaf + " (the lock file " + lock_of(m, c, claims, leaf).string() + ")");
            }
        } else if (const std::string name = system_name_of(c.runs_as, work + "/" + leaf);
                   std::find(names.begin(), names.end(), name) == names.end()) {
            missing.push_back(leaf + " (the system's name " + name + ")");
        }
    }
    return missing;
}

// The first lock files beside the outputs in the shared folder, as
// `rm -f .gragg*.lock` finds them.
std::vector<std::string> first_lock_files_beside() {
    std::vector<std::string> found;
    for (const fs::directory_entry& e : fs::directory_iterator(work)) {
        const std::string leaf = e.path().filename().string();
        if (leaf.starts_with(".gragg") && leaf.ends_with(".lock")) found.push_back(e.path().string());
    }
    return found;
}
// Removes them (the user, as a clean-up of dot files would); replaces them
// by folders; makes them immutable (root).
int remove_first_lock_files_beside() {
    for (const std::string& lock : first_lock_files_beside()) {
        if (::unlink(lock.c_str()) != 0) return 60;
    }
    return 0;
}
int replace_first_lock_files_beside_by_folders() {
    for (const std::string& lock : first_lock_files_beside()) {
        if (::unlink(lock.c_str()) != 0 || ::mkdir(lock.c_str(), 0755) != 0) return 61;
    }
    return 0;
}
int make_first_lock_files_beside_immutable() {
    for (const std::string& lock : first_lock_files_beside()) {
        if (test_support::set_immutable(lock, true) != 0) return 62;
    }
    return 0;
}

// Does `work` when it goes out of scope.
struct at_end {
    std::function<void()> work;
    ~at_end() { work(); }
};

// Does each of `steps`, in order, while each ends 0.
std::function<int()> in_turn(std::vector<std::function<int()>> steps) {
    return [steps] {
        for (const auto& step : steps) {
            if (const int status = step(); status != 0) return status;
        }
        return 0;
    };
}

class OtherUsersE2E : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (test_support::sanitizer_build) return;
        lone = std::make_unique<private_machine>("other-users-lone");
        if (!test_support::apart_available(lone->dir.path().string()) || lone->network.fd() < 0 ||
            lone->other_network.fd() < 0) {
            return;
        }
        available = true;
        const test_support::program_result r = lone->run(user, "g1.cmf");
        lone_ok = r.exited && r.exit_status == 0 && has(r.out, e2e::run_completed);
        lone_out = r.out;
    }
    static void TearDownTestSuite() { lone.reset(); }
    void SetUp() override {
        if (test_support::sanitizer_build) GTEST_SKIP() << "whole Brantel runs: the release build's";
        // Without namespaces of their own the runs would meet those of other
        // copies of the test, and the machine's.
        SKIP_WITHOUT_OWN_NETWORK(lone->network);
        SKIP_WITHOUT_OWN_NETWORK(lone->other_network);
        if (!available) GTEST_SKIP() << "needs root and mount namespaces, to run processes as other users";
        ASSERT_TRUE(lone_ok) << "the lone run failed:\n" << lone_out;
    }

    static std::unique_ptr<private_machine> lone;
    static bool available;
    static bool lone_ok;
    static std::string lone_out;
};

std::unique_ptr<private_machine> OtherUsersE2E::lone;
bool OtherUsersE2E::available = false;
bool OtherUsersE2E::lone_ok = false;
std::string OtherUsersE2E::lone_out;

TEST_F(OtherUsersE2E, NothingAnotherUserDoesLetsASecondRunWriteOverTheFirstOrStopsTheFirst) {
    const auto users_folder = [](uid_t who) {
        return [who](const private_machine& m) { return m.tmp() / (".brantel_old-claims-" + std::to_string(who)); };
    };
    const auto in_shared = [](const private_machine& m) { return m.shared(); };
    const auto in_runtime = [](const private_machine& m) {
        return m.run() / "user" / std::to_string(user) / ".brantel_old-claims";
    };
    const auto in_home = [](const private_machine& m) { return m.users_home() / ".brantel_old-claims"; };
    const std::string hashed = R"(\.[0-9a-f]{16}\.lock)";
    const std::string first_lock = work + "/.gragg_basedata.har.lock";
    const std::string runtime_claims = "The run claims it with the lock file '/run/user/" + std::to_string(user) +
                                       "/.brantel_old-claims/";
    const auto no_folder = [](const private_machine&) { return fs::path(); };
    const std::string system_claims = "The run claims it with the system's name '@brantel_old-claims-" +
                                      std::to_string(user) + "-";
    // What a run whose claims only runs that share its /tmp or its network
    // namespace meet says of the others.
    const std::string only_here =
        "The claim keeps off only the runs of this user that share this run's /tmp or its network namespace: a run "
        "with a /tmp of its own and in another network namespace (a container, say) that writes the same file at the "
        "same time is not kept from it, and can destroy this run's outputs.";
    const std::string only_this_network =
        "The claim keeps off only the runs of this user in this run's network namespace: a run in another network "
        "namespace (a container, say) that writes the same file at the same time is not kept from it, and can "
        "destroy this run's outputs.";
    // ... only runs that share its /run/user (which a container with a /run
    // of its own does not) or its network namespace.
    const std::string only_this_runtime =
        "The claim keeps off only the runs of this user that share this run's /run/user or its network namespace: a "
        "run with a /run/user of its own and in another network namespace (a container, say) that writes the same "
        "file at the same time is not kept from it, and can destroy this run's outputs.";
    const auto tmp_name_taken = [] { return in_turn({block_lock_files_beside, [] { return take_users_folder_name(user); }}); };
    const auto tmp_name_given_up = [] {
        return in_turn({clear_lock_names_beside, [] { return give_up_users_folder_name(user); }});
    };
    // A case where the first run holds the lock files beside its outputs,
    // and `by` does `meanwhile` to the first of them under it.
    const auto first_lock_files_undone = [&](const char* what, std::function<int()> meanwhile, uid_t by) {
        return case_of_users{.what = what,
                             .before = [] { return 0; },
                             .meanwhile = std::move(meanwhile),
                             .runs_as = user,
                             .claims_in = in_shared,
                             .says = {},
                             .leaf = hashed,
                             .meanwhile_as = by,
                             .first_beside = true};
    };
    const std::vector<case_of_users> cases = {
        {"the other user made the old shared folder of lock files first, and removes and locks what it can",
         [] {
             const int blocked = block_lock_files_beside();
             return blocked != 0 ? blocked : ::mkdir("/tmp/.brantel_old-claims", 0777);
         },
         remove_or_lock_every_lock_file, user, users_folder(user),
         {"The run claims it with the lock file '/tmp/.brantel_old-claims-" + std::to_string(user) + "/",
          "That lock file keeps off the other runs of this user only: a run of another user that writes the same "
          "file at the same time is not kept from it.",
          only_here}},
        // Root's folder under /tmp is taken: its runs claim in root's home
        // folder, and still meet there once the name is free again.
        {"the other user took the name of the user's folder, and gives it up while the first run holds its files",
         [] {
             const int blocked = block_lock_files_beside();
             return blocked != 0 ? blocked : ::mkdir("/tmp/.brantel_old-claims-0", 0777);
         },
         [] { return ::rmdir("/tmp/.brantel_old-claims-0") == 0 ? remove_or_lock_every_lock_file() : 20; }, 0,
         [](const private_machine& m) { return m.home() / ".brantel_old-claims"; },
         {"The run claims it with the lock file '/root/.brantel_old-claims/"}},
        // Where the claim sits, and which lock file the second run can
        // take: a place that was not free for the first run has become free.
        {"the first run claims with the second lock file beside, the first is freed",
         block_first_lock_files_beside, clear_lock_names_beside, user, in_shared,
         {"The run claims it with the lock file '" + work + "/."}, hashed, first_lock},
        {"the other user's lock files stand at the first names beside, and are removed",
         make_others_lock_files_beside, clear_lock_names_beside, user, in_shared,
         {"cannot be claimed with the lock file '" + first_lock + "': another user's file has that name, and only a "
          "lock file of this user's own is trusted."},
         hashed, first_lock},
        {"the first run claims in the folder under /tmp, the lock files beside are freed", block_lock_files_beside,
         clear_lock_names_beside, user, users_folder(user), {only_here}, ".*", first_lock},
        {"root's folder under /tmp holds the other user's files at the lock names: the first run claims there all "
         "the same, with a lock file of its own; all are freed",
         in_turn({block_lock_files_beside, take_lock_names_in_roots_folder}),
         in_turn({clear_lock_names_beside, remove_lock_names_in_roots_folder}), 0,
         [](const private_machine& m) { return m.tmp() / ".brantel_old-claims-0"; },
         {"The run claims it with the lock file '/tmp/.brantel_old-claims-0/run-"}, ".*", first_lock, false, false,
         [](const private_machine& m) {
             const fs::path roots = m.tmp() / ".brantel_old-claims-0";
             fs::create_directory(roots);
             fs::permissions(roots, fs::perms::all | fs::perms::sticky_bit);
         }},
        {"the /tmp name is taken and there is no home folder: the first run claims in the runtime folder; all are "
         "freed",
         tmp_name_taken(), tmp_name_given_up(), user, in_runtime, {runtime_claims, only_this_runtime}, ".*", first_lock, true},
        {"the /tmp name is taken and the home folder is read-only: the first run claims in the runtime folder; all "
         "are freed",
         tmp_name_taken(), tmp_name_given_up(), user, in_runtime, {runtime_claims, only_this_runtime}, ".*", first_lock, true,
         true},
        // No folder can hold a lock file of the user's: the system's name
        // of each claim carries it.
        {"the /tmp name is taken and there is no home folder nor runtime folder: the first run claims with the "
         "system's name; all are freed",
         tmp_name_taken(), tmp_name_given_up(), user, no_folder, {system_claims, only_this_network}, ".*", first_lock},
        {"the /tmp name is taken, the home folder is read-only and there is no runtime folder: the first run claims "
         "with the system's name; all are freed",
         tmp_name_taken(), tmp_name_given_up(), user, no_folder, {system_claims, only_this_network}, ".*", first_lock,
         false, true},
        // The two runs see different places: the second has no
        // XDG_RUNTIME_DIR, a /tmp and a network namespace of its own. They
        // meet in the one place they share.
        {.what = "the /tmp name is taken and the home folder is read-only: the first run claims in the runtime folder "
                 "and with the system's name, the second, elsewhere, is refused in the runtime folder",
         .before = tmp_name_taken(),
         .meanwhile = clear_lock_names_beside,
         .runs_as = user,
         .claims_in = in_runtime,
         .says = {runtime_claims, only_this_runtime},
         .runtime = true,
         .read_only_home = true,
         .second = case_of_users::second_run::elsewhere},
        {.what = "the home folder can be written: the first run claims in the folder under /tmp, the home folder and "
                 "with the system's name, the second, elsewhere, is refused in the home folder",
         .before = block_lock_files_beside,
         .meanwhile = clear_lock_names_beside,
         .runs_as = user,
         .claims_in = in_home,
         .says = {"The run claims it with the lock file '/tmp/.brantel_old-claims-" + std::to_string(user) + "/"},
         .home = true,
         .second = case_of_users::second_run::elsewhere},
        // A run elsewhere would meet no place of the first run's: the
        // first says so.
        {.what = "the /tmp name is taken and there is no home folder nor runtime folder: the first run says that a "
                 "run in another network namespace is not kept off",
         .before = tmp_name_taken(),
         .meanwhile = tmp_name_given_up(),
         .runs_as = user,
         .claims_in = no_folder,
         .says = {system_claims, only_this_network},
         .second = case_of_users::second_run::none},
        // The first run holds the lock files beside its outputs; what becomes
        // of the first of them under it leaves the claims in the other
        // places (the second lock file beside each output first), where the
        // second run of the user meets them.
        first_lock_files_undone("the first run holds the lock files beside its outputs, and the first of them are "
                                "removed (a clean-up of dot files)",
                                remove_first_lock_files_beside, user),
        first_lock_files_undone("the first run holds the lock files beside its outputs, and the first of them are "
                                "replaced by folders",
                                replace_first_lock_files_beside_by_folders, user),
        [&] {
            case_of_users c = first_lock_files_undone("the first run holds the lock files beside its outputs, and the "
                                                      "first of them are made immutable",
                                                      make_first_lock_files_beside_immutable, 0);
            c.after = [](const private_machine& m) {
                for (const fs::directory_entry& e : fs::directory_iterator(m.shared())) {
                    test_support::set_immutable(e.path(), false);
                }
            };
            c.needs_immutable = true;
            return c;
        }(),
    };
    // Whether the rows that make lock files immutable can run here.
    const bool immutable_allowed = test_support::immutable_files_allowed(lone->dir.path());
    // One case; a case that fails stops only itself.
    const auto one = [&](const case_of_users& c) {
            SCOPED_TRACE(c.what);
            if (c.needs_immutable && !immutable_allowed) {
                std::cout << "[ NOT RUN  ] " << c.what << ": the file system of the test's folders has no immutable files\n";
                return;
            }
            private_machine machine("other-users");
            ASSERT_GE(machine.network.fd(), 0) << machine.network.missing();
            ASSERT_GE(machine.other_network.fd(), 0) << machine.other_network.missing();
            // Whatever becomes of the case, root undoes what it says.
            const at_end undo{[&] {
                if (c.after) c.after(machine);
            }};
            if (c.read_only_home) machine.give_read_only_home();
            if (c.home) machine.give_home(fs::perms::owner_all);
            const test_support::scoped_env runtime = c.runtime ? test_support::scoped_env("XDG_RUNTIME_DIR", machine.give_runtime_folder())
                                                               : test_support::scoped_env("XDG_RUNTIME_DIR");
            if (c.prepare) c.prepare(machine);
            ASSERT_EQ(test_support::run_apart(machine.as(other_user), c.before), 0);

            // The first run, stopped once it holds its claims on every
            // output, each by its name, where the case says.
            test_support::running_program first({program, "-cmf", "g1.cmf"}, work, machine.as(c.runs_as));
            const fs::path claims = c.claims_in(machine);
            const std::regex leaf(c.leaf);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
            std::vector<std::string> missing;
            while (!(missing = not_yet_held(first.pid(), machine, c, claims)).empty() && !first.ended() &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            ASSERT_TRUE(missing.empty()) << "the first run never held its claim on " << missing.front() << ":\n"
                                         << first.wait().out;
            first.send(SIGSTOP);

            EXPECT_EQ(test_support::run_apart(machine.as(c.meanwhile_as.value_or(other_user)), c.meanwhile), 0);
            // Nothing stands now at the name of the lock file that the second
            // run comes to first.
            if (!c.offered.empty()) {
                EXPECT_EQ(test_support::run_apart(machine.as(c.runs_as), [&] {
                              struct stat st {};
                              return ::lstat(c.offered.c_str(), &st) != 0 && errno == ENOENT ? 0 : 1;
                          }),
                          0)
                    << c.offered;
            }
            if (c.second != case_of_users::second_run::none) {
                const bool elsewhere = c.second == case_of_users::second_run::elsewhere;
                std::optional<test_support::scoped_env> no_runtime;
                if (elsewhere) no_runtime.emplace("XDG_RUNTIME_DIR");
                test_support::running_program second_run({program, "-cmf", "g2.cmf"}, work,
                                                         elsewhere ? machine.elsewhere(c.runs_as) : machine.as(c.runs_as));
                const test_support::program_result second = second_run.wait(std::chrono::seconds(600));
                ASSERT_TRUE(second.exited) << second.failure << "\n" << second.out;
                EXPECT_EQ(second.exit_status, 1) << second.out;
                EXPECT_TRUE(has(second.out, "(E-File in use by another run)")) << second.out;
                const std::vector<std::string> named = refused_files(second.out);
                ASSERT_EQ(named.size(), 1u) << second.out;
                EXPECT_NE(std::find(outputs.begin(), outputs.end(), named.front()), outputs.end()) << named.front();
            }
            first.send(SIGCONT);
            const test_support::program_result ran = first.wait();

            ASSERT_TRUE(ran.exited) << ran.failure << "\n" << ran.out;
            EXPECT_EQ(ran.exit_status, 0) << ran.out;
            EXPECT_TRUE(has(ran.out, e2e::run_completed)) << ran.out;
            for (const std::string& said : c.says) EXPECT_TRUE(has(e2e::flowed(ran.out), said)) << ran.out;
            for (const char* leaf : {"gragg_basedata.har", "gragg_results.har"}) {
                EXPECT_EQ(machine.digest(leaf), lone->digest(leaf)) << leaf;
            }
            for (const std::string& leaf : outputs) EXPECT_TRUE(fs::exists(machine.shared() / leaf)) << leaf;
            // The lock files that carried the claims are gone; their folder stays.
            if (claims.empty()) return;
            for (const fs::directory_entry& e : fs::directory_iterator(claims)) {
                // The second name of an immutable first lock file is the
                // same file, and cannot be removed either.
                struct stat st {};
                if (c.needs_immutable && ::lstat(e.path().c_str(), &st) == 0 && st.st_nlink == 2) continue;
                EXPECT_FALSE(std::regex_match(e.path().filename().string(), leaf)) << e.path();
            }
    };
    for (const case_of_users& c : cases) one(c);
}

// Where another user has taken the name of the user's folder under /tmp,
// and the user has no home folder, or one that it cannot write in or that is
// full, and has no runtime folder, and another user's process holds the
// system's names of the claims, no lock can be had: the run says so, with
// why for each place it tried, and runs as a lone run does.
struct no_lock_case {
    const char* what;
    bool home;       // the user has a home folder that it cannot write in
    bool full_home;  // ... that is on a file system with no room left
    std::string why;  // what the run says of the places it tried
};

TEST_F(OtherUsersE2E, ARunThatNoLockCanProtectSaysWhyAndRuns) {
    const std::string taken = "/tmp/.brantel_old-claims-" + std::to_string(user);
    const std::string home = "/tmp/home-" + std::to_string(user) + "/.brantel_old-claims";
    const std::vector<no_lock_case> cases = {
        {"another user's folder under /tmp, no home folder", false, false,
         "in the folder '" + taken + "': that folder is another user's; in the folder '~/.brantel_old-claims': this "
         "user has no home folder of its own"},
        {"another user's folder under /tmp, a home folder that the user cannot write in", true, false,
         "in the folder '" + taken + "': that folder is another user's; in the folder '" + home +
             "': its folder cannot be written"},
        {"another user's folder under /tmp, a home folder on a full file system", true, true,
         "in the folder '" + taken + "': that folder is another user's; in the folder '" + home +
             "': the system refused it (No space left on device)"},
    };
    const test_support::scoped_env no_runtime("XDG_RUNTIME_DIR");
    const auto one = [&](const no_lock_case& c) {
            SCOPED_TRACE(c.what);
            private_machine machine("other-users-none");
            if (c.home) machine.give_read_only_home();
            const name_squatter squatter(machine.as(other_user));
            ASSERT_TRUE(squatter.ready());
            test_support::apart how = machine.as(user);
            if (c.full_home) how.full.push_back(fs::path(home).parent_path().string());
            ASSERT_EQ(test_support::run_apart(machine.as(other_user),
                                              in_turn({block_lock_files_beside, [] { return take_users_folder_name(user); }})),
                      0);
            test_support::running_program p({program, "-cmf", "g1.cmf"}, work, how);
            const test_support::program_result r = p.wait(std::chrono::seconds(600));
            ASSERT_TRUE(r.exited) << r.failure << "\n" << r.out;
            EXPECT_EQ(r.exit_status, 0) << r.out;
            EXPECT_FALSE(has(r.out, "in use by another run")) << r.out;
            const std::string text = e2e::flowed(r.out);
            for (const std::string& leaf : outputs) {
                EXPECT_TRUE(has(text, "%% Warning. No lock file can be had for the file \"" + leaf +
                                          "\" that this run writes (beside it: a directory has that name; " + c.why +
                                          "; with the system's name '" + system_name_of(user, work + "/" + leaf) +
                                          "': another user's process holds that name): another run that writes the same file at the same time, a run of this "
                                          "user's own included, is not kept from it, and can destroy this run's outputs."))
                    << leaf << "\n" << r.out;
            }
            EXPECT_TRUE(has(r.out, "(There were 5 general warnings.)")) << r.out;
            for (const char* leaf : {"gragg_basedata.har", "gragg_results.har"}) {
                EXPECT_EQ(machine.digest(leaf), lone->digest(leaf)) << leaf;
            }
    };
    for (const no_lock_case& c : cases) one(c);
}

// Another user's file at the name of an output, in a folder with the sticky
// bit: the shared folder (mode 1777), or a group folder (mode 1775, of the
// user's group) where a colleague's earlier run left its results, which the
// group may write. The run cannot set the file aside: it says whose file it
// is, by the user database's name where it has one, and that the sticky bit
// of its folder lets only the file's owner move or delete it; the file stays
// as it was.
struct sticky_case {
    const char* what;
    bool group_folder;  // else the shared folder
    uid_t owner;
    std::string whose;  // as the run names the owner
};

TEST_F(OtherUsersE2E, AnotherUsersFileAtAnOutputsNameInAStickyFolderIsSaidToBeTheirs) {
    const std::vector<sticky_case> cases = {
        {"the shared folder, the other user's file", false, other_user, "user 'nobody' (uid 65534)"},
        {"a group folder, a colleague's file", true, user + 1, "uid " + std::to_string(user + 1)},
    };
    for (const sticky_case& c : cases) {
        SCOPED_TRACE(c.what);
        private_machine machine("other-users-sticky");
        // The user database that names the other user, and not the colleague.
        machine.give_home(fs::perms::owner_all);
        fs::path folder = machine.shared();
        std::string where = work;
        if (c.group_folder) {
            folder = machine.tmp() / "group";
            where = "/tmp/group";
            fs::create_directory(folder);
            for (const fs::directory_entry& e : fs::directory_iterator(machine.shared())) {
                if (e.is_regular_file()) fs::copy_file(e.path(), folder / e.path().filename());
            }
            ASSERT_EQ(::chown(folder.c_str(), 0, user), 0);
            fs::permissions(folder, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read |
                                        fs::perms::others_exec | fs::perms::sticky_bit);
        }
        const fs::path taken = folder / "gragg_results.har";
        const std::string theirs = "the results of another user's run\n";
        std::ofstream(taken) << theirs;
        ASSERT_EQ(::chown(taken.c_str(), c.owner, c.group_folder ? user : c.owner), 0);
        fs::permissions(taken, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::group_write | fs::perms::others_read |
                                   (c.group_folder ? fs::perms::none : fs::perms::others_write));

        test_support::running_program p({where + "/brantel_old", "-cmf", "g1.cmf"}, where, machine.as(user));
        const test_support::program_result r = p.wait(std::chrono::seconds(600));
        ASSERT_TRUE(r.exited) << r.failure << "\n" << r.out;
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(has(r.out, "   The file of that name could not be set aside beside it: Operation not permitted.\n"
                               "   That file belongs to " + c.whose + ", and the sticky bit of its folder lets only "
                               "the file's owner move or delete it.\n"))
            << r.out;
        std::ifstream in(taken, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), theirs);
    }
}

}  // namespace
}  // namespace other_users_e2e
