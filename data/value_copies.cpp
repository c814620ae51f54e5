// kycuvtvsd and ky1datcv: whole arrays between the model's arrays and flat
// vectors. See value_copies.h.
#include "data/value_copies.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/str.h"
#include "base/termination.h"
#include "data/components.h"
#include "data/value_writes.h"
#include "model/callbacks.h"
#include "model_tables/coefficient_access.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"

namespace data {

namespace {

constexpr std::string_view kycuvtvsd_name = "KYCUVTVSD";

void stop(std::string_view routine, std::string message, std::string& errmes) {
    errmes = std::move(message);
    base::error_stop(routine, errmes, base::prog_err_id);
}

// The first `declared` entries of a caller's vector; a declared length beyond
// the vector is the caller's fault.
template <class T>
bool declared_part(std::span<T> vector, std::int64_t declared, std::span<T>& part, std::string& errmes) {
    if (declared < 0 || declared > static_cast<std::int64_t>(vector.size())) {
        stop(kycuvtvsd_name, "E-Declared length exceeds the vector", errmes);
        return false;
    }
    part = vector.first(static_cast<std::size_t>(declared));
    return true;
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
    if (is_cs) {
        if (csvcno < 1 || csvcno > cs.numcs) return stop(kycuvtvsd_name, "E - csno out of range", errmes);
    } else if (csvctp == "vc") {
        if (csvcno < 1 || csvcno > vc.numvc) return stop(kycuvtvsd_name, "E - vcno out of range", errmes);
        const char status = vc.vcstat(csvcno);
        if (status != 'b' && status != 'c' && status != 'B') {
            base::zv_to_out_1("t", 0,
                              base::str(" Variable \"" + std::string(base::trim_right(vc.vcnam(csvcno))) +
                                        "\" number " + std::to_string(csvcno) + " is not in condensed model"));
            return stop(kycuvtvsd_name, "E-Variable not in condensed model", errmes);
        }
    } else {
        return stop(kycuvtvsd_name, "E - bad csvctp (cs/vc)", errmes);
    }
    if (caller != "ky" && caller != "jw") return stop(kycuvtvsd_name, "E - caller should be ky or jw", errmes);
    const bool intcopy = is_cs && cs.cstp(csvcno) == 'i';
    if (copyupdatedvalues) {
        if (!is_cs) return stop(kycuvtvsd_name, "E-Expect CS when are copying updated values", errmes);
        if (cs.cspostsim(csvcno) != 'n' || cs.csiufm(csvcno) != 'y' || cs.cstp(csvcno) != 'r') {
            base::zv_to_out_1("t", 0,
                              base::str("Coefficient is \"" + std::string(base::trim_right(cs.csnam(csvcno))) +
                                        "\" - not updated"));
            return stop(kycuvtvsd_name, "E-Invalid CSNO", errmes);
        }
    }
    // A string coefficient has no numeric values to copy, and integer values
    // go only to the integer vector.
    if ((is_cs && cs.cstp(csvcno) != 'r' && cs.cstp(csvcno) != 'i') || (intcopy && copytodouble)) {
        return stop(kycuvtvsd_name, "E-Cannot copy to out array in integer case here", errmes);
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
    if (caller != "ky") return stop(routine, "E-Unexpected CALLER: " + std::string(caller), errmes);
    if (csvctp == "cs") return stop(routine, "E-Do not expect Coeff here", errmes);
    if (csvctp != "vc") return stop(routine, "E-Unexpected CSVCTP:" + std::string(csvctp), errmes);
    if (csvcno < 1 || csvcno > model_tables::vc.numvc) return stop(routine, "E - vcno out of range", errmes);

    base::tpcsvcrpointers r;
    base::tpcsvcdpointers d;
    base::tpcsvcipointers ip;
    base::tpcscpointers c;
    model::kyvtp(csvcno, r, d, ip, c, errmes);
    const int n = model_tables::vc.vcnind(csvcno);
    if (base::kybas1.usedoublev) return stop(routine, "E-Expect UseDoubleV to be false here", errmes);
    if (n > 7) return stop(routine, "E-Not implemented NIND>7 here", errmes);

    // ---- the number of values: the extents of the member of rank N
    model_tables::real_view rv;
    model_tables::double_view dv;
    model_tables::int_view iv;
    model_tables::flatten_ptr_array(r, d, ip, rv, dv, iv, std::max(n, 1));
    const std::int64_t count = rv.size();
    if (diminrealarray < count + inrealarraystartpos - 1 || inrealarraystartpos < 1 ||
        diminrealarray > static_cast<std::int64_t>(inrealarray.size())) {
        return stop(routine, "E-Not enough values in InRealArray", errmes);
    }

    // ---- copy in component order
    if (count == 0) return;
    const auto from = inrealarray.subspan(static_cast<std::size_t>(inrealarraystartpos - 1),
                                          static_cast<std::size_t>(count));
    std::copy(from.begin(), from.end(), rv.first);
}

}  // namespace data
