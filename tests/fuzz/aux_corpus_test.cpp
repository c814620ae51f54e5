// The seed corpus of the auxiliary-file fuzz target, the harness on it, and
// the inputs that fuzzing found, kept as regression cases: every one ends
// the run as a user error naming the file, never as a crash or an internal
// program error.
//
// The seeds are the files that the project's own writer makes from the
// Brantel model's description and from the small fixture models. With
// BRANTEL_FUZZ_CORPUS set to a directory, the corpus is written into its
// subdirectory "aux" (for the fuzzer); otherwise into a temporary directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/fuzz/aux_reader_harness.h"
#include "tests/fuzz/corpus_fixture.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/model_tables/fixture_models.h"
#include "tests/support/brantel_aux_files.h"
#include "tools/aux_writer.h"
#include "tools/model_description.h"

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<std::uint8_t>;

using fuzz_support::read_bytes;

aux_fuzz::read_outcome quiet_run(const bytes& b) {
    return fuzz_support::quietly([&] { return aux_fuzz::run_case(b); });
}

struct seed {
    std::string name;
    tools::ModelDescription model;
};

std::vector<seed> seeds() {
    std::vector<seed> s;
    s.push_back({"brantel.aux", tools::load_model_description(std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc",
                                       tools::statement_texts::as_written)});
    // The small model has index names: their count from the statement file
    // must reach the index-name table before the table file fills it (the
    // driver once left it 0, and every such model stopped as a damaged file).
    s.push_back({"small.aux", tools::parse_model_description(fixture_models::small_model, "small")});
    s.push_back({"empty.aux", tools::parse_model_description(fixture_models::empty_model, "empty")});
    return s;
}

class AuxSeedCorpus : public fuzz_support::corpus_suite<AuxSeedCorpus> {
protected:
    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(make_directories("aux_corpus", "aux"));
        fs::create_directories(work / "run");
        fs::create_directories(work / "written");
        aux_fuzz::prepare((work / "run").string());
        for (const seed& s : seeds()) {
            const std::string stem = (work / "written" / s.name).string();
            test_support::write_brantel_axs(s.model, stem + ".axs");
            test_support::write_brantel_axt(s.model, stem + ".axt");
            aux_fuzz::reset_state();
            fuzz_support::write_bytes(corpus / s.name,
                                      aux_fuzz::join_case({read_bytes(stem + ".axs"), read_bytes(stem + ".axt")}));
        }
    }
    static void TearDownTestSuite() {
        aux_fuzz::reset_state();
        remove_directories();
    }

    static bytes seed_bytes(const std::string& name) { return read_bytes(corpus / name); }
};

// Every seed opens and fills every model table and the element store, twice
// in a row.
TEST_F(AuxSeedCorpus, EverySeedFillsTheTables) {
    for (const seed& s : seeds()) {
        SCOPED_TRACE(s.name);
        for (int again = 0; again < 2; ++again) {
            const aux_fuzz::read_outcome out = quiet_run(seed_bytes(s.name));
            EXPECT_FALSE(out.end) << out.end->message;
            EXPECT_TRUE(out.opened);
            EXPECT_TRUE(out.filled);
            EXPECT_TRUE(out.elements);
        }
    }
}

TEST_F(AuxSeedCorpus, InputIsCutAtTheStatementFileLength) {
    const aux_fuzz::aux_pair p = aux_fuzz::split_case(bytes{2, 0, 0, 0, 7, 8, 9});
    EXPECT_EQ(p.axs, (bytes{7, 8}));
    EXPECT_EQ(p.axt, (bytes{9}));
    const aux_fuzz::aux_pair q = aux_fuzz::split_case(bytes{200, 0, 0, 0, 7, 8, 9});
    EXPECT_EQ(q.axs, (bytes{7, 8, 9}));
    EXPECT_TRUE(q.axt.empty());
    EXPECT_EQ(aux_fuzz::split_case(bytes{1, 2}).axs, (bytes{1, 2}));
}

// A stopped case leaves nothing for the next: a damaged file, then the good
// seed fills its tables again.
TEST_F(AuxSeedCorpus, AStoppedCaseLeavesNothingForTheNext) {
    const bytes good = seed_bytes("small.aux");
    const aux_fuzz::aux_pair pair = aux_fuzz::split_case(good);
    std::vector<bytes> bad;
    bad.push_back(aux_fuzz::join_case({{}, pair.axt}));                       // no statement file
    bad.push_back(aux_fuzz::join_case({pair.axs, {}}));                       // no table file
    bad.push_back(aux_fuzz::join_case({pair.axs, bytes(pair.axt.begin(), pair.axt.begin() + 200)}));
    bad.push_back(aux_fuzz::join_case({bytes(pair.axs.begin(), pair.axs.begin() + 60), pair.axt}));
    for (std::size_t k = 0; k < bad.size(); ++k) {
        const aux_fuzz::read_outcome stopped = quiet_run(bad[k]);
        ASSERT_TRUE(stopped.end) << k;
        EXPECT_EQ(stopped.end->exit_code, 1) << k << ": " << stopped.end->message;
        const aux_fuzz::read_outcome again = quiet_run(good);
        EXPECT_FALSE(again.end) << k << ": " << again.end->message;
        EXPECT_TRUE(again.filled);
    }
}

// The statement file of a seed with the 4-byte integer at offset `at` of the
// payload of the record after the tag record `tag` set to value.
bytes with_count(const bytes& axs, const std::string& tag, std::size_t at, std::int32_t value) {
    bytes b = axs;
    bool next_is_it = false;
    for (std::size_t pos = 0; pos + 8 <= b.size();) {
        std::int32_t len = 0;
        std::memcpy(&len, b.data() + pos, 4);
        if (next_is_it) {
            std::memcpy(b.data() + pos + 4 + at, &value, 4);
            return b;
        }
        next_is_it = len == 4 && std::string(reinterpret_cast<const char*>(b.data() + pos + 4), 4) == tag;
        pos += 8 + static_cast<std::size_t>(len);
    }
    ADD_FAILURE() << "no record " << tag;
    return b;
}

// Inputs that fuzzing found, each with the outcome the run must have: a user
// error naming the damaged file, never an internal program error.
TEST_F(AuxSeedCorpus, FindingsEndAsUserErrors) {
    const aux_fuzz::aux_pair pair = aux_fuzz::split_case(seed_bytes("small.aux"));
    // One more entry than the table file has bytes.
    const std::string just_past = "its count numcvc is " + std::to_string(pair.axt.size() + 1) + ",";
    struct finding {
        const char* name;
        bytes axs;
        const char* message;
        const char* said;  // what the run tells the user
    };
    const finding findings[] = {
        // A negative count of backsolved variables once reached the table
        // reader, which took it for a table allocated too small (an internal
        // error).
        {"negative_numbvc", with_count(pair.axs, "BENF", 4 + 8, -1), "E-Damaged Auxiliary Statement file",
         "is damaged: its count numbvc is -1."},
        // Flags of the statement file were taken for the program's own
        // fault (internal errors).
        {"ucshm_true", with_count(pair.axs, "BPNF", 4 + 12 * 4, 1), "E-Damaged Auxiliary Statement file",
         "(E-Expect UCSHM false)"},
        {"pcshm_false_with_equations", with_count(pair.axs, "BPNF", 4 + 13 * 4, 0),
         "E-Damaged Auxiliary Statement file", "but it has pcshm false"},
        // Huge counts once sized tables of gigabytes before anything
        // checked them: every count is now bounded by the table file's size.
        {"huge_numbvc", with_count(pair.axs, "BENF", 4 + 8, 2147483647), "E-Damaged Auxiliary Statement file",
         "its count numbvc is 2147483647,"},
        {"huge_mxjwstr", with_count(pair.axs, "GSEN", 4 + 8 * 4, 2147483647), "E-Damaged Auxiliary Statement file",
         "its count mxjwstr is 2147483647,"},
        {"numcvc_past_the_table_file",
         with_count(pair.axs, "BENF", 4, static_cast<std::int32_t>(pair.axt.size()) + 1),
         "E-Damaged Auxiliary Statement file", just_past.c_str()},
    };
    for (const finding& f : findings) {
        SCOPED_TRACE(f.name);
        testing::internal::CaptureStdout();
        const aux_fuzz::read_outcome out = aux_fuzz::run_case(aux_fuzz::join_case({f.axs, pair.axt}));
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find(f.said), std::string::npos) << said;
        EXPECT_NE(said.find("brantel_old.axs"), std::string::npos) << said;
        EXPECT_FALSE(fuzz_support::is_finding(out.end));
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, 1);
        EXPECT_EQ(out.end->message, f.message);
    }
}

// Counts that the driver reads from the table file itself are bounded by its
// size before they size a table: huge ones once asked for gigabytes, and a
// negative mapping count was kept as the table's count.
TEST_F(AuxSeedCorpus, TableFileCountsAreBoundedBeforeTheyAreUsed) {
    const aux_fuzz::aux_pair pair = aux_fuzz::split_case(seed_bytes("small.aux"));
    std::vector<std::int32_t> pgcn(13, 0);
    pgcn[10] = 2147483647;  // the number of updates
    const struct {
        const char* header;
        fixture_models::header_change change;
        const char* said;
    } cases[] = {
        {"TPCR", fixture_models::ints({2147483647}), "holds the count 2147483647, more than the"},
        {"PGCN", fixture_models::ints(pgcn), "holds the count 2147483647, more than the"},
        {"NOMF", fixture_models::ints({2147483647}), "holds the count 2147483647, more than the"},
        {"NOMF", fixture_models::ints({-1}), "holds the count -1."},
    };
    const fs::path seed_axt = work / "written" / "counts.axt";
    const fs::path changed_axt = work / "written" / "counts_changed.axt";
    fuzz_support::write_bytes(seed_axt, pair.axt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        fixture_models::rewrite_axt(seed_axt, changed_axt, {{c.header, c.change}});
        aux_fuzz::reset_state();
        testing::internal::CaptureStdout();
        const aux_fuzz::read_outcome out = aux_fuzz::run_case(aux_fuzz::join_case({pair.axs, read_bytes(changed_axt)}));
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find(std::string("Header '") + c.header + "' of the Auxiliary Table file"), std::string::npos)
            << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find("brantel_old.axt"), std::string::npos) << said;
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, 1);
        EXPECT_EQ(out.end->message, "E-Damaged Auxiliary Table file");
    }
}

}  // namespace
