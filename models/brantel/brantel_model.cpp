// The Brantel model as the program registers it: its identity, the storage
// of its arrays, worked out from the model tables, its ten formula groups and
// its seven equation groups.
#include <array>

#include "models/brantel/equation_group_drivers.h"
#include "models/brantel/groups.h"
#include "models/brantel/identity.h"

namespace model::brantel {

namespace {

using group_driver = void (*)(formula_group_context&, std::string&);

constexpr std::array<group_driver, 10> kGroups{m00001, m00002, m00003, m00004, m00005,
                                               m00006, m00007, m00008, m00009, m00010};

}  // namespace

const model_identity& brantel_model::identity() const { return brantel_identity; }

std::int32_t brantel_model::formula_groups() const { return static_cast<std::int32_t>(kGroups.size()); }

void brantel_model::run_formula_group(std::int32_t group, formula_group_context& ctx, std::string& errmes) {
    if (group < 1 || group > formula_groups()) {
        model_procedures::run_formula_group(group, ctx, errmes);
        return;
    }
    kGroups[static_cast<std::size_t>(group - 1)](ctx, errmes);
}

std::int32_t brantel_model::equation_groups() const {
    return static_cast<std::int32_t>(equation_group_drivers.size());
}

void brantel_model::run_equation_group(std::int32_t group, equation_group_context& ctx, std::string& errmes) {
    if (group < 1 || group > equation_groups()) {
        model_procedures::run_equation_group(group, ctx, errmes);
        return;
    }
    equation_group_drivers[static_cast<std::size_t>(group - 1)](ctx, errmes);
}

std::unique_ptr<model_procedures> make_brantel_model() { return std::make_unique<brantel_model>(); }

}  // namespace model::brantel
