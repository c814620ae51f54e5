// Fixture for the input tests: a fresh temporary directory as the current
// directory, every module the input routines touch back at its start, batch
// (non-recovery) mode, the manual-reference table loaded, and helpers that run
// a call with the terminal captured and tell how the run ended.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/manref_lookup.h"
#include "base/output.h"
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
#include "input/input.h"
#include "tests/support/message_text.h"
#include "tests/support/manual_table.h"

namespace input_test {

namespace fs = std::filesystem;

struct Outcome {
    std::string out;                  // everything written to standard output
    std::optional<base::RunEnd> end;  // set when the call ended the run
    bool stopped() const { return end.has_value(); }
    std::string message() const { return end ? end->message : std::string(); }
    int exit_code() const { return end ? end->exit_code : 0; }
    bool has(std::string_view text) const { return out.find(text) != std::string::npos; }
    // Whether the output holds the message, wherever the program breaks its
    // lines (a message with a path breaks where the path's length puts it).
    bool has_message(const std::string& text) const { return test_support::has_message(out, text); }
};

// Runs the call with standard output captured; a stop is caught and kept.
inline Outcome run_captured(const std::function<void()>& call) {
    Outcome o;
    ::testing::internal::CaptureStdout();
    try {
        call();
    } catch (const base::RunEnd& end) {
        o.end = end;
    }
    o.out = ::testing::internal::GetCapturedStdout();
    return o;
}

// Writes the Command file and reads it as the run driver does: lines with
// parameters, the counting pass, the exact store, the storing pass.
inline Outcome read_command_file(const std::string& contents, const std::string& name) {
    std::ofstream(name, std::ios::binary) << contents;
    base::zvbas1_variables.cmdfil = name;
    input::kybas1_cmf.origcmfname = name;
    return run_captured([&] {
        std::string errmes(70, ' ');
        std::string newname(512, ' ');
        input::kyrwcmf(name, newname, errmes);
        input::zvalcm("p", 1, 1, errmes);
        input::kyrcmf(true, errmes);
        input::zvalcm("d", input::zvcm.ncm, input::zvcm.cmst[0], errmes);
        input::kyrcmf(false, errmes);
    });
}

// A store holding the statements as given (their stored form), none taken.
inline input::zvcm_module statements_store(const std::vector<std::string>& statements) {
    input::zvcm_module cm;
    for (const std::string& s : statements) {
        cm.cmst.push_back(static_cast<int>(cm.cmch.size()) + 1);
        cm.cmch.insert(cm.cmch.end(), s.begin(), s.end());
        cm.cmen.push_back(static_cast<int>(cm.cmch.size()));
    }
    cm.ncm = cm.mmcm = static_cast<int>(statements.size());
    cm.mmcmch = static_cast<int>(cm.cmch.size());
    cm.allocated = true;
    return cm;
}

// A unit with the file opened with the status ("new" or "old") and kind
// ("header": stream, "unformatted": sequential, "formatted": text).
inline int open_unit(const std::string& name, const std::string& status, const std::string& kind) {
    int unit = 0;
    std::string errmes;
    files::zvunit("new", unit, errmes);
    bool ok = false;
    files::opflpn(unit, name, status, kind, ok, errmes);
    EXPECT_TRUE(ok) << errmes;
    return unit;
}
// Closes the unit, keeping its file, and hands the unit back.
inline void close_unit(int unit) {
    std::string errmes;
    files::clseq(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);
}

// A Stored-input file holding the answers, in use for terminal reads.
inline void stored_input(const std::string& answers) {
    std::ofstream("answers.sti", std::ios::binary) << answers;
    int unit = 0;
    std::string desc = "STIUN ";
    std::string errmes;
    files::zvuni2("new", unit, desc, errmes);
    files::open_request request;
    request.name = "answers.sti";
    request.status = files::open_status::old_file;
    ASSERT_EQ(files::open_unit(unit, request), files::io_ok);
    base::zvssti("u", unit, errmes);
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = fs::current_path();
        static int count = 0;
        dir_ = fs::temp_directory_path() / ("inp" + std::to_string(::getpid()) + "_" + std::to_string(++count));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
        fresh();
    }

    // Every module back at its start, with the stand-in layers registered and
    // batch mode on: the state in which each case of a table starts.
    static void fresh() {
        reset_all();
        test_support::install_manual_table();
        files::register_file_layer_with_base();
        install_plain_header_array_layer();
        base::zvsrec(false);
        base::zvsefo(false);
    }

    void TearDown() override {
        reset_all();
        base::reset_manref();
        base::set_manual_table_loader({});
        fs::current_path(old_dir_);
        fs::remove_all(dir_);
    }

    static void reset_all() {
        files::reset_file_layer();
        base::reset_run_switches();
        base::reset_warning_counts();
        base::zvbas1_variables.reset();
        base::callinfo_reset();
        base::kydebg.reset();
        base::set_unit_line_writer(nullptr);
        input::reset_input();
    }

    // The file layer asks the Header Array layer about every file it opens;
    // these text files are never converted and carry no Creation Information.
    static void install_plain_header_array_layer() {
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
    }

    static Outcome run(const std::function<void()>& call) { return run_captured(call); }

    static void write_file(const std::string& name, const std::string& contents) {
        std::ofstream(name, std::ios::binary) << contents;
    }
    static std::string read_file(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static Outcome read_command_file(const std::string& contents, const std::string& name = "test.cmf") {
        return input_test::read_command_file(contents, name);
    }

    // The stored statements, with the line-break character shown as "|".
    static std::vector<std::string> stored() {
        std::vector<std::string> all;
        for (int k = 1; k <= input::zvcm.ncm; ++k) {
            std::string s = input::zvcm.statement(k);
            for (char& c : s) {
                if (c == input::npch) {
                    c = '|';
                }
            }
            all.push_back(s);
        }
        return all;
    }

    // Standard input for terminal reads.
    void type(const std::string& lines) {
        terminal_.str(lines);
        terminal_.clear();
        input::set_terminal_input(&terminal_);
    }

    // The store as the reader leaves it, for the query tests.
    static void store_of(const std::string& contents, const std::string& name = "test.cmf") {
        const Outcome o = read_command_file(contents, name);
        ASSERT_FALSE(o.stopped()) << o.out;
    }

private:
    fs::path old_dir_, dir_;
    std::istringstream terminal_;
};

}  // namespace input_test
