// Header names made from item numbers: four digits with leading zeros, and a
// clear stop for a number that four digits cannot hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/header_numbers.h"
#include "data/set_mappings.h"
#include "model_tables/file_tables.h"
#include "tests/data/set_fixture.h"
#include "tests/data/subset_fixture_extra.h"

namespace data_test {
namespace {

class HeaderNumbersTest : public RunFixture {
protected:
    HeaderNumbersTest() : RunFixture("header-numbers") {}
};

TEST_F(HeaderNumbersTest, NumbersBecomeFourDigitsWithLeadingZeros) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {1, "0001"}, {42, "0042"}, {999, "0999"}, {9999, "9999"}};
    for (const auto& [number, name] : cases) {
        std::string got;
        ok([&, number = number] {
            std::string errmes;
            got = data::numbered_header_name(number, "READ", "KYRMPE", errmes);
        });
        EXPECT_EQ(got, name);
    }
}

TEST_F(HeaderNumbersTest, NumbersFourDigitsCannotHoldStopTheRun) {
    struct bad_case {
        std::int64_t number;
        const char* stop;
        int exit_code;
    };
    const std::vector<bad_case> cases = {
        {10000, "E-Coefficient number 10000 does not fit a four-digit header name", 1},
        {123456, "E-Coefficient number 123456 does not fit a four-digit header name", 1},
        {0, "E-Coefficient number 0 does not fit a four-digit header name", 4},
        {-3, "E-Coefficient number -3 does not fit a four-digit header name", 4},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.number);
        const Outcome o = run([&] {
            std::string errmes;
            data::numbered_header_name(c.number, "Coefficient", "KYRWCV", errmes);
        });
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.message(), c.stop);
        EXPECT_EQ(o.exit_code(), c.exit_code);
        EXPECT_TRUE(o.has_line("(ERROR RETURN FROM ROUTINE:KYRWCV)")) << o.text();
    }
}

// The terminal-reads header of a set mapping typed in the preliminary pass and
// read back in the first: READ 10000 has no four-digit header, so its strings
// are neither kept nor looked for under a name that another READ may carry.
class TerminalReadNumbersTest : public SubsetTest {};

TEST_F(TerminalReadNumbersTest, ReadBeyondFourDigitsStopsInsteadOfSharingAHeader) {
    allocate(12, 60, 40, 12, 30, 12, 3);
    const int domain = add_known_set("D", {"a", "b"});
    const int codomain = add_known_set("C", {"X", "Y"});
    const int map = add_mapping("MAP", domain, codomain, 'o');
    open_terminal_reads_file("rdt.har");
    ok([] { model_tables::kyalrd(10000, "E-rd"); });
    model_tables::rd.numrd = 9999;
    const int igno = add_read(map, -1, "");
    set_pass(pass::first_after_preliminary);
    const Outcome o = run([&] {
        std::string errmes;
        std::string dftopt = "xyz";
        data::kyrmpe(igno, 0, domain, domain, 0, 0, true, dftopt, errmes);
    });
    ASSERT_TRUE(o.stopped()) << o.text();
    EXPECT_EQ(o.message(), "E-READ number 10000 does not fit a four-digit header name");
    EXPECT_EQ(o.exit_code(), 1);
}

}  // namespace
}  // namespace data_test
