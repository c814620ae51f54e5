// What the tests of the formula groups share: coefficients given values by
// hand and read back, statement routines and group drivers run with their
// stops captured, the exact comparison of stored values and the checks of an
// arithmetic-error report. GroupFixture sets the Brantel model up for one
// routine at a time, GroupDriverFixture for whole drivers on the synthetic
// data.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/arith_report.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "data/components.h"
#include "files/program_files.h"
#include "formulas/statements.h"
#include "memory/variable_lists.h"
#include "model/callbacks.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "run_files/pass_state.h"
#include "tests/data/brantel_fixture.h"

namespace formula_group_test {

using data_test::Outcome;

// One coefficient's values, given before a routine runs.
struct input {
    int csno;
    std::vector<float> values;
};

// An active index that an arithmetic error report must name.
struct index_want {
    std::string name;
    int set;
    int pos;
};

// Compares stored values exactly, bit for bit apart from the sign of zero.
inline void expect_values(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(got[k], want[k]) << what << ", value " << k + 1 << ": " << std::hexfloat << got[k] << " against "
                                   << want[k];
    }
}

// Compares stored values exactly, the sign of zero included.
inline void expect_signed_values(const std::vector<float>& got, const std::vector<float>& want,
                                 const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_TRUE(got[k] == want[k] && std::signbit(got[k]) == std::signbit(want[k]))
            << what << ", value " << k + 1 << ": " << std::hexfloat << got[k] << " against " << want[k];
    }
}

// The arithmetic-error record names the given active indices, in order.
inline void expect_reported_indices(const std::vector<index_want>& indices, const std::string& what) {
    const auto& a = base::aritherror;
    ASSERT_EQ(a.numactiveind, static_cast<int>(indices.size())) << what;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        EXPECT_EQ(base::trim_right(a.errorindname[k]), indices[k].name) << what;
        EXPECT_EQ(a.errorindsetno[k], indices[k].set) << what;
        EXPECT_EQ(a.errorindval[k + 1], indices[k].pos) << what;
    }
}

// The arithmetic-error record holds the first division of the routine, at
// the given indices, with the given operands.
inline void expect_division_record(const std::vector<index_want>& indices, float num, float den,
                                   const std::string& what) {
    const auto& a = base::aritherror;
    EXPECT_EQ(a.errordivno, 1) << what;
    ASSERT_NO_FATAL_FAILURE(expect_reported_indices(indices, what));
    EXPECT_EQ(a.errorrval1, num) << what;
    EXPECT_EQ(a.errorrval2, den) << what;
}

// The run stopped with the report of a division by zero where no default is
// in force, naming the given indices and operands.
inline void expect_division_report(const Outcome& o, const std::vector<index_want>& indices, float num, float den,
                                   const std::string& what) {
    ASSERT_TRUE(o.stopped()) << what;
    EXPECT_EQ(o.exit_code(), 1) << what;
    EXPECT_EQ(o.message(), "E-Division by zero") << what;
    bool reported = false;
    for (const std::string& l : o.lines) {
        const std::size_t first = l.find_first_not_of(' ');
        reported = reported || (first != std::string::npos &&
                                base::trim_right(std::string_view(l).substr(first)) ==
                                    "Division by zero when this is not allowed.");
    }
    EXPECT_TRUE(reported) << what << "\n" << o.text();
    expect_division_record(indices, num, den, what);
}

// The echo lines of formulas and set formulas among a run's lines, in order.
inline std::vector<std::string> formula_echoes(const Outcome& o) {
    std::vector<std::string> echoed;
    for (const std::string& line : o.lines) {
        if (line.rfind(" Formula for", 0) == 0) echoed.push_back(line);
    }
    return echoed;
}

// The values of real coefficient csno in storage order.
inline std::vector<float> values_of(int csno) {
    std::vector<float> out;
    std::string errmes;
    const auto r = data::coefficient_storage(csno, errmes).r;
    for (std::int64_t k = 1; k <= r.size(); ++k) out.push_back(r(k));
    return out;
}

// The storage of coefficient csno, to read or mark in place.
inline data::flat_storage values(int csno) {
    std::string errmes;
    return data::coefficient_storage(csno, errmes);
}

// Helpers for a fixture of the run tests: Base is the fixture that sets the
// model up.
template <class Base>
class group_helpers : public Base {
protected:
    static void sizes(std::initializer_list<std::pair<int, int>> set_sizes) {
        for (const auto& [set, n] : set_sizes) model_tables::st.ssz(set) = n;
    }

    static void flags(char flag) {
        for (int ig = 1; ig <= model_tables::ig.numig; ++ig) model_tables::ig.doig(ig) = flag;
    }

    // Allocates coefficient csno afresh at the current set sizes and gives it
    // values in storage order (first argument fastest).
    static void give(int csno, const std::vector<float>& values) { give_values(csno, values, &data::flat_storage::r); }
    static void give_integers(int csno, const std::vector<std::int32_t>& values) {
        give_values(csno, values, &data::flat_storage::i);
    }

    // Runs one statement routine in its frame with its flag set to flag.
    Outcome run_routine(const formulas::statement_info& s, formulas::statement_routine routine, char flag = ' ') {
        model_tables::ig.doig(s.ig) = flag;
        return Base::run([&] {
            std::string errmes;
            formulas::run_statement(s, routine, ctx, errmes);
        });
    }

    // Runs one group driver.
    Outcome run_driver(void (*driver)(model::formula_group_context&, std::string&)) {
        return Base::run([&] {
            std::string errmes;
            driver(ctx, errmes);
        });
    }

    model::formula_group_context ctx;

private:
    // give and give_integers: view is the member of the storage that holds
    // the coefficient's type.
    template <class T, class View>
    static void give_values(int csno, const std::vector<T>& values, View data::flat_storage::*view) {
        Base::ok([&] {
            std::string errmes;
            model::kyda1c(csno, errmes);
            model::kyal1c(csno, errmes);
            const auto v = data::coefficient_storage(csno, errmes).*view;
            ASSERT_EQ(v.size(), static_cast<std::int64_t>(values.size())) << "coefficient " << csno;
            for (std::size_t k = 0; k < values.size(); ++k) v(static_cast<std::int64_t>(k) + 1) = values[k];
        });
    }
};

// The Brantel model's tables with the preliminary pass begun.
class BrantelGroupFixture : public group_helpers<data_test::BrantelFixture> {
protected:
    void SetUp() override {
        BrantelFixture::SetUp();
        start_brantel();
        begin_preliminary_pass();
        ctx.axtun = files::kyun1.axtun;
    }
};

// Set for a later pass, for one routine at a time: the first-pass gate is
// closed until a test opens it, nothing is echoed, and a zero-by-zero
// default of 0.5 is in force.
class GroupFixture : public BrantelGroupFixture {
protected:
    void SetUp() override {
        BrantelGroupFixture::SetUp();
        memory::jwinc1.prelim = false;
        run_files::kyrun1.fstpas = false;
        memory::jwinc1.echo1 = false;
        memory::jwinc1.zdzval = 0.5F;
        memory::jwinc1.ndzval = 0.0F;
        run_files::kyrun1.rcpueachact = false;
    }

    // One routine on given inputs and the values its result must hold.
    struct value_case {
        const formulas::statement_info& info;
        formulas::statement_routine routine;
        std::vector<input> inputs;
        int out_csno;
        std::vector<float> want;  // every element of the result
    };

    // Runs each case in turn: its inputs given, its result starting at 9
    // everywhere (unless it is an input as well).
    void run_value_cases(const std::vector<value_case>& cases) {
        for (const value_case& c : cases) {
            bool given = false;
            for (const input& in : c.inputs) {
                give(in.csno, in.values);
                given = given || in.csno == c.out_csno;
            }
            if (!given) give(c.out_csno, std::vector<float>(c.want.size(), 9.0F));
            const Outcome o = run_routine(c.info, c.routine);
            ASSERT_FALSE(o.stopped()) << c.info.name << ": " << o.message();
            expect_values(values_of(c.out_csno), c.want, std::string(c.info.name));
        }
    }
};

// In the preliminary pass on the synthetic data, for whole drivers: every
// flag "y", echoes on, no division default yet, and values kept in memory
// for the test to read.
class GroupDriverFixture : public BrantelGroupFixture {
protected:
    void SetUp() override {
        BrantelGroupFixture::SetUp();
        base::kybas1.datamaniplowmem = false;
        base::kybas1.datamanipminmem = false;
        flags('y');
        memory::jwinc1.zdzval = 0.0F;
        memory::jwinc1.echo1 = true;
    }
};

}  // namespace formula_group_test
