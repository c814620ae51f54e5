/*
 * Moves values between a big array and a flat vector through chains of subset steps, and works out
 * single column-major positions. A transfer runs in two passes that share the same position
 * arithmetic: the first resolves each counter of each dimension and proves the furthest position
 * reachable, the second walks the nested counters and copies. The second pass ignores the result
 * of the mapping, so it depends on the first having run with the same arguments. Failures go
 * through one helper that records the message, reports it and then throws, so the code after a
 * failed test never runs.
 */
#include "text_data/subset_positions.h"

#include <algorithm>
#include <limits>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"

namespace text_data {

namespace {

constexpr int walked_dims = 9;
constexpr int all_dims = 15;
constexpr char nl[] = "\\\\n";

// The throw at the end makes this non-returning even if error_stop comes back, and the checks
// below rely on that: what follows them takes the tested condition as met.
[[noreturn]] void stop(std::string_view routine, std::string& errmes, std::string_view message) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, base::prog_err_id);
    throw base::RunEnd{4, std::string(message)};
}

// Where the steps of each dimension begin in ssmpsk: mapsk(d) at index d-1.
using step_starts = std::array<std::int64_t, all_dims>;

// The position, in dimension d's own big set, of counter k of the small
// array, through the dimension's subset steps; false (with the reason) when a
// step leaves the map store or the table of offsets, or the sums overflow.
bool mapped_position(const tricss_subsets& s, const step_starts& mapsk, int d, std::int64_t k, std::int64_t& pos,
                     std::string_view& why) {
    // The sign of n picks the kind of step and its size gives their number. The index d is 0-based
    // here, while k and the positions are 1-based.
    const std::int64_t n = s.nssmap[static_cast<std::size_t>(d)];
    pos = k;
    if (n == 0) return true;
    const std::int64_t first = mapsk[static_cast<std::size_t>(d)] + 1;
    const std::int64_t last = mapsk[static_cast<std::size_t>(d)] + (n > 0 ? n : -n);
    // The result of one step is the input of the next. With k = 2 and offsets 10 and 20, the first
    // step reads ssmp(12); if that holds 5, the second reads ssmp(25). An intertemporal step only
    // adds: k = 3 with offset 4 gives 7. After a false return pos may be half worked out and must
    // not be used.
    for (std::int64_t p = first; p <= last; ++p) {
        const std::int64_t step = s.ssmpsk[static_cast<std::size_t>(p - 1)];
        if (n > 0) {
            std::int64_t at = 0;
            if (__builtin_add_overflow(pos, step, &at) || at < 1 || at > static_cast<std::int64_t>(s.ssmp.size())) {
                why = "E-Subset map position outside the map store";
                return false;
            }
            pos = s.ssmp[static_cast<std::size_t>(at - 1)];
        } else {
            if (step < 1 || step > static_cast<std::int64_t>(s.ssios.size())) {
                why = "E-Intertemporal subset number out of range";
                return false;
            }
            if (__builtin_add_overflow(pos, s.ssios[static_cast<std::size_t>(step - 1)], &pos)) {
                why = "E-Position through a subset map outside the big array";
                return false;
            }
        }
    }
    return true;
}

// The walk over the small array: dimension 9 outermost, dimension 1
// innermost; the part of the flat big position that dimension D contributes
// is worked out when its counter changes, and only the innermost loop moves a
// value. bigpos(D, k) is that part, 0-based.
template <int D, class Part, class Move>
void walk(const tricss_dims& dimsmall, const Part& bigpos, const Move& move, std::int64_t outer, std::int64_t& vpos) {
    // outer carries the 0-based sum of the parts from the higher dimensions, hence the + 1 when
    // the value is moved. vpos is shared by all levels and goes up once per move, which makes the
    // vector order first argument fastest. An extent of 0 ends the level without a move.
    const std::int64_t extent = dimsmall[D - 1];
    for (std::int64_t k = 1; k <= extent; ++k) {
        const std::int64_t here = outer + bigpos(D, k);
        if constexpr (D == 1) {
            move(here + 1, ++vpos);
        } else {
            walk<D - 1>(dimsmall, bigpos, move, here, vpos);
        }
    }
}

}  // namespace

void kytricss(std::string_view act, std::int32_t bignumdims, const tricss_vectors& v, const tricss_dims& dimsmallarray,
              const tricss_big_array& big, const tricss_dims& dimbigarray, const tricss_dims& bigstposarray,
              const tricss_subsets& subsets, std::string& errmes) {
    BRANTEL_CALLINFO("KYTRICSS");
    constexpr std::string_view routine = "KYTRICSS";

    // ---- one kind of big array, and the vector that goes with it
    const int kinds = static_cast<int>(big.usesinglearr) + static_cast<int>(big.usedoublearr) +
                      static_cast<int>(big.useintarr) + static_cast<int>(big.usechararr);
    // Later branches test the flags one after another, so two set flags would let the checks and
    // the copy work on different arrays.
    if (kinds != 1) stop(routine, errmes, "E-Logicals problem");
    std::int64_t room = 0;
    std::string_view vname;
    if (big.useintarr) {
        room = static_cast<std::int64_t>(v.sivect.size());
        vname = v.diname;
    } else if (big.usechararr) {
        room = static_cast<std::int64_t>(v.scvect.size());
        vname = v.dcname;
    } else if (v.usesdvect) {
        // For real data the kind of vector is chosen apart from the kind of big array, so a float
        // array may go through a double vector and the reverse.
        room = static_cast<std::int64_t>(v.sdvect.size());
        vname = v.ddname;
    } else {
        room = static_cast<std::int64_t>(v.svect.size());
        vname = v.dname;
    }

    // ---- the number of values to move, and room for them
    std::int64_t count = 1;
    bool too_many = false;
    for (std::int64_t e : dimsmallarray) {
        // A negative extent counts as 0 here and is turned down by the dimension check further on.
        // The overflow flag sticks, so a later extent of 0 does not clear it.
        too_many |= __builtin_mul_overflow(count, std::max<std::int64_t>(e, 0), &count);
    }
    const std::int64_t per_value = big.usechararr ? std::max<std::int64_t>(big.lenstringstotransfer, 0) : 1;
    std::int64_t needed = 0;
    too_many |= __builtin_mul_overflow(count, per_value, &needed);
    if (too_many || room < needed) {
        // The wrapped product means nothing, so the largest 8-byte value is reported instead; it
        // also fails the 4-byte test below and keeps incpar from getting a cut-off number.
        if (too_many) needed = std::numeric_limits<std::int64_t>::max();
        base::zv_to_out_n("t", 0, "SIZE=", std::to_string(needed), ", RelevantSize=", std::to_string(room));
        constexpr std::int64_t i4max = std::numeric_limits<std::int32_t>::max();
        if (act == "f" && vname != "?" && needed <= i4max && room <= i4max) {
            base::incpar(static_cast<int>(needed), static_cast<int>(room), vname, errmes);
        }
        stop(routine, errmes, "E-DSVECT/DSIVECT/DSCVECT problem");
    }

    // ---- each dimension of the small array lies inside the big one
    for (int d = 0; d < all_dims; ++d) {
        const std::int64_t ds = dimsmallarray[static_cast<std::size_t>(d)];
        const std::int64_t bs = bigstposarray[static_cast<std::size_t>(d)];
        std::int64_t end = 0;
        // bs is tested before bs - 1 is formed, so the subtraction cannot wrap. Extent 1 at start
        // 5 ends at 5 and fits a dimension of 5, while extent 2 there would not.
        if (ds < 0 || bs < 1 || __builtin_add_overflow(ds, bs - 1, &end) ||
            end > dimbigarray[static_cast<std::size_t>(d)]) {
            stop(routine, errmes, "E-BS,DS,DB problem");
        }
        // A start beyond 1 is accepted only for an extent of at most 1.
        if (bs > 1 && ds > 1) stop(routine, errmes, "E-BS,DS problem");
    }
    if (act != "t" && act != "f") stop(routine, errmes, "E-ACT problem");

    // ---- where the subset steps of each dimension begin
    if (bignumdims > walked_dims) stop(routine, errmes, "E-Not implemented for BigNumDims>9");
    if (bignumdims < 0) stop(routine, errmes, "E-BigNumDims below 0");
    // The walk has nine levels, so a longer extent in a later dimension would be counted in the
    // number of values but never visited.
    for (int d = walked_dims; d < all_dims; ++d) {
        if (dimsmallarray[static_cast<std::size_t>(d)] != 1) {
            stop(routine, errmes, "E-Not implemented for BigNumDims>9");
        }
    }
    step_starts mapsk{};
    std::int64_t used = 0;
    for (int d = 0; d < all_dims; ++d) {
        // Stored before the dimension's own steps are added: nssmap 2, -1, 0 gives starts 0, 2, 3.
        // Only the dimensions below bignumdims are held against the length of ssmpsk, as only
        // their steps are read.
        mapsk[static_cast<std::size_t>(d)] = used;
        const std::int64_t n = subsets.nssmap[static_cast<std::size_t>(d)];
        used += n < 0 ? -n : n;
        if (d < bignumdims && used > static_cast<std::int64_t>(subsets.ssmpsk.size())) {
            stop(routine, errmes, "E-Subset steps beyond the length of SSMPSK");
        }
    }

    // ---- every position reached, checked before anything moves: the map
    // store, the offsets, the big dimension and the flat big array
    tricss_dims stride{};
    std::int64_t maxpos = 1;  // the largest flat position reached, 1-based
    bool outside = false;
    for (int d = 0; d < bignumdims; ++d) {
        const auto du = static_cast<std::size_t>(d);
        // The stride is the product of the big extents before this dimension: extents 4, 3, 5 give
        // 1, 4, 12.
        stride[du] = 1;
        for (int e = 0; e < d; ++e) {
            outside |= __builtin_mul_overflow(stride[du], dimbigarray[static_cast<std::size_t>(e)], &stride[du]);
        }
        // Each dimension adds to the flat position on its own, so the furthest entry is the one
        // with the largest index in every dimension. Checking that one covers all combinations
        // without visiting them. With big extents 4 and 3 and largest indices 2 and 3 it is 1 +
        // 1*1 + 2*4 = 10.
        std::int64_t largest = 0;
        for (std::int64_t k = 1; k <= dimsmallarray[du]; ++k) {
            std::int64_t pos = 0;
            std::string_view why;
            if (!mapped_position(subsets, mapsk, d, k, pos, why)) stop(routine, errmes, why);
            std::int64_t index = 0;
            // Both pos and the start are 1-based, so one is taken off: without subset steps, k = 1
            // at start 5 is index 5.
            if (__builtin_add_overflow(pos, bigstposarray[du] - 1, &index) || index < 1 || index > dimbigarray[du]) {
                stop(routine, errmes, "E-Position through a subset map outside the big array");
            }
            largest = std::max(largest, index);
        }
        if (largest > 0) {
            std::int64_t part = 0;
            outside |= __builtin_mul_overflow(largest - 1, stride[du], &part);
            outside |= __builtin_add_overflow(maxpos, part, &maxpos);
        }
    }
    // With no values to move, no entry is reached and the length of the big array does not matter.
    if (count > 0) {
        std::int64_t length = 0;
        std::int64_t last = maxpos;  // the last array entry reached
        if (big.usesinglearr) length = static_cast<std::int64_t>(big.singlearr.size());
        if (big.usedoublearr) length = static_cast<std::int64_t>(big.doublearr.size());
        if (big.useintarr) length = static_cast<std::int64_t>(big.intarr.size());
        if (big.usechararr) {
            length = static_cast<std::int64_t>(big.chararr.size());
            if (big.charstpos < 1 || big.lenstringstotransfer < 0 || big.lenstringsinmemory < 0 ||
                static_cast<std::int64_t>(big.charstpos) + big.lenstringstotransfer - 1 > big.lenstringsinmemory) {
                stop(routine, errmes, "E-String part beyond its string");
            }
            // For strings the last character counts: maxpos 3, strings of 12 and a part of 8 from
            // character 1 end at 2*12 + 8 = 32.
            outside |= __builtin_mul_overflow(maxpos - 1, static_cast<std::int64_t>(big.lenstringsinmemory), &last);
            const std::int64_t tail = static_cast<std::int64_t>(big.charstpos) + big.lenstringstotransfer - 1;
            outside |= __builtin_add_overflow(last, tail, &last);
        }
        if (outside || last > length) stop(routine, errmes, "E-Position outside the big array");
    }
    // Comes after the checks, so an empty selection with bad arguments still stops the run.
    if (count == 0) return;

    // ---- the walk
    const auto bigpos = [&](int dim, std::int64_t k) -> std::int64_t {
        const auto du = static_cast<std::size_t>(dim - 1);
        if (dim > bignumdims) return 0;
        std::int64_t pos = 0;
        std::string_view why;
        mapped_position(subsets, mapsk, dim - 1, k, pos, why);  // checked above
        // Takes 2 off because pos and the start are both 1-based and the part must be 0-based: pos
        // 3, start 1 and stride 4 give 8. Dimensions above bignumdims add nothing.
        return (pos + bigstposarray[du] - 2) * stride[du];
    };
    const bool from = act == "f";
    // The vector position starts from 0 for each run, and walk raises it before the move sees it,
    // so p and q are both 1-based.
    const auto run = [&](const auto& move) {
        std::int64_t vpos = 0;
        walk<walked_dims>(dimsmallarray, bigpos, move, 0, vpos);
    };
    const auto at = [](auto span, std::int64_t p) -> auto& { return span[static_cast<std::size_t>(p - 1)]; };
    if (big.useintarr) {
        run([&](std::int64_t p, std::int64_t q) {
            if (from) at(v.sivect, q) = at(big.intarr, p);
            else at(big.intarr, p) = at(v.sivect, q);
        });
    } else if (big.usechararr) {
        // Widened to 8 bytes so that the products that locate a string are not formed in 4.
        const std::int64_t lm = big.lenstringsinmemory;
        const std::int64_t lt = big.lenstringstotransfer;
        run([&](std::int64_t p, std::int64_t q) {
            char* b = big.chararr.data() + (p - 1) * lm + big.charstpos - 1;
            char* s = v.scvect.data() + (q - 1) * lt;
            if (from) std::copy_n(b, lt, s);
            else std::copy_n(s, lt, b);
        });
    } else if (v.usesdvect) {
        run([&](std::int64_t p, std::int64_t q) {
            double& s = at(v.sdvect, q);
            if (big.usedoublearr) {
                if (from) s = at(big.doublearr, p);
                else at(big.doublearr, p) = s;
            } else {
                // Widening a float is exact; the way back rounds to float.
                if (from) s = static_cast<double>(at(big.singlearr, p));
                else at(big.singlearr, p) = static_cast<float>(s);
            }
        });
    } else {
        run([&](std::int64_t p, std::int64_t q) {
            float& s = at(v.svect, q);
            if (big.usedoublearr) {
                // A double that passes through the float vector keeps only float precision.
                if (from) s = static_cast<float>(at(big.doublearr, p));
                else at(big.doublearr, p) = static_cast<double>(s);
            } else {
                if (from) s = at(big.singlearr, p);
                else at(big.singlearr, p) = s;
            }
        });
    }
}

std::int32_t fhdfor(std::int32_t n, const std::array<std::int32_t, 10>& i, const std::array<std::int32_t, 10>& m,
                    std::string& errmes) {
    BRANTEL_CALLINFO("FHDFOR");
    if (n < 0 || n > 10) {
        base::zv_to_out_n("t", 0, nl, " Not implemented for N = ", std::to_string(n), ".");
        stop("FHDFOR", errmes, "E-NOT YET IMPLEMENTED");
    }
    if (n == 0) return 1;
    // Example: indices (2, 3, 1) in sizes (4, 5, any) give 2 + 2*4 = 10, and the third index adds
    // nothing.
    std::int64_t pos = i[0];
    std::int64_t stride = 1;
    bool stride_too_big = false;  // the stride no longer fits 8 bytes
    bool outside = false;
    for (int k = 1; k < n; ++k) {
        const std::int64_t size = m[static_cast<std::size_t>(k - 1)];
        stride_too_big |= __builtin_mul_overflow(stride, size, &stride);
        const std::int64_t index = static_cast<std::int64_t>(i[static_cast<std::size_t>(k)]) - 1;
        // An index of 1 adds nothing whatever the stride, so a stride that has overflowed counts
        // as a failure only once a later index needs it.
        if (index == 0) continue;
        std::int64_t part = 0;
        outside |= stride_too_big || __builtin_mul_overflow(index, stride, &part) ||
                   __builtin_add_overflow(pos, part, &pos);
    }
    // The sum is kept in 8 bytes and tested here, so the narrowing at the end cannot change it.
    if (outside || pos < std::numeric_limits<std::int32_t>::min() || pos > std::numeric_limits<std::int32_t>::max()) {
        base::zv_to_out_n("t", 0, nl, " The position of an element of an array of ", std::to_string(n),
                          " dimensions does not fit a 4-byte integer.");
        stop("FHDFOR", errmes, "E-Position beyond the 4-byte range");
    }
    return static_cast<std::int32_t>(pos);
}

}  // namespace text_data
