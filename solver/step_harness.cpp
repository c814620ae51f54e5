/*
 * Turns a small matrix, closure and shock list into the process-wide records a step solve reads.
 * The constructor completes and checks the input, numbers the endogenous columns, then fills
 * tables, lists, arrays, shock file and LHS store in that order, each stage reading what earlier
 * ones left. Refills rewrite only the store and the right-hand sides, so further steps can be
 * solved on the same setup. The query methods work from the kept input, except solution, which
 * reads the shared array cumcol. Construction and destruction run the same reset, because the
 * records outlive the object.
 */
#include "solver/step_harness.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "closure/closure.h"
#include "files/closers.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "lu/analysis_timing.h"
#include "lu/m_ma50flo.h"
#include "lu/ma48mod.h"
#include "lu/step_records.h"
#include "lu/wqiflg.h"
#include "lu/wqrsid.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "run_files/run_file_opening.h"
#include "shocks/shock_work_file.h"
#include "solver/kysim_zv.h"
#include "sparse/ma28.h"
#include "sparse/ma48.h"

namespace solver {

namespace {

constexpr std::string_view routine = "STEP_HARNESS";

[[noreturn]] void refuse(std::string_view message) {
    base::error_stop(routine, message, base::prog_err_id);
    std::abort();  // error_stop throws
}

// Everything the harness fills, back to its start.
void reset_step_state() {
    // A record that one of the fill functions starts to write needs its reset added here, or its
    // contents carry over into the next harness of the process.
    memory::reset_lhs_nonzeros();
    memory::reset_jwinc1();
    memory::reset_jwinc5();
    model_tables::reset_coefficient_tables();
    model_tables::reset_set_tables();
    model_tables::reset_eq_group();
    memory::jwinc3.stel.release();
    memory::jwinc3.mmel = 0;
    closure::kypf1 = closure::kypf1_record{};
    files::reset_run_files();
    // The outputs of an earlier run in the process are not this run's: its
    // end checks only what this run writes.
    files::reset_output_record();
    run_files::opened_run_files = {};
    reset_step_solver();
}

template <typename T>
void set_column(model_tables::column<T>& c, std::vector<T> values) {
    // An empty list still gets one element, so the column is allocated even when its count is 0.
    // With only one-component variables, for example, vcstn has length 1 while nvcstn is 0.
    c.allocate(std::max<int>(1, static_cast<int>(values.size())));
    std::copy(values.begin(), values.end(), c.values().begin());
}

// Only a message that begins with 'E' stops the run; an empty one or one with another first letter
// passes.
void check(const std::string& errmes) {
    if (!errmes.empty() && errmes[0] == 'E') refuse(errmes);
}

}  // namespace

step_harness::step_harness(const step_harness_input& in) : in_(in) {
    reset_step_state();
    // ---- the input, completed and checked
    if (in_.rows < 1 || in_.columns < in_.rows) refuse("E-Harness: rows and columns do not fit");
    if (in_.variables.empty()) {
        for (std::int32_t c = 1; c <= in_.columns; ++c) in_.variables.push_back({"x" + std::to_string(c), 1});
    }
    // Components are laid out as consecutive columns, so their sum has to equal the column count:
    // sizes 3, 1 and 2 need exactly 6 columns. Later loops index closure and shocks by this
    // running position without testing it again.
    std::int32_t counted = 0;
    for (const auto& v : in_.variables) {
        if (v.components < 1) refuse("E-Harness: a variable without components");
        counted += v.components;
    }
    if (counted != in_.columns) refuse("E-Harness: the variables' components are not the columns");
    if (in_.equations.empty()) {
        for (std::int32_t r = 1; r <= in_.rows; ++r) in_.equations.push_back("e" + std::to_string(r));
    }
    if (static_cast<std::int32_t>(in_.equations.size()) != in_.rows) refuse("E-Harness: one name per equation");
    // The default is built before the length and letter checks, so it passes through them like a
    // given closure. With 2 rows and 3 columns it becomes "nnx".
    if (in_.closure.empty()) {
        in_.closure.assign(static_cast<std::size_t>(in_.columns), 'x');
        std::fill_n(in_.closure.begin(), in_.rows, 'n');
    }
    if (static_cast<std::int32_t>(in_.closure.size()) != in_.columns) refuse("E-Harness: one closure letter per column");
    if (in_.shocks.empty()) in_.shocks.assign(static_cast<std::size_t>(in_.columns), 0.0F);
    if (static_cast<std::int32_t>(in_.shocks.size()) != in_.columns) refuse("E-Harness: one shock per column");
    // Indexed by the 1-based column, hence the extra slot at 0; a value of 0 means exogenous.
    // Closure "nxn" gives endogenous_ = {1, 3} and lhs_column_ = {0, 1, 0, 2}, so the two arrays
    // are inverses of each other on the endogenous columns.
    lhs_column_.assign(static_cast<std::size_t>(in_.columns) + 1, 0);
    for (std::int32_t c = 1; c <= in_.columns; ++c) {
        const char letter = in_.closure[static_cast<std::size_t>(c - 1)];
        if (letter != 'n' && letter != 'x') refuse("E-Harness: closure letters are n and x");
        if (letter == 'n') {
            if (in_.shocks[static_cast<std::size_t>(c - 1)] != 0.0F) refuse("E-Harness: shock on an endogenous column");
            endogenous_.push_back(c);
            lhs_column_[static_cast<std::size_t>(c)] = static_cast<std::int32_t>(endogenous_.size());
        }
    }
    // The LHS has to be square, with one endogenous column for each equation.
    if (static_cast<std::int32_t>(endogenous_.size()) != in_.rows) refuse("E-Harness: endogenous columns are not the rows");
    for (const auto& e : in_.entries) {
        if (e.row < 1 || e.row > in_.rows || e.col < 1 || e.col > in_.columns) refuse("E-Harness: entry outside the matrix");
    }
    for (const auto& s : in_.subtotals) {
        for (const std::int32_t c : s) {
            // The range tests come first so that the shock lookup is reached only with a valid
            // index. A column that passes is also exogenous, since a shock on an endogenous one
            // was refused above.
            if (c < 1 || c > in_.columns || in_.shocks[static_cast<std::size_t>(c - 1)] == 0.0F) {
                refuse("E-Harness: a subtotal keeps a column that is not shocked");
            }
        }
    }
    // The list must not be empty because write_shock_file and right_hand_side take its first
    // element as the divisor of the shocks.
    if (in_.multi_steps.empty() || in_.multi_steps.size() > static_cast<std::size_t>(memory::mmdmstsl)) {
        refuse("E-Harness: one to three multi-step calculations");
    }
    if (in_.capacity <= 0) {
        // Computed in 64 bits and then capped at 2,000,000,000, so the result fits the 32-bit
        // capacity. For 5 entries and 3 columns the room is 20 + 12 + 100 = 132.
        const std::int64_t room = 4 * static_cast<std::int64_t>(in_.entries.size()) + 4LL * in_.columns + 100;
        in_.capacity = static_cast<std::int32_t>(std::min<std::int64_t>(room, 2'000'000'000));
    }

    // ---- a scratch directory of its own (the store's growth and the run's
    // work files go there)
    std::string pattern = (std::filesystem::temp_directory_path() / "brantel-step-XXXXXX").string();
    // mkdtemp creates the directory and overwrites the X's of the pattern in place, so the string
    // holds the real path only after this call.
    if (mkdtemp(pattern.data()) == nullptr) refuse("E-Harness: no scratch directory");
    scratch_ = pattern;
    files::scratch_directory.progscratchdir = scratch_.string();

    closure::kypf1.uma28 = in_.uma28;
    // The order matters: fill_lists sets mmcomp, which fill_arrays uses for a size; fill_arrays
    // allocates the shock arrays that write_shock_file fills; and in right-hand-side mode
    // fill_store multiplies by the shares that write_shock_file leaves in xshock, xshoc2 and
    // xshoc3.
    fill_tables();
    fill_lists();
    fill_arrays();
    write_shock_file();
    fill_store({}, true);
}

step_harness::~step_harness() {
    // The number stays 0 until write_shock_file obtains a unit, so 0 means there is nothing to
    // close. Closing with the remove status deletes the file, and the "end" call comes after it,
    // once the unit is closed.
    if (swkun_ > 0) {
        (void)files::close_unit(swkun_, files::close_status::remove);
        std::string errmes;
        try {
            files::zvunit("end", swkun_, errmes);
        } catch (...) {  // a destructor must not throw; the unit table is reset below anyway
        }
    }
    try {
        reset_step_state();
    } catch (...) {
    }
    // The overload with an error code reports a failed deletion through ec instead of throwing,
    // which a destructor could not let out.
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
}

// The model's tables that name rows and columns: one variable of status "c"
// per given variable (with a set of its own when it has several components)
// and one equation block of one row per equation.
void step_harness::fill_tables() {
    const auto nvar = static_cast<int>(in_.variables.size());
    auto& vc = model_tables::vc;
    auto& st = model_tables::st;
    vc.mmnvc = vc.numvc = nvar;
    std::vector<std::string> names;
    std::vector<std::int32_t> nind, stnp, stn, ncp;
    std::vector<std::int32_t> sizes;
    for (const auto& v : in_.variables) {
        names.push_back(v.name);
        // The start position is taken before the variable's own set is appended, so it is where
        // its sets would begin. Components 3, 1, 2 give sizes = {3, 2}, stn = {1, 2}, stnp = {1,
        // 2, 2} and nind = {1, 0, 1, 0}; the one-component variable has a position but a count of
        // 0, so nothing is read there.
        stnp.push_back(static_cast<std::int32_t>(stn.size()) + 1);
        ncp.push_back(v.components);
        if (v.components > 1) {
            sizes.push_back(v.components);
            stn.push_back(static_cast<std::int32_t>(sizes.size()));
            nind.push_back(1);
        } else {
            nind.push_back(0);
        }
    }
    nind.push_back(0);  // mmnvc + 1 entries
    set_column(vc.vcnam, names);
    set_column(vc.vcnind, nind);
    set_column(vc.vcstnp, stnp);
    set_column(vc.vcstn, stn);
    set_column(vc.ncp, ncp);
    set_column(vc.vcstat, std::vector<char>(static_cast<std::size_t>(nvar), 'c'));
    set_column(vc.vctp, std::vector<char>(static_cast<std::size_t>(nvar), 'c'));
    vc.mmvstn = vc.nvcstn = static_cast<int>(stn.size());
    // Kept at 1 or more to agree with the length set_column gives an empty column.
    memory::jwinc1.dvcstn = std::max(1, vc.nvcstn);

    const auto nset = static_cast<int>(sizes.size());
    st.mmnst = st.numst = nset;
    std::vector<std::string> set_names;
    for (int k = 1; k <= nset; ++k) set_names.push_back("s" + std::to_string(k));
    set_column(st.stnam, set_names);
    set_column(st.ssz, sizes);
    // element names not known: components are named by number
    set_column(st.stelst, std::vector<char>(static_cast<std::size_t>(nset), 'u'));
    set_column(st.stadd, std::vector<std::int32_t>(static_cast<std::size_t>(nset), 0));
    memory::jwinc3.mmel = 1;
    memory::jwinc3.stel.allocate(1);

    auto& eq = model_tables::eq;
    eq.mmneq = eq.numeq = in_.rows;
    set_column(eq.eqnam, in_.equations);
    set_column(eq.eqnind, std::vector<std::int32_t>(static_cast<std::size_t>(in_.rows), 0));
    set_column(eq.eqstnp, std::vector<std::int32_t>(static_cast<std::size_t>(in_.rows), 1));
    set_column(eq.eqstat, std::vector<char>(static_cast<std::size_t>(in_.rows), 'c'));
    set_column(eq.neq, std::vector<std::int32_t>(static_cast<std::size_t>(in_.rows), 1));
    std::vector<std::int32_t> rowbf;
    // Number of rows before each block. Blocks have one row each, so equation r has r - 1 rows
    // before it.
    for (std::int32_t r = 0; r < in_.rows; ++r) rowbf.push_back(r);
    set_column(eq.rowbf, rowbf);
    eq.eqstn.allocate(1);
    // No equation has an argument set: the array has length 1 but its used count is 0.
    eq.deqstn = 1;
    eq.neqstn = 0;
}

// The lists of the condensed variables (module jwinc1) and their component
// lists (jwinc5): counts per variable, positions only for a variable that is
// partly of a kind.
void step_harness::fill_lists() {
    auto& j1 = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    const auto nvar = static_cast<int>(in_.variables.size());
    j1.mmncvc = j1.numcvc = j1.numbvc = j1.mmnbvc = nvar;
    j1.totrow = in_.rows;
    j1.totcol = in_.columns;
    j1.pgdsim = true;
    j1.fmrhsc = in_.rhs_mode;
    base::assign_fixed(j1.method, "euler");

    std::vector<std::int32_t> cvcncp, excmp, endcmp, shcomp, cvcnin, cvcstn, colbfc;
    std::vector<std::int32_t> exlst, endlst, shlst;
    std::vector<std::string> cvcnam;
    std::int32_t c0 = 0;
    std::int32_t sets = 0;
    std::int32_t mmcomp = 1;
    for (const auto& v : in_.variables) {
        const std::int32_t n = v.components;
        mmcomp = std::max(mmcomp, n);
        std::vector<std::int32_t> ex, en, sh;
        for (std::int32_t k = 1; k <= n; ++k) {
            // c0 is the number of columns before this variable, so k counts within the variable
            // and col within the whole matrix. The closure and the shocks are looked up by col,
            // while the lists store k.
            const std::int32_t col = c0 + k;
            if (in_.closure[static_cast<std::size_t>(col - 1)] == 'x') {
                ex.push_back(k);
            } else {
                en.push_back(k);
            }
            if (in_.shocks[static_cast<std::size_t>(col - 1)] != 0.0F) sh.push_back(k);
        }
        // The count is returned in every case, but positions are appended only when it lies
        // strictly between 0 and n. For three components with closure "nxx", the exogenous count
        // is 2 with positions 2, 3 and the endogenous count is 1 with position 1; for "xxx" the
        // exogenous count is 3 and nothing is listed.
        const auto partial = [&](const std::vector<std::int32_t>& which, std::vector<std::int32_t>& list) {
            if (!which.empty() && static_cast<std::int32_t>(which.size()) < n) {
                list.insert(list.end(), which.begin(), which.end());
            }
            return static_cast<std::int32_t>(which.size());
        };
        cvcncp.push_back(n);
        excmp.push_back(partial(ex, exlst));
        endcmp.push_back(partial(en, endlst));
        shcomp.push_back(partial(sh, shlst));
        colbfc.push_back(c0);
        cvcnam.push_back(v.name);
        if (n > 1) {
            cvcnin.push_back(1);
            // Sets are numbered by counting the variables of several components in input order,
            // exactly as fill_tables does. The two have to stay in step, or a variable would point
            // at another one's set.
            cvcstn.push_back(++sets);
        } else {
            cvcnin.push_back(0);
        }
        c0 += n;
    }
    set_column(j1.cvcncp, cvcncp);
    set_column(j1.excmp, excmp);
    set_column(j1.endcmp, endcmp);
    set_column(j1.shcomp, shcomp);
    set_column(j1.oncomp, std::vector<std::int32_t>(static_cast<std::size_t>(nvar), 0));
    set_column(j1.colbfc, colbfc);
    set_column(j1.cvcnin, cvcnin);
    set_column(j1.cvcnam, cvcnam);
    set_column(j1.cvctp, std::vector<char>(static_cast<std::size_t>(nvar), 'c'));
    j1.dcvcsn = std::max<int>(1, static_cast<int>(cvcstn.size()));
    j1.ncvcsn = static_cast<int>(cvcstn.size());
    set_column(j1.cvcstn, cvcstn);

    // the lists, room for every column
    std::string errmes;
    memory::allmli(in_.columns + 1, errmes);
    std::copy(exlst.begin(), exlst.end(), j5.exlst.values().begin());
    std::copy(endlst.begin(), endlst.end(), j5.endlst.values().begin());
    std::copy(shlst.begin(), shlst.end(), j5.shlst.values().begin());
    j5.texlst = static_cast<int>(exlst.size());
    j5.tndlst = static_cast<int>(endlst.size());
    j5.tshlst = static_cast<int>(shlst.size());
    j5.mmcomp = mmcomp;
}

// The solution arrays as the run driver sizes them for a simulation, and the
// step's shock codes, shares and map of endogenous columns as kyprs leaves
// them.
void step_harness::fill_arrays() {
    auto& j5 = memory::jwinc5;
    std::string errmes;
    const auto nsubto = static_cast<int>(in_.subtotals.size());
    j5.mmsbt = nsubto;
    j5.nsubto = nsubto;
    j5.nmstsl = static_cast<int>(in_.multi_steps.size());
    // Calculations that are not asked for keep 0 steps: {2, 4} is stored as {2, 4, 0}.
    j5.mstsl = {0, 0, 0};
    std::copy(in_.multi_steps.begin(), in_.multi_steps.end(), j5.mstsl.begin());
    const int rows = in_.rows + 1;
    const int cols = in_.columns + 1;
    memory::allmnr(rows, errmes);
    memory::allmnc(cols, errmes);
    // The larger of two needs. With 10 columns, 4 rows and a largest variable of 3 components it
    // is max(11, 10 + 6 - 4 + 1) = 13. It depends on mmcomp, so fill_lists must have run.
    memory::allsh(std::max(cols, in_.columns + 2 * j5.mmcomp - in_.rows + 1), errmes);
    memory::allbnc(cols, errmes);
    memory::all_sol1(j5.mbncol, errmes);
    memory::all_mstsol(j5.mbncol, errmes);
    memory::all_levres(j5.mbncol, errmes);
    memory::allsrw(5 * rows, errmes);
    memory::all_sim1(j5.mmnrow, errmes);
    memory::all_scal(j5.mmnrow, errmes);

    // shock codes of the total and of each subtotal
    for (std::int32_t c = 1; c <= in_.columns; ++c) {
        const char letter = in_.closure[static_cast<std::size_t>(c - 1)];
        const bool shocked = in_.shocks[static_cast<std::size_t>(c - 1)] != 0.0F;
        j5.env(c) = letter;
        // Column 1 of shenv is the total and column k + 1 is subtotal k. A shocked column that a
        // subtotal does not keep falls back to its closure letter there, and fill_store tests for
        // 's' to decide which right-hand sides an entry joins.
        j5.shenv(c, 1) = shocked ? 's' : letter;
        for (int k = 1; k <= nsubto; ++k) {
            const auto& keep = in_.subtotals[static_cast<std::size_t>(k - 1)];
            const bool kept = std::find(keep.begin(), keep.end(), c) != keep.end();
            j5.shenv(c, k + 1) = kept ? 's' : letter;
        }
        j5.lhsmap(c) = lhs_column_[static_cast<std::size_t>(c)];
    }
}

// The shock work file, written by the shock code's own writer from the total
// shocks (the step solver reads them back at the end of a first step); the
// shock array then holds the shares of a step of the first calculation.
void step_harness::write_shock_file() {
    auto& j5 = memory::jwinc5;
    std::string errmes;
    files::zvunit("new", swkun_, errmes);
    check(errmes);
    files::open_request r;
    r.name = (scratch_ / "harness.swk").string();
    r.status = files::open_status::replace;
    r.form = files::form_kind::unformatted;
    if (files::open_unit(swkun_, r) != files::io_ok) refuse("E-Harness: cannot open the shock work file");
    files::kyun1.swkun = swkun_;
    files::kylg1.swkop = true;
    int n = 0;
    for (std::int32_t c = 1; c <= in_.columns; ++c) {
        const float s = in_.shocks[static_cast<std::size_t>(c - 1)];
        // Only nonzero shocks are stored, packed in column order: totals {0, 0, 4, 0, 6} give
        // shock(1) = 4, shock(2) = 6 and tshock = 2.
        if (s != 0.0F) j5.shock(++n) = s;
    }
    j5.tshock = n;
    shocks::write_swk(swkun_, errmes);
    check(errmes);
    const float steps = static_cast<float>(in_.multi_steps.front());
    // Divides in place, so it has to follow write_swk, which must see the totals. With 2 steps in
    // the first calculation, 4 and 6 become 2 and 3.
    for (int k = 1; k <= n; ++k) j5.shock(k) /= steps;
    n = 0;
    for (std::int32_t c = 1; c <= in_.columns; ++c) {
        const float s = in_.shocks[static_cast<std::size_t>(c - 1)];
        // Unpacks the shares by walking the columns in the same order and with the same nonzero
        // test as the packing loop; if the two tests differed, shares would land on the wrong
        // columns.
        j5.xshock(c) = s != 0.0F ? j5.shock(++n) : 0.0F;
        // the first-step shares of the second and third calculations
        const auto share = [&](std::size_t m) {
            return m < in_.multi_steps.size() ? s / static_cast<float>(in_.multi_steps[m]) : 0.0F;
        };
        j5.xshoc2(c) = share(1);
        j5.xshoc3(c) = share(2);
    }
}

// The LHS store as the equation code leaves it for the step solver.
void step_harness::fill_store(const std::vector<float>& factors, bool first_step) {
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    std::string errmes;
    if (!factors.empty() && factors.size() != in_.entries.size()) refuse("E-Harness: one factor per entry");
    // Allocated on the first fill only; refills write into the same store, whatever size it has by
    // then.
    if (!store.allocated()) {
        store.allmnz2("p", in_.capacity, in_.capacity, in_.capacity, errmes);
        check(errmes);
    }
    // Loads the given values on the first fill. Values set by refill_values have the same length,
    // so they are kept, and factors passed to a later refill multiply those and not the original
    // ones.
    if (values_.size() != in_.entries.size()) {
        values_.clear();
        for (const harness_entry& e : in_.entries) values_.push_back(e.value);
    }
    const auto value = [&](std::size_t k) { return factors.empty() ? values_[k] : values_[k] * factors[k]; };
    const std::span<int> eqrow = store.eqrow();
    const std::span<int> eqcol = store.eqcol();
    const std::span<float> eqcoef = store.eqcoef();
    std::int32_t nz = 0;
    const auto nsubto = static_cast<int>(in_.subtotals.size());
    for (int jc = 1; jc <= 1 + nsubto; ++jc) {
        for (std::int32_t r = 1; r <= in_.rows; ++r) {
            // Cleared because the right-hand sides are summed with += below, and after a solve
            // this array holds the previous solution. The arrays of calculations 2 and 3 are
            // cleared and formed on the first fill alone, so a refill leaves them as they stand.
            j5.cumcol(r, jc) = 0.0F;
            for (int m = 2; first_step && m <= j5.nmstsl; ++m) j5.mstsol(r, jc, m) = 0.0F;
        }
    }
    for (std::size_t k = 0; k < in_.entries.size(); ++k) {
        const harness_entry& e = in_.entries[k];
        const std::int32_t lc = lhs_column_[static_cast<std::size_t>(e.col)];
        // The test is on the value after its factor, so a factor of 0 also drops an entry, and a
        // later refill can bring it back.
        if (in_.drop_zero_entries && value(k) == 0.0F) continue;
        if (in_.rhs_mode && lc == 0) {
            // the entry of an exogenous column goes into the right-hand sides
            const float s = j5.xshock(e.col) * value(k);
            const float s2 = j5.xshoc2(e.col) * value(k);
            const float s3 = j5.xshoc3(e.col) * value(k);
            for (int jc = 1; jc <= 1 + nsubto; ++jc) {
                // The total takes each exogenous entry; a subtotal takes it only if it keeps that
                // column. A share of 2 and a value of 3 add 6 to cumcol(row, 1). An unshocked
                // column has share 0 and adds nothing.
                if (jc > 1 && j5.shenv(e.col, jc) != 's') continue;
                j5.cumcol(e.row, jc) += s;
                if (first_step && j5.nmstsl >= 2) j5.mstsol(e.row, jc, 2) += s2;
                if (first_step && j5.nmstsl >= 3) j5.mstsol(e.row, jc, 3) += s3;
            }
            continue;
        }
        if (nz >= store.mmnz) refuse("E-Harness: the LHS store is too small");
        eqrow[static_cast<std::size_t>(nz)] = e.row;
        // In right-hand-side mode only endogenous entries get this far, and they are stored under
        // their LHS number; otherwise the column keeps its number in the whole matrix.
        eqcol[static_cast<std::size_t>(nz)] = in_.rhs_mode ? lc : e.col;
        eqcoef[static_cast<std::size_t>(nz)] = value(k);
        ++nz;
    }
    store.eqnz = nz;
    if (!in_.rhs_mode) {
        // sorted by column, as kyeqb leaves a store of every column
        sparse::mc20a(in_.columns, nz, eqcoef, eqrow, j5.colptr.values(), eqcol, 0);
        // Closes the last column, so that column c occupies colptr(c) up to colptr(c + 1) - 1.
        // Columns with 2, 0 and 1 entries give 1, 3, 3, 4.
        j5.colptr(in_.columns + 1) = nz + 1;
    }
}

void step_harness::refill(const std::vector<float>& factors) { fill_store(factors, false); }

void step_harness::refill_values(const std::vector<float>& values) {
    if (values.size() != in_.entries.size()) refuse("E-Harness: one value per entry");
    // Replaces the base values for good: in later fills, factors apply to these.
    values_ = values;
    fill_store({}, false);
}

equations::kyeqb_arguments step_harness::arguments(std::int32_t k) const {
    equations::kyeqb_arguments a;
    a.caller = "ky";
    a.newtan = 'u';
    a.kstepa = k;
    a.npassa = 1;
    a.ksinta = 1;
    a.use48 = true;
    a.sidone = 0.0;
    a.silen = 1.0;
    return a;
}

equations::kyeqb_pass_state step_harness::pass_state(std::int32_t k, std::int32_t kmstsl) const {
    equations::kyeqb_pass_state p;
    p.kstep = k;
    p.ksint = 1;
    p.nsint = 1;
    p.fmrhsc = in_.rhs_mode;
    p.kmstsl = kmstsl;
    p.nmstsl = static_cast<std::int32_t>(in_.multi_steps.size());
    p.mstsl = {0, 0, 0};
    std::copy(in_.multi_steps.begin(), in_.multi_steps.end(), p.mstsl.begin());
    // Steps of the calculation asked for, where a kmstsl of 0 counts as 1. With {2, 4, 6}, kmstsl
    // 2 gives 4 and 0 gives 2. kmstsl must not exceed the length of the list.
    p.nstep = in_.multi_steps[static_cast<std::size_t>(std::max(1, kmstsl) - 1)];
    p.method = "euler";
    p.usezvlu = true;
    return p;
}

// Returned in LHS column order, so element i belongs to given column endogenous()[i]. The array is
// shared: before a solve in right-hand-side mode it still holds the right-hand side.
std::vector<float> step_harness::solution(std::int32_t j) const {
    std::vector<float> x;
    for (std::int32_t r = 1; r <= in_.rows; ++r) x.push_back(memory::jwinc5.cumcol(r, j));
    return x;
}

// Uses the values given at construction, so factors and values from refills do not show in the
// result.
std::vector<double> step_harness::right_hand_side(std::int32_t j) const {
    std::vector<double> b(static_cast<std::size_t>(in_.rows), 0.0);
    const float steps = static_cast<float>(in_.multi_steps.front());
    for (const auto& e : in_.entries) {
        const float s = in_.shocks[static_cast<std::size_t>(e.col - 1)];
        if (s == 0.0F) continue;
        if (j > 1) {
            const auto& keep = in_.subtotals[static_cast<std::size_t>(j - 2)];
            if (std::find(keep.begin(), keep.end(), e.col) == keep.end()) continue;
        }
        // A value of 3 with a total shock of 4 over 2 steps adds 6. The product and the sum are in
        // double, so they can differ by rounding from the single-precision sums in fill_store.
        b[static_cast<std::size_t>(e.row - 1)] += static_cast<double>(e.value) * (static_cast<double>(s) / steps);
    }
    return b;
}

std::vector<harness_entry> step_harness::lhs() const {
    std::vector<harness_entry> a;
    for (const auto& e : in_.entries) {
        const std::int32_t lc = lhs_column_[static_cast<std::size_t>(e.col)];
        // Duplicates and zero values stay in, whatever drop_zero_entries says, so this list can be
        // longer than the store.
        if (lc > 0) a.push_back({e.row, lc, e.value});
    }
    return a;
}

lu::lhs_names step_harness::names() const {
    lu::lhs_names n;
    // a component's name: the variable's, with the component's number when
    // it has several
    std::vector<std::string> columns;
    for (const auto& v : in_.variables) {
        for (std::int32_t k = 1; k <= v.components; ++k) {
            columns.push_back(v.components > 1 ? v.name + "(" + std::to_string(k) + ")" : v.name);
        }
    }
    std::vector<std::string> lhs_columns;
    // Picks the endogenous names out of the full list in LHS order. Variables a (2 components) and
    // b with closure "nxn" give "a(1)" and "b".
    for (const std::int32_t c : endogenous_) lhs_columns.push_back(columns[static_cast<std::size_t>(c - 1)]);
    // Both functions capture their own copy of the names, so they remain valid after the harness
    // is gone. An index out of range gives a text such as "number 7" instead of failing.
    n.column = [lhs_columns](std::int64_t col) {
        return col >= 1 && col <= static_cast<std::int64_t>(lhs_columns.size())
                   ? lhs_columns[static_cast<std::size_t>(col - 1)]
                   : "number " + std::to_string(col);
    };
    n.row = [rows = in_.equations](std::int64_t row) {
        return row >= 1 && row <= static_cast<std::int64_t>(rows.size()) ? rows[static_cast<std::size_t>(row - 1)]
                                                                         : "number " + std::to_string(row);
    };
    return n;
}

}  // namespace solver
