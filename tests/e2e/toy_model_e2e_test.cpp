// The toy model as the build makes it: its description written to its
// auxiliary files by the project's writer, with the tables that the hand
// derivations of the toy's linear system rest on; and its program run on the
// example Command file as far as the preliminary pass and the formulas of
// pass 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/file_hooks.h"
#include "files/unit_runtime.h"
#include "headers/har_hooks.h"
#include "models/toy/identity.h"
#include "model_tables/axs_reader.h"
#include "tests/base/run_capture.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/aux_writer.h"
#include "tools/model_description.h"

namespace {

namespace fs = std::filesystem;
using e2e::has;

class ToyDescriptionTest : public toy_e2e::FileLayerTest {
protected:
    test_support::temp_dir dir{"toydesc"};
};

// toy.desc: one set COM of 2 goods; coefficients X Y Z T S; variables p_X p_Y
// p_Z c_T (condensed), p_S (backsolved from E_S), f_Y (omitted); equations
// E_Y E_Z E_T (condensed), E_S (backsolving); six stored submatrices.
TEST_F(ToyDescriptionTest, WritesItsAuxiliaryFilesWithTheToysTables) {
    const tools::ModelDescription d = tools::load_model_description(toy_e2e::toy_description_path());
    tools::AuxReport report;
    const tools::AuxIdentity id(model::toy::toy_identity);
    const auto c = run_capture::capture([&] {
        tools::write_axs(d, dir / "toy.axs", id, &report);
        tools::write_axt(d, dir / "toy.axt", id, nullptr, model::toy::toy_identity);
    });
    ASSERT_FALSE(c.end.has_value()) << c.end->message;
    EXPECT_TRUE(report.gaps.empty()) << report.gaps.front();

    // The header of the statement file, as the program reads it.
    files::open_request rq;
    rq.name = dir / "toy.axs";
    rq.status = files::open_status::old_file;
    rq.form = files::form_kind::unformatted;
    ASSERT_EQ(files::open_unit(902, rq), files::io_ok);
    model_tables::axs_header h;
    std::string errmes;
    const auto r = run_capture::capture([&] { model_tables::kyraxs(902, model_tables::axs_layout_version, h, errmes); });
    ASSERT_FALSE(r.end.has_value()) << r.end->message;
    files::close_unit(902);
    EXPECT_EQ(h.numst, 1);
    EXPECT_EQ(h.numss, 0);
    EXPECT_EQ(h.numcs, 5);
    EXPECT_EQ(h.numvc, 6);
    EXPECT_EQ(h.numeq, 4);
    EXPECT_EQ(h.numrd, 1);
    EXPECT_EQ(h.numfm, 4);
    EXPECT_EQ(h.numig, 23);
    // Condensed: p_X, p_Y, p_Z over COM and c_T over no set; the backsolved
    // list holds them and p_S.
    EXPECT_EQ(h.numcvc, 4);
    EXPECT_EQ(h.xcvcsn, 3);
    EXPECT_EQ(h.numbvc, 5);
    EXPECT_EQ(h.xbvcsn, 4);
    EXPECT_EQ(h.tnumce, 3);
    EXPECT_TRUE(h.pgdoeq);
    EXPECT_TRUE(h.pgdsim);
    // No FORMULA(INITIAL): nothing for "SUI" to save, though X is updated.
    EXPECT_FALSE(h.anyinu);
    EXPECT_EQ(base::trim_right(h.datexs), model::toy::toy_identity.creation_stamp);

    // The tables the Equations file and the reports copy.
    toy_e2e::HarReader axt(dir / "toy.axt");
    EXPECT_EQ(axt.strings("VCNM"), (std::vector<std::string>{"p_X", "p_Y", "p_Z", "c_T", "p_S", "f_Y"}));
    EXPECT_EQ(axt.strings("VCST"), (std::vector<std::string>{"c", "c", "c", "c", "b", "o"}));
    EXPECT_EQ(axt.strings("EQST"), (std::vector<std::string>{"c", "c", "c", "b"}));
    // Change types: percentage changes and the ordinary change c_T, for the
    // condensed list and for the condensed and backsolved list.
    EXPECT_EQ(axt.strings("CVTP"), (std::vector<std::string>{"p", "p", "p", "c"}));
    EXPECT_EQ(axt.strings("BVTP"), (std::vector<std::string>{"p", "p", "p", "c", "p"}));
    // Each levels coefficient names its variable; the variables name theirs.
    EXPECT_EQ(axt.ints("CSDI"), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(axt.ints("VCLV"), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(axt.ints("VCBE"), (std::vector<std::int32_t>{0, 0, 0, 0, 4, 0}));
}

// The example run as far as the program goes whatever follows the formulas:
// the toy's own identity and auxiliary files, the preliminary pass, and the
// read and the four formulas of pass 1 without an error.
TEST(ToyProgram, RunsTheExampleThroughThePreliminaryPassAndItsFormulas) {
    for (const char* leaf : {"toydata.har", "toy_equations.cmf"}) {
        ASSERT_TRUE(fs::exists(toy_e2e::example(leaf))) << leaf << ": build the targets toy and brantel_examples";
    }
    test_support::temp_dir dir("toyrun");
    for (const char* leaf : {"toydata.har", "toy_equations.cmf"}) {
        fs::copy_file(toy_e2e::example(leaf), dir.path() / leaf);
    }
    const test_support::program_result run =
        test_support::run_program({toy_e2e::toy_built(), "-cmf", "toy_equations.cmf"}, dir.path().string());
    ASSERT_TRUE(run.started) << run.failure;
    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.out;
    const std::string& out = run.out;
    for (const char* line : {"<toy 17-DEC-2026 (the toy model of the Brantel solver)>",
                             " Auxiliary Table File was created by Myrax at 12:00:00 on 17-DEC-2026",
                             " [Myrax file used here is \"toy.myx\".]",
                             "  (Finished reading the command file.)",
                             "  --->  Beginning the preliminary pass (aimed at sets and subsets).",
                             " Set 'COM'\n   [Set has size 2.]",
                             "  --->  Beginning the reads, formulas (etc).", " Reading X(COM)",
                             " (Read real array, size 2, header \"XLEV\".)",
                             "  Formula for 'Y'\n  Formula for 'Z'\n  Formula for 'T'\n  Formula for 'S'\n"}) {
        EXPECT_TRUE(has(out, line)) << line << "\n" << out;
    }
    EXPECT_FALSE(has(out, "WARNING")) << out;
    // Nothing went wrong in the reads and formulas: no arithmetic problem,
    // no failed read.
    for (const char* bad : {"Arithmetic problem", "zero divisor", "E-Unable", "%% Unable"}) {
        EXPECT_FALSE(has(out, bad)) << bad << "\n" << out;
    }
}

}  // namespace
