// The Brantel model's formula groups: the ten group drivers, each carrying
// out one stretch of the model's statements in model order, and the model
// procedures that give the run both the model's storage and these groups.
#pragma once

#include <memory>
#include <string>

#include "model/formula_groups.h"
#include "model/model_procedures.h"
#include "model/table_storage.h"

namespace model::brantel {

void m00001(formula_group_context& ctx, std::string& errmes);
void m00002(formula_group_context& ctx, std::string& errmes);
void m00003(formula_group_context& ctx, std::string& errmes);
void m00004(formula_group_context& ctx, std::string& errmes);
void m00005(formula_group_context& ctx, std::string& errmes);
void m00006(formula_group_context& ctx, std::string& errmes);
void m00007(formula_group_context& ctx, std::string& errmes);
void m00008(formula_group_context& ctx, std::string& errmes);
void m00009(formula_group_context& ctx, std::string& errmes);
void m00010(formula_group_context& ctx, std::string& errmes);

// The Brantel model: its identity, its storage procedures, its ten formula
// groups and its seven equation groups. A program may derive from it to
// watch the groups (the assembly benchmark times them).
class brantel_model : public table_storage {
public:
    const model_identity& identity() const override;
    std::int32_t formula_groups() const override;
    void run_formula_group(std::int32_t group, formula_group_context& ctx, std::string& errmes) override;
    std::int32_t equation_groups() const override;
    void run_equation_group(std::int32_t group, equation_group_context& ctx, std::string& errmes) override;
    void run_backsolve_group(backsolve_group_context& ctx, std::string& errmes) override;
    std::int32_t update_groups() const override;
    void run_update_group(std::int32_t group, update_group_context& ctx, std::string& errmes) override;
};

std::unique_ptr<model_procedures> make_brantel_model();

}  // namespace model::brantel
