// Updated data files: the "updated file" statements, the checks of their
// names, and the files of updated terminal and formula-initial data.
#include "run_files/run_file_names.h"
#include "tests/run_files/data_files_fixture.h"

namespace data_files_test {
namespace {

// Each test starts with one old file, BASEDATA, whose last flag 'y' marks it as updated. It is
// added first, so its names sit at index 1; a file added later by a test gets index 2.
class UpdatedFiles : public DataFiles {
protected:
    void SetUp() override {
        DataFiles::SetUp();
        prepare();
    }
    // Kept apart from SetUp because gtest runs SetUp once per test, while a loop over cases needs
    // this state again after each fresh().
    void prepare() {
        write_har("base.har");
        add_file("BASEDATA", "old", 'h', 'y');
        settings.pgdoud = true;
        settings.doud = true;
    }
};

// BaseData in the statement still finds BASEDATA, and <cmf> becomes the root of sim.cmf, which
// gives sim-upd.har. The underline has 57 dashes: 47 characters before the name and 10 for the
// name with its quotes.
TEST_F(UpdatedFiles, UpdatedFileIsMadeAndWaitsToBeWritten) {
    command_file("file basedata = base.har ;\nupdated file BaseData = <cmf>-upd.har ;\n");
    const Outcome o = bind();
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_EQ(afn(1, 2), "sim-upd.har");
    EXPECT_EQ(afs(1, 2), 'n');
    EXPECT_TRUE(exists("sim-upd.har"));
    // The heading and an underline of its visible length.
    EXPECT_TRUE(o.has("\n  UPDATED VERSION OF DATA FILE WITH LOGICAL NAME 'BASEDATA'\n  " + std::string(57, '-') + "\n"))
        << o.out;
}

TEST_F(UpdatedFiles, StatementAndNameErrors) {
    struct Case {
        std::string cmf;
        std::string message;
        std::string text;
    };
    // Repeating base.har gives the "same as orig" stop, while ./base.har is spelled differently
    // and is caught by the check for names in use, which therefore has to compare more than the
    // spelling.
    const std::vector<Case> cases = {
        {"file basedata = base.har ;\nupdated file nosuch = u.har ;\n", "E-Unknown logical file name",
         "Unknown logical file name 'nosuch'."},
        {"file basedata = base.har ;\nupdated file basedata = u.har ;\nupdated file BASEDATA = v.har ;\n",
         "E-Updated file name specified twice", "Name of updated version of file 'BASEDATA'"},
        {"file basedata = base.har ;\n", "E-One updated data file not named",
         "No name has been given to updated data file with logical name 'BASEDATA'."},
        {"file basedata = base.har ;\nupdated file basedata = base.har ;\n",
         "E-Update file name same as orig file name", "for updated logical file \"BASEDATA\" as for"},
        {"file basedata = base.har ;\nupdated file basedata = ./base.har ;\n", "E-Data file name already in use",
         "is already used for the original data file with logical name 'BASEDATA' that the run reads"},
        {"file basedata = base.har ;\nupdated file basedata = sim.cmf ;\n", "E-Data file name already in use",
         "is already used for the Command file"},
        {"file basedata = base.har ;\nupdated file basedata = sim.sl4 ;\n", "E-Data file name already in use",
         "is already used for the Solution file"},
        {"file basedata = base.har ;\nupdated file basedata = sim.slc ;\n", "E-Data file name already in use",
         "is already used for the SLC file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmf);
        files::reset_units();
        fresh();
        prepare();
        write_file("sim.sl4", "solution");
        // The last two cases collide with these names: slnfil makes sim.sl4 the Solution file, and
        // the claimed entry pairs sim.slc with the words the message prints.
        base::kybas1.slnfil = "sim.sl4";
        run_files::run_outputs.claimed = {{"sim.slc", "SLC file"}};
        command_file(c.cmf);
        // Read after command_file, which has just written this case's sim.cmf, and before bind, so
        // that a later difference comes from bind.
        const std::string base_before = read_file("base.har");
        const std::string cmf_before = read_file("sim.cmf");
        const Outcome o = bind();
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.message(), c.message);
        EXPECT_TRUE(o.has(c.text)) << o.out;
        // No input or output file of the run has been touched.
        EXPECT_EQ(read_file("base.har"), base_before);
        EXPECT_EQ(read_file("sim.cmf"), cmf_before);
        EXPECT_EQ(read_file("sim.sl4"), "solution");
    }
}

TEST_F(UpdatedFiles, NewFilesAreNeverUpdated) {
    // The status "new" is what makes the statement an error: an old file with the same last flag
    // 'n' lets the run go on, as the STATIC test shows.
    add_file("OUTDATA", "new", 'h', 'n');
    command_file("file basedata = base.har ;\nfile outdata = out.har ;\nupdated file basedata = u.har ;\n"
                 "updated file outdata = v.har ;\n");
    const Outcome o = bind();
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Do not update NEW file");
}

TEST_F(UpdatedFiles, TwoUpdatedFilesWithOneName) {
    write_har("two.har");
    add_file("OTHER", "old", 'h', 'y');
    // The two originals differ, so the stop comes from comparing the updated names with each
    // other.
    command_file("file basedata = base.har ;\nfile other = two.har ;\nupdated file basedata = u.har ;\n"
                 "updated file other = u.har ;\n");
    const Outcome o = bind();
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Update file name problem");
    EXPECT_TRUE(o.has("for logical files 'BASEDATA' and 'OTHER'.")) << o.out;
}

TEST_F(UpdatedFiles, NotUpdatedFileGetsOnlyInformation) {
    write_har("two.har");
    add_file("STATIC", "old", 'h', 'n');
    command_file("file basedata = base.har ;\nfile static = two.har ;\nupdated file basedata = u.har ;\n"
                 "updated file static = s.har ;\n");
    const Outcome o = bind();
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_TRUE(o.has("Nothing read from logical file 'STATIC' is")) << o.out;
    // The name in the statement is dropped: the slot stays blank and no file is made.
    EXPECT_EQ(afn(2, 2), "");
    EXPECT_FALSE(exists("s.har"));
}

// The files of updated terminal and formula-initial data are only tried: one
// that exists is left exactly as it was, one that does not is not left behind.
TEST_F(UpdatedFiles, TrialFilesNeverDestroyAnExistingFile) {
    // No add_file call describes the terminal, so its flag is set by hand at index 2, the place
    // after BASEDATA, and its name is looked up at afn(2, 2).
    fl.fludst(2) = 'y';  // data read from the terminal are updated
    settings.extuf = true;
    settings.suvfi = true;
    settings.anyinu = true;
    // term.dat exists before the trial and formula.har does not, so one run covers both outcomes.
    write_file("term.dat", "earlier terminal data\n");
    command_file("file basedata = base.har ;\nupdated file basedata = u.har ;\n"
                 "updated terminal data = term.dat ;\nupdated formula initial data = formula.har ;\n");
    const Outcome o = bind();
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_EQ(read_file("term.dat"), "earlier terminal data\n");
    EXPECT_FALSE(exists("formula.har"));
    EXPECT_EQ(afn(2, 2), "term.dat");
    EXPECT_EQ(afs(2, 2), 'n');
    // The name is kept although the trial file is gone.
    EXPECT_EQ(settings.suifil, "formula.har");
}

TEST_F(UpdatedFiles, FormulaInitialDataNameInPostSimulationPass) {
    settings.suvfi = true;
    settings.anyinu = true;
    settings.dopostsimpass1 = true;
    // No statement names the formula-initial file. With dopostsimpass1 set the run does not stop
    // over that, and the name is built from the root sim.
    command_file("file basedata = base.har ;\nupdated file basedata = u.har ;\n");
    const Outcome o = bind();
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_EQ(settings.suifil, "sim-suifil.ud0");
}

}  // namespace
}  // namespace data_files_test
