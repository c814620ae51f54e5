// The writer of one set mapping as an array section of a text data file
// (wrmptx): the how-much-data line with a long name that describes the
// mapping, then one line per element of the domain with its image, as an
// element number or an element name, and a comment that spells the pair out.
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "text_data/text_data.h"

namespace text_data {

namespace mapping_writer_detail {

constexpr std::size_t line_length = 128;  // the output line
constexpr std::size_t lname_length = 70;  // the long name
constexpr std::size_t name_width = 12;    // element and set names as texts

// A name without its trailing blanks, at least one character kept.
std::string kept_name(std::string_view name) {
    const std::string_view t = base::trim_right(name);
    return t.empty() ? std::string(1, ' ') : std::string(t);
}

// The set tables of one call, each look-up checked against the tables the
// caller passed, so that no index leaves them.
class mapping_sets {
public:
    explicit mapping_sets(const set_tables& sets) : sets_(sets) {}

    bool valid_set(std::int32_t s) const {
        return s >= 1 && s <= sets_.mmnst() && static_cast<std::size_t>(s) <= sets_.ssz.size() &&
               static_cast<std::size_t>(s) <= sets_.elad.size();
    }
    std::int32_t size(std::int32_t s) const { return sets_.ssz[static_cast<std::size_t>(s - 1)]; }
    std::string name(std::int32_t s) const {
        return base::pad_to(sets_.stnm[static_cast<std::size_t>(s - 1)], name_width);
    }
    bool has_names(std::int32_t s) const { return sets_.elad[static_cast<std::size_t>(s - 1)] >= 1; }
    // Element e of set s, as stored (false when the element table does not
    // reach it).
    bool element(std::int32_t s, std::int64_t e, std::string& text) const {
        const std::int64_t at = static_cast<std::int64_t>(sets_.elad[static_cast<std::size_t>(s - 1)]) - 1 + e;
        if (e < 1 || at < 1 || at > static_cast<std::int64_t>(sets_.stel.size())) return false;
        text = sets_.stel[static_cast<std::size_t>(at - 1)];
        return true;
    }

private:
    const set_tables& sets_;
};

void stop_internal(std::string& errmes, std::string_view message) {
    base::set_errmes(errmes, message);
    base::error_stop("WRMPTX", message, base::prog_err_id);
}

// The text cut to at most n characters.
std::string cut(std::string text, std::size_t n) {
    if (text.size() > n) text.resize(n);
    return text;
}

}  // namespace mapping_writer_detail

void wrmptx(std::string_view wrtp, int outun, std::string_view mapnam, std::span<const std::int32_t> mapint,
            std::int64_t mapisk, std::int32_t domstn, std::int32_t codstn, const set_tables& sets,
            std::string& errmes) {
    BRANTEL_CALLINFO("WRMPTX");
    using namespace mapping_writer_detail;
    const std::string_view tp = base::trim_right(wrtp);
    if (tp != "i" && tp != "c") {
        stop_internal(errmes, "E-Unexpected WRTP");
        return;
    }
    const bool intform = tp == "i";
    const mapping_sets ms(sets);
    if (!ms.valid_set(domstn) || !ms.valid_set(codstn) || sets.stnm.size() < static_cast<std::size_t>(sets.mmnst())) {
        stop_internal(errmes, "E-Set number of the mapping out of range");
        return;
    }
    const bool domnames = ms.has_names(domstn);
    const bool codnames = ms.has_names(codstn);
    if (!intform && !codnames) {
        stop_internal(errmes, "E-Unexpected CODESK for WRTP c");
        return;
    }
    const std::int32_t ndom = ms.size(domstn);
    const std::int32_t ncod = ms.size(codstn);
    // The values of the mapping must lie in the caller's table.
    if (ndom < 0 || mapisk < 0 || mapisk + ndom > static_cast<std::int64_t>(mapint.size())) {
        stop_internal(errmes, "E-Mapping values outside MAPINT");
        return;
    }
    const std::string domset = ms.name(domstn);
    const std::string codset = ms.name(codstn);

    const std::string lname =
        cut("Mapping " + kept_name(mapnam) + " from " + kept_name(domset) + "(" + std::to_string(ndom) + ") to " +
                kept_name(codset) + "(" + std::to_string(ncod) + ")",
            lname_length);
    base::zv_to_out_n("u", outun, " ", std::to_string(ndom),
                      intform ? " integer longname" : " strings length 12 longname");
    base::zv_to_out_n("u", outun, " \"", base::trim_right(lname), "\" ;");

    const std::string range_comment = "! %% Value not in the required range 1 to " + std::to_string(ncod);
    for (std::int32_t i = 1; i <= ndom; ++i) {
        const std::int32_t v = mapint[static_cast<std::size_t>(mapisk + i - 1)];
        // The domain part of the comment; the domain element's name trimmed
        // or at full width.
        std::string domname;
        if (domnames && !ms.element(domstn, i, domname)) {
            stop_internal(errmes, "E-Element name outside STEL");
            return;
        }
        const auto domain_part = [&](bool full_width) {
            if (domnames) {
                return "! " + (full_width ? base::pad_to(domname, name_width) : std::string(base::trim_right(domname)));
            }
            return "! Element number " + std::to_string(i) + " of set " + std::string(base::trim_right(domset));
        };
        const bool inrange = v >= 1 && v <= ncod;
        std::string codname;
        if (inrange && codnames) {
            if (!ms.element(codstn, v, codname)) {
                stop_internal(errmes, "E-Element name outside STEL");
                return;
            }
            codname = base::pad_to(codname, name_width);
        }

        // A value outside 1 .. ncod has no element to name: in either form
        // its number is written, with the range comment, as the integer form
        // writes it.
        std::string line;
        if (intform || !inrange) {
            std::string comment;
            if (!inrange) {
                comment = range_comment;
            } else if (codnames) {
                comment = domain_part(false) + " maps to " + codname;
            } else {
                comment = domain_part(true) + " maps to element number " + std::to_string(v) + " of set " +
                          std::string(base::trim_right(codset));
            }
            // digits from column 1, the comment from column 11 (one blank
            // after digits that reach it)
            line = std::to_string(v);
            line.resize(std::max<std::size_t>(10, line.size() + 1), ' ');
            line += comment;
        } else {
            line = codname;
            line.resize(15, ' ');
            line += domain_part(false) + " maps to " + codname;
        }
        line = cut(std::move(line), line_length);
        base::zv_to_out_1("u", outun, base::trim_right(line));
    }
}

}  // namespace text_data
