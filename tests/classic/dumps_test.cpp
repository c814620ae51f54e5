// The debug listings of the classic step solver's LHS and right-hand side,
// and the old-LHS file that checks an LHS restored after an unsuccessful
// reuse of pivots.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "classic/debug_dumps.h"
#include "files/program_files.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "tests/classic/singular_tables.h"
#include "tests/support/temp_dir.h"

namespace dumps_test {

using singular_tables::entry;

// Sends the old-LHS file to a temporary directory of the test's own. The base class is set up
// first and torn down last, so the scratch directory is changed only while its state stands.
class DumpsStage : public singular_tables::StageTest {
protected:
    void SetUp() override {
        singular_tables::StageTest::SetUp();
        files::scratch_directory.progscratchdir = dir_.path().string();
    }
    void TearDown() override {
        files::scratch_directory.progscratchdir.clear();
        singular_tables::StageTest::TearDown();
    }
    test_support::temp_dir dir_{"dumpsstage"};
};

// Each entry is value, row, column, in column order. Column 2 holds row 3 before row 2, so the
// listing shows that stored order is kept and rows are not sorted.
const std::vector<entry> dumps_lhs{{1.5F, 1, 1}, {2.5F, 3, 2}, {3.5F, 2, 2}, {4.5F, 3, 3}};

TEST_F(DumpsStage, Debg170ListsTheColumnStartsAndTheEntries) {
    singular_tables::make_tables(3, 10);
    singular_tables::put_lhs(3, dumps_lhs);
    base::kydebg.DEBG[169] = 1;  // DEBG(170)
    singular_tables::step_call s(3);
    // The tables hold the entries, but the dump takes their number from the call, so it is set by
    // hand to the size of dumps_lhs.
    s.c.lhsnz = 4;
    std::string errmes;
    const auto out = run_capture::capture([&] { classic::kysim_dump_lhs(s.c, errmes); });
    ASSERT_FALSE(out.end.has_value());
    ASSERT_EQ(out.terminal.size(), 5U) << singular_tables::joined(out);
    EXPECT_EQ(singular_tables::lines(out)[0], "DEBG(170). 3 (TOTROW+1) COLPTR values follow:");
    // Columns 1, 2 and 3 have 1, 2 and 1 entries, so they start at 1, 2 and 4; the closing 5 is
    // one past the last entry.
    EXPECT_EQ(singular_tables::lines(out)[1], "  1  2  4  5");
    EXPECT_EQ(singular_tables::lines(out)[2], "LHSNZ=4, TOTROW=3. Nonzeros in LHS follow in order EQCOEF,EQROW.");
    EXPECT_NE(singular_tables::lines(out)[3].find("1.5000000"), std::string::npos);
    EXPECT_NE(singular_tables::lines(out)[3].find("4.5000000"), std::string::npos);
    EXPECT_EQ(singular_tables::lines(out)[4], "  1  3  2  3");
}

TEST_F(DumpsStage, Debg101StopsAsAUserError) {
    singular_tables::make_tables(3, 10);
    base::kydebg.DEBG[100] = 1;  // DEBG(101)
    singular_tables::step_call s(3);
    std::string errmes;
    const auto out = run_capture::capture([&] { classic::kysim_dump_lhs(s.c, errmes); });
    // The stop comes as an end of the run with an exit code, not as a message in errmes.
    ASSERT_TRUE(out.end.has_value());
    EXPECT_EQ(out.end->message, "E-Need to fix up DEBG option 101 - open transparent");
    EXPECT_EQ(out.end->exit_code, 1);
}

TEST_F(DumpsStage, OldLhsFileIsUniqueInTheScratchDirectoryAndChecksTheRestoredLhs) {
    const std::string name = classic::old_lhs_file_name();
    EXPECT_EQ(std::filesystem::path(name).parent_path(), dir_.path());
    EXPECT_EQ(std::filesystem::path(name).extension(), ".olh");
    // The name must not change between calls, or the check would look for another file than the
    // one written.
    EXPECT_EQ(classic::old_lhs_file_name(), name);

    struct dumps_check_case {
        const char* what;
        float changed;    // value of the restored first entry
        bool debg32;
        // Only tested for being empty: the "x" below means that the run must end, whatever its
        // message.
        const char* end;  // the run's end message, or ""
    };
    for (const auto& k : std::vector<dumps_check_case>{{"equal", 1.5F, false, ""},
                                                       {"equal, listed", 1.5F, true, ""},
                                                       {"different", 9.5F, false, "x"}}) {
        SCOPED_TRACE(k.what);
        // Made anew for each case, because a check that succeeds leaves the old LHS in the store
        // behind the restored one.
        singular_tables::make_tables(3, 20);
        singular_tables::put_lhs(3, dumps_lhs);
        std::string errmes;
        classic::write_old_lhs_file(3, 4, 8000, 8000, errmes);
        ASSERT_TRUE(errmes.empty()) << errmes;
        ASSERT_TRUE(std::filesystem::exists(name));
        // Changed after the file is written, so that file and store can differ: 1.5 repeats the
        // written value, 9.5 does not. Changed earlier, the file would hold 9.5 too and the check
        // would find them equal.
        memory::kymnz.eqcoef()[0] = k.changed;
        // Gives the check the number of entries; the test does not set s.c.lhsnz, which is
        // expected to be 4 afterwards.
        classic::kysim_kept.lhsnzpivot = 4;
        base::kydebg.DEBG[31] = k.debg32 ? 1 : 0;
        singular_tables::step_call s(3);
        const auto out = run_capture::capture([&] { classic::kysim_check_restored_lhs(s.c, errmes); });
        const std::string text = singular_tables::joined(out);
        if (*k.end != '\0') {
            ASSERT_TRUE(out.end.has_value());
            EXPECT_EQ(text.find(" [DEBG(54). Checked restored LHS is ok]"), std::string::npos);
            // When the run ends inside the check the test removes the file itself, so the next use
            // of the name starts clean. After a successful check the file must already be gone, as
            // tested below.
            std::filesystem::remove(name);
            continue;
        }
        ASSERT_FALSE(out.end.has_value()) << out.end->message;
        EXPECT_NE(text.find(" [DEBG(54). Checked restored LHS is ok]"), std::string::npos);
        EXPECT_EQ(s.c.lhsnz, 4);
        EXPECT_FALSE(std::filesystem::exists(name));
        EXPECT_EQ(text.find("DEBG(32) output from KYSIM") != std::string::npos, k.debg32);
        // The old LHS sits behind the restored one.
        EXPECT_EQ(memory::kymnz.eqcoef()[4], 1.5F);
        // With four restored entries in places 0 to 3, the old ones begin at 4, so place 5 is the
        // second old entry, 2.5 in row 3.
        EXPECT_EQ(memory::kymnz.eqrow()[5], 3);
        // The closing column start for four entries, 4 + 1.
        EXPECT_EQ(memory::jwinc5.iww(4), 5);
    }

    // No file: the check returns its message.
    singular_tables::make_tables(3, 20);
    // The name must be free, or the directory could not be created under it.
    std::filesystem::remove(name);
    std::filesystem::create_directory(name);  // a name that cannot be opened as a file
    singular_tables::step_call s(3);
    std::string errmes;
    const auto out = run_capture::capture([&] { classic::kysim_check_restored_lhs(s.c, errmes); });
    // Unlike a difference in the LHS, a file that cannot be opened does not end the run: the call
    // returns and the caller has to look at errmes.
    ASSERT_FALSE(out.end.has_value());
    EXPECT_EQ(errmes, "E-OLH not reopened");
    std::filesystem::remove(name);
}

TEST_F(DumpsStage, Debg206ListsTheFirstRightHandSide) {
    singular_tables::make_tables(3, 10);
    // Row i of the first right-hand side gets the value i, so 3.0000000 in the listing shows that
    // it reaches the last row.
    for (int i = 1; i <= 3; ++i) memory::jwinc5.cumcol(i, 1) = static_cast<float>(i);
    singular_tables::step_call s(3);
    // First with the switch off, when nothing may be printed; the second call differs only in
    // DEBG(206).
    auto out = run_capture::capture([&] { classic::kysim_dump_rhs(s.c); });
    EXPECT_TRUE(out.terminal.empty());
    base::kydebg.DEBG[205] = 1;  // DEBG(206)
    out = run_capture::capture([&] { classic::kysim_dump_rhs(s.c); });
    ASSERT_EQ(out.terminal.size(), 2U);
    EXPECT_EQ(singular_tables::lines(out)[0], "DEBG(206). CUMCOL (RHS entries) going to KYS3C follow");
    EXPECT_NE(singular_tables::lines(out)[1].find("3.0000000"), std::string::npos);
}

}  // namespace dumps_test
