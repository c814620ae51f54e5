// A model of one formula group, one equation group, the backsolve group and
// one update group, its arrays kept by table_storage: the shape of the small
// models (the toy and its variants, the quota model). Group 1 runs the
// model's driver; any other group number goes to the base procedures, which
// report it.
#pragma once

#include <cstdint>
#include <string>

#include "model/table_storage.h"

namespace model {

// The group drivers of a one-group model (m0000N). A model without
// backsolves leaves `backsolves` null.
struct one_group_drivers {
    void (*formulas)(formula_group_context& ctx, std::string& errmes) = nullptr;
    void (*equations)(equation_group_context& ctx, std::string& errmes) = nullptr;
    void (*backsolves)(backsolve_group_context& ctx, std::string& errmes) = nullptr;
    void (*updates)(update_group_context& ctx, std::string& errmes) = nullptr;
};

class one_group_model final : public table_storage {
public:
    // `identity` outlives the model (it is the model's constant).
    one_group_model(const model_identity& identity, const one_group_drivers& drivers)
        : identity_(identity), drivers_(drivers) {}

    const model_identity& identity() const override { return identity_; }

    std::int32_t formula_groups() const override { return 1; }
    void run_formula_group(std::int32_t group, formula_group_context& ctx, std::string& errmes) override;

    std::int32_t equation_groups() const override { return 1; }
    void run_equation_group(std::int32_t group, equation_group_context& ctx, std::string& errmes) override;

    void run_backsolve_group(backsolve_group_context& ctx, std::string& errmes) override;

    std::int32_t update_groups() const override { return 1; }
    void run_update_group(std::int32_t group, update_group_context& ctx, std::string& errmes) override;

private:
    const model_identity& identity_;
    one_group_drivers drivers_;
};

}  // namespace model
