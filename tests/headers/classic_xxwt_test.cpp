// XXWT and XXNB: how a file was written, read back whatever the version
// policy, and the checks of counted character records.
#include "har_test_support.h"
#include "headers/classic_access.h"
#include "headers/counted_records.h"
#include "headers/xxnb_xxwt.h"

namespace {

using har_test::frame;
using har_test::payload;

// Writes the small XXWT and XXNB headers and reads them back, comparing bytes for the layout and
// building damaged records by hand. zvflwt and zvflnb each serve both directions, chosen by "wr"
// or "rd". When the header is not found, reading answers with a default, "4b" or 4, instead of
// ending the run. Damaged records and unknown types or actions do end it.
class WriteType : public har_test::HarTest {
protected:
    std::string errmes;
    // wt has 4 characters, so the two-letter type comes back with two blanks after it; the empty
    // strings passed in other tests here receive just the two letters.
    std::string read_type(const std::string& name) {
        open_old(21, name);
        std::string wt(4, '?');
        headers::zvflwt("rd", 21, wt, errmes);
        close(21);
        return wt;
    }
    // Names run H0, H1 and so on, so the fillers differ from each other and from XXWT.
    void filler_headers(int unit, int n) {
        std::vector<std::int32_t> v = {1};
        for (int k = 0; k < n; ++k) headers::putiv(unit, "H" + std::to_string(k), v, 1, 1, 1, 1, "filler", errmes);
    }
};

TEST_F(WriteType, XxwtIsWrittenInTheFirstLayoutUnderEveryPolicy) {
    for (const char* policy : {"y", "a"}) {
        SCOPED_TRACE(policy);
        base::zvbas1_variables.writehav3char = policy;
        open_new(20, "w.har");
        std::string ha = "ha";
        headers::zvflwt("wr", 20, ha, errmes);
        close(20);
        const auto recs = har_test::records_of(contents("w.har"));
        ASSERT_EQ(recs.size(), 3u);
        EXPECT_EQ(recs[0], "XXWT");
        payload info;
        // The info record is 92 bytes: blanks, type, storage, a 70-character long name, then the
        // number of dimensions, 2, and the dimensions: 1 string of 2 characters.
        info.text("    ").text("1C").text("FULL").text("How this file is written - ha or 4b", 70).i4(2).i4(1).i4(2);
        EXPECT_EQ(recs[1], info.bytes);
        payload data;
        // Record counter, total and count in this record, all 1 here, come before the characters.
        data.text("    ").i4(1).i4(1).i4(1).text("ha");
        EXPECT_EQ(recs[2], data.bytes);
        EXPECT_EQ(read_type("w.har"), "ha  ");
    }
}

TEST_F(WriteType, OnlyTheFirstSixHeadersAreSearched) {
    struct {
        int before;  // headers written before XXWT; -1: no XXWT
        const char* type;
    } cases[] = {{-1, "4b"}, {0, "ha"}, {5, "ha"}, {6, "4b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        open_new(20, "f.har");
        // Without XXWT the file still gets one filler, so it is not empty. With 5 fillers XXWT is
        // the sixth header and is found; with 6 it is the seventh, and the answer is the default
        // 4b.
        filler_headers(20, c.before < 0 ? 1 : c.before);
        if (c.before >= 0) {
            std::string ha = "ha";
            headers::zvflwt("wr", 20, ha, errmes);
        }
        close(20);
        std::string wt;
        open_old(21, "f.har");
        headers::zvflwt("rd", 21, wt, errmes);
        EXPECT_EQ(wt, c.type);
        // The file is left rewound.
        std::int64_t at = -1;
        ASSERT_EQ(files::stream_position(21, at), files::io_ok);
        EXPECT_EQ(at, 0);
        close(21);
    }
}

TEST_F(WriteType, FourBFilesReadBackAsFourB) {
    open_new(20, "b.har");
    std::string b4 = "4b";
    headers::zvflwt("wr", 20, b4, errmes);
    filler_headers(20, 2);
    close(20);
    EXPECT_EQ(read_type("b.har"), "4b  ");
}

TEST_F(WriteType, BadValuesAndDamagedRecordsStop) {
    // The bytes are filled in by index further down, once the helpers that build them exist, so
    // the order of the rows must match those assignments.
    struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"length mismatch", "", "Mismatch in records length"},
        {"counter jumps", "", "Header Corrupted: Records missing"},
        {"filler", "", "Header Corrupted: Non blanks at start"},
    };
    payload info;
    info.text("    ").text("1C").text("FULL").text("x", 70).i4(2).i4(2).i4(2);
    // Builds one framed data record: filler, a counter that runs down to 1, the total, the count
    // in this record, and 2 characters for each string counted.
    const auto rec = [](const std::string& fill, std::int32_t krec, std::int32_t ntot, std::int32_t nhere) {
        payload p;
        p.text(fill).i4(krec).i4(ntot).i4(nhere).text(std::string(static_cast<std::size_t>(2 * nhere), 'h'));
        return frame(p.bytes);
    };
    // The length 5 in front of the second record is answered by a 4 behind it.
    cases[0].bytes = frame("XXWT") + payload().i4(5).text("abcde").i4(4).bytes;
    // Counters go down by one from record to record, so 3 followed by 1 means that record 2 is
    // absent.
    cases[1].bytes = frame("XXWT") + frame(info.bytes) + rec("    ", 3, 1, 1) + rec("    ", 1, 1, 0);
    cases[2].bytes = frame("XXWT") + frame(info.bytes) + rec("  x ", 1, 1, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("d.har", std::string(c.bytes.data(), c.bytes.size()));
        files::open_request s;
        s.name = path("d.har");
        s.status = files::open_status::old_file;
        s.access = files::access_kind::stream;
        s.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(22, s), files::io_ok);
        std::string wt;
        auto out = run_capture::capture([&] { headers::zvflwt("rd", 22, wt, errmes); });
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, 1);
        // The message may hold more than this text, so it is searched rather than compared.
        EXPECT_NE(std::string::npos, out.end->message.find(c.message)) << out.end->message;
        // The run ended with unit 22 open; the resets free it for the next row.
        files::reset_units();
        run_capture::reset_run();
    }

    // A write type other than ha and 4b.
    open_new(20, "x.har");
    std::string xy = "xy";
    // Goes round zvflwt and writes the header with the plain character call, which puts xy on the
    // file as it stands.
    headers::putcv_v1(20, "XXWT", headers::fixed_strings{xy, 2}, 1, 1, 1, 2, "x", errmes);
    close(20);
    open_old(21, "x.har");
    std::string wt;
    auto out = run_capture::capture([&] { headers::zvflwt("rd", 21, wt, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected WriteType:xy");
    out = run_capture::capture([&] { headers::zvflwt("up", 21, wt, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected ACTION:up");
}

TEST_F(WriteType, BlanksHeader) {
    open_new(20, "n.har");
    std::int32_t nb = 4;
    headers::zvflnb("wr", 20, nb, errmes);
    close(20);
    open_new(20, "none.har");
    filler_headers(20, 1);
    close(20);
    for (const char* name : {"n.har", "none.har"}) {
        open_old(21, name);
        std::int32_t got = -1;
        headers::zvflnb("rd", 21, got, errmes);
        // 4 is the value stored in the first file and also the default for the second, which has
        // no such header.
        EXPECT_EQ(got, 4) << name;
        close(21);
    }
    open_new(20, "seven.har");
    // A value other than the default makes the same trip.
    nb = 7;
    headers::zvflnb("wr", 20, nb, errmes);
    close(20);
    open_old(21, "seven.har");
    headers::zvflnb("rd", 21, nb, errmes);
    EXPECT_EQ(nb, 7);
    close(21);
}

}  // namespace
