// The record of a run's outputs, seen as a user sees it: a stop keeps only
// the outputs that the run wrote whole and puts the earlier file of every
// other one back byte for byte, and runs that are killed leave at most one
// hidden copy of each output, which the next good run takes over and drops.
// On a full disk the earlier files make room only where they can: a rerun
// with room for one copy of its outputs ends as the first run did, its
// inputs beside it or elsewhere, and no copy on another file system than the
// write that failed is let go. An output whose last write is done is kept by
// a stop although the run still holds it open.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/apart.h"
#include "tests/support/message_text.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_env.h"
#include "tests/support/stopped_runs.h"
#include "tests/support/temp_dir.h"

namespace output_record_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

// The outputs of the folder (every regular file that is not an input, a
// program file or a hidden copy) and their bytes, by name.
std::map<std::string, std::string> outputs_in(const test_support::temp_dir& dir,
                                              const std::vector<std::string>& not_outputs) {
    std::map<std::string, std::string> all = e2e::file_contents(dir);
    for (const std::string& name : not_outputs) all.erase(name);
    std::erase_if(all, [](const auto& entry) { return entry.first.front() == '.'; });
    return all;
}

// Each output of `now` holds the bytes it held `before`, named without the
// bytes themselves, which are binary and large.
void expect_same_outputs(const std::map<std::string, std::string>& now,
                         const std::map<std::string, std::string>& before) {
    std::vector<std::string> names_now, names_before;
    for (const auto& [name, bytes] : now) names_now.push_back(name);
    for (const auto& [name, bytes] : before) names_before.push_back(name);
    EXPECT_EQ(names_now, names_before);
    for (const auto& [name, bytes] : before) {
        const auto it = now.find(name);
        if (it == now.end()) continue;
        EXPECT_TRUE(it->second == bytes) << name << ": " << it->second.size() << " bytes, " << bytes.size() << " before";
    }
}

// The hidden copies of earlier files in the folder, by the output they belong to.
std::map<std::string, std::vector<std::string>> hidden_copies_in(const test_support::temp_dir& dir) {
    std::map<std::string, std::vector<std::string>> copies;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string leaf = entry.path().filename().string();
        const std::size_t at = leaf.find(".earlier-");
        if (leaf.front() == '.' && at != std::string::npos) copies[leaf.substr(1, at - 1)].push_back(leaf);
    }
    return copies;
}

// Automatic accuracy writes its log a line per accepted subinterval: a stop
// before the simulation has written none of it, so the log of the good run
// before comes back byte for byte, said to be put back, never said kept.
TEST(OutputRecordE2E, AStopPutsBackTheAccuracyLogOfTheRunBefore) {
    test_support::temp_dir dir("output-record-aal");
    for (const char* f : {"quota", "quota.axs", "quota.axt"}) {
        fs::copy_file(e2e::binary_dir() / "models" / "quota" / f, dir.path() / f);
    }
    fs::copy_file(e2e::binary_dir() / "examples" / "quotadata.har", dir.path() / "quotadata.har");
    fs::copy_file(e2e::binary_dir() / "examples" / "quota.cmf", dir.path() / "quota.cmf");
    const std::string cmf = dir.read("quota.cmf") + "automatic accuracy = yes ;\n";
    dir.write("quota.cmf", cmf);
    const std::vector<std::string> args = {(dir.path() / "quota").string(), "-cmf", "quota.cmf"};
    const std::vector<std::string> not_outputs = {"quota", "quota.axs", "quota.axt", "quotadata.har", "quota.cmf",
                                                  "quota.log"};

    const test_support::program_result good = test_support::run_program(args, dir.path().string());
    ASSERT_TRUE(good.exited && good.exit_status == 0) << good.out;
    const std::map<std::string, std::string> before = outputs_in(dir, not_outputs);
    ASSERT_TRUE(before.contains("quota.aal")) << good.out;
    ASSERT_FALSE(before.at("quota.aal").empty());

    dir.write("quota.cmf", cmf + "shock p_Q = 1 ;\n");
    const test_support::program_result stopped = test_support::run_program(args, dir.path().string());
    ASSERT_TRUE(stopped.exited) << stopped.failure;
    EXPECT_EQ(stopped.exit_status, 1) << stopped.out;
    EXPECT_TRUE(has(stopped.out, "(E-Shocked variable is not exogenous)")) << stopped.out;
    const std::string aal = (fs::canonical(dir.path()) / "quota.aal").string();
    EXPECT_FALSE(has(stopped.out, " [Kept '" + aal + "'")) << stopped.out;
    EXPECT_TRUE(has(stopped.out, " [Put back '" + aal + "' as it was before this run")) << stopped.out;
    expect_same_outputs(outputs_in(dir, not_outputs), before);
    EXPECT_TRUE(hidden_copies_in(dir).empty());
}

// After a good run, two runs killed while they write leave the user's files
// under hidden names, one copy of each output at most, the good run's; the
// next good run names where it found each, replaces every output and leaves
// no hidden file. The run's work files are never among the copies.
TEST(OutputRecordE2E, KilledRunsLeaveOneHiddenCopyOfEachOutputThatTheNextRunTakesOver) {
    test_support::temp_dir dir("output-record-killed");
    for (const char* f : {"brantel_old", "brantel_old.axs", "brantel_old.axt"}) {
        fs::copy_file(e2e::built(f), dir.path() / f);
    }
    const std::vector<std::string> not_outputs = {"brantel_old", "brantel_old.axs", "brantel_old.axt",
                                                  "sets.har",    "basedata.har",    "params.har",
                                                  "gragg.cmf"};
    for (std::size_t i = 3; i < not_outputs.size(); ++i) {
        fs::copy_file(e2e::binary_dir() / "examples" / not_outputs[i], dir.path() / not_outputs[i]);
    }
    const std::vector<std::string> args = {(dir.path() / "brantel_old").string(), "-cmf", "gragg.cmf"};

    const test_support::program_result good = test_support::run_program(args, dir.path().string());
    ASSERT_TRUE(good.exited && good.exit_status == 0) << good.out;
    const std::map<std::string, std::string> before = outputs_in(dir, not_outputs);
    ASSERT_GE(before.size(), 5u);

    for (int killed = 1; killed <= 2; ++killed) {
        SCOPED_TRACE("killed run " + std::to_string(killed));
        test_support::running_program run(args, dir.path().string());
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.wait_for_output("Beginning pass number 2")) << run.out_so_far();
        run.send(SIGKILL);
        const test_support::program_result r = run.wait();
        ASSERT_EQ(r.signal, SIGKILL) << r.out;
        for (const auto& [output, copies] : hidden_copies_in(dir)) {
            SCOPED_TRACE(output);
            ASSERT_EQ(copies.size(), 1u);
            // An output of the good run: its copy is that run's file. (A
            // file that the killed run was first to make, which no run can
            // tell from a user's, has its one copy too.)
            if (before.contains(output)) {
                EXPECT_TRUE(dir.read(copies[0]) == before.at(output)) << copies[0];
            }
        }
    }

    const test_support::program_result again = test_support::run_program(args, dir.path().string());
    ASSERT_TRUE(again.exited && again.exit_status == 0) << again.out;
    EXPECT_TRUE(has(again.out, " [Found '")) << again.out;
    EXPECT_TRUE(hidden_copies_in(dir).empty());
    std::map<std::string, std::string> after = outputs_in(dir, not_outputs);
    EXPECT_EQ(after.size(), before.size());
}

// A run whose current folder is reached through another mount than its full
// name (the folder was entered, then an empty folder was mounted over its
// name): every file the run makes or removes is named the one way, so setting
// the earlier files aside works, the rerun ends as the first run did, and it
// leaves its folder with the files the first run left, no work file more.
TEST(OutputRecordE2E, ARerunInAFolderMountedOverSinceItWasEnteredSetsItsFilesAside) {
    test_support::temp_dir dir("output-record-mount");
    const std::string folder = dir.path().string();
    if (!test_support::apart_available(folder)) GTEST_SKIP() << "needs root and mount namespaces";
    // The program and its auxiliary files stand in a folder of their own,
    // which the mount does not hide.
    test_support::temp_dir bin("output-record-mount-program");
    for (const char* f : {"brantel_old", "brantel_old.axs", "brantel_old.axt"}) {
        fs::copy_file(e2e::built(f), bin.path() / f);
    }
    for (const char* f : {"sets.har", "basedata.har", "params.har", "johansen.cmf"}) {
        fs::copy_file(e2e::binary_dir() / "examples" / f, dir.path() / f);
    }
    const std::string program = (bin.path() / "brantel_old").string();
    const test_support::program_result good = test_support::run_program({program, "-cmf", "johansen.cmf"}, folder);
    ASSERT_TRUE(good.exited && good.exit_status == 0) << good.out;
    const std::string solution = dir.read("johansen.sl4");
    const auto names_in_folder = [&] {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
        return names;
    };
    const std::set<std::string> after_good_run = names_in_folder();

    // The rerun: in a mount namespace of its own, it enters the folder, and
    // an empty file system is then mounted over the folder's name.
    const std::string out_file = (fs::path(folder).parent_path() / (dir.path().filename().string() + ".out")).string();
    const std::vector<std::string> args = {program, "-cmf", "johansen.cmf"};
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int status = test_support::run_apart({{{folder, folder}}, std::nullopt}, [&] {
        const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0 || ::chdir(folder.c_str()) != 0 || ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16m") != 0 ||
            ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) {
            return 125;
        }
        ::execv(argv[0], argv.data());
        return 127;
    });
    std::ifstream captured(out_file, std::ios::binary);
    const std::string out((std::istreambuf_iterator<char>(captured)), std::istreambuf_iterator<char>());
    fs::remove(out_file);
    EXPECT_EQ(status, 0) << out;
    EXPECT_FALSE(has(out, "UNABLE TO CREATE NEW FILE")) << out;
    EXPECT_TRUE(has(out, "(The program has completed without error.)")) << out;
    EXPECT_EQ(dir.read("johansen.sl4").size(), solution.size());
    EXPECT_TRUE(hidden_copies_in(dir).empty());
    EXPECT_EQ(names_in_folder(), after_good_run);
}

// Every file of the folder with its size, one "name size" a line, into `to`.
void write_sizes(const fs::path& folder, const fs::path& to) {
    std::ofstream out(to);
    for (const auto& e : fs::directory_iterator(folder)) {
        out << e.path().filename().string() << ' ' << (e.is_regular_file() ? e.file_size() : 0) << '\n';
    }
}

std::string text_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// johansen.cmf run twice on a disk that holds its inputs, its outputs and
// room for about one copy of them: the second run lets the earlier files go
// as its writes need the room, and ends as the first did, with the same
// files and no hidden copy left.
TEST(OutputRecordE2E, ARerunWithRoomForOneCopyOfItsOutputsEndsAsTheFirstRun) {
    for (std::uintmax_t kb = 1300; kb <= 2100; kb += 100) {
        SCOPED_TRACE(std::to_string(kb) + " KB");
        test_support::temp_dir dir("output-record-room");
        const fs::path folder = dir.path() / "run";
        fs::create_directory(folder);
        const std::vector<std::string> args = {fs::absolute(e2e::built()).string(), "-cmf", "johansen.cmf"};
        const int status = test_support::in_own_filesystem(folder, kb, [&] {
            std::error_code ec;
            for (const char* f : {"sets.har", "basedata.har", "params.har", "johansen.cmf"}) {
                fs::copy_file(e2e::binary_dir() / "examples" / f, folder / f, ec);
            }
            if (ec) return 125;
            const int first = test_support::run_and_wait_in(args, folder, (dir.path() / "first.txt").string());
            write_sizes(folder, dir.path() / "first.sizes");
            const int second = test_support::run_and_wait_in(args, folder, (dir.path() / "second.txt").string());
            write_sizes(folder, dir.path() / "second.sizes");
            return first == 0 ? second : 100 + first;
        });
        const test_support::child_end end = test_support::end_of(status);
        if (end.exited && end.exit_status == test_support::no_own_filesystem) {
            GTEST_SKIP() << "no filesystem of its own can be mounted here";
        }
        const std::string first = text_of(dir.path() / "first.txt");
        const std::string second = text_of(dir.path() / "second.txt");
        ASSERT_TRUE(end.exited) << "ended by signal " << end.signal;
        ASSERT_LT(end.exit_status, 100) << "the first run failed\n" << first;
        EXPECT_EQ(end.exit_status, 0) << second;
        EXPECT_TRUE(has(second, "(The program has completed without error.)")) << second;
        EXPECT_TRUE(has(second, "to make room: the disk or the quota is full.]")) << "the disk had room for two copies";
        EXPECT_FALSE(has(second, "[Not put back ")) << second;
        EXPECT_EQ(text_of(dir.path() / "second.sizes"), text_of(dir.path() / "first.sizes"));
    }
}

// The sizes that write_sizes wrote, by name.
std::map<std::string, std::uintmax_t> sizes_in(const fs::path& from) {
    std::map<std::string, std::uintmax_t> sizes;
    std::ifstream in(from);
    std::string name;
    for (std::uintmax_t size = 0; in >> name >> size;) sizes[name] = size;
    return sizes;
}

// The same rerun with its inputs in a folder of their own, named by full
// path in the Command file, and its temporary files on the small disk too
// (TMPDIR there): the disk holds the outputs of a good run and room for about
// one copy of them. The outputs' earlier files are all the rerun can take
// room from; it ends as the good run did, and loses none of them on the way.
TEST(OutputRecordE2E, ARerunWithItsInputsElsewhereAndRoomForOneCopyEndsAsTheGoodRun) {
    test_support::temp_dir dir("output-record-room-elsewhere");
    const fs::path inputs = fs::canonical(dir.path()) / "inputs";
    // (A name as long as the reruns' folders': the Display file names its folder.)
    const fs::path good = fs::canonical(dir.path()) / "run-good";
    fs::create_directory(inputs);
    fs::create_directory(good);
    std::string cmf = text_of(e2e::binary_dir() / "examples" / "johansen.cmf");
    for (const std::string f : {"sets.har", "basedata.har", "params.har"}) {
        fs::copy_file(e2e::binary_dir() / "examples" / f, inputs / f);
        const std::string given = "= " + f + " ;";
        const std::size_t at = cmf.find(given);
        ASSERT_NE(at, std::string::npos) << f;
        cmf.replace(at, given.size(), "= " + (inputs / f).string() + " ;");
    }
    std::ofstream(good / "johansen.cmf") << cmf;
    const std::vector<std::string> args = {fs::absolute(e2e::built()).string(), "-cmf", "johansen.cmf"};
    const test_support::program_result first = test_support::run_program(args, good.string());
    ASSERT_TRUE(first.exited && first.exit_status == 0) << first.out;
    write_sizes(good, dir.path() / "good.sizes");
    const std::map<std::string, std::uintmax_t> good_sizes = sizes_in(dir.path() / "good.sizes");
    ASSERT_EQ(good_sizes.size(), 9u) << "the Command file and the 8 outputs";

    for (std::uintmax_t kb = 1300; kb <= 2000; kb += 100) {
        SCOPED_TRACE(std::to_string(kb) + " KB");
        const fs::path folder = fs::canonical(dir.path()) / ("run-" + std::to_string(kb));
        const fs::path sizes = dir.path() / ("run-" + std::to_string(kb) + ".sizes");
        const fs::path out = dir.path() / ("run-" + std::to_string(kb) + ".txt");
        fs::create_directory(folder);
        const test_support::scoped_env temporary("TMPDIR", (folder / "tmp").string());
        const int status = test_support::in_own_filesystem(folder, kb, [&] {
            std::error_code ec;
            fs::copy(good, folder, ec);
            fs::create_directory(folder / "tmp", ec);
            if (ec) return 125;
            const int run = test_support::run_and_wait_in(args, folder, out.string());
            fs::remove_all(folder / "tmp", ec);
            write_sizes(folder, sizes);
            return run;
        });
        const test_support::child_end end = test_support::end_of(status);
        if (end.exited && end.exit_status == test_support::no_own_filesystem) {
            GTEST_SKIP() << "no filesystem of its own can be mounted here";
        }
        const std::string said = text_of(out);
        ASSERT_TRUE(end.exited) << "ended by signal " << end.signal;
        ASSERT_NE(end.exit_status, 125) << "the good run's files could not be copied";
        EXPECT_EQ(end.exit_status, 0) << said;
        EXPECT_TRUE(has(said, "(The program has completed without error.)")) << said;
        EXPECT_FALSE(has(said, "[Not put back ")) << said;
        EXPECT_EQ(sizes_in(sizes), good_sizes);
    }
}

// A stop that comes once the Solution file has its last header, while the
// run still holds it open: the stop keeps the whole file, says so, and the
// earlier Solution file goes.
TEST(OutputRecordE2E, AStopAfterTheLastHeaderOfTheSolutionFileKeepsIt) {
    test_support::temp_dir dir("output-record-last-header");
    const fs::path folder = fs::canonical(dir.path());
    for (const char* f : {"sets.har", "basedata.har", "params.har", "johansen.cmf"}) {
        fs::copy_file(e2e::binary_dir() / "examples" / f, folder / f);
    }
    const std::vector<std::string> args = {fs::absolute(e2e::built()).string(), "-cmf", "johansen.cmf"};
    const test_support::program_result good = test_support::run_program(args, folder.string());
    ASSERT_TRUE(good.exited && good.exit_status == 0) << good.out;
    const std::string whole = dir.read("johansen.sl4");

    // The first line the run writes after the Solution file's last header.
    const test_support::signalled_run r = test_support::run_signalled_at_line(args, folder, "[Total CPU is ");
    ASSERT_TRUE(r.failure.empty()) << r.failure;
    ASSERT_TRUE(r.sent) << r.out;
    const std::string said = test_support::as_one_line(r.out);
    ASSERT_TRUE(r.end.exited) << "ended by signal " << r.end.signal;
    EXPECT_EQ(r.end.exit_status, 1) << said;
    EXPECT_NE(test_support::find_message(said, "(E-Run interrupted by signal SIGTERM)"), std::string::npos) << said;
    const std::string solution = "'" + (folder / "johansen.sl4").string() + "'";
    EXPECT_NE(test_support::find_message(said, "[Kept " + solution), std::string::npos) << said;
    EXPECT_EQ(test_support::find_message(said, "[Put back " + solution), std::string::npos) << said;
    EXPECT_EQ(dir.read("johansen.sl4").size(), whole.size());
    EXPECT_TRUE(hidden_copies_in(dir).empty());
}

// gragg.cmf with its Solution file on a small file system of its own that
// its earlier Solution and SLC files and a filler fill, the rest in a folder
// of a large one that
// holds the earlier outputs. The Solution file's writes meet the full disk:
// only its own copy, there, can make room; every copy in the large folder
// stays, and each output there holds its earlier file byte for byte or the
// whole new file, said to be kept.
TEST(OutputRecordE2E, ACopyOnAnotherFileSystemIsNeverLetGo) {
    test_support::temp_dir dir("output-record-elsewhere");
    const fs::path folder = fs::canonical(dir.path()) / "run";
    const fs::path small = folder / "sol";
    const fs::path stash = fs::canonical(dir.path()) / "sol-stash";
    fs::create_directories(small);
    fs::create_directory(stash);
    const std::vector<std::string> inputs = {"sets.har", "basedata.har", "params.har"};
    for (const std::string& f : inputs) fs::copy_file(e2e::binary_dir() / "examples" / f, folder / f);
    std::string cmf = text_of(e2e::binary_dir() / "examples" / "gragg.cmf");
    const std::string method = "method = gragg ;";
    ASSERT_NE(cmf.find(method), std::string::npos);
    cmf.insert(cmf.find(method), "solution file = sol/gragg ;\n");
    std::ofstream(folder / "gragg.cmf") << cmf;
    const std::vector<std::string> args = {fs::absolute(e2e::built()).string(), "-cmf", "gragg.cmf"};

    const test_support::program_result good = test_support::run_program(args, folder.string());
    ASSERT_TRUE(good.exited && good.exit_status == 0) << good.out;
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string leaf = e.path().filename().string();
        if (!e.is_regular_file() || leaf.front() == '.' || leaf == "gragg.cmf" ||
            std::find(inputs.begin(), inputs.end(), leaf) != inputs.end()) {
            continue;
        }
        before[leaf] = text_of(e.path());
    }
    ASSERT_GE(before.size(), 5u);
    std::uintmax_t kb = 256;
    for (const auto& e : fs::directory_iterator(small)) {
        kb += (e.file_size() + 4095) / 4096 * 4;
        fs::rename(e.path(), stash / e.path().filename());
    }

    const fs::path out = dir.path() / "out.txt";
    const int status = test_support::in_own_filesystem(small, kb, [&] {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(stash)) fs::copy_file(e.path(), small / e.path().filename(), ec);
        if (ec || !test_support::fill_all_but(small, 0)) return 125;
        return test_support::run_and_wait_in(args, folder, out.string());
    });
    const test_support::child_end end = test_support::end_of(status);
    if (end.exited && end.exit_status == test_support::no_own_filesystem) {
        GTEST_SKIP() << "no filesystem of its own can be mounted here";
    }
    const std::string said = test_support::as_one_line(text_of(out));
    ASSERT_TRUE(end.exited) << "ended by signal " << end.signal;
    ASSERT_NE(end.exit_status, 125) << "the small file system could not be filled";
    EXPECT_EQ(end.exit_status, 1) << said;
    EXPECT_NE(test_support::find_message(said, "(E-Error in write)"), std::string::npos) << said;
    EXPECT_EQ(test_support::find_message(said, "Please notify"), std::string::npos) << said;
    for (const auto& [leaf, bytes] : before) {
        SCOPED_TRACE(leaf);
        const std::string quoted = "'" + (folder / leaf).string() + "'";
        EXPECT_EQ(test_support::find_message(said, "the file " + quoted + " as it was before this run, to make room"),
                  std::string::npos)
            << said;
        const bool kept = test_support::find_message(said, "[Kept " + quoted) != std::string::npos;
        EXPECT_TRUE(kept || text_of(folder / leaf) == bytes) << "neither kept nor the earlier file";
    }
    std::set<std::string> hidden;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().filename().string().find(".earlier-") != std::string::npos) hidden.insert(e.path().string());
    }
    EXPECT_TRUE(hidden.empty()) << *hidden.begin();
}

}  // namespace output_record_e2e_test
