// The SET statement of the extra statements ("xset"): fhsst reads one
// statement from the token after the keyword up to its ";", checks it, and
// records the new set as entry numst + 1 of the set table (model_tables::st),
// with its element records on the element-name file (unit fhunits.eltun, 52
// characters a record: 12 of short name, 40 of long name, record tpstel + i
// for element i), its coded set expression (base::kybas1) and the subset
// relations its form implies (model_tables::ss, one "ss" statement-group entry
// of model_tables::ig each).
//
// The forms: a list of elements and numbered ranges "(c1 - c5, x)"; SIZE n;
// [MAXIMUM] SIZE n READ ELEMENTS FROM FILE f HEADER "xxxx"; SIZE coefficient;
// READ ELEMENTS ...; intertemporal elements "(p[0] - p[NT - 1])" after the
// qualifier (INTERTEMPORAL); and after "=": a copy, a product "a x b", a
// ranked copy "a RANKED UP BY c", and set expressions of sets, quoted single
// elements, UNION, INTERSECT, "+", "-", "\" and brackets.
//
// For the checker (kypest): call with counto false, mmstel 1 and dname
// "MMEL1", the statement's context, and increasesetexpstackfast unless debug
// option 211 is set; numst + 1 must already be checked against mmnst. When
// fhsst returns with fhsdec.zvok set, set fhn (= numst) is recorded and the
// results to store in its entry are szst (stszst), szcn (stszcn), elfn and
// elhd (stelfn, stelhd), iscn, iecn, isin, iein (stiscn, stiecn, stisin,
// stiein) and istm (stistm); the statement-group entries after the one the
// checker added, up to ig.numig, are the implied subsets (subset entries
// after nssbfi.nssbefig up to fhn2), which receive sstp = stp and
// ssenhd/ssenfn = enhd/enfn. eof set means the text ended before the ";".
// Problems of the statement are reported (fhsse2/fhsme2 with their lines) and
// leave zvok clear; nothing is then added to any table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extra_statements/parsers/statement_reader.h"

namespace extra_statements {

// Most elements that one set may get from its element list (ranges
// included): the element records and names of a run are held in 4-byte
// positions and in memory, so a larger list is refused before anything is
// written.
inline constexpr std::int64_t max_list_elements = 10'000'000;

// Parses and records one SET statement (see above).
void fhsst(bool& eof,                        // out: the text ended before the statement was complete
           bool counto,                      // in: count-only mode (always false here)
           int mmstel,                       // in: capacity of setelt (used only without an element file)
           std::string_view dname,           // in: the capacity's name for its report
           int& tpstel,                      // in/out: element-file records in use
           std::vector<std::string>& setelt, // in/out: element list used when there is no element file
           int& fhn,                         // out: number of the recorded set, 0 if none
           char& szst,                       // out: size status
           int& elfn,                        // out: logical file of READ ELEMENTS
           std::string& elhd,                // out: its header (4 characters)
           int& szcn,                        // out: size coefficient
           int& iscn,                        // out: intertemporal start coefficient, or a form code
           int& iecn,                        // out: intertemporal end coefficient, or a form code
           int& isin,                        // out: intertemporal start offset, or a form operand
           int& iein,                        // out: intertemporal end offset, or a form operand
           std::string& istm,                // out: intertemporal stem (6), or "u"/"d" for a ranked set
           char& stcui,                      // out: 'e' expression, '=' copy, 'p' product, 'r' ranked
           int& fhn2,                        // out: numss after the implied subsets
           std::string& enhd,                // out: element-number header of the implied subsets
           int& enfn,                        // out: element-number file of the implied subsets
           char& stp,                        // out: kind of the implied subsets ('e', 'C')
           bool& setcnd,                     // out: the statement defines a set by a condition
           bool increasesetexpstackfast,     // in: grow the set-expression store twice as large
           statement_context& ctx);          // in: the statement; errmes

}  // namespace extra_statements
