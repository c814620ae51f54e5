#include "multistep/combine.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/arith.h"
#include "base/callinfo.h"
#include "base/cell_blocks.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "closure/component_tables_fill.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "multistep/extrapolate_value.h"
#include "multistep/multistep_support.h"

namespace multistep {

namespace {

using detail::at;
using detail::stop;

bool method_is(std::string_view method, std::string_view code) { return method.substr(0, 5) == code; }

// The new multi-step value of a column of type "c" or "p" on a later step
// (not the first of the calculation): X the value before the step, D the step
// value, L the value before the previous step, C the cumulative value at the
// start of the step. Fixed evaluation order, 8-byte except "c" with Euler.
float combined(char type, bool euler, bool extra_pass, float xf, float df, float lf, float cf) {
    const double x = xf, d = df, l = lf, c = cf;
    const double d2 = d + d;
    if (type == 'c') {
        if (euler) return xf + df;
        if (!extra_pass) return static_cast<float>(l + d2);
        return static_cast<float>(0.5 * (d + (l + x)));
    }
    if (euler) return static_cast<float>((x + d) + (d * c) / 100.0);
    if (!extra_pass) return static_cast<float>((l + d2) + (c * d2) / 100.0);
    return static_cast<float>(0.5 * (((l + x) + d) + (d * c) / 100.0));
}

// Whether a percentage-change result with cumulative value sol1 and step value
// sol2 looks like a change variable's (8-byte arithmetic).
bool looks_like_change(double sol1, double sol2) {
    const double total = std::fabs(sol1) + std::fabs(sol2);
    return total >= 100.0 && std::fabs(sol1 * sol2) / 100.0 >= 100.0 * total;
}

// Components of one variable combined between two looks at the floating-point
// flags: the saved values of a block take 32 KB.
constexpr int flag_block = 4096;

// The arrays and the step of one call of kycbsl, as the columns of the
// planes it works on: x the multi-step solution of the calculation and
// subtotal index (mstsol(., ksubto, kmstsl)), cum its cumulative index
// (mstsol(., 1, kmstsl), x itself for ksubto 1), l the last values
// (lstsol(., ksubto), for midpoint and Gragg), d the step's solution
// (fulsol), cp the saved cumulative values of a redone complementarity step
// (cpmsol). Column k is element k - 1 of each.
struct combine_call {
    float* x = nullptr;
    const float* cum = nullptr;
    float* l = nullptr;
    const float* d = nullptr;
    const float* cp = nullptr;
    bool cprdos = false;
    bool euler = false;
    bool extra_pass = false;
    bool lst_used = false;
};

// C and D of a column as the change-variable test reads them.
struct column_inputs {
    float c = 0.0F;
    float d = 0.0F;
};

// Stores the new multi-step value of column k of a "c" or "p" variable (and
// its last value for midpoint and Gragg).
column_inputs combine_column(const combine_call& call, char type, int k) {
    const auto at_k = detail::at(k);
    const float x = call.x[at_k];
    const float d = call.d[at_k];
    const float c = call.cprdos ? call.cp[at_k] : call.cum[at_k];
    const float l = call.lst_used ? call.l[at_k] : 0.0F;
    call.x[at_k] = combined(type, call.euler, call.extra_pass, x, d, l, c);
    if (call.lst_used) call.l[at_k] = x;
    return {c, d};
}

// Sets scpvoc when the percentage-change result of column k has reached -100:
// Euler tests the value just stored, the other methods the cumulative value.
void test_minus_one_hundred(const combine_call& call, int k, bool& scpvoc) {
    const float tested = call.euler ? call.x[detail::at(k)] : call.cum[detail::at(k)];
    if (tested <= -100.0F && !scpvoc) scpvoc = true;
}

// The first component of a block whose change-variable test fires (0 when
// none does), with its C and D.
struct first_change_like {
    int j = 0;
    column_inputs at;
};

// Combines components j0..j1 of the variable whose first column follows
// `offset`, with no check of the flags: the values each column had before
// go to saved_x and saved_l, so that the block can be undone. Kept out of
// line so that all of the block's arithmetic is done when the caller looks
// at the flags.
[[gnu::noinline]] void combine_block_unchecked(const combine_call& call, char type, int offset, int j0, int j1,
                                               bool& scpvoc, std::span<float> saved_x, std::span<float> saved_l) {
    for (int j = j0; j <= j1; ++j) {
        const int k = offset + j;
        const auto slot = static_cast<std::size_t>(j - j0);
        saved_x[slot] = call.x[detail::at(k)];
        if (call.lst_used) saved_l[slot] = call.l[detail::at(k)];
        combine_column(call, type, k);
        if (type == 'p') test_minus_one_hundred(call, k, scpvoc);
    }
}

// Puts back the values that combine_block_unchecked saved.
void undo_block(const combine_call& call, int offset, int j0, int j1, std::span<const float> saved_x,
                std::span<const float> saved_l) {
    for (int j = j0; j <= j1; ++j) {
        const int k = offset + j;
        const auto slot = static_cast<std::size_t>(j - j0);
        call.x[detail::at(k)] = saved_x[slot];
        if (call.lst_used) call.l[detail::at(k)] = saved_l[slot];
    }
}

// ---- blocks worked ahead and taken in order ------------------------------
//
// The loop over the variables combines each component of type "c" or "p"
// with a check of the flags after it, and runs the change-variable test of a
// "p" variable while that has not fired. The flags are sticky: a block of
// flag_block components that leaves them clear met no problem on any
// component, so its checks would have reported nothing. Every block is
// therefore combined first without the checks (on the threads where the
// call has enough columns for them to pay, on the calling thread otherwise),
// its flags kept apart: those of the combining (with the test against -100)
// and those of the change-variable test, which the loop runs only while the
// variable has not fired. A block whose own operations raised a watched flag
// is undone and left to the loop, which combines it with the check after
// each component. Every other block stands, and the loop does what it would
// have done around it: the flags the block raised (those of the test only
// where the loop tests), the -100 result, the first change-like warning
// where the variable has not warned yet, and, where a flag is still raised
// when the block begins (left by the check of an earlier block), the report
// that the check after its first component gives. With an integer overflow
// pending every check of the change-variable test reports it, so every
// block is left to the checked loop.

// The columns a block of the threads holds at least, for the waking of the
// threads to pay: a column takes a few nanoseconds.
constexpr std::int64_t columns_per_thread = 131072;

// One block of components j0..j1 of variable i (columns offset + j0 ..
// offset + j1) as its thread left it.
struct worked_block {
    int i = 0;
    char type = 'c';
    int offset = 0;
    int j0 = 1;
    int j1 = 0;
    bool test_change = false;  // a "p" variable on the cumulative index
    int combined_flags = 0;    // raised by the combining and the -100 test
    int test_flags = 0;        // raised by the change-variable test
    bool undone = false;       // left for the checked loop (a watched flag was raised)
    bool minus_one_hundred = false;
    first_change_like fired;
};

// The change-variable test of components j0..j1 up to the first that fires,
// on the values C and D had before the block was combined. Out of line, as
// combine_block_unchecked, for the look at the flags after it.
[[gnu::noinline]] first_change_like first_change_like_in(const combine_call& call, int offset, int j0, int j1,
                                                         std::span<const float> saved_x) {
    for (int j = j0; j <= j1; ++j) {
        const auto at_k = detail::at(offset + j);
        const float c = call.cprdos ? call.cp[at_k] : saved_x[static_cast<std::size_t>(j - j0)];
        const float d = call.d[at_k];
        if (looks_like_change(c, d)) return {j, {c, d}};
    }
    return {};
}

// Works block w on the calling thread, its flags left clear. A block of type
// "n" is copied; one already left to the checked loop is not touched.
void work_block(const combine_call& call, worked_block& w, std::span<float> saved_x, std::span<float> saved_l) {
    if (w.type == 'n') {
        for (int j = w.j0; j <= w.j1; ++j) call.x[detail::at(w.offset + j)] = call.d[detail::at(w.offset + j)];
        return;
    }
    if (w.undone) return;
    std::feclearexcept(FE_ALL_EXCEPT);
    combine_block_unchecked(call, w.type, w.offset, w.j0, w.j1, w.minus_one_hundred, saved_x, saved_l);
    w.combined_flags = std::fetestexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    if (w.test_change) {
        w.fired = first_change_like_in(call, w.offset, w.j0, w.j1, saved_x);
        w.test_flags = std::fetestexcept(FE_ALL_EXCEPT);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    if (((w.combined_flags | w.test_flags) & watched_flags) != 0) {
        undo_block(call, w.offset, w.j0, w.j1, saved_x, saved_l);
        w.undone = true;
    }
}

// The blocks a call's loop over the variables meets, up to a variable of a
// type not known and to the first variable that tbcol cuts short. With
// checked_only (an integer overflow pending) every block of type "c" or "p"
// is left to the checked loop.
std::vector<worked_block> blocks_of_call(const backsolved_list& list, int tbcol, int ksubto, bool checked_only) {
    std::vector<worked_block> blocks;
    for (int i = 1, offset = 0; i <= list.numbvc; ++i) {
        const char type = list.bvctp[at(i)];
        const int ncp = list.bvcncp[at(i)];
        if (type != 'c' && type != 'p' && type != 'n') break;
        const int inside = std::clamp(tbcol - offset, 0, std::max(ncp, 0));
        for (int j0 = 1; j0 <= inside; j0 += flag_block) {
            worked_block w;
            w.i = i;
            w.type = type;
            w.offset = offset;
            w.j0 = j0;
            w.j1 = std::min(inside, j0 + flag_block - 1);
            w.test_change = type == 'p' && ksubto == 1;
            w.undone = checked_only;
            blocks.push_back(w);
        }
        if (inside < ncp) break;
        offset += ncp;
    }
    return blocks;
}

// Works the blocks, on threads where they hold enough columns, each thread a
// run of consecutive blocks holding about as many columns as the others (a
// block goes with the part of the columns that holds its first column), in
// block order. The caller's flags are as they were when it returns.
void work_blocks(const combine_call& call, std::vector<worked_block>& blocks) {
    if (blocks.empty()) return;
    const std::int64_t columns = blocks.back().offset + blocks.back().j1;
    const int count = base::cell_block_count(columns, columns_per_thread);
    // Blocks first[p] .. first[p + 1] - 1 go with part p.
    std::vector<std::size_t> first(static_cast<std::size_t>(count) + 1, blocks.size());
    for (std::size_t p = 0, b = 0; p < static_cast<std::size_t>(count); ++p) {
        const std::int64_t from = base::cell_block_at(columns, count, static_cast<int>(p)).first;
        while (b < blocks.size() && blocks[b].offset + blocks[b].j0 < from) ++b;
        first[p] = b;
    }
    const auto saved_size = static_cast<std::size_t>(flag_block);
    std::vector<float> saved(2 * saved_size * static_cast<std::size_t>(count));
    std::fexcept_t caller{};
    std::fegetexceptflag(&caller, FE_ALL_EXCEPT);
    base::for_cell_blocks(columns, count, [&](const base::cell_block& part) {
        const auto p = static_cast<std::size_t>(part.block);
        const std::span<float> mine(saved.data() + 2 * saved_size * p, 2 * saved_size);
        for (std::size_t b = first[p]; b < first[p + 1]; ++b) {
            work_block(call, blocks[b], mine.first(saved_size), mine.last(saved_size));
        }
    });
    std::fesetexceptflag(&caller, FE_ALL_EXCEPT);
}

}  // namespace

backsolved_list current_backsolved_list() {
    const auto& j1 = memory::jwinc1;
    const input::component_tables& t = closure::model_component_tables();
    backsolved_list list;
    list.numbvc = j1.numbvc;
    list.bvcncp = j1.bvcncp.values();
    list.bvctp = j1.bvctp.values();
    list.bvcnam = j1.bvcnam.values();
    list.bvcnin = j1.bvcnin.values();
    list.bvcstn = j1.bvcstn.values();
    list.stelst = std::string_view(t.stelst.data(), t.stelst.size());
    list.ssz = t.ssz;
    list.elad = t.elad;
    list.stel = t.stel;
    return list;
}

void kywnch(std::string_view vcname, double sol1, double sol2, bool& warnch, int vcno, int cmpno,
            const backsolved_list& list, std::string& errmes) {
    BRANTEL_CALLINFO("KYWNCH");
    if (!warnch) {
        if (looks_like_change(sol1, sol2)) {
            warnch = true;
            base::zv_to_out_n("t", 0, std::string(" %%WARNING. Should \""), std::string(base::trim_right(vcname)),
                              std::string("\" be a \"Variable (Change)\" in the Myrax file?"));
            std::string label(256, ' ');
            int lchar = 0;
            base::zvcta2(vcno, cmpno, list.numbvc, list.bvcnam, list.bvcnin, list.bvcstn, list.stelst, list.ssz,
                         list.elad, list.stel, ",", false, label, lchar, errmes);
            label.resize(static_cast<std::size_t>(std::max(lchar, 0)), ' ');
            base::zv_to_out_n("t", 0, std::string("  [Warning generated from results for "), label,
                              std::string(".]"));
            base::zvwrn("in", 1);
            base::set_errmes(errmes, "W-Should " + std::string(vcname) + " be a Change variable?");
        }
    }
    base::zvaprw("while checking solutions in subroutine KYWNCH", "", errmes);
}

void kycbsl(int mbncol, int& tbcol, int dmstsl, memory::work_array<float, 3>& mstsol, int kmstsl,
            std::span<const float> fulsol, int dim1_lstsol, memory::work_array<float, 2>& lstsol, bool cprdos,
            std::span<const float> cpmsol, const backsolved_list& list, std::string_view method, int kstep,
            int kstepa, int nstep, bool& scpvoc, int mmsbt, int ksubto, std::string& errmes) {
    BRANTEL_CALLINFO("KYCBSL");
    base::zvaprw("before calling subroutine KYCBSL", "", errmes);
    const bool euler = method_is(method, "euler");
    if (cprdos && !euler) {
        stop("KYCBSL", errmes, "E-Expect CPRDOS false except for Euler", base::prog_err_id);
        return;
    }
    if (kstepa == 1 && kmstsl == 1) base::inttot(list.numbvc, list.bvcncp, tbcol, errmes);
    // The calculation's plane, the subtotal index and the columns must lie in
    // the arrays: a plane past dmstsl (the closing pass of a one-calculation
    // run) is never read or written.
    const bool lst_used = !euler;
    if (kmstsl < 1 || kmstsl > dmstsl || kmstsl > mstsol.extent(3) || ksubto < 1 || ksubto > mmsbt + 1 ||
        ksubto > mstsol.extent(2) || tbcol < 0 || tbcol > mbncol || tbcol > mstsol.extent(1) ||
        static_cast<std::size_t>(tbcol) > fulsol.size() ||
        (lst_used && (tbcol > dim1_lstsol || tbcol > lstsol.extent(1) || ksubto > lstsol.extent(2))) ||
        (cprdos && static_cast<std::size_t>(tbcol) > cpmsol.size())) {
        stop("KYCBSL", errmes, "E-KMSTSL, KSUBTO or TBCOL out of range", base::prog_err_id);
        return;
    }
    // The planes of the call: every column up to tbcol lies in them.
    combine_call call;
    if (tbcol > 0) {
        call.x = &mstsol(1, ksubto, kmstsl);
        call.cum = &mstsol(1, 1, kmstsl);
        if (lst_used) call.l = &lstsol(1, ksubto);
    }
    call.d = fulsol.data();
    call.cp = cprdos ? cpmsol.data() : nullptr;
    call.cprdos = cprdos;
    call.euler = euler;
    call.extra_pass = kstep > nstep;
    call.lst_used = lst_used;
    const auto columns = static_cast<std::size_t>(tbcol);
    if (kstepa == 1) {
        std::copy_n(fulsol.begin(), columns, call.x);
        if (method_is(method, "gragg") || method_is(method, "midpt")) std::fill_n(call.l, columns, 0.0F);
        return;
    }
    bool anyfatal = false;

    // Components j0..j1 of variable i with the check of the flags after each,
    // its reports naming the component.
    auto combine_checked = [&](int i, char type, const std::string& name, int offset, int j0, int j1, bool& warnch) {
        for (int j = j0; j <= j1; ++j) {
            const int k = offset + j;
            const column_inputs in = combine_column(call, type, k);
            bool fatal = false;
            base::zvapsc(false, i, j, "while combining multistep solutions", "  for", list.numbvc, list.bvcnam,
                         list.bvcnin, list.bvcstn, list.stelst, list.ssz, list.elad, list.stel, ",", false, fatal,
                         errmes);
            anyfatal = anyfatal || fatal;
            if (type != 'p') continue;
            if (ksubto == 1 && !warnch) kywnch(name, in.c, in.d, warnch, i, j, list, errmes);
            test_minus_one_hundred(call, k, scpvoc);
        }
    };

    // The blocks the loop below meets, worked ahead (see above).
    std::vector<worked_block> ahead = blocks_of_call(list, tbcol, ksubto, base::zvbas1_variables.intarithproblem);
    work_blocks(call, ahead);
    std::size_t next_ahead = 0;

    // Block w of variable i as the checked loop would have combined it.
    auto take_worked_block = [&](const worked_block& w, const std::string& name, bool& warnch) {
        // Left to the checked loop: its checks report the flags raised
        // before the block with its own, and raise again what its combining
        // raised.
        if (w.undone) return combine_checked(w.i, w.type, name, w.offset, w.j0, w.j1, warnch);
        // The block raised no watched flag: where one is still raised, the
        // check after its first component reports it, and no later check
        // reports anything.
        if (std::fetestexcept(watched_flags) != 0) {
            bool fatal = false;
            base::zvapsc(false, w.i, w.j0, "while combining multistep solutions", "  for", list.numbvc,
                         list.bvcnam, list.bvcnin, list.bvcstn, list.stelst, list.ssz, list.elad, list.stel, ",",
                         false, fatal, errmes);
            anyfatal = anyfatal || fatal;
        }
        const bool tested = w.test_change && !warnch;
        const int raised = w.combined_flags | (tested ? w.test_flags : 0);
        if (raised != 0) std::feraiseexcept(raised);
        scpvoc = scpvoc || w.minus_one_hundred;
        if (tested && w.fired.j != 0) kywnch(name, w.fired.at.c, w.fired.at.d, warnch, w.i, w.fired.j, list, errmes);
    };

    int offset = 0;
    for (int i = 1; i <= list.numbvc; ++i) {
        const char type = list.bvctp[at(i)];
        const int ncp = list.bvcncp[at(i)];
        const std::string& name = list.bvcnam[at(i)];
        bool warnch = false;
        if (type != 'c' && type != 'p' && type != 'n') {
            base::zv_to_out_1("t", 0,
                              base::str(std::string("\\\\n Combining solutions for variables of\\\\n  unspecified "
                                                    "type is not yet implemented.")));
            stop("KYCBSL", errmes, "E-Not implemented", base::prog_err_id);
            return;
        }
        // The components whose columns lie within tbcol, in blocks; those of
        // type "n" were copied when the blocks were worked.
        const int inside = std::clamp(tbcol - offset, 0, std::max(ncp, 0));
        for (int j0 = 1; j0 <= inside; j0 += flag_block) {
            const worked_block& w = ahead[next_ahead++];
            if (type != 'n') take_worked_block(w, name, warnch);
        }
        if (inside < ncp) {
            stop("KYCBSL", errmes, "E-KMSTSL, KSUBTO or TBCOL out of range", base::prog_err_id);
            return;
        }
        offset += ncp;
    }
    if (anyfatal) {
        stop("KYCBSL", errmes, "E-Arithmetic problem encountered during routine KYCBSL", base::user_err_id);
        return;
    }
    base::zvaprw("while combining solutions in subroutine KYCBSL", "", errmes);
}

void kycbsl(const combine_step& at_step, bool cprdos, bool& scpvoc, std::string& errmes) {
    auto& j5 = memory::jwinc5;
    kycbsl(j5.mbncol, j5.tbcol, j5.dmstsl, j5.mstsol, at_step.kmstsl, j5.fulsol.values(), j5.dim1_lstsol, j5.lstsol,
           cprdos, j5.cpmsol.values(), current_backsolved_list(), memory::jwinc1.method, at_step.kstep,
           at_step.kstepa, at_step.nstep, scpvoc, j5.mmsbt, at_step.ksubto, errmes);
}

void kysmv(int mbncol, int tbcol, std::span<const float> fulsol, int dimmv, std::span<float> mvmaxc,
           std::span<float> mvmeac, std::span<char> mvxtpc, std::span<std::int32_t> mvsint, double silen, int nstep,
           int kstep, int kmstsl, int ksint, std::string& errmes) {
    BRANTEL_CALLINFO("KYSMV");
    const auto n = static_cast<std::size_t>(tbcol < 0 ? 0 : tbcol);
    if (tbcol < 0 || tbcol > mbncol || tbcol > dimmv || fulsol.size() < n || mvmaxc.size() < n ||
        mvmeac.size() < n || mvxtpc.size() < n || mvsint.size() < n || nstep < 1) {
        stop("KYSMV", errmes, "E-TBCOL exceeds the movement arrays", base::prog_err_id);
        return;
    }
    const auto cstepl = static_cast<float>(silen / static_cast<double>(nstep));
    const bool first = kstep == 1 && kmstsl == 1;
    float prlen = 0.0F;
    if (!first) {
        const float done = static_cast<float>(kstep - 1) / static_cast<float>(nstep);
        const float calcs = done + static_cast<float>(kmstsl - 1);
        prlen = static_cast<float>(static_cast<double>(calcs) * silen);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const float thismv = std::fabs(fulsol[i] / cstepl);
        if (ksint == 1 && first) mvsint[i] = 0;
        if (first) {
            mvmaxc[i] = thismv;
            mvmeac[i] = thismv;
            mvxtpc[i] = ' ';
            continue;
        }
        if (thismv > mvmaxc[i]) mvmaxc[i] = thismv;
        mvmeac[i] = (thismv * cstepl + mvmeac[i] * prlen) / (prlen + cstepl);
    }
}

void kysmv(double silen, int nstep, int kstep, int kmstsl, int ksint, std::string& errmes) {
    auto& j5 = memory::jwinc5;
    kysmv(j5.mbncol, j5.tbcol, j5.fulsol.values(), j5.dimmv, j5.mvmaxc.values(), j5.mvmeac.values(),
          j5.mvxtpc.values(), j5.mvsint.values(), silen, nstep, kstep, kmstsl, ksint, errmes);
}

}  // namespace multistep
