// The rows of update groups and the frame of update statements. See
// update_statements.h.
#include "formulas/update_statements.h"

#include <stdexcept>
#include <vector>

#include "base/cell_blocks.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "data/components.h"
#include "data/low_memory.h"
#include "data/updates.h"
#include "formulas/statement_frame.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"

namespace formulas {

namespace {

constexpr std::string_view routine_name = "UPDATE";

[[noreturn]] void program_error(std::string& errmes, const std::string& text) {
    base::set_errmes(errmes, text);
    base::error_stop(routine_name, errmes, base::prog_err_id);
    throw std::logic_error(text);
}

}  // namespace

// ---- inside a statement ------------------------------------------------------

update_state::update_state(const update_info& s, std::string& errmes)
    : info_(s),
      errmes_(errmes),
      statement_{s.ig, s.ud, s.name, s.line, false, false},
      values_(statement_, context_, errmes),
      count_(static_cast<std::int64_t>(values_.real(s.csno).size())) {}

std::int64_t update_state::size(std::int32_t set) const { return values_.size(set); }

std::span<const float> update_state::real(std::int32_t csno) { return values_.real(csno); }

std::span<const float> update_state::variable(std::int32_t vcno) {
    const auto v = values_.variable(vcno);
    // The variable of an update has the coefficient's arguments.
    if (static_cast<std::int64_t>(v.size()) != count_) {
        program_error(errmes_, "E-Variable " + std::string(base::trim_right(model_tables::vc.vcnam(vcno))) +
                                   " holds " + std::to_string(v.size()) + " values, not " + std::to_string(count_));
    }
    return v;
}

std::span<float> update_state::updated() {
    const auto view = data::updated_storage(info_.csno, errmes_).r;
    if (view.size() != count_) {
        program_error(errmes_, "E-Updated values of " + std::string(info_.name) + " hold " +
                                   std::to_string(view.size()) + " values, not " + std::to_string(count_));
    }
    return {view.first, static_cast<std::size_t>(view.size())};
}

// The loops over the argument sets of an automatic rule, last outermost,
// visit the components in storage order, so one flat loop gives the same
// values in the same order. Each component is computed on its own, so the
// components run on the threads in contiguous blocks.
void change_of(update_state& u) {
    const update_info& s = u.info();
    std::span<float> change = u.updated();
    const auto n = static_cast<std::int64_t>(change.size());
    const auto each = [n](auto&& component) {
        base::for_cell_blocks(n, loop_block_count(n, light_loop_cells), [&](const base::cell_block& b) {
            for (auto k = static_cast<std::size_t>(b.first - 1); k < static_cast<std::size_t>(b.last); ++k) {
                component(k);
            }
        });
    };
    switch (s.rule) {
        case change_rule::levels: {
            const auto x = u.real(s.csno);
            const auto p = u.variable(s.vcno);
            each([&](std::size_t k) { change[k] = (x[k] * p[k]) / 100.0F; });
            break;
        }
        case change_rule::zero_product: {
            const auto x = u.real(s.csno);
            // volatile keeps the product a real multiplication: -0 for a
            // negative value, NaN and the invalid flag for an infinite one.
            volatile float zero = 0.0F;
            each([&](std::size_t k) { change[k] = (x[k] * zero) / 100.0F; });
            break;
        }
        case change_rule::zero:
            each([&](std::size_t k) { change[k] = 0.0F; });
            break;
        case change_rule::explicit_update:
            if (s.routine == nullptr) {
                program_error(u.errmes(), "E-Update of " + std::string(s.name) + " has no routine");
            }
            s.routine(u);
            break;
    }
}

// ---- the frame -----------------------------------------------------------------

void run_update_statement(const update_info& s, const update_group_context& ctx, std::string& errmes) {
    const statement_frame frame{
        .kind = "ud",
        .stack_text = "update " + std::string(s.name),
        .what = "update of coefficient \"" + std::string(s.name) + '"',
        .where = s.rule == change_rule::explicit_update ? "at line " + std::to_string(s.line) + " in the MYX file"
                                                        : "which is a levels variable...",
        .igno = s.ig,
        .context_kind = "ud",
        .actno1 = s.ud,
        .actno2 = 0,
        .axtun = ctx.axtun,
        // A problem left over from earlier work is reported under the context
        // of the action that raised it, then checked again under the update's.
        .check_before_context = true,
        // The time of an update includes its completion.
        .record_at = timing_record_at::completion_end,
        .completed_csno = s.csno,
    };

    run_in_frame(frame, errmes, [&](frame_run& run) {
        // The change of every component into the updated-value array.
        update_state u(s, errmes);
        change_of(u);
        // An infinity or a NaN among the changes (an element read as
        // non-finite is used here), raised for the check after.
        check_finite_values(u.updated(), s.csno, s.ig, "change", false, errmes);

        // The change formulas divide only by the constant 100: no guarded
        // operation, so the error code stays 0.
        const std::int32_t code = 0;

        // The completion: the new values, by the rule of the solution method.
        run.finish(code, {}, [&] {
            const auto& cs = model_tables::cs;
            const auto current = u.real(s.csno);
            const auto updated = u.updated();
            if (cs.cssize(s.csno) != u.count()) {
                program_error(errmes, "E-Coefficient " + std::string(s.name) + " has size " +
                                          std::to_string(cs.cssize(s.csno)) + ", not " + std::to_string(u.count()));
            }
            std::vector<float> own;
            std::vector<float>& saved = ctx.saved_values != nullptr ? *ctx.saved_values : own;
            data::kyuda2(ctx.dwkun, cs.dwkpos(s.csno), ctx.kstep, ctx.nstep, memory::jwinc1.method,
                         cs.cssize(s.csno), current, updated, true, "p", saved, errmes);
            // An infinity or a NaN among the updated values (an element read
            // as non-finite is used here), raised for the check after.
            check_finite_values(updated, s.csno, s.ig, "updated value", false, errmes);
        });
    });
}

void update_row(const update_info& s, const update_group_context& ctx, std::string& errmes) {
    if (memory::jwinc1.echo1) {
        base::zv_to_out_1("t", 0, base::str("Update of \"" + std::string(s.name) + "\""));
    }
    run_update_statement(s, ctx, errmes);
    data::kychmemaftig(s.ig, errmes);
}

void update_rows(std::span<const update_info> rows, const update_group_context& ctx, std::string& errmes) {
    for (const update_info& s : rows) update_row(s, ctx, errmes);
}

}  // namespace formulas
