// Binding the model's logical files to actual files: the "file" statements,
// the original and new files, and the report-file lines.
#include "tests/run_files/data_files_fixture.h"

namespace data_files_test {
namespace {

using Binding = DataFiles;

// A new report file run.rpt, in use for the run: its unit (0 when it could
// not be made).
int open_report_file() {
    int rptun = 0;
    std::string errmes;
    files::zvunit("new", rptun, errmes);
    bool ok = false;
    files::opflpn(rptun, "run.rpt", "new", "formatted", ok, errmes);
    if (!ok) return 0;
    base::zvsrpt(true, rptun);
    return rptun;
}

TEST_F(Binding, OriginalAndNewFilesFromTheCommandFile) {
    write_har("base.har");
    add_file("BASEDATA", "old", 'h', 'y');
    add_file("OUTDATA", "new", 'h', 'n');
    command_file("File basedata = base.har ;\nfile OUTDATA = <cmf>-out.har ;\n");
    settings.pgdowr = true;
    const Outcome o = bind();
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_TRUE(o.has("(Data file with logical name 'BASEDATA')"));
    EXPECT_EQ(afn(1, 1), "base.har");
    EXPECT_EQ(afs(1, 1), 'k');  // read once, closed and kept
    EXPECT_EQ(afn(2, 1), "sim-out.har");
    EXPECT_EQ(afs(2, 1), 'd');  // created with its Creation Information
    EXPECT_TRUE(exists("sim-out.har"));
    EXPECT_EQ(units.lfnord, 0);
    EXPECT_GT(units.rdun, 0);
    EXPECT_GT(units.wrun, 0);
    EXPECT_NE(units.rdun, units.wrun);
}

// The "file" statements' names are protected from the moment the statements
// are stored, before the model says which logical files are read; binding
// releases the name of a file that the run writes, so that it can be created.
TEST_F(Binding, NamedDataFilesAreProtectedUntilBindingReleasesTheWrittenOnes) {
    write_har("base.har");
    add_file("BASEDATA", "old", 'h', 'y');
    add_file("OUTDATA", "new", 'h', 'n');
    command_file("file basedata = base.har ;\nfile OutData = <cmf>-out.har ;\n");
    std::string errmes;
    run_files::register_named_data_files(input::zvcm, errmes);
    EXPECT_EQ(files::input_use_of("./base.har"), "the data file with logical name 'basedata'");
    EXPECT_EQ(files::input_use_of("sim-out.har"), "the data file with logical name 'OutData'");
    settings.pgdowr = true;
    const Outcome o = bind();
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_TRUE(exists("sim-out.har"));
    EXPECT_EQ(files::input_use_of("sim-out.har"), "");
    EXPECT_NE(files::input_use_of("base.har"), "");
}

TEST_F(Binding, ModelNameWinsAndNewFilesNeedWriteStatements) {
    write_har("model.har");
    add_file("BASEDATA", "old", 'h', 'y', 'a', "model.har");
    add_file("OUTDATA", "new", 'h', 'n');
    command_file("file basedata = other.har ;\n");
    settings.pgdowr = false;  // the new file is skipped entirely
    const Outcome o = bind();
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_EQ(afn(1, 1), "model.har");
    EXPECT_EQ(afn(2, 1), "");
}

TEST_F(Binding, StatementErrors) {
    struct Case {
        std::string cmf;
        std::string message;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"file nosuch = a.har ;\n", "E-Unknown logical file name", "Unknown logical file name 'nosuch'."},
        {"file basedata = base.har ;\nfile BASEDATA = b.har ;\n", "E-Original file name specified twice",
         "Name of original version of file 'BASEDATA'"},
        {"! nothing\n", "E-One data file not named",
         "No name has been given to data file with logical name 'BASEDATA'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmf);
        files::reset_units();
        fresh();
        write_har("base.har");
        add_file("BASEDATA", "old", 'h', 'y');
        command_file(c.cmf);
        const Outcome o = bind();
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.message(), c.message);
        EXPECT_TRUE(o.has(c.text)) << o.out;
    }
}

TEST_F(Binding, FileStatementForUpdatedValuesOnlyIsDropped) {
    add_file("UPDONLY", "wuv", 'h', 'y');
    command_file("file updonly = u.har ;\n");
    const Outcome o = bind();
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_TRUE(o.has("Logical file 'UPDONLY' is only to hold updated"));
    EXPECT_EQ(afn(1, 1), "");
}

// A new file named like an original file is refused before it is made, even
// when the new file comes first in the table: the original stays as it was.
TEST_F(Binding, NewFileNamedLikeAnOriginalLeavesTheOriginalUntouched) {
    write_har("base.har");
    const std::string before = read_file("base.har");
    add_file("OUTDATA", "new", 'h', 'n');
    add_file("BASEDATA", "old", 'h', 'y');
    command_file("file outdata = base.har ;\nfile basedata = base.har ;\n");
    settings.pgdowr = true;
    const Outcome o = bind();
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-File name conflict");
    EXPECT_TRUE(o.has("logical names 'OUTDATA' and 'BASEDATA'.")) << o.out;
    EXPECT_EQ(read_file("base.har"), before);
}

TEST_F(Binding, NewFileNamedLikeTheCommandFileIsRefused) {
    add_file("OUTDATA", "new", 'h', 'n');
    command_file("file outdata = sim.cmf ;\n");
    const std::string before = read_file("sim.cmf");
    settings.pgdowr = true;
    const Outcome o = bind();
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Data file name already in use");
    EXPECT_TRUE(o.has("is already used for the Command file")) << o.out;
    EXPECT_EQ(read_file("sim.cmf"), before);
}

TEST_F(Binding, TwoOriginalFilesMayShareAFile) {
    write_har("base.har");
    add_file("ONE", "old", 'h', 'n');
    add_file("TWO", "old", 'h', 'n');
    command_file("file one = base.har ;\nfile two = base.har ;\n");
    const Outcome o = bind();
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_EQ(afs(1, 1), 'k');
    EXPECT_EQ(afs(2, 1), 'k');
}

// Text data files: a logical file that the model declares as text is opened
// as a formatted file; one declared as a Header Array file but given a file
// that does not begin with a binary record is read as text for the run; a new
// GAMS file begins with the comment block that the other system needs.
TEST_F(Binding, TextDataFiles) {
    struct Case {
        std::string name;
        char declared;
        std::string type;         // "old" or "new"
        std::string contents;     // of the file named ("" for a new file; "HA" for a Header Array file)
        char form_after;
        char status_after;
        std::string report_line;  // the first report-file line of the file
        bool note;                // the note that a Header Array file is read as text
    };
    const std::vector<Case> cases = {
        {"declared text", 't', "old", " 3 integer ;\n1 2 3\n", 't', 'k', "Lfile 1 =     text input   DATA", false},
        {"text given for a Header Array file", 'h', "old", "! data\n 3 integer ;\n1 2 3\n", 't', 'k',
         "Lfile 1 =     text input   DATA", true},
        {"empty file given for a Header Array file", 'h', "old", "", 't', 'k', "Lfile 1 =     text input   DATA",
         true},
        {"Header Array file", 'h', "old", "HA", 'h', 'k', "Lfile 1 =     HA   input   DATA", false},
        {"new GAMS file", 'g', "new", "", 'g', 'd', "Lfile 1 =     text output  DATA", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        const std::string file = c.type == "old" ? "data.dat" : "out.gms";
        if (c.contents == "HA") {
            write_har(file);
        } else if (c.type == "old") {
            write_file(file, c.contents);
        }
        add_file("DATA", c.type, c.declared, 'n');
        command_file("file data = " + file + " ;\n");
        int rptun = open_report_file();
        ASSERT_GT(rptun, 0);
        std::string errmes;
        settings.pgdowr = true;
        const Outcome o = bind();
        files::clseq(rptun, "keep", errmes);
        ASSERT_FALSE(o.stopped()) << o.out << o.message();
        EXPECT_EQ(fl.flfm(1), c.form_after);
        EXPECT_EQ(afs(1, 1), c.status_after);
        EXPECT_EQ(units.lfnord, 0);
        const std::string report = read_file("run.rpt");
        EXPECT_NE(report.find(c.report_line + "\n"), std::string::npos) << report;
        EXPECT_NE(report.find("File 1 = "), std::string::npos) << report;
        EXPECT_EQ(o.has(" [The file '" + file + "' is not a Header Array file: it is read as a text data file.]"),
                  c.note)
            << o.out;
        if (c.declared == 'g') {
            const std::string top = read_file(file);
            EXPECT_EQ(top.rfind("*\n* In what follows, any part of a line beginning with !\n* is treated as a comment.\n",
                                0),
                      0U)
                << top;
            EXPECT_NE(top.find("$offeolcom\n$eolcom !\n"), std::string::npos) << top;
        }
        files::zvunit("end", rptun, errmes);
        fs::remove("run.rpt");
        fs::remove(file);
    }
}

TEST_F(Binding, MissingOriginalFileStopsTheRun) {
    add_file("BASEDATA", "old", 'h', 'y');
    command_file("file basedata = absent.har ;\n");
    const Outcome o = bind();
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-File not opened");
}

TEST_F(Binding, ServantNamesButOpensNothing) {
    add_file("BASEDATA", "old", 'h', 'y');
    command_file("file basedata = absent.har ;\n");
    settings.isslave = true;
    settings.mastercmffile = "master.cmf";
    const Outcome o = bind();
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(afn(1, 1), "absent.har");
    EXPECT_EQ(afs(1, 1), '\0');  // untouched
}

TEST_F(Binding, UsingExistingEquationsFileTakesNoFileStatement) {
    add_file("BASEDATA", "old", 'h', 'y');
    command_file("file basedata = absent.har ;\n");
    settings.usoebc = true;
    const Outcome o = bind();
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(afn(1, 1), "");
}

TEST_F(Binding, NamesTypedAtTheTerminal) {
    write_har("base.har");
    add_file("BASEDATA", "old", 'h', 'y');
    add_file("AFILE", "old", 'h', 'y');
    settings.pgdoud = true;
    settings.pgdsim = true;
    settings.nmstsl = 2;
    settings.mstsl = {2, 4, 0};
    base::zvscmf(false);
    std::istringstream typed("base.har\nbase.har\nsame\n\n");
    input::set_terminal_input(&typed);
    const Outcome o = bind();
    input::set_terminal_input(nullptr);
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_TRUE(o.has("\n  ORIGINAL DATA FILE WITH LOGICAL NAME 'BASEDATA'\n  " + std::string(47, '-') + "\n")) << o.out;
    EXPECT_EQ(afn(1, 1), "base.har");
    EXPECT_EQ(afs(1, 1), 'k');
    EXPECT_EQ(afn(1, 5), "same.ud5");
    // Without updates there is no default root: an empty answer is a blank root.
    EXPECT_EQ(afn(2, 5), " .ud5");
}

// Without a Command file the name of a text file is asked for; an empty
// answer makes the terminal the file: nothing is opened for it.
TEST_F(Binding, TextFileNamedAtTheTerminalOrTheTerminalItself) {
    for (const std::string& answer : {std::string("data.dat"), std::string()}) {
        SCOPED_TRACE(answer);
        fresh();
        write_file("data.dat", " 3 integer ;\n1 2 3\n");
        add_file("DATA", "old", 't', 'n');
        base::zvscmf(false);
        std::istringstream typed(answer + "\n");
        input::set_terminal_input(&typed);
        const Outcome o = bind();
        input::set_terminal_input(nullptr);
        ASSERT_FALSE(o.stopped()) << o.out << o.message();
        EXPECT_TRUE(o.has("  Please input the full name (including suffix) of this file, or\n"
                          "   enter a carriage-return to make this the terminal.\n"))
            << o.out;
        EXPECT_EQ(afn(1, 1), answer);
        EXPECT_EQ(afs(1, 1), answer.empty() ? '\0' : 'k');
        EXPECT_EQ(units.lfnord, 0);
    }
}

TEST_F(Binding, ReportFileLines) {
    write_har("base.har");
    add_file("BASEDATA", "old", 'h', 'y');
    add_file("A_VERY_LONG_NAME_20C", "new", 'h', 'n');
    command_file("file basedata = base.har ;\nfile a_very_long_name_20c = new.har ;\n");
    int rptun = open_report_file();
    ASSERT_GT(rptun, 0);
    std::string errmes;
    settings.pgdowr = true;
    settings.nioufl = 1;  // the Display file
    const Outcome o = bind();
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    files::clseq(rptun, "keep", errmes);
    const std::string report = read_file("run.rpt");
    EXPECT_NE(report.find("Lfile 2 =     HA   input   BASEDATA\n"), std::string::npos) << report;
    EXPECT_NE(report.find("File 2 = base.har\n"), std::string::npos) << report;
    // The first line is cut at 45 characters: 18 characters of the name.
    EXPECT_NE(report.find("Lfile 3 =     HA   output  A_VERY_LONG_NAME_2\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Number of IOU files = 3"), std::string::npos) << report;
    EXPECT_EQ(settings.nioufl, 3);
}

}  // namespace
}  // namespace data_files_test
