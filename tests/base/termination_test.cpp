#include <gtest/gtest.h>

#include "base/termination.h"

namespace {

int exit_status_of(std::string_view message, int kind) {
    try {
        base::error_stop("TEST", message, kind);
    } catch (const base::RunEnd& end) {
        return end.exit_code;
    }
    return -1;
}

TEST(ErrorStop, ExitStatusFollowsKindAndMessage) {
    struct Case { const char* message; int kind; int status; };
    const Case cases[] = {
        {"E-Unexpected value", base::prog_err_id, 4},
        {"E2 Bad data", base::user_err_id, 2},
        {"E-Bad data", base::user_err_id, 1},
        {"No E at the start", base::user_err_id, 1},  // error_stop prefixes "E-"
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exit_status_of(c.message, c.kind), c.status) << c.message;
    }
}

}  // namespace
