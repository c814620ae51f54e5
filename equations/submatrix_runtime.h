// The runtime that every model's equation groups share: the elements of an
// equation group driver (the equation heading and call-stack entry, the calls
// of the equation's submatrix routines and of kycsm2w, in the order the
// model gives) and the frame that every submatrix routine runs in (timing,
// call stack, arithmetic context, the check before, the variable gate, the
// submatrix heading, the row walk with its zero test, column mask and merged
// columns, one kyanz2w per row, the count in ceqrinfo, the count echo, the
// error report and the check after), with the optional divisor test that the
// routines of the earlier groups make.
//
// A model's submatrix routine is a function of one submatrix_state; the
// driver hands it to submatrix() with the submatrix's fixed facts. The
// routine walks its rows in increasing number (begin_row, entries, end_row);
// the frame does the rest. Nothing here names a model.
//
// What the frame reads besides the group context: echo1, kzc and fmrhsc
// (memory::jwinc1), the row buffers (memory::jwinc5b), smnd, ncp and colbf of
// the variable table, rowbf and ceqrinfo of the equation table, numceq
// (model_tables::eq), shenv (memory::jwinc5), rcpueachact (run_files::kyrun1),
// the set sizes and the subset map for fixed elements.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "model/equation_groups.h"

namespace equations {

using model::equation_group_context;

// The fixed facts of one submatrix, as the model compiler knew them.
struct submatrix_info {
    std::int32_t e = 0;    // the equation's number in the equation table
    std::int32_t ig = 0;   // the equation's statement number
    std::int32_t v = 0;    // the variable's number in the variable table
    std::int32_t ceq = 0;  // the equation's number in the condensed system
    std::int32_t cvc = 0;  // the variable's number in the condensed system
    std::string_view equation_name;  // in the model's own letter case
    std::string_view variable_name;
    // Two terms of one row may fall on the same column: the frame keeps one
    // entry per column and row (lrw/adr).
    bool merged_columns = false;
};

// One active index at a division: its name as the model writes it, its set
// number and its 1-based position.
struct index_at {
    std::string_view name;
    std::int32_t set = 0;
    std::int32_t pos = 0;
};

class submatrix_state;
using submatrix_routine = void (*)(submatrix_state& s);

// ---- group driver elements -----------------------------------------------

// One call of an equation, in the order the model gives: a submatrix routine
// with its facts, or the next submatrix from statement records (kycsm2w).
struct equation_call {
    const submatrix_info* info = nullptr;  // null: a kycsm2w call
    submatrix_routine routine = nullptr;

    static equation_call computed(const submatrix_info& i, submatrix_routine r) { return {&i, r}; }
    static equation_call from_records() { return {}; }
};

// One equation of a group driver: the heading "\\n Equation '<name>'" when
// doeq and echo1 are both set, the call-stack name "Equation <name>" while
// its calls are made, and the calls in the given order.
void equation(std::string_view name, std::initializer_list<equation_call> calls, equation_group_context& ctx,
              std::string& errmes);

// A submatrix routine in its frame (steps 1 to 13 of every routine; the
// statement frame of formulas/statement_frame.h, kind "sm", echo1 read once):
// the routine runs only when the variable's gate smnd(v) is not "n" and doeq
// is set; it receives calcnewterrsubmatrix false.
void submatrix(const submatrix_info& info, submatrix_routine routine, equation_group_context& ctx,
               std::string& errmes);

// The next submatrix from the statement records: kycsm2w(doeq, axsun, kstepa,
// echo1, ewkun, kzc, ndewk, svef = not fmrhsc, strhs, strhnz,
// calcnewterr = false, delnewtvcno = 0, errmes), its record checked to be of
// equation `eqno` (0: not checked).
void statement_records(equation_group_context& ctx, std::string& errmes, std::int32_t eqno = 0);

// The number of the equation called `name` in the equation table (letter
// case and trailing blanks aside); a name the table lacks is a program error.
std::int32_t equation_number(std::string_view name);

// ---- inside a submatrix routine ------------------------------------------

// What a submatrix routine works with while it builds its rows. Set sizes and
// fixed elements are read when asked for, never cached.
class submatrix_state {
public:
    submatrix_state(const submatrix_info& info, equation_group_context& ctx, std::string& errmes);
    submatrix_state(const submatrix_state&) = delete;
    submatrix_state& operator=(const submatrix_state&) = delete;

    const submatrix_info& info() const { return info_; }
    std::string& errmes() { return errmes_; }

    // Size of set `set`, a negative size counting as 0.
    std::int32_t size(std::int32_t set) const;
    // The fixed element of subset k: ssmp(ssmpst(k)), the position of the
    // subset's first element in its superset.
    std::int32_t element(std::int32_t subset) const;
    // The number of components of the routine's variable, ncp(v).
    std::int32_t components() const;

    // Starts row `row` (rows come in increasing number, one call per row of
    // the equation, also for a row without entries).
    void begin_row(std::int32_t row);
    // Whether entries of value zero are kept (kzc).
    bool keep_zeros() const { return kzc_; }

    // A computed entry x in column j (1-based within the variable): dropped
    // when x is 0 and keep-zeros is off, or when the column is masked in
    // right-hand-side mode; otherwise appended, or, with merged columns,
    // added in single precision to the row's entry already in column j. An
    // infinity or a NaN is kept; the first is raised as an arithmetic
    // problem naming its row and column, so that the check after the
    // routine reports it.
    void entry(std::int32_t j, float x);
    // A computed entry in double precision: rounded to single precision
    // before the zero test.
    void entry(std::int32_t j, double x) { entry(j, static_cast<float>(x)); }
    // A constant entry (-1 or 1): no zero test, the column mask and merging
    // apply. For both kinds, a column j outside 1 to ncp(v) is a program
    // error, never a write outside the row buffers.
    void constant(std::int32_t j, float x);
    // A combination whose link between row and column fails: an entry of
    // value 0 in column j when keep-zeros is on, nothing otherwise.
    void unlinked(std::int32_t j) {
        if (kzc_) entry(j, 0.0F);
    }
    // Hands the row to kyanz2w (the LHS store), emptying the buffers.
    void end_row();

    // The divisor test of the routines that make it: num / den, unless den
    // is exactly zero (+0 or -0), when the quotient is 1 and the first zero
    // divisor of the call records ier = 2, divno, the active indices and both
    // values in the arithmetic context. A NaN divisor divides normally.
    float divide(float num, float den, std::int32_t divno, std::initializer_list<index_at> at);
    double divide(double num, double den, std::int32_t divno, std::initializer_list<index_at> at);

    // For the frame: raises the first non-finite entry, if any.
    void raise_non_finite_entry() const;
    std::int32_t ier() const { return ier_; }
    std::int32_t smnz() const { return smnz_; }
    std::int32_t rhsnz() const { return rhsnz_; }

private:
    void append(std::int32_t j, float x);
    [[noreturn]] void column_out_of_range(std::int32_t j) const;
    void note_zero_divisor(double num, double den, std::int32_t divno, std::initializer_list<index_at> at);

    const submatrix_info& info_;
    equation_group_context& ctx_;
    std::string& errmes_;
    std::int32_t row_ = 0;
    std::int32_t nz_ = 0;
    std::int32_t mment_ = 0;
    std::int32_t smnz_ = 0;
    std::int32_t rhsnz_ = 0;
    std::int32_t ier_ = 0;
    std::int32_t nrowbf_ = 0;
    std::int32_t ncolbf_ = 0;
    std::int32_t ncp_ = 0;
    bool kzc_ = false;
    bool fmrhsc_ = false;
    bool calcnewterrsubmatrix_ = false;
    // The first entry that is an infinity or a NaN: its row (0: none), column
    // and value.
    std::int32_t non_finite_row_ = 0;
    std::int32_t non_finite_column_ = 0;
    float non_finite_value_ = 0.0F;
};

}  // namespace equations
