// The file that a new file of the run replaces: set aside, not deleted, when
// the new file is opened; gone when the run ends; back, as it was, when the
// run stops and its own file of that name is gone. A file that the run made
// itself is never set aside, and a symbolic link is set aside itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/earlier_files.h"
#include "files/file_names.h"
#include "file_layer_fixture.h"

namespace files_test {
namespace {

class EarlierFiles : public FileLayer {
protected:
    // The hidden files in the current folder that hold earlier files.
    static std::vector<std::string> set_aside() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(".")) {
            const std::string leaf = e.path().filename().string();
            if (leaf.find(".earlier-") != std::string::npos) names.push_back(leaf);
        }
        return names;
    }
    // Opens a new text file and writes one line to it; the unit.
    int open_new(const std::string& name, const std::string& line) {
        const int unit = take_unit();
        bool openok = false;
        std::string errmes;
        output_of([&] { files::opflpn(unit, name, "new", "formatted", openok, errmes); });
        EXPECT_TRUE(openok) << name;
        files::write_line(unit, line);
        return unit;
    }
    static void close(int unit, const char* how) {
        std::string errmes;
        files::clseq(unit, how, errmes);
    }
};

TEST_F(EarlierFiles, TheRunsEndDropsTheEarlierFileOrPutsItBackAfterAStop) {
    struct Case {
        const char* what;
        const char* close;  // how the run closes its own file
        bool stopped;
        const char* left;   // what the name holds at the end, "" for no file
    };
    const std::vector<Case> cases = {
        {"complete run", "keep", false, "new\n"},
        {"run that deletes its own file", "delete", false, ""},
        {"stop that keeps the run's file", "keep", true, "new\n"},
        {"stop that deletes the run's file", "delete", true, "earlier\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files::reset_earlier_files();
        write_file("out.txt", "earlier\n");
        const int unit = open_new("out.txt", "new");
        // While the run writes, the earlier file waits beside the new one.
        const std::vector<std::string> aside = set_aside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(aside[0].rfind(".out.txt.earlier-", 0), 0u) << aside[0];
        EXPECT_EQ(read_file(aside[0]), "earlier\n");
        close(unit, c.close);
        const std::string out = output_of([&] { files::settle_earlier_files(c.stopped); });
        EXPECT_EQ(fs::exists("out.txt"), std::string(c.left) != "");
        if (fs::exists("out.txt")) {
            EXPECT_EQ(read_file("out.txt"), c.left);
        }
        EXPECT_EQ(out.find("[Put back '" + (fs::current_path() / "out.txt").string() +
                           "' as it was before this run: the run did not complete its own file of that name.]") !=
                      std::string::npos,
                  std::string(c.left) == "earlier\n")
            << out;
        EXPECT_TRUE(set_aside().empty());
        fs::remove("out.txt");
    }
}

// A file of the run's own (a temporary name it made, a file it opened new
// before) is replaced without being set aside: a stop brings nothing back.
TEST_F(EarlierFiles, AFileTheRunMadeIsNeverPutBack) {
    std::string temporary;
    std::string errmes;
    files::zvtmpn(".log", temporary, errmes);
    ASSERT_TRUE(fs::exists(temporary));
    close(open_new(temporary, "log"), "delete");
    close(open_new("twice.txt", "first"), "keep");
    const int again = open_new("twice.txt", "second");
    EXPECT_TRUE(set_aside().empty());
    close(again, "delete");
    const std::string out = output_of([] { files::settle_earlier_files(true); });
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_FALSE(fs::exists("twice.txt"));
    EXPECT_EQ(out.find("Put back"), std::string::npos) << out;
}

// The link itself is moved aside and back; what it leads to is never written.
TEST_F(EarlierFiles, ASymbolicLinkIsSetAsideAndPutBackItself) {
    write_file("target.txt", "the target\n");
    fs::create_symlink("target.txt", "link.txt");
    close(open_new("link.txt", "new"), "delete");
    EXPECT_EQ(read_file("target.txt"), "the target\n");
    output_of([] { files::settle_earlier_files(true); });
    ASSERT_TRUE(fs::is_symlink("link.txt"));
    EXPECT_EQ(fs::read_symlink("link.txt"), "target.txt");
    EXPECT_EQ(read_file("target.txt"), "the target\n");
    EXPECT_TRUE(set_aside().empty());
}

}  // namespace
}  // namespace files_test
