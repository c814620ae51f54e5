// kycuvtvsd and ky1datcv: whole arrays between the model's arrays and flat
// vectors. See value_copies.h.
#include "data/value_copies.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "data/components.h"
#include "data/value_writes.h"
#include "model/callbacks.h"
#include "model_tables/coefficient_access.h"
#include "model_tables/coefficient_sizes.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"

namespace data {

namespace {

constexpr std::string_view kycuvtvsd_name = "KYCUVTVSD";

void copy_stop(std::string_view routine, std::string message, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, errmes, base::prog_err_id);
}

// The first `declared` entries of a caller's vector; a declared length beyond
// the vector is the caller's fault.
template <class T>
bool declared_part(std::span<T> vector, std::int64_t declared, std::span<T>& part, std::string& errmes) {
    if (declared < 0 || declared > static_cast<std::int64_t>(vector.size())) {
        copy_stop(kycuvtvsd_name, "E-Declared length exceeds the vector", errmes);
        return false;
    }
    part = vector.first(static_cast<std::size_t>(declared));
    return true;
}

// Coefficient number no (coefficient) or variable number no, a variable
// being one of the condensed model; false after the stop.
bool number_checked(std::string_view routine, bool coefficient, std::int32_t no, std::string& errmes) {
    using model_tables::cs;
    using model_tables::vc;
    if (coefficient) {
        if (no >= 1 && no <= cs.numcs) return true;
        copy_stop(routine, "E - csno out of range", errmes);
        return false;
    }
    if (no < 1 || no > vc.numvc) {
        copy_stop(routine, "E - vcno out of range", errmes);
        return false;
    }
    const char status = vc.vcstat(no);
    if (status == 'b' || status == 'c' || status == 'B') return true;
    base::zv_to_out_1("t", 0,
                      base::str(" Variable \"" + std::string(base::trim_right(vc.vcnam(no))) + "\" number " +
                                std::to_string(no) + " is not in condensed model"));
    copy_stop(routine, "E-Variable not in condensed model", errmes);
    return false;
}

// Coefficient csno has updated values: real, updated in the simulation and
// not a post-simulation coefficient; false after the stop.
bool updated_checked(std::string_view routine, std::int32_t csno, std::string& errmes) {
    using model_tables::cs;
    if (cs.cspostsim(csno) == 'n' && cs.csiufm(csno) == 'y' && cs.cstp(csno) == 'r') return true;
    base::zv_to_out_1("t", 0,
                      base::str("Coefficient is \"" + std::string(base::trim_right(cs.csnam(csno))) + "\" - not updated"));
    copy_stop(routine, "E-Invalid CSNO", errmes);
    return false;
}

}  // namespace

void kycuvtvsd(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, bool copyupdatedvalues,
               std::int64_t dimoutrealarray, std::span<float> outrealarray, std::int64_t outrealarraystartpos,
               bool copytodouble, std::int64_t dimoutdoublearray, std::span<double> outdoublearray,
               std::int64_t outdoublearraystartpos, std::int64_t dimoutintarray, std::span<std::int32_t> outintarray,
               std::int64_t outintarraystartpos, std::string& errmes) {
    using model_tables::cs;
    using model_tables::vc;

    // ---- check the object and the caller
    const bool is_cs = csvctp == "cs";
    if (!is_cs && csvctp != "vc") return copy_stop(kycuvtvsd_name, "E - bad csvctp (cs/vc)", errmes);
    if (!number_checked(kycuvtvsd_name, is_cs, csvcno, errmes)) return;
    if (caller != "ky" && caller != "jw") return copy_stop(kycuvtvsd_name, "E - caller should be ky or jw", errmes);
    const bool intcopy = is_cs && cs.cstp(csvcno) == 'i';
    if (copyupdatedvalues) {
        if (!is_cs) return copy_stop(kycuvtvsd_name, "E-Expect CS when are copying updated values", errmes);
        if (!updated_checked(kycuvtvsd_name, csvcno, errmes)) return;
    }
    // A string coefficient has no numeric values to copy, and integer values
    // go only to the integer vector.
    if ((is_cs && cs.cstp(csvcno) != 'r' && cs.cstp(csvcno) != 'i') || (intcopy && copytodouble)) {
        return copy_stop(kycuvtvsd_name, "E-Cannot copy to out array in integer case here", errmes);
    }
    std::span<float> realpart;
    std::span<double> doublepart;
    std::span<std::int32_t> intpart;
    if (!declared_part(outrealarray, dimoutrealarray, realpart, errmes) ||
        !declared_part(outdoublearray, dimoutdoublearray, doublepart, errmes) ||
        !declared_part(outintarray, dimoutintarray, intpart, errmes)) {
        return;
    }

    // ---- every component, each at its own position after the start
    kywcvva(csvctp, csvcno, copyupdatedvalues, "arr-gaps", 0, "", "", false, "", "", false, dimoutrealarray,
            realpart, outrealarraystartpos, copytodouble, dimoutdoublearray, doublepart, outdoublearraystartpos,
            intcopy, dimoutintarray, intpart, outintarraystartpos, false, argument_selection{}, argument_selection{},
            true, model_tables::ss.numss, errmes);
}

void ky1datcv(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, std::int64_t diminrealarray,
              std::span<const float> inrealarray, std::int64_t inrealarraystartpos, std::int64_t /*diminintarray*/,
              std::span<const std::int32_t> /*inintarray*/, std::int64_t /*inintarraystartpos*/,
              std::string& errmes) {
    constexpr std::string_view routine = "KY1DATCV ";

    // ---- check the call
    if (caller != "ky") return copy_stop(routine, "E-Unexpected CALLER: " + std::string(caller), errmes);
    if (csvctp == "cs") return copy_stop(routine, "E-Do not expect Coeff here", errmes);
    if (csvctp != "vc") return copy_stop(routine, "E-Unexpected CSVCTP:" + std::string(csvctp), errmes);
    if (csvcno < 1 || csvcno > model_tables::vc.numvc) return copy_stop(routine, "E - vcno out of range", errmes);

    base::tpcsvcrpointers r;
    base::tpcsvcdpointers d;
    base::tpcsvcipointers ip;
    base::tpcscpointers c;
    model::kyvtp(csvcno, r, d, ip, c, errmes);
    const int n = model_tables::vc.vcnind(csvcno);
    if (base::kybas1.usedoublev) return copy_stop(routine, "E-Expect UseDoubleV to be false here", errmes);
    if (n > 7) return copy_stop(routine, "E-Not implemented NIND>7 here", errmes);

    // ---- the number of values: the extents of the member of rank N
    model_tables::real_view rv;
    model_tables::double_view dv;
    model_tables::int_view iv;
    model_tables::flatten_ptr_array(r, d, ip, rv, dv, iv, std::max(n, 1));
    const std::int64_t count = rv.size();
    if (diminrealarray < count + inrealarraystartpos - 1 || inrealarraystartpos < 1 ||
        diminrealarray > static_cast<std::int64_t>(inrealarray.size())) {
        return copy_stop(routine, "E-Not enough values in InRealArray", errmes);
    }

    // ---- copy in component order
    if (count == 0) return;
    const auto from = inrealarray.subspan(static_cast<std::size_t>(inrealarraystartpos - 1),
                                          static_cast<std::size_t>(count));
    std::copy(from.begin(), from.end(), rv.first);
}

namespace {

constexpr std::string_view kyvtcuv_name = "KYVTCUV";

// The part of a caller's source vector that a copy of `count` values from
// 1-based position `start` reads: the declared length must lie within the
// vector, and the values within the declared length.
template <class T>
std::span<const T> source_part(std::span<const T> vector, std::int64_t declared, std::int64_t start,
                               std::int64_t count, std::string& errmes) {
    if (declared < 0 || declared > static_cast<std::int64_t>(vector.size()) || start < 1 ||
        start - 1 + count > declared) {
        copy_stop(kyvtcuv_name, "E-Declared length exceeds the vector", errmes);
        return {};
    }
    return vector.subspan(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

}  // namespace

void kyvtcuv(std::string_view csvctp, std::int32_t csvcno, bool copyfromdouble, std::int64_t diminsinglearray,
             std::span<const float> insinglearray, std::int64_t insinglestartpos, std::int64_t dimindoublearray,
             std::span<const double> indoublearray, std::int64_t indoublestartpos, std::string& errmes) {
    using model_tables::cs;
    using model_tables::vc;

    // ---- the kind and the number
    const bool is_vc = csvctp == "vc";
    if (!is_vc && csvctp != "cs" && csvctp != "uc") {
        return copy_stop(kyvtcuv_name, "E - bad csvctp " + std::string(csvctp), errmes);
    }
    if (!number_checked(kyvtcuv_name, !is_vc, csvcno, errmes)) return;
    if (!is_vc) {
        if (cs.cstp(csvcno) == 'i') return copy_stop(kyvtcuv_name, "E-Integer Coeffs not allowed here", errmes);
        if (csvctp == "uc" && !updated_checked(kyvtcuv_name, csvcno, errmes)) return;
    }

    // ---- the size, the precision and the storage
    std::int64_t totalsize = 0;
    model_tables::kycvsizi8(is_vc ? "vc" : "cs", csvcno, totalsize, errmes);
    bool todouble = base::kybas1.usedoublec;
    flat_storage storage;
    if (csvctp == "cs") {
        storage = coefficient_storage(csvcno, errmes);
    } else if (csvctp == "uc") {
        todouble = base::kybas1.usedoubleu;
        storage = updated_storage(csvcno, errmes);
    } else {
        todouble = base::kybas1.usedoublev;
        storage = variable_storage(csvcno, errmes);
    }
    if (storage.pointerdim < 1 || storage.pointerdim > 10) {
        return copy_stop(kyvtcuv_name, "E-Not implemented for NIND>10", errmes);
    }
    // The target must hold every component: an array of another size is not
    // the one the tables describe.
    const std::int64_t held = todouble ? storage.d.size() : storage.r.size();
    if (held != totalsize) {
        return copy_stop(kyvtcuv_name, "E-Array holds " + std::to_string(held) + " values, not " +
                                      std::to_string(totalsize), errmes);
    }

    // ---- the copy, converting the precision
    if (totalsize <= 0) return;
    if (copyfromdouble) {
        const auto from = source_part(indoublearray, dimindoublearray, indoublestartpos, totalsize, errmes);
        if (todouble) {
            base::zvcdtd(totalsize, from, {storage.d.first, static_cast<std::size_t>(totalsize)});
        } else {
            base::zvcdtr(totalsize, from, {storage.r.first, static_cast<std::size_t>(totalsize)});
        }
    } else {
        const auto from = source_part(insinglearray, diminsinglearray, insinglestartpos, totalsize, errmes);
        if (todouble) {
            base::zvcrtd(totalsize, from, {storage.d.first, static_cast<std::size_t>(totalsize)});
        } else {
            base::zvcrtr(totalsize, from, {storage.r.first, static_cast<std::size_t>(totalsize)});
        }
    }
}

}  // namespace data
