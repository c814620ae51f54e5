// Finding a tag in the manual-reference tables: zvfindhtmmanrefid searches
// the index of the local manual copy (zvmanual.htm, written here into the
// ZVDIR directory) and never stops the run; zvfindmanrefid searches the
// built-in table and stops for a tag it lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/run_state.h"
#include "messages_fixture.h"
#include "run_capture.h"
#include "tests/support/temp_dir.h"

namespace manref_find_test {

namespace fs = std::filesystem;

class ManrefFind : public run_capture::RunTest {
protected:
    test_support::temp_dir work{"manref-find"};
    void SetUp() override {
        RunTest::SetUp();
        messages_fixture::register_small_table();
    }
    void TearDown() override {
        messages_fixture::unregister_table();
        RunTest::TearDown();
    }
    // The local index with these rows (tag, section, title), its header
    // giving their count, then the tables set up by a first reference.
    void set_up_with_local_index(const std::vector<std::vector<std::string>>& rows,
                                 const std::string& closing = "<!-- EndHelpIDs -->") {
        {
            std::ofstream f(work.path() / "zvmanual.htm");
            f << "<html><body>\n<p>Index</p>\n<!-- BeginHelpIDs -->\n";
            f << base::pad_to(std::to_string(rows.size()), 4) << "  20240105  20  12  70\n";
            for (const auto& r : rows) f << base::pad_to(r[0], 20) << base::pad_to(r[1], 12) << r[2] << "\n";
            f << closing << "\n</body></html>\n";
        }
        base::zvbas1_variables.envvaluezvdirknown = true;
        base::zvbas1_variables.envvaluezvdirasstring = work.path().string();
        std::string line1(79, ' '), line2(79, ' '), errmes(70, ' ');
        int len1 = 0, len2 = 0;
        set_up_output = run_capture::capture(
            [&] { base::manrefr2l("diz2.14", "", 0, 0, line1, len1, 0, line2, len2, errmes); });
    }
    struct found_row {
        bool found = false;
        int address = -1;
        bool operator==(const found_row&) const = default;
    };
    static found_row local_row(const std::string& id) {
        found_row r;
        std::string errmes(70, ' ');
        base::zvfindhtmmanrefid(id, r.found, r.address, errmes);
        return r;
    }
    run_capture::Captured set_up_output;
};

TEST_F(ManrefFind, TheLocalIndexGivesTheFirstRowOfAnEqualTag) {
    set_up_with_local_index({{"diz2.14", "14", "Conditionals"},
                             {"Diz3.7.5", "7.5", "Short text"},
                             {"diz3.7.5", "7.6", "Short text"},
                             {"diz3.7.5", "7.9", "Short text again"},
                             {"diz9.7.4", "7.4", "Arithmetic problems"}});
    ASSERT_FALSE(set_up_output.end);
    struct find_case {
        std::string id;
        found_row expected;
    };
    const std::vector<find_case> cases = {
        {"diz2.14", {true, 1}},
        // Case counts: "Diz3.7.5" in row 2 is another tag; of the two equal
        // rows the first wins.
        {"diz3.7.5", {true, 3}},
        {"Diz3.7.5", {true, 2}},
        {"DIZ3.7.5", {false, 0}},
        // The shorter of the two is padded with blanks.
        {"diz9.7.4   ", {true, 5}},
        {" diz9.7.4", {false, 0}},
        {"diz9.7", {false, 0}},
        {"notthere", {false, 0}},
    };
    for (const find_case& c : cases) {
        SCOPED_TRACE("\"" + c.id + "\"");
        found_row got;
        const run_capture::Captured out = run_capture::capture([&] { got = local_row(c.id); });
        EXPECT_FALSE(out.end);
        EXPECT_TRUE(out.terminal.empty());
        EXPECT_EQ(got, c.expected);
    }
}

// A copy that was not read to its end (another line where the closing line
// is due: the corrupt-file warning) offers no rows, nor does a run without a
// local copy.
TEST_F(ManrefFind, NoRowsFromACorruptOrMissingCopy) {
    set_up_with_local_index({{"diz2.14", "14", "Conditionals"}}, "<!-- the end -->");
    ASSERT_FALSE(set_up_output.end);
    ASSERT_FALSE(set_up_output.terminal.empty());
    EXPECT_EQ(set_up_output.terminal[1], "  %%WARNING. Corrupt ZVMANUAL.HTM file. An error occurred reading");
    EXPECT_EQ(local_row("diz2.14"), (found_row{false, 0}));

    base::reset_manref();
    fs::remove(work.path() / "zvmanual.htm");
    std::string line1(79, ' '), line2(79, ' '), errmes(70, ' ');
    int len1 = 0, len2 = 0;
    run_capture::capture([&] { base::manrefr2l("diz2.14", "", 0, 0, line1, len1, 0, line2, len2, errmes); });
    EXPECT_EQ(local_row("diz2.14"), (found_row{false, 0}));
}

TEST_F(ManrefFind, TheBuiltInTableGivesTheRowOrStops) {
    set_up_with_local_index({});
    int address = 0;
    std::string errmes(70, ' ');
    base::zvfindmanrefid("diz2.14", address, errmes);
    EXPECT_EQ(address, 3);
    const run_capture::Captured out = run_capture::capture([&] { base::zvfindmanrefid("diz2.15", address, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E-ManRef identifier not found:diz2.15");
}

}  // namespace manref_find_test
