// A message buffer holds whatever is stored in it, whole: a short warning
// stored first (which leaves a buffer of free length as long as that
// warning) never cuts a longer warning or explanation stored after it,
// whichever of the library's ways of storing a message is used. The short
// texts are those that cut the run's explanation before: the range warning
// of the updated data, and the change-variable warning of the check of
// the solutions.
#include <gtest/gtest.h>

#include <cfenv>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/arith.h"
#include "base/fixed_text.h"
#include "base/non_finite.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "driver/driver_messages.h"
#include "driver/run_phases.h"
#include "equations/header_forms.h"
#include "files/file_text.h"
#include "input/messages.h"
#include "model/checks.h"
#include "multistep/multistep_support.h"
#include "solver/lhs_access.h"
#include "tests/base/messages_fixture.h"
#include "tests/base/run_capture.h"

namespace whole_messages_test {

using run_capture::capture;

// One way of storing: it stores `text` in `buffer` (and may end the run).
struct way_of_storing {
    const char* name;
    std::function<void(std::string& buffer, std::string_view text)> store;
};

// The arithmetic check stores its own explanation: `text` is not used, and
// the long message is the one it makes for an overflow.
const std::string overflow_explanation = "E-Arithmetic problem - arithmetic overflow";
const std::string long_explanation =
    "E-An explanation longer than the seventy characters of the driver's own message buffer";

// Runs a stop of the driver's, which stores its message in the driver's own
// buffer: the buffer starts as `b` and is handed back in it.
void in_driver_buffer(std::string& b, const std::function<void()>& stop) {
    driver::zvmain1.errmes = b;
    try {
        stop();
    } catch (...) {
        b = driver::zvmain1.errmes;
        throw;
    }
}

const std::vector<way_of_storing> ways = {
    {"set_errmes", [](std::string& b, std::string_view t) { base::set_errmes(b, t); }},
    {"the file layer's stop",
     [](std::string& b, std::string_view t) { files::stop_run("TEST", b, t, base::user_err_id); }},
    {"the model's stop", [](std::string& b, std::string_view t) { model::detail::stop("TEST", t, base::user_err_id, b); }},
    {"the input's stop", [](std::string& b, std::string_view t) { input::detail::stop("TEST", b, t, base::user_err_id); }},
    {"the multi-step stop",
     [](std::string& b, std::string_view t) { multistep::detail::stop("TEST", b, t, base::user_err_id); }},
    {"the LHS access stop",
     [](std::string& b, std::string_view t) { solver::lhs_access::stop("TEST", t, base::user_err_id, b); }},
    {"the equations' stop",
     [](std::string& b, std::string_view t) { equations::header_forms::stop("TEST", t, base::user_err_id, b); }},
    {"the driver's stop",
     [](std::string& b, std::string_view t) { in_driver_buffer(b, [&] { driver::detail::stop(t); }); }},
    {"the driver's end of a run",
     [](std::string& b, std::string_view t) { in_driver_buffer(b, [&] { driver::stop_run(t, base::user_err_id); }); }},
};

// The short texts stored first, as their routines leave them in a buffer of
// free length.
const std::vector<std::string> short_texts = {"W-Updated value out of range",
                                              "W-Should p_zQLANDgl be a Change variable?"};

class WholeMessages : public messages_fixture::ArithTest {};

TEST_F(WholeMessages, AShortMessageThenALongOneKeepsTheLongOneWholeThroughEveryWayOfStoring) {
    for (const way_of_storing& way : ways) {
        for (const std::string& first : short_texts) {
            for (const std::string& second : {overflow_explanation, long_explanation}) {
                SCOPED_TRACE(std::string(way.name) + ": '" + first + "' then '" + second + "'");
                RunTest::SetUp();
                std::string buffer;
                base::set_errmes(buffer, first);
                ASSERT_EQ(buffer, first);
                const auto out = capture([&] { way.store(buffer, second); });
                EXPECT_EQ(base::trim_right(buffer), second);
                if (out.end) {
                    EXPECT_EQ(base::trim_right(out.end->message), second);
                }
            }
        }
    }
}

// The check of the processor's flags after a calculation stores its own
// explanation, in the buffer that a warning has left short.
TEST_F(WholeMessages, TheArithmeticCheckKeepsItsExplanationWholeAfterAShortWarning) {
    for (const std::string& first : short_texts) {
        SCOPED_TRACE(first);
        RunTest::SetUp();
        base::zvbas1_variables.arithmeticproblemfatal = true;
        std::string buffer;
        base::set_errmes(buffer, first);
        std::feraiseexcept(FE_OVERFLOW);
        const auto out = capture([&] { base::zvaprw("while calculating Cumulative solution", "", buffer); });
        ASSERT_TRUE(out.end);
        EXPECT_EQ(base::trim_right(buffer), overflow_explanation);
        EXPECT_EQ(out.end->message, overflow_explanation);
        base::reset_ieee();
    }
}

// A longer text stored after a shorter one, and a shorter after a longer,
// in a buffer of the driver's fixed length: each is held whole, and the
// buffer never becomes shorter than it was made.
TEST(WholeMessageBuffer, ABufferOfFixedLengthGrowsForALongTextAndIsPaddedForAShortOne) {
    std::string buffer(base::llerrmes, ' ');
    base::set_errmes(buffer, short_texts[0]);
    EXPECT_EQ(buffer, base::pad_to(short_texts[0], base::llerrmes));
    base::set_errmes(buffer, long_explanation);
    EXPECT_EQ(buffer, long_explanation);
    base::set_errmes(buffer, short_texts[1]);
    EXPECT_EQ(base::trim_right(buffer), short_texts[1]);
    // The text may be the buffer itself.
    base::set_errmes(buffer, std::string_view(buffer).substr(2, 6));
    EXPECT_EQ(base::trim_right(buffer), "Should");
}

}  // namespace whole_messages_test
