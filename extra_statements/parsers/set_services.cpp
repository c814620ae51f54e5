// The registry of the set layer's routines that the SET statement parser
// calls; see set_services.h.
#include "extra_statements/parsers/set_services.h"

#include <utility>

#include "base/reporters.h"
#include "base/termination.h"

namespace extra_statements {

namespace {

// One registry shared by the wrappers below. Its members start as empty functions, which test
// false, and each wrapper tests just the one it needs, so a partly filled registry fails only when
// a missing routine is called.
set_service_hooks set_services_registered;

// A routine the driver has not registered: the program is built wrongly.
void set_services_missing(std::string& errmes) {
    // The text goes into errmes before the stop, so a caller that regains control finds it there.
    base::set_errmes(errmes, "E-Set services not registered");
    base::error_stop("FHSST", "E-Set services not registered", base::prog_err_id);
}

}  // namespace

// Replaces the whole registry rather than merging: a hook left empty in the new set is lost even
// if it was registered before.
void register_set_services(set_service_hooks hooks) { set_services_registered = std::move(hooks); }

void set_zvchname(std::string_view kind, std::string_view name, bool checkall, bool& ok, std::string& reason,
                  std::string& errmes) {
    // Preset to true, so with no routine registered the name is not also reported as illegal;
    // errmes alone carries the failure.
    ok = true;
    if (!set_services_registered.zvchname) return set_services_missing(errmes);
    set_services_registered.zvchname(kind, name, checkall, ok, reason, errmes);
}

void set_jwhlngelt(std::string_view text, std::string& shortname, std::string& longname, std::string& errmes) {
    // Nothing is preset here: without the routine, shortname and longname keep the caller's
    // values.
    if (!set_services_registered.jwhlngelt) return set_services_missing(errmes);
    set_services_registered.jwhlngelt(text, shortname, longname, errmes);
}

void set_zvcda_first(std::span<const std::string> names, int length, bool ignorecase, bool& duplicate,
                     int& position1, int& position2, std::string& errmes) {
    duplicate = false;
    // Real positions count from 1, so 0 means no pair was found.
    position1 = position2 = 0;
    if (!set_services_registered.zvcda) return set_services_missing(errmes);
    set_services_registered.zvcda(names, length, ignorecase, duplicate, position1, position2, errmes);
}

void set_kyelpr(int eltun, std::string_view name1, std::string_view name2, std::string_view name3,
                std::int64_t first1, std::int64_t first2, std::int64_t first3, std::int64_t size1, std::int64_t size2,
                bool& done, set_product_clash& clash, std::string& errmes) {
    // Starts as failure, unlike ok in set_zvchname. clash is not cleared, so done false with a
    // missing routine leaves the caller's old clash in place.
    done = false;
    if (!set_services_registered.kyelpr) return set_services_missing(errmes);
    set_services_registered.kyelpr(eltun, name1, name2, name3, first1, first2, first3, size1, size2, done, clash,
                                   errmes);
}

void set_kystexp(int setno, int eltun, bool workout, bool sizeonly, int infun, const set_statement_place& where,
                 bool& done, std::string& errortype, std::int64_t& size, std::int32_t& firstnew, std::string& errmes) {
    // Only done is preset; errortype, size and firstnew keep the caller's values when the routine
    // is missing.
    done = false;
    if (!set_services_registered.kystexp) return set_services_missing(errmes);
    set_services_registered.kystexp(setno, eltun, workout, sizeonly, infun, where, done, errortype, size, firstnew,
                                    errmes);
}

}  // namespace extra_statements
