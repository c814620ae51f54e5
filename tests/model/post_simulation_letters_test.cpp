/*
 * Checks the callbacks fhsstp, fhsssp and fhscsp, which answer with a post-simulation letter from
 * the st, ss and cs tables. SetUp adds two ss rows and some invalid letters to the tables of
 * SmallModel. A valid letter comes back padded to the length of the caller's string. An invalid
 * letter or a number past the table stops the run, and the tests then check the message and the
 * lines printed before it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/callbacks.h"
#include "tests/model/model_fixture.h"

namespace model_test {
namespace {

class PostSimulationLetters : public SmallModel {
protected:
    void SetUp() override {
        SmallModel::SetUp();
        ss.numss = 2;
        ss.ssltsn(1) = 3;
        ss.ssbgsn(1) = 1;
        ss.sspostsim(1) = 'y';
        ss.ssltsn(2) = 2;
        ss.ssbgsn(2) = 1;
        ss.sspostsim(2) = '?';
        st.stpostsim(3) = 'y';
        st.stpostsim(4) = '?';  // room for extra statements, not filled yet
        st.stpostsim(5) = ' ';
    }
    // Lines of the terminal with the blank the terminal gives every line.
    static std::vector<std::string> lines(const run_capture::Captured& c) {
        std::vector<std::string> out;
        for (const auto& line : c.terminal) {
            // A search from position 0 only accepts a line that starts with the text. The leading
            // blank is then cut off, so the expected strings are written without it.
            if (line.rfind(" PSIMCH=", 0) == 0 || line.rfind(" LitSetNo=", 0) == 0) out.push_back(line.substr(1));
        }
        return out;
    }
};

TEST_F(PostSimulationLetters, AnswersFromTheTablesPaddedToTheCallersLength) {
    struct letter_case {
        std::function<void(std::int32_t, std::string&, std::string&)> callback;
        std::int32_t number;
        std::string expected;
    };
    const std::vector<letter_case> cases{
        {model::fhsstp, 3, "y  "}, {model::fhsstp, 1, "n  "},   {model::fhsstp, 0, "n  "},
        {model::fhsstp, -3, "n  "}, {model::fhsssp, 1, "y  "}, {model::fhscsp, 7, "y  "},
        {model::fhscsp, 2, "n  "},
    };
    for (const auto& lc : cases) {
        // Filled with x so that any character the callback leaves unwritten shows up in the
        // comparison.
        std::string psimch = "xxx";
        ok([&] { lc.callback(lc.number, psimch, errmes); });
        EXPECT_EQ(psimch, lc.expected) << lc.number;
    }
    // A number of 0 or below never reads the table, even one not allocated.
    reset_set_tables();
    std::string psimch(1, ' ');
    ok([&] { model::fhsstp(-3, psimch, errmes); });
    EXPECT_EQ(psimch, "n");
}

TEST_F(PostSimulationLetters, ALetterOtherThanYOrNStops) {
    std::string psimch(1, ' ');
    // Row 4 is past the 3 sets in use but within the 5 allocated, so it is the letter that is
    // refused, not the number.
    const auto q = capture([&] { model::fhsstp(4, psimch, errmes); });
    ASSERT_TRUE(q.end);
    EXPECT_EQ(q.end->exit_code, 4);
    EXPECT_EQ(q.end->message, "E-Invalid value for STPOSTSIM");
    EXPECT_EQ(lines(q), std::vector<std::string>{"PSIMCH=\"?\", SETNO=4"});

    const auto blank = capture([&] { model::fhsstp(5, psimch, errmes); });
    ASSERT_TRUE(blank.end);
    // A blank letter is printed as nothing between the quotes.
    EXPECT_EQ(lines(blank), std::vector<std::string>{"PSIMCH=\"\", SETNO=5"});

    const auto sub = capture([&] { model::fhsssp(2, psimch, errmes); });
    ASSERT_TRUE(sub.end);
    EXPECT_EQ(sub.end->message, "E-Invalid value for SSPOSTSIM");
    // A row of ss also prints its two set numbers, 2 and 1, as SetUp stored them.
    EXPECT_EQ(lines(sub), (std::vector<std::string>{"PSIMCH=\"?\", SSNO=2", "LitSetNo=2, BigSetNo=1"}));

    cs.cspostsim(3) = 'x';
    const auto coef = capture([&] { model::fhscsp(3, psimch, errmes); });
    ASSERT_TRUE(coef.end);
    EXPECT_EQ(coef.end->message, "E-Invalid value for CSPOSTSIM");
    EXPECT_EQ(lines(coef), std::vector<std::string>{"PSIMCH=\"x\", CSNO=3"});
}

TEST_F(PostSimulationLetters, ANumberBeyondTheTableStops) {
    std::string psimch(1, ' ');
    // The first number past the 5 rows of the set table; 8 below is the first past the 7
    // coefficients.
    const auto c = capture([&] { model::fhsstp(6, psimch, errmes); });
    ASSERT_TRUE(c.end);
    EXPECT_EQ(c.end->message, "E-SETNO beyond the set table");
    const auto s = capture([&] { model::fhscsp(8, psimch, errmes); });
    ASSERT_TRUE(s.end);
    EXPECT_EQ(s.end->message, "E-CSNO beyond the coefficient table");
}

}  // namespace
}  // namespace model_test
