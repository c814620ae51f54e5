// The shock processing after the statements: removal of exactly zero shocks,
// the Newton variable's slot, and the entry's own checks.
#include "shocks/shock_processing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/debug_switches.h"
#include "base/registry.h"
#include "base/run_switches.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "model_tables/set_tables.h"
#include "run_files/solution_method.h"
#include "shocks/shock_work_file.h"
#include "tests/shocks/shock_list_fixture.h"

namespace shock_processing_test {

using input_test::Outcome;
using shock_list_fixture::shown;

// Checks the steps that follow the shock statements, first each one alone on a shock list written
// straight into the modules. The derived fixture below then runs the whole processing from a
// Command file or typed answers and reads the result back from the work file. Both rely on the
// same three linked pieces: a count for each variable, component numbers for partly shocked
// variables, and the values in global component order.
class ShockProcessing : public shock_list_fixture::ShockListTest {
protected:
    // The caller must keep the three arguments consistent, as nothing is checked here: the counts
    // add up to the number of values, and a wholly shocked variable has no entries in list. With
    // counts {2, 1, 0, 0, 0}, list {1, 3} names two components of p_x, while gdp has a single
    // component and needs no entry. Only the leading array elements are written, and tshlst and
    // tshock mark where the valid part ends.
    void shocked(const std::vector<int>& counts, const std::vector<int>& list, const std::vector<float>& values) {
        memory::jwinc1.shcomp.values() = counts;
        auto& j5 = memory::jwinc5;
        for (std::size_t k = 0; k < list.size(); ++k) j5.shlst(static_cast<int>(k) + 1) = list[k];
        j5.tshlst = static_cast<int>(list.size());
        for (std::size_t k = 0; k < values.size(); ++k) j5.shock(static_cast<int>(k) + 1) = values[k];
        j5.tshock = static_cast<int>(values.size());
    }
    // The message string is dropped here because a stop is seen through the returned outcome.
    static Outcome removal() {
        return run([] {
            std::string errmes;
            shocks::remove_zero_shocks(errmes);
        });
    }
};

// The first three vectors are handed to shocked(), the three named after are the state expected
// once the zeros are gone.
struct removal_case {
    const char* what;
    std::vector<int> counts;
    std::vector<int> list;
    std::vector<float> values;
    std::vector<int> counts_after;
    std::vector<int> list_after;
    std::vector<float> values_after;  // NaN compared as NaN
    const char* line;                 // "" when no line is printed
};

TEST_F(ShockProcessing, ZeroShocksAreDropped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the second case p_x has 0 and 5 on components 1 and 3 and gdp has 0, which leaves the 5
    // and the list entry 3. In the fourth, q_y is wholly shocked and so has no list entries; when
    // three of its six values go, the entries 1, 3 and 6 have to be created. In the last, only the
    // zero of tax is dropped, so the list of p_x must come through untouched.
    const removal_case cases[] = {
        {"all zero: unchanged", {2, 1, 0, 0, 0}, {1, 3}, {0, 0, 0}, {2, 1, 0, 0, 0}, {1, 3}, {0, 0, 0}, ""},
        {"one non-zero among zeros", {2, 1, 0, 0, 0}, {1, 3}, {0, 5, 0}, {1, 0, 0, 0, 0}, {3}, {5},
         "(Total number of nonzero shocks is 1.)"},
        {"-0.0 dropped, NaN kept", {0, 1, 2, 0, 0}, {}, {-0.0F, nan, 2}, {0, 0, 2, 0, 0}, {}, {nan, 2},
         "(Total number of nonzero shocks is 2.)"},
        {"whole variable ends partly shocked", {0, 0, 0, 6, 0}, {}, {1, 0, 2, 0, 0, 3}, {0, 0, 0, 3, 0}, {1, 3, 6},
         {1, 2, 3}, "(Total number of nonzero shocks is 3.)"},
        {"partly shocked variable keeps its entries", {2, 0, 0, 0, 1}, {2, 5}, {1, 2, 0}, {2, 0, 0, 0, 0}, {2, 5},
         {1, 2}, "(Total number of nonzero shocks is 2.)"},
    };
    for (const removal_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty list to start from, since shocked() does not clear what lies
        // beyond its own values.
        fresh_model();
        shocked(c.counts, c.list, c.values);
        const Outcome o = removal();
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_EQ(shocked_counts(), c.counts_after);
        EXPECT_EQ(shock_list(), c.list_after);
        const std::vector<float> got = shocks_stored();
        // Equal sizes are required before the loop indexes both vectors with the same k.
        ASSERT_EQ(got.size(), c.values_after.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            // NaN is unequal to itself, so an ordinary comparison would fail even when the value
            // was kept.
            if (std::isnan(c.values_after[k])) {
                EXPECT_TRUE(std::isnan(got[k]));
            } else {
                EXPECT_EQ(got[k], c.values_after[k]);
                // -0.0 compares equal to 0.0, so only the sign bit shows that a negative zero
                // survived the removal.
                EXPECT_FALSE(std::signbit(got[k]));
            }
        }
        if (*c.line != '\0') {
            EXPECT_TRUE(o.has(shown(c.line) + "\n")) << o.out;
        } else {
            EXPECT_FALSE(o.has("nonzero shocks"));
        }
    }
}

TEST_F(ShockProcessing, NewtonSlot) {
    // The capitals differ from the spelling used further down, which shows that case does not
    // matter when the variable is looked up.
    memory::jwinc1.cvcnam(2) = "$DEL_NEWTON";
    // No shocks: the slot alone.
    Outcome o = run([] {
        std::string errmes;
        shocks::insert_newton_slot(errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(shocks_stored(), (std::vector<float>{0.0F}));
    EXPECT_EQ(memory::jwinc1.shcomp(2), 1);

    // Between the shocks of the variables before and after it.
    fresh_model();
    memory::jwinc1.cvcnam(2) = "$del_Newton";
    // Component 4 of p_x has the shock 3 and component 1 of q_y the shock 4. The slot of variable
    // 2 belongs between them, so the 4 moves one place up.
    shocked({1, 0, 0, 1, 0}, {4, 1}, {3, 4});
    o = run([] {
        std::string errmes;
        shocks::insert_newton_slot(errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(shocks_stored(), (std::vector<float>{3.0F, 0.0F, 4.0F}));
    // Variable 2 has a single component and is thus wholly shocked, which is why the slot adds no
    // list entry.
    EXPECT_EQ(shock_list(), (std::vector<int>{4, 1}));

    // Already shocked; then missing.
    o = run([] {
        std::string errmes;
        shocks::insert_newton_slot(errmes);
    });
    // The preceding call left a count of 1 for the Newton variable, so a second call on the same
    // state is refused.
    EXPECT_EQ(o.message(), "E-Newton variable should not be shocked");
    EXPECT_EQ(o.exit_code(), 4);
    fresh_model();
    o = run([] {
        std::string errmes;
        shocks::insert_newton_slot(errmes);
    });
    EXPECT_EQ(o.message(), "E-Newton variable not found");
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_TRUE(o.has(shown("\n %% The Newton variable \"$del_Newton\" is not in the model.\n   Did you use option NWT when "
                      "you ran Myrax?")));

    // No room for the slot.
    fresh_model();
    // The last argument sizes the shock array at 2, and the two shocks stored below fill it.
    set_closure({6, 1, 2, 6, 1}, {}, 2);
    memory::jwinc1.cvcnam(2) = "$del_Newton";
    shocked({1, 0, 0, 1, 0}, {4, 1}, {3, 4});
    o = run([] {
        std::string errmes;
        shocks::insert_newton_slot(errmes);
    });
    EXPECT_EQ(o.message(), "E-Parameter value problem") << o.out;
    // The stop has to come before any value is moved, so both shocks are still in their places.
    EXPECT_EQ(shocks_stored(), (std::vector<float>{3.0F, 4.0F}));
}

TEST_F(ShockProcessing, SizesOfTheEndogenousPartMustBeKnown) {
    shocks::kyshk_args args;
    // No units are opened for this test: the check is made before the processing needs them.
    args.szendn = false;
    const Outcome o = run([&] {
        std::string errmes;
        shocks::kyshk(args, errmes);
    });
    EXPECT_EQ(o.message(), "E-Expect SZENDN true");
    EXPECT_EQ(o.exit_code(), 4);
}

// The whole processing on a Command file: statements read, zero shocks
// dropped, the shock work file written.
class ShockProcessingRun : public ShockProcessing {
protected:
    // The order matters: the statements are stored first, then the run is told to read a Command
    // file, and the units must exist before kyshk is entered. args is a member, so settings made
    // by the test before this call reach kyshk.
    Outcome process_file(const std::string& cmf) {
        store_of(cmf);
        base::zvscmf(true);
        prepare();
        return run([&] {
            std::string e;
            shocks::kyshk(args, e);
        });
    }
    // The units of the shock file and the shock work file (open, empty).
    void prepare() {
        model_tables::ss.ssmpst.values().assign(1, 1);  // no subset relations
        base::zvsrec(false);
        std::string errmes;
        files::zvunit("new", args.shun, errmes);
        files::zvunit("new", args.swkun, errmes);
        files::open_request r;
        r.name = "run.swk";
        r.status = files::open_status::replace;
        r.form = files::form_kind::unformatted;
        EXPECT_EQ(files::open_unit(args.swkun, r), files::io_ok);
        // Without this the entry check would stop the run before any statement was read.
        args.szendn = true;
    }
    std::vector<float> on_work_file() {
        // 20 places are enough for all 16 components of the model; the count read back then cuts
        // the vector to the values really on the file.
        std::vector<float> back(20, 0.0F);
        int n = 0;
        const Outcome o = run([&] {
            std::string errmes;
            shocks::read_swk_shocks(args.swkun, "SHOC", back, "MMSHK", n, errmes);
        });
        EXPECT_FALSE(o.stopped()) << o.message();
        back.resize(static_cast<std::size_t>(n));
        return back;
    }
    void TearDown() override {
        // These groups are global and are changed by prepare() and by the complementarity test, so
        // they are reset here to keep later tests independent.
        model_tables::ss = model_tables::ss_group{};
        run_files::accuracy = run_files::accuracy_settings{};
        ShockProcessing::TearDown();
    }
    shocks::kyshk_args args;
};

TEST_F(ShockProcessingRun, StatementsThenZeroRemovalThenTheWorkFile) {
    const Outcome o = process_file("shock p_x = uniform 0 ;\nshock p_y = 2 0 ;\n");
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    EXPECT_TRUE(o.has(shown("\n SHOCKS\n ------\n")));
    EXPECT_TRUE(o.has(shown("(Total number of nonzero shocks is 1.)\n")));
    // The six zeros of p_x and the second value of p_y are dropped. p_y is then only partly
    // shocked, so it gains the list entry 1.
    EXPECT_EQ(shocked_counts(), (std::vector<int>{0, 0, 1, 0, 0}));
    EXPECT_EQ(shock_list(), (std::vector<int>{1}));
    EXPECT_EQ(on_work_file(), (std::vector<float>{2.0F}));
}

TEST_F(ShockProcessingRun, DebugOption97KeepsZeroShocks) {
    // Index 96 is option 97, as DEBG counts from 0.
    base::kydebg.DEBG[96] = 1;
    const Outcome o = process_file("shock p_x = uniform 0 ;\nshock p_y = 2 0 ;\n");
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    EXPECT_FALSE(o.has("nonzero shocks"));
    // Six zeros for p_x are followed by the two values of p_y.
    EXPECT_EQ(on_work_file(), (std::vector<float>{0, 0, 0, 0, 0, 0, 2, 0}));
}

TEST_F(ShockProcessingRun, UntypedVariableRefusedInMultiStepRunsOnly) {
    memory::jwinc1.cvctp(3) = 'x';
    Outcome o = process_file("shock p_y = 2 1 ;\n");
    ASSERT_FALSE(o.stopped()) << o.message();

    fresh_model();
    memory::jwinc1.cvctp(3) = 'x';
    // The same statement and type were accepted above, so this setting alone brings the refusal.
    memory::jwinc5.nmstsl = 2;
    o = process_file("shock p_y = 2 1 ;\n");
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_TRUE(o.has(shown(" Variable 'p_y' is of unspecified type, and so\n  cannot be shocked in a multi-step "
                            "simulation.\n")))
        << o.out;
}

TEST_F(ShockProcessingRun, ComplementarityFlagsPerColumn) {
    args.pgdocp = true;
    args.nsint = 2;
    args.wrshk = false;
    // Of the 16 columns, 1 to 6 belong to p_x, 7 to gdp, 8 and 9 to p_y, 10 to 15 to q_y and 16 to
    // tax.
    set_closure({6, 1, 1, 0, 0}, {2}, 500);
    auto& j5 = memory::jwinc5;
    j5.mmncol = 16;
    j5.cpxnap.values().assign(16, ' ');
    j5.cpshap.values().assign(16, ' ');
    Outcome o = process_file("shock gdp = 3 ;\nshock p_y 2 = 4 ;\n");
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    // An x marks an exogenous column: 1 to 7, and 9 for component 2 of p_y.
    EXPECT_EQ(std::string(j5.cpxnap.values().begin(), j5.cpxnap.values().end()), "xxxxxxxnxnnnnnnn");
    // A y marks a shocked column, here 7 for gdp and 9 for p_y 2.
    EXPECT_EQ(std::string(j5.cpshap.values().begin(), j5.cpshap.values().end()), "nnnnnnynynnnnnnn");

    fresh_model();
    args.pgdocp = true;
    run_files::accuracy.autac0 = true;
    // One less than the 16 columns of the model, the largest size that must still be refused.
    memory::jwinc5.mmncol = 15;
    o = process_file("shock gdp = 3 ;\n");
    EXPECT_EQ(o.message(), "E-DimCPAP too small");
    EXPECT_TRUE(o.has(shown("DimCPAP=15 is too small. Needs to be at least TCOL=16\n"))) << o.out;
}

TEST_F(ShockProcessingRun, ShocksChosenAndTypedAtTheTerminal) {
    set_closure({6, 1, 1, 0, 0}, {2}, 500);
    base::zvscmf(false);
    prepare();
    type("a\ny\n");  // all exogenous components, every shock 1.0
    const Outcome o = run([&] {
        std::string e;
        shocks::kyshk(args, e);
    });
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    // 6 + 1 + 1 exogenous components give the 8 values on the work file, and only p_y, with one of
    // its two components, needs a list entry.
    EXPECT_EQ(shocked_counts(), (std::vector<int>{6, 1, 1, 0, 0}));
    EXPECT_EQ(shock_list(), (std::vector<int>{2}));
    EXPECT_EQ(on_work_file(), std::vector<float>(8, 1.0F));
}

TEST_F(ShockProcessing, StopsReturnAtOnceWhereTheRunPassesThemOver) {
    // A conversion stop leaves the value block as it was; the processing
    // writes nothing after a stop.
    shocks::shock_statement st = statement('l', 'l', 1, {1}, {110.0F});
    std::string errmes;
    {
        // Inside this context a stop does not end the run. The routine returns to its caller with
        // the message in errmes, so errmes has to be declared outside the lambda.
        const base::ErrorContext closure_only("kyjwen1clos");
        const Outcome o = run([&] { shocks::convert_levels_values(st, place, errmes); });
        EXPECT_FALSE(o.stopped());
        EXPECT_EQ(errmes, "E-Values of coeff not available");
        EXPECT_EQ(value(st, 1), 110.0F);

        shocked({1, 0, 0, 0, 0}, {1}, {1.0F});
        memory::jwinc1.cvcnam(2) = "$del_Newton";
        // Overrides the count written by shocked(), so the Newton variable looks shocked already
        // although only one value is stored.
        memory::jwinc1.shcomp(2) = 1;
        // Ensures that the text compared below comes from the second call.
        errmes.clear();
        const Outcome n = run([&] { shocks::insert_newton_slot(errmes); });
        EXPECT_FALSE(n.stopped());
        EXPECT_EQ(errmes, "E-Newton variable should not be shocked");
        // A call that went on after the refusal would have added the slot and raised the total to
        // 2.
        EXPECT_EQ(memory::jwinc5.tshock, 1);
    }
}

}  // namespace shock_processing_test
