// Finding headers and their sizes on indexed and "4b" files, listing them,
// and the duplicate-header check when a new file is closed.
#include <filesystem>

#include "files/units.h"
#include "har_test_support.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "headers/har_format.h"

namespace {

// Builds small files of both kinds in the test's directory, then searches, lists and closes them
// through the classic header calls. write_4b writes a file on unit 30 and closes it, so that a
// test can open it again on a unit of its own through open_seq. Failures that end a run are caught
// by run_capture::capture, which hands back the end, if there was one, and the terminal lines. The
// duplicate check is called directly with a list of names and also through the closing of a file.
class ClassicHeaders : public har_test::HarTest {
protected:
    std::string errmes;

    // ASSERT_EQ returns only from this helper when the open fails; the calling test goes on, with
    // the failure recorded.
    void open_seq(int unit, const std::string& name, files::open_status status) {
        files::open_request s;
        s.name = path(name);
        s.status = status;
        s.access = files::access_kind::sequential;
        s.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(unit, s), files::io_ok);
    }
    // A "4b" file: each name followed by an array of `sizes[k]` integers in
    // records of at most 3 values.
    void write_4b(const std::string& name, const std::vector<std::string>& names, const std::vector<int>& sizes) {
        open_seq(30, name, files::open_status::replace);
        std::vector<std::int32_t> v(20);
        // names and sizes run in step, so sizes needs an entry for each name, and no size may
        // exceed the 20 values held in v. With size 10 the array takes records of 3, 3, 3 and 1
        // values.
        for (std::size_t k = 0; k < names.size(); ++k) {
            ASSERT_EQ(headers::put_counted_record(30, files::as_bytes(names[k])), files::io_ok);
            headers::wr1i1b(30, 20, v, 1, sizes[k], 7, "    ", errmes);
        }
        ASSERT_EQ(files::close_unit(30), files::io_ok);
    }
};

TEST_F(ClassicHeaders, FourBFilesAreSearchedRecordByRecord) {
    write_4b("b.bin", {"AAAA", "BBBB", "CCCC"}, {2, 10, 1});
    open_seq(31, "b.bin", files::open_status::old_file);
    bool found = false;
    std::int32_t n = 0;
    // The search starts at AAAA and has to pass the four records of BBBB's array before it reaches
    // CCCC.
    headers::rhmdv2(31, "4b", "CCCC", true, found, n, errmes);
    EXPECT_TRUE(found);
    EXPECT_EQ(n, 1);
    // BBBB lies behind the position now: found in the second pass; its array
    // of 4 records is skipped.
    headers::rhmdv2(31, "4b", "BBBB", true, found, n, errmes);
    EXPECT_EQ(n, 10);
    std::string temp(4, ' ');
    headers::psfils(31, "CCCC", temp, found, errmes);
    EXPECT_TRUE(found);  // the next header-name record
    // noskip: the next read gives the same record again.
    headers::rhmd1v2(31, true, true, n, errmes);
    headers::rhmd1v2(31, true, false, n, errmes);
    EXPECT_EQ(n, 1);
    // An absent name comes back here as found false and n -1, whereas posfil below ends the run
    // for one.
    headers::rhmdv2(31, "4b", "DDDD", false, found, n, errmes);
    EXPECT_FALSE(found);
    EXPECT_EQ(n, -1);

    std::vector<std::string> head;
    std::int32_t nhead = 0;
    // Listing takes two calls: this one is given 0 as the size and yields the count 3, and the
    // next is given that 3 and fills head.
    headers::lsthd2(31, true, false, 0, "MMH", head, nhead, errmes);
    EXPECT_EQ(nhead, 3);
    headers::lsthd2(31, false, false, 3, "MMH", head, nhead, errmes);
    EXPECT_EQ(head, (std::vector<std::string>{headers::fixed_width("AAAA", 40), headers::fixed_width("BBBB", 40),
                                              headers::fixed_width("CCCC", 40)}));

    auto out = run_capture::capture([&] { headers::posfil(31, "ZZZZ", temp, errmes); });
    // ASSERT rather than EXPECT, since out.end is dereferenced on the next line.
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Header \"ZZZZ\" not found");
    ASSERT_FALSE(out.terminal.empty());
    EXPECT_EQ(out.terminal[0], "  %% While searching unit number 31,");
    out = run_capture::capture([&] { headers::rhmdv2(31, "xy", "AAAA", true, found, n, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected ReadStyle:xy");
}

TEST_F(ClassicHeaders, SizesOfIndexedHeaders) {
    std::string strings(5 * 12, 'x');
    std::vector<float> r(12, 1.0f);
    open_new(20, "s.har");
    // Five strings of 12 characters lie end to end in one 60-character string; the size reported
    // below is the 5 strings, not the 60 characters.
    headers::putcv(20, "STR5", headers::fixed_strings{strings, 12}, 5, 1, 5, 12, "five", errmes);
    headers::putrm(20, "R34", r, 3, 4, 3, 4, "three by four", errmes);
    close(20);
    open_old(21, "s.har");
    std::int32_t n = 0;
    headers::hahmd1(21, "STR5", n, errmes);
    EXPECT_EQ(n, 5);
    headers::hahmd0(21, "R34", n, errmes);
    EXPECT_EQ(n, 12);
    char t = ' ';
    std::int32_t numdim = 0;
    std::array<std::int32_t, 15> d{};
    headers::hahmd7(21, "R34", false, false, true, 'd', t, numdim, d, n, errmes);  // r suits d
    EXPECT_EQ(t, 'r');
    EXPECT_EQ(numdim, 2);
    EXPECT_EQ(d[0], 3);
    EXPECT_EQ(d[1], 4);
    // The entry after the last real dimension is 1, not 0, so multiplying it in leaves the size at
    // 3 * 4 = 12.
    EXPECT_EQ(d[2], 1);
    // Stored reals are refused when 'i' is wanted, while 'd' accepted them above.
    auto out = run_capture::capture([&] { headers::hahmd7(21, "R34", false, false, true, 'i', t, numdim, d, n, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected data type");
    close(21);
}

TEST_F(ClassicHeaders, DuplicateNamesAreReportedInGroups) {
    // Positions count from 1. Case and trailing blanks are ignored, which gives the groups ABCD at
    // 2, 5 and 9, X at 3 and 6, and Y at 4 and 10; AB is only a prefix of ABCD and stays out.
    const std::vector<std::string> names = {"AB", "ABCD", "X", "Y", "abcd", "x", "Z", "Q", "Abcd ", "Y"};
    bool distinct = true;
    auto out = run_capture::capture([&] { headers::duphd(10, 10, names, distinct, errmes); });
    EXPECT_FALSE(distinct);
    EXPECT_EQ(errmes, "W-Duplicate headers");
    std::vector<std::string> positions;
    int blocks = 0, ends = 0;
    for (const auto& l : out.terminal) {
        // Picks the lines that hold a position and a name, known by their leading blanks and the
        // wide gap, and drops the running text.
        if (l.rfind("       ", 0) == 0 && l.find("                  ") != std::string::npos) positions.push_back(l);
        if (l.find("Below are details") != std::string::npos) ++blocks;
        if (l.find("END OF WARNING") != std::string::npos) ++ends;
    }
    EXPECT_EQ(blocks, 3);
    EXPECT_EQ(ends, 1);
    // Groups come in the order of their first position and positions rise within a group, hence 9
    // before 3.
    EXPECT_EQ(positions, (std::vector<std::string>{
                             "        2                  ABCD", "        5                  abcd",
                             "        9                  Abcd", "        3                  X",
                             "        6                  x", "        4                  Y",
                             "        10                  Y"}));
    errmes.clear();
    // distinct is still false from the first call, so a true here must have been set by this one.
    out = run_capture::capture([&] { headers::duphd(2, 2, {"ABCD", "ABCE"}, distinct, errmes); });
    EXPECT_TRUE(distinct);
    EXPECT_TRUE(out.terminal.empty());
}

TEST_F(ClassicHeaders, ClosingAppliesTheDuplicatePolicy) {
    files::unit_table.reset();
    for (char policy : {'w', 'k'}) {
        SCOPED_TRACE(policy);
        char fat = policy, occ = 'n';
        int un = 0;
        // Sets what closing does about duplicates: 'w' warns and goes on, 'k' ends the run with
        // exit code 1.
        base::zvdphs('s', fat, occ, un, errmes);
        write_4b("d.bin", {"ABCD", "EFGH", "abcd"}, {1, 1, 1});
        int unit = 0;
        files::zvunit("new", unit, errmes);
        open_seq(unit, "d.bin", files::open_status::old_file);
        errmes.clear();
        auto out = run_capture::capture([&] { headers::clnw4bh4(unit, "keep", false, errmes); });
        if (policy == 'w') {
            EXPECT_FALSE(out.end);
            EXPECT_EQ(errmes, "W-Duplicate headers");
            EXPECT_TRUE(std::filesystem::exists(path("d.bin")));
        } else {
            ASSERT_TRUE(out.end);
            EXPECT_EQ(out.end->exit_code, 1);
        }
        // With 'k' the run ends inside the closing call, so units, table and run state are put
        // back before the next policy or file is tried.
        files::reset_units();
        files::unit_table.reset();
        run_capture::reset_run();
    }
    // A file being thrown away is not listed.
    write_4b("gone.bin", {"ABCD", "abcd"}, {1, 1});
    int unit = 0;
    files::zvunit("new", unit, errmes);
    open_seq(unit, "gone.bin", files::open_status::old_file);
    errmes.clear();
    // ABCD and abcd would count as duplicates, yet the deletion goes through without a message.
    auto out = run_capture::capture([&] { headers::clnw4bh4(unit, "DELETE", false, errmes); });
    EXPECT_FALSE(out.end);
    EXPECT_TRUE(out.terminal.empty());
    EXPECT_FALSE(std::filesystem::exists(path("gone.bin")));
    files::unit_table.reset();
}

}  // namespace
