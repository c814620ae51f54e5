// The quota model's update group m00003: PW, TQ, B and P, levels variables,
// move by their percentage changes p_PW, p_TQ, p_B and p_P.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "formulas/update_statements.h"
#include "models/quota/quota_model.h"

namespace model::quota {

namespace {

struct quota_update {
    std::string_view coefficient;
    std::int32_t csno = 0;
    std::int32_t vcno = 0;
};

// The updates by their number.
constexpr std::array<quota_update, 4> quota_updates{{
    {"PW", kPW, kpPW},
    {"TQ", kTQ, kpTQ},
    {"B", kB, kpB},
    {"P", kP, kpP},
}};

}  // namespace

void m00003(update_group_context& ctx, std::string& errmes) {
    for (std::int32_t ud = 1; ud <= static_cast<std::int32_t>(quota_updates.size()); ++ud) {
        const quota_update& u = quota_updates[static_cast<std::size_t>(ud - 1)];
        const formulas::update_info info{
            statement_of("ud", ud), ud, u.coefficient, u.csno, formulas::change_rule::levels, u.vcno, 0, nullptr};
        formulas::update_row(info, ctx, errmes);
    }
}

}  // namespace model::quota
