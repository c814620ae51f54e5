// The submatrix frame for the tests of the Brantel model's equation groups:
// the frame's work rows and the LHS store set up around a group fixture and
// cleared after each test, one submatrix routine run in its frame on an
// empty store, the filed entries read back from the store, the count that
// the frame leaves in ceqrinfo, the column mask of right-hand-side mode, and
// a group driver run on stored descriptions written for it.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/arith.h"
#include "base/arith_report.h"
#include "base/fixed_text.h"
#include "equations/submatrix_filing.h"
#include "equations/submatrix_runtime.h"
#include "files/unit_runtime.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model/equation_groups.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "tests/formulas/eqgroup13_stored_records.h"

namespace submatrix_harness {

// One entry of the LHS store; values compare as floats (0 and -0 alike).
struct triple {
    std::int32_t row;
    float value;
    std::int32_t col;
    bool operator==(const triple&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const triple& t) {
    return o << "(" << t.row << ", " << t.value << ", " << t.col << ")";
}

// One entry of the LHS store whose value compares bit for bit and prints in
// hexadecimal, for entries whose last bits matter.
struct exact_triple {
    std::int32_t row;
    float value;
    std::int32_t col;
    bool operator==(const exact_triple& o) const {
        return row == o.row && col == o.col &&
               std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(o.value);
    }
};

inline std::ostream& operator<<(std::ostream& o, const exact_triple& t) {
    return o << "(" << t.row << ", " << std::hexfloat << t.value << std::defaultfloat << ", " << t.col << ")";
}

// The entries in the LHS store, in order.
template <class Entry = triple>
std::vector<Entry> store() {
    auto& k = memory::kymnz;
    std::vector<Entry> out;
    for (std::int32_t n = 0; n < k.eqnz; ++n) {
        const auto u = static_cast<std::size_t>(n);
        out.push_back({k.eqrow()[u], k.eqcoef()[u], k.eqcol()[u]});
    }
    return out;
}

// The count cell ceqrinfo(ceq, cvc) of a submatrix.
inline float& count_cell(std::int32_t ceq, std::int32_t cvc) {
    auto& eq = model_tables::eq;
    return eq.ceqrinfo(ceq + (cvc - 1) * eq.numceq);
}
inline float& count_cell(const equations::submatrix_info& info) { return count_cell(info.ceq, info.cvc); }

// The number of values of coefficient csno at the current set sizes.
inline std::size_t value_count(int csno) {
    const auto& cs = model_tables::cs;
    std::size_t n = 1;
    for (int j = 0; j < cs.csnind(csno); ++j) {
        n *= static_cast<std::size_t>(model_tables::st.ssz(cs.csstn(cs.csstnp(csno) + j)));
    }
    return n;
}

// Right-hand-side mode over the given numbers of columns and rows, with the
// columns given marked "x"; every other column is exogenous and unshocked,
// and its LHS column is its own number.
inline void mask(const std::vector<std::int32_t>& marked, std::int32_t columns, std::int32_t rows) {
    memory::reset_jwinc5();
    memory::jwinc1.fmrhsc = true;
    auto& j5 = memory::jwinc5;
    j5.shenv.allocate({columns, 1}, 'n');
    for (const std::int32_t p : marked) j5.shenv(p, 1) = 'x';
    j5.lhsmap.allocate(columns);
    for (std::int32_t p = 1; p <= columns; ++p) j5.lhsmap(p) = p;
    j5.xshock.allocate(columns, 0.0F);
    j5.cumcol.allocate({rows, 1}, 0.0F);
    j5.nsubto = 0;
    j5.nmstsl = 1;
}

// A group fixture Base with the submatrix frame: work rows of mco entries and
// an LHS store of store_size entries, keep-zeros and right-hand-side mode
// off, equations built.
template <class Base, int mco = 64, int store_size = 200>
class Frame : public Base {
protected:
    using Outcome = decltype(Base::run([] {}));

    void SetUp() override {
        Base::SetUp();
        memory::reset_lhs_nonzeros();
        memory::reset_work_arrays();
        Base::ok([] {
            std::string errmes(70, ' ');
            memory::allmco1(mco, errmes);
            memory::kymnz.allmnz2("p", store_size, store_size, store_size, errmes);
        });
        memory::jwinc1.kzc = false;
        memory::jwinc1.fmrhsc = false;
        ectx.doeq = true;
    }

    void TearDown() override {
        memory::jwinc1.fmrhsc = false;
        memory::reset_jwinc5();
        memory::reset_work_arrays();
        memory::reset_lhs_nonzeros();
        equations::reset_e2wk();
        base::aritherror.reset();
        base::reset_ieee();
        Base::TearDown();
    }

    // Places the rows of the equation and the columns of the variable at 0,
    // the variable with ncp components and its gate open.
    static void place(const equations::submatrix_info& info, std::int32_t ncp) {
        model_tables::eq.rowbf(info.e) = 0;
        model_tables::vc.colbf(info.v) = 0;
        model_tables::vc.ncp(info.v) = ncp;
        model_tables::vc.smnd(info.v) = 'y';
    }

    // Runs one routine in its frame on an empty store, with no arithmetic
    // error recorded.
    Outcome run_submatrix(const equations::submatrix_info& info, equations::submatrix_routine routine) {
        memory::kymnz.eqnz = 0;
        base::aritherror.reset();
        return Base::run([&] {
            std::string errmes(70, ' ');
            equations::submatrix(info, routine, ectx, errmes);
        });
    }

    // The same, placed first with ncp components.
    Outcome run_submatrix(const equations::submatrix_info& info, equations::submatrix_routine routine,
                          std::int32_t ncp) {
        place(info, ncp);
        return run_submatrix(info, routine);
    }

    // The routine runs in its frame without a stop and files exactly want.
    template <class Entry = triple>
    void expect_store(const equations::submatrix_info& info, equations::submatrix_routine routine,
                      const std::vector<Entry>& want) {
        const Outcome o = run_submatrix(info, routine);
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_EQ(store<Entry>(), want);
    }

    // The same, placed first with ncp components.
    template <class Entry = triple>
    void expect_store(const equations::submatrix_info& info, equations::submatrix_routine routine, std::int32_t ncp,
                      const std::vector<Entry>& want) {
        place(info, ncp);
        expect_store(info, routine, want);
    }

    // The routine files exactly want and counts it.
    void expect_filed(const equations::submatrix_info& info, equations::submatrix_routine routine,
                      const std::vector<triple>& want) {
        ASSERT_NO_FATAL_FAILURE(expect_store(info, routine, want));
        EXPECT_EQ(count_cell(info), static_cast<float>(want.size()));
    }

    // A fixed element outside its set is a fault of the model's tables: with
    // the element of subset `subset` (its map at `start`) at position `bad`,
    // the routine stops with a program error that names the subset, before it
    // files anything. The element goes back to position `home` afterwards.
    void expect_fixed_element_stop(const equations::submatrix_info& info, equations::submatrix_routine routine,
                                   int subset, std::int64_t start, std::int64_t home, std::int64_t bad) {
        Base::place_map(subset, start, {bad});
        const Outcome o = run_submatrix(info, routine);
        Base::place_map(subset, start, {home});
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.exit_code(), 4);
        EXPECT_NE(o.message().find("subset " + std::to_string(subset)), std::string::npos) << o.message();
        EXPECT_TRUE(store().empty());
    }

    // An equation of a group and the variables of its submatrices, in the
    // order of the driver's calls.
    using driver_table = std::vector<std::pair<std::string, std::vector<std::string>>>;

    // The driver makes the calls of table in order: the equation headings and
    // submatrix headings echoed, a stored description read for each call of
    // stored_variable (want_stored of them, written to the file `file` on
    // `unit` here), and none left over. Without equations nothing is echoed
    // or filed, and the stored descriptions are read all the same.
    void expect_driver_calls(void (*driver)(model::equation_group_context&, std::string&), const driver_table& table,
                             std::int32_t stored_variable, int want_stored, int unit, const std::string& file) {
        const std::string s(base::trim_right(model_tables::vc.vcnam(stored_variable)));
        files::open_request rq;
        rq.name = (std::filesystem::current_path() / file).string();
        rq.status = files::open_status::replace;
        rq.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(unit, rq), files::io_ok);
        std::vector<std::string> want;
        int stored = 0;
        for (const auto& [name, calls] : table) {
            want.push_back("Equation '" + name + "'");
            const std::int32_t eqno = equations::equation_number(name);
            for (const std::string& v : calls) {
                want.push_back("Submatrix for variable '" + v + "'");
                if (v == s) {
                    ASSERT_NO_FATAL_FAILURE(eqgroup_driver_test::write_stored(unit, eqno, stored_variable));
                    ++stored;
                }
            }
        }
        EXPECT_EQ(stored, want_stored);
        memory::jwinc1.echo1 = true;
        ectx.axsun = unit;
        for (const bool doeq : {true, false}) {
            SCOPED_TRACE(doeq ? "doeq" : "no equations");
            ASSERT_EQ(files::rewind_unit(unit), files::io_ok);
            ectx.doeq = doeq;
            memory::kymnz.eqnz = 0;
            const Outcome o = Base::run([&] {
                std::string e(70, ' ');
                driver(ectx, e);
            });
            ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
            EXPECT_EQ(eqgroup_driver_test::call_echoes(o.lines), doeq ? want : std::vector<std::string>{});
            if (!doeq) {
                EXPECT_EQ(memory::kymnz.eqnz, 0);
            }
            std::vector<std::byte> rest;
            EXPECT_EQ(files::read_record(unit, rest), files::io_end);
        }
        files::close_unit(unit);
    }

    // The sets cut to 2 regions (set 1), 3 cells (set 6), 2 land types (set
    // 7) and 2 markets (set 11), g0 the second land type; cells 1 and 3 in
    // region 1 and market 1, cell 2 in region 2 and market 2 (c00001,
    // c00041); every real coefficient of `zeroed` 0.
    void cut_to_three_cells(const std::vector<int>& zeroed) {
        Base::sizes({{1, 2}, {6, 3}, {7, 2}, {11, 2}});
        Base::place_map(4, 1, {2});
        for (const int csno : zeroed) set_all(csno, 0.0F);
        Base::give_integers(1, {1, 2, 1});
        Base::give_integers(41, {1, 2, 1});
    }

    // Gives every value of coefficient csno the value x.
    static void set_all(int csno, float x) { Base::give(csno, std::vector<float>(value_count(csno), x)); }

    model::equation_group_context ectx;
};

}  // namespace submatrix_harness
