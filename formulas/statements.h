// The pieces from which a model's formula groups are made: the elements of a
// group driver (the library calls for SET, SUBSET, READ, WRITE and DISPLAY
// statements, mapping checks, division defaults, formula and set-formula
// calls with their gates, echo lines and low-memory hooks, the range check
// and the post-simulation allocations), and the frame that every formula or
// set-formula routine runs in (call-stack entry, arithmetic context, checks
// before and after, division counts, CPU timing, error reports), with the
// arithmetic rules the routines share.
//
// A model's statement routine is a function of one formula_state; the driver
// hands it to formula() or set_formula() with the statement's fixed facts.
// Nothing here names a model.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/cell_blocks.h"
#include "formulas/statement_frame.h"
#include "model/formula_groups.h"

namespace formulas {

using model::formula_group_context;

// The fixed facts of one formula or set formula, as the model compiler knew
// them.
struct statement_info {
    std::int32_t ig = 0;          // statement number
    std::int32_t routine = 0;     // the routine's own number (1 for s00001)
    std::string_view name;        // the coefficient's or the set's name
    std::int32_t line = 0;        // its line in the model file; 0: introduced during condensation
    bool set_formula = false;     // a set formula (else a formula)
    bool division_defaults = false;  // the formula receives zdzval and ndzval (divides, groups 1 to 5)
};

// One active index of a formula at the element being computed: its name as
// the model file writes it, its set number and its 1-based position.
struct index_at {
    std::string_view name;
    std::int32_t set = 0;
    std::int64_t pos = 0;
};

class formula_state;
using statement_routine = void (*)(formula_state& f);

// The number of blocks of a per-cell loop of n elements on the threads
// (base::cell_block_count), with at least min_cells elements in each block,
// so that a loop is not cut finer than its work repays: a block of a loop
// that does little per element costs more to start than it saves.
inline constexpr std::int64_t heavy_loop_cells = 512;    // hundreds of operations per element
inline constexpr std::int64_t light_loop_cells = 16384;  // a few operations per element
int loop_block_count(std::int64_t n, std::int64_t min_cells);

// ---- driver elements, in the order a driver meets them -------------------

// SET statement ig: kyst("ky", ig, sertab).
void set_statement(std::int32_t ig, const formula_group_context& ctx, std::string& errmes);
// SUBSET statement ig: kyniss(ig).
void subset_statement(std::int32_t ig, std::string& errmes);
// READ, WRITE or DISPLAY statement ig: kydorwd(ig).
void data_statement(std::int32_t ig, std::string& errmes);
// The first-pass gate: fstpas, or else prelim (read afresh at each call).
bool first_pass_gate();
// Mapping check of integer coefficient csno under the first-pass gate.
void mapping_check(std::int32_t csno, std::string& errmes);
// Assigns the zero-by-zero division default, except in post-simulation
// passes 2 and 3.
void division_default(float value);
// A formula: when gated, nothing at all unless the first-pass gate holds;
// then the echo line when echo1 and doig(ig) is "y", and when doig(ig) is not
// "n" the routine between kychmembefig(ig) and kychmemaftig(ig).
void formula(const statement_info& s, bool gated, statement_routine routine, formula_group_context& ctx,
             std::string& errmes);
// A set formula: as an ungated formula, with the set's echo line.
void set_formula(const statement_info& s, statement_routine routine, formula_group_context& ctx,
                 std::string& errmes);
// The range check of initial values (last element of the last group that
// has one): when fstpas or postsimpass3, once per pass.
void range_check(formula_group_context& ctx, std::string& errmes);
// In post-simulation pass 2, allocates coefficient csno.
void allocate_in_post_simulation_pass2(std::int32_t csno, std::string& errmes);

// ---- inside a statement routine ------------------------------------------

// What a statement routine works with. Set sizes and element references are
// read when asked for, never cached; coefficient arrays are the model's own,
// column-major, first argument fastest.
class formula_state {
public:
    formula_state(const statement_info& s, const formula_group_context& ctx, std::string& errmes);
    formula_state(const formula_state&) = delete;
    formula_state& operator=(const formula_state&) = delete;

    const statement_info& info() const { return info_; }
    std::string& errmes() { return errmes_; }

    // Size of set `set`, a negative size counting as 0.
    std::int64_t size(std::int32_t set) const;
    // e[k]: the position of the single element of one-element subset k in
    // its big set, checked to lie in that set (a program error naming the
    // subset otherwise).
    std::int64_t element(std::int32_t subset) const;
    // The value of integer mapping csno at 1-based position i, checked to be a
    // position of set `codomain` (a program error naming the mapping
    // otherwise, never an access out of bounds).
    std::int64_t mapped(std::int32_t csno, std::int64_t i, std::int32_t codomain) const;

    // The arrays of coefficient csno (real or integer) and of variable vcno,
    // checked to hold as many values as the product of their sets' sizes.
    std::span<float> real(std::int32_t csno);
    std::span<const std::int32_t> integer(std::int32_t csno);
    std::span<const float> variable(std::int32_t vcno);

    // num / den in double under the formula's division rule: a zero
    // denominator (-0 included) gives zdzval (read now) for a zero numerator
    // under the zero-by-zero default, and 1.0 with error code 4 (under the
    // default) or 2 (without) otherwise, the first failure recording divno,
    // the active indices and the two values. A NaN operand is divided
    // normally and raises the invalid-operation flag, so that the check after
    // the routine reports it.
    double divide(double num, double den, std::int32_t divno, std::initializer_list<index_at> at);
    // The natural logarithm in double; an argument not above zero records
    // logeno, the indices and the argument and reports code 32 at once (the
    // run ends). A NaN argument raises the invalid-operation flag.
    double loge(double arg, std::int32_t logeno, std::initializer_list<index_at> at);
    // value ^ exponent in double. Zero to the power zero (code 11), zero to a
    // negative power (12), a negative number to the power zero (13) and a
    // negative number to a power that is not a whole number (14) give 1.0,
    // the first failure recording powerno, the active indices and the two
    // values, for the report after the routine. A NaN operand raises the
    // invalid-operation flag.
    double power(double value, double exponent, std::int32_t powerno, std::initializer_list<index_at> at);
    // Rounds v to single precision once, as it is stored; a NaN raises the
    // invalid-operation flag.
    static float stored(double v);

    // For the frame: the error code and the zero-by-zero count.
    std::int32_t error_code() const { return error_code_; }
    std::int32_t zero_by_zero_count() const { return nzdz_; }

    // A per-cell loop over the elements 1..n on the threads: body(first,
    // last) is called once for each of `count` contiguous blocks (from
    // loop_block_count(n, heavy_loop_cells) unless given), each block working its
    // elements in increasing order. With one block the body runs on the
    // calling thread exactly as a plain loop. With more, divide, power, loge
    // and mapped record what fails in a record of their own block instead of
    // the run's state, and a loge failure or a bad mapping value ends its
    // block at once; after the loop the records are applied in block order,
    // which is element order, so the error code, the arithmetic-error record,
    // the zero-by-zero count, the floating-point flags and any stop are those
    // of the plain loop. The body must write only its own elements, read
    // nothing that another block writes, and call no other routine that
    // reports or stops (fetch arrays, named elements and the mapping that
    // mapped reads before the loop).
    template <class Body>
    void cell_blocks(std::int64_t n, int count, Body&& body) {
        run_cell_blocks(n, count, callable_ref<void(std::int64_t, std::int64_t)>(body));
    }
    template <class Body>
    void cell_blocks(std::int64_t n, Body&& body) {
        cell_blocks(n, loop_block_count(n, heavy_loop_cells), std::forward<Body>(body));
    }
    // element(i) for every i of 1..n, in blocks as above, of at least
    // min_cells elements.
    template <class Element>
    void cells(std::int64_t n, Element&& element, std::int64_t min_cells = heavy_loop_cells) {
        cell_blocks(n, loop_block_count(n, min_cells), [&](std::int64_t first, std::int64_t last) {
            for (std::int64_t i = first; i <= last; ++i) element(i);
        });
    }
    // element(i, j) for every element of an array over two sets of n1 and
    // n2 elements, in storage order (j outermost, i fastest), in blocks of
    // that order as above.
    template <class Element>
    void cells(std::int64_t n1, std::int64_t n2, Element&& element) {
        if (n1 <= 0 || n2 <= 0) return;
        cell_blocks(n1 * n2, [&](std::int64_t first, std::int64_t last) {
            std::int64_t i = (first - 1) % n1 + 1;
            std::int64_t j = (first - 1) / n1 + 1;
            for (std::int64_t k = first; k <= last; ++k) {
                element(i, j);
                if (++i > n1) {
                    i = 1;
                    ++j;
                }
            }
        });
    }
    // Makes mapping csno the one that mapped() reads, as a per-cell loop on
    // the threads needs before it starts.
    void fetch_mapping(std::int32_t csno) const;

    // An active index as a block keeps it until its record is applied.
    struct recorded_index {
        std::string name;
        std::int32_t set = 0;
        std::int64_t pos = 0;
    };
    // What one block of a per-cell loop met, in element order.
    struct block_record {
        // The block's first divide or power failure.
        std::int32_t error_code = 0;
        bool power_failure = false;  // else a division
        std::int32_t divno = 0;
        std::int32_t powerno = 0;
        std::vector<recorded_index> at;
        float rval1 = 0.0F;
        float rval2 = 0.0F;
        std::int32_t nzdz = 0;
        // What ended the block early: a loge failure (its number, indices
        // and argument) or a program error (its text).
        enum class stop_kind { none, loge, program_error } stop = stop_kind::none;
        std::int32_t logeno = 0;
        std::vector<recorded_index> loge_at;
        float loge_arg = 0.0F;
        std::string stop_text;
        // The floating-point flags the block raised.
        int flags = 0;
    };

private:
    void run_cell_blocks(std::int64_t n, int count, callable_ref<void(std::int64_t, std::int64_t)> body);
    void apply_block_records(const std::vector<block_record>& records);
    void loge_failure(std::int32_t logeno, std::initializer_list<index_at> at, double arg);

    const statement_info& info_;
    const formula_group_context& ctx_;
    std::string& errmes_;
    std::int32_t error_code_ = 0;
    std::int32_t nzdz_ = 0;
    // The mapping that mapped() read last: fetched once per execution of the
    // routine, since an array does not move while its routine runs.
    mutable std::int32_t mapping_csno_ = 0;
    mutable std::span<const std::int32_t> mapping_values_;
};

// Runs routine in the frame of statement s (its flag doig(s.ig)): timing,
// call stack, arithmetic context, the check before, the flag test, the
// routine, the division-count note, the error report, the check after (the
// statement frame of formulas/statement_frame.h, kind "fm"). The driver
// elements formula() and set_formula() call it; tests may too.
void run_statement(const statement_info& s, statement_routine routine, const formula_group_context& ctx,
                   std::string& errmes);

// Tests the values a statement produced for real coefficient csno (its
// results, or the changes or new values of an update) for an infinity or a
// NaN, the first of which is raised as an arithmetic problem naming the
// component ("The <what> of X("AGR") is +infinity.") and the reads of
// non-finite data behind it (those of the statement's coefficients at
// components that may be inputs of that component; none for an overflow of
// finite values), for the check after the statement to report.
// With skip_values_read, components that hold a value read as non-finite
// are passed over: a formula over part of a coefficient leaves the rest as
// read, and such a value stops the run only where it is used. ig names the
// statement whose coefficients are searched for those reads.
void check_finite_values(std::span<const float> values, std::int32_t csno, std::int32_t ig, std::string_view what,
                         bool skip_values_read, std::string& errmes);

// Set formulas: in the passes that reserve room (runtss and prelim or
// postsimpass2) gives flag subset k room at nssmp + 1, growing ssmp to hold
// ssz(big) entries; then writes flag 1 or 0 for each element i of set big:
// 1 when integer coefficient csno at i equals e[m]. In any other pass the
// room holds the set's map and, after it, other subsets' maps: writing flags
// there would destroy them, so the routine stops as a program error.
void membership_flags(formula_state& f, std::int32_t k, std::int32_t m, std::int32_t big, std::int32_t csno);

}  // namespace formulas
