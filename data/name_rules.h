// The rules on names: whether a name of a given kind (set, set element,
// coefficient, variable, equation, logical file ...) is legal, the first pair
// of equal strings in a list (the duplicate finder every set routine uses), and
// the split of an element name that carries a long form ("usa:::United
// States") into its 12-character short and 40-character long names.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace data {

// Whether nametocheck is a legal name of the kind typestring ("coefficient",
// "variable", "linear variable", "levels variable", "equation",
// "complementarity", "set", "logical file", exactly "Set element" or exactly
// "set element"; the others compared in lower case). When it is not, isok is
// false and message receives the explanation, blank-padded or cut to its
// length (the whole text when message is empty). checkallcharasexpected asks
// that the characters after the first be letters, digits, "_" or "@" (kinds
// other than set elements). An unknown kind stops the run.
void zvchname(std::string_view typestring, std::string_view nametocheck, bool checkallcharasexpected, bool& isok,
              std::string& message, std::string& errmes);
// The same with the caller's maximum length (0 or less: none).
void zvchname2(std::string_view typestring, std::string_view nametocheck, bool checkallcharasexpected,
               int allowedmaxlength, bool& isok, std::string& message, std::string& errmes);

// The first pair of equal strings among chararray(1..numstrings), comparing
// their first lenstringstocheck characters (blank-padded), in upper case when
// ignorecase. action "first" builds the duplicate hash table, searches and
// frees it; "allfirst" keeps the table for the caller's own look-ups
// (base::zvhashpr) and its release (base::dallhst); "allcontinue" goes on
// after the pair that the previous "allfirst"/"allcontinue" call found.
// isdup, with duppos1 < duppos2 the positions of the pair (both 0 when none).
void zvcda(std::string_view action, int numstrings, std::span<const std::string> chararray, int lenstringstocheck,
           bool ignorecase, bool& isdup, int& duppos1, int& duppos2, std::string& errmes);

// What zvcda keeps between calls.
struct zvcda_state {
    std::string previousaction;  // blank before the first call
    int previousendpos = 0;
    int previousskips = 0;
};
inline zvcda_state zvcda_memory;
void reset_zvcda();

// The short form (shorteltname) and the long form (longeltname) of an element
// name, each blank-padded or cut to its length (12 and 40 at every caller;
// an empty result string receives the whole part). "a:::b" gives a and b,
// "a::b" gives a and a:b, any other name its first characters and itself.
void jwhlngelt(std::string_view stringtoparse, std::string& shorteltname, std::string& longeltname,
               std::string& errmes);

// The text that the short form of an element name is taken from, before it
// is cut to the short form's length: what comes before the first ":::" or
// "::", else the whole name; trailing blanks left out.
std::string_view short_element_part(std::string_view name);

}  // namespace data
