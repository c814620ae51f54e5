// A fresh process state for the unit tests of servants' names, signal files
// and watching: the file and Header Array layers in batch mode, the servant
// module at its start, TEMP pointing at a directory of the test's own, and a
// sleeper that does not wait (or waits the test's own way).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "base/registry.h"
#include "base/termination.h"
#include "multistep/mslave.h"
#include "platform/platform.h"
#include "tests/support/layer_reset.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace servant_unit {

class ServantUnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        old_sleeper_ = platform::set_sleeper([this](std::int32_t seconds) {
            ++sleeps_;
            if (on_sleep_) on_sleep_(seconds);
        });
    }
    void TearDown() override {
        on_sleep_ = nullptr;
        std::string errmes;
        multistep::stop_and_wait_for_servants(errmes);
        platform::set_sleeper(old_sleeper_);
        reset();
    }
    static void reset() {
        test_support::reset_layers_below_the_tables();
        test_support::register_io_layers_in_batch_mode();
        base::reset_termination();
        base::reset_error_contexts();
        multistep::reset_servants();
    }

    // Runs the action with the terminal captured; the run's end, if it ended.
    std::optional<base::RunEnd> run(const std::function<void()>& action) {
        std::optional<base::RunEnd> end;
        testing::internal::CaptureStdout();
        try {
            action();
        } catch (const base::RunEnd& e) {
            end = e;
        }
        out_ = testing::internal::GetCapturedStdout();
        return end;
    }
    bool printed(const std::string& text) const { return out_.find(text) != std::string::npos; }

    static std::string read_file(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void write_file(const std::string& name, const std::string& contents) {
        std::ofstream(name, std::ios::binary) << contents;
    }

    test_support::temp_dir temp_{"servant-unit"};
    test_support::scoped_env temp_env_{"TEMP", temp_.path().string()};
    std::string out_;
    int sleeps_ = 0;
    std::function<void(std::int32_t)> on_sleep_;

private:
    platform::sleeper old_sleeper_;
};

}  // namespace servant_unit
