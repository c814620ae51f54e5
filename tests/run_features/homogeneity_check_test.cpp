// The homogeneity check of the equations, end to end: the toy's homogeneous
// variant passes the real and the nominal check, the toy itself (whose E_Y,
// Y = X^2, is not homogeneous) and a variant with one entry of E_Z changed
// fail with the equation named and its row sums, a variable without a type
// leaves its equations not properly tested, and Brantel's check runs through.
// Expected values are worked out by hand from the toy's levels (X = 2, 3;
// toy: Y = 4, 9, Z = 6, 12, T = 18; toy_homo: Y = 6, 9, Z = 8, 12, T = 20).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "equations/homogeneity_check.h"
#include "files/unit_runtime.h"
#include "headers/har_files.h"
#include "headers/labelled_arrays.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/run_features/homogeneity_fixture.h"
#include "tools/aux_writer.h"
#include "tools/model_description.h"

namespace {

namespace fs = std::filesystem;
using e2e::has;

// The set names and element names of a labelled header.
struct homocheck_labels {
    std::vector<std::string> sets;
    std::vector<std::string> elements;
    std::string csname;
};

homocheck_labels homocheck_read_labels(const fs::path& path, const std::string& header,
                                       const std::vector<std::int64_t>& extents, int unit = 933) {
    homocheck_labels out;
    files::open_request rq;
    rq.name = path.string();
    rq.status = files::open_status::old_file;
    rq.access = files::access_kind::stream;
    rq.form = files::form_kind::unformatted;
    if (files::open_unit(unit, rq) != files::io_ok) {
        ADD_FAILURE() << path;
        return out;
    }
    headers::create_har_file_index(unit);
    std::string errmes;
    headers::dim15 dims = headers::ones15();
    std::int64_t total = 1;
    for (std::size_t d = 0; d < extents.size(); ++d) {
        dims[d] = extents[d];
        total *= extents[d];
    }
    headers::tphabasicinfo basic;
    std::vector<float> values(static_cast<std::size_t>(std::max<std::int64_t>(total, 1)));
    headers::v3_target t;
    t.readintosingle = true;
    t.singlearr = values;
    std::string lname;
    std::int32_t ondisk = 0;
    headers::tphasetandeltinfo se;
    headers::getv3hace(unit, header, dims, t, headers::ones15(), dims, false, lname, ondisk, true, se, basic, errmes);
    for (std::size_t d = 0; d < extents.size(); ++d) {
        out.sets.emplace_back(base::trim_right(se.setnames[d]));
    }
    for (std::int64_t i = 0; i < se.numstringsinstel; ++i) {
        out.elements.emplace_back(base::trim_right(std::string_view(se.stel).substr(
            static_cast<std::size_t>(i * se.lenstringsinstel), static_cast<std::size_t>(se.lenstringsinstel))));
    }
    out.csname = std::string(base::trim_right(se.csname));
    headers::remove_har_file_index(unit);
    files::close_unit(unit);
    return out;
}

class HomogeneityCheck : public toy_e2e::FileLayerTest {
protected:
    test_support::temp_dir dir{"homocheck"};
    test_support::program_result run;

    std::string program_copy(const std::string& program, const std::string& description,
                             const std::function<void(tools::ModelDescription&)>& edit) {
        return homogeneity_tests::program_copy(dir.path(), program, description, edit);
    }

    // Runs the program on the toy's data with a check of the kind `test`
    // ("real" or "nominal") and no simulation; the run must end cleanly.
    void check(const std::string& program, const std::string& test) {
        ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
        fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har",
                      fs::copy_options::overwrite_existing);
        const std::string aux = fs::path(program).filename().string();
        dir.write("check.cmf", "auxiliary files = " + aux + " ;\nfile TOYDATA = toydata.har ;\nsimulation = no ;\n"
                               "homogeneity check = " + test + " ;\n");
        run = test_support::run_program({program, "-cmf", "check.cmf"}, dir.path().string());
        ASSERT_TRUE(run.started) << run.failure;
        ASSERT_TRUE(run.exited) << run.out;
        ASSERT_EQ(run.exit_status, 0) << run.out;
    }
    fs::path report(const std::string& test) const {
        return dir.path() / (test == "real" ? "check-rhomo-check.har" : "check-nhomo-check.har");
    }
};

// Per equation of the condensed system (E_Y, E_Z, E_T), the report's values.
struct homocheck_equation {
    std::vector<float> eqsum, abssum;
    std::vector<float> summary;  // AllTerm1Not0, MaxError, RelEqSum, RelEqRat, RelEqSumABS
};

struct homocheck_case {
    const char* name;
    const char* program;
    const char* description;
    const char* test;
    std::function<void(tools::ModelDescription&)> edit;
    std::vector<homocheck_equation> want;
    std::vector<std::string> log_lines;
    std::string px_type, pz_type;  // the letters of p_X and p_Z in CVPQ
};

std::vector<homocheck_case> homocheck_cases() {
    const float third = static_cast<float>(4.0 / 12.0);
    const float fifth = static_cast<float>(4.0 / 20.0);
    // toy_homo, every type v: E_Y -Y p_X + Y p_Y, E_Z Z p_Z - X p_X - Y p_Y,
    // E_T 100 c_T (levels 20) - Z p_Z: row sums 0, absolute sums the entries'.
    const std::vector<homocheck_equation> homogeneous = {
        {{0, 0}, {12, 18}, {1, 0, 0, 0, 12}},
        {{0, 0}, {16, 24}, {1, 0, 0, 0, 16}},
        {{0}, {40}, {1, 0, 0, 0, 40}},
    };
    const std::vector<std::string> passed = {"MaxErrorOkBlocks=0.000000 for \"\"", "MaxRatio=0.000000 for \"E_Y\"",
                                             "MaxEqSum=0.000000 for \"E_Y\""};
    return {
        {"HomogeneousReal", "toy_homo", "toy_homo.desc", "real", nullptr, homogeneous, passed, "v", "v"},
        {"HomogeneousNominal", "toy_homo", "toy_homo.desc", "nominal", nullptr, homogeneous, passed, "v", "v"},
        // The toy's quantities all move in the real check: E_Y's rows are
        // Y - 2 X^2 = -X^2 = -4, -9 of absolute sums 3 X^2 = 12, 27.
        {"ToyReal",
         "toy",
         "toy.desc",
         "real",
         nullptr,
         {{{-4, -9}, {12, 27}, {1, third, -4, third, 12}},
          {{0, 0}, {12, 24}, {1, 0, 0, 0, 12}},
          {{0}, {36}, {1, 0, 0, 0, 36}}},
         {"MaxErrorOkBlocks=0.3333333 for \"E_Y\"", "MaxRatio=0.3333333 for \"E_Y\"",
          "MaxEqSum=9.000000 for \"E_Y\""},
         "q",
         "q"},
        // Nothing of the toy moves in the nominal check.
        {"ToyNominal",
         "toy",
         "toy.desc",
         "nominal",
         nullptr,
         {{{0, 0}, {0, 0}, {1, 0, 0, 0, 0}}, {{0, 0}, {0, 0}, {1, 0, 0, 0, 0}}, {{0}, {0}, {1, 0, 0, 0, 0}}},
         passed,
         "q",
         "q"},
        // E_Z of toy_homo with -Y in place of -X for p_X: rows Z - 2 Y =
        // -4, -6 of absolute sums Z + 2 Y = 20, 30, ratios -0.2.
        {"OneEntryChanged",
         "toy_homo",
         "toy_homo.desc",
         "real",
         [](tools::ModelDescription& d) {
             for (auto& s : d.submatrices) {
                 if (s.equation == 2 && s.variable == 1) s.coef = 2;
             }
         },
         {{{0, 0}, {12, 18}, {1, 0, 0, 0, 12}},
          {{-4, -6}, {20, 30}, {1, fifth, -4, fifth, 20}},
          {{0}, {40}, {1, 0, 0, 0, 40}}},
         {"MaxErrorOkBlocks=0.2000000 for \"E_Z\"", "MaxRatio=0.2000000 for \"E_Z\"",
          "MaxEqSum=6.000000 for \"E_Z\""},
         "v",
         "v"},
        // p_Z without a type: the rows of E_Z and E_T are not done; their sums
        // leave out p_Z's terms (E_Z: -X - Y = -8, -12; E_T: 20).
        {"UnspecifiedType",
         "toy_homo",
         "toy_homo.desc",
         "nominal",
         [](tools::ModelDescription& d) { d.vars[2].vpq = 'u'; },
         {{{0, 0}, {12, 18}, {1, 0, 0, 0, 12}},
          {{-8, -12}, {8, 12}, {0, 1, -8, 1, 8}},
          {{20}, {20}, {0, 1, 20, 1, 20}}},
         {" %%WARNING. VPQType of variable \"p_Z\" has not been specified.",
          "%%WARNING. Equation block \"E_Z\" not properly tested due to",
          "%%WARNING. Equation block \"E_T\" not properly tested due to", "MaxErrorOkBlocks=0.000000 for \"\"",
          "MaxEqSum=0.000000 for \"E_Y\""},
         "v",
         "u"},
        // c_T without a levels coefficient: its term in E_T is not worked
        // out, leaving -Z's sum -20.
        {"ChangeWithoutLevels",
         "toy_homo",
         "toy_homo.desc",
         "real",
         [](tools::ModelDescription& d) { d.vars[3].levels = 0; },
         {{{0, 0}, {12, 18}, {1, 0, 0, 0, 12}},
          {{0, 0}, {16, 24}, {1, 0, 0, 0, 16}},
          {{-20}, {20}, {0, 1, -20, 1, 20}}},
         {" %%WARNING. No levels values for variable \"c_T\"",
          "%%WARNING. Equation block \"E_T\" not properly tested due to", "MaxErrorOkBlocks=0.000000 for \"\"",
          "MaxEqSum=0.000000 for \"E_Y\""},
         "v",
         "v"},
    };
}

class HomogeneityCheckCases : public HomogeneityCheck, public testing::WithParamInterface<homocheck_case> {};

TEST_P(HomogeneityCheckCases, ReportsTheRowSumsOfEachEquation) {
    const homocheck_case& c = GetParam();
    const std::string program = program_copy(c.program, c.description, c.edit);
    ASSERT_NO_FATAL_FAILURE(check(program, c.test));
    const std::string kind = std::string(c.test) == "real" ? "REAL" : "NOMINAL";
    EXPECT_TRUE(has(run.out, "Begin checking " + kind + " homogeneity")) << run.out;
    EXPECT_TRUE(has(run.out, "Finished checking " + kind + " homogeneity")) << run.out;
    for (const std::string& line : c.log_lines) EXPECT_TRUE(has(run.out, line)) << line << "\n" << run.out;
    ASSERT_TRUE(fs::exists(report(c.test))) << run.out;

    toy_e2e::HarReader har(report(c.test));
    EXPECT_EQ(har.header_names(),
              (std::vector<std::string>{"XXCR", "XXCD", "XXCP", "VPQT", "CVPQ", "0000", "0001", "0002", "0003"}));
    const std::vector<std::string> cvpq = har.strings("CVPQ");
    ASSERT_EQ(cvpq.size(), 4U);
    EXPECT_EQ(cvpq[0], "p_X             " + c.px_type);
    EXPECT_EQ(cvpq[2], "p_Z             " + c.pz_type);
    EXPECT_EQ(har.strings("VPQT").size(), 6U);

    const auto summary = har.whole("0000");
    ASSERT_EQ(summary.dims, (std::vector<std::int64_t>{3, 5}));
    for (std::size_t e = 0; e < 3; ++e) {
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_FLOAT_EQ(summary.reals[k * 3 + e], c.want[e].summary[k]) << "equation " << e + 1 << " column " << k + 1;
        }
        const auto each = har.whole("000" + std::to_string(e + 1));
        const std::size_t rows = c.want[e].eqsum.size();
        ASSERT_EQ(each.reals.size(), rows * 4);
        for (std::size_t r = 0; r < rows; ++r) {
            EXPECT_FLOAT_EQ(each.reals[r], c.want[e].eqsum[r]) << "equation " << e + 1 << " row " << r + 1;
            EXPECT_FLOAT_EQ(each.reals[2 * rows + r], c.want[e].abssum[r]) << "equation " << e + 1 << " row " << r + 1;
            const float ratio = c.want[e].abssum[r] > 0 ? static_cast<float>(static_cast<double>(c.want[e].eqsum[r]) /
                                                                            c.want[e].abssum[r])
                                                        : 0.0F;
            EXPECT_FLOAT_EQ(each.reals[rows + r], ratio);
            EXPECT_FLOAT_EQ(each.reals[3 * rows + r], c.want[e].summary[0]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Toy, HomogeneityCheckCases, testing::ValuesIn(homocheck_cases()),
                         [](const testing::TestParamInfo<homocheck_case>& info) { return info.param.name; });

// The report's labels: the summary's rows are the condensed equations, its
// columns the five measures; each equation's header runs over its own sets
// and the four details, under the equation's name and a long name that says
// whether every term was used.
TEST_F(HomogeneityCheck, LabelsTheReportWithTheEquationsAndTheirSets) {
    const std::string program = program_copy("toy_homo", "toy_homo.desc", nullptr);
    ASSERT_NO_FATAL_FAILURE(check(program, "real"));
    std::vector<std::int64_t> dims0, dims2, dims3;
    {
        toy_e2e::HarReader har(report("real"));
        dims0 = har.whole("0000").dims;
        dims2 = har.whole("0002").dims;
        dims3 = har.whole("0003").dims;
        EXPECT_EQ(har.whole("0002").lname, "E_Z                  All info available here");
        EXPECT_EQ(har.whole("0000").lname, "Summary across all condensed eq. First col=1 if all terms used");
    }
    EXPECT_EQ(dims2, (std::vector<std::int64_t>{2, 4}));
    EXPECT_EQ(dims3, (std::vector<std::int64_t>{4}));
    const homocheck_labels summary = homocheck_read_labels(report("real"), "0000", dims0);
    EXPECT_EQ(summary.csname, "EqSummary");
    EXPECT_EQ(summary.sets, (std::vector<std::string>{"CondEqNames", "SummaryInfo"}));
    EXPECT_EQ(summary.elements, (std::vector<std::string>{"E_Y", "E_Z", "E_T", "AllTerm1Not0", "MaxError",
                                                          "RelEqSum", "RelEqRat", "RelEqSumABS"}));
    const homocheck_labels ez = homocheck_read_labels(report("real"), "0002", dims2);
    EXPECT_EQ(ez.csname, "E_Z");
    EXPECT_EQ(ez.sets, (std::vector<std::string>{"COM", "Details"}));
    EXPECT_EQ(ez.elements, (std::vector<std::string>{"AGR", "MAN", "EqSum", "EqRatio", "SumABSTerms", "AllTerm1Not0"}));
    const homocheck_labels et = homocheck_read_labels(report("real"), "0003", dims3);
    EXPECT_EQ(et.sets, (std::vector<std::string>{"Details"}));
}

// In a simulation the report takes the Solution file's name, and the run
// goes on to its results.
TEST_F(HomogeneityCheck, InASimulationTheReportIsNamedAfterTheSolutionFile) {
    const std::string program = program_copy("toy_homo", "toy_homo.desc", nullptr);
    fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
    dir.write("run.cmf", "auxiliary files = toy_homo ;\nfile TOYDATA = toydata.har ;\n"
                         "updated file TOYDATA = toyupd.har ;\nsolution file = result ;\n"
                         "verbal description = check in a simulation ;\nmethod = johansen ;\n"
                         "exogenous p_X ;\nrest endogenous ;\nshock p_X = uniform 1 ;\nhomogeneity check = nominal ;\n");
    run = test_support::run_program({program, "-cmf", "run.cmf"}, dir.path().string());
    ASSERT_TRUE(run.exited) << run.out;
    ASSERT_EQ(run.exit_status, 0) << run.out;
    EXPECT_TRUE(fs::exists(dir.path() / "result-nhomo-check.har")) << run.out;
    EXPECT_FALSE(fs::exists(dir.path() / "run-nhomo-check.har"));
    toy_e2e::HarReader sl4(dir.path() / "result.sl4");
    EXPECT_EQ(sl4.reals("CUMS").size(), 7U);
}

// A type letter the check does not know is a program error naming the
// variable.
TEST_F(HomogeneityCheck, AnUnknownTypeLetterStopsTheRun) {
    const std::string program =
        program_copy("toy_homo", "toy_homo.desc", [](tools::ModelDescription& d) { d.vars[1].vpq = 'x'; });
    fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
    dir.write("check.cmf", "auxiliary files = toy_homo ;\nfile TOYDATA = toydata.har ;\nsimulation = no ;\n"
                           "homogeneity check = nominal ;\n");
    run = test_support::run_program({program, "-cmf", "check.cmf"}, dir.path().string());
    ASSERT_TRUE(run.exited) << run.out;
    EXPECT_EQ(run.exit_status, 4) << run.out;
    EXPECT_TRUE(has(run.out, "(E-Unexpexted VPQType: x for p_Y)")) << run.out;
}

// The ratio of a row and the names of long equations, as the report gives them.
TEST(HomogeneityCheckParts, RatioOfARowAndShortenedEquationNames) {
    std::string errmes;
    EXPECT_EQ(equations::calcratio(0.0, 0.0F, errmes), 0.0F);
    EXPECT_FLOAT_EQ(equations::calcratio(0.2, 2.0F, errmes), 0.1F);
    EXPECT_FLOAT_EQ(equations::calcratio(0.2, 0.5F, errmes), 0.4F);
    EXPECT_FLOAT_EQ(equations::calcratio(-3.0, 4.0F, errmes), -0.75F);
    // A tiny absolute sum: the smaller of it and the ratio.
    EXPECT_FLOAT_EQ(equations::calcratio(5.0E-7, 5.0E-7F, errmes), 5.0E-7F);
    EXPECT_EQ(equations::homogeneity_equation_label("E_ABCDEFGHIJKL      ", ".."), "E_ABCD..IJKL");
    EXPECT_EQ(equations::homogeneity_equation_label("E_ABCDEFGHIJKL", "@@"), "E_ABCD@@IJKL");
    EXPECT_EQ(equations::homogeneity_equation_label("E_ABCDEFGHIJ", ".."), "E_ABCDEFGHIJ");
}

// Brantel's synthetic data are not homogeneous in all nominal prices: the
// check runs through, writes its report and names an equation with a
// non-zero row sum.
class HomogeneityCheckBrantel : public e2e::ProgramCopyTest {
protected:
    HomogeneityCheckBrantel() : ProgramCopyTest("homocheck-brantel") {}
};

TEST_F(HomogeneityCheckBrantel, NominalCheckReportsWhatItFinds) {
    const auto run = run_cmf("check.cmf", e2e::data_files + "simulation = no ;\nhomogeneity check = nominal ;\n");
    ASSERT_TRUE(run.exited) << run.out;
    EXPECT_EQ(run.exit_status, 0) << run.out;
    EXPECT_TRUE(has(run.out, "Begin checking NOMINAL homogeneity")) << run.out;
    EXPECT_TRUE(has(run.out, "Finished checking NOMINAL homogeneity")) << run.out;
    ASSERT_TRUE(exists("check-nhomo-check.har")) << run.out;
    const auto at = run.out.find(" MaxEqSum=");
    ASSERT_NE(at, std::string::npos);
    const float maxeqsum = std::stof(run.out.substr(at + 10));
    EXPECT_GT(maxeqsum, 0.0F) << run.out.substr(at, 80);
}

}  // namespace
