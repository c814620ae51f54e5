// The next-token readers: one payload, one token, a token with its arguments,
// and the marking of the numbers a range of tokens carries.
#include "extra_statements/compiler/token_readers.h"

#include <span>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "base/word_table.h"
#include "extra_statements/compiler/token_cells.h"

namespace extra_statements {

// Turns token cells back into types, numbers, names and argument lists. fhnxpt2 reads the cell at
// stpos, and its code letter sends the payload to fhnxti or fhnxtc, which also take the
// continuation cells; nxtpos then points at the first cell after the token. fhnxt4 builds on it
// through read_one to collect a token's arguments, while fhnxpt and fhnxt3 add the renaming of
// integer-form operators to fhnxpt2 and fhnxt4. fhtoix walks a range with fhnxpt. Throughout,
// maxpos is the last position a token may use, and results go to the caller's variables, some of
// which keep their old values when a token does not set them.
static_assert(cop.size() == 3 * nopexp);
// fhnxpt2 cuts both tables with one row number, 3 characters of cop and 5 of xop per row, so a
// missing or extra character would shift every later name.
static_assert(xop.size() == 5 * nopexp);

namespace {

// The letter o is in neither list, because an offset cell is valid only straight after a J, j or n
// token; met anywhere else, it is reported as an unexpected token.
constexpr std::string_view integer_codes = "IJijESVACFedmn";
constexpr std::string_view text_codes = "OXRfHLp";

// The token type of an integer code letter.
std::string integer_type(char code) {
    // The writer's types in and jn come back as one type, and so do i* and j*, and mp and np. Only
    // the offset in tkos can tell them apart, and an offset of 0 looks the same as none.
    switch (code) {
        case 'I':
        case 'J': return "in";
        case 'i':
        case 'j': return "i*";
        case 'E': return "el";
        case 'S': return "st";
        case 'V': return "vv";
        case 'A': return "ar";
        case 'C': return "rv";
        case 'F': return "ln";
        case 'e': return "ex";
        case 'd': return "df";
        default: return "mp";  // m and n
    }
}

// The token type of a text code letter.
std::string text_type(char code) {
    // O and X share a type, so fhnxpt2 keeps the code letter to know that an X name is shortened.
    // The default is reached for p alone, as the caller has checked the letter against text_codes.
    switch (code) {
        case 'O':
        case 'X': return "op";
        case 'R': return "rc";
        case 'f': return "fn";
        case 'H': return "hd";
        case 'L': return "lg";
        default: return "$p";
    }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Stops the run for a cell whose integer payload is not a signed decimal
// number.
void bad_integer(std::string_view cell) {
    base::error_stop("FHNXTI", "E-Unexpected integer payload: \"" + std::string(cell) + "\"", base::prog_err_id);
}

// Appends to digits the characters of cell from column `from` to column `to`
// (1-based) up to the first blank; false when one of them is not a digit.
bool take_digits(std::string_view cell, int from, int to, std::string& digits, bool& ended) {
    // Columns after the first blank are not looked at. The flag is raised but never cleared here,
    // so the caller has to start it at false; digits are added to what the string already holds,
    // which is how a number is joined over two cells.
    for (int col = from; col <= to; ++col) {
        const char c = cell[static_cast<std::size_t>(col - 1)];
        if (c == ' ') {
            ended = true;
            return true;
        }
        if (!is_digit(c)) return false;
        digits += c;
    }
    return true;
}

// The integer forms of the operators and the real forms they are read as.
constexpr base::word_value<std::string_view> integer_form_operators[] = {
    {"ISUM", "RSUM"}, {"IPROD", "RPROD"}, {"IMAXS", "MAXS"}, {"IMINS", "MINS"}, {"BICE", "BCE"}};

// The integer-form renaming of the operators.
void rename_integer_form(std::string& tkop) {
    // A name outside the table stays as it is. The new name is filled to lltkop, so tkop keeps its
    // width.
    const std::string_view* to = base::find_word(integer_form_operators, base::trim_right(tkop));
    if (to == nullptr) return;
    tkop = base::pad_to(*to, lltkop);
}

// Both the integer and the real forms are listed because fhnxt4 tests the name before any
// renaming. Each of these operators is followed by an index token and a set token.
bool is_sum_like(std::string_view op) {
    for (std::string_view name :
         {"ALL", "RSUM", "ISUM", "VSUM", "RPROD", "IPROD", "MAXS", "IMAXS", "MINS", "IMINS"})
        if (op == name) return true;
    return false;
}

// One token read as the argument loops and look-aheads of fhnxt4 read it.
struct read_token {
    int nxtpos = 0;
    std::string tktp = "  ";
    int tkint = 0;
    std::string tkop = std::string(lltkop, ' ');
    int tkos = 0;
    // This width is the room fhnxtc measures. A text read here may take 26 cells, or 78
    // characters; a 27th would make 81 and stop the run.
    std::string chr = std::string(80, ' ');
    int lchar = 0;
};

read_token read_one(int unit, int dim, std::span<const std::string> array, int stpos, int maxpos,
                    std::string& errmes) {
    // Starts from fresh values, since fhnxpt2 leaves chr alone for integer tokens and tkop alone
    // for texts other than operators; nothing of an earlier token can show through.
    read_token t;
    fhnxpt2(unit, dim, array, stpos, maxpos, t.nxtpos, t.tktp, t.tkint, t.tkop, t.tkos, t.chr, t.lchar, errmes);
    return t;
}

// Entry k (1-based) of a name table, checked against the table's capacity
// and the span; a number outside them stops the run.
template <class T>
const T& table_entry(std::span<const T> table, int capacity, int k, std::string_view what) {
    // The smaller of the two sizes is the bound, so neither a count ahead of its table nor a table
    // longer than its count lets a number through.
    const int size = static_cast<int>(table.size()) < capacity ? static_cast<int>(table.size()) : capacity;
    if (k < 1 || k > size) {
        base::error_stop("FHNXT4", "E-" + std::string(what) + " number " + std::to_string(k) + " out of range",
                         base::prog_err_id);
        // A reference has to be returned and there is no entry to refer to, so the routine must
        // not go on when error_stop comes back.
        throw std::out_of_range("model name table");
    }
    return table[static_cast<std::size_t>(k - 1)];
}

}  // namespace

void fhnxti(int unit, int dim, std::span<const std::string> array, int stpos, int maxpos, std::string_view curcon,
            int& tkint, int& nread, std::string& errmes) {
    if (stpos > maxpos) {
        base::say("FHNXTI. STPOS=" + std::to_string(stpos) + ", MAXPOS=" + std::to_string(maxpos) + ", CURCON=\"" +
                  std::string(base::trim_right(curcon)) + "\"");
        base::error_stop("FHNXTI", "E-MAXPOS too small", base::prog_err_id);
        return;
    }
    // Filled to a whole cell so that columns 2 and 4 can be tested even when curcon is shorter.
    const std::string cell = base::pad_to(curcon.substr(0, llcell), llcell);

    // The sign, then the digits from column 2 or 3.
    int sign = 1;
    int from = 2;
    if (cell[1] == '-' || cell[1] == '+') {
        sign = cell[1] == '-' ? -1 : 1;
        from = 3;
    }
    std::string digits;
    bool ended = false;
    nread = 1;
    // A star in column 4 leaves columns 2 and 3 for the number, and both must be filled: a blank
    // before the star means a damaged cell.
    if (cell[3] == '*') {
        // The number continues in the next cell, which must lie in the token's range.
        if (!take_digits(cell, from, 3, digits, ended) || ended) {
            bad_integer(cell);
            return;
        }
        if (stpos + 1 > maxpos) {
            base::say("FHNXTI. STPOS=" + std::to_string(stpos + 1) + ", MAXPOS=" + std::to_string(maxpos) +
                      ", CURCON=\"" + std::string(base::trim_right(cell)) + "\"");
            base::error_stop("FHNXTI", "E-MAXPOS too small", base::prog_err_id);
            return;
        }
        const std::string next = token_cell(unit, dim, array, stpos + 1, "FHNXTI", errmes);
        // The second cell has no code letter, so its digits begin in column 1.
        if (!take_digits(next, 1, 4, digits, ended)) {
            bad_integer(next);
            return;
        }
        nread = 2;
    } else if (!take_digits(cell, from, 4, digits, ended)) {
        bad_integer(cell);
        return;
    }
    // A blank payload or a lone sign, such as "I-  ", passes take_digits with nothing collected.
    // It is stopped here, as it would otherwise be read as 0.
    if (digits.empty()) {
        bad_integer(cell);
        return;
    }
    int value = 0;
    for (char c : digits) value = 10 * value + (c - '0');  // at most 6 digits
    tkint = sign * value;
}

// Joins the payloads of the first cell and of the cells beginning with a star that follow it. The
// size of chr on entry is the room for the text, so the caller must size it beforehand; on success
// chr keeps that size, blank-filled.
void fhnxtc(int unit, int dim, std::span<const std::string> array, int stpos, int maxpos, std::string_view curcon,
            std::string& chr, int& lchar, int& nread, std::string& errmes) {
    if (stpos > maxpos) {
        base::error_stop("FHNXTC", "E-MAXPOS too small", base::prog_err_id);
        return;
    }
    const int room = static_cast<int>(chr.size());
    const std::string first = base::pad_to(curcon.substr(0, llcell), llcell);
    std::string text = first.substr(1, 3);
    nread = 1;
    lchar = 3;
    // No cell count is stored with the token: it ends before the first cell without a star in
    // column 1, or at maxpos.
    while (stpos + nread <= maxpos) {
        const std::string cell = token_cell(unit, dim, array, stpos + nread, "FHNXTC", errmes);
        if (cell[0] != '*') break;
        if (lchar >= room) {
            base::error_stop("FHNXTC", "E-No room for continuation", base::prog_err_id);
            return;
        }
        ++nread;
        text += cell.substr(1, 3);
        lchar += 3;
    }
    // Still needed after the test in the loop, because the length grows by 3 and can step over a
    // room that is no multiple of 3, as from 78 to 81 with a room of 80.
    if (lchar > room) {
        base::error_stop("FHNXTC", "E-CHAR not long enough", base::prog_err_id);
        return;
    }
    chr.assign(static_cast<std::size_t>(room), ' ');
    // Trailing NULs are then taken off lchar. The text AB is stored as R, A, B and a NUL, which
    // gives length 2; ABCDE fills its second cell with a blank, which gives length 6, so the
    // length of a longer text can include blanks.
    chr.replace(0, text.size(), text);
    while (lchar > 0 && chr[static_cast<std::size_t>(lchar - 1)] == '\0') --lchar;
}

// Reads one token without its arguments. For "J2  " followed by "o1  " it returns type in, tkint 2
// and tkos 1, with nxtpos two cells after stpos. An integer token blanks tkop and leaves chr
// unchanged; a text token leaves tkop unchanged unless it is an operator.
void fhnxpt2(int unit, int dim, std::span<const std::string> array, int stpos, int maxpos, int& nxtpos,
             std::string& tktp, int& tkint, std::string& tkop, int& tkos, std::string& chr, int& lchar,
             std::string& errmes) {
    const std::string cell = token_cell(unit, dim, array, stpos, "FHNXPT2", errmes);
    const char code = cell[0];
    int used = 0;
    if (code != 0 && integer_codes.find(code) != std::string_view::npos) {
        // An integer token, with its offset cell for J, j and n.
        tktp = integer_type(code);
        fhnxti(unit, dim, array, stpos, maxpos, cell, tkint, used, errmes);
        lchar = 1;
        tkop.assign(lltkop, ' ');
        tkos = 0;
        // The number may have taken one or two cells, so the place of the offset cell depends on
        // used. Past maxpos a blank cell stands in, which fails the test for o instead of taking a
        // cell from beyond the range.
        if (code == 'J' || code == 'j' || code == 'n') {
            const int at = stpos + used;
            const std::string offset =
                at <= maxpos ? token_cell(unit, dim, array, at, "FHNXPT2", errmes) : std::string(llcell, ' ');
            if (offset[0] != 'o') {
                base::error_stop("FHNXPT2", "E-Expected offset", base::prog_err_id);
                return;
            }
            int more = 0;
            // An offset cell is laid out like any integer cell, with sign and continuation, so the
            // same reader serves and its cells are added to the token's.
            fhnxti(unit, dim, array, at, maxpos, offset, tkos, more, errmes);
            used += more;
        }
    } else if (code != 0 && text_codes.find(code) != std::string_view::npos) {
        tktp = text_type(code);
        fhnxtc(unit, dim, array, stpos, maxpos, cell, chr, lchar, used, errmes);
        tkint = 0;
        tkos = 0;
    } else {
        base::error_stop("FHNXPT2", "E-Unexpected next token: \"" + cell + "\"", base::prog_err_id);
        return;
    }
    nxtpos = stpos + used;

    // An operator's name; a long one restored from its abbreviation.
    if (tktp == "op") {
        tkop = base::pad_to(std::string_view(chr).substr(0, static_cast<std::size_t>(lchar)), lltkop);
        if (code == 'X') {
            // The writer keeps only the first three characters of a name of four or more, so RPROD
            // is stored as XRPR. The row of cop holding RPR then selects the full name in xop. The
            // first match wins, so abbreviations must differ from one another.
            const std::string_view abbreviation = std::string_view(tkop).substr(0, 3);
            int row = 0;
            for (int r = 1; r <= nopexp && row == 0; ++r)
                if (cop.substr(static_cast<std::size_t>(3 * (r - 1)), 3) == abbreviation) row = r;
            if (row == 0) {
                base::error_stop("FHNXPT2", "E-Unexpected operator:" + tkop, base::prog_err_id);
                return;
            }
            tkop = base::pad_to(xop.substr(static_cast<std::size_t>(5 * (row - 1)), 5), lltkop);
        }
    }
}

void fhnxpt(int unit, int dim, std::span<const std::string> array, int stpos, int maxpos, int& nxtpos,
            std::string& tktp, int& tkint, std::string& tkop, int& tkos, std::string& chr, int& lchar,
            std::string& errmes) {
    fhnxpt2(unit, dim, array, stpos, maxpos, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
    // After this the integer and real forms cannot be told apart; code that needs the difference
    // has to use fhnxpt2.
    if (tktp == "op") rename_integer_form(tkop);
}

// Reads a token together with what belongs to it: arguments for rv, vv, ie and $p, index and set
// for sum-like operators. For an index expression tkvnie is an input, the number of arguments to
// read; the other three types set it here. tkindn, tksetn and tkcond change only for the tokens
// that carry them.
void fhnxt4(std::string_view caller, int unit, int dim, std::span<const std::string> array, int stpos, int maxpos,
            int& nxtpos, std::string& tktp, int& tkint, std::string& tkop, int& tkindn, int& tksetn, bool& tkcond,
            int& tkvnie, token_arguments& args, std::string& chr, int& lchar, const model_names& names,
            std::string& errmes) {
    if (caller != "myrax" && caller != "kyjw") {
        base::error_stop("FHNXT4", "E-unexpected caller: " + std::string(caller), base::prog_err_id);
        return;
    }

    // The first token; an index, element or mapping starts an index expression.
    int scratch_os = 0;
    fhnxpt2(unit, dim, array, stpos, maxpos, nxtpos, tktp, tkint, tkop, scratch_os, chr, lchar, errmes);
    // Nothing is consumed yet: nxtpos goes back to stpos so that the argument loop reads this same
    // token again, along with any mappings in front of the index or element.
    if (tktp == "in" || tktp == "el" || tktp == "mp") {
        tktp = "ie";
        nxtpos = stpos;
    }

    // The number of arguments that follow.
    bool has_arguments = false;
    if (tktp == "rv") {
        // A coefficient number below 1 is not looked up; its negative is the argument count
        // itself, so -2 means two arguments.
        tkvnie = tkint >= 1 ? table_entry(names.csnind, names.mmncs, tkint, "Coefficient") : -tkint;
        has_arguments = true;
    } else if (tktp == "vv") {
        // The variable after the last ("Zero") has no arguments.
        tkvnie = tkint == names.mmnvc + 1 ? 0 : table_entry(names.vcnind, names.mmnvc, tkint, "Variable");
        has_arguments = true;
    } else if (tktp == "ie") {
        has_arguments = true;
    } else if (tktp == "$p") {
        tkvnie = 1;
        has_arguments = true;
    } else if (tktp == "i*") {
        if (caller != "myrax") {
            base::error_stop("FHNXT4", "E-Index pointers not expected here", base::prog_err_id);
            return;
        }
    }

    if (has_arguments) {
        // The argument number indexes the per-argument arrays below without another check, so the
        // count must be bounded first.
        if (tkvnie > mmargs) {
            base::error_stop("FHNXT4",
                             "E-" + std::to_string(tkvnie) + " arguments, more than " + std::to_string(mmargs),
                             base::prog_err_id);
            return;
        }
        // Mappings of all arguments share one list, and nstmap says how many belong to each. With
        // two mappings on the first argument and one on the second, nstmap holds 2 and 1, tstmap
        // ends at 3, and the third entry belongs to the second argument.
        args.tstmap = 0;
        for (int indrec = 1; indrec <= tkvnie; ++indrec) {
            const auto k = static_cast<std::size_t>(indrec - 1);
            args.nstmap[k] = 0;
            for (;;) {
                const read_token t = read_one(unit, dim, array, nxtpos, maxpos, errmes);
                nxtpos = t.nxtpos;
                if (t.tktp == "mp") {
                    ++args.nstmap[k];
                    ++args.tstmap;
                    // A statement may apply any number of mappings: the lists grow.
                    if (args.tstmap > args.dstmap || args.tstmap > static_cast<int>(args.stmap.size())) {
                        // Doubling keeps resizes rare: a fifth mapping with dstmap 4 makes room
                        // for 10. Both lists are resized together, as one position serves both,
                        // and the entries already stored stay.
                        args.dstmap = 2 * args.tstmap;
                        args.stmap.resize(static_cast<std::size_t>(args.dstmap));
                        args.mapos.resize(static_cast<std::size_t>(args.dstmap));
                    }
                    args.stmap[static_cast<std::size_t>(args.tstmap - 1)] = t.tkint;
                    args.mapos[static_cast<std::size_t>(args.tstmap - 1)] = t.tkos;
                    continue;
                }
                if (t.tktp == "in" || t.tktp == "i*") {
                    args.isinel[k] = t.tktp == "in" ? 'i' : '*';
                    args.elstn[k] = 0;
                } else if (t.tktp == "el") {
                    args.isinel[k] = 'e';
                    // An element number has a meaning only within its set, so the set token must
                    // come next. It is consumed here and does not count as an argument.
                    const read_token set = read_one(unit, dim, array, nxtpos, maxpos, errmes);
                    nxtpos = set.nxtpos;
                    if (set.tktp != "st") {
                        base::error_stop("FHNXT4", "E-Expect set following element", base::prog_err_id);
                        return;
                    }
                    const int setno = set.tkint;
                    args.elstn[k] = setno;
                    const int nsets = names.numst < names.mmnst ? names.numst : names.mmnst;
                    if (setno < 1 || setno > nsets) {
                        base::say("\\\\n ELSTN(" + std::to_string(indrec) + ")=" + std::to_string(setno) +
                                  " is out of range.");
                        base::error_stop("FHNXT4", "E-ELSTN out of range", base::prog_err_id);
                        return;
                    }
                    const char state = table_entry(names.stelst, names.mmnst, setno, "Set");
                    const std::string setname(base::trim_right(table_entry(names.stnam, names.mmnst, setno, "Set")));
                    const bool model_compiler = caller == "myrax";
                    // The caller named myrax needs a set with state f, the other accepted caller
                    // one with state k. The state is checked before the size, so element numbers
                    // are compared only with sets in the wanted state.
                    if (state != (model_compiler ? 'f' : 'k')) {
                        base::say("tkint1=" + std::to_string(setno) + ", stelst(tkint1)=" +
                                  std::string(base::trim_right(std::string(1, state))));
                        base::say("\\\\n Set '" + setname +
                                  (model_compiler ? "' does not have fixed elements." : "' does not have known elements."));
                        base::error_stop("FHNXT4", model_compiler ? "E-STELST not fixed" : "E-STELST not known",
                                         base::prog_err_id);
                        return;
                    }
                    const int size = table_entry(names.stszub, names.mmnst, setno, "Set");
                    if (t.tkint < 1 || t.tkint > size) {
                        base::say("\\\\n Element number " + std::to_string(t.tkint) + " is out of range for set '" +
                                  setname + "'.");
                        base::error_stop("FHNXT4", "E-IEINT(INDREC) out of range", base::prog_err_id);
                        return;
                    }
                } else {
                    base::say("\\\\n Expect at least one more argument of this coeff/var");
                    base::say("   so expect TKTP1=mp,in,i* or el");
                    base::say(" INDREC=" + std::to_string(indrec) + ", TKVNIE=" + std::to_string(tkvnie));
                    base::error_stop("FHNXT4", "E-Unexpected TKTP1: " + t.tktp, base::prog_err_id);
                    return;
                }
                args.ieint[k] = t.tkint;
                args.ieos[k] = t.tkos;
                break;
            }
        }
        // The set follows the single argument, so it can be read only after the loop has moved
        // nxtpos past that argument.
        if (tktp == "$p") {
            const read_token set = read_one(unit, dim, array, nxtpos, maxpos, errmes);
            nxtpos = set.nxtpos;
            if (set.tktp != "st") {
                base::error_stop("FHNXT4", "E-Expect set for $POS", base::prog_err_id);
                return;
            }
            tksetn = set.tkint;
        }
        return;
    }

    if (tktp != "op") return;
    const std::string_view op = base::trim_right(tkop);
    if (is_sum_like(op)) {
        const read_token index = read_one(unit, dim, array, nxtpos, maxpos, errmes);
        if (index.tktp == "in") {
            tkindn = index.tkint;
        } else if (index.tktp == "i*") {
            // The sign carries the kind of index: an index pointer 3 is returned as -3, a plain
            // index 3 as 3.
            tkindn = -index.tkint;
        } else {
            base::error_stop("FHNXT4", "E-Index expected", base::prog_err_id);
            return;
        }
        const read_token set = read_one(unit, dim, array, index.nxtpos, maxpos, errmes);
        if (set.tktp != "st") {
            base::error_stop("FHNXT4", "E-Set expected", base::prog_err_id);
            return;
        }
        tksetn = set.tkint;
        nxtpos = set.nxtpos;
    } else if (op != "BCE" && op != "BICE") {
        return;
    }
    // Look at the next token without taking it: is it the begin of a condition?
    tkcond = false;
    // An operator may be the last token of the range. Reading on from there would stop the run
    // with a MAXPOS report, so the answer is then simply false.
    if (nxtpos <= maxpos) {
        // nxtpos is not moved, so the caller still meets BCOND as its next token.
        const read_token next = read_one(unit, dim, array, nxtpos, maxpos, errmes);
        tkcond = next.tktp == "op" && base::trim_right(next.tkop) == "BCOND";
    }
}

void fhnxt3(std::string_view caller, int unit, int dim, std::span<const std::string> array, int stpos, int maxpos,
            int& nxtpos, std::string& tktp, int& tkint, std::string& tkop, int& tkindn, int& tksetn, bool& tkcond,
            int& tkvnie, token_arguments& args, std::string& chr, int& lchar, const model_names& names,
            std::string& errmes) {
    fhnxt4(caller, unit, dim, array, stpos, maxpos, nxtpos, tktp, tkint, tkop, tkindn, tksetn, tkcond, tkvnie, args,
           chr, lchar, names, errmes);
    // Renaming comes last, on the name fhnxt4 has finished with; tkindn, tksetn and tkcond are not
    // affected by it.
    if (tktp == "op") rename_integer_form(tkop);
}

// Puts logval in the entry of logarr numbered by each token of type sptktp between start and end.
// The tokens are read one by one, so those inside arguments are marked as well. At least one token
// is read, so the range must not be empty.
void fhtoix(int expun, int dexp, std::span<const std::string> exparr, int start, int end, std::string_view sptktp,
            std::string_view logval, int dlog, std::span<std::string> logarr, std::string& errmes) {
    BRANTEL_CALLINFO("FHTOIX");
    int nxtpos = start;
    std::string tktp = "  ";
    std::string tkop(lltkop, ' ');
    // Wide enough for the longest text the writers accept: 253 characters take 85 cells, which
    // give 255 characters.
    std::string chr(lltext_room, ' ');
    do {
        int tkint = 0, tkos = 0, lchar = 0;
        fhnxpt(expun, dexp, exparr, nxtpos, end, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
        if (tktp == sptktp) {
            const int entries = static_cast<int>(logarr.size()) < dlog ? static_cast<int>(logarr.size()) : dlog;
            if (tkint < 1 || tkint > entries) {
                base::error_stop("FHTOIX", "E-TKINT out of range", base::prog_err_id);
                return;
            }
            std::string& entry = logarr[static_cast<std::size_t>(tkint - 1)];
            // An entry with a width keeps it: the value yes becomes y in an entry of 1 and is
            // blank-filled in an entry of 5. An empty entry takes the whole value.
            entry = entry.empty() ? std::string(logval) : base::pad_to(logval.substr(0, entry.size()), entry.size());
        }
    } while (nxtpos <= end);
}

}  // namespace extra_statements
