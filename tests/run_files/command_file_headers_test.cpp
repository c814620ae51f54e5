// The Command file copied into the results files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/file_hooks.h"
#include "headers/classic_access.h"
#include "headers/har_files.h"
#include "headers/har_hooks.h"
#include "headers/header_interface.h"
#include "run_files/command_file_headers.h"
#include "tests/headers/har_test_support.h"

namespace {

// Checks that kyondf_command_file_headers stores the text of the Command file (header CMDF) in the
// first target and its name (header CMFN) in every target. The targets are closed and opened again
// on other units before reading, so the checks see what reached the disk.
class CommandFileHeadersTest : public har_test::HarTest {
protected:
    void SetUp() override {
        har_test::HarTest::SetUp();
        files::register_file_layer_with_base();
        headers::register_header_array_layer();
        base::zvsefo(false);
    }
    void TearDown() override {
        files::set_header_array_hooks({});
        har_test::HarTest::TearDown();
    }
};

std::string cmfn_of(int unit) {
    // The buffer starts full of '#', so any place that getcvc does not fill shows up when the name
    // is compared.
    std::string name(256, '#');
    std::string lname;
    std::string errmes;
    headers::getcvc(unit, "CMFN", headers::fixed_strings{std::span<char>(name.data(), name.size()), 256}, 1, 1, 1,
                    256, lname, errmes);
    return name;
}

TEST_F(CommandFileHeadersTest, TextGoesToTheFirstTargetAndTheNameToAll) {
    // One line ends in CR LF and the other in LF alone; CMDF must still count two lines.
    write_file("sim.cmf", "steps = 2 4 6 ;\r\nmethod = euler ;\n");
    open_new(70, "sim.sl4");
    open_new(71, "sim.slc");
    std::string errmes;
    const std::vector<int> targets = {70, 71};
    const auto out = run_capture::capture(
        [&] { run_files::kyondf_command_file_headers(targets, path("sim.cmf"), "ha", errmes); });
    ASSERT_FALSE(out.end.has_value()) << out.end->message << "\n" << testing::PrintToString(out.terminal);
    close(70);
    close(71);

    open_old(72, "sim.sl4");
    const headers::header_info_values cmdf = headers::get_header_info(72, base::str("CMDF"));
    EXPECT_EQ(cmdf.dims.size(), 1U);
    EXPECT_EQ(cmdf.dims[0], 2);  // two lines
    std::string expected = path("sim.cmf");
    // The name is stored at a fixed width of 256, filled up with blanks.
    expected.resize(256, ' ');
    EXPECT_EQ(cmfn_of(72), expected);
    close(72);

    open_old(73, "sim.slc");
    EXPECT_EQ(cmfn_of(73), expected);
    EXPECT_FALSE(headers::file_has_header(73, "CMDF"));
    close(73);
}

TEST_F(CommandFileHeadersTest, ACommandFileThatCannotBeReadIsReported) {
    open_new(70, "sim.sl4");
    std::string errmes;
    const std::vector<int> targets = {70};
    const auto out = run_capture::capture(
        [&] { run_files::kyondf_command_file_headers(targets, path("gone.cmf"), "ha", errmes); });
    // A missing Command file is reported on the terminal but does not stop the run.
    ASSERT_FALSE(out.end.has_value());
    bool reported = false;
    for (const std::string& line : out.terminal) {
        reported = reported || line.find("Could not read the Command file") != std::string::npos;
    }
    EXPECT_TRUE(reported);
    close(70);
    open_old(71, "sim.sl4");
    std::string expected = path("gone.cmf");
    expected.resize(256, ' ');
    // The name is written even though the text could not be read.
    EXPECT_EQ(cmfn_of(71), expected);
    close(71);
}

}  // namespace
