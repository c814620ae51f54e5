// The records of the EXS file: what the checker writes comes back in order in
// every pass, a file that ends before its "dn" record or holds a record of
// another shape stops the run as a bad read naming the unit, and a record that
// cannot be written stops the run as a write error.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "extra_statements/parsers/exs_file.h"
#include "files/unit_runtime.h"
#include "tests/base/run_capture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int exsfile_test_unit = 71;

class ExsFileTest : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        files::reset_units();
    }
    void TearDown() override {
        files::reset_units();
        run_capture::RunTest::TearDown();
    }
    void open_new(const std::string& name) {
        files::open_request r;
        r.name = name;
        r.status = files::open_status::new_file;
        r.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(exsfile_test_unit, r), files::io_ok);
    }
    test_support::temp_dir dir{"brantel-exs"};
    std::string errmes = std::string(70, ' ');
};

bool exsfile_shows(const run_capture::Captured& out, const std::string& text) {
    for (const std::string& line : out.terminal) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

struct exsfile_record {
    std::string actp;
    std::int32_t igno;
};

// The records of a set statement that implies one subset and of a transfer,
// as the checker writes them, with the end record; then read twice, as two
// passes read them after a rewind.
TEST_F(ExsFileTest, RecordsComeBackInOrderAfterEachRewind) {
    const std::vector<exsfile_record> written = {{"st", 7}, {"ss", 8}, {"tr", 9}, {"wr", 123456}, {"dn", 0}};
    open_new(dir / "a.exs");
    for (const auto& r : written) extra_statements::write_exs_record(exsfile_test_unit, r.actp, r.igno, errmes);
    for (int pass = 1; pass <= 2; ++pass) {
        ASSERT_EQ(files::rewind_unit(exsfile_test_unit), files::io_ok);
        for (const auto& r : written) {
            std::string actp;
            std::int32_t igno = -1;
            extra_statements::read_exs_record(exsfile_test_unit, actp, igno, errmes);
            EXPECT_EQ(actp, r.actp) << "pass " << pass;
            EXPECT_EQ(igno, r.igno) << "pass " << pass;
        }
    }
}

// Each record holds four blanks, the kind and the group number: ten bytes,
// the number little-endian.
TEST_F(ExsFileTest, RecordHoldsFourBlanksTheKindAndTheNumber) {
    open_new(dir / "b.exs");
    extra_statements::write_exs_record(exsfile_test_unit, "ss", 258, errmes);
    ASSERT_EQ(files::close_unit(exsfile_test_unit), files::io_ok);
    const std::string bytes = dir.read("b.exs");
    const std::string payload = std::string("    ss") + std::string("\x02\x01\x00\x00", 4);
    const std::string length("\x0a\x00\x00\x00", 4);
    EXPECT_EQ(bytes, length + payload + length);
}

// The end of the file before the "dn" record: the end-of-file report with the
// unit, and a user error.
TEST_F(ExsFileTest, EndOfFileBeforeTheEndRecordStopsTheRun) {
    open_new(dir / "c.exs");
    extra_statements::write_exs_record(exsfile_test_unit, "st", 1, errmes);
    ASSERT_EQ(files::rewind_unit(exsfile_test_unit), files::io_ok);
    std::string actp;
    std::int32_t igno = 0;
    extra_statements::read_exs_record(exsfile_test_unit, actp, igno, errmes);
    const auto out = run_capture::capture(
        [&] { extra_statements::read_exs_record(exsfile_test_unit, actp, igno, errmes); });
    ASSERT_TRUE(out.end.has_value());
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_TRUE(exsfile_shows(out, "a read statement from unit number 71."));
}

// A record of another length is not one this run wrote: a read error naming
// the unit, never a kind made up from stray bytes.
TEST_F(ExsFileTest, RecordOfAnotherShapeIsAReadError) {
    open_new(dir / "d.exs");
    const std::string shortrec = "    st";
    ASSERT_EQ(files::write_record(exsfile_test_unit, files::as_bytes(shortrec)), files::io_ok);
    ASSERT_EQ(files::rewind_unit(exsfile_test_unit), files::io_ok);
    std::string actp = "xx";
    std::int32_t igno = 5;
    const auto out = run_capture::capture(
        [&] { extra_statements::read_exs_record(exsfile_test_unit, actp, igno, errmes); });
    ASSERT_TRUE(out.end.has_value());
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_TRUE(exsfile_shows(out, "error during read from unit number 71."));
    EXPECT_EQ(actp, "xx");
}

// A write that fails (here: no file on the unit) stops the run as a write
// error with the unit.
TEST_F(ExsFileTest, FailedWriteStopsTheRun) {
    const auto out =
        run_capture::capture([&] { extra_statements::write_exs_record(exsfile_test_unit, "wr", 3, errmes); });
    ASSERT_TRUE(out.end.has_value());
    EXPECT_NE(out.end->exit_code, 0);
    EXPECT_TRUE(exsfile_shows(out, "ERROR during write to unit number 71."));
}

}  // namespace
