// The run driver's master and servant branches, end to end on the toy model:
// a master run that gives its later multi-step calculations to servant copies
// of the program writes the same Solution file and the same updated data as
// the run without servants, ends without error, appends each servant's log to
// its own and leaves no servant work directory behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/temp_dir.h"

namespace driver_servants_e2e_test {

namespace fs = std::filesystem;

// An environment variable set to a value for as long as the object lives.
class drvsrv_scoped_variable {
public:
    drvsrv_scoped_variable(std::string name, const std::string& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) saved_ = old;
        ::setenv(name_.c_str(), value.c_str(), 1);
    }
    ~drvsrv_scoped_variable() {
        if (saved_) {
            ::setenv(name_.c_str(), saved_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    drvsrv_scoped_variable(const drvsrv_scoped_variable&) = delete;
    drvsrv_scoped_variable& operator=(const drvsrv_scoped_variable&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

// TEMP, where a master makes its servants' work directories, set to a
// directory of the test's own for as long as the object lives.
class drvsrv_scoped_temp : public drvsrv_scoped_variable {
public:
    explicit drvsrv_scoped_temp(const fs::path& dir) : drvsrv_scoped_variable("TEMP", dir.string()) {}
};

// One simulation of the toy: its steps, its subintervals, and the servants
// statement of the master run.
struct drvsrv_case {
    std::string name;
    std::string steps;
    int subintervals;
    // The line of the master's LOG for each calculation a servant did.
    std::vector<int> servant_calculations;
    bool one_servant_line;
};

void PrintTo(const drvsrv_case& c, std::ostream* os) { *os << c.name; }

std::string drvsrv_command_file(const drvsrv_case& c, bool master) {
    std::string cmf =
        "auxiliary files = toy ;\nverbal description = Toy: p_X up 10 percent ;\nmethod = gragg ;\n"
        "steps = " + c.steps + " ;\nsubintervals = " + std::to_string(c.subintervals) +
        " ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
        "exogenous p_X ;\nrest endogenous ;\nshock p_X = uniform 10 ;\nlog file = sim.log ;\n";
    if (master) cmf += "servants = 2 ;\n";
    return cmf;
}

class DriverServants : public toy_e2e::FileLayerTest, public ::testing::WithParamInterface<drvsrv_case> {
protected:
    // Runs the simulation in dir, as a master when asked; the run must end
    // without error.
    void run_in(const fs::path& dir, bool master, test_support::program_result& run) {
        ASSERT_NO_FATAL_FAILURE(toy_e2e::run_toy_simulation(dir, drvsrv_command_file(GetParam(), master), run));
    }

    test_support::temp_dir plain{"drvsrv-plain"};
    test_support::temp_dir served{"drvsrv-served"};
    test_support::temp_dir scratch{"drvsrv-scratch"};
};

// Every header of two Header Array files holds the same values, bit for bit,
// except those that say where and when a file was written: the working
// directory (WDIR) and the creation and history stamps (XXCD, XXHS, XXTD). The
// master's Command file (CMDF) holds one more line, its servants statement.
void drvsrv_expect_same_headers(const fs::path& alone, const fs::path& master) {
    const toy_e2e::HarReader a(alone);
    const toy_e2e::HarReader b(master, 933);
    const std::vector<std::string> names = a.header_names();
    ASSERT_FALSE(names.empty()) << alone;
    EXPECT_EQ(b.header_names(), names) << master;
    for (const std::string& h : names) {
        if (h == "WDIR" || h == "XXCD" || h == "XXHS" || h == "XXTD") continue;
        const toy_e2e::HarReader::Shape shape = a.shape(h, ' ');
        if (shape.type == 'c') {
            const std::vector<std::string> sa = a.strings(h);
            std::vector<std::string> sb = b.strings(h);
            if (h == "CMDF") {
                ASSERT_EQ(sb.size(), sa.size() + 1) << h;
                EXPECT_EQ(sb.back().rfind("servants = ", 0), 0U) << sb.back();
                sb.pop_back();
            }
            EXPECT_EQ(sb, sa) << h;
            continue;
        }
        const toy_e2e::HarReader::Whole wa = a.whole(h), wb = b.whole(h);
        EXPECT_EQ(wb.dims, wa.dims) << h;
        EXPECT_EQ(wb.ints, wa.ints) << h;
        ASSERT_EQ(wb.reals.size(), wa.reals.size()) << h;
        for (std::size_t k = 0; k < wa.reals.size(); ++k) {
            EXPECT_EQ(std::memcmp(&wb.reals[k], &wa.reals[k], sizeof(float)), 0)
                << h << "(" << k << "): " << wb.reals[k] << " and " << wa.reals[k];
        }
    }
}

// The Solution file and the updated data of the master run are those of the
// run without servants.
TEST_P(DriverServants, MasterRunWritesTheResultsOfTheRunWithoutServants) {
    test_support::program_result alone, master;
    ASSERT_NO_FATAL_FAILURE(run_in(plain.path(), false, alone));
    {
        const drvsrv_scoped_temp temp(scratch.path());
        ASSERT_NO_FATAL_FAILURE(run_in(served.path(), true, master));
    }
    drvsrv_expect_same_headers(plain.path() / "sim.sl4", served.path() / "sim.sl4");
    drvsrv_expect_same_headers(plain.path() / "toyupd.har", served.path() / "toyupd.har");
}

// The master appends the log of each servant to its own, tells which
// servants it uses, and removes every servant's work directory at its end.
TEST_P(DriverServants, MasterLogsItsServantsAndLeavesNoWorkDirectory) {
    test_support::program_result master;
    {
        const drvsrv_scoped_temp temp(scratch.path());
        ASSERT_NO_FATAL_FAILURE(run_in(served.path(), true, master));
    }
    const std::string log = served.read("sim.log");
    for (int k : GetParam().servant_calculations) {
        const std::string n = std::to_string(k);
        EXPECT_TRUE(e2e::has(log, " &&& SERVANT LOG && Begin servant log file for multi-step calculation number " + n +
                                      "."))
            << n;
        EXPECT_TRUE(e2e::has(log, " [Servant doing multi-step calculation " + n) ||
                    e2e::has(log, " [Waiting for multi-step calculation " + n + " to finish.]"))
            << n;
    }
    EXPECT_EQ(e2e::has(log, " [Will only use one servant since only doing 2 multi-step calculations.]"),
              GetParam().one_servant_line);
    EXPECT_TRUE(e2e::has(log, "Maximum residual ratio from this servant is"));
    EXPECT_TRUE(fs::is_empty(scratch.path())) << "a servant's work directory remains";
    for (const auto& entry : fs::directory_iterator(served.path())) {
        EXPECT_EQ(entry.path().filename().string().find("-ms"), std::string::npos) << entry.path();
    }
}

// The thread counts that a LOG reports, in order.
std::vector<std::string> drvsrv_thread_counts(const std::string& log) {
    const std::string line = " OPENMP number of threads: ";
    std::vector<std::string> counts;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
        counts.push_back(log.substr(at + line.size(), log.find('\n', at) - at - line.size()));
    }
    return counts;
}

// The master and its servants work side by side, so they share the run's
// threads: with 6 for the run and n servants, the master's start reports 6
// and each servant's 6 / (n + 1), and the results stay those of the run
// without servants.
TEST_P(DriverServants, MasterAndServantsShareTheRunsThreads) {
    test_support::program_result alone, master;
    {
        const drvsrv_scoped_variable threads("OMP_NUM_THREADS", "6");
        ASSERT_NO_FATAL_FAILURE(run_in(plain.path(), false, alone));
        const drvsrv_scoped_variable temp("TEMP", scratch.path().string());
        ASSERT_NO_FATAL_FAILURE(run_in(served.path(), true, master));
    }
    const std::string log = served.read("sim.log");
    const std::vector<std::string> counts = drvsrv_thread_counts(log);
    const std::size_t servants = GetParam().servant_calculations.size();
    const std::string share = std::to_string(6 / (servants + 1));
    // The master's own start, then each servant's start in each subinterval.
    ASSERT_EQ(counts.size(), 1 + servants * static_cast<std::size_t>(GetParam().subintervals)) << log;
    EXPECT_EQ(counts.front(), "6");
    for (std::size_t k = 1; k < counts.size(); ++k) EXPECT_EQ(counts[k], share) << k;
    drvsrv_expect_same_headers(plain.path() / "sim.sl4", served.path() / "sim.sl4");
    drvsrv_expect_same_headers(plain.path() / "toyupd.har", served.path() / "toyupd.har");
}

// A threads statement holds the run, master and servants together, to its
// count: with 6 for the run and "threads = 4 ;", the master says 4 once it
// has read the statement, and shares those 4 with its n servants.
TEST_P(DriverServants, MasterAndServantsShareTheThreadsOfTheThreadsStatement) {
    test_support::program_result master;
    {
        const drvsrv_scoped_variable threads("OMP_NUM_THREADS", "6");
        const drvsrv_scoped_variable temp("TEMP", scratch.path().string());
        ASSERT_NO_FATAL_FAILURE(toy_e2e::run_toy_simulation(
            served.path(), drvsrv_command_file(GetParam(), true) + "threads = 4 ;\n", master));
    }
    const std::string log = served.read("sim.log");
    const std::vector<std::string> counts = drvsrv_thread_counts(log);
    const std::size_t servants = GetParam().servant_calculations.size();
    const std::string share = std::to_string(4 / (servants + 1));
    ASSERT_EQ(counts.size(), 2 + servants * static_cast<std::size_t>(GetParam().subintervals)) << log;
    EXPECT_EQ(counts[0], "6");
    EXPECT_EQ(counts[1], "4");
    for (std::size_t k = 2; k < counts.size(); ++k) EXPECT_EQ(counts[k], share) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Toy, DriverServants,
    ::testing::Values(drvsrv_case{"Gragg246TwoSubintervals", "2 4 6", 2, {2, 3}, false},
                      drvsrv_case{"Gragg24OneServant", "2 4", 1, {2}, true}),
    [](const ::testing::TestParamInfo<drvsrv_case>& info) { return info.param.name; });

// The small model with complementarities (Gragg 2 4 6 of its example): the
// master does the approximate run itself and gives the accurate run's later
// calculations to its servants; the results are those of the run without
// servants, and the master checks each servant's calculation against the
// shocks as that run does (its check of a servant's own would compare with
// the closure of the accurate run, not the original one, and fail).
TEST(DriverServantsQuota, MasterRunWritesTheResultsOfTheRunWithoutServants) {
    test_support::temp_dir plain{"drvsrv-qplain"}, served{"drvsrv-qserved"}, scratch{"drvsrv-qscratch"};
    const fs::path examples = e2e::binary_dir() / "examples";
    const std::string program = (e2e::binary_dir() / "models" / "quota" / "quota").string();
    for (const test_support::temp_dir* dir : {&plain, &served}) {
        for (const char* leaf : {"quotadata.har", "quota.cmf"}) {
            ASSERT_TRUE(fs::exists(examples / leaf)) << "build the target quota_examples";
            fs::copy_file(examples / leaf, dir->path() / leaf);
        }
    }
    served.write("quota.cmf", served.read("quota.cmf") + "servants = 2 ;\n");
    const test_support::program_result alone =
        test_support::run_program({program, "-cmf", "quota.cmf"}, plain.path().string());
    ASSERT_EQ(alone.exit_status, 0) << alone.out;
    test_support::program_result master;
    {
        const drvsrv_scoped_temp temp(scratch.path());
        master = test_support::run_program({program, "-cmf", "quota.cmf"}, served.path().string());
    }
    ASSERT_EQ(master.exit_status, 0) << master.out;
    for (const char* leaf : {"quota.sl4", "quota_updated.har"}) {
        SCOPED_TRACE(leaf);
        drvsrv_expect_same_headers(plain.path() / leaf, served.path() / leaf);
    }
    EXPECT_TRUE(fs::is_empty(scratch.path())) << "a servant's work directory remains";
}

// The word that bounds a master's wait for a silent servant takes a whole
// number of seconds, at least 1. The bound the run is given is ten minutes,
// which no servant of the toy is silent for however loaded the machine.
TEST(DriverServantsWords, ServantWaitTakesAPositiveWholeNumberOfSeconds) {
    struct word_case {
        std::string word;
        int exit_status;
    };
    for (const word_case& c : {word_case{"-servwait=0", 1}, word_case{"-servwait=ten", 1},
                               word_case{"-servwait", 1}, word_case{"-servwait=600", 0}}) {
        SCOPED_TRACE(c.word);
        test_support::temp_dir dir{"drvsrv-words"};
        fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
        dir.write("sim.cmf", drvsrv_command_file(drvsrv_case{"", "2 4 6", 1, {}, false}, false));
        const test_support::program_result run =
            test_support::run_program({toy_e2e::toy_built(), "-cmf", "sim.cmf", c.word}, dir.path().string());
        ASSERT_TRUE(run.exited) << run.failure << run.out;
        EXPECT_EQ(run.exit_status, c.exit_status) << run.out;
        EXPECT_EQ(e2e::has(run.out, "(E-servwait string not a positive integer)"), c.exit_status != 0) << run.out;
    }
}

// The Brantel model's Gragg example, edited: its method statement replaced,
// statements added after the example's own, and the servants statement in
// the master's run.
struct drvsrv_brantel_case {
    std::string name;
    std::string method;
    std::string statements;
    // Command-line words of both runs (the master's servants get them too).
    std::vector<std::string> words;
    int servants = 2;
    bool under_sanitizers = false;  // run by the sanitizer build too
};

void PrintTo(const drvsrv_brantel_case& c, std::ostream* os) { *os << c.name; }

class DriverServantsBrantel : public toy_e2e::FileLayerTest,
                              public ::testing::WithParamInterface<drvsrv_brantel_case> {
protected:
    void run_in(const test_support::temp_dir& dir, bool master, test_support::program_result& run) {
        const fs::path examples = e2e::binary_dir() / "examples";
        for (const char* leaf : {"sets.har", "basedata.har", "params.har", "gragg.cmf"}) {
            ASSERT_TRUE(fs::exists(examples / leaf)) << "build the target brantel_examples";
            fs::copy_file(examples / leaf, dir.path() / leaf);
        }
        std::string cmf = dir.read("gragg.cmf");
        const std::string gragg = "method = gragg ;";
        ASSERT_NE(cmf.find(gragg), std::string::npos);
        cmf.replace(cmf.find(gragg), gragg.size(), "method = " + GetParam().method + " ;");
        cmf += GetParam().statements;
        if (master) cmf += "servants = " + std::to_string(GetParam().servants) + " ;\n";
        dir.write("gragg.cmf", cmf);
        std::vector<std::string> args{e2e::built(), "-cmf", "gragg.cmf"};
        args.insert(args.end(), GetParam().words.begin(), GetParam().words.end());
        run = test_support::run_program(args, dir.path().string());
        ASSERT_TRUE(run.started) << run.failure;
        ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.out;
        ASSERT_EQ(run.exit_status, 0) << run.out;
    }

    test_support::temp_dir plain{"drvsrv-bplain"};
    test_support::temp_dir served{"drvsrv-bserved"};
    test_support::temp_dir scratch{"drvsrv-bscratch"};
};

// The Solution and SLC files, the updated base data and the post-simulation
// results of the master run are those of the run without servants, and no
// servant work directory remains.
TEST_P(DriverServantsBrantel, MasterRunWritesTheResultsOfTheRunWithoutServants) {
    if (test_support::sanitizer_build && !GetParam().under_sanitizers) {
        GTEST_SKIP() << "whole Brantel runs compared number for number, which the release build checks";
    }
    test_support::program_result alone, master;
    ASSERT_NO_FATAL_FAILURE(run_in(plain, false, alone));
    {
        const drvsrv_scoped_temp temp(scratch.path());
        ASSERT_NO_FATAL_FAILURE(run_in(served, true, master));
    }
    for (const char* leaf : {"gragg.sl4", "gragg.slc", "gragg_basedata.har", "gragg_results.har"}) {
        SCOPED_TRACE(leaf);
        drvsrv_expect_same_headers(plain.path() / leaf, served.path() / leaf);
    }
    EXPECT_TRUE(fs::is_empty(scratch.path())) << "a servant's work directory remains";
}

INSTANTIATE_TEST_SUITE_P(
    Brantel, DriverServantsBrantel,
    ::testing::Values(drvsrv_brantel_case{"Gragg246", "gragg", "", {}},
                      drvsrv_brantel_case{"Gragg246OneServant", "gragg", "", {}, 1},
                      drvsrv_brantel_case{"Gragg246TwoSubintervals", "gragg", "subintervals = 2 ;\n", {}},
                      drvsrv_brantel_case{"Euler246ThreeSubintervals", "euler", "subintervals = 3 ;\n", {}},
                      drvsrv_brantel_case{"GraggAutomaticAccuracy", "gragg",
                                          "automatic accuracy = yes ;\naccuracy figures = 6 ;\n"
                                          "accuracy percent = 100 ;\nsubintervals = 2 ;\n",
                                          {}},
                      // The first subinterval fails its accuracy test once
                      // and is redone shorter.
                      drvsrv_brantel_case{"GraggAutomaticAccuracyRedo", "gragg",
                                          "automatic accuracy = yes ;\nsubintervals = 2 ;\n", {"-aaflsi=1"}, 2, true}),
    [](const ::testing::TestParamInfo<drvsrv_brantel_case>& info) { return info.param.name; });

}  // namespace driver_servants_e2e_test
