// The toy model's update group: X, a levels variable, moves by its
// percentage change p_X.
#include <string>

#include "formulas/update_statements.h"
#include "models/toy/toy_model.h"

namespace model::toy {

namespace {

constexpr formulas::update_info update_of_x{23, 1, "X", 1, formulas::change_rule::levels, 1, 0, nullptr};

}  // namespace

void m00004(update_group_context& ctx, std::string& errmes) { formulas::update_row(update_of_x, ctx, errmes); }

}  // namespace model::toy
