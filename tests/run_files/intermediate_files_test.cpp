// Intermediate update files: their roots, names and the columns a run tries.
#include "tests/run_files/data_files_fixture.h"

namespace data_files_test {
namespace {

// Binds data files from a small Command file and checks which intermediate names are formed, which
// are tried on disk and which mistakes stop the run. SetUp calls prepare, which registers three
// old Header Array files and a three-part Euler calculation. Tests then change settings, write the
// Command file and call bind, in that order. Names are looked up by file number and column with
// afn, or taken from the debug output with tried. A test that binds more than once resets the
// units, calls fresh and prepares again before each further run.
class IntermediateFiles : public DataFiles {
protected:
    void SetUp() override {
        DataFiles::SetUp();
        prepare();
    }
    // Kept apart from SetUp so that a test can rebuild the same three files and settings for a
    // second run.
    void prepare() {
        write_har("a.har");
        write_har("b.har");
        write_har("c.har");
        add_file("AFILE", "old", 'h', 'y');
        add_file("BFILE", "old", 'h', 'y');
        add_file("CFILE", "old", 'h', 'y');
        settings.pgdoud = true;
        settings.pgdsim = true;
        settings.nmstsl = 3;
        settings.mstsl = {2, 4, 6};
        settings.method = "euler ";
    }
    // Names the originals for all three logical files; tests append their own statements to it.
    static std::string files_cmf() { return "file afile = a.har ;\nfile bfile = b.har ;\nfile cfile = c.har ;\n"; }

    // The names the run tried, from the lines of debug option 174.
    static std::vector<std::string> tried(const std::string& out) {
        std::vector<std::string> names;
        std::istringstream in(out);
        std::string line;
        bool next = false;
        while (std::getline(in, line)) {
            // The flag is tested before it is set for the current line, so the name is taken from
            // the line after the one that mentions the update file. The other order would collect
            // the announcement itself.
            if (next) names.push_back(std::string(base::trim_right(line.substr(line.find_first_not_of(' ')))));
            next = line.find("temp update file") != std::string::npos;
        }
        return names;
    }
};

TEST_F(IntermediateFiles, GeneratedAndDefaultRoots) {
    command_file(files_cmf() + "intermediate file bfile = mid ;\n", "c.cmf");
    const Outcome o = bind();
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    // The first index is the file and the second the column, which becomes the suffix: file 1,
    // column 3 gives ud3. Without a statement the root is the Command file's stem c, then -ZVXXX
    // and the file number.
    EXPECT_EQ(afn(1, 3), "c-ZVXXX1.ud3");
    EXPECT_EQ(afn(3, 9), "c-ZVXXX3.ud9");
    // The statement for bfile replaces the generated root, so column 5 becomes mid.ud5.
    EXPECT_EQ(afn(2, 5), "mid.ud5");
    for (int k = 5; k <= 7; ++k) EXPECT_EQ(afs(1, k), 'n') << k;
    // Trying a name must leave no file behind, for a generated root or for a given one.
    EXPECT_FALSE(exists("c-ZVXXX1.ud5"));
    EXPECT_FALSE(exists("mid.ud7"));

    // With updates the root is the updated name less a suffix's length.
    files::reset_units();
    fresh();
    prepare();
    settings.doud = true;
    command_file(files_cmf() + "updated file afile = c-upd.har ;\nupdated file bfile = b2.har ;\n"
                 "updated file cfile = c2.har ;\n", "c.cmf");
    const Outcome u = bind();
    ASSERT_FALSE(u.stopped()) << u.out << u.message();
    // c-upd.har loses the four characters of .har and gives the root c-upd; in the same way b2.har
    // gives b2.
    EXPECT_EQ(afn(1, 5), "c-upd.ud5");
    EXPECT_EQ(afn(2, 6), "b2.ud6");
}

// Each case gives the settings and the exact ordered list of columns expected. The first three
// columns follow nmstsl, so a value of 2 leaves out ud7. More than one subinterval adds ud8, and
// three add ud9 as well; automatic accuracy adds both even with one subinterval.
TEST_F(IntermediateFiles, ColumnsTried) {
    struct Case {
        int nmstsl;
        int nsint;
        bool autacc;
        bool servant;
        std::vector<std::string> columns;
    };
    const std::vector<Case> cases = {
        {3, 1, false, false, {"ud5", "ud6", "ud7"}},
        {3, 1, true, false, {"ud5", "ud6", "ud7", "ud8", "ud9"}},
        {3, 2, false, false, {"ud5", "ud6", "ud7", "ud8"}},
        {2, 3, false, false, {"ud5", "ud6", "ud8", "ud9"}},
        {3, 1, false, true, {"ud7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns.size());
        files::reset_units();
        fresh();
        prepare();
        // prepare has registered three files; lowering the count to one keeps the list to names of
        // the first file.
        fl.numfl = 1;
        settings.nmstsl = c.nmstsl;
        settings.nsint = c.nsint;
        settings.autacc = c.autacc;
        settings.isslave = c.servant;
        // Set in every case but felt only when isslave is true: the servant with number 3 tries
        // just the third column, ud7.
        settings.thisslavekmstsl = 3;
        settings.mastercmffile = "c.cmf";
        // The array counts from zero, so index 173 is debug option 174, whose lines tried depends
        // on.
        base::kydebg.DEBG[173] = 1;
        command_file("file afile = a.har ;\n", "c.cmf");
        const Outcome o = bind();
        ASSERT_FALSE(o.stopped()) << o.out << o.message();
        std::vector<std::string> expected;
        for (const std::string& s : c.columns) expected.push_back("c-ZVXXX1." + s);
        EXPECT_EQ(tried(o.out), expected) << o.out;
    }
}

TEST_F(IntermediateFiles, SingleStepFormsNoNames) {
    settings.nmstsl = 1;
    // One calculation with one step needs no intermediate file, so the name stays empty.
    settings.mstsl = {1, 0, 0};
    command_file(files_cmf(), "c.cmf");
    const Outcome o = bind();
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(afn(1, 5), "");
}

// A file that already has an intermediate name is left as it was.
TEST_F(IntermediateFiles, ExistingFileIsNotDestroyed) {
    // Made before the run, so the first column of root mid meets a file already there. Comparing
    // its text afterwards shows that it was neither emptied nor replaced.
    write_file("mid.ud5", "keep me");
    command_file(files_cmf() + "intermediate file afile = mid ;\n", "c.cmf");
    const Outcome o = bind();
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_EQ(read_file("mid.ud5"), "keep me");
    EXPECT_FALSE(exists("mid.ud6"));
}

// A file that cannot be made in a Command-file run ends the run at once:
// no question is asked, since the same names would only be formed again.
TEST_F(IntermediateFiles, UnwritableNameEndsTheRunWithoutAQuestion) {
    // The folder nodir is not there, so no file can be made under this root.
    command_file(files_cmf() + "intermediate file afile = nodir/mid ;\n", "c.cmf");
    const Outcome o = bind();
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-File not opened");
    EXPECT_TRUE(o.has("Unable to open one of the intermediate update files.")) << o.out;
    EXPECT_FALSE(o.has("Do you wish to enter a different file name?")) << o.out;
}

// Each case must stop with its own message and leave the original data as it was. Logical names
// and roots are compared without regard to case: afile and AFILE count as one file, and same and
// SAME as one root.
TEST_F(IntermediateFiles, Errors) {
    struct Case {
        std::string extra;
        bool usoebc;
        std::string message;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"intermediate file nosuch = x ;\n", false, "E-Unknown logical file name", "Unknown logical file name 'nosuch'."},
        {"intermediate file afile = x ;\nintermediate file AFILE = y ;\n", false,
         "E-Intermediate file name specified twice", "Name of intermediate version of file 'AFILE'"},
        {"intermediate file afile = same ;\nintermediate file bfile = SAME ;\nintermediate file cfile = same ;\n", false,
         "E-Intermediate file name problem", "the same name excluding suffix 'same'"},
        {"intermediate file afile = a ;\n", false, "E-Data file name already in use",
         "original data file with logical name 'AFILE'"},
        {"", true, "E-Must start from original data", "Nothing on data file with logical name 'AFILE' is updated."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        files::reset_units();
        fresh();
        prepare();
        settings.usoebc = c.usoebc;
        if (c.usoebc) {
            // Starting from existing equations is refused here for a file whose entry says it is
            // not updated; these settings set up that case.
            fl.fludst(1) = 'n';
            settings.autacc = true;
        }
        // An original file whose name is an intermediate name.
        write_har("a.ud5");
        // In the name clash case AFILE is read from a.ud5, which is also what root a gives for
        // column 5. The other cases read a.har.
        command_file(std::string(c.message == "E-Data file name already in use" ? "file afile = a.ud5 ;\n"
                                                                               : "file afile = a.har ;\n") +
                         "file bfile = b.har ;\nfile cfile = c.har ;\n" + c.extra,
                     "c.cmf");
        // Taken before the run so that the last check can show the refused run did not write over
        // the data.
        const std::string before = read_file("a.ud5");
        const Outcome o = bind();
        ASSERT_TRUE(o.stopped()) << o.out;
        EXPECT_EQ(o.message(), c.message);
        EXPECT_TRUE(o.has(c.text)) << o.out;
        EXPECT_EQ(read_file("a.ud5"), before);
    }
}

TEST_F(IntermediateFiles, ExtraEntryInThePostSimulationPass) {
    // With one data file, the extra entry comes right after it as number 2, which is why afn is
    // asked for file 2 below.
    fl.numfl = 1;
    settings.extif = true;
    settings.nmstsl = 1;
    settings.mstsl = {4, 0, 0};
    settings.dopostsimpass1 = true;
    base::kydebg.DEBG[173] = 1;
    command_file("file afile = a.har ;\nintermediate extra data = xtra ;\n", "c.cmf");
    const Outcome o = bind();
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_EQ(afn(2, 5), "xtra.ud5");
    // The extra entry gets column 8 even with one subinterval; the data file
    // of a single calculation gets nothing.
    EXPECT_EQ(tried(o.out), (std::vector<std::string>{"xtra.ud5", "xtra.ud8"})) << o.out;
    EXPECT_TRUE(o.has("Will be using extra temp update file")) << o.out;
}

}  // namespace
}  // namespace data_files_test
