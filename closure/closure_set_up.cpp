// kyen: the closure set-up that the run driver calls once per run, and the
// condensed variables' tables it fills first.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "closure/closure.h"
#include "closure/complementarity_presets.h"
#include "closure/component_tables_fill.h"
#include "closure/save_dialogue.h"
#include "files/file_names.h"
#include "files/program_files.h"
#include "files/units.h"
#include "input/messages.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"

namespace closure {

namespace {

using input::detail::nl;
using input::detail::say;
using input::detail::stop;

// Gives exactly memory::llcvclvn characters: a longer name is cut, a shorter one filled with
// blanks. This matches the all-blank entry that fill_condensed_variable_tables stores for a
// variable without a levels coefficient.
std::string fixed12(const std::string& name) {
    std::string s = name.substr(0, std::min<std::size_t>(name.size(), memory::llcvclvn));
    s.resize(memory::llcvclvn, ' ');
    return s;
}

// Clamps n to the vector's length: with 10 elements, n = 12 gives all 10 and n = -1 gives an empty
// span. The span only borrows the storage, so the vector must not be resized while it is in use.
template <class T>
std::span<T> first(std::vector<T>& v, int n) {
    return std::span<T>(v).first(static_cast<std::size_t>(std::clamp<long long>(n, 0, static_cast<long long>(v.size()))));
}

}  // namespace

// Works in one pass over the variable table. A stop that returns leaves the lists filled only up
// to the point of the error, so callers must test errmes before using them.
void rebuild_condensed_sets(std::string_view routine, std::string& errmes) {
    auto& jw = memory::jwinc1;
    const auto& vc = model_tables::vc;
    // Argument sets: p is the position of variable v's first argument in vcstn.
    const int capacity = std::min(jw.dcvcsn, jw.cvcstn.size());
    // ncvcsn doubles as the write position in cvcstn below, so it starts from zero on each call
    // and a rebuild replaces the earlier contents.
    jw.ncvcsn = 0;
    int k = 0;
    int p = 1;
    for (int v = 1; v <= vc.numvc; ++v) {
        const int nind = vc.vcnind(v);
        if (vc.vcstat(v) == 'c') {
            // k entries are already stored, so the list is full once k equals its size; the test
            // has to come before the increment.
            if (k >= jw.cvcnin.size()) {
                stop(routine, errmes, "E - NUMCVC incorrect", base::prog_err_id);
                return;
            }
            jw.cvcnin(++k) = nind;
            for (int a = 0; a < nind; ++a) {
                if (jw.ncvcsn >= capacity) {
                    stop(routine, errmes, "E-DCVCSN error", base::prog_err_id);
                    return;
                }
                jw.cvcstn(++jw.ncvcsn) = vc.vcstn(p + a);
            }
        }
        // Variables of any status occupy places in vcstn, so p moves on for those that are skipped
        // too. With argument counts 2, 1, 2 and only the last two condensed, p is 1, 3, 4: cvcnin
        // receives 1, 2 and cvcstn receives vcstn(3), vcstn(4), vcstn(5).
        p += nind;
    }
}

void fill_condensed_variable_tables(std::string& errmes) {
    BRANTEL_CALLINFO("KYEN");
    auto& jw = memory::jwinc1;
    const auto& vc = model_tables::vc;
    const auto& cs = model_tables::cs;
    const int numvc = vc.numvc;

    // The counts first, so that a wrong count never writes past the lists.
    int ncond = 0;
    // Counts statuses "c" and "b" together, as bvclvn lists both. Statuses c, b, c give ncond = 2
    // and nlisted = 3.
    int nlisted = 0;
    for (int v = 1; v <= numvc; ++v) {
        const char status = vc.vcstat(v);
        ncond += status == 'c' ? 1 : 0;
        nlisted += status == 'c' || status == 'b' ? 1 : 0;
    }
    if (ncond != jw.numcvc || ncond > jw.cvcnin.size() || ncond > jw.cvclvn.size()) {
        stop("KYEN", errmes, "E - NUMCVC incorrect", base::prog_err_id);
        return;
    }
    if (nlisted != jw.numbvc || nlisted > jw.bvclvn.size()) {
        stop("KYEN", errmes, "E - NUMBVC incorrect", base::prog_err_id);
        return;
    }

    rebuild_condensed_sets("KYEN", errmes);
    if (!errmes.empty() && errmes[0] == 'E') return;

    // Levels partners: the first coefficient that stands for the variable.
    int k = 0;
    // b and k advance separately: for statuses c, b, c the names go to bvclvn(1..3), but only the
    // first and third go to cvclvn(1..2). A variable that no coefficient refers to gets a blank
    // name, which keeps the positions in step with the variables.
    int b = 0;
    for (int v = 1; v <= numvc; ++v) {
        const char status = vc.vcstat(v);
        if (status != 'c' && status != 'b') continue;
        std::string name(memory::llcvclvn, ' ');
        for (int j = 1; j <= cs.numcs; ++j) {
            if (cs.csdif(j) == v) {
                name = fixed12(cs.csnam(j));
                break;
            }
        }
        jw.bvclvn(++b) = name;
        if (status == 'c') jw.cvclvn(++k) = name;
    }
}

// The steps depend on each other: tables, presets, closure, save unit, save dialogue, pivot
// parameter. Each is followed by a test of errmes because a stop may return. Giving up is not an
// error: it shows only in abtsim.
kyen_results kyen(const kyen_arguments& a, input::zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("KYEN");
    kyen_results r;
    // Preset from the shared record so that an early return still carries the current value.
    r.uma28 = kypf1.uma28;
    auto& jw = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    // Narrower than enini's own test, which also accepts "wq".
    if (a.caller != "jw" && a.caller != "ky") {
        stop("KYEN", errmes, "E-Unexpected CALLER: " + a.caller, base::prog_err_id);
        return r;
    }
    enini_arguments ea;
    ea.caller = a.caller;
    int lsuf = 0;
    files::zvsuf("sln", ea.slnsuf, lsuf, errmes);
    files::zvsuf("env", ea.ensuf, lsuf, errmes);
    files::zvsuf("lu", ea.lusuf, lsuf, errmes);
    if (failed(errmes)) return r;

    fill_condensed_variable_tables(errmes);
    if (failed(errmes)) return r;

    say(std::string(nl) + " CHOICE OF ECONOMIC ENVIRONMENT");
    bool iscmdf = false;
    base::zvcmdf(iscmdf, errmes);
    if (failed(errmes)) return r;

    const auto& vc = model_tables::vc;
    kycpbc(vc.numvc, vc.vcnam.values(), vc.vcstat.values(), jw.numcvc, jw.cvcnam.values(), jw.cvcncp.values(),
           jw.excmp.values(), jw.endcmp.values(), j5.mmncol, 0, j5.sbset1.values(), iscmdf, errmes);
    if (failed(errmes)) return r;

    // The model's component tables over the condensed variables just listed.
    build_model_component_tables(errmes);
    if (failed(errmes)) return r;

    enini_results er;
    {
        // The work lists and the 4-byte maps live only in this block and are released before the
        // save dialogue. At least one element is allocated even when mmcomp is zero.
        std::vector<int> cmplst;
        std::vector<int> cmlst2;
        try {
            cmplst.assign(static_cast<std::size_t>(std::max(j5.mmcomp, 1)), 0);
            cmlst2.assign(static_cast<std::size_t>(std::max(j5.mmcomp, 1)), 0);
        } catch (const std::bad_alloc&) {
            base::memory_ran_out("KYEN", "the closure work lists", 2 * base::bytes_of<int>(std::max(j5.mmcomp, 1)));
        }
        // the 4-byte subset-map copies, for as long as the closure sources run
        const memory::subset_maps_4byte maps(errmes);
        if (failed(errmes)) return r;

        ea.model = a.model;
        ea.modid = a.modid;
        ea.versn = a.vers;
        ea.prognv = a.prognv;
        ea.unit1 = a.envun;
        // When this is false, enini stops at a "use lu file" statement instead of reusing the
        // decomposition.
        ea.olupos = a.usoebc && !a.ludecomposetranspose;
        ea.mmcomp = j5.mmcomp;
        ea.mmncol = j5.mmncol;
        ea.llinew = 78;
        ea.mmrli = a.mmi;
        ea.mmrlch = a.mmc;
        closure_variables vars = current_variables();
        closure_state state = current_state();
        // The array lent as subset is sbset1, which kycpbc was given earlier. enini hands it to
        // the closure statements as their column letters, so it must not be cleared or reused in
        // between.
        const enini_work work{cmplst, cmlst2, first(j5.bgset1.values(), j5.mmncol),
                              first(j5.sbset1.values(), j5.mmncol)};
        enini(ea, vars, first(jw.colbfc.values(), jw.numcvc), state, work, model_component_tables(), cm, er, errmes);
    }
    // Recorded before the error test, so that both places tell whether the LU file is open even
    // when enini failed.
    r.luop = er.luopen;
    files::kylg1.luop = er.luopen;
    if (failed(errmes)) return r;
    if (er.giveup) {
        r.abtsim = true;
        return r;
    }

    std::string desc = "SAVEUN";
    files::zvuni2("new", r.saveun, desc, errmes);
    if (failed(errmes)) return r;
    files::kyun1.saveun = r.saveun;

    // first cuts each list to its used length, so that entries beyond numcvc, texlst and tndlst
    // are not handed to the save dialogue.
    const saved_closure env{a.model,
                            a.vers,
                            a.modid,
                            jw.numcvc,
                            first(jw.cvcnam.values(), jw.numcvc),
                            first(jw.cvcncp.values(), jw.numcvc),
                            first(jw.excmp.values(), jw.numcvc),
                            first(jw.endcmp.values(), jw.numcvc),
                            j5.mmlist,
                            j5.texlst,
                            first(j5.exlst.values(), j5.texlst),
                            j5.tndlst,
                            first(j5.endlst.values(), j5.tndlst)};
    wqesvzv(r.luop, jw.pgdsim, r.saveun, a.ludecomposetranspose, a.prognv, env, r.savelu, er.ofile, er.modenv, cm,
            errmes);
    files::kylg1.savelu = r.savelu;
    if (failed(errmes)) return r;

    // The pivot parameter is settled when pgdsim is set or no existing Equations file is used.
    // With an existing file and pgdsim off, the run ends here through abtsim, with no error
    // reported.
    if (jw.pgdsim || !a.usoebc) {
        wqusp(r.luop, a.envun, r.uma28, cm, errmes);
        kypf1.uma28 = r.uma28;
        if (failed(errmes)) return r;
    } else {
        r.abtsim = true;
    }
    return r;
}

}  // namespace closure
