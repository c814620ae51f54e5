/*
 * Runs closure::kyclos over command file statements and compares the three flags it returns with
 * the expected ones. Statements come either from small lists stored in a module of their own or
 * from an example file read into the shared module. Besides the flags, the tests watch the
 * statement marks in cmst, because later readers use them to find the statements not yet taken and
 * the scan must leave them as they were.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "closure/closure.h"
#include "input/command_file.h"
#include "input/statement_queries.h"
#include "tests/input/input_fixture.h"

namespace command_file_scan_test {

using input_test::statements_store;

struct scan {
    bool doclos = false, doshck = false, isfnlv = false;
    // Equality and the printing operator below let EXPECT_EQ compare whole scans; a failure shows
    // three digits in the order doclos, doshck, isfnlv.
    bool operator==(const scan&) const = default;
};
std::ostream& operator<<(std::ostream& os, const scan& s) {
    return os << s.doclos << s.doshck << s.isfnlv;
}

class CommandFileScan : public input_test::InputTest {
protected:
    void TearDown() override {
        // The value is global and outlives a test, so it goes back to blank before the next test
        // scans anything.
        input::kybas1_cmf.autohomosimtodo = ' ';
        InputTest::TearDown();
    }
    static scan run_scan(input::zvcm_module& cm) {
        scan s;
        std::string errmes;
        closure::kyclos(s.doclos, s.doshck, s.isfnlv, cm, errmes);
        EXPECT_FALSE(closure::failed(errmes)) << errmes;
        return s;
    }
};

TEST_F(CommandFileScan, FindsClosureShocksAndLevelsShocksAndLeavesEveryMark) {
    struct Case {
        std::vector<std::string> statements;
        char autohomosimtodo;
        scan expected;
    };
    // With a blank autohomosimtodo, a lone shock gives 000, an exogenous statement gives 100, the
    // closure keyword with a plain shock gives 110, and a rate% shock beside it gives 111. The 'r'
    // and 'n' rows give 111 without a closure statement, the 'n' row even without statements.
    const Case cases[] = {
        // shocks without closure statements count for nothing
        {{"shock p = uniform 1 ;"}, ' ', {false, false, false}},
        {{"shock p = uniform 1 ;"}, 'r', {true, true, true}},
        {{}, 'n', {true, true, true}},
        {{"exogenous a ;"}, ' ', {true, false, false}},
        // levels and change kinds, no shock statement needed
        {{"rest endogenous ;", "final_level p = 2 ;"}, ' ', {true, true, true}},
        {{"exogenous a ;", "change p = 1 ;"}, ' ', {true, true, true}},
        // "rate%" only in "shock" statements, in any case, in any of them
        {{"exogenous a ;", "shock p = rate% 3 ;"}, ' ', {true, true, true}},
        {{"exogenous a ;", "ashock p = rate% 3 ;"}, ' ', {true, true, false}},
        {{"exogenous a ;", "shock q = uniform 2 ;", "shock p = RATE% 3 ;"}, ' ', {true, true, true}},
        // values from a coefficient: "=" then "coefficient", or "select", one word, "coefficient"
        {{"exogenous a ;", "shock p = select from coefficient C ;"}, ' ', {true, true, true}},
        {{"exogenous a ;", "shock p = select x y coefficient C ;"}, ' ', {true, true, false}},
        {{"exogenous a ;", "tshock p = Coefficient C ;"}, ' ', {true, true, true}},
        {{"exogenous a ;", "ashock p = file f header \"coefficient\" ;"}, ' ', {true, true, false}},
        // "use" is a closure keyword, whatever file it names
        {{"use equations file e ;", "shock p = uniform 1 ;"}, ' ', {true, true, false}},
    };
    for (const Case& c : cases) {
        input::kybas1_cmf.autohomosimtodo = c.autohomosimtodo;
        input::zvcm_module cm = statements_store(c.statements);
        // Copied before the scan, as kyclos works on cm itself and could change the marks in
        // place.
        const std::vector<int> before = cm.cmst;
        // The last statement labels the row in a failure; an empty list has no back() to ask for.
        const std::string first = c.statements.empty() ? "(empty)" : c.statements.back();
        EXPECT_EQ(run_scan(cm), c.expected) << first;
        EXPECT_EQ(cm.cmst, before) << first;
    }
}

TEST_F(CommandFileScan, AStatementTakenBeforeTheScanStaysTaken) {
    input::zvcm_module cm =
        statements_store({"exogenous a ;", "shock p = uniform 1 ;", "shock q = rate% 2 ;", "rest endogenous ;"});
    // An earlier reader took statement 2.
    cm.cmst[1] = -cm.cmst[1];
    // Taken after the sign change, so the comparison below also fails if the scan turns the mark
    // of statement 2 positive again.
    const std::vector<int> before = cm.cmst;
    EXPECT_EQ(run_scan(cm), (scan{true, true, true}));
    EXPECT_EQ(cm.cmst, before);
    // The readers after the scan find what they would have found without it.
    std::string errmes;
    int number = 0;
    input::cmgnck("exogenous", number, cm, errmes);
    // Statement numbers count from 1.
    EXPECT_EQ(number, 1);
    input::cmgnck("shock", number, cm, errmes);
    // Statement 2 is also a shock, but its negative mark makes cmgnck pass on to statement 3.
    EXPECT_EQ(number, 3);
}

TEST_F(CommandFileScan, ShippedJohansenCommandFile) {
    std::ifstream in(std::string(BRANTEL_SOURCE_DIR) + "/examples/johansen.cmf");
    std::stringstream text;
    text << in.rdbuf();
    const input_test::Outcome read = read_command_file(text.str());
    ASSERT_FALSE(read.stopped()) << read.out;
    // read_command_file leaves its statements in the shared input::zvcm, so that module is scanned
    // here.
    EXPECT_EQ(run_scan(input::zvcm), (scan{true, true, false}));
}

}  // namespace command_file_scan_test
