// What the real program tells a user about a mistake in the Command file or
// the data: the statement or file at fault named, what is wrong and what to
// do, and a stop message of the usual "(E-...)" form; and how a stop names
// the Display file among the other outputs it keeps or deletes.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/message_text.h"

namespace user_messages_e2e_test {

namespace fs = std::filesystem;
using e2e::has;
using test_support::has_message;
using test_support::program_result;

// A Johansen run of the synthetic data, with the shipped closure and shock.
const std::string johansen_run = "method = johansen ;\n" + e2e::data_files_with_update;

class UserMessages : public e2e::ProgramCopyTest {
protected:
    UserMessages() : ProgramCopyTest("user-messages-e2e") {}
    program_result run(const std::string& cmf) const { return run_cmf("sim.cmf", cmf); }
    std::string full(const std::string& leaf) const { return (fs::canonical(dir.path()) / leaf).string(); }

    // Writes sets.har again with the grid-cell names (sets GCELL and GCELLW,
    // headers GCEL and GCLW) made by `rename` from the synthetic ones; the
    // markets keep theirs.
    void rename_cells(std::string (*rename)(const std::string&)) {
        std::vector<std::pair<std::string, std::vector<std::string>>> headers;
        {
            files::reset_file_layer();
            headers::reset_headers_state();
            const toy_e2e::HarReader har(dir.path() / "sets.har");
            for (const std::string& h : har.header_names()) headers.emplace_back(h, har.strings(h));
        }
        files::reset_file_layer();
        headers::reset_headers_state();
        std::string errmes;
        base::zvseha("off", errmes);
        const int unit = 933;
        files::open_request rq;
        rq.name = (dir.path() / "sets.har").string();
        rq.status = files::open_status::replace;
        rq.access = files::access_kind::stream;
        rq.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(unit, rq), files::io_ok);
        headers::ensure_har_file_index(unit);
        for (auto& [h, names] : headers) {
            if (h == "GCEL" || h == "GCLW") {
                for (std::string& n : names) n = rename(n);
            }
            std::int32_t width = 1;
            for (const std::string& n : names) width = std::max(width, static_cast<std::int32_t>(n.size()));
            std::string chars;
            for (const std::string& n : names) chars += n + std::string(static_cast<std::size_t>(width) - n.size(), ' ');
            headers::fixed_strings arr{std::span<char>(chars.data(), chars.size()), width};
            const auto count = static_cast<std::int32_t>(names.size());
            headers::putcv(unit, h, arr, count, 1, count, width, h, errmes);
        }
        headers::remove_har_file_index(unit);
        files::close_unit(unit);
        files::reset_file_layer();
        headers::reset_headers_state();
    }
};

// Mistakes in the Command file: each stop shows what is wrong in words and
// ends with its own "(E-...)" message, never the one of unexpected input
// typed at a terminal.
TEST_F(UserMessages, CommandFileMistakesAreSaidAndEndWithTheirOwnStop) {
    struct Case {
        std::string what;
        std::string statements;
        std::vector<std::string> lines;  // each as a message, line breaks aside
        std::string stop;
    };
    const std::vector<Case> cases = {
        {"a shock to a variable with no exogenous component", "shock p_PCROP = 1 ;\n",
         {"shock p_PCROP = 1 ;", "%% Semantic error in Command file statement number",
          "No components of 'p_PCROP' are exogenous, so none can be shocked.",
          "Only exogenous components can be shocked. To shock 'p_PCROP', make it exogenous in the closure (swap it "
          "with a variable that is exogenous now)."},
         "(E-Shocked variable is not exogenous)"},
        {"the Solution file in a folder that does not exist", "solution file = nodir/sol ;\n",
         {"%% UNABLE TO CREATE NEW FILE 'nodir/sol.sl4'.", "Its folder 'nodir' does not exist."},
         "(E-File not opened)"},
        {"the Equations file in a folder that does not exist", "equations file = nodir/eq ;\n",
         {"Its folder 'nodir' does not exist."}, "(E-File not opened)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const program_result r = run(johansen_run + c.statements);
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 1) << r.out;
        for (const std::string& line : c.lines) EXPECT_TRUE(has_message(r.out, line)) << line << "\n" << r.out;
        EXPECT_TRUE(has(r.out, c.stop + "\n")) << r.out;
        EXPECT_FALSE(has(r.out, "non-recovery mode")) << r.out;
        EXPECT_FALSE(has(r.out, "Please notify")) << r.out;
    }
}

// Grid-cell names on file wider than the model's 12 characters: the run
// says that they were cut, by file, header and width. Names that differ
// only after the 12th character stop the run as duplicates, with the names
// as they stand on the file; names that stay distinct once cut let the run
// go on to its end, with the warning counted.
TEST_F(UserMessages, ElementNamesWiderThanTheModelsAreSaidToBeCut) {
    struct Case {
        std::string what;
        std::string (*rename)(const std::string&);
        std::vector<std::string> lines;
        int exit_status;
    };
    const std::vector<Case> cases = {
        {"names equal in their first 12 characters",
         [](const std::string& n) { return "grid_cell_no_" + n; },
         {"Element numbers 1 and 2 are the same 'grid_cell_no' (ignoring case).",
          "On the file they are 'grid_cell_no_G0001' and 'grid_cell_no_G0002': they differ only after the 12th "
          "character, and element names are cut to their first 12 characters.",
          "(E-Duplicate names)\n"},
         1},
        {"names that stay distinct once cut", [](const std::string& n) { return n + "_cell_long"; },
         {"%%WARNING. Element names at header 'GCLW' of file", e2e::run_completed,
          "(There were 2 general warnings.)"},
         0},
    };
    const std::string synthetic_sets = dir.read("sets.har");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("sets.har", synthetic_sets);
        rename_cells(c.rename);
        const program_result r = run(johansen_run);
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, c.exit_status) << r.out;
        const std::string width = std::to_string(c.rename("G0001").size());
        EXPECT_TRUE(has_message(r.out, "%%WARNING. Element names at header 'GCEL' of file '" + full("sets.har") +
                                           "' are up to " + width +
                                           " characters wide, but an element name has at most 12 characters: 102 "
                                           "names of set 'GCELL' are cut to their first 12."))
            << r.out;
        for (const std::string& line : c.lines) EXPECT_TRUE(has_message(r.out, line)) << line << "\n" << r.out;
    }
}

// A data file whose element names fail the default check on read (an
// element of SCOPE on header C069 of basedata.har renamed in the file's
// bytes) stops with the mismatch and a stop message of the usual form.
TEST_F(UserMessages, DataThatFailsTheCheckOnReadStopsWithAnEStop) {
    std::string basedata = dir.read("basedata.har");
    const std::string scope = "LOCAL       GLOBAL";
    const std::size_t at = basedata.find(scope);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(basedata.find(scope, at + 1), std::string::npos);
    basedata.replace(at + scope.size() - 1, 1, "X");
    dir.write("basedata.har", basedata);
    const program_result r = run(johansen_run);
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(has_message(r.out, "%% Element number 2 in set at argument 3 on file is 'GLOBAX' but expected "
                                   "'GLOBAL'."))
        << r.out;
    EXPECT_TRUE(has(r.out, "(Element information mismatch reading from header 'C069')")) << r.out;
    EXPECT_TRUE(has(r.out, " (ERROR RETURN FROM ROUTINE:KYCSE)\n (E-Check-on-read fatal error)\n")) << r.out;
}

// The backsolves of a good run are echoed with the variable's name and the
// equation's name each in quotes.
TEST_F(UserMessages, EachBacksolveIsEchoedWithBothNamesQuoted) {
    const program_result r = run(johansen_run);
    ASSERT_TRUE(r.exited) << r.failure;
    ASSERT_EQ(r.exit_status, 0) << r.out;
    const std::regex echo(R"( +Backsolving for variable '\w+' using equation '\w+')");
    std::istringstream lines(r.out);
    int echoed = 0;
    for (std::string line; std::getline(lines, line);) {
        if (!has(line, "Backsolving for variable")) continue;
        ++echoed;
        EXPECT_TRUE(std::regex_match(line, echo)) << line;
    }
    EXPECT_GT(echoed, 0) << r.out;
}

// At a stop the Display file is named as every other output: kept, in the
// list of the outputs complete before the stop, once every display of the
// run is on it (a stop in a later pass of a Gragg run, whose arithmetic
// fails on a huge supply response); deleted, as the outputs still to be
// written are, when the stop comes before its displays (a shock statement
// refused). It is never "retained, possibly incomplete", and never named at
// the stop by the line that named it when it was opened.
TEST_F(UserMessages, AStopNamesTheDisplayFileAsItNamesTheOtherOutputs) {
    const std::string display = "sim.dis";
    const auto stop_lines = [](const program_result& r) {
        const std::size_t from = r.out.find("(Display file is");
        return from == std::string::npos ? r.out : r.out.substr(r.out.find('\n', from));
    };
    {
        SCOPED_TRACE("a stop before the displays");
        const program_result r = run(johansen_run + "shock p_PCROP = 1 ;\n");
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 1) << r.out;
        const std::string after = stop_lines(r);
        EXPECT_TRUE(has_message(after, "[Deleted '" + full(display) +
                                           "': the run stopped before it was complete.]"))
            << r.out;
        EXPECT_FALSE(has(after, "(Display file is")) << r.out;
        EXPECT_FALSE(has(r.out, "Retained")) << r.out;
        EXPECT_FALSE(exists(display));
    }
    {
        SCOPED_TRACE("a stop in a later pass");
        model::brantel::SyntheticOptions options;
        options.text_files = {"params"};
        model::brantel::write_synthetic_data(e2e::brantel_description(), dir.path(), options);
        // The supply response PRM028 (header C028) of grid cell 51 made
        // huge: its value is the 51st number after the header's line.
        std::string params = dir.read("params.txt");
        const std::size_t head = params.find("real header \"C028\"");
        ASSERT_NE(head, std::string::npos);
        std::size_t at = params.find('\n', head);
        std::size_t end = at;
        for (int k = 0; k <= 50; ++k) {
            at = params.find_first_not_of(" \n", end);
            end = params.find_first_of(" \n", at);
        }
        params.replace(at, end - at, "1e30");
        dir.write("params.txt", params);
        std::string cmf = "method = gragg ;\nsteps = 2 4 6 ;\n" + e2e::data_files_with_update;
        cmf.replace(cmf.find("params.har"), 10, "params.txt");
        const program_result r = run(cmf);
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(has(r.out, "Beginning pass number 2 of")) << r.out;
        const std::string after = stop_lines(r);
        for (const std::string& kept : {std::string("tables.csv"), std::string("markets.txt"), display}) {
            EXPECT_TRUE(has_message(after, "[Kept '" + full(kept) + "': it was complete before the run stopped.]"))
                << kept << "\n" << r.out;
        }
        EXPECT_FALSE(has(after, "(Display file is")) << r.out;
        EXPECT_FALSE(has(r.out, "Retained")) << r.out;
        // The model's four displays are all on it.
        std::istringstream kept(dir.read(display));
        int displays = 0;
        for (std::string line; std::getline(kept, line);) displays += line.rfind("Display of ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(displays, 4);
    }
}

}  // namespace user_messages_e2e_test
