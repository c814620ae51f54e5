// The seed corpus of the Header Array reader's fuzz target, and the harness
// that the target runs: valid files read whole, damaged files end the run
// cleanly, and no input leaves state behind for the next one.
//
// With BRANTEL_FUZZ_CORPUS set to a directory, the corpus is written into its
// subdirectory "har" (for the fuzzer); otherwise into a temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/brantel_seeds.h"
#include "tests/fuzz/corpus_fixture.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/har_reader_harness.h"
#include "tests/fuzz/har_seed_corpus.h"

namespace {

namespace fs = std::filesystem;

using bytes = std::vector<std::uint8_t>;
using fuzz_support::read_bytes;

har_fuzz::read_outcome quiet_read(const bytes& b) {
    return fuzz_support::quietly([&] { return har_fuzz::read_har_bytes(b); });
}

class HarSeedCorpus : public fuzz_support::corpus_suite<HarSeedCorpus> {
protected:
    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(make_directories("har_corpus", "har"));
        har_fuzz::prepare(work.string());
        seeds = har_fuzz::write_seed_corpus(corpus.string());
        seeds.push_back(write_real_sized_seed());
        // Inputs that fuzzing found start the fuzzer's corpus as well.
        fuzz_support::write_bytes(corpus / "unconvertible_other_layout.har", fuzz_support::unconvertible_other_layout);
    }
    static void TearDownTestSuite() {
        har_fuzz::reset_state();
        remove_directories();
    }

    // A data file of the size a user's has: the base data of the model's
    // synthetic data set on 2,000 grid cells and 20 markets (about 160 KB,
    // its largest headers 16,000 bytes of reals), so that the fuzzer also
    // mutates headers far longer than those of the small seeds.
    static har_fuzz::seed_file write_real_sized_seed() {
        model::brantel::SyntheticOptions options;
        options.cells = 2'000;
        options.markets = 20;
        const int headers = static_cast<int>(
            fuzz_support::copy_synthetic_file(options, work / "synthetic", "basedata.har", corpus).size());
        har_fuzz::reset_state();
        return {"basedata.har", headers};
    }

    static inline std::vector<har_fuzz::seed_file> seeds;
};

TEST_F(HarSeedCorpus, EverySeedIsReadWhole) {
    ASSERT_EQ(seeds.size(), 6u);
    // The real-sized seed is one the fuzzer's length reaches (.ci/run gives
    // each target the longest seed's length).
    EXPECT_GT(fs::file_size(corpus / "basedata.har"), 100'000u);
    EXPECT_EQ(seeds.back().headers, 25);
    for (const har_fuzz::seed_file& s : seeds) {
        SCOPED_TRACE(s.name);
        const har_fuzz::read_outcome out = quiet_read(read_bytes(corpus / s.name));
        EXPECT_FALSE(out.end) << out.end->message;
        EXPECT_TRUE(out.opened);
        EXPECT_EQ(out.headers_read, s.headers);
    }
}

TEST_F(HarSeedCorpus, AStoppedReadLeavesNothingForTheNext) {
    const bytes good = read_bytes(corpus / "v1_sparse.har");
    // A header-name record of the wrong length: not a Header Array file.
    bytes bad = good;
    bad[0] = 5;
    const har_fuzz::read_outcome stopped = quiet_read(bad);
    ASSERT_TRUE(stopped.end);
    EXPECT_EQ(stopped.end->exit_code, 1);
    EXPECT_NE(stopped.end->message.find("Not a header array file"), std::string::npos) << stopped.end->message;
    for (int k = 0; k < 3; ++k) {
        const har_fuzz::read_outcome again = quiet_read(good);
        EXPECT_FALSE(again.end) << again.end->message;
        EXPECT_EQ(again.headers_read, 4);
    }
    // No converted copy or other file is left behind.
    std::size_t left = 0;
    for (const auto& e : fs::directory_iterator(work)) left += e.path().filename() != "input.har" && e.path() != corpus;
    EXPECT_EQ(left, 0u);
}

// Inputs that fuzzing found, each with the outcome the run must have: a user
// error, tried once, that names nothing left behind.
TEST_F(HarSeedCorpus, FindingsEndAsUserErrors) {
    const struct {
        const char* name;
        bytes file;
        const char* message;
    } findings[] = {
        // Of the other record layout, but damaged: once converted 30 times
        // over and then ended as an internal program error.
        {"unconvertible_other_layout", read_bytes(corpus / "unconvertible_other_layout.har"),
         "E-Could not do file conversion"},
    };
    for (const auto& f : findings) {
        SCOPED_TRACE(f.name);
        testing::internal::CaptureStdout();
        const har_fuzz::read_outcome out = har_fuzz::read_har_bytes(f.file);
        const std::string said = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(out.end);
        EXPECT_FALSE(fuzz_support::is_finding(out.end));
        EXPECT_EQ(out.end->exit_code, 1);
        EXPECT_EQ(out.end->message, f.message);
        // The report names the file that could not be converted.
        EXPECT_NE(said.find("input.har\" looks like a Lahey file but cannot be converted"), std::string::npos) << said;
        // No converted copy, begun or finished, is left in TEMP.
        std::size_t left = 0;
        for (const auto& e : fs::directory_iterator(work)) left += e.path().extension() == ".tmg";
        EXPECT_EQ(left, 0u);
    }
}

// The records of a seed, each cut short and with its length markers and the
// 4-byte fields at the head of its payload made wrong: the run either reads
// the file or ends through the termination routine; never a crash or an
// escaping exception (sanitizer builds catch memory faults on the way). Of
// the real-sized seed's records, about 10 spread over it are damaged, in
// about 300 ways (the fuzzer tries it further).
TEST_F(HarSeedCorpus, DamagedSeedsEndCleanly) {
    const auto put_i4 = [](bytes& b, std::size_t at, std::int32_t v) { std::memcpy(b.data() + at, &v, 4); };
    for (const har_fuzz::seed_file& s : seeds) {
        SCOPED_TRACE(s.name);
        const bytes good = read_bytes(corpus / s.name);
        std::size_t records = 0;
        for (std::size_t at = 0; at + 8 <= good.size(); ++records) {
            std::int32_t len = 0;
            std::memcpy(&len, good.data() + at, 4);
            at += 8 + static_cast<std::size_t>(len);
        }
        const std::size_t stride = std::max<std::size_t>(1, records / 10);
        // Each variant is read as it is made: those of a real-sized seed
        // would not all fit in memory at once.
        std::size_t variants = 0;
        const auto read_variant = [&](const bytes& b) {
            const har_fuzz::read_outcome out = quiet_read(b);
            if (out.end) {
                EXPECT_NE(out.end->exit_code, 0) << "variant " << variants;
            }
            ++variants;
        };
        std::size_t at = 0;
        for (std::size_t record = 0; at + 8 <= good.size(); ++record) {
            std::int32_t len = 0;
            std::memcpy(&len, good.data() + at, 4);
            const std::size_t end = at + 8 + static_cast<std::size_t>(len);
            if (record % stride != 0) {
                at = end;
                continue;
            }
            read_variant(bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at + 4 + len / 2)));
            for (std::int32_t wrong : {-1, len + 1, len - 1, 0x7ffffff0}) {
                bytes b = good;
                put_i4(b, at, wrong);
                read_variant(b);
            }
            bytes trailing = good;
            put_i4(trailing, end - 4, len + 4);
            read_variant(trailing);
            for (std::size_t field = at + 4; field + 4 <= std::min(end - 4, at + 4 + 100); field += 4) {
                bytes b = good;
                put_i4(b, field, (field - at) % 8 == 0 ? -1 : 0x40000000);
                read_variant(b);
            }
            at = end;
        }
        ASSERT_EQ(at, good.size());
        EXPECT_GT(variants, 0u);
    }
}

}  // namespace
