// The TRANSFER statement of a Command file: what fhstr records for good
// statements, the messages of bad ones, and the clashes fhswtr finds with
// earlier WRITE, TRANSFER and READ statements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra_statements/parsers/statement_reader.h"
#include "extra_statements/parsers/transfer_statement.h"
#include "model_tables/file_tables.h"
#include "tests/extra_statements/parsers/parser_fixture.h"

namespace {

using parser_fixture::outcome;
using parser_fixture::statement;

// Files of the small model, by number.
constexpr int transfer_basedata = 1;  // old Header Array
constexpr int transfer_outhar = 2;    // new Header Array

class TransferStatementTest : public parser_fixture::ParserTest {
protected:
    void SetUp() override {
        parser_fixture::ParserTest::SetUp();
        parser_fixture::small_model();
        model_tables::alltr(10, "E-tr");
        model_tables::kyalwr(10, "E-wr");
        model_tables::kyalrd(10, "E-rd");
    }
};

// What one fhstr call left.
struct transfer_result {
    outcome out;
    bool eof = false;
    int tbn = -1;
};

// Parses statement k of the store (already begun or moved to).
transfer_result transfer_parse(statement& s) {
    transfer_result r;
    r.out = parser_fixture::run([&] { extra_statements::fhstr(r.eof, r.tbn, s.ctx); });
    return r;
}

// Stores the statements and parses them one after another; the result of
// the last one.
transfer_result transfer_all(statement& s, const std::vector<std::string>& statements) {
    parser_fixture::begin(s, statements);
    transfer_result r;
    for (int k = 1; k <= static_cast<int>(statements.size()); ++k) {
        if (k > 1) parser_fixture::next_statement(s, k);
        r = transfer_parse(s);
    }
    return r;
}

// Entry 1 of the write, read or transfer table, counted, as an earlier
// statement of the model left it.
void transfer_earlier_write(int file, const std::string& header) {
    auto& wr = model_tables::wr;
    wr.numwr = 1;
    wr.wrfln(1) = file;
    wr.wrhd(1) = header;
}
void transfer_earlier_read(int file, const std::string& header) {
    auto& rd = model_tables::rd;
    rd.numrd = 1;
    rd.rdfln(1) = file;
    rd.rdhd(1) = header;
}
void transfer_earlier_transfer(int from, int to, const std::string& header) {
    auto& tr = model_tables::tr;
    tr.numtr = 1;
    tr.trhd(1) = header;
    tr.trfln1(1) = from;
    tr.trfln2(1) = to;
    tr.trifheaderexists(1) = 'n';
}

TEST_F(TransferStatementTest, OneHeaderToNewFileIsRecorded) {
    statement s;
    const transfer_result r = transfer_all(s, {"xtransfer \"AB12\" FROM FILE BASEDATA TO FILE OUTHAR ;"});
    EXPECT_FALSE(r.out.stopped()) << r.out.text();
    EXPECT_EQ(r.tbn, 1);
    EXPECT_FALSE(r.eof);
    const auto& tr = model_tables::tr;
    ASSERT_EQ(tr.numtr, 1);
    EXPECT_EQ(tr.trhd(1), "AB12");
    EXPECT_EQ(tr.trfln1(1), transfer_basedata);
    EXPECT_EQ(tr.trfln2(1), transfer_outhar);
    EXPECT_EQ(tr.trifheaderexists(1), 'n');
    EXPECT_TRUE(extra_statements::fhsdec.zvok);
    EXPECT_EQ(extra_statements::fhsdec.nsyer + extra_statements::fhsdec.nsmer, 0);
}

TEST_F(TransferStatementTest, QualifierAndUpdatedFileInLowerCase) {
    statement s;
    const transfer_result r =
        transfer_all(s, {"xtransfer (ifheaderexists) \"ABC\" from file basedata to updated file ;"});
    EXPECT_EQ(r.tbn, 1) << r.out.text();
    const auto& tr = model_tables::tr;
    EXPECT_EQ(tr.trhd(1), "ABC ");
    EXPECT_EQ(tr.trfln1(1), transfer_basedata);
    EXPECT_EQ(tr.trfln2(1), -transfer_basedata);
    EXPECT_EQ(tr.trifheaderexists(1), 'y');
}

TEST_F(TransferStatementTest, UnreadAndUnwrittenHeaders) {
    statement s;
    transfer_result r = transfer_all(s, {"xtransfer unread from file BASEDATA to file OUTHAR ;",
                                         "xtransfer UNREAD from file BASEDATA to updated file ;"});
    EXPECT_EQ(r.tbn, 2) << r.out.text();
    const auto& tr = model_tables::tr;
    EXPECT_EQ(tr.trhd(1), " % r");
    EXPECT_EQ(tr.trhd(2), " % r");
    EXPECT_EQ(tr.trfln2(2), -transfer_basedata);
}

// Statements with a semantic error: the message, and nothing recorded.
TEST_F(TransferStatementTest, SemanticErrorsRecordNothing) {
    struct transfer_case {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::vector<transfer_case> cases = {
        {"xtransfer \"ABCDEF\" from file BASEDATA to file OUTHAR ;", {" Headers are limited to 4 characters."}},
        {"xtransfer unwritten from file BASEDATA to updated file ;",
         {" \"Transfer Unwritten from File xx to Updated File\" is not allowed.",
          "  Use \"Transfer Unread (etc)\" instead."}},
        {"xtransfer \"AB\" from file NOSUCH to file OUTHAR ;", {" Unknown logical file."}},
        {"xtransfer \"AB\" from file BASEDATA to file NOSUCH ;", {" Unknown logical file."}},
        {"xtransfer \"AB\" from file OUTTXT to file OUTHAR ;",
         {" Transfer statements only apply to Header Array files.",
          "  Logical file \"OUTTXT\" is not a Header Array file.", " Old file required here."}},
        {"xtransfer \"AB\" from file BASEDATA to file BASEDATA ;", {" New file required here."}},
        {"xtransfer \"AB\" from file BASEDATA to file INTXT ;",
         {" Transfer statements only apply to Header Array files.",
          "  Logical file \"INTXT\" is not a Header Array file.", " New file required here."}},
        {"xtransfer (IfHeaderExists) unread from file BASEDATA to file OUTHAR ;",
         {" Expecting header after qualifier (IFHEADEREXISTS)."}},
        // An empty pair of quotes names no header.
        {"xtransfer \"\" from file BASEDATA to file OUTHAR ;", {" Headers must contain an nonblank character."}},
    };
    for (const transfer_case& c : cases) {
        SetUp();
        statement s;
        const transfer_result r = transfer_all(s, {c.text});
        EXPECT_FALSE(r.out.stopped()) << c.text << "\n" << r.out.message();
        EXPECT_EQ(r.tbn, 0) << c.text;
        EXPECT_EQ(model_tables::tr.numtr, 0) << c.text;
        EXPECT_FALSE(extra_statements::fhsdec.zvok) << c.text;
        EXPECT_FALSE(extra_statements::fhpflags.semok) << c.text;
        EXPECT_GE(extra_statements::fhsdec.nsmer, 1) << c.text;
        EXPECT_EQ(extra_statements::fhsdec.nsyer, 0) << c.text;
        for (const std::string& line : c.lines) EXPECT_TRUE(r.out.has_line(line)) << c.text << "\n" << r.out.text();
        TearDown();
    }
}

TEST_F(TransferStatementTest, LongHeaderKeepsItsFirstFourCharacters) {
    statement s;
    transfer_all(s, {"xtransfer \"ABCDEF\" from file BASEDATA to file OUTHAR ;"});
    EXPECT_EQ(model_tables::tr.trhd(1), "ABCD");
}

// Statements with a syntax error: one report, the expectation line, the
// statement given up.
TEST_F(TransferStatementTest, SyntaxErrorsGiveUpTheStatement) {
    struct transfer_case {
        std::string text;
        std::string line;
        int semantic;  // semantic errors reported before the syntax error
    };
    const std::vector<transfer_case> cases = {
        {"xtransfer from file BASEDATA to file OUTHAR ;",
         " Expecting header or \"UNREAD\" or \"UNWRITTEN\" or \"(IFHEADEREXISTS)\".", 0},
        {"xtransfer (ifheaderexists) ( \"AB\" from file BASEDATA to file OUTHAR ;", " Expecting header.", 1},
        {"xtransfer (ifheader) \"AB\" from file BASEDATA to file OUTHAR ;", " Expecting 'IFHEADEREXISTS'.", 0},
        {"xtransfer ( \"AB\" ) \"AB\" from file BASEDATA to file OUTHAR ;",
         " Expecting qualifier \"IFHEADEREXISTS\".", 0},
        {"xtransfer (ifheaderexists \"AB\" from file BASEDATA to file OUTHAR ;", " Expecting ')'.", 0},
        {"xtransfer \"AB\" form file BASEDATA to file OUTHAR ;", " Expecting 'FROM'.", 0},
        {"xtransfer \"AB\" from files BASEDATA to file OUTHAR ;", " Expecting 'FILE'.", 0},
        {"xtransfer \"AB\" from file \"BASEDATA\" to file OUTHAR ;",
         " Expecting logical name of file original data is on.", 0},
        {"xtransfer \"AB\" from file BASEDATA into file OUTHAR ;", " Expecting 'TO'.", 0},
        {"xtransfer \"AB\" from file BASEDATA to file 3 ;",
         " Expecting logical name of file data is to be transferred to.", 0},
        {"xtransfer \"AB\" from file BASEDATA to updated files ;", " Expecting 'FILE'.", 0},
        {"xtransfer \"AB\" from file BASEDATA to file OUTHAR OUTTXT ;", " Expecting ';'.", 0},
    };
    for (const transfer_case& c : cases) {
        SetUp();
        statement s;
        const transfer_result r = transfer_all(s, {c.text});
        EXPECT_FALSE(r.out.stopped()) << c.text << "\n" << r.out.message();
        EXPECT_FALSE(r.eof) << c.text;
        EXPECT_EQ(r.tbn, 0) << c.text;
        EXPECT_EQ(model_tables::tr.numtr, 0) << c.text;
        EXPECT_EQ(extra_statements::fhsdec.nsyer, 1) << c.text;
        EXPECT_EQ(extra_statements::fhsdec.nsmer, c.semantic) << c.text;
        EXPECT_TRUE(r.out.has_line(c.line)) << c.text << "\n" << r.out.text();
        TearDown();
    }
}

// Two transfers of all unread or all unwritten headers between the same files:
// the second is refused with its lines, the first stays recorded.
TEST_F(TransferStatementTest, TransfersOfAllHeadersTwice) {
    struct transfer_case {
        std::string first;
        std::string second;
        std::vector<std::string> lines;
    };
    const std::vector<transfer_case> cases = {
        {"xtransfer unread from file BASEDATA to file OUTHAR ;", "xtransfer unread from file BASEDATA to file OUTHAR ;",
         {" A previous TRANSFER statement already does this."}},
        {"xtransfer unread from file BASEDATA to file OUTHAR ;",
         "xtransfer unwritten from file BASEDATA to file OUTHAR ;",
         {" This transfers all unwritten from file \"BASEDATA\" to file \"OUTHAR\".",
          " A previous TRANSFER statement transfers all unread", "  between the same files. ",
          " Together these will produce duplicate headers on the new file."}},
        {"xtransfer unwritten from file BASEDATA to file OUTHAR ;",
         "xtransfer unread from file BASEDATA to file OUTHAR ;",
         {" This transfers all unread from file \"BASEDATA\" to file \"OUTHAR\".",
          " A previous TRANSFER statement transfers all unwritten", "  between the same files. ",
          " Together these will produce duplicate headers on the new file."}},
        {"xtransfer unread from file BASEDATA to updated file ;", "xtransfer unread from file BASEDATA to updated file ;",
         {" A previous TRANSFER statement already does this."}},
    };
    for (const transfer_case& c : cases) {
        SetUp();
        statement s;
        const transfer_result r = transfer_all(s, {c.first, c.second});
        EXPECT_EQ(r.tbn, 0) << c.second;
        EXPECT_EQ(model_tables::tr.numtr, 1) << c.second;
        EXPECT_EQ(extra_statements::fhsdec.nsmer, 1) << c.second;
        for (const std::string& line : c.lines) EXPECT_TRUE(r.out.has_line(line)) << c.second << "\n" << r.out.text();
        TearDown();
    }
    // Unread to a new file and to the updated file do not clash.
    SetUp();
    statement s;
    EXPECT_EQ(transfer_all(s, {"xtransfer unread from file BASEDATA to file OUTHAR ;",
                               "xtransfer unread from file BASEDATA to updated file ;"})
                  .tbn,
              2);
}

TEST_F(TransferStatementTest, HeaderThatAWriteAndATransferWriteClashesWithBoth) {
    transfer_earlier_write(transfer_outhar, "AB12");
    statement s;
    const transfer_result r = transfer_all(s, {"xtransfer \"ab12\" from file BASEDATA to file OUTHAR ;"});
    EXPECT_EQ(r.tbn, 0);
    EXPECT_TRUE(r.out.has_line(" A previous WRITE statement writes to the")) << r.out.text();
    EXPECT_TRUE(r.out.has_line("  same header \"ab12\" on this file 'OUTHAR'."));
    EXPECT_FALSE(r.out.has_line(" A previous TRANSFER statement writes to the"));

    // With a counted transfer of the same header there as well, both lines appear.
    SetUp();
    transfer_earlier_write(transfer_outhar, "AB12");
    transfer_earlier_transfer(transfer_basedata, transfer_outhar, "AB12");
    statement s3;
    const transfer_result r3 = transfer_all(s3, {"xtransfer \"AB12\" from file BASEDATA to file OUTHAR ;"});
    EXPECT_EQ(r3.tbn, 0);
    EXPECT_TRUE(r3.out.has_line(" A previous WRITE statement writes to the")) << r3.out.text();
    EXPECT_TRUE(r3.out.has_line(" A previous TRANSFER statement writes to the"));
    EXPECT_EQ(extra_statements::fhsdec.nsmer, 2);
}

TEST_F(TransferStatementTest, HeaderThatAReadReadsClashesOnTheUpdatedFile) {
    transfer_earlier_read(transfer_basedata, "BAS1");
    statement s;
    const transfer_result r = transfer_all(s, {"xtransfer \"BAS1\" from file BASEDATA to updated file ;"});
    EXPECT_EQ(r.tbn, 0);
    EXPECT_TRUE(r.out.has_line(" A previous READ statement means is a write to the")) << r.out.text();
    EXPECT_TRUE(r.out.has_line("  same header \"BAS1\" on updated file 'BASEDATA'."));

    // To a new file the read does not matter.
    SetUp();
    transfer_earlier_read(transfer_basedata, "BAS1");
    statement s2;
    EXPECT_EQ(transfer_all(s2, {"xtransfer \"BAS1\" from file BASEDATA to file OUTHAR ;"}).tbn, 1);
}

TEST_F(TransferStatementTest, TwoTransfersOfOneHeaderToTheUpdatedFile) {
    statement s;
    const transfer_result r = transfer_all(s, {"xtransfer \"ABCD\" from file BASEDATA to updated file ;",
                                               "xtransfer \"abcd\" from file BASEDATA to updated file ;"});
    EXPECT_EQ(r.tbn, 0);
    EXPECT_TRUE(r.out.has_line(" A previous TRANSFER statement writes to the")) << r.out.text();
    EXPECT_TRUE(r.out.has_line("  same header \"abcd\" on updated file 'BASEDATA'."));
}

TEST_F(TransferStatementTest, InternalChecksOfTheHeaderCheck) {
    statement s;
    parser_fixture::begin(s, {"xtransfer ;"});
    bool notok = false;
    outcome out = parser_fixture::run([&] { extra_statements::fhswtr(0, "AB12", 'w', 1, notok, s.ctx); });
    EXPECT_EQ(out.exit_code(), 4);
    EXPECT_EQ(out.message(), "E-Unexpected WRFLNO/WRHEAD");
    out = parser_fixture::run([&] { extra_statements::fhswtr(1, "AB12", 'x', 1, notok, s.ctx); });
    EXPECT_EQ(out.exit_code(), 4);
    EXPECT_EQ(out.message(), "E-Unexpected WRFLTP");
}

}  // namespace
