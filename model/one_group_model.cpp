// The group dispatch of a one-group model.
#include "model/one_group_model.h"

namespace model {

// Sends each call for a numbered group to the model's driver of that kind when the number is 1,
// and to the base class's method of the same name otherwise, arguments unchanged. The formula,
// equation and update pointers are called without a null test, so they must be set; a null
// backsolves pointer leaves ctx and errmes untouched.
void one_group_model::run_formula_group(std::int32_t group, formula_group_context& ctx, std::string& errmes) {
    if (group != 1) {
        model_procedures::run_formula_group(group, ctx, errmes);
        return;
    }
    drivers_.formulas(ctx, errmes);
}

void one_group_model::run_equation_group(std::int32_t group, equation_group_context& ctx, std::string& errmes) {
    if (group != 1) {
        model_procedures::run_equation_group(group, ctx, errmes);
        return;
    }
    drivers_.equations(ctx, errmes);
}

void one_group_model::run_backsolve_group(backsolve_group_context& ctx, std::string& errmes) {
    if (drivers_.backsolves != nullptr) drivers_.backsolves(ctx, errmes);
}

void one_group_model::run_update_group(std::int32_t group, update_group_context& ctx, std::string& errmes) {
    if (group != 1) {
        model_procedures::run_update_group(group, ctx, errmes);
        return;
    }
    drivers_.updates(ctx, errmes);
}

}  // namespace model
