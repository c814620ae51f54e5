// The table of partial terms that the routines of E_zQGRD, E_zQSRF and their
// _VIR forms share within one run of their group: worked out on the threads,
// cell by cell, each term as zq_terms_at gives it, with the floating-point
// exceptions that each kind of routine would have raised working them out
// itself.
#include <cfenv>
#include <cstddef>
#include <cstdint>

#include "base/cell_blocks.h"
#include "equations/submatrix_runtime.h"
#include "models/brantel/eqgroup5to7_b_zq.h"
#include "models/brantel/eqgroup5to7_terms.h"

namespace model::brantel::water {

namespace {

// The exceptions that a run reports (overflow, division by zero, invalid
// operation); inexact results and underflows are never reported.
constexpr int kReportedExceptions = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

// The table of the group runs, and the run in progress.
struct shared_zq_table {
    zq_table table;
    std::uint64_t runs = 0;
    std::uint64_t run = 0;
};
shared_zq_table shared_zq;

// Every real array that the terms read, for every reader.
constexpr std::int32_t kZqTableArrays[] = {2,   15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,
                                           27,  28,  29,  36,  37,  40,  156, 157, 158, 159, 160, 161, 162,
                                           163, 164, 165, 170, 175, 177, 178, 179, 180, 182, 183, 188, 189};

// Which terms the reader's own evaluation works out at (g, y).
struct reader_flags {
    bool water, pcrop, qcrop;
};
constexpr reader_flags kReaderFlags[3] = {{true, false, false}, {false, true, false}, {false, false, true}};

void store(zq_table& t, const arrays& c, std::int32_t g, std::int32_t l) {
    const bool at_g0 = l == t.g0;
    const zq_terms z = zq_terms_at(c, g, l, true, at_g0, at_g0);
    zq_land_terms& y = t.at_l[static_cast<std::size_t>(g - 1) +
                              static_cast<std::size_t>(l - 1) * static_cast<std::size_t>(t.cells)];
    y.t83 = z.t83;
    y.t88 = z.t88;
    if (!at_g0) return;
    t.at_g0[static_cast<std::size_t>(g - 1)] = {z.t12, z.t26, z.t52, z.t53, z.t56, z.t84, z.t90, z.t91,
                                                z.t92, z.t96, z.t97, z.t98, z.t99, z.t102, z.t103, z.t11,
                                                z.t63, z.t93, z.t94, z.t95, z.t104, z.t105};
}

// Works out every term of t from the current coefficients. The caller's
// exceptions are kept as they were. The table is worked out once with the
// reported exceptions cleared; only when that raised one are the readers'
// own evaluations made again, one loop per reader, to record what each
// raises.
void build(zq_table& t, const equations::submatrix_state& s) {
    const arrays c(kZqTableArrays, {});
    t.cells = s.size(kCells);
    t.land_types = s.size(kLandTypes);
    t.g0 = s.element(kFixedLandType);
    const std::int32_t ng = t.cells, nl = t.land_types;
    t.at_g0.resize(static_cast<std::size_t>(ng));
    t.at_l.resize(static_cast<std::size_t>(ng) * static_cast<std::size_t>(nl));
    t.raised[0] = t.raised[1] = t.raised[2] = 0;

    std::fexcept_t before{};
    std::fegetexceptflag(&before, FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    if (ng > 0 && nl > 0) {
        // Every array read, its rank and the largest indices are checked
        // here, on the calling thread, so that no block meets an error.
        keep_evaluated(zq_terms_at(c, 1, 1, true, true, true));
        keep_evaluated(zq_terms_at(c, ng, nl, true, true, true));
    }
    base::for_cells(ng, [&](std::int64_t i) {
        const auto g = static_cast<std::int32_t>(i);
        for (std::int32_t l = 1; l <= nl; ++l) store(t, c, g, l);
    });
    if (std::fetestexcept(kReportedExceptions) != 0) {
        for (int r = 0; r < 3; ++r) {
            const reader_flags f = kReaderFlags[r];
            std::feclearexcept(FE_ALL_EXCEPT);
            base::for_cells(ng, [&](std::int64_t i) {
                const auto g = static_cast<std::int32_t>(i);
                if (f.water) {
                    for (std::int32_t l = 1; l <= nl; ++l) keep_evaluated(zq_terms_at(c, g, l, true, false, false));
                } else {
                    keep_evaluated(zq_terms_at(c, g, t.g0, false, f.pcrop, f.qcrop));
                }
            });
            t.raised[r] = std::fetestexcept(kReportedExceptions);
        }
    }
    std::fesetexceptflag(&before, FE_ALL_EXCEPT);
}

}  // namespace

zq_table_pass::zq_table_pass() { shared_zq.run = ++shared_zq.runs; }

zq_table_pass::~zq_table_pass() { shared_zq.run = 0; }

std::uint64_t zq_group_run() { return shared_zq.run; }

const zq_table& zq_terms_table(const equations::submatrix_state& s, zq_reader reader, zq_table& own) {
    const std::uint64_t run = zq_group_run();
    zq_table& t = run != 0 ? shared_zq.table : own;
    if (run == 0 || t.run != run || t.cells != s.size(kCells) || t.land_types != s.size(kLandTypes) ||
        t.g0 != s.element(kFixedLandType)) {
        build(t, s);
        t.run = run;
    }
    const int again = t.raised[static_cast<int>(reader)];
    if (again != 0) std::feraiseexcept(again);
    return t;
}

}  // namespace model::brantel::water
