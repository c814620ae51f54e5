// The save dialogue (Environment and LU files from Command-file statements or
// the terminal, with its refusals) and the Harwell parameter U.
#include "base/registry.h"
#include "closure/save_dialogue.h"
#include "tests/closure/closure_files_fixture.h"

namespace save_dialogue_test {

using closure_files_test::closure_room;
using closure_files_test::ClosureFiles;
using closure_files_test::Outcome;
using closure_files_test::small_closure;

// Each test writes a Command file or the terminal's answers, runs the dialogue through save(), and
// then looks at the Outcome, the files on disk and the three members that the dialogue fills.
class SaveDialogue : public ClosureFiles {
protected:
    // This closure goes into the saved file through view() and is also what expect_saved()
    // compares with, so it must not change between the two.
    small_closure c;
    bool savelu = false;
    // The unit is chosen anew by each save(). An LU file stays open on it afterwards, so a test
    // that saves one has to close this unit itself.
    int savun = 0;
    std::string save_errmes;  // as the last save left it

    // The values are matched by position, so their order has to follow saved_closure. The first
    // three are what rden4 later reads back as model, versn and modid.
    closure::saved_closure view() const {
        return {"MODEL", 3, "model id", c.nvar, c.vnam, c.ncomp, c.excmp, c.endcmp, c.mmlist, c.texlst, c.exlst,
                c.tndlst, c.endlst};
    }
    // The choice of unit and the dialogue both run inside run(), so a stop in either becomes part
    // of the Outcome. With useolu false, dosim true and transpose false an LU file may be saved;
    // changing any one of the three makes the dialogue refuse it.
    Outcome save(bool useolu, bool dosim, bool transpose, const std::string& spfile = "", bool modenv = false) {
        // Cleared first, so that a message from an earlier save in the same test is not taken for
        // one from this save.
        save_errmes.clear();
        return run([&] {
            files::zvunit("new", savun, save_errmes);
            closure::wqesvzv(useolu, dosim, savun, transpose, "test program", view(), savelu, spfile, modenv,
                             input::zvcm, save_errmes);
        });
    }
    // The closure and version header of a saved file.
    void expect_saved(const std::string& name, const std::string& version_name) {
        // The reads follow the order of the records in the file: write type, version header,
        // closure. The version name tells the two kinds of file apart, since the closure is
        // checked in the same way for both.
        std::string errmes;
        const int unit = open_old(name, "unformatted");
        std::string wt;
        headers::zvflwt("rd", unit, wt, errmes);
        EXPECT_EQ(base::trim_right(wt), "ha");
        std::vector<std::int32_t> vn(1, 0);
        std::string lname;
        headers::getimc(unit, "XXVN", vn, 1, 1, 1, 1, lname, errmes);
        EXPECT_EQ(vn[0], 1);
        EXPECT_EQ(base::trim_right(lname), version_name);
        closure_room r;
        closure::rden4(unit, r.model, r.versn, r.modid, 5, "MMVAR", r.nvar, r.vnam, r.ncomp, r.maxncomp, r.excmp,
                       r.endcmp, 20, "MMLIST", r.texlst, r.exlst, r.tndlst, r.endlst, false, errmes);
        EXPECT_EQ(r.first(r.excmp, 3), c.excmp);
        // The length comes from tndlst as read from the file, so a wrong count there fails this
        // comparison as well as wrong entries would.
        EXPECT_EQ(r.first(r.endlst, r.tndlst), c.endlst);
        close(unit);
    }
    // A failed inquiry counts as not open.
    static bool open(int unit) {
        files::unit_inquiry info;
        return files::inquire_unit(unit, info) == files::io_ok && info.opened;
    }
};

TEST_F(SaveDialogue, EnvironmentFileSavedAndClosed) {
    // The statement gives no suffix; the dialogue adds it, so "saved" becomes saved.en4.
    command_file("save environment file saved ;\n");
    const Outcome o = save(false, true, false);
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_TRUE(o.has(" Saved Environment file")) << o.out;
    EXPECT_FALSE(savelu);
    EXPECT_FALSE(open(savun));
    expect_saved("saved.en4", "Environment file Version number");
}

TEST_F(SaveDialogue, BothFilesLeaveTheLuFileOpen) {
    command_file("save environment file e ;\nsave lu file l ;\n");
    const Outcome o = save(false, true, false);
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_TRUE(exists("e.en4"));
    EXPECT_TRUE(savelu);
    EXPECT_TRUE(files::kylg1.savelu);
    // The unit and the savelu flag are also recorded in shared state, which has to agree with what
    // the caller gets back.
    EXPECT_EQ(files::kyun1.saveun, savun);
    EXPECT_TRUE(open(savun));
    // expect_saved() opens the file again by name, so the unit left open by the dialogue is closed
    // first.
    close(savun);
    expect_saved("l.lu4", "LU file Version number");
}

TEST_F(SaveDialogue, LuFileRefusals) {
    struct row {
        bool useolu, dosim, transpose;
        const char* shown;
        const char* message;
    };
    // Each row departs in one flag from the accepted combination false, true, false, so each
    // message can have only one cause.
    const std::vector<row> rows = {
        {true, true, false, "Cannot save an LU file when are using one.", "E-Cannot save LU file if using one"},
        {false, false, false, "Cannot save an LU file when are not doing a simulation.",
         "E-Cannot save LU file when no sim"},
        {false, true, true, "Cannot save an LU file when are LU decomposing transpose of LHS Matrix.",
         "E-Cannot save LU file when LU decompose transpose"},
    };
    for (const row& t : rows) {
        SCOPED_TRACE(t.message);
        command_file("save lu file l ;\n");
        const Outcome o = save(t.useolu, t.dosim, t.transpose);
        ASSERT_TRUE(o.stopped()) << o.out;
        EXPECT_EQ(o.message(), t.message);
        EXPECT_EQ(o.exit_code(), 1);
        EXPECT_TRUE(o.has(t.shown)) << o.out;
        // The refusal has to come before the file is created, so that no empty LU file is left
        // behind.
        EXPECT_FALSE(exists("l.lu4"));
        fresh();
    }
}

TEST_F(SaveDialogue, NewEnvironmentFileMayNotReplaceTheModifiedOne) {
    struct row {
        std::string statement, spfile;
        bool refused;
    };
    // The names are compared without regard to case and with the suffix filled in on either side:
    // "OLD.en4" and "Old" both mean old.en4, while "new" is a different file.
    for (const row& t : {row{"old", "old.en4", true}, row{"OLD.en4", "Old", true}, row{"new", "old.en4", false}}) {
        SCOPED_TRACE(t.statement + " / " + t.spfile);
        command_file("save environment file " + t.statement + " ;\n");
        const Outcome o = save(false, true, false, t.spfile, true);
        EXPECT_EQ(o.stopped(), t.refused) << o.out;
        if (t.refused) {
            EXPECT_EQ(o.message(), "E-Modify/Save Environment file must not have same name");
            EXPECT_TRUE(o.has("Cannot save a new Environment file with same name as the old Environment file being "
                              "modified."))
                << o.out;
        }
        fresh();
    }
}

TEST_F(SaveDialogue, CommandFileRootReplacesTheKey) {
    // The key stands for the Command file's name without its suffix: Run.CMF gives "Run", then
    // "-lu" and the added suffix make Run-lu.lu4.
    command_file("save lu file <cmf>-lu ;\n", "Run.CMF");
    const Outcome o = save(false, true, false);
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_TRUE(exists("Run-lu.lu4"));
    close(savun);
}

TEST_F(SaveDialogue, SavedNameIsClaimedAsAnOutput) {
    command_file("save environment file sim ;\n");
    std::string errmes;
    // The claim is made before the save, so the dialogue finds sim.en4 already taken as another
    // output of the run and stops without creating it.
    run_files::claim_output_name("sim.en4", "Solution file", errmes);
    const Outcome o = save(false, true, false);
    ASSERT_TRUE(o.stopped()) << o.out;
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_FALSE(exists("sim.en4"));
}

TEST_F(SaveDialogue, TerminalWithoutSimulationOffersOnlyTheEnvironmentFile) {
    // The first line answers the question, the second gives the name.
    terminal("e\nkept\n");
    const Outcome o = save(false, false, false);
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_TRUE(o.has("Do you wish to save an Environment file  [e] or not [N]?")) << o.out;
    EXPECT_TRUE(o.has("NAME OF ENVIRONMENT FILE TO BE SAVED")) << o.out;
    expect_saved("kept.en4", "Environment file Version number");

    fresh();
    terminal("l\n");
    const Outcome refused = save(false, false, false);
    EXPECT_TRUE(refused.stopped()) << refused.out;
    EXPECT_FALSE(exists("kept.lu4"));
}

TEST_F(SaveDialogue, TerminalNameOfTheModifiedFileIsRefused) {
    write_environment("old.en4", c);
    // An unchanged size shows that the refused file was not opened for writing and cut short.
    const auto before = std::filesystem::file_size("old.en4");
    terminal("e\nold\n");
    const Outcome o = save(false, false, false, "old.en4", true);
    EXPECT_TRUE(o.stopped()) << o.out;
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_FALSE(o.has(" Saved Environment file")) << o.out;
    EXPECT_TRUE(o.has("uses that file as the Environment file being modified")) << o.out;
    EXPECT_EQ(std::filesystem::file_size("old.en4"), before);
}

// At the terminal in recovery mode a refused Environment file name (here the
// name of the file being modified) is followed by another name or by giving
// up; either way the LU file of "b" is still opened.
TEST_F(SaveDialogue, TerminalNameThatDoesNotOpen) {
    struct row {
        std::string typed;
        bool saved;
    };
    // "b" asks for both files and "old" is refused. Then "y" leads to a second name, "kept", while
    // "n" gives up the Environment file; in both rows the next line, "lu1", names the LU file.
    for (const row& t : {row{"b\nold\ny\nkept\nlu1\n", true}, row{"b\nold\nn\nlu1\n", false}}) {
        SCOPED_TRACE(t.typed);
        write_environment("old.en4", c);
        // Recovery mode allows another try. In the test above, which does not set it, the refused
        // name ends the run.
        base::zvsrec(true);
        terminal(t.typed);
        const Outcome o = save(false, true, false, "old.en4", true);
        ASSERT_FALSE(o.stopped()) << o.out << o.message();
        // The refusal must not linger in the message once the user has dealt with it, or the
        // caller would take the whole save as failed.
        EXPECT_FALSE(closure::failed(save_errmes)) << save_errmes;
        EXPECT_EQ(exists("kept.en4"), t.saved);
        EXPECT_EQ(o.has(" Saved Environment file"), t.saved) << o.out;
        EXPECT_TRUE(savelu);
        EXPECT_TRUE(open(savun));
        close(savun);
        expect_saved("lu1.lu4", "LU file Version number");
        if (t.saved) expect_saved("kept.en4", "Environment file Version number");
        // Without this the first row's file could still be there when the second row checks that
        // none was saved. Removing a file that does not exist is not an error.
        std::filesystem::remove("kept.en4");
        fresh();
    }
}

TEST_F(SaveDialogue, PassedOverRefusalReturnsAtOnce) {
    command_file("save environment file e ;\nsave lu file l ;\n");
    std::string errmes;
    const Outcome o = run([&] {
        // In this context the stop is passed over, so the dialogue has to return by itself with
        // the message in errmes.
        base::ErrorContext analyse("kyjwen1clos");
        closure::wqesvzv(true, true, 0, false, "test program", view(), savelu, "", false, input::zvcm, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(base::trim_right(errmes), "E-Cannot save LU file if using one");
    EXPECT_FALSE(savelu);
    // The Environment statement comes first and is allowed by itself, yet nothing is saved: the LU
    // refusal is found before either file is written.
    EXPECT_FALSE(exists("e.en4"));
    EXPECT_FALSE(exists("l.lu4"));
}

// ---- the Harwell parameter -------------------------------------------------------

TEST_F(SaveDialogue, HarwellParameterKeptWithinRange) {
    struct row {
        std::string statement;
        float u;
        bool warned;
    };
    // Values outside the range are moved to the nearer end with a warning: 0 becomes 0.01 and 2
    // becomes 1. The ends themselves pass without one, and with no statement U is 0.1.
    const std::vector<row> rows = {
        {"harwell parameter = 0 ;\n", 0.01F, true}, {"harwell parameter = 2 ;\n", 1.0F, true},
        {"harwell parameter = 0.01 ;\n", 0.01F, false}, {"harwell parameter = 1 ;\n", 1.0F, false},
        {"harwell parameter = 0.5 ;\n", 0.5F, false}, {"", 0.1F, false},
    };
    for (const row& t : rows) {
        SCOPED_TRACE(t.statement);
        // The row without a statement still needs a Command file with something in it, so an
        // unrelated statement is used.
        command_file(t.statement.empty() ? "solution file = s ;\n" : t.statement);
        // A value that no row expects, so a U left unset would show.
        float u = -1.0F;
        std::string errmes;
        const Outcome o = run([&] { closure::wqusp(false, 0, u, input::zvcm, errmes); });
        ASSERT_FALSE(o.stopped()) << o.out << o.message();
        EXPECT_EQ(u, t.u);
        EXPECT_EQ(o.has(" %%WARNING:  value of U must be between 0.01 and one."), t.warned) << o.out;
        // The warning comes back in errmes with the prefix "W-" and does not stop the run.
        EXPECT_EQ(base::trim_right(errmes), t.warned ? "W-U must be between 0.01 and one" : "");
        EXPECT_TRUE(o.has("(Value of Harwell parameter U to be used is  ")) << o.out;
        fresh();
    }
}

TEST_F(SaveDialogue, OldLuFileValueBeatsTheStatement) {
    for (const std::string wt : {"ha", "4b"}) {
        SCOPED_TRACE(wt);
        set_write_type(wt);
        // The old file holds 0.3 and the statement below says 0.5, so the result shows which of
        // them was used. Both write types have to give the same value.
        write_environment("old.lu4", c, true, 0.3F);
        command_file("harwell parameter = 0.5 ;\n");
        const int unit = open_old("old.lu4", "unformatted");
        float u = -1.0F;
        std::string errmes;
        const Outcome o = run([&] { closure::wqusp(true, unit, u, input::zvcm, errmes); });
        ASSERT_FALSE(o.stopped()) << o.out << o.message();
        EXPECT_EQ(u, 0.3F);
        EXPECT_TRUE(o.has("Value of U from old LU file is ")) << o.out;
        // Closed here because the next pass writes old.lu4 again.
        close(unit);
        fresh();
    }
}

}  // namespace save_dialogue_test
