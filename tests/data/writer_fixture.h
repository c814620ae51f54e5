// Small fixture models made by the project's own auxiliary-file writer: a
// test gives a model description and a Command file as text and writes the
// model's data file; the writer makes the two auxiliary files beside a
// stand-in program path in the test's directory, and the program is set up on
// them in-process as a run sets itself up (start-up, Command file, auxiliary
// files, model tables, element store through the EL2 file, data files bound).
// The statements then run in model order as a pass runs them, each through
// the data actions' entry kydeac: by default the SET and SUBSET statements, as
// the preliminary pass runs them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "base/arith_report.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "data/components.h"
#include "data/dispatch.h"
#include "data/set_elements.h"
#include "data/subsets.h"
#include "driver/driver.h"
#include "input/component_syntax.h"
#include "input/input.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/axs_reader.h"
#include "model_tables/axt_reader.h"
#include "model_tables/compiler_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/mappings.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "run_files/pass_state.h"
#include "run_files/run_file_names.h"
#include "startup/command_file_options.h"
#include "startup/start.h"
#include "tests/data/set_fixture.h"
#include "tests/support/brantel_aux_files.h"
#include "tools/aux_writer.h"
#include "tools/model_description.h"

namespace data_test {

class WriterFixture : public SetFixture {
protected:
    // The program's start-up state (Command-file store, start-up options,
    // driver, table readers, termination and LOG state) goes back to that of
    // a fresh process, as the set fixture does for the set tables.
    void TearDown() override {
        input::reset_input();
        input::reset_component_parsers();
        startup::reset_startup();
        startup::cmf_options.reset();
        driver::reset_driver();
        model_tables::reset_fm_group();
        model_tables::reset_ud_group();
        model_tables::reset_eq_group();
        model_tables::reset_mf_group();
        model_tables::reset_table_module();
        model_tables::reset_cs_lists_standin();
        model_tables::reset_fhcddec();
        model_tables::reset_axt_reader();
        model_tables::reset_axs_splitting();
        run_files::reset_run_outputs();
        base::reset_termination();
        base::reset_tlog();
        base::callinfo_reset();
        SetFixture::TearDown();
    }

    // Writes the description and the Command file into the test's directory,
    // the auxiliary files fixture.axs and fixture.axt from the description,
    // and sets the run up on them with the program's path at "fixture" there.
    // The data files the Command file names must be written before.
    void start_run(const std::string& description, const std::string& command_file) {
        std::ofstream("fixture.desc", std::ios::binary) << description;
        std::ofstream("fixture.cmf", std::ios::binary) << command_file;
        const tools::ModelDescription d = tools::load_model_description("fixture.desc");
        ok([&] {
            test_support::write_brantel_axs(d, "fixture.axs");
            test_support::write_brantel_axt(d, "fixture.axt");
        });
        set_up_run("fixture.cmf", (std::filesystem::current_path() / "fixture").string());
    }

    // Sets the run up as far as its files on the Command file at cmf, with the
    // program's path at program (its auxiliary files are found beside it).
    static void set_up_run(const std::string& cmf, const std::string& program) {
        const Outcome setup = run([&] {
            driver::start_up({"-cmf", cmf});
            // The arithmetic error report's expression and values need what a
            // whole run has (the statements' texts in the Auxiliary Table file,
            // every set's element names): the report's own tests register
            // them; here the report goes from its problem to its closing lines.
            base::set_arith_report_hooks({});
            base::zvbas1_variables.programfullpathname = program;
            base::zvbas1_variables.programfullpathnameknown = true;
            model::register_model_procedures(model::make_brantel_procedures());
            driver::read_command_file();
            driver::open_auxiliary_files();
            driver::apply_run_options();
            driver::size_and_fill_model_tables();
            driver::set_up_run();
        });
        ASSERT_FALSE(setup.stopped()) << setup.message() << "\n" << setup.text();
    }

    // The preliminary pass begins: subset maps start afresh in a store of one
    // entry, as the run does before that pass.
    static void begin_preliminary_pass() {
        memory::jwinc1.prelim = true;
        run_files::kyrun1.fstpas = false;
        std::string errmes;
        memory::jwinc6.nssmp = 0;
        for (int i = 1; i <= model_tables::ss.numss; ++i) model_tables::ss.ssmpst(i) = 0;
        memory::allssm(memory::jwinc6.ssmp.allocated() ? "d" : "p", 1, errmes);
    }

    // The first pass of the run after the preliminary pass: the first step of
    // the first multi-step calculation of subinterval 1, with the run's
    // check-on-read setting.
    static void begin_first_pass() {
        memory::jwinc1.prelim = false;
        memory::jwinc1.didpre = true;
        run_files::kyrun1.fstpas = true;
        auto& p = data::dispatch_pass;
        p.dowr = p.calc1 = true;
        p.kstep = p.ksint = p.ksinta = 1;
        p.chstel = driver::run_opts.chstel;
    }

    static bool set_or_subset(int igno) {
        const std::string_view kind = base::trim_right(model_tables::ig.igtp(igno));
        return kind == "st" || kind == "ss";
    }

    // Carries out the statements from..to that carry_out picks, in model order
    // and each through kydeac, and passes over the others. kydeac sends a SET
    // statement to kyst and a SUBSET statement where the data actions send it
    // (a complement to kyssc, an intertemporal small set to kyiss, every other
    // one to kyniss); a READ goes to kydorwd, which decides on its own whether
    // the pass reads it.
    static Outcome run_statements(int from, int to, const std::function<bool(int igno)>& carry_out = set_or_subset) {
        return run([&] {
            std::string errmes, lsactp;
            std::int32_t lsacno = 0;
            for (int igno = from; igno <= to; ++igno) {
                if (!carry_out(igno)) continue;
                const std::string kind(base::trim_right(model_tables::ig.igtp(igno)));
                data::kydeac("ky", kind, igno, false, startup::cmf_options.sertab, false, lsactp, lsacno, errmes);
            }
        });
    }

    // The storage of coefficient csno in component order: its current values
    // ("cs") or its updated values ("uc").
    static model_tables::real_view storage(std::string_view kind, int csno) {
        model_tables::real_view rv;
        ok([&] {
            std::string errmes;
            value_pointers p;
            if (kind == "cs")
                p = current_values(csno);
            else
                model::kyutp(csno, p.r, p.d, errmes);
            std::int32_t rank = 1;
            data::kyptrdim("cs", csno, rank, errmes);
            model_tables::double_view dv;
            model_tables::int_view iv;
            model_tables::flatten_ptr_array(p.r, p.d, p.i, rv, dv, iv, rank);
        });
        return rv;
    }
    static void fill(std::string_view kind, int csno, const std::vector<float>& values) {
        const model_tables::real_view rv = storage(kind, csno);
        ASSERT_EQ(rv.size(), static_cast<std::int64_t>(values.size()));
        std::copy(values.begin(), values.end(), rv.first);
    }

    // The map of subset relation ssno: one entry per element of its small set.
    static std::vector<std::int64_t> map_of(int ssno) {
        using model_tables::ss;
        return map_entries(ss.ssmpst(ssno), model_tables::st.ssz(ss.ssltsn(ssno)));
    }
};

}  // namespace data_test
