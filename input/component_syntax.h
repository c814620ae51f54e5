// Component lists as text: the syntax by which a user names variable
// components, in a Command-file statement or a terminal line.
//   - a list of component numbers with ranges, such as 1 3 - 5, 8 (clcmp2,
//     its front end clcmp, and the list builders pone and prange);
//   - an argument list in parentheses, such as (COM,"food",REG) (clas);
//   - a variable with its argument list, v(a1,a2,...), turned into the
//     component numbers of v that it denotes (clcmpa, with clcma1 for the
//     positions of subset elements).
//
// Components of a variable over sets S1..Sn (n at most 7) are numbered from 1
// with the first argument varying fastest: i1 + s1*(i2-1) + s1*s2*(i3-1) + ...
//
// clas and clcmp2 keep their parsing state between calls, so a list may run
// over several words or lines: action "s" starts a list, "c" continues it,
// "e" (clcmp2) ends it, "w" gives the whole list in one line. A caller
// finishes (or abandons) one list before starting another. Syntax errors are
// shown with the line, a marker line with "?" under the offending word and one
// message, and returned as a failure flag; the caller decides what follows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace input {

// The set, element, argument and subset tables that the component parsers and
// choosers read (every span's element i-1 is entry i; a span's size is the
// declared size). Callers fill it from the model tables.
struct component_tables {
    bool stvaav = false;                  // set names and variable argument sets available
    int numst = 0;                        // sets in use
    std::span<const std::string> stnam;   // set names
    std::span<const int> vcnind;          // number of arguments of each variable
    std::span<const int> vcstn;           // their set numbers, consecutive per variable

    bool ssinav = false;                  // subset and element information available
    std::span<const int> ssz;             // set sizes
    std::span<const char> stelst;         // element-list state of each set
    std::span<const char> sttp;           // set type, "i" intertemporal
    std::span<const int> elad;            // position of each set's first element name in stel
    std::span<const std::string> stel;    // element names
    int numss = 0;                        // subset relations in use
    std::span<const int> ssltsn;          // small set of each relation
    std::span<const int> ssbgsn;          // big set of each relation
    std::span<const std::int64_t> ssios;  // offset of an intertemporal subset in its superset
    std::span<const std::int64_t> ssmpst; // start of each relation's element map in ssmp
    int nssmp = 0;                        // entries of ssmp in use
    std::span<const int> ssmp;            // element maps: subset position -> superset position
};

// Argument codes of clas: a set name gives the set's number (> 0) with a blank
// element; an element in double quotes gives 0 and the name (at most 12
// characters); "element":SET (with cfchk) gives -(the set's number).
struct clas_result {
    int narg = 0;
    std::span<int> arg;           // room for mmarg codes
    std::span<std::string> arge;  // element names, 12 characters each
};

// The argument list in line (for "s" and "w" beginning at the "("). syntok is
// false after a syntax error, argok after a wrong argument; fndend and endpos
// (the position of the ")") when the list has ended.
void clas(std::string_view action, std::string_view line, int numst, std::span<const std::string> stnam, bool argeok,
          int mmarg, clas_result& out, bool& syntok, bool& argok, bool& fndend, int& endpos, bool cfchk,
          std::string& errmes);

// How a list of component numbers ends: exactly one of ntot > 0 (exactly ntot
// numbers), endni (the first word that is not a number), endsco (a ";").
struct list_end {
    int ntot = 0;
    bool endni = false;
    bool endsco = false;
};

// A list of component numbers; they go to comp(skip+1 ..) (capacity
// comp.size(), reported as dname); with knvcsz, a list longer than the
// variable vcname's size vcsize stops the run. dupok: a number may be given
// twice. nsofar, isinc (strictly increasing so far); ok false after an error;
// fndend and endpos (where the caller continues) when the list has ended.
void clcmp2(std::string_view action, std::string_view line, bool knvcsz, std::string_view vcname, int vcsize,
            std::string_view dname, std::span<int> comp, int skip, list_end how, int& nsofar, bool& ok,
            bool& isinc, bool& fndend, int& endpos, bool dupok, std::string& errmes);
// clcmp2 with no variable size known.
void clcmp(std::string_view action, std::string_view line, std::string_view dname, std::span<int> comp, int skip,
           list_end how, int& nsofar, bool& ok, bool& isinc, bool& fndend, int& endpos, bool dupok,
           std::string& errmes);

// Add one number, or the numbers int1..int2, to the list. ernum: 0 none, 1 a
// duplicate (erval the number found again), 2 int1 > int2, 3 no room (erval
// the count that would be needed).
void pone(std::span<int> comp, int skip, int value, int& nsofar, bool& isinc, int& ernum, int& erval,
          std::string& errmes);
void prange(std::span<int> comp, int skip, int int1, int int2, int& nsofar, bool& isinc, int& ernum, int& erval,
            std::string& errmes);

// The variables the component parsers may name: their names, sizes, and (with
// levok) the levels names that may stand for them.
struct variable_names {
    int numvc = 0;
    std::span<const std::string> vcnam;
    bool levok = false;
    std::span<const std::string> cvclvn;
};

// The components of variable vname given by the argument codes of clas, into
// comps(skcomp+1 .. skcomp+ncmp) (capacity comps.size(), reported as dname).
// argok is true when done; problems the user caused are reported and, outside
// recovery mode, stop the run.
void clcmpa(std::string_view vname, int mmarg, int narg, std::span<const int> arg,
            std::span<const std::string> arge, const component_tables& t, const variable_names& v,
            std::string_view dname, int skcomp, std::span<int> comps, int& ncmp, bool& argok, bool& isinc,
            std::string& errmes);

// The position xelt, in the variable's argument set, of position indval of the
// set given as argument indno: the chain of subsets of that argument
// (ssmaps(smapsk(indno)+1 .. smapsk(indno+1)), or up to nsmap for the last) is
// walked upwards. An argument beyond narg gives 1; a code below 0 gives xarg.
void clcma1(int indval, int indno, const component_tables& t, int narg, std::span<const int> arg,
            std::span<const int> xarg, std::span<const int> smapsk, int nsmap, std::span<const int> ssmaps,
            int& xelt, std::string& errmes);

// Puts the kept parsing state of clas and clcmp2 back to its start.
void reset_component_parsers();

}  // namespace input
