// The next-token readers: decode a sequence of token cells one token at a
// time. fhnxti and fhnxtc decode one payload (an integer, or a text continued
// over several cells); fhnxpt2 reads one whole token, fhnxpt renames the
// integer forms of the operators after it; fhnxt4 reads a token with what
// belongs to it (the arguments of a coefficient, variable, "$POS" or index
// expression, or the index, set and condition flag of a sum-like operator),
// fhnxt3 renames after it; fhtoix marks the numbers carried by every token of
// one type in a range.
//
// The cells are often outside input (a header of the Auxiliary Table file):
// every position, length and number read from them is checked before it is
// used, and anything the readers cannot decode stops the run through
// error_stop with kind prog_err_id and the reader's name ("FHNXPT2",
// "FHNXTI", "FHNXTC", "FHNXT4", "FHTOIX").
//
// Common arguments: unit (0: the cells are array(1..dim); else a
// direct-access unit), stpos (first cell of the token), maxpos (the last
// position the token may use), nxtpos (out: the position after the token),
// tktp (out, 2 characters), tkint (out: the integer, 0 for a text token),
// tkop (out: the operator name for type "op", blank-filled to 6 characters,
// 6 blanks for an integer token, unchanged for another text token), tkos (out:
// the offset, 0 for none), chr and lchar (out: the text of a text token and
// its length; chr keeps its length, which is the room for the text; for an
// integer token lchar is 1 and chr unchanged). A text output of length 0 is
// not written.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace extra_statements {

inline constexpr int mmargs = 7;  // arguments of a coefficient or variable at most
inline constexpr int lltkop = 6;  // operator names are 6-character fields

// The 25 operators of 4 or more characters and the 3-letter abbreviations
// their cells keep (code X).
inline constexpr std::string_view cop = "RSUVSUESUEALBREEREBWREWRBDIEDIBFAEFABCOECORPREPRMAXEMAMINEMIISUIPRIMAIMIBIC";
inline constexpr std::string_view xop =
    "RSUM VSUM ESUM EALL BREADEREADBWRITEWRITBDISPEDISPBFARGEFARGBCONDECONDRPRODEPROD"
    "MAXS EMAXSMINS EMINSISUM IPRODIMAXSIMINSBICE ";
inline constexpr int nopexp = 25;

// The model's name tables as the readers and the text rebuild see them
// (1-based: entry k is element k - 1 of each span). The capacities are those
// of the tables; an entry is read only after its number has been checked
// against both the capacity and the span.
struct model_names {
    int mmncs = 0;                            // coefficients
    std::span<const std::string> csnam;       // names, 12 characters
    std::span<const std::int32_t> csnind;     // numbers of arguments
    int mmnvc = 0;                            // variables
    std::span<const std::string> vcnam;       // names, 15 characters
    std::span<const std::int32_t> vcnind;     // numbers of arguments
    int mmnst = 0, numst = 0;                 // sets: capacity, number in use
    std::span<const std::string> stnam;       // names, 12 characters
    std::span<const char> stelst;             // "f" fixed elements, "k" known, ...
    std::span<const std::int32_t> stszub;     // sizes
    std::span<const std::int32_t> stadd;      // first element's position in stel
    int mmel = 0;                             // element names
    std::span<const std::string> stel;        // 12 characters
    int mmnin = 0;                            // index names
    std::span<const std::string> innam;       // 12 characters
};

// The argument description fhnxt4 returns for an argument list (entries
// 1..tkvnie of the 7-entry arrays, entry k being element k - 1), and the
// mappings applied to the arguments in reading order (stmap, mapos, tstmap of
// them, room for dstmap; a statement that applies more makes the lists grow,
// so no legal statement is refused for its number of mappings; dname names
// the lists).
struct token_arguments {
    std::array<char, mmargs> isinel{};        // "i" index, "*" index pointer, "e" element
    std::array<std::int32_t, mmargs> ieint{};  // index or element number
    std::array<std::int32_t, mmargs> ieos{};   // offset, 0 for none
    std::array<std::int32_t, mmargs> elstn{};  // set following an element, else 0
    std::array<std::int32_t, mmargs> nstmap{};  // mappings applied to the argument
    int tstmap = 0;
    int dstmap = 0;
    std::string dname;
    std::vector<std::int32_t> stmap;  // dstmap entries: mapping coefficient numbers
    std::vector<std::int32_t> mapos;  // dstmap entries: their offsets

    token_arguments(int dstmap_, std::string_view dname_)
        : dstmap(dstmap_), dname(dname_), stmap(static_cast<std::size_t>(dstmap_ < 0 ? 0 : dstmap_)),
          mapos(static_cast<std::size_t>(dstmap_ < 0 ? 0 : dstmap_)) {
        isinel.fill(' ');
    }
};

// Decodes the integer of the token whose first cell curcon was read at stpos;
// tkint the value, nread the cells used (1 or 2). Stops with "E-MAXPOS too
// small" (after its line) when stpos passes maxpos, and on a payload that is
// not a signed decimal number.
void fhnxti(int unit, int dim, std::span<const std::string> array, int stpos, int maxpos, std::string_view curcon,
            int& tkint, int& nread, std::string& errmes);

// Decodes the text of the token whose first cell curcon was read at stpos,
// following continuation cells up to maxpos; trailing NULs are dropped from
// lchar. Stops with "E-MAXPOS too small", "E-No room for continuation",
// "E-CHAR not long enough".
void fhnxtc(int unit, int dim, std::span<const std::string> array, int stpos, int maxpos, std::string_view curcon,
            std::string& chr, int& lchar, int& nread, std::string& errmes);

// Reads one token, its names as stored ("ISUM", "BICE", ...).
void fhnxpt2(int unit, int dim, std::span<const std::string> array, int stpos, int maxpos, int& nxtpos,
             std::string& tktp, int& tkint, std::string& tkop, int& tkos, std::string& chr, int& lchar,
             std::string& errmes);

// fhnxpt2, then the integer forms renamed: "ISUM" to "RSUM", "IPROD" to
// "RPROD", "IMAXS" to "MAXS", "IMINS" to "MINS", "BICE" to "BCE".
void fhnxpt(int unit, int dim, std::span<const std::string> array, int stpos, int maxpos, int& nxtpos,
            std::string& tktp, int& tkint, std::string& tkop, int& tkos, std::string& chr, int& lchar,
            std::string& errmes);

// Reads a token with what belongs to it. caller: "myrax" or "kyjw". An index,
// element or mapping token starts an index expression (tktp "ie", its
// argument count tkvnie given by the caller); a coefficient, variable, "$POS"
// or index expression has its tkvnie arguments read into args; after "ALL" and
// the sum-like operators tkindn (negative for an index pointer), tksetn and
// tkcond (a condition follows) are set; after "$POS" tksetn; after "BCE" and
// "BICE" tkcond.
void fhnxt4(std::string_view caller, int unit, int dim, std::span<const std::string> array, int stpos, int maxpos,
            int& nxtpos, std::string& tktp, int& tkint, std::string& tkop, int& tkindn, int& tksetn, bool& tkcond,
            int& tkvnie, token_arguments& args, std::string& chr, int& lchar, const model_names& names,
            std::string& errmes);

// fhnxt4, then the integer-form renaming of fhnxpt.
void fhnxt3(std::string_view caller, int unit, int dim, std::span<const std::string> array, int stpos, int maxpos,
            int& nxtpos, std::string& tktp, int& tkint, std::string& tkop, int& tkindn, int& tksetn, bool& tkcond,
            int& tkvnie, token_arguments& args, std::string& chr, int& lchar, const model_names& names,
            std::string& errmes);

// Walks the tokens at positions start..end of exparr(1..dexp) and, for every
// token of type sptktp, stores logval in logarr(tkint) (blank-filled or cut
// to the entry's length); logarr has dlog entries. A number outside 1..dlog
// stops with "E-TKINT out of range".
void fhtoix(int expun, int dexp, std::span<const std::string> exparr, int start, int end, std::string_view sptktp,
            std::string_view logval, int dlog, std::span<std::string> logarr, std::string& errmes);

}  // namespace extra_statements
