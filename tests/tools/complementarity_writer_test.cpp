// Complementarity records of a model description: written by the
// auxiliary-file writer and read back as a run reads its auxiliary files
// (the driver opens them, sizes the tables from the statement file and fills
// them from the table file) into the complementarity tables; the loader's
// refusal of records that name the wrong objects; and the quota model's own
// description read back the same way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "driver/driver.h"
#include "input/component_syntax.h"
#include "input/input.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "run_files/run_file_names.h"
#include "startup/command_file_options.h"
#include "startup/start.h"
#include "tests/fuzz/aux_reader_harness.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/batch_run.h"
#include "tests/support/brantel_aux_files.h"
#include "tests/support/temp_dir.h"
#include "tools/model_description.h"

namespace {

// Four complementarities over the goods COM, the pairs REG x COM and the
// subset SUB of COM: LOWQ with a lower bound given as text, CAP with an upper
// bound coefficient that is no variable's levels, BAND with both bounds, the
// upper one the levels of the variable p_H (so with its difference variable
// c_HD), and FLOOR whose lower bound is the levels of p_LB (difference
// variable c_LD). The variable of BAND ranges over COM, its expression over
// SUB only.
const char* const cpw_head = R"(set 1 REG from=list elements=N,S
set 2 COM from=list elements=A,B,C
set 3 SUB from=list elements=A,B
subset 1 small=3 big=2 kind=e
coef 1 X type=r args=2 computed=none updated=y
coef 2 E type=r args=2 computed=all updated=y
coef 3 CAPA type=r args=1,2 computed=none
coef 4 F type=r args=1,2 computed=all updated=y
coef 5 Y type=r args=1,2 computed=none updated=y
coef 6 Z type=r args=2 computed=none updated=y
coef 7 G type=r args=3 computed=all updated=y
coef 8 H type=r args=2 computed=none updated=y
coef 9 HD type=r args=3 computed=all
coef 10 W type=r args=2 computed=none updated=y
coef 11 K type=r args=2 computed=all updated=y
coef 12 LB type=r args=2 computed=none updated=y
coef 13 LD type=r args=2 computed=all
coef 14 N type=i args=- computed=none
var 1 p_X args=2 stat=c levels=1
var 2 c_E args=2 stat=c levels=2 change=c
var 3 d_LOWQ args=2 stat=c change=c
var 4 p_Y args=1,2 stat=c levels=5
var 5 c_F args=1,2 stat=c levels=4 change=c
var 6 d_CAP args=1,2 stat=c change=c
var 7 p_Z args=2 stat=c levels=6
var 8 c_G args=3 stat=c levels=7 change=c
var 9 d_BAND args=3 stat=c change=c
var 10 p_H args=2 stat=c levels=8
var 11 c_HD args=3 stat=c levels=9 change=c
var 12 p_W args=2 stat=c levels=10
var 13 c_K args=2 stat=c levels=11 change=c
var 14 d_FLOOR args=2 stat=c change=c
var 15 p_LB args=2 stat=c levels=12
var 16 c_LD args=2 stat=c levels=13 change=c
var 17 p_U args=2 stat=b bseq=2 levels=10
var 18 p_V args=2 stat=c levels=10
equation 1 E_LOWQ@E args=2 stat=c
equation 2 E_U args=2 stat=b
occurs 1 vars=1,2
stmt 1..3 kind=st tbn=1
stmt 4 kind=ss tbn=1
stmt 5..6 kind=eq tbn=1
)";
// Lines of cpw_head, then the line of the scalar variable.
constexpr int cpw_head_lines = 42;
const char* const cpw_del = "var 19 $del_Comp args=- stat=c change=c\n";
const char* const cpw_records = R"(complementarity 1 LOWQ type=L lower=0.5 var=1 varcoef=1 expr=2 exprcoef=2 dummy=3
complementarity 2 CAP type=U uppercoef=3 var=4 varcoef=5 expr=5 exprcoef=4 dummy=6
complementarity 3 BAND type=B lower="-1.5" uppercoef=8 upperdiff=11 upperdiffcoef=9 var=7 varcoef=6 expr=8 exprcoef=7 dummy=9
complementarity 4 FLOOR type=L lowercoef=12 lowerdiff=16 lowerdiffcoef=13 var=12 varcoef=10 expr=13 exprcoef=11 dummy=14
)";

std::string cpw_model() { return std::string(cpw_head) + cpw_del + cpw_records; }

// What a run holds of the complementarities after reading the files.
struct cpw_tables {
    int numcp = -1;
    std::vector<std::vector<int>> cpin;  // per complementarity, rows 1 to 11
    std::vector<std::string> cpch;       // per complementarity, 63 characters
    std::vector<std::string> vcnam, eqnam;
    std::string fminit;  // per formula, "y" for an initial one
};

class ComplementarityWriterTest : public testing::Test {
protected:
    // The reading's directory is TEMP while the suite runs (the run's scratch
    // files go there); the TEMP of the process comes back after it.
    static void SetUpTestSuite() {
        const char* temp = std::getenv("TEMP");
        saved_temp = temp ? std::optional<std::string>(temp) : std::nullopt;
        work = new test_support::temp_dir("cpwriter");
        aux_fuzz::prepare(work->path().string());
    }
    static void TearDownTestSuite() {
        if (saved_temp) {
            ::setenv("TEMP", saved_temp->c_str(), 1);
        } else {
            ::unsetenv("TEMP");
        }
        delete work;
        work = nullptr;
    }
    // The run's start-up and termination state goes back to that of a fresh
    // process as well, for the tests of other suites in the same process.
    void TearDown() override {
        fuzz_support::reset_run_state();
        test_support::reset_input_and_startup();
        aux_fuzz::reset_model_tables();
        input::reset_input();
        input::reset_component_parsers();
        startup::reset_startup();
        startup::cmf_options.reset();
        run_files::reset_run_outputs();
        base::reset_termination();
        base::reset_tlog();
        base::callinfo_reset();
    }

    // Writes the files of the description beside the program's path and reads
    // them as a run does; the tables as the run holds them, or the end of the
    // run when the reading stopped it.
    std::optional<base::RunEnd> read_back(const tools::ModelDescription& d, cpw_tables& out) {
        test_support::write_brantel_axs(d, *work / "brantel_old.axs");
        test_support::write_brantel_axt(d, *work / "brantel_old.axt");
        aux_fuzz::reset_state();
        try {
            testing::internal::CaptureStdout();
            driver::open_auxiliary_files();
            driver::size_and_fill_model_tables();
            testing::internal::GetCapturedStdout();
        } catch (const base::RunEnd& end) {
            testing::internal::GetCapturedStdout();
            return end;
        }
        auto& cp = memory::jwcomp;
        out.numcp = cp.numcp;
        for (int k = 1; k <= cp.numcp; ++k) {
            std::vector<int> rows;
            for (int row = 1; row <= memory::d1cpin; ++row) rows.push_back(cp.cpint_at(row, k));
            out.cpin.push_back(rows);
            out.cpch.push_back(cp.cpchar(k));
        }
        for (int v = 1; v <= model_tables::vc.numvc; ++v) out.vcnam.push_back(model_tables::vc.vcnam(v));
        for (int e = 1; e <= model_tables::eq.numeq; ++e) out.eqnam.push_back(model_tables::eq.eqnam(e));
        for (int f = 1; f <= model_tables::fm.numfm; ++f) out.fminit.push_back(model_tables::fm.fminit(f));
        return std::nullopt;
    }

    static test_support::temp_dir* work;
    static std::optional<std::string> saved_temp;
};

test_support::temp_dir* ComplementarityWriterTest::work = nullptr;
std::optional<std::string> ComplementarityWriterTest::saved_temp;

// The CPCH text: type letter, the two bound kinds, name, lower and upper text.
std::string cpw_text(const std::string& kinds, const std::string& name, const std::string& lower,
                     const std::string& upper) {
    return kinds + base::pad_to(name, 20) + base::pad_to(lower, 20) + base::pad_to(upper, 20);
}

TEST_F(ComplementarityWriterTest, EveryRowAndTextReachesTheRunsTables) {
    const tools::ModelDescription d = tools::parse_model_description(cpw_model(), "cpw.desc");
    ASSERT_EQ(d.complementarities.size(), 4u);
    cpw_tables t;
    const auto end = read_back(d, t);
    ASSERT_FALSE(end.has_value()) << end->message;
    ASSERT_EQ(t.numcp, 4);
    // Rows: varcoef, exprcoef, var, expr, lowercoef, uppercoef, dummy,
    // lowerdiffcoef, lowerdiff, upperdiffcoef, upperdiff.
    const std::vector<std::vector<int>> cpin = {
        {1, 2, 1, 2, 0, 0, 3, 0, 0, 0, 0},
        {5, 4, 4, 5, 0, 3, 6, 0, 0, 0, 0},
        {6, 7, 7, 8, 0, 8, 9, 0, 0, 9, 11},
        {10, 11, 12, 13, 12, 0, 14, 13, 16, 0, 0},
    };
    EXPECT_EQ(t.cpin, cpin);
    const std::vector<std::string> cpch = {
        cpw_text("Ls ", "LOWQ", "0.5", ""),
        cpw_text("U a", "CAP", "", ""),
        cpw_text("Bsa", "BAND", "-1.5", ""),
        cpw_text("La ", "FLOOR", "", ""),
    };
    EXPECT_EQ(t.cpch, cpch);
    for (const std::string& s : t.cpch) EXPECT_EQ(s.size(), 63u);
    // The generated names keep their "$" and "@".
    ASSERT_EQ(t.vcnam.size(), 19u);
    EXPECT_EQ(t.vcnam[18], base::pad_to("$del_Comp", 15));
    ASSERT_EQ(t.eqnam.size(), 2u);
    EXPECT_EQ(t.eqnam[0], base::pad_to("E_LOWQ@E", 20));
}

TEST_F(ComplementarityWriterTest, ModelWithoutComplementaritiesReadsNone) {
    const tools::ModelDescription d = tools::parse_model_description(cpw_head, "cpw.desc");
    cpw_tables t;
    const auto end = read_back(d, t);
    ASSERT_FALSE(end.has_value()) << end->message;
    EXPECT_EQ(t.numcp, 0);
    EXPECT_TRUE(t.cpin.empty());
}

TEST_F(ComplementarityWriterTest, QuotaModelHasItsTwoComplementarities) {
    const tools::ModelDescription d =
        tools::load_model_description(std::string(BRANTEL_SOURCE_DIR) + "/models/quota/quota.desc");
    cpw_tables t;
    const auto end = read_back(d, t);
    ASSERT_FALSE(end.has_value()) << end->message;
    ASSERT_EQ(t.numcp, 2);
    // QUOTA: TQ >= 1 with the slack EQ; CEIL: P <= 1.1 with the excess supply EC.
    EXPECT_EQ(t.cpin[0], (std::vector<int>{2, 6, 2, 4, 0, 0, 5, 0, 0, 0, 0}));
    EXPECT_EQ(t.cpin[1], (std::vector<int>{9, 13, 7, 10, 0, 0, 11, 0, 0, 0, 0}));
    EXPECT_EQ(t.cpch[0], cpw_text("Ls ", "QUOTA", "1", ""));
    EXPECT_EQ(t.cpch[1], cpw_text("U s", "CEIL", "", "1.1"));
    ASSERT_EQ(t.vcnam.size(), 12u);
    EXPECT_EQ(t.vcnam[11], base::pad_to("$del_Comp", 15));
    const std::vector<std::string> equations = {"E_Q", "E_QUOTA@E", "E_QUOTA", "E_S", "E_D", "E_CEIL@E", "E_CEIL"};
    ASSERT_EQ(t.eqnam.size(), equations.size());
    for (std::size_t k = 0; k < equations.size(); ++k) EXPECT_EQ(t.eqnam[k], base::pad_to(equations[k], 20));
    // The expressions' levels EQ (formula 2) and EC (formula 6) are worked out
    // in the first pass only and then carried by their changes.
    EXPECT_EQ(t.fminit, "nynnnyn");
}

// A record that names the wrong objects is refused with its line and reason.
TEST(ComplementarityRecords, RefusedWithTheirLineAndReason) {
    struct Case {
        const char* del;      // the line of $del_Comp ("" for none)
        const char* records;  // the complementarity records
        int line;             // the line refused, counted from the first record (0: the $del_Comp line)
        const char* reason;
    };
    const std::vector<Case> cases = {
        {cpw_del, "complementarity 2 A type=L lower=1 var=1 varcoef=1 expr=2 exprcoef=2 dummy=3\n", 1, "out of order"},
        {cpw_del, "complementarity 1 A23456789012345678901 type=L lower=1 var=1 varcoef=1 expr=2 exprcoef=2 dummy=3\n",
         1, "longer than 20"},
        {cpw_del,
         "complementarity 1 LOWQ type=L lower=1 var=1 varcoef=1 expr=2 exprcoef=2 dummy=3\n"
         "complementarity 2 lowq type=L lower=1 var=1 varcoef=1 expr=2 exprcoef=2 dummy=3\n",
         2, "'lowq' given twice"},
        {cpw_del, "complementarity 1 A type=X lower=1 var=1 varcoef=1 expr=2 exprcoef=2 dummy=3\n", 1,
         "one of the letters \"LUB\""},
        {cpw_del, "complementarity 1 A type=L lower=1 var=1 varcoef=1 expr=2 exprcoef=2\n", 1, "missing key 'dummy'"},
        {cpw_del, "complementarity 1 A type=L var=1 varcoef=1 expr=2 exprcoef=2 dummy=3\n", 1,
         "gives its lower bound by one of lower= and lowercoef="},
        {cpw_del, "complementarity 1 A type=L lower=1 lowercoef=12 var=1 varcoef=1 expr=2 exprcoef=2 dummy=3\n", 1,
         "gives its lower bound by one of lower= and lowercoef="},
        {cpw_del, "complementarity 1 A type=L lower=1 upper=2 var=1 varcoef=1 expr=2 exprcoef=2 dummy=3\n", 1,
         "type=L has no upper bound: upper= does not go with it"},
        {cpw_del, "complementarity 1 A type=U lower=1 upper=2 var=1 varcoef=1 expr=2 exprcoef=2 dummy=3\n", 1,
         "type=U has no lower bound"},
        {cpw_del, "complementarity 1 A type=L lower=one var=1 varcoef=1 expr=2 exprcoef=2 dummy=3\n", 1,
         "lower= must be a number of at most 20 characters, found 'one'"},
        {cpw_del,
         "complementarity 1 A type=L lower=0.000000000000000000001 var=1 varcoef=1 expr=2 exprcoef=2 dummy=3\n", 1,
         "lower= must be a number of at most 20 characters"},
        {cpw_del,
         "complementarity 1 A type=L lower=1 lowerdiff=16 lowerdiffcoef=13 var=1 varcoef=1 expr=2 exprcoef=2 dummy=3\n",
         1, "lowerdiff= goes with a bound coefficient (lowercoef=)"},
        {cpw_del,
         "complementarity 1 A type=L lowercoef=12 lowerdiff=16 var=12 varcoef=10 expr=13 exprcoef=11 dummy=14\n", 1,
         "lowerdiff= and lowerdiffcoef= go together"},
        {cpw_del, "complementarity 1 A type=L lower=1 var=99 varcoef=1 expr=2 exprcoef=2 dummy=3\n", 1,
         "complementarity A: var=99 names no variable"},
        {cpw_del, "complementarity 1 A type=L lower=1 var=1 varcoef=1 expr=2 exprcoef=99 dummy=3\n", 1,
         "exprcoef=99 names no coefficient"},
        {cpw_del, "complementarity 1 A type=L lower=1 var=1 varcoef=14 expr=2 exprcoef=2 dummy=3\n", 1,
         "varcoef= names coefficient N, which is not real"},
        {cpw_del, "complementarity 1 A type=L lower=1 var=17 varcoef=10 expr=2 exprcoef=2 dummy=3\n", 1,
         "var= names variable p_U, which is not in the condensed system"},
        {cpw_del, "complementarity 1 A type=L lower=1 var=16 varcoef=13 expr=2 exprcoef=2 dummy=3\n", 1,
         "varcoef= coefficient LD is not updated in the simulation (updated=y, postsim=n)"},
        {cpw_del, "complementarity 1 A type=L lower=1 var=1 varcoef=1 expr=16 exprcoef=13 dummy=3\n", 1,
         "exprcoef= coefficient LD is not updated in the simulation"},
        {cpw_del, "complementarity 1 A type=U uppercoef=9 var=7 varcoef=6 expr=8 exprcoef=7 dummy=9\n", 1,
         "uppercoef= coefficient HD is not updated in the simulation"},
        {cpw_del, "complementarity 1 A type=L lower=1 var=1 varcoef=2 expr=2 exprcoef=2 dummy=3\n", 1,
         "var= variable p_X does not have coefficient E as its levels"},
        {cpw_del, "complementarity 1 A type=L lower=1 var=18 varcoef=10 expr=13 exprcoef=11 dummy=14\n", 1,
         "coefficient W of var= variable p_V holds the levels of the earlier variable p_W"},
        {cpw_del, "complementarity 1 A type=L lower=1 var=1 varcoef=1 expr=13 exprcoef=2 dummy=3\n", 1,
         "expr= variable c_K does not have coefficient E as its levels"},
        {cpw_del, "complementarity 1 A type=L lower=1 var=1 varcoef=1 expr=2 exprcoef=2 dummy=9\n", 1,
         "dummy= variable d_BAND does not range over the sets of exprcoef"},
        // The expression over REG x COM is not within the variable's COM.
        {cpw_del, "complementarity 1 A type=L lower=1 var=1 varcoef=1 expr=5 exprcoef=4 dummy=6\n", 1,
         "the sets of varcoef= coefficient X do not hold those of exprcoef= coefficient F"},
        // A variable over SUB with its expression over COM: SUB does not hold COM.
        {cpw_del, "complementarity 1 A type=L lower=1 var=8 varcoef=7 expr=2 exprcoef=2 dummy=3\n", 1,
         "the sets of varcoef= coefficient G do not hold those of exprcoef= coefficient E"},
        {cpw_del, "complementarity 1 A type=U uppercoef=14 var=7 varcoef=6 expr=8 exprcoef=7 dummy=9\n", 1,
         "uppercoef= names coefficient N, which is not real"},
        {cpw_del, "complementarity 1 A type=U uppercoef=4 var=7 varcoef=6 expr=8 exprcoef=7 dummy=9\n", 1,
         "the sets of uppercoef= coefficient F do not hold those of exprcoef= coefficient G"},
        {cpw_del, "complementarity 1 A type=U uppercoef=2 var=7 varcoef=6 expr=8 exprcoef=7 dummy=9\n", 1,
         "the upper bound holds the levels of variable c_E and needs upperdiff= and upperdiffcoef="},
        {cpw_del,
         "complementarity 1 A type=U uppercoef=3 upperdiff=11 upperdiffcoef=9 var=4 varcoef=5 expr=5 exprcoef=4 "
         "dummy=6\n",
         1, "upperdiff= goes with a bound that holds the levels of a variable, and coefficient CAPA holds none"},
        {cpw_del,
         "complementarity 1 A type=U uppercoef=8 upperdiff=11 upperdiffcoef=7 var=7 varcoef=6 expr=8 exprcoef=7 "
         "dummy=9\n",
         1, "upperdiff= variable c_HD does not have coefficient G as its levels"},
        {cpw_del,
         "complementarity 1 A type=U uppercoef=8 upperdiff=8 upperdiffcoef=7 var=7 varcoef=6 expr=8 exprcoef=7 "
         "dummy=9\n",
         1, "expr= and upperdiff= name the same variable c_G"},
        {cpw_del, "complementarity 1 A type=L lower=1 var=1 varcoef=1 expr=2 exprcoef=2 dummy=2\n", 1,
         "expr= and dummy= name the same variable c_E"},
        {"", "complementarity 1 A type=L lower=1 var=1 varcoef=1 expr=2 exprcoef=2 dummy=3\n", 1,
         "a model with complementarities needs the variable $del_Comp"},
        {"var 19 $DEL_COMP args=2 stat=c\n",
         "complementarity 1 A type=L lower=1 var=1 varcoef=1 expr=2 exprcoef=2 dummy=3\n", 0,
         "variable $del_Comp must be a condensed variable (stat=c) without arguments (args=-)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        const std::string text = std::string(cpw_head) + c.del + c.records;
        const int first = cpw_head_lines + 1 + (std::string(c.del).empty() ? 0 : 1);
        const int line = c.line == 0 ? cpw_head_lines + 1 : first + c.line - 1;
        try {
            tools::parse_model_description(text, "cpw.desc");
            ADD_FAILURE() << "accepted";
        } catch (const tools::DescriptionError& e) {
            EXPECT_EQ(e.line(), line) << e.what();
            EXPECT_THAT(e.what(), testing::HasSubstr(c.reason));
        }
    }
}

}  // namespace
