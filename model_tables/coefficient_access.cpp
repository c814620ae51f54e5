// Flat views of the callbacks' pointer records, single values, and the header
// set information of an object's arguments.
#include "model_tables/coefficient_access.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <string_view>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/termination.h"

namespace model_tables {

namespace {

// Refusals in this unit go through here: errmes is filled before error_stop is called, and each
// caller returns right after, so should control come back, nothing runs on with values that failed
// a check.
void program_error(std::string_view routine, std::string_view message, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, base::prog_err_id);
}

// The view of one member: its storage from the element at its lower bounds,
// as many elements as it has in all.
template <class T, int Rank>
void view_of(const base::array_pointer<T, Rank>& member, base::array_pointer<T, 1>& view) {
    // Nullifying, rather than leaving the view alone, matters because the caller may pass a view
    // still attached to an earlier object's storage.
    if (!member.associated()) {
        view.nullify();
        return;
    }
    // No values are copied, so the view is good only as long as the member's storage. A 2 by 3
    // member gives a view of 6 elements, the first column's two coming first.
    view.associate(member.first, {member.size()});
}

// Member n (1 to 14) of a record, handed to f.
template <class Record, class F>
bool with_member(const Record& r, int n, F&& f) {
    // The members in order, through a pointer-to-member per rank.
    if constexpr (std::is_same_v<Record, base::tpcsvcrpointers>) {
        // Each case names its member directly because the members are separate types, one per
        // rank, and cannot sit in one array; f must therefore accept any rank. For n outside 1 to
        // 14, f is not called and the false result is the only sign. The if constexpr around the
        // switches is needed since each record type has its own member names, and the branches for
        // the other types would not compile.
        switch (n) {
            case 1: f(r.prvalues1); return true;
            case 2: f(r.prvalues2); return true;
            case 3: f(r.prvalues3); return true;
            case 4: f(r.prvalues4); return true;
            case 5: f(r.prvalues5); return true;
            case 6: f(r.prvalues6); return true;
            case 7: f(r.prvalues7); return true;
            case 8: f(r.prvalues8); return true;
            case 9: f(r.prvalues9); return true;
            case 10: f(r.prvalues10); return true;
            case 11: f(r.prvalues11); return true;
            case 12: f(r.prvalues12); return true;
            case 13: f(r.prvalues13); return true;
            case 14: f(r.prvalues14); return true;
            default: return false;
        }
    } else if constexpr (std::is_same_v<Record, base::tpcsvcdpointers>) {
        switch (n) {
            case 1: f(r.pdvalues1); return true;
            case 2: f(r.pdvalues2); return true;
            case 3: f(r.pdvalues3); return true;
            case 4: f(r.pdvalues4); return true;
            case 5: f(r.pdvalues5); return true;
            case 6: f(r.pdvalues6); return true;
            case 7: f(r.pdvalues7); return true;
            case 8: f(r.pdvalues8); return true;
            case 9: f(r.pdvalues9); return true;
            case 10: f(r.pdvalues10); return true;
            case 11: f(r.pdvalues11); return true;
            case 12: f(r.pdvalues12); return true;
            case 13: f(r.pdvalues13); return true;
            case 14: f(r.pdvalues14); return true;
            default: return false;
        }
    } else {
        switch (n) {
            case 1: f(r.pivalues1); return true;
            case 2: f(r.pivalues2); return true;
            case 3: f(r.pivalues3); return true;
            case 4: f(r.pivalues4); return true;
            case 5: f(r.pivalues5); return true;
            case 6: f(r.pivalues6); return true;
            case 7: f(r.pivalues7); return true;
            case 8: f(r.pivalues8); return true;
            case 9: f(r.pivalues9); return true;
            case 10: f(r.pivalues10); return true;
            case 11: f(r.pivalues11); return true;
            case 12: f(r.pivalues12); return true;
            case 13: f(r.pivalues13); return true;
            case 14: f(r.pivalues14); return true;
            default: return false;
        }
    }
}

}  // namespace

void flatten_ptr_array(const base::tpcsvcrpointers& cvrp, const base::tpcsvcdpointers& cvdp,
                       const base::tpcsvcipointers& cvip, real_view& r_ptr, double_view& d_ptr, int_view& i_ptr,
                       std::int32_t pointerdim) {
    // The chain stops at the first false result. A bad pointerdim already fails on the real
    // record, so none of the three views is touched before the stop.
    const bool ok = with_member(cvrp, pointerdim, [&](const auto& m) { view_of(m, r_ptr); }) &&
                    with_member(cvdp, pointerdim, [&](const auto& m) { view_of(m, d_ptr); }) &&
                    with_member(cvip, pointerdim, [&](const auto& m) { view_of(m, i_ptr); });
    if (!ok) base::error_stop("flatten_ptr_array", "Pointer Dim to large for Cflatten", base::prog_err_id);
}

// Works in two steps: the argument numbers become one flat position here, then get1vriap checks
// the flags and the position and fetches the value. For sizes 3 and 4 and arguments 2 and 3,
// column-major order gives 2 + (3 - 1) * 3 = 8.
void get1vria(bool usesinglearray, std::int32_t sizesinglearray, std::span<const float> singlearray,
              bool usedoublearray, std::int32_t sizedoublearray, std::span<const double> doublearray,
              bool useintarray, std::int32_t sizeintarray, std::span<const std::int32_t> intarray,
              std::int32_t sizearrays, std::span<const std::int32_t> dimarray,
              std::span<const std::int32_t> argposarray, float& singlevalue, double& doublevalue,
              std::int32_t& intvalue, std::string& errmes) {
    BRANTEL_CALLINFO("GET1VRIA");
    // At most 15 dimensions, each with its size and argument number given.
    const auto given = static_cast<std::int64_t>(std::min(dimarray.size(), argposarray.size()));
    // Both limits protect the copy loop below: 15 is the length of the local arrays, and given is
    // the shorter of the two input lists. This return comes before get1vriap is reached, so the
    // three outputs keep the caller's values.
    if (sizearrays > 15 || sizearrays > given) {
        program_error("GET1VRIA", "E-SizeArrays problem", errmes);
        return;
    }

    // The position, in 8-byte arithmetic so that it cannot wrap into the array.
    std::array<std::int64_t, 15> dims8;
    // Entries past sizearrays stay at size 1 and argument 1, which would add nothing to a
    // column-major position.
    dims8.fill(1);
    std::array<std::int64_t, 15> args8;
    args8.fill(1);
    for (std::int32_t k = 0; k < sizearrays; ++k) {
        dims8[static_cast<std::size_t>(k)] = dimarray[static_cast<std::size_t>(k)];
        args8[static_cast<std::size_t>(k)] = argposarray[static_cast<std::size_t>(k)];
    }
    // A starting value of 1 is also the right position for an object without arguments, whose
    // single value is element 1.
    std::int64_t position = 1;
    base::zvarrposi8(sizearrays, args8, dims8, position, errmes);

    // The position is passed on unchecked; get1vriap compares it with both the stated size and the
    // storage.
    get1vriap(usesinglearray, sizesinglearray, singlearray, usedoublearray, sizedoublearray, doublearray,
              useintarray, sizeintarray, intarray, position, singlevalue, doublevalue, intvalue, errmes);
}

void get1vriap(bool usesinglearray, std::int64_t sizesinglearray, std::span<const float> singlearray,
               bool usedoublearray, std::int64_t sizedoublearray, std::span<const double> doublearray,
               bool useintarray, std::int64_t sizeintarray, std::span<const std::int32_t> intarray,
               std::int64_t arrposition, float& singlevalue, double& doublevalue, std::int32_t& intvalue,
               std::string& errmes) {
    BRANTEL_CALLINFO("GET1VRIAP");
    // Cleared before any check, so the two outputs that are not selected, and all three after a
    // refused call, read as zero instead of an old value.
    singlevalue = 0.0F;
    doublevalue = 0.0;
    intvalue = 0;

    // Exactly one array is selected.
    const int nhere = (usesinglearray ? 1 : 0) + (usedoublearray ? 1 : 0) + (useintarray ? 1 : 0);
    // With no flag set there is nothing to read, and with two set the if chain below would
    // silently pick the first. The count is printed first to tell the two cases apart.
    if (nhere != 1) {
        base::zv_to_out_2("t", 0, "NHERE=", std::to_string(nhere));
        program_error("GET1VRIAP", "E-Problem with logicals", errmes);
        return;
    }

    // The position lies inside the array: its stated size and its storage.
    auto inside = [&](std::int64_t size, std::size_t storage) {
        // Both bounds are needed because the stated size comes separately from the span. With a
        // stated size of 10 and a storage of 8, position 9 is refused although the stated size
        // allows it.
        return arrposition >= 1 && arrposition <= size && arrposition <= static_cast<std::int64_t>(storage);
    };
    // Computed ahead of the range test, so for position 0 it wraps to a huge index. That does no
    // harm only because each use below sits behind inside(); keep it that way.
    const auto at = static_cast<std::size_t>(arrposition - 1);
    // As exactly one flag is set, a selected array whose position fails inside() cannot fall into
    // another array's branch; it ends in the last else, the position error.
    if (usesinglearray && inside(sizesinglearray, singlearray.size())) {
        singlevalue = singlearray[at];
    } else if (usedoublearray && inside(sizedoublearray, doublearray.size())) {
        doublevalue = doublearray[at];
    } else if (useintarray && inside(sizeintarray, intarray.size())) {
        intvalue = intarray[at];
    } else {
        program_error("GET1VRIAP", "E-ArrPosition error", errmes);
    }
}

void zvreinf(std::int32_t acdim, std::int32_t setstartpos, std::span<const std::int32_t> setnoarray,
             std::span<const std::int32_t> setsizearray, std::span<const std::string> setnamearray,
             std::span<const char> setelementstatusarray, std::span<const std::int32_t> setelementaddressarray,
             std::int32_t dimoutputarrays, std::span<std::int32_t> hadimsizes, std::span<std::string> hasetnames,
             std::span<std::int32_t> hasetnumbers, std::span<std::string> haelementstatus,
             std::span<std::int32_t> haelementaddress, std::span<std::int32_t> haelementnumbers,
             std::string& errmes) {
    BRANTEL_CALLINFO("ZVREINF");
    // Compared before anything is written, so this stop leaves the header arrays as they were. A
    // negative acdim passes and is later treated as no arguments.
    if (dimoutputarrays < acdim) {
        base::zv_to_out_4("t", 0, "ACDIM=", std::to_string(acdim), ", DimOutputArrays=",
                          std::to_string(dimoutputarrays));
        program_error("ZVREINF", "E-DimOutputArrays too small", errmes);
        return;
    }
    // The output arrays hold dimoutputarrays entries each.
    const auto outs = static_cast<std::size_t>(std::max(dimoutputarrays, 0));
    // The spans carry their own lengths, and the padding loop writes up to dimoutputarrays, not
    // just acdim, so all six must reach that far.
    if (hadimsizes.size() < outs || hasetnames.size() < outs || hasetnumbers.size() < outs ||
        haelementstatus.size() < outs || haelementaddress.size() < outs || haelementnumbers.size() < outs) {
        program_error("ZVREINF", "E-DimOutputArrays too small", errmes);
        return;
    }

    for (std::int32_t j = 1; j <= std::max(acdim, 0); ++j) {
        const auto out = static_cast<std::size_t>(j - 1);
        // The argument's set, checked against the set arrays given.
        const std::int64_t listpos = static_cast<std::int64_t>(setstartpos) + j - 1;
        // Argument j reads entry setstartpos + j - 1: with setstartpos 4, arguments 1 and 2 read
        // entries 4 and 5. The sum is formed in 64 bits, so a large start cannot overflow before
        // it is tested.
        if (listpos < 1 || listpos > static_cast<std::int64_t>(setnoarray.size())) {
            program_error("ZVREINF", "E-Set list position out of range", errmes);
            return;
        }
        const std::int32_t s = setnoarray[static_cast<std::size_t>(listpos - 1)];
        const auto set = static_cast<std::size_t>(s - 1);
        // For s = 0 the index has already wrapped, but s < 1 is tested first. The four set arrays
        // are separate spans whose lengths may differ, so each is compared. A stop here leaves the
        // entries of earlier arguments written.
        if (s < 1 || set >= setsizearray.size() || set >= setnamearray.size() ||
            set >= setelementstatusarray.size() || set >= setelementaddressarray.size()) {
            program_error("ZVREINF", "E-Set number out of range", errmes);
            return;
        }
        hadimsizes[out] = setsizearray[set];
        base::assign_fixed(hasetnames[out], setnamearray[set]);
        hasetnumbers[out] = j;
        // The status is a single character without a terminator, hence the view of length 1;
        // assign_fixed then pads it to the output string's own size.
        base::assign_fixed(haelementstatus[out], std::string_view(&setelementstatusarray[set], 1));
        haelementaddress[out] = setelementaddressarray[set];
        haelementnumbers[out] = 0;
    }
    // Starts at index acdim, the first entry not filled above. Size 1 keeps the product of all the
    // header sizes unchanged, however many entries are padded.
    for (std::size_t out = static_cast<std::size_t>(std::max(acdim, 0)); out < outs; ++out) {
        hadimsizes[out] = 1;
        base::assign_fixed(hasetnames[out], "");
        hasetnumbers[out] = 0;
        base::assign_fixed(haelementstatus[out], "u");
        haelementaddress[out] = 0;
        haelementnumbers[out] = 0;
    }
}

}  // namespace model_tables
