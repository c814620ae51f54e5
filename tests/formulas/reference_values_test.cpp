// Pass 1's coefficients against the independent reference calculation: the
// Brantel run is set up in process on the synthetic data, runs the
// preliminary pass and pass 1's data part (and stops where the equations part
// begins), and every coefficient that the reference computes is compared with
// the model's single-precision value.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "models/brantel/group01.h"
#include "models/brantel/group02.h"
#include "models/brantel/group03.h"
#include "models/brantel/group04.h"
#include "models/brantel/group05.h"
#include "models/brantel/group06.h"
#include "models/brantel/group07.h"
#include "models/brantel/group08.h"
#include "models/brantel/group09.h"
#include "models/brantel/group10.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "tests/formulas/pass_one_fixture.h"
#include "tests/support/brantel_reference.h"

namespace reference_values_test {

// Relative rounding unit of single precision: a value rounded once to
// single precision is within this fraction of the exact value.
constexpr long double kUnit = 0x1p-24L;

// The tolerance, in units of kUnit times the magnitude of the coefficient
// (the largest absolute reference value among its elements):
// - every input that the reference and the model read is the same single-
//   precision number, so the values read agree exactly;
// - each formula sums in double and rounds once, adding at most one unit
//   relative to the magnitude of its result, and passes on the rounding of
//   each single-precision operand it reads, scaled by how strongly the result
//   depends on it;
// - the longest chain in pass 1 runs from the group-1 values through the
//   shares, the group-2 and group-5 totals and the condensation coefficients
//   of group 9 (C00166 to C00194 build on one another over up to about
//   twenty steps); the operands of its sums and products are of the same
//   magnitude as their results except where two totals of like size
//   subtract.
// Measured against the coefficient's magnitude rather than each element's
// value, so that an element that is a small difference of large terms is
// held to the size of those terms. A bound of 64 units (about 4e-6 of the
// magnitude) covers a chain of twenty roundings with an amplification of
// three on each operand's rounding; a fault in a formula (a wrong operand, a
// lost term, a sum rounded at each step) gives far more.
constexpr long double kAllowedUnits = 64.0L;

// The group that computes coefficient number coef: the group of the last
// formula whose left-hand side it is, by statement number; 0 for a
// coefficient only read.
int group_of(const tools::ModelDescription& d, int coef) {
    const std::array<int, 10> last_statement = {
        model::brantel::kS00018.ig, model::brantel::kS00039.ig, model::brantel::kS00059.ig,
        model::brantel::kS00084.ig, model::brantel::kS00109.ig, model::brantel::kS00118.ig,
        model::brantel::kS00126.ig, model::brantel::kS00149.ig, model::brantel::kS00174.ig,
        model::brantel::kS00188.ig};
    int group = 0;
    for (const tools::DescStatement& s : d.statements) {
        if ((s.kind != "fm" && s.kind != "sf") || s.coefs.empty() || s.coefs.front() != coef) continue;
        for (std::size_t g = 0; g < last_statement.size(); ++g) {
            if (s.number <= last_statement[g]) {
                group = static_cast<int>(g) + 1;
                break;
            }
        }
    }
    return group;
}

// Whether the statement choice left a formula of coefficient number coef off
// in the pass just run (a formula that nothing in the pass uses).
bool left_off(const tools::ModelDescription& d, int coef) {
    for (const tools::DescStatement& s : d.statements) {
        if ((s.kind == "fm" || s.kind == "sf") && !s.coefs.empty() && s.coefs.front() == coef &&
            model_tables::ig.doig(s.number) == 'n') {
            return true;
        }
    }
    return false;
}

// The largest deviation of a group's coefficients, in units of kUnit times
// the coefficient's magnitude.
struct Largest {
    long double units = 0.0L;
    std::string where;
};

class ReferenceValuesTest : public formula_group_test::PassOneFixture {
protected:
    int coef_number(const std::string& name) const {
        for (const tools::DescCoef& c : description.coefs) {
            if (c.name == name) return c.number;
        }
        return 0;
    }

    // Runs the preliminary pass and pass 1's data part on the data in the
    // test's directory, with the coefficients kept in memory, and compares
    // them with the reference calculation. Returns the largest deviation per
    // group into largest (group 0 for the values read).
    void compare(const std::string& size, const model::brantel::SyntheticOptions& o, std::map<int, Largest>& largest) {
        ASSERT_NO_FATAL_FAILURE(run_pass_one(o));
        const test_support::BrantelReference ref =
            test_support::compute_brantel_reference(description, std::filesystem::current_path());
        for (const std::string& f : ref.failures) ADD_FAILURE() << size << ": the reference meets " << f;

        int compared = 0;
        std::string not_computed;
        for (const auto& [name, want] : ref.values) {
            const int csno = csno_named(name);
            if (csno == 0) {
                ADD_FAILURE() << size << ": the model has no coefficient " << name;
                continue;
            }
            // Not compared: a coefficient that the pass does not hold (read
            // only after a simulation) or does not compute.
            if (!model_tables::cs.csisallocated(csno) || left_off(description, coef_number(name))) {
                not_computed += " " + name;
                continue;
            }
            const data::flat_storage st = storage_of(name);
            const int group = group_of(description, coef_number(name));
            if (model_tables::cs.cstp(csno) != 'r') {
                ASSERT_EQ(st.i.size(), static_cast<std::int64_t>(want.size())) << size << ": " << name;
                for (std::size_t k = 0; k < want.size(); ++k) {
                    ASSERT_EQ(st.i(static_cast<std::int64_t>(k) + 1), want[k]) << size << ": " << name << " value " << k + 1;
                }
                continue;
            }
            ASSERT_EQ(st.r.size(), static_cast<std::int64_t>(want.size())) << size << ": " << name;
            long double magnitude = 0.0L;
            for (const long double v : want) magnitude = std::max(magnitude, std::fabs(v));
            for (std::size_t k = 0; k < want.size(); ++k) {
                const long double got = st.r(static_cast<std::int64_t>(k) + 1);
                const long double units = magnitude == 0.0L ? std::fabs(got) / kUnit
                                                            : std::fabs(got - want[k]) / (kUnit * magnitude);
                if (!(units <= kAllowedUnits)) {
                    ADD_FAILURE() << size << ": " << name << " value " << k + 1 << " is "
                                  << static_cast<double>(got) << ", the reference "
                                  << static_cast<double>(want[k]) << " (" << static_cast<double>(units)
                                  << " units of the magnitude " << static_cast<double>(magnitude) << ")";
                }
                Largest& l = largest[group];
                if (units > l.units || l.where.empty()) {
                    l.units = units;
                    l.where = name + " value " + std::to_string(k + 1);
                }
            }
            ++compared;
        }
        EXPECT_GT(compared, 150) << size;
        // The sets that the set formulas make have the sizes the reference
        // works out for them (the sets of the post-simulation part are not
        // made in pass 1).
        for (const auto& [setno, n] : ref.set_sizes) {
            if (description.set(setno)->postsim == 'y') continue;
            EXPECT_EQ(model_tables::st.ssz(setno), n) << size << ": set " << setno;
        }
        std::printf("[ %s ] not held or not computed in pass 1:%s\n", size.c_str(), not_computed.c_str());
        for (const auto& [group, l] : largest) {
            std::printf("[ %s ] group %2d: largest deviation %.3g units (%s)\n", size.c_str(), group,
                        static_cast<double>(l.units), l.where.c_str());
        }
    }
};

TEST_F(ReferenceValuesTest, PassOneAgreesWithTheReferenceAtTheDefaultSize) {
    std::map<int, Largest> largest;
    ASSERT_NO_FATAL_FAILURE(compare("default", model::brantel::SyntheticOptions(), largest));
    // The values read are the same single-precision numbers on both sides.
    ASSERT_TRUE(largest.count(0));
    EXPECT_EQ(largest.at(0).units, 0.0L) << largest.at(0).where;
    // Every group with formulas of pass 1 is compared: group 7 holds the set
    // formulas (compared by the sizes of the sets they make) and group 8 the
    // post-simulation formulas, which pass 1 does not run.
    for (int group : {1, 2, 3, 4, 5, 6, 9, 10}) EXPECT_TRUE(largest.count(group)) << "group " << group;
}

TEST_F(ReferenceValuesTest, PassOneAgreesWithTheReferenceAtTheScaledSize) {
    std::map<int, Largest> largest;
    ASSERT_NO_FATAL_FAILURE(compare("scaled", scaled_size(), largest));
    ASSERT_EQ(model_tables::st.ssz(6), 1000);
    ASSERT_TRUE(largest.count(0));
    EXPECT_EQ(largest.at(0).units, 0.0L) << largest.at(0).where;
}

}  // namespace reference_values_test
