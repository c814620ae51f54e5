// The elements of equation group drivers and the frame of submatrix routines.
#include "equations/submatrix_runtime.h"

#include <cfenv>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/arith.h"
#include "base/arith_report.h"
#include "base/fixed_text.h"
#include "base/non_finite.h"
#include "base/output.h"
#include "base/termination.h"
#include "data/component_labels.h"
#include "data/statement_inputs.h"
#include "equations/submatrix_filing.h"
#include "formulas/statement_frame.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"

namespace equations {

namespace {

// A fault of the program or of the model's tables: error_stop throws; should
// an error context ever pass it over, the routine still must not go on with a
// position it could not trust.
[[noreturn]] void program_error(const std::string& text) {
    base::error_stop("SUBMATRIX", text, base::prog_err_id);
    throw std::logic_error(text);
}

std::string quoted(std::string_view name) {
    std::string q = "\"";
    q.append(name);
    q += '"';
    return q;
}

// The count cell ceqrinfo(ceq, cvc): numceq rows, column-major.
float& ceqrinfo_cell(std::int32_t ceq, std::int32_t cvc) {
    auto& eq = model_tables::eq;
    if (ceq < 1 || ceq > eq.numceq || cvc < 1) {
        program_error("E-No count cell for condensed equation " + std::to_string(ceq) + " and variable " +
                      std::to_string(cvc));
    }
    const std::int64_t at = static_cast<std::int64_t>(ceq) + static_cast<std::int64_t>(cvc - 1) * eq.numceq;
    if (at > eq.ceqrinfo.size()) {
        program_error("E-No count cell for condensed equation " + std::to_string(ceq) + " and variable " +
                      std::to_string(cvc));
    }
    return eq.ceqrinfo(static_cast<int>(at));
}

}  // namespace

// ---- group driver elements -------------------------------------------------

void equation(std::string_view name, std::initializer_list<equation_call> calls, equation_group_context& ctx,
              std::string& errmes) {
    if (ctx.doeq && memory::jwinc1.echo1) {
        base::zv_to_out_1("t", 0, base::str("\\\\n Equation '" + std::string(name) + "'"));
    }
    const std::string stack_text = base::pad_to("Equation " + std::string(name), base::callinfo_name_length);
    const base::CallName stack_name{stack_text};
    base::CallInfoScope scope(stack_name);
    std::int32_t eqno = 0;  // looked up at the first stored submatrix
    for (const equation_call& call : calls) {
        if (call.info != nullptr && call.routine != nullptr) {
            submatrix(*call.info, call.routine, ctx, errmes);
        } else {
            if (eqno == 0) eqno = equation_number(name);
            statement_records(ctx, errmes, eqno);
        }
    }
}

std::int32_t equation_number(std::string_view name) {
    const auto& eq = model_tables::eq;
    for (std::int32_t k = 1; k <= eq.numeq; ++k) {
        if (base::equal_ignore_case_and_trailing_blanks(eq.eqnam(k), name)) return k;
    }
    program_error("E-Equation " + std::string(name) + " is not in the equation table");
}

void statement_records(equation_group_context& ctx, std::string& errmes, std::int32_t eqno) {
    const bool svef = !memory::jwinc1.fmrhsc;
    kycsm2w(ctx.doeq, ctx.axsun, ctx.kstepa, memory::jwinc1.echo1, ctx.ewkun, memory::jwinc1.kzc, ctx.ndewk, svef,
            ctx.strhs, ctx.strhnz, /*calcnewterr=*/false, /*delnewtvcno=*/0, errmes, eqno);
}

void submatrix(const submatrix_info& info, submatrix_routine routine, equation_group_context& ctx,
               std::string& errmes) {
    const formulas::statement_frame frame{
        .kind = "sm",
        .stack_text = "submatrix " + std::string(info.variable_name),
        .what = "submatrix for variable " + quoted(info.variable_name),
        .where = " in equation " + quoted(info.equation_name),
        .igno = info.ig,
        .context_kind = "sm",
        .actno1 = info.e,
        .actno2 = info.v,
        .axtun = ctx.axtun,
        // echo1, read once at the start, serves the heading and the count echo.
        .echo1_read_once = true,
    };

    formulas::run_in_frame(frame, errmes, [&](formulas::frame_run& run) {
        const bool echo1 = run.echo1_at_start();

        // The model's code and its tables must agree on the numbers before any
        // table is read at them.
        const auto& eqt = model_tables::eq;
        const auto& vct = model_tables::vc;
        if (info.e < 1 || info.e > eqt.rowbf.size() || info.v < 1 || info.v > vct.smnd.size() ||
            info.v > vct.colbf.size() || info.v > vct.ncp.size()) {
            program_error("E-Equation " + std::to_string(info.e) + " or variable " + std::to_string(info.v) +
                          " of the " + frame.what + frame.where + " is not in the model's tables");
        }

        // The variable gate; this pass builds no submatrices.
        if (model_tables::vc.smnd(info.v) == 'n') return;
        if (!ctx.doeq) return;

        // The submatrix heading.
        if (echo1) {
            base::zv_to_out_1("t", 0, base::str("    Submatrix for variable '" + std::string(info.variable_name) + "'"));
        }

        // The rows.
        submatrix_state s(info, ctx, errmes);
        routine(s);
        s.raise_non_finite_entry();

        // The count.
        const bool fmrhsc = memory::jwinc1.fmrhsc;
        ceqrinfo_cell(info.ceq, info.cvc) = static_cast<float>(fmrhsc ? s.smnz() + s.rhsnz() : s.smnz());

        // The count echo comes before the timing record; the first zero
        // divisor is the error code.
        run.finish(s.ier(), [&] {
            if (s.ier() == 0) {
                if (fmrhsc) {
                    kyenz2(s.smnz(), s.rhsnz(), errmes);
                } else {
                    fhecnz(s.smnz(), errmes);
                }
            }
        });
    });
}

// ---- inside a submatrix routine ----------------------------------------------

submatrix_state::submatrix_state(const submatrix_info& info, equation_group_context& ctx, std::string& errmes)
    : info_(info), ctx_(ctx), errmes_(errmes) {
    mment_ = memory::jwinc5b.mco;
    nrowbf_ = model_tables::eq.rowbf(info.e);
    ncolbf_ = model_tables::vc.colbf(info.v);
    kzc_ = memory::jwinc1.kzc;
    fmrhsc_ = memory::jwinc1.fmrhsc;
    ncp_ = components();
    auto& b = memory::jwinc5b;
    if (b.ent.size() < mment_ || b.icn.size() < mment_) {
        program_error("E-Row buffers of " + std::to_string(b.ent.size()) + " entries are smaller than MCO = " +
                      std::to_string(mment_));
    }
    if (info.merged_columns) {
        const std::int32_t n = components();
        if (b.lrw.size() < n || b.adr.size() < n) {
            program_error("E-Merged-column arrays are smaller than the " + std::to_string(n) +
                          " components of variable " + std::string(info.variable_name));
        }
        for (std::int32_t j = 1; j <= n; ++j) b.lrw(j) = 0;
    }
}

std::int32_t submatrix_state::size(std::int32_t set) const {
    const std::int32_t n = model_tables::st.ssz(set);
    return n < 0 ? 0 : n;
}

std::int32_t submatrix_state::element(std::int32_t subset) const {
    const auto& ssmp = memory::jwinc6.ssmp;
    const std::int64_t start = model_tables::ss.ssmpst(subset);
    if (start <= 0 || start > ssmp.size()) {
        program_error("E-Named element of subset " + std::to_string(subset) + " has no map");
    }
    const std::int64_t pos = ssmp(start);
    const std::int32_t big = model_tables::ss.ssbgsn(subset);
    if (pos < 1 || pos > size(big)) {
        program_error("E-Named element of subset " + std::to_string(subset) + " is at position " +
                      std::to_string(pos) + ", outside its set");
    }
    return static_cast<std::int32_t>(pos);
}

std::int32_t submatrix_state::components() const { return model_tables::vc.ncp(info_.v); }

void submatrix_state::begin_row(std::int32_t row) {
    row_ = row;
    nz_ = 0;
}

void submatrix_state::raise_non_finite_entry() const {
    if (non_finite_row_ == 0) return;
    std::string scratch;
    const std::string line = "\\\\n   The LHS entry in row " + std::to_string(non_finite_row_) + " of equation " +
                             quoted(info_.equation_name) + ", in the column of " +
                             data::component_label("va", info_.v, non_finite_column_, scratch) + ", is " +
                             base::non_finite_text(non_finite_value_) + ".";
    // The reads that may feed the entry: those of the coefficients that the
    // submatrix's expression writes, at the components that its row and its
    // column give them. Without its token cells, every read of the run.
    const std::optional<data::statement_inputs> inputs = data::statement_inputs_of("sm", info_.e, info_.v, ctx_.axtun);
    if (!inputs) {
        base::raise_non_finite(non_finite_value_, line, {});
        return;
    }
    std::optional<data::component_elements> cell = data::elements_of("eq", info_.e, non_finite_row_);
    const std::optional<data::component_elements> column = data::elements_of("va", info_.v, non_finite_column_);
    if (cell && column) {
        cell->insert(cell->end(), column->begin(), column->end());
    } else {
        cell.reset();
    }
    base::raise_non_finite_with_reads(non_finite_value_, line, data::reads_behind(inputs, cell, {}));
}

void submatrix_state::constant(std::int32_t j, float x) {
    if (j < 1 || j > ncp_) column_out_of_range(j);
    if (fmrhsc_ && memory::jwinc5.shenv(ncolbf_ + j, 1) == 'x') return;
    append(j, x);
}

void submatrix_state::append(std::int32_t j, float x) {
    auto& b = memory::jwinc5b;
    if (info_.merged_columns) {
        if (b.lrw(j) == row_) {
            b.ent(b.adr(j)) += x;
            return;
        }
    }
    if (nz_ >= mment_) program_error(too_many_entries_text(row_));
    ++nz_;
    b.ent(nz_) = x;
    b.icn(nz_) = j;
    if (info_.merged_columns) {
        b.lrw(j) = row_;
        b.adr(j) = nz_;
    }
}

std::string submatrix_state::too_many_entries_text(std::int32_t row) const {
    return "E-Row " + std::to_string(row) + " of submatrix for variable " + std::string(info_.variable_name) +
           " holds more than MCO = " + std::to_string(mment_) + " entries";
}

std::string submatrix_state::column_out_of_range_text(std::int32_t j) const {
    return "E-Column " + std::to_string(j) + " of submatrix for variable " + std::string(info_.variable_name) +
           " in equation " + std::string(info_.equation_name) + " is outside 1 to " + std::to_string(ncp_);
}

void submatrix_state::column_out_of_range(std::int32_t j) const { program_error(column_out_of_range_text(j)); }

void submatrix_state::end_row() {
    auto& b = memory::jwinc5b;
    kyanz2w(mment_, nz_, row_, b.ent.values(), b.icn.values(), nrowbf_, ncolbf_, smnz_, ctx_.kstep, rhsnz_,
            ctx_.ewkun, ctx_.strhs, ctx_.strhnz, calcnewterrsubmatrix_, errmes_);
}

void submatrix_state::note_zero_divisor(double num, double den, std::int32_t divno,
                                        std::span<const index_at> at) {
    if (ier_ != 0) return;
    ier_ = 2;
    auto& a = base::aritherror;
    a.errordivno = divno;
    a.numactiveind = static_cast<int>(at.size());
    int k = 0;
    for (const index_at& x : at) {
        if (k >= static_cast<int>(a.errorindname.size())) break;
        a.errorindname[static_cast<std::size_t>(k)] = base::pad_to(x.name, 12);
        a.errorindsetno[static_cast<std::size_t>(k)] = x.set;
        a.errorindval[static_cast<std::size_t>(k + 1)] = x.pos;
        ++k;
    }
    a.numactiveind = k;
    a.errorrval1 = static_cast<float>(num);
    a.errorrval2 = static_cast<float>(den);
}

// ---- rows computed in blocks on the threads ----------------------------------

int submatrix_state::row_block_count(std::int32_t first, std::int32_t last) {
    // One block inside a parallel region or on one thread; otherwise up to
    // blocks_per_thread blocks for each thread, one row at least to a block:
    // rows differ widely in their work (a market's cells), and blocks taken
    // by whichever thread is free even it out.
    if (last <= first) return 1;
    const std::int64_t n = std::int64_t{last} - first + 1;
    const int threads = std::min(base::cell_block_count(n * base::min_block_cells), base::cell_block_threads());
    if (threads <= 1) return 1;
    return static_cast<int>(std::min<std::int64_t>(n, std::int64_t{threads} * blocks_per_thread));
}

void submatrix_state::run_rows(std::int32_t first, std::int32_t last, int count, void* body, row_call call) {
    if (last < first) return;
    const std::int64_t n = std::int64_t{last} - first + 1;
    count = static_cast<int>(std::clamp<std::int64_t>(count, 1, n));

    // Rows from..to of one block, the block ended at its first stop; with
    // file_now each finished row is filed at once.
    const auto run_block = [&](row_builder& b, std::int32_t from, std::int32_t to, bool file_now) {
        for (std::int32_t row = from; row <= to; ++row) {
            b.begin_row(row);
            try {
                call(body, b, row);
            } catch (const row_builder::block_stop&) {
                b.stop_row_ = row;
                return;
            } catch (...) {
                b.thrown_ = std::current_exception();
                b.stop_row_ = row;
                return;
            }
            if (file_now) file_rows(b, row, 0);
        }
    };

    std::vector<row_builder> blocks;
    blocks.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) blocks.push_back(row_builder(*this));

    // The first stop ends the run, after the rows before it are filed and
    // the records before it are taken.
    const auto stop_at = [&](row_builder& b) {
        if (b.thrown_) std::rethrow_exception(b.thrown_);
        program_error(b.error_);
    };
    if (count == 1) {
        row_builder& b = blocks.front();
        run_block(b, first, last, true);
        take_records(b);
        if (b.stop_row_ != 0) stop_at(b);
        return;
    }

    // The rows a window at a time, so that the entries held before they are
    // filed stay bounded: the first window gives each block a few rows, and
    // each later one as many as the entries per row seen so far let a block
    // hold within its budget. Each window is one parallel pass, and its
    // blocks are filed in row order before the next window starts; rows cost
    // far more to compute than to file, so few and large windows keep the
    // threads at work.
    std::int64_t per_block = first_rows_per_block;
    for (std::int64_t done = 0, window = 0; done < n; done += window) {
        window = std::int64_t{count} * per_block;
        const std::int64_t m = std::min(window, n - done);
        const int c = static_cast<int>(std::min<std::int64_t>(count, m));
        const auto base_row = static_cast<std::int32_t>(first + done);
        base::for_cell_blocks(m, c, [&](const base::cell_block& k) {
            run_block(blocks[static_cast<std::size_t>(k.block)], static_cast<std::int32_t>(base_row - 1 + k.first),
                      static_cast<std::int32_t>(base_row - 1 + k.last), false);
        });
        std::size_t most_per_row = 0;
        for (int k = 0; k < c; ++k) {
            const row_builder& b = blocks[static_cast<std::size_t>(k)];
            const std::size_t rows_held = std::max<std::size_t>(b.row_start_.size(), 1);
            most_per_row = std::max(most_per_row, (b.ent_.size() + rows_held - 1) / rows_held);
        }
        per_block = std::max<std::int64_t>(
            least_rows_per_block,
            static_cast<std::int64_t>(entries_per_block_at_a_time / std::max<std::size_t>(most_per_row, 1)));
        for (int k = 0; k < c; ++k) {
            row_builder& b = blocks[static_cast<std::size_t>(k)];
            file_rows(b, static_cast<std::int32_t>(base_row - 1 + base::cell_block_at(m, c, k).first), b.stop_row_);
            take_records(b);
            if (b.stop_row_ != 0) stop_at(b);
        }
    }
}

void submatrix_state::file_rows(row_builder& b, std::int32_t first_row, std::int32_t until) {
    const std::size_t rows = b.row_start_.size();
    for (std::size_t k = 0; k < rows; ++k) {
        const auto row = static_cast<std::int32_t>(first_row + static_cast<std::int64_t>(k));
        if (until != 0 && row >= until) break;
        const std::size_t from = b.row_start_[k];
        const std::size_t to = k + 1 < rows ? b.row_start_[k + 1] : b.ent_.size();
        std::int32_t nz = static_cast<std::int32_t>(to - from);
        const std::span<const float> ent(b.ent_.data() + from, to - from);
        const std::span<const std::int32_t> icn(b.icn_.data() + from, to - from);
        kyanz2w(mment_, nz, row, ent, icn, nrowbf_, ncolbf_, smnz_, ctx_.kstep, rhsnz_, ctx_.ewkun, ctx_.strhs,
                ctx_.strhnz, calcnewterrsubmatrix_, errmes_);
    }
    b.ent_.clear();
    b.icn_.clear();
    b.row_start_.clear();
}

void submatrix_state::take_records(row_builder& b) {
    if (non_finite_row_ == 0 && b.non_finite_row_ != 0) {
        non_finite_row_ = b.non_finite_row_;
        non_finite_column_ = b.non_finite_column_;
        non_finite_value_ = b.non_finite_value_;
    }
    if (b.zero_divisor_) {
        std::vector<index_at> at = b.zero_at_;
        for (std::size_t k = 0; k < at.size(); ++k) at[k].name = b.zero_names_[k];
        note_zero_divisor(b.zero_num_, b.zero_den_, b.zero_divno_, at);
    }
    b.non_finite_row_ = 0;
    b.zero_divisor_ = false;
    b.zero_names_.clear();
    b.zero_at_.clear();
}

// ---- one block of rows ---------------------------------------------------------

row_builder::row_builder(const submatrix_state& s)
    : s_(s), fmrhsc_(s.fmrhsc_), merged_(s.info_.merged_columns), ncp_(s.ncp_), ncolbf_(s.ncolbf_), mment_(s.mment_) {
    kzc_ = s.kzc_;
}

void row_builder::begin_row(std::int32_t row) {
    row_ = row;
    row_start_.push_back(ent_.size());
}

void row_builder::constant(std::int32_t j, float x) {
    if (j < 1 || j > ncp_) stop(s_.column_out_of_range_text(j));
    if (fmrhsc_ && memory::jwinc5.shenv(ncolbf_ + j, 1) == 'x') return;
    append(j, x);
}

void row_builder::append(std::int32_t j, float x) {
    const std::size_t start = row_start_.back();
    const auto at = static_cast<std::size_t>(j);
    if (merged_) {
        if (lrw_.empty()) {
            lrw_.assign(static_cast<std::size_t>(ncp_) + 1, 0);
            adr_.assign(static_cast<std::size_t>(ncp_) + 1, 0);
        }
        if (lrw_[at] == row_) {
            ent_[start + adr_[at]] += x;
            return;
        }
    }
    const std::size_t nz = ent_.size() - start;
    if (nz >= static_cast<std::size_t>(mment_)) stop(s_.too_many_entries_text(row_));
    ent_.push_back(x);
    icn_.push_back(j);
    if (merged_) {
        lrw_[at] = row_;
        adr_[at] = static_cast<std::int32_t>(nz);
    }
}

void row_builder::stop(std::string text) {
    error_ = std::move(text);
    throw block_stop{};
}

void row_builder::note_zero_divisor(double num, double den, std::int32_t divno, std::span<const index_at> at) {
    if (zero_divisor_) return;
    zero_divisor_ = true;
    zero_num_ = num;
    zero_den_ = den;
    zero_divno_ = divno;
    for (const index_at& x : at) {
        zero_names_.emplace_back(x.name);
        zero_at_.push_back({{}, x.set, x.pos});
    }
}

}  // namespace equations
