// The automated homogeneity simulation: which variables get a generated shock
// statement, its text and family, and the user's Command-file statements kept
// aside and put back, also when the run stops half-way.
#include "tests/input/input_fixture.h"

#include "memory/variable_lists.h"
#include "shocks/auto_homogeneity.h"

namespace auto_homogeneity_test {

using input_test::Outcome;

TEST(AutoHomogeneityStatement, SelectionAndText) {
    struct statement_case {
        char test, vpq;
        int exocom;
        char cvctp;
        const char* text;  // empty: no statement
        char thistp, thistp2;
    } cases[] = {
        {'r', 'v', 2, 'p', "shock v_val = uniform 1.0 ;", 's', ' '},
        {'r', 'q', 1, 'c', "percent_change q_qty = uniform 1.0 ;", 'p', 'p'},
        {'r', 'p', 3, 'p', "", ' ', ' '},
        {'r', 'q', 0, 'c', "", ' ', ' '},
        {'n', 'p', 1, 'p', "shock p_prc = uniform 1.0 ;", 's', ' '},
        {'n', 'v', 1, 'c', "percent_change v_val = uniform 1.0 ;", 'p', 'p'},
        {'n', 'q', 4, 'p', "", ' ', ' '},
        {' ', 'v', 4, 'p', "", ' ', ' '},
    };
    for (const auto& c : cases) {
        const std::string name = c.vpq == 'v' ? "v_val          " : c.vpq == 'q' ? "q_qty" : "p_prc";
        std::string errmes;
        const auto s = shocks::auto_homogeneity_statement(c.test, c.vpq, c.exocom, c.cvctp, name, errmes);
        SCOPED_TRACE(std::string(1, c.test) + c.vpq + std::to_string(c.exocom) + c.cvctp);
        EXPECT_EQ(s.chosen, *c.text != '\0');
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.thistp, c.thistp);
        EXPECT_EQ(s.thistp2, c.thistp2);
    }
}

// Condensed variables: a percent-change price, a change quantity, a
// percent-change value, a change quantity without exogenous components.
class AutoHomogeneityGenerator : public input_test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        auto& j1 = memory::jwinc1;
        j1.numcvc = 4;
        j1.cvcnam.allocate(4);
        j1.cvcnam.values() = {"p_prc", "q_qty", "v_val", "q_none"};
        j1.cvctp.allocate(4);
        j1.cvctp.values() = {'p', 'c', 'p', 'c'};
        j1.cvcvpqtype.allocate(4);
        j1.cvcvpqtype.values() = {'p', 'q', 'v', 'q'};
        j1.excmp.allocate(4);
        j1.excmp.values() = {2, 1, 3, 0};

        // the user's statements, the first one taken already
        const std::string text = "exogenous p_prc ;shock p_prc = uniform 2 ;";
        auto& cm = input::zvcm;
        cm.mmcmch = 100;
        cm.cmch.assign(100, ' ');
        std::copy(text.begin(), text.end(), cm.cmch.begin());
        cm.mmcm = 2;
        cm.ncm = 2;
        cm.cmst = {-1, 18};
        cm.cmen = {17, 42};
        user_ = cm;
    }
    void TearDown() override {
        memory::jwinc1 = memory::jwinc1_module{};
        InputTest::TearDown();
    }

    void expect_user_statements() const {
        const auto& cm = input::zvcm;
        EXPECT_EQ(cm.ncm, user_.ncm);
        EXPECT_EQ(cm.cmst, user_.cmst);
        EXPECT_EQ(cm.cmen, user_.cmen);
        EXPECT_EQ(cm.cmch, user_.cmch);
    }

    // The generator of kind test asked for statements until it has no more.
    Outcome run_to_end(char test) {
        return run([&] {
            shocks::auto_homogeneity_generator g(test, input::zvcm, memory::jwinc1);
            int cmdnum = 0;
            char a = ' ', b = ' ';
            std::string errmes;
            while (g.next(cmdnum, a, b, errmes)) {
            }
        });
    }

    // Every generated statement as the store holds it, with its family.
    std::vector<std::string> generate(char test, std::string& out) {
        std::vector<std::string> got;
        const Outcome o = run([&] {
            shocks::auto_homogeneity_generator g(test, input::zvcm, memory::jwinc1);
            int cmdnum = -1;
            char thistp = '?', thistp2 = '?';
            std::string errmes;
            while (g.next(cmdnum, thistp, thistp2, errmes)) {
                EXPECT_EQ(cmdnum, 1);
                EXPECT_EQ(input::zvcm.ncm, 1);
                EXPECT_EQ(input::zvcm.cmst[0], 1);
                got.push_back(input::zvcm.statement(1) + " [" + thistp + thistp2 + "]");
                EXPECT_EQ(input::zvcm.cmen[0], static_cast<int>(input::zvcm.statement(1).size()));
            }
            EXPECT_EQ(cmdnum, 0);
            expect_user_statements();
        });
        EXPECT_FALSE(o.stopped()) << o.out;
        out = o.out;
        return got;
    }

    input::zvcm_module user_;
};

TEST_F(AutoHomogeneityGenerator, RealAndNominalTestsInVariableOrder) {
    std::string out;
    EXPECT_EQ(generate('r', out), (std::vector<std::string>{"percent_change q_qty = uniform 1.0 ; [pp]",
                                                             "shock v_val = uniform 1.0 ; [s ]"}));
    EXPECT_NE(out.find("Next auto homo sim shock statement is"), std::string::npos) << out;
    EXPECT_NE(out.find("\"shock v_val = uniform 1.0 ;\""), std::string::npos) << out;
    EXPECT_EQ(generate('n', out), (std::vector<std::string>{"shock p_prc = uniform 1.0 ; [s ]",
                                                             "shock v_val = uniform 1.0 ; [s ]"}));
}

TEST_F(AutoHomogeneityGenerator, NothingQualifies) {
    memory::jwinc1.excmp.values() = {0, 0, 0, 0};
    std::string out;
    EXPECT_TRUE(generate('r', out).empty());
}

TEST_F(AutoHomogeneityGenerator, UserStatementsComeBackWhenTheRunStops) {
    // a qualifying variable of neither type stops the run in the middle
    memory::jwinc1.cvctp.values()[2] = 'n';
    Outcome o = run_to_end('r');
    EXPECT_EQ(o.message(), "E-Only change and percent-change allowed here");
    EXPECT_EQ(o.exit_code(), 4);
    expect_user_statements();

    // a statement longer than the character store
    memory::jwinc1.cvctp.values()[2] = 'p';
    input::zvcm.mmcmch = 20;
    user_.mmcmch = 20;
    o = run_to_end('r');
    EXPECT_EQ(o.message(), "E-Parameter value problem");
    expect_user_statements();

    // a stop while the statement loop works on a generated statement
    input::zvcm.mmcmch = 100;
    user_.mmcmch = 100;
    o = run([&] {
        shocks::auto_homogeneity_generator g('n', input::zvcm, memory::jwinc1);
        int cmdnum = 0;
        char a = ' ', b = ' ';
        std::string errmes;
        ASSERT_TRUE(g.next(cmdnum, a, b, errmes));
        throw base::RunEnd{1, "E-stopped while processing"};
    });
    EXPECT_EQ(o.message(), "E-stopped while processing");
    expect_user_statements();
}

}  // namespace auto_homogeneity_test
