// Component lists: the one compact form in which a chosen subset of the
// components of the model's variables is kept throughout the solver, and the
// flag arrays they are converted to and from.
//
// A component list is three items passed together:
//   - counts, one per variable: how many of its components are chosen, from 0
//     to the variable's size;
//   - one list of component numbers (1-based within each variable) holding a
//     block only for each partly chosen variable (0 < count < size), the
//     blocks following one another in variable order with no gaps;
//   - the list length: the sum of the counts of the partly chosen variables.
// A reader walks the variables in order and advances a running offset into the
// list by the count of each partly chosen variable only.
//
// A flag array holds one character per component of all variables, in
// variable order; the flags of variable i start after colbf(i), the number of
// components of the variables before it (plus the array's own start). The
// letters are the caller's ("y"/"n" in the choosing dialogues).
//
// Every array is a span whose element k-1 is entry k of the list; a span's
// size is the array's declared size. None of these routines keeps state.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace input {

// Component list (scomp, list) to flag array: chosen components get ch1, all
// others ch2; the flags start at position schlst of chlst.
void ssltc(char ch1, char ch2, std::span<const int> scomp, std::span<const int> list, std::span<const int> ncomp,
           int ncol, int nvar, int schlst, std::span<char> chlst, std::string& errmes);
// As ssltc; with justspecial only the chosen components are written.
void ssltc2(bool justspecial, char ch1, char ch2, std::span<const int> scomp, std::span<const int> list,
            std::span<const int> ncomp, int ncol, int nvar, int schlst, std::span<char> chlst,
            std::string& errmes);

// Flag array to list: the components flagged ch1 of every mixed variable go
// into slist (after slskip entries; capacity slist.size(), reported as dslnam)
// and their number into tslist. The counts scomp (after scskip entries) are
// not written but proved: a count that disagrees with the flags stops the run.
void ssctl(char ch1, int schlst, std::span<const char> chlst, int nvar, std::span<const int> ncomp, int scskip,
           std::span<const int> scomp, std::string_view dslnam, int slskip, std::span<int> slist, int& tslist,
           std::string& errmes);

// Copies a component list (the target list must hold totold entries).
void eqptr(int nvar, std::span<const int> oldnum, int totold, std::span<const int> oldlis, std::span<int> newnum,
           int& totnew, std::span<int> newlis, std::string& errmes);
// Empties a component list.
void zroptr(int nvar, std::span<int> newcom, int& totnew, std::string& errmes);
// Restricts a component list to its macro variables (one component, chosen);
// navmac is how many there are.
void mcptr(int nvar, std::span<const int> vectle, std::span<const int> oldnum, std::span<int> newnum, int& totnew,
           int& navmac, std::string& errmes);

// Prints a component list under the description descri, in mode "u" to unit
// (0: the terminal and LOG file), numbers in lines of width llinew.
void whichc(int unit, int nvar, std::span<const std::string> var, std::span<const int> len1,
            std::span<const int> numcom, int totlis, std::span<const int> list, std::string_view descri, int llinew,
            std::string& errmes);

// ---- Compact printing of component numbers ----------------------------------------

// Prints comp(nignor+1 .. nignor+total) joined into ranges ("1 - 4, 7, 9, 10")
// in lines of at most min(maxwid, 200) characters, mode "u" to unit.
void prcmp(int unit, std::span<const int> comp, int total, int nignor, int maxwid, std::string& errmes);
// Fills one line (its first maxwid characters) with the first numbers from
// comp(nignor+1); ndone: how many it holds; actwid: the characters used.
void prcmpc(std::span<const int> comp, int total, int nignor, int maxwid, std::string& line, int& actwid,
            int& ndone, std::string& errmes);
// Adds the run comp(stseq .. endseq) to the line; newdn: the numbers added.
void prseqc(std::span<const int> comp, int stseq, int endseq, int width, int& chleft, std::string& line, int& newdn,
            bool& isroom, std::string& errmes);
// Adds the range "num1 - num2".
void prdshc(int num1, int num2, int width, int& chleft, std::string& line, bool& isroom, std::string& errmes);
// Adds one number, after ", " when which is 1 and the line is not empty.
void prnumc(int number, int which, int width, int& chleft, std::string& line, bool& isroom, std::string& errmes);

// ---- Other list utilities -------------------------------------------------------

// The complement of the list (orignu, totino, origli) over variables of sizes
// maxnum, into (finaln, totinf, finall); workin is work space.
void opptr(int number, std::span<const int> maxnum, std::span<const int> orignu, int totino,
           std::span<const int> origli, std::span<int> finaln, int& totinf, std::span<int> finall,
           std::span<int> workin, std::string& errmes);
// For each component of the big list, in variable and component order, fun(k)
// is 1 when it is also in the small list, else 0.
void sbset(int number, std::span<const int> maxnum, std::span<const int> bignum, int tbigli,
           std::span<const int> biglis, std::span<const int> subnum, int tsubli, std::span<const int> sublis,
           std::span<int> fun, int& tbigse, int& tsubse, std::span<int> workin, std::string& errmes);
// For one variable of lenvar components, numcom of them listed from
// list(nlistu+1): positi(j) = the rank of component j among them, 0 if not
// listed; nlistu advances past the variable's entries.
void cntpos(int lenvar, int numcom, std::span<const int> list, int& nlistu, std::span<int> positi,
            std::string& errmes);

}  // namespace input
