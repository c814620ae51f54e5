// Test helper for the message tests: a small manual-reference table, loaded
// through the same hook that start-up gives the real one; units held in
// memory; and the fixture of the tests that end the run on those units.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "base/arith.h"
#include "base/arith_report.h"
#include "base/callinfo.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/registry.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "run_capture.h"

namespace messages_fixture {

struct row {
    std::string_view id, sectionno, text;
};

inline const std::vector<row>& small_table() {
    static const std::vector<row> rows = {
        {"diz3.7.5", "7.5", "Short text"},
        {"diz9.7.4", "7.4", "Arithmetic problems"},
        {"diz2.14", "14", "Conditionals"},
        {"longword", "3.2", "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
        {"longtitle", "7.7.1", "Reading data from Header Array files into the coefficients of a model"},
    };
    return rows;
}

inline void fill(std::span<char> column, int width, std::string_view row::*field) {
    const auto& rows = small_table();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        char* f = column.data() + r * static_cast<std::size_t>(width);
        std::fill(f, f + width, ' ');
        const std::string_view v = rows[r].*field;
        std::copy_n(v.begin(), std::min<std::size_t>(v.size(), static_cast<std::size_t>(width)), f);
    }
}

inline void register_small_table(std::int32_t date = 20240105) {
    base::reset_manref();
    base::manual_table_loader l;
    l.getnhelpid = [](std::int32_t& n) { n = static_cast<std::int32_t>(small_table().size()); };
    l.gethelpdate = [date](std::int32_t& d) { d = date; };
    l.setmanref_id = [](std::span<char> c, std::int32_t) { fill(c, base::manref_id_len, &row::id); };
    l.setmanref_sectionno = [](std::span<char> c, std::int32_t) {
        fill(c, base::manref_sectionno_len, &row::sectionno);
    };
    l.setmanref_text = [](std::span<char> c, std::int32_t) { fill(c, base::manref_text_len, &row::text); };
    base::set_manual_table_loader(l);
}

using Lines = std::vector<std::string>;

// Units held in memory: enough of the file layer for the temporary LOG.
struct FakeUnits {
    struct File {
        std::string name;
        Lines lines;
        std::size_t pos = 0;
    };
    std::map<int, File> open;
    std::set<std::string> refused;  // names that cannot be opened
    Lines deleted;
    Lines kept;
    // Closes the unit (nothing when no file is open on it), recording the file.
    void close(int unit, std::string_view status) {
        auto it = open.find(unit);
        if (it == open.end()) return;
        (status == "delete" ? deleted : kept).push_back(it->second.name);
        closed_lines[it->second.name] = it->second.lines;
        open.erase(it);
    }
    std::map<std::string, Lines> closed_lines;
    int next_unit = 60;

    base::file_layer_hooks hooks() {
        base::file_layer_hooks h;
        h.new_unit = [this](std::string&) { return next_unit++; };
        h.free_unit = [](int) {};
        // Names that cannot be opened count as existing files.
        h.temporary_name = [this](std::string_view suffix, std::string_view nothis) {
            for (int k = 1; k <= 99; ++k) {
                const std::string n = std::to_string(k);
                const std::string name = std::string("zvxxx").substr(0, 5 - n.size()) + n + std::string(suffix);
                if (name != nothis && refused.count(name) == 0) return name;
            }
            return "zvxxx" + std::string(suffix);
        };
        h.open_new_text = [this](int unit, std::string_view name, std::string&) {
            if (refused.count(std::string(name)) != 0) return false;
            open[unit] = File{std::string(name), {}, 0};
            return true;
        };
        h.write_line = [this](int unit, std::string_view line) {
            open.at(unit).lines.emplace_back(line);
            return 0;
        };
        h.rewind = [this](int unit) {
            open.at(unit).pos = 0;
            return 0;
        };
        h.read_line = [this](int unit, std::string& line) {
            File& f = open.at(unit);
            if (f.pos >= f.lines.size()) return -1;
            line = f.lines[f.pos++];
            return 0;
        };
        h.clseq = [this](int unit, std::string_view status, std::string&) { close(unit, status); };
        h.clfile = [this](int unit, std::string_view status, std::string&) {
            close(unit, status);
            base::delete_file_handle(unit);
        };
        h.unit_connected = [this](int unit) { return std::optional<bool>(open.count(unit) != 0); };
        h.open_by_name = [this](int unit, std::string_view name, std::string_view, std::string&) {
            if (refused.count(std::string(name)) != 0) return false;
            open[unit] = File{std::string(name), {}, 0};
            return true;
        };
        return h;
    }
};

// The end of a run on units held in memory: the termination routine, the
// temporary LOG and the call stack at their start, the file layer's services
// given by the fake units, and a run of an action with standard output
// captured, the lines it writes to a unit going to the file open on it.
class EndOfRunTest : public run_capture::RunTest {
protected:
    FakeUnits units;
    std::optional<base::RunEnd> end;  // set when the last run ended the run

    void SetUp() override {
        RunTest::SetUp();
        base::reset_termination();
        base::reset_tlog();
        base::callinfo_reset();
        base::set_file_layer_hooks(units.hooks());
    }
    void TearDown() override {
        base::callinfo_reset();
        base::reset_termination();
        base::reset_tlog();
        base::reset_file_layer_hooks();
        base::reset_error_contexts();
        base::destroy_file_termination_type();
        base::reset_ieee();
        RunTest::TearDown();
    }
    // Runs the action and returns what it wrote to standard output; standard
    // error is captured into errors when it is given.
    std::string run_captured(const std::function<void()>& action, std::string* errors = nullptr) {
        end.reset();
        base::set_unit_line_writer([this](int unit, std::string_view line) {
            if (units.open.count(unit) != 0) units.open.at(unit).lines.emplace_back(line);
        });
        testing::internal::CaptureStdout();
        if (errors) testing::internal::CaptureStderr();
        try {
            action();
        } catch (const base::RunEnd& e) {
            end = e;
        }
        if (errors) *errors = testing::internal::GetCapturedStderr();
        return testing::internal::GetCapturedStdout();
    }
    // A file open on the unit and registered with its action for the tidy-up
    // at the end of the run.
    void open_file(int unit, const std::string& name, const std::string& action) {
        units.open[unit] = FakeUnits::File{name, {}, 0};
        base::add_file_handle(unit, "created", action, name);
    }
};

inline void unregister_table() {
    base::reset_manref();
    base::set_manual_table_loader({});
}

// The fixture of the tests that meet an arithmetic problem: the small table
// loaded, the processor's flags clear and every problem fatal, and all of it
// put back afterwards.
class ArithTest : public run_capture::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        register_small_table();
        base::reset_ieee();
        base::zvbas1_variables.arithmeticproblemfatal = true;
    }
    void TearDown() override {
        base::reset_ieee();
        base::aritherror.reset();
        base::set_arith_report_hooks({});
        unregister_table();
        RunTest::TearDown();
    }
};

}  // namespace messages_fixture
