// The Brantel model's tables with a few elements per set, for running the
// statement routines and drivers of formula groups 5 to 8 on hand-chosen
// values: regions (set 1) 3, grid cells (set 6) 6, land types (set 7) 2,
// markets (set 11) 2, crop uses (set 14) 3. The named elements sit where the
// model's data would not put them: the irrigated land type e[4] is the
// second, the rainfed e[5] the first, and e[9] the second crop use.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/kybas1.h"
#include "data/components.h"
#include "memory/work_arrays.h"
#include "model/callbacks.h"
#include "model/model_procedures.h"
#include "tests/formulas/group34_fixture.h"

namespace group5678_test {

using formula_group_test::expect_division_report;
using formula_group_test::expect_values;
using formula_group_test::Outcome;
using formula_group_test::values_of;

class Group5678Fixture : public group34_test::Group34Fixture {
protected:
    void SetUp() override {
        Group34Fixture::SetUp();
        sizes({{1, 3}, {6, 6}, {7, 2}, {11, 2}, {14, 3}});
        place_map(4, 20, {2});
        place_map(5, 21, {1});
        place_map(9, 22, {2});
        // Set formulas claim their rooms after every map placed by hand.
        memory::jwinc6.nssmp = 40;
        memory::jwinc1.runtss = true;
        // The tests read what the drivers computed: nothing is parked.
        base::kybas1.datamaniplowmem = false;
        base::kybas1.datamanipminmem = false;
    }

    // Every variable array allocated at the current set sizes; variable vcno
    // given values in storage order.
    static void give_variable(int vcno, const std::vector<float>& values) {
        ok([&] {
            std::string errmes;
            model::registered_model_procedures().ssalvc(model_tables::st.mmnst, model_tables::st.ssz.values(),
                                                        errmes);
            const auto rv = data::variable_storage(vcno, errmes).r;
            ASSERT_EQ(rv.size(), static_cast<std::int64_t>(values.size())) << "variable " << vcno;
            for (std::size_t k = 0; k < values.size(); ++k) rv.first[k] = values[k];
        });
    }

    // One set formula of the region sets: its flag room k and the subset m
    // of the region it compares with.
    struct region_set {
        const formulas::statement_info* info;
        formulas::statement_routine routine;
        int room;
        int region;
    };

    // In the preliminary pass the set formula claims its room at nssmp + 1
    // and flags the cells of its own region: every region subset names
    // region 1 except its own, which names region 2, and no room but its
    // own is given.
    void expect_region_set(const region_set& c) {
        const std::string what(c.info->name);
        memory::jwinc1.prelim = true;
        for (int ss = 16; ss <= 49; ss += 2) model_tables::ss.ssmpst(ss) = 0;
        for (int ss = 17; ss <= 49; ss += 2) place_map(ss, 60 + ss, {ss == c.region ? 2 : 1});
        give_integers(1, {2, 1, 2, 3, 0, 2});
        const Outcome o = run_routine(*c.info, c.routine);
        ASSERT_FALSE(o.stopped()) << what << ": " << o.message() << "\n" << o.text();
        for (int ss = 16; ss <= 48; ss += 2) {
            EXPECT_EQ(model_tables::ss.ssmpst(ss), ss == c.room ? 41 : 0) << what << ", subset " << ss;
        }
        EXPECT_EQ(map_entries(41, 6), (std::vector<std::int64_t>{1, 0, 1, 0, 0, 1})) << what;
        EXPECT_EQ(memory::jwinc6.nssmp, 40) << what;
    }
};

}  // namespace group5678_test
