// Master and servant runs end to end: the real programs (the toy and Brantel)
// run on a Command file with and without a servants statement, each run in a
// directory of its own with a temporary directory (TEMP) of its own.
//
// A run with servants must give what the run without gives: every header of
// the Solution file, the SLC file and the updated data (and for Brantel of
// the post-simulation results) record for record, bit for bit, apart from
// the headers that hold the run's time stamps, its paths and its Command
// file, and the text files of Brantel's WRITE statements but for their time
// stamps;
// its LOG holds each servant's log between the "&&& SERVANT LOG &&" lines;
// nothing of the servants is left (no work directory in TEMP, no extra file
// beside the run's own, no servant process). The files are read here record
// by record (4-byte length, payload, length; a header starts with its 4-byte
// name record), apart from the program's own Header Array routines.
//
// Each servant's lines reach the user only where the master copies its log,
// on the master's terminal and in its LOG file as the master's own lines go;
// a servant makes its temporary and scratch files in its work directory.
//
// The faults: a servant killed with SIGKILL while it works ends the master
// at once with an error, and leaves none of its scratch files; a master
// killed with SIGKILL takes its servants and their work directories with it;
// a servant that meets a user error that the master's own calculations do
// not meet (an updated value out of its required range after 6 Euler steps,
// but not after 2 or 4) has its message reported by the master; Command and
// Solution files whose names hold blanks, quotes, ";", "$(...)" and
// backquotes run as any other, and nothing of a name is executed; a
// temporary directory whose path a servant could not be given is refused.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "models/brantel/synthetic_data.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/servants/unremovable_directory.h"
#include "tests/support/file_digest.h"
#include "tests/support/held_processes.h"
#include "tests/support/message_text.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace servants_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

// ---- Header Array files, record by record ----------------------------------------

struct sv_header {
    std::string name;
    std::vector<std::string> records;  // the records after the name record
};

std::uint32_t sv_le32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
    return v;
}

// The headers of a file in the order they stand, each with its records; a
// badly framed file is a failure of the test.
std::vector<sv_header> sv_headers_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<sv_header> headers;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (at + 4 > bytes.size()) {
            ADD_FAILURE() << file << ": a record length is cut short at byte " << at;
            break;
        }
        const std::size_t length = sv_le32(bytes, at);
        if (at + 8 + length > bytes.size() || sv_le32(bytes, at + 4 + length) != length) {
            ADD_FAILURE() << file << ": the record at byte " << at << " is not framed";
            break;
        }
        std::string payload = bytes.substr(at + 4, length);
        at += 8 + length;
        if (length == 4) {
            headers.push_back({std::move(payload), {}});
        } else {
            if (headers.empty()) headers.push_back({"", {}});
            headers.back().records.push_back(std::move(payload));
        }
    }
    return headers;
}

// The headers that differ between two ordinary runs of the same simulation in
// two directories whose Command files differ by a comment line: the creation
// information, the file's history and the time of the Solution and SLC files
// (time stamps, the program's path), the working directory and the lines of
// the Command file (which the servants statement changes).
const std::set<std::string> sv_run_identity_headers = {"XXCD", "XXHS", "XXTD", "WDIR", "CMDF"};

// Every header of `served` but those of `skipped` holds the records of the
// same header of `plain`, in the same order.
void sv_expect_same_headers(const fs::path& plain, const fs::path& served,
                            const std::set<std::string>& skipped = sv_run_identity_headers) {
    ASSERT_TRUE(fs::exists(plain)) << plain;
    ASSERT_TRUE(fs::exists(served)) << served;
    const std::vector<sv_header> a = sv_headers_of(plain), b = sv_headers_of(served);
    std::vector<std::string> names_a, names_b;
    for (const sv_header& h : a) names_a.push_back(h.name);
    for (const sv_header& h : b) names_b.push_back(h.name);
    ASSERT_EQ(names_a, names_b) << served.filename() << ": the headers differ";
    ASSERT_FALSE(a.empty()) << plain;
    int compared = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (skipped.contains(a[i].name)) continue;
        ++compared;
        const std::vector<std::string>& ra = a[i].records;
        const std::vector<std::string>& rb = b[i].records;
        if (ra == rb) continue;
        std::size_t r = 0;
        while (r < ra.size() && r < rb.size() && ra[r] == rb[r]) ++r;
        ADD_FAILURE() << served.filename() << ": header \"" << a[i].name << "\" (number " << i + 1
                      << ") differs from the run without servants in record " << r + 1 << " of " << ra.size();
    }
    EXPECT_GT(compared, 0) << served.filename();
}

// ---- the runs ---------------------------------------------------------------------

enum class sv_program { toy, brantel };

// A run's directory, and the directory the run is given as TEMP.
struct sv_place {
    test_support::temp_dir run{"sv-run"};
    test_support::temp_dir scratch{"sv-temp"};
};

// Everything below dir (directories too), as paths relative to it. Taken
// lexically: a file the running program removes meanwhile is not an error.
std::set<std::string> sv_everything_in(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        names.insert(it->path().lexically_relative(dir).string());
    }
    return names;
}

// The text of a file of /proc; empty when the process has gone meanwhile.
std::string sv_proc_text(const fs::path& file) {
    std::string text;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

// The processes whose command line holds a word starting with "-servant"
// and naming `scratch` or a directory below it: the servants of one run, or
// the servant of one work directory.
std::vector<pid_t> sv_servant_pids(const fs::path& scratch) {
    std::vector<pid_t> pids;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string leaf = it->path().filename().string();
        if (leaf.empty() || leaf.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string line = sv_proc_text(it->path() / "cmdline");
        std::size_t at = 0;
        while (at < line.size()) {
            const std::size_t stop = std::min(line.find('\0', at), line.size());
            const std::string word = line.substr(at, stop - at);
            if (word.rfind("-servant", 0) == 0 && has(word, scratch.string())) {
                pids.push_back(static_cast<pid_t>(std::stol(leaf)));
                break;
            }
            at = stop + 1;
        }
    }
    return pids;
}

std::string sv_file_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Whether the servant of work directory `dir` is at work in its
// calculation: its own log shows that it has begun an update (its scratch
// files are made by then), and it has not written its Finished file.
bool sv_servant_at_work(const fs::path& dir) {
    return has(sv_file_text(dir / "servant-log.ms0"), "(Beginning the update after pass") &&
           !fs::exists(dir / "servant-finished.ms0");
}

// What a test that gives up on a servant saw of it: its work directory, the
// files in it, its processes and the end of its log.
std::string sv_servant_state(const fs::path& dir) {
    std::string text = dir.string() + (fs::exists(dir) ? "" : " (gone)") + ":";
    for (const std::string& name : sv_everything_in(dir)) text += " " + name;
    text += "\n  processes: " + std::to_string(sv_servant_pids(dir).size()) + "\n";
    const std::string log = sv_file_text(dir / "servant-log.ms0");
    text += "  end of its log:\n" + log.substr(log.size() > 1500 ? log.size() - 1500 : 0) + "\n";
    return text;
}

const std::string sv_toy_simulation =
    "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
    "verbal description = toy with servants ;\nexogenous p_X ;\nrest endogenous ;\nshock p_X = 20 -10 ;\n";
const std::string sv_brantel_simulation = "auxiliary files = brantel_old ;\n" + e2e::data_files_with_update;
const std::string sv_log_statement = "log file = sim.log ;\n";

// Puts the data of `program` into place.run and runs the program there on
// the Command file cmf_name holding `cmf`, with the command-line words
// `words` after it and TEMP set to place.scratch.
test_support::program_result sv_run(sv_program program, const sv_place& place, const std::string& cmf,
                                    const std::string& cmf_name = "sim.cmf",
                                    const std::vector<std::string>& words = {}) {
    if (program == sv_program::toy) {
        fs::copy_file(toy_e2e::example("toydata.har"), place.run.path() / "toydata.har",
                      fs::copy_options::overwrite_existing);
    } else {
        model::brantel::write_synthetic_data(e2e::brantel_description(), place.run.path());
    }
    place.run.write(cmf_name, cmf);
    const test_support::scoped_env temp("TEMP", place.scratch.path().string());
    const std::string binary = program == sv_program::toy ? toy_e2e::toy_built() : e2e::built();
    std::vector<std::string> args = {binary, "-cmf", cmf_name};
    args.insert(args.end(), words.begin(), words.end());
    return test_support::run_program(args, place.run.path().string(), {}, std::chrono::seconds(600));
}

// The Header Array files each program's run writes that must be the same
// with servants.
std::vector<std::string> sv_result_files(sv_program program) {
    if (program == sv_program::toy) return {"sim.sl4", "sim.slc", "toyupd.har"};
    return {"sim.sl4", "sim.slc", "basedata_upd.har", "results.har"};
}
// The text files of the model's WRITE statements, the same with servants
// but for their time stamps (the servants write theirs elsewhere or not at
// all).
std::vector<std::string> sv_text_files(sv_program program) {
    if (program == sv_program::toy) return {};
    return {"tables.csv", "markets.txt", "prices.gms"};
}

std::string sv_without_time_stamps(std::string text) {
    test_support::fix_time_stamps(text);
    return text;
}

std::string sv_begin_line(int k) {
    return "&&& SERVANT LOG && Begin servant log file for multi-step calculation number " + std::to_string(k) + ".";
}
std::string sv_end_line(int k) {
    return "&&& SERVANT LOG && End of servant log file for multi-step calculation number " + std::to_string(k) + ".";
}

std::size_t sv_count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The line with which a servant that has done its calculation ends its log.
const std::string sv_servant_residual_line = " Maximum residual ratio from this servant is ";

// The LOG holds, for each calculation k of `calculations`, at least
// `launches` servant logs, each between its begin and end lines and holding
// `each`, and none for any other calculation.
void sv_expect_servant_logs(const std::string& log, const std::vector<int>& calculations, int launches,
                            const std::string& each = sv_servant_residual_line) {
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE("calculation " + std::to_string(k));
        const bool served = std::find(calculations.begin(), calculations.end(), k) != calculations.end();
        const std::string begin = sv_begin_line(k), end = sv_end_line(k);
        EXPECT_EQ(sv_count(log, begin), sv_count(log, end)) << log;
        if (!served) {
            EXPECT_EQ(sv_count(log, begin), 0U) << log;
            continue;
        }
        EXPECT_GE(sv_count(log, begin), static_cast<std::size_t>(launches)) << log;
        for (std::size_t at = log.find(begin); at != std::string::npos; at = log.find(begin, at + 1)) {
            const std::size_t close = log.find(end, at);
            ASSERT_NE(close, std::string::npos) << log.substr(at);
            const std::size_t next = log.find(begin, at + 1);
            EXPECT_TRUE(next == std::string::npos || close < next) << "a servant log is not closed";
            const std::string inside = log.substr(at + begin.size(), close - at - begin.size());
            EXPECT_TRUE(has(inside, each)) << inside;
        }
    }
}

// ---- the same results with servants -------------------------------------------------

const std::string sv_gragg = "method = gragg ;\nsteps = 2 4 6 ;\n";
const std::string sv_euler = "method = euler ;\nsteps = 2 4 6 ;\n";
// Automatic accuracy with a demand that Euler's method meets only in shorter
// subintervals: the first subinterval is redone.
const std::string sv_accuracy_redo =
    "automatic accuracy = yes ;\naccuracy criterion = solution ;\naccuracy figures = 6 ;\n"
    "accuracy percent = 100 ;\nminimum subinterval length = 0.3 ;\nminimum subinterval fails = continue ;\n";

const std::string sv_one_servant_note = " [Will only use one servant since only doing 2 multi-step calculations.]";
const std::string sv_one_calculation_note =
    "Ignoring servants statement in Command file since only doing 1 multi-step calculation.";

const std::string sv_two_servants = "servants = 2 ;\n";
const std::string sv_classic = "ZelvaroLU = no ;\n";

struct sv_case {
    const char* name;
    sv_program program;
    std::string statements;                   // the method and its options
    std::string servants;                     // the servants statement (none: a word asks)
    std::vector<int> calculations;            // the calculations the servants do
    int launches = 1;                         // launches of each servant at least
    std::string note{};                       // a line the master shows of the share-out
    std::vector<std::string> words{};         // command-line words of both runs
    std::vector<std::string> master_words{};  // command-line words of the run with servants
    std::string both{};                       // a line both runs show
    bool under_sanitizers = false;            // a Brantel case run by the sanitizer build too
};

void PrintTo(const sv_case& c, std::ostream* os) { *os << c.name; }

const std::vector<sv_case> sv_cases = {
    {.name = "toy_gragg_two_servants", .program = sv_program::toy, .statements = sv_gragg,
     .servants = sv_two_servants, .calculations = {2, 3}},
    {.name = "toy_gragg_one_servant", .program = sv_program::toy, .statements = sv_gragg,
     .servants = "servants = 1 ;\n", .calculations = {3}},
    {.name = "toy_euler_three_subintervals", .program = sv_program::toy,
     .statements = sv_euler + "subintervals = 3 ;\n", .servants = sv_two_servants, .calculations = {2, 3},
     .launches = 3},
    {.name = "toy_euler_accuracy_redo", .program = sv_program::toy, .statements = sv_euler + sv_accuracy_redo,
     .servants = sv_two_servants, .calculations = {2, 3}, .launches = 2,
     .both = "+++>  Redoing subinterval number 1"},
    {.name = "toy_two_calculations", .program = sv_program::toy, .statements = "method = gragg ;\nsteps = 2 4 ;\n",
     .servants = sv_two_servants, .calculations = {2}, .note = sv_one_servant_note},
    {.name = "toy_one_calculation", .program = sv_program::toy, .statements = "method = euler ;\nsteps = 4 ;\n",
     .servants = sv_two_servants, .calculations = {}, .launches = 0, .note = sv_one_calculation_note},
    // The method and the subintervals of the command line, which the
    // servants must be given as well: Euler's method in the Command file
    // would give other results.
    {.name = "toy_command_line_settings", .program = sv_program::toy, .statements = sv_euler,
     .servants = sv_two_servants, .calculations = {2, 3}, .launches = 2, .words = {"-meth=gragg", "-si=2"}},
    // The servants asked for on the command line.
    {.name = "toy_servants_word", .program = sv_program::toy, .statements = sv_gragg, .servants = "",
     .calculations = {2, 3}, .master_words = {"-serv2"}},
    {.name = "brantel_gragg_two_servants", .program = sv_program::brantel, .statements = sv_gragg,
     .servants = sv_two_servants, .calculations = {2, 3}, .under_sanitizers = true},
    {.name = "brantel_gragg_two_subintervals", .program = sv_program::brantel,
     .statements = sv_gragg + "subintervals = 2 ;\n", .servants = sv_two_servants, .calculations = {2, 3},
     .launches = 2},
    {.name = "brantel_euler_one_servant", .program = sv_program::brantel, .statements = sv_euler,
     .servants = "servants = 1 ;\n", .calculations = {3}},
    // The classic step solver, which reuses pivots from step to step: each
    // later calculation starts from the first step's pivots, with servants
    // or without; over two subintervals the first step of the second
    // carries the first step's pattern forward.
    {.name = "brantel_classic_gragg_two_servants", .program = sv_program::brantel,
     .statements = sv_gragg + sv_classic, .servants = sv_two_servants, .calculations = {2, 3}},
    {.name = "brantel_classic_gragg_two_subintervals", .program = sv_program::brantel,
     .statements = sv_gragg + sv_classic + "subintervals = 2 ;\n", .servants = sv_two_servants,
     .calculations = {2, 3}, .launches = 2},
    {.name = "toy_classic_euler_accuracy_redo", .program = sv_program::toy,
     .statements = sv_euler + sv_classic + sv_accuracy_redo, .servants = sv_two_servants, .calculations = {2, 3},
     .launches = 2, .both = "+++>  Redoing subinterval number 1"},
    // The word that makes a run behave like a servant: the master does
    // calculation 2 itself and says so.
    {.name = "brantel_classic_likeserv2", .program = sv_program::brantel, .statements = sv_euler + sv_classic,
     .servants = "servants = 1 ;\n", .calculations = {3}, .words = {"-likeserv2"},
     .both = " LikeServ2 set so starting this KMSTSL at PIV1, LH1"},
};

class SvSameResults : public testing::TestWithParam<sv_case> {};

TEST_P(SvSameResults, EveryResultEqualsTheRunWithoutServants) {
    const sv_case& c = GetParam();
    if (test_support::sanitizer_build && c.program == sv_program::brantel && !c.under_sanitizers) {
        GTEST_SKIP() << "whole Brantel runs compared number for number, which the release build checks";
    }
    const sv_place plain, served;
    const std::string simulation = c.program == sv_program::toy ? sv_toy_simulation : sv_brantel_simulation;
    const std::string cmf = simulation + c.statements + sv_log_statement;
    const test_support::program_result a = sv_run(c.program, plain, cmf, "sim.cmf", c.words);
    ASSERT_TRUE(a.exited) << a.failure << " signal " << a.signal;
    ASSERT_EQ(a.exit_status, 0) << a.out;
    std::vector<std::string> words = c.words;
    words.insert(words.end(), c.master_words.begin(), c.master_words.end());
    const test_support::program_result b = sv_run(c.program, served, cmf + c.servants, "sim.cmf", words);
    ASSERT_TRUE(b.exited) << b.failure << " signal " << b.signal << "\n" << b.out;
    ASSERT_EQ(b.exit_status, 0) << b.out;
    EXPECT_TRUE(has(b.out, e2e::run_completed)) << b.out;
    if (!c.both.empty()) {
        EXPECT_TRUE(has(a.out, c.both)) << a.out;
        EXPECT_TRUE(has(b.out, c.both)) << b.out;
    }

    // The command line, which a word asking for servants changes, is the
    // run's identity too.
    std::set<std::string> skipped = sv_run_identity_headers;
    if (!c.master_words.empty()) skipped.insert("CMDL");
    for (const std::string& f : sv_result_files(c.program)) {
        SCOPED_TRACE(f);
        sv_expect_same_headers(plain.run.path() / f, served.run.path() / f, skipped);
    }
    for (const std::string& f : sv_text_files(c.program)) {
        EXPECT_EQ(sv_without_time_stamps(served.run.read(f)), sv_without_time_stamps(plain.run.read(f))) << f;
    }

    // The servants started are those of the share-out, and the LOG holds
    // their logs; the run without has none.
    for (int k = 1; k <= 3; ++k) {
        const bool given = std::find(c.calculations.begin(), c.calculations.end(), k) != c.calculations.end();
        const std::string started = "[Servant to do multi-step calculation " + std::to_string(k) + " started ";
        EXPECT_EQ(has(b.out, started), given) << k << "\n" << b.out;
    }
    const std::string plain_log = plain.run.read("sim.log"), served_log = served.run.read("sim.log");
    ASSERT_FALSE(served_log.empty());
    EXPECT_FALSE(has(plain_log, "SERVANT LOG"));
    sv_expect_servant_logs(served_log, c.calculations, c.launches);
    if (!c.note.empty()) {
        EXPECT_TRUE(has(b.out, c.note)) << b.out;
        EXPECT_FALSE(has(a.out, c.note));
    }
    EXPECT_FALSE(has(b.out, c.note == sv_one_servant_note ? sv_one_calculation_note : sv_one_servant_note))
        << b.out;

    // Nothing of the servants remains: the same files as the run without,
    // nothing in TEMP that the run without did not leave, no servant
    // process.
    EXPECT_EQ(sv_everything_in(served.run.path()), sv_everything_in(plain.run.path()));
    EXPECT_EQ(sv_everything_in(served.scratch.path()), sv_everything_in(plain.scratch.path()));
    EXPECT_TRUE(sv_servant_pids(served.scratch.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Runs, SvSameResults, testing::ValuesIn(sv_cases),
                         [](const testing::TestParamInfo<sv_case>& i) { return std::string(i.param.name); });

// ---- where a servant's files go -----------------------------------------------------

// The names of everything created directly in a directory while the object
// lives, files made and removed again included, as the system reports them.
class sv_created_names {
public:
    explicit sv_created_names(const fs::path& dir) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) watch_ = ::inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MOVED_TO);
    }
    ~sv_created_names() {
        if (fd_ >= 0) ::close(fd_);
    }
    sv_created_names(const sv_created_names&) = delete;
    sv_created_names& operator=(const sv_created_names&) = delete;
    bool watching() const { return fd_ >= 0 && watch_ >= 0; }
    // What has been created so far (the system's queue is emptied).
    std::vector<std::string> names() {
        alignas(inotify_event) char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_Q_OVERFLOW) ADD_FAILURE() << "the creations were too many to be reported";
                if (event->len > 0) names_.emplace_back(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names_;
    }

private:
    int fd_ = -1;
    int watch_ = -1;
    std::vector<std::string> names_;
};

// A servant makes its temporary and scratch files in its work directory:
// a run with two servants creates in TEMP, besides the servants' two work
// directories, as many files as the same run without servants creates there
// (their names are random, so they are counted).
class SvTemporaryFiles : public testing::TestWithParam<sv_program> {};

TEST_P(SvTemporaryFiles, AServantMakesNoneOutsideItsWorkDirectory) {
    const sv_program program = GetParam();
    const std::string cmf =
        (program == sv_program::toy ? sv_toy_simulation : sv_brantel_simulation) + sv_gragg + sv_log_statement;
    std::vector<std::vector<std::string>> created;
    for (const bool served : {false, true}) {
        const sv_place place;
        sv_created_names watch(place.scratch.path());
        ASSERT_TRUE(watch.watching());
        const test_support::program_result r = sv_run(program, place, served ? cmf + sv_two_servants : cmf);
        ASSERT_TRUE(r.exited) << r.failure << " signal " << r.signal;
        ASSERT_EQ(r.exit_status, 0) << r.out;
        created.push_back(watch.names());
    }
    std::vector<std::string> work_dirs, others;
    for (const std::string& name : created[1]) {
        // (Each work directory's lock file stands beside it.)
        if (has(name, "-ms") && name.ends_with(".lock")) continue;
        (has(name, "-ms") ? work_dirs : others).push_back(name);
    }
    EXPECT_EQ(work_dirs.size(), 2U);
    std::string listed;
    for (const std::string& name : others) listed += " " + name;
    listed += " /";
    for (const std::string& name : created[0]) listed += " " + name;
    EXPECT_EQ(others.size(), created[0].size()) << "with servants /" << listed << " without";
}

INSTANTIATE_TEST_SUITE_P(Programs, SvTemporaryFiles, testing::Values(sv_program::toy, sv_program::brantel),
                         [](const testing::TestParamInfo<sv_program>& i) {
                             return std::string(i.param == sv_program::toy ? "toy" : "brantel");
                         });

// ---- where a servant's output goes --------------------------------------------------

// A servant writes its lines to its own LOG file only; the master shows that
// file where it copies it, between the "&&& SERVANT LOG &&" lines, on its
// terminal and in its LOG file as its own lines go. Each servant's lines
// (its running-file line, written before its LOG file opened, and its
// closing residual line) appear there once each and nowhere else, with a
// LOG file and without one.
struct sv_output_case {
    const char* name;
    std::string log_statement;  // the master's LOG statement, or none
    bool on_terminal;           // the master's lines go to its terminal
};

void PrintTo(const sv_output_case& c, std::ostream* os) { *os << c.name; }

// Every occurrence of `line` in `text` lies inside a servant log of one of
// `calculations`, and each of those logs holds it exactly once.
void sv_expect_only_in_servant_logs(const std::string& text, const std::string& line,
                                    const std::vector<int>& calculations) {
    std::size_t inside = 0;
    for (int k : calculations) {
        SCOPED_TRACE("calculation " + std::to_string(k));
        const std::size_t begin = text.find(sv_begin_line(k));
        ASSERT_NE(begin, std::string::npos) << text;
        const std::size_t end = text.find(sv_end_line(k), begin);
        ASSERT_NE(end, std::string::npos) << text;
        const std::size_t n = sv_count(text.substr(begin, end - begin), line);
        EXPECT_EQ(n, 1U) << line << "\n" << text.substr(begin, end - begin);
        inside += n;
    }
    EXPECT_EQ(sv_count(text, line), inside) << line << " stands outside the servant logs:\n" << text;
}

class SvServantOutput : public testing::TestWithParam<sv_output_case> {};

TEST_P(SvServantOutput, EachServantLineIsShownOnceWhereTheMasterCopiesItsLog) {
    const sv_output_case& c = GetParam();
    const sv_place place;
    const test_support::program_result r =
        sv_run(sv_program::toy, place, sv_toy_simulation + sv_gragg + c.log_statement + sv_two_servants);
    ASSERT_TRUE(r.exited) << r.failure << " signal " << r.signal;
    ASSERT_EQ(r.exit_status, 0) << r.out;
    const std::vector<std::string> servant_lines = {" [Servant Running file created ", sv_servant_residual_line};
    std::vector<std::string> outputs;
    if (c.on_terminal) outputs.push_back(r.out);
    if (!c.log_statement.empty()) outputs.push_back(place.run.read("sim.log"));
    if (!c.on_terminal) {
        EXPECT_FALSE(has(r.out, "SERVANT LOG")) << r.out;
        for (const std::string& line : servant_lines) EXPECT_FALSE(has(r.out, line)) << r.out;
    }
    for (const std::string& text : outputs) {
        for (const std::string& line : servant_lines) sv_expect_only_in_servant_logs(text, line, {2, 3});
    }
    EXPECT_TRUE(sv_everything_in(place.scratch.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Logs, SvServantOutput,
    testing::Values(sv_output_case{"log_file", sv_log_statement, true}, sv_output_case{"no_log_file", "", true},
                    sv_output_case{"log_only", "log only = sim.log ;\n", false}),
    [](const testing::TestParamInfo<sv_output_case>& i) { return std::string(i.param.name); });

// ---- faults -----------------------------------------------------------------------

// A temporary directory whose path holds a blank or a double quote, which
// the servant's word splitter would take apart: an ordinary run does not
// mind it, a master refuses it with a user error that names TEMP before it
// starts any servant, and makes nothing there.
TEST(SvTemporaryDirectory, APathAServantCouldNotTakeIsRefused) {
    for (const std::string leaf : {"with blank", "with\"quote"}) {
        SCOPED_TRACE(leaf);
        const sv_place plain, served;
        const fs::path odd_plain = plain.scratch.path() / leaf, odd_served = served.scratch.path() / leaf;
        fs::create_directory(odd_plain);
        fs::create_directory(odd_served);
        const std::string cmf = sv_toy_simulation + sv_gragg + sv_log_statement;
        std::vector<test_support::program_result> runs;
        for (const auto& [place, odd, text] : {std::tuple{&plain, odd_plain, cmf},
                                               std::tuple{&served, odd_served, cmf + sv_two_servants}}) {
            fs::copy_file(toy_e2e::example("toydata.har"), place->run.path() / "toydata.har");
            place->run.write("sim.cmf", text);
            const test_support::scoped_env temp("TEMP", odd.string());
            runs.push_back(test_support::run_program({toy_e2e::toy_built(), "-cmf", "sim.cmf"},
                                                     place->run.path().string(), {}, std::chrono::seconds(300)));
            ASSERT_TRUE(runs.back().exited) << runs.back().failure;
        }
        EXPECT_EQ(runs[0].exit_status, 0) << runs[0].out;
        EXPECT_EQ(runs[1].exit_status, 1) << runs[1].out;
        EXPECT_TRUE(has(runs[1].out, "TEMP")) << runs[1].out;
        EXPECT_FALSE(has(runs[1].out, "[Servant to do multi-step calculation")) << runs[1].out;
        EXPECT_TRUE(sv_everything_in(odd_served).empty());
    }
}


// A servant killed with SIGKILL while it does its calculation (the last of
// Euler 2, 4 and 100 steps of Brantel), as soon as it runs or once it is at
// work in its calculation (its scratch files made): the master sees its
// process end without its Finished file, reports it with its exit status and
// ends with a user error; no servant directory, scratch file or process is
// left. A master that hangs is killed by the wait's limit, which fails the
// test.
class SvServantKilled : public testing::TestWithParam<bool> {};

TEST_P(SvServantKilled, TheMasterEndsWithAnErrorAndNothingIsLeft) {
    const bool at_work = GetParam();
    const sv_place place;
    model::brantel::write_synthetic_data(e2e::brantel_description(), place.run.path());
    place.run.write("sim.cmf", sv_brantel_simulation + "method = euler ;\nsteps = 2 4 100 ;\n" + sv_log_statement +
                                   "servants = 1 ;\n");
    const test_support::scoped_env temp("TEMP", place.scratch.path().string());
    test_support::running_program master({e2e::built(), "-cmf", "sim.cmf"}, place.run.path().string());
    ASSERT_TRUE(master.started());

    // The servant's Running file in its work directory below TEMP, or the
    // servant at work; then its process, held there until it is killed, so
    // that it cannot go past that moment however slowly the test runs. A
    // master that ends first fails the test.
    std::vector<pid_t> servants;
    std::vector<fs::path> work_dirs;
    test_support::held_processes held;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (servants.empty() && !master.ended() && std::chrono::steady_clock::now() < deadline) {
        work_dirs.clear();
        for (const std::string& name : sv_everything_in(place.scratch.path())) {
            if (has(name, "-ms") && fs::path(name).parent_path().empty()) {
                work_dirs.push_back(place.scratch.path() / name);
            }
        }
        for (const fs::path& dir : work_dirs) {
            const auto there = [&] {
                return at_work ? sv_servant_at_work(dir)
                               : fs::exists(dir / "servant-running.ms0") && !fs::exists(dir / "servant-finished.ms0");
            };
            if (!there()) continue;
            const std::vector<pid_t> pid = sv_servant_pids(dir);
            if (pid.size() == 1 && held.hold(pid[0]) && there()) servants = pid;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string seen;
    for (const fs::path& dir : work_dirs) seen += sv_servant_state(dir);
    ASSERT_EQ(servants.size(), 1U) << "the servant was not found " << (at_work ? "at work" : "running")
                                   << "; the master " << (master.ended() ? "had ended" : "still ran") << "\n"
                                   << seen << "the master's output:\n" << master.out_so_far();
    ASSERT_EQ(::kill(servants[0], SIGKILL), 0);

    const test_support::program_result r = master.wait(std::chrono::seconds(180));
    ASSERT_FALSE(r.timed_out) << "the master did not end after its servant was killed\n" << r.out;
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(has(r.out, " %% Sorry, it seems that the servant running multi-step calculation 3")) << r.out;
    EXPECT_TRUE(has(r.out, "has terminated abnormally.")) << r.out;
    // The signal that ended it, by number and name, not as an exit status.
    EXPECT_TRUE(has(r.out, " [The servant's process was killed by signal 9 (SIGKILL).]")) << r.out;
    EXPECT_TRUE(has(r.out, "when it runs out of memory")) << r.out;
    EXPECT_FALSE(has(r.out, "exit status")) << r.out;
    EXPECT_TRUE(has(r.out, "E-Servant job has terminated abnormally")) << r.out;
    EXPECT_FALSE(has(r.out, e2e::run_completed));
    EXPECT_EQ(sv_everything_in(place.scratch.path()), std::set<std::string>{});
    EXPECT_TRUE(sv_servant_pids(place.scratch.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Moments, SvServantKilled, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "at_work" : "once_running");
                         });

// A master whose program file is deleted, or replaced by another file of
// the same name, once the master runs from it (its process shows that file
// as its program): when its servant is due, it says that the program file
// has gone and launches nothing, ends with a user error and leaves no
// servant. Its auxiliary files are found beside the name it was started
// under.
class SvProgramFileGone : public testing::TestWithParam<bool> {};

TEST_P(SvProgramFileGone, TheMasterSaysSoAndLaunchesNoServant) {
    const bool replaced = GetParam();
    const sv_place place;
    e2e::copy_program_with_data(place.run.path(), 102, 34);
    place.run.write("sim.cmf", sv_brantel_simulation + "method = euler ;\nsteps = 2 4 6 ;\nservants = 1 ;\n");
    const fs::path program = fs::canonical(place.run.path() / "brantel_old");
    const test_support::scoped_env temp("TEMP", place.scratch.path().string());
    test_support::running_program master({program.string(), "-cmf", "sim.cmf"}, place.run.path().string());
    ASSERT_TRUE(master.started());
    // The master runs the copy once its exec is done.
    const fs::path exe = "/proc/" + std::to_string(master.pid()) + "/exe";
    std::error_code ec;
    while (fs::read_symlink(exe, ec) != program && !master.ended()) std::this_thread::yield();
    ASSERT_EQ(fs::read_symlink(exe, ec), program) << master.out_so_far();
    fs::remove(program);
    if (replaced) fs::copy_file(e2e::built(), program);

    const test_support::program_result r = master.wait(std::chrono::seconds(300));
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(test_support::has_message(r.out, "%% The program file '" + program.string() +
                                                     "' of this run has been deleted or replaced since the run "
                                                     "began, so no servant can be started from it."))
        << r.out;
    EXPECT_TRUE(has(r.out, "(E-Program file deleted or replaced during the run)")) << r.out;
    EXPECT_FALSE(has(r.out, "[Servant to do multi-step calculation")) << r.out;
    EXPECT_FALSE(has(r.out, "(deleted)")) << r.out;
    EXPECT_TRUE(sv_servant_pids(place.scratch.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, SvProgramFileGone, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "replaced" : "deleted");
                         });

// The master killed with SIGKILL while both its servants do their
// calculations (the last two of Euler 2, 80 and 100 steps of Brantel): each
// servant sees that its master has gone and ends, removing its work
// directory with all its scratch files, so that no servant process is left
// and TEMP holds only what the master itself had put there before it
// launched its servants (its own scratch file, which a process killed so
// cannot remove); the servants put nothing in the run's directory either. A
// servant that goes on with its calculation keeps its process and its
// directory past the wait below, which fails the test.
//
// Each servant is held still (stopped) as soon as its own log shows it at
// work, until the other is at work too: on a loaded machine the servant of
// the shorter calculation could otherwise finish before the other has
// begun. The master, whose servants then cannot finish, waits for them until
// it is killed; the servants go on after that.
TEST(SvServantFaults, ServantsOfAKilledMasterEndAndLeaveNothing) {
    const sv_place place;
    model::brantel::write_synthetic_data(e2e::brantel_description(), place.run.path());
    place.run.write("sim.cmf", sv_brantel_simulation + "method = euler ;\nsteps = 2 80 100 ;\n" + sv_log_statement +
                                   sv_two_servants);
    const std::set<std::string> run_before = sv_everything_in(place.run.path());
    const test_support::scoped_env temp("TEMP", place.scratch.path().string());
    test_support::running_program master({e2e::built(), "-cmf", "sim.cmf"}, place.run.path().string());
    ASSERT_TRUE(master.started());

    // What TEMP holds once the master has made both its servants' work
    // directories, which it makes before it launches either servant; then
    // each servant at work in its calculation (its log shows an update
    // begun, and it has not finished), held there.
    std::set<std::string> masters_own;
    std::vector<fs::path> work_dirs;
    test_support::held_processes held;
    std::set<fs::path> at_work;
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (at_work.size() < 2 && !master.ended() && std::chrono::steady_clock::now() < deadline) {
        if (work_dirs.size() < 2) {
            work_dirs.clear();
            masters_own.clear();
            for (const std::string& name : sv_everything_in(place.scratch.path())) {
                if (!has(name, "-ms")) {
                    masters_own.insert(name);
                } else if (fs::path(name).parent_path().empty() && !name.ends_with(".lock")) {
                    // (Each work directory's lock file stands beside it.)
                    work_dirs.push_back(place.scratch.path() / name);
                }
            }
        }
        for (const fs::path& dir : work_dirs) {
            if (at_work.contains(dir) || !sv_servant_at_work(dir)) continue;
            const std::vector<pid_t> pid = sv_servant_pids(dir);
            if (pid.size() == 1 && held.hold(pid[0]) && sv_servant_at_work(dir)) at_work.insert(dir);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (at_work.size() < 2) {
        for (const fs::path& dir : work_dirs) seen += sv_servant_state(dir);
    }
    ASSERT_EQ(work_dirs.size(), 2U) << "TEMP holds no two servant work directories\n" << master.out_so_far();
    ASSERT_EQ(at_work.size(), 2U) << "the servants were not both at work; the master "
                                  << (master.ended() ? "had ended" : "still ran") << "\n"
                                  << seen << "the master's output:\n" << master.out_so_far();
    master.send(SIGKILL);
    const test_support::program_result r = master.wait(std::chrono::seconds(60));
    ASSERT_EQ(r.signal, SIGKILL) << r.out;
    held.release_all();

    // A servant ends at its next check of its master. What TEMP holds then
    // that the master had not put there is the servants'.
    const auto left_by_servants = [&] {
        std::set<std::string> left;
        for (const std::string& name : sv_everything_in(place.scratch.path())) {
            if (!masters_own.contains(name)) left.insert(name);
        }
        return left;
    };
    const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (std::chrono::steady_clock::now() < gone &&
           !(sv_servant_pids(place.scratch.path()).empty() && left_by_servants().empty())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    seen.clear();
    for (const fs::path& dir : work_dirs) seen += sv_servant_state(dir);
    EXPECT_TRUE(sv_servant_pids(place.scratch.path()).empty()) << "servants still run\n" << seen;
    EXPECT_EQ(left_by_servants(), std::set<std::string>{}) << seen;
    for (const fs::path& dir : work_dirs) EXPECT_FALSE(fs::exists(dir)) << dir;
    for (const std::string& name : sv_everything_in(place.run.path())) {
        if (run_before.contains(name)) continue;
        EXPECT_FALSE(has(name, "servant") || fs::path(name).extension() == ".exs") << name;
    }
}

// The toy's Newton variant with Y given the required range Y <= 9.95 and
// X(AGR) shocked by 60 percent: n Euler steps take Y(AGR) from 4 to
// 3.2^2 - 1.44 / n, that is 9.52, 9.88 and 10.0 for 2, 4 and 6 steps, and
// Y(MAN) stays 9. Only the calculation of 6 steps leaves the range, the one a
// single servant does: the servant stops with a user error, and the master
// reports it, shows the servant's message in its LOG and ends with a user
// error. The run without servants meets the same error itself.
class SvServantUserError : public toy_e2e::FileLayerTest {};

TEST_F(SvServantUserError, TheMasterReportsTheServantsMessage) {
    const sv_place plain, served;
    const std::string cmf =
        "auxiliary files = toy_newton ;\nfile TOYDATA = toynewtondata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
        "verbal description = toy servant out of range ;\nmethod = euler ;\nsteps = 2 4 6 ;\n"
        "range test updated values = updated ;\nexogenous p_X $del_Newton ;\nrest endogenous ;\n"
        "shock p_X = 60 0 ;\n" + sv_log_statement;
    const std::string description = std::string(BRANTEL_SOURCE_DIR) + "/models/toy/toy_newton.desc";
    std::vector<test_support::program_result> runs;
    for (const sv_place* place : {&plain, &served}) {
        const fs::path program = toy_e2e::toy_with_range(place->run.path(), "Y", "LE9.95", "toy_newton", description);
        ASSERT_FALSE(program.empty());
        fs::copy_file(toy_e2e::example("toynewtondata.har"), place->run.path() / "toynewtondata.har");
        place->run.write("sim.cmf", place == &plain ? cmf : cmf + "servants = 1 ;\n");
        const test_support::scoped_env temp("TEMP", place->scratch.path().string());
        runs.push_back(test_support::run_program({program.string(), "-cmf", "sim.cmf"}, place->run.path().string(),
                                                 {}, std::chrono::seconds(300)));
        ASSERT_TRUE(runs.back().exited) << runs.back().failure << " signal " << runs.back().signal;
    }
    const std::string out_of_range = "E-Updated value out of range";
    EXPECT_EQ(runs[0].exit_status, 1) << runs[0].out;
    EXPECT_TRUE(has(runs[0].out, out_of_range)) << runs[0].out;

    const test_support::program_result& r = runs[1];
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(has(r.out, "[Servant to do multi-step calculation 3 started ")) << r.out;
    EXPECT_TRUE(has(r.out, " %% Servant running KMSTSL=3 has had fatal error")) << r.out;
    EXPECT_TRUE(has(r.out, "E-Stopping because a servant has stopped with fatal error")) << r.out;
    // The error is the servant's: the master's own calculations stay in range.
    const std::string log = served.run.read("sim.log");
    const std::size_t begin = log.find(sv_begin_line(3)), end = log.find(sv_end_line(3));
    ASSERT_NE(begin, std::string::npos) << log;
    ASSERT_NE(end, std::string::npos) << log;
    ASSERT_LT(begin, end);
    EXPECT_TRUE(has(log.substr(begin, end - begin), out_of_range)) << log;
    EXPECT_FALSE(has(log.substr(0, begin), out_of_range)) << log;
    EXPECT_TRUE(sv_everything_in(served.scratch.path()).empty());
    EXPECT_TRUE(sv_servant_pids(served.scratch.path()).empty());
}

// ---- the end of the run

// A finished servant waits until its master has read what it worked out, and
// works in its work directory until its process ends (it lets go of the
// claims on its files there as it exits). The toy with one servant (Euler
// 20, 400 and 600 steps, the last the servant's), the processes held by
// SIGSTOP at states that the files show: the servant held at work while its
// master is held in turn, then let go until it has finished, and held
// there; the master, let go, reads the servant's results and lets it go
// (its Finished file, which only the master removes, goes), and waits while
// the servant is held, the work directory still there. Let go, the servant
// ends; the master removes the directory, exits 0 and leaves nothing. A
// work directory that cannot be removed (a directory in it that no one can
// remove) gets a warning that names it and is counted, and the run still
// ends without error; the directory stays with its lock file, and the next
// master in that TEMP removes both once they can be removed.
//
// The fault: the master removed the directory while its servant was still
// ending, and ended with "E-Could not remove servant work directory" when
// the servant removed a file of it meanwhile.
struct sv_end_case {
    const char* name;
    bool unremovable;
};

void PrintTo(const sv_end_case& c, std::ostream* os) { *os << c.name; }

class SvRunEnd : public testing::TestWithParam<sv_end_case> {
protected:
    // Waits (at most 5 minutes) until `reached` holds; false when the master
    // ends first or it never does.
    template <typename Reached>
    static bool wait_until(const test_support::running_program& master, Reached reached) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (std::chrono::steady_clock::now() < deadline) {
            if (reached()) return true;
            if (master.ended()) return reached();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

TEST_P(SvRunEnd, TheMasterRemovesTheWorkDirectoryOnceItsServantHasEnded) {
    const sv_end_case& c = GetParam();
    const sv_place place;
    if (c.unremovable) {
        servant_unit::unremovable_directory probe(place.scratch.path() / "probe");
        if (!probe.made()) GTEST_SKIP() << "no directory can be made that this user cannot remove";
        probe.undo();
        fs::remove_all(probe.path());
    }
    fs::copy_file(toy_e2e::example("toydata.har"), place.run.path() / "toydata.har");
    const std::string cmf =
        sv_toy_simulation + "method = euler ;\nsteps = 20 400 600 ;\n" + sv_log_statement + "servants = 1 ;\n";
    place.run.write("sim.cmf", cmf);
    const fs::path temp = place.scratch.path();
    const test_support::scoped_env temp_env("TEMP", temp.string());
    test_support::running_program master({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, place.run.path().string());
    ASSERT_TRUE(master.started());

    // The servant at work, held there: its Running file there, its Finished
    // file not.
    fs::path dir;
    pid_t servant = 0;
    bool had_finished = false;
    test_support::held_processes at_work;
    ASSERT_TRUE(wait_until(master, [&] {
        for (const std::string& name : sv_everything_in(temp))
            if (has(name, "-ms3-") && fs::path(name).parent_path().empty() && !name.ends_with(".lock"))
                dir = temp / name;
        if (dir.empty() || !fs::exists(dir / "servant-running.ms0")) return false;
        const std::vector<pid_t> pids = sv_servant_pids(dir);
        if (pids.size() == 1 && at_work.hold(pids[0])) servant = pids[0];
        had_finished = fs::exists(dir / "servant-finished.ms0");
        return servant != 0 || had_finished;
    })) << "the servant was not found at work\n" << master.out_so_far();
    ASSERT_FALSE(had_finished) << "the servant had finished already";
    const fs::path finished = dir / "servant-finished.ms0";

    // Its master held, the servant finishes and waits for it.
    test_support::held_processes master_held;
    ASSERT_TRUE(master_held.hold(master.pid())) << master.out_so_far();
    at_work.release_all();
    ASSERT_TRUE(wait_until(master, [&] { return fs::exists(finished); })) << sv_servant_state(dir);
    test_support::held_processes waiting;
    ASSERT_TRUE(waiting.hold(servant)) << sv_servant_state(dir);
    std::optional<servant_unit::unremovable_directory> kept;
    if (c.unremovable) {
        kept.emplace(dir / "kept");
        ASSERT_TRUE(kept->made());
    }

    // The master lets the servant go, and waits for it.
    master_held.release_all();
    ASSERT_TRUE(wait_until(master, [&] { return !fs::exists(finished); })) << master.out_so_far();
    EXPECT_TRUE(fs::is_directory(dir)) << "the master removed the work directory while its servant was there\n"
                                       << master.out_so_far();
    waiting.release_all();

    const test_support::program_result r = master.wait(std::chrono::seconds(300));
    ASSERT_TRUE(r.exited) << r.failure << " signal " << r.signal << "\n" << r.out;
    EXPECT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(has(r.out, e2e::run_completed)) << r.out;
    EXPECT_TRUE(sv_servant_pids(temp).empty());
    const std::string log = place.run.read("sim.log");
    const std::string warning = " %%WARNING. Could not remove servant work directory \"" + dir.string() + "\": ";
    EXPECT_EQ(has(log, warning), c.unremovable) << log;
    if (!c.unremovable) {
        EXPECT_EQ(sv_everything_in(temp), std::set<std::string>{});
        return;
    }
    EXPECT_TRUE(has(log, " (There was 1 general warning.)")) << log;
    // What the master could remove of the directory may have gone.
    const std::string leaf = dir.filename().string();
    std::set<std::string> top;
    for (const std::string& name : sv_everything_in(temp))
        if (fs::path(name).parent_path().empty()) top.insert(name);
    EXPECT_EQ(top, (std::set<std::string>{leaf, leaf + ".lock"}));
    EXPECT_TRUE(fs::is_directory(kept->path()));
    kept.reset();
    const test_support::program_result next =
        test_support::run_program({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, place.run.path().string(), {},
                                  std::chrono::seconds(300));
    ASSERT_TRUE(next.exited) << next.failure;
    EXPECT_EQ(next.exit_status, 0) << next.out;
    EXPECT_TRUE(has(next.out, " [Removed '" + dir.string() + "':")) << next.out;
    EXPECT_EQ(sv_everything_in(temp), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Ends, SvRunEnd,
                         testing::Values(sv_end_case{"servant_held_while_let_go", false},
                                         sv_end_case{"directory_that_cannot_be_removed", true}),
                         [](const testing::TestParamInfo<sv_end_case>& i) { return std::string(i.param.name); });

// The processors this thread may run on, the first `count` of them kept for
// as long as the object lives; programs started meanwhile inherit them.
class sv_processors {
public:
    explicit sv_processors(int count) {
        CPU_ZERO(&saved_);
        if (::sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
        cpu_set_t kept;
        CPU_ZERO(&kept);
        for (int cpu = 0; cpu < CPU_SETSIZE && kept_ < count; ++cpu) {
            if (!CPU_ISSET(cpu, &saved_)) continue;
            CPU_SET(cpu, &kept);
            ++kept_;
        }
        set_ = ::sched_setaffinity(0, sizeof kept, &kept) == 0;
    }
    ~sv_processors() {
        if (set_) ::sched_setaffinity(0, sizeof saved_, &saved_);
    }
    sv_processors(const sv_processors&) = delete;
    sv_processors& operator=(const sv_processors&) = delete;
    bool set() const { return set_; }

private:
    cpu_set_t saved_;
    int kept_ = 0;
    bool set_ = false;
};

// Many masters with servants at once on few processors: in each of 3
// rounds, 16 toy masters with two servants each (Gragg 2, 4 and 6 steps in
// two subintervals) start together on 2 processors and share one TEMP. Every
// master ends with exit 0, and no servant, work directory or lock file is
// left. The fault: a master under load ended with "E-Could not remove
// servant work directory", its servant still ending. Under a sanitizer, whose
// runs are many times slower, one round checks the same ends: the rounds
// repeat the timing that the fault needs, which the release build gives.
TEST(SvUnderLoad, SixteenMastersWithServantsOnTwoProcessorsAllEndWell) {
    constexpr int masters = 16;
    constexpr int rounds = test_support::sanitizer_build ? 1 : 3;
    const test_support::temp_dir temp{"sv-load-temp"};
    std::vector<std::unique_ptr<test_support::temp_dir>> runs;
    for (int i = 0; i < masters; ++i) {
        runs.push_back(std::make_unique<test_support::temp_dir>("sv-load-run"));
        fs::copy_file(toy_e2e::example("toydata.har"), runs.back()->path() / "toydata.har");
        runs.back()->write("sim.cmf", sv_toy_simulation + sv_gragg + "subintervals = 2 ;\n" + sv_two_servants);
    }
    const test_support::scoped_env temp_env("TEMP", temp.path().string());
    const sv_processors two(2);
    ASSERT_TRUE(two.set());
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::unique_ptr<test_support::running_program>> started;
        for (const auto& run : runs)
            started.push_back(std::make_unique<test_support::running_program>(
                std::vector<std::string>{toy_e2e::toy_built(), "-cmf", "sim.cmf"}, run->path().string()));
        for (std::size_t i = 0; i < started.size(); ++i) {
            const test_support::program_result r = started[i]->wait(std::chrono::seconds(600));
            ASSERT_TRUE(r.exited) << "master " << i << ": " << r.failure << " signal " << r.signal << "\n" << r.out;
            EXPECT_EQ(r.exit_status, 0) << "master " << i << "\n" << r.out;
        }
        EXPECT_TRUE(sv_servant_pids(temp.path()).empty());
        EXPECT_EQ(sv_everything_in(temp.path()), std::set<std::string>{});
    }
}

// Names that a shell would take apart or run: a Command file (and so the
// Solution file named after it) whose name holds ";", a quote, "$(...)" and
// backquotes, and a Solution file named in the Command file whose name holds
// blanks besides. The master and its servants run as for any other name and
// give the results of the run without servants; nothing of the name is
// executed (no file "pwned" appears anywhere), and no servant directory
// remains.
struct sv_hostile_case {
    const char* name;
    std::string cmf_name;
    std::string statement;  // a Solution-file statement, or none
    std::string solution;   // the Solution file's name
};

void PrintTo(const sv_hostile_case& c, std::ostream* os) { *os << c.name; }

const std::string sv_hostile_stem = ";'$(touch pwned)`touch pwned`";
const std::vector<sv_hostile_case> sv_hostile_cases = {
    {"command_file", "c" + sv_hostile_stem + ".cmf", "", "c" + sv_hostile_stem + ".sl4"},
    {"solution_file_with_blanks", "sim.cmf", "solution file = \"a b" + sv_hostile_stem + "\" ;\n",
     "a b" + sv_hostile_stem + ".sl4"},
};

class SvHostileNames : public testing::TestWithParam<sv_hostile_case> {};

TEST_P(SvHostileNames, ANameIsNeverExecuted) {
    const sv_hostile_case& c = GetParam();
    const sv_place plain, served;
    const std::string cmf = sv_toy_simulation + sv_gragg + sv_log_statement + c.statement;
    const test_support::program_result a = sv_run(sv_program::toy, plain, cmf, c.cmf_name);
    ASSERT_TRUE(a.exited) << a.failure;
    ASSERT_EQ(a.exit_status, 0) << a.out;
    const test_support::program_result b = sv_run(sv_program::toy, served, cmf + "servants = 2 ;\n", c.cmf_name);
    ASSERT_TRUE(b.exited) << b.failure << " signal " << b.signal;
    ASSERT_EQ(b.exit_status, 0) << b.out;
    EXPECT_TRUE(has(b.out, "[Servant to do multi-step calculation 3 started ")) << b.out;
    sv_expect_same_headers(plain.run.path() / c.solution, served.run.path() / c.solution);
    sv_expect_same_headers(plain.run.path() / "toyupd.har", served.run.path() / "toyupd.har");
    sv_expect_servant_logs(served.run.read("sim.log"), {2, 3}, 1);
    for (const fs::path& dir : {served.run.path(), served.scratch.path()}) {
        for (const std::string& name : sv_everything_in(dir)) {
            EXPECT_NE(fs::path(name).filename(), "pwned") << dir / name;
        }
    }
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
    EXPECT_EQ(sv_everything_in(served.run.path()), sv_everything_in(plain.run.path()));
    EXPECT_TRUE(sv_everything_in(served.scratch.path()).empty());
    EXPECT_TRUE(sv_servant_pids(served.scratch.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Names, SvHostileNames, testing::ValuesIn(sv_hostile_cases),
                         [](const testing::TestParamInfo<sv_hostile_case>& i) { return std::string(i.param.name); });

}  // namespace servants_e2e_test
