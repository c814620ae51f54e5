// The seed corpus of the token compiler's fuzz target, and the harness that
// the target runs: the seeds compile and their searches find what they name,
// damaged cells end cleanly through the run's end (what the report turns into
// the damaged-file message), and no input leaves state behind for the next.
//
// With BRANTEL_FUZZ_CORPUS set to a directory, the corpus is written into its
// subdirectory "token_compiler" (for the fuzzer); otherwise into a temporary
// directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fuzz/corpus_fixture.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/token_compiler_harness.h"
#include "tests/support/sanitizer_build.h"

namespace {

using bytes = std::vector<std::uint8_t>;
using fuzz_support::read_bytes;

token_compiler_fuzz::compile_outcome quiet_compile(const bytes& b) {
    return fuzz_support::quietly([&] { return token_compiler_fuzz::compile_bytes(b); });
}

// A compile either ends its statement or ends the run through error_stop,
// never as a success.
void expect_clean_end(const token_compiler_fuzz::compile_outcome& out) {
    if (out.end) {
        EXPECT_NE(out.end->exit_code, 0) << out.end->message;
    } else {
        EXPECT_TRUE(out.compiled);
    }
}

class TokenCompilerSeedCorpus : public fuzz_support::corpus_suite<TokenCompilerSeedCorpus> {
protected:
    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(make_directories("token_compiler_corpus", "token_compiler"));
        fuzz_support::use_work_directory(work.string());
        token_compiler_fuzz::reset_state();
        seeds = token_compiler_fuzz::write_seed_corpus(corpus.string());
    }
    static void TearDownTestSuite() {
        token_compiler_fuzz::reset_state();
        remove_directories();
    }

    static inline std::vector<token_compiler_fuzz::seed_file> seeds;
};

TEST_F(TokenCompilerSeedCorpus, EverySeedCompilesAndFindsWhatItNames) {
    ASSERT_EQ(seeds.size(), 8u);
    for (const token_compiler_fuzz::seed_file& s : seeds) {
        SCOPED_TRACE(s.name);
        const token_compiler_fuzz::compile_outcome out = quiet_compile(read_bytes(corpus / s.name));
        EXPECT_FALSE(out.end) << out.end->message;
        EXPECT_TRUE(out.compiled);
        EXPECT_EQ(out.found, s.found);
    }
}

TEST_F(TokenCompilerSeedCorpus, AStoppedCompileLeavesNothingForTheNext) {
    const bytes good = read_bytes(corpus / "division.cells");
    // The same cells without the quantifier's end and the statement's end,
    // and without the cell of b(i)'s index.
    const bytes cut(good.begin(), good.end() - 12);
    const token_compiler_fuzz::compile_outcome stopped = quiet_compile(cut);
    ASSERT_TRUE(stopped.end);
    EXPECT_NE(stopped.end->exit_code, 0);
    for (int k = 0; k < 2; ++k) {
        const token_compiler_fuzz::compile_outcome again = quiet_compile(good);
        EXPECT_FALSE(again.end);
        EXPECT_TRUE(again.found);
    }
}

// Every seed cut short after each of its bytes, and with some of its bytes
// replaced by characters that matter to the cell format or to no cell at
// all: the compile ends, cleanly, every time. A sanitizer build, many times
// slower, tries every fourth of them.
TEST_F(TokenCompilerSeedCorpus, DamagedSeedsEndCleanly) {
    const std::vector<std::uint8_t> replacements = {0, ' ', '*', '-', '9', 'O', 'X', 'C', 'I', 'o', 'f', 0xff};
    const std::size_t stride = test_support::sanitizer_build ? 4 : 1;
    for (const token_compiler_fuzz::seed_file& s : seeds) {
        SCOPED_TRACE(s.name);
        const bytes good = read_bytes(corpus / s.name);
        for (std::size_t cut = 0; cut < good.size(); cut += stride) {
            expect_clean_end(quiet_compile(bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))));
        }
        for (std::size_t at = 0; at < good.size(); at += stride) {
            bytes b = good;
            b[at] = replacements[at % replacements.size()];
            expect_clean_end(quiet_compile(b));
        }
    }
}

}  // namespace
