// Fixture for the data-file tests: a fresh directory as the current directory,
// every layer reset, the real Header Array layer and terminal reader
// registered, a run from a Command file in batch mode, and helpers that fill
// the logical-file group, write Command files and Header Array data files and
// run a call with the terminal captured.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_hooks.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/creation_info.h"
#include "headers/har_hooks.h"
#include "input/input.h"
#include "model_tables/file_tables.h"
#include "platform/platform.h"
#include "run_files/data_files.h"
#include "run_files/run_file_names.h"
#include "tests/input/input_fixture.h"
#include "tests/support/layer_reset.h"
#include "tests/support/temp_dir.h"

namespace data_files_test {

namespace fs = std::filesystem;
using model_tables::fl;

using Outcome = input_test::Outcome;

class DataFiles : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = fs::current_path();
        fs::current_path(dir_.path());
        platform::set_sleeper([](std::int32_t) {});
        fresh();
    }

    // Every layer back at its start, as a new run finds it.
    void fresh() {
        reset_all();
        units = {};
        settings = {};
        headers::register_header_array_layer();
        files::register_file_layer_with_base();
        input::register_terminal_reader_with_files();
        base::zvsrec(false);
        base::zvsefo(false);
        base::zvscmf(true);
        base::zvsrpt(false, 0);
        model_tables::allfl(6, "");
    }

    void TearDown() override {
        files::reset_units();
        reset_all();
        platform::set_sleeper({});
        fs::current_path(old_dir_);
    }

    static void reset_all() {
        test_support::reset_layers_below_the_tables();
        input::reset_input();
        model_tables::reset_file_tables();
        run_files::run_outputs = {};
        run_files::unwritten_data_files = {};
    }

    // Adds logical file numfl + 1.
    static int add_file(const std::string& name, const std::string& type, char form, char updated,
                        char status = ' ', const std::string& actual = "") {
        const int i = ++fl.numfl;
        fl.fllnam(i) = base::pad_to(name, 20);
        fl.fltyp(i) = type;
        fl.flfm(i) = form;
        fl.fludst(i) = updated;
        fl.flsm(i) = true;
        fl.flstat(i) = status;
        fl.flanam(i) = base::pad_to(actual, 40);
        return i;
    }

    static std::string afn(int i, int k) { return std::string(base::trim_right(fl.afn(i)(k))); }
    static char afs(int i, int k) { return fl.afs(i)(k); }
    static void set_afn(int i, int k, const std::string& name) { fl.afn(i)(k) = base::pad_to(name, 512); }

    static Outcome run(const std::function<void()>& call) { return input_test::run_captured(call); }

    static void write_file(const std::string& name, const std::string& contents) {
        std::ofstream(name, std::ios::binary) << contents;
    }
    static std::string read_file(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static bool exists(const std::string& name) { return fs::exists(name); }

    // Writes the Command file and stores it as the run driver does.
    static void command_file(const std::string& contents, const std::string& name = "sim.cmf") {
        const Outcome o = input_test::read_command_file(contents, name);
        ASSERT_FALSE(o.stopped()) << o.out;
        files::register_input_file(name, "Command file");
    }

    // A Header Array data file with one integer header, and optionally the
    // Creation Information after it.
    static void write_har(const std::string& name, bool creation_information = false) {
        int unit = 0;
        std::string errmes;
        files::zvunit("new", unit, errmes);
        bool ok = false;
        files::opflpn(unit, name, "new", "header", ok, errmes);
        ASSERT_TRUE(ok) << errmes;
        const std::vector<std::int32_t> values{1, 2, 3};
        headers::putiv(unit, "AAAA", values, 3, 1, 3, 1, "Three numbers", errmes);
        if (creation_information) headers::wrcref(unit, "test program", "header", errmes);
        headers::clnwhf(unit, "keep", errmes);
        files::zvunit("end", unit, errmes);
    }

    // kyoadf with the settings, captured.
    Outcome bind() {
        return run([&] {
            std::string errmes;
            run_files::kyoadf(units, settings, errmes);
        });
    }

    run_files::data_file_units units;
    run_files::kyoadf_settings settings;

private:
    test_support::temp_dir dir_{"runfiles"};
    fs::path old_dir_;
};

}  // namespace data_files_test
