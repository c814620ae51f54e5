// The default step solver's stored decompositions on the run's own records:
// the pivot work file written at the first step and read back on a redo, the
// agreement of an old LU file with the run, and the old LU file's
// decomposition read (with the one redo that enlarges the LHS store).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_hooks.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/har_hooks.h"
#include "headers/xxnb_xxwt.h"
#include "lu/lu_file.h"
#include "lu/step_records.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "solver/kysim_zv.h"
#include "solver/step_harness.h"
#include "solver/stored_decompositions.h"
#include "sparse/ma48.h"
#include "tests/base/run_capture.h"
#include "tests/input/input_fixture.h"
#include "tests/lu/lu_file_fixture.h"
#include "tests/support/layer_reset.h"
#include "tests/support/temp_dir.h"

namespace stored_decompositions_test {

namespace fs = std::filesystem;
using Captured = run_capture::Captured;
using lu_file_fixture::has_line;
using lu_file_fixture::reset_io;

// The small block matrix of the LU-file tests (A x = row sums has x = 1).
const lu_file_fixture::matrix& block_matrix = lu_file_fixture::small;
constexpr int n = 4;
const int ne = block_matrix.ne();
constexpr int capacity = 200;

int count_lines(const Captured& c, const std::string& text) {
    return static_cast<int>(std::count_if(c.terminal.begin(), c.terminal.end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// Where each record of a sequential unformatted file ends (a record is a
// 4-byte length, the payload and the length again).
std::vector<std::size_t> record_ends(const std::string& bytes) {
    std::vector<std::size_t> ends;
    std::size_t pos = 0;
    while (pos + 4 <= bytes.size()) {
        std::int32_t len = 0;
        std::memcpy(&len, bytes.data() + pos, 4);
        pos += 8 + static_cast<std::size_t>(len);
        ends.push_back(pos);
    }
    return ends;
}

using input_test::close_unit;
int open(const std::string& name, const std::string& status, const std::string& kind = "unformatted") {
    return input_test::open_unit(name, status, kind);
}

class StoredDecompositions : public lu_file_fixture::InTempDir {
protected:
    StoredDecompositions() : InTempDir("stored_lu") {}
    void SetUp() override {
        InTempDir::SetUp();
        fresh();
        std::string errmes;
        memory::kymnz.allmnz2("p", capacity, capacity, capacity, errmes);
        ASSERT_TRUE(errmes.empty() || errmes[0] != 'E') << errmes;
        auto& v = memory::jwinc5;
        v.dkeep1 = 10 * n + 7;
        v.dscal = n;
        v.ikeep1.allocate(v.dkeep1, 0);
        v.rscal.allocate(n, 0.0F);
        v.cscal.allocate(n, 0.0F);
        args_.autacc = true;
        pass_.itref = true;
        pass_.wrnens = true;
        pass_.usoebc = true;
        st_.args = &args_;
        st_.pass = &pass_;
        st_.n = n;
        st_.veryfirststep = true;
    }
    void TearDown() override {
        fresh();
        InTempDir::TearDown();
    }
    static void fresh() {
        reset_io();
        memory::reset_lhs_nonzeros();
        memory::reset_jwinc5();
        solver::reset_step_solver();
    }

    // The LHS filed into the store and factorised there, as the step solver
    // leaves it: info(4) factor entries, KEEP in ikeep1; scale factors that
    // are only carried along.
    void factorise() {
        std::vector<float> a;
        std::vector<int> irn, jcn, keep;
        st_.info(4) = lu_file_fixture::factorise_with_kernels(block_matrix, capacity, a, irn, jcn, keep);
        auto& store = memory::kymnz;
        std::copy(a.begin(), a.end(), store.eqcoef().begin());
        std::copy(irn.begin(), irn.end(), store.eqrow().begin());
        std::copy(jcn.begin(), jcn.end(), store.eqcol().begin());
        std::copy(keep.begin(), keep.end(), memory::jwinc5.ikeep1.values().begin());
        st_.lhsnz = ne;
        st_.lhnzor = ne;
        for (int i = 0; i < n; ++i) {
            memory::jwinc5.rscal(i + 1) = 0.5F * static_cast<float>(i + 1);
            memory::jwinc5.cscal(i + 1) = 2.0F + static_cast<float>(i);
        }
    }

    // Solves A x = row sums with the decomposition in the store.
    static std::vector<float> solve(int lunz) {
        return lu_file_fixture::solve_with_kernels(block_matrix, lunz, memory::kymnz.eqcoef(), memory::kymnz.eqrow(),
                                                   memory::jwinc5.ikeep1.values());
    }

    // Everything a decomposition is held in, overwritten with junk.
    static void clobber() {
        auto& store = memory::kymnz;
        std::fill(store.eqcoef().begin(), store.eqcoef().end(), -7.0F);
        std::fill(store.eqrow().begin(), store.eqrow().end(), -7);
        std::fill(store.eqcol().begin(), store.eqcol().end(), -7);
        auto& v = memory::jwinc5;
        std::fill(v.ikeep1.values().begin(), v.ikeep1.values().end(), -7);
        std::fill(v.rscal.values().begin(), v.rscal.values().end(), -7.0F);
        std::fill(v.cscal.values().begin(), v.cscal.values().end(), -7.0F);
    }

    // An old LU file of write form wt holding the factors now in the store.
    void write_lu_file(const std::string& name, const std::string& wt, bool use48, bool scaled) {
        base::zvbas1_variables.programenvfilewritetype = wt;
        const int unit = open(name, "new", wt == "ha" ? "header" : "unformatted");
        std::string errmes;
        std::string t = wt;
        headers::zvflwt("wr", unit, t, errmes);
        auto& store = memory::kymnz;
        auto& v = memory::jwinc5;
        const std::array<int, 2> idisp = {0, st_.info(4)};
        lu::wqwlu(unit, use48, 0.25F, n, idisp, store.mmnz1, store.eqcoef(), store.mmnz2, store.eqcol(),
                  store.mmnz48, store.eqrow(), n, v.ikeep1.values(), scaled, n, v.rscal.values(), v.cscal.values(),
                  errmes);
        ASSERT_TRUE(errmes.empty() || errmes[0] != 'E') << errmes;
        close_unit(unit);
    }
    void open_old_lu_file(const std::string& name) {
        files::kyun1.envun = open(name, "old");
        files::kylg1.luop = true;
    }

    equations::kyeqb_arguments args_;
    equations::kyeqb_pass_state pass_;
    solver::kysim_state st_;

};

// ---- the pivot work file

// Written at the first step, read back on the redo: the same decomposition
// (bit for bit the same solution), the LHS counts and the scale factors.
TEST_F(StoredDecompositions, PivotWorkFileRoundTripThroughTheStages) {
    for (const bool scaled : {false, true}) {
        SCOPED_TRACE(scaled);
        factorise();
        args_.scaleq = scaled;
        const int lunz = st_.info(4);
        const std::vector<float> x0 = solve(lunz);
        for (const float xi : x0) EXPECT_NEAR(xi, 1.0F, 1e-6F);
        const std::vector<float> rscal = memory::jwinc5.rscal.values();
        const std::vector<float> cscal = memory::jwinc5.cscal.values();
        files::kyun1.pwkun = open(scaled ? "s.pwk" : "u.pwk", "new");
        lu::kypiv2lh2.piv2lh2valid = true;
        std::string errmes;
        const Captured w = run_capture::capture([&] { solver::kysim_write_pwk(st_, errmes); });
        ASSERT_FALSE(w.end) << w.end->message;
        EXPECT_FALSE(lu::kypiv2lh2.piv2lh2valid);

        clobber();
        st_.lhsnz = st_.lhnzor = st_.info(4) = 0;
        const Captured r = run_capture::capture([&] { solver::kysim_read_pwk(st_, errmes); });
        ASSERT_FALSE(r.end) << r.end->message;
        EXPECT_EQ(count_lines(r, " (Read LU decomposition from PWK file.)"), 1);
        EXPECT_EQ(st_.lhsnz, ne);
        EXPECT_EQ(st_.lhnzor, ne);
        EXPECT_EQ(st_.info(4), lunz);
        EXPECT_EQ(solve(lunz), x0);
        if (scaled) {
            EXPECT_EQ(memory::jwinc5.rscal.values(), rscal);
            EXPECT_EQ(memory::jwinc5.cscal.values(), cscal);
        }
        close_unit(files::kyun1.pwkun);
    }
}

// Nothing is written unless automatic accuracy is on at the very first step
// and debug option 53 is off.
TEST_F(StoredDecompositions, PivotWorkFileWrittenOnlyWhenWanted) {
    factorise();
    struct when {
        bool autacc, veryfirst;
        int debg53;
        bool written;
    };
    for (const when c : {when{true, true, 0, true}, when{false, true, 0, false}, when{true, false, 0, false},
                         when{true, true, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.autacc) + std::to_string(c.veryfirst) + std::to_string(c.debg53));
        args_.autacc = c.autacc;
        st_.veryfirststep = c.veryfirst;
        base::kydebg.DEBG[53 - 1] = c.debg53;
        fs::remove("w.pwk");
        files::kyun1.pwkun = open("w.pwk", "new");
        std::string errmes;
        const Captured w = run_capture::capture([&] { solver::kysim_write_pwk(st_, errmes); });
        ASSERT_FALSE(w.end) << w.end->message;
        close_unit(files::kyun1.pwkun);
        EXPECT_EQ(fs::file_size("w.pwk") > 0, c.written);
    }
}

// A pivot work file that does not read back as written stops the run.
TEST_F(StoredDecompositions, DamagedPivotWorkFileStops) {
    factorise();
    files::kyun1.pwkun = open("good.pwk", "new");
    std::string errmes;
    run_capture::capture([&] { solver::kysim_write_pwk(st_, errmes); });
    close_unit(files::kyun1.pwkun);
    const auto size = static_cast<std::size_t>(fs::file_size("good.pwk"));
    std::string bytes(size, '\0');
    std::ifstream("good.pwk", std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size));
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string b = bytes;
        b.replace(b.find(from), from.size(), to);
        return b;
    };
    struct damage {
        std::string name;
        std::string content;
        int exit_code;
        std::string text;
    };
    const std::vector<damage> cases = {
        {"kernel", replaced("MA48", "MA28"), 4, "E-THEAD should be MA48"},
        {"keep header", replaced("IKP1", "IKP2"), 4, "E-Expect IKP1 here"},
        {"no start", replaced("PIV1", "PIVX"), 1, "PIV1"},
        // Cut after the "IKP1" record: the KEEP read meets the end.
        {"cut", bytes.substr(0, bytes.find("IKP1") + 8), 1, "E-End of file while reading counted records"},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.name);
        std::ofstream(d.name + ".pwk", std::ios::binary) << d.content;
        files::kyun1.pwkun = open(d.name + ".pwk", "old");
        const Captured r = run_capture::capture([&] { solver::kysim_read_pwk(st_, errmes); });
        reset_io();
        ASSERT_TRUE(r.end);
        EXPECT_EQ(r.end->exit_code, d.exit_code) << r.end->message;
        EXPECT_TRUE(has_line(r, d.text) || r.end->message.find(d.text) != std::string::npos) << r.end->message;
    }
}

// ---- the old LU file

// Old LU files with one value changed anywhere in their factor part: each
// read ends in a decomposition that solves without reading outside its
// arrays (the sanitizer build checks), or in a stop; never in a crash.
TEST_F(StoredDecompositions, OldLuFileWithAnyValueChangedNeverOverruns) {
    factorise();
    write_lu_file("base.lu", "4b", true, false);
    const auto size = static_cast<std::size_t>(fs::file_size("base.lu"));
    std::string bytes(size, '\0');
    std::ifstream("base.lu", std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size));
    const std::size_t from = bytes.find("MA48");
    ASSERT_NE(from, std::string::npos);
    std::uint32_t seed = 12345U;
    const auto next = [&seed] {
        seed = seed * 1664525U + 1013904223U;
        return seed >> 8;
    };
    int solved = 0, stopped = 0;
    for (int k = 0; k < 300; ++k) {
        std::string damaged = bytes;
        const std::size_t at = from + 4 * (next() % ((size - from) / 4));
        const std::int32_t value = static_cast<std::int32_t>(next() % 40) - 8;
        std::memcpy(damaged.data() + at, &value, 4);
        std::ofstream("flip.lu", std::ios::binary | std::ios::trunc) << damaged;
        clobber();
        std::string errmes;
        const Captured c = run_capture::capture([&] {
            open_old_lu_file("flip.lu");
            if (!solver::kysim_read_old_lu(st_, errmes) && (errmes.empty() || errmes[0] != 'E')) {
                solve(st_.idisp[1]);
            }
        });
        if (c.end) {
            ++stopped;
            EXPECT_NE(c.end->exit_code, 0);
        } else {
            ++solved;
        }
        reset_io();
    }
    EXPECT_GT(solved, 0);
    EXPECT_GT(stopped, 0);
}


// The file's kernel and scaling decide: an MA28 file is refused with the two
// advice lines; scaleq becomes the file's scaling, with a line when that
// changes it. Both write forms.
TEST_F(StoredDecompositions, OldLuFileAgreement) {
    factorise();
    const std::string to_scaled = "Scaling the equations since this was done when producing the LU file.)";
    const std::string to_unscaled = "Not scaling the equations since this happened when producing the LU file.";
    for (const std::string wt : {"ha", "4b"}) {
        for (const bool use48 : {true, false}) {
            for (const bool file_scaled : {false, true}) {
                for (const bool scaleq : {false, true}) {
                    const std::string name = wt + std::to_string(use48) + std::to_string(file_scaled) +
                                             std::to_string(scaleq) + ".lu";
                    SCOPED_TRACE(name);
                    write_lu_file(name, wt, use48, file_scaled);
                    open_old_lu_file(name);
                    args_.scaleq = scaleq;
                    std::string errmes;
                    const Captured c = run_capture::capture([&] { solver::kysim_old_lu_agreement(st_, errmes); });
                    close_unit(files::kyun1.envun);
                    if (!use48) {
                        ASSERT_TRUE(c.end);
                        EXPECT_EQ(c.end->exit_code, 1);
                        EXPECT_EQ(count_lines(c, "%% Old LU file is not from MA48. So please adjust"), 1);
                        EXPECT_EQ(count_lines(c, "    \"M28\" flag in from your Command file and rerun this."), 1);
                        EXPECT_TRUE(has_line(c, "E-LU not from MA48")) << c.end->message;
                        continue;
                    }
                    ASSERT_FALSE(c.end) << c.end->message;
                    EXPECT_EQ(args_.scaleq, file_scaled);
                    EXPECT_EQ(count_lines(c, to_scaled), file_scaled && !scaleq ? 1 : 0);
                    EXPECT_EQ(count_lines(c, to_unscaled), !file_scaled && scaleq ? 1 : 0);
                }
            }
        }
    }
}

// A decomposition that fits is read and solves; without automatic accuracy
// the file is closed, with it it stays open for a redone subinterval.
TEST_F(StoredDecompositions, OldLuFileReadAndSolved) {
    factorise();
    const int lunz = st_.info(4);
    for (const bool autacc : {false, true}) {
        SCOPED_TRACE(autacc);
        write_lu_file("fit.lu", "ha", true, false);
        clobber();
        open_old_lu_file("fit.lu");
        args_.autacc = autacc;
        std::string errmes;
        bool redo = true;
        const Captured c = run_capture::capture([&] { redo = solver::kysim_read_old_lu(st_, errmes); });
        ASSERT_FALSE(c.end) << c.end->message;
        EXPECT_FALSE(redo);
        EXPECT_FALSE(has_line(c, "Redoing simulation"));
        EXPECT_EQ(st_.idisp[1], lunz);
        for (const float xi : solve(lunz)) EXPECT_NEAR(xi, 1.0F, 1e-6F);
        EXPECT_EQ(files::kylg1.luop, autacc);
        if (autacc) close_unit(files::kyun1.envun);
        factorise();
        fs::remove("fit.lu");
    }
}

// A decomposition larger than the store: the store is enlarged, the step is
// redone once (one line naming the allocation), and the redone read solves.
TEST_F(StoredDecompositions, OldLuFileLargerThanTheStoreRedoesOnce) {
    factorise();
    const int lunz = st_.info(4);
    write_lu_file("big.lu", "4b", true, false);
    std::string errmes;
    memory::kymnz.allmnz2("d", lunz - 1, lunz - 1, lunz - 1, errmes);
    const std::int32_t nmnzal0 = memory::nwnz.nmnzal;
    open_old_lu_file("big.lu");
    bool redo = false;
    const Captured c1 = run_capture::capture([&] { redo = solver::kysim_read_old_lu(st_, errmes); });
    ASSERT_FALSE(c1.end) << c1.end->message;
    EXPECT_TRUE(redo);
    EXPECT_EQ(count_lines(c1, "(Redoing simulation with MMNZ allocation number 1.)"), 1);
    EXPECT_EQ(memory::nwnz.nmnzal, nmnzal0 + 1);
    EXPECT_EQ(memory::kymnz.numnwalnz, 1);
    EXPECT_GE(memory::kymnz.mmnz48, lunz);
    EXPECT_GE(lu::wqnz2.minnz, lunz);
    EXPECT_GE(lu::wqnz2.minnz1, lunz);

    // The redone step files the LHS again and reads the file once more.
    auto& store = memory::kymnz;
    std::copy(block_matrix.entries.begin(), block_matrix.entries.end(), store.eqcoef().begin());
    std::copy(block_matrix.rows.begin(), block_matrix.rows.end(), store.eqrow().begin());
    std::copy(block_matrix.cols.begin(), block_matrix.cols.end(), store.eqcol().begin());
    const Captured c2 = run_capture::capture([&] { redo = solver::kysim_read_old_lu(st_, errmes); });
    ASSERT_FALSE(c2.end) << c2.end->message;
    EXPECT_FALSE(redo);
    EXPECT_FALSE(has_line(c2, "Redoing simulation"));
    for (const float xi : solve(lunz)) EXPECT_NEAR(xi, 1.0F, 1e-6F);
    close_unit(files::kyun1.envun);
}

// The read's own checks, and old LU files that are cut short or hold an
// index out of range: refused before anything uses them.
TEST_F(StoredDecompositions, OldLuFileRefused) {
    factorise();
    write_lu_file("good.lu", "4b", true, false);
    const auto size = static_cast<std::size_t>(fs::file_size("good.lu"));
    std::string bytes(size, '\0');
    std::ifstream("good.lu", std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size));
    // KEEP(1), the position of row 1, made N + 1: the first KEEP value is
    // found after the 4b record of the KEEP array's counts.
    const auto& keep = memory::jwinc5.ikeep1.values();
    std::string bad_index = bytes;
    {
        // The KEEP record holds KEEP(1..nk) contiguously: find that run of bytes.
        const int nk = 6 * n + 2 + 3 * keep[6 * n + 4];
        const std::string run(reinterpret_cast<const char*>(keep.data()), static_cast<std::size_t>(4 * nk));
        const std::size_t at = bad_index.find(run);
        ASSERT_NE(at, std::string::npos);
        const std::int32_t out_of_range = n + 1;
        std::memcpy(bad_index.data() + at, &out_of_range, 4);
    }
    struct refused {
        std::string name;
        std::string content;
        std::int32_t ksint, kmstsl;
        bool usoebc;
        int exit_code;
        std::string text;
    };
    const std::vector<refused> cases = {
        {"ksint", bytes, 2, 1, true, 4, "E-USELU should not be true"},
        {"kmstsl", bytes, 1, 2, true, 4, "E-USELU should not be true"},
        {"usoebc", bytes, 1, 1, false, 4, "E-Expect USOEBC true for WQRNLU"},
        {"cut", bytes.substr(0, record_ends(bytes).end()[-2]), 1, 1, true, 1, "E-End of file while reading"},
        {"index", bad_index, 1, 1, true, 1, "E-Damaged LU file"},
    };
    for (const refused& r : cases) {
        SCOPED_TRACE(r.name);
        std::ofstream(r.name + ".lu", std::ios::binary) << r.content;
        open_old_lu_file(r.name + ".lu");
        pass_.ksint = r.ksint;
        pass_.kmstsl = r.kmstsl;
        pass_.usoebc = r.usoebc;
        std::string errmes;
        const Captured c = run_capture::capture([&] { solver::kysim_read_old_lu(st_, errmes); });
        reset_io();
        ASSERT_TRUE(c.end);
        EXPECT_EQ(c.end->exit_code, r.exit_code) << c.end->message;
        EXPECT_TRUE(has_line(c, r.text) || c.end->message.find(r.text) != std::string::npos) << c.end->message;
    }
}

// Three equations, LHS A = [2 1 0; 1 1 0; 0 3 1] (6 entries) of given
// columns 1, 3, 4 (closure n x n n x); shocks 1 on column 2 (entry -1 in
// row 1) and 2 on column 5 (entry -2 in row 3) give A x = (1, 0, 4),
// x = (1, -1, 7).
solver::step_harness_input three_equation_step(bool rhs_mode) {
    solver::step_harness_input in;
    in.rows = 3;
    in.columns = 5;
    in.closure = "nxnnx";
    in.shocks = {0.0F, 1.0F, 0.0F, 0.0F, 2.0F};
    in.entries = {{1, 1, 2.0F}, {1, 3, 1.0F}, {2, 1, 1.0F}, {2, 3, 1.0F}, {3, 3, 3.0F},
                  {3, 4, 1.0F}, {1, 2, -1.0F}, {3, 5, -2.0F}};
    in.rhs_mode = rhs_mode;
    in.capacity = 200;
    return in;
}

// With neither refinement nor accuracy warnings the step does not form the
// LHS before it reads an old LU file, yet the file is checked against the
// number of LHS entries: that number is counted from the closure. The
// harness has a scratch directory of its own for the file.
TEST(OldLuFileOnTheHarness, ReadWithoutResidualChecksCountsTheLhs) {
    // Both ways the assembly files the LHS: every column, or the LHS alone.
    for (const bool rhs_mode : {false, true}) {
        SCOPED_TRACE(rhs_mode);
        const solver::step_harness h(three_equation_step(rhs_mode));
        constexpr int m = 3;
        constexpr int la = 100;

        // The old run's factors of the LHS, written as its LU file.
        lu_file_fixture::matrix lhs{m, {}, {}, {}};
        for (const solver::harness_entry& e : h.lhs()) {
            lhs.entries.push_back(e.value);
            lhs.rows.push_back(e.row);
            lhs.cols.push_back(e.col);
        }
        const int lhsnz = lhs.ne();
        ASSERT_EQ(lhsnz, 6);
        std::vector<float> a;
        std::vector<int> irn, jcn, keep;
        const int lunz = lu_file_fixture::factorise_with_kernels(lhs, la, a, irn, jcn, keep);
        headers::register_header_array_layer();
        files::register_file_layer_with_base();
        const std::string name = (h.scratch() / "old.lu").string();
        {
            base::zvbas1_variables.programenvfilewritetype = "ha";
            const int unit = open(name, "new", "header");
            std::string errmes;
            std::string wt = "ha";
            headers::zvflwt("wr", unit, wt, errmes);
            const std::array<int, 2> idisp = {0, lunz};
            const std::vector<float> none(m, 1.0F);
            lu::wqwlu(unit, true, 0.1F, m, idisp, la, a, la, jcn, la, irn, m, keep, false, m, none, none, errmes);
            close_unit(unit);
        }

        equations::kyeqb_arguments args = h.arguments(1);
        equations::kyeqb_pass_state pass = h.pass_state(1);
        pass.itref = false;
        pass.wrnens = false;
        pass.usoebc = true;
        args.autacc = false;
        args.scaleq = false;
        solver::kysim_state st;
        st.args = &args;
        st.pass = &pass;
        st.n = m;
        st.veryfirststep = true;
        files::kyun1.envun = open(name, "old");
        files::kylg1.luop = true;
        std::string errmes;
        bool redo = true;
        const Captured c = run_capture::capture([&] { redo = solver::kysim_read_old_lu(st, errmes); });
        ASSERT_FALSE(c.end) << c.end->message;
        EXPECT_FALSE(redo);
        EXPECT_EQ(st.lhsnz, lhsnz);
        EXPECT_FALSE(files::kylg1.luop);

        // The decomposition read solves the step.
        auto& store = memory::kymnz;
        std::vector<float> b = {1.0F, 0.0F, 4.0F}, x(m, 0.0F), w4(4 * m, 0.0F);
        std::array<float, 3> error{};
        std::vector<int> iwc(m, 0);
        sparse::ma48_cntl cntl;
        sparse::ma48_icntl icntl;
        sparse::ma48i(cntl, icntl);
        sparse::ma48_info info;
        sparse::ma48c(m, m, false, 1, lunz, std::span<const float>(store.eqcoef()).first(lunz),
                      std::span<const int>(store.eqrow()).first(lunz),
                      std::span<const int>(memory::jwinc5.ikeep1.values()), cntl, icntl, b, x, error, w4, iwc, info);
        EXPECT_NEAR(x[0], 1.0F, 1e-5F);
        EXPECT_NEAR(x[1], -1.0F, 1e-5F);
        EXPECT_NEAR(x[2], 7.0F, 1e-5F);
    }
}

// The decomposition the step solver itself makes (its analysis and
// factorisation) goes to the pivot work file at the first step under
// automatic accuracy, and the read of stage 11 brings back one that solves
// the step to its closed form x = (1, -1, 7), with the LHS counts.
TEST(PivotWorkFileOnTheHarness, StepSolversDecompositionReadsBack) {
    for (const bool scaleq : {false, true}) {
        SCOPED_TRACE(scaleq);
        const solver::step_harness h(three_equation_step(true));
        headers::register_header_array_layer();
        files::register_file_layer_with_base();
        files::kyun1.pwkun = open((h.scratch() / "run.pwk").string(), "new");
        equations::kyeqb_arguments a = h.arguments(1);
        const equations::kyeqb_pass_state pass = h.pass_state(1);
        a.autacc = true;
        a.scaleq = scaleq;
        std::string errmes;
        const Captured first = run_capture::capture([&] { solver::kysim_opt(a, pass, errmes); });
        ASSERT_FALSE(first.end) << first.end->message;
        ASSERT_TRUE(errmes.empty() || errmes[0] != 'E') << errmes;

        auto& store = memory::kymnz;
        std::fill(store.eqcoef().begin(), store.eqcoef().end(), -7.0F);
        std::fill(store.eqrow().begin(), store.eqrow().end(), -7);
        std::fill(store.eqcol().begin(), store.eqcol().end(), -7);
        auto& keep = memory::jwinc5.ikeep1.values();
        std::fill(keep.begin(), keep.end(), -7);
        solver::kysim_state st;
        st.args = &a;
        st.pass = &pass;
        st.n = 3;
        st.veryfirststep = true;
        const Captured redo = run_capture::capture([&] { solver::kysim_read_pwk(st, errmes); });
        ASSERT_FALSE(redo.end) << redo.end->message;
        EXPECT_EQ(count_lines(redo, " (Read LU decomposition from PWK file.)"), 1);
        EXPECT_EQ(st.lhsnz, 6);
        EXPECT_EQ(st.lhnzor, 6);

        // A x = (1, 0, 4), or its scaled form: diag(r) A diag(c) y = r b.
        const auto& r = memory::jwinc5.rscal;
        const auto& c = memory::jwinc5.cscal;
        std::vector<float> b = {1.0F, 0.0F, 4.0F}, y(3, 0.0F), w(12, 0.0F);
        if (scaleq)
            for (int i = 0; i < 3; ++i) b[i] *= r(i + 1);
        sparse::ma48_cntl cntl;
        sparse::ma48_icntl icntl;
        sparse::ma48i(cntl, icntl);
        sparse::ma48_info info;
        std::array<float, 3> error{};
        std::vector<int> iw(3, 0);
        const int lunz = st.info(4);
        sparse::ma48c(3, 3, false, 1, lunz, std::span<const float>(store.eqcoef()).first(lunz),
                      std::span<const int>(store.eqrow()).first(lunz), keep, cntl, icntl, b, y, error, w, iw, info);
        const std::vector<float> expected = {1.0F, -1.0F, 7.0F};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(scaleq ? y[i] * c(i + 1) : y[i], expected[i], 1e-5F) << i;
        close_unit(files::kyun1.pwkun);
    }
}

}  // namespace stored_decompositions_test
