// Fixture for the tests of the text data writers and readers that work on
// real files: a fresh temporary directory as the current directory, the file
// layer registered, batch (non-recovery) mode, and helpers that open a text
// file on a unit, run a call with the terminal captured (a stop of the run
// is caught), and give a file's lines back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_hooks.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "input/input.h"
#include "tests/base/run_capture.h"
#include "tests/support/temp_dir.h"

namespace text_file_test {

struct Outcome {
    std::vector<std::string> terminal;  // terminal lines, each without its leading blank
    std::optional<base::RunEnd> end;    // set when the call ended the run
    bool stopped() const { return end.has_value(); }
    std::string message() const { return end ? end->message : std::string(); }
    bool has_line(std::string_view text) const {
        for (const std::string& l : terminal)
            if (l == text) return true;
        return false;
    }
    std::string text() const {
        std::string t;
        for (const std::string& l : terminal) t += l + "\n";
        return t;
    }
};

class TextFileTest : public ::testing::Test {
protected:
    TextFileTest() : dir_("textdata") {}

    void SetUp() override {
        old_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        fresh();
    }
    void TearDown() override {
        reset_all();
        std::filesystem::current_path(old_dir_);
    }

    static void reset_all() {
        files::reset_file_layer();
        files::reset_units();
        base::reset_run_switches();
        base::reset_warning_counts();
        base::zvbas1_variables.reset();
        base::callinfo_reset();
        base::kydebg.reset();
        base::set_unit_line_writer(nullptr);
        input::reset_input();
    }
    // Every module back at its start, the file layer registered: the state
    // in which each case of a table starts.
    static void fresh() {
        reset_all();
        files::header_array_hooks hooks;
        hooks.zvcvbf = [](std::string_view name, bool& isconv, std::string& convnm, std::string&) {
            isconv = false;
            convnm = std::string(name);
        };
        hooks.rcrepw = [](int, std::string_view, bool, int, std::string&) {};
        hooks.zvflwt = [](std::string_view, int, std::string& writetype, std::string&) { writetype = "4b"; };
        hooks.create_har_file_index = [](int) {};
        hooks.remove_har_file_index = [](int) {};
        files::set_header_array_hooks(hooks);
        files::register_file_layer_with_base();
        base::zvsrec(false);
        base::zvsefo(false);
    }

    static Outcome run(const std::function<void()>& call) {
        Outcome o;
        ::testing::internal::CaptureStdout();
        try {
            call();
        } catch (const base::RunEnd& end) {
            o.end = end;
        }
        for (const std::string& l : run_capture::split_lines(::testing::internal::GetCapturedStdout()))
            o.terminal.push_back(!l.empty() && l[0] == ' ' ? l.substr(1) : l);
        if (o.end) {
            base::zvbas1_variables.reset();
            base::reset_run_switches();
        }
        return o;
    }

    // A text file opened on a new unit: "new" for writing, "old" for reading.
    static int open_text(const std::string& name, const std::string& status) {
        int unit = 0;
        std::string errmes;
        files::zvunit("new", unit, errmes);
        bool ok = false;
        files::opflpn(unit, name, status, "formatted", ok, errmes);
        EXPECT_TRUE(ok) << errmes;
        return unit;
    }
    // Closes the unit when it is still open (a stop closes it), keeping it.
    static void close_text(int unit) {
        files::unit_inquiry info;
        files::inquire_unit(unit, info);
        std::string errmes;
        if (info.opened) files::clseq(unit, "keep", errmes);
    }
    // Writes through call on a new file and returns the file's lines.
    static std::vector<std::string> written(const std::function<void(int)>& call, Outcome* out = nullptr) {
        static int count = 0;
        const std::string name = "out" + std::to_string(++count) + ".txt";
        const int unit = open_text(name, "new");
        const Outcome o = run([&] { call(unit); });
        if (out != nullptr) *out = o;
        EXPECT_TRUE(out != nullptr || !o.stopped()) << o.message() << "\n" << o.text();
        close_text(unit);
        return lines_of(name);
    }
    static std::vector<std::string> lines_of(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    static void write_file(const std::string& name, const std::string& contents) {
        std::ofstream(name, std::ios::binary) << contents;
    }

private:
    test_support::temp_dir dir_;
    std::filesystem::path old_dir_;
};

}  // namespace text_file_test
