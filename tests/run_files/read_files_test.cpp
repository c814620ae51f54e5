// The files that the shock, closure, reuse and extra file statements read are
// protected as inputs as soon as the Command file is stored, under the name
// that their own readers open and with what the run reads them as.
#include "tests/run_files/data_files_fixture.h"

namespace data_files_test {
namespace {

using ReadFiles = DataFiles;

TEST_F(ReadFiles, EachStatementThatReadsAFileProtectsIt) {
    struct Case {
        std::string statements;
        std::vector<std::pair<std::string, std::string>> protected_files;  // name, use
    };
    const std::vector<Case> cases = {
        {"shock p_POP = file pop.txt ;\n", {{"pop.txt", "the shock file for 'p_POP'"}}},
        {"ashock p_P(NFOOD, REG) = select from file \"my shocks.txt\" ;\n",
         {{"my shocks.txt", "the shock file for 'p_P'"}}},
        {"tshock x = file <cmf>-shk.har header \"C059\" ;\n", {{"sim-shk.har", "the shock file for 'x'"}}},
        {"Final_Level x = file lev.txt ;\n", {{"lev.txt", "the shock file for 'x'"}}},
        {"take closure from environment file old ;\n", {{"old.en4", "the closure's Environment file"}}},
        {"modify closure from lu file old.lu4 ;\n", {{"old.lu4", "the closure's LU file"}}},
        {"take closure from solution file sol ;\n", {{"sol.sl4", "the closure's Solution file"}}},
        {"use environment file env ;\n", {{"env.en4", "the closure's Environment file"}}},
        {"use LU file prev ;\n", {{"prev.lu4", "the existing LU file"}}},
        {"use equations file teq ;\n",
         {{"teq.eq4", "the existing Equations file"}, {"teq.slc", "the existing SLC file"}}},
        {"use equations file teq.eq4 ;\nuse slc file other ;\n",
         {{"teq.eq4", "the existing Equations file"}, {"other.slc", "the existing SLC file"}}},
        {"xfile (old, header) XIN \"xin.har\" ;\n", {{"xin.har", "the data file with logical name 'XIN'"}}},
        {"xfile XIN2 \"<cmf>-in.har\" ;\n", {{"sim-in.har", "the data file with logical name 'XIN2'"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements);
        fresh();
        command_file(c.statements);
        std::string errmes;
        run_files::register_read_files(input::zvcm, errmes);
        for (const auto& [name, use] : c.protected_files) EXPECT_EQ(files::input_use_of(name), use) << name;
    }
}

// Statements that read no file, or that name a file the run writes, protect
// nothing.
TEST_F(ReadFiles, StatementsThatReadNoFileProtectNothing) {
    command_file(
        "shock p_POP = uniform 1 ;\nshock x = 1 2 3 ;\nxfile (new) XOUT \"xout.har\" ;\n"
        "xfile (new, text) XTXT \"xout.txt\" ;\nxfile XNAMED ;\nsave environment file env ;\n");
    std::string errmes;
    run_files::register_read_files(input::zvcm, errmes);
    for (const std::string name : {"uniform", "1", "xout.har", "xout.txt", "env.en4", "3"}) {
        EXPECT_EQ(files::input_use_of(name), "") << name;
    }
    EXPECT_TRUE(run_files::run_outputs.read.empty());
}

}  // namespace
}  // namespace data_files_test
