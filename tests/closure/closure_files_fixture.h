// Fixture for the closure-file tests: a fresh temporary directory as the
// current directory, the file, Header Array and terminal layers registered,
// batch mode, a Command file stored as the run driver stores it, typed
// terminal lines, and writers of the files an earlier run leaves: an
// Environment or LU file (through the program's own writers) and a Solution
// file holding the headers that a closure is taken from.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "closure/closure_types.h"
#include "closure/component_list_files.h"
#include "closure/environment_file.h"
#include "equations/description_headers.h"
#include "files/closers.h"
#include "files/file_hooks.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/har_hooks.h"
#include "headers/model_identity.h"
#include "headers/xxnb_xxwt.h"
#include "input/input.h"
#include "memory/variable_lists.h"
#include "platform/platform.h"
#include "run_files/run_file_names.h"
#include "tests/input/input_fixture.h"
#include "tests/support/layer_reset.h"
#include "tests/support/temp_dir.h"

namespace closure_files_test {

namespace fs = std::filesystem;

using Outcome = input_test::Outcome;

// A closure over three condensed variables of 3, 1 and 4 components: A has
// component 2 exogenous, B is exogenous, C endogenous.
struct small_closure {
    int nvar = 3;
    std::vector<std::string> vnam{base::pad_to("p_A", 15), base::pad_to("p_B", 15), base::pad_to("p_C", 15)};
    std::vector<int> ncomp{3, 1, 4};
    std::vector<int> excmp{1, 1, 0};
    std::vector<int> endcmp{2, 0, 4};
    int mmlist = 20;
    int texlst = 1;
    std::vector<int> exlst{2};
    int tndlst = 2;
    std::vector<int> endlst{1, 3};
};

// Room for a closure read back, filled with a sentinel.
struct closure_room {
    static constexpr int sentinel = -7;
    std::string model = "x";
    std::int32_t versn = 0;
    std::string modid = "x";
    int nvar = sentinel;
    int maxncomp = sentinel;
    std::vector<std::string> vnam = std::vector<std::string>(5, "?");
    std::vector<int> ncomp = std::vector<int>(5, sentinel);
    std::vector<int> excmp = std::vector<int>(5, sentinel);
    std::vector<int> endcmp = std::vector<int>(5, sentinel);
    int texlst = sentinel;
    int tndlst = sentinel;
    std::vector<int> exlst = std::vector<int>(20, sentinel);
    std::vector<int> endlst = std::vector<int>(20, sentinel);
    std::vector<int> first(const std::vector<int>& v, int n) const {
        return {v.begin(), v.begin() + std::max(n, 0)};
    }
};

class ClosureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = fs::current_path();
        fs::current_path(dir_.path());
        platform::set_sleeper([](std::int32_t) {});
        fresh();
    }

    // Every layer back at its start, as a new run finds it (also between the
    // rows of a table whose cases stop the run).
    static void fresh() {
        files::reset_units();
        reset_all();
        headers::register_header_array_layer();
        files::register_file_layer_with_base();
        input::register_terminal_reader_with_files();
        base::zvsrec(false);
        base::zvsefo(false);
        base::zvscmf(true);
        base::zvsrpt(false, 0);
        set_write_type("ha");
    }

    void TearDown() override {
        input::set_terminal_input(nullptr);
        files::reset_units();
        reset_all();
        platform::set_sleeper({});
        fs::current_path(old_dir_);
    }

    static void reset_all() {
        test_support::reset_layers_below_the_tables();
        base::reset_termination();
        input::reset_input();
        memory::reset_jwinc1();
        run_files::run_outputs = {};
    }

    static void set_write_type(const std::string& wt) { base::zvbas1_variables.programenvfilewritetype = wt; }

    static Outcome run(const std::function<void()>& call) { return input_test::run_captured(call); }

    static bool exists(const std::string& name) { return fs::exists(name); }

    // Writes the Command file and stores it as the run driver does.
    static void command_file(const std::string& contents, const std::string& name = "sim.cmf") {
        const Outcome o = input_test::read_command_file(contents, name);
        ASSERT_FALSE(o.stopped()) << o.out;
        files::register_input_file(name, "Command file");
    }

    // Terminal mode with these lines typed.
    void terminal(const std::string& lines) {
        base::zvscmf(false);
        typed_.str(lines);
        typed_.clear();
        input::set_terminal_input(&typed_);
    }

    // A unit with a new file of the kind ("header" or "unformatted").
    static int open_new(const std::string& name, const std::string& kind) {
        return input_test::open_unit(name, "new", kind);
    }
    static int open_old(const std::string& name, const std::string& kind) {
        return input_test::open_unit(name, "old", kind);
    }
    static void close(int unit) { input_test::close_unit(unit); }

    // An Environment file (lu false) or LU file of the run's write type,
    // written as the save dialogue writes it; an LU file also gets UVAL.
    static void write_environment(const std::string& name, const small_closure& c, bool lu = false,
                                  std::optional<float> uval = std::nullopt) {
        std::string errmes;
        const int unit = open_new(name, closure::open_kind_for_env());
        closure::write_environment_file_start(unit, lu, "test program", errmes);
        closure::wren4(unit, "MODEL", 3, "model id", c.nvar, c.vnam, c.ncomp, c.excmp, c.endcmp, c.mmlist,
                       c.texlst, c.exlst, c.tndlst, c.endlst, errmes);
        if (uval) {
            const std::vector<float> u{*uval};
            if (base::trim_right(base::zvbas1_variables.programenvfilewritetype) == "ha") {
                headers::putrv(unit, "UVAL", u, 1, 1, 1, 1, "Harwell parameter U", errmes);
            } else {
                // The counted-record form: the header's name, then 4 blanks and U.
                const std::string head = "UVAL";
                files::write_record(unit, std::as_bytes(std::span<const char>(head)));
                std::string rec = "    ";
                rec.append(reinterpret_cast<const char*>(&*uval), sizeof(float));
                files::write_record(unit, std::as_bytes(std::span<const char>(rec)));
            }
        }
        ASSERT_FALSE(closure::failed(errmes)) << errmes;
        close(unit);
    }

public:
    // A Header Array Solution file recording the variables vcnm with the
    // statuses vcs0; VARS/VNCP and the exogenous list OREX/OREL run over the
    // variables of status "c" or "b" (names vars, sizes ncp).
    struct solution_file {
        std::string write_type = "ha";
        std::vector<std::string> vcnm;
        std::string vcs0;
        std::vector<std::string> vars;
        std::vector<int> ncp;
        std::vector<int> orex;
        std::vector<int> orel;
    };

protected:
    static void write_solution(const std::string& name, const solution_file& s) {
        std::string errmes;
        const bool ha = s.write_type == "ha";
        const int unit = open_new(name, ha ? "header" : "unformatted");
        std::string wt = s.write_type;
        headers::zvflwt("wr", unit, wt, errmes);
        headers::wmodel(unit, wt, "MODEL", 3, "model id", errmes);
        std::vector<std::string> vars;
        for (const auto& v : s.vars) vars.push_back(base::pad_to(v, 15));
        equations::wrvars(unit, wt, "b", static_cast<int>(vars.size()), static_cast<int>(vars.size()), vars, s.ncp,
                          errmes);
        if (ha) {
            std::string names;
            for (const auto& v : s.vcnm) names += base::pad_to(v, 15);
            const auto n = static_cast<std::int32_t>(s.vcnm.size());
            headers::putcv(unit, "VCNM", headers::fixed_strings{names, 15}, n, 1, n, 15, "Variable names", errmes);
            std::string stat = s.vcs0;
            headers::putcv(unit, "VCS0", headers::fixed_strings{stat, 1}, n, 1, n, 1, "Variable statuses", errmes);
        }
        closure::wrptr(unit, "OREX", wt, "Exogenous components (condensed+backsolved)",
                       static_cast<int>(vars.size()), s.orex, static_cast<int>(s.orel.size()), s.orel, errmes);
        ASSERT_FALSE(closure::failed(errmes)) << errmes;
        close(unit);
    }

private:
    test_support::temp_dir dir_{"closurefiles"};
    fs::path old_dir_;
    std::istringstream typed_;
};

}  // namespace closure_files_test
