// What an output is, seen as a user sees it: the file the run made, and no
// other. A file put at the name after the run wrote it is refused, whatever
// inode number the system gave it; the run never frees an output's name for
// another process to take; two names of one file are one output; a symbolic
// link at an output's name is said to be one; and a hidden copy that no run
// left is the user's file, never taken for an earlier file.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/apart.h"
#include "tests/support/held_processes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace output_identity_e2e_test {
namespace {

namespace fs = std::filesystem;
using e2e::has;

// The program and its auxiliary files, and example files, in the folder.
void copy_program_and(const fs::path& into, const std::vector<std::string>& examples) {
    for (const char* f : {"brantel_old", "brantel_old.axs", "brantel_old.axt"}) fs::copy_file(e2e::built(f), into / f);
    for (const std::string& f : examples) fs::copy_file(e2e::binary_dir() / "examples" / f, into / f);
}

// The program, the shipped data and gragg.cmf in the folder, after a run of
// it (`good`): the arguments of that run.
std::vector<std::string> after_a_good_gragg_run(const fs::path& home, test_support::program_result& good) {
    copy_program_and(home, {"sets.har", "basedata.har", "params.har", "gragg.cmf"});
    std::vector<std::string> args = {(home / "brantel_old").string(), "-cmf", "gragg.cmf"};
    good = test_support::run_program(args, home.string());
    return args;
}

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::uint64_t inode_of(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The hidden copies of earlier files in the folder.
std::vector<std::string> hidden_copies_in(const fs::path& folder) {
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string leaf = entry.path().filename().string();
        if (leaf.front() == '.' && leaf.find("earlier-") != std::string::npos) copies.push_back(leaf);
    }
    return copies;
}

// Whether any file of the folder carries an extended attribute of the user
// namespace.
bool any_user_attribute_in(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::array<char, 1024> names{};
        const ssize_t n = ::llistxattr(entry.path().c_str(), names.data(), names.size());
        for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(std::strlen(names.data() + at)) + 1) {
            if (std::string_view(names.data() + at).starts_with("user.")) return true;
        }
    }
    return false;
}

// A thread that acts on the events of a folder the moment the system gives
// them: `act` is called with the leaf of each event that `mask` selects
// (each file that leaves a name, is closed after writing, ...) and returns
// true once it has done what it is for. Stopped when it goes.
class folder_watcher {
public:
    folder_watcher(const fs::path& folder, std::uint32_t mask, std::function<bool(const std::string&)> act)
        : act_(std::move(act)) {
        fd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ready_ = fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), mask) >= 0 && ::pipe2(stop_, O_CLOEXEC) == 0;
        if (ready_) thread_ = std::thread([this] { watch(); });
    }
    ~folder_watcher() {
        if (thread_.joinable()) {
            const char byte = 0;
            if (::write(stop_[1], &byte, 1) != 1) {
            }
            thread_.join();
        }
        for (const int fd : {fd_, stop_[0], stop_[1]}) {
            if (fd >= 0) ::close(fd);
        }
    }
    folder_watcher(const folder_watcher&) = delete;
    folder_watcher& operator=(const folder_watcher&) = delete;
    bool ready() const { return ready_; }
    bool done() const { return done_; }

private:
    void watch() {
        alignas(inotify_event) std::array<char, 65536> buffer{};
        while (!done_) {
            std::array<pollfd, 2> fds{{{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}}};
            if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
            if (fds[1].revents != 0) return;
            const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
            for (ssize_t at = 0; at < n && !done_;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                if (ev->len > 0 && act_(ev->name)) done_ = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            }
        }
    }
    std::function<bool(const std::string&)> act_;
    int fd_ = -1;
    int stop_[2] = {-1, -1};
    bool ready_ = false;
    std::atomic<bool> done_ = false;
    std::thread thread_;
};

// The results file of every_output.cmf is written, closed, and reopened
// later to add to it. While it is closed it is removed and another file is
// made under its name, which a file system such as ext4 gives the freed
// number at once: the run, which holds no descriptor of its own on a file
// system that keeps birth times (nor could, where the system gives it none
// of its own files: here /proc/<pid>/fd is hidden), tells the new file apart
// by its birth time. Either way the run refuses to write to it, stops as a
// user error, and leaves the new file as it was.
TEST(OutputIdentityE2E, AFileMadeAgainUnderAnOutputsNameIsNeverTakenForIt) {
    struct Case {
        const char* what;
        bool hold_hidden;  // the system shows the run none of its descriptors
    };
    std::vector<std::string> not_made;
    for (const Case c : {Case{"with the run's descriptors", false}, Case{"without them", true}}) {
        SCOPED_TRACE(c.what);
        test_support::temp_dir dir("output-identity-inode");
        const fs::path home = fs::canonical(dir.path());
        if (!test_support::apart_available(home.string())) GTEST_SKIP() << "needs root and mount namespaces";
        copy_program_and(home, {"sets.har", "basedata.har", "params.har", "every_output.cmf"});
        const fs::path output = home / "every_output_results.har";
        const std::string others = bytes_of(home / "params.har");
        const test_support::temp_dir out_dir("output-identity-inode-out");
        const fs::path out_file = fs::canonical(out_dir.path()) / "run.out";

        // Once the run says it writes the UC5/6/7 file (the results file is
        // closed by then), it is held, the results file is replaced, and it
        // goes on.
        test_support::held_processes held;
        std::atomic<pid_t> pid = 0;
        std::uint64_t old_number = 0, new_number = 0;
        const std::string marker = "Writing the UC5/6/7 file";
        std::string seen;
        const folder_watcher watcher(out_file.parent_path(), IN_MODIFY, [&](const std::string& leaf) {
            if (leaf != out_file.filename().string() || pid == 0) return false;
            // What the run has said since the last look.
            std::ifstream in(out_file, std::ios::binary);
            in.seekg(static_cast<std::streamoff>(seen.size()));
            const std::size_t from = seen.size() > marker.size() ? seen.size() - marker.size() : 0;
            seen.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (seen.find(marker, from) == std::string::npos) return false;
            if (!held.hold(pid)) return true;
            old_number = inode_of(output);
            fs::remove(output);
            // Where the number is free, the file system gives it to one of
            // the next files made (others may take the free numbers before
            // it): files are made until one has it, a few thousand at most,
            // and that one takes the output's name.
            std::vector<fs::path> spares;
            for (int k = 0; k < 4000 && new_number != old_number; ++k) {
                spares.push_back(home / ("spare-" + std::to_string(k)));
                std::ofstream(spares.back(), std::ios::binary) << others;
                new_number = inode_of(spares.back());
            }
            fs::rename(spares.back(), output);
            spares.pop_back();
            for (const fs::path& spare : spares) fs::remove(spare);
            held.release_all();
            return true;
        });
        ASSERT_TRUE(watcher.ready());

        const std::string program = (home / "brantel_old").string();
        std::vector<char*> argv;
        const std::vector<std::string> args = {program, "-cmf", "every_output.cmf"};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::atomic<pid_t>* child_pid = &pid;
        int pid_pipe[2];
        ASSERT_EQ(::pipe2(pid_pipe, O_CLOEXEC), 0);
        std::thread reader([&] {
            pid_t got = 0;
            if (::read(pid_pipe[0], &got, sizeof got) == sizeof got) *child_pid = got;
        });
        const int status = test_support::run_apart({{{home.string(), home.string()}}, std::nullopt}, [&] {
            const pid_t self = ::getpid();
            const std::string fds = "/proc/" + std::to_string(self) + "/fd";
            const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (out < 0 || ::chdir(home.c_str()) != 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) return 125;
            if (c.hold_hidden && ::mount("none", fds.c_str(), "tmpfs", 0, "size=4k") != 0) return 125;
            if (::write(pid_pipe[1], &self, sizeof self) != sizeof self) return 125;
            ::execv(argv[0], argv.data());
            return 127;
        });
        ::close(pid_pipe[1]);
        reader.join();
        ::close(pid_pipe[0]);
        const std::string out = bytes_of(out_file);

        ASSERT_NE(old_number, 0u) << out;
        EXPECT_EQ(status, 1) << out;
        EXPECT_TRUE(has(out, "(E-Output file replaced during the run)")) << out;
        EXPECT_FALSE(has(out, "completed without error")) << out;
        EXPECT_TRUE(bytes_of(output) == others) << "the run wrote to the file put in its output's place";
        // Another process on the same file system may take the freed number
        // first and keep it: the new file then has a number of its own, which
        // the run refuses all the same (checked above), but the case of a
        // number given again was not made.
        if (new_number != old_number) not_made.push_back(c.what);
    }
    if (!not_made.empty()) {
        GTEST_SKIP() << "another process took the freed number first, so no file was made again under it ("
                     << not_made.front() << (not_made.size() > 1 ? " and " + not_made.back() : std::string()) << ")";
    }
}

// A good run, then a rerun while another process waits for the output's name
// to be free and makes a file there (or a hard link to another file of the
// user's) the moment it is. The rerun never frees the name: nothing is made
// there but the run's own file, which it writes whole, and the other file is
// untouched.
TEST(OutputIdentityE2E, TheNameOfAnOutputIsNeverFreeForAnotherProcess) {
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a hard link" : "a file");
        test_support::temp_dir dir("output-identity-race");
        const fs::path home = fs::canonical(dir.path());
        test_support::program_result good;
        const std::vector<std::string> args = after_a_good_gragg_run(home, good);
        ASSERT_TRUE(good.exited && good.exit_status == 0) << good.out;
        const std::string results = bytes_of(home / "gragg_results.har");
        dir.write("victim.txt", "another file of the user's\n");

        std::atomic<int> taken = 0;
        const fs::path output = home / "gragg_results.har";
        const folder_watcher watcher(home, IN_DELETE | IN_MOVED_FROM, [&](const std::string& leaf) {
            if (leaf != output.filename().string()) return false;
            std::error_code ec;
            if (link) {
                fs::create_hard_link(home / "victim.txt", output, ec);
            } else {
                const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (fd >= 0) ::close(fd);
                if (fd < 0) ec = std::error_code(errno, std::generic_category());
            }
            if (!ec) ++taken;
            return !ec;
        });
        ASSERT_TRUE(watcher.ready());
        const test_support::program_result again = test_support::run_program(args, home.string());
        ASSERT_TRUE(again.exited) << again.failure;

        EXPECT_EQ(taken, 0) << "the run freed the name of its output";
        EXPECT_EQ(again.exit_status, 0) << again.out;
        // The run's own results, written whole (the file's creation line
        // differs from run to run, not its size).
        EXPECT_EQ(bytes_of(output).size(), results.size());
        EXPECT_EQ(dir.read("victim.txt"), "another file of the user's\n");
        EXPECT_EQ(fs::hard_link_count(output), 1u);
    }
}

// Two names of one file through a link to the folder: johansen.cmf writes its
// two text files of the model's WRITE statements under `t.csv` and
// `sub/t.csv`, with sub -> . . They are one output, which the later one
// replaces, as a run without the record did: the run ends well, puts back
// nothing it made, and leaves no hidden copy.
TEST(OutputIdentityE2E, TwoNamesOfOneFileAreOneOutput) {
    test_support::temp_dir dir("output-identity-two-names");
    const fs::path home = fs::canonical(dir.path());
    copy_program_and(home, {"sets.har", "basedata.har", "params.har", "johansen.cmf"});
    std::string cmf = dir.read("johansen.cmf");
    for (const char* logical : {"file TABLES = johansen_tables.csv ;", "file SETLIST = johansen_markets.txt ;"}) {
        cmf.erase(cmf.find(logical), std::string(logical).size());
    }
    dir.write("johansen.cmf", cmf + "file TABLES = t.csv ;\nfile SETLIST = sub/t.csv ;\n");
    fs::create_directory_symlink(".", home / "sub");
    const test_support::program_result r =
        test_support::run_program({(home / "brantel_old").string(), "-cmf", "johansen.cmf"}, home.string());
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 0) << r.out;
    EXPECT_FALSE(has(r.out, "Put back")) << r.out;
    EXPECT_FALSE(has(r.out, "replaced while the run wrote it")) << r.out;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(home / "t.csv")));
    EXPECT_TRUE(hidden_copies_in(home).empty());
    EXPECT_FALSE(any_user_attribute_in(home)) << "a good run's outputs carry the proof of how it made them";
}

// The quota model's updated data under `sub/../upd.har`, with sub a link to
// another folder's subfolder: the system takes the ".." after the link, so
// the file is the other folder's upd.har. A stop puts that file back as it
// was, names it by where it is, and leaves no hidden copy in either folder.
TEST(OutputIdentityE2E, AStopNamesAndPutsBackTheFileANameClimbingThroughALinkStandsFor) {
    test_support::temp_dir dir("output-identity-climb");
    const fs::path root = fs::canonical(dir.path());
    const fs::path work = root / "w", real = root / "real";
    fs::create_directories(work);
    fs::create_directories(real / "d");
    for (const char* f : {"quota", "quota.axs", "quota.axt"}) {
        fs::copy_file(e2e::binary_dir() / "models" / "quota" / f, work / f);
    }
    fs::copy_file(e2e::binary_dir() / "examples" / "quotadata.har", work / "quotadata.har");
    const std::string earlier = bytes_of(work / "quotadata.har") + "earlier";
    std::ofstream(real / "upd.har", std::ios::binary) << earlier;
    std::string cmf = bytes_of(e2e::binary_dir() / "examples" / "quota.cmf");
    const std::string updated = "updated file QUOTADATA = quota_updated.har ;";
    ASSERT_NE(cmf.find(updated), std::string::npos);
    cmf.replace(cmf.find(updated), updated.size(), "updated file QUOTADATA = sub/../upd.har ;");
    std::ofstream(work / "q.cmf") << cmf << "shock p_Q = 1 ;\n";
    fs::create_directory_symlink("../real/d", work / "sub");

    const test_support::program_result r =
        test_support::run_program({(work / "quota").string(), "-cmf", "q.cmf"}, work.string());
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(has(r.out, "(E-Shocked variable is not exogenous)")) << r.out;
    EXPECT_TRUE(bytes_of(real / "upd.har") == earlier);
    EXPECT_FALSE(fs::exists(work / "upd.har"));
    EXPECT_FALSE(has(r.out, "'" + (work / "upd.har").string() + "'")) << r.out;
    // The run's own unfinished file is deleted under the name of the file
    // it was, as every other line names it.
    EXPECT_TRUE(has(r.out, " [Deleted '" + (real / "upd.har").string() + "': the run stopped before it was complete.]"))
        << r.out;
    EXPECT_FALSE(has(r.out, "sub/../upd.har'")) << r.out;
    EXPECT_TRUE(hidden_copies_in(work).empty());
    EXPECT_TRUE(hidden_copies_in(real).empty());
}

// An output whose name is a symbolic link to a file the user shares: the run
// puts a regular file of its own in the link's place, says that the name was
// a link and where it led, and leaves the shared file as it was.
TEST(OutputIdentityE2E, AnOutputNamedByASymbolicLinkIsSaidToBeOne) {
    test_support::temp_dir dir("output-identity-link");
    const fs::path home = fs::canonical(dir.path());
    copy_program_and(home, {"sets.har", "basedata.har", "params.har", "johansen.cmf"});
    fs::create_directory(home / "shared");
    const fs::path shared = home / "shared" / "prices.gms";
    std::ofstream(shared) << "the results others read\n";
    fs::create_symlink(shared, home / "johansen_prices.gms");
    const test_support::program_result r =
        test_support::run_program({(home / "brantel_old").string(), "-cmf", "johansen.cmf"}, home.string());
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(has(e2e::flowed(r.out), " [The name '" + (home / "johansen_prices.gms").string() +
                                             "' was a symbolic link to '" + shared.string() + "'"))
        << r.out;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(home / "johansen_prices.gms")));
    EXPECT_EQ(bytes_of(shared), "the results others read\n");
}

// A hidden copy under the name a run gives an output's earlier file, that no
// run left: an older copy of the user's, or a hard link to another file.
// Beside a good file of a good run, a stopped run puts back that good file,
// byte for byte, leaves the copy as it is, and takes it for nothing.
TEST(OutputIdentityE2E, APlantedHiddenCopyIsTheUsersAndTheGoodFileSurvivesAStop) {
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a hard link" : "an older copy");
        test_support::temp_dir dir("output-identity-planted");
        const fs::path home = fs::canonical(dir.path());
        test_support::program_result good;
        const std::vector<std::string> args = after_a_good_gragg_run(home, good);
        ASSERT_TRUE(good.exited && good.exit_status == 0) << good.out;
        EXPECT_FALSE(any_user_attribute_in(home)) << "a good run's outputs carry the proof of how it made them";
        const std::string results = bytes_of(home / "gragg_results.har");
        const fs::path planted = home / ".gragg_results.har.earlier-AAAAAA";
        dir.write("other.txt", "another file\n");
        if (link) {
            fs::create_hard_link(home / "other.txt", planted);
        } else {
            std::ofstream(planted) << "an older copy\n";
        }
        const std::string planted_bytes = bytes_of(planted);

        dir.write("gragg.cmf", dir.read("gragg.cmf") + "shock p_PCROP = 1 ;\n");
        const test_support::program_result stopped = test_support::run_program(args, home.string());
        ASSERT_TRUE(stopped.exited) << stopped.failure;
        EXPECT_EQ(stopped.exit_status, 1) << stopped.out;
        EXPECT_TRUE(bytes_of(home / "gragg_results.har") == results);
        EXPECT_EQ(bytes_of(planted), planted_bytes);
        EXPECT_EQ(dir.read("other.txt"), "another file\n");
        EXPECT_FALSE(has(stopped.out, "[Found '")) << stopped.out;
        EXPECT_EQ(hidden_copies_in(home), std::vector<std::string>{planted.filename().string()});
    }
}

}  // namespace
}  // namespace output_identity_e2e_test
