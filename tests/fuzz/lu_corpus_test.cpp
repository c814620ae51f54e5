// The seed corpus of the old-LU-file fuzz target, and the harness on it: LU
// files of small matrices written by wqwlu in both write forms read back and
// solve, and damaged ones end the run as user errors, leaving nothing behind.
//
// With BRANTEL_FUZZ_CORPUS set to a directory, the corpus is written into its
// subdirectory "lu" (for the fuzzer); otherwise into a temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/kybas1.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/xxnb_xxwt.h"
#include "lu/lu_file.h"
#include "tests/fuzz/corpus_fixture.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/lu_reader_harness.h"
#include "tests/lu/lu_file_fixture.h"

namespace lu_corpus_test {

namespace fs = std::filesystem;
using bytes = std::vector<std::uint8_t>;
using fuzz_support::read_bytes;

constexpr int n = lu_fuzz::nendog;

using lu_file_fixture::matrix;

// Two diagonal blocks: rows 1-2 triangular, rows 3-4 full.
const matrix& two_blocks = lu_file_fixture::small;

// 4 1 . .
// . 4 1 .
// . . 4 1
// 1 . . .
// One block: the entries off the diagonal close the cycle 1-2-3-4-1.
const matrix one_block = {n, {4, 1, 4, 1, 4, 1, 1}, {1, 1, 2, 2, 3, 3, 4}, {1, 2, 2, 3, 3, 4, 1}};

// A matrix of the size of a real run's LHS, 1,000 equations: 4 on the
// diagonal, 1 beside it on both sides.
matrix real_sized_matrix() {
    const int size = lu_fuzz::real_sized_model.nendog;
    matrix m{size, {}, {}, {}};
    for (int i = 1; i <= size; ++i) {
        for (int j = std::max(1, i - 1); j <= std::min(size, i + 1); ++j) {
            m.entries.push_back(i == j ? 4.0F : 1.0F);
            m.rows.push_back(i);
            m.cols.push_back(j);
        }
    }
    return m;
}
const matrix real_sized = real_sized_matrix();

struct seed {
    std::string name;
    const matrix* m;
    std::string wt;
    bool scaled;
    lu_fuzz::model_size model = lu_fuzz::small_model;  // the run it is written for
};

const std::vector<seed> seeds = {
    {"two_blocks_ha.lu", &two_blocks, "ha", false},  {"two_blocks_4b.lu", &two_blocks, "4b", false},
    {"scaled_ha.lu", &two_blocks, "ha", true},       {"scaled_4b.lu", &two_blocks, "4b", true},
    {"one_block_ha.lu", &one_block, "ha", false},    {"one_block_4b.lu", &one_block, "4b", false},
    // The LU file of a real-sized run (tens of kilobytes), so that the
    // fuzzer also mutates inputs of that length.
    {"real_sized_ha.lu", &real_sized, "ha", true, lu_fuzz::real_sized_model},
};

// Factorises m and writes its LU file as the step solver does: the write
// form's XXWT, then what wqwlu appends.
void write_seed(const seed& s, const fs::path& file) {
    ASSERT_EQ(s.m->ne(), s.model.lhsnz);
    ASSERT_EQ(s.m->n, s.model.nendog);
    const int equations = s.model.nendog;
    const int room = s.model.store_entries;
    std::vector<float> a;
    std::vector<int> irn;
    std::vector<int> jcn;
    std::vector<int> keep;
    const int lunz = lu_file_fixture::factorise_with_kernels(*s.m, room, a, irn, jcn, keep);
    ASSERT_FALSE(testing::Test::HasFailure());
    const std::array<int, 2> idisp = {0, lunz};
    const std::array<float, 4> row_pattern = {1.0F, 0.5F, 0.25F, 2.0F};
    const std::array<float, 4> column_pattern = {1.5F, 1.0F, 3.0F, 0.5F};
    std::vector<float> rscal;
    std::vector<float> cscal;
    for (int k = 0; k < equations; ++k) {
        rscal.push_back(row_pattern[static_cast<std::size_t>(k % 4)]);
        cscal.push_back(column_pattern[static_cast<std::size_t>(k % 4)]);
    }

    lu_fuzz::reset_state();
    base::zvbas1_variables.programenvfilewritetype = s.wt;
    std::string errmes;
    int unit = 0;
    files::zvunit("new", unit, errmes);
    bool ok = false;
    files::opflpn(unit, file.string(), "new", s.wt == "ha" ? "header" : "unformatted", ok, errmes);
    ASSERT_TRUE(ok) << errmes;
    std::string t = s.wt;
    headers::zvflwt("wr", unit, t, errmes);
    lu::wqwlu(unit, true, 0.1F, equations, idisp, room, a, room, irn, room, irn, equations, keep, s.scaled, equations,
              rscal, cscal, errmes);
    ASSERT_FALSE(!errmes.empty() && errmes[0] == 'E') << errmes;
    files::clseq(unit, "keep", errmes);
    lu_fuzz::reset_state();
}

lu_fuzz::read_outcome quiet_run(const bytes& b, const lu_fuzz::model_size& model = lu_fuzz::small_model) {
    return fuzz_support::quietly([&] { return lu_fuzz::run_case(b, model); });
}

// The largest |(A x - b)_i|, from the matrix as written.
float residual(const matrix& m, const std::vector<float>& x) {
    std::vector<float> r = lu_fuzz::right_hand_side(m.n);
    for (std::size_t k = 0; k < m.entries.size(); ++k) r[m.rows[k] - 1] -= m.entries[k] * x[m.cols[k] - 1];
    float worst = 0;
    for (const float ri : r) worst = std::max(worst, std::fabs(ri));
    return worst;
}

class LuSeedCorpus : public fuzz_support::corpus_suite<LuSeedCorpus> {
protected:
    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(make_directories("lu_corpus", "lu"));
        lu_fuzz::prepare(work.string());
        testing::internal::CaptureStdout();  // the writers' echo of each header
        for (const seed& s : seeds) {
            write_seed(s, corpus / s.name);
            if (HasFatalFailure()) break;
        }
        testing::internal::GetCapturedStdout();
        // Inputs that fuzzing found start the fuzzer's corpus as well.
        fuzz_support::write_bytes(corpus / "unconvertible_other_layout.lu", fuzz_support::unconvertible_other_layout);
    }
    static void TearDownTestSuite() {
        lu_fuzz::reset_state();
        remove_directories();
    }

    static bytes seed_bytes(const std::string& name) { return read_bytes(corpus / name); }
};

// Every seed reads back and solves the right-hand side, twice in a row, in
// the run it was written for; the other run does not take its factors (a
// file of another model is a user error; factors beyond the store are left
// for a larger store).
TEST_F(LuSeedCorpus, EverySeedReadsAndSolves) {
    // The real-sized seed is one the fuzzer's length reaches (.ci/run gives
    // each target the longest seed's length).
    EXPECT_GT(fs::file_size(corpus / "real_sized_ha.lu"), 32'768u);
    for (const seed& s : seeds) {
        SCOPED_TRACE(s.name);
        const bool small = s.model.nendog == lu_fuzz::small_model.nendog;
        for (int again = 0; again < 2; ++again) {
            const lu_fuzz::read_outcome out = quiet_run(seed_bytes(s.name), s.model);
            ASSERT_FALSE(out.end) << out.end->message;
            EXPECT_TRUE(out.counted);
            EXPECT_TRUE(out.use48);
            EXPECT_TRUE(out.read);
            EXPECT_EQ(out.scaleq, s.scaled);
            ASSERT_EQ(out.x.size(), static_cast<std::size_t>(s.model.nendog));
            // (The real-sized run's right-hand side goes up to 1,000.)
            EXPECT_LT(residual(*s.m, out.x), small ? 1e-5F : 1e-3F);
        }
        const lu_fuzz::read_outcome other =
            quiet_run(seed_bytes(s.name), small ? lu_fuzz::real_sized_model : lu_fuzz::small_model);
        EXPECT_FALSE(other.read);
        if (other.end) {
            EXPECT_EQ(other.end->exit_code, 1) << other.end->message;
            EXPECT_FALSE(fuzz_support::is_finding(other.end));
        }
    }
}

// A stopped case leaves nothing for the next: each damaged file ends as a
// user error, then the good seed reads and solves again.
TEST_F(LuSeedCorpus, AStoppedCaseLeavesNothingForTheNext) {
    for (const std::string& name : {std::string("two_blocks_ha.lu"), std::string("scaled_4b.lu")}) {
        const bytes good = seed_bytes(name);
        std::vector<bytes> bad;
        bad.push_back({});                                                       // empty
        bad.push_back(bytes(good.begin(), good.begin() + good.size() / 2));      // cut short
        bad.push_back(bytes(good.begin(), good.end() - 4));                      // last value missing
        for (std::size_t k = 0; k < bad.size(); ++k) {
            SCOPED_TRACE(name + " case " + std::to_string(k));
            const lu_fuzz::read_outcome stopped = quiet_run(bad[k]);
            ASSERT_TRUE(stopped.end);
            EXPECT_EQ(stopped.end->exit_code, 1) << stopped.end->message;
            EXPECT_FALSE(fuzz_support::is_finding(stopped.end));
            const lu_fuzz::read_outcome again = quiet_run(good);
            EXPECT_FALSE(again.end) << again.end->message;
            EXPECT_TRUE(again.read);
        }
    }
}

// The offset of the payload of record k (from 0) of a file of counted
// records; k = -1 gives the last record.
std::size_t payload_of(const bytes& b, int k) {
    std::size_t pos = 0;
    for (int i = 0; i < k; ++i) {
        std::int32_t len = 0;
        std::memcpy(&len, b.data() + pos, 4);
        pos += 8 + static_cast<std::size_t>(len);
    }
    if (k >= 0) return pos + 4;
    std::int32_t len = 0;
    std::memcpy(&len, b.data() + b.size() - 4, 4);
    return b.size() - 4 - static_cast<std::size_t>(len);
}

bytes with_i4(bytes b, std::size_t at, std::int32_t value) {
    std::memcpy(b.data() + at, &value, 4);
    return b;
}

// Inputs that fuzzing found (and the scale factors' kin of one), each with the
// outcome the run must have: a user error, never an internal program error.
TEST_F(LuSeedCorpus, FindingsEndAsUserErrors) {
    const bytes ha = seed_bytes("two_blocks_ha.lu");
    const bytes four_b = seed_bytes("two_blocks_4b.lu");
    const bytes scaled = seed_bytes("scaled_4b.lu");
    const struct {
        const char* name;
        bytes file;
        const char* message;
    } findings[] = {
        // The total of XXWT's value record (after its filler and record
        // number) once asked to raise a parameter of no name.
        {"xxwt_total_17", with_i4(ha, payload_of(ha, 2) + 8, 17),
         "E-Header Corrupted: more values than the array holds"},
        // KEEP, the last array, longer than its room: once taken for a too
        // small DKEEP1.
        {"keep_total_1900544", with_i4(four_b, payload_of(four_b, -1) + 8, 1900544),
         "E-NIKeep1Read /=  6*NENDOG+2+3*nblock"},
        // The column scale factors, the last array, longer than their room:
        // a too small DSCAL.
        {"cscal_total_5000", with_i4(scaled, payload_of(scaled, -1) + 8, 5000), "E-nendog /= N3"},
        // An empty record where a header name was looked for (a null read).
        {"empty_record", bytes(8, 0), "E-Damaged LU file"},
        // XXWT's strings of length 0: no write form at all, once taken for
        // the program's own fault.
        {"xxwt_length_0", with_i4(ha, payload_of(ha, 1) + 88, 0), "E-Unexpected WriteType:"},
        // Of the other record layout, but damaged: once converted 30 times
        // over and then taken for the program's own fault.
        {"unconvertible_other_layout", seed_bytes("unconvertible_other_layout.lu"), "E-Could not do file conversion"},
    };
    for (const auto& f : findings) {
        SCOPED_TRACE(f.name);
        const lu_fuzz::read_outcome out = quiet_run(f.file);
        ASSERT_TRUE(out.end);
        EXPECT_FALSE(fuzz_support::is_finding(out.end));
        EXPECT_EQ(out.end->exit_code, 1);
        EXPECT_EQ(out.end->message, f.message);
    }
}

}  // namespace lu_corpus_test
