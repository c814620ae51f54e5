// Text files copied into headers of both forms and back, and the count of set
// elements on a file.
#include "har_test_support.h"
#include "headers/counted_records.h"
#include "headers/har_format.h"
#include "headers/header_interface.h"
#include "headers/text_copies.h"

namespace {

// Copies lines of text into a header and back into a text file, in the "ha" and the "4b" form, and
// checks what the trip does to them. zvdt4b takes its direction from the action string: "tto" plus
// a form goes from text to header, a form plus "tot" goes back. Units 40 and 41 hold text, 20 is
// written and 21 is read. The last test stands apart: it writes a record of one-letter statuses
// and has zvhmel count elements from it.
class TextCopies : public har_test::HarTest {
protected:
    std::string errmes;
    void open_text(int unit, const std::string& name, files::open_status st) {
        files::open_request s;
        s.name = path(name);
        s.status = st;
        s.access = files::access_kind::sequential;
        s.form = files::form_kind::formatted;
        ASSERT_EQ(files::open_unit(unit, s), files::io_ok);
    }
    void open_bin(int unit, const std::string& name, files::open_status st) {
        files::open_request s;
        s.name = path(name);
        s.status = st;
        s.access = files::access_kind::stream;
        s.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(unit, s), files::io_ok);
    }
};

TEST_F(TextCopies, LinesGoIntoHeadersAndBack) {
    const std::string long_line(600, 'z');
    // The four lines are a plain one, one of blanks only, one with trailing blanks and one longer
    // than the 512 characters that are kept.
    write_file("in.txt", "first line\n   \nthird  \n" + long_line + "\n");
    for (const char* form : {"ha", "4b"}) {
        SCOPED_TRACE(form);
        open_text(40, "in.txt", files::open_status::old_file);
        if (std::string(form) == "ha") {
            open_new(20, "c.har");
        } else {
            open_bin(20, "c.har", files::open_status::replace);
        }
        bool found = false;
        std::int32_t totlin = 0;
        headers::zvdt4b(std::string("tto") + form, 40, 20, 0, "CMDF", found, totlin, errmes);
        EXPECT_EQ(totlin, 4);
        ASSERT_EQ(files::close_unit(40), files::io_ok);
        if (std::string(form) == "ha") {
            close(20);
            open_old(21, "c.har");
            const headers::header_info_values info = headers::get_header_info(21, base::str("CMDF"));
            EXPECT_EQ(info.c_len, 512);  // the long line, cut
            EXPECT_EQ(info.lname, "Lines of the Command file");
        } else {
            ASSERT_EQ(files::close_unit(20), files::io_ok);
            const auto recs = har_test::records_of(contents("c.har"));
            // The six records are the name, a record with the line count and width, and one for
            // each of the four lines.
            ASSERT_EQ(recs.size(), 6u);
            EXPECT_EQ(recs[0], "CMDF");
            EXPECT_EQ(recs[1], har_test::payload().text("    ").i4(4).i4(512).bytes);
            open_bin(21, "c.har", files::open_status::old_file);
        }
        open_text(41, "out.txt", files::open_status::replace);
        headers::zvdt4b(std::string(form) + "tot", 41, 21, 0, "CMDF", found, totlin, errmes);
        EXPECT_TRUE(found);
        // A name that is not on file must add nothing to the text file, as the comparison below
        // shows.
        headers::zvdt4b(std::string(form) + "tot", 41, 21, 0, "NONE", found, totlin, errmes);
        EXPECT_FALSE(found);
        ASSERT_EQ(files::close_unit(41), files::io_ok);
        // Trailing blanks are gone, but a line of blanks comes back as a single one, and the 600 z
        // are cut to 512.
        EXPECT_EQ(contents("out.txt"), "first line\n \nthird\n" + long_line.substr(0, 512) + "\n");
        // Unit 21 is still open here; the resets let the next form use the same unit numbers and
        // c.har again.
        files::reset_units();
        headers::reset_headers_state();
    }
}

TEST_F(TextCopies, EmptyFileAndBadArguments) {
    write_file("empty.txt", "");
    open_text(40, "empty.txt", files::open_status::old_file);
    open_new(20, "e.har");
    bool found = false;
    std::int32_t totlin = -1;
    // totlin starts at -1, so the 0 below is a count set by this call.
    headers::zvdt4b("ttoha", 40, 20, 0, "FHFL", found, totlin, errmes);
    EXPECT_EQ(totlin, 0);
    close(20);
    open_old(21, "e.har");
    const headers::header_info_values info = headers::get_header_info(21, base::str("FHFL"));
    // Without lines the header is still written, with a string length of 1 rather than 0 and a
    // single dimension of 0.
    EXPECT_EQ(info.c_len, 1);
    EXPECT_EQ(info.dims, (std::vector<std::int32_t>{0}));
    auto out = run_capture::capture([&] { headers::zvdt4b("dto4b", 40, 21, 600, "FHFL", found, totlin, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-MMLINE is too small");
    // The "tto" half is known but the form after it is not; the message repeats the whole action.
    out = run_capture::capture([&] { headers::zvdt4b("ttoxx", 40, 21, 0, "FHFL", found, totlin, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected ACTION: ttoxx");
}

TEST_F(TextCopies, ElementNamesCountedFromTheirStatus) {
    open_bin(20, "eq.bin", files::open_status::replace);
    ASSERT_EQ(headers::put_counted_record(20, files::as_bytes("ELST")), files::io_ok);
    std::string status = "kuk";
    headers::wr1c1b(20, 3, headers::fixed_strings{status, 1}, 1, 3, 100, "    ", errmes);
    ASSERT_EQ(files::close_unit(20), files::io_ok);
    open_bin(21, "eq.bin", files::open_status::old_file);
    bool av = false;
    // There is room for 5 statuses, of which the file holds 3, so just the first three characters
    // are compared.
    std::string st(5, ' ');
    std::int32_t size = -1;
    const std::vector<std::int32_t> ssz = {3, 5, -1};
    headers::zvhmel(21, "4b", 5, 3, ssz, av, st, size, errmes);
    EXPECT_TRUE(av);
    // The first size alone makes up the count: the 5 goes with status 'u', and the -1 of the third
    // is not added, which would give 2.
    EXPECT_EQ(size, 3);
    EXPECT_EQ(st.substr(0, 3), "kuk");
}

}  // namespace
