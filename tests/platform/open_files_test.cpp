// Whether a process has a file open: by the write lease, and by the
// descriptors that /proc shows where a file system grants no lease. A file
// held open by another process, or by another descriptor of this one, is
// open; one that every holder has closed is not.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/open_files.h"
#include "tests/support/holding_child.h"
#include "tests/support/temp_dir.h"

namespace open_files_test {
namespace {

namespace fs = std::filesystem;
using platform::open_answer;

// Both answers for the file at `name`: the lease's and the descriptors'.
std::pair<open_answer, open_answer> answers(const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) return {open_answer::unknown, open_answer::unknown};
    return {platform::file_open_by_a_process(name), platform::file_open_in_users_processes(st.st_dev, st.st_ino)};
}

TEST(OpenFiles, AFileIsOpenWhileAnyDescriptorHoldsIt) {
    const test_support::temp_dir dir("open-files");
    const std::string name = (dir.path() / "zvxx1.log").string();
    std::ofstream(name) << "a LOG\n";
    struct Case {
        const char* what;
        std::function<std::shared_ptr<void>()> hold;  // held for the case
        open_answer expected;
    };
    const std::vector<Case> cases = {
        {"nobody has it open", [] { return std::shared_ptr<void>(); }, open_answer::no},
        {"another process has it open for writing",
         [&] { return std::make_shared<test_support::holding_child>(name, O_WRONLY | O_APPEND); }, open_answer::yes},
        {"another process has it open for reading",
         [&] { return std::make_shared<test_support::holding_child>(name, O_RDONLY); }, open_answer::yes},
        {"this process has it open",
         [&] {
             const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
             return std::shared_ptr<void>(new int(fd), [](void* p) {
                 ::close(*static_cast<int*>(p));
                 delete static_cast<int*>(p);
             });
         },
         open_answer::yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            const std::shared_ptr<void> held = c.hold();
            const auto [lease, descriptors] = answers(name);
            EXPECT_EQ(lease, c.expected);
            EXPECT_EQ(descriptors, c.expected);
        }
        // Once every holder has closed it, nobody has it open.
        const auto [lease, descriptors] = answers(name);
        EXPECT_EQ(lease, open_answer::no);
        EXPECT_EQ(descriptors, open_answer::no);
    }
}

// A file that another name leads to is still the one file: a second name
// (a hard link) that a process holds open keeps the first name's file open.
TEST(OpenFiles, AFileHeldOpenUnderAnotherNameIsOpen) {
    const test_support::temp_dir dir("open-files-link");
    const std::string name = (dir.path() / "a.log").string(), other = (dir.path() / "b.log").string();
    std::ofstream(name) << "a LOG\n";
    fs::create_hard_link(name, other);
    test_support::holding_child child(other);
    ASSERT_TRUE(child.opened());
    EXPECT_EQ(answers(name), std::make_pair(open_answer::yes, open_answer::yes));
    child.close_file();
    EXPECT_EQ(answers(name), std::make_pair(open_answer::no, open_answer::no));
}

TEST(OpenFiles, NoFileAtTheNameTellsNothing) {
    const test_support::temp_dir dir("open-files-none");
    EXPECT_EQ(platform::file_open_by_a_process((dir.path() / "missing.log").string()), open_answer::unknown);
    fs::create_symlink(dir.path() / "missing.log", dir.path() / "link.log");
    EXPECT_EQ(platform::file_open_by_a_process((dir.path() / "link.log").string()), open_answer::unknown);
}

}  // namespace
}  // namespace open_files_test
