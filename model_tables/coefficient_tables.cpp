// Allocators and grow routines of the coefficient and variable tables.
#include "model_tables/coefficient_tables.h"

#include <algorithm>

#include "model_tables/lengths.h"

namespace model_tables {

namespace {

// The shared coefficient columns, in their allocation order.
template <class F>
void with_cs_shared_columns(F&& f) {
    // Allocation, the success test in fhkyalcs and the release in reset_coefficient_tables all
    // take their columns from this one list, so a shared column added to cs_group must be named
    // here too.
    f(cs.csnam, cs.csnind, cs.csstnp, cs.cschlen, cs.cslb, cs.cstp, cs.csiufm, cs.csmpdm, cs.csmpcd, cs.csmptp,
      cs.cspostsim, cs.csas, cs.csvrp, cs.csdif, cs.csow, cs.csvpqtype);
}

// The run-time coefficient columns with capacity entries, before and after
// ucwkst (which has one entry more), in their allocation order.
template <class F>
void with_cs_runtime_columns_after_ucwkst(F&& f) {
    // cschwkst and csdim are not listed because allcs allocates them ahead of ucwkst;
    // reset_coefficient_tables therefore releases those three by name.
    f(cs.dwkpos, cs.csmult, cs.cssmch, cs.cscalc, cs.csnud, cs.csrangecheckedthisstep, cs.jwsinglevectargetarr,
      cs.jwdoublevectargetarr, cs.jwintvectargetarr, cs.jwcharvectargetarr, cs.csisallocated, cs.cssize,
      cs.jwucsinglevectargetarr, cs.jwucdoublevectargetarr, cs.csucisallocated);
}

// The shared variable columns after vcnind (which has one entry more).
template <class F>
void with_vc_shared_columns_after_vcnind(F&& f) {
    f(vc.vctp, vc.vcstnp, vc.vcstat, vc.vclb, vc.ncsmvc, vc.vclev, vc.vclevc, vc.vcvpqtype, vc.vchasios);
}

// The run-time variable columns after vcwkst. vcbseq is also a model-compiler column, but
// reset_coefficient_tables releases it through this list and does not name it again.
template <class F>
void with_vc_runtime_columns_after_vcwkst(F&& f) {
    f(vc.colbf, vc.vcdim, vc.vcmult, vc.vcpgch, vc.smnd, vc.vcbseq);
}

// Entries before `from` are skipped, so a growth that keeps its contents pads only the entries it
// added.
void blank_cs_texts(int from) {
    blank_from(cs.csnam, from, lengths::llcs);
    blank_from(cs.cslb, from, lengths::llabel);
    blank_from(cs.csmptp, from, 2);
}

void blank_vc_texts() {
    blank_from(vc.vcnam, 1, lengths::llvc);
    blank_from(vc.vclb, 1, lengths::llabel);
    blank_from(vc.vclevc, 1, lengths::llvclevc);
}

}  // namespace

void fhkyalcs(std::string_view action, int desval, std::string_view errmes) {
    if (!size_fits("FHKYALCS", errmes, desval)) return;
    // Saved before the growth, which moves mmncs; afterwards the number of kept entries could no
    // longer be told.
    const int oldval = cs.mmncs;
    bool done = false;
    // No fallback size: the minimum is the desired size itself.
    with_cs_shared_columns([&](auto&... columns) {
        // The desired size is passed a second time as the minimum, so a smaller table is never
        // accepted.
        grow_group("FHKYALCS", action, cs.mmncs, desval, desval, errmes, columns...);
        done = all_allocated(columns...) && cs.csow.size() == cs.mmncs;
    });
    if (!done) return;

    // New entries start with csow false; kept entries keep theirs.
    const int first_new = action == "d" ? std::min(oldval, cs.mmncs) + 1 : 1;
    // Growing with "d" from 100 to 150 entries gives first_new 101, so 101 to 150 are set.
    // Shrinking from 150 to 100 also gives 101 and the loop does nothing. Other actions start at
    // 1.
    for (int i = first_new; i <= cs.mmncs; ++i) cs.csow(i) = false;
    blank_cs_texts(first_new);
}

void allcs(int n, std::string_view errmes) {
    // A model without coefficients still gets a table of one entry.
    fhkyalcs("p", std::max(n, 1), errmes);
    if (!cs.csow.allocated()) return;

    const int m = cs.mmncs;
    // The sum is formed in 8 bytes because m + 1 would overflow an int at m = 2147483647; the
    // plain m + 1 below relies on this test.
    if (!size_fits("ALLCS", errmes, static_cast<std::int64_t>(m) + 1)) return;
    allocate_group("ALLCS", errmes, m, cs.cschwkst, cs.csdim);
    allocate_group("ALLCS", errmes, m + 1, cs.ucwkst);
    bool done = false;
    with_cs_runtime_columns_after_ucwkst([&](auto&... columns) {
        allocate_group("ALLCS", errmes, m, columns...);
        done = all_allocated(cs.cschwkst, cs.csdim, cs.ucwkst, columns...);
    });
    // The loop below writes to columns of several groups, so it runs only when all of them exist.
    if (!done) return;

    for (int i = 1; i <= m; ++i) {
        cs.csisallocated(i) = false;
        cs.cssize(i) = -1;
        cs.cschwkst(i) = 0;
        cs.csucisallocated(i) = false;
    }
}

void fhalcs(std::string_view action, int desval, std::string_view errmes) {
    // fhkyalcs moves mmncs to desval, so the old capacity is kept here for the three columns that
    // grow after it.
    int oldval = cs.mmncs;
    fhkyalcs(action, desval, errmes);
    // A capacity other than desval means that the shared columns did not reach the requested size;
    // the model-compiler columns are then left alone.
    if (!cs.csow.allocated() || cs.mmncs != desval) return;

    grow_group("FHALCS", action, oldval, desval, desval, errmes, cs.cslsbn, cs.cslmdn, cs.cssm);
    if (!all_allocated(cs.cslsbn, cs.cslmdn, cs.cssm)) return;
    std::fill(cs.csow.values().begin(), cs.csow.values().end(), false);
}

void fhkyalvc(std::string_view action, int desval, std::string_view errmes) {
    // Both sizes are tested before the first column is touched, so a refused size leaves the old
    // table whole.
    if (!size_fits("FHKYALVC", errmes, desval) ||
        !size_fits("FHKYALVC", errmes, static_cast<std::int64_t>(desval) + 1))
        return;
    // vcnind has one entry more than the other columns.
    int vcnind_capacity = vc.mmnvc + 1;
    reallocate_group("FHKYALVC", action, vc.mmnvc, desval, errmes, vc.vcnam);
    // The capacity is a local copy: with mmnvc in its place, the table's capacity would end one
    // too large, 101 for a desval of 100.
    reallocate_group("FHKYALVC", action, vcnind_capacity, desval + 1, errmes, vc.vcnind);
    bool done = false;
    with_vc_shared_columns_after_vcnind([&](auto&... columns) {
        reallocate_group("FHKYALVC", action, vc.mmnvc, desval, errmes, columns...);
        done = all_allocated(vc.vcnam, vc.vcnind, columns...);
    });
    // No contents survive a reallocation, so the texts are padded from entry 1 and not from the
    // old capacity.
    if (done) blank_vc_texts();
}

void allvc(int n, std::string_view errmes) {
    fhkyalvc("p", std::max(n, 1), errmes);
    if (!vc.vchasios.allocated()) return;

    const int m = vc.mmnvc;
    allocate_group("ALLVC", errmes, m, vc.ncp);
    // m + 1 needs no test here, since fhkyalvc has already tested it for the same size.
    allocate_group("ALLVC", errmes, m + 1, vc.vcwkst);
    with_vc_runtime_columns_after_vcwkst([&](auto&... columns) { allocate_group("ALLVC", errmes, m, columns...); });
}

void fhalvc(std::string_view action, int desval, std::string_view errmes) {
    fhkyalvc(action, desval, errmes);
    if (!vc.vchasios.allocated()) return;
    // fhkyalvc has already set mmnvc; the copy keeps this second group from changing it.
    int capacity = vc.mmnvc;
    reallocate_group("FHALVC", action, capacity, desval, errmes, vc.vclsbn, vc.vcbseq, vc.vcbsor, vc.vcsm);
}

void reset_coefficient_tables() {
    with_cs_shared_columns([](auto&... columns) { (columns.release(), ...); });
    cs.cschwkst.release();
    cs.csdim.release();
    cs.ucwkst.release();
    with_cs_runtime_columns_after_ucwkst([](auto&... columns) { (columns.release(), ...); });
    cs.cslsbn.release();
    cs.cslmdn.release();
    cs.cssm.release();
    cs.csstn.release();
    // The capacities must go with the columns: with a stale mmncs of 100, a later "d" growth would
    // take entries 1 to 100 as kept and leave their texts unpadded.
    cs.mmncs = cs.numcs = cs.mmcstn = cs.ncsstn = 0;

    vc.vcnam.release();
    vc.vcnind.release();
    with_vc_shared_columns_after_vcnind([](auto&... columns) { (columns.release(), ...); });
    vc.ncp.release();
    vc.vcwkst.release();
    with_vc_runtime_columns_after_vcwkst([](auto&... columns) { (columns.release(), ...); });
    vc.vclsbn.release();
    vc.vcbsor.release();
    vc.vcsm.release();
    vc.vcstn.release();
    vc.mmnvc = vc.numvc = vc.mmvstn = vc.nvcstn = 0;
}

}  // namespace model_tables
