// The elements of formula group drivers and the frame of statement routines.
#include "formulas/statements.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/arith.h"
#include "base/arith_report.h"
#include "base/fixed_text.h"
#include "base/non_finite.h"
#include "base/output.h"
#include "base/termination.h"
#include "data/component_labels.h"
#include "data/components.h"
#include "data/dispatch.h"
#include "data/low_memory.h"
#include "data/range_checks.h"
#include "data/set_elements.h"
#include "data/set_mappings.h"
#include "data/statement_inputs.h"
#include "data/subsets.h"
#include "formulas/statement_frame.h"
#include "memory/variable_lists.h"
#include "model/callbacks.h"
#include "model_tables/coefficient_access.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "run_files/pass_state.h"
#include "run_files/solution_method.h"

namespace formulas {

namespace {

// A fault of the program or of the model's tables: error_stop throws; should
// an error context ever pass it over, the routine still must not go on with a
// position it could not trust.
[[noreturn]] void program_error(std::string_view caller, const std::string& text) {
    base::error_stop(caller, text, base::prog_err_id);
    throw std::logic_error(text);
}

// The record of the block of a per-cell loop that this thread works, while
// it works one; null outside such a loop and in a loop of one block.
thread_local formula_state::block_record* current_block = nullptr;

// Ends the current block at once; its record already says why.
struct block_stopped {};

// A program error found inside a block: kept for the merge after the loop,
// which reports it in element order.
[[noreturn]] void block_stop(const std::string& text) {
    // Kind and text go into the record before the throw, because block_stopped carries nothing
    // itself. run_cell_blocks swallows the exception and apply_block_records later reads the
    // record. current_block must not be null here.
    current_block->stop = formula_state::block_record::stop_kind::program_error;
    current_block->stop_text = text;
    throw block_stopped{};
}

// A program error of a routine's element: at once on the calling thread, or
// kept for the merge inside a block.
[[noreturn]] void stop_here(const std::string& text) {
    // The block test comes first because program_error would throw past the loop's merge, and an
    // error of a later element could then be reported ahead of an earlier one.
    if (current_block != nullptr) block_stop(text);
    program_error("FORMULA", text);
}

// Table names come padded on the right, so they are trimmed and copied into a string of their own
// before going into a message.
std::string set_name(std::int32_t set) {
    return std::string(base::trim_right(model_tables::st.stnam(set)));
}

std::string coefficient_name(std::int32_t csno) {
    return std::string(base::trim_right(model_tables::cs.csnam(csno)));
}

// The flag is read from the table at each call. gated_call and run_statement test it separately,
// so a change made between two tests takes effect at the next one.
char statement_flag(std::int32_t ig) { return model_tables::ig.doig(ig); }

// Marks the invalid operation that a NaN operand stands for, so that the check
// after the routine reports it; quiet NaNs pass through arithmetic without it.
void raise_invalid_if_nan(double v) {
    // The flag has to be raised by hand: arithmetic on a quiet NaN, or its conversion to float,
    // leaves FE_INVALID unset.
    if (std::isnan(v)) std::feraiseexcept(FE_INVALID);
}

std::int64_t checked_size(std::int32_t set) {
    const std::int32_t n = model_tables::st.ssz(set);
    return n < 0 ? 0 : n;
}

// Number of values an array over the given argument sets holds.
std::int64_t values_over(std::int32_t nind, std::int32_t first, const model_tables::column<std::int32_t>& stn) {
    // Starting from 1 makes a coefficient without arguments hold one value. With nind 2, first 7
    // and sets of 3 and 4 elements, stn(7) and stn(8) are read and the result is 12. One empty set
    // makes the product 0.
    std::int64_t n = 1;
    for (std::int32_t j = 0; j < nind; ++j) n *= checked_size(stn(first + j));
    return n;
}

void echo_line(std::string_view prefix, std::string_view name) {
    // The prefix brings the opening quote and this adds the closing one, so " Formula for '" and X
    // print as " Formula for 'X'".
    const base::str line = std::string(prefix) + std::string(name) + "'";
    base::zv_to_out_1("t", 0, line);
}

void gated_call(const statement_info& s, statement_routine routine, formula_group_context& ctx,
                std::string_view echo_prefix, std::string& errmes) {
    // Echo needs exactly 'y', while running only needs something other than 'n'. A statement with
    // another flag value therefore runs without an echo line.
    if (memory::jwinc1.echo1 && statement_flag(s.ig) == 'y') echo_line(echo_prefix, s.name);
    if (statement_flag(s.ig) != 'n') {
        // Both memory hooks stand inside the flag test, so a statement that is switched off calls
        // neither of them.
        data::kychmembefig(s.ig, errmes);
        run_statement(s, routine, ctx, errmes);
        data::kychmemaftig(s.ig, errmes);
    }
}

bool post_simulation_pass_2_or_3() {
    return run_files::psimmod1.postsimpass2 || run_files::psimmod1.postsimpass3;
}

}  // namespace

// ---- driver elements -------------------------------------------------------

void set_statement(std::int32_t ig, const formula_group_context& ctx, std::string& errmes) {
    data::kyst("ky", ig, ctx.sertab, errmes);
}

void subset_statement(std::int32_t ig, std::string& errmes) { data::kyniss(ig, errmes); }

void data_statement(std::int32_t ig, std::string& errmes) { data::kydorwd(ig, errmes); }

bool first_pass_gate() { return run_files::kyrun1.fstpas || memory::jwinc1.prelim; }

void mapping_check(std::int32_t csno, std::string& errmes) {
    if (first_pass_gate()) {
        const bool dothis = true;
        data::kychmr(dothis, csno, errmes);
    }
}

void division_default(float value) {
    // zdzval is shared by the whole run and divide reads it at each zero-by-zero, so this call
    // must come before the formulas it is meant for and holds until the next assignment.
    if (!post_simulation_pass_2_or_3()) memory::jwinc1.zdzval = value;
}

void formula(const statement_info& s, bool gated, statement_routine routine, formula_group_context& ctx,
             std::string& errmes) {
    if (gated && !first_pass_gate()) return;
    gated_call(s, routine, ctx, " Formula for '", errmes);
}

void set_formula(const statement_info& s, statement_routine routine, formula_group_context& ctx,
                 std::string& errmes) {
    gated_call(s, routine, ctx, " Formula for set '", errmes);
}

void range_check(formula_group_context& ctx, std::string& errmes) {
    if ((run_files::kyrun1.fstpas || run_files::psimmod1.postsimpass3) && !ctx.range_checked) {
        const auto& acc = run_files::accuracy;
        data::kycaiv(ctx.kstepa, ctx.kmstsl, ctx.ksinta, acc.autacc, run_files::psimmod1.postsimpass3, ctx.silen,
                     acc.minsil, acc.minsfl, acc.udrtst, acc.inrtst, ctx.ovok, ctx.contsi, errmes);
        // The mark is set only once kycaiv has returned. Nothing here clears it, so a later pass
        // repeats the check only if its context arrives with range_checked false.
        ctx.range_checked = true;
    }
}

void allocate_in_post_simulation_pass2(std::int32_t csno, std::string& errmes) {
    if (run_files::psimmod1.postsimpass2) model::kyal1c(csno, errmes);
}

// ---- formula_state -----------------------------------------------------------

formula_state::formula_state(const statement_info& s, const formula_group_context& ctx, std::string& errmes)
    : info_(s), ctx_(ctx), errmes_(errmes) {}

std::int64_t formula_state::size(std::int32_t set) const { return checked_size(set); }

std::int64_t formula_state::element(std::int32_t subset) const {
    const auto& ssmp = memory::jwinc6.ssmp;
    // The lookup has two steps: ssmpst gives a start in the shared array ssmp, and the entry there
    // is the position in the big set. With start 41, ssmp(41) equal to 5 and a big set of 8
    // elements, the result is 5.
    const std::int64_t start = model_tables::ss.ssmpst(subset);
    const std::int32_t big = model_tables::ss.ssbgsn(subset);
    // fail does not return, and the code below relies on that. It calls program_error directly
    // instead of stop_here, so its error is not kept for the merge; a per-cell loop must look up
    // its named elements beforehand.
    const auto fail = [&](const std::string& what) {
        program_error("FORMULA", "E-Named element of subset " + std::to_string(subset) + " (set '" +
                                     set_name(model_tables::ss.ssltsn(subset)) + "' in set '" + set_name(big) +
                                     "') " + what);
    };
    // The start must be proven to lie inside ssmp before it is used as an index on the next line.
    if (start <= 0 || start > ssmp.size()) fail("has no map");
    const std::int64_t pos = ssmp(start);
    if (pos < 1 || pos > checked_size(big)) fail("is at position " + std::to_string(pos) + ", outside its set");
    return pos;
}

void formula_state::fetch_mapping(std::int32_t csno) const {
    // This early return is what lets blocks on several threads call mapped: they then only read
    // the two members. Just one mapping is remembered, so a routine that alternates between two
    // fetches again at each change.
    if (csno == mapping_csno_) return;
    if (current_block != nullptr) {
        // Fetching here would write members that all blocks share while other threads read them,
        // so the block stops instead.
        block_stop("E-Mapping " + coefficient_name(csno) + " was not fetched before the loop on the threads");
    }
    const auto view = data::coefficient_storage(csno, errmes_).i;
    // Both members change only after the storage lookup has returned. If it throws, the old span
    // and the old number still belong together.
    mapping_values_ = {view.first, static_cast<std::size_t>(view.size())};
    mapping_csno_ = csno;
}

std::int64_t formula_state::mapped(std::int32_t csno, std::int64_t i, std::int32_t codomain) const {
    fetch_mapping(csno);
    const std::span<const std::int32_t> values = mapping_values_;
    // Positions are 1-based and the span is 0-based. With values 2, 2, 3, position 3 reads
    // values[2] and gives 3, while positions 0 and 4 stop here before any access.
    if (i < 1 || i > static_cast<std::int64_t>(values.size())) {
        stop_here("E-Mapping " + coefficient_name(csno) + " has no value at position " + std::to_string(i));
    }
    const std::int64_t v = values[static_cast<std::size_t>(i - 1)];
    // The value will serve as an index over the codomain, so it is tested too: a 3 passes for a
    // set of 3 elements and stops for a set of 2.
    if (v < 1 || v > checked_size(codomain)) {
        stop_here("E-Mapping " + coefficient_name(csno) + " sends position " + std::to_string(i) + " to " +
                  std::to_string(v) + ", not a position of set '" + set_name(codomain) + "'");
    }
    return v;
}

namespace {

template <class View>
void check_count(const View& view, std::int64_t expected, std::string_view kind, const std::string& name) {
    // The count must match exactly, not just be large enough. Routines compute offsets from the
    // set sizes, so an array of another shape would be read at the wrong elements or past its end.
    if (view.size() != expected) {
        program_error("FORMULA", "E-" + std::string(kind) + " " + name + " holds " + std::to_string(view.size()) +
                                     " values, not " + std::to_string(expected));
    }
}

}  // namespace

std::span<float> formula_state::real(std::int32_t csno) {
    const auto view = data::coefficient_storage(csno, errmes_).r;
    const auto& cs = model_tables::cs;
    check_count(view, values_over(cs.csnind(csno), cs.csstnp(csno), cs.csstn), "Coefficient",
                coefficient_name(csno));
    // The span owns nothing and points into the model's own array, so a write through it changes
    // the coefficient at once.
    return {view.first, static_cast<std::size_t>(view.size())};
}

std::span<const std::int32_t> formula_state::integer(std::int32_t csno) {
    const auto view = data::coefficient_storage(csno, errmes_).i;
    const auto& cs = model_tables::cs;
    check_count(view, values_over(cs.csnind(csno), cs.csstnp(csno), cs.csstn), "Coefficient",
                coefficient_name(csno));
    return {view.first, static_cast<std::size_t>(view.size())};
}

std::span<const float> formula_state::variable(std::int32_t vcno) {
    const auto r = data::variable_storage(vcno, errmes_).r;
    const auto& vc = model_tables::vc;
    // The expected size comes from the variable's own argument list in the vc tables, not from the
    // coefficient tables used by real and integer.
    check_count(r, values_over(vc.vcnind(vcno), vc.vcstnp(vcno), vc.vcstn), "Variable",
                std::string(base::trim_right(vc.vcnam(vcno))));
    return {r.first, static_cast<std::size_t>(r.size())};
}

namespace {

// The active indices of the failing element, as the arithmetic error report
// shows them.
template <class Indices>
void record_indices(const Indices& at) {
    // This is a template because it serves both index_at, from a plain loop, and recorded_index,
    // from a block's record. Names and sets fill from slot 0 but positions from slot 1: indices at
    // positions 3 and 7 go to errorindval[1] and errorindval[2].
    auto& a = base::aritherror;
    a.numactiveind = static_cast<int>(at.size());
    int k = 0;
    for (const auto& x : at) {
        a.errorindname[k] = base::pad_to(x.name, 12);
        a.errorindsetno[k] = x.set;
        a.errorindval[k + 1] = static_cast<int>(x.pos);
        ++k;
    }
}

std::vector<formula_state::recorded_index> kept_indices(std::initializer_list<index_at> at) {
    std::vector<formula_state::recorded_index> kept;
    kept.reserve(at.size());
    // The names are copied because index_at only views them and the initializer list ends with the
    // call, while the record is read after the loop.
    for (const index_at& x : at) kept.push_back({std::string(x.name), x.set, x.pos});
    return kept;
}

// A loge argument not above zero: the record of the element and the report
// at once (code 32), which ends the run.
template <class Indices>
[[noreturn]] void report_loge_failure(std::int32_t logeno, const Indices& at, float arg, std::int32_t axtun,
                                      std::string& errmes) {
    auto& a = base::aritherror;
    a.errorlogeno = logeno;
    record_indices(at);
    a.errorrval1 = arg;
    // The record is filled before this call. The program_error after it keeps the promise not to
    // return, whatever kyier does.
    base::kyier(32, axtun, errmes);
    program_error("FORMULA", "E-LOGE of a value not above zero");
}

// The first divide or power failure of a block, kept for the merge.
void keep_failure(formula_state::block_record& b, std::int32_t code, double first, double second,
                  std::initializer_list<index_at> at) {
    // The caller has checked that the record holds no failure yet, and adds the number of the
    // division or power itself. The operands are narrowed to float just as record_operands does,
    // so both paths report the same values.
    b.error_code = code;
    b.at = kept_indices(at);
    b.rval1 = static_cast<float>(first);
    b.rval2 = static_cast<float>(second);
}

// The first failing element of a two-operand operation: its active indices
// and its operands' values.
template <class Indices>
void record_operands(double first, double second, const Indices& at) {
    record_indices(at);
    base::aritherror.errorrval1 = static_cast<float>(first);
    base::aritherror.errorrval2 = static_cast<float>(second);
}

}  // namespace

double formula_state::divide(double num, double den, std::int32_t divno, std::initializer_list<index_at> at) {
    raise_invalid_if_nan(num);
    raise_invalid_if_nan(den);
    // A NaN denominator compares unequal to zero, so it takes this path and the quotient is NaN.
    // Negative zero compares equal to zero and goes on to the rules below.
    if (den != 0.0) return num / den;
    block_record* const b = current_block;
    if (info_.division_defaults && num == 0.0) {
        // A zero-by-zero under the default is counted but sets no error code. Inside a block the
        // count goes to the block's record, since threads must not share nzdz_.
        ++(b != nullptr ? b->nzdz : nzdz_);
        return memory::jwinc1.zdzval;
    }
    if (b != nullptr) {
        // Only the block's first failure is kept. Later ones still return 1.0, so the loop runs to
        // its end and the error is reported after the routine.
        if (b->error_code == 0) {
            keep_failure(*b, info_.division_defaults ? 4 : 2, num, den, at);
            b->divno = divno;
        }
    } else if (error_code_ == 0) {
        error_code_ = info_.division_defaults ? 4 : 2;
        base::aritherror.errordivno = divno;
        record_operands(num, den, at);
    }
    return 1.0;
}

double formula_state::loge(double arg, std::int32_t logeno, std::initializer_list<index_at> at) {
    if (std::isnan(arg)) {
        std::feraiseexcept(FE_INVALID);
        return arg;
    }
    // loge_failure leaves by an exception on both of its paths, so std::log below sees only
    // arguments above zero.
    if (arg <= 0.0) loge_failure(logeno, at, arg);
    return std::log(arg);
}

void formula_state::loge_failure(std::int32_t logeno, std::initializer_list<index_at> at, double arg) {
    if (block_record* const b = current_block) {
        b->stop = block_record::stop_kind::loge;
        b->logeno = logeno;
        b->loge_at = kept_indices(at);
        b->loge_arg = static_cast<float>(arg);
        // A plain loop would end the run at this element, so the rest of the block must not be
        // computed. The report waits for the merge, because an earlier block may hold a stop that
        // comes first.
        throw block_stopped{};
    }
    error_code_ = 32;
    report_loge_failure(logeno, at, static_cast<float>(arg), ctx_.axtun, errmes_);
}

double formula_state::power(double value, double exponent, std::int32_t powerno, std::initializer_list<index_at> at) {
    raise_invalid_if_nan(value);
    raise_invalid_if_nan(exponent);
    std::int32_t code = 0;
    if (value == 0.0 && exponent == 0.0) {
        code = 11;
    } else if (value == 0.0 && exponent < 0.0) {
        code = 12;
    } else if (value < 0.0 && exponent == 0.0) {
        code = 13;
    } else if (value < 0.0 && std::trunc(exponent) != exponent) {
        // Truncation finds powers that are not whole: 2.5 becomes 2 and differs, so -8 to the 2.5
        // gets code 14, while -2 to the 3 passes and gives -8.
        code = 14;
    }
    // std::pow returns 1 for a NaN to the power zero and for 1 to a NaN power, so the flag raised
    // at the top may be the only trace of the NaN.
    if (code == 0) return std::pow(value, exponent);
    if (block_record* const b = current_block) {
        if (b->error_code == 0) {
            keep_failure(*b, code, value, exponent, at);
            // This tells the merge to restore errorpowerno instead of errordivno, as both kinds of
            // failure share one record.
            b->power_failure = true;
            b->powerno = powerno;
        }
    } else if (error_code_ == 0) {
        error_code_ = code;
        base::aritherror.errorpowerno = powerno;
        record_operands(value, exponent, at);
    }
    return 1.0;
}

// ---- per-cell loops on the threads ---------------------------------------------

int loop_block_count(std::int64_t n, std::int64_t min_cells) { return base::cell_block_count(n, min_cells); }

void formula_state::run_cell_blocks(std::int64_t n, int count,
                                    callable_ref<void(std::int64_t, std::int64_t)> body) {
    if (n <= 0) return;
    // A loop started inside a block runs whole on that block's thread, and its failures go into
    // the enclosing record. With one block and no enclosing one, they go straight to the members
    // of formula_state.
    if (count <= 1 || current_block != nullptr) {
        body(1, n);
        return;
    }
    // The flags raised before the loop, for a loop that stops in a block:
    // the plain loop would have raised only those of the elements before the
    // stop.
    std::fexcept_t before{};
    std::fegetexceptflag(&before, FE_ALL_EXCEPT);
    // One record per block is made before the threads start, so the vector does not grow while
    // blocks hold pointers into it.
    std::vector<block_record> records(static_cast<std::size_t>(count));
    base::for_cell_blocks(n, count, [&](const base::cell_block& b) {
        block_record& record = records[static_cast<std::size_t>(b.block)];
        current_block = &record;
        try {
            body(b.first, b.last);
        } catch (const block_stopped&) {
        } catch (...) {
            // The pointer is cleared before the exception leaves, since the records die with this
            // function and the thread may do other work afterwards.
            current_block = nullptr;
            throw;
        }
        current_block = nullptr;
        // Floating-point flags belong to a thread, so they must be read here, on the thread that
        // worked the block.
        record.flags = std::fetestexcept(FE_ALL_EXCEPT);
    });
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (records[k].stop == block_record::stop_kind::none) continue;
        // The flags go back to their state before the loop, then those of the blocks up to the
        // stop are raised again. If the second of four blocks stops, records 0 and 1 count, and
        // the flags of the last two are dropped.
        std::fesetexceptflag(&before, FE_ALL_EXCEPT);
        int flags = 0;
        for (std::size_t j = 0; j <= k; ++j) flags |= records[j].flags;
        if (flags != 0) std::feraiseexcept(flags);
        break;
    }
    apply_block_records(records);
}

void formula_state::apply_block_records(const std::vector<block_record>& records) {
    auto& a = base::aritherror;
    for (const block_record& b : records) {
        // An error code that is already set wins, whether from an earlier loop or an earlier
        // block. With codes 0, 4 and 2 in three blocks, the run keeps 4 and its operands.
        if (b.error_code != 0 && error_code_ == 0) {
            error_code_ = b.error_code;
            if (b.power_failure) {
                a.errorpowerno = b.powerno;
            } else {
                a.errordivno = b.divno;
            }
            record_operands(b.rval1, b.rval2, b.at);
        }
        // The count is added before the stop is looked at, because a stopped block counted these
        // elements before it ended.
        nzdz_ += b.nzdz;
        // Neither stop case needs a break, as both end in a call that does not return. Records of
        // later blocks are then left unapplied, just as a plain loop would not have reached their
        // elements.
        switch (b.stop) {
            case block_record::stop_kind::none:
                break;
            case block_record::stop_kind::loge:
                // Code 32 replaces a divide or power code kept earlier, as it does when
                // loge_failure runs outside a block.
                error_code_ = 32;
                report_loge_failure(b.logeno, b.loge_at, b.loge_arg, ctx_.axtun, errmes_);
            case block_record::stop_kind::program_error:
                program_error("FORMULA", b.stop_text);
        }
    }
}

float formula_state::stored(double v) {
    raise_invalid_if_nan(v);
    // A double beyond the range of float becomes an infinity here, which the test of the results
    // after the routine can then find.
    return static_cast<float>(v);
}

// ---- non-finite results --------------------------------------------------------

namespace {

// The coefficients statement ig involves: its entries of csrig, after those
// of the statements before it.
std::vector<std::int32_t> statement_coefficients(std::int32_t ig) {
    const auto& t = model_tables::ig;
    std::vector<std::int32_t> list;
    if (ig < 1 || ig > t.numig || ig > t.ncsrig.size()) return list;
    std::int64_t first = 1;
    // csrig holds the lists of all statements end to end, so the start is 1 plus the counts before
    // this one. With counts 2, 0 and 3, statement 3 owns entries 3 to 5. A negative count adds
    // nothing.
    for (std::int32_t k = 1; k < ig; ++k) first += std::max(t.ncsrig(k), 0);
    for (std::int64_t k = first; k < first + t.ncsrig(ig) && k <= t.csrig.size(); ++k) {
        list.push_back(t.csrig(static_cast<int>(k)));
    }
    return list;
}

}  // namespace

void check_finite_values(std::span<const float> values, std::int32_t csno, std::int32_t ig, std::string_view what,
                         bool skip_values_read, std::string& errmes) {
    // The search gives a 0-based offset, negative when all values are finite, which ends the
    // common case quickly.
    std::int64_t k = base::first_non_finite(values);
    if (k < 0) return;
    const auto n = static_cast<std::int64_t>(values.size());
    // The scan goes on from the first hit because that one may be a value passed over below, with
    // a computed infinity or NaN behind it.
    for (; k < n; ++k) {
        const float v = values[static_cast<std::size_t>(k)];
        if (std::isfinite(v)) continue;
        // Components are numbered from 1, so offset 4 is asked about as component 5.
        if (skip_values_read && base::read_as_non_finite(csno, k + 1)) continue;
        const std::string line = "\\\\n   The " + std::string(what) + " of " +
                                 data::component_label("cs", csno, k + 1, errmes) + " is " +
                                 base::non_finite_text(v) + ".";
        // The reads that may feed this cell, as the statement writes its
        // coefficients; without its token cells, every read of them.
        std::vector<std::int32_t> involved = statement_coefficients(ig);
        // The tested coefficient joins the list so that reads into it are searched even when the
        // statement's own list lacks it or is empty.
        involved.push_back(csno);
        base::raise_non_finite_with_reads(
            v, line,
            data::reads_behind(data::current_statement_inputs(), data::elements_of("cs", csno, k + 1), involved));
        return;
    }
}

namespace {

// The values of a formula's coefficient after the formula, tested for
// non-finite values other than those read into it.
void check_formula_results(const statement_info& s, std::string& errmes) {
    const auto& tables = model_tables::ig;
    // Each link from statement to table row to coefficient is range-checked before it is used. If
    // one does not hold, there is nothing to test and the function returns silently.
    if (s.ig < 1 || s.ig > tables.numig || s.ig > tables.igtbn.size()) return;
    const std::int32_t tbn = tables.igtbn(s.ig);
    const auto& fm = model_tables::fm;
    if (tbn < 1 || tbn > fm.fmlscn.size()) return;
    const std::int32_t csno = fm.fmlscn(tbn);
    const auto& cs = model_tables::cs;
    // Only real coefficients that are allocated have an array to test; the type and allocation are
    // settled before the storage is asked for.
    if (csno < 1 || csno > cs.numcs || cs.cstp(csno) != 'r' || !cs.csisallocated(csno)) return;
    const auto view = data::coefficient_storage(csno, errmes).r;
    // A negative size would turn into a huge unsigned length, so it is taken as 0.
    const std::span<const float> values(view.first, static_cast<std::size_t>(std::max<std::int64_t>(view.size(), 0)));
    check_finite_values(values, csno, s.ig, "value", true, errmes);
}

}  // namespace

// ---- the frame ---------------------------------------------------------------

void run_statement(const statement_info& s, statement_routine routine, const formula_group_context& ctx,
                   std::string& errmes) {
    const bool set = s.set_formula;
    std::string where = "introduced during condensation";
    if (s.line > 0) where = "at line " + std::to_string(s.line) + " in the MYX file";
    const statement_frame frame{
        .kind = "fm",
        .stack_text = (set ? "Set formula " : "Coef formula ") + std::string(s.name),
        .what = (set ? "formula for set \"" : "formula for coefficient \"") + std::string(s.name) + '"',
        .where = std::move(where),
        .igno = s.ig,
        .context_kind = set ? "st" : "fm",
        .actno1 = s.routine,
        .actno2 = 0,
        .axtun = ctx.axtun,
    };

    run_in_frame(frame, errmes, [&](frame_run& run) {
        // The flag test, after the check before.
        if (statement_flag(s.ig) == 'n') return;

        // The computation.
        formula_state f(s, ctx, errmes);
        routine(f);

        // An infinity or a NaN among the results, raised for the check after.
        if (!set) check_formula_results(s, errmes);

        // The division counts come before the timing record.
        run.finish(f.error_code(), [&] {
            // The zero-by-zero note is given only when no divide or power failed.
            if (s.division_defaults && f.error_code() == 0) {
                base::fhedz(f.zero_by_zero_count(), memory::jwinc1.zdzval, 0, memory::jwinc1.ndzval, "fm", errmes);
            }
        });
    });
}

void membership_flags(formula_state& f, std::int32_t k, std::int32_t m, std::int32_t big, std::int32_t csno) {
    auto& j6 = memory::jwinc6;
    const std::int64_t n = f.size(big);
    const bool reserve = memory::jwinc1.runtss && (memory::jwinc1.prelim || run_files::psimmod1.postsimpass2);
    if (reserve) {
        // The new room starts just past the entries in use. With nssmp 100 and a big set of 8, the
        // start is 101 and ssmp must hold 108 entries.
        model_tables::ss.ssmpst(k) = j6.nssmp + 1;
        memory::kyincpi8(j6.nssmp + n, j6.dssmp, "DSSMP", f.errmes());
    } else {
        program_error("FORMULA", "E-Set formula for set " + std::string(f.info().name) +
                                     " run in a pass that reserves no room for its flags");
    }
    const std::int64_t start = model_tables::ss.ssmpst(k);
    // The whole range is tested before the first write: start 101 with 8 flags needs entry 108 to
    // exist.
    if (start < 1 || start + n - 1 > j6.ssmp.size()) {
        program_error("FORMULA", "E-No room for the flags of set " + std::string(f.info().name));
    }
    // The named position is taken once, before any flag is written, and serves for the whole loop.
    const std::int64_t named = f.element(m);
    const auto values = f.integer(csno);
    // integer has already checked the array against the coefficient's own sets. This test ties it
    // to the big set, whose size bounds the loop below.
    if (static_cast<std::int64_t>(values.size()) != n) {
        program_error("FORMULA", "E-Coefficient " + coefficient_name(csno) + " does not range over set '" +
                                     set_name(big) + "'");
    }
    for (std::int64_t i = 1; i <= n; ++i) {
        // With values 1, 3, 3 and a named position of 3, the flags are 0, 1, 1. A value that is no
        // position in the set simply gives 0.
        j6.ssmp(start + i - 1) = static_cast<std::int64_t>(values[static_cast<std::size_t>(i - 1)]) == named ? 1 : 0;
    }
}

}  // namespace formulas
