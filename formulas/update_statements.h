// What a model's update groups are made of. After the solution
// of a step every updated coefficient gets the change of the step in its
// updated-value array, which kyuda2 then turns into the new values by the rule
// of the solution method. An update group is a list of rows, one per updated
// coefficient, run in order: the echo line, the update statement in its frame
// (timing, call stack, arithmetic context, the checks before and after, the
// change, kyuda2), and the low-memory hook kychmemaftig.
//
// The change of a row follows one of four rules, every operation in single
// precision in the order written, a division by 100 being a division by
// 100.0f:
//   levels        change(k) = X(k) * p_X(k) / 100 (product first)
//   zero product  change(k) = X(k) * 0 / 100 (no variable array in the model)
//   zero          change(k) = 0, X not read
//   explicit      the statement's own formula, a routine of the model.
// Component k is the same position in the coefficient's current and updated
// arrays and in the variable: every array of a row has the coefficient's
// arguments, column-major, the first argument fastest.
//
// Nothing here names a model.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formulas/statements.h"
#include "model/update_groups.h"

namespace formulas {

using model::update_group_context;

enum class change_rule { levels, zero_product, zero, explicit_update };

class update_state;
using update_routine = void (*)(update_state& u);

// The fixed facts of one update statement, as the model compiler knew them.
struct update_info {
    std::int32_t ig = 0;          // statement number
    std::int32_t ud = 0;          // update number (1 .. the model's count of updates)
    std::string_view name;        // the coefficient's name
    std::int32_t csno = 0;        // the coefficient's number
    change_rule rule = change_rule::levels;
    std::int32_t vcno = 0;        // levels: the variable p_X
    std::int32_t line = 0;        // explicit: its line in the model file
    update_routine routine = nullptr;  // explicit: computes the change
};

// What an explicit update routine works with: the checked views of a formula
// (set sizes read when asked for, every array checked to hold the number of
// values of its own arguments before it is handed out: a program error
// naming the array otherwise, never an access past its end), and the
// updated-value array of the coefficient.
class update_state {
public:
    update_state(const update_info& s, std::string& errmes);
    update_state(const update_state&) = delete;
    update_state& operator=(const update_state&) = delete;

    const update_info& info() const { return info_; }
    std::string& errmes() { return errmes_; }

    // Size of set `set`, a negative size counting as 0.
    std::int64_t size(std::int32_t set) const;
    // Number of components of the updated coefficient.
    std::int64_t count() const { return count_; }
    // Current values of real coefficient csno (the updated one or another).
    std::span<const float> real(std::int32_t csno);
    // Values of variable vcno.
    std::span<const float> variable(std::int32_t vcno);
    // The updated-value array of the updated coefficient: the change goes here.
    std::span<float> updated();

private:
    const update_info& info_;
    std::string& errmes_;
    statement_info statement_;
    model::formula_group_context context_;
    formula_state values_;
    std::int64_t count_ = 0;
};

// The change of every component of u's coefficient into its updated-value
// array, by the row's rule (the body of the statement's frame, which calls it).
void change_of(update_state& u);

// One row of an update group: when echo1, the line "Update of "NAME"" in mode
// "t"; the statement; kychmemaftig(ig).
void update_row(const update_info& s, const update_group_context& ctx, std::string& errmes);
// The rows of one group in order.
void update_rows(std::span<const update_info> rows, const update_group_context& ctx, std::string& errmes);
// The statement alone, in its frame.
void run_update_statement(const update_info& s, const update_group_context& ctx, std::string& errmes);

}  // namespace formulas
