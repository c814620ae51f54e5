// The character stores of the string-valued coefficients (see character_stores.h).
#include "memory/character_stores.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "base/callinfo.h"
#include "base/facts.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "memory/argument_sets.h"
#include "memory/memory_figures.h"
#include "model_tables/coefficient_sizes.h"
#include "model_tables/coefficient_tables.h"

namespace memory {

namespace {

using model_tables::cs;

// Largest number of arguments of a coefficient.
constexpr int mmcsarg = 7;

void program_error(std::string_view routine, std::string_view message, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, base::prog_err_id);
}

// One of the two stores with its size variable, seen alike.
struct store_ref {
    work_array<char, 1>& chars;
    std::int64_t& dim;
    char postsim;  // the cspostsim letter of the coefficients it holds
};

store_ref simulation_store() { return {jwinc4.chcsmem, jwinc4.dimchcsmem, 'n'}; }
store_ref postsim_store() { return {psimmod2.chcsmemps, psimmod2.dimchcsmemps, 'y'}; }

// Marks every string-valued coefficient of the store's part as allocated.
void mark_allocated(char postsim) {
    const int n = std::min({cs.numcs, cs.cstp.size(), cs.cspostsim.size(), cs.csisallocated.size()});
    for (int csno = 1; csno <= n; ++csno) {
        if (cs.cstp(csno) == 's' && cs.cspostsim(csno) == postsim) cs.csisallocated(csno) = true;
    }
}

// allchcsmem and allchcsmemps. The size variable always describes the store
// that exists: it is set once the allocation has succeeded.
void allocate_store(std::string_view routine, store_ref store, std::string_view action, std::int64_t n1,
                    std::string_view errmes) {
    const bool p = action_is(action, 'p');
    const bool d = action_is(action, 'd');
    const bool ask = action_is(action, '?');
    if (!p && !d && !ask) {
        model_tables::unexpected_action(routine);
        return;
    }
    if (ask && store.chars.allocated() && n1 <= store.dim) return;
    if (p && store.chars.allocated()) {
        model_tables::table_allocation_failed(routine, errmes);
        return;
    }
    if (d && !store.chars.allocated()) {
        model_tables::table_release_failed(routine, errmes);
        return;
    }
    store.chars.release();
    store.dim = 0;
    const std::int64_t n = std::max<std::int64_t>(n1, 0);
    if (!store.chars.allocate({n}, ' ')) {
        model_tables::table_allocation_failed(routine, errmes);
        return;
    }
    store.dim = n;
    if (!p) mark_allocated(store.postsim);
}

// a + b and a * b, held at the largest 8-byte value instead of overflowing (a
// position that large lies outside every store and is refused there).
std::int64_t add_held(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    return __builtin_add_overflow(a, b, &r) ? std::numeric_limits<std::int64_t>::max() : r;
}
std::int64_t mul_held(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    return __builtin_mul_overflow(a, b, &r) ? std::numeric_limits<std::int64_t>::max() : r;
}

// The element's character offset within coefficient csno's run; nothing
// after a stop (when the stop was passed over).
std::optional<std::int64_t> offset_of(int csno, std::span<const std::int32_t> argarray, std::string& errmes) {
    constexpr std::string_view routine = "GetOffset1VCHCS";
    if (csno < 1 || csno > cs.numcs || csno > cs.csnind.size() || csno > cs.cstp.size() ||
        csno > cs.cschlen.size() || csno > cs.cschwkst.size() || csno > cs.cspostsim.size()) {
        program_error(routine, "E-CSNO out of range", errmes);
        return std::nullopt;
    }
    const int nind = cs.csnind(csno);
    if (nind > mmcsarg) {
        program_error(routine, "E-NIND/MMCSARG problem", errmes);
        return std::nullopt;
    }
    if (cs.cstp(csno) != 's') {
        program_error(routine, "E-Expect string-valued Coeff here", errmes);
        return std::nullopt;
    }
    if (static_cast<int>(argarray.size()) < nind) {
        program_error(routine, "E-ARGARRAY too short", errmes);
        return std::nullopt;
    }
    std::array<std::int32_t, mmfullargs> sizes{};
    sizes.fill(-1);
    getsizesarray("cs", csno, sizes, errmes);
    if (nind > 0 && sizes[nind] != 1) return std::nullopt;  // it stopped, and the stop was passed over

    // Column-major: the first argument varies fastest.
    std::int64_t offset = 0;
    std::int64_t stride = 1;
    for (int k = 1; k <= nind; ++k) {
        offset = add_held(offset, mul_held(stride, static_cast<std::int64_t>(argarray[k - 1]) - 1));
        stride = mul_held(stride, sizes[k - 1]);
    }
    return mul_held(offset, cs.cschlen(csno));
}

// Where one element of coefficient csno lies in its store: its first and last
// character and its length; nothing after a stop (when the stop was passed
// over).
struct element_place {
    std::int64_t start = 0;
    std::int64_t last = 0;
    std::int64_t length = 0;
    // Whether the element lies wholly within the store.
    bool within(const store_ref& store) const {
        return start >= 1 && last <= store.dim && last <= store.chars.size();
    }
};

std::optional<element_place> place_of(int csno, std::span<const std::int32_t> argarray, std::string& errmes) {
    const auto offset = offset_of(csno, argarray, errmes);
    if (!offset) return std::nullopt;
    element_place place;
    place.length = std::max(cs.cschlen(csno), 0);
    place.start = add_held(cs.cschwkst(csno), *offset);
    place.last = add_held(place.start, place.length - 1);
    return place;
}

}  // namespace

void allchcsmem(std::string_view action, std::int64_t n1, std::string_view errmes) {
    BRANTEL_CALLINFO("ALLCHCSMEM");
    allocate_store("ALLCHCSMem", simulation_store(), action, n1, errmes);
}

void allchcsmemps(std::string_view action, std::int64_t n1, std::string_view errmes) {
    BRANTEL_CALLINFO("ALLCHCSMEMPS");
    allocate_store("ALLCHCSMemPS", postsim_store(), action, n1, errmes);
}

void getoffset1vchcs(int csno, std::span<const std::int32_t> argarray, std::int64_t& thisoffset,
                     std::string& errmes) {
    BRANTEL_CALLINFO("GETOFFSET1VCHCS");
    if (const auto offset = offset_of(csno, argarray, errmes)) thisoffset = *offset;
}

void get1vchcs(int csno, std::span<const std::int32_t> argarray, std::int64_t dimoutputarray,
               std::int64_t outputstartpos, std::span<char> outputarray, std::int64_t& outputendpos,
               std::string& errmes) {
    BRANTEL_CALLINFO("GET1VCHCS");
    constexpr std::string_view routine = "Get1VCHCS";
    const auto place = place_of(csno, argarray, errmes);
    if (!place) return;
    const std::int64_t length = place->length;

    // The output array must hold the whole element.
    const std::int64_t usable = std::min<std::int64_t>(dimoutputarray, static_cast<std::int64_t>(outputarray.size()));
    if (outputstartpos < 1 || usable < outputstartpos + length - 1) {
        program_error(routine, "E-Not room in output array", errmes);
        return;
    }

    // The element must lie within its store: the post-simulation store for
    // a coefficient marked "y", else the simulation store.
    const bool postsim = cs.cspostsim(csno) == 'y';
    const store_ref store = postsim ? postsim_store() : simulation_store();
    if (!place->within(store)) {
        program_error(routine, postsim ? "E-DimCHCSMemPS error" : "E-DimCHCSMem error", errmes);
        return;
    }
    const auto from = store.chars.values().begin() + (place->start - 1);
    std::copy(from, from + length, outputarray.begin() + (outputstartpos - 1));
    outputendpos = outputstartpos + length - 1;
}

void put1vchcs(int csno, std::span<const std::int32_t> argarray, std::int64_t diminputarray,
               std::span<const char> inputarray, std::int64_t inputstartpos, std::int64_t inputstrlength,
               std::string& errmes) {
    BRANTEL_CALLINFO("PUT1VCHCS");
    constexpr std::string_view routine = "Put1VCHCS";
    const auto place = place_of(csno, argarray, errmes);
    if (!place) return;
    const std::int64_t length = place->length;

    // The element must lie within its store: the simulation store for a
    // coefficient marked "n", else the post-simulation store.
    const bool simulation = cs.cspostsim(csno) == 'n';
    const store_ref store = simulation ? simulation_store() : postsim_store();
    if (!place->within(store)) {
        if (simulation) {
            base::zv_to_out_n("t", 0, "NewTop=", std::to_string(place->last), ", DimCHCSMem=",
                              std::to_string(store.dim));
            program_error(routine, "E-DimCHCSMem error", errmes);
        } else {
            program_error(routine, "E-DimCHCSMemPS error", errmes);
        }
        return;
    }

    // The characters taken must lie within the input array.
    const std::int64_t taken = std::clamp<std::int64_t>(inputstrlength, 0, length);
    const std::int64_t usable = std::min<std::int64_t>(diminputarray, static_cast<std::int64_t>(inputarray.size()));
    if (taken > 0 && (inputstartpos < 1 || inputstartpos + taken - 1 > usable)) {
        program_error(routine, "E-Not room in input array", errmes);
        return;
    }
    const auto to = store.chars.values().begin() + (place->start - 1);
    if (taken > 0) {
        const auto from = inputarray.begin() + (inputstartpos - 1);
        std::copy(from, from + taken, to);
    }
    std::fill(to + taken, to + length, ' ');
}

void csucmemalloc(std::string& errmes) {
    BRANTEL_CALLINFO("CSUCMEMALLOC");
    constexpr std::string_view routine = "CSUCMemAlloc";
    int chprl = 0;
    int chpi = 0;
    base::zvbnf1("chprl", chprl, errmes);
    base::zvbnf1("chpi", chpi, errmes);
    kymemwf.coeffmemalloc = 0.0F;
    kymemwf.updatedcoeffmemalloc = 0.0F;

    const int n = std::min({cs.numcs, cs.cstp.size(), cs.csisallocated.size(), cs.csucisallocated.size()});
    for (int csno = 1; csno <= n; ++csno) {
        const bool held = cs.csisallocated(csno);
        const bool updated_held = cs.csucisallocated(csno);
        if (!held && !updated_held) continue;
        std::int64_t count = 0;
        model_tables::kycvsizi8("cs", csno, count, errmes);
        std::int64_t bytes = 0;
        switch (cs.cstp(csno)) {
            case 'r': bytes = count * chprl * (base::kybas1.usedoublec ? 2 : 1); break;
            case 'i': bytes = count * chpi; break;
            case 's': bytes = 0; break;
            default:
                program_error(routine, std::string("E-Unexpected CSTP: ") + cs.cstp(csno), errmes);
                return;
        }
        if (held) kymemwf.coeffmemalloc += static_cast<float>(bytes);
        if (updated_held) kymemwf.updatedcoeffmemalloc += static_cast<float>(bytes);
    }
    // One byte per character of the two stores.
    kymemwf.coeffmemalloc += static_cast<float>(jwinc4.dimchcsmem + psimmod2.dimchcsmemps);
}

void reset_character_stores() {
    jwinc4.reset();
    psimmod2.reset();
}

}  // namespace memory
