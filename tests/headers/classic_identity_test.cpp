// The model identifier and time stamps written and read back in each form.
#include "har_test_support.h"
#include "headers/classic_access.h"
#include "headers/har_format.h"
#include "headers/model_identity.h"
#include "headers/xxnb_xxwt.h"

namespace {

// Writes the model identifier and time stamps with one call, reads them back with its partner on
// another unit, and compares the values and, for some forms, the bytes on file. Header Array files
// go through open_new and open_old, while open_raw opens plain stream or text files. A file is
// closed before it is opened again for reading. Results start from values such as '?' and -1, so a
// call that sets nothing shows up.
class Identity : public har_test::HarTest {
protected:
    std::string errmes;
    void open_raw(int unit, const std::string& name, files::open_status status, files::access_kind access,
                  files::form_kind form) {
        files::open_request s;
        s.name = path(name);
        s.status = status;
        s.access = access;
        s.form = form;
        ASSERT_EQ(files::open_unit(unit, s), files::io_ok);
    }
};

TEST_F(Identity, ModelIdentifierInBothForms) {
    // The model name and the identifier have fixed widths of 8 and 60 characters, so the
    // comparisons below include the trailing blanks.
    const std::string ident = headers::fixed_width("identifier of the model", 60);
    for (std::int32_t version : {0, 123}) {
        SCOPED_TRACE(version);
        // "ha", found through XXWT.
        open_new(20, "m.har");
        std::string ha = "ha";
        // Written ahead of the model header, since the read below passes no file type and relies
        // on what this call records.
        headers::zvflwt("wr", 20, ha, errmes);
        headers::wmodel(20, "ha", "BRANTEL ", version, ident, errmes);
        close(20);
        open_old(21, "m.har");
        std::string model(8, '?'), modeli(60, '?');
        std::int32_t v = -1;
        headers::rmodel(21, false, "", model, v, modeli, errmes);
        EXPECT_EQ(model, "BRANTEL ");
        EXPECT_EQ(v, version);
        EXPECT_EQ(modeli, ident);
        close(21);

        // "4b": no XXWT, so the reader takes the older form.
        open_raw(22, "m.bin", files::open_status::replace, files::access_kind::stream, files::form_kind::unformatted);
        headers::wmodel(22, "4b", "BRANTEL ", version, ident, errmes);
        ASSERT_EQ(files::close_unit(22), files::io_ok);
        const auto recs = har_test::records_of(contents("m.bin"));
        ASSERT_EQ(recs.size(), 2u);
        EXPECT_EQ(recs[0], "MODL");
        // One 76-byte record carries everything: 4 blanks, 8 characters of model name, a 4-byte
        // version and the 60-character identifier.
        EXPECT_EQ(recs[1], har_test::payload().text("    BRANTEL ").i4(version).text(ident).bytes);
        open_raw(23, "m.bin", files::open_status::old_file, files::access_kind::stream, files::form_kind::unformatted);
        // The "ha" half of the pass filled these in; they are overwritten so that its values
        // cannot satisfy the checks below.
        model.assign(8, '?');
        v = -1;
        headers::rmodel(23, false, "", model, v, modeli, errmes);
        EXPECT_EQ(model, "BRANTEL ");
        EXPECT_EQ(v, version);
        ASSERT_EQ(files::close_unit(23), files::io_ok);
    }
}

TEST_F(Identity, VersionThatIsNotANumberStops) {
    // In the "ha" form the version is text, the second of three 60-character strings. "12a" begins
    // with digits but is refused as a whole.
    std::string three = headers::fixed_width("M", 60) + headers::fixed_width("12a", 60) + headers::fixed_width("I", 60);
    open_new(20, "bad.har");
    headers::putcv(20, "MODL", headers::fixed_strings{three, 60}, 3, 1, 3, 60, "x", errmes);
    close(20);
    open_old(21, "bad.har");
    std::string model(8, ' '), modeli(60, ' ');
    std::int32_t v = 0;
    auto out = run_capture::capture([&] { headers::rmodel(21, true, "ha", model, v, modeli, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Problem getting model version number");
    EXPECT_EQ(out.end->exit_code, 1);
}

TEST_F(Identity, TimeStampsInBothForms) {
    // The text is 26 characters long and gets 14 blanks to reach the 40 that a stamp must have.
    const std::string stamp = headers::fixed_width("at 10:11:12 on 01-JAN-2026", 40);
    open_new(20, "t.har");
    auto out = run_capture::capture([&] { headers::wrtmdt(20, "unformatted", stamp, "XXTD", "when made", errmes); });
    EXPECT_TRUE(out.terminal.empty());  // XX headers are not echoed
    close(20);
    open_old(21, "t.har");
    bool found = false;
    std::string got(40, ' '), lname(20, ' ');
    headers::rdtmdt(21, "unformatted", "XXTD", found, got, lname, errmes);
    EXPECT_TRUE(found);
    EXPECT_EQ(got, stamp);
    // lname has 20 characters, so the long name comes back padded to that width.
    EXPECT_EQ(lname, headers::fixed_width("when made", 20));
    headers::rdtmdt(21, "unformatted", "XXTE", found, got, lname, errmes);
    EXPECT_FALSE(found);
    EXPECT_EQ(got, headers::fixed_width("??", 40));
    close(21);

    open_raw(22, "t.txt", files::open_status::replace, files::access_kind::sequential, files::form_kind::formatted);
    headers::wrtmdt(22, "formatted", stamp, "XXTD", "", errmes);
    ASSERT_EQ(files::close_unit(22), files::io_ok);
    // The text form is two lines, name then stamp, 46 bytes in all; the stamp keeps its trailing
    // blanks.
    EXPECT_EQ(contents("t.txt"), "XXTD\n" + stamp + "\n");
    open_raw(23, "t.txt", files::open_status::old_file, files::access_kind::sequential, files::form_kind::formatted);
    headers::rdtmdt(23, "formatted", "XXTD", found, got, lname, errmes);
    EXPECT_TRUE(found);
    EXPECT_EQ(got, stamp);
    headers::rdtmdt(23, "formatted", "NOPE", found, got, lname, errmes);
    EXPECT_FALSE(found);
    EXPECT_EQ(got, headers::fixed_width("??", 40));

    // Unit 22 is already closed, so the length of 39 has to be refused before anything is written.
    out = run_capture::capture([&] { headers::wrtmdt(22, "formatted", stamp.substr(0, 39), "XXTD", "", errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected TMDATE length");
}

}  // namespace
