// The pivot work file: kernel groups written and read back, a group written
// again replacing what followed it, and damaged or cut files refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/kybas1.h"
#include "base/termination.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "lu/pivot_work_file.h"
#include "tests/lu/lu_file_fixture.h"

namespace pivot_work_file_test {

namespace fs = std::filesystem;
namespace pwk = lu::pivot_work_file;

// Takes the factors of one small 4 x 4 matrix through the pivot work file and checks that they
// come back unchanged and still solve the system. factorise fills a step_arrays, group_of
// describes it to the writer, and write_file and read_file put the group between its "PIV1" and
// "LH2 " headers and fetch it into cleared arrays. Reads that may stop the run go through
// run_capture, which hands the stop back for checking. The damaged files are built record by
// record or cut from a good one, so those tests depend on the exact order and lengths of the
// group's records.
constexpr int n = 4;
// Room in a, irn and jcn; the factors and the matrix entries fill only the front of it.
constexpr int la = 200;
constexpr int rec = 8000;
constexpr std::string_view routine = "KYSIM_ZV";

using lu_file_fixture::small;

// The arrays of a step after its factorisation.
struct step_arrays {
    // The first info4 entries of a and irn belong to the factors, while jcn counts only up to
    // lhsnz, the entries of the matrix itself.
    std::vector<float> a = std::vector<float>(la, 0.0F);
    std::vector<int> irn = std::vector<int>(la, 0);
    std::vector<int> jcn = std::vector<int>(la, 0);
    std::vector<int> keep = std::vector<int>(lu_file_fixture::keep_length(n), 0);
    std::vector<float> rscal = std::vector<float>(n, 0.0F);
    std::vector<float> cscal = std::vector<float>(n, 0.0F);
    int info4 = 0;
    int lhsnz = small.ne();
    // Worked out from the block count stored inside keep, so on arrays that were read back it
    // gives the length the file's own contents call for.
    int nk() const { return lu_file_fixture::keep_used(n, keep); }
};

step_arrays factorise() {
    step_arrays s;
    s.info4 = lu_file_fixture::factorise_with_kernels(small, la, s.a, s.irn, s.jcn, s.keep);
    for (int i = 0; i < n; ++i) {
        // The scale factors are not applied to the matrix. They are merely distinct values, 0.5 to
        // 2 for rows and 2 to 5 for columns, so that a swapped or shifted array shows.
        s.rscal[i] = 0.5F * static_cast<float>(i + 1);
        s.cscal[i] = 2.0F + static_cast<float>(i);
    }
    return s;
}

// Solves A x = (row sums of A), so x = 1, with the factors held in s.
std::vector<float> solve(const step_arrays& s) {
    return lu_file_fixture::solve_with_kernels(small, s.info4, s.a, s.irn, s.keep);
}

// With whole unset the group ends after KEEP. With it set the coefficients follow, and with scaled
// set also the row and then the column factors.
pwk::ma48_group_out group_of(const step_arrays& s, bool whole, bool scaled) {
    pwk::ma48_group_out g;
    g.n = n;
    g.info4 = s.info4;
    g.lhsnz = s.lhsnz;
    g.eqrow = s.irn;
    g.eqcol = s.jcn;
    g.ikeep1 = s.keep;
    g.whole = whole;
    g.scaled = scaled;
    g.eqcoef = s.a;
    g.rscal = s.rscal;
    g.cscal = s.cscal;
    return g;
}

using lu_file_fixture::Captured;
using lu_file_fixture::has_line;

class PivotWorkFile : public lu_file_fixture::InTempDir {
protected:
    PivotWorkFile() : InTempDir("pwk") {}
    static int open(const std::string& name, const std::string& status) {
        return lu_file_fixture::open_unit(name, status, "unformatted");
    }
    static void close(int unit) { lu_file_fixture::close_unit(unit); }
    // The default step solver's layout: "PIV1", the group, "LH2 ".
    static void write_file(const std::string& name, const pwk::ma48_group_out& g) {
        const int unit = open(name, "new");
        pwk::write_header(routine, unit, "PIV1");
        pwk::write_ma48_group(routine, unit, "IKP1", g, rec, rec);
        pwk::write_header(routine, unit, "LH2 ");
        close(unit);
    }
    // Reads the group under "PIV1" into r (arrays cleared first).
    static Captured read_file(const std::string& name, step_arrays& r, bool whole, bool scaled,
                              std::string_view ikp = "IKP1") {
        // Values left from an earlier read could otherwise pass for values read now.
        r = step_arrays{};
        return run_capture::capture([&] {
            const int unit = open(name, "old");
            std::string errmes;
            std::string tfilpb(4, ' ');
            files::zvrew(unit, errmes);
            // Leaves the unit just behind the "PIV1" header, so the next record is the group's own
            // "MA48" header.
            headers::posfil(unit, "PIV1", tfilpb, errmes);
            pwk::ma48_group_in g;
            g.n = n;
            g.whole = whole;
            g.scaled = scaled;
            // The group refers to r's arrays, so the read fills r directly; only the two counts
            // have to be copied over afterwards.
            g.eqrow = r.irn;
            g.eqcol = r.jcn;
            g.ikeep1 = r.keep;
            g.eqcoef = r.a;
            g.rscal = r.rscal;
            g.cscal = r.cscal;
            pwk::read_ma48_group(routine, unit, ikp, g);
            r.info4 = g.n_irn;
            r.lhsnz = g.n_jcn;
            // The length found in the file must agree with the one implied by the block count just
            // read.
            EXPECT_EQ(g.nk, r.nk());
            close(unit);
        });
    }
};

using lu_file_fixture::head;

TEST_F(PivotWorkFile, WholeDecompositionRoundTripsAndSolves) {
    const step_arrays s = factorise();
    // With no factor entries the comparisons of the array fronts below would hold trivially.
    ASSERT_GT(s.info4, 0);
    for (const bool scaled : {false, true}) {
        SCOPED_TRACE(scaled);
        write_file("step.pwk", group_of(s, true, scaled));
        step_arrays r;
        const Captured c = read_file("step.pwk", r, true, scaled);
        ASSERT_FALSE(c.end) << c.end->message;
        EXPECT_EQ(r.info4, s.info4);
        EXPECT_EQ(r.lhsnz, 7);
        EXPECT_EQ(head(r.irn, s.info4), head(s.irn, s.info4));
        EXPECT_EQ(head(r.jcn, 7), head(s.jcn, 7));
        EXPECT_EQ(head(r.keep, s.nk()), head(s.keep, s.nk()));
        EXPECT_EQ(head(r.a, s.info4), head(s.a, s.info4));
        if (scaled) {
            EXPECT_EQ(r.rscal, (std::vector<float>{0.5F, 1.0F, 1.5F, 2.0F}));
            EXPECT_EQ(r.cscal, (std::vector<float>{2, 3, 4, 5}));
        } else {
            // Without scaling the file holds no factors, and the array keeps the zeros it was
            // cleared to.
            EXPECT_EQ(r.rscal, std::vector<float>(n, 0.0F));
        }
        // Uses only the arrays read back, which shows that what was stored is enough to solve
        // with.
        for (const float x : solve(r)) EXPECT_NEAR(x, 1.0F, 1e-5F);
    }
}

// KEEP is written with exactly 6N + 2 + 3 NB entries, the group ends before
// "LH2 ", and a group written again at the same place leaves nothing after it.
TEST_F(PivotWorkFile, KeepLengthAndRewrittenGroupReplacesTheRest) {
    const step_arrays s = factorise();
    // One open work file, written, then read and written again.
    const int unit = open("step.pwk", "new");
    pwk::write_header(routine, unit, "PIV1");
    pwk::write_ma48_group(routine, unit, "IKP1", group_of(s, true, true), rec, rec);
    pwk::write_header(routine, unit, "LH2 ");
    std::string errmes;
    std::string tfilpb(4, ' ');
    files::zvrew(unit, errmes);
    headers::posfil(unit, "PIV1", tfilpb, errmes);
    EXPECT_EQ(pwk::read_header(routine, unit), "MA48");
    std::vector<int> buf(la, 0);
    int count = 0;
    // Skips the row and column index records between "MA48" and "IKP1".
    headers::skarb(unit, 2, "    ", tfilpb, errmes);
    EXPECT_EQ(pwk::read_header(routine, unit), "IKP1");
    headers::rd1i1b(unit, la, buf, 1, count, "    ", tfilpb, errmes);
    // The block count NB is at keep[6N + 4], counted from 0. For N = 4 that is keep[28], and two
    // blocks would give 24 + 2 + 6 = 32 entries.
    EXPECT_EQ(count, 6 * n + 2 + 3 * s.keep[6 * n + 4]);
    // Skips the coefficients and the two scale records, which a whole, scaled group has after
    // KEEP.
    headers::skarb(unit, 3, "    ", tfilpb, errmes);
    EXPECT_EQ(pwk::read_header(routine, unit), "LH2 ");

    // Pivots only, under "PIV1" again: ends after KEEP.
    files::zvrew(unit, errmes);
    headers::posfil(unit, "PIV1", tfilpb, errmes);
    // This group is shorter than the one it overwrites, so old records would still follow it if
    // writing did not end the file there.
    pwk::write_ma48_group(routine, unit, "IKP1", group_of(s, false, false), rec, rec);
    files::zvrew(unit, errmes);
    headers::posfil(unit, "PIV1", tfilpb, errmes);
    EXPECT_EQ(pwk::read_header(routine, unit), "MA48");
    headers::skarb(unit, 2, "    ", tfilpb, errmes);
    EXPECT_EQ(pwk::read_header(routine, unit), "IKP1");
    headers::skarb(unit, 1, "    ", tfilpb, errmes);
    std::vector<std::byte> payload;
    // After KEEP comes the end of the file: the old coefficients, scale factors and "LH2 " are
    // gone.
    EXPECT_EQ(headers::get_counted_record(unit, payload), files::io_end);
    close(unit);
}

TEST_F(PivotWorkFile, SingleValueRoundTrips) {
    int unit = open("v.pwk", "new");
    pwk::write_value(routine, unit, -123456);
    close(unit);
    unit = open("v.pwk", "old");
    EXPECT_EQ(pwk::read_value(routine, unit), -123456);
    close(unit);
}

// Groups that do not read back as written: a program error with the reader's
// text.
TEST_F(PivotWorkFile, MalformedGroupsAreProgramErrors) {
    const step_arrays s = factorise();
    const int nk = s.nk();
    struct bad_case {
        std::string name;
        std::function<void(int)> write;  // the records after "PIV1"
        bool scaled;
        std::string text;
    };
    const auto ints = [](int unit, const std::vector<int>& v) {
        std::string errmes;
        headers::wr1i1b(unit, static_cast<int>(v.size()), v, 1, static_cast<int>(v.size()), rec, "    ", errmes);
    };
    const auto reals = [](int unit, const std::vector<float>& v) {
        std::string errmes;
        headers::wr1r1b(unit, static_cast<int>(v.size()), v, 1, static_cast<int>(v.size()), rec, "    ", errmes);
    };
    // The part shared by most cases: everything up to and including KEEP, with the header name and
    // the KEEP length open to being wrong.
    const auto good_start = [&](int unit, std::string_view ikp, int keep_len) {
        pwk::write_header(routine, unit, "MA48");
        ints(unit, head(s.irn, s.info4));
        ints(unit, head(s.jcn, 7));
        pwk::write_header(routine, unit, ikp);
        ints(unit, head(s.keep, keep_len));
    };
    std::vector<int> bad_irn = head(s.irn, s.info4);
    // Row 5 of a matrix with 4 rows. The record lengths in this case are all right, so only a
    // check of the index itself can notice it.
    bad_irn.front() = n + 1;  // a stored LHS row
    std::vector<int> more_blocks = head(s.keep, nk);
    // One block more calls for three more KEEP entries, while the record written still has nk of
    // them.
    more_blocks[6 * n + 4] += 1;
    const std::vector<bad_case> cases = {
        {"ma28", [&](int u) { pwk::write_header(routine, u, "MA28"); }, false, "E-THEAD should be MA48"},
        {"ikp2", [&](int u) { good_start(u, "IKP2", nk); }, false, "E-Expect IKP1 here"},
        {"short keep", [&](int u) { good_start(u, "IKP1", 6 * n + 4); }, false, "E-N1 problem"},
        {"nb mismatch",
         [&](int u) {
             pwk::write_header(routine, u, "MA48");
             ints(u, head(s.irn, s.info4));
             ints(u, head(s.jcn, 7));
             pwk::write_header(routine, u, "IKP1");
             ints(u, more_blocks);
         },
         false, "nkeep1 is not equal n1"},
        {"short a",
         [&](int u) {
             // The coefficients must be as many as the factor's row indices; here they are one
             // short.
             good_start(u, "IKP1", nk);
             reals(u, head(s.a, s.info4 - 1));
         },
         false, "n2 is not equal n3"},
        {"short scale",
         [&](int u) {
             good_start(u, "IKP1", nk);
             reals(u, head(s.a, s.info4));
             reals(u, s.rscal);
             // The row factors are complete and the column factors have 3 entries instead of 4, so
             // the reader must check the second scale record as well.
             reals(u, head(s.cscal, n - 1));
         },
         true, "totrow is not equal n3"},
        {"row index",
         [&](int u) {
             pwk::write_header(routine, u, "MA48");
             ints(u, bad_irn);
             ints(u, head(s.jcn, 7));
             pwk::write_header(routine, u, "IKP1");
             ints(u, head(s.keep, nk));
             reals(u, head(s.a, s.info4));
         },
         false, "E-Pivot work file damaged"},
    };
    for (const bad_case& bc : cases) {
        SCOPED_TRACE(bc.name);
        const int unit = open("bad.pwk", "new");
        pwk::write_header(routine, unit, "PIV1");
        bc.write(unit);
        close(unit);
        step_arrays r;
        const Captured c = read_file("bad.pwk", r, true, bc.scaled);
        ASSERT_TRUE(c.end);
        EXPECT_EQ(c.end->exit_code, 4) << c.end->message;
        EXPECT_TRUE(has_line(c, bc.text)) << c.end->message;
        // The next case writes a file of the same name.
        fs::remove("bad.pwk");
    }
}

// A file cut anywhere stops the read, never reads beyond the arrays.
TEST_F(PivotWorkFile, CutFilesStopTheRun) {
    const step_arrays s = factorise();
    write_file("whole.pwk", group_of(s, true, true));
    const auto size = static_cast<std::int64_t>(fs::file_size("whole.pwk"));
    std::vector<char> bytes(static_cast<std::size_t>(size));
    std::ifstream("whole.pwk", std::ios::binary).read(bytes.data(), size);
    // The group itself ends 12 bytes ("LH2 " framed) before the end.
    for (std::int64_t cut = 1; cut < size - 12; cut += 5) {
        SCOPED_TRACE(cut);
        const std::string name = "cut" + std::to_string(cut) + ".pwk";
        // The unnamed stream is closed at the end of this statement, so the bytes are in the file
        // before read_file opens it.
        std::ofstream(name, std::ios::binary).write(bytes.data(), cut);
        step_arrays r;
        const Captured c = read_file(name, r, true, true);
        ASSERT_TRUE(c.end);
        // Just some failing exit code is asked for, as the cut may fall in a header, a length or
        // the data.
        EXPECT_NE(c.end->exit_code, 0) << c.end->message;
    }
}

// A block count out of range stops the writer before the KEEP part.
TEST_F(PivotWorkFile, WriterRefusesBadBlockCount) {
    step_arrays s = factorise();
    // Five diagonal blocks cannot occur in a matrix of order 4, where there are at most as many
    // blocks as rows.
    s.keep[6 * n + 4] = n + 1;
    const Captured c = run_capture::capture([&] { write_file("nb.pwk", group_of(s, true, false)); });
    ASSERT_TRUE(c.end);
    EXPECT_EQ(c.end->exit_code, 4);
    EXPECT_TRUE(has_line(c, "E-NumDiagBlocks problem")) << c.end->message;
}

}  // namespace pivot_work_file_test
