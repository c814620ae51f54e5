/*
 * Checks the two lists that the end of a run relies on: the registered files with their actions,
 * and the active error-handling contexts. Both are global and keep the order of entry, so the
 * tests compare whole lists after each change, and the fixture empties both before the base class
 * is torn down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/registry.h"
#include "run_capture.h"

namespace {

using Strings = std::vector<std::string>;

class Registry : public run_capture::RunTest {
protected:
    void TearDown() override {
        base::destroy_file_termination_type();
        base::reset_error_contexts();
        RunTest::TearDown();
    }
    static std::vector<int> units() {
        std::vector<int> u;
        for (const base::file_termination& e : base::registered_files()) u.push_back(e.unit_nr);
        return u;
    }
};

TEST_F(Registry, EntriesKeepTheirOrderAndTheFirstOfAUnitIsFound) {
    base::delete_file_handle(5);  // empty registry: nothing happens
    base::add_file_handle(10, "created", "keep", "a.har");
    base::add_file_handle(11, "", "keep", "b.har");
    base::add_file_handle(10, "again", "keep", "c.har");
    // Unit 10 is registered twice; only its first entry changes, as the third entry still says
    // keep.
    base::set_file_handle(10, "AXS split", "delete");
    EXPECT_EQ(base::trim_right(base::registered_files()[0].faction), "delete");
    EXPECT_EQ(base::trim_right(base::registered_files()[2].faction), "keep");
    // Names are stored at a fixed width of 80, padded with blanks.
    EXPECT_EQ(base::registered_files()[0].fname.size(), 80u);

    base::delete_file_handle(10);
    // One call removes one entry: the first 10 goes, the later one stays behind 11.
    EXPECT_EQ(units(), (std::vector<int>{11, 10}));
    base::delete_file_handle(10);  // the last entry: the next append follows 11
    base::add_file_handle(12, "", "keep", "d.har");
    EXPECT_EQ(units(), (std::vector<int>{11, 12}));
    base::delete_file_handle(11);
    base::delete_file_handle(12);
    EXPECT_TRUE(units().empty());
    base::add_file_handle(13, "", "keep", "e.har");
    EXPECT_EQ(units(), (std::vector<int>{13}));

    const auto out = run_capture::capture([] { base::set_file_handle(99, "x", "keep"); });
    EXPECT_EQ(out.terminal, (Strings{" Unit Number 99 with description x not in list"}));
}

TEST_F(Registry, ContextTagsNestAndLeaveOneAtATime) {
    EXPECT_TRUE(base::active_error_contexts().empty());
    base::activate_error_handling("IsSlave");
    base::activate_error_handling("kyjweqb1_sing");
    // A tag entered twice needs two exits, so the single exit below leaves one of them active.
    base::activate_error_handling("kyjweqb1_sing");
    base::deactivate_error_handling("KYJWEQB1_SING");  // other letter case
    EXPECT_EQ(base::active_error_contexts(), (Strings{"IsSlave", "kyjweqb1_sing"}));
    base::deactivate_error_handling("unknown");
    {
        // The guard enters its tag here and leaves it at the closing brace, which restores the
        // list of two.
        base::ErrorContext guard("kyjwen1clos");
        EXPECT_EQ(base::active_error_contexts().size(), 3u);
    }
    EXPECT_EQ(base::active_error_contexts(), (Strings{"IsSlave", "kyjweqb1_sing"}));
}

}  // namespace
