// The seed corpus of the text data reader's fuzz target, and the harness that
// the target runs: valid files read whole in the pass of their type, damaged
// files end cleanly, and no input leaves state behind for the next one.
//
// With BRANTEL_FUZZ_CORPUS set to a directory, the corpus is written into its
// subdirectory "text" (for the fuzzer); otherwise into a temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/brantel_seeds.h"
#include "tests/fuzz/corpus_fixture.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/text_reader_harness.h"
#include "tests/support/sanitizer_build.h"

namespace {

using bytes = std::vector<std::uint8_t>;
using fuzz_support::read_bytes;

text_fuzz::read_outcome quiet_read(const bytes& b) {
    return fuzz_support::quietly([&] { return text_fuzz::read_text_bytes(b); });
}

void expect_no_finding(const text_fuzz::read_outcome& out) {
    for (const auto& end : out.end) {
        EXPECT_FALSE(fuzz_support::is_finding(end)) << end->exit_code << " " << end->message;
    }
}

class TextSeedCorpus : public fuzz_support::corpus_suite<TextSeedCorpus> {
protected:
    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(make_directories("text_corpus", "text"));
        text_fuzz::prepare(work.string());
        seeds = text_fuzz::write_seed_corpus(corpus.string());
        seeds.push_back(write_real_sized_seed());
    }
    static void TearDownTestSuite() {
        text_fuzz::reset_state();
        remove_directories();
    }

    // A text data file of the size a user's has: the base data of the model's
    // synthetic data set as text (the file the build writes beside the
    // examples, about 40 KB of reals), so that the fuzzer also mutates inputs
    // far longer than the small seeds. Every array is read in the passes of
    // reals.
    static text_fuzz::seed_file write_real_sized_seed() {
        model::brantel::SyntheticOptions options;
        options.text_files = {"BASEDATA"};
        const int arrays = static_cast<int>(
            fuzz_support::copy_synthetic_file(options, work / "synthetic", "basedata.txt", corpus).size());
        text_fuzz::reset_state();
        return {"basedata.txt", {arrays, arrays, 0, 0}};
    }

    static inline std::vector<text_fuzz::seed_file> seeds;
};

// Each seed is read whole by the passes of its type; the others stop at its
// first line with the type check's user error.
TEST_F(TextSeedCorpus, EverySeedIsReadWhole) {
    ASSERT_EQ(seeds.size(), 6u);
    // The real-sized seed is one the fuzzer's length reaches (.ci/run gives
    // it the longest seed's length).
    EXPECT_GT(std::filesystem::file_size(corpus / "basedata.txt"), 16384u);
    EXPECT_EQ(seeds.back().arrays[text_fuzz::single_pass], 25);
    for (const text_fuzz::seed_file& s : seeds) {
        SCOPED_TRACE(s.name);
        const text_fuzz::read_outcome out = quiet_read(read_bytes(corpus / s.name));
        for (int k = 0; k < text_fuzz::passes; ++k) {
            SCOPED_TRACE(k);
            const std::size_t p = static_cast<std::size_t>(k);
            EXPECT_EQ(out.arrays_read[p], s.arrays[p]);
            if (s.arrays[p] > 0) {
                EXPECT_FALSE(out.end[p]) << out.end[p]->message;
            } else {
                ASSERT_TRUE(out.end[p]);
                EXPECT_EQ(out.end[p]->exit_code, 1);
            }
        }
    }
}

TEST_F(TextSeedCorpus, AStoppedReadLeavesNothingForTheNext) {
    const bytes good = read_bytes(corpus / "reals.txt");
    const std::string bad_text = "2 3 real;\n1 2 x\n";
    const text_fuzz::read_outcome stopped = quiet_read(bytes(bad_text.begin(), bad_text.end()));
    ASSERT_TRUE(stopped.end[text_fuzz::single_pass]);
    EXPECT_EQ(stopped.end[text_fuzz::single_pass]->exit_code, 1);
    for (int k = 0; k < 2; ++k) {
        const text_fuzz::read_outcome again = quiet_read(good);
        EXPECT_FALSE(again.end[text_fuzz::single_pass]);
        EXPECT_EQ(again.arrays_read[text_fuzz::single_pass], 6);
    }
}

// Every seed cut short after each of its bytes, and with some of its bytes
// replaced by characters that matter to the format or to no text at all:
// the read ends, cleanly, every time. A sanitizer build, many times slower,
// tries every fourth of them; a real-sized seed is cut and damaged at about
// 300 places spread over it (the fuzzer tries it further).
TEST_F(TextSeedCorpus, DamagedSeedsEndCleanly) {
    const std::vector<std::uint8_t> replacements = {0, '\t', '\n', '!', '"', ';', ',', '*', '9', 0xff};
    for (const text_fuzz::seed_file& s : seeds) {
        SCOPED_TRACE(s.name);
        const bytes good = read_bytes(corpus / s.name);
        const std::size_t stride = std::max<std::size_t>(test_support::sanitizer_build ? 4 : 1, good.size() / 300);
        for (std::size_t cut = 0; cut < good.size(); cut += stride) {
            expect_no_finding(quiet_read(bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))));
        }
        for (std::size_t at = 0; at < good.size(); at += 3 * stride) {
            bytes b = good;
            b[at] = replacements[at % replacements.size()];
            expect_no_finding(quiet_read(b));
        }
    }
}

}  // namespace
