// Fixture for the closure-statement, swap and component-list tests: a fresh
// temporary directory as the current directory, the file and Header Array
// layers registered, Command-file batch mode, the manual table loaded, a
// Command file stored as the run driver stores it, and a closure being built
// over the five condensed variables of the small component model
// (p_x 6 components, gdp 1, p_y 2, q_y 6, tax 1: 16 columns).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/registry.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "closure/closure_types.h"
#include "files/closers.h"
#include "files/file_hooks.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/har_hooks.h"
#include "input/input.h"
#include "platform/platform.h"
#include "tests/input/component_model.h"
#include "tests/input/input_fixture.h"
#include "tests/support/layer_reset.h"
#include "tests/support/manual_table.h"
#include "tests/support/temp_dir.h"

namespace closure_statements_test {

namespace fs = std::filesystem;

struct Outcome : input_test::Outcome {
    // Whether the lines of text were shown: every line of the terminal
    // starts with a blank.
    bool shows(std::string_view text) const {
        std::string lines;
        for (char c : text) {
            lines += c;
            if (c == '\n') lines += ' ';
        }
        return has(lines);
    }
};

// The condensed variables of the component model and a closure over them.
struct model_closure {
    input_test::component_model m;
    std::vector<std::string> vname;
    std::vector<int> colbf{0, 6, 7, 9, 15};
    std::vector<std::string> levels;
    std::vector<char> env = std::vector<char>(16, 'u');
    std::vector<int> exog = std::vector<int>(5, 0);
    std::vector<int> endog = std::vector<int>(5, 0);
    std::vector<int> exlst = std::vector<int>(16, -7);
    int texlst = -7;
    std::vector<int> endlst = std::vector<int>(16, -7);
    int tndlst = -7;

    model_closure() {
        for (const auto& v : m.var) vname.push_back(base::pad_to(v, 15));
        for (const auto& v : m.cvclvn) levels.push_back(base::pad_to(v, 12));
    }
    closure::closure_variables variables() const {
        closure::closure_variables v;
        v.nvar = 5;
        v.vname = vname;
        v.ncomp = m.vectle;
        v.colbf = colbf;
        v.ncol = 16;
        v.levok = true;
        v.cvclvn = levels;
        return v;
    }
    closure::closure_state state() {
        return closure::closure_state{env, exog, endog, exlst, texlst, endlst, tndlst, 16};
    }
    std::string letters() const { return std::string(env.begin(), env.end()); }
    std::vector<int> exogenous_list() const { return {exlst.begin(), exlst.begin() + std::max(texlst, 0)}; }
    std::vector<int> endogenous_list() const { return {endlst.begin(), endlst.begin() + std::max(tndlst, 0)}; }
};

class ClosureStatements : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = fs::current_path();
        fs::current_path(dir_.path());
        platform::set_sleeper([](std::int32_t) {});  // a file that is not there is not waited for
        fresh();
    }
    void TearDown() override {
        files::reset_units();
        reset_all();
        base::reset_manref();
        base::set_manual_table_loader({});
        platform::set_sleeper({});
        fs::current_path(old_dir_);
    }

    // Every layer back at its start (also between the rows of a table).
    static void fresh() {
        files::reset_units();
        reset_all();
        test_support::install_manual_table();
        headers::register_header_array_layer();
        files::register_file_layer_with_base();
        base::zvsrec(false);
        base::zvsefo(false);
        base::zvscmf(true);
    }
    static void reset_all() {
        test_support::reset_layers_below_the_tables();
        base::reset_termination();
        input::reset_input();
    }

    static Outcome run(const std::function<void()>& call) { return Outcome{input_test::run_captured(call)}; }

    // Writes the Command file and stores it as the run driver does.
    static void command_file(const std::string& contents, const std::string& name = "sim.cmf") {
        const Outcome o{input_test::read_command_file(contents, name)};
        ASSERT_FALSE(o.stopped()) << o.out;
    }

    // Whether statement k (1-based) is taken.
    static bool taken(int k) { return input::zvcm.cmst[static_cast<std::size_t>(k - 1)] < 0; }

    // A unit with a file of the kind ("header": stream, "unformatted":
    // sequential), new or old.
    static int open(const std::string& name, const std::string& status, const std::string& kind) {
        return input_test::open_unit(name, status, kind);
    }
    static void close(int unit) { input_test::close_unit(unit); }

private:
    test_support::temp_dir dir_{"closure-statements"};
    fs::path old_dir_;
};

}  // namespace closure_statements_test
