// File-name rules: default suffixes, suffix surgery, full path names,
// temporary names, the Command file's root and "<cmf>" replacement.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "base/termination.h"
#include "files/file_names.h"
#include "files/openers.h"
#include "tests/support/holding_child.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

template <class F>
std::string stop_message(F&& call) {
    try {
        call();
    } catch (const base::RunEnd& end) {
        return end.message;
    }
    return "";
}

TEST(DefaultSuffix, TableOfCodewords) {
    struct Case { const char* code; const char* suffix; };
    const Case cases[] = {
        {"sln", ".sl4"}, {"sln   ", ".sl4"}, {"eq", ".eq4"}, {"hoxbel_print", ".pi5"}, {"smd", ".d4t"},
        {"rec", ".fhr"}, {"inr", ".fh0"}, {"cnw", ".fh3"}, {"cmw", ".fhm"}, {"jwt", ".jwt"},
        {"exs", ".exs"}, {"dwk", ".dwk"}, {"iwk", ".iwk"}, {"inx", ".inx"},
    };
    for (const Case& c : cases) {
        std::string errmes, suffix;
        int lsuf = 0;
        files::zvsuf(c.code, suffix, lsuf, errmes);
        EXPECT_EQ(suffix, c.suffix) << c.code;
        EXPECT_EQ(lsuf, 4);
    }
    std::string errmes, suffix;
    int lsuf = 0;
    EXPECT_EQ(stop_message([&] { files::zvsuf("SLN", suffix, lsuf, errmes); }), "E-Unknown codeword: SLN");
}

TEST(SuffixSurgery, SuffixOfAName) {
    std::string errmes, suffix;
    int len = 0;
    files::zvflsf("/run.old/base", suffix, len, errmes);
    EXPECT_EQ(suffix, ".old/base");
    EXPECT_EQ(len, 9);
    files::zvflsf("base", suffix, len, errmes);
    EXPECT_EQ(suffix, "");
    EXPECT_EQ(len, 1);
}

TEST(SuffixSurgery, RemovingASuffix) {
    struct Case { const char* name; const char* suffix; const char* result; };
    const Case cases[] = {
        {"model.CMF", ".cmf", "model"},
        {"\"model.CMF\"", ".cmf", "model"},
        {".cmf", ".cmf", ".cmf"},
        {"model.har", ".cmf", "model.har"},
        {"x", ".cmf", "x"},
    };
    for (const Case& c : cases) {
        std::string errmes, name = c.name;
        files::zvomsf(name, c.suffix, errmes);
        EXPECT_EQ(name, c.result) << c.name;
    }
}

TEST(SuffixSurgery, ChangingASuffix) {
    std::string errmes, result;
    files::zvchsf("base.har", ".har", ".upd", result, errmes);
    EXPECT_EQ(result, "base.upd");
    EXPECT_EQ(stop_message([&] { files::zvchsf("base.HAR", ".har", ".upd", result, errmes); }),
              "E-OrigFileName does not end with OrigFileSuffix");
    EXPECT_EQ(stop_message([&] { files::zvchsf("ar", ".har", ".upd", result, errmes); }),
              "E-OrigFileName does not end with OrigFileSuffix");
}

TEST(ShortName, PartAfterTheLastSeparator) {
    std::string errmes, name;
    files::zvshfn("/a/b/sim.sl4", name, errmes);
    EXPECT_EQ(name, "sim.sl4");
    files::zvshfn("sim.sl4", name, errmes);
    EXPECT_EQ(name, "sim.sl4");
    files::zvshfn("a\\b", name, errmes);  // a backslash is an ordinary character here
    EXPECT_EQ(name, "a\\b");
}

TEST(FullPathName, TableOfJoins) {
    struct Case { const char* dir; const char* rel; const char* full; };
    const Case cases[] = {
        {"/a/b", "x.har", "/a/b/x.har"},
        {"/a/b/", "x.har", "/a/b/x.har"},
        {"/a/b", "../c/x.har", "/a/c/x.har"},
        {"/a/b", "./x.har", "/a/b/x.har"},
        {"/a/b", "/y/x.har", "/y/x.har"},
        {"/a/b", "sub/x.har", "/a/b/sub/x.har"},
        {"/a/b", "../../x.har", "/x.har"},
        {"/", "x.har", "/x.har"},
        {"", "x.har", "x.har"},
        {"/a/b  ", "x.har   ", "/a/b/x.har"},
    };
    for (const Case& c : cases) {
        std::string errmes, full;
        files::zvflpn(c.dir, c.rel, full, errmes);
        EXPECT_EQ(full, c.full) << c.dir << " + " << c.rel;
        files::zvflfn(c.dir, c.rel, full, errmes);
        EXPECT_EQ(full, c.full) << c.dir << " + " << c.rel;
    }
}

TEST(FullPathName, IllegalCombinationsStop) {
    std::string errmes, full;
    EXPECT_EQ(stop_message([&] { files::zvflpn("a", "../x", full, errmes); }), "E-Expect / in DirectoryName here");
    EXPECT_EQ(stop_message([&] { files::zvflpn("/a", ".x", full, errmes); }),
              "E-Unexpected RelativeName starting with .");
}

TEST(FullPathName, LengthLimitIs512) {
    const std::string dir = "/" + std::string(400, 'd');
    std::string errmes, full;
    const std::string fits(512 - dir.size() - 1, 'f');
    files::zvflpn(dir, fits, full, errmes);
    EXPECT_EQ(full.size(), 512u);
    const std::string too_long = fits + "g";
    EXPECT_EQ(stop_message([&] { files::zvflpn(dir, too_long, full, errmes); }), "E-Output name too long");
    EXPECT_EQ(full, "");
    EXPECT_EQ(stop_message([&] { files::zvflpn(dir, std::string(200, 's') + "/x", full, errmes); }),
              "E-Output name too long");
}

TEST(SignificantLength, AtLeastOne) {
    std::string errmes;
    EXPECT_EQ(files::nlfnam("abc  ", 512, errmes), 3);
    EXPECT_EQ(files::nlfnam("    ", 512, errmes), 1);
    EXPECT_EQ(files::nlfnam("", 512, errmes), 1);
}

class TemporaryNames : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override { fs::current_path(old_dir_); }
    test_support::temp_dir work_{"units_tmpn"};
    fs::path old_dir_, dir_ = work_.path();
};

TEST_F(TemporaryNames, SkipTakenNamesAndReserveTheFreeOne) {
    std::ofstream("zvxx1.e2k") << "x";
    std::ofstream("zvxx2.e2k") << "x";
    std::string errmes, name;
    files::zvtmpn(".e2k", name, errmes);
    EXPECT_EQ(name, "zvxx3.e2k");
    EXPECT_TRUE(fs::exists("zvxx3.e2k"));  // created at once: no later call gets it
    files::zvtmpn(".e2k", name, errmes);
    EXPECT_EQ(name, "zvxx4.e2k");
    files::zvtmn2(".e2k", "ZVXX5.E2K", name, errmes);
    EXPECT_EQ(name, "zvxx6.e2k");
}

TEST_F(TemporaryNames, TwoDigitNamesThenTheLastResort) {
    for (int k = 1; k <= 9; ++k) {
        std::ofstream("zvxx" + std::to_string(k) + ".t");
    }
    std::string errmes, name;
    files::zvtmpn(".t", name, errmes);
    EXPECT_EQ(name, "zvx10.t");
    for (int k = 11; k <= 99; ++k) {
        std::ofstream("zvx" + std::to_string(k) + ".t");
    }
    files::zvtmpn(".t", name, errmes);
    EXPECT_EQ(name, "zvxxx.t");
    // Now every name is taken: the last resort is not handed out again.
    EXPECT_EQ(stop_message([&] { files::zvtmpn(".t", name, errmes); }), "E-No free temporary file name");
}

const std::string kept_log = "\n This Zelvaro log file was created at 10:00:00 on 30-DEC-2026 by the program\n";

// Every name for a temporary LOG file, in the current folder, taken by a LOG
// that an ended run kept, zvxx1.log the oldest and the last resort the newest.
void keep_a_log_at_every_name() {
    const auto oldest = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (int k = 1; k <= 100; ++k) {
        const std::string digits = std::to_string(k);
        const std::string name =
            k == 100 ? "zvxxx.log" : std::string("zvxxx").substr(0, 5 - digits.size()) + digits + ".log";
        std::ofstream(name, std::ios::binary) << kept_log;
        fs::last_write_time(name, oldest + std::chrono::seconds(k));
    }
}

// Every name for a temporary LOG file taken by a LOG that an ended run kept
// (the oldest first, the last resort the newest): the oldest that is proved
// a temporary LOG of this user's own, with no other name, and that no run
// holds, is taken over and made empty for this run. What stands at the
// oldest name decides whether that one or the next is taken.
TEST_F(TemporaryNames, EveryNameOfALogTakenTheOldestKeptLogIsTakenOver) {
    struct Case {
        const char* what;
        std::function<void()> make_oldest;  // what then stands at zvxx1.log
        const char* taken;
        bool needs_root = false;
    };
    const auto write_kept = [&](const std::string& name) { std::ofstream(name, std::ios::binary) << kept_log; };
    const std::vector<Case> cases = {
        {"a kept temporary LOG", [] {}, "zvxx1.log"},
        {"a file of the user's own", [] { std::ofstream("zvxx1.log", std::ios::trunc) << "notes\n"; }, "zvxx2.log"},
        {"a symbolic link to a kept temporary LOG",
         [&] {
             write_kept("elsewhere.log");
             fs::remove("zvxx1.log");
             fs::create_symlink("elsewhere.log", "zvxx1.log");
         },
         "zvxx2.log"},
        {"a kept temporary LOG with a second name", [] { fs::create_hard_link("zvxx1.log", "second.log"); },
         "zvxx2.log"},
        {"another user's kept temporary LOG", [] { ASSERT_EQ(::chown("zvxx1.log", 65534, 65534), 0); }, "zvxx2.log",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && ::geteuid() != 0) continue;
        const test_support::temp_dir folder("units_tmpn_logs");
        fs::current_path(folder.path());
        keep_a_log_at_every_name();
        c.make_oldest();
        std::string errmes, name;
        files::zvtmn2(".log", " ", name, errmes);
        EXPECT_EQ(name, c.taken);
        EXPECT_EQ(fs::file_size(c.taken), 0U);
        files::release_claims();
        fs::current_path(dir_);
    }
}

// The oldest temporary LOG held open by another process, as a live run of a
// program that claims no names holds the LOG it writes: it is left as it is,
// and the next oldest is taken over; once that process has closed it, it is
// taken over in its turn.
TEST_F(TemporaryNames, EveryNameOfALogTakenALogThatAProcessHoldsOpenIsNotTakenOver) {
    keep_a_log_at_every_name();
    const std::string live = kept_log + " and goes on being written by a live run\n";
    std::ofstream("zvxx1.log", std::ios::binary | std::ios::trunc) << live;
    fs::last_write_time("zvxx1.log", fs::file_time_type::clock::now() - std::chrono::hours(3));
    test_support::holding_child writer("zvxx1.log", O_WRONLY | O_APPEND);
    ASSERT_TRUE(writer.opened());
    std::string errmes, name;
    files::zvtmn2(".log", " ", name, errmes);
    EXPECT_EQ(name, "zvxx2.log");
    EXPECT_EQ(fs::file_size("zvxx2.log"), 0U);
    {
        std::ifstream in("zvxx1.log", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), live);
    }
    files::release_claims();

    writer.close_file();
    files::zvtmn2(".log", " ", name, errmes);
    EXPECT_EQ(name, "zvxx1.log");
    EXPECT_EQ(fs::file_size("zvxx1.log"), 0U);
    files::release_claims();
}

TEST(CommandFileRoot, TableOfNames) {
    struct Case { const char* cmf; bool ok; const char* root; int len; };
    const Case cases[] = {
        {"sim.CMF", true, "sim", 3},
        {"sim.cmf  ", true, "sim", 3},
        {"runs/base.old.cmf", true, "runs/base.old", 13},
        {"sim.txt", false, "", 0},
        {".cmf", false, "", 0},
        {"", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string errmes, root = "junk";
        bool ok = !c.ok;
        int len = -1;
        files::kycmrt2(c.cmf, ok, root, len, errmes);
        EXPECT_EQ(ok, c.ok) << c.cmf;
        EXPECT_EQ(root, c.root) << c.cmf;
        EXPECT_EQ(len, c.len) << c.cmf;
        base::zvbas1_variables.reset();
        base::zvbas1_variables.cmdfil = c.cmf;
        files::kycmrt(ok, root, len, errmes);
        EXPECT_EQ(root, c.root) << c.cmf;
    }
    base::zvbas1_variables.reset();
}

TEST(CommandFileRoot, CmfReplacement) {
    base::zvbas1_variables.reset();
    base::zvbas1_variables.cmdfil = "sim.cmf";
    std::string errmes;
    std::string name = "<cmf>-out.har";
    files::kyecmf(name, errmes);
    EXPECT_EQ(name, "sim-out.har");
    name = "\"<CMF>-a-<cmf>.har\"";
    files::kyecmf(name, errmes);
    EXPECT_EQ(name, "sim-a-sim.har");
    base::zvbas1_variables.cmdfil = "sim.txt";
    name = "\"plain.har\"";
    files::kyecmf(name, errmes);
    EXPECT_EQ(name, "plain.har");
    name = "<cmf>-out.har";
    EXPECT_EQ(stop_message([&] { files::kyecmf(name, errmes); }), "E-<cmf> replacement not allowed here");
    base::zvbas1_variables.reset();
}

}  // namespace
