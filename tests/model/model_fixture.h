// A small model filled into the tables by hand, with the Brantel storage
// procedures registered.
//
// Sets (capacity 5, 3 in use): 1 of size 3, 2 of size 4, 3 of size 2.
// Coefficients:
//   1 IMAP    integer over set 1          5 STRC  string over set 1, 5 characters a value
//   2 RVEC    real over set 2 (updated)   6 CUBE  real over sets 1, 2, 3 (updated)
//   3 RMAT    real over sets 1, 2 (upd.)  7 RESULT real over sets 1, 3, post-simulation
//   4 SCALAR  real without arguments (updated)
// Variables: 1 "c" over set 1, 2 "o" over set 2, 3 "b" over sets 1, 2,
//   4 "c" without arguments, 5 "B" over sets 1, 2, 3.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "memory/character_stores.h"
#include "models/brantel/brantel.h"
#include "model/model_procedures.h"
#include "model/table_storage.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/lengths.h"
#include "model_tables/positions.h"
#include "model_tables/set_tables.h"
#include "tests/base/run_capture.h"

namespace model_test {

using namespace model_tables;
using run_capture::capture;

// Element 0 is the size of set 1, so set i is read at i - 1. With these sizes RMAT is 3 by 4 and
// CUBE is 3 by 4 by 2.
inline constexpr std::array<std::int32_t, 3> set_sizes{3, 4, 2};

// The tables, the registered procedures and kybas1 are shared by the whole program, so SetUp
// clears them before it fills them and TearDown clears them again. A fixture that adds rows of its
// own must call this SetUp first, because the tables are allocated here.
class SmallModel : public run_capture::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        reset_all();
        // The allocations run inside capture, so one that ends the run fails the set-up here and
        // the test body is not entered.
        ASSERT_FALSE(capture([] {
                         allst("p", 5, "E-st");
                         allss("p", 3, "E-ss");
                         allcs(7, "E-cs");
                         allvc(5, "E-vc");
                     })
                         .end);
        st.numst = 3;
        for (int i = 1; i <= 3; ++i) {
            st.ssz(i) = set_sizes[static_cast<std::size_t>(i - 1)];
            st.stpostsim(i) = 'n';
        }

        // Coefficients: argument lists one after the other in csstn.
        cs.numcs = 7;
        // Element i - 1 lists the set numbers of coefficient i. The empty fourth list is what
        // makes SCALAR a coefficient without arguments.
        const std::vector<std::vector<std::int32_t>> cs_args{{1}, {2}, {1, 2}, {}, {1}, {1, 2, 3}, {1, 3}};
        const std::string types = "rrrrsrr";
        const std::string names[] = {"IMAP", "RVEC", "RMAT", "SCALAR", "STRC", "CUBE", "RESULT"};
        fill_arguments(cs_args, cs.csstn, cs.csnind, cs.csstnp);
        for (int i = 1; i <= 7; ++i) {
            cs.cstp(i) = types[static_cast<std::size_t>(i - 1)];
            cs.csnam(i) = base::pad_to(names[i - 1], lengths::llcs);
            // Coefficients 2, 3, 4 and 6 get 'y'. The updated value tests expect arrays for
            // exactly these four.
            cs.csiufm(i) = (i >= 2 && i <= 4) || i == 6 ? 'y' : 'n';
            cs.cspostsim(i) = i == 7 ? 'y' : 'n';
        }
        // The loop gave IMAP the 'r' of the types string, so its type is corrected afterwards.
        cs.cstp(1) = 'i';
        cs.cschlen(5) = 5;
        cs.cschwkst(5) = 3;

        vc.numvc = 5;
        fill_arguments({{1}, {2}, {1, 2}, {}, {1, 2, 3}}, vc.vcstn, vc.vcnind, vc.vcstnp);
        // One letter for each variable in order. Case counts: variable 3 has 'b' and variable 5
        // has 'B'.
        const std::string statuses = "cobcB";
        for (int i = 1; i <= 5; ++i) {
            vc.vcstat(i) = statuses[static_cast<std::size_t>(i - 1)];
            vc.vcnam(i) = base::pad_to(std::string(1, static_cast<char>('0' + i)), lengths::llvc);
        }

        auto procedures = model::make_brantel_procedures();
        // The plain pointer is taken before the move, while procedures still holds the object. The
        // cast is unchecked and relies on the Brantel procedures deriving from table_storage. A
        // test that registers another model must not use storage afterwards.
        storage = static_cast<model::table_storage*>(procedures.get());
        model::register_model_procedures(std::move(procedures));
    }
    void TearDown() override {
        reset_all();
        RunTest::TearDown();
    }
    static void reset_all() {
        model::reset_model_procedures();
        memory::reset_character_stores();
        reset_set_tables();
        reset_coefficient_tables();
        reset_positions();
        // A test may switch these on, and the next one must not start with them set.
        base::kybas1.usedoublec = false;
        base::kybas1.usedoubleu = false;
    }
    // Lays the argument lists end to end in stn and gives each row its length and its start,
    // counted from 1. The lists {1}, {2}, {1, 2}, {} join to 1, 2, 1, 2 with lengths 1, 1, 2, 0
    // and starts 1, 2, 3, 5.
    template <class Column>
    static void fill_arguments(const std::vector<std::vector<std::int32_t>>& args, Column& stn,
                               column<std::int32_t>& nind, column<std::int32_t>& stnp) {
        std::vector<std::int32_t> all;
        for (std::size_t i = 0; i < args.size(); ++i) {
            nind(static_cast<int>(i + 1)) = static_cast<std::int32_t>(args[i].size());
            // Taken before the row's list is appended. An empty list therefore gets the same start
            // as the row after it.
            stnp(static_cast<int>(i + 1)) = static_cast<std::int32_t>(all.size() + 1);
            all.insert(all.end(), args[i].begin(), args[i].end());
        }
        // Sized to the joined list, so the copy fills it exactly.
        stn.allocate(static_cast<int>(all.size()));
        std::copy(all.begin(), all.end(), stn.values().begin());
    }

    // Runs an action that must not end the run.
    static void ok(const std::function<void()>& action) {
        // A failed assertion returns from this helper only, so the calling test carries on with
        // its next statement.
        const auto c = capture(action);
        ASSERT_FALSE(c.end) << c.end->message;
    }

    model::table_storage* storage = nullptr;
    std::string errmes = std::string(70, ' ');
    base::tpcsvcrpointers cvrp;
    base::tpcsvcdpointers cvdp;
    base::tpcsvcipointers cvip;
    base::tpcscpointers cscp;
};

// Whether the member refers to the one-element dummy of its rank.
template <class T, int Rank, std::size_t N>
bool on_dummy(const base::array_pointer<T, Rank>& p, const std::array<T, N>& dummy) {
    // Both conditions are needed: a pointer that starts at the dummy but has another size does not
    // count.
    return p.first == dummy.data() && p.size() == 1;
}

// The argument except is the rank of the member expected to be on a real array, and 0 checks all
// seven. Only ranks 1 to 3 can be left out; any other value has no effect.
inline bool real_members_on_dummies(const base::tpcsvcrpointers& r, int except = 0) {
    const auto& m = base::kybas1;
    return (except == 1 || on_dummy(r.prvalues1, m.tempra1)) && (except == 2 || on_dummy(r.prvalues2, m.tempra2)) &&
           (except == 3 || on_dummy(r.prvalues3, m.tempra3)) && on_dummy(r.prvalues4, m.tempra4) &&
           on_dummy(r.prvalues5, m.tempra5) && on_dummy(r.prvalues6, m.tempra6) && on_dummy(r.prvalues7, m.tempra7);
}
// There is no exception here: the tests expect the double members on their dummies even with
// usedoubleu on.
inline bool double_members_on_dummies(const base::tpcsvcdpointers& d) {
    const auto& m = base::kybas1;
    return on_dummy(d.pdvalues1, m.tempda1) && on_dummy(d.pdvalues2, m.tempda2) && on_dummy(d.pdvalues3, m.tempda3) &&
           on_dummy(d.pdvalues4, m.tempda4) && on_dummy(d.pdvalues5, m.tempda5) && on_dummy(d.pdvalues6, m.tempda6) &&
           on_dummy(d.pdvalues7, m.tempda7);
}
// Only rank 1 can be left out of this check.
inline bool integer_members_on_dummies(const base::tpcsvcipointers& i, int except = 0) {
    const auto& m = base::kybas1;
    return (except == 1 || on_dummy(i.pivalues1, m.tempia1)) && on_dummy(i.pivalues2, m.tempia2) &&
           on_dummy(i.pivalues3, m.tempia3) && on_dummy(i.pivalues4, m.tempia4) && on_dummy(i.pivalues5, m.tempia5) &&
           on_dummy(i.pivalues6, m.tempia6) && on_dummy(i.pivalues7, m.tempia7);
}

}  // namespace model_test
