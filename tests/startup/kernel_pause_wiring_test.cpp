// The sparse kernels lie below the terminal reader: their debug pause reads
// its line through the reader that start-up registers, and stops the run as a
// program error where none is registered.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "input/terminal_lines.h"
#include "sparse/kernel_print.h"
#include "startup/start.h"
#include "tests/base/run_capture.h"

namespace {

class KernelPauseWiring : public run_capture::RunTest {
protected:
    void TearDown() override {
        input::set_terminal_input(nullptr);
        sparse::set_debug_pause(nullptr);
        RunTest::TearDown();
    }
};

TEST_F(KernelPauseWiring, StartUpHandsTheKernelsTheTerminalReader) {
    startup::register_startup_services();
    std::istringstream typed("go on\nnext line\n");
    input::set_terminal_input(&typed);
    std::string answer(8, ' ');
    std::string errmes(70, ' ');
    const run_capture::Captured out = run_capture::capture([&] { sparse::debug_pause(answer, errmes); });
    EXPECT_FALSE(out.end) << (out.end ? out.end->message : "");
    // The pause took the first line and no more.
    std::string rest;
    std::getline(typed, rest);
    EXPECT_EQ(rest, "next line");
}

TEST_F(KernelPauseWiring, APauseBeforeStartUpIsAProgramError) {
    sparse::set_debug_pause(nullptr);
    std::string answer(8, ' ');
    std::string errmes(70, ' ');
    const run_capture::Captured out = run_capture::capture([&] { sparse::debug_pause(answer, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_NE(errmes.find("E-Terminal reader not registered"), std::string::npos) << errmes;
}

}  // namespace
