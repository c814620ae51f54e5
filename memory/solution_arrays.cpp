// Allocation and release of the simulation arrays of module jwinc5.
#include "memory/solution_arrays.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "model_tables/argument_columns.h"
#include "model_tables/axt_reader.h"
#include "model_tables/lengths.h"

namespace memory {

using model_tables::allocated_or_stop;
using model_tables::release_group;

using model_tables::allocate_group;
using model_tables::table_allocation_failed;
using model_tables::table_release_failed;

namespace {

// Number of solution columns: the whole simulation and mmsbt subtotals.
std::int64_t solution_columns() { return static_cast<std::int64_t>(jwinc5.mmsbt) + 1; }

}  // namespace

// The index-name table lives in model_tables::jwinc5_index, not in jwinc5, so the extent goes to
// mmnin there. Each name starts as llin blanks, which gives the entries their fixed width before a
// reader fills them.
void allin(int n1, std::string_view errmes) {
    auto& index = model_tables::jwinc5_index;
    index.mmnin = n1;
    allocated_or_stop(try_allocate(index.innam, n1, std::string(model_tables::lengths::llin, ' ')), "ALLIN", errmes);
}

// The extent is stored before the allocation, so newterr_dim already holds n1 if the allocation
// stops.
void all_newterr(int n1, std::string_view errmes) {
    jwinc5.newterr_dim = n1;
    allocate_group("ALL_NewtErr", errmes, n1, jwinc5.newterr);
}

void all_sim1(int n1, std::string_view errmes) {
    constexpr std::string_view routine = "ALL_SIM1";
    auto& m = jwinc5;
    // itrefy decides whether an earlier group exists, although rhs is the first one created below.
    // A failed release returns at once and leaves dkeep1 as it was.
    if (m.itrefy.allocated() &&
        !release_group(routine, errmes, m.rhs, m.itrefy, m.itrefr, m.itrfar, m.itrefaccwarnvalues, m.itrfdr, m.iww,
                       m.ikeep1))
        return;
    // Both lengths are worked out in 64 bits, since ten times a large n1 can pass the int range.
    // For n1 = 1000, keep is 10007 and work is 9000.
    const std::int64_t keep = 10 * static_cast<std::int64_t>(n1) + 7;
    const std::int64_t work = 9 * static_cast<std::int64_t>(n1);
    // The test must come before the narrowing to int on the next line. A negative length is passed
    // as 0, so it cannot be refused here as too large.
    if (!model_tables::size_fits(routine, errmes, keep < 0 ? 0 : keep)) return;
    m.dkeep1 = static_cast<int>(keep);
    // The && chain stops at the first array that fails, so the later ones are not attempted. This
    // order therefore decides which arrays exist after a failure.
    allocated_or_stop(try_allocate(m.rhs, n1) && try_allocate(m.itrefy, n1) && try_allocate(m.itrefr, n1) &&
                          try_allocate(m.itrfar, n1) && try_allocate(m.itrefaccwarnvalues, n1) &&
                          try_allocate(m.itrfdr, n1) && try_allocate(m.iww, work) && try_allocate(m.ikeep1, keep),
                      routine, errmes);
}

void all_scal(int n1, std::string_view errmes) {
    auto& m = jwinc5;
    // The old pair is released before dscal changes, so a failed release leaves the old capacity
    // in place.
    if (m.cscal.allocated() && !release_group("ALL_SCAL", errmes, m.cscal, m.rscal)) return;
    m.dscal = n1;
    allocate_group("ALL_SCAL", errmes, n1, m.cscal, m.rscal);
}

void allsrw(int n1, std::string_view errmes) {
    auto& m = jwinc5;
    if (m.simrw.allocated() && !release_group("ALLSRW", errmes, m.simrw)) return;
    m.dsimrw = n1;
    allocate_group("ALLSRW", errmes, n1, m.simrw);
}

// The second extent comes from mmsbt, which must be set before this call. With mmsbt = 2, cumcol
// gets 3 columns: the whole simulation and two subtotals.
void allmnr(int n1, std::string_view errmes) {
    jwinc5.mmnrow = n1;
    allocated_or_stop(jwinc5.cumcol.allocate({n1, solution_columns()}), "ALLMNR", errmes);
}

void allmnc(int n1, std::string_view errmes) {
    auto& m = jwinc5;
    m.mmncol = n1;
    // Widened so that n + 1 for colptr cannot overflow, even at the largest int. An n1 of 5 gives
    // 6 column pointers.
    const std::int64_t n = n1;
    allocated_or_stop(try_allocate(m.colptr, n + 1) && try_allocate(m.xshock, n) && try_allocate(m.xshoc2, n) &&
                          try_allocate(m.xshoc3, n) && try_allocate(m.lhsmap, n, 0) && try_allocate(m.env, n) &&
                          m.shenv.allocate({n, solution_columns()}) && try_allocate(m.bgset1, n) &&
                          try_allocate(m.sbset1, n) && try_allocate(m.cpxnap, n, ' ') &&
                          try_allocate(m.cpshap, n, ' ') && try_allocate(m.cpfsol, n, 0.0F),
                      "ALLMNC", errmes);
}

void allmli(int n1, std::string_view errmes) {
    auto& m = jwinc5;
    m.mmlist = n1;
    allocate_group("ALLMLI", errmes, n1, m.exlst, m.endlst, m.shlst, m.sblist);
}

void allsh(int n1, std::string_view errmes) {
    jwinc5.mmshk = n1;
    allocate_group("ALLSH", errmes, n1, jwinc5.shock);
}

void allbnc(int n1, std::string_view errmes) {
    auto& m = jwinc5;
    m.mbncol = n1;
    allocated_or_stop(try_allocate(m.endsol, n1, 0.0F) && try_allocate(m.pndsol, n1, 0.0F), "ALLBNC", errmes);
}

void all_sol1(int n1, std::string_view errmes) {
    auto& m = jwinc5;
    allocated_or_stop(try_allocate(m.fulsol, n1, 0.0F) && try_allocate(m.cpmsol, n1, 0.0F), "ALL_SOL1", errmes);
}

// dim1_lstsol is set after a successful allocation, so a failed one leaves the previous extent.
// The number of columns depends on mmsbt at the time of the call.
void all_lstsol(int n1, std::string_view errmes) {
    auto& m = jwinc5;
    if (!allocated_or_stop(m.lstsol.allocate({n1, solution_columns()}, lstsol_unset), "ALL_LSTSOL", errmes)) return;
    m.dim1_lstsol = n1;
}

// Both mmsbt and dmstsl must be set beforehand, as they fix the second and third extents. With n1
// = 100, mmsbt = 2 and dmstsl = 3 the array holds 100 * 3 * 3 = 900 zeros.
void all_mstsol(int n1, std::string_view errmes) {
    auto& m = jwinc5;
    if (!allocated_or_stop(m.mstsol.allocate({n1, solution_columns(), m.dmstsl}, 0.0F), "ALL_MSTSOL", errmes)) return;
    m.dim1_mstsol = n1;
}

void all_levres(int n1, std::string_view errmes) {
    jwinc5.dlevres = n1;
    allocate_group("ALL_LEVRES", errmes, n1, jwinc5.levres);
}

void alllva(int n1, bool initialise, std::string_view errmes) {
    constexpr std::string_view routine = "ALLLVA";
    auto& m = jwinc5;
    if (m.prelev.allocated() && !release_group(routine, errmes, m.prelev, m.pstlev, m.prelvi, m.pstlvi)) return;
    m.mmlval = n1;
    allocate_group(routine, errmes, n1, m.prelev, m.pstlev, m.prelvi, m.pstlvi);
    // The fill goes through the values of all four arrays, so it is skipped unless each of them
    // exists. Without initialise, no zeros are written here.
    if (initialise && model_tables::all_allocated(m.prelev, m.pstlev, m.prelvi, m.pstlvi)) {
        for (auto* c : {&m.prelev, &m.pstlev, &m.prelvi, &m.pstlvi}) std::fill(c->values().begin(), c->values().end(), 0.0F);
    }
}

void allmv(int n1, std::string_view errmes) {
    auto& m = jwinc5;
    m.dimmv = n1;
    // Each array gets a start value, so a record not yet written reads as zero or blank.
    allocated_or_stop(try_allocate(m.mvmaxp, n1, 0.0F) && try_allocate(m.mvmaxc, n1, 0.0F) &&
                          try_allocate(m.mvmeap, n1, 0.0F) && try_allocate(m.mvmeac, n1, 0.0F) &&
                          try_allocate(m.mvsint, n1, 0) && try_allocate(m.mvxtpc, n1, ' '),
                      "ALLMV", errmes);
}

void allfga(int n1, std::string_view errmes) {
    jwinc5.dvnfga = n1;
    // Not initialised; the entries are made to their declared width.
    allocated_or_stop(try_allocate(jwinc5.vnfga, n1, std::string(llvnfga, ' ')), "ALLFGA", errmes);
}

void alldatnfga(int n1, std::string_view errmes) {
    jwinc5.dimdatnfga = n1;
    allocated_or_stop(try_allocate(jwinc5.datnfga, n1, std::string(lldatnfga, ' ')), "ALLDATNFGA", errmes);
}

// newterr_dim keeps its old value, so it does not tell whether newterr exists.
void dall_newterr(std::string_view) { jwinc5.newterr.release(); }

void dall_mstsol(std::string_view) {
    // The extent is cleared when release reports success; otherwise it stays unchanged.
    if (jwinc5.mstsol.release()) jwinc5.dim1_mstsol = 0;
}

// Unlike dall_mstsol, this leaves dim1_lstsol at its last value, so test the array itself for
// existence.
void dall_lstsol(std::string_view) { jwinc5.lstsol.release(); }

void dall_levres(std::string_view) { jwinc5.levres.release(); }

void daldatnfga(std::string_view) { jwinc5.datnfga.release(); }

void dalfga(std::string_view) { jwinc5.vnfga.release(); }

void dall_sol1(std::string_view errmes) {
    // fulsol stands for the pair: if it does not exist, nothing is released and a repeated call
    // does no harm.
    if (jwinc5.fulsol.allocated()) release_group("DALL_SOL1", errmes, jwinc5.fulsol, jwinc5.cpmsol);
}

void dallbnc(std::string_view errmes) {
    if (jwinc5.endsol.allocated()) release_group("DALLBNC", errmes, jwinc5.endsol, jwinc5.pndsol);
}

void dallmv(std::string_view errmes) {
    auto& m = jwinc5;
    if (m.mvmaxp.allocated()) release_group("DALLMV", errmes, m.mvmaxp, m.mvmaxc, m.mvmeap, m.mvmeac, m.mvsint, m.mvxtpc);
}

// The release has to come first, because allocating an array that exists stops the run. The floor
// of 1 keeps datnfga allocated when no codes are in use: tdatnfga = 0 gives one entry, 250 gives
// 250. dimdatnfga follows the same figure.
void kyardatnfga(std::string_view errmes) {
    daldatnfga(errmes);
    alldatnfga(std::max(1, jwinc5.tdatnfga), errmes);
}

void reset_jwinc5() {
    // Assigning a fresh module puts the fields back to their declared defaults, so dmstsl returns
    // to mmdmstsl, not to 0.
    jwinc5 = jwinc5_module{};
    auto& index = model_tables::jwinc5_index;
    // innam is held outside jwinc5, so the assignment above does not reach it; it and its two
    // counts are cleared separately.
    index.innam.release();
    index.mmnin = index.numin = 0;
}

}  // namespace memory
