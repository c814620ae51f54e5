// Set expressions: the size, and the elements in order, of a set defined by
// sets and single elements joined by UNION, INTERSECT, "+" (disjoint union),
// "-" (complement) and "\" (relative complement), with brackets. The
// expressions are stored tokenised in module kybas1 (setexparray and its
// companions); evaluation uses kybas1's set, operator and element stacks.
//
// Two callers: "ky", the working-out of sets at run time (operands from ssz
// and the element store, result left on the element stack, a failed operation
// stops the run), and "fh", the SET statement parser of extra statements
// (operands from stszub and the element-name file on eltun, result written
// back to that file, a failed operation reported as an error of the statement
// and returned with doneok false).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace data {

// Where the statement being parsed stands on the Command file, handed unchanged
// to the parser's semantic-error report.
struct statement_place {
    bool extras = false;  // an extra statement of the Command file
    int rdlno = 0;        // its line
    int sttok = 0;        // its token
    int cmdnum = 0;       // its number on the Command file
    int cmchen = 0;       // the end of its text in the Command file's store
};

// A replacement for the semantic-error report of the extra statements'
// parser (fhsme2), for tests; without one, a report from caller "fh" goes to
// fhsme2 itself, on the Command file's statement store.
using fhsme2_hook = std::function<void(const statement_place& where, std::string& errmes)>;
void set_fhsme2_hook(fhsme2_hook hook);

// Evaluates the expression of set setno. doelements: the result's elements are
// wanted (neweltstart = the element-stack position of the first); justdosize:
// only its size (operators "+" and "-" only). Sizes are worked out in 8
// bytes; an operand or (partial) result whose size is negative or does not fit
// the stacks' 4-byte positions stops the run, never wraps. errortype receives
// "disj union" or "set comp" after a problem reported for caller "fh" (blank
// otherwise; cut or blank-padded to its length, the whole text when empty).
void kystexp(std::string_view caller, std::int32_t setno, int eltun, bool doelements, bool justdosize, int infun,
             const statement_place& where, bool& doneok, std::string& errortype, std::int64_t& setsize,
             std::int32_t& neweltstart, std::string& errmes);

// The text of setexparray positions startpos..endpos of the expression whose
// first code is at wholeexpressionstartpos and whose singletons follow
// position setsingletonarrayskipthisexp of setsingletonarray, with set names
// from stnam (entry i-1 for set i): "Au(B-C)". isset when the range is one set
// number. thisexpression is given its capacity (its size; the callers use
// 2048); a longer text stops the run.
void kystexp1(std::int32_t wholeexpressionstartpos, std::int32_t setsingletonarrayskipthisexp,
              std::int32_t startpos, std::int32_t endpos, std::span<const std::string> stnam, bool& isset,
              std::string& thisexpression, std::string& errmes);

}  // namespace data
