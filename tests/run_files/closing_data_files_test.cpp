// Closing the data files during and at the end of a simulation, and the
// checks on the name table.
#include "tests/run_files/data_files_fixture.h"

namespace data_files_test {
namespace {

// Checks what becomes of the data files when kycdf closes them at a phase of a simulation and
// kycdfe at its end, and how kycfn, kyocuf and kyntds test the names. The tests fill the shared
// table fl by hand, mostly with add_file and set_afn, describe the state of the run in units and
// closing, and make the call with its output captured. Results are read from the status letters in
// afs, the files left on disk, and the terminal text or stop message. SetUp reserves the read and
// write units first, because open_on needs a unit number to open on.
class Closing : public DataFiles {
protected:
    void SetUp() override {
        DataFiles::SetUp();
        std::string errmes;
        files::zvunit("new", units.rdun, errmes);
        files::zvunit("new", units.wrun, errmes);
    }
    // Opens an existing file on the unit, as the driver does before reading.
    static void open_on(int unit, const std::string& name, const std::string& status = "old") {
        bool ok = false;
        std::string errmes;
        files::opflpn(unit, name, status, "header", ok, errmes);
        // ASSERT_TRUE leaves only this helper, so after a failed open the calling test still goes
        // on with its next line.
        ASSERT_TRUE(ok) << name;
    }
    // The phase letter selects the closing work; a stop of the run comes back in the Outcome.
    // errmes starts empty on each call, so a message from an earlier call cannot carry over.
    Outcome close_phase(char phase) {
        return run([&] {
            std::string errmes;
            run_files::kycdf(phase, units, closing, errmes);
        });
    }
    // An empty message stands for a normal end and an "E-" text for a fatal error. Either way the
    // message must come out of kycdfe unchanged.
    Outcome close_end(const std::string& message) {
        return run([&] {
            std::string errmes = message;
            run_files::kycdfe(units, closing, errmes);
            EXPECT_EQ(errmes, message);
        });
    }
    run_files::data_file_closing closing;
};

TEST_F(Closing, ReadAndWriteFilesGetTheirStatus) {
    add_file("AFILE", "old", 'h', 'y');
    write_har("a.ud5");
    set_afn(1, 5, "a.ud5");
    open_on(units.rdun, "a.ud5");
    // lfnord and rdfsno give the row and column of the file open for reading, here afn(1)(5).
    // lfnowr and wrfsno do the same for the write unit, here afn(1)(6).
    units.lfnord = 1;
    units.rdfsno = 5;  // a multi-step result: may go
    set_afn(1, 6, "a.ud6");
    open_on(units.wrun, "a.ud6", "new");
    units.lfnowr = 1;
    units.wrfsno = 6;
    units.lffowr = 'h';
    const Outcome o = close_phase('c');
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_EQ(afs(1, 5), 'd');
    EXPECT_EQ(afs(1, 6), 'd');
    EXPECT_EQ(units.lfnord, 0);
    EXPECT_EQ(units.lfnowr, 0);
    // Status 'd' is only a mark at this point: the file is still on disk after the phase.
    EXPECT_TRUE(exists("a.ud5"));

    // A servant keeps what it writes.
    open_on(units.wrun, "a.ud5", "wro");
    // The call above set lfnowr back to 0, so the row and column being written have to be given
    // again. lffowr still holds 'h'.
    units.lfnowr = 1;
    units.wrfsno = 5;
    // This flag makes the difference: the same phase gave the written file 'd' above and gives 'k'
    // here.
    closing.isslave = true;
    ASSERT_FALSE(close_phase('c').stopped());
    EXPECT_EQ(afs(1, 5), 'k');
}

TEST_F(Closing, UpdateWithSharedMemoryDeletesTheStepFile) {
    add_file("AFILE", "old", 'h', 'y');
    add_file("TFILE", "old", 't', 'y');
    write_har("a.ud4");
    write_file("t.ud4", "text");
    set_afn(1, 4, "a.ud4");
    set_afn(2, 4, "t.ud4");
    // Two add_file calls leave numfl at 2, so row 3 is one past the last logical file. The update
    // looks at numfl + 1 as well when memory is shared.
    set_afn(3, 4, "x.ud4");  // the extra entry: its file is missing
    units.rdfsno = 4;
    closing.ucshm = true;
    const Outcome o = close_phase('u');
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_FALSE(exists("a.ud4"));
    EXPECT_EQ(afs(1, 4), 'n');
    EXPECT_TRUE(exists("t.ud4"));  // a text data file is never deleted this way
    // The missing file of row 3 is only reported; the run goes on, as the check for a stop above
    // shows.
    EXPECT_TRUE(o.has("[\"Unable to open\" message above comes from KYCDF.]")) << o.out;
    EXPECT_EQ(afs(3, 4), 'n');  // nothing left of it
}

TEST_F(Closing, InaccurateLastSubintervalCutsTheCreationInformation) {
    add_file("AFILE", "old", 'h', 'y');
    write_har("plain.har");
    // write_har puts the same AAAA header in both files, so they differ only by the Creation
    // Information. Once that is cut, a-upd.har must equal plain.har byte for byte.
    write_har("a-upd.har", true);
    set_afn(1, 2, "a-upd.har");
    closing.autacc = true;
    closing.accok = false;
    // ksint equal to nsint, 2 of 2, makes this the last subinterval; accok false with autacc on
    // makes it an inaccurate one.
    closing.ksint = 2;
    closing.nsint = 2;
    const Outcome o = close_phase('e');
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_EQ(read_file("a-upd.har"), read_file("plain.har"));

    // A file without Creation Information is left unchanged.
    const std::string before = read_file("plain.har");
    // closing is unchanged, so the call meets the same inaccurate last subinterval, this time with
    // nothing to cut.
    set_afn(1, 2, "plain.har");
    ASSERT_FALSE(close_phase('e').stopped());
    EXPECT_EQ(read_file("plain.har"), before);
}

TEST_F(Closing, Failures) {
    add_file("AFILE", "old", 'h', 'y');
    // The table is now full, so there is no room for the extra row numfl + 1 that phase 'u' uses
    // with shared memory, and the run must stop.
    fl.numfl = fl.mmnfl;
    fl.flsm(2) = true;
    fl.fltyp(2) = "old";
    fl.flfm(2) = 't';
    units.rdfsno = 3;
    closing.ucshm = true;
    const Outcome o = close_phase('u');
    EXPECT_EQ(o.message(), "E-MMNFL < NUMFL+1");
    EXPECT_EQ(o.end->exit_code, 1);
    // The table is still full, yet the message is about the phase: an unknown letter does not end
    // in the check for room.
    EXPECT_EQ(close_phase('x').message(), "E-Unexpected PHASE");
}

TEST_F(Closing, NormalEndDeletesTemporaryCopies) {
    add_file("AFILE", "old", 'h', 'y');
    add_file("BFILE", "old", 'h', 'y');
    write_har("copy1.har");
    write_har("copy2.har");
    set_afn(1, 1, "copy1.har");
    set_afn(2, 1, "copy2.har");
    // 'y' marks the file in column 1 as a temporary copy. The mark must be back at 'n' afterwards,
    // so that the table no longer claims a copy that is gone.
    fl.fltempcopy(1) = 'y';
    fl.fltempcopy(2) = 'y';
    const Outcome o = close_end("");
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_FALSE(exists("copy1.har"));
    EXPECT_FALSE(exists("copy2.har"));
    EXPECT_EQ(fl.fltempcopy(1), 'n');
    EXPECT_EQ(fl.fltempcopy(2), 'n');
}

// With every unit taken the copies are deleted all the same.
TEST_F(Closing, TemporaryCopiesGoEvenWithoutASpareUnit) {
    add_file("AFILE", "old", 'h', 'y');
    // The copy has to be written before the loop below, because write_har takes a unit of its own
    // while it works.
    write_har("copy1.har");
    set_afn(1, 1, "copy1.har");
    fl.fltempcopy(1) = 'y';
    std::string errmes;
    for (int k = 0; k < files::mmaxun; ++k) {
        if (!files::unit_table.unitalloc[static_cast<std::size_t>(k)]) {
            int unit = 0;
            files::zvunit("new", unit, errmes);
        }
    }
    const Outcome o = close_end("");
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_FALSE(exists("copy1.har"));
    EXPECT_EQ(fl.fltempcopy(1), 'n');
}

TEST_F(Closing, FatalErrorKeepsTheUpdatedFileAndDeletesIntermediates) {
    add_file("AFILE", "old", 'h', 'y');
    set_afn(1, 2, "a-upd.har");
    open_on(units.wrun, "a-upd.har", "new");
    units.lfnowr = 1;
    units.wrfsno = 2;
    // Status 'w' on a file still open on the write unit: the results in it may be incomplete, so
    // it is kept and the user is told.
    fl.afs(1)(2) = 'w';
    write_har("a.ud6");
    set_afn(1, 6, "a.ud6");
    // An intermediate file marked 'd' goes after the error although it is not open on any unit
    // here.
    fl.afs(1)(6) = 'd';
    const Outcome o = close_end("E-Something went wrong");
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_TRUE(exists("a-upd.har"));
    EXPECT_TRUE(o.has("%%Information. Retained (possibly incomplete) file")) << o.out;
    EXPECT_FALSE(exists("a.ud6"));
}

// A new file holding only its Creation Information and an updated file
// created empty are not results: after a fatal error they go unless a pass has
// written them (status "k") or is writing them (status "w", retained).
TEST_F(Closing, FatalErrorDeletesTheDataFilesNothingWasWrittenTo) {
    struct Case {
        std::string what;
        char new_status;      // afs of the new file after binding ('d' as bound)
        char updated_status;  // afs of the updated file ('n' as bound)
        bool new_stays;
        bool updated_stays;
    };
    // In the second row, for example, 'k' saves res.har while upd.har, still at 'n', is deleted;
    // the third row is the reverse.
    const std::vector<Case> cases = {
        {"both as bound", 'd', 'n', false, false},
        {"new file written by a pass", 'k', 'n', true, false},
        {"updated file written", 'd', 'k', false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // fresh() also clears units, so the read and write units that SetUp reserved must be
        // reserved again before binding.
        fresh();
        std::string errmes;
        files::zvunit("new", units.rdun, errmes);
        files::zvunit("new", units.wrun, errmes);
        write_har("base.har");
        const std::string base_before = read_file("base.har");
        add_file("BASEDATA", "old", 'h', 'y');
        add_file("RESULTS", "new", 'h', 'n');
        settings.pgdowr = true;
        settings.pgdoud = true;
        settings.doud = true;
        command_file("file basedata = base.har ;\nfile results = res.har ;\nupdated file basedata = upd.har ;\n");
        const Outcome b = bind();
        ASSERT_FALSE(b.stopped()) << b.out << b.message();
        ASSERT_TRUE(exists("res.har"));
        ASSERT_TRUE(exists("upd.har"));
        // RESULTS was added second, so its new file is row 2, column 1. The updated file of
        // BASEDATA is row 1, column 2. The cases rely on both having these statuses after binding.
        ASSERT_EQ(afs(2, 1), 'd');
        ASSERT_EQ(afs(1, 2), 'n');
        // No pass runs in this test; the letters a pass would leave are put in by hand.
        fl.afs(2)(1) = c.new_status;
        fl.afs(1)(2) = c.updated_status;
        const Outcome o = close_end("E-Something went wrong");
        ASSERT_FALSE(o.stopped()) << o.out << o.message();
        EXPECT_EQ(exists("res.har"), c.new_stays);
        EXPECT_EQ(exists("upd.har"), c.updated_stays);
        EXPECT_EQ(read_file("base.har"), base_before);
        // fresh() resets the layers but not the directory, so a file that survived would still be
        // there for the next case. Removing one that is already gone does no harm.
        fs::remove("res.har");
        fs::remove("upd.har");
    }
}

// A normal end removes nothing but temporary copies.
TEST_F(Closing, NormalEndKeepsCreatedDataFiles) {
    write_har("base.har");
    add_file("BASEDATA", "old", 'h', 'y');
    add_file("RESULTS", "new", 'h', 'n');
    settings.pgdowr = true;
    command_file("file basedata = base.har ;\nfile results = res.har ;\n");
    ASSERT_FALSE(bind().stopped());
    // The empty message is what saves res.har: after a fatal error a new file to which nothing was
    // written is deleted.
    ASSERT_FALSE(close_end("").stopped());
    EXPECT_TRUE(exists("res.har"));
}

TEST_F(Closing, NameTableChecks) {
    add_file("AFILE", "old", 'h', 'y');
    add_file("BFILE", "old", 'h', 'y');
    add_file("CFILE", "old", 'h', 'y');
    auto check = [&](int row, int column) {
        return run([&] {
            std::string errmes;
            run_files::kycfn(row, column, errmes);
        });
    };
    Outcome o = check(1, 10);
    EXPECT_EQ(o.message(), "E-ARG2 problem");
    EXPECT_TRUE(o.has("KYFCN. ARG1=1, ARG2=10")) << o.out;
    EXPECT_EQ(check(0, 1).message(), "E-ARG1 problem");
    // Row 3 and column 2 are both in range, so this stop comes from the blank name alone. Once a
    // name is set, the same call passes.
    o = check(3, 2);
    EXPECT_EQ(o.message(), "E-AFN problem");
    EXPECT_TRUE(o.has(" \n  [AFN(3,2) is blank.]\n")) << o.out;
    set_afn(3, 2, "c.har");
    EXPECT_FALSE(check(3, 2).stopped());

    // Before an odd step with shared memory every updated file needs column 3.
    auto update = [&](bool ucshm) {
        return run([&] {
            std::string errmes;
            run_files::kyocuf(3, false, false, ucshm, errmes);
        });
    };
    // No row has a name in column 3 yet. Without shared memory that is accepted; with it the run
    // stops.
    EXPECT_FALSE(update(false).stopped());
    EXPECT_EQ(update(true).message(), "E-AFN problem");

    // The Display file's name.
    auto display = [&](bool open, const std::string& name) {
        return run([&] {
            std::string errmes;
            run_files::kyntds(open, name, static_cast<int>(name.size()), errmes);
        });
    };
    // With open false the name is not held against the table, although row 3 already uses c.har.
    EXPECT_FALSE(display(false, "c.har").stopped());
    EXPECT_FALSE(display(true, "C.HAR").stopped());  // file names are case-sensitive here
    o = display(true, "c.har");
    EXPECT_EQ(o.message(), "E-Display file is same as for another file");
    EXPECT_TRUE(o.has("%% The name of the updated file with logical name 'CFILE'")) << o.out;
}

}  // namespace
}  // namespace data_files_test
