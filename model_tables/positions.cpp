// Element positions, per-coefficient value vectors, variable work starts,
// 8-byte element starts, string work store growth and the post-simulation
// letter of a set.
#include "model_tables/positions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "model_tables/coefficient_sizes.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/lengths.h"
#include "model_tables/set_tables.h"

namespace model_tables {

namespace {

constexpr std::string_view all1jwvec_name = "ALL1JWVec";

// The argument-set sizes of a coefficient or variable and its number of
// values (the product of the sizes, times the string length for a string
// coefficient), as the run's set sizes now give them.
struct extents {
    int n = 0;                          // number of arguments
    per_argument<std::int32_t> dims{};  // sizes 1..n, 1 beyond
    std::int64_t count = 1;
};

// Works out the extents of coefficient ("cs") or variable ("vc") number no,
// checking the number, the argument list and the set sizes against their
// tables (with the messages of the element count kycvsizi8) and the count
// against 8-byte overflow, then takes the count from kycvsizi8. False when the
// run was stopped.
bool entry_extents(std::string_view kind, int no, extents& out, std::string_view errmes) {
    constexpr std::string_view routine = "KYCVSIZI8";
    const bool is_cs = kind == "cs";
    if (!is_cs && kind != "vc") {
        base::error_stop(routine, "E-bad csvctp (cs/vc)", base::prog_err_id);
        return false;
    }
    const int count = is_cs ? cs.numcs : vc.numvc;
    const auto& nind = is_cs ? cs.csnind : vc.vcnind;
    const auto& stnp = is_cs ? cs.csstnp : vc.vcstnp;
    const auto& stn = is_cs ? cs.csstn : vc.vcstn;
    if (no < 1 || no > count || no > nind.size() || no > stnp.size()) {
        base::error_stop(routine, is_cs ? "E - csno out of range" : "E - vcno out of range", base::prog_err_id);
        return false;
    }

    // Argument count and list.
    out = extents{};
    out.dims.values.fill(1);
    out.n = nind(no);
    const std::int64_t first = stnp(no);
    if (out.n < 0 || out.n > lengths::mmind) {
        base::error_stop(routine, "E-Number of arguments outside 0 to 7", base::prog_err_id);
        return false;
    }
    if (out.n > 0 && (first < 1 || first + out.n - 1 > stn.size())) {
        base::error_stop(routine, "E-Argument list outside the argument-set list", base::prog_err_id);
        return false;
    }

    // Multiply the set sizes, argument by argument.
    for (int k = 1; k <= out.n; ++k) {
        const int setno = stn(static_cast<int>(first) + k - 1);
        if (setno < 1 || setno > st.numst || setno > st.ssz.size()) {
            base::error_stop(routine, "E-Argument set number out of range", base::prog_err_id);
            return false;
        }
        const std::int32_t size = st.ssz(setno);
        if (size < 0) {
            base::error_stop(routine, "E-Set size should not be negative", base::prog_err_id);
            return false;
        }
        out.dims(k) = size;
        if (__builtin_mul_overflow(out.count, static_cast<std::int64_t>(size), &out.count)) {
            table_allocation_failed(routine, errmes);
            return false;
        }
    }
    if (is_cs && cs.cstp(no) == 's') {
        const std::int32_t chars = cs.cschlen(no);
        if (chars < 0 || __builtin_mul_overflow(out.count, static_cast<std::int64_t>(chars), &out.count)) {
            table_allocation_failed(routine, errmes);
            return false;
        }
    }
    std::string message(errmes);
    std::int64_t element_count = -1;
    kycvsizi8(kind, no, element_count, message);
    if (element_count != out.count) {
        base::error_stop(routine, "E-Element count differs from the argument-set sizes", base::prog_err_id);
        return false;
    }
    return true;
}

// Multipliers of the argument positions from the sizes.
per_argument<std::int64_t> multipliers(const extents& e) {
    per_argument<std::int64_t> mult{};
    mult(1) = 1;
    for (int k = 2; k <= lengths::mmind; ++k) mult(k) = k <= e.n ? mult(k - 1) * e.dims(k - 1) : mult(k - 1);
    return mult;
}

// The position of an element from its element numbers, with every element
// number checked against the size of its argument set.
void array_position(std::string_view routine, int thisno, int count, const column<std::int32_t>& nind,
                    const column<per_argument<std::int32_t>>& dim, const column<per_argument<std::int64_t>>& mult,
                    std::span<const std::int32_t> argarray, std::int64_t& arrposition) {
    if (thisno < 1 || thisno > count || thisno > nind.size() || thisno > mult.size() || thisno > dim.size()) {
        base::error_stop(routine, "E-Entry number out of range", base::prog_err_id);
        return;
    }
    const int n = nind(thisno);
    if (n < 0 || n > lengths::mmind || static_cast<std::size_t>(n) > argarray.size()) {
        base::error_stop(routine, "E-Number of arguments outside 0 to 7", base::prog_err_id);
        return;
    }
    for (int k = 1; k <= n; ++k) {
        const std::int32_t element = argarray[static_cast<std::size_t>(k - 1)];
        if (element < 1 || element > dim(thisno)(k)) {
            base::error_stop(routine, "E-Element number outside its argument set", base::prog_err_id);
            return;
        }
    }
    if (n == 0) {
        arrposition = 1;
        return;
    }
    std::int64_t position = argarray[0];
    for (int k = 2; k <= n; ++k)
        position += static_cast<std::int64_t>(argarray[static_cast<std::size_t>(k - 1)] - 1) * mult(thisno)(k);
    arrposition = position;
}

// Allocates a store's vector of `size` values, each `value`; false (and the
// run stopped) when it exists already or the memory is not there.
template <class T>
bool allocate_vector(tpvec<T>& vec, std::int64_t size, const T& value, std::string_view errmes) {
    if (vec.allocated) {
        last_allocation_refusal() = {true, 0};
        table_allocation_failed(all1jwvec_name, errmes);
        return false;
    }
    try {
        vec.values.assign(static_cast<std::size_t>(size), value);
    } catch (const std::bad_alloc&) {
        last_allocation_refusal() = {false, size * static_cast<std::int64_t>(sizeof(T))};
        table_allocation_failed(all1jwvec_name, errmes);
        return false;
    } catch (const std::length_error&) {
        // A size that cannot be asked for: the caller's message.
        last_allocation_refusal() = {};
        table_allocation_failed(all1jwvec_name, errmes);
        return false;
    }
    vec.allocated = true;
    return true;
}

template <class T>
bool release_vector(tpvec<T>& vec, std::string_view errmes) {
    if (!vec.allocated) {
        table_release_failed(all1jwvec_name, errmes);
        return false;
    }
    std::vector<T>().swap(vec.values);
    vec.allocated = false;
    return true;
}

// Releases coefficient t's vector in the store of its type.
bool release_coefficient_vector(int t, std::string_view errmes) {
    switch (cs.cstp(t)) {
    case 'r':
        return base::kybas1.usedoublec ? release_vector(cs.jwdoublevectargetarr(t), errmes)
                                       : release_vector(cs.jwsinglevectargetarr(t), errmes);
    case 'i':
        return release_vector(cs.jwintvectargetarr(t), errmes);
    case 's':
        return release_vector(cs.jwcharvectargetarr(t), errmes);
    default:
        table_release_failed(all1jwvec_name, errmes);
        return false;
    }
}

// The initial value for an integer coefficient: incfrl truncated toward zero.
// A value outside the 4-byte integers stops the run.
bool integer_fill(std::int32_t& value) {
    const double v = std::trunc(static_cast<double>(kyincf.incfrl));
    if (!(v >= -2147483648.0 && v <= 2147483647.0)) {
        base::error_stop(all1jwvec_name, "E-Initial value of coefficients does not fit an integer coefficient",
                         base::user_err_id);
        return false;
    }
    value = static_cast<std::int32_t>(v);
    return true;
}

// Refills the existing vector of coefficient t with incfrl.
void refill(int t) {
    auto expect = [&](bool allocated) {
        if (!allocated) base::error_stop(all1jwvec_name, "E-Expect ThisCSNO to be allocated", base::prog_err_id);
        return allocated;
    };
    switch (cs.cstp(t)) {
    case 'r':
        if (base::kybas1.usedoublec) {
            auto& vec = cs.jwdoublevectargetarr(t);
            if (expect(vec.allocated)) std::fill(vec.values.begin(), vec.values.end(), double{kyincf.incfrl});
        } else {
            auto& vec = cs.jwsinglevectargetarr(t);
            if (expect(vec.allocated)) std::fill(vec.values.begin(), vec.values.end(), kyincf.incfrl);
        }
        break;
    case 'i': {
        auto& vec = cs.jwintvectargetarr(t);
        std::int32_t value = 0;
        if (expect(vec.allocated) && integer_fill(value)) std::fill(vec.values.begin(), vec.values.end(), value);
        break;
    }
    default:
        break;  // string coefficients and other letters are left alone
    }
}

}  // namespace

void csarrpos(int thiscsno, std::span<const std::int32_t> argarray, std::int64_t& arrposition,
              std::string_view errmes) {
    (void)errmes;
    array_position("CSARRPOS", thiscsno, cs.numcs, cs.csnind, cs.csdim, cs.csmult, argarray, arrposition);
}

void vcarrpos(int thisvcno, std::span<const std::int32_t> argarray, std::int64_t& arrposition,
              std::string_view errmes) {
    (void)errmes;
    array_position("VCARRPOS", thisvcno, vc.numvc, vc.vcnind, vc.vcdim, vc.vcmult, argarray, arrposition);
}

void all1jwvec(std::string_view action, bool doalloc, bool doinit, int thiscsno, std::string_view errmes) {
    const int t = thiscsno;
    if (t < 1 || t > cs.numcs || t > cs.csisallocated.size()) {
        base::error_stop(all1jwvec_name, "E - csno out of range", base::prog_err_id);
        return;
    }

    // "d": release the existing vector first.
    if (action == "d") {
        if (cs.csisallocated(t)) {
            if (!release_coefficient_vector(t, errmes)) return;
            cs.csisallocated(t) = false;
        }
    } else if (action != "p") {
        base::error_stop(all1jwvec_name, "E-Unexpected ACTION: " + std::string(action), base::prog_err_id);
        return;
    }

    // Without doalloc: refill the vector that must exist.
    if (!doalloc) {
        if (!cs.csisallocated(t)) {
            base::error_stop(all1jwvec_name, "E-Expect ThisCSNO to be allocated", base::prog_err_id);
            return;
        }
        if (doinit && kyincf.incflg) refill(t);
        return;
    }

    // The extents the set sizes give now. A vector that has them already is
    // left as it is; one made before a set changed size is made again, so that
    // its extents follow its sets.
    const char type = cs.cstp(t);
    if (type != 'r' && type != 'i' && type != 's') {
        base::error_stop(all1jwvec_name, "E-Unexpected CSTP: " + std::string(1, type), base::prog_err_id);
        return;
    }
    extents e;
    if (!entry_extents("cs", t, e, errmes)) return;
    if (cs.csisallocated(t)) {
        bool same = cs.cssize(t) == e.count;
        for (int k = 1; k <= e.n; ++k) same = same && cs.csdim(t)(k) == e.dims(k);
        if (same) return;
        if (!release_coefficient_vector(t, errmes)) return;
        cs.csisallocated(t) = false;
    }

    // Allocate in the store of the type, filled when asked.
    const bool fill = doinit && kyincf.incflg;
    bool made = true;
    if (type == 'r' && base::kybas1.usedoublec) {
        made = allocate_vector(cs.jwdoublevectargetarr(t), e.count, fill ? double{kyincf.incfrl} : 0.0, errmes);
    } else if (type == 'r') {
        made = allocate_vector(cs.jwsinglevectargetarr(t), e.count, fill ? kyincf.incfrl : 0.0f, errmes);
    } else if (type == 'i') {
        std::int32_t value = 0;
        made = (!fill || integer_fill(value)) && allocate_vector(cs.jwintvectargetarr(t), e.count, value, errmes);
    }
    if (!made) return;

    // Bookkeeping: string coefficients get sizes and multipliers only.
    if (type != 's') {
        cs.csisallocated(t) = true;
        cs.cssize(t) = e.count;
    }
    cs.csdim(t) = e.dims;
    cs.csmult(t) = multipliers(e);
}

void setupvcwkst(std::string_view errmes) {
    constexpr std::string_view routine = "SETUPVCWKST";
    if (vc.numvc < 0 || vc.numvc > vc.mmnvc || vc.numvc + 1 > vc.vcwkst.size() || vc.numvc > vc.vcstat.size()) {
        base::error_stop(routine, "E-NUMVC outside the variable table", base::prog_err_id);
        return;
    }
    std::int64_t curtop = 0;
    for (int vcno = 1; vcno <= vc.numvc; ++vcno) {
        const char status = vc.vcstat(vcno);
        if (status != 'b' && status != 'c' && status != 'B') {
            vc.vcwkst(vcno) = 0;
            continue;
        }
        vc.vcwkst(vcno) = static_cast<std::int32_t>(curtop + 1);
        extents e;
        if (!entry_extents("vc", vcno, e, errmes)) return;
        curtop += e.count;
        // The work store is indexed by 4-byte integers.
        if (curtop + 1 > std::numeric_limits<std::int32_t>::max()) {
            table_allocation_failed(routine, errmes);
            return;
        }
    }
    vc.vcwkst(vc.numvc + 1) = static_cast<std::int32_t>(curtop + 1);
}

bool stispostsim(int setno, std::string& errmes) {
    constexpr std::string_view routine = "STIsPostsim";
    if (setno < 1 || setno > st.numst || setno > st.stpostsim.size()) {
        base::error_stop(routine, "E-Set number out of range", base::prog_err_id);
        return false;
    }
    const char letter = st.stpostsim(setno);
    if (letter == 'y') return true;
    if (letter == 'n') return false;
    const std::string message = "E-Unexpected STPOSTSIM for small set: " + std::string(1, letter);
    base::set_errmes(errmes, message);
    base::error_stop(routine, errmes, base::prog_err_id);
    return false;
}

void setupeladi8(std::string_view errmes) {
    constexpr std::string_view routine = "SetupELADI8";
    if (st.numst < 0 || st.numst > st.mmnst || st.numst > st.stadd.size()) {
        base::error_stop(routine, "E-NUMST outside the set table", base::prog_err_id);
        return;
    }
    fhkycom1_work.eladi8.release();
    allocate_group(routine, errmes, st.mmnst, fhkycom1_work.eladi8);
    if (!fhkycom1_work.eladi8.allocated()) return;
    for (int i = 1; i <= st.numst; ++i) fhkycom1_work.eladi8(i) = st.stadd(i);
}

void dealleladi8(std::string_view errmes) {
    (void)errmes;
    fhkycom1_work.eladi8.release();
}

void incsizejwstrwork(int newsize, std::string_view errmes) {
    constexpr std::string_view routine = "IncSizeJWStrWork";
    auto& w = fhkycom1_work;
    // Never lose characters in use.
    if (w.topjwstrwork < 0 || w.topjwstrwork > w.jwstrwork.size() || newsize < w.topjwstrwork) {
        base::error_stop(routine, "E-New size below the characters in use", base::prog_err_id);
        return;
    }
    std::vector<char> saved;
    try {
        saved.assign(w.jwstrwork.values().begin(), w.jwstrwork.values().begin() + w.topjwstrwork);
    } catch (const std::bad_alloc&) {
        last_allocation_refusal() = {false, base::bytes_of<char>(w.topjwstrwork)};
        table_allocation_failed(routine, errmes);
        return;
    }
    if (!w.jwstrwork.release()) {
        table_release_failed(routine, errmes);
        return;
    }
    allocate_group(routine, errmes, newsize, w.jwstrwork);
    if (!w.jwstrwork.allocated()) return;
    w.dimjwstrwork = newsize;
    std::copy(saved.begin(), saved.end(), w.jwstrwork.values().begin());
}

void reset_positions() {
    fhkycom1_work.eladi8.release();
    fhkycom1_work.jwstrwork.release();
    fhkycom1_work.dimjwstrwork = 0;
    fhkycom1_work.topjwstrwork = 0;
    kyincf = kyincf_record{};
}

}  // namespace model_tables
