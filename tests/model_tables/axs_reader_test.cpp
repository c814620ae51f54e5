// The AXS header reader and the splitting of loop blocks into per-loop copies,
// on files written record by record through the unit layer.
#include "model_tables/axs_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/clock.h"
#include "base/lists.h"
#include "files/file_handles.h"
#include "files/file_hooks.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/har_hooks.h"
#include "headers/record_format.h"
#include "model_tables/statement_table.h"
#include "platform/platform.h"
#include "tests/base/run_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// Payload of one record, field by field.
struct rec {
    std::string b;
    // The field always takes exactly n bytes: a longer text is cut and a shorter one is filled
    // with blanks, so t("", 4) gives four blanks. Returning the record lets fields be chained in
    // file order.
    rec& t(const std::string& s, std::size_t n) {
        std::string x = s.substr(0, std::min(n, s.size()));
        x.resize(n, ' ');
        b += x;
        return *this;
    }
    // Appends the four bytes of the value as they lie in memory, in the byte order of the machine.
    rec& i(std::int32_t v) {
        char c[4];
        std::memcpy(c, &v, 4);
        b.append(c, 4);
        return *this;
    }
};
// A data record starts with four blanks where a heading record carries its name.
rec data() { return rec().t("", 4); }
// The letter is 'b' for the begin of a loop and 'e' for its end. The record is 4 + 2 + 4 + 1 = 11
// bytes long.
rec loop_rec(int igno, char letter) { return rec().t("IGST", 4).t("lp", 2).i(igno).t(std::string(1, letter), 1); }
// Has the same 11-byte layout as a loop record, so only the kind tells the two apart.
rec stmt_rec(const std::string& kind, int igno) { return rec().t("IGST", 4).t(kind, 2).i(igno).t(" ", 1); }

// The header records of a version-`version` file with recognisable counts;
// numcp = 0 unless given.
std::vector<rec> header(int version, bool with_xsvn = true, int numcp = 0) {
    // The numbers run in separate ranges, 1 to 11, 21 to 29, 31 to 44 and 51 to 55, so a field
    // read from the wrong place shows in its value. With XSVN there are 16 records. The damaged
    // headers below pick records by index, so a change of order here must be carried over to them.
    std::vector<rec> r;
    if (with_xsvn) {
        r.push_back(rec().t("XSVN", 4));
        r.push_back(data().i(version));
    }
    r.push_back(rec().t("BENF", 4));
    r.push_back(data().i(1).i(2).i(3).i(4));
    r.push_back(data().i(5).i(6).i(7));
    r.push_back(data().i(8));
    r.push_back(data().i(9));
    r.push_back(data().i(10).i(11));
    r.push_back(rec().t("GSEN", 4));
    rec g = data();
    for (int k = 21; k <= 29; ++k) g.i(k);
    r.push_back(g);
    r.push_back(rec().t("BPNF", 4));
    rec f = data();
    // Even k gives 1, so the first and the seventeenth flag are true and the second is false.
    for (int k = 0; k < 17; ++k) f.i((k + 1) % 2);  // pgdods true, pgdoeq false, ...
    r.push_back(f);
    rec c = data();
    // Fourteen counts, 31 to 44, with numcp following as the fifteenth.
    for (int k = 31; k <= 44; ++k) c.i(k);
    c.i(numcp);
    r.push_back(c);
    r.push_back(data().i(51).i(52).i(53).i(54).i(55));
    // Both texts have a fixed width, and their blanks are part of the record.
    r.push_back(data().t("model.inf", 512));
    r.push_back(data().t("at 10:03:43 on 04-NOV-2024", 40));
    return r;
}

class AxsReaderTest : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        files::reset_file_layer();
        // The reset comes first, so registration and the unit request below act on a fresh file
        // layer.
        files::register_file_layer_with_base();
        headers::reset_headers_state();
        headers::reset_record_format();
        model_tables::reset_axs_splitting();
        model_tables::reset_fhkycom1();
        ::setenv("TEMP", tmp.path().c_str(), 1);
        base::seed_random();  // as start-up does: the temporary names come from it
        std::string errmes;
        // Asks for a free unit number. It belongs to the file layer as it stands, so it must be
        // requested again after every reset of that layer.
        files::zvunit("new", axsun, errmes);
    }
    void TearDown() override {
        files::reset_file_layer();
        headers::reset_record_format();
        model_tables::reset_axs_splitting();
        model_tables::reset_fhkycom1();
        ::unsetenv("TEMP");
        run_capture::RunTest::TearDown();
    }

    // Writes the records as an unformatted sequential file.
    std::string write(const std::string& leaf, const std::vector<rec>& records) {
        const std::string path = dir / leaf;
        files::open_request rq;
        rq.name = path;
        // Some tests write the same file name several times, and each version has to take the
        // place of the one before.
        rq.status = files::open_status::replace;
        rq.form = files::form_kind::unformatted;
        // The fatal assertions of the test library cannot be used in a function that returns a
        // value, so a failure here is recorded and the writing goes on.
        EXPECT_EQ(files::open_unit(990, rq), files::io_ok);
        for (const rec& r : records) EXPECT_EQ(files::write_record(990, files::as_bytes(r.b)), files::io_ok);
        files::close_unit(990);
        return path;
    }

    void open_old(int unit, const std::string& path) {
        files::open_request rq;
        rq.name = path;
        rq.status = files::open_status::old_file;
        rq.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(unit, rq), files::io_ok);
    }

    // The payloads of the records still to come on a unit.
    std::vector<std::string> rest(int unit) {
        // Reads from the current position until a read does not succeed, so the unit is used up
        // afterwards and a second call returns nothing.
        std::vector<std::string> out;
        std::vector<std::byte> p;
        while (files::read_record(unit, p) == files::io_ok) out.emplace_back(reinterpret_cast<char*>(p.data()), p.size());
        return out;
    }

    int copies_in_temp() const {
        int n = 0;
        // Adds 1 for a regular file and 0 for anything else.
        for (const auto& e : std::filesystem::directory_iterator(tmp.path())) n += e.is_regular_file();
        return n;
    }

    int axsun = 0;
    // The test's own files and the temporary copies live in separate directories, so counting the
    // files in tmp counts only copies.
    test_support::temp_dir dir{"axsreader"};
    test_support::temp_dir tmp{"axstemp"};
};

TEST_F(AxsReaderTest, HeaderIsReadWithItsCopies) {
    open_old(60, write("m.axs", header(62)));
    model_tables::axs_header h;
    // Set before the call so that the last check can tell a cleared switch from one that was never
    // touched.
    h.pgdocp = true;
    std::string errmes;
    auto c = run_capture::capture([&] { model_tables::kyraxs(60, 62, h, errmes); });
    ASSERT_FALSE(c.end.has_value()) << c.end->message;
    // Comparing the eleven values as one list also shows in which position a misread begins.
    EXPECT_EQ((std::vector<int>{h.numcvc, h.xcvcsn, h.numbvc, h.xbvcsn, h.numig, h.tcsrig, h.tcsmvc, h.numin, h.numfm,
                                h.topeqoccinfo, h.topvcoccinfo}),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // The first and the last of the nine GSEN values, 21 and 29.
    EXPECT_EQ(h.mxjwrs, 21);
    EXPECT_EQ(h.mxjwstr, 29);
    EXPECT_TRUE(h.pgdods);
    EXPECT_FALSE(h.pgdoeq);
    EXPECT_TRUE(h.allexs);  // the 17th flag
    EXPECT_EQ(h.numcs, 31);
    EXPECT_EQ(h.numtr, 44);
    EXPECT_EQ(h.neqstp, 55);
    // The name keeps its full width of 512, trailing blanks included.
    EXPECT_EQ(h.inffil.size(), 512u);
    EXPECT_EQ(h.datexs, base::pad_to("at 10:03:43 on 04-NOV-2024", 40));
    // The copies of the model's own counts.
    EXPECT_EQ(h.numdso, h.numds);
    // The copy of numig, which the header gives as 5.
    EXPECT_EQ(h.numigo, 5);
    EXPECT_EQ(h.naspg, h.numas);
    EXPECT_EQ(h.dodso, h.pgdods);
    // numcp 0 clears pgdocp even when the caller set it.
    EXPECT_FALSE(h.pgdocp);
    files::close_unit(60);
}

TEST_F(AxsReaderTest, ComplementaritiesLeaveTheCallersSwitch) {
    open_old(60, write("m.axs", header(62, true, 3)));
    model_tables::axs_header h;
    h.pgdocp = true;
    std::string errmes;
    auto c = run_capture::capture([&] { model_tables::kyraxs(60, 62, h, errmes); });
    ASSERT_FALSE(c.end.has_value());
    // With numcp at 3 the switch stays as the caller set it.
    EXPECT_TRUE(h.pgdocp);
    files::close_unit(60);
}

TEST_F(AxsReaderTest, OtherVersionsAreRefusedWithBothNumbers) {
    // One version below the required 62 and one above it: the numbers must be equal, a newer file
    // is refused as well.
    for (int version : {61, 63}) {
        SCOPED_TRACE(version);
        open_old(60, write("m.axs", header(version)));
        model_tables::axs_header h;
        std::string errmes;
        auto c = run_capture::capture([&] { model_tables::kyraxs(60, 62, h, errmes); });
        ASSERT_TRUE(c.end.has_value());
        EXPECT_EQ(c.end->exit_code, 1);
        EXPECT_NE(c.end->message.find("E-Incompatible Auxiliary files"), std::string::npos);
        // Turns all the terminal lines into one text, so a fragment can be looked for without
        // knowing its line.
        const std::string all = testing::PrintToString(c.terminal);
        EXPECT_NE(all.find(" [RQVNO=62 but version number on AXS/JWS file is " + std::to_string(version) + ".]"),
                  std::string::npos);
        EXPECT_NE(all.find("You need to rerun the current version of Myrax first."), std::string::npos);
        // The refused run leaves unit 60 behind, and the next round opens the same unit again.
        files::reset_units();
    }
}

TEST_F(AxsReaderTest, MissingVersionRecordHasItsOwnMessage) {
    // Without the XSVN pair the file starts directly with BENF.
    open_old(60, write("m.axs", header(62, false)));
    model_tables::axs_header h;
    std::string errmes;
    auto c = run_capture::capture([&] { model_tables::kyraxs(60, 62, h, errmes); });
    ASSERT_TRUE(c.end.has_value());
    EXPECT_NE(c.end->message.find("E-Incompatible Auxiliary files"), std::string::npos);
    const std::string all = testing::PrintToString(c.terminal);
    EXPECT_NE(all.find("has no version number (no record XSVN)"), std::string::npos);
    // The message that compares two version numbers must not appear, since there is no number in
    // the file to compare.
    EXPECT_EQ(all.find("version number on AXS/JWS file is"), std::string::npos);
}

TEST_F(AxsReaderTest, DamagedHeadersAreRefusedCleanly) {
    std::vector<rec> short_record = header(62);
    short_record[3] = data().i(1).i(2);  // BENF record 1 holds two values, not four
    std::vector<rec> truncated = header(62);
    // Records 0 to 11 remain, the last being the BPNF flags, so the counts that should follow are
    // gone.
    truncated.resize(12);  // ends inside BPNF
    std::vector<rec> no_gsen = header(62);
    // Record 8 is the GSEN heading. Its data record stays in place, so only the name is wrong.
    no_gsen[8] = rec().t("XXXX", 4);
    // An empty kind means the wording is not checked for that file; the run must still stop with a
    // non-zero exit code.
    for (const auto& [records, kind] : std::vector<std::pair<std::vector<rec>, std::string>>{
             {short_record, "E-Damaged Auxiliary Statement file"},
             {truncated, ""},
             {no_gsen, ""}}) {
        open_old(60, write("m.axs", records));
        model_tables::axs_header h;
        std::string errmes;
        auto c = run_capture::capture([&] { model_tables::kyraxs(60, 62, h, errmes); });
        ASSERT_TRUE(c.end.has_value());
        EXPECT_NE(c.end->exit_code, 0);
        if (!kind.empty()) {
            EXPECT_NE(c.end->message.find(kind), std::string::npos) << c.end->message;
        }
        files::reset_units();
    }
}

// Every count that sizes a table or an evaluation array is at most the table
// file's size in bytes; the largest of them in this header is numtr (44). The
// program counts of BPNF record 3 (up to 55) and numas size nothing and are
// not bounded.
TEST_F(AxsReaderTest, CountsAreBoundedByTheTableFileSize) {
    open_old(60, write("m.axs", header(62)));
    model_tables::axs_header h;
    std::string errmes;
    ASSERT_FALSE(run_capture::capture([&] { model_tables::kyraxs(60, 62, h, errmes); }).end.has_value());
    // A limit equal to the largest count passes, because the rule is at most, not less than.
    auto fits = run_capture::capture([&] { model_tables::check_axs_counts(60, h, 44, "TEST", errmes); });
    EXPECT_FALSE(fits.end.has_value()) << testing::PrintToString(fits.terminal);

    // One byte less and numtr, 44, is over the limit while every other bounded count still fits,
    // so the message must name numtr.
    auto c = run_capture::capture([&] { model_tables::check_axs_counts(60, h, 43, "TEST", errmes); });
    ASSERT_TRUE(c.end.has_value());
    EXPECT_EQ(c.end->exit_code, 1);
    EXPECT_NE(c.end->message.find("E-Damaged Auxiliary Statement file"), std::string::npos) << c.end->message;
    const std::string all = testing::PrintToString(c.terminal);
    // The caller passes only the unit, yet the message has to give the file's path.
    EXPECT_NE(all.find(dir / "m.axs"), std::string::npos) << all;
    EXPECT_NE(all.find("is damaged: its count numtr is 44,"), std::string::npos) << all;
    EXPECT_NE(all.find("more than the 43 bytes of the Auxiliary Table file."), std::string::npos) << all;
    // The line breaks are expanded: no escape is left in the text.
    for (const std::string& line : c.terminal) EXPECT_EQ(line.find('\\'), std::string::npos) << line;
    files::close_unit(60);
}

TEST_F(AxsReaderTest, FileWithoutLoopsKeepsOnlyItsOwnUnit) {
    std::vector<rec> r = header(62);
    r.push_back(rec().t("BCBC", 4));
    r.push_back(stmt_rec("fm", 1));
    r.push_back(rec().t("IGST", 4).t("ab", 2).i(2).t("b", 1));  // 11 bytes, not a loop
    const std::string path = write("m.axs", r);
    auto c = run_capture::capture([&] { model_tables::split_axs_loops(axsun, path); });
    ASSERT_FALSE(c.end.has_value()) << c.end->message;
    // The list is read from position 1, and its first entry is the unit of the file itself.
    EXPECT_EQ(base::list_int_size(model_tables::axs_splitting.unit_list), 1);
    EXPECT_EQ(base::list_int_get(model_tables::axs_splitting.unit_list, 1), axsun);
    EXPECT_EQ(copies_in_temp(), 0);  // the copy outside all loops is deleted
    files::unit_inquiry info;
    files::inquire_unit(axsun, info);
    // The unit number stays in the list although the unit is closed, and the file itself is not
    // deleted.
    EXPECT_FALSE(info.opened);  // closed, kept
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(AxsReaderTest, NestedLoopsGoToTheirOwnCopiesDeletedAtTheEnd) {
    std::vector<rec> r = header(62);
    r.push_back(rec().t("BCBC", 4));
    r.push_back(stmt_rec("rd", 1));
    // Loop 2 to 8 encloses loop 4 to 6, with a statement before, between and after each loop
    // record. A record that goes to the wrong copy therefore shows up in one of the lists below.
    r.push_back(loop_rec(2, 'b'));
    r.push_back(stmt_rec("fm", 3));
    r.push_back(loop_rec(4, 'b'));
    r.push_back(stmt_rec("fm", 5));
    r.push_back(loop_rec(6, 'e'));
    r.push_back(stmt_rec("fm", 7));
    r.push_back(loop_rec(8, 'e'));
    r.push_back(stmt_rec("wr", 9));
    const std::string path = write("m.axs", r);
    auto c = run_capture::capture([&] { model_tables::split_axs_loops(axsun, path); });
    ASSERT_FALSE(c.end.has_value()) << c.end->message;
    const base::list_int& units = model_tables::axs_splitting.unit_list;
    ASSERT_EQ(base::list_int_size(units), 3);
    EXPECT_EQ(base::list_int_get(units, 1), axsun);
    // Units are listed in the order in which the loops begin, so the outer loop is second and the
    // inner one third.
    const int outer = base::list_int_get(units, 2), inner = base::list_int_get(units, 3);
    EXPECT_EQ(copies_in_temp(), 2);

    // The outer copy: its begin record, its statements, the inner loop's begin
    // record (not its body or end), and its own end record.
    const std::vector<std::string> o = rest(outer);
    // Statement 5 and end record 6 must be missing here, and statements 1 and 9, outside both
    // loops, must be in neither copy. Reading works without opening anything, because splitting
    // leaves the copies open and ready to be read from their first record.
    EXPECT_EQ(o, (std::vector<std::string>{loop_rec(2, 'b').b, stmt_rec("fm", 3).b, loop_rec(4, 'b').b,
                                           stmt_rec("fm", 7).b, loop_rec(8, 'e').b}));
    EXPECT_EQ(rest(inner), (std::vector<std::string>{loop_rec(4, 'b').b, stmt_rec("fm", 5).b, loop_rec(6, 'e').b}));

    // Each copy is an exclusive temporary file, registered for deletion.
    std::string mark(1, ' '), errmes;
    // The routine takes the unit by reference, so the constant outer is copied first.
    int u = outer;
    files::zvuni2("tempc?", u, mark, errmes);
    EXPECT_EQ(mark, "y");
    int registered = 0;
    for (const files::file_handle& f : files::registered_file_handles()) {
        // The description and the action must both match, so other registered files are not
        // counted.
        registered += (f.description == "AXS split" && f.action == "delete");
    }
    EXPECT_EQ(registered, 2);
    EXPECT_TRUE(files::close_registered_files());
    EXPECT_EQ(copies_in_temp(), 0);

    // Each loop record learns the unit of the statements after it.
    auto& loops = model_tables::fhkycom1.loopigarray;
    // The loop table is filled by hand with the same begin and end order as the file above.
    const char letters[] = {'b', 'b', 'e', 'e'};
    for (int k = 1; k <= 4; ++k) loops(k).beginendtype = letters[k - 1];
    model_tables::assign_loop_axs_files(4);
    // The first begin leads to the outer copy and the second to the inner one. The inner end leads
    // back to the outer copy, and the outer end back to the main file.
    EXPECT_EQ((std::vector<int>{loops(1).switch_axsun, loops(2).switch_axsun, loops(3).switch_axsun,
                                loops(4).switch_axsun}),
              (std::vector<int>{outer, inner, outer, axsun}));
}

TEST_F(AxsReaderTest, UnbalancedLoopRecordsStopAsProgramError) {
    // The list is made by hand. Units 70 and 71 are not opened here, so the step is given nothing
    // but their numbers.
    model_tables::axs_splitting.unit_list = base::create_list_int(20, "unit_list");
    base::list_int_append(model_tables::axs_splitting.unit_list, 70);
    base::list_int_append(model_tables::axs_splitting.unit_list, 71);
    // One begin and no end, so the loop is still open when the records run out.
    model_tables::fhkycom1.loopigarray(1).beginendtype = 'b';
    auto c = run_capture::capture([&] { model_tables::assign_loop_axs_files(1); });
    ASSERT_TRUE(c.end.has_value());
    // Exit code 4 marks a program error, unlike the 1 given for a damaged file.
    EXPECT_EQ(c.end->exit_code, 4);
    EXPECT_NE(c.end->message.find("Stack not done"), std::string::npos);
}

TEST_F(AxsReaderTest, DamagedFilesAreRefusedWhenSplitting) {
    // A record longer than the copy buffer, lengths that disagree, a file that
    // ends inside a record, a loop end without its begin, a loop left open.
    const std::string good = rec().t("abcd", 8).b;
    // Builds one record as raw bytes: a 4-byte length, the payload and the length again. Writing
    // the lengths separately allows records that the unit layer would not produce.
    auto framed = [](std::int32_t lead, const std::string& payload, std::int32_t trail) {
        std::string s(4, '\0');
        std::memcpy(s.data(), &lead, 4);
        s += payload;
        std::string t(4, '\0');
        std::memcpy(t.data(), &trail, 4);
        return s + t;
    };
    // The cases follow the order of the list above. The third keeps 10 bytes, the leading length
    // and 6 of the 8 payload bytes. The fourth has a negative length. The last two records are
    // well formed by themselves and are wrong only because their partner is missing.
    const std::vector<std::string> bad = {
        framed(40001, std::string(40001, 'x'), 40001),
        framed(8, good, 9),
        framed(8, good, 8).substr(0, 10),
        framed(-5, "", -5),
        framed(11, loop_rec(3, 'e').b, 11),
        framed(11, loop_rec(3, 'b').b, 11),
    };
    for (std::size_t k = 0; k < bad.size(); ++k) {
        SCOPED_TRACE(k);
        const std::string path = dir / "bad.axs";
        // A good record comes first, so the damage is met after reading has begun and not at the
        // first byte.
        std::ofstream(path, std::ios::binary) << framed(8, good, 8) << bad[k];
        auto c = run_capture::capture([&] { model_tables::split_axs_loops(axsun, path); });
        ASSERT_TRUE(c.end.has_value());
        EXPECT_EQ(c.end->exit_code, 1);
        EXPECT_NE(c.end->message.find("E-Damaged Auxiliary Statement file"), std::string::npos) << c.end->message;
        const std::string all = testing::PrintToString(c.terminal);
        // The user has to learn which file is damaged, so the path must be among the printed
        // lines.
        EXPECT_NE(all.find(path), std::string::npos);
        // The end of the run deletes every copy made so far.
        files::close_registered_files();
        EXPECT_EQ(copies_in_temp(), 0);
        // The same preparation as in SetUp, because each case needs an empty unit list and a unit
        // number from the new file layer.
        files::reset_file_layer();
        files::register_file_layer_with_base();
        model_tables::reset_axs_splitting();
        std::string errmes;
        files::zvunit("new", axsun, errmes);
    }
}

TEST_F(AxsReaderTest, MissingFileIsAnEssentialFile) {
    // The waits between the attempts to open the file are replaced by nothing, so the test does
    // not take their real time. The former sleeper is kept and put back at the end, since the
    // setting is shared by the whole program.
    const platform::sleeper saved = platform::set_sleeper([](std::int32_t) {});  // the opener's retries, at once
    // This file is never written, so the open cannot succeed however often it is tried.
    auto c = run_capture::capture([&] { model_tables::split_axs_loops(axsun, dir / "none.axs"); });
    ASSERT_TRUE(c.end.has_value());
    EXPECT_EQ(c.end->exit_code, 1);
    EXPECT_NE(c.end->message.find("E-Unable to open essential file"), std::string::npos);
    platform::set_sleeper(saved);
}

}  // namespace
