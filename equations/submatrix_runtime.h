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
// routine walks its rows in increasing number (begin_row, entries, end_row),
// or has them computed on the threads in blocks of rows (rows()), which
// files them as that walk would; the frame does the rest. Nothing here names
// a model.
//
// What the frame reads besides the group context: echo1, kzc and fmrhsc
// (memory::jwinc1), the row buffers (memory::jwinc5b), smnd, ncp and colbf of
// the variable table, rowbf and ceqrinfo of the equation table, numceq
// (model_tables::eq), shenv (memory::jwinc5), rcpueachact (run_files::kyrun1),
// the set sizes and the subset map for fixed elements.
#pragma once

#include <cmath>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/callinfo.h"
#include "base/cell_blocks.h"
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
class row_builder;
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

// A submatrix routine in its frame (the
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

// The calls that build a row, shared by the walk of submatrix_state and the
// blocks of row_builder; Derived gives constant() and note_zero_divisor().
template <class Derived>
class row_calls {
public:
    // Whether entries of value zero are kept (kzc).
    bool keep_zeros() const { return kzc_; }

    // A computed entry x in column j (1-based within the variable): dropped
    // when x is 0 and keep-zeros is off, or when the column is masked in
    // right-hand-side mode; otherwise appended, or, with merged columns,
    // added in single precision to the row's entry already in column j. An
    // infinity or a NaN is kept; the first is raised as an arithmetic
    // problem naming its row and column, so that the check after the
    // routine reports it.
    void entry(std::int32_t j, float x) {
        if (x == 0.0F && !kzc_) return;
        if (!std::isfinite(x) && non_finite_row_ == 0) {
            non_finite_row_ = row_;
            non_finite_column_ = j;
            non_finite_value_ = x;
        }
        self().constant(j, x);
    }
    // A computed entry in double precision: rounded to single precision
    // before the zero test.
    void entry(std::int32_t j, double x) { entry(j, static_cast<float>(x)); }
    // A combination whose link between row and column fails: an entry of
    // value 0 in column j when keep-zeros is on, nothing otherwise.
    void unlinked(std::int32_t j) {
        if (kzc_) entry(j, 0.0F);
    }

    // The divisor test of the routines that make it: num / den, unless den
    // is exactly zero (+0 or -0), when the quotient is 1 and the first zero
    // divisor of the call records ier = 2, divno, the active indices and both
    // values in the arithmetic context. A NaN divisor divides normally.
    float divide(float num, float den, std::int32_t divno, std::initializer_list<index_at> at) {
        if (den != 0.0F) return num / den;
        self().note_zero_divisor(num, den, divno, {at.begin(), at.size()});
        return 1.0F;
    }
    double divide(double num, double den, std::int32_t divno, std::initializer_list<index_at> at) {
        if (den != 0.0) return num / den;
        self().note_zero_divisor(num, den, divno, {at.begin(), at.size()});
        return 1.0;
    }

protected:
    bool kzc_ = false;
    std::int32_t row_ = 0;  // the row being built
    // The first entry that is an infinity or a NaN: its row (0: none), column
    // and value.
    std::int32_t non_finite_row_ = 0;
    std::int32_t non_finite_column_ = 0;
    float non_finite_value_ = 0.0F;

private:
    Derived& self() { return static_cast<Derived&>(*this); }
};

// One block of rows computed on one thread: the rows' entries, kept in the
// block's own buffers until the calling thread files them, with the block's
// own merged-column marks and its first non-finite entry, first zero divisor
// and first program error. A row body sees only this; it must not read a
// set size, a fixed element or anything else that can stop the run (read
// those before the rows), nor write what the run shares.
class row_builder : public row_calls<row_builder> {
public:
    // As submatrix_state::constant, for the row being computed.
    void constant(std::int32_t j, float x);

private:
    friend class submatrix_state;
    friend class row_calls<row_builder>;
    explicit row_builder(const submatrix_state& s);
    void begin_row(std::int32_t row);
    void append(std::int32_t j, float x);
    [[noreturn]] void stop(std::string text);
    void note_zero_divisor(double num, double den, std::int32_t divno, std::span<const index_at> at);

    // Thrown by the block's own checks to end the block at its first program
    // error; the text is kept in error_.
    struct block_stop {};

    const submatrix_state& s_;
    bool fmrhsc_ = false;
    bool merged_ = false;
    std::int32_t ncp_ = 0;
    std::int32_t ncolbf_ = 0;
    std::int32_t mment_ = 0;
    // The rows' entries in row order: row k of the block (0-based) holds
    // ent/icn [row_start_[k], row_start_[k + 1]).
    std::vector<float> ent_;
    std::vector<std::int32_t> icn_;
    std::vector<std::size_t> row_start_;
    // Merged columns: the last row that has an entry in column j and its
    // place among that row's entries (indexed by j, 1-based; made at the
    // first entry).
    std::vector<std::int32_t> lrw_;
    std::vector<std::int32_t> adr_;
    // The first zero divisor: the arguments that submatrix_state records.
    bool zero_divisor_ = false;
    double zero_num_ = 0.0, zero_den_ = 0.0;
    std::int32_t zero_divno_ = 0;
    std::vector<std::string> zero_names_;
    std::vector<index_at> zero_at_;  // names taken from zero_names_ when applied
    // The first stop: its row (0: none), the text of a program error found
    // here, or what the body threw.
    std::int32_t stop_row_ = 0;
    std::string error_;
    std::exception_ptr thrown_;
};

// What a submatrix routine works with while it builds its rows. Set sizes and
// fixed elements are read when asked for, never cached.
class submatrix_state : public row_calls<submatrix_state> {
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
    // A constant entry (-1 or 1): no zero test, the column mask and merging
    // apply. For it and entry(), a column j outside 1 to ncp(v) is a program
    // error, never a write outside the row buffers.
    void constant(std::int32_t j, float x);
    // Hands the row to kyanz2w (the LHS store), emptying the buffers.
    void end_row();

    // Rows first to last, each built by body(row_builder& b, std::int32_t
    // row) as begin_row, b's calls and end_row would build it, computed in
    // contiguous blocks of rows, a few for each thread (one inside a parallel
    // region or on one thread), or in `count` blocks when given, a window of
    // rows at a time. When the blocks of such a pass end, on the calling thread and in
    // row order, each row is handed to kyanz2w as end_row hands it; the
    // first non-finite entry, zero divisor and program error in row order
    // are then what a walk of the rows on one thread records, and a program
    // error or an exception of a body stops the run after the rows before it
    // are filed. With one block each row is filed as soon as it is built.
    template <class Body>
    void rows(std::int32_t first, std::int32_t last, int count, Body&& body) {
        using B = std::remove_reference_t<Body>;
        run_rows(first, last, count, const_cast<void*>(static_cast<const void*>(std::addressof(body))),
                 [](void* object, row_builder& b, std::int32_t row) { (*static_cast<B*>(object))(b, row); });
    }
    template <class Body>
    void rows(std::int32_t first, std::int32_t last, Body&& body) {
        rows(first, last, row_block_count(first, last), std::forward<Body>(body));
    }

    // For the frame: raises the first non-finite entry, if any.
    void raise_non_finite_entry() const;
    std::int32_t ier() const { return ier_; }
    std::int32_t smnz() const { return smnz_; }
    std::int32_t rhsnz() const { return rhsnz_; }

private:
    friend class row_builder;
    friend class row_calls<submatrix_state>;
    using row_call = void (*)(void*, row_builder&, std::int32_t);
    // Blocks for rows first to last: a row is heavy work (the cells of a
    // market or region), so every row may be a block of its own.
    static int row_block_count(std::int32_t first, std::int32_t last);
    void run_rows(std::int32_t first, std::int32_t last, int count, void* body, row_call call);
    // Files the finished rows of block b, its first row numbered first_row,
    // those before row `until` only when it is not 0, and empties its
    // buffers.
    void file_rows(row_builder& b, std::int32_t first_row, std::int32_t until);
    // Takes over b's first non-finite entry and first zero divisor where
    // none came before, and clears them in b.
    void take_records(row_builder& b);
    // Rows per block of the first parallel pass over the rows, the fewest of
    // a later pass, and the entries a block may hold before they are filed.
    static constexpr std::int64_t first_rows_per_block = 16;
    static constexpr std::int64_t least_rows_per_block = 4;
    static constexpr std::size_t entries_per_block_at_a_time = 65536;
    static constexpr int blocks_per_thread = 4;
    void append(std::int32_t j, float x);
    std::string column_out_of_range_text(std::int32_t j) const;
    std::string too_many_entries_text(std::int32_t row) const;
    [[noreturn]] void column_out_of_range(std::int32_t j) const;
    void note_zero_divisor(double num, double den, std::int32_t divno, std::span<const index_at> at);

    const submatrix_info& info_;
    equation_group_context& ctx_;
    std::string& errmes_;
    std::int32_t nz_ = 0;
    std::int32_t mment_ = 0;
    std::int32_t smnz_ = 0;
    std::int32_t rhsnz_ = 0;
    std::int32_t ier_ = 0;
    std::int32_t nrowbf_ = 0;
    std::int32_t ncolbf_ = 0;
    std::int32_t ncp_ = 0;
    bool fmrhsc_ = false;
    bool calcnewterrsubmatrix_ = false;
};

}  // namespace equations
