// Fixture for the run-file routine's tests: the data-file fixture (a fresh
// current directory, the real Header Array layer, batch mode) plus the manual
// references, the run-file records back at their start, and helpers that read
// a Command file and carry kyondf's steps up to the names, so that the work
// files can be opened on their own.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/manref_lookup.h"
#include "files/program_files.h"
#include "input/terminal_lines.h"
#include "tests/support/manual_table.h"
#include "run_files/run_file_opening.h"
#include "tests/run_files/data_files_fixture.h"

namespace run_file_opening_test {

using data_files_test::Outcome;

class RunFileOpening : public data_files_test::DataFiles {
protected:
    void SetUp() override {
        DataFiles::SetUp();
        test_support::install_manual_table();
        clear_records();
    }

    void TearDown() override {
        input::set_terminal_input(nullptr);
        base::reset_manref();
        base::set_manual_table_loader({});
        clear_records();
        DataFiles::TearDown();
    }

    static void clear_records() {
        run_files::opened_run_files = {};
        files::kylg1 = {};
        files::kyun1 = {};
        run_files::reset_run_outputs();
    }

    // A new case of a table: every layer back at its start and the current
    // directory emptied.
    void start_case() {
        files::reset_units();
        fresh();
        clear_records();
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path())) {
            std::filesystem::remove_all(entry.path());
        }
    }

    // A simulating run with equations, page width 80.
    static run_files::kyondf_arguments simulation() {
        run_files::kyondf_arguments a;
        a.pgdoeq = a.pgdsim = a.pgdms = true;
        a.prognv = "test program";
        a.mmrdr = 200;
        return a;
    }

    // Reads the Command file (skipped without one), then kyondf's steps before
    // the opening: units, settings and names, as kyondf does them.
    Outcome prepare(const std::string& cmf, run_files::kyondf_arguments& a, const std::string& cmfname = "sim.cmf",
                    bool with_command_file = true) {
        if (with_command_file) {
            command_file(cmf, cmfname);
        } else {
            base::zvscmf(false);
        }
        return run([&] {
            std::string errmes(70, ' ');
            run_files::kyondf_take_units(errmes);
            run_files::accuracy = {};
            run_files::kyondf_settings(a.pgdsim, with_command_file, a.words, run_files::accuracy, a.ms, a.nwt,
                                       input::zvcm, errmes);
            run_files::run_file_facts f;
            f.iscmdf = with_command_file;
            f.pgdoeq = a.pgdoeq;
            f.pgdsim = a.pgdsim;
            f.pgdms = a.pgdms;
            f.pgdods = a.pgdods;
            f.usenwt = a.ms.usenwt;
            f.rnwterrinit = a.rnwterrinit;
            f.rnwterrend = a.rnwterrend;
            f.extrap = a.ms.extrap;
            f.isslave = a.isslave;
            f.thisslavesolutionfile = a.thisslavesolutionfile;
            f.thisslavekmstsl = a.thisslavekmstsl;
            f.cmdfil = with_command_file ? cmfname : "";
            f.method = a.ms.method;
            f.nsint = a.ms.nsint;
            f.autacc = run_files::accuracy.autacc;
            f.nsubto = a.nsubto;
            f.pgdocp = a.pgdocp;
            run_files::kyondf_names(f, a.names, input::zvcm, errmes);
            a.svef = a.names.svef;
            a.usoebc = a.names.usoebc;
        });
    }

    static Outcome open_work_files(run_files::kyondf_arguments& a) {
        return run([&] {
            std::string errmes(70, ' ');
            run_files::kyondf_open_work_files(a, input::zvcm, errmes);
        });
    }

    // Both steps; the preparation must succeed.
    Outcome prepare_and_open(const std::string& cmf, run_files::kyondf_arguments& a,
                             const std::string& cmfname = "sim.cmf") {
        const Outcome p = prepare(cmf, a, cmfname);
        EXPECT_FALSE(p.stopped()) << p.out;
        return open_work_files(a);
    }

    // The lines of a file, after every unit has been closed.
    static std::vector<std::string> lines_of(const std::string& name) {
        files::reset_units();
        std::istringstream in(read_file(name));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Standard input for terminal reads.
    void type(const std::string& text) {
        terminal_.str(text);
        terminal_.clear();
        input::set_terminal_input(&terminal_);
    }

private:
    std::istringstream terminal_;
};

}  // namespace run_file_opening_test
