#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

std::string program() {
    const char* dir = std::getenv("BRANTEL_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/driver/brantel_old";
}

TEST(Program, StopsWithClearErrorWhileDriverIsMissing) {
    std::string cmd = program() + " > /dev/null 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
