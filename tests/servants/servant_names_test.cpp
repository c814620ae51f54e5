// Servants' work directories and file names on both sides, and the signal
// files that master and servant pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/termination.h"
#include "multistep/mslave.h"
#include "multistep/servant_signals.h"
#include "tests/servants/servant_unit_fixture.h"
#include "tests/servants/unremovable_directory.h"

namespace {

namespace fs = std::filesystem;
using multistep::mslave;

// The full name of a leaf of one work directory.
struct mslave_names_row_check {
    std::string dir;
    // The path operator puts a separator in only where one is needed, so the result matches names
    // built the same way from a directory with no trailing slash.
    std::string in_dir(const std::string& leaf) const { return (fs::path(dir) / leaf).string(); }
};

// The tests work on the one global mslave, which holds the master's arrays, indexed by calculation
// number, and the servant's own thisslave names side by side. One process can therefore play both
// sides and compare them.
class ServantNames : public servant_unit::ServantUnitTest {
protected:
    // Names the work directories of the calculations given to servants.
    void name_for(const std::vector<int>& given, const std::string& solution = "sim.sl4") {
        // Sets flags but clears none, so a second call in the same test adds to the calculations
        // already given. The number k is itself the index, and slot 0 stands for no calculation.
        mslave.ismaster = true;
        for (int k : given) mslave.dokmstslbyslave[static_cast<std::size_t>(k)] = true;
        std::string errmes;
        // errmes is not looked at afterwards: a failure here ends the program, so tests that
        // expect one call name_for inside run() and examine the end it returns.
        multistep::masterslavefilenames("ky", solution, errmes);
    }
    // Returns a copy, so a test can hold on to an earlier directory name while a later naming
    // changes the array.
    static std::string dir(int k) { return mslave.slaveworkdir[static_cast<std::size_t>(k)]; }
    // The servant side of calculation k, as a servant started in its work
    // directory sees it.
    static void become_servant(int k) {
        // A separate copy of the name, so the argument does not alias the global that the start-up
        // call fills in.
        const std::string workdir = dir(k);
        std::string errmes;
        multistep::servant_start_up_names(k, workdir, errmes);
        // name_for set this flag. The master's arrays are left as they are, which lets a test read
        // slavestopfile[k] and thisslave_slavestopfile together.
        mslave.ismaster = false;
    }
};

TEST(ServantNamesStem, SolutionShortNameLessSuffixWithUnsafeCharactersReplaced) {
    struct stem_case {
        std::string solution;
        std::string stem;
    };
    // The path is dropped, trailing blanks are trimmed, four characters are cut, and then unsafe
    // ones become @. The trim has to come before the cut: "trailing.sl4" with three blanks would
    // otherwise give "trailing.sl". Names of four characters or fewer leave nothing. Dot, hyphen
    // and underscore are kept, as "run.v2-a_b" shows.
    const std::vector<stem_case> cases = {
        {"a b.sl4", "a@b"},
        {"results/sim1.sl4", "sim1"},
        {"/abs/dir.x/run.v2-a_b.sl4", "run.v2-a_b"},
        {"ab", ""},
        {"abcd", ""},
        {"x.sl4", "x"},
        // The suffix is not checked: the last four characters go.
        {"simulation", "simula"},
        {"dir/we;rd$(x).sl4", "we@rd@@x@"},
        {"q\"uo'te`.sl4", "q@uo@te@"},
        {"tab\there*?.sl4", "tab@here@@"},
        {"trailing.sl4   ", "trailing"},
    };
    for (const stem_case& c : cases) {
        std::string errmes;
        EXPECT_EQ(multistep::servant_work_directory_stem(c.solution, errmes), c.stem) << c.solution;
    }
}

TEST_F(ServantNames, FreshUniqueDirectoriesInTheTemporaryDirectoryForTheGivenCalculations) {
    // Calculation 1 is not given to a servant, so its directory and log names must stay empty. The
    // "out/" part of the Solution name must not influence where the directories go.
    name_for({2, 3}, "out/a b.sl4");
    EXPECT_TRUE(dir(1).empty());
    EXPECT_TRUE(mslave.slavelogfile[1].empty());
    for (int k : {2, 3}) {
        SCOPED_TRACE(k);
        const fs::path d(dir(k));
        EXPECT_EQ(d.parent_path(), temp_.path());
        const std::string leaf = d.filename().string();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(leaf.rfind("a@b-ms" + std::to_string(k) + "-", 0), 0U) << leaf;
        // The part after the last hyphen is six characters that differ from run to run, so only
        // the length is compared. For stem "a@b" that is 3 + 5 + 6 = 14 characters, which holds
        // for one-digit calculation numbers.
        EXPECT_EQ(leaf.size(), std::string("a@b-ms2-XXXXXX").size());
        EXPECT_TRUE(fs::is_directory(d));
        EXPECT_TRUE(fs::is_empty(d));
    }
    EXPECT_NE(dir(2), dir(3));
    // Named again (another run of the same Solution file): other directories.
    const std::string first = dir(2);
    name_for({2, 3}, "out/a b.sl4");
    EXPECT_NE(dir(2), first);
    // Naming again leaves the earlier directory in place; removal is a separate call,
    // masterdeleteslaveworkfiles.
    EXPECT_TRUE(fs::is_directory(first));
}

TEST_F(ServantNames, EveryNameOfBothSidesIsInTheWorkDirectory) {
    name_for({3});
    become_servant(3);
    const std::size_t k = 3;
    const mslave_names_row_check check{dir(3)};
    struct name_row {
        std::string master;
        std::string servant;
        std::string leaf;
    };
    const multistep::mslave_module& m = mslave;
    // Each row pairs the master's name with the servant's for one file; the two must agree
    // exactly, since the files are how the sides find each other's signals. The last row has no
    // master array behind it, so the servant's name stands in both columns and only its place in
    // the directory is tested.
    const std::vector<name_row> rows = {
        {m.slavecmffile[k], m.thisslavecmffile, "servant-cmf.cmf"},
        {m.slavejobinfofile[k], m.thisslavejobinfofile, "servant-job.ms0"},
        {m.slavesetinfofile[k], m.thisslavesetinfofile, "servant-set.ms0"},
        {m.slaveslcinfofile[k], m.thisslaveslcinfofile, "servant-slc.ms0"},
        {m.slaveoutputfile[k], m.thisslaveoutputfile, "servant-output"},
        {m.slavesolutionfile[k], m.thisslavesolutionfile, "servant-solution.sl4"},
        {m.slavelogfile[k], m.thisslavelogfile, "servant-log.ms0"},
        {m.slaverunningfile[k], m.thisslaverunningfile, "servant-running.ms0"},
        {m.slavefinishedfile[k], m.thisslavefinishedfile, "servant-finished.ms0"},
        {m.slavestopfile[k], m.thisslave_slavestopfile, "servant-stop"},
        {m.masterstopfile[k], m.thisslave_masterstopfile, "master-stop"},
        {m.slavexsfile[k], m.thisslavexsfile, "servant-xs"},
        {m.slavextfile[k], m.thisslavextfile, "servant-xt"},
        {m.slaveswkfile[k], m.thisslaveswkfile, "servant-output.swk"},
        {m.slavepwkfile[k], m.thisslavepwkfile, "servant-output.pwk"},
        {m.slavesbtfile[k], m.thisslavesbtfile, "servant-output.sbt"},
        {m.slaveiwkfile[k], m.thisslaveiwkfile, "servant-output.iwk"},
        {m.slaveensfile[k], m.thisslaveensfile, "servant-output.en0"},
        {m.slavepnsfile[k], m.thisslavepnsfile, "servant-output.pn0"},
        {m.thisslavetgmnzworkfile, m.thisslavetgmnzworkfile, "zvxxx.w5k"},
    };
    for (const name_row& r : rows) {
        EXPECT_EQ(r.master, check.in_dir(r.leaf));
        EXPECT_EQ(r.servant, check.in_dir(r.leaf));
    }
    EXPECT_TRUE(m.isslave);
    EXPECT_EQ(m.thisslavekmstsl, 3);
    EXPECT_EQ(m.thisslaveworkdir, dir(3));
    // The servant's Solution file is not its output file.
    EXPECT_NE(m.thisslavesolutionfile, m.thisslaveoutputfile);

    // The master's names copied to the servant side give the same names.
    multistep::mslave_module before = mslave;
    std::string errmes;
    // Fills the thisslave names from the master's arrays rather than from the work directory. The
    // copy taken just before is by value, so it still holds the names from start-up for the
    // comparison.
    multistep::slavefilenames(3, errmes);
    EXPECT_EQ(mslave.thisslavesbtfile, before.thisslavesbtfile);
    EXPECT_EQ(mslave.thisslave_masterstopfile, before.thisslave_masterstopfile);
}

TEST_F(ServantNames, TemporaryDirectoryUnsetIsTmpAndOneThatWouldSplitAWordIsRefused) {
    {
        // The inner block ends this override before the loop below sets TEMP for itself.
        test_support::scoped_env unset("TEMP");
        name_for({2});
        EXPECT_EQ(fs::path(dir(2)).parent_path(), fs::path("/tmp"));
        std::string errmes;
        // This directory lies in /tmp, outside the test's own temporary directory, so the test has
        // to remove it itself.
        multistep::masterdeleteslaveworkfiles(2, errmes);
        EXPECT_FALSE(fs::exists(dir(2)));
    }
    for (const std::string leaf : {"with blank", "with\"quote"}) {
        SCOPED_TRACE(leaf);
        // The directory really exists, so the refusal must come from the blank or the quote in its
        // name and not from a missing path.
        fs::create_directory(temp_.path() / leaf);
        test_support::scoped_env env("TEMP", temp_ / leaf);
        const auto end = run([this] { name_for({2}); });
        ASSERT_TRUE(end);
        EXPECT_EQ(end->exit_code, 1);
        EXPECT_NE(end->message.find("TEMP"), std::string::npos) << end->message;
        // The refusal comes before anything is created, so no half-named work directory is left
        // behind.
        EXPECT_TRUE(fs::is_empty(temp_.path() / leaf));
        reset();
    }
    test_support::scoped_env missing("TEMP", temp_ / "no-such-directory");
    const auto end = run([this] { name_for({3}); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exit_code, 1);
    EXPECT_NE(end->message.find("E-Could not make servant work directory"), std::string::npos) << end->message;
}

TEST_F(ServantNames, ServantUpdatedCoefficientsFileAndTheCalculationChecked) {
    name_for({1, 2, 3});
    struct ucx_case {
        std::int32_t kmstsl, ksint;
        std::string leaf;
    };
    // The leaf holds ksint first and then kmstsl, and the last digit of the suffix is kmstsl + 4:
    // 3 gives uc7, 2 gives uc6, 1 gives uc5. The ksint values 12, 1 and 7 show that the digit does
    // not depend on ksint.
    for (const ucx_case& c : {ucx_case{3, 12, "servant-cmf-12-3.uc7"}, ucx_case{2, 1, "servant-cmf-1-2.uc6"},
                              ucx_case{1, 7, "servant-cmf-7-1.uc5"}}) {
        // Starts as 512 blanks to show that the call replaces the whole string; padding left after
        // the name would fail the exact comparison.
        std::string filename(512, ' ');
        std::string errmes;
        multistep::getservantucxfilename(c.kmstsl, c.ksint, filename, errmes);
        EXPECT_EQ(filename, (fs::path(dir(c.kmstsl)) / c.leaf).string());
    }
    // Valid calculations are 1 to 3, so 0 and 4 are the nearest values outside on each side. Exit
    // code 4 marks a wrong call in these tests, while trouble with files or directories ends with
    // 1.
    for (const std::int32_t bad : {0, 4, -1}) {
        const auto end = run([bad] {
            std::string filename, errmes;
            multistep::getservantucxfilename(bad, 1, filename, errmes);
        });
        ASSERT_TRUE(end) << bad;
        EXPECT_EQ(end->exit_code, 4);
        EXPECT_EQ(end->message, "E-Unexpected KMSTSL");
        reset();
    }
    // Every routine that takes a calculation checks it.
    const std::vector<std::function<void(std::string&)>> takes_k = {
        [](std::string& e) { multistep::kycssf(4, e); },
        [](std::string& e) { multistep::slavefilenames(0, e); },
        [](std::string& e) {
            // The result is an out parameter, so the lambda needs a local to receive it; its value
            // is not examined because the call is expected to end the run.
            bool b = false;
            multistep::isslavejobrunning(5, b, e);
        },
        [](std::string& e) {
            bool b = false;
            multistep::zvisslavejobfinished(-2, b, e);
        },
        [](std::string& e) { multistep::masterdeleteslaveworkfiles(9, e); },
    };
    for (const auto& call : takes_k) {
        const auto end = run([&call] {
            std::string errmes;
            call(errmes);
        });
        ASSERT_TRUE(end);
        EXPECT_EQ(end->message, "E-Unexpected KMSTSL");
        reset();
    }
}

TEST_F(ServantNames, RunningAndFinishedFilesDecideWhatTheMasterSees) {
    name_for({2});
    become_servant(2);
    std::string errmes;
    // Both start as true, so the false results below must have been stored by the calls.
    bool running = true, finished = true;
    multistep::isslavejobrunning(2, running, errmes);
    multistep::zvisslavejobfinished(2, finished, errmes);
    EXPECT_FALSE(running);
    EXPECT_FALSE(finished);

    // The servant writes under its own name for the file and the master then looks under
    // slaverunningfile[2]; the two meet only because both names are the same path.
    multistep::writeslaverunningfile(errmes);
    EXPECT_EQ(read_file(mslave.thisslaverunningfile), "Running\n");
    multistep::isslavejobrunning(2, running, errmes);
    EXPECT_TRUE(running);
    multistep::zvisslavejobfinished(2, finished, errmes);
    EXPECT_FALSE(finished);

    // Finished exactly when the Finished file exists, whatever the Running
    // file says.
    fs::remove(mslave.thisslaverunningfile);
    write_file(mslave.slavefinishedfile[2], "Finished\n");
    multistep::zvisslavejobfinished(2, finished, errmes);
    EXPECT_TRUE(finished);
    // Nothing but the signal files themselves is left in the directory.
    for (const auto& entry : fs::directory_iterator(dir(2)))
        EXPECT_EQ(entry.path().extension(), ".ms0") << entry.path();

    // Running file that cannot be written.
    fs::remove_all(dir(2));
    // With the directory gone the file cannot be opened by any user, which a test based on
    // permission bits could not promise when run as root.
    const auto end = run([] {
        std::string e;
        multistep::writeslaverunningfile(e);
    });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exit_code, 1);
    EXPECT_EQ(end->message, "E-Could not open Servant Running file");
}

TEST_F(ServantNames, ServantStopFileIsSeenOnceAndDeleted) {
    name_for({3});
    become_servant(3);
    std::string errmes;
    // Starts as true so that the false below proves the call stores a result even when there is no
    // stop file.
    bool muststop = true;
    multistep::kyslst(muststop, errmes);
    EXPECT_FALSE(muststop);

    multistep::kycssf(3, errmes);
    EXPECT_EQ(read_file(mslave.slavestopfile[3]), "slave-stop\n");
    EXPECT_FALSE(fs::exists(mslave.slavestopfile[3] + ".part"));
    // run() is used here for the printed line that is checked in out_, not for an end, so its
    // result is dropped.
    run([&] { multistep::kyslst(muststop, errmes); });
    EXPECT_TRUE(muststop);
    EXPECT_TRUE(printed(" [Servant running KMSTSL=3 has been told to stop by the master program.]")) << out_;
    EXPECT_FALSE(fs::exists(mslave.thisslave_slavestopfile));
    // The first sighting deleted the file, so one request from the master is reported once and a
    // second call finds nothing.
    multistep::kyslst(muststop, errmes);
    EXPECT_FALSE(muststop);

    // Clearing this one flag is enough to have the call refused; ismaster is already false at this
    // point.
    mslave.isslave = false;
    const auto end = run([&] { multistep::kyslst(muststop, errmes); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exit_code, 4);
    EXPECT_EQ(end->message, "E-Non-servant should not call this routine");
}

TEST_F(ServantNames, MasterStopFileHoldsTheReason) {
    name_for({2});
    become_servant(2);
    struct reason_case {
        std::string reason;
        std::string errmes;
        std::string line;
    };
    // For "outrange" the file holds the reason itself and errmes is ignored, even when filled. For
    // "fatal" it holds errmes without its trailing blanks. Blanks after the reason do not stop it
    // from being recognised.
    for (const reason_case& c : {reason_case{"outrange", "", "outrange"},
                                 reason_case{"fatal", "E-Unable to open the data file   ", "E-Unable to open the data file"},
                                 reason_case{"outrange  ", "E-ignored", "outrange"}}) {
        std::string errmes = c.errmes;
        multistep::kycmsf(c.reason, errmes);
        // All three rounds write the same file, so the exact comparison also shows that each write
        // replaces the previous content instead of adding to it.
        EXPECT_EQ(read_file(mslave.masterstopfile[2]), c.line + "\n") << c.reason;
    }
    const auto end = run([] {
        std::string errmes = "E-x";
        multistep::kycmsf("other", errmes);
    });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exit_code, 4);
    EXPECT_EQ(end->message, "E-Unexpected StopReason: other");
}

TEST_F(ServantNames, StopFileThatCannotBeWrittenEndsTheRun) {
    name_for({2});
    become_servant(2);
    fs::remove_all(dir(2));
    struct unwritable_case {
        std::function<void(std::string&)> call;
        std::string message;
    };
    const std::vector<unwritable_case> cases = {
        {[](std::string& e) { multistep::kycssf(2, e); }, "E-Could not open Servant Stop file"},
        {[](std::string& e) { multistep::kycmsf("outrange", e); }, "E-Could not open Master Stop file"},
    };
    for (const unwritable_case& c : cases) {
        const auto end = run([&c] {
            std::string errmes;
            c.call(errmes);
        });
        ASSERT_TRUE(end);
        EXPECT_EQ(end->exit_code, 1);
        EXPECT_EQ(end->message, c.message);
        reset();
        // After reset() both names are given again, now in a directory "gone" that is never
        // created, so the second case fails at opening its file just as the first did in the
        // removed work directory.
        mslave.slavestopfile[2] = (temp_.path() / "gone" / "servant-stop").string();
        mslave.thisslave_masterstopfile = (temp_.path() / "gone" / "master-stop").string();
    }
}

TEST_F(ServantNames, WorkDirectoryIsRemovedWithAllItHoldsAndNothingElse) {
    name_for({2, 3});
    write_file(mslave.slavelogfile[2], "log\n");
    // A nested directory with a file in it makes sure that the removal goes down through
    // subdirectories.
    fs::create_directory(fs::path(dir(2)) / "sub");
    write_file((fs::path(dir(2)) / "sub" / "deeper").string(), "x");
    write_file(temp_ / "beside", "kept");
    std::string errmes;
    multistep::masterdeleteslaveworkfiles(2, errmes);
    EXPECT_FALSE(fs::exists(dir(2)));
    EXPECT_TRUE(fs::is_directory(dir(3)));
    EXPECT_EQ(read_file(temp_ / "beside"), "kept");
    // Removing it again, or the directory of a calculation kept by the
    // master, does nothing.
    multistep::masterdeleteslaveworkfiles(2, errmes);
    // Calculation 1 was never given away and has no work directory, so the call must return
    // without removing anything.
    multistep::masterdeleteslaveworkfiles(1, errmes);
    EXPECT_TRUE(fs::is_directory(dir(3)));
}

// A work directory that cannot be removed, its servant gone: the master says
// so, naming it, counts the warning and goes on, and its run ends without
// error; the directory's lock file stays (for a later master to remove both
// once this one has ended), and the end of the run does not try again.
TEST_F(ServantNames, WorkDirectoryThatCannotBeRemovedIsLeftWithAWarning) {
    name_for({2});
    const std::string d = dir(2);
    servant_unit::unremovable_directory kept(fs::path(d) / "kept");
    // Whether such a directory can be made depends on the system and the user, so the test is
    // skipped rather than failed where it cannot.
    if (!kept.made()) GTEST_SKIP() << "no directory can be made that this user cannot remove";
    // Both removals and the end of the program share one run, so the output and the warning count
    // cover all three.
    const auto end = run([] {
        std::string errmes;
        multistep::masterdeleteslaveworkfiles(2, errmes);
        multistep::masterdeleteslaveworkfiles(2, errmes);
        base::zvstop("");
    });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exit_code, 0) << end->message << out_;
    const std::string warning = " %%WARNING. Could not remove servant work directory \"" + d + "\": ";
    EXPECT_TRUE(printed(warning)) << out_;
    // The first and last positions are equal only when the warning occurs once, so the second call
    // and the end of the run stayed silent. The text after the colon, which gives the cause, is
    // not compared.
    EXPECT_EQ(out_.find(warning), out_.rfind(warning)) << out_;
    EXPECT_TRUE(printed(" (There was 1 general warning.)")) << out_;
    EXPECT_TRUE(fs::is_directory(kept.path()));
    // The lock file is a neighbour of the work directory, named after it with ".lock" added, and
    // not something inside it.
    EXPECT_TRUE(fs::exists(d + ".lock"));
    kept.undo();
}

// A servant's fatal error reaches its master through the master stop file,
// written before its Finished file; both are whole when they appear.
TEST_F(ServantNames, ServantFatalErrorWritesMasterStopFileThenFinishedFile) {
    name_for({2});
    become_servant(2);
    // The hooks are registered and error handling is activated before the error is raised, since
    // the stop and Finished files are written during the ending itself.
    multistep::register_servant_hooks();
    base::activate_error_handling("IsSlave");
    const auto end = run([] { base::error_stop("KYTEST", "E-Servant could not read its data", base::user_err_id); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exit_code, 1);
    EXPECT_EQ(read_file(mslave.masterstopfile[2]), "E-Servant could not read its data\n");
    EXPECT_EQ(read_file(mslave.slavefinishedfile[2]), "Finished\n");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir(2))) left.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before comparing. The
    // exact list also rules out leftover partial files.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"master-stop", "servant-finished.ms0"}));
}

// A servant that ends without error writes its Finished file and no master
// stop file.
TEST_F(ServantNames, ServantEndWritesOnlyTheFinishedFile) {
    name_for({3});
    become_servant(3);
    multistep::register_servant_hooks();
    base::activate_error_handling("IsSlave");
    const auto end = run([] { base::zvstop(""); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exit_code, 0) << end->message << out_;
    EXPECT_EQ(read_file(mslave.slavefinishedfile[3]), "Finished\n");
    // The Finished file appears after both kinds of end, so the presence of the master stop file
    // is what tells a fatal end from a normal one.
    EXPECT_FALSE(fs::exists(mslave.masterstopfile[3]));
}

}  // namespace
