#include "multistep/combine.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "base/arith.h"
#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "closure/component_tables_fill.h"
#include "memory/solution_arrays.h"
#include "multistep/multistep_support.h"
#include "memory/variable_lists.h"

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

constexpr int watched_flags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

// Components of one variable combined between two looks at the floating-point
// flags: the saved values of a block take 32 KB.
constexpr int flag_block = 4096;

// The arrays and the step of one call of kycbsl.
struct combine_call {
    memory::work_array<float, 3>& mstsol;
    memory::work_array<float, 2>& lstsol;
    std::span<const float> fulsol;
    std::span<const float> cpmsol;
    int kmstsl = 1;
    int ksubto = 1;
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
    float& stored = call.mstsol(k, call.ksubto, call.kmstsl);
    const float x = stored;
    const float d = call.fulsol[at(k)];
    const float c = call.cprdos ? call.cpmsol[at(k)] : call.mstsol(k, 1, call.kmstsl);
    const float l = call.lst_used ? call.lstsol(k, call.ksubto) : 0.0F;
    stored = combined(type, call.euler, call.extra_pass, x, d, l, c);
    if (call.lst_used) call.lstsol(k, call.ksubto) = x;
    return {c, d};
}

// Sets scpvoc when the percentage-change result of column k has reached -100:
// Euler tests the value just stored, the other methods the cumulative value.
void test_minus_one_hundred(const combine_call& call, int k, bool& scpvoc) {
    const float tested = call.euler ? call.mstsol(k, call.ksubto, call.kmstsl) : call.mstsol(k, 1, call.kmstsl);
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
// go to saved_x and saved_l, so that the block can be undone. The change-
// variable test runs, as in the checked loop, on every component up to the
// first that fires when test_change is set. Kept out of line so that all of
// the block's arithmetic is done when the caller looks at the flags.
[[gnu::noinline]] first_change_like combine_block_unchecked(const combine_call& call, char type, int offset, int j0,
                                                            int j1, bool test_change, bool& scpvoc,
                                                            std::span<float> saved_x, std::span<float> saved_l) {
    first_change_like found;
    for (int j = j0; j <= j1; ++j) {
        const int k = offset + j;
        const auto slot = static_cast<std::size_t>(j - j0);
        saved_x[slot] = call.mstsol(k, call.ksubto, call.kmstsl);
        if (call.lst_used) saved_l[slot] = call.lstsol(k, call.ksubto);
        const column_inputs in = combine_column(call, type, k);
        if (type != 'p') continue;
        if (test_change && found.j == 0 && looks_like_change(in.c, in.d)) found = {j, in};
        test_minus_one_hundred(call, k, scpvoc);
    }
    return found;
}

// Puts back the values that combine_block_unchecked saved.
void undo_block(const combine_call& call, int offset, int j0, int j1, std::span<const float> saved_x,
                std::span<const float> saved_l) {
    for (int j = j0; j <= j1; ++j) {
        const int k = offset + j;
        const auto slot = static_cast<std::size_t>(j - j0);
        call.mstsol(k, call.ksubto, call.kmstsl) = saved_x[slot];
        if (call.lst_used) call.lstsol(k, call.ksubto) = saved_l[slot];
    }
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
    if (kstepa == 1) {
        for (int k = 1; k <= tbcol; ++k) mstsol(k, ksubto, kmstsl) = fulsol[at(k)];
        if (method_is(method, "gragg") || method_is(method, "midpt")) {
            for (int k = 1; k <= tbcol; ++k) lstsol(k, ksubto) = 0.0F;
        }
        return;
    }
    const combine_call call{mstsol, lstsol, fulsol, cpmsol, kmstsl, ksubto, cprdos, euler, kstep > nstep, lst_used};
    std::vector<float> saved_x;
    std::vector<float> saved_l;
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

    // The flags are sticky: a block that leaves them all clear met no problem
    // on any component, so its checks would have reported nothing and it
    // stands. Otherwise it is undone and redone with the check after each
    // component. With an integer overflow pending every check of the
    // change-variable test reports it, so the checked loop runs throughout.
    const bool blocks_allowed = !base::zvbas1_variables.intarithproblem;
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
        // The components whose columns lie within tbcol.
        const int inside = std::clamp(tbcol - offset, 0, std::max(ncp, 0));
        if (type == 'n') {
            for (int j = 1; j <= inside; ++j) mstsol(offset + j, ksubto, kmstsl) = fulsol[at(offset + j)];
        } else {
            for (int j0 = 1; j0 <= inside; j0 += flag_block) {
                const int j1 = std::min(inside, j0 + flag_block - 1);
                if (!blocks_allowed || std::fetestexcept(watched_flags) != 0) {
                    combine_checked(i, type, name, offset, j0, j1, warnch);
                    continue;
                }
                saved_x.resize(static_cast<std::size_t>(flag_block));
                saved_l.resize(call.lst_used ? static_cast<std::size_t>(flag_block) : 0U);
                const bool scpvoc_before = scpvoc;
                const first_change_like fired = combine_block_unchecked(
                    call, type, offset, j0, j1, type == 'p' && ksubto == 1 && !warnch, scpvoc, saved_x, saved_l);
                if (std::fetestexcept(watched_flags) == 0) {
                    if (fired.j != 0) kywnch(name, fired.at.c, fired.at.d, warnch, i, fired.j, list, errmes);
                    continue;
                }
                undo_block(call, offset, j0, j1, saved_x, saved_l);
                scpvoc = scpvoc_before;
                std::feclearexcept(watched_flags);
                combine_checked(i, type, name, offset, j0, j1, warnch);
            }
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
