// Shared fixture of the filing tests: an empty LHS store and closure arrays,
// the E2K and EWK work files open on units of their own in a temporary
// directory, and helpers that read back what was filed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "base/manref_lookup.h"
#include "equations/submatrix_filing.h"
#include "files/unit_runtime.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/memory_figures.h"
#include "memory/work_array.h"
#include "tests/base/run_capture.h"
#include "tests/support/manual_table.h"
#include "tests/support/temp_dir.h"

namespace filing_test {

inline constexpr int e2k_unit = 71;
inline constexpr int ewk_unit = 72;

// (value, row, column)
struct triple {
    float value;
    std::int32_t row, col;
    bool operator==(const triple&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const triple& t) {
    return os << "(" << t.value << ", " << t.row << ", " << t.col << ")";
}

inline bool printed(const run_capture::Captured& out, std::string_view line) {
    for (const auto& l : out.terminal)
        if (l.find(line) != std::string::npos) return true;
    return false;
}

class FilingTest : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        reset();
        test_support::install_manual_table();
        base::reset_manref();
        open(e2k_unit, "e2k.wk");
        open(ewk_unit, "ewk.wk");
        equations::e2wk.e2kun = e2k_unit;
        equations::e2wk.e2kop = true;
    }
    void TearDown() override {
        files::reset_units();
        reset();
        base::reset_manref();
        run_capture::RunTest::TearDown();
    }
    static void reset() {
        memory::reset_lhs_nonzeros();
        memory::reset_jwinc1();
        memory::reset_jwinc5();
        equations::reset_e2wk();
        base::kydebg.reset();
        memory::kymemwf.nzshm = false;
        memory::set_allocation_ceiling(std::nullopt);
    }
    void open(int unit, const std::string& leaf) {
        files::open_request rq;
        rq.name = dir / leaf;
        rq.status = files::open_status::replace;
        rq.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(unit, rq), files::io_ok);
    }

    // A store of `size` triples in each array.
    static void make_store(std::int32_t n1, std::int32_t n2, std::int32_t n3) {
        std::string errmes;
        memory::kymnz.allmnz2("p", n1, n2, n3, errmes);
        ASSERT_EQ(memory::kymnz.minmmnz, std::min({n1, n2, n3}));
    }

    // Entries 1..n of the store.
    static std::vector<triple> stored(std::int32_t n) {
        std::vector<triple> t;
        auto& s = memory::kymnz;
        for (std::int32_t k = 0; k < n; ++k) {
            t.push_back({s.eqcoef()[static_cast<std::size_t>(k)], s.eqrow()[static_cast<std::size_t>(k)],
                         s.eqcol()[static_cast<std::size_t>(k)]});
        }
        return t;
    }

    // Every record of a work file, from its start.
    static std::vector<triple> records(int unit) {
        EXPECT_EQ(files::rewind_unit(unit), files::io_ok);
        std::vector<triple> t;
        equations::nonzero_record r;
        while (equations::read_nonzero_record(unit, r) == files::io_ok) t.push_back({r.value, r.row, r.col});
        return t;
    }

    // Closure arrays for ncomp components, nrow LHS rows and nsubto
    // subtotals; every code blank, every shock 0.
    static void make_closure(int ncomp, int nrow, int nsubto) {
        auto& j5 = memory::jwinc5;
        j5.nsubto = nsubto;
        j5.mmsbt = nsubto;
        ASSERT_TRUE(j5.shenv.allocate({ncomp, nsubto + 1}, ' '));
        ASSERT_TRUE(j5.cumcol.allocate({nrow, nsubto + 1}, 0.0F));
        ASSERT_TRUE(j5.mstsol.allocate({nrow, nsubto + 1, 3}, 0.0F));
        ASSERT_TRUE(j5.xshock.allocate(ncomp, 0.0F));
        ASSERT_TRUE(j5.xshoc2.allocate(ncomp, 0.0F));
        ASSERT_TRUE(j5.xshoc3.allocate(ncomp, 0.0F));
        ASSERT_TRUE(j5.lhsmap.allocate(ncomp, 0));
    }

    test_support::temp_dir dir{"brantel-filing"};
};

}  // namespace filing_test
