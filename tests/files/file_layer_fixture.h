// A fixture for tests of the file layer: a fresh temporary directory as the
// current directory, every module of the file layer reset, instant pauses that
// are counted, and a stand-in Header Array layer whose answers the test sets.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/callinfo.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_handles.h"
#include "files/file_hooks.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "platform/platform.h"

namespace files_test {

namespace fs = std::filesystem;

class FileLayer : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = fs::current_path();
        // A short name, so that tests can build full names of a given length.
        static int count = 0;
        dir_ = fs::temp_directory_path() / ("ut" + std::to_string(::getpid()) + "_" + std::to_string(++count));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
        reset_all();
        platform::set_sleeper([this](std::int32_t seconds) {
            pauses += seconds;
            if (on_pause) {
                on_pause();
            }
        });
        install_header_array_layer();
        files::register_file_layer_with_base();
    }

    void TearDown() override {
        files::reset_units();
        platform::set_sleeper({});
        reset_all();
        fs::current_path(old_dir_);
        fs::remove_all(dir_);
    }

    static void reset_all() {
        files::reset_file_layer();
        base::reset_run_switches();
        base::reset_warning_counts();
        base::zvbas1_variables.reset();
        base::callinfo_reset();
    }

    // A Header Array layer that knows a Header Array file by its first bytes "HA".
    void install_header_array_layer() {
        files::header_array_hooks hooks;
        hooks.zvcvbf = [this](std::string_view name, bool& isconv, std::string& convnm, std::string&) {
            isconv = !converted_copy.empty();
            convnm = isconv ? converted_copy : std::string(name);
        };
        hooks.rcrepw = [this](int, std::string_view, bool, int, std::string& errmes) {
            if (creation_information_unreadable) {
                errmes = "E-Cannot read Creation Information";
            }
        };
        hooks.zvflwt = [](std::string_view, int unit, std::string& writetype, std::string&) {
            files::unit_inquiry info;
            files::inquire_unit(unit, info);
            std::ifstream in(info.full_name, std::ios::binary);
            char head[2] = {0, 0};
            in.read(head, 2);
            writetype = (head[0] == 'H' && head[1] == 'A') ? "ha" : "4b";
        };
        hooks.create_har_file_index = [this](int unit) { indexed.insert(unit); };
        hooks.remove_har_file_index = [this](int unit) { indexed.erase(unit); };
        hooks.clnwhf = [this](int unit, std::string_view status, std::string& errmes) {
            closed_as_new_header_array.push_back(unit);
            files::clseq(unit, status, errmes);
        };
        files::set_header_array_hooks(hooks);
    }

    // A unit from the unit table.
    static int take_unit(std::string desc = "TEST") {
        int unit = 0;
        std::string errmes;
        files::zvuni2("new", unit, desc, errmes);
        return unit;
    }

    static void write_file(const std::string& name, const std::string& contents) {
        std::ofstream(name, std::ios::binary) << contents;
    }
    static std::string read_file(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static bool connected(int unit) {
        files::unit_inquiry info;
        return files::inquire_unit(unit, info) == files::io_ok && info.opened;
    }

    // Runs the call with the terminal output captured; returns the output.
    template <class F>
    static std::string output_of(F&& call) {
        ::testing::internal::CaptureStdout();
        try {
            call();
        } catch (...) {
            ::testing::internal::GetCapturedStdout();
            throw;
        }
        return ::testing::internal::GetCapturedStdout();
    }

    // The final message of a call that ends the run, or "" when it returns.
    template <class F>
    static std::string stop_message(F&& call) {
        ::testing::internal::CaptureStdout();
        std::string message;
        try {
            call();
        } catch (const base::RunEnd& end) {
            message = end.message;
        }
        ::testing::internal::GetCapturedStdout();
        base::reset_run_switches();
        return message;
    }

    int pauses = 0;
    std::function<void()> on_pause;
    std::string converted_copy;
    bool creation_information_unreadable = false;
    std::set<int> indexed;
    std::vector<int> closed_as_new_header_array;

private:
    fs::path old_dir_, dir_;
};

}  // namespace files_test
