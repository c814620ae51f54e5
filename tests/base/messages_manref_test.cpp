/*
 * Checks how a reference to the manual becomes the text shown to the user: its wording, its split
 * over two lines, the dates in its notes, and the choice between the built-in table and a local
 * manual index. The fixture registers a small built-in table before each test and drops it
 * afterwards; a test that needs a local manual first writes one into a temporary directory and
 * then asks for the reference. Printed lines and a stop of the run come back together from
 * capture, so a test can compare the text or the exit code and message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/run_state.h"
#include "base/supplier.h"
#include "messages_fixture.h"
#include "run_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using run_capture::capture;
using run_capture::Captured;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// Members are initialised in the order they are declared, so dir can take its path from work. The
// base class is set up first and torn down last, which keeps the table's registration inside the
// part of the test that the base class prepares.
class ManRef : public run_capture::RunTest {
protected:
    test_support::temp_dir work{"manref"};
    fs::path dir = work.path();
    void SetUp() override {
        RunTest::SetUp();
        messages_fixture::register_small_table();
    }
    void TearDown() override {
        messages_fixture::unregister_table();
        RunTest::TearDown();
    }
    // Installs a local manual index in the ZVDIR directory.
    void local_index(const std::string& header, const Lines& rows, bool closed = true) {
        std::ofstream f(dir / "zvmanual.htm");
        f << "<html>\n<!-- BeginHelpIDs -->\n" << header << "\n";
        for (const std::string& r : rows) f << r << "\n";
        if (closed) f << "<!-- EndHelpIDs -->\n</html>\n";
        base::zvbas1_variables.envvaluezvdirknown = true;
        base::zvbas1_variables.envvaluezvdirasstring = dir.string();
    }
    // One index row in fixed columns. The widths 20 and 12 repeat numbers in the header lines the
    // tests pass, so row("diz2.14", "14", "Conditionals") puts 14 at offset 20 and the title at
    // offset 32.
    static std::string row(const std::string& id, const std::string& sec, const std::string& title) {
        return base::pad_to(id, 20) + base::pad_to(sec, 12) + title;
    }
};

TEST_F(ManRef, ReferenceOnOneLineWithNotesWhenNoLocalManual) {
    std::string errmes(70, ' ');
    // The text in the second argument does not appear in the output: for a tag the table knows,
    // the line is built from the table's section and title.
    const Captured out = capture([&] { base::manreftt("diz3.7.5", "[See section 7.5 of ZUD-3.]", errmes); });
    const Lines expected = {
        "   [See Section 7.5 of the Zelvaro Manual, \"Short text\".][TopicID:diz3.7.5]",
        "   The reference given above is for the version of ZVMANUAL.HTM dated",
        "   05 January 2024. A local copy of ZVMANUAL.HTM was not found. Download",
        "   the appropriate version at:",
        "     " + std::string(base::zvmanwebaddress) + ".",
    };
    EXPECT_EQ(out.terminal, expected);
    EXPECT_EQ(expected[0].size(), 75u);  // 74 characters and the terminal's blank
}

TEST_F(ManRef, UnknownTagIsAProgramError) {
    std::string errmes(70, ' ');
    const Captured out = capture([&] { base::manreftt("diz2.3.1f", "", errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E-ManRef identifier not found:diz2.3.1f");
}

TEST_F(ManRef, LayoutOfTheTwoLines) {
    struct Case {
        const char* id;
        int maxll, m1, m2;
        std::string line1, line2;
    };
    const std::string x70(70, 'X');
    const Case cases[] = {
        {"diz2.14", 0, 2, 3, "  [See Chapter 14 of the Zelvaro Manual, \"Conditionals\".][TopicID:diz2.14]", " "},
        {"diz9.7.4", 0, 2, 3, "  [See Section 7.4 of the Zelvaro Manual, \"Arithmetic problems\".]",
         "  [TopicID:diz9.7.4]"},
        {"longtitle", 0, 2, 3, "  [See Section 7.7.1 of the Zelvaro Manual, \"Reading data from Header Array",
         "   files into the coefficients of a model\".][TopicID:longtitle]"},
        {"longword", 0, 2, 3, "  [See Section 3.2 of the Zelvaro Manual,", "   \"" + x70 + "\".]"},
        {"longword", 60, 2, 3, "  [See Section 3.2 of the Zelvaro Manual,", "   \"" + x70.substr(0, 49) + "...\".]"},
    };
    for (const Case& c : cases) {
        std::string m1(99, ' '), m2(99, ' '), errmes(70, ' ');
        int l1 = 0, l2 = 0;
        const Captured out = capture([&] { base::manrefr2l(c.id, "", c.maxll, c.m1, m1, l1, c.m2, m2, l2, errmes); });
        ASSERT_FALSE(out.end) << c.id;
        EXPECT_EQ(m1.substr(0, static_cast<std::size_t>(l1)), c.line1) << c.id;
        EXPECT_EQ(m2.substr(0, static_cast<std::size_t>(l2)), c.line2) << c.id;
        // An unused second line is reported as one blank, so l2 is 1 while the trimmed length is
        // 0. For a used line both lengths agree, which shows that l2 counts no trailing blanks.
        EXPECT_EQ(base::len_trim(m2), static_cast<std::size_t>(c.line2 == " " ? 0 : l2));
    }
    // Line 2 cut at 60 characters ends with the closing at position 59.
    std::string m1(99, ' '), m2(99, ' '), errmes(70, ' ');
    int l1 = 0, l2 = 0;
    capture([&] { base::manrefr2l("longword", "", 60, 2, m1, l1, 3, m2, l2, errmes); });
    // Three blanks and the quote make 4, then 49 letters, 3 points and the 3 closing characters: 4
    // + 49 + 3 + 3 = 59.
    EXPECT_EQ(l2, 59);
}

TEST_F(ManRef, LineLengthOutsideItsRangeEndsTheRun) {
    // Both values lie outside the range, whereas the layout test passes 0 and 60 without a stop.
    for (int maxll : {47, 80}) {
        std::string m1(99, ' '), m2(99, ' '), errmes(70, ' ');
        int l1 = 0, l2 = 0;
        const Captured out = capture([&] { base::manrefr2l("diz2.14", "", maxll, 2, m1, l1, 3, m2, l2, errmes); });
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, 4);
        EXPECT_EQ(out.terminal.front(), " ZVFMTMRTTS: ReqMaxLL=" + std::to_string(maxll));
        EXPECT_EQ(out.end->message, "E-ReqMaxLL out of allowed range");
    }
}

TEST_F(ManRef, DatesAsText) {
    struct Case {
        int date;
        const char* text;
    };
    for (const Case& c : {Case{20180927, "27 September 2018"}, Case{20240105, "05 January 2024"},
                          Case{20191201, "01 December 2019"}}) {
        std::string text;
        int len = 0;
        base::zvmrcdps(c.date, text, len);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(len, static_cast<int>(text.size()));
    }
    std::string text;
    int len = 0;
    Captured out = capture([&] { base::zvmrcdps(20181327, text, len); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Month identifier must be one of 01,...,12");
    run_capture::reset_run();
    // Seven digits only: the length is refused before any month is read from it.
    out = capture([&] { base::zvmrcdps(2018092, text, len); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-DateInt must be exactly 8 digits");
}

TEST_F(ManRef, TableDateLimits) {
    struct Case {
        int date;
        bool accepted;
    };
    // The latest date accepted is 1 January 2111, since the next day is refused. The lower limit
    // lies after 31 December 2010 and no later than 31 December 2011.
    for (const Case& c : {Case{20111231, true}, Case{20101231, false}, Case{21110101, true}, Case{21110102, false}}) {
        run_capture::reset_run();
        messages_fixture::register_small_table(c.date);
        std::string errmes(70, ' ');
        const Captured out = capture([&] { base::manreftt("diz2.14", "", errmes); });
        EXPECT_EQ(!out.end, c.accepted) << c.date;
        if (out.end) {
            EXPECT_EQ(out.end->message, "E-Bad ManRef_Creation_Date value: " + std::to_string(c.date));
        }
    }
}

TEST_F(ManRef, LocalManualOfTheSameDateIsUsedWithoutNotes) {
    // The date equals that of the built-in table, so the local section 8.1 and the local title
    // replace the built-in 7.5 and "Short text".
    local_index("   2  20240105  20  12  70", {row("diz3.7.5", "8.1", "Local title"), row("diz2.14", "14", "Conditionals")});
    std::string errmes(70, ' ');
    const Captured out = capture([&] { base::manreftt("diz3.7.5", "", errmes); });
    EXPECT_EQ(out.terminal, (Lines{"   [See Section 8.1 of the Zelvaro Manual, \"Local title\".][TopicID:diz3.7.5]"}));
}

TEST_F(ManRef, LocalManualOfAnotherDate) {
    local_index("   2  20230101  20  12  70", {row("diz3.7.5", "8.1", "SHORT TEXT"), row("diz2.14", "15", "Other")});
    std::string errmes(70, ' ');
    // Same title in other letter case: the local section number, no notes.
    Captured out = capture([&] { base::manreftt("diz3.7.5", "", errmes); });
    // Only the section number comes from the local file; the title keeps the letter case of the
    // built-in table.
    EXPECT_EQ(out.terminal, (Lines{"   [See Section 8.1 of the Zelvaro Manual, \"Short text\".][TopicID:diz3.7.5]"}));
    // Another title: the built-in reference and the notes about the dates.
    out = capture([&] { base::manreftt("diz2.14", "", errmes); });
    ASSERT_EQ(out.terminal.size(), 7u);
    EXPECT_EQ(out.terminal[0], "   [See Chapter 14 of the Zelvaro Manual, \"Conditionals\".][TopicID:diz2.14]");
    EXPECT_EQ(out.terminal[4], "   is dated 01 January 2023 and may be significantly different at the");
    // A tag the local file lacks.
    out = capture([&] { base::manreftt("diz9.7.4", "", errmes); });
    EXPECT_EQ(out.terminal.at(5), "   is dated 01 January 2023 and does not contain the reference given above.");
}

TEST_F(ManRef, BrokenLocalManuals) {
    std::string errmes(70, ' ');
    local_index("2001  20240105  20  12  70", {});
    Captured out = capture([&] { base::manreftt("diz2.14", "", errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(out.terminal.at(1), "  %%WARNING. Corrupt ZVMANUAL.HTM file. An error occurred reading");

    // Drops what the first lookup left behind, so that the next one starts over with the new file.
    base::reset_manref();
    fs::remove(dir / "zvmanual.htm");
    {
        std::ofstream f(dir / "zvmanual.htm");
        // The file stops right after its header line, with no rows and no end marker. This ends
        // the run, unlike the header above, which gives only a warning.
        f << "BeginHelpIDs\n   2  20240105  20  12  70\n";
    }
    out = capture([&] { base::manreftt("diz2.14", "", errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
}

}  // namespace
