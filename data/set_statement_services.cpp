// Registration of the set routines that the SET statement parser calls.
#include "data/set_statement_services.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "data/name_rules.h"
#include "data/product_names.h"
#include "data/set_expressions.h"
#include "extra_statements/parsers/set_services.h"

namespace data {

// Fills one local hooks struct and hands it over whole at the end, so the parser receives the
// routines together. The lambdas capture nothing and keep no state: each passes its arguments on
// to the data routine and returns results through the caller's references.
void register_set_statement_services() {
    extra_statements::set_service_hooks hooks;
    hooks.zvchname = [](std::string_view kind, std::string_view name, bool checkall, bool& ok, std::string& reason,
                        std::string& errmes) { zvchname(kind, name, checkall, ok, reason, errmes); };
    hooks.jwhlngelt = [](std::string_view text, std::string& shortname, std::string& longname, std::string& errmes) {
        // Both names are blanked to their full widths, 12 and 40, so jwhlngelt starts from the
        // same buffers whatever the caller's strings held.
        shortname.assign(12, ' ');
        longname.assign(40, ' ');
        jwhlngelt(text, shortname, longname, errmes);
    };
    hooks.zvcda = [](std::span<const std::string> names, int length, bool ignorecase, bool& duplicate,
                     int& position1, int& position2, std::string& errmes) {
        // The count comes from the span itself, so it cannot disagree with the list.
        zvcda("first", static_cast<int>(names.size()), names, length, ignorecase, duplicate, position1, position2,
              errmes);
    };
    hooks.kyelpr = [](int eltun, std::string_view name1, std::string_view name2, std::string_view name3,
                      std::int64_t first1, std::int64_t first2, std::int64_t first3, std::int64_t size1,
                      std::int64_t size2, bool& done, extra_statements::set_product_clash& clash,
                      std::string& errmes) {
        // The parser has its own clash type, so the result is copied field by field. The copy is
        // made whatever done says, so the caller's clash is overwritten on every call.
        product_clash found;
        kyelpr(eltun, name1, name2, name3, first1, first2, first3, size1, size2, done, found, errmes);
        clash.probsetno = found.probsetno;
        clash.cutname = found.prbel1;
        clash.element1 = found.origprobelt1;
        clash.element2 = found.origprobelt2;
        clash.number1 = found.prben1;
        clash.number2 = found.prben2;
    };
    hooks.kystexp = [](int setno, int eltun, bool workout, bool sizeonly, int infun,
                       const extra_statements::set_statement_place& where, bool& done, std::string& errortype,
                       std::int64_t& size, std::int32_t& firstnew, std::string& errmes) {
        // Here the copy runs the other way, before the call, because the place is input to
        // kystexp.
        statement_place place;
        place.extras = where.extras;
        place.rdlno = where.rdlno;
        place.sttok = where.sttok;
        place.cmdnum = where.cmdnum;
        place.cmchen = where.cmchen;
        kystexp("fh", setno, eltun, workout, sizeonly, infun, place, done, errortype, size, firstnew, errmes);
    };
    extra_statements::register_set_services(std::move(hooks));
}

}  // namespace data
