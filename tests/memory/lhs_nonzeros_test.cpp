// The LHS nonzero store: allocation exactly and with headroom, growth at the
// four rates keeping the contents, the tries when memory runs short, the turn
// to compression for the analysis, the shrinking of the column array, and the
// growth work file that no other run can meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/debug_switches.h"
#include "base/manref_lookup.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "files/program_files.h"
#include "memory/lhs_nonzeros.h"
#include "memory/work_array.h"
#include "platform/interrupts.h"
#include "tests/memory/memory_fixture.h"
#include "tests/support/manual_table.h"
#include "tests/support/temp_dir.h"

namespace {

using memory::kymnz;
using memory_test::printed;

// Whether `line` was printed as a line of its own.
bool printed_line(const run_capture::Captured& out, const std::string& line) {
    return std::find(out.terminal.begin(), out.terminal.end(), line) != out.terminal.end();
}

class LhsStoreTest : public memory_test::MemoryTest {
protected:
    void SetUp() override {
        memory_test::MemoryTest::SetUp();
        memory::reset_lhs_nonzeros();
        base::kydebg = base::kydebg_module{};
        files::scratch_directory.progscratchdir = scratch.path().string();
        test_support::install_manual_table();
        base::reset_manref();
    }
    void TearDown() override {
        memory::reset_lhs_nonzeros();
        base::kydebg = base::kydebg_module{};
        files::scratch_directory.progscratchdir.clear();
        base::reset_manref();
        memory_test::MemoryTest::TearDown();
    }

    // A store of `size` triples, entry k holding row k, column 1000 + k and
    // value k / 2.
    static void make_store(std::int32_t size) {
        std::string errmes;
        kymnz.allmnz2("p", size, size, size, errmes);
        for (std::int32_t k = 1; k <= size; ++k) {
            kymnz.eqrow()[k - 1] = k;
            kymnz.eqcol()[k - 1] = 1000 + k;
            kymnz.eqcoef()[k - 1] = static_cast<float>(k) / 2.0f;
        }
    }
    // The first `count` entries are those make_store wrote.
    static void expect_contents_kept(std::int32_t count, bool col_too) {
        for (std::int32_t k = 1; k <= count; ++k) {
            ASSERT_EQ(kymnz.eqrow()[k - 1], k) << k;
            ASSERT_EQ(kymnz.eqcoef()[k - 1], static_cast<float>(k) / 2.0f) << k;
            if (col_too) { ASSERT_EQ(kymnz.eqcol()[k - 1], 1000 + k) << k; }
        }
    }
    static void expect_capacities(std::int32_t n, std::int32_t n1, std::int32_t n2) {
        EXPECT_EQ(kymnz.mmnz, n);
        EXPECT_EQ(kymnz.mmnz1, n1);
        EXPECT_EQ(kymnz.mmnz2, n2);
        EXPECT_EQ(kymnz.eqrow().size(), static_cast<std::size_t>(n));
        EXPECT_EQ(kymnz.eqcoef().size(), static_cast<std::size_t>(n1));
        EXPECT_EQ(kymnz.eqcol().size(), static_cast<std::size_t>(n2));
        EXPECT_EQ(kymnz.mmnz48, std::min(n, n1));
        EXPECT_EQ(kymnz.minmmnz, std::min({n, n1, n2}));
    }
    static void expect_program_stop(const run_capture::Captured& out, std::string_view routine,
                                    std::string_view message) {
        ASSERT_TRUE(out.end) << message;
        EXPECT_EQ(out.end->exit_code, 4) << message;
        EXPECT_EQ(out.end->message, message);
        EXPECT_TRUE(printed(out, "(ERROR RETURN FROM ROUTINE:" + std::string(routine) + ")")) << message;
    }

    test_support::temp_dir scratch{"brantel-lhs-store"};
};

TEST_F(LhsStoreTest, AllocationExactlyAndWithHeadroom) {
    std::string errmes;
    // Exact: the column array takes the value array's capacity.
    kymnz.allmnz("p", 1000, 1200, errmes);
    expect_capacities(1000, 1200, 1200);
    EXPECT_TRUE(std::all_of(kymnz.eqcoef().begin(), kymnz.eqcoef().end(),
                            [](float v) { return v == memory::new_eqcoef_fill; }));
    // "d" makes it again exactly, with a column array of its own size.
    kymnz.allmnz2("d", 500, 700, 300, errmes);
    expect_capacities(500, 700, 300);

    // "e" with enough memory: 1.2 tried, 1.1 kept.
    kymnz.allmnz2("e", 1000, 1000, 1000, errmes);
    expect_capacities(1100, 1100, 1100);
    EXPECT_TRUE(std::all_of(kymnz.eqcoef().begin(), kymnz.eqcoef().end(),
                            [](float v) { return v == memory::new_eqcoef_fill; }));
}

TEST_F(LhsStoreTest, HeadroomTriesWhenMemoryIsShort) {
    // Each array of 1000 elements asks 4000 bytes; the ceiling is the largest
    // block an allocation may take.
    struct Case {
        std::int64_t ceiling;
        std::int32_t capacity;  // after allmnz2("e", 1000, 1000, 1000)
        int failed_tries;
    };
    const Case cases[] = {
        {4800, 1100, 0},  // 1.2 fits: 1.1 kept
        {4500, 1050, 1},  // 1.1 fits: 1.05 kept
        {4300, 1025, 2},  // 1.05 fits: 1.025 kept
        {4100, 1000, 3},  // only the exact request fits
    };
    for (const Case& c : cases) {
        memory::reset_lhs_nonzeros();
        std::string errmes;
        kymnz.allmnz("p", 10, 10, errmes);
        memory::set_allocation_ceiling(c.ceiling);
        const auto out = run_capture::capture([&] { kymnz.allmnz2("e", 1000, 1000, 1000, errmes); });
        memory::set_allocation_ceiling(std::nullopt);
        ASSERT_FALSE(out.end) << c.ceiling;
        expect_capacities(c.capacity, c.capacity, c.capacity);
        for (int t = 1; t <= 3; ++t)
            EXPECT_EQ(printed(out, "(ALLMNZ2 - TRY " + std::to_string(t) + " did not work)"), t <= c.failed_tries)
                << c.ceiling << " try " << t;
    }

    // Not even the exact request fits: an allocation failure, not an abort.
    memory::reset_lhs_nonzeros();
    std::string errmes;
    kymnz.allmnz("p", 10, 10, errmes);
    memory::set_allocation_ceiling(3900);
    const auto out = run_capture::capture([&] { kymnz.allmnz2("e", 1000, 1000, 1000, errmes); });
    memory::set_allocation_ceiling(std::nullopt);
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(out.end->message, "E-Insufficient memory for the LHS nonzero store with MMNZ=1000, MMNZ1=1000 and "
                                "MMNZ2=1000 entries (12000 bytes)");
    // What could not be had, and its size: 3 arrays of 1000 4-byte entries.
    EXPECT_TRUE(printed_line(out, "  %% Not enough memory for the LHS nonzero store with MMNZ=1000, MMNZ1=1000 and "
                                  "MMNZ2=1000 entries (12000 bytes)."));
    EXPECT_TRUE(printed(out, "(ERROR RETURN FROM ROUTINE:ALLMNZ2)"));
    EXPECT_FALSE(kymnz.allocated());
}

// The memory the system can still give bounds the whole store, three arrays
// together, before any of it is taken: a request beyond it fails as an
// allocation does, try by try.
TEST_F(LhsStoreTest, AStoreBeyondTheFreeMemoryIsRefusedBeforeItIsTaken) {
    struct Case {
        const char* action;
        std::int64_t free;      // bytes the system can still give
        std::int32_t capacity;  // after the request of 1000 entries each; 0: refused
        int failed_tries;
    };
    const Case cases[] = {
        {"p", 12000, 1000, 0},  // 3 arrays of 1000 4-byte entries fit exactly
        {"p", 11999, 0, 0},
        {"e", 14400, 1100, 0},  // 1.2 fits: 1.1 kept
        {"e", 13200, 1050, 1},  // 1.1 fits: 1.05 kept
        {"e", 11999, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.free));
        memory::reset_lhs_nonzeros();
        std::string errmes;
        if (std::string_view(c.action) == "e") kymnz.allmnz("p", 10, 10, errmes);
        memory::set_free_memory_query([&c] { return std::optional<std::int64_t>(c.free); });
        const auto out = run_capture::capture([&] { kymnz.allmnz2(c.action, 1000, 1000, 1000, errmes); });
        memory::set_free_memory_query({});
        for (int t = 1; t <= 3; ++t)
            EXPECT_EQ(printed(out, "(ALLMNZ2 - TRY " + std::to_string(t) + " did not work)"), t <= c.failed_tries)
                << "try " << t;
        if (c.capacity > 0) {
            ASSERT_FALSE(out.end) << out.end->message;
            expect_capacities(c.capacity, c.capacity, c.capacity);
            continue;
        }
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, 1);
        EXPECT_EQ(out.end->message, "E-Insufficient memory for the LHS nonzero store with MMNZ=1000, MMNZ1=1000 and "
                                    "MMNZ2=1000 entries (12000 bytes)");
        EXPECT_TRUE(printed_line(out, "  %% Not enough memory for the LHS nonzero store with MMNZ=1000, MMNZ1=1000 and "
                                      "MMNZ2=1000 entries (12000 bytes)."));
        EXPECT_FALSE(kymnz.allocated());
    }
}

TEST_F(LhsStoreTest, AllocationRequestsThatAreRefused) {
    struct Case {
        const char* what;
        bool allocated_first;
        const char* action;
        std::int32_t n1, n2, n3;
        int exit_code;
        const char* message;
        const char* routine;
    };
    const Case cases[] = {
        {"row capacity above value capacity", false, "p", 1200, 1000, 1000, 4, "E-MMNZ/MMNZ1 problem", "ALLMNZ2"},
        {"unknown action", true, "x", 10, 10, 10, 4, "E-Unexpected ACTION", "ALLMNZ2"},
        {"unset start value", false, "p", 70000, 70000, -1, 4, "E-Negative MMNZ size", "ALLMNZ2"},
        // The deallocation reporter ends the run itself, as a program error.
        {"re-making a store that does not exist", false, "d", 10, 10, 10, 4,
         "E-Trying to deallocate something not allocated", "ZVDERR"},
        {"allocating over the store", true, "p", 10, 10, 10, 4, "E-Trying to allocate something already allocated",
         "ALLMNZ2"},
    };
    for (const Case& c : cases) {
        memory::reset_lhs_nonzeros();
        std::string errmes;
        if (c.allocated_first) kymnz.allmnz("p", 5, 5, errmes);
        errmes.clear();
        const auto out = run_capture::capture([&] { kymnz.allmnz2(c.action, c.n1, c.n2, c.n3, errmes); });
        ASSERT_TRUE(out.end) << c.what;
        EXPECT_EQ(out.end->exit_code, c.exit_code) << c.what;
        EXPECT_EQ(out.end->message, c.message) << c.what;
        EXPECT_TRUE(printed(out, "(ERROR RETURN FROM ROUTINE:" + std::string(c.routine) + ")")) << c.what;
    }
}

TEST_F(LhsStoreTest, StartValuesGiveTheFirstCapacities) {
    struct Case {
        std::int32_t stmnz, stmnz1, stmnz2;
        std::array<std::int32_t, 3> capacities;
    };
    const Case cases[] = {
        {50000, 50000, 50000, {50000, 50000, 50000}},
        {70000, 70000, -1, {70000, 70000, 70000}},  // "start with MMNZ1" alone with MA48
        {-1, -1, 90000, {50000, 50000, 90000}},
        {60000, -1, -1, {60000, 60000, 60000}},
        {80000, 20000, 30000, {80000, 80000, 30000}},
    };
    for (const Case& c : cases) {
        memory::kystmnz_record r{c.stmnz, c.stmnz1, c.stmnz2};
        EXPECT_EQ(r.first_capacities(50000), c.capacities) << c.stmnz << " " << c.stmnz1 << " " << c.stmnz2;
    }
}

TEST_F(LhsStoreTest, GrowthAtEachRateKeepsTheContents) {
    struct Case {
        const char* rate;
        bool trymore;
        const char* dowhich;
        std::int32_t capacity;  // of the growing arrays, N = 10000
    };
    const Case cases[] = {
        {"medium  ", true, "3", 11000},   // trial 12000, (1.2 + 1) / 2 kept
        {"fast    ", true, "3", 12500},   // trial 13000, (5 * 1.3 + 1) / 6 kept
        {"veryfast", true, "3", 15000},   // trial and kept 1.5
        {"slow    ", true, "3", 10000},   // one try of N
        {"veryfast", false, "3", 10000},  // exactly N
        {"medium  ", true, "fr", 11000},  // the column array stays
    };
    for (const Case& c : cases) {
        memory::reset_lhs_nonzeros();
        make_store(1000);
        base::zvbas1_variables.increasemmnzratema48 = c.rate;
        bool notdone = true;
        std::string errmes;
        const auto out =
            run_capture::capture([&] { kymnz.kysvramnz("ma48bg", c.dowhich, c.trymore, 10000, notdone, errmes); });
        ASSERT_FALSE(out.end) << c.rate << (out.end ? out.end->message : "");
        EXPECT_FALSE(notdone);
        const bool all = std::string(c.dowhich) == "3";
        expect_capacities(c.capacity, c.capacity, all ? c.capacity : 1000);
        EXPECT_EQ(kymnz.numnwalnz, 1) << c.rate;
        expect_contents_kept(1000, true);
        EXPECT_EQ(kymnz.eqcoef()[1000], memory::grown_eqcoef_fill) << c.rate;
        EXPECT_EQ(kymnz.eqcoef()[c.capacity - 1], memory::grown_eqcoef_fill) << c.rate;
        // The work file is gone, and nothing else was left in the scratch directory.
        EXPECT_TRUE(std::filesystem::is_empty(scratch.path())) << c.rate;
    }
}

TEST_F(LhsStoreTest, GrowthTriesSmallerValuesWhenMemoryIsShort) {
    // N = 10000, rate "medium"; the ceiling is the largest array that can be had.
    struct Case {
        std::int32_t largest_array;
        std::int32_t capacity;
        std::vector<std::string> lines;
        std::int32_t fails1, fails2, fails3;
    };
    const std::vector<Case> cases = {
        // 12000 fails; 11000 fits and (1.1 + 1) / 2 is kept.
        {11500, 10500, {"(KYSVRAMNZ - TRY 1 did not work)"}, 1, 0, 0},
        // 12000, 11000 and 10500 fail; new multipliers from 1.05: 10333 fails,
        // 10166 fits and (1.01666... + 1) / 2 is kept.
        {10200,
         10083,
         {"(KYSVRAMNZ - TRY 1 did not work)", "(KYSVRAMNZ - TRY 2 did not work)",
          " [Trying 10500 failed. Trying smaller values.]"},
         2, 1, 0},
    };
    for (const Case& c : cases) {
        memory::reset_lhs_nonzeros();
        make_store(1000);
        base::zvbas1_variables.increasemmnzratema48 = "medium  ";
        memory::set_allocation_ceiling(std::int64_t{4} * c.largest_array);
        bool notdone = true;
        std::string errmes;
        const auto out = run_capture::capture([&] { kymnz.kysvramnz("ma48bg", "3", true, 10000, notdone, errmes); });
        memory::set_allocation_ceiling(std::nullopt);
        ASSERT_FALSE(out.end) << c.largest_array;
        expect_capacities(c.capacity, c.capacity, c.capacity);
        expect_contents_kept(1000, true);
        for (const auto& line : c.lines) EXPECT_TRUE(printed(out, line)) << line;
        EXPECT_EQ(kymnz.numtry1fails, c.fails1);
        EXPECT_EQ(kymnz.numtry2fails, c.fails2);
        EXPECT_EQ(kymnz.numtry3fails, c.fails3);
        EXPECT_EQ(kymnz.numnwalnz, 1);
    }
}

TEST_F(LhsStoreTest, NearTheIntegerLimitTheRateSlowsAndTheAnalysisCompressesWhenNothingFits) {
    make_store(1000);
    base::zvbas1_variables.compressma48a = "no ";
    memory::set_allocation_ceiling(1 << 20);
    bool notdone = false;
    std::string errmes;
    const auto out =
        run_capture::capture([&] { kymnz.kysvramnz("ma48ag", "3", true, 1800000000, notdone, errmes); });
    memory::set_allocation_ceiling(std::nullopt);
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_EQ(base::zvbas1_variables.increasemmnzratema48, "slow    ");
    EXPECT_TRUE(printed(out, " to \"slow\" since new minimum value 1800000000 for MMNZ"));
    EXPECT_TRUE(printed(out, " is close to the largest value 2147483647 allowed."));
    // One try of exactly N, which fails: no numbered try line.
    EXPECT_FALSE(printed(out, "did not work"));
    EXPECT_TRUE(printed(out, " %%INFORMATION. Could not increase MMNZ etc because"));
    EXPECT_TRUE(notdone);
    EXPECT_EQ(base::zvbas1_variables.compressma48a, "yes");
    expect_capacities(1000, 1000, 1000);
    expect_contents_kept(1000, true);
    EXPECT_EQ(kymnz.numnwalnz, 0);

    // The factorisation cannot compress: the same shortage ends the run.
    const auto bg = run_capture::capture([&] {
        memory::set_allocation_ceiling(1 << 20);
        kymnz.kysvramnz("ma48bg", "fr", false, 1800000000, notdone, errmes);
    });
    memory::set_allocation_ceiling(std::nullopt);
    ASSERT_TRUE(bg.end);
    EXPECT_EQ(bg.end->exit_code, 1);
    EXPECT_EQ(bg.end->message.rfind("E-Insufficient memory for the LHS nonzero store with MMNZ=", 0), 0U)
        << bg.end->message;
    EXPECT_TRUE(printed(bg, "(ERROR RETURN FROM ROUTINE:KYSVRAMNZ)"));
}

// A middle try may already ask for exactly N (at N = 19, 1.05 N truncates to
// 19); when it fails, the last try of N is still made, and its failure ends
// the run or, for the analysis, turns on compression.
TEST_F(LhsStoreTest, WhenNItselfCannotBeHadTheLastTryStillDecides) {
    struct Case {
        const char* caller;
        bool compresses;
    };
    for (const Case& c : {Case{"ma48bg", false}, Case{"ma48ag", true}}) {
        memory::reset_lhs_nonzeros();
        make_store(10);
        base::zvbas1_variables.increasemmnzratema48 = "medium  ";
        base::zvbas1_variables.compressma48a = "no ";
        bool notdone = false;
        std::string errmes;
        memory::set_allocation_ceiling(std::int64_t{4} * 18);
        const auto out = run_capture::capture([&] { kymnz.kysvramnz(c.caller, "3", true, 19, notdone, errmes); });
        memory::set_allocation_ceiling(std::nullopt);
        EXPECT_TRUE(printed(out, "(KYSVRAMNZ - TRY 3 did not work)")) << c.caller;
        if (c.compresses) {
            ASSERT_FALSE(out.end) << out.end->message;
            EXPECT_TRUE(notdone);
            EXPECT_EQ(base::zvbas1_variables.compressma48a, "yes");
            expect_capacities(10, 10, 10);
            expect_contents_kept(10, true);
        } else {
            ASSERT_TRUE(out.end) << c.caller;
            EXPECT_EQ(out.end->exit_code, 1);
            EXPECT_EQ(out.end->message, "E-Insufficient memory for the LHS nonzero store with MMNZ=19, MMNZ1=19 and "
                                        "MMNZ2=19 entries (228 bytes)");
            EXPECT_TRUE(printed_line(out, "  %% Not enough memory for the LHS nonzero store with MMNZ=19, MMNZ1=19 and "
                                          "MMNZ2=19 entries (228 bytes)."));
        }
    }
}

TEST_F(LhsStoreTest, AfterFourGrowthsTheAnalysisCompressesInstead) {
    make_store(100);
    kymnz.numnwalnz = 4;
    base::zvbas1_variables.compressma48a = "no ";
    bool notdone = false;
    std::string errmes;
    const auto out = run_capture::capture([&] { kymnz.kysvramnz("ma48ag", "3", true, 200, notdone, errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_TRUE(notdone);
    EXPECT_EQ(base::zvbas1_variables.compressma48a, "yes");
    EXPECT_TRUE(printed(out, " %%INFORMATION. Have increased MMNZ etc a few times before. So,"));
    expect_capacities(100, 100, 100);

    // Compression is on: the next request grows as asked.
    const auto again = run_capture::capture([&] { kymnz.kysvramnz("ma48ag", "3", false, 200, notdone, errmes); });
    ASSERT_FALSE(again.end);
    EXPECT_FALSE(notdone);
    expect_capacities(200, 200, 200);
    expect_contents_kept(100, true);
    EXPECT_EQ(kymnz.numnwalnz, 5);
}

TEST_F(LhsStoreTest, GrowthRequestsThatAreRefused) {
    struct Case {
        const char* dowhich;
        int newminvalue;
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"2", 5000, nullptr, "E-Unexpected DOWHICH: 2"},
        {"3", 0, " NewMinValue=0", "E-Negative NewMinValue"},
        {"3", 1000, " NewMinValue=1000, TestVal=1000", "E-NewMinValue not bigger than TESTVAL"},
    };
    for (const Case& c : cases) {
        memory::reset_lhs_nonzeros();
        make_store(1000);
        bool notdone = false;
        std::string errmes;
        const auto out =
            run_capture::capture([&] { kymnz.kysvramnz("ma48bg", c.dowhich, true, c.newminvalue, notdone, errmes); });
        expect_program_stop(out, "KYSVRAMNZ", c.message);
        if (c.line) { EXPECT_TRUE(printed(out, c.line)) << c.message; }
    }
    // An unknown rate.
    memory::reset_lhs_nonzeros();
    make_store(10);
    base::zvbas1_variables.increasemmnzratema48 = "quick";
    bool notdone = false;
    std::string errmes;
    const auto out = run_capture::capture([&] { kymnz.kysvramnz("ma48bg", "3", true, 20, notdone, errmes); });
    expect_program_stop(out, "KYSVRAMNZ", "E-Unexpected value of IncreaseMMNZRateMA48: quick");
}

TEST_F(LhsStoreTest, AStaleWorkFileOfTheOldNameBlocksNothing) {
    scratch.write("zvxxx.w5k", "left behind by another run");
    make_store(50);
    bool notdone = false;
    std::string errmes;
    const auto out = run_capture::capture([&] { kymnz.kysvramnz("ma48bg", "3", false, 80, notdone, errmes); });
    ASSERT_FALSE(out.end);
    expect_capacities(80, 80, 80);
    expect_contents_kept(50, true);
    EXPECT_EQ(scratch.read("zvxxx.w5k"), "left behind by another run");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1);
}

TEST_F(LhsStoreTest, ShrinkingTheColumnArray) {
    make_store(1000);
    std::string errmes;
    const auto out = run_capture::capture([&] { kymnz.kysvraeqcol(600, errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_TRUE(printed(out, "  [KYSVRAEQCOL. Reallocating MMNZ2 from 1000 down to 600.]"));
    expect_capacities(1000, 1000, 600);
    for (std::int32_t k = 1; k <= 600; ++k) ASSERT_EQ(kymnz.eqcol()[k - 1], 1000 + k);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));

    const auto bad = run_capture::capture([&] { kymnz.kysvraeqcol(700, errmes); });
    expect_program_stop(bad, "KYSVRAEQCOL", "E-NewValue,DimOrig problem");
}

TEST_F(LhsStoreTest, ThreadCopiesKeepTheirEntriesInUse) {
    std::string errmes;
    kymnz.alleqnzth(3, 4, errmes);  // threads 1 and 2
    EXPECT_EQ(kymnz.threads[0].mmnz, 4);
    EXPECT_EQ(kymnz.threads[1].mmnz, 4);
    EXPECT_EQ(kymnz.threads[2].mmnz, 0);
    auto& th = kymnz.threads[0];
    th.eqnz = 3;
    for (int k = 0; k < 3; ++k) {
        th.eqrow[k] = k + 1;
        th.eqcol[k] = k + 11;
        th.eqcoef[k] = 0.5f * static_cast<float>(k);
    }
    kymnz.all1eqnzth("d", 1, 10, errmes);
    EXPECT_EQ(th.mmnz, 10);
    EXPECT_EQ(th.eqrow.size(), 10u);
    EXPECT_EQ(th.eqrow[2], 3);
    EXPECT_EQ(th.eqcol[2], 13);
    EXPECT_EQ(th.eqcoef[2], 1.0f);
    kymnz.dalleqnzth(3, errmes);
    EXPECT_EQ(kymnz.threads[0].mmnz, 0);

    const auto out = run_capture::capture([&] { kymnz.all1eqnzth("p", 5, 10, errmes); });
    expect_program_stop(out, "ALL1EQNZTH", "E-Unexpected ThreadNum");
}

// Filling a store of gigabytes touches every page for the first time and can
// take minutes: the fill looks for a SIGINT or SIGTERM after each chunk, so
// the run ends during it (here after the first chunk, with the signal noted
// before). Without a signal the values are those of a plain assign.
TEST_F(LhsStoreTest, AnInterruptEndsTheRunBetweenTheChunksOfALargeFill) {
    const std::int64_t n = memory::fill_chunk + 3;
    const auto count_of = [](const std::vector<int>& v, int value) {
        return static_cast<std::int64_t>(std::count(v.begin(), v.end(), value));
    };
    std::vector<int> v;
    v.reserve(static_cast<std::size_t>(n));
    memory::assign_in_chunks(v, n, 7);
    EXPECT_EQ(count_of(v, 7), n);
    memory::fill_in_chunks(v, -2);
    EXPECT_EQ(count_of(v, -2), n);

    for (const bool assigning : {true, false}) {
        SCOPED_TRACE(assigning ? "assign" : "fill");
        std::vector<int> w;
        if (assigning)
            w.reserve(static_cast<std::size_t>(n));
        else
            w.assign(static_cast<std::size_t>(n), 0);
        platform::simulate_interrupt(SIGTERM);
        const auto out = run_capture::capture([&] {
            if (assigning)
                memory::assign_in_chunks(w, n, 7);
            else
                memory::fill_in_chunks(w, 7);
        });
        platform::take_pending_interrupt();
        base::reset_termination();
        run_capture::reset_run();
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, 1);
        EXPECT_EQ(out.end->message, "E-Run interrupted by signal SIGTERM");
        EXPECT_TRUE(printed(out, " %% The run has been interrupted by SIGTERM."));
        EXPECT_EQ(count_of(w, 7), memory::fill_chunk);
    }
}

}  // namespace
