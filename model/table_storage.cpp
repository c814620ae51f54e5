// The storage procedures of a generated model, driven by the model tables.
#include "model/table_storage.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/reporters.h"
#include "model/checks.h"
#include "model_tables/coefficient_sizes.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/lengths.h"
#include "model_tables/positions.h"

namespace model {

namespace {

using model_tables::cs;
using model_tables::vc;

constexpr int status_allocation_failed = 5014;

using detail::in_table;

bool stop(std::string_view routine, std::string_view message, int kind, std::string& errmes) {
    detail::stop(routine, message, kind, errmes);
    return false;
}

// The bytes an array of the given shape needs (INT64_MAX when they overflow).
struct array_shape_bytes {
    std::int64_t bytes = 0;
};

// A failed allocation of the array of `what`: an array already allocated
// is the program's own fault (status 5014); otherwise the memory ran out,
// and the stop names the array and the bytes it needed.
bool allocation_stop(std::string_view routine, bool already_allocated, const std::string& what,
                     const array_shape_bytes& need, std::string& errmes) {
    if (already_allocated) {
        const bool blank = errmes.find_first_not_of(' ') == std::string::npos;
        base::error_stop(routine, blank ? "E-Array of " + what + " already allocated" : errmes, base::alloc_err_id,
                         status_allocation_failed);
        return false;
    }
    base::memory_ran_out(routine, what, need.bytes);
}

// The name the model gives coefficient or variable `no` (its entry of csnam
// or vcnam without trailing blanks), which the user finds in the model and
// its files; the array's own name (c00003, v00037) only where the table has
// no name for it.
std::string model_name(const model_tables::column<std::string>& names, std::int32_t no, const array_family& family) {
    if (no >= 1 && no <= names.size()) {
        std::string name(base::trim_right(names(no)));
        if (!name.empty()) return name;
    }
    return family.name(no);
}

bool coefficient_in_table(std::int32_t csno) {
    return in_table(csno, cs.numcs, cs.cstp, cs.csnind, cs.csstnp);
}

bool variable_in_table(std::int32_t vcno) {
    return in_table(vcno, vc.numvc, vc.vcstat, vc.vcnind, vc.vcstnp);
}

struct array_shape {
    int rank = 1;
    extents_t extents{};
};

// The bytes of 4-byte elements an array of the shape holds.
array_shape_bytes bytes_of(const array_shape& shape) {
    std::int64_t count = 4;
    for (int k = 0; k < shape.rank; ++k) {
        const std::int64_t e = std::max<std::int64_t>(shape.extents[static_cast<std::size_t>(k)], 0);
        if (__builtin_mul_overflow(count, e, &count)) return {INT64_MAX};
    }
    return {count};
}

// Rank and extents of coefficient or variable `no` from its argument sets and
// the sizes ssz (set s has size ssz[s-1]; a size below 0 counts as 0). The
// argument list and set numbers come from outside and are checked; a bad one
// stops the run with `routine`'s name.
bool argument_shape(std::string_view routine, bool coefficient, std::int32_t no, std::span<const std::int32_t> ssz,
                    array_shape& shape, std::string& errmes) {
    const std::int32_t nind = coefficient ? cs.csnind(no) : vc.vcnind(no);
    const std::int64_t first = coefficient ? cs.csstnp(no) : vc.vcstnp(no);
    const auto& stn = coefficient ? cs.csstn : vc.vcstn;
    if (nind < 0 || nind > model_tables::lengths::mmind ||
        (nind > 0 && (first < 1 || first + nind - 1 > stn.size()))) {
        return stop(routine, "E-Argument list out of range", base::prog_err_id, errmes);
    }
    shape.extents.fill(1);
    shape.rank = std::max(nind, 1);
    for (int k = 1; k <= nind; ++k) {
        const std::int32_t setno = stn(static_cast<int>(first) + k - 1);
        if (setno < 1 || static_cast<std::size_t>(setno) > ssz.size()) {
            return stop(routine, "E-Set number out of range", base::prog_err_id, errmes);
        }
        shape.extents[static_cast<std::size_t>(k - 1)] = std::max(ssz[static_cast<std::size_t>(setno - 1)], 0);
    }
    return true;
}

// The set sizes as the caller passed them: entries 1..mmnst.
std::span<const std::int32_t> first_sizes(std::int32_t mmnst, std::span<const std::int32_t> ssz) {
    return ssz.first(std::min(static_cast<std::size_t>(std::max(mmnst, 0)), ssz.size()));
}

// The initial value for an integer coefficient: incfrl truncated toward zero.
// A value outside the 4-byte integers stops the run.
bool integer_initial_value(std::int32_t& value, std::string& errmes) {
    const double v = std::trunc(static_cast<double>(model_tables::kyincf.incfrl));
    if (!(v >= -2147483648.0 && v <= 2147483647.0)) {
        return stop("SSAL1C", "E-Initial value of coefficients does not fit an integer coefficient",
                    base::user_err_id, errmes);
    }
    value = static_cast<std::int32_t>(v);
    return true;
}

}  // namespace

bool table_storage::has_coefficient_array(std::int32_t csno) {
    return coefficient_in_table(csno) && (cs.cstp(csno) == 'r' || cs.cstp(csno) == 'i');
}

bool table_storage::has_updated_value_array(std::int32_t csno) {
    return coefficient_in_table(csno) && csno <= cs.csiufm.size() && cs.csiufm(csno) == 'y';
}

bool table_storage::has_variable_array(std::int32_t vcno) {
    if (!variable_in_table(vcno)) return false;
    const char status = vc.vcstat(vcno);
    return status == 'c' || status == 'b' || status == 'B';
}

// ---- Coefficient arrays ------------------------------------------------------------

bool table_storage::ssctp(std::int32_t csno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& /*cvdp*/,
                          base::tpcsvcipointers& cvip, base::tpcscpointers& /*cscp*/, std::string& errmes) {
    if (!has_coefficient_array(csno)) return stop("SSCTP", "E-Unexpected CSNO", base::user_err_id, errmes);
    // A pointer to an array that is not there would let the caller write
    // anywhere: stop instead.
    if (!c_.allocated(csno)) {
        return stop("SSCTP", "E-Array " + c_.name(csno) + " not allocated", base::prog_err_id, errmes);
    }
    model_array& a = c_.at(csno);
    if (a.type() == element_type::real) {
        a.point(cvrp);
    } else {
        a.point(cvip);
    }
    return true;
}

bool table_storage::ssal1c(bool doalloc, bool doinit, std::int32_t csno, std::int32_t mmnst,
                           std::span<const std::int32_t> ssz, std::string& errmes) {
    // Size check: stops for a number outside the table or an array too large.
    model_tables::kytarsz2("cs", csno, errmes);
    if (!coefficient_in_table(csno)) return false;  // the size check has stopped the run
    if (!has_coefficient_array(csno)) return true;  // a string-valued coefficient: nothing to allocate

    model_array& a = c_.at(csno);
    int status = 0;
    bool already = false;
    array_shape_bytes need;
    if (doalloc) {
        array_shape shape;
        if (!argument_shape("SSAL1C", true, csno, first_sizes(mmnst, ssz), shape, errmes)) return false;
        const element_type type = cs.cstp(csno) == 'i' ? element_type::integer : element_type::real;
        already = a.allocated();
        if (!a.allocate(type, shape.rank, shape.extents)) {
            status = status_allocation_failed;
            need = bytes_of(shape);
        }
    }
    const auto failed = [&] {
        return allocation_stop("SSAL1C", already, "coefficient " + model_name(cs.csnam, csno, c_), need, errmes);
    };
    if (doinit && model_tables::kyincf.incflg) {
        if (status != 0) return failed();
        if (!a.allocated()) {
            return stop("SSAL1C", "E-Array " + c_.name(csno) + " not allocated", base::prog_err_id, errmes);
        }
        if (a.type() == element_type::integer) {
            std::int32_t value = 0;
            if (!integer_initial_value(value, errmes)) return false;
            a.fill(value);
        } else {
            a.fill(model_tables::kyincf.incfrl);
        }
    }
    if (status != 0) return failed();
    return true;
}

bool table_storage::ssda1c(std::int32_t csno, std::string& errmes) {
    if (!in_table(csno, cs.numcs, cs.csisallocated)) {
        return stop("SSDA1C", "E - csno out of range", base::prog_err_id, errmes);
    }
    if (!cs.csisallocated(csno)) return true;
    // Every coefficient's array is freed, the post-simulation result tables
    // included, so that a later allocation starts afresh with the set sizes
    // then in force.
    if (c_.allocated(csno)) c_.at(csno).release();
    cs.csisallocated(csno) = false;
    return true;
}

// ---- Updated-value arrays ----------------------------------------------------------

bool table_storage::ssaluc(std::int32_t mmnst, std::span<const std::int32_t> ssz, std::string& errmes) {
    // The 4-byte arrays are the ones the model's update routines and ssutp
    // use, in either precision mode; no twin is allocated.
    const auto sizes = first_sizes(mmnst, ssz);
    for (std::int32_t i = 1; i <= cs.numcs; ++i) {
        if (!has_updated_value_array(i) || u_.allocated(i)) continue;
        array_shape shape;
        if (!argument_shape("SSALUC", true, i, sizes, shape, errmes)) return false;
        if (!u_.at(i).allocate(element_type::real, shape.rank, shape.extents)) {
            return allocation_stop("SSALUC", false, "updated coefficient " + model_name(cs.csnam, i, u_),
                                   bytes_of(shape), errmes);
        }
    }
    for (std::int32_t i = 1; i <= cs.numcs; ++i) {
        if (i <= cs.csiufm.size() && i <= cs.csucisallocated.size() && cs.csiufm(i) == 'y') {
            cs.csucisallocated(i) = true;
        }
    }
    return true;
}

void table_storage::ssdauc(std::string& /*errmes*/) {
    u_.release_all();
    for (std::int32_t i = 1; i <= std::min(cs.numcs, cs.csucisallocated.size()); ++i) cs.csucisallocated(i) = false;
}

bool table_storage::ssutp(std::int32_t csno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& /*cvdp*/,
                          std::string& errmes) {
    if (!has_updated_value_array(csno)) return stop("SSUTP", "E-Unexpected CSNO", base::user_err_id, errmes);
    if (!u_.allocated(csno)) {
        return stop("SSUTP", "E-Array " + u_.name(csno) + " not allocated", base::prog_err_id, errmes);
    }
    u_.at(csno).point(cvrp);
    return true;
}

// ---- Variable arrays -----------------------------------------------------------------

bool table_storage::ssalvc(std::int32_t mmnst, std::span<const std::int32_t> ssz, std::string& errmes) {
    const auto sizes = first_sizes(mmnst, ssz);
    for (std::int32_t i = 1; i <= vc.numvc; ++i) {
        if (!has_variable_array(i)) continue;
        model_tables::kytarsz2("vc", i, errmes);
        if (v_.allocated(i)) continue;
        array_shape shape;
        if (!argument_shape("SSALVC", false, i, sizes, shape, errmes)) return false;
        if (!v_.at(i).allocate(element_type::real, shape.rank, shape.extents)) {
            return allocation_stop("SSALVC", false, "variable " + model_name(vc.vcnam, i, v_), bytes_of(shape), errmes);
        }
    }
    return true;
}

void table_storage::ssdavc(std::string& /*errmes*/) { v_.release_all(); }

bool table_storage::ssvtp(std::int32_t vcno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& /*cvdp*/,
                          std::string& errmes) {
    if (!has_variable_array(vcno)) return stop("SSVTP", "E-Unexpected VCNO", base::user_err_id, errmes);
    if (!v_.allocated(vcno)) {
        return stop("SSVTP", "E-Array " + v_.name(vcno) + " not allocated", base::prog_err_id, errmes);
    }
    v_.at(vcno).point(cvrp);
    return true;
}

}  // namespace model
