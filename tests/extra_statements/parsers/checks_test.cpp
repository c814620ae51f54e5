// The checker of a Command file's extra statements on the small hand-filled
// model: what it opens, records and leaves; the refusal of a model that does
// not allow them; the statement-list entries of file and post-simulation
// statements; the EXS records of transfers; the refusal of a transfer to an
// updated version that nothing writes; errors of several statements reported
// before the one stop; and EXS files of names no other file has.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "extra_statements/parsers/checks.h"
#include "extra_statements/parsers/exs_file.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "input/command_file.h"
#include "model_tables/axt_reader.h"
#include "model_tables/file_tables.h"
#include "model_tables/set_expression_store.h"
#include "model_tables/statement_table.h"
#include "tests/extra_statements/parsers/file_subset_fixture.h"
#include "tests/extra_statements/parsers/parser_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ChecksTest : public file_subset_fixture::statement_fixture {
protected:
    void SetUp() override {
        file_subset_fixture::statement_fixture::SetUp();
        extra_statements::reset_checks();
        model_tables::alltr(10, "E-tr");
        model_tables::kyalwr(10, "E-wr");
        model_tables::kyalrd(10, "E-rd");
        model_tables::kyalds(10, "E-ds");
        model_tables::allrig(40, "E-rig");
        fs::create_directories(scratch);
        files::scratch_directory.progscratchdir = scratch.string();
    }
    void TearDown() override {
        base::reset_kybas1();
        files::reset_units();
        extra_statements::reset_checks();
        files::scratch_directory.progscratchdir.clear();
        file_subset_fixture::statement_fixture::TearDown();
    }
    // Reads the Command file's text through the reader, then checks its
    // extra statements.
    parser_fixture::outcome check(const std::string& cmf, bool allexs = true) {
        parser_fixture::outcome read;
        EXPECT_TRUE(parser_fixture::read_command_file(cmf, &read)) << read.text();
        return parser_fixture::run([&] {
            extra_statements::kypeac(exsun, exsop, exsuse, allexs, input::zvcm, true, 0, errmes);
        });
    }
    // The records of the EXS file from its start.
    std::vector<std::pair<std::string, std::int32_t>> records() {
        std::vector<std::pair<std::string, std::int32_t>> out;
        EXPECT_EQ(files::rewind_unit(exsun), files::io_ok);
        for (int k = 0; k < 20; ++k) {
            std::string actp;
            std::int32_t igno = 0;
            extra_statements::read_exs_record(exsun, actp, igno, errmes);
            out.emplace_back(actp, igno);
            if (actp == "dn") break;
        }
        return out;
    }
    // The EXS file, read from its start, holds no record.
    bool exs_is_empty() {
        EXPECT_EQ(files::rewind_unit(exsun), files::io_ok);
        std::vector<std::byte> record;
        return files::read_record(exsun, record) == files::io_end;
    }
    std::vector<std::string> scratch_files() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(scratch)) names.push_back(e.path().filename().string());
        return names;
    }

    test_support::temp_dir dir{"checks"};
    fs::path scratch = dir.path() / "run-xxzvxxx";
    int exsun = 0;
    bool exsop = false, exsuse = false;
    std::string errmes = std::string(70, ' ');
};

// Without extra statements the EXS file is opened but nothing is written to
// it, not even the end record; the INF file is gone again.
TEST_F(ChecksTest, NoExtraStatementsWriteNoRecord) {
    const int numig = model_tables::ig.numig;
    const parser_fixture::outcome out = check("NEQ = yes ;\n");
    ASSERT_FALSE(out.stopped()) << out.text();
    EXPECT_TRUE(out.mentions("[Starting to check \"extra\" statements on the Command file.]")) << out.text();
    EXPECT_TRUE(out.mentions("[Finished checking \"extra\" statements on the Command file.]")) << out.text();
    EXPECT_TRUE(exsop);
    EXPECT_FALSE(exsuse);
    EXPECT_EQ(model_tables::ig.numig, numig);
    EXPECT_TRUE(exs_is_empty());
    // The EXS file has no name: the scratch directory holds nothing.
    EXPECT_EQ(scratch_files(), std::vector<std::string>{});
}

// A model whose auxiliary files do not allow extra statements stops at the
// first one, as a user error.
TEST_F(ChecksTest, AModelThatForbidsThemStopsAtTheFirst) {
    const parser_fixture::outcome out = check("NEQ = yes ;\nxfile (new) OUT2 \"o2.har\" ;\n", false);
    ASSERT_TRUE(out.stopped());
    EXPECT_EQ(out.exit_code(), 1);
    EXPECT_EQ(out.message(), "E-Extra statements not allowed");
    EXPECT_TRUE(out.mentions("Cannot have \"extra\" statements here.")) << out.text();
    EXPECT_TRUE(out.mentions("(These can only be allowed if you rerun Myrax")) << out.text();
}

// File and post-simulation statements get entries of the statement list,
// marked as the section they stand in, and no EXS record; the files they add
// are the Command file's and not updated.
TEST_F(ChecksTest, FileAndPostsimStatementsJoinTheStatementList) {
    const int numig = model_tables::ig.numig;
    const int numfl = model_tables::fl.numfl;
    const parser_fixture::outcome out = check(
        "xfile (new) OUT2 \"o2.har\" ;\nxpostsim (begin) ;\nxfile (new) OUT3 \"o3.har\" ;\nxpostsim (end) ;\n");
    ASSERT_FALSE(out.stopped()) << out.text();
    const auto& ig = model_tables::ig;
    ASSERT_EQ(ig.numig, numig + 4);
    struct entry {
        const char* igtp;
        char igpostsim;
    };
    const std::vector<entry> expected = {{"fl", 'n'}, {"ps", 'n'}, {"fl", 'y'}, {"ps", 'y'}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(base::trim_right(ig.igtp(numig + 1 + k)), expected[static_cast<std::size_t>(k)].igtp);
        EXPECT_EQ(ig.igpostsim(numig + 1 + k), expected[static_cast<std::size_t>(k)].igpostsim);
        EXPECT_EQ(ig.ncsrig(numig + 1 + k), 0);
    }
    const auto& fl = model_tables::fl;
    ASSERT_EQ(fl.numfl, numfl + 2);
    for (int f = numfl + 1; f <= fl.numfl; ++f) {
        EXPECT_TRUE(fl.flsm(f)) << f;
        EXPECT_EQ(fl.fludst(f), 'n') << f;
    }
    EXPECT_FALSE(exsuse);
    EXPECT_TRUE(exs_is_empty());
}

// A transfer to the updated version of a file that the run updates is
// recorded, with the end record after it; the same to a file nothing updates
// is refused, and the run stops once every statement is checked.
TEST_F(ChecksTest, TransfersToUpdatedVersions) {
    const int numig = model_tables::ig.numig;
    const parser_fixture::outcome ok = check("xtransfer \"BAS2\" from file BASEDATA to updated file ;\n");
    ASSERT_FALSE(ok.stopped()) << ok.text();
    EXPECT_TRUE(exsuse);
    const auto& ig = model_tables::ig;
    EXPECT_EQ(base::trim_right(ig.igtp(numig + 1)), "tr");
    EXPECT_EQ(ig.igtbn(numig + 1), model_tables::tr.numtr);
    const std::vector<std::pair<std::string, std::int32_t>> expected = {{"tr", numig + 1}, {"dn", 0}};
    EXPECT_EQ(records(), expected);

    // PARAMS: an old Header Array file of which no updated version is written.
    files::reset_units();
    extra_statements::reset_checks();
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    parser_fixture::add_file("PARAMS", "old", 'h', 'n');
    exsuse = false;
    const parser_fixture::outcome refused = check("xtransfer \"PAR1\" from file PARAMS to updated file ;\n");
    ASSERT_TRUE(refused.stopped());
    EXPECT_EQ(refused.exit_code(), 1);
    EXPECT_EQ(refused.message(), "E-Errors found in \"extra\" statements on Command file");
    EXPECT_TRUE(refused.mentions("%% Semantic problem. Nothing on file 'PARAMS' is being")) << refused.text();
    EXPECT_TRUE(refused.mentions("Hence transferring to updated version is not allowed.")) << refused.text();
    EXPECT_FALSE(exsuse);
}

// Errors in two statements: both are reported, each with its statement's
// number, and then the run stops with the checker's message.
TEST_F(ChecksTest, ErrorsOfEveryStatementComeBeforeTheStop) {
    const parser_fixture::outcome out =
        check("xpostsim (middle) ;\nxtransfer \"BAS2\" from file NOSUCH to updated file ;\n");
    ASSERT_TRUE(out.stopped());
    EXPECT_EQ(out.exit_code(), 1);
    EXPECT_EQ(out.message(), "E-Errors found in \"extra\" statements on Command file");
    EXPECT_TRUE(out.mentions(" error in Command file statement number 1 near")) << out.text();
    EXPECT_TRUE(out.mentions(" error in Command file statement number 2 near")) << out.text();
    EXPECT_TRUE(out.mentions("%% Stopping because errors have been found in")) << out.text();
    EXPECT_EQ(extra_statements::fhsdec.nsyer + extra_statements::fhsdec.nsmer, 2);
}

// The EXS and INF files take no name at all: a file already in the scratch
// directory under the name they once had stays as it was, and two checks in
// one directory get two files of their own.
TEST_F(ChecksTest, ExsFilesNeverReplaceAFile) {
    fs::create_directories(scratch);
    const std::string theirs = (scratch / "exs1.exs").string();
    std::ofstream(theirs) << "not the run's\n";
    int exsun1 = 0, infun1 = 0, exsun2 = 0, infun2 = 0;
    bool exsop1 = false, infop1 = false, exsop2 = false, infop2 = false;
    const parser_fixture::outcome out = parser_fixture::run([&] {
        files::zvunit("new", infun1, errmes);
        extra_statements::kypebg(exsun1, exsop1, infun1, infop1, errmes);
        files::zvunit("new", infun2, errmes);
        extra_statements::kypebg(exsun2, exsop2, infun2, infop2, errmes);
    });
    ASSERT_FALSE(out.stopped()) << out.text();
    EXPECT_TRUE(exsop1 && infop1 && exsop2 && infop2);
    // Each run's own file: what one writes the other does not read.
    const std::vector<std::byte> first(4, std::byte{1});
    ASSERT_EQ(files::write_record(exsun1, first), files::io_ok);
    ASSERT_EQ(files::rewind_unit(exsun2), files::io_ok);
    std::vector<std::byte> record;
    EXPECT_EQ(files::read_record(exsun2, record), files::io_end);
    // Neither has a name: the user's file is all the directory holds.
    EXPECT_EQ(scratch_files(), std::vector<std::string>{"exs1.exs"});
    std::ifstream in(theirs);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "not the run's");
}

// The model's index names (the run's one index table, which the loop lookups
// and the arithmetic report read later) are the same after the checks as
// before, although the parsers start from an empty table of their own.
TEST_F(ChecksTest, TheModelsIndexNamesSurviveTheChecks) {
    auto& ix = model_tables::jwinc5_index;
    if (ix.innam.values().empty()) ix.innam.allocate(10, std::string(12, ' '));
    ix.numin = 2;
    ix.innam(1) = base::pad_to("i1", 12);
    ix.innam(2) = base::pad_to("j2", 12);
    const parser_fixture::outcome out = check("xdisplay (all, c, COM) PRICE(c) ;\n");
    ASSERT_FALSE(out.stopped()) << out.text();
    EXPECT_TRUE(exsuse);
    EXPECT_EQ(ix.numin, 2);
    EXPECT_EQ(base::trim_right(ix.innam(1)), "i1");
    EXPECT_EQ(base::trim_right(ix.innam(2)), "j2");
    ix.numin = 0;
    ix.innam.release();
}

// Without a scratch directory the files go to the directory for temporary
// files: no directory is made for them, so none is left behind.
TEST_F(ChecksTest, WithoutAScratchDirectoryTheFilesAreTemporaryOnes) {
    const fs::path temp = dir.path() / "tmp";
    fs::create_directories(temp);
    const test_support::scoped_env env("TEMP", temp.string());
    const fs::path missing = dir.path() / "other-xxzvxxx";
    files::scratch_directory.progscratchdir = missing.string();
    const parser_fixture::outcome out = check("NEQ = yes ;\n");
    ASSERT_FALSE(out.stopped()) << out.text();
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(exsop);
    EXPECT_TRUE(exs_is_empty());
    EXPECT_TRUE(fs::is_empty(temp));
}

}  // namespace

namespace {

// A set ranked by a coefficient's values lists that coefficient among those
// its statement depends on (as a size coefficient is listed), so that the
// statement choice of each pass works the coefficient out before the set.
// The store of set expressions, with the model's sets having none.
void allocate_set_expressions() {
    std::string message;
    model_tables::kyantermssetexp(parser_fixture::cap_sets, message);
    model_tables::kyanumsetsingleton(parser_fixture::cap_sets, message);
    model_tables::kyasetexparray(1, message);
    model_tables::kyasetsingletonarray(1, message);
}

TEST_F(ChecksTest, ASetRankedByACoefficientDependsOnIt) {
    allocate_set_expressions();
    const int numig = model_tables::ig.numig;
    const parser_fixture::outcome out = check("xset RANKCOM = COM ranked up by PRICE ;\n");
    ASSERT_FALSE(out.stopped()) << out.text();
    const auto& ig = model_tables::ig;
    ASSERT_GE(ig.numig, numig + 1);
    const int g = numig + 1;
    EXPECT_EQ(base::trim_right(ig.igtp(g)), "st");
    ASSERT_EQ(ig.ncsrig(g), 1);
    EXPECT_EQ(ig.csrig(ig.tcsrig), 3);  // PRICE, the fixture's coefficient 3
}

}  // namespace

namespace {

// A statement inside a post-simulation section is a post-simulation one: a
// set there may be ranked by a variable's results, which outside such a
// section is refused.
TEST_F(ChecksTest, StatementsOfAPostsimSectionArePostsimOnes) {
    allocate_set_expressions();
    const int numst = model_tables::st.numst;
    const parser_fixture::outcome inside =
        check("xpostsim (begin) ;\nxset RANKCOM = COM ranked down by p_com ;\nxpostsim (end) ;\n");
    ASSERT_FALSE(inside.stopped()) << inside.text();
    ASSERT_EQ(model_tables::st.numst, numst + 1);
    EXPECT_EQ(model_tables::st.stpostsim(numst + 1), 'y');
}

TEST_F(ChecksTest, OutsideAPostsimSectionAVariableRanksNoSet) {
    allocate_set_expressions();
    const parser_fixture::outcome outside = check("xset RANKCOM = COM ranked down by p_com ;\n");
    ASSERT_TRUE(outside.stopped());
    EXPECT_TRUE(outside.has_line(" This variable \"p_com\" is only allowed in Postsim statements.")) << outside.text();
}

}  // namespace
