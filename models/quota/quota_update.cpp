// The quota model's update group m00003: PW, TQ, B and P, levels variables,
// move by their percentage changes p_PW, p_TQ, p_B and p_P (the levels
// rule); the complementarity expressions EQ and EC by their changes c_EQ and
// c_EC (routines s00014 and s00015).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "formulas/update_statements.h"
#include "model_tables/statement_table.h"
#include "models/quota/quota_model.h"

namespace model::quota {

namespace {

struct quota_update {
    std::string_view coefficient;
    std::int32_t csno = 0;
    std::int32_t vcno = 0;
    formulas::update_routine routine = nullptr;  // a change update; null: the levels rule
};

// The updates by their number.
constexpr std::array<quota_update, 6> quota_updates{{
    {"PW", kPW, kpPW, nullptr},
    {"TQ", kTQ, kpTQ, nullptr},
    {"B", kB, kpB, nullptr},
    {"P", kP, kpP, nullptr},
    {"EQ", kEQ, kcEQ, s00014},
    {"EC", kEC, kcEC, s00015},
}};

// The change of every component: the change variable's value.
void change_update(formulas::update_state& u, std::int32_t vcno) {
    const std::span<const float> change = u.variable(vcno);
    const std::span<float> out = u.updated();
    if (change.size() != out.size()) {
        // The variable runs over the coefficient's own arguments.
        const std::string text = "E-Variable " + std::to_string(vcno) + " holds " + std::to_string(change.size()) +
                                 " values, not " + std::to_string(out.size());
        base::error_stop("m00003", text, base::prog_err_id);
        throw std::logic_error(text);
    }
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = change[k];
}

}  // namespace

// EQ(c) changes by c_EQ(c).
void s00014(formulas::update_state& u) { change_update(u, kcEQ); }
// EC(c) changes by c_EC(c).
void s00015(formulas::update_state& u) { change_update(u, kcEC); }

void m00003(update_group_context& ctx, std::string& errmes) {
    for (std::int32_t ud = 1; ud <= static_cast<std::int32_t>(quota_updates.size()); ++ud) {
        const quota_update& u = quota_updates[static_cast<std::size_t>(ud - 1)];
        const std::int32_t ig = statement_of("ud", ud);
        const formulas::update_info info =
            u.routine == nullptr
                ? formulas::update_info{ig, ud, u.coefficient, u.csno, formulas::change_rule::levels, u.vcno, 0, nullptr}
                : formulas::update_info{ig, ud, u.coefficient, u.csno, formulas::change_rule::explicit_update, 0,
                                        model_tables::ig.iglno(ig), u.routine};
        formulas::update_row(info, ctx, errmes);
    }
}

}  // namespace model::quota
