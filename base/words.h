// Text utilities of the input readers: splitting lines into words, double-
// quoted names, comparing names without regard to case, single-character
// tests, filling and translating texts, and compact printing of integer lists.
//
// Texts are fixed-length (a std::string's size is its declared length);
// positions are 1-based; a blank is code 32.
#pragma once

#include <string>
#include <string_view>

namespace base {

// The next word of `line` at or after `startp`: found, and its first and last
// positions. Words are separated by blanks and tabulation characters; with
// isspch, each character of spch is a word by itself; with quotsp, a double
// quote opens a word that runs to the next double quote (both included). A
// quote without a partner is reported in mode "t" and gives found false.
void zvgnw3(std::string_view line, int startp, bool isspch, std::string_view spch, bool quotsp,
            bool& found, int& tstart, int& tend, std::string& errmes);
void zvgnw2(std::string_view line, int startp, bool isspch, std::string_view spch, bool& found,
            int& tstart, int& tend, std::string& errmes);
void zvgnwl(std::string_view line, int startp, bool& found, int& tstart, int& tend,
            std::string& errmes);

// Removes one pair of enclosing double quotes, in place.
void zvomq(std::string& s, std::string& errmes);
// out = in enclosed in double quotes, unless it already is.
void zvadqn(std::string_view in, std::string& out, std::string& errmes);
// The whole text to upper or lower case; type "UPPER"/"upper" or "LOWER"/"lower".
void fhtrcs(std::string& s, std::string_view type, std::string& errmes);

// Equal without regard to case of letters and to trailing blanks.
void icceq2(std::string_view a, std::string_view b, bool& answer, std::string& errmes);
// Equal without regard to case of letters; different lengths are unequal.
void iccheq(std::string_view a, std::string_view b, bool& answer, std::string& errmes);

void zvisdg(char c, bool& answer, std::string& errmes);
void zvislt(char c, bool& answer, std::string& errmes);
// Every character up to the last non-blank is a digit (a blank text: false).
void zvalldg(std::string_view text, bool& arealldigits, std::string& errmes);

// Integer lists, one number per call (isnew true), ended by a call with isnew
// false; runs of consecutive numbers are printed joined ("1-3, 5, 7-8"), in
// lines of at most min(llwid, line.size()) characters written to lunit in
// mode "u". The caller keeps line, islast, last, rngst and curend between calls.
void zvlstc(int lunit, int llwid, std::string& line, bool isnew, int new_number, bool& islast,
            int& last, int& rngst, int& curend, std::string& errmes);
// Adds one number or range to the line buffer, printing the line when full
// and, with mustpr, at the end.
void zvlspr(int lunit, std::string& line, int actwid, int& curend, int rngst, int rngend,
            bool mustpr, std::string& errmes);

// Every inchar (up to the last non-blank) becomes outchar; both one character.
void zvrcst(std::string& text, std::string_view inchar, std::string_view outchar,
            std::string& errmes);
// Every character of the text becomes ch (one character).
void initch(std::string& text, std::string_view ch, std::string& errmes);

}  // namespace base
