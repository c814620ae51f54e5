// The LU file: factors written after the Environment part and read back in
// both write forms, and old files that are cut short or hold indices out of
// range refused as user errors before anything uses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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
#include "headers/counted_records.h"
#include "headers/xxnb_xxwt.h"
#include "lu/lu_file.h"
#include "tests/lu/lu_file_fixture.h"

namespace lu_file_test {

namespace fs = std::filesystem;
using lu_file_fixture::Captured;
using lu_file_fixture::has_line;
using lu_file_fixture::matrix;
using lu_file_fixture::small;

constexpr int n = 4;
constexpr int ne = 7;

// nn rows: 4 on the diagonal, 1 below it, and 1 above it inside each group
// of three rows: full 3 x 3 blocks coupled below the diagonal.
matrix chain(int nn) {
    matrix m;
    m.n = nn;
    for (int i = 1; i <= nn; ++i) {
        m.entries.push_back(4);
        m.rows.push_back(i);
        m.cols.push_back(i);
        if (i > 1) {
            m.entries.push_back(1);
            m.rows.push_back(i);
            m.cols.push_back(i - 1);
        }
        if (i % 3 != 0 && i < nn) {
            m.entries.push_back(1);
            m.rows.push_back(i);
            m.cols.push_back(i + 1);
        }
    }
    return m;
}

constexpr int la = 400;

// The factors as the step solver holds them after a factorisation.
struct factors {
    explicit factors(int nn = small.n)
        : n(nn),
          keep(static_cast<std::size_t>(lu_file_fixture::keep_length(nn)), 0),
          rscal(static_cast<std::size_t>(nn), 0.0F),
          cscal(static_cast<std::size_t>(nn), 0.0F) {
        for (int i = 0; i < nn; ++i) {
            rscal[i] = 1.0F / static_cast<float>(i + 1);
            cscal[i] = 0.75F * static_cast<float>(i + 2);
        }
    }
    int n;
    std::vector<float> a = std::vector<float>(la, 0.0F);
    std::vector<int> irn = std::vector<int>(la, 0);
    std::vector<int> keep;
    int lunz = 0;
    std::vector<float> rscal;
    std::vector<float> cscal;
    int dkeep1() const { return lu_file_fixture::keep_length(n); }
    int nk() const { return lu_file_fixture::keep_used(n, keep); }
};

factors factorise(const matrix& m = small) {
    factors f(m.n);
    std::vector<int> jcn;
    f.lunz = lu_file_fixture::factorise_with_kernels(m, la, f.a, f.irn, jcn, f.keep);
    return f;
}

// Solves A x = (row sums of A) with the factors and gives x.
std::vector<float> solve(const factors& f, const matrix& m = small) {
    return lu_file_fixture::solve_with_kernels(m, f.lunz, f.a, f.irn, f.keep);
}

class LuFile : public lu_file_fixture::InTempDir {
protected:
    LuFile() : InTempDir("lufile") {}
    static void fresh() { lu_file_fixture::reset_io(); }
    static int open(const std::string& name, const std::string& status, const std::string& kind) {
        return lu_file_fixture::open_unit(name, status, kind);
    }
    static void close(int unit) { lu_file_fixture::close_unit(unit); }

    // An LU file of write form wt: XXWT, then what wqwlu appends.
    static void write_with_wqwlu(const std::string& name, const std::string& wt, bool use48, const factors& f,
                                 bool scaled, std::span<const int> idisp = {}, int dima = la) {
        base::zvbas1_variables.programenvfilewritetype = wt;
        const int unit = open(name, "new", wt == "ha" ? "header" : "unformatted");
        std::string errmes;
        std::string t = wt;
        headers::zvflwt("wr", unit, t, errmes);
        const std::array<int, 2> id48 = {0, f.lunz};
        lu::wqwlu(unit, use48, 0.25F, f.n, idisp.empty() ? std::span<const int>(id48) : idisp, dima, f.a, la, f.irn,
                  la, f.irn, f.n, f.keep, scaled, f.n, f.rscal, f.cscal, errmes);
        close(unit);
    }

    // An MA48 LU file written here record by record from the arrays given
    // (KEEP written whole as it stands), for files that wqwlu would not write.
    static void write_raw(const std::string& name, const std::string& wt, const std::vector<float>& a,
                          const std::vector<int>& irn, const std::vector<int>& keep) {
        const int unit = open(name, "new", wt == "ha" ? "header" : "unformatted");
        std::string errmes;
        std::string t = wt;
        headers::zvflwt("wr", unit, t, errmes);
        const auto lunz = static_cast<std::int32_t>(a.size());
        const auto nk = static_cast<std::int32_t>(keep.size());
        if (wt == "ha") {
            headers::putrv(unit, "MA48", a, lunz, 1, lunz, 1, "A array - entries", errmes);
            headers::putiv(unit, "IR48", irn, static_cast<std::int32_t>(irn.size()), 1,
                           static_cast<std::int32_t>(irn.size()), 1, "IRN array - row positions", errmes);
            headers::putiv(unit, "IK48", keep, nk, 1, nk, 1, "IKEEP1 array", errmes);
        } else {
            headers::put_counted_record(unit, files::as_bytes("MA48"));
            std::string rec = "    ";
            rec.append(reinterpret_cast<const char*>(&lunz), 4);
            headers::put_counted_record(unit, files::as_bytes(rec));
            headers::wr1r1b(unit, lunz, a, 1, lunz, 8000, "    ", errmes);
            headers::wr1i1b(unit, static_cast<std::int32_t>(irn.size()), irn, 1,
                            static_cast<std::int32_t>(irn.size()), 8000, "    ", errmes);
            headers::wr1i1b(unit, nk, keep, 1, nk, 8000, "    ", errmes);
        }
        ASSERT_TRUE(errmes.empty() || errmes[0] != 'E') << errmes;
        close(unit);
    }

    struct read_back {
        explicit read_back(int nn) : f(nn) {
            std::fill(f.rscal.begin(), f.rscal.end(), 0.0F);
            std::fill(f.cscal.begin(), f.cscal.end(), 0.0F);
        }
        factors f;
        bool use48 = false;
        bool scaleq = false;
        std::array<int, 2> idisp{};
        std::vector<int> icn = std::vector<int>(la, 0);
        Captured out;
    };

    static read_back read(const std::string& name, int lhsnz = ne, const std::string& action = "all", int nn = n) {
        read_back r(nn);
        r.out = run_capture::capture([&] {
            std::string errmes;
            const int unit = open(name, "old", "unformatted");
            lu::wqrlu(unit, action, nn, r.idisp, la, "MMNZ1", r.f.a, r.icn, r.f.dkeep1(), "DKEEP1", r.f.keep, r.use48,
                      la, "MMNZ48", r.f.irn, r.scaleq, nn, "DSCAL", r.f.rscal, r.f.cscal, la, lhsnz, errmes);
            close(unit);
        });
        r.f.lunz = r.idisp[1];
        return r;
    }

    static Captured count_entries(const std::string& name, bool& use48, int& lunz) {
        return run_capture::capture([&] {
            std::string errmes;
            const int unit = open(name, "old", "unformatted");
            lu::wqrnlu(unit, use48, lunz, errmes);
            close(unit);
        });
    }
};

const std::vector<std::string> forms = {"ha", "4b"};

using lu_file_fixture::head;

TEST_F(LuFile, RealFactorsRoundTripInBothFormsAndSolve) {
    const factors f = factorise();
    ASSERT_GT(f.lunz, 0);
    ASSERT_EQ(f.keep[6 * n + 1] - 1, ne);  // the LHS entries the factors were made from
    for (const std::string& wt : forms) {
        for (const bool scaled : {false, true}) {
            SCOPED_TRACE(wt + (scaled ? " scaled" : " unscaled"));
            const std::string name = "rt" + wt + (scaled ? "s" : "u") + ".lu";
            write_with_wqwlu(name, wt, true, f, scaled);
            bool use48 = false;
            int lunz = -1;
            const Captured c = count_entries(name, use48, lunz);
            ASSERT_FALSE(c.end) << c.end->message;
            EXPECT_TRUE(use48);
            EXPECT_EQ(lunz, f.lunz);
            for (int pass = 0; pass < 2; ++pass) {  // every reader rewinds first
                const read_back r = read(name);
                ASSERT_FALSE(r.out.end) << r.out.end->message;
                EXPECT_TRUE(r.use48);
                EXPECT_EQ(r.scaleq, scaled);
                EXPECT_EQ(r.idisp[1], f.lunz);
                EXPECT_EQ(head(r.f.a, f.lunz), head(f.a, f.lunz));
                EXPECT_EQ(head(r.f.irn, f.lunz), head(f.irn, f.lunz));
                EXPECT_EQ(head(r.f.keep, f.nk()), head(f.keep, f.nk()));
                if (scaled) {
                    EXPECT_EQ(r.f.rscal, f.rscal);
                    EXPECT_EQ(r.f.cscal, f.cscal);
                }
                EXPECT_TRUE(has_line(r.out, "  (Old LU decomposition read.)"));
                EXPECT_EQ(has_line(r.out, "  (Equations are scaled.)"), scaled);
                const std::vector<float> x = solve(r.f);
                for (const float xi : x) EXPECT_NEAR(xi, 1.0F, 1e-5F);
            }
        }
    }
}

// Larger factors with several full blocks pass the reader's checks unchanged.
TEST_F(LuFile, FactorsOfLargerBlockMatricesAreAccepted) {
    for (const int nn : {15, 31}) {
        const matrix m = chain(nn);
        const factors f = factorise(m);
        ASSERT_EQ(f.keep[6 * nn + 4], (nn + 2) / 3);  // one block per group of three rows
        for (const std::string& wt : forms) {
            SCOPED_TRACE(wt + " " + std::to_string(nn));
            const std::string name = "chain" + wt + std::to_string(nn) + ".lu";
            write_with_wqwlu(name, wt, true, f, false);
            const read_back r = read(name, m.ne(), "all", nn);
            ASSERT_FALSE(r.out.end) << r.out.end->message;
            const std::vector<float> x = solve(r.f, m);
            for (const float xi : x) EXPECT_NEAR(xi, 1.0F, 1e-5F);
        }
    }
}

TEST_F(LuFile, Ma28FactorsRoundTripAndTheirCountComesFromTheArray) {
    factors f;
    f.lunz = 5;
    for (int k = 0; k < f.lunz; ++k) {
        f.a[k] = 0.5F * static_cast<float>(k + 1);
        f.irn[k] = k % n + 1;  // written as ICN
    }
    for (int k = 0; k < 5 * n; ++k) f.keep[k] = k + 1;
    const std::array<int, 2> idisp = {2, f.lunz};
    for (const std::string& wt : forms) {
        SCOPED_TRACE(wt);
        const std::string name = "m28" + wt + ".lu";
        write_with_wqwlu(name, wt, false, f, false, idisp);
        bool use48 = true;
        int lunz = -1;
        ASSERT_FALSE(count_entries(name, use48, lunz).end);
        EXPECT_FALSE(use48);
        EXPECT_EQ(lunz, f.lunz);
        const read_back r = read(name);
        ASSERT_FALSE(r.out.end) << r.out.end->message;
        EXPECT_FALSE(r.use48);
        EXPECT_FALSE(r.scaleq);
        EXPECT_EQ(r.idisp, idisp);
        EXPECT_EQ(head(r.f.a, f.lunz), head(f.a, f.lunz));
        EXPECT_EQ(head(r.icn, f.lunz), head(f.irn, f.lunz));
        EXPECT_EQ(head(r.f.keep, 5 * n), head(f.keep, 5 * n));
    }
}

TEST_F(LuFile, WriterRefusesMoreEntriesThanTheArraysHold) {
    const factors f = factorise();
    const Captured c = run_capture::capture([&] { write_with_wqwlu("big.lu", "ha", true, f, false, {}, f.lunz - 1); });
    ASSERT_TRUE(c.end);
    EXPECT_EQ(c.end->exit_code, 4);
    EXPECT_TRUE(has_line(c, "E-LUNZ,DimA,DimIRN error"));
}

TEST_F(LuFile, FactorsOfAnotherLhsAreRefused) {
    write_with_wqwlu("other.lu", "ha", true, factorise(), false);
    const read_back r = read("other.lu", ne + 1);
    ASSERT_TRUE(r.out.end);
    EXPECT_EQ(r.out.end->exit_code, 1);
    // The message's line breaks are taken on output.
    const std::vector<std::string> expected = {
        "  %% Cannot use this LU file since the number of LHS nonzeros when",
        "   LU decomp was calculated is different from the ", "    current number of LHS nonzeros."};
    const auto at = std::search(r.out.terminal.begin(), r.out.terminal.end(), expected.begin(), expected.end());
    EXPECT_NE(at, r.out.terminal.end());
    EXPECT_EQ(r.out.end->message, "E-LHSNZ mismatch on LU file");
}

TEST_F(LuFile, PivotsOnlyCannotComeFromMa48Factors) {
    write_with_wqwlu("piv.lu", "4b", true, factorise(), false);
    const read_back r = read("piv.lu", ne, "pivot");
    ASSERT_TRUE(r.out.end);
    EXPECT_EQ(r.out.end->exit_code, 4);
    EXPECT_TRUE(has_line(r.out, "E-cannot read pivots from MA48 LU file"));
}

// KEEP's stored length, in both forms: the checks on its length come first,
// with their own texts, as user errors naming the file.
TEST_F(LuFile, KeepOfTheWrongLengthIsRefused) {
    const factors f = factorise();
    const std::vector<float> a = head(f.a, f.lunz);
    const std::vector<int> irn = head(f.irn, f.lunz);
    struct row {
        std::vector<int> keep;
        std::string text;
    };
    std::vector<int> longer = head(f.keep, f.nk() + 3);
    const std::vector<row> table = {
        {head(f.keep, 6 * n + 4), "E-NIKeep1Read error"},
        {longer, "E-NIKeep1Read /=  6*NENDOG+2+3*nblock"},  // the stop drops the trailing blank
    };
    for (const std::string& wt : forms) {
        for (std::size_t k = 0; k < table.size(); ++k) {
            SCOPED_TRACE(wt + " row " + std::to_string(k));
            const std::string name = "len" + wt + std::to_string(k) + ".lu";
            write_raw(name, wt, a, irn, table[k].keep);
            const read_back r = read(name);
            ASSERT_TRUE(r.out.end);
            EXPECT_EQ(r.out.end->exit_code, 1);
            EXPECT_EQ(r.out.end->message, table[k].text);
            EXPECT_TRUE(has_line(r.out, "The old LU file '" + (fs::current_path() / name).string() + "' is damaged"));
        }
    }
}

// Arrays longer than the reader's room, in the "4b" form: refused with the
// check's text before the read, which would take them for a too small
// parameter (an internal fault).
TEST_F(LuFile, ArraysLongerThanTheRoomAreRefused) {
    const factors f = factorise();
    std::vector<int> long_keep = head(f.keep, f.nk());
    long_keep.resize(static_cast<std::size_t>(f.dkeep1() + 1), 0);
    std::vector<int> long_irn = head(f.irn, f.lunz);
    long_irn.resize(la + 1, 1);
    struct row {
        std::vector<int> irn;
        std::vector<int> keep;
        std::string text;
    };
    const std::vector<row> table = {
        {head(f.irn, f.lunz), long_keep, "E-NIKeep1Read /=  6*NENDOG+2+3*nblock"},
        {long_irn, head(f.keep, f.nk()), "E-N2 /= lunz"},
    };
    for (std::size_t k = 0; k < table.size(); ++k) {
        SCOPED_TRACE(k);
        const std::string name = "room" + std::to_string(k) + ".lu";
        write_raw(name, "4b", head(f.a, f.lunz), table[k].irn, table[k].keep);
        const read_back r = read(name);
        ASSERT_TRUE(r.out.end);
        EXPECT_EQ(r.out.end->exit_code, 1);
        EXPECT_EQ(r.out.end->message, table[k].text);
        EXPECT_TRUE(has_line(r.out, "The old LU file '" + (fs::current_path() / name).string() + "' is damaged"));
    }
}

// "4b" counted records numbered wrongly (A's one record claims a second,
// IRN's has a negative number): wqrnlu takes A's count without walking its
// records (the walk once took the damage for an internal fault), and the
// read refuses the file as a user error or reads it whole.
TEST_F(LuFile, NegativeRecordNumberIsNoInternalFault) {
    const factors f = factorise();
    write_raw("neg.lu", "4b", head(f.a, f.lunz), head(f.irn, f.lunz), head(f.keep, f.nk()));
    std::fstream file("neg.lu", std::ios::binary | std::ios::in | std::ios::out);
    // The records MA48 (4 bytes) and LUNZ (8), each between two lengths, then
    // A's record: its length, the filler, the record number, the total, the
    // count here and the values, then its length again; then IRN's.
    const auto set_record_number = [&](std::streamoff record, std::int32_t krec) {
        file.seekp(record + 4 + 4);
        file.write(reinterpret_cast<const char*>(&krec), 4);
    };
    const std::streamoff a_record = 12 + 16;
    set_record_number(a_record, 2);
    set_record_number(a_record + 4 + 16 + 4 * f.lunz + 4, -2);
    file.close();
    bool use48 = false;
    int lunz = 0;
    const Captured c = count_entries("neg.lu", use48, lunz);
    ASSERT_FALSE(c.end) << c.end->message;
    EXPECT_TRUE(use48);
    EXPECT_EQ(lunz, f.lunz);
    const read_back r = read("neg.lu");
    if (r.out.end) {
        EXPECT_EQ(r.out.end->exit_code, 1) << r.out.end->message;
    }
}

// One damaged item per row, in both forms: each a user error naming the file,
// before the factors are used for anything.
TEST_F(LuFile, IndexDamageIsRefusedAsAUserErrorNamingTheFile) {
    const factors f = factorise();
    const int nb = f.keep[6 * n + 4];
    ASSERT_EQ(nb, 2);  // rows 1-2 (triangular), rows 3-4
    struct row {
        std::string what;
        std::function<void(std::vector<int>& keep, std::vector<int>& irn)> damage;
    };
    const std::vector<row> table = {
        {"row permutation repeats", [](auto& k, auto&) { k[1] = k[0]; }},
        {"row permutation 0", [](auto& k, auto&) { k[2] = 0; }},
        {"column permutation N+1", [](auto& k, auto&) { k[n] = n + 1; }},
        {"column permutation repeats", [](auto& k, auto&) { k[n + 3] = k[n + 2]; }},
        {"first diagonal start not 1", [](auto& k, auto&) { k[4 * n] = 2; }},
        {"diagonal starts decrease", [](auto& k, auto&) { k[4 * n + 2] = k[4 * n + 1] - 1; }},
        {"off-diagonal starts decrease", [](auto& k, auto&) { k[5 * n + 2] = k[5 * n + 1] - 1; }},
        {"last start beyond the factors", [&](auto& k, auto&) { k[6 * n + 1] = f.lunz + 2; }},
        {"row index N+1", [](auto&, auto& irn) { irn[3] = n + 1; }},
        {"row index 0", [](auto&, auto& irn) { irn[0] = 0; }},
        {"block orders add up to N-1", [](auto& k, auto&) { k[6 * n + 3 * 2 - 1] -= 1; }},
        {"block order 0", [](auto& k, auto&) { k[6 * n + 3 - 1] = 0; }},
        // Block 1 (rows 1-2) is triangular, block 2 (rows 3-4) full.
        {"triangular column without entries", [](auto& k, auto&) { k[4 * n + 1] = k[4 * n]; }},
        {"full block with more pivots than rows", [](auto& k, auto&) { k[6 * n + 3 * 2] = 3; }},
        {"full block starting beyond the factors", [&](auto& k, auto&) { k[6 * n + 3 * 2 + 1] = f.lunz + 1; }},
        {"full block column beyond the factors", [&](auto& k, auto&) { k[2 * n + 3] = f.lunz + 5; }},
        {"full block factor row out of the block", [](auto&, auto& irn) {
             for (std::size_t k = ne; k < irn.size(); ++k) irn[k] = 3;  // the block has rows 1..2
         }},
    };
    for (const std::string& wt : forms) {
        for (std::size_t r = 0; r < table.size(); ++r) {
            SCOPED_TRACE(wt + ": " + table[r].what);
            std::vector<int> keep = head(f.keep, f.nk());
            std::vector<int> irn = head(f.irn, f.lunz);
            table[r].damage(keep, irn);
            const std::string name = "dmg" + wt + std::to_string(r) + ".lu";
            write_raw(name, wt, head(f.a, f.lunz), irn, keep);
            const read_back b = read(name);
            ASSERT_TRUE(b.out.end);
            EXPECT_EQ(b.out.end->exit_code, 1);
            EXPECT_EQ(b.out.end->message, "E-Damaged LU file");
            EXPECT_TRUE(has_line(b.out, "The old LU file '" + (fs::current_path() / name).string() + "' is damaged"));
        }
    }
}

// A file that lacks headers the readers rely on (a file of another kind, or
// one cut short by its writer) is refused as a damaged LU file, in both
// readers, never as a failed internal check.
TEST_F(LuFile, FilesWithoutTheirFactorHeadersAreRefused) {
    const factors f = factorise();
    const int nk = f.nk();
    struct row {
        std::string wt;
        std::vector<std::string> headers;  // written in this order
        bool count_refused;                // wqrnlu refuses it too
    };
    const std::vector<row> table = {
        {"ha", {"UVAL"}, true},
        {"ha", {"UVAL", "MA48"}, false},
        {"ha", {"UVAL", "MA48", "IR48"}, false},
        {"ha", {"UVAL", "MA48", "IR48", "IK48", "RSCL"}, false},
        {"ha", {"UVAL", "MA28"}, true},
        {"4b", {"UVAL"}, true},
    };
    for (std::size_t r = 0; r < table.size(); ++r) {
        const row& t = table[r];
        SCOPED_TRACE(t.wt + " row " + std::to_string(r));
        const std::string name = "part" + std::to_string(r) + ".lu";
        const int unit = open(name, "new", t.wt == "ha" ? "header" : "unformatted");
        std::string errmes;
        std::string wt = t.wt;
        headers::zvflwt("wr", unit, wt, errmes);
        const std::vector<float> u = {0.25F};
        const std::array<int, 2> idisp = {1, f.lunz};
        for (const std::string& h : t.headers) {
            if (t.wt == "4b") {
                headers::put_counted_record(unit, files::as_bytes(h));
                std::string rec = "    ";
                rec.append(reinterpret_cast<const char*>(u.data()), 4);
                headers::put_counted_record(unit, files::as_bytes(rec));
            } else if (h == "UVAL") {
                headers::putrv(unit, h, u, 1, 1, 1, 1, "U", errmes);
            } else if (h == "MA48") {
                headers::putrv(unit, h, f.a, la, 1, f.lunz, 1, "A", errmes);
            } else if (h == "IR48") {
                headers::putiv(unit, h, f.irn, la, 1, f.lunz, 1, "IRN", errmes);
            } else if (h == "IK48") {
                headers::putiv(unit, h, f.keep, f.dkeep1(), 1, nk, 1, "KEEP", errmes);
            } else if (h == "RSCL") {
                headers::putrv(unit, h, f.rscal, n, 1, n, 1, "RSCAL", errmes);
            } else if (h == "MA28") {
                headers::putiv(unit, h, idisp, 2, 1, 2, 1, "IDISP", errmes);
            }
        }
        ASSERT_FALSE(!errmes.empty() && errmes[0] == 'E') << errmes;
        close(unit);
        bool use48 = false;
        int lunz = 0;
        const Captured c = count_entries(name, use48, lunz);
        if (t.count_refused) {
            ASSERT_TRUE(c.end);
            EXPECT_EQ(c.end->exit_code, 1) << c.end->message;
            EXPECT_EQ(c.end->message, "E-Damaged LU file");
        } else {
            EXPECT_FALSE(c.end) << c.end->message;
        }
        const read_back b = read(name);
        ASSERT_TRUE(b.out.end);
        EXPECT_EQ(b.out.end->exit_code, 1) << b.out.end->message;
        EXPECT_EQ(b.out.end->message, "E-Damaged LU file");
        EXPECT_TRUE(has_line(b.out, "The old LU file '" + (fs::current_path() / name).string() + "' is damaged"));
    }
}

// Random damage to KEEP and IRN (fixed seed): every case either reads and
// solves, or is refused; none reads outside the factors (the sanitizer build
// checks that).
TEST_F(LuFile, RandomDamageEitherSolvesOrIsRefused) {
    const factors f = factorise();
    std::uint32_t seed = 12345;
    auto next = [&](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::vector<int> keep = head(f.keep, f.nk());
        std::vector<int> irn = head(f.irn, f.lunz);
        for (int flips = 1 + static_cast<int>(next(3)); flips > 0; --flips) {
            const int value = static_cast<int>(next(2 * f.lunz + 3)) - f.lunz / 2;
            if (next(2) == 0) {
                keep[next(static_cast<std::uint32_t>(keep.size()))] = value;
            } else {
                irn[next(static_cast<std::uint32_t>(irn.size()))] = value;
            }
        }
        const std::string name = "rnd" + std::to_string(round) + ".lu";
        write_raw(name, "ha", head(f.a, f.lunz), irn, keep);
        const read_back r = read(name);
        if (r.out.end) {
            EXPECT_EQ(r.out.end->exit_code, 1) << r.out.end->message;
            ++refused;
        } else {
            (void)solve(r.f);
            ++accepted;
        }
    }
    // Damage to entries the solve only reads as values passes, the rest not.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}

// Every cut of a small file ends the read as a user error, never an internal
// fault or a wrong result; the one cut that leaves a whole file without its
// optional scale factors reads as that file.
TEST_F(LuFile, TruncatedFilesAreRefused) {
    const factors f = factorise();
    for (const std::string& wt : forms) {
        SCOPED_TRACE(wt);
        const std::string whole = "whole" + wt + ".lu";
        write_with_wqwlu(whole, wt, true, f, true);
        const auto size = static_cast<std::int64_t>(fs::file_size(whole));
        std::vector<char> bytes(static_cast<std::size_t>(size));
        std::ifstream(whole, std::ios::binary).read(bytes.data(), size);
        // Cuts that leave whole the XXWT prefix of an "ha" file and the factors
        // of a "4b" one still get to the readers' own checks.
        int accepted = 0;
        for (std::int64_t cut = 1; cut < size; ++cut) {
            SCOPED_TRACE(std::to_string(cut) + " of " + std::to_string(size));
            const std::string name = "cut" + wt + std::to_string(cut) + ".lu";
            std::ofstream(name, std::ios::binary).write(bytes.data(), cut);
            // Sizing from a cut file either refuses it or gives a count that
            // the read below then finds missing.
            bool use48 = false;
            int lunz = 0;
            const Captured counted = count_entries(name, use48, lunz);
            if (counted.end) {
                EXPECT_EQ(counted.end->exit_code, 1) << counted.end->message;
            }
            const read_back r = read(name);
            if (r.out.end) {
                EXPECT_EQ(r.out.end->exit_code, 1) << r.out.end->message;
            } else {
                // Cut just before the scale factors: a whole unscaled file,
                // which the caller compares with its own scaling choice.
                EXPECT_FALSE(r.scaleq);
                EXPECT_EQ(head(r.f.keep, f.nk()), head(f.keep, f.nk()));
                EXPECT_EQ(head(r.f.irn, f.lunz), head(f.irn, f.lunz));
                ++accepted;
            }
            fresh();  // a stop leaves its unit taken, as the run would end
        }
        EXPECT_LE(accepted, 1);  // only the one cut at the scale factors' start
    }
}

// A count in the file that the file cannot hold is refused before the caller
// sizes anything by it.
TEST_F(LuFile, HugeEntryCountIsRefusedBeforeAnythingIsSized) {
    const int unit = open("huge.lu", "new", "unformatted");
    std::string errmes;
    std::string t = "4b";
    headers::zvflwt("wr", unit, t, errmes);
    headers::put_counted_record(unit, files::as_bytes("MA48"));
    const std::int32_t stored = 2'000'000'000;
    std::string rec = "    ";
    rec.append(reinterpret_cast<const char*>(&stored), 4);
    headers::put_counted_record(unit, files::as_bytes(rec));
    // The first record of a counted array claiming that many values.
    std::string arr = "    ";
    for (const std::int32_t v : {1, stored, 0}) arr.append(reinterpret_cast<const char*>(&v), 4);
    headers::put_counted_record(unit, files::as_bytes(arr));
    close(unit);
    bool use48 = false;
    int lunz = 7;
    const Captured c = count_entries("huge.lu", use48, lunz);
    ASSERT_TRUE(c.end);
    EXPECT_EQ(c.end->exit_code, 1);
    EXPECT_EQ(c.end->message, "E-Damaged LU file");
    EXPECT_EQ(lunz, 7);
}

}  // namespace lu_file_test
