/*
 * Checks that the allocation, pointer and freeing callbacks reach whichever model is registered,
 * and that a one_group_model runs its drivers for group 1 only. A small model that records its
 * calls takes the place of the Brantel procedures, so a test can compare the calls received with
 * what the cs tables hold afterwards. The drivers of the one-group model report through a list
 * shared at namespace level, which is cleared before each use. Calls expected to stop run inside
 * capture, which returns the exit code and message.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/callbacks.h"
#include "model/one_group_model.h"
#include "tests/model/model_fixture.h"
#include "models/brantel/identity.h"

namespace model_test {
namespace {

// A second model: one real array per coefficient, whatever the tables say,
// always of 2 elements, that records the calls it receives.
class two_element_model final : public model::model_procedures {
public:
    const model::model_identity& identity() const override { return model::brantel::brantel_identity; }
    // The list is held by reference, so it must exist for as long as the model receives calls.
    explicit two_element_model(std::vector<std::string>& calls) : calls_(calls) {}

    bool ssctp(std::int32_t csno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers&, base::tpcsvcipointers&,
               base::tpcscpointers&, std::string&) override {
        calls_.push_back("ssctp " + std::to_string(csno));
        // Two elements, although the tables describe coefficient 3 as 3 by 4. The extent seen by
        // the caller can then only have come from the model. The pointer refers to values_ and is
        // good only while this object exists.
        cvrp.prvalues1.associate(values_.data(), {2});
        return true;
    }
    bool ssal1c(bool doalloc, bool doinit, std::int32_t csno, std::int32_t, std::span<const std::int32_t>,
                std::string&) override {
        // The flags are written as digits, doalloc first, so "ssal1c 01 3" means no allocation,
        // initialisation, coefficient 3. Nothing is allocated and no flag is set here, so any
        // bookkeeping the test finds was done by the callback.
        calls_.push_back("ssal1c " + std::to_string(doalloc) + std::to_string(doinit) + " " + std::to_string(csno));
        return true;
    }
    bool ssda1c(std::int32_t csno, std::string&) override {
        calls_.push_back("ssda1c " + std::to_string(csno));
        // The model itself clears the flag when freeing, and the test's last check reads it.
        model_tables::cs.csisallocated(csno) = false;
        return true;
    }
    // The remaining procedures record nothing, so a call to one of them would not show in the
    // list.
    bool ssaluc(std::int32_t, std::span<const std::int32_t>, std::string&) override { return true; }
    void ssdauc(std::string&) override {}
    bool ssutp(std::int32_t, base::tpcsvcrpointers&, base::tpcsvcdpointers&, std::string&) override { return true; }
    bool ssalvc(std::int32_t, std::span<const std::int32_t>, std::string&) override { return true; }
    void ssdavc(std::string&) override {}
    bool ssvtp(std::int32_t, base::tpcsvcrpointers&, base::tpcsvcdpointers&, std::string&) override { return true; }

private:
    std::vector<std::string>& calls_;
    std::array<float, 2> values_{};
};

class ModelRegistration : public SmallModel {};

TEST_F(ModelRegistration, TheCallbacksReachTheRegisteredModelAndKeepTheBookkeeping) {
    std::vector<std::string> calls;
    // Replaces the Brantel procedures from SetUp, so the fixture's storage pointer is not used
    // from here on.
    model::register_model_procedures(std::make_unique<two_element_model>(calls));
    ok([&] {
        model::kyal1c(3, errmes);
        model::kyal1c(3, errmes);  // allocated: the model is not asked again
        model::kyal1cv2(false, true, 3, errmes);
        model::kyctp(3, cvrp, cvdp, cvip, cscp, errmes);
        model::kyda1c(3, errmes);
    });
    // Three allocation requests leave two entries. The second kyal1c finds the coefficient
    // allocated and stays away from the model, while kyal1cv2 with doalloc false still passes its
    // initialisation on.
    EXPECT_EQ(calls, (std::vector<std::string>{"ssal1c 11 3", "ssal1c 01 3", "ssctp 3", "ssda1c 3"}));
    // The size comes from the tables, 3 times 4, not from the two elements the model owns. The
    // multiplier of the second argument is 3, the size of the first set.
    EXPECT_EQ(cs.cssize(3), 12);
    EXPECT_EQ(cs.csmult(3)(2), 3);
    EXPECT_EQ(cvrp.prvalues1.extent[0], 2);
    EXPECT_FALSE(cs.csisallocated(3));
}

TEST_F(ModelRegistration, WithoutAModelTheLibraryStops) {
    model::reset_model_procedures();
    const auto c = capture([&] { model::kyal1c(3, errmes); });
    ASSERT_TRUE(c.end);
    EXPECT_EQ(c.end->exit_code, 4);
    EXPECT_EQ(c.end->message, "E-No model code registered");
    // The stop must not leave the coefficient marked as allocated.
    EXPECT_FALSE(cs.csisallocated(3));
}

// What the drivers of the one-group model below were called for.
std::vector<std::string> g_driver_calls;

// Group 1 of each kind runs the model's own driver, the backsolve group runs
// its driver when the model has one, and any other group number is a program
// error that names it.
TEST_F(ModelRegistration, AOneGroupModelRunsItsDriversForGroupOneOnly) {
    // The order is formulas, equations, backsolves, updates, and the list expected below follows
    // it.
    const model::one_group_drivers drivers{
        [](model::formula_group_context&, std::string&) { g_driver_calls.emplace_back("formulas"); },
        [](model::equation_group_context&, std::string&) { g_driver_calls.emplace_back("equations"); },
        [](model::backsolve_group_context&, std::string&) { g_driver_calls.emplace_back("backsolves"); },
        [](model::update_group_context&, std::string&) { g_driver_calls.emplace_back("updates"); },
    };
    model::formula_group_context formulas;
    model::equation_group_context equations;
    model::backsolve_group_context backsolves;
    model::update_group_context updates;
    g_driver_calls.clear();
    model::one_group_model m(model::brantel::brantel_identity, drivers);
    // Compared by address: the model must return the very object it was given, not an equal copy.
    EXPECT_EQ(&m.identity(), &model::brantel::brantel_identity);
    EXPECT_EQ(m.formula_groups(), 1);
    EXPECT_EQ(m.equation_groups(), 1);
    EXPECT_EQ(m.update_groups(), 1);
    ok([&] {
        m.run_formula_group(1, formulas, errmes);
        m.run_equation_group(1, equations, errmes);
        m.run_backsolve_group(backsolves, errmes);
        m.run_update_group(1, updates, errmes);
    });
    EXPECT_EQ(g_driver_calls, (std::vector<std::string>{"formulas", "equations", "backsolves", "updates"}));

    g_driver_calls.clear();
    // The same drivers with a null for the backsolves. The call must then return normally and run
    // nothing.
    model::one_group_model no_backsolves(model::brantel::brantel_identity,
                                         {drivers.formulas, drivers.equations, nullptr, drivers.updates});
    ok([&] { no_backsolves.run_backsolve_group(backsolves, errmes); });
    EXPECT_TRUE(g_driver_calls.empty());

    struct Case {
        std::function<void()> run;
        const char* message;
    };
    // The numbers lie on both sides of the single valid group: 0 below it, 2 and 3 above. Each
    // message must name the number asked for.
    const Case cases[] = {
        {[&] { m.run_formula_group(2, formulas, errmes); }, "E-The model has no formula group 2"},
        {[&] { m.run_equation_group(0, equations, errmes); }, "E-The model has no equation group 0"},
        {[&] { m.run_update_group(3, updates, errmes); }, "E-The model has no update group 3"},
    };
    for (const Case& c : cases) {
        const auto outcome = capture(c.run);
        ASSERT_TRUE(outcome.end) << c.message;
        EXPECT_EQ(outcome.end->exit_code, 4);
        EXPECT_EQ(outcome.end->message, c.message);
    }
    // The list was already empty before the refused calls, so this shows that none of them still
    // ran a driver.
    EXPECT_TRUE(g_driver_calls.empty());
}

}  // namespace
}  // namespace model_test
