// Single components of coefficients and variables: kyptrdim, the flat views
// of a coefficient's storage, kyget1vri, the fold routines kyca78 ... kyca712
// and kycuv1v. See components.h.
#include "data/components.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "base/callinfo.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "memory/argument_sets.h"
#include "model/callbacks.h"
#include "model_tables/coefficient_access.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"

namespace data {

namespace {

using index_array = std::array<std::int64_t, 7>;

// The members of rank r of the three pointer records (members 8 to 15 are
// seven-dimensional views).
template <class F>
void with_real_member(const base::tpcsvcrpointers& p, int r, F&& f) {
    // The rank is known only at run time, while each member is a different type, so f has to be
    // generic and is compiled once for each of the seven. A rank outside 1 to 7 calls nothing, and
    // whatever f would have written keeps its old value.
    switch (r) {
        case 1: f(p.prvalues1); break;
        case 2: f(p.prvalues2); break;
        case 3: f(p.prvalues3); break;
        case 4: f(p.prvalues4); break;
        case 5: f(p.prvalues5); break;
        case 6: f(p.prvalues6); break;
        case 7: f(p.prvalues7); break;
        default: break;
    }
}
template <class F>
void with_double_member(const base::tpcsvcdpointers& p, int r, F&& f) {
    switch (r) {
        case 1: f(p.pdvalues1); break;
        case 2: f(p.pdvalues2); break;
        case 3: f(p.pdvalues3); break;
        case 4: f(p.pdvalues4); break;
        case 5: f(p.pdvalues5); break;
        case 6: f(p.pdvalues6); break;
        case 7: f(p.pdvalues7); break;
        default: break;
    }
}
template <class F>
void with_int_member(const base::tpcsvcipointers& p, int r, F&& f) {
    switch (r) {
        case 1: f(p.pivalues1); break;
        case 2: f(p.pivalues2); break;
        case 3: f(p.pivalues3); break;
        case 4: f(p.pivalues4); break;
        case 5: f(p.pivalues5); break;
        case 6: f(p.pivalues6); break;
        case 7: f(p.pivalues7); break;
        default: break;
    }
}

// Callers return straight after this call, so no element is read even if error_stop comes back.
void index_stop(std::string& errmes) {
    base::set_errmes(errmes, "E-Argument index out of range");
    base::error_stop("KYGET1VRI", errmes, base::prog_err_id);
}

// Element idx(1..Rank) of the member; an index outside the member's extents
// stops the run, so that no value is read from beyond the array.
template <class T, int Rank>
bool element_of(const base::array_pointer<T, Rank>& m, const index_array& idx, T& value, std::string& errmes) {
    // This comes first because the bounds and the address of a member mean something only when it
    // points at storage.
    if (!m.associated()) {
        base::set_errmes(errmes, "E-No storage of the array's kind and rank");
        base::error_stop("KYGET1VRI", errmes, base::prog_err_id);
        return false;
    }
    // Column-major offset from 0: with lower bounds 1 and extents 3 and 4, idx (2,3) gives 1*1 +
    // 2*3 = 7, the eighth value. A scalar kept as a rank 1 member gives 0.
    std::int64_t offset = 0;
    std::int64_t multiplier = 1;
    for (int k = 0; k < Rank; ++k) {
        // The member's own lower bound is taken off, so the arithmetic also holds for a member
        // whose bounds do not start at 1.
        const std::int64_t i = idx[static_cast<std::size_t>(k)] - m.lower[static_cast<std::size_t>(k)];
        // Each dimension is tested by itself, since a test of the final offset would miss some
        // errors: in a 3 by 4 array the index (4,1) gives offset 3, which is the place of (1,2).
        if (i < 0 || i >= m.extent[static_cast<std::size_t>(k)]) {
            index_stop(errmes);
            return false;
        }
        offset += i * multiplier;
        multiplier *= m.extent[static_cast<std::size_t>(k)];
    }
    value = m.first[offset];
    return true;
}

// The size of set setno from the set table (0 for a set number outside it).
std::int32_t set_size(std::int32_t setno) {
    // The size 0 for an unknown set makes the range test in kyget1vri refuse every index of that
    // argument, as it does for an empty set.
    const auto& ssz = model_tables::st.ssz;
    return setno >= 1 && setno <= ssz.size() ? ssz(setno) : 0;
}

// The fold of i7 .. iN (N = expected) of csvcno into the seventh index.
std::int32_t fold(std::string_view routine, std::int32_t expected, std::string_view csvctp, std::int32_t csvcno,
                  std::span<const std::int32_t> indices) {
    // The kyca routines have no errmes parameter, so the text lives here and reaches the outside
    // only through error_stop.
    std::string errmes;
    int nind = 0;
    std::array<std::int32_t, memory::mmfullargs> sets{};
    memory::getfullargsetno(csvctp, csvcno, nind, sets, errmes);
    if (nind != expected) {
        // A wrong count would give a position inside some other component:
        // it is a fault of the caller, and the run stops.
        base::zv_to_out_1("t", 0,
                          base::str("** " + std::string(routine) + ". Expect NIND=" + std::to_string(expected) +
                                    " but found NIND=" + std::to_string(nind) +
                                    ". Please tell Zelvaro developers. **"));
        base::set_errmes(errmes, "E-Fold routine given an array of another argument count");
        base::error_stop(routine, errmes, base::prog_err_id);
        return 0;
    }
    // Five sizes are enough for the largest case of six indices, because the size of the last
    // argument never enters a column-major position.
    std::array<std::int32_t, 5> sizes{};
    // sets counts from 0, so sets[6] belongs to argument 7. With a set of size 4 there, i7 = 2 and
    // i8 = 3 give 1 + 1 + 2*4 = 10. The indices are not compared with the sizes here; kyget1vri
    // has done that before it folds.
    for (std::size_t k = 0; k + 1 < indices.size(); ++k) sizes[k] = set_size(sets[6 + k]);
    std::int32_t position = 1;
    base::zvarrposi4(static_cast<int>(indices.size()), indices, sizes, position, errmes);
    return position;
}

}  // namespace

// The rank chosen here must agree with the member that the pointer routines fill, as flat_views
// and kyget1vri both pick the member by it. Besides the cases in the header, iskalvid gives 1
// whatever the number of arguments.
void kyptrdim(std::string_view csvctp, std::int32_t csvcno, std::int32_t& pointerdim, std::string& errmes) {
    const std::string_view kind = csvctp == "uc" ? std::string_view("cs") : csvctp;
    int nind = 0;
    std::array<std::int32_t, memory::mmfullargs> sets{};
    memory::getfullargsetno(kind, csvcno, nind, sets, errmes);
    // The kind is tested before cstp is read, because a variable's number is no index into the
    // coefficient table.
    if ((kind == "cs" && model_tables::cs.cstp(csvcno) == 's') || base::kybas1.iskalvid || nind <= 1) {
        pointerdim = 1;
    } else if (nind > 7 && model_tables::fhkycom1.maxdimptrkyprog == 7) {
        // A nine-argument array is read through rank 7 here, its last three arguments folded into
        // one; with another maxdimptrkyprog it falls to the next branch and gets 9.
        pointerdim = 7;
    } else {
        pointerdim = nind;
    }
}

namespace {

// Flat views through the pointer records that fill (kyctp or kyvtp) gives.
template <class Fill>
flat_storage flat_views(std::string_view csvctp, std::int32_t csvcno, Fill fill, std::string& errmes) {
    // The records are local to the call, so no pointer from an earlier object can reach this one's
    // views. c is there because the fill routines take it; the flattening does not use it.
    base::tpcsvcrpointers r;
    base::tpcsvcdpointers d;
    base::tpcsvcipointers ip;
    base::tpcscpointers c;
    fill(csvcno, r, d, ip, c, errmes);
    flat_storage storage;
    // The rank has to be known before the flattening, which uses it to choose the member.
    kyptrdim(csvctp, csvcno, storage.pointerdim, errmes);
    model_tables::flatten_ptr_array(r, d, ip, storage.r, storage.d, storage.i, storage.pointerdim);
    return storage;
}

}  // namespace

flat_storage coefficient_storage(std::int32_t csno, std::string& errmes) {
    return flat_views("cs", csno, model::kyctp, errmes);
}

flat_storage updated_storage(std::int32_t csno, std::string& errmes) {
    // kyutp takes only the real and double records, so this adapter gives it the shape flat_views
    // calls, and the integer and character records stay as they were created.
    const auto fill = [](std::int32_t no, base::tpcsvcrpointers& r, base::tpcsvcdpointers& d,
                         base::tpcsvcipointers& /*ip*/, base::tpcscpointers& /*c*/, std::string& e) {
        model::kyutp(no, r, d, e);
    };
    return flat_views("uc", csno, fill, errmes);
}

flat_storage variable_storage(std::int32_t vcno, std::string& errmes) {
    return flat_views("vc", vcno, model::kyvtp, errmes);
}

// The work goes in steps: find the object's kind and pointers, check the indices, turn them into a
// rank and an index vector, then read one element. Ranks 8 to 11 leave by their own path through
// get1vria.
void kyget1vri(std::int32_t csvcno, std::string_view csvctp, const argument_indices& argarray, bool& isreal,
               bool& isdouble, float& realvalue, double& doublevalue, std::int32_t& intvalue, std::string& errmes) {
    using model_tables::cs;
    // The flags are cleared before the first possible stop, so they are defined on every return.
    // The value outputs are not cleared; a caller that needs a default sets it beforehand, as
    // kycuv1v does.
    isreal = false;
    isdouble = false;
    // This flag stays local, so a caller cannot tell an integer coefficient from a string one by
    // the two flags it gets back.
    bool isint = false;

    // ---- the object, its kind and its pointers
    base::tpcsvcrpointers r;
    base::tpcsvcdpointers d;
    base::tpcsvcipointers ip;
    base::tpcscpointers c;
    // "uc" is refused here although kyptrdim accepts it, since only current values are fetched
    // below.
    if (csvctp != "cs" && csvctp != "vc") {
        base::set_errmes(errmes, "E-Unexpected CSVCTP: " + std::string(csvctp));
        base::error_stop("KYGET1VRI", errmes, base::prog_err_id);
        return;
    }
    int n = 0;
    std::array<std::int32_t, memory::mmfullargs> sets{};
    memory::getfullargsetno(csvctp, csvcno, n, sets, errmes);
    if (csvctp == "cs") {
        model::kyctp(csvcno, r, d, ip, c, errmes);
        if (cs.cstp(csvcno) == 'r') {
            (base::kybas1.usedoublec ? isdouble : isreal) = true;
        } else if (cs.cstp(csvcno) == 'i') {
            isint = true;
        }
    } else {
        model::kyvtp(csvcno, r, d, ip, c, errmes);
        (base::kybas1.usedoublev ? isdouble : isreal) = true;
    }
    std::int32_t p = 1;
    kyptrdim(csvctp, csvcno, p, errmes);

    // ---- every index within its set
    for (int j = 1; j <= n; ++j) {
        // Only the first n entries are checked; the later ones are never used as indices into the
        // array.
        const std::int32_t i = argarray[static_cast<std::size_t>(j - 1)];
        if (i < 1 || i > set_size(sets[static_cast<std::size_t>(j - 1)])) {
            index_stop(errmes);
            return;
        }
    }

    // ---- the member and the indices in it
    int rank = 0;
    index_array idx{};
    // For an object without arguments this leaves index 1, the single value of its rank 1 member.
    idx.fill(1);
    if (n == 0) {
        rank = 1;
    } else if (n == 1) {
        rank = 1;
        idx[0] = argarray[0];
    } else if (p >= 2 && p <= 6) {
        // A rank from 2 to 6 always equals the number of arguments, so the indices carry over one
        // to one.
        rank = p;
        for (int j = 0; j < p; ++j) idx[static_cast<std::size_t>(j)] = argarray[static_cast<std::size_t>(j)];
    } else if (p == 7) {
        rank = 7;
        // With more than seven arguments the seventh entry is provisional, and the fold below
        // replaces it; the first six are final.
        for (int j = 0; j < 7; ++j) idx[static_cast<std::size_t>(j)] = argarray[static_cast<std::size_t>(j)];
        if (model_tables::fhkycom1.maxdimptrkyprog == 7 && n > 7) {
            const auto& a = argarray;
            switch (n) {
                // Example for nine arguments: if the sets of arguments 7 and 8 have sizes 2 and 3,
                // the indices 2, 3, 4 fold to 1 + 1 + 2*2 + 3*6 = 24.
                case 8: idx[6] = kyca78(csvctp, csvcno, a[6], a[7]); break;
                case 9: idx[6] = kyca79(csvctp, csvcno, a[6], a[7], a[8]); break;
                case 10: idx[6] = kyca710(csvctp, csvcno, a[6], a[7], a[8], a[9]); break;
                case 11: idx[6] = kyca711(csvctp, csvcno, a[6], a[7], a[8], a[9], a[10]); break;
                case 12: idx[6] = kyca712(csvctp, csvcno, a[6], a[7], a[8], a[9], a[10], a[11]); break;
                default:
                    base::set_errmes(errmes, "E-Not implemented (compress case) for NIND>12");
                    base::error_stop("KYGET1VRI", errmes, base::prog_err_id);
                    return;
            }
        }
    } else if (p >= 8 && p <= 11) {
        // The uncompressed layout: member p read as one column-major vector.
        model_tables::real_view rv;
        model_tables::double_view dv;
        model_tables::int_view iv;
        model_tables::flatten_ptr_array(r, d, ip, rv, dv, iv, p);
        // Sizes beyond the array's arguments are 1, so an unused argument adds no components.
        std::array<std::int32_t, 15> sizes{};
        sizes.fill(1);
        for (int j = 0; j < n; ++j) sizes[static_cast<std::size_t>(j)] = set_size(sets[static_cast<std::size_t>(j)]);
        // A view without storage becomes an empty span, so its pointer is not handed on. The
        // decltype only names the element type and reads nothing.
        const auto span_of = [](const auto& v) {
            using T = std::remove_cvref_t<decltype(*v.first)>;
            return v.associated() ? std::span<const T>(v.first, static_cast<std::size_t>(v.size()))
                                  : std::span<const T>();
        };
        // get1vria takes outputs of all three kinds, so it writes to locals, and only the one that
        // applies is copied out. This keeps the promise that the others are left alone.
        float rval = 0.0F;
        double dval = 0.0;
        std::int32_t ival = 0;
        model_tables::get1vria(isreal, static_cast<std::int32_t>(rv.size()), span_of(rv), isdouble,
                               static_cast<std::int32_t>(dv.size()), span_of(dv), isint,
                               static_cast<std::int32_t>(iv.size()), span_of(iv), n, sizes, argarray, rval, dval,
                               ival, errmes);
        if (isreal) realvalue = rval;
        if (isdouble) doublevalue = dval;
        if (isint) intvalue = ival;
        // The reading at the end of the routine covers ranks 1 to 7 only, so this path must finish
        // here.
        return;
    } else {
        // Ranks above 11 end here, and so does rank 1 with two or more arguments, which kyptrdim
        // gives for a string coefficient or under iskalvid.
        base::set_errmes(errmes, "E-Not yet implemented for NIND>11");
        base::error_stop("KYGET1VRI", errmes, base::prog_err_id);
        return;
    }

    // ---- the value, read only from the member of the array's own kind
    if (isreal) with_real_member(r, rank, [&](const auto& m) { element_of(m, idx, realvalue, errmes); });
    // At most one of the three flags is true, so at most one element is read, and none for a
    // string coefficient.
    if (isdouble) with_double_member(d, rank, [&](const auto& m) { element_of(m, idx, doublevalue, errmes); });
    if (isint) with_int_member(ip, rank, [&](const auto& m) { element_of(m, idx, intvalue, errmes); });
}

std::int32_t kyca78(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8) {
    BRANTEL_CALLINFO("KYCA78");
    const std::array<std::int32_t, 2> i{i7, i8};
    // The expected count is six more than the number of indices passed, here 6 + 2. The two must
    // change together, because fold takes the number of sizes from the indices.
    return fold("KYCA78", 8, csvctp, csvcno, i);
}
std::int32_t kyca79(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8,
                    std::int32_t i9) {
    BRANTEL_CALLINFO("KYCA79");
    const std::array<std::int32_t, 3> i{i7, i8, i9};
    return fold("KYCA79", 9, csvctp, csvcno, i);
}
std::int32_t kyca710(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8,
                     std::int32_t i9, std::int32_t i10) {
    BRANTEL_CALLINFO("KYCA710");
    const std::array<std::int32_t, 4> i{i7, i8, i9, i10};
    return fold("KYCA710", 10, csvctp, csvcno, i);
}
std::int32_t kyca711(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8,
                     std::int32_t i9, std::int32_t i10, std::int32_t i11) {
    BRANTEL_CALLINFO("KYCA711");
    const std::array<std::int32_t, 5> i{i7, i8, i9, i10, i11};
    return fold("KYCA711", 11, csvctp, csvcno, i);
}
std::int32_t kyca712(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8,
                     std::int32_t i9, std::int32_t i10, std::int32_t i11, std::int32_t i12) {
    BRANTEL_CALLINFO("KYCA712");
    // Six indices are the most that fold has room for.
    const std::array<std::int32_t, 6> i{i7, i8, i9, i10, i11, i12};
    return fold("KYCA712", 12, csvctp, csvcno, i);
}

// Turns the component number into argument indices and lets kyget1vri do the reading, so the two
// share its range checks and storage rules. For sizes 3 and 4, component 8 is the element (2,3).
void kycuv1v(std::string_view csvctp, std::int32_t csvcno, std::int32_t compnumber, float& rvalue,
             std::int32_t& ivalue, std::string& errmes) {
    BRANTEL_CALLINFO("KYCUV1V");
    rvalue = 0.0F;
    ivalue = 0;
    std::string_view kind;
    // kind serves only the lookup of the argument sets; the call of kyget1vri below still gets
    // csvctp as it came in.
    if (csvctp == "cs" || csvctp == "uc") {
        kind = "cs";
    } else if (csvctp == "vc") {
        kind = "vc";
    } else {
        base::set_errmes(errmes, "E-Unexpected CSVCTP: " + std::string(csvctp));
        base::error_stop("KYCUV1V", errmes, base::prog_err_id);
        return;
    }
    int n = 0;
    std::array<std::int32_t, memory::mmfullargs> sets{};
    memory::getfullargsetno(kind, csvcno, n, sets, errmes);
    std::array<int, 15> sizes{};
    sizes.fill(1);
    for (int j = 0; j < n; ++j) sizes[static_cast<std::size_t>(j)] = set_size(sets[static_cast<std::size_t>(j)]);
    // A component number outside the array names no component (zvcnta does
    // not look at it for an array without arguments).
    if (compnumber < 1 || (n == 0 && compnumber > 1)) {
        base::set_errmes(errmes, "E-CMPNO out of range");
        base::error_stop("KYCUV1V", errmes, base::prog_err_id);
        return;
    }
    // Entries past the array's arguments must be 1 by the rule for argument_indices, so they are
    // set before zvcnta fills in the others.
    std::array<int, 15> args{};
    args.fill(1);
    base::zvcnta(compnumber, n, sizes, args, errmes);

    argument_indices argarray{};
    for (std::size_t j = 0; j < argarray.size(); ++j) argarray[j] = args[j];
    bool isreal = false;
    bool isdouble = false;
    // These start at 0 because kyget1vri writes at most one of them.
    float realvalue = 0.0F;
    double doublevalue = 0.0;
    std::int32_t intvalue = 0;
    kyget1vri(csvcno, csvctp, argarray, isreal, isdouble, realvalue, doublevalue, intvalue, errmes);
    if (isreal) {
        rvalue = realvalue;
    } else if (isdouble) {
        // The narrowing can lose digits: 16777217.0 comes back as 16777216.
        rvalue = static_cast<float>(doublevalue);
    } else {
        // A string coefficient that kyget1vri lets through also ends here, and ivalue is then the
        // 0 set above.
        ivalue = intvalue;
    }
}

}  // namespace data
