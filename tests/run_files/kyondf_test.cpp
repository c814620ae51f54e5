// The run-file routine as a whole: its units, the stop of a model with
// equations run without a Command file, and a whole run of a routine that
// does not simulate.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "base/kybas1.h"
#include "files/program_files.h"
#include "files/units.h"
#include "tests/run_files/run_file_opening_fixture.h"

namespace {

using run_file_opening_test::Outcome;
using ::testing::HasSubstr;

// Runs the run-file routine as a whole and checks the units it takes, an early stop and the
// defaults it sets. call_kyondf wraps the routine in run, so that a stop comes back as an Outcome
// with its message, exit code and output. The unit test calls only the step that takes units and
// then looks up each unit's description by number.
class Kyondf : public run_file_opening_test::RunFileOpening {
protected:
    static Outcome call_kyondf(run_files::kyondf_arguments& a) {
        return run([&] {
            std::string errmes(70, ' ');
            run_files::kyondf(a, input::zvcm, errmes);
        });
    }
    // The buffer is six characters long, so shorter names come back padded with blanks, as in
    // 'UWUN  '.
    static std::string description(int unit) {
        std::string desc(6, ' ');
        files::zvuni2("desc", unit, desc, desc);
        return desc;
    }
};

TEST_F(Kyondf, UnitsAreTakenInOrderUnderTheirNames) {
    const Outcome o = run([] {
        std::string errmes;
        run_files::kyondf_take_units(errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    const auto& u = files::kyun1;
    const auto& r = run_files::opened_run_files;
    // Listed in the order of taking. Each unit must be the first one plus its position, so SBTUN,
    // at position 22, is EQSUN plus 22. A unit added or moved in the routine shifts all those
    // after it.
    const std::vector<std::pair<int, std::string>> expected{
        {u.eqsun, "EQSUN "}, {r.dspun, "DSPUN "}, {u.bcvun, "BCVUN "}, {u.cwkun, "CWKUN "}, {u.swkun, "SWKUN "},
        {u.pwkun, "PWKUN "}, {u.slnun, "SLNUN "}, {u.dwkun, "DWKUN "}, {u.iwkun, "IWKUN "}, {u.slxun, "SLXUN "},
        {u.ewkun, "EWKUN "}, {u.uwun, "UWUN  "},  {u.envun, "ENVUN "}, {u.shun, "SHUN  "},  {u.uxun1, "UXUN1 "},
        {u.uxun2, "UXUN2 "}, {u.uxun3, "UXUN3 "}, {u.uxun4, "UXUN4 "}, {r.rdtun, "RDTUN "}, {r.e2kun, "E2KUN "},
        {u.pnsun, "PNSUN "}, {u.ensun, "ENSUN "}, {u.sbtun, "SBTUN "}};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k].second);
        EXPECT_EQ(expected[k].first, expected[0].first + static_cast<int>(k));
        EXPECT_EQ(description(expected[k].first), expected[k].second);
    }
    // These two are not taken in this step and hold -1 instead of a unit number.
    EXPECT_EQ(u.smdun, -1);
    EXPECT_EQ(u.stpun, -1);
}

TEST_F(Kyondf, ModelWithEquationsNeedsACommandFile) {
    // Clears the Command file setting; together with pgdoeq this is the combination that must
    // stop.
    base::zvscmf(false);
    run_files::kyondf_arguments a;
    a.pgdoeq = true;
    const Outcome o = call_kyondf(a);
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Must use Command file");
    EXPECT_EQ(o.end->exit_code, 1);
    EXPECT_THAT(o.out, HasSubstr("  %% You must use a Command file when there\n      are Equations in the MYX file."));
    // Nothing was read or created.
    EXPECT_THAT(o.out, ::testing::Not(HasSubstr("Range test")));
    // The stop comes before the range test file is opened, so its flag is still clear.
    EXPECT_FALSE(run_files::opened_run_files.rdtop);
}

TEST_F(Kyondf, RunWithoutSimulationTakesDefaultsAndOpensItsFiles) {
    // The Command file is empty, so the results below come from defaults, and its stem data gives
    // the names of the files created.
    command_file("", "data.cmf");
    run_files::kyondf_arguments a;
    a.prognv = "test program";
    a.ms.method = "euler ";  // replaced by the defaults
    // Like the method above, a value other than the default, so that the check for 1 proves it was
    // replaced.
    a.ms.nmstsl = 3;
    const Outcome o = call_kyondf(a);
    ASSERT_FALSE(o.stopped()) << o.out;
    // The method keeps its fixed width of six characters and is blank when nothing is simulated.
    EXPECT_EQ(a.ms.method, std::string(6, ' '));
    EXPECT_EQ(a.ms.nmstsl, 1);
    EXPECT_FALSE(a.ms.extrap);
    EXPECT_EQ(run_files::accuracy.inrtst, 'w');
    EXPECT_FALSE(a.usoebc);
    EXPECT_EQ(a.mmi, 8000);
    EXPECT_EQ(a.mmr, 8000);
    EXPECT_EQ(a.mmc, 30000);
    EXPECT_EQ(a.mmrdr, 200);
    EXPECT_TRUE(exists("data.rdt"));
    EXPECT_TRUE(exists("data-assert-arith-fail.har"));
    EXPECT_FALSE(files::kylg1.swkop);
}

}  // namespace
