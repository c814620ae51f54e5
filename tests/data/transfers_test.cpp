// TRANSFER statements on Header Array files written here: one named header,
// all unread and all unwritten headers to a new file, the if-exists form, the
// updated version of the old file, the passes in which nothing happens and
// the statement and file checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "data/transfers.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_headers.h"
#include "memory/variable_lists.h"
#include "model_tables/file_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "run_files/pass_state.h"
#include "tests/data/set_fixture.h"

namespace data_test {
namespace {

// The header names of a Header Array file, in file order, without trailing blanks.
std::vector<std::string> headers_on(const std::string& path) {
    std::string errmes;
    int unit = 0;
    // A fresh unit is taken, used and given back within the call, so the file can be listed
    // without disturbing the units the transfers use. A file that a transfer still has open for
    // writing must be closed first.
    files::zvunit("new", unit, errmes);
    bool opened = false;
    files::opflpn(unit, path, "old", "header", opened, errmes);
    // An EXPECT and not an ASSERT, because the fatal form can only be used in a function returning
    // void. The path is printed to show which file failed to open.
    EXPECT_TRUE(opened) << path;
    std::vector<std::string> names;
    std::int32_t n = 0;
    headers::lsthd2(unit, false, true, 100, "headers", names, n, errmes);
    files::clfile(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);
    std::vector<std::string> out;
    for (const std::string& s : names) out.emplace_back(base::trim_right(s));
    return out;
}

// The strings of character header hd of the file.
std::vector<std::string> strings_of(const std::string& path, const std::string& hd) {
    std::string errmes;
    int unit = 0;
    files::zvunit("new", unit, errmes);
    bool opened = false;
    files::opflpn(unit, path, "old", "header", opened, errmes);
    // Room for four strings of 12 characters laid end to end. The second string starts at offset
    // 12, the third at 24, so a test header read here should hold no more than four strings of
    // that width.
    std::string chars(12 * 4, ' ');
    std::int32_t nsread = 0, chl = 0;
    std::string lname(70, ' ');
    headers::getcvn(unit, hd, headers::fixed_strings{std::span<char>(chars), 12}, 4, 1, nsread, chl, lname, errmes);
    files::clfile(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);
    std::vector<std::string> out;
    // Only the nsread strings reported by the read are cut out. For ABCD that is two slices, 0 to
    // 11 and 12 to 23, which trim to "a1" and "a2".
    for (std::int32_t k = 0; k < nsread; ++k) out.emplace_back(base::trim_right(chars.substr(static_cast<std::size_t>(k) * 12, 12)));
    return out;
}

// Fixture for kytrhd. SetUp writes old.har, new.har and upd.har and fills the file, READ, WRITE
// and set tables. A test then adds TRANSFER statements with add_transfer, runs one with transfer,
// and lists the target file to see what arrived. Statements are only table entries until transfer
// is called with their number.
class TransferTest : public SetFixture {
protected:
    void SetUp() override {
        SetFixture::SetUp();
        allocate();
        ok([] {
            model_tables::alltr(4, "E-tr");
            model_tables::kyalrd(3, "E-rd");
            model_tables::kyalwr(3, "E-wr");
        });
        // The old file: data headers, two system headers, one header read
        // by a READ, one holding a set's elements, one written by a WRITE to
        // the new file and one named by a TRANSFER of its own.
        write_character_file("old.har", {{"ABCD", {"a1", "a2"}},
                                          {"REA1", {"r"}},
                                          {"XXCI", {"x"}},
                                          {"xxlo", {"x"}},
                                          {"SETE", {"c1", "c2", "c3"}},
                                          {"WRIT", {"w"}},
                                          {"NAMD", {"n"}},
                                          {"EFGH", {"e1"}}});
        // The new file as an earlier WRITE left it, and the updated file as
        // the run has written it.
        write_character_file("new.har", {{"PRE1", {"p"}}});
        write_character_file("upd.har", {{"UPD1", {"u"}}});
        old_file = add_logical_file("OLDF", "old.har");
        new_file = add_logical_file("NEWF", "new.har");
        // The target of a transfer must have type "new" and the source type "old"; the statement
        // checks stop the run otherwise.
        model_tables::fl.fltyp(new_file) = "new";
        // The second actual name of the old file is its updated version. A transfer to -old_file
        // writes to upd.har because of this entry.
        model_tables::fl.afn(old_file)(2) = base::pad_to("upd.har", model_tables::afn_length);
        std::string errmes;
        // Transfers to the new file write through this unit, and the tests close it themselves
        // before reading new.har back.
        files::zvunit("new", run_files::kyrun1.units.wrun, errmes);
        run_files::kyrun1.units.wrfsno = 1;
        run_files::kyrun1.fstpas = true;
        memory::jwinc1.echo1 = true;

        using model_tables::rd;
        using model_tables::wr;
        // One READ of REA1 from the old file. The name is in lower case here and in upper case on
        // the file, so the unread rule must match names without regard to case.
        rd.numrd = 1;
        rd.rdfln(1) = old_file;
        rd.rdhd(1) = "rea1";
        // One WRITE of WRIT to the new file. It keeps WRIT out of rule-based transfers to that
        // file, but not out of those to the updated old file.
        wr.numwr = 1;
        wr.wrfln(1) = new_file;
        wr.wrhd(1) = "WRIT";
        // The set takes its elements from header SETE, which counts as a read of that header: " %
        // r" leaves SETE out while " % w" copies it.
        set_entry s;
        s.name = "COM";
        s.file = old_file;
        s.header = "SETE";
        add_set(s);
    }
    void TearDown() override {
        // files left open by the transfers are closed before the directory goes
        std::string errmes;
        for (int unit : {run_files::kyrun1.units.rdun, run_files::kyrun1.units.wrun}) {
            // Declared inside the loop so that the result for one unit cannot carry over to the
            // other when that one is 0 and is not inquired about.
            files::unit_inquiry info;
            if (unit != 0) files::inquire_unit(unit, info);
            if (info.opened) files::clfile(unit, "keep", errmes);
        }
        SetFixture::TearDown();
    }

    // Statement numig + 1: a TRANSFER of hd from file `from` to `to`.
    int add_transfer(const std::string& hd, int from, int to, char ifexists = 'n') {
        using model_tables::ig;
        using model_tables::tr;
        // The tables count from 1, so the counter is raised before it is used as the index.
        const int t = ++tr.numtr;
        // Header names take four characters. An empty name becomes four blanks, which is what the
        // blank header check needs, and " % r" already fills the field.
        tr.trhd(t) = base::pad_to(hd, 4);
        tr.trfln1(t) = from;
        // A positive number is a logical file; the negative of the source file's own number means
        // its updated version. The negative of another file is refused.
        tr.trfln2(t) = to;
        tr.trifheaderexists(t) = ifexists;
        // The statement number and the transfer number are separate counters. kytrhd takes the
        // statement number and reaches the transfer through igtbn.
        const int igno = ++ig.numig;
        ig.igtp(igno) = "tr";
        ig.igtbn(igno) = t;
        return igno;
    }

    // Runs one statement and captures its output and any stop in the Outcome. doud tells whether
    // updated data is being written. The switches are, in order, writes wanted, approximate
    // complementarity run, and accurate run skipped; the defaults describe an ordinary pass that
    // writes.
    static Outcome transfer(int igno, bool doud = false, data::kytrhd_switches sw = {true, false, false}) {
        return run([&] {
            std::string errmes;
            data::kytrhd(igno, doud, sw, errmes);
        });
    }

    int old_file = 0;
    int new_file = 0;
};

TEST_F(TransferTest, NamedHeadersFollowOnTheNewFileWhichStaysOpenForLaterStatements) {
    const int first = add_transfer("ABCD", old_file, new_file);
    const int second = add_transfer("EFGH", old_file, new_file);
    Outcome o = transfer(first);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_TRUE(o.has_line("Transferring \"ABCD\" from file 'OLDF' to file 'NEWF'")) << o.text();
    // The file numbers stay recorded after the first transfer, so the second one carries on behind
    // ABCD in the same open file.
    EXPECT_EQ(run_files::kyrun1.units.lfnowr, new_file);
    EXPECT_EQ(run_files::kyrun1.units.lfnord, old_file);
    o = transfer(second);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    std::string errmes;
    // The new file is still open here and has to be closed before headers_on can open it by name.
    // Clearing lfnowr afterwards keeps the state in step with that.
    headers::clnwhf(run_files::kyrun1.units.wrun, "keep", errmes);
    run_files::kyrun1.units.lfnowr = 0;
    EXPECT_EQ(headers_on("new.har"), (std::vector<std::string>{"PRE1", "ABCD", "EFGH"}));
    EXPECT_EQ(strings_of("new.har", "ABCD"), (std::vector<std::string>{"a1", "a2"}));
    // This count covers headers sent to the updated version only, so two transfers to the new file
    // leave it at 0.
    EXPECT_EQ(model_tables::fl.flntru(old_file), 0);
}

TEST_F(TransferTest, UnreadAndUnwrittenRulesLeaveOutTheirHeaders) {
    struct transfer_case {
        const char* code;
        const char* line;
        std::vector<std::string> headers;
    };
    // Of the eight headers on the old file, two are system headers, and WRIT and NAMD are already
    // due on the target. That leaves four for " % w"; the unread rule also drops REA1 and SETE,
    // leaving two.
    const std::vector<transfer_case> cases = {
        // reads from the old file, set elements, writes to the target, a named transfer and XX.. left out
        {" % r", "Transferring unread from file 'OLDF' to file 'NEWF'", {"PRE1", "ABCD", "EFGH"}},
        // writes to the target, a named transfer and XX.. left out
        {" % w", "Transferring unwritten from file 'OLDF' to file 'NEWF'", {"PRE1", "ABCD", "REA1", "SETE", "EFGH"}},
    };
    for (const transfer_case& c : cases) {
        SCOPED_TRACE(c.code);
        // The previous case has added headers to new.har, so each case starts from a file holding
        // PRE1 alone.
        write_character_file("new.har", {{"PRE1", {"p"}}});
        model_tables::tr.numtr = 0;
        model_tables::ig.numig = 0;
        // With both numbers at zero no file counts as open, so the next transfer opens its files
        // again and does not continue from the previous case.
        run_files::kyrun1.units.lfnowr = 0;
        run_files::kyrun1.units.lfnord = 0;
        const int igno = add_transfer(c.code, old_file, new_file);
        // This statement is added after the tested one and is not run, yet it still keeps NAMD
        // out: the rules look at later TRANSFER statements too, and match "namd" without regard to
        // case.
        add_transfer("namd", old_file, new_file);
        const Outcome o = transfer(igno);
        ASSERT_FALSE(o.stopped()) << o.message() << o.text();
        EXPECT_TRUE(o.has_line(c.line)) << o.text();
        std::string errmes;
        headers::clnwhf(run_files::kyrun1.units.wrun, "keep", errmes);
        EXPECT_EQ(headers_on("new.har"), c.headers);
    }
}

TEST_F(TransferTest, UpdatedVersionGetsUnreadHeadersAtItsEndAndCountsThem) {
    add_transfer("NAMD", old_file, new_file);  // another target: not counted against the updated file
    const int igno = add_transfer(" % r", old_file, -old_file);
    // Writes are switched off but doud is true, which is enough for a transfer to the updated
    // file.
    const Outcome o = transfer(igno, true, {false, false, false});
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_TRUE(o.has_line("Transferring unread from file 'OLDF' to updated file")) << o.text();
    // WRIT and NAMD are copied because their WRITE and TRANSFER go to the new file. REA1, SETE and
    // the two system headers are left out, so four headers follow UPD1 and the count is 4. No
    // closing call is needed before reading upd.har.
    EXPECT_EQ(headers_on("upd.har"), (std::vector<std::string>{"UPD1", "ABCD", "WRIT", "NAMD", "EFGH"}));
    EXPECT_EQ(strings_of("upd.har", "UPD1"), std::vector<std::string>{"u"});
    EXPECT_EQ(model_tables::fl.flntru(old_file), 4);
    EXPECT_EQ(headers_on("new.har"), std::vector<std::string>{"PRE1"});
}

TEST_F(TransferTest, IfExistsFormWithAMissingHeaderCopiesNothing) {
    // With 'y' a missing header is reported and the run goes on; with the default 'n' the same
    // name stops it.
    const int igno = add_transfer("NONE", old_file, new_file, 'y');
    const Outcome o = transfer(igno);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_TRUE(o.has_line("[Header \"NONE\" does not exist. Nothing to transfer.]")) << o.text();
    std::string errmes;
    headers::clnwhf(run_files::kyrun1.units.wrun, "keep", errmes);
    EXPECT_EQ(headers_on("new.har"), std::vector<std::string>{"PRE1"});
}

TEST_F(TransferTest, IfExistsFormWithThePresentHeaderCopiesIt) {
    const int igno = add_transfer("efgh", old_file, -old_file, 'y');
    const Outcome o = transfer(igno, true);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    // The message shows the name as typed in the statement, while the copied header appears as
    // EFGH.
    EXPECT_TRUE(o.has_line("Transferring \"efgh\" from file 'OLDF' to updated file")) << o.text();
    EXPECT_EQ(headers_on("upd.har"), (std::vector<std::string>{"UPD1", "EFGH"}));
    EXPECT_EQ(model_tables::fl.flntru(old_file), 1);
}

TEST_F(TransferTest, OldFileWithOnlySystemHeadersCopiesNothingButReopensTheTarget) {
    // Both names begin with XX in some mix of cases, so no header is left to copy.
    write_character_file("sys.har", {{"XXCI", {"x"}}, {"XxHS", {"y"}}});
    const int sys = add_logical_file("SYSF", "sys.har");
    const int igno = add_transfer(" % w", sys, new_file);
    const Outcome o = transfer(igno);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    // The target is opened even so, and PRE1 must survive that.
    EXPECT_EQ(run_files::kyrun1.units.lfnowr, new_file);
    std::string errmes;
    headers::clnwhf(run_files::kyrun1.units.wrun, "keep", errmes);
    EXPECT_EQ(headers_on("new.har"), std::vector<std::string>{"PRE1"});
}

TEST_F(TransferTest, PassesThatDoNotWriteTheTargetDoNothingAndPrintNothing) {
    const int to_new = add_transfer("ABCD", old_file, new_file);
    const int to_updated = add_transfer("ABCD", old_file, -old_file);
    struct quiet_case {
        const char* what;
        int igno;
        bool fstpas;
        bool doud;
        data::kytrhd_switches sw;
    };
    // Each case has one condition that rules the transfer out. The approximate run is tried with
    // both targets, since it silences transfers to the updated file as well.
    const std::vector<quiet_case> cases = {
        {"not the first pass", to_new, false, true, {true, false, false}},
        {"no writes", to_new, true, true, {false, false, false}},
        {"no updated data", to_updated, true, false, {true, false, false}},
        {"approximate complementarity run", to_new, true, true, {true, true, false}},
        {"approximate complementarity run, to updated", to_updated, true, true, {true, true, false}},
    };
    for (const quiet_case& c : cases) {
        SCOPED_TRACE(c.what);
        run_files::kyrun1.fstpas = c.fstpas;
        const Outcome o = transfer(c.igno, c.doud, c.sw);
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_TRUE(o.lines.empty()) << o.text();
        // Zero in both shows that the skipped transfer did not get as far as opening either file.
        EXPECT_EQ(run_files::kyrun1.units.lfnowr, 0);
        EXPECT_EQ(run_files::kyrun1.units.lfnord, 0);
    }
    EXPECT_EQ(headers_on("new.har"), std::vector<std::string>{"PRE1"});
    EXPECT_EQ(headers_on("upd.har"), std::vector<std::string>{"UPD1"});
}

TEST_F(TransferTest, ApproximateRunWithTheAccurateRunSkippedTransfers) {
    const int igno = add_transfer("ABCD", old_file, new_file);
    // The third switch makes the difference: {true, true, false} copies nothing, whereas here the
    // approximate run does the transfer.
    const Outcome o = transfer(igno, false, {true, true, true});
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    std::string errmes;
    headers::clnwhf(run_files::kyrun1.units.wrun, "keep", errmes);
    EXPECT_EQ(headers_on("new.har"), (std::vector<std::string>{"PRE1", "ABCD"}));
}

TEST_F(TransferTest, StatementAndFileChecksStopAsProgramErrors) {
    using model_tables::fl;
    struct bad_case {
        const char* stop;
        // Called after the tables are reset, so each case can spoil one entry and return the
        // number of the statement to run.
        std::function<int()> make;
    };
    const std::vector<bad_case> cases = {
        {"E-Expect transfer here",
         [this] {
             const int igno = add_transfer("ABCD", old_file, new_file);
             model_tables::ig.igtp(igno) = "rd";
             return igno;
         }},
        {"E-FLN1 problem", [this] { return add_transfer("ABCD", 0, new_file); }},
        {"E-FLN2 problem", [this] { return add_transfer("ABCD", old_file, -new_file); }},
        {"E-FLFM(FLN1) problem",
         [this] {
             fl.flfm(old_file) = 't';
             return add_transfer("ABCD", old_file, new_file);
         }},
        {"E-FLTYP(FLN1) problem",
         [this] {
             fl.fltyp(old_file) = "new";
             return add_transfer("ABCD", old_file, new_file);
         }},
        {"E-FLFM(FLN2) problem",
         [this] {
             fl.flfm(new_file) = 'g';
             return add_transfer("ABCD", old_file, new_file);
         }},
        {"E-FLTYP(FLN2) problem",
         [this] {
             fl.fltyp(new_file) = "old";
             return add_transfer("ABCD", old_file, new_file);
         }},
        {"E-TRHEAD is blank", [this] { return add_transfer("", old_file, new_file); }},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.stop);
        // Earlier cases leave their bad values in the file table, so the valid ones are restored
        // before each case. Otherwise the type "new" given to the old file would stop later cases
        // with the wrong message.
        fl.flfm(old_file) = 'h';
        fl.flfm(new_file) = 'h';
        fl.fltyp(old_file) = "old";
        fl.fltyp(new_file) = "new";
        model_tables::tr.numtr = 0;
        model_tables::ig.numig = 0;
        const int igno = c.make();
        // doud is true so that the case with the negative target is not passed over as a pass
        // without updated data.
        const Outcome o = transfer(igno, true);
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.exit_code(), 4);
        EXPECT_EQ(o.message(), c.stop);
    }
}

TEST_F(TransferTest, HeaderMissingFromTheOldFileStopsTheCopy) {
    const Outcome o = transfer(add_transfer("NONE", old_file, new_file));
    EXPECT_TRUE(o.stopped()) << o.text();
    EXPECT_NE(o.exit_code(), 0);
    EXPECT_EQ(o.message(), "E-Header Not on Infile upon transfer") << o.text();
}

TEST_F(TransferTest, HeaderAlreadyOnTheTargetStopsTheCopy) {
    // PRE1 now exists on both files, so the source lookup succeeds and the stop comes from the
    // target. An existing header is not replaced.
    write_character_file("old.har", {{"PRE1", {"q"}}});
    const Outcome o = transfer(add_transfer("PRE1", old_file, new_file));
    EXPECT_TRUE(o.stopped()) << o.text();
    EXPECT_NE(o.exit_code(), 0);
    EXPECT_EQ(o.message(), "E-Header already on Outfile upon transfer") << o.text();
}

}  // namespace
}  // namespace data_test
