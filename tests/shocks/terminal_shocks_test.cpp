// Shock values typed at the terminal (or from a Stored-input file): all 1.0,
// one value, uniform values, lists, and the shock file.
#include "shocks/terminal_shocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/units.h"
#include "input/terminal_lines.h"
#include "platform/platform.h"
#include "tests/input/input_fixture.h"
#include "tests/shocks/shock_statement_fixture.h"

namespace terminal_shocks_test {

using input_test::Outcome;

using shock_statement_fixture::shown;

class TerminalShocks : public input_test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        input::register_terminal_reader_with_files();
        previous_sleeper = platform::set_sleeper([](std::int32_t) {});
        std::string errmes;
        files::zvunit("new", shkun, errmes);
    }
    void TearDown() override {
        platform::set_sleeper(previous_sleeper);
        InputTest::TearDown();
    }
    // Every module back at its start, with a new shock-file unit.
    void restart() {
        fresh();
        input::register_terminal_reader_with_files();
        std::string errmes;
        files::zvunit("new", shkun, errmes);
    }
    platform::sleeper previous_sleeper;
    int shkun = 0;
    // Variables a (one shocked component), b (none), c (three), d (two).
    Outcome ask(const std::string& answers, std::vector<float>& shock, int tshock = 6) {
        type(answers);
        return run([&] {
            std::string errmes;
            std::string shfile(512, ' ');
            shocks::wqshk(4, names, comps, shocked, 10, tshock, shock, shkun, shfile, errmes);
        });
    }
    const std::vector<std::string> names{"a", "b", "c", "d"};
    const std::vector<int> comps{1, 2, 3, 4};
    const std::vector<int> shocked{1, 0, 3, 2};
};

TEST_F(TerminalShocks, AllEqualToOne) {
    std::vector<float> shock(10, 0.0F);
    const Outcome o = ask("y\n", shock);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(std::vector<float>(shock.begin(), shock.begin() + 6), std::vector<float>(6, 1.0F));
    EXPECT_EQ(shock[6], 0.0F);
    EXPECT_TRUE(o.has(shown(" All shocks equal 1%.\n Total number of components shocked is 6.\n")));
    EXPECT_FALSE(o.has("'a'"));
}

TEST_F(TerminalShocks, VariableByVariable) {
    std::vector<float> shock(10, 0.0F);
    // a: one value; c: uniform; d: typed one by one.
    const Outcome o = ask("n\n2.5\ny\n4\nn\nt\n7 8\n", shock);
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    EXPECT_EQ(std::vector<float>(shock.begin(), shock.begin() + 6),
              (std::vector<float>{2.5F, 4.0F, 4.0F, 4.0F, 7.0F, 8.0F}));
    EXPECT_TRUE(o.has(shown(" Type in numerical shock for 'a'.")));
    EXPECT_FALSE(o.has("uniform shocks for 'a'"));
    EXPECT_FALSE(o.has("'b'"));
    EXPECT_TRUE(o.has(shown(" Do you want uniform shocks for 'c'  [y/n]?")));
    EXPECT_TRUE(o.has(shown(" Type in numerical uniform shock for 'c'.")));
    EXPECT_TRUE(o.has(shown("\n  Do you want to read the shocks for 'd'\n   from a file [f] or the terminal [t] ?")));
    EXPECT_TRUE(o.has(shown(" Type in the 2 numerical shocks for 'd'")));
}

TEST_F(TerminalShocks, ShockFiles) {
    std::vector<float> shock(10, 0.0F);
    Outcome o = ask("n\n1\ny\n4\nn\nf\nmissing.txt\n", shock);
    ASSERT_TRUE(o.stopped());
    EXPECT_TRUE(o.has(shown("\n  NAME OF FILE CONTAINING THE SHOCKS\n  ----------------------------------\n"))) << o.out;
    EXPECT_EQ(o.exit_code(), 1);  // outside recovery mode the opener itself ends the run

    // d's two values from the file, after a's and c's typed ones, and shown
    write_file("shocks.txt", "1 2 real row_order ;\n7 8\n");
    shock.assign(10, 0.0F);
    o = ask("n\n1\ny\n4\nn\nf\nshocks.txt\n", shock);
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    EXPECT_EQ(std::vector<float>(shock.begin(), shock.begin() + 6),
              (std::vector<float>{1.0F, 4.0F, 4.0F, 4.0F, 7.0F, 8.0F}));
    EXPECT_TRUE(o.has("7.000000")) << o.out;
    files::file_inquiry q;
    files::inquire_file("shocks.txt", q);
    EXPECT_FALSE(q.opened);

    // the same answers from a Stored-input file
    restart();
    input_test::stored_input("n\n1\ny\n4\nn\nf\nshocks.txt\n");
    shock.assign(10, 0.0F);
    o = run([&] {
        std::string errmes;
        std::string shfile(512, ' ');
        shocks::wqshk(4, names, comps, shocked, 10, 6, shock, shkun, shfile, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    EXPECT_EQ(std::vector<float>(shock.begin(), shock.begin() + 6),
              (std::vector<float>{1.0F, 4.0F, 4.0F, 4.0F, 7.0F, 8.0F}));
    restart();

    // a file of another number of values, and one that ends early
    write_file("six.txt", "2 3 ;\n1 2 3\n4 5 6\n");
    o = ask("n\n1\ny\n4\nn\nf\nsix.txt\n", shock);
    EXPECT_EQ(o.message(), "E-Error reading shocks");
    EXPECT_TRUE(o.has(shown("\n Expected 2 values but found 6."))) << o.out;
    EXPECT_EQ(o.exit_code(), 1);
    write_file("short.txt", "2 ;\n7\n");
    o = ask("n\n1\ny\n4\nn\nf\nshort.txt\n", shock);
    EXPECT_TRUE(o.stopped());
    EXPECT_TRUE(o.has("Error reading from file")) << o.out;
    EXPECT_EQ(o.exit_code(), 1);
}

TEST_F(TerminalShocks, CountsThatDoNotAddUpAreRefusedBeforeAnythingIsWritten) {
    std::vector<float> shock(10, -1.0F);
    const Outcome o = ask("n\n1\n", shock, 3);  // a, c need 4 positions, only 3 shocks
    EXPECT_TRUE(o.stopped());
    EXPECT_EQ(shock[3], -1.0F);
}

TEST_F(TerminalShocks, WrongAnswerStopsOutsideRecoveryMode) {
    std::vector<float> shock(10, 0.0F);
    const Outcome o = ask("q\n", shock);
    EXPECT_TRUE(o.stopped());
    EXPECT_NE(o.exit_code(), 0);
}

}  // namespace terminal_shocks_test
