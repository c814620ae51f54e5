// Fixture for the tests of set expressions and product-set names: the set
// table, the element store and the expression tables at small capacities (the
// evaluation stacks at their low values, so that they grow), helpers that
// place sets and coded expressions, an element-name file of 52-character
// records on a unit, and a runner that captures the terminal, the lines
// written to units, and a stop of the run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "data/set_expressions.h"
#include "files/record_access.h"
#include "files/unit_runtime.h"
#include "memory/work_arrays.h"
#include "model_tables/set_expression_store.h"
#include "model_tables/set_tables.h"
#include "tests/data/set_fixture.h"

namespace data_test {

// Codes of a coded set expression.
inline constexpr std::int32_t LB = base::lbint;
inline constexpr std::int32_t RB = base::rbint;
inline constexpr std::int32_t UNION = base::unionint;
inline constexpr std::int32_t INTERSECT = base::intersectint;
inline constexpr std::int32_t PLUS = base::plusint;
inline constexpr std::int32_t MINUS = base::complementint;
inline constexpr std::int32_t RELCOMP = base::relativecomplementint;
// The n-th singleton of an expression (any code that is neither positive nor
// an operator code).
constexpr std::int32_t singleton(int n) { return -base::addforsingleton - n; }

// What a call left behind: what every run leaves and the lines written to
// units.
struct Captured : Outcome {
    std::vector<std::pair<int, std::string>> units;
};

class ExpressionFixture : public ::testing::Test {
protected:
    static constexpr int element_unit = 77;  // the element-name file in "fh" tests

    void SetUp() override {
        reset_modules();
        next_element_ = 1;
        std::string errmes;
        model_tables::allst("p", 10, "E-st");
        memory::allel("p", 60, errmes);
        model_tables::kyantermssetexp(10, errmes);
        model_tables::kyanumsetsingleton(10, errmes);
        model_tables::kyasetexparray(1, errmes);
        model_tables::kyasetsingletonarray(1, errmes);
        model_tables::kyasetexpstack(true, errmes);
    }
    void TearDown() override { reset_modules(); }

    // Runs a call with the terminal and the units captured; a stop is caught.
    static Captured run(const std::function<void()>& call) {
        Captured out;
        base::set_unit_line_writer(
            [&out](int unit, std::string_view line) { out.units.emplace_back(unit, std::string(line)); });
        run_into(out, call);
        base::set_unit_line_writer(nullptr);
        return out;
    }

    // ---- sets --------------------------------------------------------------

    // Adds a set with these elements placed after those in use in the element
    // store (long names blank unless given); its size and bound are the count.
    int add_set(std::string_view name, const std::vector<std::string>& elements,
                const std::vector<std::string>& long_names = {}) {
        const auto count = static_cast<std::int32_t>(elements.size());
        const int n = new_set(name, count, count);
        for (std::size_t k = 0; k < elements.size(); ++k) {
            const int p = next_element_ + static_cast<int>(k);
            memory::jwinc3.stel(p) = base::pad_to(elements[k], 12);
            memory::jwinc3.longstel(p) = base::pad_to(k < long_names.size() ? long_names[k] : "", 40);
        }
        next_element_ += count;
        return n;
    }
    // Adds a set defined by an expression: no elements yet, the next free
    // position of the element store as its first.
    int add_expression_set(std::string_view name, const std::vector<std::int32_t>& codes,
                           const std::vector<std::string>& singletons = {}) {
        const int n = new_set(name, -1, 0);
        set_expression(n, codes, singletons);
        return n;
    }
    // The coded expression of set setno (see place_set_expression).
    static void set_expression(int setno, const std::vector<std::int32_t>& codes,
                               const std::vector<std::string>& singletons) {
        place_set_expression(setno, codes, singletons);
    }
    // Set numst + 1 with this size and bound, its first element at the next
    // free position of the element store.
    int new_set(std::string_view name, std::int32_t size, std::int32_t bound) {
        auto& st = model_tables::st;
        const int n = ++st.numst;
        st.stnam(n) = base::pad_to(name, 12);
        st.stadd(n) = next_element_;
        st.ssz(n) = size;
        st.stszub(n) = bound;
        return n;
    }

    // ---- the element-name file ------------------------------------------------

    // Opens a scratch direct-access file of 52-character records on
    // element_unit and copies every element in use into it (record n holds
    // position n of the element store).
    void open_element_file() {
        files::open_request request;
        request.status = files::open_status::scratch;
        request.access = files::access_kind::direct;
        request.form = files::form_kind::unformatted;
        request.recl = 52;
        ASSERT_EQ(files::open_unit(element_unit, request), files::io_ok) << files::last_io_message();
        std::string errmes;
        for (int p = 1; p < next_element_; ++p) {
            files::fhptrc(element_unit, p, memory::jwinc3.stel(p) + memory::jwinc3.longstel(p), errmes);
        }
    }
    // Record recno of the element-name file.
    static std::string record_at(std::int64_t recno) {
        std::string record(52, ' ');
        std::string errmes;
        files::fhgtrc(element_unit, recno, record, errmes);
        return record;
    }

    // ---- results -----------------------------------------------------------------

    // Short names n from position start of the element stack, trailing blanks
    // removed.
    static std::vector<std::string> stack_names(std::int32_t start, std::int64_t n) {
        std::vector<std::string> out;
        for (std::int64_t k = 0; k < n; ++k) {
            out.emplace_back(base::trim_right(base::kybas1.setexpeltstack(static_cast<int>(start + k))));
        }
        return out;
    }
    static std::vector<std::string> stack_long_names(std::int32_t start, std::int64_t n) {
        std::vector<std::string> out;
        for (std::int64_t k = 0; k < n; ++k) {
            out.emplace_back(base::trim_right(base::kybas1.setexplongeltstack(static_cast<int>(start + k))));
        }
        return out;
    }

    int next_element_ = 1;  // first free position of the element store
};

}  // namespace data_test
