// The seed corpus of the Header Array reader's fuzz target, and the harness
// that the target runs: valid files read whole, damaged files end the run
// cleanly, and no input leaves state behind for the next one.
//
// With BRANTEL_FUZZ_CORPUS set to a directory, the corpus is written there
// (for the fuzzer); otherwise into a temporary directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/har_reader_harness.h"
#include "tests/fuzz/har_seed_corpus.h"

namespace {

namespace fs = std::filesystem;

using bytes = std::vector<std::uint8_t>;

bytes read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), {});
}

har_fuzz::read_outcome quiet_read(const bytes& b) {
    testing::internal::CaptureStdout();
    har_fuzz::read_outcome out = har_fuzz::read_har_bytes(b);
    testing::internal::GetCapturedStdout();
    return out;
}

class HarSeedCorpus : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string name = (fs::temp_directory_path() / "har_corpus_XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        work = name;
        const char* wanted = std::getenv("BRANTEL_FUZZ_CORPUS");
        corpus = (wanted && *wanted) ? fs::path(wanted) : work / "corpus";
        fs::create_directories(corpus);
        har_fuzz::prepare(work.string());
        seeds = har_fuzz::write_seed_corpus(corpus.string());
    }
    static void TearDownTestSuite() {
        har_fuzz::reset_state();
        fs::remove_all(work);
    }

    static inline fs::path work;
    static inline fs::path corpus;
    static inline std::vector<har_fuzz::seed_file> seeds;
};

TEST_F(HarSeedCorpus, EverySeedIsReadWhole) {
    ASSERT_EQ(seeds.size(), 5u);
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
    // Nothing is left open behind a read: the same unit is handed out again
    // and no converted copy remains.
    std::size_t left = 0;
    for (const auto& e : fs::directory_iterator(work)) left += e.path().filename() != "input.har" && e.path() != corpus;
    EXPECT_EQ(left, 0u);
}

// Every cut and every changed byte of every seed: the run either reads the
// file or ends through the termination routine; never a crash, a hang or an
// escaping exception (sanitizer builds catch memory faults on the way).
TEST_F(HarSeedCorpus, DamagedSeedsEndCleanly) {
    for (const har_fuzz::seed_file& s : seeds) {
        SCOPED_TRACE(s.name);
        const bytes good = read_bytes(corpus / s.name);
        for (std::size_t cut = 0; cut < good.size(); ++cut) {
            const har_fuzz::read_outcome out = quiet_read(bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
            if (out.end) {
                EXPECT_NE(out.end->exit_code, 0) << "cut at " << cut;
            }
        }
        for (std::size_t at = 0; at < good.size(); ++at) {
            for (std::uint8_t v : {std::uint8_t{0x00}, std::uint8_t{0x7f}, std::uint8_t{0xff}}) {
                if (good[at] == v) continue;
                bytes changed = good;
                changed[at] = v;
                const har_fuzz::read_outcome out = quiet_read(changed);
                if (out.end) {
                    EXPECT_NE(out.end->exit_code, 0) << "byte " << at << " set to " << int(v);
                }
            }
        }
    }
}

}  // namespace
