// What the end-to-end tests share: where the build put the program and its
// auxiliary files, the model's description and its synthetic data files, the
// Command-file statements that name those files, the stop of a run that got
// as far as opening its files, and the two ways a test runs the program: from
// where the build put it in a working directory of the test's own
// (ProgramDir), or copied with its auxiliary files beside the synthetic data
// (ProgramCopyTest).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/brantel_description.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/model_description.h"
#include "models/brantel/synthetic_data.h"

namespace e2e {

// The build's directory (BRANTEL_BINARY_DIR, else the current directory).
inline std::filesystem::path binary_dir() {
    const char* dir = std::getenv("BRANTEL_BINARY_DIR");
    return std::filesystem::path(dir ? dir : ".");
}

// The files that the build writes into its examples directory (the example
// Command files and text files, and the models' synthetic data), by name.
// What a user's runs of the examples leave there is not among them.
inline std::vector<std::string> example_files() {
    std::vector<std::string> names;
    std::stringstream list(BRANTEL_EXAMPLE_FILES);
    for (std::string name; std::getline(list, name, ',');) {
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

// The build's example files whose extension is one of `extensions`, copied
// from its examples directory into `into` (replacing a file of the same name
// there). Returns the first that is missing, or an empty string.
inline std::string copy_example_files(const std::filesystem::path& into, const std::vector<std::string>& extensions) {
    const std::filesystem::path examples = binary_dir() / "examples";
    for (const std::string& name : example_files()) {
        const std::filesystem::path from = examples / name;
        bool wanted = false;
        for (const std::string& ext : extensions) wanted = wanted || from.extension() == ext;
        if (!wanted) continue;
        if (!std::filesystem::is_regular_file(from)) return from.string();
        std::filesystem::copy_file(from, into / name, std::filesystem::copy_options::overwrite_existing);
    }
    return {};
}

// A file of the build's driver directory: the program, or one of its
// auxiliary files beside it.
inline std::string built(const std::string& file = "brantel_old") {
    return (binary_dir() / "models" / "brantel" / file).string();
}

// The regular files of a directory and their bytes, by name.
inline std::map<std::string, std::string> file_contents(const test_support::temp_dir& dir) {
    std::map<std::string, std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.is_regular_file()) all[entry.path().filename().string()] = dir.read(entry.path().filename().string());
    }
    return all;
}

inline bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// How often `part` occurs in `text`.
inline std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t p = 0; (p = text.find(part, p)) != std::string::npos; p += part.size()) ++n;
    return n;
}

// The text with every run of blanks and line ends made one blank: the
// program breaks a long message line wherever the path in it makes it long.
inline std::string flowed(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n';
        if (!space) {
            out += c;
        } else if (out.empty() || out.back() != ' ') {
            out += ' ';
        }
    }
    return out;
}

// The output of a run with the lines that tell times left out, and the line
// of the start-up report that tells the number of threads: what is left is
// the same from run to run, and for every number of threads.
inline std::string without_times(const std::string& out) {
    std::istringstream in(out);
    std::string kept;
    const std::regex clock(R"(\d{1,2}:\d\d:\d\d)");
    for (std::string line; std::getline(in, line);) {
        // An elapsed time may stand on a line of its own after its text.
        if (has(line, "CPU") || has(line, "lapsed") || has(line, " second") ||
            has(line, "OPENMP number of threads") || std::regex_search(line, clock)) {
            continue;
        }
        kept += line + "\n";
    }
    return kept;
}

using test_support::brantel_description;

// The program with its auxiliary files copied into `into`, beside the
// model's synthetic data of `cells` grid cells over `markets` markets.
inline void copy_program_with_data(const std::filesystem::path& into, int cells, int markets) {
    for (const char* f : {"brantel_old", "brantel_old.axs", "brantel_old.axt"}) {
        std::filesystem::copy_file(built(f), into / f);
    }
    model::brantel::SyntheticOptions options;
    options.cells = cells;
    options.markets = markets;
    model::brantel::write_synthetic_data(brantel_description(), into, options);
}

// The shipped examples' closure and a shock (with the verbal description
// that the Solution file of a simulation needs): a simulation with them gets
// through its closure and shocks.
inline const std::string closure_and_shock =
    "verbal description = Brantel: population up 1 percent ;\n"
    "exogenous s_QWATGRDgl p_QBIOFUEL f_QCRPBIOF p_INC_PC p_POP p_PNCRPFEED p_PNCRPFOOD p_P(NFOOD,REG) ;\n"
    "rest endogenous ;\nshock p_POP = uniform 1 ;\n";
// The statements that name the three text and GAMS files of the model's
// WRITE statements.
inline const std::string write_files =
    "file TABLES = tables.csv ;\nfile SETLIST = markets.txt ;\nfile GAMSDATA = prices.gms ;\n";
// The statements that name the model's data files, as the synthetic data
// names them, with the closure and the shock.
inline const std::string data_files =
    "file SETS = sets.har ;\nfile BASEDATA = basedata.har ;\nfile PARAMS = params.har ;\n"
    "file RESULTS = results.har ;\n" + write_files + closure_and_shock;
// The same with the updated base data named.
inline const std::string data_files_with_update = data_files + "updated file BASEDATA = basedata_upd.har ;\n";

// The line of a simulation that got its closure and shocks, assembled its
// first LHS (and, in plain mode, wrote its Equations file) and solved the
// one step of a Johansen run: its backsolve begins.
inline const std::string first_backsolve = "(Beginning the backsolve after pass 1 of this 1-pass calculation.)";
// The lines of a first step solved by the default step solver, in order.
inline const std::string lu_decomposition_line = "(Calculating the LU decomposition.)";
inline const std::string ma48bg_line = " [Calling MA48BG.]";
inline const std::string cumulative_solution_line = " (Cumulative solution obtained.)";
// The stop of a step whose LHS is singular.
inline const std::string lhs_singular_stop = "(E-LHS structurally singular)";
// The line of a run that ends without error.
inline const std::string run_completed = "(The program has completed without error.)";

// The line of a simulation whose closure is settled.
inline const std::string closure_done = " (Completed specifying a closure.)";

// A working directory for runs of the program where the build put it (it
// finds its auxiliary files beside itself there).
struct ProgramDir : test_support::temp_dir {
    explicit ProgramDir(const std::string& prefix) : temp_dir(prefix) {}
    // The model's synthetic data files, so that a Command-file run can open
    // every file it needs.
    void write_data() const { model::brantel::write_synthetic_data(brantel_description(), path()); }
    // Runs the program here with args after its name, standard input from
    // the file stdin_name of the directory (none when empty).
    test_support::program_result run(std::vector<std::string> args, const std::string& stdin_name = {}) const {
        args.insert(args.begin(), built());
        return test_support::run_program(args, path().string(),
                                         stdin_name.empty() ? std::string() : (*this / stdin_name));
    }
};

// The program and its auxiliary files copied beside the model's synthetic
// data in a directory of its own.
class ProgramCopyTest : public testing::Test {
protected:
    explicit ProgramCopyTest(const std::string& prefix) : dir(prefix) {}
    void SetUp() override {
        for (const char* f : {"brantel_old", "brantel_old.axs", "brantel_old.axt"}) {
            std::filesystem::copy_file(built(f), dir.path() / f);
        }
        model::brantel::write_synthetic_data(brantel_description(), dir.path());
    }

    // The copy of the program.
    std::string program() const { return (dir.path() / "brantel_old").string(); }
    // Runs the copy in its directory with words after its name; a run that
    // lasts longer than limit is killed.
    test_support::program_result run_words(const std::vector<std::string>& words,
                                           std::chrono::seconds limit = std::chrono::seconds(600)) const {
        std::vector<std::string> args = {program()};
        args.insert(args.end(), words.begin(), words.end());
        return test_support::run_program(args, dir.path().string(), {}, limit);
    }
    // Writes the Command file cmf_name and runs the copy on it, with words
    // after "-cmf <cmf_name>".
    test_support::program_result run_cmf(const std::string& cmf_name, const std::string& cmf,
                                         const std::vector<std::string>& words = {}) const {
        dir.write(cmf_name, cmf);
        std::vector<std::string> args = {"-cmf", cmf_name};
        args.insert(args.end(), words.begin(), words.end());
        return run_words(args);
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir.path() / name); }

    test_support::temp_dir dir;
};

}  // namespace e2e
